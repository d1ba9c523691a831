// The print data gathered once before the bands are read: the
// configuration the bands follow, the country of the transaction, which VAT
// rows, positions and settled documents print, the stocktaking sums and the
// net margin, and a duplicate's amounts as at the issue date.
#include <cmath>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKraj.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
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
    const double a = TxfTools::Round(A, ACyfry), b = TxfTools::Round(B, ACyfry);
    return a < b ? -1 : a > b ? 1 : 0;
}

bool CzyRemanent(int ATypDok) { return ATypDok == 14 || ATypDok == 16 || ATypDok == 17; }

}  // namespace

void TDmKLVWydrukDok::PrzygotujDaneWydruku() {
    ResetujDaneWydruku();
    WczytajKonfiguracjeWydruku();
    if (FCennik) return;
    UstalKrajTransakcji();
    WybierzStawkiDoWydruku();
    WybierzPozycjeDoWydruku();
    WybierzRozliczaneDoWydruku();
    if (FTypDok == 18 && FPozycjeWydruku.GetIsEmpty() && FPozycjeWydruku2.GetIsEmpty()) throw EAbort(UnicodeString());
    FWariantPojazdu = Parametr(GetWykazy(), ParDanePojazdu) != 0;
    // A duplicate shows what was paid by the day the original was issued.
    if (FDuplikat && GetRozliczenieFaktury() != nullptr)
        GetRozliczenieFaktury()->ZaplaconoDokumentuNaDzienWystawienia(FZaplaconoNaDzienWystawienia,
                                                                      FPozostaloNaDzienWystawienia);
}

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
    FWariantPojazdu = FJestRabat = FJestIloscRzeczywista = false;
}

void TDmKLVWydrukDok::WczytajKonfiguracjeWydruku() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    FParam142 = Parametr(wykazy, ParPomijajZerowe) == 1;
    FZawszeRamkaPlatnika = Parametr(wykazy, ParRamkaPlatnika) == 1;
    FParam396 = Parametr(wykazy, ParParam396);
    FParam397 = Parametr(wykazy, ParParam397);
    FTrybPasmaGTU = Parametr(wykazy, ParTrybPasmaGTU);
    FPrezentacjaOplat = Parametr(wykazy, ParPrezentacjaOplat);
}

void TDmKLVWydrukDok::UstalKrajTransakcji() {
    const AnsiString kod = Trim(FDokument->GetTekst(ZntxKodKrajuTransakcji));
    if (!kod.empty()) TDmKLVKraj::ZnajdzKrajPoKodzie(GetWykazy(), kod, FNazwaKrajuTransakcji);
}

void TDmKLVWydrukDok::WybierzStawkiDoWydruku() {
    // A purchase invoice leaves out rows that hold nothing.
    FStawkiDoWydruku.Clear();
    TDmKLVRozbicieDok* rozbicie = FDokument->GetRozbicie();
    for (int r = 0; r < rozbicie->GetIloscStawek(); ++r) {
        if ((FTypDok == 31 || FTypDok == 32) && rozbicie->GetNetto(r) == 0 && rozbicie->GetPodatek(r) == 0 &&
            rozbicie->GetNettoDet(r) == 0 && rozbicie->GetPodatekDet(r) == 0)
            continue;
        FStawkiDoWydruku.Add(r);
    }
}

