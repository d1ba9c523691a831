/*
 * Checks the lookup of a contractor in the VAT register, from the small parsers up to the complete
 * query. The parsers for addresses, status words, dates and error bodies are tested directly on
 * strings. The larger tests go through WewnWykonajZapytanieWykaz, which fills the module's
 * FDaneKontrahenta, or through SprawdzStatusVAT, which reduces the outcome to a status and
 * messages. Those need the network settings to point at the test server for as long as the call
 * lasts.
 */
#include <gtest/gtest.h>

#include "exchange/net/TDmKLVImportDanychKontrahenta.h"
#include "exchange/net/tests/NetTestSupport.h"
#include "platform/Exception.h"

namespace {

using M = TDmKLVImportDanychKontrahenta;

// An address is split into street, town, postal code, flat and house number. A letter after the
// house number is joined to it, so "12 A" becomes "12A". With several slashes the first part is
// the house and the last the flat: "7/2/5" gives 7 and 5. A text with no number is taken as a
// town. The word null, in any case and with blanks around it, counts as no address. A number of
// eleven digits is not accepted as a house number and stays in the street.
TEST(VatRegister, AddressSplitting) {
    struct Case {
        const char* adres;
        const char* ulica;
        const char* miasto;
        const char* kod;
        const char* lokal;
        const char* dom;
    } cases[] = {
        {"UL. KWIATOWA 12/3, 00-950 WARSZAWA", "UL. KWIATOWA", "WARSZAWA", "00-950", "3", "12"},
        {"UL. KWIATOWA 12 A, 00-950 WARSZAWA", "UL. KWIATOWA", "WARSZAWA", "00-950", "", "12A"},
        {"ul. 3-go Maja 5, 00-950 Warszawa", "ul. Maja", "Warszawa", "3-go", "", "5"},
        {"null", "", "", "", "", ""},
        {" NULL ", "", "", "", "", ""},
        {"", "", "", "", "", ""},
        {"RYNEK 1, 31-042 KRAKÓW NOWA HUTA", "RYNEK", "KRAKÓW NOWA HUTA", "31-042", "", "1"},
        {"ALEJA 7/2/5, 80-001 GDAŃSK", "ALEJA", "GDAŃSK", "80-001", "5", "7"},
        {"WARSZAWA", "", "WARSZAWA", "", "", ""},
        {"UL. DŁUGA 99999999999, 00-001 X", "UL. DŁUGA 99999999999,", "X", "00-001", "", ""},
    };
    for (const Case& c : cases) {
        // Each output starts with a marker letter, so the rows that expect empty fields prove that
        // the function clears them and does not just leave them alone.
        AnsiString ulica = "u", miasto = "m", kod = "k", lokal = "l", dom = "d";
        M::RozbierzAdres(Ansi(c.adres), ulica, miasto, kod, lokal, dom);
        EXPECT_EQ(ulica, Ansi(c.ulica)) << c.adres;
        EXPECT_EQ(miasto, Ansi(c.miasto)) << c.adres;
        EXPECT_EQ(kod, Ansi(c.kod)) << c.adres;
        EXPECT_EQ(lokal, Ansi(c.lokal)) << c.adres;
        EXPECT_EQ(dom, Ansi(c.dom)) << c.adres;
    }
}

// Status words are read without regard to case: 1 is an active VAT payer, 2 an exempt one, 0 not
// registered. A blank date is a normal "no date" and gives 0, whereas text that is not a date
// raises. An unknown service number has no address and gives an empty string.
TEST(VatRegister, StatusWordsAndDates) {
    EXPECT_EQ(M::StatusVATZTekstu("Czynny"), 1);
    EXPECT_EQ(M::StatusVATZTekstu("czynny"), 1);
    EXPECT_EQ(M::StatusVATZTekstu("ZWOLNIONY"), 2);
    EXPECT_EQ(M::StatusVATZTekstu("Niezarejestrowany"), 0);
    EXPECT_EQ(M::DataZTekstu("  "), 0);
    EXPECT_EQ(M::DataZTekstu("2023-05-17"), EncodeDate(2023, 5, 17));
    EXPECT_THROW(M::DataZTekstu("wczoraj"), Exception);
    EXPECT_EQ(M::AdresSerwisuWykazu(7), "");
}

// Runs one status query in its constructor and keeps all the outputs together. Status and removal
// date start at -1, so a 0 in the results was written by the query.
struct Zapytanie {
    AnsiString komunikatStatusu, blad;
    int status = -1;
    TDateTime wykreslenie = -1;
    bool wynik = false;
    Zapytanie(const char* nip) { wynik = M::SprawdzStatusVAT(nip, komunikatStatusu, status, blad, wykreslenie); }
};

TEST(VatRegister, AnswersOfTheRegister) {
    nettest::TUstawieniaTestowe ustawienia;
    {
        TDmKLVImportDanychKontrahenta modul(nullptr);
        // The number to look up is passed in through the record, which also receives the answer.
        modul.FDaneKontrahenta.NIP = "PL1111111111";
        ASSERT_TRUE(modul.WewnWykonajZapytanieWykaz(Date())) << modul.FDaneKontrahenta.Komunikat;
        const TKLVDaneImpKontrahenta& d = modul.FDaneKontrahenta;
        EXPECT_EQ(d.KodHTTP, 200);
        // The number keeps the form it was given in, prefix included, even though the answer has
        // its own.
        EXPECT_EQ(d.NIP, "PL1111111111");
        EXPECT_EQ(d.Nazwa, Ansi("FIRMA HANDLOWA SPÓŁKA Z O.O."));
        EXPECT_EQ(d.StatusVAT, 1);
        EXPECT_EQ(d.Ulica, "UL. KWIATOWA");
        EXPECT_EQ(d.NrDomu, "12");
        EXPECT_EQ(d.NrLokalu, "3");
        EXPECT_EQ(d.KodPocztowy, "00-950");
        EXPECT_EQ(d.Miasto, "WARSZAWA");
        EXPECT_EQ(d.DataWykreslenia, 0);
        // Accounts are keyed by number with their position as the value. There are two entries
        // although position 3 occurs, because an account listed twice takes a single one.
        ASSERT_EQ(d.RachunkiBankowe.size(), 2u);
        EXPECT_EQ(d.RachunkiBankowe.at("11112222333344445555666677"), 3);  // the later position wins
        EXPECT_EQ(d.RachunkiBankowe.at("99990000111122223333444455"), 2);
    }
    {
        // "subjects" instead of "subject", null working address, removal date.
        TDmKLVImportDanychKontrahenta modul(nullptr);
        modul.FDaneKontrahenta.NIP = "";
        // Feeds the reply straight to the reader, without a query. With no working address given,
        // the residence address is used instead.
        ASSERT_TRUE(modul.OdczytajOdpowiedzWykazu(
            R"({"result":{"subjects":[{"name":"A","nip":"9999999999","statusVat":"zwolniony","workingAddress":null,
               "residenceAddress":"ul. 3-go Maja 5, 00-950 Warszawa","removalDate":"2023-05-17"}]}})",
            true));
        const TKLVDaneImpKontrahenta& d = modul.FDaneKontrahenta;
        EXPECT_EQ(d.NIP, "9999999999");  // taken from the answer only because it was blank
        EXPECT_EQ(d.StatusVAT, 2);
        EXPECT_EQ(d.Ulica, "ul. Maja");
        EXPECT_EQ(d.KodPocztowy, "3-go");
        EXPECT_EQ(d.DataWykreslenia, EncodeDate(2023, 5, 17));
    }

    const AnsiString nieZnaleziony =
        Ansi("Kontrahent o podanym numerze NIP nie został odnaleziony w serwisie Wykaz podatników VAT.");
    // The expected pattern is that a successful query fills only the status message, while a
    // failed one puts the same text in both messages, or leaves both empty as for 3333333333.
    // Status 0 occurs in both groups: 1231231231 was answered with "not registered", 7777777777
    // was not found. Callers therefore have to look at the result before they trust the status.
    // 1231231231 also shows that the check digit is not enforced here: its sum is 95, 95 mod 11 is
    // 7, and the last digit is 1.
    struct Case {
        const char* nip;
        bool wynik;
        int status;
        const char* komunikatStatusu;
        const char* blad;
    } cases[] = {
        {"111-111-11-11", true, 1,
         "Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako podatnik VAT czynny.", ""},
        {"11111111111", true, 1,
         "Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako podatnik VAT czynny.", ""},
        {"9999999999", true, 2,
         "Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako podatnik VAT zwolniony.", ""},
        {"1231231231", true, 0,
         "Podmiot o podanym identyfikatorze podatkowym NIP nie jest zarejestrowany jako podatnik VAT.", ""},
        {"12", false, 0, "Niepoprawna wartość kodu NIP.", "Niepoprawna wartość kodu NIP."},
        {"DE123456789", false, 0, "W wykazie podatników VAT można weryfikować kontrahentów z polskim NIPem.",
         "W wykazie podatników VAT można weryfikować kontrahentów z polskim NIPem."},
        {"7777777777", false, 0,
         "Kontrahent o podanym numerze NIP nie został odnaleziony w serwisie Wykaz podatników VAT.",
         "Kontrahent o podanym numerze NIP nie został odnaleziony w serwisie Wykaz podatników VAT."},
        {"8888888888", false, 0,
         "Kontrahent o podanym numerze NIP nie został odnaleziony w serwisie Wykaz podatników VAT.",
         "Kontrahent o podanym numerze NIP nie został odnaleziony w serwisie Wykaz podatników VAT."},
        {"2222222222", false, 0,
         "Wystąpił błąd weryfikacji kontrahenta w serwisie Wykaz podatników VAT.\r\nOpis błędu: brak odpowiedzi "
         "zwrotnej z serwisu.",
         "Wystąpił błąd weryfikacji kontrahenta w serwisie Wykaz podatników VAT.\r\nOpis błędu: brak odpowiedzi "
         "zwrotnej z serwisu."},
        {"3333333333", false, 0, "", ""},
        {"5260250274", false, 0,
         "Nie udał się import danych kontrahenta z serwera Wykaz podatników VAT.\r\nKod błędu: HTTP WL-113\r\nOpis "
         "błędu: Niepoprawny NIP",
         "Nie udał się import danych kontrahenta z serwera Wykaz podatników VAT.\r\nKod błędu: HTTP WL-113\r\nOpis "
         "błędu: Niepoprawny NIP"},
        {"4444444444", false, 0,
         "Nie udał się import danych kontrahenta z serwera Wykaz podatników VAT.\r\nKod błędu: \r\nOpis błędu: ",
         "Nie udał się import danych kontrahenta z serwera Wykaz podatników VAT.\r\nKod błędu: \r\nOpis błędu: "},
    };
    (void)nieZnaleziony;
    for (const Case& c : cases) {
        Zapytanie z(c.nip);
        EXPECT_EQ(z.wynik, c.wynik) << c.nip << ": " << z.blad;
        EXPECT_EQ(z.status, c.status) << c.nip;
        EXPECT_EQ(z.komunikatStatusu, Ansi(c.komunikatStatusu)) << c.nip;
        EXPECT_EQ(z.blad, Ansi(c.blad)) << c.nip;
    }
}

