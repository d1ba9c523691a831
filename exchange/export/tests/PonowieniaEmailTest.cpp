// The list of documents whose mail has not gone: what earlier versions
// wrote still reads, what this one writes reads back whole, and a line
// that is no document's stays as it stands.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exchange/export/TKLVPonowieniaEmail.h"
#include "platform/SysUtils.h"

namespace {

// Each test works in a new temporary folder, so a list object and the checks on its text share
// nothing but the one file that Plik() names.
class PonowieniaEmail : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char wzor[] = "/tmp/klvponowienia-XXXXXX";
        Folder = mkdtemp(wzor);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a list reads it. An existing file is replaced, not extended.
    void Zapisz(const std::string& ATresc) const { std::ofstream(Plik(), std::ios::binary) << ATresc; }
    std::string Plik() const { return Folder + "/Stan_email.txt"; }
    std::string Odczyt() const {
        std::ifstream plik(Plik(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(plik), {});
    }
    std::string Folder;
};

}  // namespace

TEST_F(PonowieniaEmail, AListOfFiveFieldsReadsAsOneWithoutTimesOrMessageId) {
    Zapisz(
        "# DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby\n"
        "202;1;22;900;3\n"
        "203;0;0;901;0\n");
    TKLVPonowieniaEmail lista(Plik());
    lista.Wczytaj();
    ASSERT_EQ(lista.Wpisy().size(), 2u);
    const TKLVPonowienieEmail* w = lista.Znajdz(202, 900);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SklepId, 1);
    EXPECT_EQ(w->SklepDokId, 22);
    EXPECT_EQ(w->Proby, 3);
    // A time missing from the line reads as 0, the value that stands for no time.
    EXPECT_EQ(w->PierwszaProba, 0);
    EXPECT_EQ(w->NastepnaProba, 0);
    EXPECT_EQ(w->IdWiadomosci, "");
}

TEST_F(PonowieniaEmail, TimesAndTheMessageIdReadBackAndAMalformedLineIsKeptAsItStands) {
    TKLVPonowieniaEmail lista(Plik());
    TKLVPonowienieEmail w;
    w.DokId = 202;
    w.SklepId = 1;
    w.SklepDokId = 22;
    w.DokIdRealizujacy = 900;
    w.Proby = 4;
    w.PierwszaProba = EncodeDate(2026, 12, 24) + EncodeTime(23, 59, 58, 0);
    // Single-digit parts check the zero padding: 1, 2, 3 must be written as 01:02:03. Both times
    // are whole seconds because the written form carries no fraction.
    w.NastepnaProba = EncodeDate(2026, 12, 25) + EncodeTime(1, 2, 3, 0);
    w.IdWiadomosci = "<1766620000.1_2.klv@example.test>";
    w.Kopie = 2;
    ASSERT_TRUE(lista.Dodaj(w));
    lista.Zapisz();
    EXPECT_NE(
        Odczyt().find("202;1;22;900;4;2026-12-24 23:59:58;2026-12-25 01:02:03;<1766620000.1_2.klv@example.test>;2\n"),
        std::string::npos)
        << Odczyt();
    {
        std::ofstream dopisz(Plik(), std::ios::app);
        // The first three fail on a word in place of a time, on seven fields where the older form
        // has eight, and on 30 February.
        for (const char* zla : {"204;0;0;902;0;jutro;;\n", "205;0;0;903;0;;\n", "206;0;0;904;0;2026-02-30 10:00:00;;\n",
                                "208;0;0;906;1;;;<a@b>;3\n", "209;0;0;907;1;;;;1\n", "210;0;0;908;1;;;<a@b>;\n"})
            dopisz << zla;
        // As the version before the count of copies wrote them.
        dopisz << "207;0;0;905;1;;;\n211;0;0;909;2;;;<c@d>\n";
    }
    TKLVPonowieniaEmail odczyt(Plik());
    odczyt.Wczytaj();
    ASSERT_EQ(odczyt.Wpisy().size(), 3u);
    const TKLVPonowienieEmail* r = odczyt.Znajdz(202, 900);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Proby, 4);
    EXPECT_DOUBLE_EQ(r->PierwszaProba, w.PierwszaProba);
    EXPECT_DOUBLE_EQ(r->NastepnaProba, w.NastepnaProba);
    EXPECT_EQ(r->IdWiadomosci, w.IdWiadomosci);
    EXPECT_EQ(r->Kopie, 2);
    ASSERT_NE(odczyt.Znajdz(207, 905), nullptr);
    EXPECT_EQ(odczyt.Znajdz(207, 905)->Proby, 1);
    EXPECT_EQ(odczyt.Znajdz(207, 905)->Kopie, 0);
    // A noted id of that version was one message that may have reached the
    // server.
    ASSERT_NE(odczyt.Znajdz(211, 909), nullptr);
    EXPECT_EQ(odczyt.Znajdz(211, 909)->IdWiadomosci, "<c@d>");
    EXPECT_EQ(odczyt.Znajdz(211, 909)->Kopie, 1);
    // Past two copies, copies without an id, an empty count.
    ASSERT_EQ(odczyt.Nieodczytane().size(), 6u);
    EXPECT_EQ(odczyt.Nieodczytane()[0].Nr, 3);
    EXPECT_EQ(odczyt.Nieodczytane()[0].Tekst, "204;0;0;902;0;jutro;;");
    EXPECT_EQ(odczyt.Nieodczytane()[2].Nr, 5);
    EXPECT_EQ(odczyt.Nieodczytane()[5].Tekst, "210;0;0;908;1;;;<a@b>;");
    odczyt.Usun(202, 900);
    odczyt.Zapisz();
    // Lines that could not be read come first, unchanged and in their old order. The remaining
    // entries follow in the nine-field form, so 207 gains a count of 0 and 211 a count of 1.
    EXPECT_EQ(Odczyt(),
              "# DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby;PierwszaProba;NastepnaProba;IdWiadomosci;Kopie\n"
              "204;0;0;902;0;jutro;;\n205;0;0;903;0;;\n206;0;0;904;0;2026-02-30 10:00:00;;\n"
              "208;0;0;906;1;;;<a@b>;3\n209;0;0;907;1;;;;1\n210;0;0;908;1;;;<a@b>;\n"
              "207;0;0;905;1;;;;0\n211;0;0;909;2;;;<c@d>;1\n");
}
