// The folder dialog: the toolkit's folder browser driven from inside its
// own loop, and the shell steps that fail before it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>

#include "library/controls/TMFolderDialog.h"
#include "library/controls/tests/bars/BarsTestSupport.h"
#include "library/foundation/EMFolderDlgError.h"
#include "platform/Text.h"

namespace {

// Gives each test a real folder with a subfolder to choose. The process id in the name keeps test
// runs at the same time apart, and TearDown removes the whole tree.
class FolderDialog : public testing::Test {
protected:
    void SetUp() override {
        windows_test::StartOffscreen();
        root = std::filesystem::temp_directory_path() / ("bars38-folders-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "Dokumenty");
        start = root.string();
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Answers the dialog once it is open: `choose` empty cancels.
    void Answer(const std::string& choose) {
        // Call this before Execute, which blocks in the dialog's own loop: the timer of 0 ms fires
        // once that loop runs. The text is captured by value because Answer has returned by then.
        QTimer::singleShot(0, [this, choose] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle().toStdString();
            if (choose.empty()) return dialog->reject();
            dialog->setDirectory(QString::fromStdString(choose));
            // The "Choose" button, as the user presses it.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    std::filesystem::path root;
    AnsiString start;
    std::string title;
};

}  // namespace

TEST_F(FolderDialog, CancelLeavesTheFolderAndAChoiceComesBack) {
    TMFolderDialog dialog(nullptr);
    dialog.SetCaption(Ansi("Wybierz folder dokumentów"));
    // Execute reads the starting folder from this variable and writes the choice back into it. A
    // cancel must leave it untouched.
    AnsiString folder = start;
    Answer("");
    EXPECT_FALSE(dialog.Execute(folder));
    EXPECT_EQ(folder, start);
    EXPECT_EQ(title, "Wybierz folder dokumentów");

    Answer((root / "Dokumenty").string());
    EXPECT_TRUE(dialog.Execute(folder));
    EXPECT_EQ(folder, (root / "Dokumenty").string());

    dialog.SetCaption("   ");
    // A caption of blanks alone counts as empty, so the title is "" and not three spaces.
    Answer("");
    dialog.Execute(folder);
    EXPECT_EQ(title, "") << "a blank caption shows no instruction";
}

TEST_F(FolderDialog, ShellStepsThatFail) {
    struct TCase {
        bool InitFails, AllocatorFails;
        int Error;
        int Uninitialized, Released;
        const char* Description;
    };
    // Only what succeeded is undone. If the initialisation fails (601), nothing is released. If
    // the allocator fails (602), the initialisation is undone once, but there is no allocator to
    // release.
    const TCase cases[] = {{true, false, 601, 0, 0, "Błąd inicjalizacji biblioteki shell"},
                           {false, true, 602, 1, 0, "Błąd inicjalizacji interfejsu pamięci shell"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        int uninitialized = 0, released = 0;
        // Replaces the shell steps with functions that fail on demand and count the clean-up
        // calls. No Answer is queued, because the error must come before a dialog opens.
        const TMFolderDialogShell previous = TMFolderDialog::SetShell(
            TMFolderDialogShell{[&] { return !c.InitFails; }, [&] { return !c.AllocatorFails; }, [&] { ++released; },
                                [&] { ++uninitialized; }});
        TMFolderDialog dialog(nullptr);
        AnsiString folder = start;
        try {
            dialog.Execute(folder);
            ADD_FAILURE() << "no error";
        } catch (const EMFolderDlgError& e) {
            EXPECT_EQ(e.GetNumber(), c.Error);
            EXPECT_EQ(e.BrlCode(), "FDLG/" + std::to_string(c.Error));
            EXPECT_EQ(e.BrlDescription(), Ansi(c.Description));
        }
        // The steps are shared by all dialogs and refer to this pass's counters, so the previous
        // ones are put back before those go out of scope.
        TMFolderDialog::SetShell(previous);
        EXPECT_EQ(folder, start);
        EXPECT_EQ(uninitialized, c.Uninitialized) << "what was prepared is released";
        EXPECT_EQ(released, c.Released);
    }
}
