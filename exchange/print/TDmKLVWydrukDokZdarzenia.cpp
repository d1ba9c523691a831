// The band events: for the record the print engine places, the rows that
// its codes switch on or off, the document data made current (position,
// VAT row, settled document, payment due ...) and the deferred keywords of
// the band's fields expanded for it.
#include <functional>
#include <optional>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVPasmaWydruku.h"
#include "exchange/print/TKLVRekordyRozliczen.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/TKLVWierszPartii.h"
#include "exchange/print/detail/TekstWydruku_p.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintRow.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDodatkoweDaneDok.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/business/TKLVOplataCukrowa.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {

using TOpis = TMPrintRecordDescription;
// The answer of a row code: the row's new state, or none to leave it.
using TKod = std::function<std::optional<bool>(const AnsiString& AKod)>;

// Sets Active of every row whose trimmed name begins with a code ACzyAktywny
// answers for; the code is the first three characters, upper-cased when
// AWielkieLitery.
void PrzelaczWiersze(TMPrintBand* APasmo, const TKod& ACzyAktywny, bool AWielkieLitery = false) {
    TMPrintRows* wiersze = APasmo->Rows();
    for (int i = 0; i < wiersze->Count(); ++i) {
        TMPrintRow* w = wiersze->GetRows(i);
        const AnsiString nazwa = AWielkieLitery ? AnsiUpperCase(Trim(w->Name())) : Trim(w->Name());
        // A shorter name cannot hold a full code. Longer ones may go on freely: "_W_abc" is read
        // as "_W_".
        if (nazwa.size() < 3) continue;
        // An empty answer means the code is unknown to the handler, and the row keeps the state it
        // already had.
        if (const std::optional<bool> aktywny = ACzyAktywny(nazwa.substr(0, 3))) w->SetActive(*aktywny);
    }
}

// How a record band's "_S_" row and its data-present rows behave.
enum class TGrupa { Rozbicie, Rekord, Rozliczenie, Zaliczki, Dane };

// Answers the row codes shared by the record bands. AIstnieje says that this record has data and
// ADane that the band has any at all; ADane counts just for the groups Zaliczki and Dane.
// ASumaBezRekordu matters for Rozliczenie alone and AZaliczkowa for Zaliczki alone.
void PrzelaczRekord(TMPrintBand* APasmo, const TOpis& AOpis, TGrupa AGrupa, bool AIstnieje, bool ADane,
                    bool ASumaBezRekordu, bool AZaliczkowa) {
    // Record indexes start at 0, so of three records 0 and 2 take the "_1_" rows, 1 takes "_2_",
    // and 2 is the last one.
    const bool ostatni = AOpis.RecordIndex == AOpis.RecordCount - 1;
    const bool parzysty = AOpis.RecordIndex % 2 == 0;
    const bool zDanymi = AGrupa == TGrupa::Zaliczki || AGrupa == TGrupa::Dane;
    // In the groups that do not look at ADane this is true, so their heading rows show even over a
    // record without data.
    const bool dane = !zDanymi || ADane;
    PrzelaczWiersze(APasmo, [&](const AnsiString& k) -> std::optional<bool> {
        if (k == "_1_") return AIstnieje && parzysty;
        if (k == "_2_") return AIstnieje && !parzysty;
        if (k == "_W_") return AIstnieje;
        // The empty row answers to the whole band in the data groups and to the single record
        // elsewhere. A data band with two entries and three records therefore does not show it on
        // the third.
        if (k == "_B_") return zDanymi ? !ADane : !AIstnieje;
        // "_P_" marks the first record of the band, while "_N_" returns on each page with the
        // page's first record and "_K_" closes each page.
        if (k == "_P_") return dane && AOpis.RecordIndex == 0;
        if (k == "_N_") return dane && AOpis.IndexOnPage == 0;
        if (k == "_K_") return dane && AOpis.LastOnPage;
        if (k == "_S_") {
            switch (AGrupa) {
                // The VAT breakdown shows its total row on the last record even when that record
                // has no rate.
                case TGrupa::Rozbicie: return ostatni;
                case TGrupa::Rekord: return AIstnieje && ostatni;
                case TGrupa::Rozliczenie: return (AIstnieje || ASumaBezRekordu) && ostatni;
                default: return ADane && ostatni;
            }
        }
        if (zDanymi && k == "_A_") return AOpis.RecordIndex == 0;
        // These two exclude each other, so the last record gets one closing row or the other,
        // depending on whether the document is itself an advance invoice.
        if (AGrupa == TGrupa::Zaliczki && k == "_R_") return ostatni && !AZaliczkowa;
        if (AGrupa == TGrupa::Zaliczki && k == "_Z_") return ostatni && AZaliczkowa;
        return std::nullopt;
    });
}

