// The position resolver: expands the Poz... and Prt... keywords of a
// lines-band field for the line being placed. The lines-band handler has
// made the position current and holds the goods buffer on the line's
// goods; everything here reads memory: the position, the goods buffer, the
// batch row and the printout's caches.
#include <functional>
#include <vector>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVSlowaKluczowe.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/TKLVWierszPartii.h"
#include "exchange/print/detail/TKLVPolaRekordu_p.h"
#include "exchange/print/detail/TekstWydruku_p.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxfTools.h"
#include "library/print/TMPrintField.h"
#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDanePaliwa.h"
#include "outside/business/TKLVDaneZGenZam.h"
#include "outside/business/TKLVDodatkoweDanePozycji.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVMarza.h"
#include "outside/business/TKLVPowodyKorekty.h"
#include "outside/business/TKLVPozycjeParagonow.h"
#include "outside/business/TKLVRabatKontrahenta.h"
#include "outside/business/TKLVRozliczanaDostawaPrasy.h"
#include "outside/business/TKLVSubsys.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace {

using K = TKLVKontekstRekordu;
using TObsluga = std::function<void(K&)>;
using TSlowoPozycji = TKLVSlowoRekordu;

// A position text when it is not empty, else the goods field.
void TekstLubTowar(K& k, int AZnaczenie, const char* APole) {
    const AnsiString tekst = k.TekstPoz(AZnaczenie);
    k.Dopisz(!tekst.empty() ? tekst : k.Towar(APole));
}

// "PozGdy(" blocks inside "PozGdy(" blocks: a template deeper than this is
// refused instead of growing the stack with its nesting.
constexpr int NajwiekszaGlebokosc = 32;
constexpr int ParametrTrybuMarzy = 1;
// The Zntx constants are the numbers given to TekstPoz; each picks one stored text of the
// position. They have to agree with the numbers under which those texts were saved.
constexpr int ZntxKomentarz1 = 0;
constexpr int ZntxDaneParagonu = 11;
constexpr int ZntxTerminWaznosci = 12;
constexpr int ZntxKomentarz2 = 13;
constexpr int ZntxDaneSubsys = 15;
constexpr int ZntxNazwa = 37;
constexpr int ZntxGrupaGTU = 54;
constexpr int ZntxKodCN = 79;
constexpr int ZntxIndeks2 = 80;
constexpr int ZntxJM = 81;

AnsiString Data(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }
AnsiString Czas(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmtTimeHM); }

AnsiString TekstRabatu(double AProcent) {
    // Uses the same constructor flags and format arguments as the PozRb( keyword, so a stored
    // discount and a computed one look alike. Change both together.
    TKLVRabatKontrahenta rabat(true, false);
    rabat.SetWartosc(AProcent);
    return rabat.TekstFormatowany(2, true, false);
}

// The discount of the current position of APozycje; false without one.
bool Rabat(const TDmKLVPozycjeDok* APozycje, double& AProcent) {
    // A negative index means that no position is current, so there is no discount to read.
    // AProcent is then left as it was.
    if (APozycje == nullptr || APozycje->GetIndeks() < 0) return false;
    AProcent = APozycje->GetRabatProcentowy();
    return true;
}

void DopiszRabat(K& k, const TDmKLVPozycjeDok* APozycje) {
    double procent = 0;
    if (Rabat(APozycje, procent)) k.Dopisz(TekstRabatu(procent));
}

struct TDanePar {
    int Flaga = 0, Numer1 = 0, Numer2 = 0;
    AnsiString NrParagonu, NrSystemowy, NrFiskalny;
    TDateTime Data = 0;
};
bool DanePar(K& k, TDanePar& ADane) {
    // All the receipt keywords decode the same position text, each on its own call. When the text
    // does not decode the result is false and the keyword prints nothing, so the default values in
    // ADane are not printed.
    return DekodujDanePozycjiPar(ADane.Flaga, ADane.Numer1, ADane.Numer2, ADane.NrParagonu, ADane.Data,
                                 ADane.NrSystemowy, ADane.NrFiskalny, k.TekstPoz(ZntxDaneParagonu));
}

AnsiString Zgrzewki(long double AIlosc, double AWZgrzewce, bool AFormat) {
    // With packs of 6 a quantity of 24 reads as 4 x 6, and 27 as 4.5 x 6: a part of a pack stays
    // in the first number. Without a positive pack size the plain quantity is printed, which also
    // keeps the division away from zero.
    if (AWZgrzewce > 0) return TekstIlosci(AIlosc / AWZgrzewce, AFormat) + " x " + TekstIlosci(AWZgrzewce, AFormat);
    return TekstIlosci(AIlosc, AFormat);
}

