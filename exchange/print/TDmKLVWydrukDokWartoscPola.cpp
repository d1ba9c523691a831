// The numeric resolver: normalises a variable name, picks the name set of
// the context and asks it; the position set's "HDR_" rule, the VAT-row,
// payment-due and price-list sets, and the amounts of the related
// documents. The position set itself is TDmKLVWydrukDokWartoscPozycji.cpp.
#include <cstdlib>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/detail/TKLVWyrazeniaPamietane_p.h"
#include "exchange/print/detail/TKLVZbiorNazw_p.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVRozbicieDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/business/TKLVWalutyDokumentu.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {

using Z = TKLVZapytanieNazwy;

// Being refused the right does not stop a lambda: this only marks the result as undefined, and the
// lambda goes on to return a number.
void Straz(Z& z, bool AScisle) { StrazKwot(z, AScisle); }

// The noreturn mark lets WartoscNazwy go on to dereference a pointer after testing it for null,
// with no else branch.
[[noreturn]] void NieznanaNazwa(std::string_view ANazwa) { NieznanaNazwaZmiennej(ANazwa); }

// A VAT-breakdown row of a document, or none when the row is not there.
struct TWiersz {
    // Borrowed from the document, not owned. A null here is the one sign of a missing row, so
    // Indeks means nothing without it.
    const TDmKLVRozbicieDok* Rozbicie = nullptr;
    int Indeks = -1;
    explicit operator bool() const { return Rozbicie != nullptr; }
};

// Gives an empty row for a null document or an index outside 0 to GetIloscStawek() - 1; with three
// rates, index 3 is already empty. The breakdown pointer itself is not tested, so a document
// passed here must have one.
TWiersz Wiersz(TDmKLVDokument* ADokument, int AIndeks) {
    if (ADokument == nullptr || AIndeks < 0) return {};
    const TDmKLVRozbicieDok* r = ADokument->GetRozbicie();
    if (AIndeks >= r->GetIloscStawek()) return {};
    return {r, AIndeks};
}

// The flag is asked before GetDokumentWalutowy() is dereferenced. A null result can go straight
// into Wiersz, which turns it into an empty row and so into a figure of 0.
TDmKLVDokument* Widok(TDmKLVDokument* ADokument) {
    if (ADokument == nullptr || !ADokument->CzyZainicjowanoDokumentWalutowy()) return nullptr;
    return ADokument->GetDokumentWalutowy()->Dokument;
}

enum class TFigura { Netto, Podatek, Brutto };
enum class TCeny { Sprzedazy, Detaliczne, Magazynowe };

// Gross is not read from the breakdown but added up from net and tax, so the three printed figures
// of a row agree: 100 and 23 give 123. A missing row prints 0 instead of raising an error.
long double Figura(const TWiersz& AWiersz, TCeny ACeny, TFigura AFigura) {
    if (!AWiersz) return 0;
    const TDmKLVRozbicieDok& r = *AWiersz.Rozbicie;
    const int i = AWiersz.Indeks;
    long double netto = 0, podatek = 0;
    switch (ACeny) {
        case TCeny::Sprzedazy:
            netto = r.GetNetto(i);
            podatek = r.GetPodatek(i);
            break;
        case TCeny::Detaliczne:
            netto = r.GetNettoDet(i);
            podatek = r.GetPodatekDet(i);
            break;
        case TCeny::Magazynowe:
            netto = r.GetNettoMag(i);
            podatek = r.GetPodatekMag(i);
            break;
    }
    return AFigura == TFigura::Netto ? netto : AFigura == TFigura::Podatek ? podatek : netto + podatek;
}

