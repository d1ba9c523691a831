// The field language's small readers: the keyword test, the free texts the
// operator types in, blocks in braces and the three bracket readers.
#include <algorithm>
#include <string_view>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVOknaWydruku.h"
#include "library/foundation/TMCfgParam.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "platform/Exception.h"

namespace {

// Moves a position through a field-language text and turns what stands there into a keyword match,
// a bracket argument or a free text. The readers share a convention: a matched keyword leaves
// APozycja on the last character of its name, which for a name ending in "(" is the bracket
// itself, and the readers take their text from the character after it. They finish on the closing
// ")" or "}". The free texts also keep state in the object: FLuzneTeksty holds the answers and
// FLuznyTekstPobrany which of them were given, so each is asked for once.
constexpr int PierwszyLuznyTekst = 71;
constexpr int OstatniLuznyTekst = 80;
// The customer description that proposes free text 71 (72 proposes 22 ...).
constexpr int PierwszyOpisLuznegoTekstu = 21;
// Parameter 712 above 0: the document's free texts are printed as stored.
constexpr int ParLuzneTekstyBezPytania = 712;
constexpr size_t MaksDlugoscLuznegoTekstu = 255;

// Whether two texts of a length are the same: a keyword is a few bytes,
// fewer than a call of the library's comparison costs, and most differ in
// the first.
bool Rowne(const char* A, const char* B, size_t ADlugosc) {
    for (size_t i = 0; i < ADlugosc; ++i)
        if (A[i] != B[i]) return false;
    return true;
}

// The range is tested first because Rowne reads both buffers without a check of its own.
bool Porownaj(const AnsiString& ATekst, int AOd, const AnsiString& AWzor) {
    if (AOd < 0 || static_cast<size_t>(AOd) + AWzor.size() > ATekst.size()) return false;
    return Rowne(ATekst.data() + AOd, AWzor.data(), AWzor.size());
}

// Whether ATekst holds at AOd the format form of keyword ANazwa ("Format"
// after its name, before its "(" if it has one), and that form's length.
// Compared in its three parts: every keyword of a letter is tried at every
// "%", and a form made as a string would cost an allocation each.
bool PorownajFormaFormat(const AnsiString& ATekst, int AOd, const AnsiString& ANazwa, int& ADlugosc) {
    static constexpr std::string_view Format = "Format";
    const std::string_view nazwa = ANazwa;
    // A name without "(" is split at its end. "Kod(" splits at 3 and needs 4 + 6 = 10 characters,
    // which must read "KodFormat(".
    const size_t nawias = std::min(nazwa.find('('), nazwa.size());
    const size_t dlugosc = nazwa.size() + Format.size();
    if (AOd < 0 || static_cast<size_t>(AOd) + dlugosc > ATekst.size()) return false;
    const std::string_view tekst = std::string_view(ATekst).substr(static_cast<size_t>(AOd), dlugosc);
    if (!Rowne(tekst.data(), nazwa.data(), nawias) || !Rowne(tekst.data() + nawias, Format.data(), Format.size()) ||
        !Rowne(tekst.data() + nawias + Format.size(), nazwa.data() + nawias, nazwa.size() - nawias))
        return false;
    ADlugosc = static_cast<int>(dlugosc);
    return true;
}

// The bracketed argument after the "(" at APozycja, parentheses nested,
// with its closing ")"; AKod when the text ends first.
AnsiString ArgumentWNawiasie(const AnsiString& ATekst, int& APozycja, int AKod) {
    AnsiString wynik;
    int glebokosc = 0;
    const int dlugosc = static_cast<int>(ATekst.size());
    for (;;) {
        ++APozycja;
        if (APozycja >= dlugosc) throw EKLVPrintError(AKod, nullptr, ATekst);
        const char c = ATekst[static_cast<size_t>(APozycja)];
        if (c == '(') ++glebokosc;
        // In "(a+(b))" the depth rises to 1 at the inner "(", returns to 0 at its ")" and drops
        // below 0 at the last one, so the result is "a+(b))".
        if (c == ')' && --glebokosc < 0) break;
        wynik += c;
    }
    return wynik + ")";
}

// Accepts digits alone, at least one. A sign, an inner blank or an empty text fails, which keeps
// them from std::stoi in CzytajArgumentLiczbowy.
bool CzyLiczbaNieujemna(const AnsiString& ATekst) {
    if (ATekst.empty()) return false;
    for (char c : ATekst)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Tests the text after APozycja and moves the position only on a match. For "%Kod(" with APozycja
// at 0 and the name "Kod(", it ends at 4, on the bracket.
bool TDmKLVWydrukDok::CzyNazwaPola(const AnsiString& ATekst, int& APozycja, const AnsiString& ANazwa,
                                   bool AFormatDozwolony, bool* AUzytoFormatu) const {
    bool format = false;
    int dlugosc = 0;
    // The format form goes first, since a name without a bracket would also match the beginning of
    // its own format form and leave "Format" behind as text.
    if (AFormatDozwolony) format = PorownajFormaFormat(ATekst, APozycja + 1, ANazwa, dlugosc);
    if (AUzytoFormatu != nullptr) *AUzytoFormatu = format;
    if (!format) {
        if (!Porownaj(ATekst, APozycja + 1, ANazwa)) return false;
        dlugosc = static_cast<int>(ANazwa.size());
    }
    APozycja += dlugosc;
    return true;
}

// Reads a block of caption, ";" and default text, then finds the value: the stored text, an answer
// already given, or a new answer from the operator. The block is read to its end before any
// return, so APozycja moves on equally in every case.
AnsiString TDmKLVWydrukDok::PobierzLuznyTekst(const AnsiString& ATekst, int& APozycja, int ARodzaj,
                                              bool AWariantKontrahenta, bool ABezPytania) {
    AnsiString podpis, domyslny;
    bool wDomyslnym = false, poKoncuLinii = false;
    const int dlugosc = static_cast<int>(ATekst.size());
    for (;;) {
        ++APozycja;
        if (APozycja >= dlugosc) {
            --APozycja;
            break;
        }
        const char c = ATekst[static_cast<size_t>(APozycja)];
        if (c == '}') break;
        // After a line break the rest of the block is skipped, but the scan still has to reach the
        // "}".
        if (poKoncuLinii) continue;
        if (c == '\r' || c == '\n') {
            // Just the first ";" separates: "A;B;C" gives the caption "A" and the default "B;C".
            poKoncuLinii = true;
        } else if (c == ';' && !wDomyslnym) {
            wDomyslnym = true;
        } else {
            (wDomyslnym ? domyslny : podpis) += c;
        }
    }
    if (FDokument == nullptr || ARodzaj < PierwszyLuznyTekst || ARodzaj > OstatniLuznyTekst) return AnsiString();
    const size_t indeks = static_cast<size_t>(ARodzaj - PierwszyLuznyTekst);
    // Batch mode never opens the window. Parameter 712 has the same effect, except for the
    // customer variant, which still asks.
    if (FTrybWsadowy ||
        (!AWariantKontrahenta && GetWykazy()->Parametr(ParLuzneTekstyBezPytania, true)->GetAsInteger() > 0))
        return FDokument->GetTekst(ARodzaj);
    if (FLuznyTekstPobrany[indeks]) return FLuzneTeksty[indeks];
    if (ABezPytania) return AnsiString();

    const AnsiString tytul = "Tekst " + IntToStr(ARodzaj - 70);
    AnsiString naglowek = Trim(podpis);
    if (naglowek.empty()) naglowek = tytul;
    const AnsiString zapisany = FDokument->GetTekst(ARodzaj);
    const bool kopia = FDokument->GetKopiaZeSklepu();
    const int kontrId = FDokument->GetKontrId();
    const bool opisKontrahenta = AWariantKontrahenta && !kopia && kontrId >= 0;
    // Text 75 belongs to customer description 21 + (75 - 71) = 25.
    const int rodzajOpisu = PierwszyOpisLuznegoTekstu + (ARodzaj - PierwszyLuznyTekst);
    AnsiString opis;
    AnsiString propozycja;
    if (!Trim(zapisany).empty()) {
        propozycja = zapisany;
    } else {
        // A text stored in the document wins over the customer's description, and that over the
        // default in the block. The description is read only when the document holds no text;
        // otherwise opis stays empty for the comparison further down.
        propozycja = domyslny;
        if (opisKontrahenta) {
            opis = Trim(TDmKLVKontrahent::OdczytajOpisKontrahenta(GetWykazy(), kontrId, rodzajOpisu));
            if (!opis.empty()) propozycja = opis;
        }
    }
    // Cancelling, or having no window object, aborts before anything is stored, so the text counts
    // as not yet asked for.
    if (FOkna == nullptr || !FOkna->PokazLuznyTekst(propozycja, naglowek, tytul)) throw EAbort(UnicodeString());

    if (propozycja.size() > MaksDlugoscLuznegoTekstu) propozycja.resize(MaksDlugoscLuznegoTekstu);
    FLuzneTeksty[indeks] = Trim(propozycja);
    const AnsiString& odpowiedz = FLuzneTeksty[indeks];
    if (odpowiedz != Trim(zapisany)) {
        FDokument->SetTekst(ARodzaj, odpowiedz);
        // A shop's copy and a new document get the answer in the object alone, without the
        // separate update by document id.
        if (!kopia && !FDokument->GetNowy())
            TDmKLVDokument::AktualizujTekstDokumentu(GetWykazy(), FDokument->GetId(), ARodzaj, odpowiedz, true);
    }
    if (opisKontrahenta && odpowiedz != opis)
        TDmKLVKontrahent::AktualizujOpisKontrahenta(GetWykazy(), kontrId, rodzajOpisu, odpowiedz, false, AnsiString());
    // Set last: if one of the updates above throws, the text is asked for again next time.
    FLuznyTekstPobrany[indeks] = true;
    return odpowiedz;
}

// Differs from CzytajArgumentyWNawiasie just in the error code thrown when the bracket is not
// closed.
AnsiString TDmKLVWydrukDok::CzytajWyrazenieWNawiasie(const AnsiString& ATekst, int& APozycja) const {
    return ArgumentWNawiasie(ATekst, APozycja, KLV_PRN_BRAK_NAWIASU_DWOCH_WYRAZEN);
}

AnsiString TDmKLVWydrukDok::CzytajArgumentyWNawiasie(const AnsiString& ATekst, int& APozycja) const {
    return ArgumentWNawiasie(ATekst, APozycja, KLV_PRN_BLAD_WYRAZENIA);
}

// Expects APozycja on the "(" and reads to the first ")", without nesting: "( 12 )" gives 12.
int TDmKLVWydrukDok::CzytajArgumentLiczbowy(const AnsiString& ATekst, int& APozycja) const {
    const size_t zamkniecie = ATekst.find(')', static_cast<size_t>(APozycja < 0 ? 0 : APozycja));
    if (zamkniecie == AnsiString::npos) throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, nullptr, ATekst);
    const AnsiString argument =
        Trim(ATekst.substr(static_cast<size_t>(APozycja + 1), zamkniecie - static_cast<size_t>(APozycja + 1)));
    // Nine digits at most: a longer number would not fit an int.
    if (!CzyLiczbaNieujemna(argument) || argument.size() > 9)
        throw EKLVPrintError(KLV_PRN_BLAD_WYRAZENIA, nullptr, ATekst);
    APozycja = static_cast<int>(zamkniecie);
    return std::stoi(argument);
}

// Collects one number and the letters G and V up to the ")", in any order, and returns the
// characters it accepted. "12G3)" gives 12, AG set and the copy "12G)": the 3 is dropped because
// the number ended at the G.
AnsiString TDmKLVWydrukDok::PoleKodyTowaru(const AnsiString& ATekst, int& APozycja, bool& AG, bool& AV, int& ANumer) {
    AG = AV = false;
    ANumer = 0;
    AnsiString cyfry, kopia;
    bool czytamCyfry = true;
    const int dlugosc = static_cast<int>(ATekst.size());
    for (;;) {
        ++APozycja;
        if (APozycja >= dlugosc) {
            --APozycja;
            break;
        }
        const char c = ATekst[static_cast<size_t>(APozycja)];
        if (c == ')') {
            kopia += c;
            break;
        }
        const bool cyfra = c >= '0' && c <= '9';
        const bool nastepnaCyfra = APozycja + 1 < dlugosc && ATekst[static_cast<size_t>(APozycja + 1)] >= '0' &&
                                   ATekst[static_cast<size_t>(APozycja + 1)] <= '9';
        // A minus counts only directly before the first digit, so cyfry never holds a sign alone.
        if (c == '-' && cyfry.empty() && czytamCyfry && nastepnaCyfra) {
            cyfry += c;
            kopia += c;
            continue;
        }
        if (cyfra && czytamCyfry) {
            cyfry += c;
            kopia += c;
            const size_t liczbaCyfr = cyfry.size() - (cyfry[0] == '-' ? 1 : 0);
            // Nine digits, not counting the sign, fit an int; further ones are dropped from the
            // number and from the copy.
            if (liczbaCyfr >= 9) czytamCyfry = false;
            continue;
        }
        if (!cyfry.empty()) czytamCyfry = false;
        if (c == 'G' || c == 'g') {
            AG = true;
            kopia += c;
        } else if (c == 'V' || c == 'v') {
            AV = true;
            kopia += c;
        }
    }
    if (!cyfry.empty() && cyfry != "-") {
        const int liczba = std::stoi(cyfry);
        ANumer = liczba < 0 ? 0 : liczba;
    }
    return kopia;
}

AnsiString TDmKLVWydrukDok::KodBezWagi(const AnsiString& AKod, bool& ASzablon) {
    const AnsiString kod = Trim(AKod);
    ASzablon = false;
    if (kod.size() != 13 || kod.find('?') == AnsiString::npos) return kod;
    AnsiString reszta;
    for (char c : kod)
        if (c != '?') reszta += c;
    reszta = reszta.size() > 2 ? reszta.substr(2) : AnsiString();
    const size_t pierwszaNiezerowa = reszta.find_first_not_of('0');
    // A code of zeros alone keeps them.
    if (pierwszaNiezerowa != AnsiString::npos) reszta = reszta.substr(pierwszaNiezerowa);
    ASzablon = true;
    return reszta.empty() ? AnsiString("0") : reszta;
}
