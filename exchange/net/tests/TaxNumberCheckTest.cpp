/*
 * Checks how tax numbers are classified and verified, first through the static functions of
 * TDmKLVImportDanychKontrahenta and then one layer down, through the TIN and VIES ports and the
 * reader of SOAP replies. Tests that expect an answer from a service first create a
 * TUstawieniaTestowe and keep it in scope during the calls, because the default addresses come
 * from process-wide settings. The number sent selects the reply, so rows such as DE555555555 stand
 * for one service outcome each. Failures surface either as an exception, at port level, or as a
 * message and a cleared verdict, at the level of SprawdzNIP.
 */
#include <gtest/gtest.h>

#include "exchange/net/KlvChTin.h"
#include "exchange/net/KlvVIES.h"
#include "exchange/net/TDmKLVImportDanychKontrahenta.h"
#include "exchange/net/TKLVSoapKlient.h"
#include "exchange/net/tests/NetTestSupport.h"
#include "platform/Exception.h"

namespace {

using M = TDmKLVImportDanychKontrahenta;

// Pins the classification that does not depend on a service. Separators are dropped before the
// number is judged, so "111-111-11-11" counts as ten digits and is Polish, while eleven digits are
// not. The prefix is the first two characters left, digits included, and stays empty when the
// number is too short. Upper and lower case differ: "PL" with ten digits is Polish, "pl" is merely
// a number with a letter prefix. A number of separators alone is both empty and too short.
TEST(TaxNumberCheck, ClassifiesNumbers) {
    struct Case {
        const char* nip;
        bool polski, pusty, zaKrotki, literowy;
        const char* prefiks;
    } cases[] = {
        {"111-111-11-11", true, false, false, false, "11"},
        {"PL1111111111", true, false, false, true, "PL"},
        {"pl1111111111", false, false, false, true, "pl"},
        {"DE123456789", false, false, false, true, "DE"},
        {"11111111111", false, false, false, false, "11"},
        {" - ", false, true, true, false, ""},
        {"12", false, false, true, false, ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a flag raised by one number cannot carry over to the
        // next row.
        bool pusty = false, zaKrotki = false, literowy = false;
        AnsiString prefiks;
        EXPECT_EQ(M::AnalizujNIP(c.nip, pusty, zaKrotki, literowy, prefiks), c.polski) << c.nip;
        EXPECT_EQ(pusty, c.pusty) << c.nip;
        EXPECT_EQ(zaKrotki, c.zaKrotki) << c.nip;
        EXPECT_EQ(literowy, c.literowy) << c.nip;
        EXPECT_EQ(prefiks, c.prefiks) << c.nip;
    }
}

// Decided without any service: the settings point nowhere reachable.
TEST(TaxNumberCheck, PolishAndMalformedNumbersAreDecidedLocally) {
    // The settings are shared by the whole process, so the old ones are kept and put back at the
    // end; otherwise later tests would inherit the dead addresses. The checks in between are
    // EXPECT, which carry on after a failure and so still reach the restore.
    TKLVUstawieniaSieci poprzednie = TKLVUstawieniaSieci::Biezace();
    TKLVUstawieniaSieci u = poprzednie;
    u.AdresTIN = u.AdresVIES = "https://127.0.0.1:1/never";
    TKLVUstawieniaSieci::Ustaw(u);
    // The rows agree with the public NIP check digit: weights 6, 5, 7, 2, 3, 4, 5, 6, 7 over the
    // first nine digits, modulo 11. For 1111111111 the sum is 45 and 45 mod 11 is 1, the last
    // digit. For 1111111112 the same remainder meets a 2, and for 1234567890 the sum 230 leaves
    // 10, which no single digit can match.
    struct Case {
        const char* nip;
        bool wynik;
    } cases[] = {
        {"111-111-11-11", true}, {"111 111 11 11", true}, {"PL1111111111", true},
        {"9999999999", true},    {"7777777777", true},    {"1234567890", false},
        {"1111111112", false},   {"12", false},           {"", false},
        {"11111111111", false},
    };
    for (const Case& c : cases) {
        // Both outputs start with the opposite of what is expected, so a row passes only if
        // SprawdzNIP writes them. A malformed number still yields a verdict of true: it was
        // decided, and the decision is "not valid".
        bool werdykt = false;
        AnsiString komunikat = "x";
        EXPECT_EQ(M::SprawdzNIP(c.nip, werdykt, komunikat), c.wynik) << c.nip;
        EXPECT_TRUE(werdykt) << c.nip;
        EXPECT_EQ(komunikat, "") << c.nip;
    }
    TKLVUstawieniaSieci::Ustaw(poprzednie);
}

// Separates two answers that are easy to confuse: the result says whether the number is valid, the
// verdict says whether that could be established at all. DE000000000 gives false with a verdict,
// since VIES replied; DE555555555 gives false without one, since VIES failed, and a message
// explains why. TIN is asked first, and its faults do not reach the caller because VIES is asked
// next.
TEST(TaxNumberCheck, ForeignNumbersAgainstTheServices) {
    nettest::TUstawieniaTestowe ustawienia;
    struct Case {
        const char* nip;
        bool wynik;
        bool werdykt;
        const char* komunikat;  // a part of it
    } cases[] = {
        {"DETIN12345", true, true, ""},      // TIN says valid: VIES is not asked
        {"DE123456789", true, true, ""},     // TIN fault swallowed, VIES valid with name
        {"DE 123-456-789", true, true, ""},  // spaces and dashes dropped for VIES
        {"DE000000000", false, true, ""},    // VIES: not valid
        {"DE999999999", false, true, ""},    // TIN empty answer; VIES valid without a name
        {"DE555555555", false, false, "Błąd: ms_unavailable: Aplikacja w państwie członkowskim"},
        {"DE666666666", false, false, "Błąd: SOMETHING_ODD"},
        {"DE777777777", false, false, "VIES: Nie udało się logowanie do serwera VIES."},
        {"pl1111111111", false, false, "Błąd: INVALID_INPUT: Podany kod kraju jest nieprawidłowy"},
    };
    for (const Case& c : cases) {
        // Starts as true, so the rows that expect no verdict prove that the function clears it.
        bool werdykt = true;
        AnsiString komunikat;
        EXPECT_EQ(M::SprawdzNIP(c.nip, werdykt, komunikat), c.wynik) << c.nip << " " << komunikat;
        EXPECT_EQ(werdykt, c.werdykt) << c.nip;
        EXPECT_NE(komunikat.find(Ansi(c.komunikat)), AnsiString::npos) << c.nip << ": " << komunikat;
        // Searching for an empty text succeeds in any string, so the check above proves nothing
        // for rows without a message. Those need this exact comparison.
        if (*c.komunikat == 0) {
            EXPECT_EQ(komunikat, "") << c.nip;
        }
    }
    // An unknown fault adds no description.
    bool werdykt = true;
    AnsiString komunikat;
    M::SprawdzNIP("DE666666666", werdykt, komunikat);
    // Compared whole, because the partial match in the table would also accept a description added
    // after the fault code.
    EXPECT_EQ(komunikat, Ansi("Błąd: SOMETHING_ODD"));
}

// The caller supplies the number and the country code, and the lookup fills in the rest of the
// same record. The address is not split here: street, postal code and town all end up in Ulica.
TEST(TaxNumberCheck, VIESLookupFillsTheRecord) {
    nettest::TUstawieniaTestowe ustawienia;
    TKLVDaneImpKontrahenta dane;
    dane.NIP = "DE123456789";
    dane.KodKraju = "DE";
    // ASSERT rather than EXPECT, since the fields below mean nothing if the lookup failed; the
    // record's own message is printed as the reason.
    ASSERT_TRUE(M::PobierzDaneVIES(dane)) << dane.Komunikat;
    EXPECT_TRUE(dane.Znaleziony);
    EXPECT_TRUE(dane.DanePobrane);
    EXPECT_EQ(dane.Wazny, 1);
    EXPECT_EQ(dane.Nazwa, "Firma & Syn GmbH");
    EXPECT_EQ(dane.Ulica, "Hauptstr. 1 10115 Berlin");

    TKLVDaneImpKontrahenta polski;
    // A Polish number is looked up in VIES too, unlike in SprawdzNIP, which settles it locally.
    // The prefix, space and dashes in the number do not get in the way.
    polski.NIP = "PL 111-111-11-11";
    polski.KodKraju = "PL";
    ASSERT_TRUE(M::PobierzDaneVIES(polski)) << polski.Komunikat;
    EXPECT_EQ(polski.Nazwa, "Polska Sp. z o.o.");
}

// When the lookup fails and the country code was not given with the number, the message also tells
// the user where the code came from: 1 is the contractor's card, 2 the program's settings.
TEST(TaxNumberCheck, CountryCodeHintFollowsTheFault) {
    nettest::TUstawieniaTestowe ustawienia;
    for (int zrodlo : {1, 2}) {
        TKLVDaneImpKontrahenta dane;
        dane.NIP = "DE666666666";
        dane.KodKraju = "DE";
        dane.ZrodloKoduKraju = zrodlo;
        // A message already in the record must survive: the new text is appended after a line feed
        // and does not replace it.
        dane.Komunikat = "poprzedni";
        EXPECT_FALSE(M::PobierzDaneVIES(dane));
        const AnsiString oczekiwany =
            Ansi(
                "poprzedni\nBłąd: SOMETHING_ODD\r\n\r\nPodany NIP kontrahenta nie miał wskazanego kodu kraju.\r\n"
                "Kod kraju jaki został ustawiony do wyszukania danych kontrahenta to \"DE według ") +
            (zrodlo == 1 ? Ansi("wskazanego kraju w karcie kontrahenta.\r\n")
                         : Ansi("ustawień w zakładce FIRMA.\r\n")) +
            Ansi(
                "Jeżeli domyślnie ustawiony kod kraju NIPu jest niepoprawny to proszę o podanie właściwego kodu "
                "kraju i ponowienie wyszukiwania.");
        // The whole text is compared, which fixes the order (earlier message, fault, hint) as well
        // as the mix of a single line feed and CR LF pairs between the parts.
        EXPECT_EQ(dane.Komunikat, oczekiwany);
    }
}

// Fault codes are matched without regard to case, which is why the rows mix spellings, but the
// match is otherwise exact: a code with a trailing space is unknown and, like any unknown code,
// gives an empty text.
TEST(TaxNumberCheck, FaultCodesMapToTheirTexts) {
    nettest::TUstawieniaTestowe ustawienia;
    struct Case {
        const char* kod;
        const char* poczatek;
    } cases[] = {
        {"INVALID_INPUT", "Podany kod kraju jest nieprawidłowy lub numer VAT jest pusty."},
        {"global_max_concurrent_req", "Zapytanie o sprawdzenie podanika VAT nie został przetworzony;"},
        {"MS_MAX_CONCURRENT_REQ", "Your Request for VAT validation has not been processed;"},
        {"Service_Unavailable", "Napotkano błąd na poziomie sieci"},
        {"ms_unavailable", "Aplikacja w państwie członkowskim nie odpowiada"},
        {"TIMEOUT", "Został przekroczony czas odpowiedzi z serwisu VIES."},
    };
    // A reverse search limited to position 0 can match only at the start of the string, so a
    // result of 0 means "begins with".
    for (const Case& c : cases) EXPECT_EQ(M::PobierzOpisBleduVIES(c.kod).rfind(Ansi(c.poczatek), 0), 0u) << c.kod;
    EXPECT_EQ(M::PobierzOpisBleduVIES("OTHER"), "");
    EXPECT_EQ(M::PobierzOpisBleduVIES("MS_UNAVAILABLE "), "");
    const AnsiString tekst = M::PobierzOpisBleduVIES("GLOBAL_MAX_CONCURRENT_REQ");
    EXPECT_NE(
        tekst.find(Ansi("kontakt pod adresem vies@example.test w celu uzyskania dodatkowych informacji: Żądanie")),
        AnsiString::npos)
        << tekst;
    // The closing sentence is 25 characters long, and the comparison works because the converted
    // text takes one byte per letter. In UTF-8 its three accented letters would make it 28 bytes.
    EXPECT_EQ(tekst.substr(tekst.size() - 25), Ansi("Spróbuj ponownie później."));
}

// A member left unset must be absent from the request altogether, not sent as an empty element.
// The first half checks this on the generated XML alone, the second sends a request with one
// optional member.
TEST(TaxNumberCheck, ApproximateCheckSendsOnlyTheMembersSet) {
    nettest::TUstawieniaTestowe ustawienia;
    NS_checkVatService::checkVatApprox zapytanie;
    zapytanie.countryCode = u"DE";
    zapytanie.vatNumber = u"123456789";
    const std::string xml = NS_checkVatService::ZapytanieCheckVatApprox(zapytanie);
    EXPECT_EQ(xml.find("trader"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("requester"), std::string::npos) << xml;

    // Holds a letter outside ASCII and the characters that XML reserves, so the equality below
    // shows that escaping and encoding survive the trip in both directions.
    zapytanie.traderCity = u"Köln <Mitte> & Co";
    auto port = NS_checkVatService::GetcheckVatPortType();
    const auto odpowiedz = port->checkVatApprox(&zapytanie);
    ASSERT_TRUE(odpowiedz);
    EXPECT_TRUE(odpowiedz->valid);
    EXPECT_EQ(odpowiedz->traderCity.value_or(u""), u"Köln <Mitte> & Co");
    EXPECT_EQ(odpowiedz->traderCityMatch, NS_checkVatService::matchCode::_2);
    // Tests for an absent value: the name was not sent, so the reply carries none.
    EXPECT_FALSE(odpowiedz->traderName);
    EXPECT_EQ(odpowiedz->requestIdentifier, u"WAPIAAAA");
    EXPECT_EQ(odpowiedz->requestDate, EncodeDate(2024, 3, 1));
}

// A port can be bound in two ways. With false the client gets the service address directly; with
// true it gets the address of the description plus the service and port names, and AdresKoncowy
// works out the same final address from them.
TEST(TaxNumberCheck, PortGettersBindEndpointOrDescription) {
    nettest::TUstawieniaTestowe ustawienia;
    // Declared before the ports that use it, so it is destroyed after them.
    TKLVSoapKlient klient;
    auto port = NS_checkVatService::GetcheckVatPortType(false, "", &klient);
    EXPECT_EQ(klient.URL, nettest::TStandIn::Get().Adres("/vies"));
    EXPECT_TRUE(klient.WSDLLocation.empty());

    // Reuses the client from the first call on purpose: binding by description has to clear the
    // URL left there.
    auto zOpisu = NS_checkVatService::GetcheckVatPortType(true, "", &klient);
    EXPECT_TRUE(klient.URL.empty());
    EXPECT_EQ(klient.WSDLLocation, nettest::TStandIn::Get().Adres("/vies.wsdl"));
    EXPECT_EQ(klient.Service, "checkVatService");
    EXPECT_EQ(klient.Port, "checkVatPort");
    EXPECT_EQ(klient.AdresKoncowy(), nettest::TStandIn::Get().Adres("/vies"));
    NS_checkVatService::checkVat zapytanie;
    zapytanie.countryCode = u"DE";
    zapytanie.vatNumber = u"123456789";
    EXPECT_TRUE(zOpisu->checkVat(&zapytanie)->valid);
}

// At port level both failures are exceptions. SprawdzNIP hides them and goes on to VIES, so this
// is where their texts are pinned.
TEST(TaxNumberCheck, TinFaultAndEmptyAnswerRaise) {
    nettest::TUstawieniaTestowe ustawienia;
    auto port = NS_checkTinService::GetcheckTinPortType();
    NS_checkTinService::checkTin zapytanie;
    zapytanie.countryCode = u"DE";
    zapytanie.tinNumber = u"123456789";
    try {
        port->checkTin(&zapytanie);
        // Reached only when the call returns normally. It records a failure without throwing, so
        // the handler below does not pick it up.
        ADD_FAILURE() << "no fault";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), u"SERVICE_UNAVAILABLE");
    }
    zapytanie.tinNumber = u"999999999";
    try {
        port->checkTin(&zapytanie);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetAnsiMessage(), Ansi("Dokument XML musi mieć element najwyższego poziomu."));
    }
}

