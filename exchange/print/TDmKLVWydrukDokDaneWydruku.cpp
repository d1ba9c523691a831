// The print data gathered once before the bands are read: the
// configuration the bands follow, a correction's corrected invoices, what
// the document's kind needs (a cash report's related documents, cashier,
// payment-form components and currencies; an invoice's advances, payment
// split and returnable packaging; a correction's rate texts; a payment's
// settled purchase and a compensation's sums), a realising document's order
// data, the country of the transaction, which VAT rows, positions and
// settled documents print, the stocktaking sums and the net margin, and a
// duplicate's amounts as at the issue date.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVUzytkownik.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVDaneFakturyKorygowanej.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVPowodyKorekty.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
#include "outside/business/TKLVTekstyZamowienia.h"
#include "outside/business/TKLVWalutyDokumentu.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "platform/Exception.h"

namespace {

constexpr int ParPrezentacjaOplat = 100;
constexpr int ParPomijajZerowe = 142;
constexpr int ParParam396 = 396;
constexpr int ParParam397 = 397;
constexpr int ParDanePojazdu = 690;
constexpr int ParRamkaPlatnika = 752;
constexpr int ParTrybPasmaGTU = 798;
constexpr int ZntxKodKrajuTransakcji = 111;
constexpr int ZntxSymbolWalutyKorekty = 121;
constexpr int ZntxRealizowaneZamowienia = 137;
// The additional breakdown of a payment split in the document's currency.
constexpr int RozbicieWWalucie = 4;

// The kinds of a cash report's related documents, one slot each: the
// opening and the closing of the cash desk first.
constexpr std::array<int, 16> TypyPowiazanychRaportu = {57,  58,  94,  95,  96,  97,  98,  102,
                                                        103, 104, 105, 106, 107, 108, 109, 110};
// The order in which their currencies are collected, by kind.
constexpr std::array<int, 16> KolejnoscKursowRaportu = {57,  58, 94, 95, 102, 104, 107, 105,
                                                        106, 96, 97, 98, 103, 108, 109, 110};
// This kind stands first in TypyPowiazanychRaportu, so the opening is in slot 0 and kind 58, the
// closing, in slot 1. PrzygotujRaportKasowy reads both slots by number.
constexpr int TypOtwarcieKasy = 57;
// A settlement of this kind counts as earlier up to the end of the
// compensation's day.
constexpr int TypRozliczanyDoKoncaDnia = 65;

// Gives the place of a kind in TypyPowiazanychRaportu, for example 94 gives 2, or -1 for a kind
// not in it. The kinds in KolejnoscKursowRaportu are the same sixteen, so looking those up cannot
// give -1.
int SlotPowiazanego(int ATyp) {
    for (size_t i = 0; i < TypyPowiazanychRaportu.size(); ++i)
        if (TypyPowiazanychRaportu[i] == ATyp) return static_cast<int>(i);
    return -1;
}

bool Wsrod(int AWartosc, std::initializer_list<int> AZbior) {
    for (int v : AZbior)
        if (v == AWartosc) return true;
    return false;
}

// A TDateTime counts days, with the time of day as the fraction, so the floor makes two moments of
// one day equal: 45000.25 and 45000.75 both give 45000.
long double Dzien(TDateTime AData) { return std::floor(AData); }

// A document's shop (-1 a central one) and its id there.
std::pair<int, int> SklepIId(const TDmKLVDokument& ADokument) {
    return {ADokument.GetKopiaZeSklepu() ? ADokument.GetSklepIdKopii() : -1, ADokument.GetId()};
}

// Compared with GetFakturaZaliczkowa, where 1 marks an advance invoice and 0 an invoice that is
// neither.
constexpr int FakturaKoncowa = 2;

// Price variants of a position's value: the document's price, the warehouse
// price, and the document's, retail and warehouse price of the incoming
// part and the document's of the outgoing part.
constexpr int CenaDokumentu = 0;
constexpr int CenaMagazynowa = 2;
constexpr int CenaPrzychodu = 3;
constexpr int CenaDetPrzychodu = 4;
constexpr int CenaRozchodu = 6;

// Which stocktaking positions print (FRozniceRemanentu).
constexpr int TylkoManko = 0;
constexpr int TylkoSuperata = 1;
constexpr int Niezgodnosci = 2;
constexpr int WszystkiePozycje = 3;

int Parametr(TDmKLVWDWykazy* AWykazy, int ANr) { return AWykazy->Parametr(ANr, true)->GetAsInteger(); }

// The sign of A - B, both rounded to ACyfry places.
int PorownajIlosci(double A, double B, int ACyfry) {
    // Rounding comes first so that a difference below the last place does not count: 1.0004 and 1
    // at three places are equal.
    const double a = TxfTools::Round(A, ACyfry), b = TxfTools::Round(B, ACyfry);
    return a < b ? -1 : a > b ? 1 : 0;
}

bool CzyRemanent(int ATypDok) { return ATypDok == 14 || ATypDok == 16 || ATypDok == 17; }

}  // namespace

