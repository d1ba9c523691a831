#include "exchange/net/TDmKLVWebApi.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

#include "exchange/net/TKLVTimeThread.h"
#include "exchange/net/tests/NetTestSupport.h"

namespace {

using nlohmann::json;
using Zegar = std::chrono::steady_clock;

json Echo(const TDmKLVWebApi& api) { return json::parse(Utf16ToUtf8(api.FOdpowiedz)); }

TEST(TDmKLVWebApi, AddressIsBaseResourceParameterAndQuery) {
    struct Case {
        const char* zasob;
        const char* parametr;
        const char* oczekiwany;
    } cases[] = {
        {"", "", "https://h"},
        {"  ", " ", "https://h"},
        {"", "123", "https://h/123"},
        {"api/search/nip", "", "https://h/api/search/nip"},
        {"api/search/nip", "123", "https://h/api/search/nip/123"},
    };
    for (const Case& c : cases) {
        TDmKLVWebApi api(nullptr, "https://h");
        api.FZasob = c.zasob;
        api.FParametrZasobu = c.parametr;
        EXPECT_EQ(api.AdresZapytania(), c.oczekiwany);
    }
    TDmKLVWebApi api(nullptr, "https://h");
    api.DodajParametr("a", "1");
    api.DodajParametr("b", "2");
    EXPECT_EQ(api.AdresZapytania(), "https://h?a=1&b=2");
    api.WyczyscParametry();
    EXPECT_EQ(api.AdresZapytania(), "https://h");
}

TEST(TDmKLVWebApi, AcceptTextFromTheCodes) {
    TDmKLVWebApi api(nullptr, "https://h");
    EXPECT_EQ(api.TekstAccept(), "*/*");
    api.FTypyAccept.Add(1);
    api.FTypyAccept.Add(3);
    EXPECT_EQ(api.TekstAccept(), "application/json,text/html");
    api.FTypyAccept.Clear();
    api.FTypyAccept.Add(7);
    EXPECT_EQ(api.TekstAccept(), "");
    api.FTypyAccept.Add(0);
    EXPECT_EQ(api.TekstAccept(), "*/*");
}

// Keys and values holding "&" or "=" are percent-encoded, so the server
// reads the pairs the caller added (the unencoded form would split them).
TEST(TDmKLVWebApi, QueryParametersArriveAsAdded) {
    nettest::TUstawieniaTestowe ustawienia;
    TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().Adres().c_str());
    api.FZasob = "echo";
    api.DodajParametr("a&b", "1=2");
    api.DodajParametr("miasto", Ansi("Łódź ul. 3/4"));
    api.FTypyAccept.Add(1);
    std::vector<AnsiString> log;
    api.FOnLog = [&](int, const AnsiString& t) { log.push_back(t); };
    api.Wykonaj();
    ASSERT_EQ(api.FKodOdpowiedzi, 200) << UnicodeToAnsi(api.FBlad);
    const json echo = Echo(api);
    EXPECT_EQ(echo["method"], "GET");
    EXPECT_EQ(echo["args"]["a&b"][0], "1=2");
    EXPECT_EQ(echo["args"]["miasto"][0], "Łódź ul. 3/4");
    EXPECT_EQ(echo["accept"], "application/json");
    api.FTypyAccept.Clear();
    api.FTypyAccept.Add(7);
    api.Wykonaj();
    EXPECT_EQ(Echo(api)["accept"], "");
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "Request Accept type: application/json");
    EXPECT_EQ(log[1].rfind(Ansi("Wysyłanie zapytania na adres: https://127.0.0.1:"), 0), 0u);
    EXPECT_EQ(log[2], "Metoda: GET");
}

TEST(TDmKLVWebApi, FormPostIsEncodedAndItsBodyLoggedOnlyOnRequest) {
    nettest::TUstawieniaTestowe ustawienia;
    for (bool bezLogowania : {true, false}) {
        TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().Adres().c_str());
        api.FZasob = "echo";
        api.FMetoda = 0;
        api.FTypContent = 1;
        api.FParametryFormularza["nazwisko"] = Ansi("Kowalski & Syn");
        api.FParametryFormularza["id"] = "7=8";
        api.FBezLogowaniaBody = bezLogowania;
        std::vector<AnsiString> log;
        api.FOnLog = [&](int, const AnsiString& t) { log.push_back(t); };
        api.Wykonaj();
        ASSERT_EQ(api.FKodOdpowiedzi, 200) << UnicodeToAnsi(api.FBlad);
        const json echo = Echo(api);
        EXPECT_EQ(echo["method"], "POST");
        EXPECT_EQ(echo["body"], "id=7%3D8&nazwisko=Kowalski%20%26%20Syn");
        EXPECT_EQ(echo["contentType"], "application/x-www-form-urlencoded");
        bool bodyWLogu = false;
        for (const AnsiString& l : log) bodyWLogu |= l.find("Kowalski") != AnsiString::npos;
        EXPECT_EQ(bodyWLogu, !bezLogowania);
    }
}