// A removal date that does not read fails that one lookup with the reason.
TEST(VatRegister, BadRemovalDateIsTheAnswersError) {
    nettest::TUstawieniaTestowe ustawienia;
    Zapytanie z("6666666666");
    EXPECT_FALSE(z.wynik);
    // Only the beginning is compared: the introduction and the tag that opens the date error. The
    // wording after the tag is left open.
    EXPECT_EQ(z.blad.rfind(Ansi("Wystąpił błąd weryfikacji kontrahenta w serwisie Wykaz podatników VAT.\r\n"
                                "Opis błędu: [TdtTools]"),
                           0),
              0u)
        << z.blad;
}

TEST(VatRegister, ConnectionFailureGivesCode408AndTheClientsText) {
    TKLVUstawieniaSieci poprzednie = TKLVUstawieniaSieci::Biezace();
    // Starts from the test server's settings and changes just the register address, so that
    // nothing else can cause the failure.
    TKLVUstawieniaSieci u = nettest::TStandIn::Get().Ustawienia();
    u.AdresWykazu = nettest::TStandIn::Get().AdresObcy();  // refused: the certificate names another host
    TKLVUstawieniaSieci::Ustaw(u);
    TDmKLVImportDanychKontrahenta modul(nullptr);
    modul.FDaneKontrahenta.NIP = "1111111111";
    EXPECT_FALSE(modul.WewnWykonajZapytanieWykaz(Date()));
    // Put back before the checks, so their outcome has no effect on the settings later tests see.
    TKLVUstawieniaSieci::Ustaw(poprzednie);
    const AnsiString& k = modul.FDaneKontrahenta.Komunikat;
    // The record keeps 0 because no HTTP reply arrived. The 408 exists only in the message, where
    // OdczytajBladWykazu puts it for a status of 0 with an empty body.
    EXPECT_EQ(modul.FDaneKontrahenta.KodHTTP, 0);
    const AnsiString poczatek = Ansi(
        "Nie udał się import danych kontrahenta z serwera Wykaz podatników VAT.\r\nKod błędu: HTTP 408\r\n"
        "Opis błędu: Nie udało się nawiązać połączenia z serwisem Wykaz podatników VAT.\r\nSprawdź połączenie z "
        "internetem i spróbuj ponownie później.\r\n\r\nWystąpił problem połączenia z internetem.\r\n");
    // Compared as a prefix, since the client's own description of the failure follows and depends
    // on the connection layer.
    EXPECT_EQ(k.rfind(poczatek, 0), 0u) << k;
}