// The order matters. The configuration comes before the choice of positions, which reads
// FParam142, and the step for the document's kind comes before the choice of VAT rows, because it
// may replace the breakdown whose row numbers are then stored.
void TDmKLVWydrukDok::PrzygotujDaneWydruku() {
    ResetujDaneWydruku();
    WczytajKonfiguracjeWydruku();
    // A price list needs no more than the cleared values and the configuration; the steps below
    // work on a document.
    if (FCennik) return;
    PrzygotujFakturyKorygowane();
    // Advances left from an earlier preparation must go first: PrzygotujZaliczkiFaktury takes a
    // count of 0 to mean that this invoice has none.
    if (FFakturyZaliczkowe != nullptr) {
        FFakturyZaliczkowe->UsunZaliczki();
        FFakturyZaliczkowe->WyczyscRozbicieZaplaty();
    }
    PrzygotujDaneWgRodzaju();
    PrzygotujDaneZamowien();
    UstalKrajTransakcji();
    WybierzStawkiDoWydruku();
    WybierzPozycjeDoWydruku();
    WybierzRozliczaneDoWydruku();
    // Kind 18 with nothing to print stops here. This can happen to a document that has positions,
    // when parameter 142 is 1 and all their effective quantities are 0. In the VCL, EAbort ends an
    // operation without an error message.
    if (FTypDok == 18 && FPozycjeWydruku.GetIsEmpty() && FPozycjeWydruku2.GetIsEmpty()) throw EAbort(UnicodeString());
    FWariantPojazdu = Parametr(GetWykazy(), ParDanePojazdu) != 0;
    // A duplicate shows what was paid by the day the original was issued.
    if (FDuplikat && GetRozliczenieFaktury() != nullptr)
        GetRozliczenieFaktury()->ZaplaconoDokumentuNaDzienWystawienia(FZaplaconoNaDzienWystawienia,
                                                                      FPozostaloNaDzienWystawienia);
}

// The margin, the packaging amount and the stocktaking sums are built up by adding, so without
// this a second preparation would add to the first one's totals. The lists of rows and positions
// to print are not cleared here but by the methods that fill them.
void TDmKLVWydrukDok::ResetujDaneWydruku() {
    FTekstStawekKorekty.clear();
    FMarzaSpNetto = 0;
    FZaplataObrOpak = 0;
    FNettoZSWW = FBruttoDetZSWW = FIloscZSWW = 0;
    FNettoBezSWW = FBruttoDetBezSWW = FIloscBezSWW = 0;
    FIndeksZobowiazan.clear();
    FIndeksNaleznosci.clear();
    FIlosciZZamowien.clear();
    FDatyZamowien.clear();
    FZamowieniaWgKolejnosci = false;
    FWspolrzedne.Clear();
    FDokumentPozycji = nullptr;
    // The choice of positions can turn FJestRabat and FJestIloscRzeczywista on but not off, so
    // they have to start as false.
    FWariantPojazdu = FJestRabat = FJestIloscRzeczywista = false;
}

// Parameters 142 and 752 become flags that are true for the value 1 alone, so a 2 reads as false.
// The other four keep their number.
void TDmKLVWydrukDok::WczytajKonfiguracjeWydruku() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    FParam142 = Parametr(wykazy, ParPomijajZerowe) == 1;
    FZawszeRamkaPlatnika = Parametr(wykazy, ParRamkaPlatnika) == 1;
    FParam396 = Parametr(wykazy, ParParam396);
    FParam397 = Parametr(wykazy, ParParam397);
    FTrybPasmaGTU = Parametr(wykazy, ParTrybPasmaGTU);
    FPrezentacjaOplat = Parametr(wykazy, ParPrezentacjaOplat);
}

// The code is trimmed first, so one made of spaces counts as none and no country is searched for.
void TDmKLVWydrukDok::UstalKrajTransakcji() {
    const AnsiString kod = Trim(FDokument->GetTekst(ZntxKodKrajuTransakcji));
    if (!kod.empty()) TDmKLVKraj::ZnajdzKrajPoKodzie(GetWykazy(), kod, FNazwaKrajuTransakcji);
}

void TDmKLVWydrukDok::WybierzStawkiDoWydruku() {
    // A purchase invoice leaves out rows that hold nothing.
    FStawkiDoWydruku.Clear();
    TDmKLVRozbicieDok* rozbicie = FDokument->GetRozbicie();
    // The list stores row numbers, not copies of the rows, so it holds good as long as no rows are
    // added to the breakdown or taken from it afterwards.
    for (int r = 0; r < rozbicie->GetIloscStawek(); ++r) {
        // All four amounts must be 0 for a row to be left out; a row with net 0 but some tax still
        // prints. For kinds other than 31 and 32 each row is kept.
        if ((FTypDok == 31 || FTypDok == 32) && rozbicie->GetNetto(r) == 0 && rozbicie->GetPodatek(r) == 0 &&
            rozbicie->GetNettoDet(r) == 0 && rozbicie->GetPodatekDet(r) == 0)
            continue;
        FStawkiDoWydruku.Add(r);
    }
}

