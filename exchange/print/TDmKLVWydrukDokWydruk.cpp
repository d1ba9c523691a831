// The print entry: the print kind and template the document's kind
// selects, the band project the template choice gives, the print data and
// the bands, and the printer module's output in the chosen mode.
#include <memory>
#include <vector>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/TKLVWydrukSeryjny.h"
#include "exchange/print/detail/TekstWydruku_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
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
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/TKLVHistoryczneDaneKontrahenta.h"
#include "outside/business/TKLVNominaly.h"
#include "outside/business/TKLVTekstyZamowienia.h"
#include "outside/business/TKLVWalutyDokumentu.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"

namespace {

constexpr int ParScalanie = 69;
constexpr int ParStawkaVat = 166;
constexpr int ParRozliczenieKasowe1 = 672;
constexpr int ParRozliczenieKasowe2 = 673;
constexpr int ParWystawcaWgMagazynu = 749;
// The issuer's bank and account chosen for the document's payment.
constexpr int TekstBankWystawcy = 221;
constexpr int TekstKontoWystawcy = 222;

// AWykazy is dereferenced without a test, so a caller that may hold null checks it first, as
// UstalRodzajWydruku does before its merge setting.
int Parametr(TDmKLVWDWykazy* AWykazy, int ANr) { return AWykazy->Parametr(ANr, true)->GetAsInteger(); }

bool Wsrod(int AWartosc, std::initializer_list<int> AZbior) {
    for (int v : AZbior)
        if (v == AWartosc) return true;
    return false;
}

// What the kind choice reads of the printed document.
struct TWyborSzablonu {
    // Not const on purpose of use: SzablonKasowy and SzablonBankowy set FKompensata through it, so
    // choosing a template can change the module.
    TDmKLVWydrukDok& Modul;
    TDmKLVDokument* D;
    bool WalZakupu;
    bool WalSprzedazy;
};

// The conditions under which a document type prints its other template.
bool CzyZakupMW(const TWyborSzablonu& AW) { return AW.D->GetRodzajMW() == 1; }
bool CzyWychodzacy(const TWyborSzablonu& AW) { return AW.D->GetRodzajPlatnosci() != 0; }
bool CzyZwrotWgInterpretacji5(const TWyborSzablonu& AW) { return AW.D->GetInterpretacjaZwrotu() == 5; }
bool CzyZPlanuProdukcji(const TWyborSzablonu& AW) { return AW.D->GetDokumentZPlanuProdukcji(); }
bool CzySprzedazDetaliczna(const TWyborSzablonu& AW) { return AW.D->SprzedazDetaliczna; }
// Blank or non-numeric text counts as 0 and gives false, while " 1 " is trimmed and gives true.
bool CzyZbiorczaZParagonow(const TWyborSzablonu& AW) { return StrToIntDef(Trim(AW.D->GetTekst(214)), 0) != 0; }
bool CzyKalkulacjaJakoReceptura(const TWyborSzablonu& AW) { return AW.D->GetWydrukKalkulacjiJakoReceptura(); }

// The templates whose choice reads more of the document than one condition.
AnsiString SzablonFakturySprzedazy(const TWyborSzablonu& AW) {
    const int r = AW.D->GetRodzajSprzedazy();
    // Indexed by the sales kind. The empty entry at 5 only keeps the later ones in place, since
    // kind 5 is handled separately below; kinds outside 0 to 8 fall back to FODB.
    const char* nazwy[] = {"FODB", "RODB", "FODBEU", "FODBEXPU", "FODBOO", "", "FODBPP", "FODB", "FODBSZ"};
    AnsiString s = r == 5 ? (AW.D->GetZerowyVAT() ? "FODBEXPTWSAD" : "FODBEXPT") : r >= 0 && r <= 8 ? nazwy[r] : "FODB";
    // Kind 4 gets no currency suffix. Kind 2 in a foreign currency becomes FODBEUWAL, and kind 5
    // with zero VAT becomes FODBEXPTWSADWAL.
    if (r != 4 && AW.WalSprzedazy) s += "WAL";
    return s;
}

AnsiString SzablonKorektySprzedazy(const TWyborSzablonu& AW) {
    // Adds the currency suffix only where a case calls it: kinds 6, 8 and the default. Kinds 2 to
    // 5 return their name alone, unlike the invoice template, which extends kinds 2, 3 and 5 too.
    auto wal = [&](const char* ANazwa) { return AnsiString(ANazwa) + (AW.WalSprzedazy ? "WAL" : ""); };
    switch (AW.D->GetRodzajSprzedazy()) {
        case 2: return "FKOREU";
        case 3: return "FKOREXPU";
        case 4: return "FKORODBOO";
        case 5: return AW.D->GetZerowyVAT() ? "FKOREXPTWSAD" : "FKOREXPT";
        case 6: return wal("FKORODBPP");
        case 8: return wal("FKORODBSZ");
        default: return wal("FKORODB");
    }
}

AnsiString SzablonKasowy(const TWyborSzablonu& AW) {
    const bool wychodzacy = CzyWychodzacy(AW);
    // Payment form 1 is settled first, so it is not tested for being a compensation and leaves
    // FKompensata alone.
    if (AW.D->GetFormaPlatnosci() == 1) return wychodzacy ? "PLW" : "PLP";
    if (TKLVFormyPlatnosci::CzyToKompensata(AW.Modul.GetWykazy(), AW.D->GetFormaPlatnosci())) {
        // A compensation prints both sides' settled documents.
        AW.Modul.FKompensata = true;
        return wychodzacy ? "KKW" : "KKP";
    }
    return wychodzacy ? "KW" : "KP";
}

AnsiString SzablonRozliczeniaZmiany(const TWyborSzablonu& AW) {
    AnsiString s = "ROZZMKAS";
    // The order of the two suffixes is part of the template name: with both settings on the result
    // is ROZZMKASOK.
    if (Parametr(AW.Modul.GetWykazy(), ParRozliczenieKasowe2) != 0) s += "O";
    if (Parametr(AW.Modul.GetWykazy(), ParRozliczenieKasowe1) != 0) s += "K";
    return s;
}

AnsiString SzablonBankowy(const TWyborSzablonu& AW) {
    TDmKLVDokument* d = AW.D;
    if (d->GetTypPlatnosciBank() == 5) {
        // A compensation prints both sides' settled documents.
        AW.Modul.FKompensata = true;
        return "BKom";
    }
    // Types 5 and 2 are decided before direction and split payment, so neither of those affects
    // their template.
    if (d->GetTypPlatnosciBank() == 2) return "BT";
    if (d->GetRodzajPlatnosciBank() != 0) return d->GetPlatnoscSplitPayment() ? "BWSP" : "BW";
    return d->GetPlatnoscSplitPayment() ? "BPSP" : "BP";
}

// Types 31 and 32, a purchase invoice and its correction: the VAT-RR forms
// first, then the purchase kinds; "" when none of them applies. The second
// set of names is the correction's.
AnsiString SzablonFakturyZakupu(const TWyborSzablonu& AW) {
    // Picks the second name of every pair passed to n, which lets the invoice and its correction
    // share one chain of tests.
    const bool korekta = AW.D->GetTypDok() == 32;
    auto n = [korekta](const char* AFaktura, const char* AKorekta) {
        return AnsiString(korekta ? AKorekta : AFaktura);
    };
    // The two VAT-RR questions are asked in this order. Only a yes to the first one goes on to
    // split the template by whether the buyer's identifier is missing.
    if (AW.D->CzyFakturaVatRR(true)) {
        if (TDmKLVWydrukDok::CzyBrakIdentyfikatoraNabywcy(AW.Modul)) return n("VATRR_02", "KORRR_02");
        return n("VATRR", "KORRR");
    }
    if (AW.D->CzyFakturaVatRR(false)) return n("VATRR_03", "KORRR_03");
    const int rodzaj = AW.D->GetRodzajZakupu();
    // Currency kinds come before kinds 6 and 7, and a currency kind other than 4 or 5 takes the
    // FWEWN pair.
    if (CzyRodzajZakupuWalutowy(rodzaj)) {
        if (rodzaj == 4) return n("FW_V0", "FKORW_V0");
        if (rodzaj == 5) return n("FWIMP", "FKORWIMP");
        return n("FWEWN", "FKORWEWN");
    }
    if (rodzaj == 6) return n("FDOO", "FKORDOO");
    if (rodzaj == 7) return n("FDPP", "FKORDPP");
    // An empty name leaves the print kind at 0 in UstalRodzajWydruku, and Wydrukuj then refuses
    // the document with an error.
    return "";
}

// "" for an operation type that has no printout.
AnsiString SzablonSejfowy(const TWyborSzablonu& AW) {
    const int op = AW.D->GetTypOperacjiSejfowej();
    AnsiString s = op == 1 || op == 4 ? "SW" : op == 0 || op == 3 ? "SP" : op == 2 ? "SR" : "";
    // The emptiness test keeps a lone "W" from passing as a template name. With a payment currency
    // set, operation 2 gives SRW.
    if (!s.empty() && AW.D->GetWalIdPlatnosci() >= 0) s += "W";
    return s;
}

// Which of the two currency tests adds "WAL" to a template.
enum class TWalutowy { Nie, Zakup, Sprzedaz, Dowolny };
// The merge mode a type asks for; configuration 69 may switch it off.
enum class TScalanie {
    Brak,
    StronaZakupu,
    StronaSprzedazy,
    // the purchase side, only with the type's other template
    ZakupGdyInny,
};

// The usual kind in the table below. Kinds 1 and 7 are set directly in UstalRodzajWydruku and have
// no table entry; 0 means there is nothing to print.
constexpr int RodzajDokumentu = 6;

// One document type's printout: the print kind, the merge, and the template:
// Szablon (with "WAL" by the currency test), or Inny when Warunek holds, or
// the one Wybierz gives.
struct TDrukTypu {
    // The maker functions below fill these members by position, so a member moved or inserted here
    // has to be followed in each of them.
    int TypDok;
    int Rodzaj = RodzajDokumentu;
    const char* Szablon = "";
    TScalanie Scalanie = TScalanie::Brak;
    TWalutowy Walutowy = TWalutowy::Nie;
    // Used only when Warunek is set and holds; the currency suffix is not added to it.
    const char* Inny = nullptr;
    bool (*Warunek)(const TWyborSzablonu&) = nullptr;
    // When set, it takes precedence over Szablon and Warunek, and its result is used as it is,
    // without a currency suffix from the table.
    AnsiString (*Wybierz)(const TWyborSzablonu&) = nullptr;
};

// The members not listed keep their defaults, so such a type has one fixed template whatever the
// document's currency.
TDrukTypu Staly(int ATyp, const char* ASzablon, TScalanie AScalanie = TScalanie::Brak, int ARodzaj = RodzajDokumentu) {
    return {ATyp, ARodzaj, ASzablon, AScalanie};
}
TDrukTypu Walutowy(int ATyp, const char* ASzablon, TWalutowy AWalutowy, TScalanie AScalanie = TScalanie::Brak,
                   int ARodzaj = RodzajDokumentu) {
    return {ATyp, ARodzaj, ASzablon, AScalanie, AWalutowy};
}
// Takes no print kind: types made this way are printed as RodzajDokumentu, and neither of their
// two templates gets a currency suffix.
TDrukTypu Albo(int ATyp, const char* ASzablon, bool (*AWarunek)(const TWyborSzablonu&), const char* AInny,
               TScalanie AScalanie = TScalanie::Brak) {
    return {ATyp, RodzajDokumentu, ASzablon, AScalanie, TWalutowy::Nie, AInny, AWarunek};
}
TDrukTypu Wybor(int ATyp, AnsiString (*AWybierz)(const TWyborSzablonu&), TScalanie AScalanie = TScalanie::Brak,
                int ARodzaj = RodzajDokumentu) {
    return {ATyp, ARodzaj, "", AScalanie, TWalutowy::Nie, nullptr, nullptr, AWybierz};
}

// Print kinds other than a plain document: 2 stocktaking, 3 sales
// correction, 4 and 5 the kinds with difference options.
constexpr int RodzajRemanentu = 2;
constexpr int RodzajKorekty = 3;
constexpr int RodzajRozbiciaDostawy = 4;
constexpr int RodzajPotwierdzenia = 5;

using S = TScalanie;
using W = TWalutowy;

// Built once on first use. The lookup returns the first entry for a type, so a second entry for
// the same type would have no effect.
const std::vector<TDrukTypu>& DrukiTypow() {
    static const std::vector<TDrukTypu> druki = {
        Walutowy(1, "OBROPAK", W::Dowolny),
        Walutowy(2, "PZ", W::Zakup, S::StronaZakupu),
        Staly(3, "MP", S::StronaZakupu),
        Walutowy(4, "ZWDOST", W::Zakup, S::StronaZakupu),
        Staly(5, "WZ"),
        Albo(6, "MWSP", CzyZakupMW, "MWZAK", S::ZakupGdyInny),
        Albo(7, "ZWODB", CzyZakupMW, "ZWODBZAK", S::ZakupGdyInny),
        Albo(8, "ZWPAR", CzyZwrotWgInterpretacji5, "ZWPAR450"),
        Albo(9, "PW", CzyZPlanuProdukcji, "PWProd", S::StronaZakupu),
        Albo(10, "RW", CzyZPlanuProdukcji, "RWProd", S::StronaZakupu),
        Staly(11, "MM"),
        Staly(14, "BO", S::Brak, RodzajRemanentu),
        Albo(15, "ROZL_OBC", CzyWychodzacy, "ROZL_UZN"),
        Staly(16, "REM", S::Brak, RodzajRemanentu),
        Staly(17, "REM", S::Brak, RodzajRemanentu),
        Staly(18, "PRZEC"),
        Albo(21, "ZAMDF", CzySprzedazDetaliczna, "SPDET"),
        Staly(23, "STR"),
        Staly(24, "REKL"),
        Staly(25, "REC"),
        Walutowy(26, "ROZBDOST", W::Zakup, S::StronaZakupu, RodzajRozbiciaDostawy),
        Staly(27, "WYMTOW", S::StronaZakupu),
        Staly(28, "WZPAR"),
        Wybor(31, SzablonFakturyZakupu),
        Wybor(32, SzablonFakturyZakupu),
        Wybor(33, SzablonFakturySprzedazy, S::StronaSprzedazy),
        Wybor(34, SzablonKorektySprzedazy, S::Brak, RodzajKorekty),
        Albo(36, "FPAR", CzyZbiorczaZParagonow, "FZBITEPAR"),
        Staly(37, "FKORPAR", S::Brak, RodzajKorekty),
        Walutowy(40, "PROFORMA", W::Sprzedaz),
        Albo(43, "NOTA_OBC", CzyWychodzacy, "NOTA_UZN"),
        Staly(44, "KT_PRZEW"),
        Staly(48, "POTWZAM", S::Brak, RodzajPotwierdzenia),
        Walutowy(49, "ZAMODB", W::Sprzedaz),
        Staly(50, "ZAM"),
        Wybor(51, SzablonKasowy),
        Albo(54, "KPdf", CzyWychodzacy, "KWdf"),
        Staly(55, "WP_LOJAL"),
        Wybor(56, SzablonRozliczeniaZmiany),
        Staly(61, "CENTRZAM"),
        Albo(63, "CENTRMWSP", CzyZakupMW, "CENTRMWZAK"),
        Staly(71, "CPLANPROD"),
        Staly(75, "SPRZ_WIN"),
        Staly(76, "ZWR_WIN"),
        Staly(78, "PRZES"),
        Albo(80, "ROZBWYDSP", CzyZakupMW, "ROZBWYDZAK", S::ZakupGdyInny),
        Staly(81, "DOSTPRAS"),
        Staly(82, "ROZLPRAS"),
        Staly(86, "CKTRKTDST"),
        Staly(87, "KTRKTDST"),
        Staly(88, "PRZESGRT"),
        Staly(91, "DP"),
        Staly(92, "STANSTAC"),
        Staly(100, "ZMSTVAT"),
        Albo(115, "KALKULACJA", CzyKalkulacjaJakoReceptura, "KALKREC"),
        Albo(117, "MWMAGCENTRSP", CzyZakupMW, "MWMAGCENTRZAK"),
        Staly(119, "KALKZAM"),
        Wybor(121, SzablonBankowy),
        Staly(123, "WYC_BANK"),
        Staly(124, "LISTA_PLAC"),
        Staly(126, "PLANZMSTVAT"),
        Staly(127, "KTRDILOSC"),
        Staly(128, "CKTRDILOSC"),
        Staly(138, "CENTRZAM"),
        Wybor(140, SzablonSejfowy),
        Staly(141, "WEZW_DO_ZAPL"),
        Staly(142, "NOTA_ODSET"),
    };
    return druki;
}

const TDrukTypu* DrukTypu(int ATypDok) {
    for (const TDrukTypu& t : DrukiTypow())
        if (t.TypDok == ATypDok) return &t;
    // Null tells UstalRodzajWydruku that the type has no printout.
    return nullptr;
}

bool CzyWalutowy(TWalutowy ARodzaj, const TWyborSzablonu& AW) {
    switch (ARodzaj) {
        case TWalutowy::Zakup: return AW.WalZakupu;
        case TWalutowy::Sprzedaz: return AW.WalSprzedazy;
        // Either side being in a foreign currency is enough here, which suits a type that can
        // stand for purchase or sale.
        case TWalutowy::Dowolny: return AW.WalZakupu || AW.WalSprzedazy;
        case TWalutowy::Nie: break;
    }
    return false;
}

}  // namespace

