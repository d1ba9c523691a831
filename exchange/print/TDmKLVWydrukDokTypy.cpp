// The texts and sums that only some document types print, prepared once
// from the printed document and the documents related to it: the numbers
// of the following and corrected deliveries, the lists of settled
// documents, the complaint's documents, the quantity sums, the quantities
// a collective document gathers, the receipt numbers, the rate a document
// is converted by, its excise and the customer's invoices still due.
#include <memory>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/detail/TekstWydruku_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVListaWalut.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVOplata.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRabatyKasowe.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVDodatkoweDaneDok.h"
#include "outside/business/TKLVDodatkoweDanePozycji.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVPozycjeParagonow.h"
#include "outside/business/TKLVProdukcja.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/business/TKLVTekstyZamowienia.h"
#include "outside/business/TKLVWartoscWGrupieAkcyzowej.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

// The Zntx numbers are keys into the document's own texts, read with GetTekst. The Typ ones are
// document types, and the Par one is a key for Parametr.
constexpr int ZntxNrParagonu = 16;
constexpr int ZntxNrUnikatoweKasy = 253;
constexpr int ZntxDokumentyReklamacji = 29;
constexpr int ZntxPlatnosciParagonow = 27;
constexpr int ZntxRabatKasowy = 33;
constexpr int ZntxKrajTransakcji = 111;
constexpr int TypParagonu = 8;
constexpr int TypDostawy = 3;
constexpr int ParDniZaleglychPlatnosci = 347;
// The invoices still due are listed up to this many, then ", ...".
constexpr int NajwiecejZaleglychPlatnosci = 21;

bool Wsrod(int AWartosc, std::initializer_list<int> AZbior) {
    for (int v : AZbior)
        if (v == AWartosc) return true;
    return false;
}

// Purchases whose excise the printout sums.
bool ZakupZAkcyza(int ATyp) { return Wsrod(ATyp, {2, 3, 4, 26}); }

AnsiString TekstDaty(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }

// "number label date" after the text's earlier entries.
void DopiszDokument(AnsiString& ATekst, bool APrzecinek, const AnsiString& ANrDok, const AnsiString& AEtykieta,
                    TDateTime AData) {
    // The caller decides on the comma, since callers differ in what counts as an empty text: one
    // ignores blanks, the other doesn't.
    if (APrzecinek) ATekst += ", ";
    ATekst += ANrDok + AEtykieta + TekstDaty(AData);
}

// Collects "label amount" parts, "; " between them.
class TCzesciPlatnosci {
public:
    void Dodaj(const char* AKlucz, const char* ADomyslny, const AnsiString& AKwota) {
        // The separator goes in before every part but the first, so parts print in the order of
        // the Dodaj calls and none trails.
        if (!FTekst.empty()) FTekst += "; ";
        FTekst += TekstWydruku(AKlucz, ADomyslny) + AKwota;
    }
    const AnsiString& Wynik() const { return FTekst; }

private:
    AnsiString FTekst;
};

// " € (" in the module's 8-bit texts.
AnsiString EuroNawias() { return UnicodeToAnsi(Utf8ToUtf16(" € (")); }

// Widening before the division keeps the fraction: 1250 becomes 12.5, where an integer division
// would give 12.
AnsiString Setne(int ALicznik, bool AFormat) { return TekstKwoty(static_cast<long double>(ALicznik) / 100, AFormat); }

}  // namespace

void TDmKLVWydrukDok::PrzygotujPlatnosciParagonow() {
    int c[10] = {};
    // One stored text unpacks into ten integer counters. Those printed below are hundredths, and a
    // counter under 1 leaves its form of payment out.
    DekodujLicznikiPlatnosciDetNaFakturzeDoPar(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9],
                                               FDokument->GetTekst(ZntxPlatnosciParagonow));
    TCzesciPlatnosci s;
    if (c[0] >= 1) s.Dodaj("str_00001", "gotówką ", Setne(c[0], false));
    if (c[1] >= 1) s.Dodaj("str_00002", "bonami ", Setne(c[1], true));
    // The print order isn't the index order: the card, c[3], goes ahead of the cheque, c[2].
    if (c[3] >= 1) s.Dodaj("str_00003", "kartą ", Setne(c[3], true));
    if (c[2] >= 1) s.Dodaj("str_00004", "czekiem ", Setne(c[2], true));
    // c[6] stands before the euro sign and c[7] in the brackets. Only c[6] decides whether the
    // part appears.
    if (c[6] >= 1) s.Dodaj("str_00005", "EURO ", Setne(c[6], true) + EuroNawias() + Setne(c[7], true) + ")");
    // The heading is added only when some part was collected. Otherwise the field is emptied, so
    // the heading never prints alone.
    FPlatnosciNaKasie =
        s.Wynik().empty() ? AnsiString() : TekstWydruku("FFormyPl", "W tym płatności w kasie: ") + s.Wynik();
}

