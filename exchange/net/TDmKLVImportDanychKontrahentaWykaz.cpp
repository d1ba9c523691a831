// The status query of the national VAT register, a REST service asked
// through TDmKLVWebApi, and the reading of its JSON answers.
#include <nlohmann/json.hpp>

#include "exchange/net/KlvTeksty_p.h"
#include "exchange/net/TDmKLVImportDanychKontrahenta.h"
#include "exchange/net/TDmKLVWebApi.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* kSekcja = "KlvImKo_DKlvIKSP_001";

AnsiString T(const char* klucz, const char* domyslny) { return KlvTekst(kSekcja, klucz, domyslny); }

using nlohmann::json;

// A member as text the way the register's values read: a string as it
// stands, null as "null", a missing member empty, anything else its JSON.
AnsiString TekstCzlonu(const json& obiekt, const char* nazwa) {
    // A missing member and a null one stay distinguishable: the first gives an empty text, the
    // second "null", which callers test with JestNull. A number such as 5 gives "5".
    if (!obiekt.is_object()) return {};
    const auto it = obiekt.find(nazwa);
    if (it == obiekt.end()) return {};
    if (it->is_string()) return Utf8ToAnsi(it->get_ref<const std::string&>());
    return Utf8ToAnsi(it->dump());
}

// Case does not matter, and a string member holding the word null counts as null too. An empty
// text does not.
bool JestNull(const AnsiString& tekst) { return AnsiSameText(Trim(tekst), "null"); }

// Digits that read as a non-negative 32-bit integer.
bool CyfryJakoLiczba(const AnsiString& slowo) {
    // Other characters are dropped before the test, so "00-950" is judged as 00950 and "12A" as
    // 12. A word without digits fails.
    const AnsiString cyfry = TxTools(slowo).DelAnyOtherChar("0123456789");
    if (cyfry.empty()) return false;
    // Leading zeros must not count towards the length, but the last digit is kept, so "000" is
    // still the number 0.
    size_t i = 0;
    while (i + 1 < cyfry.size() && cyfry[i] == '0') ++i;
    // Up to nine digits always fit. Ten are compared as text, which equals numeric order because
    // the lengths match: 2147483647 passes, 2147483648 does not.
    return cyfry.size() - i < 10 || (cyfry.size() - i == 10 && cyfry.compare(i, 10, "2147483647") <= 0);
}

// Words arrive from last to first, so each is put in front: "SACZ", then "NOWY", gives "NOWY
// SACZ".
void DoprzoduZSpacja(AnsiString& cel, const AnsiString& slowo) { cel = cel.empty() ? slowo : slowo + " " + cel; }

}  // namespace

AnsiString TDmKLVImportDanychKontrahenta::AdresSerwisuWykazu(int Rodzaj) {
    const TKLVUstawieniaSieci u = TKLVUstawieniaSieci::Biezace();
    if (Rodzaj == 0) return u.AdresWykazu;
    if (Rodzaj == 1) return u.AdresWykazuTestowy;
    return {};
}

// A status of 0 also stands after a failure, so the caller must look at the return value before
// taking it as "not registered". DataWykreslenia is not reset here and is written only when the
// subject was found; the caller should give it a starting value.
bool TDmKLVImportDanychKontrahenta::SprawdzStatusVAT(const AnsiString& Nip, AnsiString& KomunikatStatusu, int& Status,
                                                     AnsiString& Blad, TDateTime& DataWykreslenia, TDateTime) {
    KomunikatStatusu.clear();
    Blad.clear();
    Status = 0;
    TDmKLVImportDanychKontrahenta modul(nullptr);
    return modul.WewnWykonajSprawdzenieStatusuVAT(Nip, KomunikatStatusu, Status, Blad, DataWykreslenia);
}

bool TDmKLVImportDanychKontrahenta::WewnWykonajSprawdzenieStatusuVAT(const AnsiString& Nip,
                                                                     AnsiString& KomunikatStatusu, int& Status,
                                                                     AnsiString& Blad, TDateTime& DataWykreslenia) {
    FDaneKontrahenta.NIP = Nip;
    // On failure the same text goes to both outputs, and the status and the removal date stay as
    // they were.
    if (!WewnWykonajZapytanieWykaz(Date())) {
        KomunikatStatusu = FDaneKontrahenta.Komunikat;
        Blad = FDaneKontrahenta.Komunikat;
        return false;
    }
    if (!FDaneKontrahenta.Znaleziony) return false;
    Status = FDaneKontrahenta.StatusVAT;
    DataWykreslenia = FDaneKontrahenta.DataWykreslenia;
    switch (Status) {
        case 1:
            KomunikatStatusu = T("TDmKLVImWewnWykoAKomunik_00001",
                                 "Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako "
                                 "podatnik VAT czynny.");
            break;
        case 2:
            KomunikatStatusu = T("TDmKLVImWewnWykoAKomunik_00002",
                                 "Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako "
                                 "podatnik VAT zwolniony.");
            break;
        default:
            KomunikatStatusu = T("TDmKLVImWewnWykoAKomunik",
                                 "Podmiot o podanym identyfikatorze podatkowym NIP nie jest zarejestrowany jako "
                                 "podatnik VAT.");
            break;
    }
    return true;
}

