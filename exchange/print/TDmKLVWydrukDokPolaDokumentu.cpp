// The numeric names of the printed document as a whole (contexts 6, 7 and
// 8): its totals, payments and advances, free amounts, parameters and
// options, fees, the same figures of the original and of the currency
// views, and the sums the printout keeps.
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/detail/TKLVZbiorNazw_p.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVFakturyZaliczkowe.h"
#include "outside/business/TKLVOplataCukrowa.h"
#include "outside/business/TKLVRabatKontrahenta.h"
#include "outside/business/TKLVTekstyKwot.h"

namespace {

using Z = TKLVZapytanieNazwy;

// Band loading has a constant of the same name with the value 255, whose text is compared with
// "1". The texts numbered here are parsed as amounts by Oplata, so the two constants cannot stand
// in for each other.
constexpr int ZntxOplataCukrowa = 256;
constexpr int ZntxOplataAlkoholowa = 258;

// Dereferences without a test, so the printout must have its document before a name that goes
// through here is asked for. The original and the collective document may be missing, and are
// tested where they are used.
TDmKLVDokument& Dok(Z& z) { return *z.Modul.FDokument; }

void Straz(Z& z, bool AScisle) { StrazKwot(z, AScisle); }

// A negative id means the document is not paid in another currency; 0 is already a valid currency.
bool WWalucieObcej(Z& z) { return Dok(z).GetWalIdPlatnosci() >= 0; }
// This and the next helper go in opposite directions with the same FKurs: from the payment
// currency to the home one, and back. Swapping them would apply the rate the wrong way round.
long double NaKrajowa(Z& z, long double AKwota) { return KwotaWgKursu(z.Modul.FKurs, AKwota); }
long double NaPlatnosci(Z& z, long double AKwota) { return KwotaWgKursuOdwrotnego(z.Modul.FKurs, AKwota); }
// Evaluates another name in the same context. With ABez true the amount comes back as the document
// stores it, which also ends the recursion of names such as DOZAPLATY that ask for themselves.
long double Ponownie(Z& z, const char* ANazwa, bool ABez) { return z.Modul.WartoscPola(ANazwa, z.Kontekst, ABez); }

// Sign rules: R packaging turnover of a receipt, P the payment kind of a
// cash document, PB that or the bank payment kind of a bank document.
long double ZnakR(Z& z, long double v) { return z.TypDok() == 1 && Dok(z).GetRodzajObrotuOpakowaniami() == 1 ? -v : v; }
bool RegulaP(Z& z) { return z.TypDok() == 15 && Dok(z).GetRodzajPlatnosci() == 1; }
long double ZnakP(Z& z, long double v) { return RegulaP(z) ? -v : v; }
long double ZnakPB(Z& z, long double v) {
    const bool bank = z.TypDok() == 122 && Dok(z).GetRodzajPlatnosciBank() == 1;
    // The two conditions need different document types, 15 and 122, so they cannot both hold, and
    // the value is negated once at most.
    return RegulaP(z) || bank ? -v : v;
}

// The twin of a WAL name: stored in the payment currency when the document
// is paid in one, else the home amount converted into it.
long double Walutowa(Z& z, const char* ANazwa) {
    // For a document paid in a currency the name is asked without conversion, so a stored 100
    // comes back as 100 and is not taken to the home currency and back, which could lose pennies
    // to rounding. Otherwise the name gives a home amount, which is converted here.
    if (WWalucieObcej(z)) return Ponownie(z, ANazwa, true);
    return NaPlatnosci(z, Ponownie(z, ANazwa, false));
}

long double Rabat(const TDmKLVDokument& ADok) {
    TKLVRabatKontrahenta rabat(true, false);
    rabat.SetWartosc(static_cast<double>(ADok.GetRabatProcentowy()));
    return TxfTools::Round(static_cast<long double>(rabat.GetWartosc()) * 100, 2);
}

long double Oplata(const TDmKLVDokument& ADok, int AZnaczenie) {
    return TKLVOplataCukrowa::OdczytajKwotaOplatyZTekstDok(ADok.GetTekst(AZnaczenie));
}

// The original's currency view, else the original itself; null without one.
TDmKLVDokument* WidokOryginalu(Z& z) {
    // A null result is expected by the callers: Widoku turns it into 0, so a document without an
    // original prints zero amounts.
    TDmKLVDokument* o = z.Modul.FDokumentPowiazany;
    if (o == nullptr || !o->CzyZainicjowanoDokumentWalutowy()) return o;
    return o->GetDokumentWalutowy()->Dokument;
}

enum class TPaliwo { Ilosc, Ilosc15, PozostaloWKomorze };

// Adds up an integer of the fuel data over every position of the document,
// and puts the current position back: a "HDR_" name asked from a lines-band
// record would otherwise leave the rest of that record on another position.
long double SumaPaliwa(Z& z, TPaliwo APaliwo) {
    TDmKLVPozycjeDok* pozycje = Dok(z).GetPozycje();
    // Decoding reads the current position, so the loop has to move the index that other names of
    // the same record rely on.
    const int biezaca = pozycje->GetIndeks();
    long long suma = 0;
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
        pozycje->SetIndeks(i);
        // The document's own positions, whatever the printout's positions
        // accessor would choose.
        TKLVDostawaPaliwa dostawa;
        dostawa.Dekoduj(pozycje);
        // Tested before the document type, so the quantity left in the chamber is summed for
        // documents of any type. The two fuel quantities come only from types 91 and 92, and on
        // other types their sum is 0.
        if (APaliwo == TPaliwo::PozostaloWKomorze) {
            suma += dostawa.PozostaloWKomorze;
            continue;
        }
        if (z.Modul.FTypDok == 91) {
            suma += APaliwo == TPaliwo::Ilosc ? dostawa.IloscPaliwa : dostawa.IloscPaliwa15;
        } else if (z.Modul.FTypDok == 92) {
            // On type 92 the quantities come from the tank or hose record of the position, not
            // from the delivery record decoded above.
            TKLVStanZbiornikaLubWeza stan;
            stan.Dekoduj(pozycje);
            suma += APaliwo == TPaliwo::Ilosc ? stan.IloscPaliwa : stan.IloscPaliwa15;
        }
    }
    // A negative index means no position was current, and there is nothing to go back to.
    if (biezaca >= 0) pozycje->SetIndeks(biezaca);
    return static_cast<long double>(suma);
}

