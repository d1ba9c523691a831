// The numeric names of one settled document of the printed document (the
// settlement band's record), and the sums over the settled documents shown.
#include <cmath>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/detail/TKLVZbiorNazw_p.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVTekstyKwot.h"

namespace {

using Z = TKLVZapytanieNazwy;
using L = TDmKLVListaDokumentowBase;

// Lambdas below run this before they read the amount, so the guard acts on each request and not
// when the set of names is built.
void Straz(Z& z, bool AScisle) { StrazKwot(z, AScisle); }

// The getters of this list read the row its position points at, so a caller must have placed it on
// the wanted settled document first. FDokument is dereferenced without a test and has to be set.
L& Lista(Z& z) { return *z.Modul.FDokument->GetDokumentyRozliczane(); }

// A settled amount in the settled document's currency: a cash or bank
// document in the home currency converts it at its own rate for that
// currency.
long double WWalucieDomowej(Z& z, long double AKwota) {
    TDmKLVDokument& dok = *z.Modul.FDokument;
    const int typ = dok.GetTypDok();
    TDmKLVWDWykazy* wykazy = dok.GetWykazy();
    TDmKLVDokument* rozliczany = Lista(z).GetDokument();
    // Conversion needs all three conditions: the printed document is of type 51 or 121, the list
    // yields a settled document, and the payment currency is the default one. Otherwise the amount
    // goes back unchanged. The null test also protects the read of the settled document's currency
    // just below.
    if ((typ != 51 && typ != 121) || rozliczany == nullptr || !wykazy->CzyDomyslnaWaluta(dok.GetWalIdPlatnosci()))
        return AKwota;
    const int waluta = rozliczany->GetWalIdPlatnosci();
    // A negative id or the default currency means the amount needs no conversion.
    if (waluta < 0 || wykazy->CzyDomyslnaWaluta(waluta)) return AKwota;
    TDmKLVDokKursy* kursy = dok.GetKursy();
    // The rate slots have no count: a negative currency id marks the end, and the first slot with
    // the wanted currency wins.
    for (int slot = 0; kursy->GetWalId(slot) >= 0; ++slot)
        if (kursy->GetWalId(slot) == waluta) return KwotaWgKursu(kursy->GetKurs(slot), AKwota);
    // Without a rate for that currency the amount is returned as it came.
    return AKwota;
}

// ODSETKI and DNIOPOZNIENIA both take the due date from here, so interest and days late rest on
// the same calculation.
TDateTime TerminPlatnosci(const TDmKLVDokument& ADok) {
    return TDmKLVDokument::UstalDatePlatnosci(ADok.GetTypDok(), ADok.GetData(), ADok.GetDataDod(),
                                              ADok.GetTerminPlatnosci());
}

// Works with the module's own FKurs, applied inversely, whereas WWalucieDomowej looks its rate up
// in the document's rate slots.
long double NaPlatnosci(Z& z, long double AKwota) { return KwotaWgKursuOdwrotnego(z.Modul.FKurs, AKwota); }

TKLVZbiorNazw ZbudujRozliczenie() {
    TKLVZbiorNazw z;
    // Guard: 0 none, 1 lenient, 2 strict.
    auto pole = [&z](const char* ANazwa, int AStraz, long double (*AWartosc)(Z&)) {
        // The guard level and the function pointer are captured by value, because the parameters
        // of pole are gone when a value is asked for. AWartosc is a plain pointer, so the lambdas
        // passed to pole must not capture anything.
        z.Dodaj(ANazwa, [AStraz, AWartosc](Z& q) {
            if (AStraz > 0) Straz(q, AStraz == 2);
            return AWartosc(q);
        });
    };
    pole("KURS", 0, [](Z& q) { return q.Modul.FKurs; });
    pole("KOMPENSATAPOZOSTALO", 0, [](Z& q) { return q.Modul.FKompensataPozostalo; });
    pole("ROZLICZENIE", 1, [](Z& q) { return WWalucieDomowej(q, Lista(q).GetRozliczenie()); });
    pole("DODROZLICZENIE", 1, [](Z& q) { return Lista(q).GetDodRozliczenie(); });
    pole("POMROZLICZENIE", 1, [](Z& q) { return Lista(q).GetPomRozliczenie(); });
    pole("ZAPLACONO", 1, [](Z& q) { return WWalucieDomowej(q, Lista(q).GetZaplacono()); });
    // Starts from the module's value named ZAPLACONO, not from the list directly, so a change to
    // that name changes this one too. WALDOZAPLATY depends on DOZAPLATY in the same way.
    pole("WALZAPLACONO", 0, [](Z& q) { return NaPlatnosci(q, q.Modul.WartoscPola("ZAPLACONO", 20, false)); });
    pole("ZAPLACONOPODATEK", 0, [](Z& q) { return Lista(q).GetZaplaconoPodatek(); });
    pole("DOZAPLATY", 0, [](Z& q) { return WWalucieDomowej(q, Lista(q).GetDoZaplaty()); });
    pole("WALDOZAPLATY", 0, [](Z& q) { return NaPlatnosci(q, q.Modul.WartoscPola("DOZAPLATY", 20, false)); });
    pole("SALDO", 0, [](Z& q) { return Lista(q).GetSaldo(); });
    pole("NETTO", 1, [](Z& q) { return Lista(q).GetNetto(); });
    // Tax is not read but derived as gross minus net: 123 gross and 100 net give 23. The DET and
    // MAG variants and the tax sums do the same.
    pole("PODATEK", 1, [](Z& q) { return Lista(q).GetBrutto() - Lista(q).GetNetto(); });
    pole("BRUTTO", 1, [](Z& q) { return Lista(q).GetBrutto(); });
    pole("NETTODET", 0, [](Z& q) { return Lista(q).GetNettoDet(); });
    pole("PODATEKDET", 0, [](Z& q) { return Lista(q).GetBruttoDet() - Lista(q).GetNettoDet(); });
    pole("BRUTTODET", 0, [](Z& q) { return Lista(q).GetBruttoDet(); });
    pole("NETTOMAG", 2, [](Z& q) { return Lista(q).GetNettoMag(); });
    pole("PODATEKMAG", 2, [](Z& q) { return Lista(q).GetBruttoMag() - Lista(q).GetNettoMag(); });
    pole("BRUTTOMAG", 2, [](Z& q) { return Lista(q).GetBruttoMag(); });
    struct TSuma {
        const char* Nazwa;
        // Must match a case label in SumaDokumentowRozliczanych; a number without a case there
        // adds nothing and yields 0.
        int Rodzaj;
        int Straz;
    };
    const TSuma sumy[] = {
        {"SUMPOZWARTOSCNETTO", 0, 1}, {"SUMPOZWARTOSC", 1, 1},      {"SUMDOZAPLATY", 12, 1},  {"SUMZAPLACONO", 13, 1},
        {"SUMDODROZLICZENIE", 14, 1}, {"SUMPOMROZLICZENIE", 15, 1}, {"SUMPOZILOSC", 2, 0},    {"SUMNETTO", 3, 1},
        {"SUMPODATEK", 4, 1},         {"SUMBRUTTO", 5, 1},          {"SUMNETTOMAG", 6, 2},    {"SUMPODATEKMAG", 7, 2},
        {"SUMBRUTTOMAG", 8, 2},       {"SUMNETTODET", 9, 0},        {"SUMPODATEKDET", 10, 0}, {"SUMBRUTTODET", 11, 0},
    };
    // The entry is copied into the lambda because the array is local and no longer exists when the
    // set is queried.
    for (const TSuma& s : sumy)
        z.Dodaj(s.Nazwa, [s](Z& q) {
            if (s.Straz > 0) Straz(q, s.Straz == 2);
            return q.Modul.SumaDokumentowRozliczanych(s.Rodzaj);
        });
    pole("ODSETKI", 1, [](Z& q) -> long double {
        L& lista = Lista(q);
        // Only a null stored amount leads to the calculation. A stored zero is a value and is
        // returned as 0.
        if (!lista.GetPomRozliczenieIsNull()) return lista.GetPomRozliczenie();
        TDmKLVDokument* rozliczany = lista.GetDokument();
        // A settlement entry (type 65) stands for the document it settles:
        // the interest runs from that document's due date.
        if (rozliczany != nullptr && rozliczany->GetTypDok() == 65) rozliczany = rozliczany->GetReplikaWskazywana();
        // This one test covers both a row without a document and a type 65 entry that points to
        // none.
        if (rozliczany == nullptr) return 0;
        const TDmKLVDokument& dok = *q.Modul.FDokument;
        return ObliczOdsetkiOdDokumentu(lista.GetDodRozliczenie(), TerminPlatnosci(*rozliczany), dok.GetData(),
                                        dok.GetKwota(1));
    });
    pole("DNIOPOZNIENIA", 0, [](Z& q) -> long double {
        TDmKLVDokument* rozliczany = Lista(q).GetDokument();
        if (rozliczany == nullptr) return 0;
        // Dates are day counts with the time as a fraction, so the cut leaves whole days: due at
        // 10.0 and dated 12.75 gives 2. A document dated before the due date gives a negative
        // number, shown as 0.
        const long double dni = std::trunc(q.Modul.FDokument->GetData() - TerminPlatnosci(*rozliczany));
        return dni > 0 ? dni : 0;
    });
    return z;
}

}  // namespace