// Runs its action when the scope ends, also when an exception passes.
template <typename F>
struct TNaKoniec {
    // Handlers create the guard before they set the state it clears, so each way out of the event
    // passes through it. The action captures by reference and must not outlive the locals it uses.
    F Akcja;
    ~TNaKoniec() { Akcja(); }
};
// Lets the compiler take F from the lambda in the braces, whose type cannot be written out.
template <typename F>
TNaKoniec(F) -> TNaKoniec<F>;

}  // namespace

// Step A of every expanding handler: each deferred field of the kind on
// the band starts again from the text band loading left in it.
namespace {
// Expands the stored fields that match both kind and band, and writes the result into the field's
// lines. The band test matters because a kind can serve two bands: 9 is used for due payments and
// for the GTU marks.
void RozwinOdroczone(TDmKLVWydrukDok& AModul, TMPrintBand* APasmo, int ARodzaj,
                     const std::function<void(TMPrintField*, TKLVTekstPola&)>& AResolver) {
    for (const TDmKLVWydrukDok::TPoleOdroczone& p : AModul.FPolaOdroczone) {
        if (p.Rodzaj != ARodzaj || p.Pole->GetBand() != APasmo) continue;
        // A copy, because the resolver replaces keywords in place. The stored text keeps them for
        // the next record, which would otherwise repeat the values of this one.
        TKLVTekstPola tekst = p.Tekst;
        AResolver(p.Pole, tekst);
        p.Pole->GetLines()->SetText(tekst.Tekst);
    }
}
}  // namespace

void TDmKLVWydrukDok::BNaglowekStopkaPlacement(TMPrintBand* ASender, TMPrintDocument*,
                                               TMPrintRecordDescription& AOpis) {
    // Page indexes start at 0: the first page lights "_1_" and "_P_", the second "_2_" and "_N_",
    // the third "_1_", "_3_" and "_N_". "_3_" is thus "_1_" without the first page.
    const int s = AOpis.PageIndex;
    PrzelaczWiersze(ASender, [s](const AnsiString& k) -> std::optional<bool> {
        if (k == "_1_") return s % 2 == 0;
        if (k == "_2_") return s % 2 != 0;
        if (k == "_3_") return s > 0 && s % 2 == 0;
        if (k == "_N_") return s > 0;
        if (k == "_P_") return s == 0;
        return std::nullopt;
    });
}

// Page fields are expanded here and not on placement, since their text needs the page count of the
// document as well as the page number.
void TDmKLVWydrukDok::BNaglowekStopkaModification(TMPrintBand* ASender, TMPrintDocument* ADok,
                                                  TMPrintRecordDescription& AOpis) {
    const AnsiString strona = IntToStr(AOpis.PageIndex + 1), stron = IntToStr(ADok->GetPageCount());
    RozwinOdroczone(*this, ASender, 0, [&](TMPrintField*, TKLVTekstPola& t) { PoleStrony(t, strona, stron); });
}

void TDmKLVWydrukDok::BPasmaRestore(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription&) {
    // -1 while nothing is printed in copies: preview, PDF and text output
    // show copy 0.
    const int kopia = ADok->CopyIndex + 1;
    // Each restore expands from the stored text again, so the fields of copy 2 do not inherit the
    // number written for copy 1.
    RozwinOdroczone(*this, ASender, 1, [&](TMPrintField*, TKLVTekstPola& t) { PoleKopii(t, kopia); });
}

// The record number is not a breakdown row but an index into the rates chosen for printing. With
// rates 0 and 2 chosen, record 1 sets FIndeksStawki to 2, while the resolver receives 2 as the
// printed number, that is r + 1.
void TDmKLVWydrukDok::BRozbiciePlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    bool istnieje = false;
    if (r >= 0 && r < FStawkiDoWydruku.GetCount()) {
        const int v = FStawkiDoWydruku.GetValues(r);
        // Stays set after the event, unlike the pointers that other handlers clear, and is set
        // even when the breakdown turns out to have no such row.
        FIndeksStawki = v;
        TDmKLVRozbicieDok* rozbicie = FDokument != nullptr ? FDokument->GetRozbicie() : nullptr;
        istnieje = rozbicie != nullptr && v >= 0 && v < rozbicie->GetIloscStawek();
    }
    PrzelaczRekord(ASender, AOpis, TGrupa::Rozbicie, istnieje, false, false, false);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 2, [&](TMPrintField* p, TKLVTekstPola& t) { PoleRozbiciaVat(p, t, r + 1); });
}

