/*
 * Collects receipt data for printing and decodes the semicolon-separated texts in which such data
 * is stored. The two class methods walk the list of settled documents, pick out the receipts and
 * join their values with commas through Dopisz. The free functions work on text alone and need no
 * document. Walking moves the list's own current position and does not put it back.
 */
#include "outside/business/TKLVPozycjeParagonow.h"

#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/utility/KLVTeksty.h"
#include "platform/TStrings.h"

namespace {
constexpr int TypParagonu = 21;
constexpr int ZntxNrUnikatoweKasy = 253;

void Dopisz(AnsiString& ATekst, const AnsiString& AWartosc) {
    if (!ATekst.empty()) ATekst += ",";
    ATekst += AWartosc;
}
}  // namespace

// The three texts grow together, one entry per receipt that can be identified, so entries at the
// same place belong to the same receipt.
void TKLVPozycjeParagonow::UstalNrPargonowIInneDaneDoWyruku(TDmKLVDokument* ADokument, AnsiString& ANumery,
                                                            AnsiString& ADaty, AnsiString& AKasy) {
    ANumery.clear();
    ADaty.clear();
    AKasy.clear();
    TDmKLVListaDokumentowBase* lista = ADokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        if (lista->GetTypDok() != TypParagonu) continue;
        int dokId = -1, sklepId = -1;
        if (!lista->ZidentyfikujDokument(dokId, sklepId)) continue;
        TDmKLVDokument paragon(nullptr, ADokument->GetWykazy());
        // A shop number of 0 or more means the receipt is read as that shop's copy; otherwise it
        // is read by its document id alone.
        if (sklepId >= 0) paragon.OdczytajKopieZeSklepu(sklepId, dokId, false);
        else paragon.Odczytaj(dokId);
        Dopisz(ANumery, paragon.GetNrDok());
        Dopisz(ADaty, FormatDateTime("yyyy-mm-dd", paragon.GetData()));
        Dopisz(AKasy, IntToStr(paragon.GetMagId()));
    }
}

bool DekodujDanePozycjiPar(int& AFlaga, int& ANumer1, int& ANumer2, AnsiString& ANrParagonu, TDateTime& AData,
                           AnsiString& ANrSystemowy, AnsiString& ANrFiskalny, const AnsiString& ATekst) {
    TStringList pola;
    if (PodzielTekst(ATekst, ';', &pola) != 7) return false;
    // Everything that can fail is parsed into locals first, and the outputs are assigned only
    // after the last check; this is what keeps them unchanged on false.
    int flaga = 0, numer1 = 0, numer2 = 0;
    if (!TryStrToInt(pola.Strings(0), flaga) || !TryStrToInt(pola.Strings(1), numer1) ||
        !TryStrToInt(pola.Strings(2), numer2))
        return false;
    TDateTime data = 0;
    try {
        data = TdtTools::FromString(pola.Strings(4), TdtTools::fmtDateTimeCompressed).Value();
    } catch (const std::exception&) {
        return false;
    }
    AFlaga = flaga;
    ANumer1 = numer1;
    ANumer2 = numer2;
    ANrParagonu = pola.Strings(3);
    AData = data;
    ANrSystemowy = pola.Strings(5);
    ANrFiskalny = pola.Strings(6);
    return true;
}

AnsiString TKLVPozycjeParagonow::UstalNrUnikatoweDlaZwrotuDoParagonu(TDmKLVDokument* ADokument) {
    AnsiString numery;
    TDmKLVListaDokumentowBase* lista = ADokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        if (lista->GetTypDok() != TypParagonu) continue;
        TDmKLVDokument* paragon = lista->GetDokument();
        if (paragon == nullptr) continue;
        // Uses the list's own document object instead of reading a new one. Receipts with a blank
        // number are skipped, so there may be fewer entries than receipts.
        const AnsiString numer = Trim(paragon->GetTekst(ZntxNrUnikatoweKasy));
        if (!numer.empty()) Dopisz(numery, numer);
    }
    return numery;
}

// "1;2;3;P5;20240131120000000;S9;F7" gives "S9", and so does a plain "S9", which fails the
// seven-field test and is returned itself.
AnsiString GetNumerSystemowyParagonu(const AnsiString& ATekst) {
    int flaga = 0, numer1 = 0, numer2 = 0;
    AnsiString nrParagonu, nrSystemowy, nrFiskalny;
    TDateTime data = 0;
    if (DekodujDanePozycjiPar(flaga, numer1, numer2, nrParagonu, data, nrSystemowy, nrFiskalny, ATekst))
        return Trim(nrSystemowy);
    return Trim(ATekst);
}

void DekodujLicznikiPlatnosciDetNaFakturzeDoPar(int& AC1, int& AC2, int& AC3, int& AC4, int& AC5, int& AC6, int& AC7,
                                                int& AC8, int& AC9, int& AC10, const AnsiString& ATekst) {
    int* liczniki[] = {&AC1, &AC2, &AC3, &AC4, &AC5, &AC6, &AC7, &AC8, &AC9, &AC10};
    TStringList pola;
    const int ile = PodzielTekst(ATekst, ';', &pola);
    for (int i = 0; i < 10; ++i) {
        int wartosc = 0;
        // The index test comes first so that a field beyond the split text is not asked for.
        // "100;x;50" gives 100, 0, 50 and seven more zeros; a bad field does not shift those after
        // it.
        if (i >= ile || !TryStrToInt(Trim(pola.Strings(i)), wartosc)) wartosc = 0;
        *liczniki[i] = wartosc;
    }
}
