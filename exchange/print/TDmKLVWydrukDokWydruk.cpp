// The print entry: the print kind and template the document's kind
// selects, the band project the template choice gives, the print data and
// the bands, and the printer module's output in the chosen mode.
#include <memory>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/TKLVWydrukSeryjny.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMLgTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVUzytkownik.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVTekstyZamowienia.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

constexpr int ParScalanie = 69;
constexpr int ParPrezentacjaOplat = 100;
constexpr int ParPomijajZerowe = 142;
constexpr int ParStawkaVat = 166;
constexpr int ParParam396 = 396;
constexpr int ParParam397 = 397;
constexpr int ParRozliczenieKasowe1 = 672;
constexpr int ParRozliczenieKasowe2 = 673;
constexpr int ParDanePojazdu = 690;
constexpr int ParRamkaPlatnika = 752;
constexpr int ParTrybPasmaGTU = 798;

AnsiString Tekst(const char* AKlucz, const char* ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString("KlvPrint_DKlvPrnD", AKlucz, 0, Utf8ToUtf16(ADomyslny)));
}

int Parametr(TDmKLVWDWykazy* AWykazy, int ANr) { return AWykazy->Parametr(ANr, true)->GetAsInteger(); }

bool Wsrod(int AWartosc, std::initializer_list<int> AZbior) {
    for (int v : AZbior)
        if (v == AWartosc) return true;
    return false;
}

}  // namespace

