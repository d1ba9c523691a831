// The folder chooser: a start folder that is missing, a missing folder made
// with its parents only after Yes, sub-folders made under their base (with
// or without a trailing separator, never outside it), an existing one
// reported, an empty folder removed, a full one and a root kept.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/app/window/TFrmDirBox.h"
#include "library/controls/TKLVEdit.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/FileCtrl.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// Runs the chooser's handlers directly, without a modal loop, on a fresh temporary folder. Each
// message it would show is recorded in Pytania and answered with Odpowiedz, where 7 is No and 6 is
// Yes.
class WyborFolderu : public ::testing::Test {
protected:
    void SetUp() override {
        StartOffscreen();
        char wzor[] = "/tmp/feldgate-dirbox-XXXXXX";
        Baza = mkdtemp(wzor);
        TxTools::OnMsgBox = [this](int& wynik, const AnsiString& tekst, const AnsiString& tytul, int flagi) {
            // Text, title and flags are joined into one string, so a single comparison checks all
            // three, as in "Wskazany folder już istnieje [Informacja] 0".
            Pytania.push_back(AnsiToUtf8(tekst) + " [" + AnsiToUtf8(tytul) + "] " + std::to_string(flagi));
            wynik = Odpowiedz;
        };
        Okno = std::make_unique<TFrmDirBox>(nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while the message hook and the folder it shows still exist.
        Okno.reset();
        TxTools::OnMsgBox = nullptr;
        std::filesystem::remove_all(Baza);
    }
    // The start folder is passed through the edit field, so it has to be set before FormShow runs.
    // A test may call this again to move the same dialog to another start.
    void Pokaz(const std::string& start) {
        Okno->EdtDir->SetText(start);
        Okno->FormShow(nullptr);
    }
    std::string Edycja() const { return Okno->EdtDir->Text(); }

    std::string Baza;
    std::unique_ptr<TFrmDirBox> Okno;
    std::vector<std::string> Pytania;
    int Odpowiedz = 7;
};

}  // namespace

TEST_F(WyborFolderu, AMissingStartFolderShowsTheListsFolderAndOkMakesItOnlyAfterYes) {
    Pokaz(Baza + "/brak/glebiej");
    EXPECT_EQ(Edycja(), Okno->DirListBox->Directory()) << "the list's own folder";

    // Both levels are missing, so the Yes below has to make the parent "nowy" too, and the No must
    // leave not even that behind.
    Okno->EdtDir->SetText(Baza + "/nowy/glebiej");
    Okno->BtnOKClick(nullptr);
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_EQ(Pytania[0], "Podany katalog jeszcze nie istnieje. Czy chcesz, aby został założony? [Uwaga] 36");
    EXPECT_EQ(Okno->ModalResult(), mrNone) << "No: the dialog stays open";
    EXPECT_FALSE(std::filesystem::exists(Baza + "/nowy"));

    Odpowiedz = 6;
    Okno->BtnOKClick(nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(Baza + "/nowy/glebiej")) << "made with its parent";
    EXPECT_EQ(Okno->ModalResult(), mrOk);
    EXPECT_EQ(Okno->DirListBox->Directory(), Baza + "/nowy/glebiej") << "what the caller reads";

    // An existing folder closes at once, no question.
    Okno->SetModalResult(mrNone);
    Okno->EdtDir->SetText(Baza);
    Okno->BtnOKClick(nullptr);
    // The two questions are those of the No and the Yes above; a third would mean that OK asked
    // about a folder that exists.
    EXPECT_EQ(Pytania.size(), 2u);
    EXPECT_EQ(Okno->ModalResult(), mrOk);
    Okno->BtnCancelClick(nullptr);
    EXPECT_EQ(Okno->ModalResult(), mrCancel);
}

TEST_F(WyborFolderu, SubFoldersAreMadeUnderTheirBaseAndAnExistingOneIsReported) {
    Pokaz(Baza);
    EXPECT_FALSE(Okno->BtnPodFolder->Enabled());
    // A filled powstaje is the path that must appear, with no message; an empty one means a
    // refusal, with pytanie as the only message. The order of the rows matters: the third finds
    // "a" in place because the first made it.
    struct {
        std::string baza, nazwa, powstaje, pytanie;
    } przypadki[] = {
        {Baza + "/", "a", Baza + "/a", ""},
        {Baza, "b", Baza + "/b", ""},
        {Baza, "a", "", "Wskazany folder już istnieje [Informacja] 0"},
        {Baza, "../obok", "", "Błąd tworzenia folderu ../obok [Informacja] 0"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Messages of earlier rows are dropped, so the count below belongs to this row alone.
        Pytania.clear();
        Okno->EdtDir->SetText(p.baza);
        Okno->EdPodFolder->SetText(p.nazwa);
        EXPECT_TRUE(Okno->BtnPodFolder->Enabled());
        Okno->BtnPodFolderClick(nullptr);
        if (p.powstaje.empty()) {
            ASSERT_EQ(Pytania.size(), 1u);
            EXPECT_EQ(Pytania[0], p.pytanie);
            continue;
        }
        EXPECT_TRUE(Pytania.empty());
        EXPECT_TRUE(std::filesystem::is_directory(p.powstaje));
        EXPECT_EQ(Edycja(), p.powstaje);
        EXPECT_EQ(Okno->DirListBox->Directory(), p.powstaje);
        // Success clears the name and so disables the button again, which gives the next row the
        // same starting state.
        EXPECT_EQ(Okno->EdPodFolder->Text(), "");
        EXPECT_FALSE(Okno->BtnPodFolder->Enabled());
    }
    // From a base such as /tmp/x, "../obok" would lead to /tmp/obok, so the parent is checked as
    // well: the message alone would not prove that nothing was made there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Baza).parent_path() / "obok"));
}

TEST_F(WyborFolderu, OnlyAnEmptyFolderIsRemovedAndARootStays) {
    std::filesystem::create_directories(Baza + "/pusty");
    std::filesystem::create_directories(Baza + "/pelny");
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the dialog tries to remove its folder.
    std::ofstream(Baza + "/pelny/plik.txt") << "x";

    Pokaz(Baza + "/pusty");
    Okno->BtnUsunClick(nullptr);
    EXPECT_FALSE(std::filesystem::exists(Baza + "/pusty"));
    EXPECT_EQ(Okno->DirListBox->Directory(), Baza) << "the list goes to the parent";
    EXPECT_EQ(Edycja(), Baza);

    Pokaz(Baza + "/pelny");
    Okno->BtnUsunClick(nullptr);
    // The count also covers the removal of "pusty" above, which must have gone without a message.
    ASSERT_EQ(Pytania.size(), 1u);
    EXPECT_EQ(Pytania[0], "Nie można usunąć podfolderu pelny [Informacja] 0");
    EXPECT_TRUE(std::filesystem::exists(Baza + "/pelny/plik.txt"));
    EXPECT_EQ(Okno->DirListBox->Directory(), Baza + "/pelny") << "back on the folder";

    Pokaz("/");
    Okno->BtnUsunClick(nullptr);
    // Pytania is not cleared, so the count stays at the one message about "pelny".
    EXPECT_EQ(Pytania.size(), 1u) << "a root: nothing happens";
    EXPECT_EQ(Okno->DirListBox->Directory(), "/");
}