void TDmKLVWydrukDok::UstalRodzajWydruku(int& ARodzaj, int& AScalanie, AnsiString& ASzablon) {
    // Zeroed first so that each early return below leaves a defined kind and merge mode. ASzablon
    // is written only when a template is found.
    ARodzaj = 0;
    AScalanie = 0;
    TDmKLVDokument* d = FDokument;
    // Tested before the price list and the type table, so this flag wins over both.
    if (d->WydrukUPO) {
        ARodzaj = 7;
        ASzablon = "UPOKSEF";
        return;
    }
    if (FCennik) {
        // A price list is made from the document's items, so an empty document is stopped here
        // instead of giving an empty printout.
        if (d->GetPozycje()->GetIloscPozycji() == 0) throw EKLVPrintError(KLV_PRN_CENNIK_BEZ_POZYCJI, nullptr, "");
        ARodzaj = 1;
        ASzablon = Wsrod(FTypDok, {2, 3, 81, 86, 87, 127, 128}) ? "CENDOST" : "CEN";
        // Returning here skips the table, so a price list keeps merge mode 0 whatever the type's
        // entry says.
        return;
    }
    // Both currency tests are answered once here, and the conditions and choosers that need them
    // read the stored results.
    const TWyborSzablonu wybor{*this, d, CzyDokumentZakupuWWalucieObcej(d), CzyDokumentSprzedazyWWalucieObcej(d)};
    const TDrukTypu* druk = DrukTypu(FTypDok);
    if (druk == nullptr) return;

    AnsiString s;
    bool inny = false;
    // A chooser comes first, then the conditional template, then the plain one. Type 2 with a
    // foreign purchase currency takes the last branch and becomes PZWAL.
    if (druk->Wybierz != nullptr) {
        s = druk->Wybierz(wybor);
    } else if (druk->Warunek != nullptr && druk->Warunek(wybor)) {
        // Remembered for the merge choice below: type 6 gives MWZAK with merge 1 when its
        // condition holds, and MWSP with merge 0 otherwise.
        inny = true;
        s = druk->Inny;
    } else {
        s = druk->Szablon;
        if (CzyWalutowy(druk->Walutowy, wybor)) s += "WAL";
    }
    // Only the plain cash templates need the currency list, so PLW, PLP, KKW and KKP skip this
    // step. The test has to follow the template choice.
    if (FTypDok == 51 && (s == "KW" || s == "KP")) PrzygotujWalutyKasowe();
    if (FTypDok == 140) WczytajNominaly();
    switch (druk->Scalanie) {
        case TScalanie::Brak: break;
        case TScalanie::StronaZakupu: AScalanie = 1; break;
        case TScalanie::StronaSprzedazy: AScalanie = 2; break;
        case TScalanie::ZakupGdyInny: AScalanie = inny ? 1 : 0; break;
    }
    if (!s.empty()) {
        ARodzaj = druk->Rodzaj;
        ASzablon = s;
    }
    // Comes last so that a zero in the setting overrides whatever merge mode the table asked for.
    if (GetWykazy() != nullptr && Parametr(GetWykazy(), ParScalanie) == 0) AScalanie = 0;
}