void TDmKLVWydrukDok::UstalRodzajWydruku(int& ARodzaj, int& AScalanie, AnsiString& ASzablon) {
    ARodzaj = 0;
    AScalanie = 0;
    TDmKLVDokument* d = FDokument;
    if (d->WydrukUPO) {
        ARodzaj = 7;
        ASzablon = "UPOKSEF";
        return;
    }
    if (FCennik) {
        if (d->GetPozycje()->GetIloscPozycji() == 0) throw EKLVPrintError(KLV_PRN_CENNIK_BEZ_POZYCJI, nullptr, "");
        ARodzaj = 1;
        ASzablon = Wsrod(FTypDok, {2, 3, 81, 86, 87, 127, 128}) ? "CENDOST" : "CEN";
        return;
    }
    const bool walZakupu = CzyDokumentZakupuWWalucieObcej(d);
    const bool walSprzedazy = CzyDokumentSprzedazyWWalucieObcej(d);
    auto wal = [](bool AWal, const char* ANazwa) { return AnsiString(ANazwa) + (AWal ? "WAL" : ""); };
    const bool mw = d->GetRodzajMW() == 1;
    const bool wychodzacy = d->GetRodzajPlatnosci() != 0;
    int rodzaj = 6;
    AnsiString s;
    switch (FTypDok) {
        case 1: s = wal(walZakupu || walSprzedazy, "OBROPAK"); break;
        case 2: s = wal(walZakupu, "PZ"), AScalanie = 1; break;
        case 3: s = "MP", AScalanie = 1; break;
        case 4: s = wal(walZakupu, "ZWDOST"), AScalanie = 1; break;
        case 5: s = "WZ"; break;
        case 6:
            s = mw ? "MWZAK" : "MWSP";
            if (mw) AScalanie = 1;
            break;
        case 7:
            s = mw ? "ZWODBZAK" : "ZWODB";
            if (mw) AScalanie = 1;
            break;
        case 8: s = d->GetInterpretacjaZwrotu() == 5 ? "ZWPAR450" : "ZWPAR"; break;
        case 9: s = d->GetDokumentZPlanuProdukcji() ? "PWProd" : "PW", AScalanie = 1; break;
        case 10: s = d->GetDokumentZPlanuProdukcji() ? "RWProd" : "RW", AScalanie = 1; break;
        case 11: s = "MM"; break;
        case 14: rodzaj = 2, s = "BO"; break;
        case 15: s = wychodzacy ? "ROZL_UZN" : "ROZL_OBC"; break;
        case 16:
        case 17: rodzaj = 2, s = "REM"; break;
        case 18: s = "PRZEC"; break;
        case 21: s = d->SprzedazDetaliczna ? "SPDET" : "ZAMDF"; break;
        case 23: s = "STR"; break;
        case 24: s = "REKL"; break;
        case 25: s = "REC"; break;
        case 26: rodzaj = 4, s = wal(walZakupu, "ROZBDOST"), AScalanie = 1; break;
        case 27: s = "WYMTOW", AScalanie = 1; break;
        case 28: s = "WZPAR"; break;
        case 33: {
            AScalanie = 2;
            const int r = d->GetRodzajSprzedazy();
            const char* nazwy[] = {"FODB", "RODB", "FODBEU", "FODBEXPU", "FODBOO", "", "FODBPP", "FODB", "FODBSZ"};
            s = r == 5 ? (d->GetZerowyVAT() ? "FODBEXPTWSAD" : "FODBEXPT") : r >= 0 && r <= 8 ? nazwy[r] : "FODB";
            if (r != 4 && walSprzedazy) s += "WAL";
            break;
        }
        case 34: {
            rodzaj = 3;
            switch (d->GetRodzajSprzedazy()) {
                case 2: s = "FKOREU"; break;
                case 3: s = "FKOREXPU"; break;
                case 4: s = "FKORODBOO"; break;
                case 5: s = d->GetZerowyVAT() ? "FKOREXPTWSAD" : "FKOREXPT"; break;
                case 6: s = wal(walSprzedazy, "FKORODBPP"); break;
                case 8: s = wal(walSprzedazy, "FKORODBSZ"); break;
                default: s = wal(walSprzedazy, "FKORODB"); break;
            }
            break;
        }
        case 36: s = StrToIntDef(Trim(d->GetTekst(214)), 0) != 0 ? "FZBITEPAR" : "FPAR"; break;
        case 37: rodzaj = 3, s = "FKORPAR"; break;
        case 40: s = wal(walSprzedazy, "PROFORMA"); break;
        case 43: s = wychodzacy ? "NOTA_UZN" : "NOTA_OBC"; break;
        case 44: s = "KT_PRZEW"; break;
        case 48: rodzaj = 5, s = "POTWZAM"; break;
        case 49: s = wal(walSprzedazy, "ZAMODB"); break;
        case 50: s = "ZAM"; break;
        case 51: s = d->GetFormaPlatnosci() == 1 ? (wychodzacy ? "PLW" : "PLP") : (wychodzacy ? "KW" : "KP"); break;
        case 54: s = wychodzacy ? "KWdf" : "KPdf"; break;
        case 55: s = "WP_LOJAL"; break;
        case 56:
            s = "ROZZMKAS";
            if (Parametr(GetWykazy(), ParRozliczenieKasowe2) != 0) s += "O";
            if (Parametr(GetWykazy(), ParRozliczenieKasowe1) != 0) s += "K";
            break;
        case 61:
        case 138: s = "CENTRZAM"; break;
        case 63: s = mw ? "CENTRMWZAK" : "CENTRMWSP"; break;
        case 71: s = "CPLANPROD"; break;
        case 75: s = "SPRZ_WIN"; break;
        case 76: s = "ZWR_WIN"; break;
        case 78: s = "PRZES"; break;
        case 80:
            s = mw ? "ROZBWYDZAK" : "ROZBWYDSP";
            if (mw) AScalanie = 1;
            break;
        case 81: s = "DOSTPRAS"; break;
        case 82: s = "ROZLPRAS"; break;
        case 86: s = "CKTRKTDST"; break;
        case 87: s = "KTRKTDST"; break;
        case 88: s = "PRZESGRT"; break;
        case 91: s = "DP"; break;
        case 92: s = "STANSTAC"; break;
        case 100: s = "ZMSTVAT"; break;
        case 115: s = d->GetWydrukKalkulacjiJakoReceptura() ? "KALKREC" : "KALKULACJA"; break;
        case 117: s = mw ? "MWMAGCENTRZAK" : "MWMAGCENTRSP"; break;
        case 119: s = "KALKZAM"; break;
        case 121:
            if (d->GetTypPlatnosciBank() == 5) s = "BKom", FKompensata = true;
            else if (d->GetTypPlatnosciBank() == 2) s = "BT";
            else if (d->GetRodzajPlatnosciBank() != 0) s = d->GetPlatnoscSplitPayment() ? "BWSP" : "BW";
            else s = d->GetPlatnoscSplitPayment() ? "BPSP" : "BP";
            break;
        case 123: s = "WYC_BANK"; break;
        case 124: s = "LISTA_PLAC"; break;
        case 126: s = "PLANZMSTVAT"; break;
        case 127: s = "KTRDILOSC"; break;
        case 128: s = "CKTRDILOSC"; break;
        case 140: {
            const int op = d->GetTypOperacjiSejfowej();
            s = op == 1 || op == 4 ? "SW" : op == 0 || op == 3 ? "SP" : op == 2 ? "SR" : "";
            if (s.empty()) rodzaj = 0;
            else if (d->GetWalIdPlatnosci() >= 0) s += "W";
            break;
        }
        case 141: s = "WEZW_DO_ZAPL"; break;
        case 142: s = "NOTA_ODSET"; break;
        default: rodzaj = 0; break;
    }
    ARodzaj = rodzaj;
    if (rodzaj != 0) ASzablon = s;
    if (GetWykazy() != nullptr && Parametr(GetWykazy(), ParScalanie) == 0) AScalanie = 0;
}