// The a:b argument of the discount and margin keywords, or "--" when the
// modifier cannot compute; nothing when either value is withheld.
template <typename FOblicz>
void Modyfikator(K& k, FOblicz AOblicz) {
    long double a = 0, b = 0;
    if (!k.Modul.ObliczDwaWyrazenia(k.Tekst, k.Pozycja, a, b, 10)) return;
    AnsiString tekst;
    // AOblicz fills tekst while the condition is evaluated, and the conditional operator reads
    // tekst only after that.
    k.Dopisz(AOblicz(static_cast<double>(a), static_cast<double>(b), tekst) ? tekst : AnsiString("--"));
}

// Declared ahead because PozGdy expands its block with the very list that contains PozGdy.
const std::vector<TSlowoPozycji>& SlowaPozycji();

void PozGdy(K& k) {
    // The field itself runs at depth 0 and each nested block adds 1, so depths 0 to 31 are
    // expanded and a block at depth 32 stops the printout with an error.
    if (k.Glebokosc >= NajwiekszaGlebokosc) throw EKLVPrintError(KLV_PRN_ZLY_WARUNEK, nullptr, k.Tekst);
    const bool spelniony = k.Modul.SprawdzWarunek(k.Tekst, k.Pozycja, 11);
    bool maPolaPozycji = false;
    // The block is read before the condition is looked at, because reading it moves the position
    // past its end. If a false condition returned earlier, the scan would go on inside the block
    // and print it.
    const TKLVTekstPola blok = k.RozwinBlok(maPolaPozycji);
    if (!spelniony) return;
    // Plain text needs no second scan; it is appended as a piece together with its marks for
    // values.
    if (!maPolaPozycji) {
        k.Wynik.Dopisz(blok);
        return;
    }
    // The block's position keywords are expanded into the field as it
    // stands, so a keyword in the block that replaces the field's text
    // replaces what came before the block too; the values already in the
    // field are never read again.
    k.RozwinWPolu(SlowaPozycji(), blok);
}

// The goods buffer held on the current position's goods for one read;
// afterwards it shows the line's goods again, held as the caller held it.
// A failure prints nothing.
template <typename FCzytaj>
void NaTowarzePozycji(K& k, FCzytaj ACzytaj) {
    TKLVBuforTowarow& bufor = k.Bufor();
    // Has to be asked before the lock below, which would make the answer true in every case.
    const bool trzymany = bufor.GetZablokowany();
    try {
        bufor.ZablokujNaTowarze(k.Poz().GetTowId());
        ACzytaj(bufor);
    } catch (const std::exception&) {
        // The value is missing; the field goes on without it.
    }
    // The order matters: release, move back, then hold again. With line goods 10 held and position
    // goods 25 the buffer is locked on 25, read, released, set to 10 and locked on 10. The lock is
    // renewed only if the buffer did return to the line's goods and was held on entry.
    bufor.Odblokuj();
    if (bufor.UstawSieNaTowarze(k.TowId) && trzymany) bufor.ZablokujNaTowarze(k.TowId);
}

// The batch row's fields: only on a batch sub-line, texts trimmed, a date
// only when its day is not zero.
void PoleTekstuPartii(K& k, AnsiString TKLVWierszPartii::*APole) {
    if (k.Modul.FWierszPartii && k.Modul.FPartia != nullptr) k.Dopisz(Trim(k.Modul.FPartia->*APole));
}
void PoleDatyPartii(K& k, TDateTime TKLVWierszPartii::*APole, int ACzesc) {
    if (!k.Modul.FWierszPartii || k.Modul.FPartia == nullptr) return;
    // The time of day is cut off before the test, so a stored value that has a time but no day
    // counts as empty.
    const TDateTime dzien = TdtTools(k.Modul.FPartia->*APole).Date();
    // A day is a whole number held in floating point, so anything under 0.1 is day zero and prints
    // nothing.
    if (dzien < 0.1) return;
    k.Dopisz(ACzesc < 0 ? Data(dzien) : TekstCzesciDaty(ACzesc, dzien));
}

const char* const NapisNumeryPartii = "Numery partii: ";