bool TDmKLVWydrukDok::CzyMaIdentyfikatorNabywcy(const TDmKLVWydrukDok& AWydruk) {
    const TDmKLVDokument* d = AWydruk.FDokument;
    auto jest = [d](int AZnaczenie) { return !Trim(d->GetTekst(AZnaczenie)).empty(); };
    const int platnik = d->GetPlatnikId();
    // A payer other than the contractor is judged by its own two texts, and the contractor's are
    // not used as a fallback. Of either pair, one that is not blank is enough.
    if (platnik > 0 && platnik != d->GetKontrId()) return jest(213) || jest(162);
    return jest(212) || jest(93);
}

bool TDmKLVWydrukDok::CzyBrakIdentyfikatoraNabywcy(const TDmKLVWydrukDok& AWydruk) {
    return !CzyMaIdentyfikatorNabywcy(AWydruk);
}

void TDmKLVWydrukDok::PrzygotujWalutyKasowe() {
    // A list that is already set is reused. Only when there is none does the module create its
    // own, with FListaWalut as a plain pointer into it.
    if (FListaWalut == nullptr) {
        FWlasnaListaWalut = std::make_unique<TKLVListaWalut>();
        FListaWalut = FWlasnaListaWalut.get();
    }
    TDmKLVDokument* d = FDokument;
    const TKLVWalutyDokumentu* waluty = d->GetWaluty();
    // The sign is turned for a non-zero payment direction before the currency amounts are
    // subtracted.
    const long double zaplacono = d->GetRodzajPlatnosci() != 0 ? -d->GetZaplacono() : d->GetZaplacono();
    // What the currency amounts do not cover: 100 paid against a sum of 40 leaves 60. Rounding
    // keeps a trace of floating-point error from showing as a remainder.
    const long double resztaPLN = TxfTools::Round(zaplacono - waluty->ObliczSumeDokKwota(), 2);
    // Passes the day before the document's date and the default currency's id, name and code, so
    // WczytajWaluteDomyslna must have run. Wydrukuj ensures this by loading the document data
    // before it chooses the template.
    if (PrzygotujListeWalut(*FListaWalut, *waluty, d->GetKursy(), d->GetData() - 1, true, 1, resztaPLN,
                            FIdWalutyDomyslnej, FNazwaWalutyDomyslnej, FKodWalutyDomyslnej))
        return;
    // The list is emptied while the pointer is still good, then the owned object is released, and
    // FListaWalut is cleared last so that it does not point at a destroyed list.
    WyczyscListeWalut(FListaWalut);
    FWlasnaListaWalut.reset();
    FListaWalut = nullptr;
}