void TDmKLVWydrukDok::PrzygotujPlatnosciParagonu() {
    TDmKLVDokument& d = *FDokument;
    // Cash is not read but derived: it is what remains of the paid sum once the other forms are
    // taken off. With 100 paid, 60 by card and 15 in vouchers, cash is 25. Amount 8 is left out of
    // the subtraction because it only accompanies amount 7 in the euro part.
    const long double gotowka = d.GetZaplacono() - (d.GetKwota(4) + d.GetKwota(5) + d.GetKwota(6) + d.GetKwota(7) +
                                                    d.GetKwota(10) + d.GetKwota(11) + d.GetKwota(12));
    // These three amounts share one printed label, so they are added up and shown as a single sum.
    const long double inne = d.GetKwota(10) + d.GetKwota(11) + d.GetKwota(12);
    TCzesciPlatnosci s;
    if (gotowka > 0) s.Dodaj("str_00007", "gotówką ", TekstKwoty(gotowka, false));
    if (d.GetKwota(6) > 0) s.Dodaj("str_00008", "bonami ", TekstKwoty(d.GetKwota(6), true));
    if (d.GetKwota(5) > 0) s.Dodaj("str_00009", "kartą ", TekstKwoty(d.GetKwota(5), true));
    if (d.GetKwota(4) > 0) s.Dodaj("str_00010", "czekiem ", TekstKwoty(d.GetKwota(4), true));
    if (d.GetKwota(7) > 0)
        s.Dodaj("str_00011", "EURO ",
                TekstKwoty(d.GetKwota(8), true) + EuroNawias() + TekstKwoty(d.GetKwota(7), true) + ")");
    if (inne > 0) s.Dodaj("str_00012", "inną formą płatności ", TekstKwoty(inne, true));
    // The parts are appended without a heading, unlike in PrzygotujPlatnosciParagonow, which
    // assigns the field. A second call would repeat them.
    FPlatnosciNaKasie += s.Wynik();
    AnsiString rodzaj, nrKarty;
    int numer = 0;
    long double procent = 0;
    // The decoder fills four values from one text, and only the card number is used here. The
    // label is set even when that number comes out empty.
    TDmKLVRabatyKasowe::Dekoduj(rodzaj, nrKarty, numer, procent, d.GetTekst(ZntxRabatKasowy));
    FTekstNrKarty = TekstWydruku("FNrKarty", "Numer karty stałego klienta:  ") + nrKarty;
}

void TDmKLVWydrukDok::PrzygotujSzczegoloweFormyPlatnosci() {
    // The FWlasne members own the two objects, while the FSzczegolowe ones only point at them.
    // Whoever replaces an owner must set its pointer again, or it is left dangling.
    FWlasneBony = std::make_unique<TKLVSzczegoloweFormyPlatnosci>(GetWykazy(), 0);
    FWlasneKarty = std::make_unique<TKLVSzczegoloweFormyPlatnosci>(GetWykazy(), 1);
    FSzczegoloweBony = FWlasneBony.get();
    FSzczegoloweKarty = FWlasneKarty.get();
}

void TDmKLVWydrukDok::PrzygotujNumeryNastepnych() {
    const std::vector<TDmKLVDokument*>& nastepne = FDokument->GetDokumentyNastepne();
    for (size_t i = 0; i < nastepne.size(); ++i) {
        // Type 81 lists every following document. Any other type lists only the deliveries among
        // them.
        if (FTypDok != 81 && nastepne[i]->GetTypDok() != TypDostawy) continue;
        // The separator follows the list position, not what was written.
        if (i >= 1) FNrDostawy += ", ";
        FNrDostawy += nastepne[i]->GetNrDok();
    }
}

void TDmKLVWydrukDok::PrzygotujListyRozliczanych() {
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        // The list works as a cursor: the type, number and date read below belong to the position
        // set here.
        lista->SetPozycja(i);
        // The type chooses which text grows, so one pass fills three lists. Other types reach the
        // default branch, whose continue goes on with the loop, so cel is never null further down.
        AnsiString* cel = nullptr;
        AnsiString etykieta;
        switch (lista->GetTypDok()) {
            case 5: cel = &FListaWZ, etykieta = TekstWydruku("FListaWZ", " z "); break;
            case 7: cel = &FListaZwrotow, etykieta = TekstWydruku("FListaZw", " z "); break;
            case 80: cel = &FListaRozbieznosci, etykieta = TekstWydruku("FListaRo", " z "); break;
            default: continue;
        }
        // A list holding only blanks counts as empty and gets no leading comma.
        DopiszDokument(*cel, !Trim(*cel).empty(), lista->GetNrDok(), etykieta, lista->GetData());
    }
}

