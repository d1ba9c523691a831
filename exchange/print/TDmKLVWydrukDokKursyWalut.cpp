// The rate fields: a rate slot's rate, currency, table and date, and the
// amount in words in a rate slot's currency. A purchase in the home
// currency prints the rates of the document that converts it (the
// previous receipt of a correction, the following conversion document of
// a purchase invoice).
#include <memory>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/detail/TKLVArgumenty_p.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWaluta.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVTekstyKwot.h"

namespace {

// Answers each rate field in two steps: PoleKursyWalut decides whose rates count for the
// document's type, and TekstKursuWaluty finds the slot in them and formats the one value that
// ARodzaj selects. KursyKwotaSlownie builds on the same path, asking for the currency id as text
// and turning it back into a number before it writes an amount in words. An empty text means there
// is no value, and Znaczenie turns it into -1, which ends the work early.
enum TRodzajKursu {
    KursTekst = 0,
    KodWaluty = 1,
    KodWalutyLubDomyslnej = 2,
    NrTabeli = 3,
    DataKursu = 4,
    SkrotJednostki = 5,
    SkrotSetnej = 6,
    IdWaluty = 7,
};

// The conversion document of a purchase invoice.
constexpr int TypDokumentuPrzeliczenia = 39;

AnsiString Data(TDateTime AData) { return TdtTools(AData).ToString(TdtTools::fmt4YDate); }

// The slot meaning of an argument; -1 for a text that is no integer.
int Znaczenie(const AnsiString& AArgument) {
    // Ten characters at most, so std::stoll cannot overflow; a larger value than an int holds,
    // such as 9999999999, becomes -1 below. Negative numbers pass through, and the callers reject
    // them with their test for below 0.
    if (AArgument.empty() || AArgument.size() > 10) return -1;
    size_t i = AArgument[0] == '-' ? 1 : 0;
    if (i == AArgument.size()) return -1;
    for (; i < AArgument.size(); ++i)
        if (AArgument[i] < '0' || AArgument[i] > '9') return -1;
    const long long n = std::stoll(AArgument);
    return n > 0x7fffffff ? -1 : static_cast<int>(n);
}

}  // namespace

AnsiString TDmKLVWydrukDok::TekstKursuWaluty(TDmKLVDokKursy* AKursy, int AZnaczenie, int ARodzaj) {
    const int slot = AKursy->ZnajdzZnaczenie(AZnaczenie);
    // Without the slot, only KodWalutyLubDomyslnej has a value to give, the default currency's
    // code.
    if (slot < 0) return ARodzaj == KodWalutyLubDomyslnej ? FKodWalutyDomyslnej : AnsiString();
    switch (ARodzaj) {
        case KursTekst: return TekstKursu(AKursy->GetKurs(slot), true);
        case NrTabeli: return AKursy->GetNrTabeli(slot);
        case DataKursu: return Data(AKursy->GetData(slot));
        case IdWaluty: return IntToStr(AKursy->GetWalId(slot));
        case KodWaluty:
        case KodWalutyLubDomyslnej:
        case SkrotJednostki:
        case SkrotSetnej: {
            const int walId = AKursy->GetWalId(slot);
            // A slot that exists but names no currency gives an empty text, for
            // KodWalutyLubDomyslnej too: the default code stands in for a missing slot alone.
            if (walId <= 0) return AnsiString();
            TDmKLVWaluta waluta(nullptr, GetWykazy());
            waluta.Odczytaj(walId);
            if (ARodzaj == SkrotJednostki) return waluta.GetSkrot1();
            if (ARodzaj == SkrotSetnej) return waluta.GetSkrot100();
            return waluta.GetKod();
        }
        default: return AnsiString();
    }
}

