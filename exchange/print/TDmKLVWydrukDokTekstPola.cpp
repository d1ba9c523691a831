// The text resolver: scans a field text, tries the keyword table at every
// "%" of template text, appends the values, and writes record, page and
// copy keywords back for the band handlers that expand them later.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/TKLVSlowaKluczowe.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/detail/TKLVPlanyPol_p.h"
#include "exchange/print/detail/TKLVSlowaTekstu_p.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVNazwyDokumentu.h"
#include "outside/business/TKLVNominaly.h"
#include "outside/business/TKLVRozliczenieFaktury.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"
#include "outside/business/TKLVTekstyKwot.h"

using TFlagi = TKLVFlagiRozwiniecia;

namespace {

using TObsluga = TKLVObslugaSlowa;
using TZapis = TKLVZapisSlowa;

}  // namespace

namespace {

using K = TKLVKontekstSlowa;

// Key of the company parameter that PoleNumerBDO reads through the module's lists.
constexpr int ParNumerBDO = 499;
// The Zntx numbers pick a document text in GetTekst. They share one number space with the Arg
// values that ZbudujSlowa gives PoleTekstDokumentu, so a new constant must not take a number
// already used there for another meaning.
constexpr int ZntxFakturaWCentrali = 20;
constexpr int ZntxNrKoperty = 283;
constexpr int ZntxKSeFNumer = 311;
constexpr int ZntxKSeFBlad = 326;
constexpr int ZntxKSeFSzczegolyBledu = 327;
constexpr int ZntxKSeFNrUPO = 328;

// Data and Czas format a TDateTime, which counts in days: the whole part is the date and the
// fraction the time. Czas therefore also serves plain clock times, as long as the caller first
// divides them down to a fraction of a day.
AnsiString Data(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }
AnsiString Czas(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmtTimeHM); }

// The date keywords of one source: Data, Dzien, Miesiac, Rok2, Rok4 (and
// Czas where the source has a time), each followed by the source's suffix.
enum class TZrodloDaty { Faktura, FakturaDod, FakturaPom, Dok, Dod, Pom, Wydr, Zmiana };

// Fetches the date of one source for PoleDaty. False means the source is the related invoice and
// the module has none. The document sources use k.Dok() without a test, so the caller must have
// ruled out a missing document first.
bool DataZrodla(K& k, TZrodloDaty AZrodlo, TDateTime& AData) {
    const TDmKLVDokument* f = k.Modul.FFaktura;
    switch (AZrodlo) {
        case TZrodloDaty::Faktura:
            if (f == nullptr) return false;
            AData = f->GetData();
            return true;
        case TZrodloDaty::FakturaDod:
            if (f == nullptr) return false;
            AData = f->GetDataDod();
            return true;
        case TZrodloDaty::FakturaPom:
            if (f == nullptr) return false;
            AData = f->GetDataPom();
            return true;
        case TZrodloDaty::Dok: AData = k.Dok()->GetData(); return true;
        case TZrodloDaty::Dod: AData = k.Dok()->GetDataDod(); return true;
        case TZrodloDaty::Pom: AData = k.Dok()->GetDataPom(); return true;
        case TZrodloDaty::Wydr: AData = k.Modul.FCzasWydruku; return true;
        case TZrodloDaty::Zmiana:
            // A document without the change field gives 0, which PoleDaty prints as "-".
            AData = k.Dok()->CzyJestPole("Zmiana") ? k.Dok()->TDmKLVElement::GetData("Zmiana") : 0;
            return true;
    }
    // Reached only by a number outside the enum, which the cast in PoleDaty would let through; the
    // field then stays empty.
    return false;
}

// Arg: source * 10 + part (0 day .. 3 four-digit year, 4 date, 5 time).
void PoleDaty(K& k) {
    // Arg comes from TBudowa::Daty. "Rok2Dod", for example, has source Dod, number 4, and part 2,
    // so Arg is 42: 42 / 10 gives the source back and 42 % 10 the part. The enum's order is
    // therefore free to change, but it must keep fewer than ten parts per source.
    TDateTime data = 0;
    if (k.Dok() == nullptr || !DataZrodla(k, static_cast<TZrodloDaty>(k.Slowo.Arg / 10), data)) return;
    // A date the document never had (a sale date left empty, no change
    // recorded) is stored as 0: it prints "-", as every empty date of the
    // printout does, never as the calendar's day 0.
    if (data < 0.1) return k.Dopisz("-");
    // Parts 0 to 3 are left to TekstCzesciDaty; the full date and the time are formatted here.
    const int czesc = k.Slowo.Arg % 10;
    if (czesc == 4) return k.Dopisz(Data(data));
    if (czesc == 5) return k.Dopisz(Czas(data));
    k.Dopisz(TekstCzesciDaty(czesc, data));
}

// Does nothing because customer keywords are printed by SkanujTekst itself: the call that
// recognises such a keyword also yields its value. The scan tests Kontrahent before it would run a
// handler, and a plan never holds a step for such an entry, so this only fills the table's handler
// column.
void PoleKontrahenta(K&) {}

// Without the module's lists there is no parameter to read, and the field prints nothing.
void PoleNumerBDO(K& k) {
    if (k.Modul.GetWykazy() != nullptr) k.Dopisz(k.Modul.GetWykazy()->Parametr(ParNumerBDO, true)->GetValue());
}

// Arg holds the address part in its last two digits and a variant in the hundreds. 101 is part 1
// with the caly switch, 202 is part 2 with the ulica switch, and 14 is part 14 with neither. The
// keyword names end in "(", so the call gets the text and the position to read the argument from.
void PoleAdresu(K& k) {
    const int nr = k.Slowo.Arg % 100;
    const bool caly = k.Slowo.Arg / 100 == 1;
    const bool ulica = k.Slowo.Arg / 100 == 2;
    k.Dopisz(k.Modul.PoleAdresyKontrahenta(k.Tekst, k.Pozycja, nr, caly, ulica));
}

// Indexed by Arg without a range check. The order must stay that of the przygotowane names in
// ZbudujSlowa, which are numbered by their place in that list.
AnsiString TDmKLVWydrukDok::*const TekstyPrzygotowane[] = {
    &TDmKLVWydrukDok::FNrDostawy, &TDmKLVWydrukDok::FNrZwrotu,     &TDmKLVWydrukDok::FNrFakturyDostawy,
    &TDmKLVWydrukDok::FListaWZ,   &TDmKLVWydrukDok::FListaZwrotow, &TDmKLVWydrukDok::FListaRozbieznosci,
    &TDmKLVWydrukDok::FNrWydania,
};
void PolePrzygotowane(K& k) { k.Dopisz(k.Modul.*TekstyPrzygotowane[k.Slowo.Arg]); }

// The number of the related invoice comes first. Only when that invoice is missing or has an empty
// number is the reference text of the document tried.
void PoleFaktura(K& k) {
    const TDmKLVDokument* f = k.Modul.FFaktura;
    if (f != nullptr && !f->GetNrDok().empty()) return k.Dopisz(f->GetNrDok());
    // A head-office reference "date;number" in text 20.
    if (k.Dok() == nullptr) return;
    // From "d;FV 12" the semicolon is found at 1 and the field prints "FV 12 *", the star marking
    // a number taken from the reference. A text with no semicolon, or with nothing before or after
    // it, prints nothing. Trimming first makes "d; " end in its semicolon, so that is turned down
    // too.
    const AnsiString odwolanie = Trim(k.Dok()->GetTekst(ZntxFakturaWCentrali));
    const size_t srednik = odwolanie.find(';');
    if (srednik == AnsiString::npos || srednik == 0 || srednik + 1 >= odwolanie.size()) return;
    k.Dopisz(Trim(odwolanie.substr(srednik + 1)) + " *");
}

// Control codes are stripped from the stored number before the marks are added, so the line breaks
// in the result are the ones put in here. Doing it the other way round would strip those as well.
void PoleNrDok(K& k) {
    if (k.Dok() == nullptr) return;
    AnsiString nr = TxTools(k.Dok()->GetNrDok()).DelControlCodes();
    if (k.Modul.FDuplikat) {
        nr += "\r\nDUPLIKAT z dnia " + Data(Date());
        // The two flags tell whoever expanded the text that the mark is already in it. They live
        // in AFlagi, which RozwinTekstPola resets at the start of a field.
        k.Flagi.DopisanoDuplikat = true;
    }
    // Only a document that is no longer active gets this mark, and only when the module asks for
    // it. A duplicate of a deleted document carries both marks, the duplicate line first.
    if (k.Modul.FOznaczUsuniety && !k.Dok()->GetAktywny()) {
        nr += Ansi("\r\nDOKUMENT USUNIĘTY");
        k.Flagi.DopisanoUsuniecie = true;
    }
    k.Dopisz(nr);
}

// A missing settlement is treated as date 0, so it prints "-" just as a settlement without a
// payment does.
void PoleDataPlatnosci(K& k) {
    const TKLVRozliczenieFaktury* rozliczenie = k.Modul.GetRozliczenieFaktury();
    const TDateTime data = rozliczenie != nullptr ? rozliczenie->DataOstatniejPlatnosci() : 0;
    k.Dopisz(data < 0.1 ? AnsiString("-") : Data(data));
}

// Param1 counts minutes here, and dividing by 1440.0 makes it the fraction of a day that Czas
// expects.
void PoleCzasStanStacji(K& k) {
    if (k.Dok() != nullptr) k.Dopisz(Czas(k.Dok()->GetParam1() / 1440.0));
}

// The sale kinds. A correction names the kinds of the document it
// corrects into; every one but the contract kind stands for the whole
// field, so the text written before it goes.
struct TRodzajSprzedazyPola {
    // Decides two things at once: the value is read from the linked document when there is one,
    // and the output written so far is cleared before the value goes in.
    bool ZDokumentuPowiazanego;
    AnsiString (*Nazwa)(const TDmKLVDokument&);
};
// Indexed by Arg, so the rows must keep the order of the rodzajeSprzedazy names in ZbudujSlowa.
// The lambdas capture nothing, which is what lets them be stored as plain function pointers.
const TRodzajSprzedazyPola RodzajeSprzedazyPol[] = {
    {false, [](const TDmKLVDokument& d) { return GetNazwaRodzajuKontraktu(d.GetRodzajKontraktu()); }},
    {true, [](const TDmKLVDokument& d) { return NazwaRodzajuRachunkuKlienta(d.GetRodzajRachunkuKlienta()); }},
    {true, [](const TDmKLVDokument& d) { return NazwaRodzajuSprzedazy(d.GetRodzajSprzedazy()); }},
    {true,
     [](const TDmKLVDokument& d) {
         // An instalment invoice is named as such whatever its sale type; the type is looked up
         // only for the others.
         return d.GetFakturaRatalna() ? AnsiString("faktura ratalna") : NazwaTypuSprzedazy(d.GetTypSprzedazy());
     }},
    {true, [](const TDmKLVDokument& d) { return NazwaTypuSprzedazyFKL(d.GetTypSprzedazyKlienta()); }},
};