// One pass decides which positions print, adds up the margin and the stocktaking sums, and notes
// whether there are discounts or actual quantities. A position skipped by continue enters none of
// these. The pass moves the cursors of the position lists, so a caller must set its own index
// afterwards.
void TDmKLVWydrukDok::WybierzPozycjeDoWydruku() {
    FPozycjeWydruku.Clear();
    FPozycjeWydruku2.Clear();
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    TDmKLVPozycjeDok* walutowe = GetPozycjeWalutowe();
    TDmKLVPozycjeDok* powiazane = FDokumentPowiazany != nullptr ? FDokumentPowiazany->GetPozycje() : nullptr;
    // Every position's warehouse price goes into the margin: read at once.
    std::optional<TDmKLVPozycjeDok::TCenyMagPrzebiegu> cenyMag;
    // The object exists just when there are positions and lives until the method ends, so the
    // reads of the warehouse price in the loop fall within its lifetime.
    if (pozycje != nullptr && pozycje->GetIloscPozycji() > 0) cenyMag.emplace(*pozycje);
    for (int i = 0; pozycje != nullptr && i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        // The currency positions follow by the same index, so that the discount read further down
        // belongs to the same position.
        if (walutowe != nullptr && i < walutowe->GetIloscPozycji()) walutowe->SetIndeks(i);
        double netto = 0, podatek = 0;
        pozycje->NettoIPodatek(CenaDokumentu, netto, podatek);
        if (powiazane != nullptr) {
            // Positions of the two documents are paired by index, and the first one without a
            // partner in the related document ends the pass.
            if (i >= powiazane->GetIloscPozycji()) break;
            powiazane->SetIndeks(i);
            double netto2 = 0, podatek2 = 0;
            powiazane->NettoIPodatek(CenaDokumentu, netto2, podatek2);
            // A correction prints only the positions it changes.
            if (FTylkoRoznice && pozycje->GetIloscEfektywna() == powiazane->GetIloscEfektywna() &&
                pozycje->GetStawka() == powiazane->GetStawka() &&
                TxfTools::Round(netto, 2) == TxfTools::Round(netto2, 2) &&
                TxfTools::Round(podatek, 2) == TxfTools::Round(podatek2, 2))
                continue;
        } else if (CzyRemanent(FTypDok)) {
            // The test comes before the adding, so the stocktaking sums cover just the positions
            // that print.
            if (CzyPominacPozycjeRemanentu(*pozycje)) continue;
            SumujPozycjeRemanentu(*pozycje);
        } else if (((FTypDok == 26 || FTypDok == 48) && FTylkoRoznice && pozycje->GetIloscEfektywna() == 0) ||
                   (FTypDok == 18 && FParam142 && pozycje->GetIloscEfektywna() == 0)) {
            // A position without effective quantity is dropped for kinds 26 and 48 when
            // differences alone are wanted, and for kind 18 when parameter 142 is 1. Neither test
            // is reached when there is a related document.
            continue;
        }
        // Three kinds split their positions between the two lists; for the others both lists hold
        // the same indexes. With kind 88, quantities -5, 3 and 0 put index 0 in the first list and
        // indexes 1 and 2 in the second.
        switch (FTypDok) {
            case 92: (GetStanZbiornikaLubWeza()->IloscPaliwa == 0 ? FPozycjeWydruku : FPozycjeWydruku2).Add(i); break;
            case 88: (pozycje->GetIloscEfektywna() < 0 ? FPozycjeWydruku : FPozycjeWydruku2).Add(i); break;
            case 115: (i == 0 ? FPozycjeWydruku : FPozycjeWydruku2).Add(i); break;
            default:
                FPozycjeWydruku.Add(i);
                FPozycjeWydruku2.Add(i);
                break;
        }
        // A correction counts as discounted when either its own position or the paired one has a
        // discount. Without a related document the currency position is asked instead.
        if (powiazane != nullptr) {
            FJestRabat = FJestRabat || pozycje->GetRabatProcentowy() != 0 || powiazane->GetRabatProcentowy() != 0;
        } else {
            FJestRabat = FJestRabat || pozycje->GetRabatProcentowy() != 0 ||
                         (walutowe != nullptr && walutowe->GetRabatProcentowy() != 0);
            FJestIloscRzeczywista = FJestIloscRzeczywista || pozycje->GetWpisanoIloscRzeczywista();
        }
        // The margin grows by the net at the document's price less the net at the warehouse price:
        // 120 and 90 add 30. For a correction the related document's amounts do not enter it.
        double netto2 = 0, podatek2 = 0;
        pozycje->NettoIPodatek(CenaMagazynowa, netto2, podatek2);
        FMarzaSpNetto += netto - netto2;
    }
}