AnsiString TDmKLVWydrukDok::PoleKursyWalut(const AnsiString& ATekst, int& APozycja, int ARodzaj) {
    // The argument is read before the document is looked at, so a missing document does not leave
    // it unread.
    const int n = Znaczenie(CzytajArgumentDoNawiasu(ATekst, APozycja));
    if (n < 0 || FDokument == nullptr) return AnsiString();
    const int typ = FDokument->GetTypDok();
    // Types 4 and 26 use their own rates when they are in a foreign currency. Otherwise the
    // previous document supplies them, provided it is of type 2 and a currency purchase.
    if (typ == 4 || typ == 26) {
        if (CzyDokumentZakupuWWalucieObcej(FDokument)) return TekstKursuWaluty(FDokument->GetKursy(), n, ARodzaj);
        if (FDokument->GetPoprzedniDokId() < 0) return AnsiString();
        auto poprzedni = std::make_unique<TDmKLVDokument>(nullptr, GetWykazy());
        poprzedni->Odczytaj(FDokument->GetPoprzedniDokId());
        if (poprzedni->GetTypDok() != 2 || !CzyRodzajZakupuWalutowy(poprzedni->GetRodzajZakupu())) return AnsiString();
        // The text is made while poprzedni still exists, since its rates are used through a
        // pointer and the document is released on return.
        return TekstKursuWaluty(poprzedni->GetKursy(), n, ARodzaj);
    }
    if (typ != 31 && typ != 32) return TekstKursuWaluty(FDokument->GetKursy(), n, ARodzaj);
    if (CzyDokumentZakupuWWalucieObcej(FDokument)) return TekstKursuWaluty(FDokument->GetKursy(), n, ARodzaj);
    if (!CzyRodzajZakupuWalutowy(FDokument->GetRodzajZakupu())) return AnsiString();
    // The first saved document of the conversion type decides; new ones are passed over.
    for (TDmKLVDokument* nastepny : FDokument->GetDokumentyNastepne())
        if (!nastepny->GetNowy() && nastepny->GetTypDok() == TypDokumentuPrzeliczenia)
            return TekstKursuWaluty(nastepny->GetKursy(), n, ARodzaj);
    // Not converted yet: the purchase stands in the home currency.
    switch (ARodzaj) {
        // One to one with itself, the home currency has the rate 1. The table number has no
        // counterpart here and falls to the empty default.
        case KursTekst: return TekstKursu(1.0L, true);
        case KodWaluty:
        case KodWalutyLubDomyslnej: return FKodWalutyDomyslnej;
        case DataKursu: return Data(TKLVDokumentWalutowy::UstalDateKursuDlaDokumentu(FDokument));
        case SkrotJednostki: return FSlownieJednostka;
        case SkrotSetnej: return FSlownieCzescSetna;
        case IdWaluty: return IntToStr(FIdWalutyDomyslnej);
        default: return AnsiString();
    }
}

// Reads a block that names a rate slot, then after a ";" an expression in brackets, and leaves
// APozycja on the closing "}" or, if there is none, on the last character.
AnsiString TDmKLVWydrukDok::KursyKwotaSlownie(const AnsiString& ATekst, int& APozycja, int ATyp) {
    const int dlugosc = static_cast<int>(ATekst.size());
    ++APozycja;
    const AnsiString id = PoleKursyWalut(ATekst, APozycja, IdWaluty);
    const int walId = Znaczenie(id);
    // The rest of the block, to its closing brace or the end of the text.
    auto pomin = [&] {
        while (APozycja + 1 < dlugosc && ATekst[static_cast<size_t>(APozycja + 1)] != '}') ++APozycja;
        if (APozycja + 1 < dlugosc) ++APozycja;
    };
    // Without a currency the expression is not evaluated, but the block must still be passed, or
    // its remainder would be left in the text.
    if (walId < 0) {
        pomin();
        return AnsiString();
    }
    TDmKLVWaluta waluta(nullptr, GetWykazy());
    waluta.Odczytaj(walId);
    const AnsiString jednostka = JednostkaWaluty(waluta);
    const AnsiString setna = waluta.GetSkrot100();
    AnsiString wynik;
    bool poSredniku = false;
    while (APozycja + 1 < dlugosc) {
        ++APozycja;
        const char c = ATekst[static_cast<size_t>(APozycja)];
        if (c == '}') break;
        if (c == ';') poSredniku = true;
        // A "(" before the first ";" is ignored. If several expressions follow, the last one that
        // evaluates gives the result.
        if (c != '(' || !poSredniku) continue;
        long double wartosc = 0;
        if (ObliczWyrazenie(wartosc, ATekst, APozycja, ATyp)) wynik = TekstKwotySlownie(wartosc, jednostka, setna);
    }
    return wynik;
}