void TDmKLVWydrukDok::WybierzPozycjeDoWydruku() {
    FPozycjeWydruku.Clear();
    FPozycjeWydruku2.Clear();
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    TDmKLVPozycjeDok* walutowe = GetPozycjeWalutowe();
    TDmKLVPozycjeDok* powiazane = FDokumentPowiazany != nullptr ? FDokumentPowiazany->GetPozycje() : nullptr;
    for (int i = 0; pozycje != nullptr && i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        if (walutowe != nullptr && i < walutowe->GetIloscPozycji()) walutowe->SetIndeks(i);
        double netto = 0, podatek = 0;
        pozycje->NettoIPodatek(CenaDokumentu, netto, podatek);
        if (powiazane != nullptr) {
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
            if (CzyPominacPozycjeRemanentu(*pozycje)) continue;
            SumujPozycjeRemanentu(*pozycje);
        } else if (((FTypDok == 26 || FTypDok == 48) && FTylkoRoznice && pozycje->GetIloscEfektywna() == 0) ||
                   (FTypDok == 18 && FParam142 && pozycje->GetIloscEfektywna() == 0)) {
            continue;
        }
        switch (FTypDok) {
            case 92: (GetStanZbiornikaLubWeza()->IloscPaliwa == 0 ? FPozycjeWydruku : FPozycjeWydruku2).Add(i); break;
            case 88: (pozycje->GetIloscEfektywna() < 0 ? FPozycjeWydruku : FPozycjeWydruku2).Add(i); break;
            case 115: (i == 0 ? FPozycjeWydruku : FPozycjeWydruku2).Add(i); break;
            default:
                FPozycjeWydruku.Add(i);
                FPozycjeWydruku2.Add(i);
                break;
        }
        if (powiazane != nullptr) {
            FJestRabat = FJestRabat || pozycje->GetRabatProcentowy() != 0 || powiazane->GetRabatProcentowy() != 0;
        } else {
            FJestRabat = FJestRabat || pozycje->GetRabatProcentowy() != 0 ||
                         (walutowe != nullptr && walutowe->GetRabatProcentowy() != 0);
            FJestIloscRzeczywista = FJestIloscRzeczywista || pozycje->GetWpisanoIloscRzeczywista();
        }
        double netto2 = 0, podatek2 = 0;
        pozycje->NettoIPodatek(CenaMagazynowa, netto2, podatek2);
        FMarzaSpNetto += netto - netto2;
    }
}

bool TDmKLVWydrukDok::CzyPominacPozycjeRemanentu(const TDmKLVPozycjeDok& APozycje) const {
    const double plus = APozycje.GetIloscPlus(), minus = APozycje.GetIloscMinus();
    const int roznica = PorownajIlosci(plus, minus, 3);
    if ((FRozniceRemanentu == TylkoManko && roznica >= 0) || (FRozniceRemanentu == TylkoSuperata && roznica <= 0) ||
        (FRozniceRemanentu == Niezgodnosci && roznica == 0))
        return true;
    if (FRozniceRemanentu != WszystkiePozycje && FWartoscRoznicy != 0) {
        const bool brutto = FDokument->GetPoziomCen() >= 1 && FDokument->GetPoziomCen() <= 4
                                ? FDokument->GetCenySprzedazyBrutto()
                                : FDokument->GetCenyZakupuBrutto();
        double nettoPlus = 0, podatekPlus = 0, nettoMinus = 0, podatekMinus = 0;
        APozycje.NettoIPodatek(CenaPrzychodu, nettoPlus, podatekPlus);
        APozycje.NettoIPodatek(CenaRozchodu, nettoMinus, podatekMinus);
        const long double wartosc = brutto ? std::fabs((nettoPlus + podatekPlus) - (nettoMinus + podatekMinus))
                                           : std::fabs(nettoPlus - nettoMinus);
        if (wartosc <= FWartoscRoznicy) return true;
    }
    return (FTylkoNiezerowe == 1 && plus == 0) || (FTylkoNiezerowe == 2 && plus == 0 && minus == 0);
}

void TDmKLVWydrukDok::SumujPozycjeRemanentu(const TDmKLVPozycjeDok& APozycje) {
    // Goods with a first index count as under the tax-evidence scheme.
    TKLVBuforTowarow* bufor = GetWykazy()->GetBuforTowarow();
    AnsiString indeks;
    {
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
    const bool zSWW = !indeks.empty();
    (zSWW ? FIloscZSWW : FIloscBezSWW) += APozycje.GetIloscPlus();
    (zSWW ? FNettoZSWW : FNettoBezSWW) += netto;
    (zSWW ? FBruttoDetZSWW : FBruttoDetBezSWW) += nettoDet + podatekDet;
}

void TDmKLVWydrukDok::WybierzRozliczaneDoWydruku() {
    // An invoice leaves out its receipts of goods, pro formas and advance
    // invoices.
    FRozliczaneDoWydruku.Clear();
    if (FDokument->GetNowy()) return;
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        const int typ = lista->GetTypDok();
        if (FTypDok == 33 &&
            (typ == 1 || typ == 40 ||
             (typ == 33 && lista->GetDokument() != nullptr && lista->GetDokument()->GetFakturaZaliczkowa() == 1)))
            continue;
        FRozliczaneDoWydruku.Add(i);
    }
}