// The issue of a press position: of its own additional data on a delivery
// (kind 81, ADostawa false), else of the delivery a return (kind 82)
// settles first; false when the position has none.
struct TDostawaPrasy {
    int NrWydania = 0;
    AnsiString Dodatek, NrDostawy;
    TDateTime DataDostawy = 0;
};
// ADostawa82 limits the answer to returns: PozNrWyd and PozDodatek pass false and work for kinds
// 81 and 82, while the delivery number and date pass true and print nothing for kind 81, where
// NrDostawy and DataDostawy would not be filled in.
bool DostawaPrasy(K& k, TDostawaPrasy& ADostawa, bool ADostawa82) {
    TDmKLVWydrukDok& m = k.Modul;
    const TDmKLVPozycjeDok& poz = k.Poz();
    // A delivery position with both quantities zero does not use its own data; it falls through to
    // the test below and, not being kind 82, gives false.
    if (!ADostawa82 && m.FTypDok == 81 && poz.GetCzySaDodatkoweDanePozycji() &&
        (poz.GetIloscPlus() != 0 || poz.GetIloscMinus() != 0)) {
        const TKLVDodatkoweDanePozycji& d = m.FDokument->GetPozycje()->GetDodatkoweDanePozycji();
        if (d.Rodzaj != 0) return false;
        TKLVDodatkoweDanePozycji::DekodujNrWydaniaIDodatek(ADostawa.NrWydania, ADostawa.Dodatek, d.NrWydaniaIDodatek);
        return true;
    }
    if (m.FTypDok != 82 || !poz.GetCzySaDodatkoweDanePozycji()) return false;
    const TKLVDodatkoweDanePozycji& d = m.FDokument->GetPozycje()->GetDodatkoweDanePozycji();
    // Entry 0 of the settled batches is read below, so there must be at least one.
    if (d.GetIleRozliczenPartii() < 1) return false;
    // The shop id counts only when the document is a copy from a shop; -1 stands for no shop.
    const int sklep = m.FDokument->GetKopiaZeSklepu() ? m.FDokument->GetSklepIdKopii() : -1;
    return TKLVRozliczanaDostawaPrasy::ZnajdzLubDodaj(&m.FDostawyPrasy, m.GetWykazy(), sklep, d.GetPrtDokId(0),
                                                      d.GetKolejnosc(0), ADostawa.NrDostawy, ADostawa.DataDostawy,
                                                      ADostawa.NrWydania, ADostawa.Dodatek, 0);
}

// A sale of fuel (receipt, invoice and the like) whose position carries its
// own dispenser and hose.
bool DaneSprzedazyPaliwa(K& k) {
    const int typ = k.Modul.FDokument->GetTypDok();
    // The type is tested first and the additional data second. Both must hold before the caller
    // may read the position's own Dystrybutor or KodWeza.
    return (typ == 21 || typ == 5 || typ == 33 || typ == 10) && k.Poz().GetCzySaDodatkoweDanePozycji();
}

// The generated-order data of the position; false when it has none or it
// does not decode.
bool DaneZGenZam(K& k, double (&AWartosci)[7], double& AProponowana) {
    // AWartosci is a reference to an array of exactly seven numbers, so the compiler refuses a
    // buffer of another length. On false the contents must not be used.
    const AnsiString tekst = k.TekstPoz(KLV_ZNTX_POZ_DANE_GEN_ZAM);
    return !tekst.empty() && DekodujDaneZGenZam(AWartosci, AProponowana, tekst);
}