// Three filters run in turn: the direction of the difference, its value, and empty quantities.
// With an incoming quantity of 10 and an outgoing one of 12 the sign is -1, so the position passes
// for TylkoManko and Niezgodnosci and is skipped for TylkoSuperata.
bool TDmKLVWydrukDok::CzyPominacPozycjeRemanentu(const TDmKLVPozycjeDok& APozycje) const {
    const double plus = APozycje.GetIloscPlus(), minus = APozycje.GetIloscMinus();
    const int roznica = PorownajIlosci(plus, minus, 3);
    if ((FRozniceRemanentu == TylkoManko && roznica >= 0) || (FRozniceRemanentu == TylkoSuperata && roznica <= 0) ||
        (FRozniceRemanentu == Niezgodnosci && roznica == 0))
        return true;
    // The value limit works when differences are asked for and the limit is not 0; a print of all
    // positions ignores it.
    if (FRozniceRemanentu != WszystkiePozycje && FWartoscRoznicy != 0) {
        // Price levels 1 to 4 take the gross or net choice from the sales prices, any other level
        // from the purchase prices.
        const bool brutto = FDokument->GetPoziomCen() >= 1 && FDokument->GetPoziomCen() <= 4
                                ? FDokument->GetCenySprzedazyBrutto()
                                : FDokument->GetCenyZakupuBrutto();
        double nettoPlus = 0, podatekPlus = 0, nettoMinus = 0, podatekMinus = 0;
        APozycje.NettoIPodatek(CenaPrzychodu, nettoPlus, podatekPlus);
        APozycje.NettoIPodatek(CenaRozchodu, nettoMinus, podatekMinus);
        const long double wartosc = brutto ? std::fabs((nettoPlus + podatekPlus) - (nettoMinus + podatekMinus))
                                           : std::fabs(nettoPlus - nettoMinus);
        // A difference equal to the limit is skipped too: 123 against 100 makes 23, which prints
        // with a limit of 22 but not with 23.
        if (wartosc <= FWartoscRoznicy) return true;
    }
    // This filter also applies to a print of all positions. Value 1 drops a position whose
    // incoming quantity is 0, value 2 one where both quantities are 0.
    return (FTylkoNiezerowe == 1 && plus == 0) || (FTylkoNiezerowe == 2 && plus == 0 && minus == 0);
}

void TDmKLVWydrukDok::SumujPozycjeRemanentu(const TDmKLVPozycjeDok& APozycje) {
    // Goods with a first index count as under the tax-evidence scheme.
    TKLVBuforTowarow* bufor = GetWykazy()->GetBuforTowarow();
    AnsiString indeks;
    {
        // The guard's destructor unlocks the buffer at the end of this block, also when reading
        // the field throws. The index is copied out so that the lock is not held while the amounts
        // are worked out.
        struct TOdblokuj {
            TKLVBuforTowarow* Bufor;
            ~TOdblokuj() { Bufor->Odblokuj(); }
        } odblokuj{bufor};
        bufor->ZablokujNaTowarze(APozycje.GetTowId());
        indeks = bufor->Pole("Indeks1")->GetAsString();
    }
    double netto = 0, podatek = 0, nettoDet = 0, podatekDet = 0;
    APozycje.NettoIPodatek(CenaPrzychodu, netto, podatek);
    APozycje.NettoIPodatek(CenaDetPrzychodu, nettoDet, podatekDet);
    // The index chooses which set of three sums grows: the incoming quantity, its net value and
    // its gross retail value. Each position goes into exactly one set.
    const bool zSWW = !indeks.empty();
    (zSWW ? FIloscZSWW : FIloscBezSWW) += APozycje.GetIloscPlus();
    (zSWW ? FNettoZSWW : FNettoBezSWW) += netto;
    (zSWW ? FBruttoDetZSWW : FBruttoDetBezSWW) += nettoDet + podatekDet;
}

void TDmKLVWydrukDok::WybierzRozliczaneDoWydruku() {
    // An invoice leaves out its receipts of goods, pro formas and advance
    // invoices.
    FRozliczaneDoWydruku.Clear();
    // A new document leaves the list empty, and the settled documents are not asked for.
    if (FDokument->GetNowy()) return;
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        const int typ = lista->GetTypDok();
        // Kinds 1 and 40 go out by kind alone, an invoice of kind 33 just when its document can be
        // had and is marked 1. A settled final invoice, marked 2, stays in the list.
        if (FTypDok == 33 &&
            (typ == 1 || typ == 40 ||
             (typ == 33 && lista->GetDokument() != nullptr && lista->GetDokument()->GetFakturaZaliczkowa() == 1)))
            continue;
        FRozliczaneDoWydruku.Add(i);
    }
}