void TDmKLVWydrukDok::WczytajNominaly() {
    TDmKLVDokument* d = FDokument;
    FWlasneNominaly = std::make_unique<TKLVNominaly>(GetWykazy());
    // A copy from a shop is looked up with that shop's id, and -1 stands for a document that is
    // not a copy.
    FWlasneNominaly->ZaladujZDokumentu(d->GetId(), d->GetKopiaZeSklepu() ? d->GetSklepIdKopii() : -1);
    // A plain pointer into the object held by FWlasneNominaly, so it is good only as long as that
    // object is.
    FNominaly = FWlasneNominaly.get();
    // Starts with the first currency the denominations hold, index 0.
    FNominalyWaluty = FNominaly->GetNominalyWaluty(FNominaly->GetSymbolWaluty(0));
}

void TDmKLVWydrukDok::WczytajWaluteDomyslna() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    if (wykazy->BazaDanych == nullptr) return;
    FIdWalutyDomyslnej = TDmKLVWaluta::CzyJestDomyslnaWaluta(wykazy, -1, -1);
    // A negative id means no default currency was found, so there is no row to read and the name
    // fields stay as they were.
    if (FIdWalutyDomyslnej < 0) return;
    TKMQuery q(nullptr);
    wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select Nazwa, Kod, Skrot1, Skrot100 from Waluta where WalId = " +
                        IntToStr(FIdWalutyDomyslnej));
    q.Open();
    // With no matching row the id stays set while the name, code and the two abbreviations keep
    // their earlier values.
    if (q.GetEof()) return;
    FNazwaWalutyDomyslnej = q.FieldByName("Nazwa")->GetAsString();
    FKodWalutyDomyslnej = q.FieldByName("Kod")->GetAsString();
    FSlownieJednostka = q.FieldByName("Skrot1")->GetAsString();
    FSlownieCzescSetna = q.FieldByName("Skrot100")->GetAsString();
}