// A figure of the original; 0 without one. The guard runs first.
long double Oryginalu(Z& z, int AStraz, long double (*AWartosc)(const TDmKLVDokument&)) {
    // AStraz has three values: -1 runs no guard, 0 runs the ordinary one and 1 the strict one. The
    // guard comes before the null test, so it also runs for a document that has no original.
    if (AStraz >= 0) Straz(z, AStraz == 1);
    const TDmKLVDokument* o = z.Modul.FDokumentPowiazany;
    return o == nullptr ? 0 : AWartosc(*o);
}

// A figure of a currency view (null: 0).
long double Widoku(const TDmKLVDokument* AWidok, long double (*AWartosc)(const TDmKLVDokument&)) {
    // Takes the view as a pointer so that a missing one needs no test in each name. The figure is
    // passed as a plain function, which is why the getters below are written as free functions.
    return AWidok == nullptr ? 0 : AWartosc(*AWidok);
}

long double Netto(const TDmKLVDokument& d) { return d.GetNetto(); }
long double Podatek(const TDmKLVDokument& d) { return d.GetPodatek(); }
// One operand is widened before the addition, so the sum is made in long double and not in the
// getters' own type.
long double Brutto(const TDmKLVDokument& d) { return static_cast<long double>(d.GetNetto()) + d.GetPodatek(); }
long double Razem(const TDmKLVDokument& d) { return d.GetRazem(); }
long double NettoDet(const TDmKLVDokument& d) { return d.GetNettoDet(); }
long double PodatekDet(const TDmKLVDokument& d) { return d.GetPodatekDet(); }
long double BruttoDet(const TDmKLVDokument& d) { return d.GetNettoDet() + d.GetPodatekDet(); }
long double NettoMag(const TDmKLVDokument& d) { return d.GetNettoMag(); }
long double PodatekMag(const TDmKLVDokument& d) { return d.GetPodatekMag(); }
long double BruttoMag(const TDmKLVDokument& d) { return d.GetNettoMag() + d.GetPodatekMag(); }