void PoleRodzajuSprzedazy(K& k) {
    const TRodzajSprzedazyPola& pole = RodzajeSprzedazyPol[k.Slowo.Arg];
    // Without a linked document the kind comes from the printed document itself, so an ordinary
    // sale still shows one.
    const TDmKLVDokument* zrodlo =
        pole.ZDokumentuPowiazanego && k.Modul.FDokumentPowiazany != nullptr ? k.Modul.FDokumentPowiazany : k.Dok();
    // The clearing comes before the test for a document, so the text in front of the keyword goes
    // even when no name can be printed. Text after the keyword is not touched, because the scan
    // appends it later.
    if (pole.ZDokumentuPowiazanego) k.Wynik.Wyczysc();
    if (zrodlo != nullptr) k.Dopisz(pole.Nazwa(*zrodlo));
}

// The e-invoice fields, nothing unless e-invoicing is on.
void PoleKSeF(K& k) {
    if (!k.Modul.FKSeFWlaczony || k.Dok() == nullptr) return;
    // The invoice number decides more than its own field. Case 0 prints its heading only while the
    // number is empty, and case 3 prints "-" instead of the issue date until there is a number.
    // The Arg values do not follow the order in which the keywords are added, so renumbering a
    // case means changing ZbudujSlowa too.
    const AnsiString numer = k.Dok()->GetTekst(ZntxKSeFNumer);
    switch (k.Slowo.Arg) {
        case 0:
            if (numer.empty()) k.Dopisz("Potwierdzenie zawarcia transakcji ");
            return;
        case 1: k.Dopisz(k.Dok()->GetTekst(ZntxKSeFNrUPO)); return;
        case 2: k.Dopisz(numer.empty() ? AnsiString("-") : numer); return;
        case 3:
            k.Dopisz(numer.empty() ? AnsiString("-")
                                   : TdtTools(k.Dok()->GetDataWystKSeF()).ToString(TdtTools::fmt4YDateTime));
            return;
        case 4: k.Dopisz(k.Dok()->GetTekst(ZntxKSeFBlad)); return;
        case 5: k.Dopisz(k.Dok()->GetTekst(ZntxKSeFSzczegolyBledu)); return;
        case 6: k.Dopisz(NazwaStatusuWysylkiDoKSeF(k.Dok()->GetStatusWysylkiDoKSeF())); return;
        case 7: k.Dopisz(NazwaRodzajuWysylkiDoKSeF(k.Dok()->GetRodzajWysylkiDoKSeF())); return;
        default: return;
    }
}

// A document text; Arg the meaning, plus 10000 when the customer's
// personal data must be printable.
void PoleTekstDokumentu(K& k) {
    // "TekstKierowca" has Arg 10012: it needs FPokazKontrahenta and then reads text 12. "Uwagi"
    // has Arg 8 and prints in either case. An unprintable text leaves the field empty without any
    // sign.
    if (k.Dok() == nullptr) return;
    if (k.Slowo.Arg >= 10000 && !k.Modul.FPokazKontrahenta) return;
    k.Dopisz(k.Dok()->GetTekst(k.Slowo.Arg % 10000));
}

// Arg: the free text's meaning, plus 1000 for the customer variant.
void PoleLuznyTekst(K& k) {
    // "Tekst3{" arrives as 73 and "TekstKth3{" as 1073, which splits into meaning 73 and the
    // customer switch. The nesting is passed on because the keyword opens a block of its own in
    // the same text.
    k.Dopisz(k.Modul.PobierzLuznyTekst(k.Tekst, k.Pozycja, k.Slowo.Arg % 1000, k.Slowo.Arg >= 1000, k.Zagniezdzony));
}

// The amount keywords: Arg 0 in words, 1 in words in euro, 2 in words in
// the payment currency, 3 amount, 4 quantity, 5 precise.
void PoleKwoty(K& k) {
    const bool cennik = k.Modul.FCennik;
    const int rodzaj = k.Slowo.Arg;
    // A price list has no precise amount, yet the argument still has to be read past. Otherwise
    // the scan would go on right after the "(" and print the expression as ordinary text.
    if (rodzaj == 5 && cennik) {
        k.Modul.CzytajArgumentyWNawiasie(k.Tekst, k.Pozycja);
        return;
    }
    // The type tells ObliczWyrazenie which set of values the expression draws on. A quantity takes
    // 7, or 1 on a price list; the precise amount takes 8; the other kinds take 6, or 0 on a price
    // list.
    const int typ = rodzaj == 4 ? (cennik ? 1 : 7) : rodzaj == 5 ? 8 : (cennik ? 0 : 6);
    long double wartosc = 0;
    // An expression that gives no value leaves the field empty rather than printing 0.
    if (!k.Modul.ObliczWyrazenie(wartosc, k.Tekst, k.Pozycja, typ)) return;
    switch (rodzaj) {
        case 0: return k.Dopisz(TekstKwotySlownie(wartosc, k.Modul.FSlownieJednostka, k.Modul.FSlownieCzescSetna));
        case 1: return k.Dopisz(TekstKwotySlownie(wartosc, k.Modul.FSymbolWaluty, AnsiString()));
        case 2: return k.Dopisz(k.Modul.PlatnoscKwotaSlownie(wartosc));
        // Types 0 and 6 give the value rounded to 2 places.
        case 3: return k.Dopisz(TekstKwotyZaokraglonej(wartosc, k.Format));
        case 4: return k.Dopisz(TekstIlosci(wartosc, k.Format));
        default: return k.Dopisz(TxfTools(wartosc).ToString(4, 4));
    }
}

// The position stands on the block's "{" when the keyword has been read.
void PoleKursyKwotaSlownie(K& k) { k.Dopisz(k.Modul.KursyKwotaSlownie(k.Tekst, k.Pozycja, k.Modul.FCennik ? 0 : 6)); }

// The sums over record sets. Arg: document-mode type * 100 + price-list
// type (0: skipped on a price list) * 1 ... packed as below.
struct TSuma {
    // The two type numbers go to ObliczWyrazenie unchanged; the mode of the printout picks one of
    // them.
    int TypDokumentu;
    int TypCennika;  // 0: the price list skips the sum
    int Wydruk;      // 0 amount, 1 quantity, 2 four decimals
};
// Arg is a plain index into this table, with no packing. The rows therefore follow the numbers
// given in ZbudujSlowa: 0 for "VatSumaKwot(", 1 to 3 for the "PozSuma" keywords, 4 to 6 for the
// "PomSuma" ones, and 7 and 8 for "RozOpSumaKwot(" and "RozOpSumaIlosci(". On a price list only
// rows 1 and 2 have a type and give a sum.
const TSuma Sumy[] = {
    {19, 0, 0}, {13, 4, 0}, {14, 5, 1}, {15, 0, 2}, {16, 0, 0}, {17, 0, 1}, {18, 0, 2}, {23, 0, 0}, {24, 0, 1},
};
void PoleSumy(K& k) {
    const TSuma& s = Sumy[k.Slowo.Arg];
    const int typ = k.Modul.FCennik ? s.TypCennika : s.TypDokumentu;
    if (typ == 0) {
        // The skipped sum still has its argument read, so that the expression does not end up in
        // the printed text.
        k.Modul.CzytajArgumentyWNawiasie(k.Tekst, k.Pozycja);
        return;
    }
    long double wartosc = 0;
    if (!k.Modul.ObliczWyrazenie(wartosc, k.Tekst, k.Pozycja, typ)) return;
    if (s.Wydruk == 0) return k.Dopisz(TekstKwoty(wartosc, k.Format));
    if (s.Wydruk == 1) return k.Dopisz(TekstIlosci(wartosc, k.Format));
    k.Dopisz(TxfTools(wartosc).ToString(4, 4));
}

void PoleLicznikDok(K& k) {
    // The argument is read before the price-list test for the same reason as in PoleSumy: the
    // position must pass it in both modes.
    const int typ = k.Modul.CzytajArgumentLiczbowy(k.Tekst, k.Pozycja);
    if (k.Modul.FCennik) return;
    const auto it = k.Modul.FLiczbaRozliczanychWgTypu.find(typ);
    // A type with no settled documents has no entry, and the field stays empty instead of showing
    // 0.
    if (it != k.Modul.FLiczbaRozliczanychWgTypu.end()) k.Dopisz(IntToStr(it->second));
}

void PoleNrKoperty(K& k) {
    if (k.Dok() != nullptr) k.Dopisz(Trim(k.Dok()->GetTekst(ZntxNrKoperty)));
}

// A safe operation's denominations of its first currency, one line per
// entry that counts any; Arg 0 the count, 1 the value, 2 the currency, 3
// count times value.
void PoleNominalow(K& k) {
    const TKLVNominalyWaluty* nominaly = k.Modul.FNominalyWaluty;
    // No denominations means no text at all, not even a line break.
    if (nominaly == nullptr) return;
    const AnsiString symbol = k.Modul.FNominaly != nullptr ? k.Modul.FNominaly->GetSymbolWaluty(0) : AnsiString();
    AnsiString linie;
    for (const TKLVNominal& n : *nominaly) {
        // The four keywords are printed as separate columns, so they must skip the same entries.
        // With 3 notes of 50 and none of 20, the count column reads "3", the value column has the
        // 50 and the product column the 150, on the same line. Dropping the test for one Arg would
        // shift its column against the others.
        if (n.Ilosc == 0) continue;
        switch (k.Slowo.Arg) {
            case 0: linie += IntToStr(n.Ilosc); break;
            case 1: linie += TekstKwoty(n.Wartosc, k.Format); break;
            case 2: linie += symbol; break;
            default: linie += TekstKwoty(n.Ilosc * n.Wartosc, k.Format); break;
        }
        // The last line gets its break as well, so the text ends with an empty line.
        linie += "\r\n";
    }
    k.Dopisz(linie);
}