void TDmKLVWydrukDok::BRozliczeniePlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    // A record beyond the documents chosen for printing has no settled
    // document of its own: it must not show the last chosen one again.
    const bool wybrany = FDokument != nullptr && r >= 0 && r < FRozliczaneDoWydruku.GetCount();
    TDmKLVListaDokumentowBase* lista = wybrany ? FDokument->GetDokumentyRozliczane() : nullptr;
    const bool istnieje = lista != nullptr && r < lista->GetIlosc();
    // Makes the chosen document current in the settled list before the fields are expanded. The
    // value comes from the selection, so with documents 1 and 3 chosen, record 0 moves the list to
    // 1.
    if (istnieje) lista->SetPozycja(FRozliczaneDoWydruku.GetValues(r));
    // For types 51 and 140 the total row may show on the last record even without a settled
    // document; other types need the record.
    PrzelaczRekord(ASender, AOpis, TGrupa::Rozliczenie, istnieje, false, FTypDok == 51 || FTypDok == 140, false);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 4, [&](TMPrintField* p, TKLVTekstPola& t) { PoleRozliczen(p, t, r + 1); });
}

void TDmKLVWydrukDok::BZaliczkiPlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    // A missing list counts as an empty one, which leads to the "_B_" row in place of the
    // headings.
    const int ile = FFakturyZaliczkowe != nullptr ? FFakturyZaliczkowe->GetIlosc() : 0;
    const bool istnieje = ile > 0 && r >= 0 && r < ile;
    const bool zaliczkowa = FDokument != nullptr && FDokument->GetFakturaZaliczkowa() != 0;
    PrzelaczRekord(ASender, AOpis, TGrupa::Zaliczki, istnieje, ile > 0, false, zaliczkowa);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 5, [&](TMPrintField* p, TKLVTekstPola& t) { PolaZaliczek(p, t, r + 1); });
}

void TDmKLVWydrukDok::BAkcyzaPlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    // The groups count as present as soon as the list exists, even if it is empty, so its headings
    // do not depend on the number of groups.
    const bool dane = FGrupyAkcyzowe != nullptr;
    const bool istnieje = dane && r >= 0 && r < static_cast<int>(FGrupyAkcyzowe->size());
    PrzelaczRekord(ASender, AOpis, TGrupa::Dane, istnieje, dane, false, false);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 7, [&](TMPrintField* p, TKLVTekstPola& t) { PolaAkcyzy(p, t, r + 1); });
}

void TDmKLVWydrukDok::BFakturyPlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    // Here an empty list and a missing one are treated alike: both give 0 and light the "_B_" row.
    const int ile = FFakturyKorygowane != nullptr ? static_cast<int>(FFakturyKorygowane->size()) : 0;
    const bool istnieje = ile > 0 && r >= 0 && r < ile;
    PrzelaczRekord(ASender, AOpis, TGrupa::Dane, istnieje, ile > 0, false, false);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 6, [&](TMPrintField* p, TKLVTekstPola& t) { PolaFaktur(p, t, r + 1); });
}

void TDmKLVWydrukDok::BRozlOpakPlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    TKLVBuforTowarow* bufor = nullptr;
    // Declared before the record is set up, so the goods buffer is released and FDokumentPozycji
    // cleared also when a resolver throws. The buffer pointer stays null for a record without
    // data, and then nothing is unlocked.
    const TNaKoniec koniec{[&] {
        if (bufor != nullptr) bufor->Odblokuj();
        FDokumentPozycji = nullptr;
    }};
    const bool istnieje = r >= 0 && r < FWspolrzedne.GetCount();
    if (istnieje) {
        int d = 0, p = 0;
        // Each record is a pair: the settled document's place in the list and a position within
        // that document. The pair (2, 0) prints the first position of the third settled document.
        // FDokument must be set whenever FWspolrzedne has entries, as it is used here without a
        // test.
        FWspolrzedne.GetValues(r, d, p);
        TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
        lista->SetPozycja(d);
        FDokumentPozycji = lista->GetDokument();
        TDmKLVPozycjeDok* pozycje = FDokumentPozycji->GetPozycje();
        pozycje->SetIndeks(p);
        // The currency view keeps its own position list, which has to be moved to the same index
        // or it would supply another position's figures.
        if (FDokumentPozycji->CzyZainicjowanoDokumentWalutowy())
            FDokumentPozycji->GetDokumentWalutowy()->Dokument->GetPozycje()->SetIndeks(p);
        bufor = GetWykazy()->GetBuforTowarow();
        // The buffer stays locked on the goods of this position while the fields are expanded; the
        // guard above releases it.
        bufor->ZablokujNaTowarze(pozycje->GetTowId());
    }
    PrzelaczRekord(ASender, AOpis, TGrupa::Rekord, istnieje, false, false, false);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 8,
                        [&](TMPrintField* p, TKLVTekstPola& t) { PoleRozliczeniaOpakowan(p, t, r + 1); });
}