// A shop's copy names its previous document among the same shop's copies.
std::unique_ptr<TDmKLVDokument> TDmKLVWydrukDok::WczytajPoprzedni() const {
    auto poprzedni = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
    // A copy needs both a shop id and a document id, and 0 is valid for each. An own document is
    // named by a single id that must be at least 1.
    if (FDokument->GetKopiaZeSklepu()) {
        if (FDokument->GetPoprzedniSklepId() < 0 || FDokument->GetPoprzedniSklepDokId() < 0) return nullptr;
        poprzedni->OdczytajKopieZeSklepu(FDokument->GetPoprzedniSklepId(), FDokument->GetPoprzedniSklepDokId(), false);
        return poprzedni;
    }
    // Null means that no previous document is named, so callers must test for it. An exception
    // from the read is not caught here: PrzygotujFakturePoprzednia catches it, the other callers
    // pass it on.
    if (FDokument->GetPoprzedniDokId() < 1) return nullptr;
    poprzedni->Odczytaj(FDokument->GetPoprzedniDokId());
    return poprzedni;
}

void TDmKLVWydrukDok::PrzygotujDokumentyReklamacji() {
    // The document's stored text comes first and the related documents are appended to it, so the
    // comma depends on whether that text is empty.
    FDokumentyNaReklamacji = FDokument->GetTekst(ZntxDokumentyReklamacji);
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        TDmKLVDokument* element = lista->GetDokument();
        // Receipts are left out. An entry whose document is null stays in, because its number and
        // date come from the list itself.
        if (element != nullptr && element->GetTypDok() == TypParagonu) continue;
        DopiszDokument(FDokumentyNaReklamacji, !FDokumentyNaReklamacji.empty(), lista->GetNrDok(),
                       TekstWydruku("TDmKLVWyFDokumen", " z "), lista->GetData());
    }
}

void TDmKLVWydrukDok::PrzygotujSumyIlosci() {
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        const double q = pozycje->GetIloscEfektywna();
        // Each quantity is rounded to three places before it is added, so the sum matches rounded
        // rows. Negative ones are summed with their sign turned: 2.5, -1 and 0.25 give 2.75 and 1.
        // Both sums accumulate, so a second call on the same object would double them.
        if (q < 0) FSumaIlosciUjemnych += TfTools::Round(-q, 3);
        else FSumaIlosciDodatnich += TfTools::Round(q, 3);
    }
}

// A recipe calculation's first position is the product: its grammage and
// the quantity of its main component give the main component's share.
void TDmKLVWydrukDok::PrzygotujDaneReceptury() {
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    // The caller makes sure there are at least two positions, so index 0 exists.
    pozycje->SetIndeks(0);
    {
        // The product record is needed only for these two values and is released at the end of the
        // block.
        TDmKLVTowar produkt(nullptr, GetWykazy());
        produkt.Odczytaj(pozycje->GetTowId());
        FGramatura = produkt.GetGramatura();
        FIloscGlownegoSkladnika = produkt.GetIloscGlownegoSkladnika();
    }
    // This walks all positions and leaves the index on the last one, which is why the first is
    // selected again below.
    PrzygotujSumyIlosci();
    // The value is a divisor below. Anything under 0.001 counts as no main component, and the
    // percentage is then left as it was.
    if (FIloscGlownegoSkladnika < 0.001L) return;
    // Printed as a recipe, a calculation of a production run shows the
    // main component the whole run takes.
    if (FDokument->GetWydrukKalkulacjiJakoReceptura() && (FDokument->GetParam1() >= 1 || FDokument->GetParam2() >= 1))
        FIloscGlownegoSkladnika *=
            TKLVProdukcja::UstalWspolczynnikDlaWydruku(FDokument->GetParam1(), FDokument->GetParam2());
    pozycje->SetIndeks(0);
    // The result can exceed 100: quantity 10, grammage 500 and a main component of 4 give 10 * 500
    // / 1000 = 5, then 5 / 4 * 100 = 125. The divisor already includes the production factor if
    // one was applied.
    FProcentGlownegoSkladnika = TfTools::Round(
        static_cast<double>(pozycje->GetIloscPlus() * FGramatura / 1000 / FIloscGlownegoSkladnika * 100), 2);
}

// The interest the note computed, one record of the interest band each.
void TDmKLVWydrukDok::PrzygotujWyliczoneOdsetki() {
    // Clearing first lets the method run again without doubling the records.
    FWyliczoneOdsetki.clear();
    const TKLVDodatkoweDaneDok& dane = FDokument->GetDodatkoweDaneDok();
    for (int i = 0; i < dane.GetIleWyliczonychOdsetek(); ++i) FWyliczoneOdsetki.push_back(dane.GetWyliczoneOdsetki(i));
}

