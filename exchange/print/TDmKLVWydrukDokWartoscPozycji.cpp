// The position set of the numeric resolver: what a lines-band record or a
// sum over the positions asks of the current position. The same prices and
// amounts come in four views of that position: its own, the related
// document's parallel position (ORYG), the currency view's (WAL) and the
// related document's currency view's (ORYGWAL). Then the goods' logistic
// figures, the fuel and tank figures and the batch of a batch line.
//
// Every name reads the positions object's current position and never moves
// it; the goods buffer stands on that position's goods (the caller's doing).
#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVCenyPozycji.h"
#include "exchange/print/TKLVWierszPartii.h"
#include "exchange/print/detail/TKLVZbiorNazw_p.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVOplataCukrowa.h"
#include "outside/business/TKLVRabatKontrahenta.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "platform/Exception.h"

namespace {

using Z = TKLVZapytanieNazwy;
using P = const TDmKLVPozycjeDok&;

// Selects the position text that MinimumLogistyczne parses as a number.
constexpr int ZnaczenieMinLogistycznego = 85;
// Selects the position text that CenaDetalicznaPrzedZmiana tries first.
constexpr int ZnaczenieCenyPrzedZmiana = 7;

// The right a name asks for before it gives its value; Brak asks for none.
enum class TPrawo { Brak, Sprzedaz, Zakup };

// Translates the right into the strictness StrazKwot takes: sale is the ordinary check and
// purchase the strict one. Like StrazKwot it only marks the result, so the caller carries on.
void Sprawdz(Z& z, TPrawo APrawo) {
    if (APrawo == TPrawo::Sprzedaz) StrazKwot(z, false);
    if (APrawo == TPrawo::Zakup) StrazKwot(z, true);
}

// The stock names need right 26.
constexpr int PrawoStanow = 26;
void StrazStanu(Z& z) {
    // No database connection counts as not having the right. The stock is still read afterwards;
    // only the result is marked undefined.
    TKLVBazaDanych* baza = z.Modul.GetWykazy()->BazaDanych;
    if (baza == nullptr || !baza->Uprawnienia.Contains(PrawoStanow)) z.Modul.FWynikOkreslony = false;
}

// Chooses whose position a name reads. The same registering functions serve all four views and
// differ only in this value and the prefix of the names.
enum class TWidok { Wlasny, Oryginal, Walutowy, OryginalWalutowy };

// The positions a view reads; null when the view has none (no related
// document), and then its names give 0.
TDmKLVPozycjeDok* PozycjeWidoku(Z& z, TWidok AWidok) {
    // The related document is the only part of a view that can be absent and yield null. A missing
    // currency view falls back to plain positions instead, so WAL names then print the same
    // amounts as the names without WAL.
    TDmKLVDokument* oryginal = z.Modul.FDokumentPowiazany;
    switch (AWidok) {
        case TWidok::Wlasny: return z.Modul.GetPozycje();
        case TWidok::Walutowy: {
            TDmKLVPozycjeDok* walutowe = z.Modul.GetPozycjeWalutowe();
            return walutowe != nullptr ? walutowe : z.Modul.GetPozycje();
        }
        case TWidok::Oryginal: return oryginal != nullptr ? oryginal->GetPozycje() : nullptr;
        case TWidok::OryginalWalutowy:
            if (oryginal == nullptr) return nullptr;
            // The same fallback for the related document: its currency view if there is one, else
            // its own positions.
            if (oryginal->CzyZainicjowanoDokumentWalutowy())
                return oryginal->GetDokumentWalutowy()->Dokument->GetPozycje();
            return oryginal->GetPozycje();
    }
    return nullptr;
}

// The packaging return (type 1, turnover kind 1) prints its own net, tax
// and gross negated; nothing of a related document turns sign.
long double RegulaZnaku(Z& z, TWidok AWidok, long double AWartosc) {
    // The currency view follows the rule as well, so NETTO and WALNETTO of one line carry the same
    // sign.
    if (AWidok != TWidok::Wlasny && AWidok != TWidok::Walutowy) return AWartosc;
    // Both conditions must hold: a net of 50 is printed as -50 on a type 1 document with turnover
    // kind 1, and as 50 on any other.
    return z.TypDok() == 1 && z.Modul.FDokument->GetRodzajObrotuOpakowaniami() == 1 ? -AWartosc : AWartosc;
}

// The VAT rate of the current position in the form NettoDoBrutto takes.
short Stawka(P APozycje) { return static_cast<short>(APozycje.Biezaca().VatId); }

// The net price rounded, or the gross of the unrounded price at the rate
// of the positions that gave it.
long double ParaCen(P APozycje, long double ACena, bool ABrutto) {
    // Rounding comes last in both cases. At 8 per cent a net of 2.346 gives 2.53368 and so 2.53,
    // while the gross of the already rounded 2.35 would be 2.54.
    if (!ABrutto) return TxfTools::Round(ACena, 2);
    return TxfTools::Round(NettoDoBrutto(Stawka(APozycje), ACena), 2);
}

// DodajKwoty casts its loop index to this type, so the order net, tax, gross must match its array
// of names.
enum class TFigura { Netto, Podatek, Brutto };

// AWKtorejCenie is the selector DodajKwoty composes: 0 the document's price, 1 retail and 2
// warehouse for the whole quantity, then 3 to 5 for the plus part and 6 to 8 for the minus part.
long double Kwota(P APozycje, int AWKtorejCenie, TFigura AFigura) {
    double netto = 0, podatek = 0;
    APozycje.NettoIPodatek(AWKtorejCenie, netto, podatek);
    if (AFigura == TFigura::Netto) return netto;
    if (AFigura == TFigura::Podatek) return podatek;
    // Widened before the addition, so the sum is not first rounded to double.
    return static_cast<long double>(netto) + podatek;
}
long double Netto(P APozycje, int AWKtorejCenie) { return Kwota(APozycje, AWKtorejCenie, TFigura::Netto); }
long double Brutto(P APozycje, int AWKtorejCenie) { return Kwota(APozycje, AWKtorejCenie, TFigura::Brutto); }

// A position's discount is kept in per cent, as the modifier keeps its
// value (the document's own discount is a fraction), so it is not scaled.
long double RabatProcentowy(P APozycje) {
    TKLVRabatKontrahenta rabat(true, false);
    rabat.SetWartosc(APozycje.GetRabatProcentowy());
    return TxfTools::Round(static_cast<long double>(rabat.GetWartosc()), 2);
}
// The amount before the discount goes first. The callers pass the value at the retail price as
// before and the value at the document's price as after.
long double RabatCalkowityProcent(long double APrzedRabatem, long double APoRabacie) {
    TKLVRabatKontrahenta rabat(true, false);
    rabat.ObliczRabat(static_cast<double>(APrzedRabatem), static_cast<double>(APoRabacie), nullptr);
    return rabat.GetWartosc();
}

// The minimum is kept as a text of the position. An empty text gives 0, and so does one whose
// parsing throws, so a badly written value does not break off the printout.
long double MinimumLogistyczne(P APozycje) {
    try {
        const AnsiString tekst = Trim(APozycje.GetTekstyPoz(ZnaczenieMinLogistycznego));
        if (tekst.empty()) return 0;
        return TxfTools::FromString(tekst, 10, false).Value();
    } catch (const Exception&) {
        return 0;
    }
}

// Reads a net price of the goods. ParaCen then makes its gross at the VAT rate of the position,
// not at one taken from the goods buffer.
long double PoleBufora(Z& z, const char* APole) {
    return OdczytajCeneNettoZPola(z.Modul.GetWykazy()->GetBuforTowarow()->Pole(APole));
}

// How the current position changes the stock, by position type.
long double JakZmieniaStan(int ATyp) {
    switch (ATyp) {
        case 1:
        case 2:
        case 3: return 1;
        case 4: return -1;
        case 7: return 2;
        // Types not listed, such as 5 and 6, count as leaving the stock alone.
        default: return 0;
    }
}

// One unit price of a view: the name after "CENAN"/"CENAB", where it comes
// from and the right it needs.
struct TCena {
    const char* Przyrostek;
    // Takes the query as well as the positions, because prices from the goods buffer are reached
    // through the module. It is a plain function pointer, so a lambda given here may not capture
    // anything.
    long double (*Zrodlo)(Z&, P);
    TPrawo Prawo;
};

// This and the next four give the position's price getters the signature TCena expects, so that
// several views can share them.
long double PoRabacie(Z&, P p) { return p.GetCenaPoRabacie(); }
long double PrzedRabatem(Z&, P p) { return p.GetCenaPrzedRabatem(); }
long double Detaliczna(Z&, P p) { return p.GetCenaDet(); }
long double Magazynowa(Z&, P p) { return p.GetCenaMag(); }
long double Domyslna(Z&, P p) { return p.GetCenaDomyslna(); }

// Registers a net and a gross name for each price: the prefix "ORYG" and the suffix "DET" give
// "ORYGCENANDET" and "ORYGCENABDET".
void DodajCeny(TKLVZbiorNazw& AZbior, const AnsiString& APrzedrostek, TWidok AWidok,
               std::initializer_list<TCena> ACeny) {
    // Each entry is copied into its lambda, because the initializer list is gone once this call
    // returns.
    for (const TCena& c : ACeny)
        for (bool brutto : {false, true})
            AZbior.Dodaj(APrzedrostek + (brutto ? "CENAB" : "CENAN") + c.Przyrostek, [c, brutto, AWidok](Z& q) {
                // Asked before the view is looked up, so without the right the result is undefined
                // even where the missing related document would give 0.
                Sprawdz(q, c.Prawo);
                TDmKLVPozycjeDok* p = PozycjeWidoku(q, AWidok);
                // The price source dereferences the positions, so it is called only when the view
                // has some.
                return p == nullptr ? 0.0L : ParaCen(*p, c.Zrodlo(q, *p), brutto);
            });
}

// The net, tax and gross names of one quantity part (0 whole, 1 "PLUS",
// 2 "MINUS") for the price kinds up to ANajwyzszaCena (0 the document's,
// 1 "DET", 2 "MAG"); the document's price needs the sale right and the
// warehouse price the purchase right.
void DodajKwoty(TKLVZbiorNazw& AZbior, const AnsiString& APrzedrostek, TWidok AWidok, int ACzesc, int ANajwyzszaCena) {
    // These arrays are indexed by the figure, the price kind and the quantity part. The name is
    // put together in that order, as in "NETTODETPLUS".
    const char* figury[] = {"NETTO", "PODATEK", "BRUTTO"};
    const char* ceny[] = {"", "DET", "MAG"};
    const char* czesci[] = {"", "PLUS", "MINUS"};
    // Indexed by the price kind: retail amounts are free in every view.
    const TPrawo prawa[] = {TPrawo::Sprzedaz, TPrawo::Brak, TPrawo::Zakup};
    for (int cena = 0; cena <= ANajwyzszaCena; ++cena)
        for (int f = 0; f < 3; ++f) {
            // The warehouse price of the minus part gives 3 * 2 + 2 = 8. NettoIPodatek is called
            // with this number, so it has to keep to the numbering that method uses.
            const int selektor = 3 * ACzesc + cena;
            const TFigura figura = static_cast<TFigura>(f);
            const TPrawo prawo = prawa[cena];
            AZbior.Dodaj(APrzedrostek + figury[f] + ceny[cena] + czesci[ACzesc],
                         [selektor, figura, prawo, AWidok](Z& q) -> long double {
                             Sprawdz(q, prawo);
                             TDmKLVPozycjeDok* p = PozycjeWidoku(q, AWidok);
                             if (p == nullptr) return 0;
                             const long double v = Kwota(*p, selektor, figura);
                             // Only the whole quantity at the document's price can change sign.
                             // Retail and warehouse amounts and the plus and minus parts are
                             // printed as they come.
                             return selektor == 0 ? RegulaZnaku(q, AWidok, v) : v;
                         });
        }
}

// Registers the three quantities of a view. ILOSC is the effective quantity taken from its own
// getter, not worked out here from the plus and minus parts.
void DodajIlosci(TKLVZbiorNazw& AZbior, const AnsiString& APrzedrostek, TWidok AWidok) {
    struct TIlosc {
        const char* Nazwa;
        double (TDmKLVPozycjeDok::*Wartosc)() const;
    };
    const TIlosc ilosci[] = {{"ILOSC", &TDmKLVPozycjeDok::GetIloscEfektywna},
                             {"ILOSCPLUS", &TDmKLVPozycjeDok::GetIloscPlus},
                             {"ILOSCMINUS", &TDmKLVPozycjeDok::GetIloscMinus}};
    for (const TIlosc& i : ilosci)
        AZbior.Dodaj(APrzedrostek + i.Nazwa, [i, AWidok](Z& q) -> long double {
            TDmKLVPozycjeDok* p = PozycjeWidoku(q, AWidok);
            return p == nullptr ? 0 : (p->*i.Wartosc)();
        });
}

// Takes the positions of the view, so one function serves both the printed and the related
// document's fee; a view without positions has a fee of 0.
long double OplataCukrowa(Z& q, TWidok AWidok) {
    TDmKLVPozycjeDok* p = PozycjeWidoku(q, AWidok);
    return p == nullptr ? 0 : TKLVOplataCukrowa::ObliczOplateCukrowaDlaPozycji(p, false);
}
long double OplataOdMalpek(Z& q, TWidok AWidok) {
    TDmKLVPozycjeDok* p = PozycjeWidoku(q, AWidok);
    return p == nullptr ? 0 : TKLVOplataCukrowa::ObliczOplateOdMalpekDlaPozycji(p);
}
// The fee of ANazwa in the payment currency, the fee asked again in the
// same context.
long double WWalucie(Z& q, const char* ANazwa) {
    // Asks by name instead of calling the fee function, so the fee passes through the whole
    // resolver again. That works because q.Kontekst is a position context, the kind whose set
    // holds the fee names.
    return KwotaWgKursuOdwrotnego(q.Modul.FKurs, q.Modul.WartoscPola(ANazwa, q.Kontekst, false));
}

void DodajOplaty(TKLVZbiorNazw& AZbior, const AnsiString& APrzedrostek, TWidok AWidok) {
    // The full name is captured as a string by the currency lambda, so the pointer passed on from
    // c_str() is valid for the whole nested call.
    const AnsiString cukrowa = APrzedrostek + "OPLATACUKROWA";
    const AnsiString alkoholowa = APrzedrostek + "OPLATAALKOHOLOWA";
    AZbior.Dodaj(cukrowa, [AWidok](Z& q) { return OplataCukrowa(q, AWidok); });
    AZbior.Dodaj(APrzedrostek + "WALOPLATACUKROWA", [cukrowa](Z& q) { return WWalucie(q, cukrowa.c_str()); });
    AZbior.Dodaj(alkoholowa, [AWidok](Z& q) { return OplataOdMalpek(q, AWidok); });
    AZbior.Dodaj(APrzedrostek + "WALOPLATAALKOHOLOWA", [alkoholowa](Z& q) { return WWalucie(q, alkoholowa.c_str()); });
}

// The parts of the position's fees, the n-th of the eight amounts each.
void DodajCzesciOplat(TKLVZbiorNazw& AZbior) {
    // The order follows the output arguments of ObliczSzczegoloweOplatyDlaPozycji; an entry may
    // not be moved without moving its argument.
    const char* nazwy[] = {
        "OPLATASTALAGDYPOWYZEJ5GRAM", "OPLATAZMIENNAPOWYZEJ5GRAM",          "OPLATASTALAKOFEINA", "OPLATAZMIENNASOK",
        "OPLATAZMIENNAROZTWORWE",     "REDUKCJAOPLATYZAILOSCGDYPONADLIMIT", "OPLATAODMALPEK"};
    for (int i = 0; i < 7; ++i)
        AZbior.Dodaj(nazwy[i], [i](Z& q) {
            long double a[8] = {};
            // All eight amounts are computed afresh for each name asked, and always for the
            // printed document's own positions.
            TKLVOplataCukrowa::ObliczSzczegoloweOplatyDlaPozycji(q.Modul.GetPozycje(), a[0], a[1], a[2], a[3], a[4],
                                                                 a[5], a[6], a[7], false);
            // The first amount has no name here, so everything is shifted by one:
            // "OPLATASTALAKOFEINA" is entry 2 and reads a[3].
            return a[i + 1];
        });
}

// The names without a prefix. Many of them dereference GetPozycje() directly, so the module must
// have positions, with the current one set, before any is asked.
void DodajWlasne(TKLVZbiorNazw& z) {
    DodajIlosci(z, "", TWidok::Wlasny);
    z.Dodaj("CZYILOSCRZECZYWISTA",
            [](Z& q) -> long double { return q.Modul.GetPozycje()->GetWpisanoIloscRzeczywista() ? 1 : 0; });
    z.Dodaj("ILOSCRZECZYWISTA", [](Z& q) -> long double { return q.Modul.GetPozycje()->GetIloscRzeczywista(); });
    z.Dodaj("MINLOGISTYCZNE", [](Z& q) { return MinimumLogistyczne(*q.Modul.GetPozycje()); });
    z.Dodaj("STAN", [](Z& q) {
        // Stock here depends on right 26, not on the sale or purchase right that guards the
        // prices.
        StrazStanu(q);
        return OdczytajIloscZPola(q.Modul.GetWykazy()->GetBuforTowarow()->Pole("Stan"), true);
    });
    z.Dodaj("STANMAG", [](Z& q) {
        StrazStanu(q);
        // The goods are the position's, the warehouse is that of the document.
        return q.Modul.WczytajStanyMagazynowe(q.Modul.GetPozycje()->GetTowId(), q.Modul.FDokument->GetMagId());
    });
    z.Dodaj("GRAMATURA", [](Z& q) -> long double { return q.Modul.GramaturaTowaru(q.Modul.GetPozycje()->GetTowId()); });
    // The empty suffix gives the bare "CENAN" and "CENAB", the price after discount. The rights
    // differ from entry to entry: the "EW" and "MAG" prices need the purchase right, the price
    // after discount the sale right, the others none.
    DodajCeny(z, "", TWidok::Wlasny,
              {{"EW", [](Z& q, P) { return PoleBufora(q, "CenaEw"); }, TPrawo::Zakup},
               {"", PoRabacie, TPrawo::Sprzedaz},
               {"BEZRB", PrzedRabatem, TPrawo::Brak},
               {"DET", Detaliczna, TPrawo::Brak},
               {"REGDET", [](Z&, P p) { return CenaDetalicznaPrzedZmiana(&p); }, TPrawo::Brak},
               {"MAG", Magazynowa, TPrawo::Zakup},
               {"DOM", Domyslna, TPrawo::Brak}});
    // Known in this context with a fixed 0, so a template that uses it prints a zero instead of
    // failing on an unknown name. NETTOWAL below is the same; the currency view's figures have WAL
    // in front, as in WALNETTO.
    z.Dodaj("CENAWAL", [](Z&) { return 0.0L; });
    DodajCeny(z, "", TWidok::Wlasny,
              {{"HURT", [](Z& q, P) { return PoleBufora(q, "CenaHurt"); }, TPrawo::Brak},
               {"DOD", [](Z& q, P) { return PoleBufora(q, "CenaDod"); }, TPrawo::Brak},
               {"NOC", [](Z& q, P) { return PoleBufora(q, "CenaNoc"); }, TPrawo::Brak}});
    // The lowest recent sale prices: kind 1 retail, 2 wholesale, 4
    // additional, 3 night; no right guards them.
    struct TNajnizsza {
        const char* Przyrostek;
        int Rodzaj;
    };
    for (const TNajnizsza& n : {TNajnizsza{"DET", 1}, {"HURT", 2}, {"DOD", 4}, {"NOC", 3}})
        for (bool brutto : {false, true})
            z.Dodaj(AnsiString("NAJNIZSZACENA") + (brutto ? "B" : "N") + n.Przyrostek, [n, brutto](Z& q) {
                // The position's VAT rate is handed over for the gross variant; the call is the
                // same for the net one.
                return q.Modul.NajnizszaCenaSprzedazy(n.Rodzaj, brutto, Stawka(*q.Modul.GetPozycje()));
            });
    z.Dodaj("AKCYZA", [](Z& q) -> long double {
        P p = *q.Modul.GetPozycje();
        // The additional data is fetched only after the position says it has some; otherwise the
        // excise is 0.
        return p.GetCzySaDodatkoweDanePozycji() ? p.GetDodatkoweDanePozycji().SumaWartosciAkcyzy(false) : 0;
    });
    DodajKwoty(z, "", TWidok::Wlasny, 0, 2);
    // Uses the module's FStawkaVat instead of the position's own rate. The net is read directly,
    // so the sign rule for packaging returns does not apply to it.
    auto bruttoRR = [](Z& q) {
        return TxfTools::Round(NettoDoBrutto(q.Modul.FStawkaVat, Netto(*q.Modul.GetPozycje(), 0)), 2);
    };
    // The tax is taken out of the rounded gross, not counted from the net, so it belongs to the
    // amount BRUTTORR prints. At 7 per cent a net of 100 gives a gross of 107 and a tax of 7.
    z.Dodaj("PODATEKRR",
            [bruttoRR](Z& q) { return TxfTools::Round(PodatekZBrutto(q.Modul.FStawkaVat, bruttoRR(q)), 2); });
    z.Dodaj("BRUTTORR", bruttoRR);
    z.Dodaj("NETTOWAL", [](Z&) { return 0.0L; });
    z.Dodaj("RBPROC", [](Z& q) { return RabatProcentowy(*q.Modul.GetPozycje()); });
    // The total discount is the value at the retail price less the value at the document's price:
    // 120 and 100 give 20. It turns negative when the document's price is the higher one.
    z.Dodaj("RBCALKOWITYN", [](Z& q) {
        P p = *q.Modul.GetPozycje();
        return Netto(p, 1) - Netto(p, 0);
    });
    z.Dodaj("RBCALKOWITYB", [](Z& q) {
        P p = *q.Modul.GetPozycje();
        return Brutto(p, 1) - Brutto(p, 0);
    });
    // The same two amounts as in RBCALKOWITYN, as a percentage; RBCALKOWITYPROCB does it with
    // gross amounts.
    z.Dodaj("RBCALKOWITYPROCN", [](Z& q) {
        P p = *q.Modul.GetPozycje();
        return RabatCalkowityProcent(Netto(p, 1), Netto(p, 0));
    });
    z.Dodaj("RBCALKOWITYPROCB", [](Z& q) {
        P p = *q.Modul.GetPozycje();
        return RabatCalkowityProcent(Brutto(p, 1), Brutto(p, 0));
    });
    // The plus part takes selectors 3 to 5 and the minus part 6 to 8, each with all three price
    // kinds.
    DodajKwoty(z, "", TWidok::Wlasny, 1, 2);
    DodajKwoty(z, "", TWidok::Wlasny, 2, 2);
    // The margin is the net at the document's price less the net at the warehouse price, so 130
    // and 100 give 30.
    z.Dodaj("MARZASPNETTO", [](Z& q) {
        P p = *q.Modul.GetPozycje();
        return Netto(p, 0) - Netto(p, 2);
    });
    DodajOplaty(z, "", TWidok::Wlasny);
    DodajCzesciOplat(z);
}

// Without a related document every name here gives 0. The price before discount needs the sale
// right, although the printed document's own CENANBEZRB needs none.
void DodajOryginalu(TKLVZbiorNazw& z) {
    DodajIlosci(z, "ORYG", TWidok::Oryginal);
    DodajCeny(z, "ORYG", TWidok::Oryginal,
              {{"", PoRabacie, TPrawo::Sprzedaz},
               {"BEZRB", PrzedRabatem, TPrawo::Sprzedaz},
               {"DET", Detaliczna, TPrawo::Brak},
               {"MAG", Magazynowa, TPrawo::Zakup},
               {"DOM", Domyslna, TPrawo::Brak}});
    DodajKwoty(z, "ORYG", TWidok::Oryginal, 0, 2);
    // Written out with its own null test because RabatProcentowy takes a reference and cannot be
    // given a missing view.
    z.Dodaj("ORYGRBPROC", [](Z& q) -> long double {
        TDmKLVPozycjeDok* p = PozycjeWidoku(q, TWidok::Oryginal);
        return p == nullptr ? 0 : RabatProcentowy(*p);
    });
    DodajKwoty(z, "ORYG", TWidok::Oryginal, 1, 2);
    DodajKwoty(z, "ORYG", TWidok::Oryginal, 2, 2);
    DodajOplaty(z, "ORYG", TWidok::Oryginal);
}

void DodajWalutowe(TKLVZbiorNazw& z) {
    DodajCeny(
        z, "WAL", TWidok::Walutowy,
        {{"", PoRabacie, TPrawo::Sprzedaz}, {"BEZRB", PrzedRabatem, TPrawo::Brak}, {"DET", Detaliczna, TPrawo::Brak}});
    // The limit of 1 stops at the retail price, so the currency views have no "MAG" amounts and
    // their names never ask for the purchase right.
    DodajKwoty(z, "WAL", TWidok::Walutowy, 0, 1);
    DodajCeny(z, "ORYGWAL", TWidok::OryginalWalutowy,
              {{"", PoRabacie, TPrawo::Sprzedaz},
               {"BEZRB", PrzedRabatem, TPrawo::Sprzedaz},
               {"DET", Detaliczna, TPrawo::Brak}});
    DodajKwoty(z, "ORYGWAL", TWidok::OryginalWalutowy, 0, 1);
}

// The delivery and the tank state are dereferenced unchecked here and in Stan, so the module must
// hold the record before one of its names is asked.
const TKLVDostawaPaliwa& Dostawa(Z& z) { return *z.Modul.GetDostawaPaliwa(); }
const TKLVStanZbiornikaLubWeza& Stan(Z& z) { return *z.Modul.GetStanZbiornikaLubWeza(); }

// The normative loss of a delivery (ANormatywny) or the loss above it: the
// difference of the quantities at 15 degrees lies within a thousandth of
// the delivered quantity, or the norm is taken and the rest lies above it.
long double UbytekNormatywny(const TKLVDostawaPaliwa& ADostawa, bool ANormatywny) {
    // For 10000 delivered the norm is 10. With 5000 before, 14994 after and nothing taken
    // meanwhile the difference is -6: the normative part is -6 and the rest 0. With 14985 after it
    // is -15, which splits into -10 and -5. The two parts add up to the difference.
    double norma = ADostawa.IloscPaliwa15 / 1000.0;
    const double roznica = static_cast<double>(ADostawa.IloscPaliwa15Po - ADostawa.IloscPaliwa15Przed -
                                               ADostawa.IloscPaliwa15 + ADostawa.PaliwoSpWTrakcieDost);
    // The norm takes the sign of the difference, so a loss and a surplus are each measured against
    // a limit on their own side of zero.
    if (roznica < 0) norma = -norma;
    const bool wNormie = (0 < roznica && roznica < norma) || (norma < roznica && roznica < 0);
    if (ANormatywny) return wNormie ? roznica : norma;
    return wNormie ? 0 : roznica - norma;
}

// The delivery record's and the tank state's names. Four of them depend on
// the document type and match nothing outside types 91 and 92.
void DodajPaliwo(TKLVZbiorNazw& z) {
    using D = const TKLVDostawaPaliwa&;
    struct TPoleDostawy {
        const char* Nazwa;
        long double (*Wartosc)(D);
    };
    const TPoleDostawy dostawa[] = {
        {"KOMORA", [](D d) -> long double { return d.Komora; }},
        {"STANKOMORY", [](D d) -> long double { return d.StanKomory ? 1 : 0; }},
    };
    // The entry is copied into the lambda since the array is local. The delivery is fetched when
    // the name is evaluated, not when it is registered.
    for (const TPoleDostawy& p : dostawa) z.Dodaj(p.Nazwa, [p](Z& q) { return p.Wartosc(Dostawa(q)); });
    // Type 91 reads the delivery, type 92 the tank state.
    struct TPoleTypu {
        // One name with two readers; the document type decides at evaluation which record is
        // touched, so the other one need not exist.
        const char* Nazwa;
        long double (*Dostawy)(D);
        long double (*Stanu)(const TKLVStanZbiornikaLubWeza&);
    };
    const TPoleTypu wgTypu[] = {
        {"ILOSCPALIWA", [](D d) -> long double { return d.IloscPaliwa; },
         [](const TKLVStanZbiornikaLubWeza& s) -> long double { return s.IloscPaliwa; }},
        {"ILOSCPALIWA15", [](D d) -> long double { return d.IloscPaliwa15; },
         [](const TKLVStanZbiornikaLubWeza& s) -> long double { return s.IloscPaliwa15; }},
    };
    auto dodajWgTypu = [&](const TPoleTypu& p) {
        z.Dodaj(p.Nazwa, [p](Z& q) -> long double {
            // Compares the module's FTypDok, not the type that TypDok() reads from the document.
            if (q.Modul.FTypDok == 91) return p.Dostawy(Dostawa(q));
            if (q.Modul.FTypDok == 92) return p.Stanu(Stan(q));
            // Reports the name in the caller's spelling. The function does not return, which is
            // why the lambda needs no value on this path.
            NieznanaNazwaZmiennej(q.NazwaPodana);
        });
    };
    for (const TPoleTypu& p : wgTypu) dodajWgTypu(p);
    const TPoleDostawy dalej[] = {
        {"CIEZAR", [](D d) -> long double { return d.Ciezar; }},
        {"GESTOSC15", [](D d) -> long double { return d.Gestosc15; }},
    };
    // These names read the delivery whatever the document type is; only the names added by
    // dodajWgTypu look at it.
    for (const TPoleDostawy& p : dalej) z.Dodaj(p.Nazwa, [p](Z& q) { return p.Wartosc(Dostawa(q)); });
    dodajWgTypu({"TEMPPALIWA", [](D d) -> long double { return d.TempPaliwa; },
                 [](const TKLVStanZbiornikaLubWeza& s) -> long double { return s.TempPaliwa; }});
    dodajWgTypu({"DONAPELNIENIA", [](D d) -> long double { return d.DoNapelnienia; },
                 [](const TKLVStanZbiornikaLubWeza& s) -> long double { return s.DoNapelnienia; }});
    // TYPWPROWDANYCH turns every value other than 0 into 1. The two ILOSC...NORMATYWNA names are
    // computed by UbytekNormatywny; the other entries return a field as stored.
    const TPoleDostawy reszta[] = {
        {"POZOSTALOWKOMORZE", [](D d) -> long double { return d.PozostaloWKomorze; }},
        {"ILOSCPALIWAPRZED", [](D d) -> long double { return d.IloscPaliwaPrzed; }},
        {"ILOSCPALIWA15PRZED", [](D d) -> long double { return d.IloscPaliwa15Przed; }},
        {"TEMPPALIWAPRZED", [](D d) -> long double { return d.TempPaliwaPrzed; }},
        {"ILOSCPALIWAPO", [](D d) -> long double { return d.IloscPaliwaPo; }},
        {"ILOSCPALIWA15PO", [](D d) -> long double { return d.IloscPaliwa15Po; }},
        {"TEMPPALIWAPO", [](D d) -> long double { return d.TempPaliwaPo; }},
        {"TYPWPROWDANYCH", [](D d) -> long double { return d.TypWprowDanych == 0 ? 0 : 1; }},
        {"PALIWOSPWTRAKCIEDOST", [](D d) -> long double { return d.PaliwoSpWTrakcieDost; }},
        {"PALIWOSPWTRAKCIEDOST15", [](D d) -> long double { return d.PaliwoSpWTrakcieDost; }},
        {"ILOSCNORMATYWNA", [](D d) -> long double { return UbytekNormatywny(d, true); }},
        {"ILOSCPONADNORMATYWNA", [](D d) -> long double { return UbytekNormatywny(d, false); }},
    };
    for (const TPoleDostawy& p : reszta) z.Dodaj(p.Nazwa, [p](Z& q) { return p.Wartosc(Dostawa(q)); });
    using S = const TKLVStanZbiornikaLubWeza&;
    struct TPoleStanu {
        const char* Nazwa;
        long double (*Wartosc)(S);
    };
    // These names exist for the tank state alone and read it without a look at the document type.
    const TPoleStanu stan[] = {
        {"ILOSCPALIWATOTAL", [](S s) -> long double { return s.IloscPaliwaTotal; }},
        {"KOREKTAPALIWATOTAL", [](S s) -> long double { return s.KorektaPaliwaTotal; }},
        {"POZIOMPALIWA", [](S s) -> long double { return s.PoziomPaliwa; }},
        {"POZIOMWODY", [](S s) -> long double { return s.PoziomWody; }},
        {"ILOSCWODY", [](S s) -> long double { return s.IloscWody; }},
    };
    for (const TPoleStanu& p : stan) z.Dodaj(p.Nazwa, [p](Z& q) { return p.Wartosc(Stan(q)); });
}

// The batch of a batch line; 0 on any other record. The price names test
// the purchase right first, also where they give 0.
void DodajPartie(TKLVZbiorNazw& z) {
    struct TPolePartii {
        const char* Nazwa;
        TPrawo Prawo;
        long double (*Wartosc)(Z&, const TKLVWierszPartii&);
    };
    using W = const TKLVWierszPartii&;
    // A batch carries only a net purchase price, so PRTCENABZAK makes the gross at the VAT rate of
    // the current position. That position must therefore be the one the batch belongs to.
    const TPolePartii pola[] = {
        {"PRTILOSC", TPrawo::Brak, [](Z&, W w) { return w.Ilosc; }},
        {"PRTSTPOCZ", TPrawo::Brak, [](Z&, W w) { return w.StanPoczatkowy; }},
        {"PRTSTKONC", TPrawo::Brak, [](Z&, W w) { return w.StanKoncowy; }},
        {"PRTCENANZAK", TPrawo::Zakup, [](Z&, W w) { return TxfTools::Round(w.CenaNettoZakupu, 2); }},
        {"PRTCENABZAK", TPrawo::Zakup,
         [](Z& q, W w) { return ParaCen(*q.Modul.GetPozycje(), w.CenaNettoZakupu, true); }},
        {"PRTDOSTARCZONO", TPrawo::Brak, [](Z&, W w) { return w.Dostarczono; }},
        {"PRTPOZOSTALO", TPrawo::Brak, [](Z&, W w) { return w.Pozostalo; }},
    };
    for (const TPolePartii& p : pola)
        z.Dodaj(p.Nazwa, [p](Z& q) -> long double {
            Sprawdz(q, p.Prawo);
            // Both tests are needed: the flag tells whether the current record is a batch line,
            // and the pointer is dereferenced just below.
            if (!q.Modul.FWierszPartii || q.Modul.FPartia == nullptr) return 0;
            return p.Wartosc(q, *q.Modul.FPartia);
        });
}

// Collects the names of all position contexts in one set. Evaluation relies on the current
// position, so whoever moves through the lines must set it, together with the goods buffer, before
// asking.
TKLVZbiorNazw ZbudujPozycje() {
    TKLVZbiorNazw z;
    z.Dodaj("KURS", [](Z& q) { return q.Modul.FKurs; });
    z.Dodaj("JAKZMSTAN", [](Z& q) { return JakZmieniaStan(q.Modul.GetPozycje()->GetTypPozycji()); });
    DodajWlasne(z);
    DodajOryginalu(z);
    DodajWalutowe(z);
    const char* logistyka[] = {"ILEWCALOSCI", "WAGA", "SZEROKOSC", "WYSOKOSC", "GLEBOKOSC"};
    // As in the price-list set the index is the selector of the figure, but the goods here are
    // those of the current position.
    for (int co = 0; co < 5; ++co)
        z.Dodaj(logistyka[co],
                [co](Z& q) { return q.Modul.WczytajDaneLogistyczne(q.Modul.GetPozycje()->GetTowId(), co); });
    DodajPaliwo(z);
    DodajPartie(z);
    return z;
}

}  // namespace

// Tries three sources in turn and takes the first usable one: the position's text, the decoded
// sale prices, then the present retail price. APozycje may not be null.
long double CenaDetalicznaPrzedZmiana(const TDmKLVPozycjeDok* APozycje) {
    long double kwota = 0;
    // A decoded 0 is treated as no price and falls through, so a stored 0 followed by a first sale
    // price of 12.50 gives 12.50.
    if (APozycje->DekodujKwoteZTekstuPoz(ZnaczenieCenyPrzedZmiana, kwota) && kwota > 0) return kwota;
    long double ceny[4] = {};
    // Only the first of the four decoded prices is used here.
    if (APozycje->DekodujCenySprzedazyPrzedZmiana(ceny) && ceny[0] > 0) return ceny[0];
    return APozycje->GetCenaDet();
}

// Both position bands and sums over the positions share this one set. It holds no document data;
// everything is read through the query at evaluation.
const TKLVZbiorNazw& ZbiorNazwPozycji() {
    static const TKLVZbiorNazw zbior = ZbudujPozycje();
    return zbior;
}