// Composes the names from parts, so a name in a print template exists only if these loops spell
// it. The lambdas capture by value because the set outlives this function.
TKLVZbiorNazw ZbudujStawki() {
    TKLVZbiorNazw z;
    z.Dodaj("KURS", [](Z& q) { return q.Modul.FKurs; });
    struct TGrupa {
        const char* Przedrostek;  // "", "ORYG", "WAL", "ORYGWAL"
        const char* Przyrostek;   // "", "DET", "MAG" (or "DMAG" for the original's net)
    };
    const char* figury[] = {"NETTO", "PODATEK", "BRUTTO"};
    // Runs parallel to figury: the same index f picks the word in the name and the figure that is
    // read, so both arrays must keep one order.
    const TFigura figuryEnum[] = {TFigura::Netto, TFigura::Podatek, TFigura::Brutto};
    // The printed document's breakdown, then the original's.
    for (int oryg = 0; oryg < 2; ++oryg) {
        for (TCeny ceny : {TCeny::Sprzedazy, TCeny::Detaliczne, TCeny::Magazynowe}) {
            for (int f = 0; f < 3; ++f) {
                // For example oryg = 1, f = 1 and the retail prices give "ORYGPODATEKDET".
                AnsiString nazwa = AnsiString(oryg ? "ORYG" : "") + figury[f];
                if (ceny == TCeny::Detaliczne) nazwa += "DET";
                // The original's warehouse net is named "ORYGNETTODMAG".
                if (ceny == TCeny::Magazynowe) nazwa += oryg && f == 0 ? "DMAG" : "MAG";
                // Retail figures are printed without asking for a right; sale and warehouse
                // figures are guarded.
                const bool straz = ceny != TCeny::Detaliczne;
                const TFigura figura = figuryEnum[f];
                z.Dodaj(nazwa, [oryg, ceny, figura, straz](Z& q) {
                    if (straz) Straz(q, false);
                    TWiersz w = Wiersz(q.Modul.FDokument, q.Modul.FIndeksStawki);
                    if (oryg) {
                        // The original's figure is given only where the printed document has a row
                        // at this index too. The 0.0L keeps both returns of the lambda long
                        // double, which its deduced return type requires.
                        if (!w || q.Modul.FDokumentPowiazany == nullptr) return 0.0L;
                        // The row is matched by index, not by rate. Wiersz checks the range again,
                        // since the related document may have fewer rows.
                        w = Wiersz(q.Modul.FDokumentPowiazany, q.Modul.FIndeksStawki);
                    }
                    return Figura(w, ceny, figura);
                });
            }
        }
    }
    // The currency views: the twin without WAL when the view is missing.
    for (int oryg = 0; oryg < 2; ++oryg) {
        // There are no warehouse names among the currency ones, so only sale and retail prices are
        // walked.
        for (TCeny ceny : {TCeny::Sprzedazy, TCeny::Detaliczne}) {
            for (int f = 0; f < 3; ++f) {
                const AnsiString twin =
                    AnsiString(oryg ? "ORYG" : "") + figury[f] + (ceny == TCeny::Detaliczne ? "DET" : "");
                // Cutting four characters drops "ORYG", so that "ORYGNETTODET" becomes
                // "ORYGWALNETTODET"; without the original, "PODATEK" becomes "WALPODATEK".
                const AnsiString nazwa = AnsiString(oryg ? "ORYGWAL" : "WAL") + twin.substr(oryg ? 4 : 0);
                const TFigura figura = figuryEnum[f];
                z.Dodaj(nazwa, [oryg, ceny, figura, twin](Z& q) -> long double {
                    // Only the related document needs a null test here, because WartoscNazwy
                    // refuses every name of this set when FDokument is null.
                    TDmKLVDokument* zrodlo = oryg ? q.Modul.FDokumentPowiazany : q.Modul.FDokument;
                    if (oryg && zrodlo == nullptr) return 0;
                    // Context 9 leads back to this same set, so the twin is found here and applies
                    // its own guard. That is why the guard below stands after this return.
                    if (!zrodlo->CzyZainicjowanoDokumentWalutowy())
                        return q.Modul.WartoscPola(twin, 9, q.BezPrzeliczenia);
                    if (ceny == TCeny::Sprzedazy) Straz(q, false);
                    return Figura(Wiersz(Widok(zrodlo), q.Modul.FIndeksStawki), ceny, figura);
                });
            }
        }
    }
    return z;
}

TKLVZbiorNazw ZbudujDoZaplaty() {
    TKLVZbiorNazw z;
    // Makes one reader for each pair of flags. The flags are copied into the returned lambda,
    // since the parameters are gone by the time it runs.
    auto pole = [](bool ANaleznosc, bool APozostalo) {
        return [ANaleznosc, APozostalo](Z& q) -> long double {
            const TKLVDokDoZaplaty* d = q.Modul.FPlatnosciNaDzien;
            // A row of the other kind gives 0, so the payables and receivables columns can both be
            // printed for every row and each total counts only its own kind.
            if (d == nullptr || d->Naleznosc != ANaleznosc) return 0;
            return APozostalo ? d->PozostaloDoZaplaty : d->Wartosc;
        };
    };
    z.Dodaj("WARTOSCZOBOWIAZAN", pole(false, false));
    z.Dodaj("POZOSTALOZOBOWIAZAN", pole(false, true));
    z.Dodaj("WARTOSCNALEZNOSCI", pole(true, false));
    z.Dodaj("POZOSTALONALEZNOSCI", pole(true, true));
    return z;
}