void TDmKLVWydrukDok::ZbierzIlosciRozliczanych() {
    // The gathered quantities are written into the printed document's own positions, on top of any
    // already there. Running this twice on the same document would count everything twice.
    TDmKLVPozycjeDok* pozycje = FDokument->GetPozycje();
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        TDmKLVDokument* rozliczany = lista->GetDokument();
        // An entry that gives no document adds nothing, and the rest are still gathered.
        if (rozliczany == nullptr) continue;
        TDmKLVPozycjeDok* jego = rozliczany->GetPozycje();
        for (int j = 0; j < jego->GetIloscPozycji(); ++j) {
            jego->SetIndeks(j);
            const int towId = jego->GetTowId();
            const double ilosc = jego->GetIloscEfektywna();
            int znaleziona = -1;
            // Goods are matched by TowId alone. The search stops at the first match, so a product
            // found on several documents ends up in one position.
            for (int k = 0; k < pozycje->GetIloscPozycji() && znaleziona < 0; ++k)
                if (pozycje->Pozycja(k).TowId == towId) znaleziona = k;
            if (znaleziona >= 0) {
                pozycje->SetIndeks(znaleziona);
                // The new quantity replaces the old one, so the old one is added in first: 3 from
                // one document and 2 from the next leave 5.
                pozycje->UstawJakPZ(0, pozycje->GetIloscEfektywna() + ilosc, 0, 0);
                continue;
            }
            // No index is set between the two calls, so the quantity reaches the new position only
            // because Dodaj leaves it current.
            pozycje->Dodaj(towId);
            pozycje->UstawJakPZ(0, ilosc, 0, 0);
        }
    }
}

namespace {

// Adds every rate of AZ's breakdown to ADo's.
void DodajStawki(TDmKLVRozbicieDok* ADo, TDmKLVRozbicieDok* AZ) {
    // The loop runs over a copy because adding a rate may change a list of rows. Were both
    // arguments the same breakdown, iterating the original would break. Only the rate is passed
    // on, not the row's amounts.
    for (const TKLVWierszRozbicia& w : std::vector<TKLVWierszRozbicia>(AZ->Wiersze()))
        ADo->ZnajdzLubDodajStawke(w.VatId, w.Stawka);
}

}  // namespace

void TDmKLVWydrukDok::PrzygotujKontoNastepnego() {
    const std::vector<TDmKLVDokument*>& nastepne = FDokument->GetDokumentyNastepne();
    if (nastepne.empty()) return;
    // The first following document decides. Any further ones are ignored.
    const TDmKLVDokument* e = nastepne.front();
    // A shop's document names the shop's copies of its account and bank.
    const bool kopia = e->GetKopiaZeSklepu();
    const int kontoId = kopia ? e->GetSklepKBId() : e->GetKBId();
    if (kontoId < 0) return;
    // Reads a record as the shop's copy or as an own one, depending on the document. The
    // unique_ptr takes the record before the read, so an exception doesn't leak it. Afterwards
    // FWlasneRekordy owns it, and the returned pointer lives as long as that entry.
    auto czytaj = [&](auto* ARekord, int AId) {
        std::unique_ptr<TDmKLVElement> wlasny(ARekord);
        if (kopia) ARekord->OdczytajKopieZeSklepu(e->GetSklepIdKopii(), AId, false);
        else ARekord->Odczytaj(AId);
        FWlasneRekordy.push_back(std::move(wlasny));
        return ARekord;
    };
    FKontoBankoweNastepne = czytaj(new TDmKLVKontoBankowe(nullptr, GetWykazy()), kontoId);
    // The bank's id comes from the account just read, so the account must be read first. A
    // negative id leaves the bank unset.
    const int bankId = kopia ? FKontoBankoweNastepne->GetSklepBankId() : FKontoBankoweNastepne->GetBankId();
    if (bankId >= 0) FBankNastepny = czytaj(new TDmKLVBank(nullptr, GetWykazy()), bankId);
}

void TDmKLVWydrukDok::PrzygotujMagazynDocelowy() {
    const std::vector<TDmKLVDokument*>& nastepne = FDokument->GetDokumentyNastepne();
    if (nastepne.empty()) return;
    // The last following document is the fallback, and the first one of type 12 overrides it.
    // Types 5, 12, 7 give the second document, types 5, 7 the last.
    const TDmKLVDokument* e = nastepne.back();
    for (const TDmKLVDokument* n : nastepne) {
        if (n->GetTypDok() != 12) continue;
        e = n;
        break;
    }
    // A shop's document names the shop's copy of its warehouse.
    const bool kopia = e->GetKopiaZeSklepu();
    const int magId = kopia ? e->GetSklepMagId() : e->GetMagId();
    if (magId < 0) return;
    auto magazyn = std::make_unique<TDmKLVMagazyn>(nullptr, GetWykazy());
    if (kopia) magazyn->OdczytajKopieZeSklepu(e->GetSklepIdKopii(), magId, false);
    else magazyn->Odczytaj(magId);
    // The pointer is taken before the move, after which the local owner is empty. FWlasneRekordy
    // keeps the warehouse alive.
    FMagazynDocelowy = magazyn.get();
    FWlasneRekordy.push_back(std::move(magazyn));
}