// The list may have been set from outside; if not, one is made here, owned by
// FWlasneFakturyKorygowane and used again by later calls. It is emptied before the kind is tested,
// so for anything but kinds 34 and 37 it ends up empty.
void TDmKLVWydrukDok::PrzygotujFakturyKorygowane() {
    if (FFakturyKorygowane == nullptr) {
        FWlasneFakturyKorygowane = std::make_unique<std::vector<TKLVDaneFakturyKorygowanej>>();
        FFakturyKorygowane = FWlasneFakturyKorygowane.get();
    }
    TKLVDaneFakturyKorygowanej::WyczyscListe(FFakturyKorygowane);
    if (FTypDok != 34 && FTypDok != 37) return;
    TDmKLVDokument* d = FDokument;
    TDmKLVWDWykazy* wykazy = GetWykazy();
    // A correction that keeps no list of its invoices corrects the one it
    // follows.
    if (d->GetKopiaZeSklepu()) {
        // A shop's copy is looked up by the shop and the id there, and its predecessor likewise.
        // The central branch below passes -1 as the shop.
        TKLVDaneFakturyKorygowanej::OdczytajZBazy(wykazy, FFakturyKorygowane, d->GetSklepIdKopii(), d->GetId());
        if (TKLVDaneFakturyKorygowanej::IleFaktur(FFakturyKorygowane) == 0)
            TKLVDaneFakturyKorygowanej::NaprawiajDlaFakturyKorygujacej(
                wykazy, FFakturyKorygowane, d->GetPoprzedniSklepId(), d->GetPoprzedniSklepDokId(), d->GetData());
        return;
    }
    // A new correction has nothing stored under its id, so the reading is left out and the list is
    // made from the invoice it follows.
    if (!d->GetNowy()) TKLVDaneFakturyKorygowanej::OdczytajZBazy(wykazy, FFakturyKorygowane, -1, d->GetId());
    if (TKLVDaneFakturyKorygowanej::IleFaktur(FFakturyKorygowane) == 0)
        TKLVDaneFakturyKorygowanej::NaprawiajDlaFakturyKorygujacej(wykazy, FFakturyKorygowane, -1,
                                                                   d->GetPoprzedniDokId(), d->GetData());
}

// Each method called here fills the fields its kind prints, starting from what ResetujDaneWydruku
// cleared. A kind not named needs nothing more.
void TDmKLVWydrukDok::PrzygotujDaneWgRodzaju() {
    switch (FTypDok) {
        case 56: PrzygotujRaportKasowy(); break;
        case 33: PrzygotujFaktureSprzedazy(); break;
        case 34: PrzygotujKorekteSprzedazy(); break;
        case 51:
        case 121: PrzygotujPlatnoscIKompensate(); break;
        case 36: PrzygotujOpakowaniaParagonow(); break;
        default: break;
    }
}

// Sorts the report's following documents into slots by kind, then takes the cashier from the
// opening, the payment-form components from all slots, and the currencies from the report and the
// slots. A slot that stays empty keeps id -1 and a pointer that is not set here.
void TDmKLVWydrukDok::PrzygotujRaportKasowy() {
    TDmKLVDokument* raport = FDokument;
    const bool kopia = raport->GetKopiaZeSklepu();
    int sklepRaportu = -1;
    std::array<int, 16> ids;
    ids.fill(-1);
    for (TDmKLVDokument* nastepny : raport->GetDokumentyNastepne()) {
        if (nastepny == nullptr || nastepny->GetNowy()) continue;
        const int slot = SlotPowiazanego(nastepny->GetTypDok());
        if (slot < 0) continue;
        const int id = nastepny->GetId(), sklepId = nastepny->GetSklepIdKopii();
        if (TypyPowiazanychRaportu[slot] == TypOtwarcieKasy) sklepRaportu = sklepId;
        // A shop's report names the shop's documents, a central one the
        // central ones; anything else is not the report's.
        if ((sklepId >= 0) != kopia) continue;
        // The document is read into an object of its own instead of using the one in the list.
        // FWlasnePowiazane owns it, and FDokumentyPowiazane just points to it.
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
        if (kopia) dok->OdczytajKopieZeSklepu(sklepId, id, false);
        else dok->Odczytaj(id);
        ids[static_cast<size_t>(slot)] = dok->GetId();
        // If a second document of the same kind turns up, it takes over the slot. The plain
        // pointer is changed before the move below destroys the earlier document, so it does not
        // go on pointing to that one.
        FDokumentyPowiazane[static_cast<size_t>(slot)] = dok.get();
        FWlasnePowiazane[static_cast<size_t>(slot)] = std::move(dok);
    }
    // The cashier is the user of the opening document. FWlasneRekordy owns the record and FKasjer
    // points to it; when the user's id is negative the record is made but not read.
    if (TDmKLVDokument* otwarcie = FDokumentyPowiazane[0]) {
        ZwolnijRekord(FKasjer);
        auto kasjer = std::make_unique<TDmKLVUzytkownik>(nullptr, GetWykazy());
        FKasjer = kasjer.get();
        FWlasneRekordy.push_back(std::move(kasjer));
        if (otwarcie->GetKopiaZeSklepu() && otwarcie->GetSklepUzId() >= 0)
            FKasjer->OdczytajKopieZeSklepu(otwarcie->GetSklepIdKopii(), otwarcie->GetSklepUzId(), false);
        else if (!otwarcie->GetKopiaZeSklepu() && otwarcie->GetUzId() >= 0) FKasjer->Odczytaj(otwarcie->GetUzId());
    }
    // The components are loaded when both the opening and the closing were found. The whole array
    // of ids is passed, with -1 in the slots that have no document.
    if (FDokumentyPowiazane[0] != nullptr && FDokumentyPowiazane[1] != nullptr) {
        const int raportId = raport->GetId();
        for (TKLVSzczegoloweFormyPlatnosci* formy : {FSzczegoloweBony, FSzczegoloweKarty})
            if (formy != nullptr) formy->ZaladujZDokumentow(true, sklepRaportu, raportId, ids, true);
    }
    FIdWalut.clear();
    FKursyWalut.clear();
    // The report goes first and the related documents follow in the order of
    // KolejnoscKursowRaportu. As the first rate met for a currency is kept, this order decides
    // which rate prints.
    ZbierzKursyWalut(raport);
    for (int typ : KolejnoscKursowRaportu)
        if (TDmKLVDokument* d = FDokumentyPowiazane[static_cast<size_t>(SlotPowiazanego(typ))]) ZbierzKursyWalut(d);
}