void TDmKLVWydrukDok::BPlatNaDzienPlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    // FPlatnosciNaDzien is the resolver's input and is meant for this one record, so it is cleared
    // on entry and on every exit.
    const TNaKoniec koniec{[&] { FPlatnosciNaDzien = nullptr; }};
    FPlatnosciNaDzien = nullptr;
    // The list is asked for only when the document says it has one, and the index is checked
    // against its per-currency count before the entry is fetched.
    if (r >= 0 && FDokument != nullptr && FDokument->CzyJestListaDokDoZaplaty()) {
        TKLVListaDokDoZaplaty* lista = FDokument->GetListaDokDoZaplatyWgWalut();
        if (r < lista->GetIloscWszystkichWWalucie()) FPlatnosciNaDzien = lista->GetDokDoZaplatyWWalucie(r);
    }
    const bool istnieje = FPlatnosciNaDzien != nullptr;
    PrzelaczRekord(ASender, AOpis, TGrupa::Rekord, istnieje, false, false, false);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 9,
                        [&](TMPrintField* p, TKLVTekstPola& t) { PolePlatnosciNaDzien(p, t, r + 1); });
}

void TDmKLVWydrukDok::BOdsetkiPlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    const TNaKoniec koniec{[&] { FOdsetki = nullptr; }};
    const bool istnieje = r >= 0 && r < static_cast<int>(FWyliczoneOdsetki.size());
    // Points into FWyliczoneOdsetki, so that vector must not grow or shrink while the fields are
    // being expanded.
    FOdsetki = istnieje ? &FWyliczoneOdsetki[static_cast<size_t>(r)] : nullptr;
    // The interest band's codes are read without regard to case.
    const bool parzysty = r % 2 == 0, ostatni = AOpis.RecordCount == r + 1;
    // This band answers its codes itself because they differ from the shared ones: "_K_", "_N_"
    // and "_P_" follow the place of the record and ignore whether it has data.
    PrzelaczWiersze(
        ASender,
        [&](const AnsiString& k) -> std::optional<bool> {
            if (k == "_1_") return istnieje && parzysty;
            if (k == "_2_") return istnieje && !parzysty;
            if (k == "_B_") return !istnieje;
            if (k == "_K_") return AOpis.LastOnPage;
            if (k == "_N_") return AOpis.IndexOnPage == 0;
            if (k == "_P_") return r == 0;
            if (k == "_S_") return istnieje && ostatni;
            if (k == "_W_") return istnieje;
            return std::nullopt;
        },
        true);
    if (istnieje)
        RozwinOdroczone(*this, ASender, 11, [&](TMPrintField* p, TKLVTekstPola& t) { PoleOdsetek(p, t, r + 1); });
}

void TDmKLVWydrukDok::BUPOzKSeFPlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    const TNaKoniec koniec{[&] { FUPOzKSeF = nullptr; }};
    FUPOzKSeF = nullptr;
    if (r >= 0 && FDokument != nullptr) {
        const TKLVDaneUPOzKSeF& upo = FDokument->GetDodatkoweDaneDok().GetDaneUPOZKsef();
        // Both the confirmation itself and an entry at this index are required; otherwise the
        // pointer stays null.
        if (upo.Jest && r < static_cast<int>(upo.Pozycje.size())) FUPOzKSeF = &upo.Pozycje[static_cast<size_t>(r)];
    }
    // Runs for records without an entry too, so PoleUPOzKSeF can be called while FUPOzKSeF is
    // null. No rows are switched in these bands.
    RozwinOdroczone(*this, ASender, 10, [&](TMPrintField* p, TKLVTekstPola& t) { PoleUPOzKSeF(p, t, r + 1); });
}