void TDmKLVWydrukDok::PrzygotujDokumentKorygowany() {
    // The correction's printed state is the document that follows it; the
    // first active one wins, else the last one found stays.
    for (TDmKLVDokument* n : FDokument->GetDokumentyNastepne()) {
        // Inactive candidates keep being replaced until an active one ends the search: inactive,
        // active, inactive gives the second.
        if (n->GetTypDok() != 35 && n->GetTypDok() != 38) continue;
        FDokumentPowiazany = n;
        if (n->GetAktywny()) break;
    }
    // Everything below dereferences the related document, so without one the preparation is
    // aborted by an exception, which also skips the caller's remaining steps.
    if (FDokumentPowiazany == nullptr) throw EAbort(UnicodeString());
    // Both breakdowns get every rate of either, so that the VAT rows before
    // and after the correction pair up.
    TDmKLVRozbicieDok* przed = FDokument->GetRozbicie();
    TDmKLVRozbicieDok* po = FDokumentPowiazany->GetRozbicie();
    // Two passes are enough: the first makes po hold the rates of both, the second brings back to
    // przed those it lacked. With 23 and 8 before and 23 and 5 after, each ends with three rates.
    DodajStawki(po, przed);
    DodajStawki(przed, po);
    // The count is taken after both passes, so it covers the joint set of rates and not just those
    // the document had.
    FIndeksStawki = przed->GetIloscStawek();
    if (!FDokument->CzyZainicjowanoDokumentWalutowy()) return;
    for (TDmKLVDokument* d : {FDokument, FDokumentPowiazany}) {
        // The currency documents get the same rates. Since przed already holds the joint set, one
        // pass for each is enough.
        if (!d->CzyZainicjowanoDokumentWalutowy() || d->GetDokumentWalutowy()->Dokument == nullptr) continue;
        DodajStawki(d->GetDokumentWalutowy()->Dokument->GetRozbicie(), przed);
    }
}

void TDmKLVWydrukDok::PrzygotujFakturePoprzednia() {
    // The invoice is only shown when it can be read.
    try {
        FWlasnaFaktura = WczytajPoprzedni();
    } catch (const Exception&) {
        // A failed read ends like a missing previous document: FFaktura becomes null below.
        FWlasnaFaktura.reset();
    }
    FFaktura = FWlasnaFaktura.get();
}

void TDmKLVWydrukDok::PrzygotujOplateOdsetek() {
    // A charge that cannot be read prints without its name and comment.
    try {
        TDmKLVOplata oplata(nullptr, GetWykazy());
        // Param1 holds the charge's id. The caller comes here only when it is at least 1.
        if (FDokument->GetKopiaZeSklepu())
            oplata.OdczytajKopieZeSklepu(FDokument->SklepId(), FDokument->GetParam1(), false);
        else oplata.Odczytaj(FDokument->GetParam1());
        FNazwaOdsetek = oplata.GetNazwa();
        FKomentarzOdsetek = oplata.GetKomentarz();
    } catch (const Exception&) {
        // Both texts are cleared together, so a failure can't leave a name without its comment or
        // values from an earlier run.
        FNazwaOdsetek.clear();
        FKomentarzOdsetek.clear();
    }
}

void TDmKLVWydrukDok::PrzygotujFaktureRozliczajaca() {
    // The first settling document that can be read, leaving out the cash
    // and bank payments that settle it too.
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczajace();
    // The loop ends as soon as an invoice is held, so one set earlier would be kept. The document
    // types that call this and PrzygotujFakturePoprzednia don't overlap, and new ones should keep
    // it so.
    for (int i = 0; i < lista->GetIlosc() && !FWlasnaFaktura; ++i) {
        lista->SetPozycja(i);
        if (lista->GetTypDok() == 51 || lista->GetTypDok() == 121) continue;
        int id = -1, sklep = -1;
        if (!lista->ZidentyfikujDokument(id, sklep)) continue;
        // The read goes into a local object that is handed over only on success. After a failure
        // FWlasnaFaktura is still empty and the search goes on.
        auto faktura = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
        try {
            if (sklep < 0) faktura->Odczytaj(id);
            else faktura->OdczytajKopieZeSklepu(sklep, id, false);
            FWlasnaFaktura = std::move(faktura);
        } catch (const Exception&) {
            // Tried with the next entry.
        }
    }
    FFaktura = FWlasnaFaktura.get();
}