// FIdWalut and FKursyWalut run side by side: the rate at a place belongs to the currency at the
// same place, so both must be extended together.
void TDmKLVWydrukDok::ZbierzKursyWalut(TDmKLVDokument* ADokument) {
    const TKLVWalutyDokumentu* waluty = ADokument->GetWaluty();
    for (int k = 0; k < waluty->GetIlosc(); ++k) {
        const int walId = waluty->GetWalId(k);
        if (std::find(FIdWalut.begin(), FIdWalut.end(), walId) != FIdWalut.end()) continue;
        FIdWalut.push_back(walId);
        // The rate is kept as a whole number of ten-thousandths: 4.3215 becomes 43215.
        FKursyWalut.push_back(static_cast<int>(TxfTools::Round(waluty->GetKurs(k) * 10000, 0)));
    }
}

// Adds a pair for each position: the document's place in the list of settled documents and the
// position's index. Document 2 with three positions gives (2,0), (2,1) and (2,2).
void TDmKLVWydrukDok::DodajPozycjeRozliczanego(int AIndeks, TDmKLVDokument& ADokument) {
    TDmKLVPozycjeDok* pozycje = ADokument.GetPozycje();
    for (int j = 0; j < pozycje->GetIloscPozycji(); ++j) FWspolrzedne.Add(AIndeks, j);
}

void TDmKLVWydrukDok::PrzygotujZaliczkiFaktury() {
    if (FFakturyZaliczkowe == nullptr) return;
    TDmKLVDokument* d = FDokument;
    // A new document that is not a shop's copy is not asked for settled documents. The check on
    // its own advance mark further down still applies to it.
    if (!d->GetNowy() || d->GetKopiaZeSklepu()) {
        TDmKLVListaDokumentowBase* lista = d->GetDokumentyRozliczane();
        for (int i = 0; i < lista->GetIlosc(); ++i) {
            lista->SetPozycja(i);
            if (lista->GetTypDok() != 33) continue;
            int id = -1, sklepId = -1;
            if (lista->ZidentyfikujDokument(id, sklepId))
                FFakturyZaliczkowe->WczytajDotychczasoweZaliczki(sklepId, id, nullptr);
            // The first settled invoice of kind 33 is enough to load the earlier advances by, so
            // the search stops whether or not it could be identified.
            break;
        }
    }
    // With no advances loaded and no advance mark on the invoice, its own breakdown stays as it
    // is.
    if (FFakturyZaliczkowe->GetIleZaliczek() == 0 && d->GetFakturaZaliczkowa() == 0) return;
    // The breakdown printed is that of what remains to pay.
    const auto [sklepId, id] = SklepIId(*d);
    // A stored breakdown is preferred; one is worked out from the amount to pay when none could be
    // read.
    if (!FFakturyZaliczkowe->OdczytajRozbicieZaplaty(sklepId, id, false))
        FFakturyZaliczkowe->ObliczRozbicieZaplaty(d, d->GetDoZaplaty());
    // This replaces the breakdown in the document object itself, so the later choice of VAT rows
    // works on the new rows.
    d->GetRozbicie()->KopiujRozbicie(FFakturyZaliczkowe->GetRozbicieZaplaty());
    // The currency figures show the same split in the document's currency
    // (none without a rate to convert by: the view keeps its own then).
    TDmKLVRozbicieDok* wWalucie = FFakturyZaliczkowe->GetRozbicieDodDok(RozbicieWWalucie, true);
    if (d->CzyZainicjowanoDokumentWalutowy() && wWalucie != nullptr)
        d->GetDokumentWalutowy()->Dokument->GetRozbicie()->KopiujRozbicie(wWalucie);
}