// Builds the whole table of position keywords. It runs once, so the handlers may capture
// constants, names and member pointers but nothing about a line; that comes in through k.
// RozwinSlowo takes the first entry that matches, so an entry's place in the list can matter.
std::vector<TSlowoPozycji> ZbudujSlowa() {
    std::vector<TSlowoPozycji> s;
    // AFormat says whether the keyword may be followed by the format mark; what was found in the
    // template reaches the handler as k.Format. A handler that reads k.Format therefore has to be
    // added with true.
    auto dodaj = [&s](const char* ANazwa, TObsluga AObsluga, bool AFormat = false) {
        s.push_back({ANazwa, AFormat, std::move(AObsluga)});
    };
    // Keeps just the pointer to the field name. That is enough because the names are string
    // literals, which last as long as the program.
    auto towar = [](const char* APole) { return [APole](K& k) { k.Dopisz(k.Towar(APole)); }; };

    dodaj("PozLP", [](K& k) { k.Dopisz(IntToStr(k.Nr)); });
    dodaj("PozNazwa", [](K& k) { TekstLubTowar(k, ZntxNazwa, "Nazwa"); });
    dodaj("PozArtNazwa", polarekordu::NazwaArtykulu);
    dodaj("PozAsortyment", towar("Asortyment"));
    dodaj("PozSkrot", towar("Skrot"));
    dodaj("PozId", towar("TowId"));
    dodaj("PozKodZWaga", towar("Kod"));
    dodaj("PozKodDlaZamowien", [](K& k) { k.Dopisz(k.Modul.PodajKodTowaruDlaZamowien(k.TowId)); });
    dodaj("PozKodBezWagi", [](K& k) { polarekordu::KodBezWagi(k, false); });
    // The difference from PozKodBezWagi is the true: the print field is also realigned according
    // to whether the code was shortened.
    dodaj("PozKodAuto", [](K& k) { polarekordu::KodBezWagi(k, true); });
    // The opening bracket is part of the keyword's name, so the handler starts reading directly at
    // the first character of the argument.
    dodaj("PozKody(", [](K& k) { polarekordu::Kody(k, k.TowId); });
    dodaj("PozProducentNazwa", towar("ProducentNazwa"));
    dodaj("PozProducentSkrot", towar("ProducentSkrot"));
    dodaj("PozIndeks1", towar("Indeks1"));
    dodaj("PozIndeks2", [](K& k) { TekstLubTowar(k, ZntxIndeks2, "Indeks2"); });
    dodaj("PozOpis1", towar("Opis1"));
    dodaj("PozOpis2", towar("Opis2"));
    dodaj("PozOpis3", towar("Opis3"));
    dodaj("PozOpis4", towar("Opis4"));
    dodaj("PozCKU", towar("CKU"));
    dodaj("PozKodCN", [](K& k) { TekstLubTowar(k, ZntxKodCN, "KodCN"); });
    // Asks for the notes of the position's goods and not of k.TowId, the goods on which the line's
    // buffer is held. PozCNPKWiU and PozIloscProponowana follow the position in the same way.
    dodaj("PozNotatki", [](K& k) { k.Dopisz(k.Modul.WczytajNotatkiTowarow(k.Poz().GetTowId())); });
    dodaj("PozJM", [](K& k) { TekstLubTowar(k, ZntxJM, "JM"); });
    dodaj("PozKodSklepu", towar("KodSklepu"));
    dodaj("PozKrajPochodzenia", towar("KrajPochodzenia"));
    dodaj("PozKategoria", polarekordu::Kategoria);
    dodaj("PozLokalizacja", towar("Lokalizacja"));

    dodaj("PozStawka", [](K& k) {
        TDmKLVDokument* dok = k.Poz().GetDokument();
        // With a document the rate text comes from the same routine as PozOrygStawka, so the two
        // can be compared on a correction; without one the rate is named from the position's
        // number.
        k.Dopisz(dok != nullptr ? TKLVPowodyKorekty::GetTekstStawkiDlaPozycjiDok(dok, false)
                                : NazwaStawkiVat(static_cast<int16_t>(k.Poz().GetStawka()), false));
    });
    dodaj("PozOrygStawka", [](K& k) {
        if (k.Modul.FDokumentPowiazany != nullptr)
            k.Dopisz(TKLVPowodyKorekty::GetTekstStawkiDlaPozycjiDok(k.Modul.FDokumentPowiazany, false));
    });
    dodaj("PozSubsys", [](K& k) {
        AnsiString tekst1, tekst2;
        int w1 = 0, w2 = 0;
        // The decoder fills four values and the keyword prints just the first. Data that does not
        // decode prints nothing.
        if (TKLVSubsys::DekodujSubsysZEdi(tekst1, tekst2, w1, w2, k.TekstPoz(ZntxDaneSubsys))) k.Dopisz(tekst1);
    });
    dodaj("PozNrParagonu", [](K& k) {
        TDanePar d;
        if (DanePar(k, d)) k.Dopisz(d.NrParagonu);
    });
    dodaj("PozNrSysParagonu", [](K& k) {
        TDanePar d;
        if (DanePar(k, d)) k.Dopisz(d.NrSystemowy);
    });
    dodaj("PozNrFiskParagonu", [](K& k) {
        TDanePar d;
        if (DanePar(k, d)) k.Dopisz(d.NrFiskalny);
    });
    dodaj("PozDataParagonu", [](K& k) {
        TDanePar d;
        if (DanePar(k, d)) k.Dopisz(Data(d.Data));
    });
    dodaj("PozRbProc", [](K& k) { DopiszRabat(k, &k.Poz()); });
    dodaj("PozWalRbProc", [](K& k) {
        TDmKLVPozycjeDok* walutowe = k.Modul.GetPozycjeWalutowe();
        // Without currency positions the ordinary discount is printed, so the keyword is not blank
        // on a document in the home currency.
        DopiszRabat(k, walutowe != nullptr ? walutowe : &k.Poz());
    });
    dodaj("PozOrygRbProc", [](K& k) {
        if (k.Modul.FDokumentPowiazany != nullptr) DopiszRabat(k, k.Modul.FDokumentPowiazany->GetPozycje());
    });
    dodaj("PozWalOrygRbProc", [](K& k) {
        TDmKLVDokument* oryginal = k.Modul.FDokumentPowiazany;
        if (oryginal == nullptr) return;
        // Asks first whether the currency document has been initialised, and uses the original's
        // own positions when it has not.
        TDmKLVDokument* zrodlo =
            oryginal->CzyZainicjowanoDokumentWalutowy() ? oryginal->GetDokumentWalutowy()->Dokument : oryginal;
        DopiszRabat(k, zrodlo->GetPozycje());
    });
    dodaj("PozRb(", [](K& k) {
        Modyfikator(k, [](double a, double b, AnsiString& ATekst) {
            TKLVRabatKontrahenta rabat(true, false);
            if (!rabat.ObliczRabat(a, b, nullptr)) return false;
            ATekst = rabat.TekstFormatowany(2, true, false);
            return true;
        });
    });
    dodaj("PozMarza(", [](K& k) {
        // The setting is read at each print, not when the table is built, so a changed parameter
        // takes effect. Any value other than zero becomes mode 1.
        const int tryb = k.Modul.GetWykazy()->Parametr(ParametrTrybuMarzy, true)->GetAsInteger() != 0 ? 1 : 0;
        Modyfikator(k, [tryb](double a, double b, AnsiString& ATekst) {
            TKLVMarza marza(tryb);
            if (!marza.ObliczMarze(a, b, nullptr)) return false;
            ATekst = marza.TekstFormatowany(2, true, false);
            return true;
        });
    });
    dodaj("PozMarzaNB(", [](K& k) {
        // The rate is taken from the position here and captured by value, since the modifier
        // passes on no more than the two numbers and the text.
        const int stawka = k.Poz().GetStawka();
        Modyfikator(k, [stawka](double a, double b, AnsiString& ATekst) {
            TKLVMarzaNB marza;
            if (!marza.ObliczMarze(a, b, stawka, nullptr)) return false;
            ATekst = marza.TekstFormatowany(2, true, false);
            return true;
        });
    });
    dodaj(
        "PozIlosc(",
        [](K& k) {
            long double v = 0;
            // The context number goes on to the expression evaluator: 11 for quantities, 10 for
            // amounts and 12 for PozPrec(. When no value comes back the keyword prints nothing.
            if (k.Wyrazenie(11, v)) k.Dopisz(TekstIlosci(v, k.Format));
        },
        true);
    dodaj("PozPrec(", [](K& k) {
        long double v = 0;
        if (k.Wyrazenie(12, v)) k.Dopisz(TxfTools(v).ToString(4, 4));
    });
    dodaj(
        "PozZgrzewki(",
        [](K& k) {
            long double v = 0;
            if (k.Wyrazenie(11, v)) k.Dopisz(Zgrzewki(v, k.Poz().GetIleWZgrzewce(), k.Format));
        },
        true);
    dodaj(
        "PozZawszeZgrzewki(",
        [](K& k) {
            long double v = 0;
            if (!k.Wyrazenie(11, v)) return;
            double wZgrzewce = k.Poz().GetIleWZgrzewce();
            // When the position has no pack size the one from the goods is used: a quantity of 24
            // with 0 on the position and 12 on the goods prints as 2 x 12. Written as a negation,
            // the test also catches a value that is not a number.
            if (!(wZgrzewce > 0)) wZgrzewce = k.Bufor().Pole("IleWZgrzewce")->GetAsFloat();
            k.Dopisz(Zgrzewki(v, wZgrzewce, k.Format));
        },
        true);
    dodaj(
        "PozTylkoZgrzewki(",
        [](K& k) {
            const double wZgrzewce = k.Poz().GetIleWZgrzewce();
            if (!(wZgrzewce > 0)) {
                // Nothing is printed without a pack size, but the argument must still be read
                // past; left alone, it would come out as plain text after the keyword.
                k.Modul.CzytajArgumentyWNawiasie(k.Tekst, k.Pozycja);
                return;
            }
            long double v = 0;
            if (k.Wyrazenie(11, v)) k.Dopisz(Zgrzewki(v, wZgrzewce, k.Format));
        },
        true);
    dodaj(
        "PozKwota(",
        [](K& k) {
            long double v = 0;
            if (k.Wyrazenie(10, v)) k.Dopisz(TekstKwoty(v, k.Format));
        },
        true);
    dodaj("PozGdy(", PozGdy);

    dodaj("PozNrWyd", [](K& k) {
        TDostawaPrasy d;
        if (DostawaPrasy(k, d, false)) k.Dopisz(IntToStr(d.NrWydania));
    });
    dodaj("PozDodatek", [](K& k) {
        TDostawaPrasy d;
        if (DostawaPrasy(k, d, false)) k.Dopisz(d.Dodatek);
    });
    dodaj("PozNrDostawy", [](K& k) {
        TDostawaPrasy d;
        if (DostawaPrasy(k, d, true)) k.Dopisz(d.NrDostawy);
    });
    dodaj("PozDataDostawy", [](K& k) {
        TDostawaPrasy d;
        if (DostawaPrasy(k, d, true)) k.Dopisz(Data(d.DataDostawy));
    });
    // The numbers are the parts known to TekstCzesciDaty, in the same numbering as in the date
    // keywords of a batch below.
    const std::pair<const char*, int> czesciDostawy[] = {
        {"PozDzienDostawy", 0}, {"PozMiesiacDostawy", 1}, {"PozRok2Dostawy", 2}, {"PozRok4Dostawy", 3}};
    for (const auto& [slowo, czesc] : czesciDostawy)
        dodaj(slowo, [c = czesc](K& k) {
            TDostawaPrasy d;
            if (DostawaPrasy(k, d, true)) k.Dopisz(TekstCzesciDaty(c, d.DataDostawy));
        });
    // Takes the time as a pointer to a member, so one handler serves both moments of a fuel
    // delivery, and AData chooses between date and hour. The document kind is tested before
    // GetDostawaPaliwa is called, so other kinds never ask for delivery data.
    auto dostawa = [](TDateTime TKLVDostawaPaliwa::*ACzas, bool AData) {
        return [ACzas, AData](K& k) {
            if (k.Modul.FTypDok != 91) return;
            const TDateTime czas = k.Modul.GetDostawaPaliwa()->*ACzas;
            k.Dopisz(AData ? Data(czas) : Czas(czas));
        };
    };
    dodaj("PozDataPrzedDost", dostawa(&TKLVDostawaPaliwa::CzasPrzedDostawa, true));
    dodaj("PozDataPoDost", dostawa(&TKLVDostawaPaliwa::CzasPoDostawie, true));
    dodaj("PozCzasPrzedDost", dostawa(&TKLVDostawaPaliwa::CzasPrzedDostawa, false));
    dodaj("PozCzasPoDost", dostawa(&TKLVDostawaPaliwa::CzasPoDostawie, false));
    dodaj("PozKodZbiornika", [](K& k) {
        // The two tests exclude each other, so at most one code is printed: kind 91 takes it from
        // the delivery, kind 92 from the tank state, and any other kind leaves the field as it is.
        if (k.Modul.FTypDok == 91) k.Dopisz(k.Modul.GetDostawaPaliwa()->KodZbiornika);
        if (k.Modul.FTypDok == 92) k.Dopisz(k.Modul.GetStanZbiornikaLubWeza()->KodZbiornika);
    });
    // A sale's position names its own dispenser and hose; without such
    // data both read the tank and hose state.
    dodaj("PozDystrybutor", [](K& k) {
        k.Dopisz(DaneSprzedazyPaliwa(k) ? k.Poz().GetDodatkoweDanePozycji().Dystrybutor
                                        : k.Modul.GetStanZbiornikaLubWeza()->Dystrybutor);
    });
    dodaj("PozKodWeza", [](K& k) {
        k.Dopisz(DaneSprzedazyPaliwa(k) ? k.Poz().GetDodatkoweDanePozycji().KodWeza
                                        : k.Modul.GetStanZbiornikaLubWeza()->KodWeza);
    });
    dodaj("PozKomentarz1", [](K& k) { k.Dopisz(k.TekstPoz(ZntxKomentarz1)); });
    dodaj("PozKomentarz2", [](K& k) { k.Dopisz(k.TekstPoz(ZntxKomentarz2)); });
    dodaj("PozNKGrupaGTU", [](K& k) {
        const AnsiString grupa = k.TekstPoz(ZntxGrupaGTU);
        // The test keeps a position without a group from printing an empty pair of brackets.
        if (!grupa.empty()) k.Dopisz("[" + grupa + "]");
    });
    dodaj("PozGrupaGTU", [](K& k) { k.Dopisz(k.TekstPoz(ZntxGrupaGTU)); });
    dodaj("PozCNPKWiU", [](K& k) {
        // Declared outside the read, so a failure in NaTowarzePozycji leaves it empty and the
        // keyword adds nothing. Goods of a type that changes the stock give their KodCN, others
        // their Indeks2.
        AnsiString kod;
        NaTowarzePozycji(k, [&kod](TKLVBuforTowarow& ABufor) {
            const bool zmieniaStan = TDmKLVTowar::CzyTypTowaruZmieniaStan(ABufor.Pole("TypTowaru")->GetAsInteger());
            kod = ABufor.Pole(zmieniaStan ? "KodCN" : "Indeks2")->GetAsString();
        });
        k.Dopisz(kod);
    });
    dodaj("PozTerminWaznosci", [](K& k) {
        const AnsiString stempel = Trim(k.TekstPoz(ZntxTerminWaznosci));
        if (stempel.empty()) return;
        try {
            k.Dopisz(Data(TdtTools::FromString(stempel, TdtTools::fmtDateTimeCompressed).Value()));
        } catch (const std::exception&) {
            // Not a stamp: nothing is printed.
        }
    });
    dodaj("PozIloscZZamowienia", [](K& k) {
        // The key must be the one under which the quantities were collected: the position's order
        // number when the flag is set, its goods id otherwise. A position that is not in the map
        // prints a dash, which keeps it apart from a quantity of zero.
        const int klucz = k.Modul.FZamowieniaWgKolejnosci ? k.Poz().GetKolejnosc() : k.Poz().GetTowId();
        const auto it = k.Modul.FIlosciZZamowien.find(klucz);
        k.Dopisz(it == k.Modul.FIlosciZZamowien.end() ? AnsiString("-") : TxfTools(it->second).ToString(0, 3));
    });
    dodaj("PozDniZapasuPoZam", [](K& k) {
        double wartosci[7];
        double proponowana = 0;
        // The result replaces what is already in the field instead of being added to it, and so
        // does the dash for a position without order data.
        if (!DaneZGenZam(k, wartosci, proponowana)) return k.Zastap("-");
        k.Zastap(IntToStr(WyliczZapasJakWGenZam(wartosci, k.Poz().GetIloscEfektywna())));
    });
    dodaj(
        "PozIloscProponowana",
        [](K& k) {
            double wartosci[7];
            double proponowana = 0;
            if (!DaneZGenZam(k, wartosci, proponowana)) return k.Zastap("-");
            // Tells a failed goods read from a successful one. Without it a failure would replace
            // the field with an empty text and wipe what was already there.
            bool odczytana = false;
            AnsiString tekst;
            NaTowarzePozycji(k, [&](TKLVBuforTowarow& ABufor) {
                // The number of places comes from the position's goods, which is why the buffer
                // has to stand on them while the text is made.
                tekst = TekstIlosci(proponowana, ABufor.Pole("FormatIlosci")->GetAsInteger(), false, k.Format);
                odczytana = true;
            });
            if (odczytana) k.Zastap(tekst);
        },
        true);
    dodaj("PozDataZamowienia", [](K& k) {
        // The dates are looked up by the position's order number, so they are of use only when
        // orders are matched that way.
        if (!k.Modul.FZamowieniaWgKolejnosci) return;
        const auto it = k.Modul.FDatyZamowien.find(k.Poz().GetKolejnosc());
        if (it != k.Modul.FDatyZamowien.end()) k.Zastap(Data(it->second));
    });
    dodaj("PozPowNumeryPartii", [](K& k) {
        AnsiString numery;
        // Kind 36 takes the numbers from the printout's own map by order number and joins them, so
        // "A1" and "B2" give "A1, B2"; other kinds ask for the batches tied to the position.
        if (k.Modul.FTypDok == 36) {
            const auto it = k.Modul.FNumeryPartii.find(k.Poz().GetKolejnosc());
            if (it != k.Modul.FNumeryPartii.end())
                for (const AnsiString& n : it->second) numery += (numery.empty() ? "" : ", ") + n;
        } else {
            numery = k.Modul.FPartie->PobierzNumeryPartiiPowiazaneZPozycja(&k.Poz(), false);
        }
        // Without any number the field is left alone, so neither the caption nor a replacement by
        // an empty text occurs.
        if (!numery.empty()) k.Zastap(TekstWydruku("RozwinTeATekst", NapisNumeryPartii) + numery);
    });
    dodaj("PozOrygPowNumeryPartii", [](K& k) {
        const AnsiString numery = k.Modul.FPartie->PobierzNumeryPartiiPowiazaneZPozycja(&k.Poz(), true);
        if (!numery.empty()) k.Zastap(TekstWydruku("RozwinTeATekst_00001", NapisNumeryPartii) + numery);
    });

    using P = TKLVWierszPartii;
    // As in the other date keywords, -1 prints the whole date and 0 to 3 one part of it.
    auto dataPartii = [](TDateTime P::*APole, int ACzesc) {
        return [APole, ACzesc](K& k) { PoleDatyPartii(k, APole, ACzesc); };
    };
    auto tekstPartii = [](AnsiString P::*APole) { return [APole](K& k) { PoleTekstuPartii(k, APole); }; };
    dodaj("PrtDataDostawy", dataPartii(&P::DataDostawy, -1));
    dodaj("PrtDzienDostawy", dataPartii(&P::DataDostawy, 0));
    dodaj("PrtMiesiacDostawy", dataPartii(&P::DataDostawy, 1));
    dodaj("PrtRok2Dostawy", dataPartii(&P::DataDostawy, 2));
    dodaj("PrtRok4Dostawy", dataPartii(&P::DataDostawy, 3));
    dodaj("PrtNrDostawy", tekstPartii(&P::NrDostawy));
    dodaj("PrtNrPartii", tekstPartii(&P::NrPartii));
    dodaj("PrtDataWaznosci", dataPartii(&P::DataWaznosci, -1));
    dodaj("PrtDzienWaznosci", dataPartii(&P::DataWaznosci, 0));
    dodaj("PrtMiesiacWaznosci", dataPartii(&P::DataWaznosci, 1));
    dodaj("PrtRok2Waznosci", dataPartii(&P::DataWaznosci, 2));
    dodaj("PrtRok4Waznosci", dataPartii(&P::DataWaznosci, 3));
    dodaj("PrtDostawca", tekstPartii(&P::Dostawca));
    dodaj("PrtNIPDostawcy", tekstPartii(&P::NIPDostawcy));
    // The names count from 1 and the array from 0: at i = 2 the keyword "PrtDodOpis3" prints
    // DodOpis[2]. Since i is captured by value, each handler keeps its own index.
    for (int i = 0; i < 4; ++i)
        s.push_back({i == 0   ? "PrtDodOpis1"
                     : i == 1 ? "PrtDodOpis2"
                     : i == 2 ? "PrtDodOpis3"
                              : "PrtDodOpis4",
                     false, [i](K& k) {
                         if (k.Modul.FWierszPartii && k.Modul.FPartia != nullptr)
                             k.Dopisz(Trim(k.Modul.FPartia->DodOpis[i]));
                     }});
    return s;
}