// Builds the table from names to the functions that work them out. Nothing is calculated here: an
// entry runs when its name is asked for, and gets the printout, the context and the conversion
// flag from the query it is handed. The entries therefore must not capture anything belonging to
// one printout, because the table is built once and shared.
TKLVZbiorNazw Zbuduj() {
    TKLVZbiorNazw z;
    constexpr int BezStrazy = -1, StrazF = 0, StrazT = 1;
    (void)StrazT;

    z.Dodaj("ZALICZKI", [](Z& q) -> long double {
        // The first request on a document paid in a currency asks again without conversion and
        // turns the answer into the home currency. The repeated request skips this branch and
        // reads the stored sum, so the flag must be tested or the name would call itself without
        // end.
        if (!q.BezPrzeliczenia && WWalucieObcej(q)) return NaKrajowa(q, Ponownie(q, "ZALICZKI", true));
        return q.Modul.FFakturyZaliczkowe != nullptr ? q.Modul.FFakturyZaliczkowe->GetSumaZaliczek() : 0;
    });
    z.Dodaj("WALZALICZKI", [](Z& q) { return Walutowa(q, "ZALICZKI"); });
    z.Dodaj("NETTO", [](Z& q) {
        Straz(q, false);
        return ZnakR(q, Dok(q).GetNetto());
    });
    z.Dodaj("PODATEK", [](Z& q) {
        Straz(q, false);
        return ZnakR(q, Dok(q).GetPodatek());
    });
    z.Dodaj("BRUTTO", [](Z& q) {
        Straz(q, false);
        return ZnakR(q, Brutto(Dok(q)));
    });
    // Unlike NETTO, PODATEK and BRUTTO, the total is given without the packaging sign rule, so on
    // a receipt where those three are negated this one keeps its sign.
    z.Dodaj("RAZEM", [](Z& q) {
        Straz(q, false);
        return static_cast<long double>(Dok(q).GetRazem());
    });
    z.Dodaj("AKCYZA", [](Z& q) { return q.Modul.FWartoscAkcyzy; });
    z.Dodaj("NETTODET", [](Z& q) { return NettoDet(Dok(q)); });
    z.Dodaj("PODATEKDET", [](Z& q) { return PodatekDet(Dok(q)); });
    z.Dodaj("BRUTTODET", [](Z& q) { return BruttoDet(Dok(q)); });
    z.Dodaj("NETTOMAG", [](Z& q) {
        Straz(q, true);
        return NettoMag(Dok(q));
    });
    z.Dodaj("PODATEKMAG", [](Z& q) {
        Straz(q, false);
        return PodatekMag(Dok(q));
    });
    z.Dodaj("BRUTTOMAG", [](Z& q) {
        Straz(q, false);
        return BruttoMag(Dok(q));
    });
    z.Dodaj("DOZAPLATY", [](Z& q) -> long double {
        // Returns before the guard and the sign rule, but neither is lost: the repeated request
        // goes through both lines below, and the signed amount is then converted.
        if (!q.BezPrzeliczenia && WWalucieObcej(q)) return NaKrajowa(q, Ponownie(q, "DOZAPLATY", true));
        Straz(q, false);
        return ZnakP(q, Dok(q).GetDoZaplaty());
    });
    z.Dodaj("WALDOZAPLATY", [](Z& q) { return Walutowa(q, "DOZAPLATY"); });
    z.Dodaj("ZAPLACONOWKASIE", [](Z& q) {
        Straz(q, false);
        return ZnakP(q, Dok(q).GetZaplaconoWKasie());
    });
    z.Dodaj("ZAPLACONO", [](Z& q) -> long double {
        if (!q.BezPrzeliczenia && WWalucieObcej(q)) return NaKrajowa(q, Ponownie(q, "ZAPLACONO", true));
        Straz(q, false);
        // A duplicate repeats the amount paid on the day of issue, as kept by the printout, so
        // later payments do not change it. That amount is returned as kept, without the sign rule
        // used for the current figure.
        if (q.Modul.FDuplikat) return q.Modul.FZaplaconoNaDzienWystawienia;
        return ZnakPB(q, Dok(q).PoliczIleDotychczasZaplacono(false));
    });
    z.Dodaj("WALZAPLACONO", [](Z& q) { return Walutowa(q, "ZAPLACONO"); });
    z.Dodaj("ZAPLACONOPODATEK", [](Z& q) -> long double {
        Straz(q, false);
        if (q.Modul.FDuplikat) return q.Modul.FZaplaconoVatNaDzienWystawienia;
        return ZnakPB(q, Dok(q).PoliczIleDotychczasZaplaconoVat(false));
    });
    z.Dodaj("ZAPLATAOBROPAK", [](Z& q) { return q.Modul.FZaplataObrOpak; });
    // Needs no Walutowa, as its twin is read from the printout without a currency branch and is
    // simply converted.
    z.Dodaj("WALZAPLATAOBROPAK", [](Z& q) { return NaPlatnosci(q, Ponownie(q, "ZAPLATAOBROPAK", false)); });
    // The number is captured by value, since the entries run long after the loop has ended. On a
    // collective printout the amounts come from the collective document, not from the current one.
    for (int n = 1; n <= 12; ++n)
        z.Dodaj("KWOTA" + IntToStr(n), [n](Z& q) {
            const TDmKLVDokument* d =
                q.Modul.FDokumentZbiorczy != nullptr ? q.Modul.FDokumentZbiorczy : q.Modul.FDokument;
            return d->GetKwota(n);
        });
    for (int n = 1; n <= 2; ++n) {
        // Held as a string of its own and copied into the entry, so the pointer given to Walutowa
        // stays valid for the whole call.
        const AnsiString twin = "KWOTA" + IntToStr(n);
        z.Dodaj("WALKWOTA" + IntToStr(n), [twin](Z& q) { return Walutowa(q, twin.c_str()); });
    }
    z.Dodaj("KURS", [](Z& q) { return q.Modul.FKurs; });
    // Only a collective document has this figure; any other printout gets 0.
    z.Dodaj("WART_EU", [](Z& q) -> long double {
        return q.Modul.FDokumentZbiorczy != nullptr ? q.Modul.FDokumentZbiorczy->GetNetto() : 0;
    });
    z.Dodaj("RBPROC", [](Z& q) { return Rabat(Dok(q)); });
    z.Dodaj("MARZASPNETTO", [](Z& q) { return q.Modul.FMarzaSpNetto; });
    for (int n = 1; n <= 4; ++n)
        z.Dodaj("PARAM" + IntToStr(n), [n](Z& q) { return static_cast<long double>(Dok(q).GetParam(n)); });
    // Option names have two digits, OPCJA01 to OPCJA12, while the KWOTA and PARAM names have no
    // leading zero: OPCJA1 is not registered, and neither is KWOTA01.
    for (int n = 1; n <= 12; ++n)
        z.Dodaj(AnsiString("OPCJA") + (n < 10 ? "0" : "") + IntToStr(n),
                [n](Z& q) { return static_cast<long double>(Dok(q).GetOpcja(n)); });
    z.Dodaj("OPLATACUKROWA", [](Z& q) { return Oplata(Dok(q), ZntxOplataCukrowa); });
    z.Dodaj("WALOPLATACUKROWA", [](Z& q) { return NaPlatnosci(q, Oplata(Dok(q), ZntxOplataCukrowa)); });
    z.Dodaj("OPLATAALKOHOLOWA", [](Z& q) { return Oplata(Dok(q), ZntxOplataAlkoholowa); });
    z.Dodaj("WALOPLATAALKOHOLOWA", [](Z& q) { return NaPlatnosci(q, Oplata(Dok(q), ZntxOplataAlkoholowa)); });
    z.Dodaj("STATUSREKLAMACJI", [](Z& q) { return static_cast<long double>(Dok(q).GetStatusReklamacji()); });
    // Cuts off the three letters of the prefix and asks the related document for the rest:
    // RZKNETTO becomes a request for NETTO there.
    z.DodajPrefiks("RZK", [](Z& q) { return q.Modul.WartoscPolaDokumentuPowiazanego(q.Nazwa.substr(3)); });

    struct TOryg {
        const char* Nazwa;
        int Straz;
        long double (*Wartosc)(const TDmKLVDokument&);
    };
    // The guard of each row is part of the figure's definition: the "DET" figures run none, the
    // "MAG" ones run the strict one and the others the ordinary one. A new row needs that choice
    // as well as its getter.
    const TOryg oryginal[] = {
        {"ORYGNETTO", StrazF, Netto},
        {"ORYGPODATEK", StrazF, Podatek},
        {"ORYGBRUTTO", StrazF, Brutto},
        {"ORYGRAZEM", StrazF, Razem},
        {"ORYGNETTODET", BezStrazy, NettoDet},
        {"ORYGPODATEKDET", BezStrazy, PodatekDet},
        {"ORYGBRUTTODET", BezStrazy, BruttoDet},
        {"ORYGNETTOMAG", StrazT, NettoMag},
        {"ORYGPODATEKMAG", StrazT, PodatekMag},
        {"ORYGBRUTTOMAG", StrazT, BruttoMag},
        {"ORYGDOZAPLATY", StrazF, [](const TDmKLVDokument& d) { return d.GetDoZaplaty(); }},
        {"ORYGZAPLACONOWKASIE", StrazF, [](const TDmKLVDokument& d) { return d.GetZaplaconoWKasie(); }},
        {"ORYGZAPLACONO", StrazF, [](const TDmKLVDokument& d) { return d.GetZaplacono(); }},
        {"ORYGZAPLACONOPODATEK", StrazF, [](const TDmKLVDokument& d) { return d.GetZaplaconoPodatek(); }},
    };
    // The row is copied into the entry because the array is local and gone once this function
    // returns.
    for (const TOryg& o : oryginal) z.Dodaj(o.Nazwa, [o](Z& q) { return Oryginalu(q, o.Straz, o.Wartosc); });
    for (int n = 1; n <= 12; ++n)
        z.Dodaj("ORYGKWOTA" + IntToStr(n), [n](Z& q) -> long double {
            return q.Modul.FDokumentPowiazany != nullptr ? q.Modul.FDokumentPowiazany->GetKwota(n) : 0;
        });
    z.Dodaj("ORYGRBPROC", [](Z& q) { return Oryginalu(q, BezStrazy, Rabat); });
    for (int n = 1; n <= 4; ++n)
        z.Dodaj("ORYGPARAM" + IntToStr(n), [n](Z& q) -> long double {
            return q.Modul.FDokumentPowiazany != nullptr ? q.Modul.FDokumentPowiazany->GetParam(n) : 0;
        });
    z.Dodaj("ORYGOPLATACUKROWA", [](Z& q) {
        return Oryginalu(q, BezStrazy, [](const TDmKLVDokument& d) { return Oplata(d, ZntxOplataCukrowa); });
    });
    z.Dodaj("ORYGWALOPLATACUKROWA", [](Z& q) -> long double {
        // Leaves with 0 before the rate is used, so a document without an original does not depend
        // on FKurs.
        if (q.Modul.FDokumentPowiazany == nullptr) return 0;
        return NaPlatnosci(q, Ponownie(q, "ORYGOPLATACUKROWA", false));
    });
    z.Dodaj("ORYGOPLATAALKOHOLOWA", [](Z& q) {
        return Oryginalu(q, BezStrazy, [](const TDmKLVDokument& d) { return Oplata(d, ZntxOplataAlkoholowa); });
    });
    z.Dodaj("ORYGWALOPLATAALKOHOLOWA", [](Z& q) -> long double {
        if (q.Modul.FDokumentPowiazany == nullptr) return 0;
        return NaPlatnosci(q, Ponownie(q, "ORYGOPLATAALKOHOLOWA", false));
    });

    z.Dodaj("WALNETTO", [](Z& q) {
        Straz(q, false);
        // The sign is decided by the printed document, while the amount comes from its currency
        // view; the two must agree with NETTO. The ORYGWAL names further down apply no sign rule,
        // like the ORYG names they mirror.
        return ZnakR(q, Widoku(q.Modul.GetDokumentWalutowy(), Netto));
    });
    z.Dodaj("WALPODATEK", [](Z& q) {
        Straz(q, false);
        return ZnakR(q, Widoku(q.Modul.GetDokumentWalutowy(), Podatek));
    });
    z.Dodaj("WALBRUTTO", [](Z& q) {
        Straz(q, false);
        return ZnakR(q, Widoku(q.Modul.GetDokumentWalutowy(), Brutto));
    });
    z.Dodaj("WALRAZEM", [](Z& q) {
        Straz(q, false);
        return Widoku(q.Modul.GetDokumentWalutowy(), Razem);
    });
    z.Dodaj("WALNETTODET", [](Z& q) { return Widoku(q.Modul.GetDokumentWalutowy(), NettoDet); });
    z.Dodaj("WALPODATEKDET", [](Z& q) { return Widoku(q.Modul.GetDokumentWalutowy(), PodatekDet); });
    z.Dodaj("WALBRUTTODET", [](Z& q) { return Widoku(q.Modul.GetDokumentWalutowy(), BruttoDet); });
    z.Dodaj("ORYGWALNETTO", [](Z& q) {
        Straz(q, false);
        return Widoku(WidokOryginalu(q), Netto);
    });
    z.Dodaj("ORYGWALPODATEK", [](Z& q) {
        Straz(q, false);
        return Widoku(WidokOryginalu(q), Podatek);
    });
    z.Dodaj("ORYGWALBRUTTO", [](Z& q) {
        Straz(q, false);
        return Widoku(WidokOryginalu(q), Brutto);
    });
    z.Dodaj("ORYGWALRAZEM", [](Z& q) {
        Straz(q, false);
        return Widoku(WidokOryginalu(q), Razem);
    });
    z.Dodaj("ORYGWALNETTODET", [](Z& q) { return Widoku(WidokOryginalu(q), NettoDet); });
    z.Dodaj("ORYGWALPODATEKDET", [](Z& q) { return Widoku(WidokOryginalu(q), PodatekDet); });
    z.Dodaj("ORYGWALBRUTTODET", [](Z& q) { return Widoku(WidokOryginalu(q), BruttoDet); });

    // From here on many entries only hand out sums the printout has already gathered, so their
    // value depends on how far that gathering has come when the name is asked for.
    z.Dodaj("ILOSC1", [](Z& q) { return static_cast<long double>(q.Modul.FSumaIlosciUjemnych); });
    z.Dodaj("ILOSC2", [](Z& q) { return static_cast<long double>(q.Modul.FSumaIlosciDodatnich); });
    z.Dodaj("BRUTTODETZSWW", [](Z& q) { return q.Modul.FBruttoDetZSWW; });
    z.Dodaj("BRUTTODETBEZSWW", [](Z& q) { return q.Modul.FBruttoDetBezSWW; });
    z.Dodaj("NETTOZSWW", [](Z& q) {
        Straz(q, false);
        return q.Modul.FNettoZSWW;
    });
    z.Dodaj("NETTOBEZSWW", [](Z& q) {
        Straz(q, false);
        return q.Modul.FNettoBezSWW;
    });
    z.Dodaj("ILOSCZSWW", [](Z& q) { return q.Modul.FIloscZSWW; });
    z.Dodaj("ILOSCBEZSWW", [](Z& q) { return q.Modul.FIloscBezSWW; });
    z.Dodaj("RBCALKOWITYN", [](Z& q) -> long double {
        // Per-document discounts have no meaning for a collective printout, which gets 0.
        // Otherwise the discount is the retail value less the charged one: 120 against 100 gives
        // 20, and a document charged above retail gives a negative number.
        if (q.Modul.FDokumentZbiorczy != nullptr) return 0;
        return NettoDet(Dok(q)) - Netto(Dok(q));
    });
    z.Dodaj("RBCALKOWITYB", [](Z& q) -> long double {
        if (q.Modul.FDokumentZbiorczy != nullptr) return 0;
        return BruttoDet(Dok(q)) - Brutto(Dok(q));
    });
    z.Dodaj("KOMPENSATAPOZOSTALO", [](Z& q) { return q.Modul.FKompensataPozostalo; });
    z.Dodaj("ILOSCPALIWA15", [](Z& q) { return SumaPaliwa(q, TPaliwo::Ilosc15); });
    z.Dodaj("ILOSCPALIWA", [](Z& q) { return SumaPaliwa(q, TPaliwo::Ilosc); });
    z.Dodaj("POZOSTALOWKOMORZE", [](Z& q) { return SumaPaliwa(q, TPaliwo::PozostaloWKomorze); });
    return z;
}

}  // namespace

const TKLVZbiorNazw& ZbiorNazwDokumentu() {
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held. C++ makes this initialisation run once even if several threads arrive together.
    static const TKLVZbiorNazw zbior = Zbuduj();
    return zbior;
}