// Expects the number in FDaneKontrahenta.NIP and returns true only when a subject was read from
// the answer. Numbers that are empty, too short or foreign with a letter prefix are turned down
// before any request is made, each with its message in Komunikat.
bool TDmKLVImportDanychKontrahenta::WewnWykonajZapytanieWykaz(TDateTime Data) {
    bool pusty = false, zaKrotki = false, prefiksLiterowy = false;
    AnsiString prefiks;
    const bool polski = AnalizujNIP(FDaneKontrahenta.NIP, pusty, zaKrotki, prefiksLiterowy, prefiks);
    if (pusty || zaKrotki) {
        FDaneKontrahenta.Komunikat = T("TDmKLVImWewnWykostr_00012", "Niepoprawna wartość kodu NIP.");
        return false;
    }
    if (!polski && prefiksLiterowy) {
        FDaneKontrahenta.Komunikat =
            T("TDmKLVImWewnWykostr_00013", "W wykazie podatników VAT można weryfikować kontrahentów z polskim NIPem.");
        return false;
    }

    TDmKLVWebApi klient(nullptr, AdresSerwisuWykazu(0));
    klient.FMetoda = 2;
    klient.FZasob = "api/search/nip";
    klient.FParametrZasobu = ZostawZnaki(FDaneKontrahenta.NIP, "0123456789");
    klient.WyczyscParametry();
    // The hyphens are quoted in the pattern and so are literal: 5 March 2024 is sent as
    // 2024-03-05.
    klient.DodajParametr("date", FormatDateTime("yyyy'-'mm'-'dd", Data));
    klient.Wykonaj();

    bool wynik = false;
    if (klient.FKodOdpowiedzi == 200) {
        // A blank body is caught before the JSON reader, so that the user is told the service sent
        // no answer.
        if (Trim(UnicodeToAnsi(klient.FOdpowiedz)).empty()) {
            FDaneKontrahenta.Komunikat =
                T("TDmKLVImWewnWykostr_00005",
                  "Wystąpił błąd weryfikacji kontrahenta w serwisie Wykaz podatników VAT.\r\n") +
                T("TDmKLVImWewnWykostr_00006", "Opis błędu: brak odpowiedzi zwrotnej z serwisu.");
        } else {
            wynik = OdczytOdpowiedziWykazu(&klient, true);
        }
    } else {
        AnsiString kod, opis;
        OdczytBleduWykazu(&klient, kod, opis);
        FDaneKontrahenta.Komunikat = T("TDmKLVImWewnWykostr_00001",
                                       "Nie udał się import danych kontrahenta z serwera Wykaz podatników VAT.\r\n") +
                                     T("TDmKLVImWewnWykostr_00002", "Kod błędu: ") + kod + "\r\n" +
                                     T("TDmKLVImWewnWykostr_00003", "Opis błędu: ") + opis;
    }
    // Recorded after the request whatever its outcome; the early returns above leave the field
    // alone.
    FDaneKontrahenta.KodHTTP = klient.FKodOdpowiedzi;
    return wynik;
}

void TDmKLVImportDanychKontrahenta::OdczytBleduWykazu(const TDmKLVWebApi* Klient, AnsiString& Kod, AnsiString& Opis) {
    Kod.clear();
    Opis.clear();
    if (!Klient) return;
    OdczytajBladWykazu(Utf16ToUtf8(Klient->FBlad), Klient->FKodOdpowiedzi, Kod, Opis);
}

// The service's own message is preferred. Without one, an HTTP code of 0 is taken as no connection
// and gets a general text with the raw error appended, while any other HTTP code leaves Opis
// empty.
void TDmKLVImportDanychKontrahenta::OdczytajBladWykazu(const std::string& BladUtf8, int KodOdpowiedzi, AnsiString& Kod,
                                                       AnsiString& Opis) {
    Kod.clear();
    Opis.clear();
    json blad;
    // The last argument turns parse exceptions off. Malformed text gives a discarded value and
    // blank text leaves a JSON null; neither is an object, so both skip the member reads below.
    if (!Trim(BladUtf8).empty()) blad = json::parse(BladUtf8, nullptr, false);
    const bool obiekt = blad.is_object();
    if (obiekt && blad.contains("code")) Kod = "HTTP " + TekstCzlonu(blad, "code");
    if (obiekt && blad.contains("message")) {
        Opis = TekstCzlonu(blad, "message");
        return;
    }
    if (KodOdpowiedzi != 0) return;
    Opis = T("TDmKLVImOdczytBlAKomunik", "Nie udało się nawiązać połączenia z serwisem Wykaz podatników VAT.") +
           "\r\n" + T("TDmKLVImOdczytBlAKomunik_00001", "Sprawdź połączenie z internetem i spróbuj ponownie później.");
    if (!BladUtf8.empty()) Opis += "\r\n\r\n" + Utf8ToAnsi(BladUtf8);
    // With no HTTP status to show, this fixed code is reported and replaces whatever Kod held.
    Kod = T("TDmKLVImOdczytBlAKod", "HTTP 408");
}