void TDmKLVWydrukDok::WczytajDaneDokumentu() {
    TDmKLVWDWykazy* wykazy = GetWykazy();
    // Without a document or lists nothing is loaded, and the fields keep the values they had.
    if (FDokument == nullptr || wykazy == nullptr) return;
    if (wykazy->BazaDanych != nullptr) {
        const auto prawa = wykazy->BazaDanych->GetUprawnienia();
        FPrawo74 = prawa->Contains(74);
        FPrawo268 = prawa->Contains(268);
    }
    FStawkaVat = static_cast<short>(Parametr(wykazy, ParStawkaVat));
    WczytajWaluteDomyslna();
    PrzygotujGrupyAkcyzowe();
    PrzygotujKursZakupu();
    WczytajKontrahentow();
    auto czytaj = [&](auto* ARekord, int AId) {
        // The record is owned before it is read, so an exception in Odczytaj does not leak it.
        // Ownership then passes to FWlasneRekordy, and the returned pointer is good for as long as
        // that collection keeps the record.
        std::unique_ptr<TDmKLVElement> wlasny(ARekord);
        ARekord->Odczytaj(AId);
        FWlasneRekordy.push_back(std::move(wlasny));
        return ARekord;
    };
    // The issuer: the shop whose copy this is, else the issuer its
    // warehouse names where the installation issues by warehouse, else the
    // installation's own shop; each with the version of its data the
    // document was issued with.
    const bool kopiaSklepu = FDokument->GetKopiaZeSklepu();
    int sklepWystawcy = kopiaSklepu ? FDokument->GetSklepIdKopii() : -1;
    const int daneWystawcy = kopiaSklepu ? FDokument->GetSklepDaneWystId() : FDokument->GetDaneWystId();
    // Saved before the next two steps may replace the shop id. The historical data is thus looked
    // up under the copy's shop, or -1, and not under a shop derived from the warehouse.
    const int sklepHistorii = sklepWystawcy;
    // At a head office a central document of a shop's warehouse is the
    // shop's.
    if (sklepWystawcy < 0 && wykazy->TrybCentrali) {
        // A false answer puts the id back to -1, so nothing the call may have left in it can pass
        // for a shop and block the next step.
        AnsiString nazwa;
        bool aktywny = false;
        if (!TDmKLVKontrahent::CzyMagIdUzywanyPrzezSklep(wykazy, FDokument->GetMagId(), -1, sklepWystawcy, nazwa,
                                                         aktywny, -1))
            sklepWystawcy = -1;
    }
    // Tried only while no shop has been found, and it needs both the flag and a non-zero setting
    // 749.
    if (sklepWystawcy < 0 && wykazy->WystawcaWgMagazynu && Parametr(wykazy, ParWystawcaWgMagazynu) != 0)
        sklepWystawcy = FDokument->WystawcaDokumentuPoMagId();
    // Creates a new record on each call, which is how FSklep and a missing FExtKontrahent come to
    // be separate objects with the same data.
    auto wystawca = [&]() -> TDmKLVKontrahent* {
        TDmKLVKontrahent* wynik = nullptr;
        if (sklepWystawcy >= 0) {
            wynik = czytaj(new TDmKLVKontrahent(nullptr, wykazy), sklepWystawcy);
        } else {
            auto sklep = std::make_unique<TDmKLVKontrahent>(nullptr, wykazy);
            sklep->UstawJakDlaSklepu(-1, -1, -1);
            // The plain pointer has to be taken before the move on the next line, after which
            // sklep is empty.
            wynik = sklep.get();
            FWlasneRekordy.push_back(std::move(sklep));
        }
        // Applied to either kind of record after it has been filled, so that the version the
        // document was issued with is laid over the current data.
        TKLVHistoryczneDaneKontrahenta::UstawWKontrahencieDaneHistoryczne(wynik, daneWystawcy, sklepHistorii);
        return wynik;
    };
    FSklep = wystawca();
    // The bank and account the document names for its payment are the ones
    // its transfer form sends the money to.
    if (const AnsiString bank = FDokument->GetTekst(TekstBankWystawcy); !Trim(bank).empty()) FSklep->SetBank(bank);
    // A blank text leaves the issuer's own account in place. Bank and account are tested
    // separately, so one may come from the document and the other from the record.
    if (const AnsiString konto = FDokument->GetTekst(TekstKontoWystawcy); !Trim(konto).empty()) FSklep->SetKonto(konto);
    // A record of its own, so that what the issuer's record takes from
    // the document stays off the external customer's.
    if (FExtKontrahent == nullptr) FExtKontrahent = wystawca();
    if (!FDokument->GetKopiaZeSklepu()) {
        // A negative id means the document names no user, and FUzytkownik is then left untouched;
        // the warehouse is treated alike.
        if (FDokument->GetUzId() >= 0)
            FUzytkownik = czytaj(new TDmKLVUzytkownik(nullptr, wykazy), FDokument->GetUzId());
        if (FDokument->GetMagId() >= 0) FMagazyn = czytaj(new TDmKLVMagazyn(nullptr, wykazy), FDokument->GetMagId());
        WczytajKaseIKonto();
    } else {
        // A shop's document names the shop's own user, warehouse, cash
        // desk and bank account, kept at the head office as that shop's
        // copies.
        auto kopia = [&](auto* ARekord, int AId) {
            // Same ownership as in czytaj above, but the record is found by the pair of shop id
            // and the shop's own id, since that id alone belongs to the shop's numbering.
            std::unique_ptr<TDmKLVElement> wlasny(ARekord);
            ARekord->OdczytajKopieZeSklepu(FDokument->GetSklepIdKopii(), AId, false);
            FWlasneRekordy.push_back(std::move(wlasny));
            return ARekord;
        };
        if (FDokument->GetSklepUzId() >= 0)
            FUzytkownik = kopia(new TDmKLVUzytkownik(nullptr, wykazy), FDokument->GetSklepUzId());
        if (FDokument->GetSklepMagId() >= 0)
            FMagazyn = kopia(new TDmKLVMagazyn(nullptr, wykazy), FDokument->GetSklepMagId());
        WczytajKaseIKonto();
    }
    WczytajFirme();
    // A sale in a foreign currency prints its currency figures from the
    // document's currency view.
    if (CzyDokumentSprzedazyWWalucieObcej(FDokument)) FDokument->InicjujDokumentWalutowy(nullptr, false, false);
    PrzygotujDaneLotu();
    // Cleared before the test for a new document, so that one ends with no counts, and loading
    // again does not add to old ones.
    FLiczbaRozliczanychWgTypu.clear();
    if (!FDokument->GetNowy()) {
        TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
        for (int i = 0; i < lista->GetIlosc(); ++i) {
            lista->SetPozycja(i);
            // Counts settled documents by type. The first of a type is inserted as 1 and each
            // later one adds 1, so rows of types 33, 34, 33 give 2 for type 33 and 1 for type 34.
            auto [it, nowy] = FLiczbaRozliczanychWgTypu.try_emplace(lista->GetTypDok(), 1);
            if (!nowy) it->second = std::max(it->second, 1) + 1;
        }
    }
}