// A record keyword: written back in its own mode, consumed in the other.
void PoleRekordu(K& k) {
    // A record field has no value yet when the whole text is expanded; it gets one for each record
    // of a band. This handler therefore rebuilds the keyword as template text for that later pass
    // and raises the family's flag, so the caller knows the band must be repeated. In the other
    // mode the keyword disappears together with its argument.
    const TKLVSlowo& s = k.Slowo;
    const bool wSwoimTrybie = s.Cennika == k.Modul.FCennik;
    AnsiString argument;
    // Zapis says how the argument must be read, and the reading comes before the mode test because
    // the position has to move in both modes.
    switch (s.Zapis) {
        case TZapis::Argumenty: argument = k.Modul.CzytajArgumentyWNawiasie(k.Tekst, k.Pozycja); break;
        case TZapis::Wyrazenie: argument = k.Modul.CzytajWyrazenieWNawiasie(k.Tekst, k.Pozycja); break;
        case TZapis::KodyTowaru: {
            // The three values parsed out of the code selection are not needed here. The call is
            // made for the argument's text and for moving the position; the selection is parsed
            // again when the record is printed.
            bool g = false, v = false;
            int numer = 0;
            argument = TDmKLVWydrukDok::PoleKodyTowaru(k.Tekst, k.Pozycja, g, v, numer);
            break;
        }
        default: break;
    }
    if (!wSwoimTrybie) return;
    // Set before the masking test, so a field whose only record keyword is masked still counts as
    // one that has record fields.
    k.Flagi.*s.Flaga = true;
    if (s.Maskowany && !k.Modul.FPokazKontrahenta) return;
    AnsiString zapis = "%";
    // The word "Format" belongs in front of the bracket. "PozKwota(" read in its format form goes
    // back as "%PozKwotaFormat(" followed by the argument, while "RozIlosci", which has no
    // bracket, becomes "%RozIlosciFormat".
    const bool nawias = !s.Nazwa.empty() && s.Nazwa.back() == '(';
    if (nawias && s.Format) {
        zapis += s.Nazwa.substr(0, s.Nazwa.size() - 1) + (k.Format ? "Format" : "") + "(";
    } else {
        zapis += s.Nazwa + (k.Format ? "Format" : "");
    }
    // DopiszSzablon marks the bytes as template text. Written with Dopisz they would count as a
    // value, and the later pass would print the keyword instead of expanding it.
    k.Wynik.DopiszSzablon(zapis + argument);
}

// The page numbers are unknown while a single text is being expanded, so the keyword goes back
// unchanged. The PoleStrony method of the module replaces it once the pages are counted, and
// MaPolaStron tells that this is needed.
void PoleStrony(K& k) {
    k.Wynik.DopiszSzablon("%" + k.Slowo.Nazwa);
    k.Flagi.MaPolaStron = true;
}

// The block's contents are expanded now, and only the frame around them is written back. The
// module's PoleKopii later keeps the contents for the matching copy and drops them for the others.
// The frame is template text while the contents keep their own marks, so a brace or percent sign
// inside a value is not taken for part of the frame.
void PoleKopii(K& k) {
    const int n = k.Slowo.Arg;
    k.Wynik.DopiszSzablon("%Kopia" + IntToStr(n) + "{");
    k.Wynik.Dopisz(k.RozwinBlok(nullptr, nullptr, nullptr));
    k.Wynik.DopiszSzablon("}");
    // Keeps the highest copy number met in the field: after "%Kopia2{" and "%Kopia1{" it is at
    // least 2, whatever their order.
    k.Flagi.NrKopii = std::max(k.Flagi.NrKopii, n);
}

// The condition is evaluated with type 6, the one PoleKwoty uses for amounts outside a price list.
void PoleGdy(K& k) {
    if (k.Modul.SprawdzWarunek(k.Tekst, k.Pozycja, 6)) {
        k.Wynik.Dopisz(k.RozwinBlokZFlagami());
        return;
    }
    // The block is expanded although its text is thrown away, because that is what moves the
    // position past the closing brace. Without it the scan would print the contents of a block
    // whose condition failed.
    k.RozwinBlok(nullptr, nullptr, nullptr);
}

// The condition depends on the record, so it is kept as text for the pass that prints the records.
// What follows it is left in place for the scan, which goes on there and expands it like the rest
// of the field.
void PolePozGdy(K& k) {
    const AnsiString warunek = k.Modul.CzytajArgumentyWNawiasie(k.Tekst, k.Pozycja);
    if (k.Modul.FCennik) return;
    k.Wynik.DopiszSzablon("%PozGdy(" + warunek);
    k.Flagi.MaPolaPozycji = true;
}

// Arg 1: the block of gross sale prices, 0: of net ones.
void PoleCenySp(K& k) {
    // A document without the gross-price field counts as one with net prices. For it the bracketed
    // test is false, so Arg 0 shows its block and Arg 1 does not. On a price list, or without a
    // document, neither block is shown.
    const bool brutto = k.Slowo.Arg == 1;
    const bool pokaz =
        !k.Modul.FCennik && k.Dok() != nullptr &&
        (k.Dok()->CzyJestPole("CenySprzedazyBrutto") && k.Dok()->GetFlaga("CenySprzedazyBrutto")) == brutto;
    if (pokaz) {
        k.Wynik.Dopisz(k.RozwinBlokZFlagami());
        return;
    }
    // Moves the position past the hidden block, as in PoleGdy.
    k.RozwinBlok(nullptr, nullptr, nullptr);
}

void PoleCzasParam(K& k) {
    if (k.Dok() == nullptr) return;
    const int param = k.Dok()->GetParam(k.Slowo.Arg);
    // Parameter 3 is in seconds and the other two in minutes: 5400 / 86400.0 and 90 / 1440.0 both
    // give 0.0625, which is half past one. The divisors must stay floating point, since param is
    // an int and whole-number division would turn times within the day into 0.
    k.Dopisz(Czas(k.Slowo.Arg == 3 ? param / 86400.0 : param / 1440.0));
}

// The cash report's voucher (Arg 0..99) and card (100..) components.
struct TSkladnikRZK {
    // The keyword's ending, put after "RZKBony" or "RZKKarty" in ZbudujSlowa.
    const char* Przyrostek;
    bool Format;
    // The column stays empty unless the module's FPrawo74 is set.
    bool Prawo74;
    // Null stands for the column of names, which PoleRZK writes from GetNazwa instead of an
    // amount.
    long double (*Wartosc)(const TKLVSzczegoloweFormyPlatnosci&, int);
};
using F = const TKLVSzczegoloweFormyPlatnosci&;
// The row number is Arg % 100, and the rows are registered by a loop in this same order. The scan
// takes the first entry that matches, so "WypZwr" and "WypBank" stand ahead of "Wyp", with which
// both begin. A new row whose name starts with another row's name belongs before that row.
const TSkladnikRZK SkladnikiRZK[] = {
    {"Nazwy", false, false, nullptr},
    {"Otw", true, false, [](F f, int i) { return f.GetOtwarcie(i); }},
    {"Zam", true, false, [](F f, int i) { return f.GetZamkniecie(i); }},
    {"Bil", true, false, [](F f, int i) { return f.GetZamkniecie(i) - f.GetOtwarcie(i); }},
    {"Zap", true, true, [](F f, int i) { return f.GetRozliczenie(i); }},
    {"R", true, true, [](F f, int i) { return f.GetZamkniecie(i) - f.GetOtwarcie(i) - f.GetRozliczenie(i); }},
    {"Od", true, false, [](F f, int i) { return f.GetOdbiory(i); }},
    {"T", true, false, [](F f, int i) { return f.GetRozliczenie(i) - f.GetOdbiory(i); }},
    {"Wpl", true, false, [](F f, int i) { return f.GetWplaty(i); }},
    {"SpDet", true, false,
     [](F f, int i) {
         // With opening 100, closing 500, deposits 50, refunds 20, bank 30, withdrawals 10 and
         // collections 40 this gives 500 - 100 - 50 + 20 + 30 + 10 - 40 = 370.
         return f.GetZamkniecie(i) - f.GetOtwarcie(i) - f.GetWplaty(i) + f.GetWyplatyZwroty(i) + f.GetWyplatyBank(i) +
                f.GetWyplaty(i) - f.GetOdbiory(i);
     }},
    {"Utarg", true, false,
     [](F f, int i) {
         // The same sum as "SpDet" without the refunds added back: the figures used there give 350
         // here. A new kind of movement has to be considered in both rows.
         return f.GetZamkniecie(i) - f.GetOtwarcie(i) - f.GetWplaty(i) + f.GetWyplatyBank(i) + f.GetWyplaty(i) -
                f.GetOdbiory(i);
     }},
    {"WypZwr", true, false, [](F f, int i) { return f.GetWyplatyZwroty(i); }},
    {"WypBank", true, false, [](F f, int i) { return f.GetWyplatyBank(i); }},
    {"Wyp", true, false, [](F f, int i) { return f.GetWyplaty(i); }},
    {"StanFakt", true, true, [](F f, int i) { return f.GetOtwarcie(i) + f.GetRozliczenie(i); }},
};

// Arg 105 means cards, row 5. The card offset of 100 is set where the keywords are added, so the
// table must stay below 100 rows.
void PoleRZK(K& k) {
    const bool karty = k.Slowo.Arg >= 100;
    const TSkladnikRZK& s = SkladnikiRZK[k.Slowo.Arg % 100];
    // Only a cash report has its payment-form components; elsewhere the
    // fields stay empty.
    const TKLVSzczegoloweFormyPlatnosci* formy = karty ? k.Modul.FSzczegoloweKarty : k.Modul.FSzczegoloweBony;
    if (formy == nullptr || (s.Prawo74 && !k.Modul.FPrawo74)) return;
    AnsiString linie;
    // One line per component, zero amounts included. The names and the amounts are printed as
    // separate columns, and skipping a component in one of them would break their alignment.
    for (int i = 0; i < formy->GetIleSkladnikow(); ++i) {
        if (s.Wartosc == nullptr) {
            linie += (karty ? "- karty: " : "- bony: ") + formy->GetNazwa(i);
        } else {
            linie += TekstKwoty(s.Wartosc(*formy, i), k.Format);
        }
        linie += "\r\n";
    }
    k.Dopisz(linie);
}