// The code shown to the user comes from the "code" member of the body, as text or as a number,
// with "HTTP " in front. The HTTP status does not fill in for it: a body without a code, or one
// that is not a JSON object, gives an empty code even for 400 or 500.
TEST(VatRegister, ErrorBodies) {
    struct Case {
        const char* blad;
        int status;
        const char* kod;
        const char* opis;
    } cases[] = {
        {R"({"code":"X","message":"opis"})", 400, "HTTP X", "opis"},
        {R"({"code":17})", 400, "HTTP 17", ""},
        {R"({"message":"tylko opis"})", 0, "", "tylko opis"},
        {"nie json", 500, "", ""},
        {"", 404, "", ""},
        {"[1,2]", 400, "", ""},
    };
    for (const Case& c : cases) {
        AnsiString kod = "k", opis = "o";
        M::OdczytajBladWykazu(c.blad, c.status, kod, opis);
        EXPECT_EQ(kod, c.kod) << c.blad;
        EXPECT_EQ(opis, Ansi(c.opis)) << c.blad;
    }
    AnsiString kod, opis;
    // The one case where a code is made up: no status and no body mean that there was no
    // connection. A status of 0 with a message in the body, as in the third row above, does not
    // count as that.
    M::OdczytajBladWykazu("", 0, kod, opis);
    EXPECT_EQ(kod, "HTTP 408");
    EXPECT_EQ(opis, Ansi("Nie udało się nawiązać połączenia z serwisem Wykaz podatników VAT.\r\nSprawdź połączenie z "
                         "internetem i spróbuj ponownie później."));
}

}  // namespace
