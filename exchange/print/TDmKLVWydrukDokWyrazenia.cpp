// The numeric expressions of the field texts: parsing into items with
// operator priorities, evaluation, sums over the rows of a list, and the
// condition and pair readers built on them.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVElementWyrazenia.h"
#include "exchange/print/TKLVWierszCennika.h"
#include "exchange/print/detail/TKLVWyrazeniaPamietane_p.h"
#include "exchange/print/detail/TKLVZbiorNazw_p.h"
#include "library/foundation/TxTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "platform/Exception.h"

namespace {

// Each bracket level owns three neighbouring priorities, so brackets need no tree. Inside level P,
// ";" gets P-1, "+" and "-" get P, "*" and "/" get P+1. The ";" of the next level in gets P+2,
// still above the outer "*". In "2*MIN(1;3)" the "*" has 1 and the ";" has 2, so MIN applies first
// and the result is 2.
constexpr int KrokPoziomu = 3;
// Holds the same four characters as CzyOdstep: this list cleans conditions, the function serves
// the parser, so the two must change together.
const AnsiString Odstepy = " \t\r\n";

bool CzyOdstep(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool CzyCyfra(char c) { return c >= '0' && c <= '9'; }
// Only ASCII counts, whatever the locale: a byte of an accented letter is neither letter nor
// digit, so it ends a name and is an error where an operand should start.
bool CzyLitera(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// A name (ASCII letters, digits and "_") that spells the function AFunkcja
// in any case.
bool JestFunkcja(std::string_view ANazwa, std::string_view AFunkcja) {
    if (ANazwa.size() != AFunkcja.size()) return false;
    // Clearing bit 0x20 turns "m" (0x6D) into "M" (0x4D), so AFunkcja must be given in capitals. A
    // digit loses the bit too and becomes a control code, which matches no letter.
    for (size_t i = 0; i < ANazwa.size(); ++i)
        if ((ANazwa[i] & ~0x20) != AFunkcja[i]) return false;
    return true;
}

// ATekst should be the whole text being read, since it is what the error shows. APrzyczyna is
// passed on as the cause when a lower error led here.
[[noreturn]] void BladWyrazenia(const AnsiString& ATekst, const Exception* APrzyczyna = nullptr) {
    throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, APrzyczyna, ATekst);
}

// The places the result of a single evaluation of type ATyp is rounded to.
int MiejscaTypu(int ATyp) {
    switch (ATyp) {
        case 1:
        case 3:
        case 7:
        case 11: return 3;
        case 8:
        case 12: return 4;
        default: return 2;
    }
}

// A set of levels: a few at most, and most expressions open no function,
// so a plain vector that allocates only when one opens.
struct TPoziomy {
    std::vector<int> Wartosci;
    void Add(int APoziom) {
        // A level is stored once at most, so one Remove is enough to forget it. Remove of a level
        // that is not there changes nothing.
        if (!Contains(APoziom)) Wartosci.push_back(APoziom);
    }
    void Remove(int APoziom) { Wartosci.erase(std::remove(Wartosci.begin(), Wartosci.end(), APoziom), Wartosci.end()); }
    bool Contains(int APoziom) const { return std::find(Wartosci.begin(), Wartosci.end(), APoziom) != Wartosci.end(); }
};

// The three function sets: the inner level - 1 of every open MIN, MAX, RND.
struct TFunkcje {
    TPoziomy Min, Max, Rnd;
    // The ")" does not know what opened its level, so the level is taken out of all three sets;
    // for a plain bracket this does nothing. Without it, a later plain bracket at the same depth
    // would still accept ";" as if it stood in the closed function.
    void Zamknij(int APoziom) {
        Min.Remove(APoziom);
        Max.Remove(APoziom);
        Rnd.Remove(APoziom);
    }
};

// A two-state reader: it waits either for an operand or for an operator, and each finished
// operator opens the next item. The names in the items are views into Tekst, so the items must not
// outlive that text unless the names are pointed elsewhere.
struct TParser {
    TParser(const AnsiString& ATekst, int& APozycja) : Tekst(ATekst), Pozycja(APozycja) {}
    const AnsiString& Tekst;
    // The caller's own position, on the character read last. It therefore has to start one before
    // the first character, -1 for a whole string, and after Parsuj it stands on the closing ")".
    int& Pozycja;
    // Grown item by item up to the limit: most expressions hold a few.
    std::vector<TKLVElementWyrazenia> Elementy = [] {
        std::vector<TKLVElementWyrazenia> e;
        e.reserve(16);
        e.emplace_back();
        return e;
    }();
    // The item being filled, which is also the last one in Elementy.
    int Indeks = 0;
    // A multiple of KrokPoziomu while parsing. The starting level is 0, and the ")" that closes it
    // takes the value to -3, which ends the parse.
    int Poziom = 0;
    TFunkcje Funkcje;

    int Dlugosc() const { return static_cast<int>(Tekst.size()); }
    char Znak(int APozycja) const { return Tekst[static_cast<size_t>(APozycja)]; }

    // Steps to the next character that is no blank; 4006 at the end.
    char NastepnyZnak() {
        for (;;) {
            ++Pozycja;
            if (Pozycja >= Dlugosc()) BladWyrazenia(Tekst);
            if (!CzyOdstep(Znak(Pozycja))) return Znak(Pozycja);
        }
    }
    // The first character after APozycja that is no blank; 0 at the end.
    char ZnakPo(int APozycja) const {
        for (int i = APozycja + 1; i < Dlugosc(); ++i)
            if (!CzyOdstep(Znak(i))) return Znak(i);
        return '\0';
    }
    void NastepnyElement() {
        ++Indeks;
        // Checked before the item is added, so Elementy holds no more than the limit. The new item
        // keeps operator KLV_OP_BRAK until an operator is read, which is how the evaluation
        // recognises the last item.
        if (Indeks >= KLV_MAKS_ELEMENTOW_WYRAZENIA) BladWyrazenia(Tekst);
        Elementy.emplace_back();
    }

    // Parses up to the ")" that closes the starting level; returns the
    // number of items.
    int Parsuj() {
        bool operand = true;
        for (;;) {
            const char c = NastepnyZnak();
            if (operand) {
                // A false from Operand means that a bracket, a function or a sign was read and an
                // operand is still due. That is why "()" and "MIN()" are errors: the ")" arrives
                // where an operand must stand.
                operand = !Operand(c);
                continue;
            }
            const TPoOperatorze dalej = Operator(c);
            if (dalej == TPoOperatorze::Koniec) return Indeks + 1;
            operand = dalej == TPoOperatorze::Operand;
        }
    }

    // True when the operand is complete (the operator state follows).
    bool Operand(char c) {
        TKLVElementWyrazenia& e = Elementy[static_cast<size_t>(Indeks)];
        // The second argument of RND is no expression but a single digit from 0 to 6 directly
        // closed by ")". That ")" is consumed here, so the level has to be closed here as well,
        // just as Operator does it. In "RND(x;2)" the reader goes on after the bracket in the
        // operator state.
        if (Indeks > 0 && Elementy[static_cast<size_t>(Indeks - 1)].Operator == KLV_OP_RND) {
            if (c < '0' || c > '6') BladWyrazenia(Tekst);
            e.Wartosc = c - '0';
            if (NastepnyZnak() != ')') BladWyrazenia(Tekst);
            Funkcje.Zamknij(Poziom - 1);
            Poziom -= KrokPoziomu;
            return true;
        }
        if (c == '(') {
            Poziom += KrokPoziomu;
            return false;
        }
        if (c == '-') {
            // Looks ahead without moving Pozycja, so that "--3" or "-)" is refused at once, while
            // "-(a+b)" and "-MIN(a;b)" pass.
            const char dalej = ZnakPo(Pozycja);
            if (dalej == '\0' || dalej == ')' || dalej == '+' || dalej == '-' || dalej == '*' || dalej == '/')
                BladWyrazenia(Tekst);
            // A sign is zero minus the operand, at the level's additive
            // priority: "2*-3" is (2*0)-3.
            e.Wartosc = 0;
            e.Operator = KLV_OP_MINUS;
            e.Priorytet = Poziom;
            // Everything in e has to be written before this call: adding an item may move the
            // vector's storage and leave the reference e dangling. The same order holds in
            // Operator.
            NastepnyElement();
            return false;
        }
        if (CzyCyfra(c) || c == '.' || c == ',') {
            const int od = Pozycja;
            // Takes the whole run of digits, points and commas and stops on its last character,
            // because NastepnyZnak steps forward before it reads.
            while (Pozycja + 1 < Dlugosc() &&
                   (CzyCyfra(Znak(Pozycja + 1)) || Znak(Pozycja + 1) == '.' || Znak(Pozycja + 1) == ','))
                ++Pozycja;
            const std::string_view cyfry =
                std::string_view(Tekst).substr(static_cast<size_t>(od), static_cast<size_t>(Pozycja - od + 1));
            // A whole number of up to 18 digits is exact in every reading.
            if (cyfry.size() <= 18 && std::all_of(cyfry.begin(), cyfry.end(), CzyCyfra)) {
                long long calkowita = 0;
                std::from_chars(cyfry.data(), cyfry.data() + cyfry.size(), calkowita);
                e.Wartosc = static_cast<long double>(calkowita);
                return true;
            }
            const AnsiString liczba(cyfry);
            try {
                e.Wartosc = TxfTools::FromString(liczba, 10, false).Value();
            } catch (const Exception& blad) {
                // The conversion error becomes the cause, so the message still shows the whole
                // expression.
                BladWyrazenia(Tekst, &blad);
            }
            return true;
        }
        if (CzyLitera(c)) {
            const int od = Pozycja;
            while (Pozycja + 1 < Dlugosc() && (CzyLitera(Znak(Pozycja + 1)) || CzyCyfra(Znak(Pozycja + 1)))) ++Pozycja;
            const std::string_view nazwa =
                std::string_view(Tekst).substr(static_cast<size_t>(od), static_cast<size_t>(Pozycja - od + 1));
            TPoziomy* funkcja = JestFunkcja(nazwa, "MIN")   ? &Funkcje.Min
                                : JestFunkcja(nazwa, "MAX") ? &Funkcje.Max
                                : JestFunkcja(nazwa, "RND") ? &Funkcje.Rnd
                                                            : nullptr;
            if (funkcja == nullptr) {
                // Only the name is noted; its value is looked up at each evaluation, which lets
                // one parse serve many rows and contexts.
                e.Nazwa = nazwa;
                return true;
            }
            // MIN, MAX and RND are reserved: without a "(" after them they are an error and not
            // field names.
            if (NastepnyZnak() != '(') BladWyrazenia(Tekst);
            // The inner level will be Poziom + 3, and a ";" there looks for its level - 1, hence
            // Poziom + 2. For a MIN at the starting level 2 is stored, the level becomes 3, and
            // the ";" finds 3 - 1 = 2.
            funkcja->Add(Poziom + 2);
            Poziom += KrokPoziomu;
            return false;
        }
        BladWyrazenia(Tekst);
    }

    // What must come after the character just read: a new operand, another operator or ")" after
    // an inner bracket closed, or nothing because the starting level closed.
    enum class TPoOperatorze { Operand, Operator, Koniec };

    // After an operand.
    TPoOperatorze Operator(char c) {
        TKLVElementWyrazenia& e = Elementy[static_cast<size_t>(Indeks)];
        switch (c) {
            case '+':
            case '-':
                e.Operator = c == '+' ? KLV_OP_PLUS : KLV_OP_MINUS;
                e.Priorytet = Poziom;
                NastepnyElement();
                return TPoOperatorze::Operand;
            case '*':
            case '/':
                e.Operator = c == '*' ? KLV_OP_RAZY : KLV_OP_PRZEZ;
                e.Priorytet = Poziom + 1;
                NastepnyElement();
                return TPoOperatorze::Operand;
            case ';':
                // A ";" belongs to the function that opened exactly this level, so "MIN((1;2);3)"
                // is an error: the inner bracket is at level 6, and 5 is in no set.
                e.Operator = Funkcje.Min.Contains(Poziom - 1)   ? KLV_OP_MIN
                             : Funkcje.Max.Contains(Poziom - 1) ? KLV_OP_MAX
                             : Funkcje.Rnd.Contains(Poziom - 1) ? KLV_OP_RND
                                                                : KLV_OP_BRAK;
                if (e.Operator == KLV_OP_BRAK) BladWyrazenia(Tekst);
                // Lower than any operator inside the brackets, so the arguments are worked out
                // first: in "MIN(1+2;5)" the "+" has 3 and the ";" has 2, giving MIN(3;5) = 3.
                // Further arguments combine from the left, as in "MIN(4;2;3)".
                e.Priorytet = Poziom - 1;
                NastepnyElement();
                return TPoOperatorze::Operand;
            case ')':
                Funkcje.Zamknij(Poziom - 1);
                Poziom -= KrokPoziomu;
                // Still inside: the operator state goes on (Operator stays 0).
                return Poziom >= 0 ? TPoOperatorze::Operator : TPoOperatorze::Koniec;
            default: BladWyrazenia(Tekst);
        }
    }
};

// Arithmetic results are rounded to 6 places at every step and not just at the end, so "1/3*3"
// gives 0.333333 * 3 = 0.999999, which a later rounding to 2 places turns into 1.00. MIN and MAX
// pass one of their operands on unchanged.
long double ZastosujOperator(int AOperator, long double ALewy, long double APrawy) {
    long double wynik = 0;
    switch (AOperator) {
        case KLV_OP_PLUS: wynik = TxfTools::Round(ALewy + APrawy, 6); break;
        case KLV_OP_MINUS: wynik = TxfTools::Round(ALewy - APrawy, 6); break;
        case KLV_OP_RAZY: wynik = TxfTools::Round(ALewy * APrawy, 6); break;
        case KLV_OP_PRZEZ:
            // A zero divisor would give an infinite or undefined value that
            // then prints as garbage; the template is wrong, so say so.
            if (APrawy == 0) throw Exception(Ansi("Dzielenie przez zero"));
            wynik = TxfTools::Round(ALewy / APrawy, 6);
            break;
        case KLV_OP_MIN: return ALewy < APrawy ? ALewy : APrawy;
        case KLV_OP_MAX: return ALewy > APrawy ? ALewy : APrawy;
        case KLV_OP_RND: {
            // The cast cuts off the fraction; the added 0.1 keeps a whole number held slightly too
            // low from losing one. The parser lets only 0 to 6 through, but
            // ObliczElementyWyrazenia takes items from its caller, so the range is enforced again.
            int miejsca = static_cast<int>(TxfTools::Round(APrawy, 0) + 0.1L);
            if (miejsca < 0) miejsca = 0;
            if (miejsca > 6) miejsca = 6;
            return TxfTools::Round(ALewy, miejsca);
        }
        default: return APrawy;
    }
    // Catches an overflow of the arithmetic above. ObliczWyrazenie turns this exception into an
    // expression error that names the text.
    if (!std::isfinite(wynik)) throw Exception(Ansi("Wynik wyrażenia nie jest liczbą skończoną"));
    return wynik;
}

// Undoes what a sum set up for its rows, on the normal end and on errors.
struct TPorzadekPoWierszach {
    TDmKLVWydrukDok& Modul;
    bool WierszPartii;
    int IndeksStawki;
    explicit TPorzadekPoWierszach(TDmKLVWydrukDok& AModul)
        : Modul(AModul), WierszPartii(AModul.FWierszPartii), IndeksStawki(AModul.FIndeksStawki) {}
    ~TPorzadekPoWierszach() {
        Modul.FWierszPartii = WierszPartii;
        Modul.FIndeksStawki = IndeksStawki;
        Modul.FDokumentPozycji = nullptr;
        Modul.FPlatnosciNaDzien = nullptr;
        // Covers the row whose evaluation threw between ZablokujTowar and its own Odblokuj.
        Odblokuj();
    }
    void Odblokuj() {
        TDmKLVWDWykazy* wykazy = Modul.GetWykazy();
        // The buffer may not exist: a sum over rates, for example, locks nothing, yet the
        // destructor still runs.
        if (wykazy != nullptr && wykazy->BuforTowarow != nullptr) wykazy->BuforTowarow->Odblokuj();
    }
    TPorzadekPoWierszach(const TPorzadekPoWierszach&) = delete;
    TPorzadekPoWierszach& operator=(const TPorzadekPoWierszach&) = delete;
};

// The place of the ")" that closes the expression from AOd on; npos when
// the text ends first. Every bracket of an expression that parses is one of
// its brackets, so this is where its parse ends.
size_t KoniecWyrazenia(std::string_view ATekst, size_t AOd) {
    // From one ")" to the next, counting the "(" before each: the library's
    // search for a byte reads many at a time, a field's expression holds a
    // few brackets.
    const char* const poczatek = ATekst.data();
    const char* const koniec = poczatek + ATekst.size();
    // A start beyond the text is pulled back to its end, so the search finds nothing and the
    // answer is npos.
    const char* od = poczatek + std::min(AOd, ATekst.size());
    size_t glebokosc = 0;
    for (;;) {
        const auto* zamkniecie = static_cast<const char*>(std::memchr(od, ')', static_cast<size_t>(koniec - od)));
        if (zamkniecie == nullptr) return std::string_view::npos;
        for (const char* o = od;
             (o = static_cast<const char*>(std::memchr(o, '(', static_cast<size_t>(zamkniecie - o)))) != nullptr; ++o)
            ++glebokosc;
        // With no "(" left open, this ")" is the one sought. In "a*(b+c))x" from 0, the ")" at 6
        // uses up the "(" at 2, and the ")" at 7 is returned.
        if (glebokosc == 0) return static_cast<size_t>(zamkniecie - poczatek);
        --glebokosc;
        od = zamkniecie + 1;
    }
}

// Holds the goods of one row while its expression is evaluated. Each caller has a
// TPorzadekPoWierszach, whose Odblokuj is the counterpart.
void ZablokujTowar(TDmKLVWydrukDok& AModul, int ATowId) {
    AModul.GetWykazy()->GetBuforTowarow()->ZablokujNaTowarze(ATowId);
}

}  // namespace

namespace {

// An item as the evaluation needs it, with the place of the item after it:
// combining two items drops the first by a link instead of moving every
// item after it, and the names stay with the parsed expression.
struct TOperand {
    long double Wartosc;
    int Operator;
    int Priorytet;
    // An index into the same array. For the last item it points past the end, but it is not
    // followed, because that item's operator is KLV_OP_BRAK.
    int Nastepny;
};

// Combines, as long as more than one item is left, the first item whose
// follower does not bind more tightly with that follower, which takes the
// result: the operators apply in the order of their priorities, and of equal
// ones from the left.
long double ObliczOperandy(TOperand* AOperandy) {
    int pierwszy = 0;
    // Each pass removes one item, so the loop ends. For "2+3*4" the walk moves on to 3, since "*"
    // binds tighter than "+"; 12 goes into the item of 4, the item of 2 is linked to it, and the
    // next pass gives 14. For "8-3-2" the priorities are equal, so 8-3 comes first and the result
    // is 3.
    while (AOperandy[pierwszy].Operator != KLV_OP_BRAK) {
        int poprzedni = -1, q = pierwszy;
        for (;;) {
            const TOperand& dalej = AOperandy[AOperandy[q].Nastepny];
            if (dalej.Operator == KLV_OP_BRAK || dalej.Priorytet <= AOperandy[q].Priorytet) break;
            poprzedni = q;
            q = AOperandy[q].Nastepny;
        }
        const int nastepny = AOperandy[q].Nastepny;
        // The follower takes only the value; it keeps its own operator and priority, which lead on
        // to the item after it.
        AOperandy[nastepny].Wartosc =
            ZastosujOperator(AOperandy[q].Operator, AOperandy[q].Wartosc, AOperandy[nastepny].Wartosc);
        if (poprzedni < 0) pierwszy = nastepny;
        else AOperandy[poprzedni].Nastepny = nastepny;
    }
    return AOperandy[pierwszy].Wartosc;
}

// A short expression's items stay on the stack.
class TOperandy {
public:
    // FOperandy may point into the object's own FKrotkie, so a copied object would work on the
    // items of the one it came from.
    TOperandy(const TOperandy&) = delete;
    TOperandy& operator=(const TOperandy&) = delete;
    explicit TOperandy(int AIlosc) {
        if (AIlosc > static_cast<int>(FKrotkie.size())) {
            FDlugie.resize(static_cast<size_t>(AIlosc));
            FOperandy = FDlugie.data();
        }
    }
    TOperand& operator[](int AIndeks) { return FOperandy[AIndeks]; }
    long double Oblicz() { return ObliczOperandy(FOperandy); }

private:
    // Not initialised: all AIlosc items must be filled before Oblicz is called.
    std::array<TOperand, 32> FKrotkie;
    std::vector<TOperand> FDlugie;
    TOperand* FOperandy = FKrotkie.data();
};

}  // namespace

// Uses the values already in the items and ignores their names. The array must end with an item
// whose operator is KLV_OP_BRAK, as that is the only sign of its length. The caller's items are
// read, not changed.
long double TDmKLVWydrukDok::ObliczElementyWyrazenia(TKLVElementWyrazenia* AElementy) {
    int ilosc = 1;
    while (AElementy[ilosc - 1].Operator != KLV_OP_BRAK) ++ilosc;
    TOperandy operandy(ilosc);
    for (int i = 0; i < ilosc; ++i)
        operandy[i] = {AElementy[i].Wartosc, AElementy[i].Operator, AElementy[i].Priorytet, i + 1};
    return operandy.Oblicz();
}

// Resolves the names once for each context and keeps the result with the expression, so a sum over
// many rows does not repeat the lookup. The vector runs parallel to Elementy, and items without a
// name keep an empty entry. A null answer means the context is out of range, and ObliczRaz then
// reads each field by name.
const std::vector<TKLVNazwaWKontekscie>* TKLVWyrazenieParsowane::NazwyWKontekscie(int AKontekst) const {
    if (AKontekst < 0 || AKontekst >= Kontekstow) return nullptr;
    std::unique_ptr<const std::vector<TKLVNazwaWKontekscie>>& nazwy = FNazwy[static_cast<size_t>(AKontekst)];
    if (nazwy == nullptr) {
        auto nowe = std::make_unique<std::vector<TKLVNazwaWKontekscie>>(static_cast<size_t>(Ilosc));
        for (int i = 0; i < Ilosc; ++i) {
            const std::string_view nazwa = Elementy[static_cast<size_t>(i)].Nazwa;
            if (!nazwa.empty()) (*nowe)[static_cast<size_t>(i)] = RozwiazNazwe(nazwa, AKontekst);
        }
        // Stored only when complete: if resolving a name throws, the slot stays null and the next
        // call starts again.
        nazwy = std::move(nowe);
    }
    return nazwy.get();
}

long double TDmKLVWydrukDok::ObliczRaz(const TKLVWyrazenieParsowane& AWyrazenie, int AKontekst) {
    // The evaluation works on operands of its own, since a sum evaluates the
    // same items once a row.
    const int ilosc = AWyrazenie.Ilosc;
    TOperandy operandy(ilosc);
    const std::vector<TKLVNazwaWKontekscie>* nazwy = AWyrazenie.NazwyWKontekscie(AKontekst);
    // Shared by all names of this one evaluation and made anew for the next, so nothing in it
    // carries over from row to row.
    TKLVTypDokumentu typy;
    for (int i = 0; i < ilosc; ++i) {
        const TKLVElementWyrazenia& e = AWyrazenie.Elementy[static_cast<size_t>(i)];
        long double wartosc = e.Wartosc;
        if (!e.Nazwa.empty())
            wartosc = nazwy != nullptr ? WartoscNazwy((*nazwy)[static_cast<size_t>(i)], e.Nazwa, false, typy)
                                       : WartoscPola(e.Nazwa, AKontekst, false);
        operandy[i] = {wartosc, e.Operator, e.Priorytet, i + 1};
    }
    return operandy.Oblicz();
}

// ATyp decides both what is summed and in which context each row is evaluated; the sum types map
// to the context numbers passed to dodaj. An empty or absent list gives 0.
long double TDmKLVWydrukDok::SumujWyrazenie(const TKLVWyrazenieParsowane& AWyrazenie, int ATyp) {
    long double suma = 0;
    auto dodaj = [&](int AKontekst, int AMiejsca) {
        // Each row is rounded before it is added, so the total agrees with rows printed to the
        // same places: 1.004 and 1.004 at 2 places give 1.00 + 1.00 = 2.00, where rounding only
        // the total would give 2.01.
        suma = TxfTools::Round(suma + TxfTools::Round(ObliczRaz(AWyrazenie, AKontekst), AMiejsca), AMiejsca);
    };
    // A plain expression reads the records as they stand: only a sum moves
    // through records and puts things back afterwards.
    static const int sumy[] = {4, 5, 13, 14, 15, 16, 17, 18, 19, 23, 24, 26};
    if (std::find(std::begin(sumy), std::end(sumy), ATyp) == std::end(sumy))
        return TxfTools::Round(ObliczRaz(AWyrazenie, ATyp), MiejscaTypu(ATyp));
    TPorzadekPoWierszach porzadek(*this);
    switch (ATyp) {
        case 19:
            for (int i = 0; i < FStawkiDoWydruku.GetCount(); ++i) {
                FIndeksStawki = FStawkiDoWydruku.GetValues(i);
                dodaj(9, 2);
            }
            return suma;
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18: {
            // 13, 14, 15 and 16, 17, 18 both map to contexts 10, 11, 12, with 2, 3 and 4 places.
            // The first three sum the chosen lines, the other three the lines that were not
            // chosen.
            const int kontekst = ATyp <= 15 ? ATyp - 3 : ATyp - 6;
            const int miejsca = kontekst == 10 ? 2 : kontekst == 11 ? 3 : 4;
            const TBrlSetOfIntegers& wybrane = FDrugiePasmoLinii ? FPozycjeWydruku2 : FPozycjeWydruku;
            TDmKLVPozycjeDok* pozycje = GetPozycje();
            if (pozycje == nullptr) return suma;
            std::vector<int> indeksy;
            if (ATyp <= 15) {
                for (int i = 0; i < wybrane.GetCount(); ++i) indeksy.push_back(wybrane.GetValues(i));
            } else {
                for (int i = 0; i < pozycje->GetIloscPozycji(); ++i)
                    if (!wybrane.Contains(i)) indeksy.push_back(i);
            }
            for (int indeks : indeksy) {
                pozycje->SetIndeks(indeks);
                if (FDokumentPowiazany != nullptr) {
                    TDmKLVPozycjeDok* oryginalne = FDokumentPowiazany->GetPozycje();
                    // The linked document's items have to stand on the same index as this row. A
                    // row with no partner there is left out of the sum.
                    if (indeks >= oryginalne->GetIloscPozycji()) continue;
                    oryginalne->SetIndeks(indeks);
                }
                // Switched off for the row's own evaluation and put back after it; if the
                // evaluation throws, porzadek puts it back.
                FWierszPartii = false;
                ZablokujTowar(*this, pozycje->GetTowId());
                dodaj(kontekst, miejsca);
                FWierszPartii = porzadek.WierszPartii;
                porzadek.Odblokuj();
            }
            return suma;
        }
        case 4:
        case 5: {
            if (FWierszeCennika == nullptr) return suma;
            const int zapamietany = FWierszCennika;
            for (size_t i = 0; i < FWierszeCennika->size(); ++i) {
                // The current row is handed to the evaluation through this member, not as an
                // argument.
                FWierszCennika = static_cast<int>(i);
                ZablokujTowar(*this, (*FWierszeCennika)[i].TowId);
                dodaj(ATyp == 4 ? 2 : 3, ATyp == 4 ? 2 : 3);
                porzadek.Odblokuj();
            }
            FWierszCennika = zapamietany;
            return suma;
        }
        case 23:
        case 24: {
            TDmKLVListaDokumentowBase* lista = FDokument != nullptr ? FDokument->GetDokumentyRozliczane() : nullptr;
            if (lista == nullptr) return suma;
            for (int i = 0; i < FWspolrzedne.GetCount(); ++i) {
                int x = 0, y = 0;
                // x chooses the document in the settled list and y the line within that document.
                FWspolrzedne.GetValues(i, x, y);
                lista->SetPozycja(x);
                FDokumentPozycji = dynamic_cast<TDmKLVDokument*>(lista->GetElement());
                // An element that is not a TDmKLVDokument adds nothing, and the sum goes on with
                // the next pair.
                if (FDokumentPozycji == nullptr) continue;
                FDokumentPozycji->GetPozycje()->SetIndeks(y);
                // The currency lines, where there are any, must follow to the same line, or the
                // names would mix values of two rows.
                if (TDmKLVPozycjeDok* walutowe = GetPozycjeWalutowe()) walutowe->SetIndeks(y);
                ZablokujTowar(*this, FDokumentPozycji->GetPozycje()->GetTowId());
                dodaj(ATyp == 23 ? 21 : 22, ATyp == 23 ? 2 : 3);
                porzadek.Odblokuj();
            }
            return suma;
        }
        case 26: {
            if (FDokument == nullptr || !FDokument->CzyJestListaDokDoZaplaty()) return suma;
            const TKLVListaDokDoZaplaty* lista = FDokument->GetListaDokDoZaplatyWgWalut();
            for (int i = 0; i < lista->GetIloscWszystkichWWalucie(); ++i) {
                FPlatnosciNaDzien = lista->GetDokDoZaplatyWWalucie(i);
                if (FPlatnosciNaDzien == nullptr) continue;
                dodaj(25, 2);
            }
            return suma;
        }
        default: return TxfTools::Round(ObliczRaz(AWyrazenie, ATyp), MiejscaTypu(ATyp));
    }
}

// Tries the hint first, then the store of parsed texts, and parses only when both fail. On every
// normal return APozycja stands on the closing ")". The reference points either to a kept
// expression or to AJednorazowe, so the caller must hold that pointer for as long as it uses the
// result.
const TKLVWyrazenieParsowane& TDmKLVWydrukDok::WyrazenieParsowane(
    const AnsiString& ATekst, int& APozycja, std::unique_ptr<TKLVWyrazenieParsowane>& AJednorazowe) {
    // The expression a field's plan found here before: the same text at the
    // same place.
    if (FWskazowka.Tekst == &ATekst && FWskazowka.Pozycja == APozycja) {
        const TKLVWyrazenieParsowane* podane = FWskazowka.Wyrazenie;
        if (podane != nullptr) {
            APozycja = FWskazowka.Koniec;
            // A hint serves once; cleared, it cannot be applied to a later call by mistake.
            FWskazowka = TWskazowkaWyrazenia{};
            return *podane;
        }
    }
    // A plan being made notes the kept expression read here.
    const bool notuj = FWskazowka.Tekst == &ATekst && FWskazowka.Pozycja == APozycja;
    auto zanotuj = [&](const TKLVWyrazenieParsowane& AWyrazenie) -> const TKLVWyrazenieParsowane& {
        if (notuj) FWskazowka = TWskazowkaWyrazenia{nullptr, -1, &AWyrazenie, APozycja};
        return AWyrazenie;
    };
    if (FPamiecWyrazen == nullptr) FPamiecWyrazen = std::make_unique<TKLVPamiecWyrazen>();
    const size_t od = static_cast<size_t>(APozycja + 1);
    const size_t koniec = KoniecWyrazenia(ATekst, od);
    // The key runs from the first character up to and including the closing ")", so equal
    // expressions in different fields share one parse. Without a closing ")" the key is empty and
    // the parser below reports the error.
    const std::string_view tekst =
        koniec != std::string_view::npos ? std::string_view(ATekst).substr(od, koniec - od + 1) : std::string_view();
    if (!tekst.empty()) {
        if (const TKLVWyrazenieParsowane* zachowane = FPamiecWyrazen->Znajdz(tekst)) {
            // Has to come before zanotuj, which records APozycja as the end of the expression.
            APozycja = static_cast<int>(koniec);
            return zanotuj(*zachowane);
        }
    }
    // Parsed from the field's own text, so that an error names it whole.
    auto nowe = std::make_unique<TKLVWyrazenieParsowane>();
    TParser parser(ATekst, APozycja);
    nowe->Ilosc = parser.Parsuj();
    nowe->Elementy = std::move(parser.Elementy);
    if (tekst.empty() || static_cast<size_t>(APozycja) != koniec) {
        // The names still view ATekst here, so this expression is good only as long as that string
        // is.
        AJednorazowe = std::move(nowe);
        return *AJednorazowe;
    }
    // The names now view the kept text, at the same places.
    nowe->Tekst = tekst;
    // A name's offset from the start of the expression is the same in both texts, so "ab" at
    // offset 2 of the old text becomes the two characters at offset 2 of the kept one. Without
    // this the names would dangle once the field's text is gone.
    const char* poczatek = ATekst.data() + od;
    for (TKLVElementWyrazenia& e : nowe->Elementy)
        if (!e.Nazwa.empty())
            e.Nazwa =
                std::string_view(nowe->Tekst).substr(static_cast<size_t>(e.Nazwa.data() - poczatek), e.Nazwa.size());
    // A null answer means the expression was not kept; it then lives for this call only.
    if (const TKLVWyrazenieParsowane* zachowane = FPamiecWyrazen->Zachowaj(nowe)) return zanotuj(*zachowane);
    AJednorazowe = std::move(nowe);
    return *AJednorazowe;
}

// APozycja goes in one before the expression and comes out on its closing ")". The flag is set to
// true first and returned at the end, so the answer concerns this call alone; on false the callers
// here do not use AWynik.
bool TDmKLVWydrukDok::ObliczWyrazenie(long double& AWynik, const AnsiString& ATekst, int& APozycja, int ATyp) {
    FWynikOkreslony = true;
    std::unique_ptr<TKLVWyrazenieParsowane> jednorazowe;
    // Outside the try, because a parse error already names the text and would otherwise be wrapped
    // a second time.
    const TKLVWyrazenieParsowane& wyrazenie = WyrazenieParsowane(ATekst, APozycja, jednorazowe);
    try {
        AWynik = SumujWyrazenie(wyrazenie, ATyp);
    } catch (const Exception& blad) {
        BladWyrazenia(ATekst, &blad);
    } catch (...) {
        BladWyrazenia(ATekst);
    }
    return FWynikOkreslony;
}

// Copies what lies between the current position and the matching ")", keeping inner brackets: from
// the first "(" of "(a+(b))" it gives "a+(b)" and leaves APozycja on the last ")". If the text
// ends first, the error carries the caller's code.
bool TDmKLVWydrukDok::OczekujWarunku(const AnsiString& ATekst, int& APozycja, AnsiString& AWarunek,
                                     int AKodBledu) const {
    AWarunek.clear();
    int glebokosc = 0;
    const int dlugosc = static_cast<int>(ATekst.size());
    for (;;) {
        ++APozycja;
        if (APozycja >= dlugosc) throw EKLVPrintError(AKodBledu, nullptr, ATekst);
        const char c = ATekst[static_cast<size_t>(APozycja)];
        if (c == '(') ++glebokosc;
        if (c == ')' && --glebokosc < 0) break;
        AWarunek += c;
    }
    AWarunek = TxTools(AWarunek).DelAnyChar(Odstepy);
    return true;
}

// Expects "(condition){" and leaves APozycja on the "{". If either side has no determined value
// the condition is false, whichever relation it uses.
bool TDmKLVWydrukDok::SprawdzWarunek(const AnsiString& ATekst, int& APozycja, int AKontekst) {
    AnsiString warunek;
    OczekujWarunku(ATekst, APozycja, warunek, KLV_PRN_BRAK_NAWIASU_WARUNKU);
    // The "{" must follow the ")" directly; even a blank between them is an error.
    if (APozycja + 1 >= static_cast<int>(ATekst.size()) || ATekst[static_cast<size_t>(APozycja + 1)] != '{')
        throw EKLVPrintError(KLV_PRN_BRAK_NAWIASU_WARUNKU, nullptr, ATekst);
    ++APozycja;

    // 1 "<", 2 "<=", 3 "=" or "==", 4 ">=", 5 ">".
    int relacja = 0;
    AnsiString lewa, prawa;
    for (size_t i = 0; i < warunek.size(); ++i) {
        const char c = warunek[i];
        if (c != '<' && c != '>' && c != '=') {
            (relacja == 0 ? lewa : prawa) += c;
            continue;
        }
        // Allows one relation, with something to its left. "<>" and "=>" are therefore refused, as
        // their second character counts as another relation.
        if (relacja != 0 || lewa.empty()) throw EKLVPrintError(KLV_PRN_ZLY_WARUNEK, nullptr, ATekst);
        const bool zRownym = i + 1 < warunek.size() && warunek[i + 1] == '=';
        relacja = c == '<' ? (zRownym ? 2 : 1) : c == '>' ? (zRownym ? 4 : 5) : 3;
        if (zRownym) ++i;
    }
    const int typ = FCennik ? 0 : AKontekst;
    long double wartoscLewa = 0, wartoscPrawa = 0;
    int pozycja = -1;
    // The parser stops only at the ")" that closes its starting level, so each side gets one, and
    // the position starts at -1 because the parser steps before it reads. An empty side becomes
    // ")" alone and fails as an expression.
    lewa += ")";
    if (!ObliczWyrazenie(wartoscLewa, lewa, pozycja, typ)) return false;
    if (relacja == 0) return wartoscLewa != 0;
    prawa += ")";
    pozycja = -1;
    if (!ObliczWyrazenie(wartoscPrawa, prawa, pozycja, typ)) return false;
    switch (relacja) {
        case 1: return wartoscLewa < wartoscPrawa;
        case 2: return wartoscLewa <= wartoscPrawa;
        // Exact comparison works because both sides were rounded to the same places for typ: at 2
        // places 1.004 and 1.001 both become 1.00 and count as equal.
        case 3: return wartoscLewa == wartoscPrawa;
        case 4: return wartoscLewa >= wartoscPrawa;
        default: return wartoscLewa > wartoscPrawa;
    }
}

// Reads "(first:second)" with exactly one ":" that is not the first character. Both parts are
// evaluated with the same ATyp. If the first has no determined value, the second is not evaluated
// and ADrugie keeps what it held.
bool TDmKLVWydrukDok::ObliczDwaWyrazenia(const AnsiString& ATekst, int& APozycja, long double& APierwsze,
                                         long double& ADrugie, int ATyp) {
    AnsiString para;
    OczekujWarunku(ATekst, APozycja, para, KLV_PRN_BRAK_NAWIASU_DWOCH_WYRAZEN);
    const size_t dwukropek = para.find(':');
    if (dwukropek == AnsiString::npos || dwukropek == 0 || para.find(':', dwukropek + 1) != AnsiString::npos)
        throw EKLVPrintError(KLV_PRN_ZLE_DWA_WYRAZENIA, nullptr, ATekst);
    const AnsiString pierwsze = para.substr(0, dwukropek) + ")";
    const AnsiString drugie = para.substr(dwukropek + 1) + ")";
    int pozycja = -1;
    if (!ObliczWyrazenie(APierwsze, pierwsze, pozycja, ATyp)) return false;
    // The first evaluation moved the position to its own ")", so it has to be set back for the
    // second text.
    pozycja = -1;
    return ObliczWyrazenie(ADrugie, drugie, pozycja, ATyp);
}