void TDmKLVWydrukDok::BGTUTypDokV7Placement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    // Mode 1 allows the GTU rows, mode 2 the V7 rows and mode 3 both, yet each part shows just
    // when it has content: text 235 for the first, either set of marks for the second.
    const bool gtu =
        (FTrybPasmaGTU == 1 || FTrybPasmaGTU == 3) && FDokument != nullptr && !FDokument->GetTekst(235).empty();
    const bool v7 =
        (FTrybPasmaGTU == 2 || FTrybPasmaGTU == 3) && (!FOznaczeniaV7Zakup.empty() || !FOznaczeniaV7.empty());
    PrzelaczWiersze(ASender, [&](const AnsiString& k) -> std::optional<bool> {
        if (k == "_G_") return gtu;
        // In this band "_P_" stands for the V7 marks, not for the first record as in the other
        // bands, which is why PrzelaczRekord is not used.
        if (k == "_P_") return v7;
        if (k == "_L_") return gtu || v7;
        return std::nullopt;
    });
    // The marks are printed on every placement, whichever rows show.
    const int nr = AOpis.RecordIndex + 1;
    RozwinOdroczone(*this, ASender, 9, [&](TMPrintField* p, TKLVTekstPola& t) { PolaOznaczenGTU(p, t, nr); });
}

void TDmKLVWydrukDok::GPodsumowaniePlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription&) {
    // Modes 2 and 3 put the fees into the summary, while CzyOplataPozycji shows them at the
    // positions for modes 1 and 3; mode 3 therefore gives both.
    const bool pokaz = FPrezentacjaOplat == 2 || FPrezentacjaOplat == 3;
    // A fee needs its flag text to be "1" and its amount text to read as more than 0. The sugar
    // fee uses texts 255 and 256, the alcohol fee 257 and 258.
    auto oplata = [this](int AZnacznik, int AKwota) {
        return FDokument != nullptr && FDokument->GetTekst(AZnacznik) == "1" &&
               TKLVOplataCukrowa::OdczytajKwotaOplatyZTekstDok(FDokument->GetTekst(AKwota)) > 0;
    };
    const bool cukier = pokaz && oplata(255, 256);
    const bool alkohol = pokaz && oplata(257, 258);
    TMPrintRows* wiersze = ASender->Rows();
    for (int i = 0; i < wiersze->Count(); ++i) {
        TMPrintRow* w = wiersze->GetRows(i);
        // Rows are matched by their full name, not by a code, and rows with other names keep their
        // state.
        if (w->Name() == "ROplataCukrowa") w->SetActive(cukier);
        else if (w->Name() == "ROplataAlkoholowa") w->SetActive(alkohol);
    }
}

// Turns a line row's name into the number BLiniePlacement switches on; 0 means the row carries no
// code and is left alone. "_W_" gives 5 and "_1P_" gives 10. Letters are compared as written, so
// "_w_" gives 0.
int TDmKLVWydrukDok::KodWierszaLinii(const TMPrintRow* AWiersz) {
    const AnsiString n = Trim(AWiersz->Name()).substr(0, 4);
    if (n.size() < 3 || n[0] != '_') return 0;
    const char c2 = n[1], c3 = n[2], c4 = n.size() > 3 ? n[3] : '\0';
    // An underscore in third place ends a short code, and whatever follows it in the name is
    // ignored.
    if (c3 == '_') {
        switch (c2) {
            case '1': return 3;
            case '2': return 4;
            case 'B': return 6;
            case 'K': return 7;
            case 'N': return 2;
            case 'P': return 1;
            case 'R': return 9;
            case 'S': return 8;
            case 'W': return 5;
            default: return 0;
        }
    }
    // A long code must be closed by an underscore in fourth place, so "_1P" or "_1Px" is no code.
    if (c4 != '_') return 0;
    // The pairs list the third character before the second: the entry with P and 1 matches the
    // name "_1P_".
    const struct {
        char Trzeci, Drugi;
        int Kod;
    } dluzsze[] = {{'P', '1', 10}, {'P', '2', 11}, {'P', 'W', 12}, {'C', '1', 13},
                   {'C', '2', 14}, {'A', '1', 15}, {'A', '2', 16}};
    for (const auto& d : dluzsze)
        if (d.Trzeci == c3 && d.Drugi == c2) return d.Kod;
    return 0;
}

// Looks for codes 10 to 12, the rows BLiniePlacement lights for a batch. The fee rows 13 to 16 do
// not count, as they belong to the position itself.
bool TDmKLVWydrukDok::CzyPasmoMaWierszePartii(const TMPrintBand* APasmo) {
    for (int i = 0; i < APasmo->Rows()->Count(); ++i) {
        const int kod = KodWierszaLinii(APasmo->Rows()->GetRows(i));
        if (kod >= 10 && kod <= 12) return true;
    }
    return false;
}