AnsiString TDmKLVWydrukDok::Wydrukuj(TDmKLVDokument* ADokument, bool ACennik, int ATryb, const TZdarzenie&,
                                     const TZdarzenie&, const AnsiString& AWyjscie, const AnsiString& ANazwaZadania,
                                     bool ABezDialogu, TKLVWydrukSeryjny* ASeryjny) {
    // Lives until this call returns. The callbacks given to the printer module below hold a
    // reference to it, so they must not be run after that.
    auto modul = std::make_unique<TDmKLVWydrukDok>(ADokument, ACennik);
    TDmKLVWydrukDok& m = *modul;
    TDmKLVWDWykazy* wykazy = m.GetWykazy();
    TDmKLVDrukarka* drukarka = wykazy->GetDmDrukarka();
    wykazy->WczytajZmienioneTowaryDoBufora(drukarka->BlokadaOdswiezania == 0);
    // The document data has to be loaded before UstalRodzajWydruku, whose cash currency list uses
    // the default currency read here.
    m.WczytajDaneDokumentu();
    m.PrzygotujDaneTypuDokumentu();

    int rodzaj = 0, scalanie = 0;
    AnsiString szablon;
    m.UstalRodzajWydruku(rodzaj, scalanie, szablon);
    // Kind 0 covers both a type without a table entry and a chooser that returned an empty name,
    // such as an unknown vault operation.
    if (rodzaj == 0) throw EKLVPrintError(KLV_PRN_TYP_BEZ_WYDRUKU, nullptr, "");
    // A mode outside 0 to 5 is treated as a preview. The checks and the switch below rely on the
    // corrected value.
    if (ATryb < 0 || ATryb > 5) ATryb = TrybPodglad;
    m.FTrybWsadowy = ATryb >= 2;

    AnsiString projekt;
    // Saved serial settings stand in for the dialog either on every document, with Powtarzaj, or
    // only for the first one, until Uzyte is set.
    if (ASeryjny != nullptr && ASeryjny->Zapisane && (ASeryjny->Powtarzaj || !ASeryjny->Uzyte)) {
        projekt = ASeryjny->PlikProjektu;
        // An empty saved project has no settings worth restoring: the call ends below without
        // printing.
        if (!projekt.empty()) PrzywrocUstawieniaSeryjne(*ASeryjny, m);
        ASeryjny->Uzyte = true;
    } else {
        // The project comes from the print form when there are no serial settings to reuse. The
        // form also receives ASeryjny, which may be null.
        projekt = TFmKLVWydrukDok::Pokaz(&m, rodzaj, szablon, scalanie, ATryb == 3 || ATryb == 4, ABezDialogu, false,
                                         ASeryjny);
    }
    // Merging comes before the data and bands are prepared, so that both see the merged items.
    if (scalanie != 0) m.ScalPozycje(scalanie);
    // No project chosen means nothing is printed, and the empty result is returned without an
    // error.
    if (Trim(projekt).empty()) return AnsiString();

    AnsiString tytul, zadanie;
    if (rodzaj == 1) {
        m.PrzygotujCennikZDokumentu();
        tytul = TekstWydruku("tytul", "Wydruk cennika z dokumentu");
        zadanie = TekstWydruku("job", "Cennik z dokumentu");
    } else if (rodzaj == 7) {
        tytul = TekstWydruku("TDmKLVWyWydrukujtytul", "Wydruk UPO z KSeF");
        zadanie = TekstWydruku("TDmKLVWyWydrukujjob", "UPO");
    } else {
        tytul = TekstWydruku("tytul_00001", "Wydruk dokumentu");
        // The caller's name is used only in modes 2, 4 and 5. In mode 3 the job is named after the
        // document number even when a name was passed.
        const bool nazwana = (ATryb == 2 || ATryb == 4 || ATryb == 5) && !ANazwaZadania.empty();
        zadanie = nazwana ? ANazwaZadania : ADokument->GetNrDok();
        // A document without a number still needs a job name, so a general text is used. Control
        // codes are removed after this choice, whichever source the name had.
        if (zadanie.empty()) zadanie = TekstWydruku("job_00001", "Dokument");
        zadanie = TxTools(zadanie).DelControlCodes();
    }
    m.FOznaczUsuniety = ATryb == 1 || ATryb == 2 || ATryb == 4 || ATryb == 5;
    // The print data is prepared before the bands are loaded from the project; both must be done
    // before the printer module can call ZbudujDokument.
    m.PrzygotujDaneWydruku();
    m.WczytajPasma(projekt);

    drukarka->OnUstawDrukarke = [&m](TDmKLVDrukarka* ADrukarka) { m.UstawMarginesyDrukarki(ADrukarka); };
    struct TOdepnij {
        TDmKLVDrukarka* D;
        // Removes the hook on return and on an exception alike. The printer module belongs to
        // wykazy and outlives this call, while the hook refers to m. Being declared after modul,
        // this object is destroyed before it.
        ~TOdepnij() { D->OnUstawDrukarke = nullptr; }
    } odepnij{drukarka};
    // Only wraps the building step: the document is built when the printer module calls this, not
    // here.
    const TDmKLVDrukarka::TBudowaDokumentu budowa = [&m](TMPrintDocument* ADok) { m.ZbudujDokument(ADok); };
    // Read after the form or the serial settings have had their turn, so that a number of copies
    // set there is the one used.
    const int kopie = m.FLiczbaKopii;
    switch (ATryb) {
        case TrybPlikTekstowy: drukarka->EksportujDoPlikuTekstowego(budowa, AWyjscie); return AnsiString();
        // The PDF modes return what the exporter gives back; the text file and printing modes
        // return an empty string.
        case TrybPdf: return drukarka->EksportujDoPDF(m.FOpcjeDruku, budowa, tytul, zadanie, kopie, false, false);
        case TrybDrukBezPodgladu:
            drukarka->DrukujBezPodgladu(m.FOpcjeDruku, budowa, tytul, zadanie, kopie);
            return AnsiString();
        case TrybPdfDoPliku:
        case TrybPdfZOknem: return drukarka->EksportujDoPDFKLV(m.FOpcjeDruku, budowa, tytul, zadanie, kopie, AWyjscie);
        default:
            // Modes without a case of their own end here, and FDrukBezPodgladu can still send them
            // straight to the printer instead of showing the preview.
            if (m.FDrukBezPodgladu) drukarka->DrukujBezPodgladu(m.FOpcjeDruku, budowa, tytul, zadanie, kopie);
            else drukarka->PokazIDrukuj(m.FOpcjeDruku, budowa, tytul, zadanie, kopie);
            return AnsiString();
    }
}
