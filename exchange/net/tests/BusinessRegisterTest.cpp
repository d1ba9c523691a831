#include <gtest/gtest.h>

#include "exchange/net/TDmKLVImportDanychKontrahenta.h"
#include "exchange/net/TKLVSoapKlient.h"
#include "exchange/net/tests/NetTestSupport.h"
#include "platform/Exception.h"

namespace {

// Every envelope goes to the stand-in, which checks its namespaces, the
// order of its header and its body, and the session header.
TEST(BusinessRegister, FiveEnvelopesAgainstTheStandIn) {
    // Must exist before the module does, because the module already holds the key from these
    // settings right after construction.
    nettest::TUstawieniaTestowe ustawienia;
    TDmKLVImportDanychKontrahenta modul(nullptr);
    EXPECT_EQ(modul.FKluczUzytkownika, "klucz-testowy&<>");  // from the settings, escaped on the wire
    TKLVSoapKlient& klient = *modul.HTTPRIOGus;

    modul.FRodzajZapytaniaGus = 0;
    std::string odpowiedz = klient.Wyslij("Zaloguj", "", "");
    EXPECT_NE(odpowiedz.find("<ZalogujResult>sesja123</ZalogujResult>"), std::string::npos) << odpowiedz;
    modul.FIdentyfikatorSesji = "sesja123";

    modul.FRodzajZapytaniaGus = 2;
    modul.FDaneKontrahenta.NIP = "PL 111-111-11-11";
    odpowiedz = klient.Wyslij("DaneSzukajPodmioty", "", "");
    // The result is itself an XML document, so the &amp;amp; inside the company name belongs to it
    // and has to survive the extraction. The answer that remains keeps its pair of tags with
    // nothing between them.
    EXPECT_EQ(modul.FWynikGus, Ansi("<root><dane><Nazwa>Zakład &amp; Syn</Nazwa></dane></root>"));
    EXPECT_NE(odpowiedz.find("<DaneSzukajPodmiotyResult></DaneSzukajPodmiotyResult>"), std::string::npos) << odpowiedz;

    modul.FRodzajZapytaniaGus = 3;
    modul.FRegon = "000000000";
    modul.FNazwaRaportu = "BIR11OsPrawna";
    const std::string pusty = klient.Wyslij("DanePobierzPelnyRaport", "", "");
    EXPECT_EQ(modul.FWynikGus, "");
    EXPECT_NE(pusty.find("<DanePobierzPelnyRaportResult></DanePobierzPelnyRaportResult>"), std::string::npos);
    modul.FRegon = "123456785";
    klient.Wyslij("DanePobierzPelnyRaport", "", "");
    EXPECT_EQ(modul.FWynikGus, "<root>123456785 BIR11OsPrawna</root>");

    modul.FRodzajZapytaniaGus = 4;
    modul.FNazwaParametru = "StatusSesji";
    odpowiedz = klient.Wyslij("GetValue", "", "");
    EXPECT_NE(odpowiedz.find("<GetValueResult>Wartosc-StatusSesji</GetValueResult>"), std::string::npos) << odpowiedz;
    // The report query left text here, so an empty value proves that a query of kind 4 clears the
    // old result and leaves its own answer uncut.
    EXPECT_EQ(modul.FWynikGus, "");

    modul.FRodzajZapytaniaGus = 1;
    odpowiedz = klient.Wyslij("Wyloguj", "", "");
    EXPECT_NE(odpowiedz.find("<WylogujResult>true</WylogujResult>"), std::string::npos) << odpowiedz;
}

TEST(BusinessRegister, StandInRefusesAMissingSession) {
    nettest::TUstawieniaTestowe ustawienia;
    TDmKLVImportDanychKontrahenta modul(nullptr);
    modul.FRodzajZapytaniaGus = 4;
    modul.FNazwaParametru = "StatusSesji";
    const std::string odpowiedz = modul.HTTPRIOGus->Wyslij("GetValue", "", "");
    EXPECT_NE(odpowiedz.find("STANDIN: sid header"), std::string::npos) << odpowiedz;
    std::vector<std::string> naglowki;
    modul.HTTPRIOGusHTTPWebNode1BeforePost(naglowki);
    EXPECT_TRUE(naglowki.empty());
    modul.FIdentyfikatorSesji = "abc";
    modul.HTTPRIOGusHTTPWebNode1BeforePost(naglowki);
    EXPECT_EQ(naglowki, std::vector<std::string>{"sid: abc"});
    // A line break in the id would begin a second header of its own, so the hook throws instead of
    // writing it.
    modul.FIdentyfikatorSesji = "abc\r\nX-Inny: 1";
    EXPECT_THROW(modul.HTTPRIOGusHTTPWebNode1BeforePost(naglowki), Exception);
}

TEST(BusinessRegister, EnvelopeShapes) {
    TDmKLVImportDanychKontrahenta modul(nullptr);
    modul.FRodzajZapytaniaGus = 4;
    std::string k = modul.ZbudujKopertaGus();
    // The order of the two addressing elements depends on the query: To comes first for kind 4,
    // Action comes first for the report of kind 3.
    EXPECT_LT(k.find("<wsa:To>"), k.find("<wsa:Action>"));
    EXPECT_NE(k.find("xmlns:ns=\"http://CIS/BIR/2014/07\""), std::string::npos);
    modul.FRodzajZapytaniaGus = 3;
    modul.FRegon = "1<2>&\"'";
    k = modul.ZbudujKopertaGus();
    EXPECT_LT(k.find("<wsa:Action>"), k.find("<wsa:To>"));
    EXPECT_NE(k.find("<ns:pRegon>1&lt;2&gt;&amp;&quot;&apos;</ns:pRegon>"), std::string::npos) << k;
    EXPECT_EQ(k.find("xmlns:dat"), std::string::npos);
    // 5 is no known query: the envelope is empty, and the hook then leaves the text it was given
    // as it is.
    modul.FRodzajZapytaniaGus = 5;
    EXPECT_EQ(modul.ZbudujKopertaGus(), "");
    std::string zapytanie = "runtime";
    modul.HTTPRIOGusBeforeExecute("X", zapytanie);
    EXPECT_EQ(zapytanie, "runtime");
}

TEST(BusinessRegister, AnswersWithoutBothTagsPassUnchanged) {
    TDmKLVImportDanychKontrahenta modul(nullptr);
    modul.FRodzajZapytaniaGus = 2;
    // Nothing at all, an opening tag alone, a closing tag alone, and both tags in the wrong order.
    const char* odpowiedzi[] = {"", "<DaneSzukajPodmiotyResult>abc", "abc</DaneSzukajPodmiotyResult>",
                                "</DaneSzukajPodmiotyResult>x<DaneSzukajPodmiotyResult>"};
    for (const char* o : odpowiedzi) {
        std::string tekst = o;
        // A stale result, so that the empty value below can come only from the hook clearing it.
        modul.FWynikGus = "stary";
        modul.HTTPRIOGusAfterExecute("m", tekst);
        EXPECT_EQ(tekst, o);
        EXPECT_EQ(modul.FWynikGus, "");
    }
    // The cut belongs to the kind of query, not to the tags: after a login even a complete pair
    // stays untouched.
    modul.FRodzajZapytaniaGus = 0;
    std::string tekst = "<DaneSzukajPodmiotyResult>a</DaneSzukajPodmiotyResult>";
    modul.HTTPRIOGusAfterExecute("m", tekst);
    EXPECT_EQ(tekst, "<DaneSzukajPodmiotyResult>a</DaneSzukajPodmiotyResult>");
}

}  // namespace