namespace {
// Tells whether the current position bears the fee described by the parameters. It reads whatever
// position the lists stand on, so BLiniePlacement must have moved the document's list and the
// related one first.
bool CzyOplataPozycji(TDmKLVWydrukDok& M, int AWariant, int AZnacznikDok, int ATekstPoz,
                      long double (*AOplata)(const TDmKLVPozycjeDok*)) {
    if ((M.FPrezentacjaOplat != 1 && M.FPrezentacjaOplat != 3) || M.FDokument == nullptr ||
        M.FDokument->GetTekst(AZnacznikDok) != "1")
        return false;
    (void)AWariant;
    TDmKLVPozycjeDok* pozycje = M.GetPozycje();
    TDmKLVPozycjeDok* powiazane = M.FDokumentPowiazany != nullptr ? M.FDokumentPowiazany->GetPozycje() : nullptr;
    if (pozycje == nullptr) return false;
    if (pozycje->GetTekstyPoz(ATekstPoz).empty() && powiazane != nullptr && powiazane->GetTekstyPoz(ATekstPoz).empty())
        return false;
    // A fee on either side is enough: 0 on the position and 1.20 on the related one still lights
    // the row.
    return AOplata(pozycje) > 0 || (powiazane != nullptr && AOplata(powiazane) > 0);
}
// Gives the calculation the one-argument form that AOplata requires, with its second argument
// fixed here.
long double OplataCukrowa(const TDmKLVPozycjeDok* APozycje) {
    return TKLVOplataCukrowa::ObliczOplateCukrowaDlaPozycji(APozycje, false);
}
long double OplataAlkoholowa(const TDmKLVPozycjeDok* APozycje) {
    return TKLVOplataCukrowa::ObliczOplateOdMalpekDlaPozycji(APozycje);
}
}  // namespace

bool TDmKLVWydrukDok::CzyPozycjaZOplataCukrowa() { return CzyOplataPozycji(*this, 0, 255, 55, OplataCukrowa); }

bool TDmKLVWydrukDok::CzyPozycjaZOplataAlkoholowa() { return CzyOplataPozycji(*this, 1, 257, 56, OplataAlkoholowa); }

// Runs the same placement as the first line band, with FDrugiePasmoLinii raised so that the second
// set of printed positions is used. The guard lowers the flag even if the placement throws;
// otherwise the first band would go on using the second set.
void TDmKLVWydrukDok::BLinie2Placement(TMPrintBand* ASender, TMPrintDocument* ADok, TMPrintRecordDescription& AOpis) {
    FDrugiePasmoLinii = true;
    const TNaKoniec koniec{[&] { FDrugiePasmoLinii = false; }};
    BLiniePlacement(ASender, ADok, AOpis);
}