// FDokumentPowiazany must be set; PrzygotujKorekteSprzedazy checks that before calling. The
// advances are loaded for any corrected document when FFaktura is known, but the breakdowns are
// changed just when the corrected one is a final invoice.
void TDmKLVWydrukDok::PrzygotujZaliczkiKorekty() {
    if (FFakturyZaliczkowe == nullptr) return;
    TDmKLVDokument* p = FDokumentPowiazany;
    const bool koncowa = p->GetFakturaZaliczkowa() == FakturaKoncowa;
    bool bezRozbicia = false;
    if (koncowa) {
        const auto [sklepId, id] = SklepIId(*p);
        bezRozbicia = !FFakturyZaliczkowe->OdczytajRozbicieZaplaty(sklepId, id, true);
    }
    if (FFaktura != nullptr) {
        const auto [sklepId, id] = SklepIId(*FFaktura);
        FFakturyZaliczkowe->WczytajDotychczasoweZaliczki(sklepId, id, nullptr);
        // When no breakdown was stored for the final invoice, it is made from the original
        // invoice, and that comes after the original's advances have been loaded.
        if (bezRozbicia) FFakturyZaliczkowe->UtworzRozbicieZaplatyDlaKopiiFakturyOryginalnej(sklepId, id);
    }
    if (!koncowa || !FFakturyZaliczkowe->CzyJestRozbicieZaplaty()) return;
    // Both breakdowns show every rate either of them holds.
    TDmKLVRozbicieDok* powiazany = p->GetRozbicie();
    TDmKLVRozbicieDok* wlasny = FDokument->GetRozbicie();
    powiazany->KopiujRozbicie(FFakturyZaliczkowe->GetRozbicieZaplaty());
    // The related breakdown first takes in the rates of the correction and so holds all of them;
    // the second loop then gives the full set back. With 23 and 8 on one side and 23 and 5 on the
    // other, both end with 23, 8 and 5.
    for (const TKLVWierszRozbicia& w : wlasny->Wiersze()) powiazany->ZnajdzLubDodajStawke(w.VatId, w.Stawka);
    for (const TKLVWierszRozbicia& w : powiazany->Wiersze()) wlasny->ZnajdzLubDodajStawke(w.VatId, w.Stawka);
    if (!p->CzyZainicjowanoDokumentWalutowy()) return;
    TDmKLVRozbicieDok* powiazanyWal = p->GetDokumentWalutowy()->Dokument->GetRozbicie();
    if (TDmKLVRozbicieDok* wWalucie = FFakturyZaliczkowe->GetRozbicieDodDok(RozbicieWWalucie, true))
        powiazanyWal->KopiujRozbicie(wWalucie);
    TDmKLVRozbicieDok* wlasnyWal = FDokument->CzyZainicjowanoDokumentWalutowy()
                                       ? FDokument->GetDokumentWalutowy()->Dokument->GetRozbicie()
                                       : nullptr;
    // The correction's own breakdown now has the full set of rates, so going through it is enough
    // to complete both currency breakdowns.
    for (const TKLVWierszRozbicia& w : wlasny->Wiersze()) {
        powiazanyWal->ZnajdzLubDodajStawke(w.VatId, w.Stawka);
        if (wlasnyWal != nullptr) wlasnyWal->ZnajdzLubDodajStawke(w.VatId, w.Stawka);
    }
}

// Three things are set: the advances and the breakdown, the currency symbol for a sale in a
// foreign currency, and the returnable packaging from settled documents of kind 1.
void TDmKLVWydrukDok::PrzygotujFaktureSprzedazy() {
    PrzygotujZaliczkiFaktury();
    TDmKLVDokument* d = FDokument;
    const bool walutowa = CzyDokumentSprzedazyWWalucieObcej(d);
    if (walutowa) {
        // The symbol is that of the first currency among the document's rates, and the same one
        // serves as the currency of the rate.
        FSymbolWaluty = TDmKLVWaluta::UstalKodWaluty(GetWykazy(), d->GetKursy()->GetWalId(0), -1);
        FKodWalutyKursu = FSymbolWaluty;
    }
    if (d->GetNowy() && !d->GetKopiaZeSklepu()) return;
    // The returnable packaging of the receipts of goods the invoice settles
    // is paid back.
    TDmKLVListaDokumentowBase* lista = d->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        if (lista->GetTypDok() != 1) continue;
        TDmKLVDokument* wydanie = lista->GetDokument();
        if (wydanie == nullptr) continue;
        // The settled document gets its currency view from the invoice before its positions are
        // added, so that it can be shown in the invoice's currency.
        if (walutowa) wydanie->InicjujDokumentWalutowy(d, false, false);
        DodajPozycjeRozliczanego(i, *wydanie);
        // The amount is taken off because it goes back to the customer: two documents of 12.50 and
        // 5.00 leave -17.50. Documents with another way of settling packaging add their positions
        // but not their amount.
        if (wydanie->GetJakRozliczacOpakowania() == 0)
            FZaplataObrOpak = TxfTools::Round(FZaplataObrOpak - wydanie->GetRazem(), 2);
    }
}

void TDmKLVWydrukDok::PrzygotujKorekteSprzedazy() {
    TDmKLVDokument* p = FDokumentPowiazany;
    if (p == nullptr) return;
    PrzygotujZaliczkiKorekty();
    if (CzyDokumentSprzedazyWWalucieObcej(FDokument)) FSymbolWaluty = FDokument->GetTekst(ZntxSymbolWalutyKorekty);
    // A rate-0 row names the zero rate of both documents when the
    // correction changed it.
    const AnsiString t1 = TKLVPowodyKorekty::GetTekstStawki(FDokument->GetTypDok(), FDokument->GetOpcja(1),
                                                            FDokument->GetOpcja(5), 0, false);
    const AnsiString t2 = TKLVPowodyKorekty::GetTekstStawki(p->GetTypDok(), p->GetOpcja(1), p->GetOpcja(5), 0, false);
    // The corrected document's text comes first and the correction's second, so a change from A to
    // B reads "A/B". When they agree the text stays empty, as it was reset.
    if (t1 != t2) FTekstStawekKorekty = t2 + "/" + t1;
}