bool TDmKLVImportDanychKontrahenta::OdczytOdpowiedziWykazu(const TDmKLVWebApi* Klient, bool SzukajPoNip) {
    // A null client is passed on as empty text, which does not parse, so the result is false.
    return OdczytajOdpowiedzWykazu(Klient ? Utf16ToUtf8(Klient->FOdpowiedz) : std::string(), SzukajPoNip);
}

// Fills FDaneKontrahenta from the answer and returns true only for a subject that was read in
// full. On a false return nothing but Komunikat may have changed.
bool TDmKLVImportDanychKontrahenta::OdczytajOdpowiedzWykazu(const std::string& OdpowiedzUtf8, bool SzukajPoNip) {
    const json odpowiedz = json::parse(OdpowiedzUtf8, nullptr, false);
    if (odpowiedz.is_discarded()) return false;
    // Points into the parsed document, so that document must outlive every use of the subject
    // below.
    const json* podmiot = nullptr;
    if (odpowiedz.is_object()) {
        const auto wynik = odpowiedz.find("result");
        if (wynik != odpowiedz.end() && wynik->is_object()) {
            const auto s = wynik->find("subject");
            // A "subject" member decides the matter even when it is null, which then counts as not
            // found. The list is looked at only when that member is missing, and its first entry
            // is taken.
            if (s != wynik->end()) {
                podmiot = &*s;
            } else {
                const auto lista = wynik->find("subjects");
                if (lista != wynik->end() && lista->is_array() && !lista->empty()) podmiot = &(*lista)[0];
            }
        }
    }
    // The search kind changes only the wording of the message, not how the subject is found.
    if (!podmiot || !podmiot->is_object() || JestNull(Utf8ToAnsi(podmiot->dump()))) {
        FDaneKontrahenta.Komunikat =
            SzukajPoNip ? T("TDmKLVImOdczytOdstr_00001",
                            "Kontrahent o podanym numerze NIP nie został odnaleziony w serwisie Wykaz podatników VAT.")
                        : T("TDmKLVImOdczytOdstr",
                            "Nie znaleziono kontrahenta do numeru rachunku w serwisie Wykaz podatników Vat");
        return false;
    }
    const json& p = *podmiot;

    // A removal date that does not read is this answer's fault: the lookup
    // fails with the reason and the import goes on with the next customer.
    TDateTime dataWykreslenia = 0;
    // The date is read before any field is set, so a bad one leaves no half-filled customer. Null
    // and a missing member both end as 0, meaning no removal date.
    const AnsiString tekstDaty = TekstCzlonu(p, "removalDate");
    if (!JestNull(tekstDaty)) {
        try {
            dataWykreslenia = DataZTekstu(tekstDaty);
        } catch (const Exception& e) {
            FDaneKontrahenta.Komunikat =
                T("TDmKLVImWewnWykostr_00005",
                  "Wystąpił błąd weryfikacji kontrahenta w serwisie Wykaz podatników VAT.\r\n") +
                T("TDmKLVImWewnWykostr_00003", "Opis błędu: ") + e.GetAnsiMessage();
            return false;
        }
    }

    TKLVDaneImpKontrahenta& dane = FDaneKontrahenta;
    dane.Znaleziony = true;
    dane.Nazwa = JestNull(TekstCzlonu(p, "name")) ? AnsiString() : TekstCzlonu(p, "name");
    // A number the caller already supplied is kept as written; the register's own fills a blank
    // one.
    if (Trim(dane.NIP).empty()) dane.NIP = TekstCzlonu(p, "nip");
    dane.StatusVAT = StatusVATZTekstu(TekstCzlonu(p, "statusVat"));
    AnsiString adres = TekstCzlonu(p, "workingAddress");
    // The residence address is the fallback when the working address is missing, empty or null.
    if (adres.empty() || JestNull(adres)) adres = TekstCzlonu(p, "residenceAddress");
    dane.DataWykreslenia = dataWykreslenia;
    RozbierzAdres(adres, dane.Ulica, dane.Miasto, dane.KodPocztowy, dane.NrLokalu, dane.NrDomu);
    const auto rachunki = p.find("accountNumbers");
    if (rachunki != p.end() && rachunki->is_array()) {
        int pozycja = 0;
        for (const json& r : *rachunki) {
            ++pozycja;
            // Maps each account to its position, counted from 1. A repeated account keeps its last
            // position: A, B, A gives A 3 and B 2.
            dane.RachunkiBankowe[r.is_string() ? Utf8ToAnsi(r.get_ref<const std::string&>()) : Utf8ToAnsi(r.dump())] =
                pozycja;
        }
    }
    return true;
}