void TDmKLVWydrukDok::WczytajWaluteDomyslna() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    if (wykazy->BazaDanych == nullptr) return;
    FIdWalutyDomyslnej = TDmKLVWaluta::CzyJestDomyslnaWaluta(wykazy, -1, -1);
    if (FIdWalutyDomyslnej < 0) return;
    TKMQuery q(nullptr);
    wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Nazwa, Kod, Skrot1, Skrot100 from Waluta where WalId = " +
                        IntToStr(FIdWalutyDomyslnej));
    q.Open();
    if (q.GetEof()) return;
    FNazwaWalutyDomyslnej = q.FieldByName("Nazwa")->GetAsString();
    FKodWalutyDomyslnej = q.FieldByName("Kod")->GetAsString();
    FSlownieJednostka = q.FieldByName("Skrot1")->GetAsString();
    FSlownieCzescSetna = q.FieldByName("Skrot100")->GetAsString();
}

void TDmKLVWydrukDok::WczytajDaneDokumentu() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    if (FDokument == nullptr || wykazy == nullptr) return;
    if (wykazy->BazaDanych != nullptr) {
        const auto prawa = wykazy->BazaDanych->GetUprawnienia();
        FPrawo74 = prawa->Contains(74);
        FPrawo268 = prawa->Contains(268);
    }
    FStawkaVat = static_cast<short>(Parametr(wykazy, ParStawkaVat));
    WczytajWaluteDomyslna();
    if (FDokument->GetKontrId() >= 0) FKontrahent = PodajKontrahenta(FDokument->GetKontrId());
    if (FDokument->GetPlatnikId() >= 0) FPlatnik = PodajKontrahenta(FDokument->GetPlatnikId());
    auto czytaj = [&](auto* ARekord, int AId) {
        std::unique_ptr<TDmKLVElement> wlasny(ARekord);
        ARekord->Odczytaj(AId);
        FWlasneRekordy.push_back(std::move(wlasny));
        return ARekord;
    };
    // The head office keeps no copies of the shops' users and warehouses:
    // a shop's document prints without them.
    // The issuer: the shop whose copy this is, else the installation's own
    // shop.
    if (FDokument->GetKopiaZeSklepu()) {
        FSklep = czytaj(new TDmKLVKontrahent(nullptr, wykazy), FDokument->GetSklepIdKopii());
    } else {
        auto sklep = std::make_unique<TDmKLVKontrahent>(nullptr, wykazy);
        sklep->UstawJakDlaSklepu(-1, -1, -1);
        FSklep = sklep.get();
        FWlasneRekordy.push_back(std::move(sklep));
    }
    if (!FDokument->GetKopiaZeSklepu()) {
        if (FDokument->GetUzId() >= 0)
            FUzytkownik = czytaj(new TDmKLVUzytkownik(nullptr, wykazy), FDokument->GetUzId());
        if (FDokument->GetMagId() >= 0) FMagazyn = czytaj(new TDmKLVMagazyn(nullptr, wykazy), FDokument->GetMagId());
    }
    PrzygotujDaneLotu();
    FLiczbaRozliczanychWgTypu.clear();
    if (!FDokument->GetNowy()) {
        TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
        for (int i = 0; i < lista->GetIlosc(); ++i) {
            lista->SetPozycja(i);
            auto [it, nowy] = FLiczbaRozliczanychWgTypu.try_emplace(lista->GetTypDok(), 1);
            if (!nowy) it->second = std::max(it->second, 1) + 1;
        }
    }
}