// The stand-in's checks are live: members out of order or outside the
// types namespace are refused.
TEST(TaxNumberCheck, StandInRefusesMisshapenRequests) {
    nettest::TUstawieniaTestowe ustawienia;
    TKLVSoapKlient klient;
    klient.URL = nettest::TStandIn::Get().Adres("/vies");
    const std::string ns = NS_checkVatService::kNamespaceTypow;
    // Written by hand because the normal request builder is not meant to produce such envelopes.
    // This one swaps the two members.
    const std::string zlaKolejnosc =
        "<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'><soap:Body><checkVat xmlns='" + ns +
        "'><vatNumber>123456789</vatNumber><countryCode>DE</countryCode></checkVat></soap:Body></soap:Envelope>";
    // Here the order is right, but the empty xmlns takes countryCode out of the types namespace.
    const std::string obcyNs =
        "<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'><soap:Body><checkVat xmlns='" + ns +
        "'><countryCode xmlns=''>DE</countryCode><vatNumber>123456789</vatNumber></checkVat></soap:Body>"
        "</soap:Envelope>";
    for (const std::string& koperta : {zlaKolejnosc, obcyNs}) {
        try {
            NS_checkVatService::OdpowiedzCheckVat(klient.Wyslij("checkVat", "", koperta));
            ADD_FAILURE() << koperta;
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetAnsiMessage().rfind("STANDIN: elements", 0), 0u) << e.GetAnsiMessage();
        }
    }
}