void TDmKLVWydrukDok::PrzygotujNumeryParagonow() {
    if (FTypDok == TypParagonu) {
        FNrUnikatowe = FDokument->GetTekst(ZntxNrUnikatoweKasy);
        // The stored text has priority, and the numbers are worked out from the document only when
        // it is empty.
        if (FNrUnikatowe.empty()) FNrUnikatowe = TKLVPozycjeParagonow::UstalNrUnikatoweDlaZwrotuDoParagonu(FDokument);
        TKLVPozycjeParagonow::UstalNrPargonowIInneDaneDoWyruku(FDokument, FNrParagonu, FNrParagonuFiskalnego,
                                                               FNrParagonowZDatami);
        return;
    }
    if (FTypDok == 36) {
        // The realising document's print data keep them (the PDF sender
        // fills them before printing).
        const AnsiString* dane = FDokument->GetDodatkoweDane();
        // This branch counts on the print data having at least three entries, in this order.
        FNrParagonu = dane[0];
        FNrParagonuFiskalnego = dane[1];
        FNrParagonowZDatami = dane[2];
        return;
    }
    // A document that names no receipt of its own is known by its record.
    const AnsiString paragon = FDokument->GetTekst(ZntxNrParagonu);
    // A text of blanks counts as no receipt, so the document's id is printed instead.
    FNrParagonu = Trim(paragon).empty() ? IntToStr(FDokument->GetId()) : GetNumerSystemowyParagonu(paragon);
    if (FTypDok == 21) FNrParagonuFiskalnego = IntToStr(FDokument->GetParam1());
}

void TDmKLVWydrukDok::PrzygotujGrupyAkcyzowe() {
    // A price list, a shop's copy or a type outside the excise purchases leaves without touching
    // the group pointer.
    if (FDokument == nullptr || FCennik || FDokument->GetKopiaZeSklepu() || !ZakupZAkcyza(FTypDok)) return;
    FWlasneGrupyAkcyzowe = std::make_unique<std::vector<TKLVWartoscWGrupieAkcyzowej>>();
    FGrupyAkcyzowe = FWlasneGrupyAkcyzowe.get();
    // Called for its effect on the positions: the excise values must be loaded before they are
    // gathered into groups below. The returned sum isn't needed here.
    TKLVDodatkoweDanePozycji::WczytajWartosciAkcyzyDlaCalegoDokumentu(FDokument->GetPozycje(), FDokument->GetId(), -1);
    if (TKLVWartoscWGrupieAkcyzowej::SpiszWartosciAkcyzyDlaGrupZPozycjiDokumentu(FGrupyAkcyzowe,
                                                                                 FDokument->GetPozycje(), true) >= 1)
        return;
    // No group: the excise band has nothing to print.
    TKLVWartoscWGrupieAkcyzowej::WyczyscListeGrup(FGrupyAkcyzowe);
    // The pointer is set to null along with the release, so null is how the absence of groups is
    // told and nothing refers to the freed list.
    FWlasneGrupyAkcyzowe.reset();
    FGrupyAkcyzowe = nullptr;
}

void TDmKLVWydrukDok::PrzejmijKurs() {
    // Callers must make sure that the document has a rate, since entry 0 is read below without a
    // check.
    FDokument->InicjujDokumentWalutowy(nullptr, false, false);
    TDmKLVDokKursy* kursy = FDokument->GetKursy();
    FKodWalutyKursu = TDmKLVWaluta::UstalKodWaluty(GetWykazy(), kursy->GetWalId(0), -1);
    // The euro keeps its sign; any other currency prints its code.
    if (FKodWalutyKursu != "EUR") FSymbolWaluty = FKodWalutyKursu;
    FKurs = kursy->GetKurs(0);
    FDataKursu = kursy->GetData(0);
}

void TDmKLVWydrukDok::PrzygotujKursZakupu() {
    if (FDokument == nullptr) return;
    // Type 2 qualifies by being in a foreign currency. Types 4 and 26 qualify by having rates,
    // their own or taken over.
    if (FTypDok == 2 && CzyDokumentZakupuWWalucieObcej(FDokument)) return PrzejmijKurs();
    if (FTypDok != 4 && FTypDok != 26) return;
    // A correction without rates of its own takes those of the delivery it
    // corrects, with the country the delivery came from.
    bool jest = FDokument->GetKursy()->GetIleZnaczen() != 0;
    if (!jest && FDokument->GetPoprzedniDokId() >= 0) {
        TDmKLVDokument poprzedni(nullptr, GetWykazy());
        poprzedni.Odczytaj(FDokument->GetPoprzedniDokId());
        if (poprzedni.GetKursy()->GetIleZnaczen() >= 1) {
            jest = true;
            // The rates and the country are written into the document in memory, so later readers
            // see them as its own. This has to precede PrzejmijKurs, which reads the rate from
            // there.
            FDokument->GetKursy()->KopiujKursy(poprzedni.GetKursy());
            FDokument->SetTekst(ZntxKrajTransakcji, poprzedni.GetTekst(ZntxKrajTransakcji));
        }
    }
    if (jest) PrzejmijKurs();
}