// One column of the document's currency list (none: the empty text). Arg
// picks the column in the keywords' order; the unique tables share one line.
void PoleListyWalut(K& k) {
    // The list may be null; it is passed on as it is, and the text functions give the empty text
    // for it.
    const TKLVListaWalut* lista = k.Modul.FListaWalut;
    const AnsiString linia = "\r\n";
    switch (k.Slowo.Arg) {
        case 0: return k.Dopisz(TekstKodowWalut(lista, linia));
        case 1: return k.Dopisz(TekstKursowWalut(lista, linia));
        case 2: return k.Dopisz(TekstDatKursowWalut(lista, linia));
        case 3: return k.Dopisz(TekstKwotWalutowych(lista, linia));
        case 4: return k.Dopisz(TekstKwotPLN(lista, linia));
        case 5: return k.Dopisz(TekstTabelKursow(lista, linia, false));
        default: return k.Dopisz(TekstTabelKursow(lista, ", ", true));
    }
}

// The kind of a cash report's currency lines by the keyword's ending.
int RodzajRZKWalut(const AnsiString& AKoncowka) {
    // The place in this list is the kind's number. PoleRZKWalut tests 0, 4, 5, 8 and 13 by value
    // and hands the number to PoleRZKWaluty, so new endings may only be added at the end. Names
    // are compared whole, hence the order has no effect on matching, unlike that of the waluty
    // list in ZbudujSlowa.
    static const char* const koncowki[] = {"Nazwy", "Otw",   "Zam",    "Bil",   "Zap",    "R",       "Od",
                                           "T",     "Kurs",  "Wpl",    "Wyp",   "WypZwr", "WypBank", "StanFakt",
                                           "SpDet", "Utarg", "WplMR",  "WypCB", "WplBC",  "WplNRB",  "WplPS",
                                           "WplGC", "WplZF", "WypZFK", "WplDE"};
    for (size_t i = 0; i < std::size(koncowki); ++i)
        if (AKoncowka == koncowki[i]) return static_cast<int>(i);
    // An ending missing from the list would go into Arg as -1, so one added to the waluty list
    // must be added here too.
    return -1;
}

// Arg: the kind, plus 100 for the home-currency amounts. The settlement,
// its difference and the actual state need right 74; the names and the
// rates never come in the home currency.
void PoleRZKWalut(K& k) {
    // Arg 105 is kind 5 in the home currency and Arg 5 the same kind in the currency itself; both
    // need the right.
    const unsigned rodzaj = static_cast<unsigned>(k.Slowo.Arg % 100);
    if ((rodzaj == 4 || rodzaj == 5 || rodzaj == 13) && !k.Modul.FPrawo74) return;
    // For the names and the rates both the format and the home-currency switch are forced off, so
    // "RZKWalutyPlnKurs" with Arg 108 prints the same as "RZKWalutyKurs".
    const bool bezFormy = rodzaj == 0 || rodzaj == 8;
    AnsiString wynik;
    k.Modul.PoleRZKWaluty(bezFormy ? false : k.Format, rodzaj, !bezFormy && k.Slowo.Arg >= 100, wynik);
    k.Dopisz(wynik);
}

// Literals with Polish letters go through Ansi in these handlers and plain ASCII ones do not; keep
// to that when adding a text.
void PoleDodFPlat(K& k) { k.Dopisz(Ansi("Dod. forma płatności")); }

// Tells whether the payer is someone other than the customer. An id of 0 or below means no payer
// was given, so it does not count as a separate one. The document must exist, which PoleTytulRamki
// checks before calling.
bool OsobnyPlatnik(K& k) {
    if (k.Modul.FZawszeRamkaPlatnika) return true;
    const int platnik = k.Dok()->GetPlatnikId();
    return platnik != k.Dok()->GetKontrId() && platnik > 0;
}

void PoleTytulRamki(K& k) {
    if (k.Dok() == nullptr) return;
    const int typ = k.Dok()->GetTypDok();
    const bool osobny = OsobnyPlatnik(k);
    AnsiString tytul;
    // Arg 0 titles the customer's frame by document type. For type 31 it reads "sprzedawca" when a
    // separate payer has his own frame and names both roles when he has not. Arg 1 gives a title
    // only for types 31 and 32 with purchase kind 6. A case not named here leaves tytul empty.
    if (k.Slowo.Arg == 0) {
        if (typ == 31 || typ == 32 || typ == 39) tytul = osobny ? "sprzedawca" : Ansi("sprzedawca/płatnik");
        else if (typ == 33 || typ == 34 || typ == 36 || typ == 37 || typ == 40) tytul = Ansi("nabywca/płatnik");
        else if (typ == 49) tytul = osobny ? Ansi("płatnik") : Ansi("zamawiający/płatnik");
    } else if ((typ == 31 || typ == 32) && k.Dok()->CzyJestPole("RodzajZakupu") &&
               k.Dok()->GetInt("RodzajZakupu") == 6) {
        tytul = osobny ? "nabywca" : "nabywca/podatnik";
    }
    // The title replaces what the field held before it.
    k.Wynik.Wyczysc();
    // Since the field was just cleared, an empty title leaves it without the text that stood
    // before the keyword.
    k.Dopisz(tytul);
}

void PoleTypuPlatnosciFiskalnej(K& k) {
    if (k.Dok() != nullptr) k.Dopisz(NazwaTypuPlatnosciRavencol(k.Dok()->GetTypPlatnosciRavencol(), false));
}

// --- The table -----------------------------------------------------------------

struct TBudowa {
    // The table under construction; the order of adding is the order in which the scan tries the
    // keywords.
    std::vector<TKLVSlowo> Slowa;
    // Copied into the entries Dodaj makes from then on. ZbudujSlowa switches it on once, before
    // the last group.
    bool TylkoNaZewnatrz = false;

    // The returned reference points into the vector and is good only until the next entry is
    // added, which may move the storage. Callers fill in the remaining fields at once.
    TKLVSlowo& Dodaj(const AnsiString& ANazwa, TObsluga AObsluga, int AArg = 0, bool AFormat = false) {
        TKLVSlowo s;
        s.Nazwa = ANazwa;
        s.Obsluga = AObsluga;
        s.Arg = AArg;
        s.Format = AFormat;
        s.TylkoNaZewnatrz = TylkoNaZewnatrz;
        Slowa.push_back(s);
        return Slowa.back();
    }
    void Kontrahent(const AnsiString& APrefiks, TDmKLVKontrahent* TDmKLVWydrukDok::*AKontrahent, bool APlatnik) {
        // The customer is stored as a pointer to a member, not as an object, because the one table
        // serves every printout module and the scan looks the customer up in the module it runs
        // for. Arg 1 marks the payer, which the scan passes on to the recogniser.
        Dodaj(APrefiks, PoleKontrahenta, APlatnik ? 1 : 0).Kontrahent = AKontrahent;
    }
    void Daty(const char* APrzyrostek, TZrodloDaty AZrodlo, bool ACzas, bool ADataNaPoczatku = true) {
        // For the suffix "Zmiany", source number 7, this makes z = 70: "DataZmiany" gets 74,
        // "DzienZmiany" 70 and "CzasZmiany" 75. PoleDaty splits the number again.
        const int z = static_cast<int>(AZrodlo) * 10;
        const AnsiString p = APrzyrostek;
        if (ADataNaPoczatku) Dodaj("Data" + p, PoleDaty, z + 4);
        Dodaj("Dzien" + p, PoleDaty, z + 0);
        Dodaj("Miesiac" + p, PoleDaty, z + 1);
        Dodaj("Rok2" + p, PoleDaty, z + 2);
        Dodaj("Rok4" + p, PoleDaty, z + 3);
        if (ACzas) Dodaj("Czas" + p, PoleDaty, z + 5);
    }
};

// Record keywords in their testing order ("*" marks the Format form).
struct TRodzina {
    // The flag PoleRekordu raises in AFlagi when it writes a keyword of this family back.
    bool TDmKLVWydrukDok::TFlagiRozwiniecia::*Flaga;
    // True for keywords that belong to the price list, false for those of a document. In the other
    // mode PoleRekordu drops them.
    bool Cennika;
    std::vector<const char*> Slowa;
};

// The expression and product-code keywords are named one by one because their argument needs its
// own reader; the remaining names with a bracket get the general one. The name must not be empty
// and must have lost its "*" already, or "VatKwota(*" would count as having no argument.
TZapis ZapisSlowa(const AnsiString& ANazwa) {
    static const char* const wyrazenia[] = {"PozRb(", "PozMarza(", "PozMarzaNB("};
    static const char* const kody[] = {"PozKody(", "CenKody("};
    for (const char* w : wyrazenia)
        if (ANazwa == w) return TZapis::Wyrazenie;
    for (const char* w : kody)
        if (ANazwa == w) return TZapis::KodyTowaru;
    return ANazwa.back() == '(' ? TZapis::Argumenty : TZapis::Zwykly;
}

// The record keywords left out of the printout while FPokazKontrahenta is off. Names are compared
// whole, so a new keyword with personal data is hidden only once it is listed here.
bool CzyMaskowany(const AnsiString& ANazwa) {
    static const char* const maskowane[] = {
        "RozFormaPlatnosci", "RozNrRejestr", "RozKierowca",   "RozKthNazwa", "RozKthNaPrzelewie1", "RozKthNaPrzelewie2",
        "RozKthUlica",       "RozKthKod",    "RozKthMiasto",  "RozKthAdres", "RozKthNIP",          "RozKthTelefon",
        "RozKthFax",         "RozKthBank",   "RozKthKonto",   "RozKthEMail", "RozKthNrAnal",       "RozKthKartaKod",
        "RozKthPesel",       "PrtDostawca",  "PrtNIPDostawcy"};
    for (const char* m : maskowane)
        if (ANazwa == m) return true;
    return false;
}

// Turns a family into table entries. "VatKwota(*" becomes the name "VatKwota(" with the format
// form allowed, an argument in brackets and the family's flag.
void DodajRodzine(TBudowa& b, const TRodzina& ARodzina) {
    for (const char* slowo : ARodzina.Slowa) {
        AnsiString nazwa = slowo;
        const bool format = nazwa.back() == '*';
        if (format) nazwa.pop_back();
        TKLVSlowo& s = b.Dodaj(nazwa, PoleRekordu, 0, format);
        s.Zapis = ZapisSlowa(nazwa);
        s.Flaga = ARodzina.Flaga;
        s.Cennika = ARodzina.Cennika;
        s.Maskowany = CzyMaskowany(nazwa);
    }
}