// Nothing is checked here: FWierszeCennika must be set and FWierszCennika must be a valid index
// into it before a name of contexts 2 or 3 is asked.
const TKLVWierszCennika& WierszCennika(Z& z) {
    return (*z.Modul.FWierszeCennika)[static_cast<size_t>(z.Modul.FWierszCennika)];
}
long double CenaBruttoCennika(Z& z) {
    const TKLVWierszCennika& w = WierszCennika(z);
    return TxfTools::Round(NettoDoBrutto(static_cast<short>(w.Stawka), w.Cena), 2);
}

TKLVZbiorNazw ZbudujWierszCennika() {
    TKLVZbiorNazw z;
    z.Dodaj("ILOSC", [](Z& q) { return WierszCennika(q).Ilosc; });
    // The caller holds the goods buffer on the row's goods.
    z.Dodaj("STAN", [](Z& q) {
        // Stock on a price-list row is guarded by the strict amounts right, unlike the position
        // set, which asks right 26 for the same two names.
        Straz(q, true);
        return OdczytajIloscZPola(q.Modul.GetWykazy()->GetBuforTowarow()->Pole("Stan"), true);
    });
    z.Dodaj("STANMAG", [](Z& q) {
        Straz(q, true);
        // The goods come from the price-list row but the warehouse from the printed document,
        // which WartoscNazwy has already found to be there.
        return q.Modul.WczytajStanyMagazynowe(WierszCennika(q).TowId, q.Modul.FDokument->GetMagId());
    });
    z.Dodaj("CENAN", [](Z& q) {
        Straz(q, false);
        return TxfTools::Round(WierszCennika(q).Cena, 2);
    });
    z.Dodaj("CENAB", [](Z& q) {
        Straz(q, false);
        return CenaBruttoCennika(q);
    });
    z.Dodaj("NETTO", [](Z& q) {
        Straz(q, false);
        // Starts from the price rounded as CENAN prints it, so the line value belongs to the price
        // the reader sees.
        return ObliczWartoscNetto(WierszCennika(q).Ilosc, TxfTools::Round(WierszCennika(q).Cena, 2));
    });
    z.Dodaj("BRUTTO", [](Z& q) {
        Straz(q, false);
        // The helper is named for net but is given the gross price here. BRUTTO is therefore
        // counted from the price CENAB prints, not from NETTO plus tax, and the two ways can
        // differ by rounding.
        return ObliczWartoscNetto(WierszCennika(q).Ilosc, CenaBruttoCennika(q));
    });
    // The row's goods, whatever position of the printed document is current.
    const char* logistyka[] = {"ILEWCALOSCI", "WAGA", "SZEROKOSC", "WYSOKOSC", "GLEBOKOSC"};
    // The index is also the selector WczytajDaneLogistyczne receives, from 0 for "ILEWCALOSCI" to
    // 4 for "GLEBOKOSC", so reordering the array would change what each name prints.
    for (int co = 0; co < 5; ++co)
        z.Dodaj(logistyka[co], [co](Z& q) { return q.Modul.WczytajDaneLogistyczne(WierszCennika(q).TowId, co); });
    return z;
}

// The totals are only read here, so they must have been summed before these names are asked. This
// is the one set that WartoscNazwy also serves without a document.
TKLVZbiorNazw ZbudujCennik() {
    TKLVZbiorNazw z;
    z.Dodaj("NETTO", [](Z& q) {
        Straz(q, false);
        return q.Modul.FSumaCennika1;
    });
    z.Dodaj("BRUTTO", [](Z& q) {
        Straz(q, false);
        return q.Modul.FSumaCennika2;
    });
    return z;
}

bool Jeden(int AKontekst, std::initializer_list<int> AKonteksty) {
    for (int k : AKonteksty)
        if (k == AKontekst) return true;
    return false;
}

}  // namespace