TEST(TDmKLVWebApi, ErrorStatusKeepsTheBodyAsTheError) {
    nettest::TUstawieniaTestowe ustawienia;
    TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().Adres().c_str());
    api.FZasob = "status/404";
    api.Wykonaj();
    EXPECT_EQ(api.FKodOdpowiedzi, 404);
    EXPECT_EQ(api.FBlad, u"brak zasobu");
    EXPECT_TRUE(api.FOdpowiedz.empty());
}

// Redirections are followed, a few hops at most, and never off TLS.
TEST(TDmKLVWebApi, RedirectionsFollowedAFewHopsAndNeverToPlainHttp) {
    nettest::TUstawieniaTestowe ustawienia;
    struct Przypadek {
        const char* zasob;
        long kod;  // 0: no answer
    } przypadki[] = {
        {"redirect/1/po", 200},
        {"redirect/5/po", 200},
        {"redirect/6/po", 0},
        {"redirect-http", 0},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.zasob);
        TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().Adres().c_str());
        api.FZasob = p.zasob;
        api.Wykonaj();
        EXPECT_EQ(api.FKodOdpowiedzi, p.kod) << UnicodeToAnsi(api.FBlad);
        if (p.kod == 200) {
            EXPECT_EQ(Echo(api)["path"], "/po");
        }
    }
}

TEST(TDmKLVWebApi, AddressWithoutSchemeFailsWithTheProtocolHint) {
    TDmKLVWebApi api(nullptr, "127.0.0.1/api");
    api.Wykonaj();
    EXPECT_EQ(api.FKodOdpowiedzi, 0);
    const AnsiString blad = UnicodeToAnsi(api.FBlad);
    EXPECT_EQ(blad.rfind(Ansi("Wystąpił problem połączenia z internetem.\r\n"), 0), 0u) << blad;
    EXPECT_NE(blad.find(Ansi("\r\nAdres nie zawiera protokołu http:// lub https://")), AnsiString::npos) << blad;
}

TEST(TDmKLVWebApi, CertificateForAnotherHostIsRefused) {
    nettest::TUstawieniaTestowe ustawienia;
    TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().AdresObcy().c_str());
    api.FZasob = "echo";
    api.Wykonaj();
    EXPECT_EQ(api.FKodOdpowiedzi, 0);
    EXPECT_TRUE(api.FOdpowiedz.empty());
    EXPECT_NE(UnicodeToAnsi(api.FBlad).find("127.0.0.1"), AnsiString::npos) << UnicodeToAnsi(api.FBlad);
}

TEST(TDmKLVWebApi, UntrustedAuthorityIsRefused) {
    TKLVUstawieniaSieci poprzednie = TKLVUstawieniaSieci::Biezace();
    TKLVUstawieniaSieci u = nettest::TStandIn::Get().Ustawienia();
    u.PlikCA.clear();  // the system's store does not know the test authority
    TKLVUstawieniaSieci::Ustaw(u);
    TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().Adres().c_str());
    api.Wykonaj();
    TKLVUstawieniaSieci::Ustaw(poprzednie);
    EXPECT_EQ(api.FKodOdpowiedzi, 0);
}