using T = TDmKLVWydrukDok::TFlagiRozwiniecia;

// Builds the whole table once. Two rules hold for the order: of two entries that fit the same text
// the first one wins, and the keywords allowed only outside a block come last, since a nested scan
// stops at the first of them.
std::vector<TKLVSlowo> ZbudujSlowa() {
    TBudowa b;
    using M = TDmKLVWydrukDok;
    // Customer, company and shop.
    b.Kontrahent("Firma", &M::FFirma, false);
    b.Dodaj("NumerRejestrowyBDO", PoleNumerBDO);
    b.Kontrahent("Sklep", &M::FSklep, false);
    b.Kontrahent("ExtKontr", &M::FExtKontrahent, false);
    b.Dodaj("KthAdresyAdres(", PoleAdresu, 101);
    b.Dodaj("KthAdresyNazwa(", PoleAdresu, 1);
    b.Dodaj("KthAdresyUlica(", PoleAdresu, 202);
    b.Dodaj("KthAdresyNazwaUlicy(", PoleAdresu, 2);
    b.Dodaj("KthAdresyNrDomu(", PoleAdresu, 14);
    b.Dodaj("KthAdresyNrLokalu(", PoleAdresu, 15);
    b.Dodaj("KthAdresyKod(", PoleAdresu, 3);
    b.Dodaj("KthAdresyMiejscowosc(", PoleAdresu, 4);
    b.Dodaj("KthAdresyFax(", PoleAdresu, 5);
    b.Dodaj("KthAdresyTelefon(", PoleAdresu, 6);
    b.Dodaj("KthAdresyEmail(", PoleAdresu, 7);
    b.Dodaj("KthAdresyKomentarz(", PoleAdresu, 8);
    b.Kontrahent("Kth", &M::FKontrahent, false);
    b.Kontrahent("KthPlatnik", &M::FPlatnik, true);
    // Related documents.
    const char* przygotowane[] = {"Dostawa",           "Zwrot",    "FakturaDostawy", "ListaWZ", "ListaZwrotow",
                                  "ListaRozbieznosci", "NrWydania"};
    // "FakturaDostawy" is added here, before the plain "Faktura" with which it begins.
    for (int i = 0; i < 7; ++i) b.Dodaj(przygotowane[i], PolePrzygotowane, i);
    b.Dodaj("Faktura", PoleFaktura);
    // Numbers and dates.
    b.Daty("Faktury", TZrodloDaty::Faktura, false);
    b.Daty("DodFaktury", TZrodloDaty::FakturaDod, false);
    b.Daty("PomFaktury", TZrodloDaty::FakturaPom, false);
    b.Dodaj("NrDok", PoleNrDok);
    b.Daty("Dok", TZrodloDaty::Dok, false);
    b.Daty("Dod", TZrodloDaty::Dod, false);
    b.Daty("Pom", TZrodloDaty::Pom, false);
    b.Dodaj("DataPlatnosci", PoleDataPlatnosci);
    b.Daty("Wydr", TZrodloDaty::Wydr, true);
    b.Daty("Zmiany", TZrodloDaty::Zmiana, true);
    b.Dodaj("CzasStanStacji", PoleCzasStanStacji);
    // Sale kinds.
    const char* rodzajeSprzedazy[] = {"RodzajKontraktu", "RodzajRachunkuKlienta", "RodzajSprzedazy", "TypSprzedazy",
                                      "TypSprzKlienta"};
    for (int i = 0; i < 5; ++i) b.Dodaj(rodzajeSprzedazy[i], PoleRodzajuSprzedazy, i);
    // E-invoices.
    b.Dodaj("PotwierdzenieKSeF", PoleKSeF, 0);
    b.Dodaj("NrUPOKSeF", PoleKSeF, 1);
    b.Dodaj("NrKSeF", PoleKSeF, 2);
    b.Dodaj("DataWystKSeF", PoleKSeF, 3);
    b.Dodaj("StatusWysylkiKSeF", PoleKSeF, 6);
    b.Dodaj("RodzajWysylkiKSeF", PoleKSeF, 7);
    b.Dodaj("BladKSeF", PoleKSeF, 4);
    b.Dodaj("SzczegolyBladuKSeF", PoleKSeF, 5);
    // Templates stored before the error-details keyword got its right
    // spelling still print it.
    b.Dodaj("SzczegolyBleduKSeF", PoleKSeF, 5);
    // These calls get the vector itself, not the builder, so the builder's TylkoNaZewnatrz does
    // not reach the entries they put in. They belong above the point where it is switched on.
    DodajSlowaOsobIPlatnosci(b.Slowa);
    DodajSlowaKorektIParagonow(b.Slowa);

    // Document texts, free texts and amounts.
    b.Dodaj("StopkaDokumentu", PoleTekstDokumentu, 314);
    b.Dodaj("Uwagi", PoleTekstDokumentu, 8);
    DodajOpisyTekstow(b.Slowa);
    // Arg runs from 71 for "Tekst1{" to 80 for "Tekst10{", and the next loop adds 1000 for the
    // customer variant.
    for (int n = 10; n >= 1; --n) b.Dodaj("Tekst" + IntToStr(n) + "{", PoleLuznyTekst, 70 + n);
    for (int n = 10; n >= 1; --n) b.Dodaj("TekstKth" + IntToStr(n) + "{", PoleLuznyTekst, 1070 + n);
    b.Dodaj("TekstKierowca", PoleTekstDokumentu, 10012);
    b.Dodaj("TekstNrRejestracyjny", PoleTekstDokumentu, 10011);
    b.Dodaj("TekstStanLicznika", PoleTekstDokumentu, 10009);
    b.Dodaj("TekstRodzajSam", PoleTekstDokumentu, 10010);
    b.Dodaj("TekstNrDokZewn", PoleTekstDokumentu, 15);
    DodajSlowaLotowIProdukcji(b.Slowa);
    b.Dodaj("KwotaSlownie(", PoleKwoty, 0);
    b.Dodaj("EuroSlownie(", PoleKwoty, 1);
    b.Dodaj("KursyKwotaSlownie{", PoleKursyKwotaSlownie);
    b.Dodaj("PlatnoscKwotaSlownie(", PoleKwoty, 2);
    b.Dodaj("Kwota(", PoleKwoty, 3, true);
    b.Dodaj("Ilosc(", PoleKwoty, 4, true);
    b.Dodaj("Prec(", PoleKwoty, 5);

    // Sums, the count of settled documents, the safe's denominations.
    b.Dodaj("VatSumaKwot(", PoleSumy, 0, true);
    b.Dodaj("PozSumaKwot(", PoleSumy, 1, true);
    b.Dodaj("PozSumaIlosci(", PoleSumy, 2, true);
    b.Dodaj("PozSumaPrec(", PoleSumy, 3);
    b.Dodaj("PomSumaKwot(", PoleSumy, 4, true);
    b.Dodaj("PomSumaIlosci(", PoleSumy, 5, true);
    b.Dodaj("PomSumaPrec(", PoleSumy, 6);
    b.Dodaj("RozLicznikDok(", PoleLicznikDok);
    DodajRodzine(b, {&T::MaPolaVat, false, {"VatLP", "VatStawka", "VatKwota(*"}});
    DodajRodzine(b, {&T::MaPolaRozliczen,
                     false,
                     {"RozLP",
                      "RozNrDok",
                      "RozTypDok",
                      "RozDataDok",
                      "RozDzienDok",
                      "RozMiesiacDok",
                      "RozRok2Dok",
                      "RozRok4Dok",
                      "RozDataKsiegowania",
                      "RozDataTerminuPlatnosci",
                      "RozZaCo",
                      "RozKomentarz",
                      "RozKwota(*",
                      "RozIlosc(*",
                      "RozFormaPlatnosci",
                      "RozNrRejestr",
                      "RozKierowca",
                      "RozRodzSam",
                      "RozStanLicznika",
                      "RozUwagi",
                      "RozCzasTank",
                      "RozDataCzasTank",
                      "RozTowary",
                      "RozIlosci*",
                      "RozCeny*",
                      "RozNCeny*",
                      "RozWartosci*",
                      "RozNWartosci*",
                      "RozOpisWartosci",
                      "RozKwotyWynagrodzenia",
                      "RozLiPlKomentarz",
                      "RozKthNazwa",
                      "RozKthNaPrzelewie1",
                      "RozKthNaPrzelewie2",
                      "RozKthUlica",
                      "RozKthKod",
                      "RozKthMiasto",
                      "RozKthAdres",
                      "RozKthNIP",
                      "RozKthTelefon",
                      "RozKthFax",
                      "RozKthBank",
                      "RozKthKonto",
                      "RozKthEMail",
                      "RozKthNrAnal",
                      "RozKthKartaKod",
                      "RozKthKontrKod",
                      "RozKthPesel",
                      "ZobowRozNrDok",
                      "NalezRozNrDok",
                      "ZobowRozDataDok",
                      "NalezRozDataDok",
                      "ZobowSumaKwot*",
                      "NalezSumaKwot*",
                      "KompensataPozostalo*",
                      "ZobowRozKwota(",
                      "NalezRozKwota("}});
    b.Dodaj("RSNrKoperty", PoleNrKoperty);
    b.Dodaj("RSIlosc", PoleNominalow, 0);
    b.Dodaj("RSNominal", PoleNominalow, 1, true);
    b.Dodaj("RSWaluta", PoleNominalow, 2);
    b.Dodaj("RSKwota", PoleNominalow, 3, true);
    DodajRodzine(b, {&T::MaPolaZaliczek,
                     false,
                     {"ZalLP", "ZalNrDok", "ZalDataDok", "ZalDzienDok", "ZalMiesiacDok", "ZalRok2Dok", "ZalRok4Dok",
                      "ZalKwota*", "WalZalKwota*"}});
    DodajRodzine(b,
                 {&T::MaPolaFaktur,
                  false,
                  {"FaktLP", "FaktNrDok", "FaktDataDok", "FaktDzienDok", "FaktMiesiacDok", "FaktRok2Dok", "FaktRok4Dok",
                   "FaktDataReal", "FaktDzienReal", "FaktMiesiacReal", "FaktRok2Real", "FaktRok4Real"}});
    DodajRodzine(b, {&T::MaPolaPozycji,
                     false,
                     {"PozLP",
                      "PozId",
                      "PozNazwa",
                      "PozArtNazwa",
                      "PozAsortyment",
                      "PozSkrot",
                      "PozKodZWaga",
                      "PozKodBezWagi",
                      "PozKodAuto",
                      "PozKodDlaZamowien",
                      "PozKody(",
                      "PozIndeks1",
                      "PozIndeks2",
                      "PozOpis1",
                      "PozOpis2",
                      "PozOpis3",
                      "PozOpis4",
                      "PozCKU",
                      "PozKodCN",
                      "PozNotatki",
                      "PozJM",
                      "PozKategoria",
                      "PozLokalizacja",
                      "PozStawka",
                      "PozOrygStawka",
                      "PozRbProc",
                      "PozWalRbProc",
                      "PozOrygRbProc",
                      "PozWalOrygRbProc",
                      "PozSubsys",
                      "PozNrParagonu",
                      "PozNrSysParagonu",
                      "PozNrFiskParagonu",
                      "PozDataParagonu",
                      "PozKodSklepu",
                      "PozKrajPochodzenia",
                      "PozProducentNazwa",
                      "PozProducentSkrot",
                      "PozRb(",
                      "PozMarza(",
                      "PozMarzaNB(",
                      "PozIlosc(*",
                      "PozPrec(",
                      "PozZgrzewki(*",
                      "PozZawszeZgrzewki(*",
                      "PozTylkoZgrzewki(*",
                      "PozKwota(*",
                      "PozNrWyd",
                      "PozDodatek",
                      "PozNrDostawy",
                      "PozDataDostawy",
                      "PozDzienDostawy",
                      "PozMiesiacDostawy",
                      "PozRok2Dostawy",
                      "PozRok4Dostawy",
                      "PozDataPrzedDost",
                      "PozDataPoDost",
                      "PozCzasPrzedDost",
                      "PozCzasPoDost",
                      "PozKodZbiornika",
                      "PozDystrybutor",
                      "PozKodWeza",
                      "PozKomentarz1",
                      "PozKomentarz2",
                      "PozTerminWaznosci",
                      "PozIloscZZamowienia",
                      "PozDniZapasuPoZam",
                      "PozIloscProponowana*",
                      "PozDataZamowienia",
                      "PozGrupaGTU",
                      "PozNKGrupaGTU",
                      "PozCNPKWiU",
                      "PozPowNumeryPartii",
                      "PozOrygPowNumeryPartii",
                      "PrtDataDostawy",
                      "PrtDzienDostawy",
                      "PrtMiesiacDostawy",
                      "PrtRok2Dostawy",
                      "PrtRok4Dostawy",
                      "PrtNrDostawy",
                      "PrtNrPartii",
                      "PrtDataWaznosci",
                      "PrtDzienWaznosci",
                      "PrtMiesiacWaznosci",
                      "PrtRok2Waznosci",
                      "PrtRok4Waznosci",
                      "PrtDostawca",
                      "PrtNIPDostawcy",
                      "PrtDodOpis1",
                      "PrtDodOpis2",
                      "PrtDodOpis3",
                      "PrtDodOpis4"}});
    DodajRodzine(b, {&T::MaPolaRozliczeniaOpakowan,
                     false,
                     {"RozOpLP",     "RozOpNrDok",    "RozOpData",    "RozOpId",      "RozOpNazwa", "RozOpAsortyment",
                      "RozOpSkrot",  "RozOpKodZWaga", "RozOpIndeks1", "RozOpIndeks2", "RozOpJM",    "RozOpKategoria",
                      "RozOpStawka", "RozOpOpis1",    "RozOpOpis2",   "RozOpOpis3",   "RozOpOpis4", "RozOpCKU",
                      "RozOpKodCN",  "RozOpNotatki",  "RozOpIlosc(*", "RozOpKwota(*"}});
    b.Dodaj("RozOpSumaKwot(", PoleSumy, 7, true);
    b.Dodaj("RozOpSumaIlosci(", PoleSumy, 8, true);
    DodajRodzine(b,
                 {&T::MaPolaPlatnosciNaDzien,
                  false,
                  {"PNDLP", "PNDKodWaluty", "PNDNrDok", "PNDData", "PNDTermin", "PNDDniSpoznienia", "PNDWartoscZobow*",
                   "PNDPozostaloZobow*", "PNDWartoscNalez*", "PNDPozostaloNalez*", "PNDKwota(*", "PNDSumaKwot(*"}});
    DodajRodzine(b, {&T::MaPolaOdsetek,
                     false,
                     {"ODLP", "ODNrDok", "ODDataOd", "ODDataDo", "ODDni", "ODZadluzenie*", "ODOdsetki*",
                      "ODZadlIOdsetki*", "ODProcent*", "ODNazwa"}});
    DodajRodzine(
        b, {&T::MaPolaUPO,
            false,
            {"UKFNazwaPodmiotuPrzyjmujacego", "UKFNumerReferencyjny", "UKFIdentyfikatorPodatkowyPodmiotu",
             "UKFSkrotZlozonejStruktury", "UKFNazwaPlikuXSD", "UKFKodFormularza", "UKFLP", "UKFNumerKSeFDokumentu",
             "UKFNumerFaktury", "UKFDataPrzeslaniaDokumentu", "UKFDataPrzyjeciaDokumentu", "UKFSkrotDokumentu"}});
    DodajRodzine(b, {&T::MaPolaAkcyzy, false, {"AkcLP", "AkcKod", "AkcNazwa", "AkcIlePoz", "AkcWartosc"}});
    // The price-list keywords raise the same flag as the "Poz" ones, but with Cennika true. Of the
    // two families only the one of the current mode is written back, so the flag still means
    // records to be printed in both modes.
    DodajRodzine(
        b, {&T::MaPolaPozycji, true, {"CenLP",      "CenNazwa",    "CenArtNazwa",   "CenAsortyment", "CenKategoria",
                                      "CenSkrot",   "CenKodZWaga", "CenKodBezWagi", "CenKodAuto",    "CenKody(",
                                      "CenIndeks1", "CenIndeks2",  "CenOpis1",      "CenOpis2",      "CenOpis3",
                                      "CenOpis4",   "CenCKU",      "CenKodCN",      "CenNotatki",    "CenJM",
                                      "CenStawka",  "CenIlosc(*",  "CenKwota(*"}});

    // Page, copy, condition, time, cash-report and frame keywords: never
    // inside a block.
    b.TylkoNaZewnatrz = true;
    b.Dodaj("Strona", PoleStrony);
    b.Dodaj("IleStron", PoleStrony);
    // The range has to match NajwyzszaKopia, the highest number the module's PoleKopii looks for.
    // A copy number added only here would be written back and never taken out of the text.
    for (int n = 0; n <= 10; ++n) b.Dodaj("Kopia" + IntToStr(n) + "{", PoleKopii, n);
    b.Dodaj("Gdy(", PoleGdy);
    b.Dodaj("PozGdy(", PolePozGdy);
    b.Dodaj("CenySpNetto{", PoleCenySp, 0);
    b.Dodaj("CenySpBrutto{", PoleCenySp, 1);
    b.Dodaj("CzasParam1", PoleCzasParam, 1);
    b.Dodaj("CzasParam2", PoleCzasParam, 2);
    b.Dodaj("CzasSekundyParam3", PoleCzasParam, 3);
    for (int rodzaj = 0; rodzaj < 2; ++rodzaj)
        for (size_t i = 0; i < std::size(SkladnikiRZK); ++i)
            b.Dodaj(AnsiString(rodzaj == 0 ? "RZKBony" : "RZKKarty") + SkladnikiRZK[i].Przyrostek, PoleRZK,
                    rodzaj * 100 + static_cast<int>(i), SkladnikiRZK[i].Format);
    // Longer endings come before the short one they begin with, such as "WplMR" before "Wpl" and
    // "WypZFK" before "Wyp", because the first match wins. The "*" marks the endings with a format
    // form; the rates and the names have none.
    const char* waluty[] = {"Otw*",    "Zam*",   "Bil*",      "Zap*",    "R*",     "Od*",     "T*",
                            "Kurs",    "WplMR*", "WplBC*",    "WplNRB*", "WplPS*", "WplGC*",  "WplZF*",
                            "WplDE*",  "Wpl*",   "SpDet*",    "Utarg*",  "WypCB*", "WypZwr*", "WypBank*",
                            "WypZFK*", "Wyp*",   "StanFakt*", "Nazwy"};
    for (const char* przedrostek : {"RZKWaluty", "RZKWalutyPln"})
        for (const char* w : waluty) {
            AnsiString nazwa = AnsiString(przedrostek) + w;
            const bool format = nazwa.back() == '*';
            if (format) nazwa.pop_back();
            const bool wDomowej = AnsiString(przedrostek) == "RZKWalutyPln";
            // The ending is looked up after the "*" is gone: "RZKWalutyPlnZap" without its
            // 12-letter prefix is "Zap", kind 4, and the home currency makes it 104.
            b.Dodaj(nazwa, PoleRZKWalut, RodzajRZKWalut(nazwa.substr(std::strlen(przedrostek))) + (wDomowej ? 100 : 0),
                    format);
        }
    const char* kolumnyWalut[] = {"WalKody",     "WalKursy",  "WalDatyKursow",    "WalKwotyWal",
                                  "WalKwotyPLN", "WalTabele", "WalUnikalneTabele"};
    // The place in kolumnyWalut is the case number in PoleListyWalut, so the two orders must
    // agree.
    for (size_t i = 0; i < std::size(kolumnyWalut); ++i) b.Dodaj(kolumnyWalut[i], PoleListyWalut, static_cast<int>(i));
    b.Dodaj("DodFPlatNazwa", PoleDodFPlat);
    b.Dodaj("TytRamkaKth", PoleTytulRamki, 0);
    b.Dodaj("TytRamkaSkl", PoleTytulRamki, 1);
    b.Dodaj("TypPlatnosciRavencol", PoleTypuPlatnosciFiskalnej);
    return b.Slowa;
}