void TDmKLVWydrukDok::PrzygotujDaneWydruku() {
    FTekstStawekKorekty.clear();
    FMarzaSpNetto = 0;
    FZaplataObrOpak = 0;
    FIndeksZobowiazan.clear();
    FIndeksNaleznosci.clear();
    FIlosciZZamowien.clear();
    FDatyZamowien.clear();
    FZamowieniaWgKolejnosci = false;
    FWspolrzedne.Clear();
    FDokumentPozycji = nullptr;
    FWariantPojazdu = FJestRabat = FJestIloscRzeczywista = false;

    TDmKLVWDWykazy* wykazy = GetWykazy();
    const bool pomijajZerowe = Parametr(wykazy, ParPomijajZerowe) == 1;
    FZawszeRamkaPlatnika = Parametr(wykazy, ParRamkaPlatnika) == 1;
    FParam396 = Parametr(wykazy, ParParam396);
    FParam397 = Parametr(wykazy, ParParam397);
    FTrybPasmaGTU = Parametr(wykazy, ParTrybPasmaGTU);
    FPrezentacjaOplat = Parametr(wykazy, ParPrezentacjaOplat);
    if (FCennik) return;

    // The VAT rows: a purchase invoice leaves out rows that hold nothing.
    FStawkiDoWydruku.Clear();
    TDmKLVRozbicieDok* rozbicie = FDokument->GetRozbicie();
    for (int r = 0; r < rozbicie->GetIloscStawek(); ++r) {
        if ((FTypDok == 31 || FTypDok == 32) && rozbicie->GetNetto(r) == 0 && rozbicie->GetPodatek(r) == 0 &&
            rozbicie->GetNettoDet(r) == 0 && rozbicie->GetPodatekDet(r) == 0)
            continue;
        FStawkiDoWydruku.Add(r);
    }

    FPozycjeWydruku.Clear();
    FPozycjeWydruku2.Clear();
    TDmKLVPozycjeDok* pozycje = GetPozycje();
    TDmKLVPozycjeDok* walutowe = GetPozycjeWalutowe();
    TDmKLVPozycjeDok* powiazane = FDokumentPowiazany != nullptr ? FDokumentPowiazany->GetPozycje() : nullptr;
    for (int i = 0; pozycje != nullptr && i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        if (walutowe != nullptr && i < walutowe->GetIloscPozycji()) walutowe->SetIndeks(i);
        double netto = 0, podatek = 0;
        pozycje->NettoIPodatek(0, netto, podatek);
        if (powiazane != nullptr) {
            if (i >= powiazane->GetIloscPozycji()) break;
            powiazane->SetIndeks(i);
            double netto2 = 0, podatek2 = 0;
            powiazane->NettoIPodatek(0, netto2, podatek2);
            // A correction prints only the positions it changes.
            if (FTylkoRoznice && pozycje->GetIloscEfektywna() == powiazane->GetIloscEfektywna() &&
                pozycje->GetStawka() == powiazane->GetStawka() &&
                TxfTools::Round(netto, 2) == TxfTools::Round(netto2, 2) &&
                TxfTools::Round(podatek, 2) == TxfTools::Round(podatek2, 2))
                continue;
        } else if (((FTypDok == 26 || FTypDok == 48) && FTylkoRoznice && pozycje->GetIloscEfektywna() == 0) ||
                   (FTypDok == 18 && pomijajZerowe && pozycje->GetIloscEfektywna() == 0)) {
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
        pozycje->NettoIPodatek(2, netto2, podatek2);
        FMarzaSpNetto += netto - netto2;
    }

    // The settled documents: an invoice leaves out its receipts of goods,
    // pro formas and advance invoices.
    FRozliczaneDoWydruku.Clear();
    if (!FDokument->GetNowy()) {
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
    if (FTypDok == 18 && FPozycjeWydruku.GetIsEmpty() && FPozycjeWydruku2.GetIsEmpty()) throw EAbort(UnicodeString());
    FWariantPojazdu = Parametr(wykazy, ParDanePojazdu) != 0;
}

AnsiString TDmKLVWydrukDok::Wydrukuj(TDmKLVDokument* ADokument, bool ACennik, int ATryb, const TZdarzenie&,
                                     const TZdarzenie&, const AnsiString& AWyjscie, const AnsiString& ANazwaZadania,
                                     bool ABezDialogu, TKLVWydrukSeryjny* ASeryjny) {
    auto modul = std::make_unique<TDmKLVWydrukDok>(ADokument, ACennik);
    TDmKLVWydrukDok& m = *modul;
    TDmKLVWDWykazy* wykazy = m.GetWykazy();
    TDmKLVDrukarka* drukarka = wykazy->GetDmDrukarka();
    wykazy->WczytajZmienioneTowaryDoBufora(drukarka->BlokadaOdswiezania == 0);
    m.WczytajDaneDokumentu();
    m.PrzygotujDaneTypuDokumentu();

    int rodzaj = 0, scalanie = 0;
    AnsiString szablon;
    m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
    if (rodzaj == 0) throw EKLVPrintError(KLV_PRN_TYP_BEZ_WYDRUKU, nullptr, "");
    if (ATryb < 0 || ATryb > 5) ATryb = TrybPodglad;
    m.FTrybWsadowy = ATryb >= 2;

    AnsiString projekt;
    if (ASeryjny != nullptr && ASeryjny->Zapisane && (ASeryjny->Powtarzaj || !ASeryjny->Uzyte)) {
        projekt = ASeryjny->PlikProjektu;
        if (!projekt.empty()) PrzywrocUstawieniaSeryjne(*ASeryjny, m);
        ASeryjny->Uzyte = true;
    } else {
        projekt = TFmKLVWydrukDok::Pokaz(&m, rodzaj, szablon, scalanie, ATryb == 3 || ATryb == 4, ABezDialogu, false,
                                         ASeryjny);
    }
    if (scalanie != 0) m.ScalPozycje(scalanie);
    if (Trim(projekt).empty()) return AnsiString();

    AnsiString tytul, zadanie;
    if (rodzaj == 7) {
        tytul = Tekst("TDmKLVWyWydrukujtytul", "Wydruk UPO z KSeF");
        zadanie = Tekst("TDmKLVWyWydrukujjob", "UPO");
    } else {
        tytul = Tekst("tytul_00001", "Wydruk dokumentu");
        const bool nazwana = (ATryb == 2 || ATryb == 4 || ATryb == 5) && !ANazwaZadania.empty();
        zadanie = nazwana ? ANazwaZadania : ADokument->GetNrDok();
        if (zadanie.empty()) zadanie = Tekst("job_00001", "Dokument");
        zadanie = TxTools(zadanie).DelControlCodes();
    }
    m.FOznaczUsuniety = ATryb == 1 || ATryb == 2 || ATryb == 4 || ATryb == 5;
    m.PrzygotujDaneWydruku();
    m.WczytajPasma(projekt);

    drukarka->OnUstawDrukarke = [&m](TDmKLVDrukarka* ADrukarka) { m.UstawMarginesyDrukarki(ADrukarka); };
    struct TOdepnij {
        TDmKLVDrukarka* D;
        ~TOdepnij() { D->OnUstawDrukarke = nullptr; }
    } odepnij{drukarka};
    const TDmKLVDrukarka::TBudowaDokumentu budowa = [&m](TMPrintDocument* ADok) { m.ZbudujDokument(ADok); };
    const int kopie = m.FLiczbaKopii;
    switch (ATryb) {
        case TrybPlikTekstowy: drukarka->EksportujDoPlikuTekstowego(budowa, AWyjscie); return AnsiString();
        case TrybPdf: return drukarka->EksportujDoPDF(m.FOpcjeDruku, budowa, tytul, zadanie, kopie, false, false);
        case TrybDrukBezPodgladu:
            drukarka->DrukujBezPodgladu(m.FOpcjeDruku, budowa, tytul, zadanie, kopie);
            return AnsiString();
        case TrybPdfDoPliku:
        case TrybPdfZOknem: return drukarka->EksportujDoPDFKLV(m.FOpcjeDruku, budowa, tytul, zadanie, kopie, AWyjscie);
        default:
            if (m.FDrukBezPodgladu) drukarka->DrukujBezPodgladu(m.FOpcjeDruku, budowa, tytul, zadanie, kopie);
            else drukarka->PokazIDrukuj(m.FOpcjeDruku, budowa, tytul, zadanie, kopie);
            return AnsiString();
    }
}