TEST(TaxNumberCheck, TinAnswerWithoutValidSyntaxIsNotConfirmed) {
    nettest::TUstawieniaTestowe ustawienia;
    auto port = NS_checkTinService::GetcheckTinPortType();
    NS_checkTinService::checkTin zapytanie;
    zapytanie.countryCode = u"DE";
    zapytanie.tinNumber = u"12 34";
    const auto odpowiedz = port->checkTin(&zapytanie);
    EXPECT_TRUE(odpowiedz->validStructure);
    // The member is optional, so this asserts that the reply did not contain it, which is
    // different from a reply of false.
    EXPECT_FALSE(odpowiedz->validSyntax);
    EXPECT_EQ(odpowiedz->tinNumber, u"12 34");
    zapytanie.tinNumber = u"TIN12345";
    // A missing value is read as false here, so silence about the syntax does not count as
    // confirmation.
    EXPECT_TRUE(port->checkTin(&zapytanie)->validSyntax.value_or(false));
}

TEST(TaxNumberCheck, ServiceWithAnotherHostsCertificateIsRefused) {
    nettest::TUstawieniaTestowe ustawienia;
    // An address passed explicitly takes the place of the configured one. The request below is the
    // one that succeeds elsewhere in these tests, so the exception comes from the connection and
    // not from the number.
    auto port = NS_checkVatService::GetcheckVatPortType(false, nettest::TStandIn::Get().AdresObcy("/vies"));
    NS_checkVatService::checkVat zapytanie;
    zapytanie.countryCode = u"DE";
    zapytanie.vatNumber = u"123456789";
    EXPECT_THROW(port->checkVat(&zapytanie), Exception);
}