// The index by letters and the steps of the kept plans point at elements of this vector. It must
// therefore stay as it was built for the rest of the program's run.
const std::vector<TKLVSlowo>& Slowa() {
    static const std::vector<TKLVSlowo> slowa = ZbudujSlowa();
    return slowa;
}

// The table's entries by the first two characters after the "%", each
// pair's in table order, so that a "%" tries only the keywords it can begin;
// and the first entry a nested text no longer tries. An entry whose second
// character may vary (its text goes on with "(" or a format form) is in
// every list of its first letter.
struct TSlowaWgLitery {
    // Index 0: the empty list of a pair no keyword begins with.
    std::vector<std::vector<const TKLVSlowo*>> Listy{1};
    // For a pair of characters the number of its list in Listy. Rows start as zeros, which lead to
    // the empty list, so a letter no keyword begins with needs no special case.
    std::array<std::array<uint16_t, 256>, 256> Lista{};
    // Compared by address with the entries being tried. That works because they are all elements
    // of the one vector and its outer-only part lies at the end.
    const TKLVSlowo* PierwszeTylkoNaZewnatrz = nullptr;

    // The casts keep bytes above 127, such as Polish letters, from becoming negative indexes where
    // char is signed. At the end of a text the scan passes zero characters, which are valid
    // indexes too.
    const std::vector<const TKLVSlowo*>& Slowa(char APierwsza, char ADruga) const {
        return Listy[Lista[static_cast<unsigned char>(APierwsza)][static_cast<unsigned char>(ADruga)]];
    }
};