void TDmKLVWydrukDok::PrzygotujKurs() {
    // These types show a rate whatever their currency. The others below do so only when the
    // document is in a foreign one.
    const bool zawsze = Wsrod(FTypDok, {33, 34, 51, 121, 43, 15});
    const bool walutowy = (FTypDok == 1 && CzyDokumentWWalucieObcej(FDokument)) ||
                          ((FTypDok == 49 || FTypDok == 40) && CzyDokumentSprzedazyWWalucieObcej(FDokument));
    if (!zawsze && !walutowy) return;
    TDmKLVDokKursy* kursy = FDokument->GetKursy();
    FKurs = kursy->GetKurs(0);
    FDataKursu = kursy->GetData(0);
    if ((FTypDok != 33 && FTypDok != 34) || FKurs != 0) return;
    // A stored rate of 0 is a damaged euro rate; the currency list may
    // give it back.
    int walId = -1;
    AnsiString kod, nazwa, nrTabeli;
    TDateTime data = 0;
    bool naprawiony = false;
    // Of the variables handed over, only FKurs outlives this method. The others are there because
    // the call requires them.
    TDmKLVListaWalut::NaprawiajEURO(GetWykazy(), walId, kod, nazwa, FKurs, nrTabeli, data, naprawiony);
}

void TDmKLVWydrukDok::PrzygotujZaleglePlatnosci() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    // The cast drops the time of day, so the limit is a whole day. Printed on 10 March at 14:30
    // with the parameter at 7, the list takes invoices due up to 17 March, including those not yet
    // due.
    const TDateTime granica =
        static_cast<int>(FCzasWydruku) + wykazy->Parametr(ParDniZaleglychPlatnosci, true)->GetAsInteger();
    TKMQuery q(nullptr);
    wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // The server kind only decides how days are added to a date: kinds 3 and 5 add the number to a
    // cast date, the others use dateadd.
    const int rodzaj = wykazy->BazaDanych->RodzajSerwera;
    int sklepy = 0, sklep = 0;
    AnsiString sql =
        "select D.Data, D.TerminPlat, D.NrDok, (D.DoZaplaty - D.Zaplacono - coalesce(D.Kwota12, 0.0)) as Pozostalo "
        "\r\n"
        "from Dok D, DokKontr DK where D.Aktywny <> 0 \r\n"
        " and D.DokId = DK.DokId and DK.KontrId = " +
        IntToStr(FDokument->GetKontrId()) + " \r\n" + " and D.TypDok in (" + "33" + ", " + "37" + ") \r\n" +
        " and D.DokId <> " + IntToStr(FDokument->GetId()) + " \r\n" +
        (rodzaj == 3 || rodzaj == 5 ? " and cast(D.Data as date) + D.TerminPlat <= "
                                    : " and dateadd(day, D.TerminPlat, D.Data) <= ") +
        TdtTools(granica).ToDBField(TdtTools::fmtSQLAnyDate) + "\r\n" + "and D.DoZaplaty <> D.Zaplacono";
    // This continues the comparison that ends the query, so no condition may be added between
    // them. In a networked shop Kwota12 then counts as paid: 100 due, 60 paid and 40 in Kwota12
    // leaves the invoice out.
    if (wykazy->CzySklepWSieci(sklepy, sklep, false)) sql += "\r\n + coalesce(D.Kwota12, 0.0)";
    q.GetSQL()->SetText(sql);
    q.Open();
    for (int n = 1; !q.GetEof(); q.Next(), ++n) {
        if (!FZaleglePlatnosci.empty()) FZaleglePlatnosci += ", ";
        // The due day is worked out again as the query does it, the whole day of the date plus the
        // term, so the printed date agrees with the filter.
        const TDateTime termin =
            static_cast<int>(q.FieldByName("Data")->GetAsDateTime()) + q.FieldByName("TerminPlat")->GetAsInteger();
        FZaleglePlatnosci += q.FieldByName("NrDok")->GetAsString() + " (" + TekstDaty(termin) + " " +
                             TxfTools(q.FieldByName("Pozostalo")->GetAsFloat()).ToString(2, 2) + ")";
        // The list ends with its last place taken, whether or not more are due.
        if (n < NajwiecejZaleglychPlatnosci) continue;
        // With n starting at 1, the twenty-first entry is still written in full, and then the dots
        // follow.
        FZaleglePlatnosci += ", ...";
        break;
    }
    q.Close();
}

void TDmKLVWydrukDok::PrzygotujWartoscAkcyzy() {
    // Types without excise keep this zero, so the value is defined for every document.
    FWartoscAkcyzy = 0;
    if (!ZakupZAkcyza(FTypDok)) return;
    const bool kopia = FDokument->GetKopiaZeSklepu();
    // The loader returns the document's sum while it fills the positions. The last argument names
    // the shop for a copy, and -1 stands for an own document.
    FWartoscAkcyzy = TKLVDodatkoweDanePozycji::WczytajWartosciAkcyzyDlaCalegoDokumentu(
        FDokument->GetPozycje(), FDokument->GetId(), kopia ? FDokument->GetSklepIdKopii() : -1);
}

