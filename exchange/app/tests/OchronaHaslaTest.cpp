#include "exchange/app/OchronaHasla.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "exchange/app/tests/AppTestSupport.h"
#include "platform/Exception.h"

namespace {

class OchronaHasla : public ::testing::Test {
protected:
    void SetUp() override { PlikKluczaHasel() = FFolder.Plik("klucz"); }
    void TearDown() override { PlikKluczaHasel().clear(); }

    TFolderTestu FFolder;
};

TEST_F(OchronaHasla, ProtectedFormReadsBack) {
    const AnsiString haslo = Ansi("tajne hasło 'z' \"cudzysłowem\";");
    const AnsiString zapisane = ZabezpieczHaslo(haslo);
    EXPECT_TRUE(CzyHasloZabezpieczone(zapisane));
    EXPECT_EQ(zapisane.find("tajne"), AnsiString::npos);
    EXPECT_EQ(OdczytajHaslo(zapisane), haslo);
    // A fresh nonce each time, under one key.
    EXPECT_NE(ZabezpieczHaslo(haslo), zapisane);
    EXPECT_EQ(OdczytajHaslo(ZabezpieczHaslo(haslo)), haslo);

    struct stat st {};
    ASSERT_EQ(stat(FFolder.Plik("klucz").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_size, 32);
    // Only the key file is left behind, no temporary one.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(FFolder.Sciezka()), std::filesystem::directory_iterator()),
        1);
}

TEST_F(OchronaHasla, PlainTextAndUnreadableValues) {
    EXPECT_EQ(ZabezpieczHaslo(""), "");
    EXPECT_EQ(OdczytajHaslo(""), "");
    EXPECT_EQ(OdczytajHaslo("stare haslo"), "stare haslo");
    EXPECT_FALSE(std::filesystem::exists(FFolder.Plik("klucz")));  // no key made for nothing

    AnsiString zapisane = ZabezpieczHaslo("tajne");
    AnsiString zmienione = zapisane;
    zmienione.back() = zmienione.back() == '0' ? '1' : '0';
    EXPECT_EQ(OdczytajHaslo(zmienione), zmienione);
    EXPECT_EQ(OdczytajHaslo("KLV1:zz"), "KLV1:zz");
    EXPECT_EQ(OdczytajHaslo("KLV1:"), "KLV1:");

    // Another machine's key does not open it.
    std::filesystem::remove(FFolder.Plik("klucz"));
    ZabezpieczHaslo("inne");
    EXPECT_EQ(OdczytajHaslo(zapisane), zapisane);
}

TEST_F(OchronaHasla, NoKeyNoProtectedSave) {
    PlikKluczaHasel() = FFolder.Plik("brak/klucz");
    try {
        ZabezpieczHaslo("tajne");
        ADD_FAILURE() << "saved without a key";
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetAnsiMessage().find("tajne"), AnsiString::npos);
        EXPECT_NE(e.GetAnsiMessage().find("brak/klucz"), AnsiString::npos);
    }
    // A damaged key file is not used either.
    ZapiszBajty(FFolder.Plik("krotki"), "za krotki");
    PlikKluczaHasel() = FFolder.Plik("krotki");
    EXPECT_THROW(ZabezpieczHaslo("tajne"), Exception);
}

// An older installation kept its key beside the program; the state folder
// takes it over, so an old save still reads.
TEST_F(OchronaHasla, AnOldKeyBesideTheProgramMovesToTheStateFolder) {
    std::filesystem::create_directories(FFolder.Plik("program"));
    std::filesystem::create_directories(FFolder.Plik("stan"));
    const AnsiString stary = FFolder.Plik("program/feldgate-hasla.klucz");
    const AnsiString nowy = FFolder.Plik("stan/feldgate-hasla.klucz");
    // No key anywhere: the state folder's name, and nothing made yet.
    EXPECT_EQ(PrzeniesionyKlucz(FFolder.Plik("program"), FFolder.Plik("stan")), nowy);
    EXPECT_FALSE(std::filesystem::exists(nowy));

    PlikKluczaHasel() = stary;
    const AnsiString zapisane = ZabezpieczHaslo("tajne");
    const std::string klucz = CzytajBajty(stary);

    // Without a state folder to copy it to, the old key is read where it is.
    EXPECT_EQ(PrzeniesionyKlucz(FFolder.Plik("program"), FFolder.Plik("brak")), stary);

    EXPECT_EQ(PrzeniesionyKlucz(FFolder.Plik("program"), FFolder.Plik("stan")), nowy);
    EXPECT_EQ(CzytajBajty(nowy), klucz);
    struct stat st {};
    ASSERT_EQ(stat(nowy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(CzytajBajty(stary), klucz);  // the older program keeps its key
    PlikKluczaHasel() = nowy;
    EXPECT_EQ(OdczytajHaslo(zapisane), "tajne");

    // Once there, the state folder's key holds, whatever lies beside the program.
    ZapiszBajty(stary, std::string(32, 'x'));
    EXPECT_EQ(PrzeniesionyKlucz(FFolder.Plik("program"), FFolder.Plik("stan")), nowy);
    EXPECT_EQ(CzytajBajty(nowy), klucz);
}

}  // namespace