const TSlowaWgLitery& SlowaWgLitery() {
    static const TSlowaWgLitery indeks = [] {
        TSlowaWgLitery i;
        // A name's second letter begins its format form as well, unless the
        // form puts "Format" straight after the first letter; a customer's
        // keywords all begin with their prefix.
        struct TWpis {
            // The entry with the one second character it can have; ZDruga false means the
            // character may vary and Druga says nothing.
            const TKLVSlowo* Slowo;
            bool ZDruga;
            char Druga;
        };
        std::array<std::vector<TWpis>, 256> litery;
        for (const TKLVSlowo& s : Slowa()) {
            // A name of one letter, or one with "(" straight after its first letter, may go on in
            // more than one way, so it is not tied to a second character. Names must not be empty,
            // since the first letter is read without a test.
            const bool zDruga = s.Nazwa.size() > 1 && (s.Kontrahent != nullptr || s.Nazwa[1] != '(');
            litery[static_cast<unsigned char>(s.Nazwa[0])].push_back({&s, zDruga, zDruga ? s.Nazwa[1] : '\0'});
            if (s.TylkoNaZewnatrz && i.PierwszeTylkoNaZewnatrz == nullptr) i.PierwszeTylkoNaZewnatrz = &s;
        }
        // With no outer-only keyword the limit is one past the last entry, so the comparison in
        // the scan never stops a nested text early.
        if (i.PierwszeTylkoNaZewnatrz == nullptr) i.PierwszeTylkoNaZewnatrz = Slowa().data() + Slowa().size();
        for (size_t pierwsza = 0; pierwsza < litery.size(); ++pierwsza) {
            const std::vector<TWpis>& wpisy = litery[pierwsza];
            if (wpisy.empty()) continue;
            // The second characters no entry names share the list of the
            // entries that take any.
            std::array<bool, 256> nazwana{};
            for (const TWpis& w : wpisy)
                if (w.ZDruga) nazwana[static_cast<unsigned char>(w.Druga)] = true;
            // Collects the entries for one second character, or with AKazda only those that take
            // any. It walks the entries in table order, which keeps the first-match rule inside
            // the shorter lists. List numbers are kept in 16 bits, which limits how many lists
            // there may be.
            auto lista = [&](bool AKazda, char ADruga) {
                std::vector<const TKLVSlowo*> l;
                for (const TWpis& w : wpisy)
                    if (!w.ZDruga || (!AKazda && w.Druga == ADruga)) l.push_back(w.Slowo);
                i.Listy.push_back(std::move(l));
                return static_cast<uint16_t>(i.Listy.size() - 1);
            };
            // If a letter's names have only "a" and "o" as second characters, three lists are
            // made: one for each and this one, shared by the other 254 values.
            const uint16_t pozostale = lista(true, '\0');
            for (size_t druga = 0; druga < 256; ++druga)
                i.Lista[pierwsza][druga] = nazwana[druga] ? lista(false, static_cast<char>(druga)) : pozostale;
        }
        return i;
    }();
    return indeks;
}

}  // namespace

// A description of the table for other code: the name, whether it has a format form, whether it is
// barred from blocks and whether it depends on a condition. It is made once from the same entries
// the scan uses, so it cannot drift from them.
const std::vector<TKLVOpisSlowa>& SlowaKluczoweTekstu() {
    static const std::vector<TKLVOpisSlowa> opisy = [] {
        std::vector<TKLVOpisSlowa> o;
        for (const TKLVSlowo& s : Slowa()) o.push_back({s.Nazwa, s.Format, s.TylkoNaZewnatrz, s.Warunek != nullptr});
        return o;
    }();
    return opisy;
}

namespace {

// A text of template text alone: no byte of it came with a value.
bool SamSzablon(const TKLVTekstPola& ATekst) {
    // A text without marks has an empty Wartosc and so counts as template text throughout.
    return std::find_if(ATekst.Wartosc.begin(), ATekst.Wartosc.end(), [](char c) { return c != 0; }) ==
           ATekst.Wartosc.end();
}

// Sets the module's expression hint for one handler's run and puts back the
// one before it, which a block's handler expanding its own text would
// otherwise overwrite.
template <typename TWskazowka>
class TWskazowkaHandlera {
public:
    // The old hint is copied by the initialiser before the body overwrites it, so the order of the
    // two members' use matters. The destructor puts it back on an error as well.
    TWskazowkaHandlera(TWskazowka& AWskazowka, const TWskazowka& ANowa)
        : FWskazowka(AWskazowka), FPoprzednia(AWskazowka) {
        FWskazowka = ANowa;
    }
    ~TWskazowkaHandlera() { FWskazowka = FPoprzednia; }
    // What the handler left in it: the expression it noted.
    const TWskazowka& Wynik() const { return FWskazowka; }
    // A copy would put the old hint back a second time, possibly over one set since.
    TWskazowkaHandlera(const TWskazowkaHandlera&) = delete;
    TWskazowkaHandlera& operator=(const TWskazowkaHandlera&) = delete;

private:
    TWskazowka& FWskazowka;
    const TWskazowka FPoprzednia;
};

}  // namespace

// Chooses how a text is expanded. Text with value marks is scanned afresh; pure template text is
// scanned once while its steps are recorded, and the recorded plan is replayed the next time. The
// result is the same either way, as only what follows from the text alone is recorded.
void TDmKLVWydrukDok::RozwinTekst(TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo, TFlagiRozwiniecia& AFlagi,
                                  bool AZagniezdzony, bool& AObsluzono) {
    const AnsiString& tekst = AZrodlo.Tekst;
    // A text without a "%" goes over as it is, marks and all.
    if (tekst.find('%') == AnsiString::npos) {
        AWynik.DopiszZakres(AZrodlo, 0, tekst.size());
        return;
    }
    // Only template text alone is planned: a value's letters never make a
    // keyword, so where they stand is no part of the text alone.
    if (!SamSzablon(AZrodlo)) return SkanujTekst(AWynik, AZrodlo, AFlagi, AZagniezdzony, AObsluzono, 0, nullptr);
    // Made at the first text that could be planned, so a module that expands none has no cache.
    if (FPamiecPol == nullptr) FPamiecPol = std::make_unique<TKLVPamiecPol>();
    // The nesting is part of the key because a nested text does not know the outer-only keywords:
    // the same letters can need different steps inside a block. Handlers run during the replay may
    // add plans of their own, so a plan in use must stay where it is meanwhile.
    if (const TKLVPlanPola* plan = FPamiecPol->Znajdz(tekst, AZagniezdzony)) {
        // A kept entry that is not Planowany records that the text cannot be planned; it spares
        // another attempt at recording.
        if (!plan->Planowany) return SkanujTekst(AWynik, AZrodlo, AFlagi, AZagniezdzony, AObsluzono, 0, nullptr);
        return WykonajPlan(*plan, AWynik, AZrodlo, AFlagi, AZagniezdzony, AObsluzono);
    }
    // When the cache has no place for a text of this size, it is expanded without being recorded.
    if (!FPamiecPol->Miejsce(tekst.size()))
        return SkanujTekst(AWynik, AZrodlo, AFlagi, AZagniezdzony, AObsluzono, 0, nullptr);
    // Kept once the scan is through: a handler's error leaves no plan.
    auto plan = std::make_unique<TKLVPlanPola>();
    plan->Tekst = tekst;
    plan->Planowany = true;
    // The plan stays outside the cache during the scan, so a handler that expands a block through
    // this method never finds it half made.
    SkanujTekst(AWynik, AZrodlo, AFlagi, AZagniezdzony, AObsluzono, 0, plan.get());
    // Steps recorded before the text proved unsuitable are of no use; the text and the refusal are
    // kept.
    if (!plan->Planowany) plan->Kroki.clear();
    FPamiecPol->Zachowaj(std::move(plan), AZagniezdzony);
}

// Replays a plan. In "Nr %NrDok, str. 1" the percent sign is at 3 and the name ends at 8. The step
// first copies the 3 characters before it, then runs the handler, and the copying goes on from 9,
// so the last 8 characters go over after the loop.
void TDmKLVWydrukDok::WykonajPlan(const TKLVPlanPola& APlan, TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo,
                                  TFlagiRozwiniecia& AFlagi, bool AZagniezdzony, bool& AObsluzono) {
    const AnsiString& tekst = AZrodlo.Tekst;
    const int dlugosc = static_cast<int>(tekst.size());
    int pozycja = 0;
    for (const TKLVKrokPlanu& krok : APlan.Kroki) {
        AWynik.DopiszZakres(AZrodlo, static_cast<size_t>(pozycja), static_cast<size_t>(krok.Procent - pozycja));
        // A copy, because the handler moves the position through the context while the plan must
        // stay as recorded.
        int koniec = krok.KoniecNazwy;
        TKLVKontekstSlowa kontekst{*this,  AZrodlo,       tekst,       koniec,     AWynik,
                                   AFlagi, AZagniezdzony, krok.Format, *krok.Slowo};
        {
            // If an expression was noted during recording, it is handed to the handler with the
            // place where it starts and ends, so it need not be parsed again. Otherwise an empty
            // hint keeps an outer handler's hint from being taken for this one's.
            const TWskazowkaWyrazenia podana =
                krok.Wyrazenie != nullptr
                    ? TWskazowkaWyrazenia{&tekst, krok.KoniecNazwy, krok.Wyrazenie, krok.KoniecWyrazenia}
                    : TWskazowkaWyrazenia{};
            TWskazowkaHandlera<TWskazowkaWyrazenia> wskazowka(FWskazowka, podana);
            // No condition or customer is tested here: a text that met such a keyword was marked
            // as not planned, so a plan has no step for one.
            krok.Slowo->Obsluga(kontekst);
        }
        AObsluzono = true;
        // A handler that ended elsewhere hands the rest back to the scan.
        if (koniec != krok.Dalej)
            return SkanujTekst(AWynik, AZrodlo, AFlagi, AZagniezdzony, AObsluzono, koniec + 1, nullptr);
        // The handler leaves the position on the last character it used, so the next piece begins
        // one further.
        pozycja = koniec + 1;
    }
    if (pozycja < dlugosc)
        AWynik.DopiszZakres(AZrodlo, static_cast<size_t>(pozycja), static_cast<size_t>(dlugosc - pozycja));
}