// Remembers the type of one document, recognised by its address. A type changed later on the same
// object would not be noticed, so an instance should live no longer than the type is sure to stay
// the same.
int TKLVTypDokumentu::Typ(const TDmKLVDokument& ADokument) {
    if (FDokument != &ADokument) {
        FTyp = ADokument.GetTypDok();
        FDokument = &ADokument;
    }
    return FTyp;
}

// Dereferences FDokument, so a caller must know that there is a document; StrazKwot tests that
// first.
int TKLVZapytanieNazwy::TypDok() { return Typy.Typ(*Modul.FDokument); }

void StrazKwot(TKLVZapytanieNazwy& AZapytanie, bool AScisle) {
    TDmKLVWydrukDok& modul = AZapytanie.Modul;
    // The null test has to come first, as TypDok() reads the document. Without a document no right
    // is asked, which lets the price-list totals through.
    const bool ma = modul.FDokument == nullptr || modul.CzyMaUprawnienie(AScisle, AZapytanie.TypDok());
    // The flag is only ever cleared here, never set. A refusal in a nested evaluation therefore
    // still marks the outer result, and whoever starts an evaluation has to set the flag
    // beforehand.
    if (!ma) modul.FWynikOkreslony = false;
}

void NieznanaNazwaZmiennej(std::string_view ANazwa) {
    throw EKLVPrintError(KLV_PRN_NIEZNANA_ZMIENNA, nullptr, AnsiString(ANazwa));
}

// Built on the first call and kept to the end of the program, so the Zbior and Wpis pointers that
// RozwiazNazwe hands out stay valid. The other set getters work the same way.
const TKLVZbiorNazw& ZbiorNazwStawki() {
    static const TKLVZbiorNazw zbior = ZbudujStawki();
    return zbior;
}
const TKLVZbiorNazw& ZbiorNazwDoZaplaty() {
    static const TKLVZbiorNazw zbior = ZbudujDoZaplaty();
    return zbior;
}
const TKLVZbiorNazw& ZbiorNazwWierszaCennika() {
    static const TKLVZbiorNazw zbior = ZbudujWierszCennika();
    return zbior;
}
// WartoscNazwy compares against this address to recognise the price-list totals, so the getter
// must keep returning one and the same object.
const TKLVZbiorNazw& ZbiorNazwCennika() {
    static const TKLVZbiorNazw zbior = ZbudujCennik();
    return zbior;
}

namespace {

// The working name: trimmed and upper-cased in one pass.
AnsiString NazwaRobocza(std::string_view ANazwa) {
    // The kept part is the half-open range from od to do_: "  netto " gives 2 and 7, hence
    // "NETTO", and a name of blanks gives an empty one. Bytes are compared as unsigned, because
    // national letters above 127 may be negative as char and would be cut off as blanks.
    size_t od = 0, do_ = ANazwa.size();
    while (od < do_ && static_cast<unsigned char>(ANazwa[od]) <= ' ') ++od;
    while (do_ > od && static_cast<unsigned char>(ANazwa[do_ - 1]) <= ' ') --do_;
    AnsiString nazwa(do_ - od, '\0');
    for (size_t i = od; i < do_; ++i) nazwa[i - od] = AnsiUpperChar(ANazwa[i]);
    return nazwa;
}

}  // namespace

namespace {

// The name set of a context; null for a context that has none. A position
// band's set also passes a name it does not know through "HDR_".
const TKLVZbiorNazw* ZbiorKontekstu(int AKontekst, bool& ANaglowek) {
    // Set before the first return, so the caller has a defined flag on every path.
    ANaglowek = false;
    if (Jeden(AKontekst, {6, 7, 8})) return &ZbiorNazwDokumentu();
    if (AKontekst == 9) return &ZbiorNazwStawki();
    if (AKontekst == 20) return &ZbiorNazwRozliczenia();
    if (Jeden(AKontekst, {11, 12, 10, 21, 22})) {
        ANaglowek = true;
        return &ZbiorNazwPozycji();
    }
    if (AKontekst == 25) return &ZbiorNazwDoZaplaty();
    if (Jeden(AKontekst, {3, 2})) return &ZbiorNazwWierszaCennika();
    if (Jeden(AKontekst, {0, 1})) return &ZbiorNazwCennika();
    // The error is left to WartoscNazwy, which knows the name as the caller gave it.
    return nullptr;
}

}  // namespace