// Case is ignored but surrounding spaces are not. Any other text, including an empty or null
// member, gives 0.
int TDmKLVImportDanychKontrahenta::StatusVATZTekstu(const AnsiString& Tekst) {
    if (AnsiSameText(Tekst, "Czynny")) return 1;
    if (AnsiSameText(Tekst, "Zwolniony")) return 2;
    return 0;
}

TDateTime TDmKLVImportDanychKontrahenta::DataZTekstu(const AnsiString& Tekst) {
    if (Trim(Tekst).empty()) return 0;
    // Separators are removed to fit the compressed format, so "2019-03-05" is read as 20190305.
    return TdtTools::FromString(ZostawZnaki(Tekst, "0123456789"), TdtTools::fmtDateTimeCompressed).Value();
}

// Walks the words from the end, because the city comes last and the postal code marks where it
// starts. "DLUGA 12/5, 00-950 NOWY SACZ" gives city NOWY SACZ, code 00-950, house 12, flat 5 and
// street DLUGA. The outputs are cleared first, so parts not found stay empty.
void TDmKLVImportDanychKontrahenta::RozbierzAdres(const AnsiString& Adres, AnsiString& Ulica, AnsiString& Miasto,
                                                  AnsiString& KodPocztowy, AnsiString& NrLokalu, AnsiString& NrDomu) {
    Ulica.clear();
    Miasto.clear();
    KodPocztowy.clear();
    NrLokalu.clear();
    NrDomu.clear();
    if (JestNull(Adres)) return;

    std::vector<AnsiString> slowa;
    size_t start = 0;
    while (start <= Adres.size()) {
        const size_t koniec = Adres.find(' ', start);
        const size_t dl = (koniec == AnsiString::npos ? Adres.size() : koniec) - start;
        // Repeated spaces give pieces of length zero, which are skipped.
        if (dl > 0) slowa.push_back(Adres.substr(start, dl));
        if (koniec == AnsiString::npos) break;
        start = koniec + 1;
    }

    bool kodZnaleziony = false, domZnaleziony = false;
    AnsiString trzymane;
    for (auto it = slowa.rbegin(); it != slowa.rend(); ++it) {
        const AnsiString& slowo = *it;
        const TxTools t(slowo);
        const bool kodowe = t.ContainsChar('-') && CyfryJakoLiczba(slowo);
        const bool domILokal = !t.ContainsChar('-') && t.ContainsChar('/') && CyfryJakoLiczba(slowo);
        bool numerDomu = false;
        // Once the code is known, the first word with a digit is tried as the house number. After
        // that the search is closed, so in "3 MAJA 12, 00-950 X" the 12 is the house and the 3
        // remains in the street.
        if (kodZnaleziony && !domZnaleziony && !domILokal) {
            if (t.DelAnyOtherChar("0123456789").empty()) {
                // A word without digits between house number and code is held as a possible
                // suffix: in "12 A, 00-950 X" the "A," waits and is joined to 12 as 12A.
                trzymane = slowo;
                continue;
            }
            domZnaleziony = true;
            numerDomu = CyfryJakoLiczba(slowo);
        }
        if (domILokal) {
            size_t pos = 0;
            size_t czesc = 0;
            while (true) {
                const size_t kreska = slowo.find('/', pos);
                const AnsiString kawalek =
                    Trim(slowo.substr(pos, kreska == AnsiString::npos ? AnsiString::npos : kreska - pos));
                // The first piece is the house and later ones the flat, each replacing the one
                // before: "12/5/7" gives house 12 and flat 7.
                if (czesc++ == 0) NrDomu = kawalek;
                else NrLokalu = TxTools(kawalek).DelChars(',');
                if (kreska == AnsiString::npos) break;
                pos = kreska + 1;
            }
            domZnaleziony = true;
        } else if (numerDomu) {
            // This branch stands before the postal code's, so a house number like "12-14" does not
            // overwrite the code already found.
            NrDomu = TxTools(slowo + trzymane).DelChars(',');
            trzymane.clear();
        } else if (kodowe) {
            KodPocztowy = slowo;
            kodZnaleziony = true;
        } else if (kodZnaleziony) {
            DoprzoduZSpacja(Ulica, slowo);
        } else {
            DoprzoduZSpacja(Miasto, slowo);
        }
    }
}