// Places one line in four steps: move the lists to the record, switch the rows, expand the fields
// with the goods buffer locked, and check that no resolver has moved the lists. Row switching
// comes after the move because the fee rows read the current position.
void TDmKLVWydrukDok::BLiniePlacement(TMPrintBand* ASender, TMPrintDocument*, TMPrintRecordDescription& AOpis) {
    const int r = AOpis.RecordIndex;
    bool istnieje = false;
    // A partia of -1 means the record is the position itself, and 0 or more means one of its
    // batches. The price list branch leaves it at -1, so its records use the position rows.
    int lp = 1, oczekiwany = -1, porzadkowy = r, partia = -1, towId = -1, pozycja = -1;
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    TDmKLVPozycjeDok* powiazane = FDokumentPowiazany != nullptr ? FDokumentPowiazany->GetPozycje() : nullptr;
    if (FCennik) {
        // A price list record is a plain index into FWierszeCennika, so number and expected index
        // follow from r directly: record 4 prints as 5.
        istnieje = FWierszeCennika != nullptr && r >= 0 && r < static_cast<int>(FWierszeCennika->size());
        if (istnieje) {
            FWierszCennika = r;
            oczekiwany = r;
            lp = r + 1;
            towId = (*FWierszeCennika)[static_cast<size_t>(r)].TowId;
        }
    } else {
        // Moves the list to the position behind record r and reports its ordinal in print and its
        // batch. The record number alone will not do, since batches take records of their own.
        istnieje = FPartie->UstawSieNaPozycjiWydruku(r, pozycje, porzadkowy, partia);
        if (istnieje) {
            // Noted right after the move as the reference for the final check.
            oczekiwany = pozycja = pozycje->GetIndeks();
            if (powiazane != nullptr && oczekiwany < powiazane->GetIloscPozycji()) powiazane->SetIndeks(oczekiwany);
            // The currency figures of a position are the currency view's
            // position of the same index, the document's and the related
            // document's.
            auto naTejSamej = [&](TDmKLVPozycjeDok* AWalutowe) {
                // The currency list can be the same object as the position list, which already
                // stands in the right place; a shorter list is not moved beyond its end.
                if (AWalutowe != nullptr && AWalutowe != pozycje && oczekiwany < AWalutowe->GetIloscPozycji())
                    AWalutowe->SetIndeks(oczekiwany);
            };
            naTejSamej(GetPozycjeWalutowe());
            if (FDokumentPowiazany != nullptr && FDokumentPowiazany->CzyZainicjowanoDokumentWalutowy())
                naTejSamej(FDokumentPowiazany->GetDokumentWalutowy()->Dokument->GetPozycje());
            // With print ordinal 1 and position index 4, the line is numbered 2 when numbering
            // follows the print and 5 when it follows the document.
            lp = (FLpWgWierszyWydruku ? porzadkowy : oczekiwany) + 1;
            towId = pozycje->GetTowId();
        }
    }

    const TBrlSetOfIntegers& zbior = FDrugiePasmoLinii ? FPozycjeWydruku2 : FPozycjeWydruku;
    const bool ostatni = r == AOpis.RecordCount - 1;
    // Parity follows the print ordinal and not the record, so the alternation of "_1_" and "_2_"
    // does not have to count batch records.
    const bool parzysty = porzadkowy % 2 == 0;
    TMPrintRows* wiersze = ASender->Rows();
    for (int i = 0; i < wiersze->Count(); ++i) {
        TMPrintRow* w = wiersze->GetRows(i);
        // At most one of the two holds, so a record shows either position rows or batch rows; both
        // are false when the record has no data.
        const bool wlasny = istnieje && partia < 0, partii = istnieje && partia >= 0;
        switch (KodWierszaLinii(w)) {
            case 1: w->SetActive(r == 0); break;
            case 2: w->SetActive(AOpis.IndexOnPage == 0); break;
            case 3: w->SetActive(wlasny && parzysty); break;
            case 4: w->SetActive(wlasny && !parzysty); break;
            case 5: w->SetActive(wlasny); break;
            case 6: w->SetActive(!istnieje); break;
            case 7: w->SetActive(AOpis.LastOnPage); break;
            case 8: w->SetActive(ostatni); break;
            // Shows under the last line when the print leaves positions out, as when 3 of 5 are
            // chosen. A price list without a position list does not reach the comparison.
            case 9: w->SetActive(ostatni && pozycje != nullptr && zbior.GetCount() < pozycje->GetIloscPozycji()); break;
            case 10: w->SetActive(partii && parzysty); break;
            case 11: w->SetActive(partii && !parzysty); break;
            case 12: w->SetActive(partii); break;
            // The fee is tested last, so it is calculated just for a row that could show on this
            // record.
            case 13: w->SetActive(wlasny && parzysty && CzyPozycjaZOplataCukrowa()); break;
            case 14: w->SetActive(wlasny && !parzysty && CzyPozycjaZOplataCukrowa()); break;
            case 15: w->SetActive(wlasny && parzysty && CzyPozycjaZOplataAlkoholowa()); break;
            case 16: w->SetActive(wlasny && !parzysty && CzyPozycjaZOplataAlkoholowa()); break;
            default: break;
        }
    }
    // Leaves before the buffer is touched, because there is no goods identifier to lock it on.
    if (!istnieje) return;

    TKLVBuforTowarow* bufor = GetWykazy()->GetBuforTowarow();
    // Clears the batch state and unlocks the buffer on every exit, including the exceptions thrown
    // by the checks at the end.
    const TNaKoniec koniec{[&] {
        FWierszPartii = false;
        FPartia = nullptr;
        bufor->Odblokuj();
    }};
    bufor->ZablokujNaTowarze(towId);
    FWierszPartii = partia >= 0;
    // Set for the time of the expansion; for a position row it stays null, and FWierszPartii tells
    // the resolvers which case they have.
    FPartia = FWierszPartii ? FPartie->Partia(pozycja, partia) : nullptr;
    RozwinOdroczone(*this, ASender, 3, [&](TMPrintField* p, TKLVTekstPola& t) {
        if (FCennik) PoleCennika(p, t, lp, towId);
        else PolePozycji(p, t, lp, towId);
    });

    // A resolver that moved the current record would have printed another
    // line's data into this one.
    auto sprawdz = [&](int AKod, const char* AKlucz, const char* ADomyslny, int AFaktyczny) {
        // Throwing stops the print before a mixed-up line gets out. If the list ends on 4 where 3
        // was expected, the default text makes the message "4 zamiast 3".
        if (AFaktyczny != oczekiwany)
            throw EKLVPrintError(AKod, nullptr,
                                 IntToStr(AFaktyczny) + TekstWydruku(AKlucz, ADomyslny) + IntToStr(oczekiwany));
    };
    if (FCennik) {
        sprawdz(KLV_PRN_PRZEKLAMANIE_CENNIKA, "str_00013", " zamiast ", FWierszCennika);
    } else {
        sprawdz(KLV_PRN_PRZEKLAMANIE_POZYCJI, "str_00014", " zamiast ", pozycje->GetIndeks());
        // The related document is checked on its own, since a resolver could move its list while
        // the main one stays put.
        if (powiazane != nullptr)
            sprawdz(KLV_PRN_PRZEKLAMANIE_ORYGINALU, "str_00015", " zamiast ", powiazane->GetIndeks());
    }
}