const std::vector<TSlowoPozycji>& SlowaPozycji() {
    // Building the table does not call this function; PozGdy does so only when a field is printed.
    // Calling it from ZbudujSlowa would enter the same static while it is still being initialised.
    static const std::vector<TSlowoPozycji> slowa = ZbudujSlowa();
    return slowa;
}

}  // namespace

const std::vector<AnsiString>& SlowaKluczowePozycji() {
    static const std::vector<AnsiString> nazwy = [] {
        std::vector<AnsiString> n;
        // The names are taken from the table itself, in its order, so a keyword added there shows
        // up here without a second list to maintain.
        for (const TSlowoPozycji& s : SlowaPozycji()) n.push_back(s.Nazwa);
        return n;
    }();
    return nazwy;
}

void TDmKLVWydrukDok::PolePozycji(TMPrintField* APole, TKLVTekstPola& ATekst, int ALp, int ATowId) {
    // The template is copied first because ATekst becomes the output. ALp turns into the number
    // printed by PozLP, and ATowId into the goods to which the buffer returns after a detour.
    const TKLVTekstPola zrodlo = ATekst;
    ATekst.Wyczysc();
    RozwinRekord(SlowaPozycji(), APole, ATekst, zrodlo, ALp, ATowId, 0);
}

void TDmKLVWydrukDok::PolePozycji(TMPrintField* APole, AnsiString& ATekst, int ALp, int ATowId) {
    // Takes the whole string as template text, so every percent sign in it may begin a keyword. A
    // caller whose text already contains expanded values needs the other overload, which keeps
    // them marked.
    TKLVTekstPola tekst = TKLVTekstPola::Szablon(ATekst);
    struct TPrzepisz {
        AnsiString& Cel;
        TKLVTekstPola& Zrodlo;
        // On an error the caller gets the output built so far.
        ~TPrzepisz() { Cel = Zrodlo.Tekst; }
    } przepisz{ATekst, tekst};
    PolePozycji(APole, tekst, ALp, ATowId);
}