// Anything short of a complete answer must raise: nothing at all, a foreign root, an empty body,
// an unclosed envelope. The last text breaks off just after "true", and a reader that took what it
// had so far would report a valid number.
TEST(TaxNumberCheck, ReplyReaderRefusesWhatIsNoAnswer) {
    const char* odpowiedzi[] = {
        "",
        "   ",
        "<a/>",
        "<Envelope><Body/></Envelope>",
        "<x:Envelope xmlns:x='u'><x:Body><x:Fault/></x:Body>",
        "<Envelope><Body><checkVatResponse><valid>true",
    };
    for (const char* o : odpowiedzi) EXPECT_THROW(NS_checkVatService::OdpowiedzCheckVat(o), Exception) << o;
    // Within a complete answer the reader is lenient: "1" counts as true, a date that cannot be
    // read becomes 0 and a missing name stays absent.
    const auto r = NS_checkVatService::OdpowiedzCheckVat(
        "<Envelope><Body><checkVatResponse><valid>1</valid><requestDate>zly</requestDate></checkVatResponse>"
        "</Body></Envelope>");
    EXPECT_TRUE(r->valid);
    EXPECT_EQ(r->requestDate, 0);
    EXPECT_FALSE(r->name);
}

// A fault's text is the server's and is logged: its line ends are escaped.
TEST(TaxNumberCheck, AFaultsLineEndsAreEscaped) {
    try {
        NS_checkVatService::OdpowiedzCheckVat(
            "<Envelope><Body><Fault><faultstring>MS_UNAVAILABLE&#13;&#10;2026-12-24 23:00:00|SEVERE |x</faultstring>"
            "</Fault></Body></Envelope>");
        ADD_FAILURE() << "no fault";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetMessage(), u"MS_UNAVAILABLE\\x0D\\x0A2026-12-24 23:00:00|SEVERE |x");
    }
}

}  // namespace