// Goes through the text from AOd and runs the first keyword that fits at each percent sign of
// template text. With a plan given it also records the steps. A null APlan means no recording, as
// when WykonajPlan hands over the rest of a text.
void TDmKLVWydrukDok::SkanujTekst(TKLVTekstPola& AWynik, const TKLVTekstPola& AZrodlo, TFlagiRozwiniecia& AFlagi,
                                  bool AZagniezdzony, bool& AObsluzono, int AOd, TKLVPlanPola* APlan) {
    const AnsiString& tekst = AZrodlo.Tekst;
    const int dlugosc = static_cast<int>(tekst.size());
    for (int pozycja = AOd; pozycja < dlugosc; ++pozycja) {
        const char c = tekst[static_cast<size_t>(pozycja)];
        // A percent sign that came with a value is copied with its mark and starts no keyword, so
        // a product name such as "50%NrDok" prints as it is.
        if (c != '%' || AZrodlo.CzyWartosc(pozycja)) {
            AWynik.DopiszZnak(c, AZrodlo.CzyWartosc(pozycja));
            continue;
        }
        bool dopasowano = false;
        // Whether what this "%" met follows from the text alone.
        bool zTekstu = true;
        // Both forms of a keyword begin with its first letter: only that
        // letter's keywords are tried, in the table's order.
        const char pierwsza = pozycja + 1 < dlugosc ? tekst[static_cast<size_t>(pozycja + 1)] : '\0';
        const char druga = pozycja + 2 < dlugosc ? tekst[static_cast<size_t>(pozycja + 2)] : '\0';
        const TSlowaWgLitery& indeks = SlowaWgLitery();
        for (const TKLVSlowo* wpis : indeks.Slowa(pierwsza, druga)) {
            // A nested text stops where the outer-only keywords begin.
            if (AZagniezdzony && wpis >= indeks.PierwszeTylkoNaZewnatrz) break;
            const TKLVSlowo& slowo = *wpis;
            // Asked again at each percent sign, because the condition depends on the module and
            // not on the text.
            if (slowo.Warunek != nullptr && !slowo.Warunek(*this)) {
                // A keyword the printout leaves out here might be one
                // another time.
                int nazwa = pozycja;
                if (APlan != nullptr && CzyNazwaPola(tekst, nazwa, slowo.Nazwa, slowo.Format, nullptr)) zTekstu = false;
                continue;
            }
            // Set anew for each entry, so that an attempt that failed cannot shift where the next
            // one starts.
            int koniec = pozycja;
            bool format = false;
            AnsiString wartoscKontrahenta;
            if (slowo.Kontrahent != nullptr) {
                // Set before the attempt, not after a match: whether the customer's recogniser
                // accepts the text may depend on its data, so even a refusal does not hold for the
                // next printout.
                zTekstu = false;
                if (!TDmKLVKontrahent::ObsluzTekstSpecWydrukuDlaKontrahenta(this->*slowo.Kontrahent, wartoscKontrahenta,
                                                                            tekst, koniec, slowo.Nazwa, FDokument,
                                                                            slowo.Arg == 1))
                    continue;
            } else if (!CzyNazwaPola(tekst, koniec, slowo.Nazwa, slowo.Format, &format)) {
                continue;
            }
            // A keyword is template text: letters that came with a value
            // never make one.
            if (AZrodlo.MaWartoscWZakresie(pozycja + 1, koniec)) continue;
            // A match that needed a condition may fail next time, so this text is not planned
            // either.
            if (slowo.Warunek != nullptr) zTekstu = false;
            // Saved now because the handler moves koniec past the argument or block. The step
            // needs both: where the handler starts and where it ended.
            const int koniecNazwy = koniec;
            TKLVKontekstSlowa kontekst{*this, AZrodlo, tekst, koniec, AWynik, AFlagi, AZagniezdzony, format, slowo};
            // Once one keyword has ruled out planning, the later ones are no longer recorded.
            const bool zapis = APlan != nullptr && APlan->Planowany && zTekstu;
            if (slowo.Kontrahent != nullptr) {
                kontekst.Dopisz(wartoscKontrahenta);
            } else {
                // While recording, the hint names the text and position with no expression yet, so
                // that the evaluation can note what it parsed. Without recording it is empty.
                TWskazowkaHandlera<TWskazowkaWyrazenia> wskazowka(
                    FWskazowka, zapis ? TWskazowkaWyrazenia{&tekst, koniec, nullptr, -1} : TWskazowkaWyrazenia{});
                slowo.Obsluga(kontekst);
                // Recorded after the handler has run, since only then are its end and the noted
                // expression known. The hint is read before the guard goes out of scope and puts
                // the old one back.
                if (zapis)
                    APlan->Kroki.push_back({pozycja, &slowo, koniecNazwy, format, koniec, wskazowka.Wynik().Wyrazenie,
                                            wskazowka.Wynik().Koniec});
            }
            // Leaves the position on the last character used; the loop's own step moves past it.
            pozycja = koniec;
            AObsluzono = true;
            dopasowano = true;
            break;
        }
        // Runs for an unmatched percent sign too: a customer keyword that did not fit now, or one
        // left out by its condition, might fit another time.
        if (APlan != nullptr && !zTekstu) APlan->Planowany = false;
        // An unmatched percent sign prints as itself and makes no step. On a replay it goes over
        // with the text around it.
        if (!dopasowano) AWynik.DopiszZnak('%', false);
    }
}

// Before the first plannable text there is no cache, which counts as 0 plans.
size_t TDmKLVWydrukDok::IloscPlanowPol() const { return FPamiecPol != nullptr ? FPamiecPol->IloscPlanowanych() : 0; }

bool TDmKLVWydrukDok::RozwinTekstPola(TKLVTekstPola& ATekst, TFlagiRozwiniecia& AFlagi, bool AZagniezdzony) {
    // The source is taken over, not copied: the text becomes the output.
    const TKLVTekstPola zrodlo = std::move(ATekst);
    // A moved-from text has no dependable contents, so it is cleared before it serves as the
    // output.
    ATekst.Wyczysc();
    // The size of the source is only a first guess at that of the output; it saves repeated growth
    // while single characters are appended.
    ATekst.Tekst.reserve(zrodlo.Tekst.size());
    if (!ATekst.BezZnakow) ATekst.Wartosc.reserve(zrodlo.Tekst.size());
    // The flags describe this text alone; a caller that gathers them over several fields has to
    // merge them itself.
    AFlagi = TFlagiRozwiniecia();
    bool obsluzono = false;
    RozwinTekst(ATekst, zrodlo, AFlagi, AZagniezdzony, obsluzono);
    // True means that at least one keyword was recognised, even if it printed nothing.
    return obsluzono;
}

bool TDmKLVWydrukDok::RozwinTekstPola(AnsiString& ATekst, TFlagiRozwiniecia& AFlagi, bool AZagniezdzony) {
    // The caller's text is taken over as the template and given back as
    // the output, without a copy either way.
    // All of it is template text (a text without marks reads so throughout),
    // and the output goes back as bytes alone: no marks are made either way.
    TKLVTekstPola tekst;
    tekst.Tekst = std::move(ATekst);
    tekst.BezZnakow = true;
    // Declared after tekst and therefore destroyed before it, so the move in the destructor still
    // finds the output. It runs after the return value has been worked out.
    struct TPrzepisz {
        AnsiString& Cel;
        TKLVTekstPola& Zrodlo;
        // On an error the caller gets the output built so far.
        ~TPrzepisz() { Cel = std::move(Zrodlo.Tekst); }
    } przepisz{ATekst, tekst};
    return RozwinTekstPola(tekst, AFlagi, AZagniezdzony);
}

// Expands one block for code that holds plain text instead of marked text. The context needs an
// output, flags and a keyword entry, so it gets empty ones; what matters is the returned block and
// the moved APozycja. Nesting is set to true, so outer-only keywords are not expanded inside.
AnsiString TDmKLVWydrukDok::RozwinBlok(const AnsiString& ATekst, int& APozycja, bool* AMaPolaVat, bool* AMaPolaPozycji,
                                       bool* AMaPolaRozliczen) {
    const TKLVTekstPola zrodlo = TKLVTekstPola::Szablon(ATekst);
    TKLVTekstPola wynik;
    TFlagiRozwiniecia flagi;
    // An empty entry that only fills the context's keyword reference; no handler is run for it.
    static const TKLVSlowo blok;
    TKLVKontekstSlowa kontekst{*this, zrodlo, zrodlo.Tekst, APozycja, wynik, flagi, true, false, blok};
    return kontekst.RozwinBlok(AMaPolaVat, AMaPolaPozycji, AMaPolaRozliczen).Tekst;
}

// The same for marked text, returning the marks as well. PoleKopii of the module relies on that:
// values inside a copy block must stay values, or a percent sign in them could be read as a
// keyword by a later pass.
TKLVTekstPola TDmKLVWydrukDok::RozwinBlokTekstu(const TKLVTekstPola& AZrodlo, int& APozycja, bool& AMaPolaPozycji) {
    TKLVTekstPola wynik;
    TFlagiRozwiniecia flagi;
    static const TKLVSlowo blok;
    TKLVKontekstSlowa kontekst{*this, AZrodlo, AZrodlo.Tekst, APozycja, wynik, flagi, true, false, blok};
    return kontekst.RozwinBlok(nullptr, &AMaPolaPozycji, nullptr);
}