// Depends on the name and the context alone and reads no document, so one result can serve many
// records. A failure is told by a null Zbior (context without names) or a null Wpis (name not in
// the set).
TKLVNazwaWKontekscie RozwiazNazwe(std::string_view ANazwa, int AKontekst) {
    TKLVNazwaWKontekscie wynik;
    wynik.Kontekst = AKontekst;
    wynik.Nazwa = NazwaRobocza(ANazwa);
    bool naglowek = false;
    wynik.Zbior = ZbiorKontekstu(AKontekst, naglowek);
    if (wynik.Zbior == nullptr) return wynik;
    // The context's own set is asked first, so "HDR_" is tried only for a name the position set
    // lacks.
    wynik.Wpis = wynik.Zbior->Znajdz(wynik.Nazwa);
    // A position band can print any document-level variable.
    if (wynik.Wpis != nullptr || !naglowek || TxTools::NCompare(wynik.Nazwa, "HDR_", 4, true) != 0) return wynik;
    // Zbior stays the position set although Wpis will come from the document set. WartoscNazwy
    // uses Zbior only to test for null and for the price-list totals.
    wynik.PrzezNaglowek = true;
    wynik.Kontekst = 6;
    // The rest is normalised again because blanks may follow the prefix: "HDR_ NETTO" leaves "
    // NETTO" here and "NETTO" as the working name.
    wynik.NazwaPodana = wynik.Nazwa.substr(4);
    wynik.Nazwa = NazwaRobocza(wynik.NazwaPodana);
    // May still be null; the error then names the variable without its prefix.
    wynik.Wpis = ZbiorNazwDokumentu().Znajdz(wynik.Nazwa);
    return wynik;
}

long double TDmKLVWydrukDok::WartoscNazwy(const TKLVNazwaWKontekscie& ANazwa, std::string_view ANazwaPodana,
                                          bool ABezPrzeliczenia, TKLVTypDokumentu& ATypy) {
    if (ANazwa.Zbior == nullptr) NieznanaNazwa(ANazwaPodana);
    // Names that read the document need one; without it none is defined.
    if (FDokument == nullptr && ANazwa.Zbior != &ZbiorNazwCennika()) NieznanaNazwa(ANazwaPodana);
    // A name reached through "HDR_" is the document's own, asked as the
    // document's band asks it.
    if (ANazwa.PrzezNaglowek) {
        // Replaced before the Wpis test below, so an unknown "HDR_X" is reported as "X".
        ANazwaPodana = ANazwa.NazwaPodana;
        ABezPrzeliczenia = false;
    }
    if (ANazwa.Wpis == nullptr) NieznanaNazwa(ANazwaPodana);
    // A true from the caller is kept. Otherwise the four document types listed turn it on by
    // themselves, and for any other type it stays false.
    if (!ABezPrzeliczenia && FDokument != nullptr) {
        const int typ = ATypy.Typ(*FDokument);
        ABezPrzeliczenia = typ == 51 || typ == 121 || typ == 43 || typ == 15;
    }
    // Carries the resolved context, 6 for a "HDR_" name, so that a lambda asking another name in
    // the same context searches the set it came from itself.
    TKLVZapytanieNazwy zapytanie{*this, ANazwa.Kontekst, ABezPrzeliczenia, ANazwa.Nazwa, ANazwaPodana, ATypy};
    return ANazwa.Wpis->Wartosc(zapytanie);
}

// The one-off form, which the lambdas also use to ask for another name. Each call resolves the
// name anew and starts with an empty type memory.
long double TDmKLVWydrukDok::WartoscPola(std::string_view ANazwa, int AKontekst, bool ABezPrzeliczenia) {
    TKLVTypDokumentu typy;
    return WartoscNazwy(RozwiazNazwe(ANazwa, AKontekst), ANazwa, ABezPrzeliczenia, typy);
}