// Tells whether a settlement counts before the compensation being printed. Within one day the
// order number decides, and an equal one counts, which takes in the compensation itself: number 3
// is counted for a compensation numbered 3, number 4 is not.
bool TDmKLVWydrukDok::CzyRozliczonyWczesniej(int ATypRozliczanego, const TDmKLVDokument& ARozliczajacy) const {
    const long double dzien = Dzien(ARozliczajacy.GetData()), dzienKompensaty = Dzien(FDokument->GetData());
    if (ATypRozliczanego == TypRozliczanyDoKoncaDnia) return dzien <= dzienKompensaty;
    return dzien < dzienKompensaty ||
           (dzien == dzienKompensaty && ARozliczajacy.GetKolejnyWDniu() <= FDokument->GetKolejnyWDniu());
}

void TDmKLVWydrukDok::PrzygotujPlatnoscIKompensate() {
    TDmKLVDokument* d = FDokument;
    if (d->GetNowy() && !d->GetKopiaZeSklepu()) return;
    TDmKLVListaDokumentowBase* lista = d->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        // One settled document of kind 1, 31 or 32 is enough to set the flag, so the search ends
        // at the first.
        if (!Wsrod(lista->GetTypDok(), {1, 31, 32})) continue;
        FFakturaZakupowa = true;
        break;
    }
    if (!FKompensata) return;
    FZobowSumaKwot = FNalezSumaKwot = FKompensataPozostalo = 0;
    // The two counters number the printed rows from 0, and the maps lead from such a row to the
    // place in the list of settled documents.
    int z = 0, n = 0;
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        const long double kwota = lista->GetRozliczenie();
        TDmKLVDokument* rozliczany = lista->GetDokument();
        // Missing and inactive documents are passed over before anything is numbered or added, so
        // the row numbers have no gaps.
        if (rozliczany == nullptr || !rozliczany->GetAktywny()) continue;
        // What remains of the document once the settlements entered before
        // this compensation (and the compensation itself) are taken off.
        FKompensataPozostalo += rozliczany->GetDoZaplaty();
        // Counted settlements are taken off one by one: with 100 to pay, an earlier settlement of
        // 30 and 20 by this compensation, the document adds 50 to what remains.
        TDmKLVListaDokumentowBase* rozliczajace = rozliczany->GetDokumentyRozliczajace();
        for (int j = 0; j < rozliczajace->GetIlosc(); ++j) {
            rozliczajace->SetPozycja(j);
            TDmKLVDokument* s = rozliczajace->GetDokument();
            if (s == nullptr || !s->GetAktywny() || !CzyRozliczonyWczesniej(rozliczany->GetTypDok(), *s)) continue;
            TDmKLVListaDokumentowBase* rozliczanePrzezS = s->GetDokumentyRozliczane();
            for (int k = 0; k < rozliczanePrzezS->GetIlosc(); ++k) {
                rozliczanePrzezS->SetPozycja(k);
                // A settlement can cover several documents, so its entry for this one is searched
                // for by id, and just that entry's amount is taken off.
                if (rozliczanePrzezS->GetId() != rozliczany->GetId()) continue;
                FKompensataPozostalo -= rozliczanePrzezS->GetRozliczenie();
                break;
            }
        }
        // The sign picks the side: a negative amount is a liability and is summed without its
        // sign, anything else, 0 included, is a receivable. Amounts of -50 and 80 give sums of 50
        // and 80.
        if (kwota < 0) {
            FIndeksZobowiazan[z++] = i;
            FZobowSumaKwot += -kwota;
        } else {
            FIndeksNaleznosci[n++] = i;
            FNalezSumaKwot += kwota;
        }
    }
}

// Settled documents of kind 120 carry the packaging here. Their amounts are added, while
// PrzygotujFaktureSprzedazy takes its amounts off: 5.00 and 2.50 give 7.50.
void TDmKLVWydrukDok::PrzygotujOpakowaniaParagonow() {
    TDmKLVDokument* d = FDokument;
    if (d->GetNowy() && !d->GetKopiaZeSklepu()) return;
    TDmKLVListaDokumentowBase* lista = d->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        if (lista->GetTypDok() != 120) continue;
        TDmKLVDokument* opakowania = lista->GetDokument();
        if (opakowania == nullptr) continue;
        DodajPozycjeRozliczanego(i, *opakowania);
        FZaplataObrOpak = TxfTools::Round(FZaplataObrOpak + opakowania->GetRazem(), 2);
    }
}

void TDmKLVWydrukDok::PrzygotujDaneZamowien() {
    if (FTypDok != 6 && FTypDok != 33) return;
    // An empty text means that the document realises no orders. The quantities, the dates and the
    // order flag then keep the empty state ResetujDaneWydruku gave them.
    if (FDokument->GetTekst(ZntxRealizowaneZamowienia).empty()) return;
    TKLVZamowienieOdbiorcyUtils::OdczytajDatyIIlosciZZamowienDlaDokRealizujacego(FDokument, FZamowieniaWgKolejnosci,
                                                                                 FIlosciZZamowien, FDatyZamowien);
}
