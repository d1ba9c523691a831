// The company's BDO registry-number line of a header band. It is added to
// the band after the band's fields were expanded, so its text is never
// read as keywords.
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/detail/TekstWydruku_p.h"
#include "library/foundation/TMCfgParam.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintColumn.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintRow.h"
#include "library/print/TMPrintStyle.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "platform/Graphics.h"

namespace {

// Adds one text line to a print band, fitted to the layout the band already has. A filled field
// serves as the anchor: it lends its row height and starting column to the new row and field. The
// row must exist before the field, which is attached to it. Both are looked up by name first, so a
// second call on the same band reuses them and just sets the text again.
constexpr int ParNumerBDO = 499;
const char* const WierszNumeruBDO = "_P_NrRejBDO";
const char* const PoleNumeruBDO = "FirmaNrRejBDO";
const char* const StylNumeruBDO = "Arial_NrRejBDO";
constexpr int RozmiarCzcionki = 9;
constexpr uint8_t ZestawZnakowEuropySrodkowej = 238;

// The leftmost filled field, the topmost of those starting in one column.
TMPrintField* PoleKotwicy(const TMPrintBand& APasmo) {
    TMPrintColumns* kolumny = APasmo.Columns();
    TMPrintRows* wiersze = APasmo.Rows();
    TMPrintFields* pola = APasmo.Fields();
    // Columns form the outer loop, so a field further left wins even when it stands lower. A match
    // also proves that the field's first row and column belong to this band, which lets the
    // functions below use them without a null test.
    for (int k = 0; k < kolumny->Count(); ++k)
        for (int w = 0; w < wiersze->Count(); ++w)
            for (int p = 0; p < pola->Count(); ++p) {
                TMPrintField* pole = pola->GetFields(p);
                if (pole->ColBegin() == kolumny->GetColumns(k) && pole->RowBegin() == wiersze->GetRows(w) &&
                    !pole->GetLines()->Text().empty())
                    return pole;
            }
    return nullptr;
}

// The line goes just above the band's rule, or else above its frame.
void PrzesunPrzedKreske(TMPrintBand& APasmo, TMPrintRow& AWiersz) {
    // "Linia" is tried first and the search ends at the first field that has a row. With the rule
    // in row 3, the new row takes index 3. If neither field is found, the row stays where Add put
    // it.
    for (const char* nazwa : {"Linia", "Ramka"}) {
        const TMPrintField* pole = APasmo.FindField(nazwa);
        if (pole == nullptr || pole->RowBegin() == nullptr) continue;
        AWiersz.SetIndex(pole->RowBegin()->Index());
        return;
    }
}

TMPrintRow* WierszNumeru(TMPrintBand& APasmo, const TMPrintField& AKotwica) {
    if (TMPrintRow* wiersz = APasmo.FindRow(WierszNumeruBDO)) return wiersz;
    TMPrintRow* wiersz = APasmo.Rows()->Add();
    wiersz->SetName(WierszNumeruBDO);
    wiersz->SetActive(true);
    wiersz->SetHeight(AKotwica.RowBegin()->Height());
    wiersz->SetTextHeight(1);
    PrzesunPrzedKreske(APasmo, *wiersz);
    return wiersz;
}

TMPrintField* PoleNumeru(TMPrintBand& APasmo, const TMPrintField& AKotwica, const TMPrintRow& AWiersz) {
    // The style is created only together with the field, so repeated calls do not pile up styles.
    if (TMPrintField* pole = APasmo.FindField(PoleNumeruBDO)) return pole;
    TMPrintStyle* styl = APasmo.Styles()->Add();
    styl->SetName(StylNumeruBDO);
    styl->Font()->SetSize(RozmiarCzcionki);
    styl->Font()->SetCharset(ZestawZnakowEuropySrodkowej);
    styl->Font()->SetColor(clWindowText);
    styl->Font()->SetStyle(TFontStyles());
    TMPrintField* pole = APasmo.Fields()->Add();
    pole->SetName(PoleNumeruBDO);
    pole->SetColBegin(AKotwica.ColBegin());
    // The field runs from the anchor's column to the band's last one, giving the text all the
    // width to the right.
    pole->SetColEnd(APasmo.Columns()->GetColumns(APasmo.Columns()->Count() - 1));
    pole->SetRowBegin(&AWiersz);
    pole->SetRowEnd(&AWiersz);
    pole->SetStyle(styl);
    return pole;
}

}  // namespace

void TDmKLVWydrukDok::DodajNumerBDO(TMPrintBand* APasmo, TDmKLVWDWykazy* AWykazy) {
    if (APasmo == nullptr || AWykazy == nullptr) return;
    const TMPrintField* kotwica = PoleKotwicy(*APasmo);
    // A band without a filled field is left unchanged, as there is nothing to take the position
    // and height from.
    if (kotwica == nullptr) return;
    TMPrintRow* wiersz = WierszNumeru(*APasmo, *kotwica);
    TMPrintField* pole = PoleNumeru(*APasmo, *kotwica, *wiersz);
    pole->GetLines()->SetText(TekstWydruku("mKLVWyDodajNumfLinesText", "Numer rejestrowy BDO: ") +
                              AWykazy->Parametr(ParNumerBDO, true)->GetValue());
}