void TDmKLVWydrukDok::PrzygotujDaneTypuDokumentu() {
    if (FDokument == nullptr) return;
    // The steps that go through settled or settling documents of the printed one run only when it
    // is already saved.
    const bool zapisany = !FDokument->GetNowy();
    if (!FCennik && (FTypDok == 31 || FTypDok == 32)) PrzygotujDokumentZbiorczy();
    if (FTypDok == 121 && FDokument->GetTypPlatnosciBank() == 2) PrzygotujKontoNastepnego();
    if (FTypDok == 11) PrzygotujMagazynDocelowy();
    if (FTypDok == 34 || FTypDok == 37) PrzygotujDokumentKorygowany();
    if (FTypDok == 33 || FTypDok == 34 || FTypDok == 36 || FTypDok == 37) ZastapPozycjeUslugamiGastro();
    if (FTypDok == 27 || FTypDok == 81) PrzygotujNumeryNastepnych();
    PrzygotujKurs();
    // A parameter below 1 turns the list off, and a shop's copy doesn't get one either.
    if ((FTypDok == 33 || FTypDok == 34) && !FDokument->GetKopiaZeSklepu() &&
        GetWykazy()->Parametr(ParDniZaleglychPlatnosci, true)->GetAsInteger() >= 1)
        PrzygotujZaleglePlatnosci();
    if (zapisany && (FTypDok == 33 || FTypDok == 34 || FTypDok == 37)) PrzygotujListyRozliczanych();
    if (FTypDok == 80) {
        // The previous document lives only within this block, so its number is copied out and no
        // pointer to it is kept.
        const std::unique_ptr<TDmKLVDokument> poprzedni = WczytajPoprzedni();
        if (poprzedni) FNrWydania = poprzedni->GetNrDok();
    }
    if (FTypDok == 3 || FTypDok == 4 || FTypDok == 26 || FTypDok == 82) {
        const std::unique_ptr<TDmKLVDokument> poprzedni = WczytajPoprzedni();
        // The same previous document means different things: for type 3 its number goes to the
        // return field, for the other types to the delivery field, together with the first
        // document that settles it.
        if (poprzedni && FTypDok == 3) {
            FNrZwrotu = poprzedni->GetNrDok();
        } else if (poprzedni) {
            FNrDostawy = poprzedni->GetNrDok();
            TDmKLVListaDokumentowBase* rozliczajace = poprzedni->GetDokumentyRozliczajace();
            if (rozliczajace != nullptr && rozliczajace->GetIlosc() > 0) {
                rozliczajace->SetPozycja(0);
                FNrFakturyDostawy = rozliczajace->GetNrDok();
            }
        }
    }
    if (FTypDok == 24) {
        // A complaint not yet saved prints only its stored text, without going through the related
        // documents.
        if (zapisany) PrzygotujDokumentyReklamacji();
        else FDokumentyNaReklamacji = FDokument->GetTekst(ZntxDokumentyReklamacji);
    }
    if (FTypDok == 34 || FTypDok == 37 || FTypDok == 76) PrzygotujFakturePoprzednia();
    if (zapisany && (FTypDok == 1 || FTypDok == 2 || FTypDok == 4 || FTypDok == 5 || FTypDok == 7 || FTypDok == 26 ||
                     FTypDok == 40 || FTypDok == 80 || FTypDok == 82))
        PrzygotujFaktureRozliczajaca();
    PrzygotujWartoscAkcyzy();
    if (FTypDok == 88) PrzygotujSumyIlosci();
    // The first position is the product, so fewer than two means there are no components to
    // calculate from.
    if (FTypDok == 115 && GetPozycje()->GetIloscPozycji() >= 2) PrzygotujDaneReceptury();
    if (zapisany && FTypDok == 44) ZbierzIlosciRozliczanych();
    if (FTypDok == 123) PrzygotujProwizjeIOdsetki();
    // With an empty text the payments field is left untouched.
    if (FTypDok == 36 && !FDokument->GetTekst(ZntxPlatnosciParagonow).empty()) PrzygotujPlatnosciParagonow();
    if (FTypDok == 21) PrzygotujPlatnosciParagonu();
    if (FTypDok == 56) PrzygotujSzczegoloweFormyPlatnosci();
    if ((FTypDok == 141 || FTypDok == 142) && FDokument->GetParam1() >= 1) PrzygotujOplateOdsetek();
    if (FTypDok == 141 || FTypDok == 142) PrzygotujWyliczoneOdsetki();
    if (FTypDok == 31 || FTypDok == 32) FOznaczeniaV7Zakup = TDmKLVDokument::OznaczeniaTypDokV7(FDokument);
    else FOznaczeniaV7 = TDmKLVDokument::OznaczeniaTypDokV7(FDokument);
    // Runs for every type, as the method picks its own source of the numbers by type.
    PrzygotujNumeryParagonow();
}