TEST(TDmKLVWebApi, BasicAuthenticationPost) {
    nettest::TUstawieniaTestowe ustawienia;
    TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().Adres().c_str());
    api.FZasob = "echo";
    api.FBasicAuth = true;
    api.FMetoda = 0;
    api.FTypContent = 2;
    api.FBody = "{\"a\":1}";
    api.FUzytkownik = "jan";
    api.FHaslo = "tajne";
    api.Wykonaj();
    ASSERT_EQ(api.FKodOdpowiedzi, 200) << UnicodeToAnsi(api.FBlad);
    const json echo = Echo(api);
    EXPECT_EQ(echo["authorization"], "Basic amFuOnRham5l");
    EXPECT_EQ(echo["body"], "{\"a\":1}");
    EXPECT_EQ(echo["contentType"], "application/json");

    api.FZasob = "status/404";
    std::vector<std::pair<int, AnsiString>> log;
    api.FOnLog = [&](int p, const AnsiString& t) { log.emplace_back(p, t); };
    api.Wykonaj();
    EXPECT_EQ(api.FKodOdpowiedzi, 404);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().first, 1);
    EXPECT_EQ(log.back().second, Ansi("Błąd logowania basic authentication. [Kod błędu: 404],[Błąd: brak zasobu]"));
}

// Stopping the watchdog wakes it: an answered request does not wait for the
// watchdog's second to run out. The second is made a minute long, so that
// three requests that each waited for it would take minutes.
TEST(TDmKLVWebApi, AnsweredRequestDoesNotWaitForTheWatchdog) {
    nettest::TUstawieniaTestowe ustawienia;
    TDmKLVWebApi api(nullptr, nettest::TStandIn::Get().Adres().c_str());
    api.FZasob = "echo";
    api.FMsSekundyStraznika = 60000;
    api.Wykonaj();  // warms up the stand-in
    const auto start = Zegar::now();
    for (int i = 0; i < 3; ++i) api.Wykonaj();
    EXPECT_EQ(api.FKodOdpowiedzi, 200);
    // The contrast: one request that waited for the watchdog's second alone
    // would take that second.
    EXPECT_LT(Zegar::now() - start, std::chrono::milliseconds(api.FMsSekundyStraznika));
}

TEST(TDmKLVWebApi, WatchdogCutsASilentServer) {
    nettest::TUstawieniaTestowe ustawienia;
    nettest::TMilczacyPort milczacy;
    TDmKLVWebApi api(nullptr, milczacy.Adres().c_str());
    const auto prawdziwaSekunda = std::chrono::milliseconds(api.FMsSekundyStraznika);
    constexpr int MsSekundy = 10;
    api.FMsSekundyStraznika = MsSekundy;  // the same count on a short second
    const auto start = Zegar::now();
    api.Wykonaj();
    const auto czas = Zegar::now() - start;
    EXPECT_EQ(api.FKodOdpowiedzi, 0);
    EXPECT_EQ(UnicodeToAnsi(api.FBlad).rfind(Ansi("Wystąpił problem połączenia z internetem.\r\n"), 0), 0u);
    EXPECT_GE(czas, TKLVTimeThread::LimitSekund * std::chrono::milliseconds(MsSekundy));
    // The contrast: the watchdog's limit on its real seconds, where it would
    // have cut the server; the short second is what cut it.
    EXPECT_LT(czas, (TKLVTimeThread::LimitSekund + 1) * prawdziwaSekunda);
}

// The limit is 31 of the watchdog's seconds, and its second is a real one
// unless a test shortens it. On seconds of 100 ms a silent server is cut
// after about 3.1 s of real time, and nothing else (no time-out of the
// transfer) cuts it before.
TEST(TDmKLVWebApi, SilentServerGivesStatusZeroAfter31WatchdogSeconds) {
    nettest::TUstawieniaTestowe ustawienia;
    nettest::TMilczacyPort milczacy;
    TDmKLVWebApi api(nullptr, milczacy.Adres().c_str());
    EXPECT_EQ(api.FMsSekundyStraznika, 1000);
    const auto prawdziwaSekunda = std::chrono::milliseconds(api.FMsSekundyStraznika);
    constexpr int MsSekundy = 100;
    api.FMsSekundyStraznika = MsSekundy;
    const auto start = Zegar::now();
    api.Wykonaj();
    const auto czas = Zegar::now() - start;
    EXPECT_EQ(api.FKodOdpowiedzi, 0);
    EXPECT_FALSE(api.FBlad.empty());
    EXPECT_GE(czas, TKLVTimeThread::LimitSekund * std::chrono::milliseconds(MsSekundy));
    // The contrast: the watchdog's limit on its real seconds. Cut before
    // that, it was the watchdog's own count on its shortened second, not a
    // time-out of the transfer.
    EXPECT_LT(czas, (TKLVTimeThread::LimitSekund + 1) * prawdziwaSekunda);
}

}  // namespace