const TKLVZbiorNazw& ZbiorNazwRozliczenia() {
    // Built on the first call and shared afterwards. That works because the entries keep no module
    // and receive it with each request.
    static const TKLVZbiorNazw zbior = ZbudujRozliczenie();
    return zbior;
}

long double TDmKLVWydrukDok::SumaDokumentowRozliczanych(int ARodzaj) {
    if (FDokument == nullptr) return 0;
    TDmKLVListaDokumentowBase* lista = FDokument->GetDokumentyRozliczane();
    if (lista->GetIlosc() == 0) return 0;
    // The list has a single position that the loop below moves, while other values are read from
    // the current row, so the position is remembered here.
    const int pozycja = lista->GetPozycja();
    double suma = 0;
    struct TPowrot {
        TDmKLVListaDokumentowBase* Lista;
        int Pozycja;
        ~TPowrot() {
            // Running in the destructor, this restores the row on an exception as well. A negative
            // position means there was no current row to go back to.
            if (Pozycja >= 0) Lista->SetPozycja(Pozycja);
        }
    } powrot{lista, pozycja};
    for (int i = 0; i < FRozliczaneDoWydruku.GetCount(); ++i) {
        const int indeks = FRozliczaneDoWydruku.GetValues(i);
        // Indexes that no longer fit the list are skipped and add nothing.
        if (indeks < 0 || indeks >= lista->GetIlosc()) continue;
        lista->SetPozycja(indeks);
        auto poPozycjach = [&](auto AWartosc) {
            TDmKLVDokument* d = lista->GetDokument();
            if (d == nullptr) return;
            TDmKLVPozycjeDok* p = d->GetPozycje();
            for (int n = 0; n < p->GetIloscPozycji(); ++n) {
                p->SetIndeks(n);
                suma += static_cast<double>(AWartosc(*p));
            }
        };
        auto netto = [](TDmKLVPozycjeDok& p, bool ZPodatkiem) {
            double n = 0, v = 0;
            p.NettoIPodatek(0, n, v);
            // Each item is rounded to two places before it is added, so three items of 0.333 sum
            // to 0.99 and not to 1.00.
            return TxfTools::Round(ZPodatkiem ? n + v : n, 2);
        };
        switch (ARodzaj) {
            case 0: poPozycjach([&](TDmKLVPozycjeDok& p) { return netto(p, false); }); break;
            case 1: poPozycjach([&](TDmKLVPozycjeDok& p) { return netto(p, true); }); break;
            case 2:
                poPozycjach([](TDmKLVPozycjeDok& p) { return static_cast<long double>(p.GetIloscEfektywna()); });
                break;
            case 3: suma += static_cast<double>(lista->GetNetto()); break;
            case 4: suma += static_cast<double>(lista->GetBrutto() - lista->GetNetto()); break;
            case 5: suma += static_cast<double>(lista->GetBrutto()); break;
            case 6: suma += static_cast<double>(lista->GetNettoMag()); break;
            case 7: suma += static_cast<double>(lista->GetBruttoMag() - lista->GetNettoMag()); break;
            case 8: suma += static_cast<double>(lista->GetBruttoMag()); break;
            case 9: suma += static_cast<double>(lista->GetNettoDet()); break;
            case 10: suma += static_cast<double>(lista->GetBruttoDet() - lista->GetNettoDet()); break;
            case 11: suma += static_cast<double>(lista->GetBruttoDet()); break;
            case 12:
                // Kinds 12 and 13 ask the settled document itself, not the list row, and a row
                // without a document adds nothing.
                if (TDmKLVDokument* d = lista->GetDokument()) suma += static_cast<double>(d->GetDoZaplaty());
                break;
            case 13:
                if (TDmKLVDokument* d = lista->GetDokument()) suma += static_cast<double>(d->GetZaplacono());
                break;
            case 14: suma += static_cast<double>(lista->GetDodRozliczenie()); break;
            case 15: suma += static_cast<double>(lista->GetPomRozliczenie()); break;
            default: break;
        }
    }
    return suma;
}