// Binds the events to the bands by name. The handlers capture this, so the module must live as
// long as the bands can still raise events.
void TDmKLVWydrukDok::PodepnijZdarzenia() {
    using namespace std::placeholders;
    auto zdarzenie = [this](void (TDmKLVWydrukDok::*AMetoda)(TMPrintBand*, TMPrintDocument*, TOpis&)) {
        // Wraps a member function so that it fits the plain callable a band stores, and one table
        // can hold all the handlers.
        return [this, AMetoda](TMPrintBand* s, TMPrintDocument* d, TOpis& o) { (this->*AMetoda)(s, d, o); };
    };
    // The graphic and the text variants of header and footer share both events: rows on placement,
    // page numbers on modification.
    for (const char* n : {"GNaglowek", "GStopka", "TNaglowek", "TStopka"}) {
        Pasmo(n).OnPlacement = zdarzenie(&TDmKLVWydrukDok::BNaglowekStopkaPlacement);
        Pasmo(n).OnModification = zdarzenie(&TDmKLVWydrukDok::BNaglowekStopkaModification);
    }
    // Names stand without their first letter, because the loop below binds each under both G and
    // T: "Linie" becomes "GLinie" and "TLinie". Some bands share a handler, such as "Rozliczenie"
    // and "Rozliczenie2".
    const struct {
        const char* Baza;
        void (TDmKLVWydrukDok::*Metoda)(TMPrintBand*, TMPrintDocument*, TOpis&);
    } rekordy[] = {
        {"Linie", &TDmKLVWydrukDok::BLiniePlacement},
        {"Linie2", &TDmKLVWydrukDok::BLinie2Placement},
        {"Rozbicie", &TDmKLVWydrukDok::BRozbiciePlacement},
        {"Rozliczenie", &TDmKLVWydrukDok::BRozliczeniePlacement},
        {"Rozliczenie2", &TDmKLVWydrukDok::BRozliczeniePlacement},
        {"Zaliczki", &TDmKLVWydrukDok::BZaliczkiPlacement},
        {"Akcyza", &TDmKLVWydrukDok::BAkcyzaPlacement},
        {"Faktury", &TDmKLVWydrukDok::BFakturyPlacement},
        {"RozlOpak", &TDmKLVWydrukDok::BRozlOpakPlacement},
        {"PlatNaDzien", &TDmKLVWydrukDok::BPlatNaDzienPlacement},
        {"Odsetki", &TDmKLVWydrukDok::BOdsetkiPlacement},
        {"UPOzKSeFOpis", &TDmKLVWydrukDok::BUPOzKSeFPlacement},
        {"UPOzKSeFLinie", &TDmKLVWydrukDok::BUPOzKSeFPlacement},
        {"GTUTypDokV7", &TDmKLVWydrukDok::BGTUTypDokV7Placement},
    };
    for (const auto& r : rekordy)
        for (const char* tryb : {"G", "T"}) Pasmo(tryb + AnsiString(r.Baza)).OnPlacement = zdarzenie(r.Metoda);
    // The text summary prints its fee rows as designed.
    Pasmo("GPodsumowanie").OnPlacement = zdarzenie(&TDmKLVWydrukDok::GPodsumowaniePlacement);
    // The correction band and the shop's texts have no copy blocks.
    for (int i = 0; i < FPasma->Ilosc(); ++i) {
        // Goes through all bands, not just those in the table, because copy fields can stand on
        // any of them. Dropping the first letter lets one comparison cover both variants of a
        // band, and a band name must not be empty for that.
        TMPrintBand* p = FPasma->PasmoNr(i);
        const AnsiString baza = p->Name().substr(1);
        if (baza == "KorKontrahent" || baza == "TekstyDodatkowe") continue;
        p->OnRestore = zdarzenie(&TDmKLVWydrukDok::BPasmaRestore);
    }
}