// Reads a text such as "NETTO_2": a field, an underscore and the number of a document. A text with
// no underscore, or one that starts with it, gives 0 and no error.
long double TDmKLVWydrukDok::WartoscPolaDokumentuPowiazanego(const AnsiString& ATekst) {
    const size_t podkreslenie = ATekst.find('_');
    if (podkreslenie == AnsiString::npos || podkreslenie == 0) return 0;
    const AnsiString numerTekst = Trim(ATekst.substr(podkreslenie + 1));
    // Nine digits at most keep the number within int for atoi, as 999999999 still fits. Blanks
    // around the number were trimmed, but a sign or an inner blank makes it an error.
    bool liczba = !numerTekst.empty() && numerTekst.size() <= 9;
    for (char c : numerTekst) liczba = liczba && c >= '0' && c <= '9';
    if (!liczba) throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, nullptr, ATekst);
    const int numer = std::atoi(numerTekst.c_str());
    TDmKLVDokument* dokument = nullptr;
    if (numer == 1) {
        dokument = FDokument;
    } else if (numer == 2 || (numer >= 4 && numer <= 8)) {
        // Numbers 2 and 4 to 8 map to slots 0 and 2 to 6. These documents are required, so an
        // empty slot is an error.
        dokument = FDokumentyPowiazane[static_cast<size_t>(numer - 2)];
        if (dokument == nullptr) throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, nullptr, ATekst);
    } else if (numer == 3) {
        // Number 3 is read only with FPrawo74 set; otherwise it gives 0 without looking at its
        // slot.
        if (!FPrawo74) return 0;
        dokument = FDokumentyPowiazane[1];
        if (dokument == nullptr) throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, nullptr, ATekst);
    } else if (numer >= 9 && numer <= 17) {
        // Numbers 9 to 17 map to slots 7 to 15 and are optional: an empty slot gives 0.
        dokument = FDokumentyPowiazane[static_cast<size_t>(numer - 2)];
        if (dokument == nullptr) return 0;
    } else {
        throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, nullptr, ATekst);
    }
    // Reached with null only for number 1, when nothing is being printed.
    if (dokument == nullptr) return 0;
    // Keeps the underscore, so "NETTO_2" leaves "NETTO_".
    const AnsiString nazwa = ATekst.substr(0, podkreslenie + 1);
    // The name has its only underscore at the end and every prefix tested ends in one, so a match
    // means the whole name: "NETTO_" does not match "NETTODET_". Case is not folded, so the field
    // must be written in capitals.
    auto jest = [&](const AnsiString& APrefiks) { return nazwa.compare(0, APrefiks.size(), APrefiks) == 0; };
    // KWOTA10_ .. KWOTA12_ before KWOTA1_, which begins them.
    for (int n = 12; n >= 1; --n)
        if (jest("KWOTA" + IntToStr(n) + "_")) return dokument->GetKwota(n);
    if (jest("NETTO_")) return dokument->GetNetto();
    if (jest("PODATEK_")) return dokument->GetPodatek();
    if (jest("NETTOUSLUGI_")) return dokument->GetNettoUslugi();
    if (jest("PODATEKUSLUGI_")) return dokument->GetPodatekUslugi();
    if (jest("NETTODET_")) return dokument->GetNettoDet();
    if (jest("PODATEKDET_")) return dokument->GetPodatekDet();
    if (jest("NETTOMAG_")) return dokument->GetNettoMag();
    if (jest("PODATEKMAG_")) return dokument->GetPodatekMag();
    if (jest("NETTODETUSLUGI_")) return dokument->GetNettoDetUslugi();
    if (jest("PODATEKDETUSLUGI_")) return dokument->GetPodatekDetUslugi();
    if (jest("NETTOMAGUSLUGI_")) return dokument->GetNettoMagUslugi();
    if (jest("PODATEKMAGUSLUGI_")) return dokument->GetPodatekMagUslugi();
    for (int n = 1; n <= 6; ++n)
        if (jest("PARAM" + IntToStr(n) + "_")) return dokument->GetParam(n);
    if (jest("OPCJA3_")) return dokument->GetOpcja(3);
    if (jest("OPCJA4_")) return dokument->GetOpcja(4);
    // The sums over the document's amounts per currency.
    const bool wDomowej = jest("SWALUTYPLN_");
    if (wDomowej || jest("SWALUTY_")) {
        const TKLVWalutyDokumentu* kwoty = dokument->GetWaluty();
        long double suma = 0;
        // The amounts are added as they stand, with no conversion here; a document without any
        // gives 0.
        for (int i = 0; i < kwoty->GetIlosc(); ++i) suma += wDomowej ? kwoty->GetDokKwota(i) : kwoty->GetWalKwota(i);
        return suma;
    }
    // An unknown field is an error only once its document was found. With an empty optional slot
    // the same text has already given 0.
    throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, nullptr, ATekst);
}
