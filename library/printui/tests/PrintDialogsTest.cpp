// The page range, export type and settings dialogs: the setters that keep
// the range consistent, the copies' limits, Enter through the edits, the
// margins' pairs, and the print queues of the tests' own print server.
#include "library/foundation/EMException.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/printui/TFmMPrintPageRange.h"
#include "library/printui/tests/PrintUiTestSupport.h"
#include "platform/Printer.h"
#include "platform/windows/ExtCtrls.h"
#include "platform/windows/tests/CaptionFaults.h"

using namespace printui_test;

// Pages are counted from zero here, so with five pages the 7 is held to 4, and the end of the
// range, which may not lie before its start, is found at 4 too. Setting the end to 2 then works
// the other way and takes the start down from 4 to 2.
TEST(PageRange, SettersPullTheOtherEndAlong) {
    TFmMPrintPageRange form(nullptr, false);
    form.PageCount = 5;
    form.SetFromPage(7);
    EXPECT_EQ(form.FromPage, 4);
    EXPECT_EQ(form.ToPage, 4);
    form.SetToPage(2);
    EXPECT_EQ(form.ToPage, 2);
    EXPECT_EQ(form.FromPage, 2);
    // The edits show page numbers counted from one, so index 2 reads "3" in both.
    form.EdFromPageExit(nullptr);
    EXPECT_EQ(form.EdFromPage->Text(), "3");
    EXPECT_EQ(form.EdToPage->Text(), "3");
}

TEST(PageRange, CopiesStayWithinOneToAHundred) {
    TFmMPrintPageRange form(nullptr, false);
    // This starting value does not reach the checks below, because the first row replaces it.
    form.SetCopies(4);
    struct TCase {
        const char* Typed;
        const char* Shown;
    };
    // The rows share one form and depend on their order: text that is no number brings back the
    // last accepted count, so "abc" gives the 100 that "150" was cut to. Moving that row changes
    // what it has to expect. Zero and negative numbers rise to 1, and blanks around a number are
    // dropped.
    const TCase cases[] = {{"0", "1"}, {"150", "100"}, {"abc", "100"}, {" 7 ", "7"}, {"-3", "1"}};
    for (const TCase& c : cases) {
        form.EdCopies->SetText(c.Typed);
        // The form is not shown in this test, so no focus change fires the exit event and the
        // handler is called by hand.
        form.EdCopiesExit(nullptr);
        EXPECT_EQ(form.EdCopies->Text(), c.Shown) << c.Typed;
    }
}

class PageRangeWindow : public TWindowsTest {};

TEST_F(PageRangeWindow, EnterMovesThroughTheEditsAndExportHasNoCopies) {
    for (bool exportMode : {false, true}) {
        TFmMPrintPageRange form(nullptr, exportMode);
        form.PageCount = 5;
        form.Show();
        // Showing and focusing have to take effect before the keys are sent, hence the message
        // rounds around SetFocus.
        Application->ProcessMessages();
        form.EdFromPage->SetFocus();
        Application->ProcessMessages();
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(form.ActiveControl(), form.EdToPage);
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
        // With the copies edit hidden in export mode, Enter goes from the last page edit straight
        // to OK. The cast gives both branches of the conditional one pointer type.
        EXPECT_EQ(form.ActiveControl(), exportMode ? static_cast<TWinControl*>(form.BtnOK) : form.EdCopies)
            << exportMode;
        EXPECT_EQ(form.EdCopies->Visible(), !exportMode);
        EXPECT_EQ(form.ModalResult(), mrNone) << "Enter never confirms by itself";
    }
}

TEST(PageRange, PrintingFormIsTallerByTheCopiesEdit) {
    // Differences are compared instead of fixed heights, so the check holds for whatever height
    // the edit has. The form and its OK button shift by the same amount, which leaves the space
    // below the button equal in both modes.
    TFmMPrintPageRange printing(nullptr, false), exporting(nullptr, true);
    EXPECT_EQ(printing.ClientHeight() - exporting.ClientHeight(), printing.EdCopies->Height());
    EXPECT_EQ(printing.BtnOK->Top() - exporting.BtnOK->Top(), printing.EdCopies->Height());
}

// No caption of the page range and settings forms is cut and none covers
// another control, measured in the fonts this machine has, in both of the
// class library's languages: the rows make room for what their labels take.
TEST_F(PageRangeWindow, NoCaptionOfThePrintFormsIsCutOrCoversAnother) {
    // The language is shared by the whole process, so it is saved here and put back at the end for
    // later tests. The checks in between are EXPECTs, which do not leave the function when they
    // fail, so the restoring line is still reached.
    const int language = EMException::Language;
    for (int lang : {0, 1}) {
        // Set before the forms are made, so that captions built in their constructors already use
        // it.
        EMException::Language = lang;
        TFmMPrintPageRange printing(nullptr, false), exporting(nullptr, true);
        TFmMPrintCfg settings(nullptr);
        const std::pair<TForm*, const char*> forms[] = {
            {&printing, "page range"}, {&exporting, "export range"}, {&settings, "settings"}};
        for (const auto& [form, name] : forms) {
            form->Show();
            Application->ProcessMessages();
            const windows_test::TCaptionFaults faults = windows_test::CaptionFaultsOf(form);
            EXPECT_TRUE(faults.Cut.empty()) << name << " " << lang << ": " << ::testing::PrintToString(faults.Cut);
            EXPECT_TRUE(faults.Overlapping.empty())
                << name << " " << lang << ": " << ::testing::PrintToString(faults.Overlapping);
            form->Hide();
        }
    }
    EMException::Language = language;
}

TEST(PrintCfg, TheMarginsOfOneDirectionNeverPassNinetyNine) {
    TFmMPrintCfg form(nullptr);
    // The edit written last wins and its partner gives way: 50 on the right is fine until the left
    // becomes 60, then the right drops to 99 - 60 = 39.
    form.EdMargR->SetText("50");
    form.EdMargL->SetText("60");
    EXPECT_EQ(form.EdMargL->Text(), "60");
    EXPECT_EQ(form.EdMargR->Text(), "39");
    // The vertical pair is separate from the horizontal one, so 60 and 39 have no effect here.
    // Text left without a digit turns into "0" and does not stay empty.
    form.EdMargT->SetText("x5");
    EXPECT_EQ(form.EdMargT->Text(), "5") << "only the digits count";
    EXPECT_EQ(form.EdMargB->Text(), "0");
    form.EdMargB->SetText("");
    EXPECT_EQ(form.EdMargB->Text(), "0");
}

// The server is shared between tests, so leftover queues are removed before the two are added, and
// the platform printer is refreshed afterwards to read the new list. The tests rely on Biuro
// having index 0 and Magazyn index 1.
class PrintCfgQueues : public TWindowsTest {
protected:
    void SetUp() override {
        TWindowsTest::SetUp();
        TCupsTestServer& server = TCupsTestServer::Shared();
        server.RemoveAllQueues();
        server.AddQueue("Biuro");
        server.AddQueue("Magazyn");
        Printer()->Refresh();
    }
    void TearDown() override {
        PrinterSetupPresenter = nullptr;
        TCupsTestServer::Shared().RemoveAllQueues();
    }
};

TEST_F(PrintCfgQueues, CancelAfterChoosingAnotherQueueThroughMoreStillAnswersChanged) {
    TMPrinter printer(nullptr);
    TPrinter* platform = Printer();
    ASSERT_EQ(platform->Printers().size(), 2u);
    platform->SetPrinterIndex(0);
    // Results are kept in locals because they are checked after the modal call has returned. The
    // timer's handler writes to them by reference.
    bool listed = false, changedThroughMore = false;
    // The test's clock before the timers: a timer starts when it is made, and
    // one started on the real clock would wait for the test's clock to count
    // up to the machine's uptime.
    windows_test::TRunningClock clock;
    // The run's own check, from inside the modal loop: the queues are listed
    // with the current one chosen; then "More..." with the other one chosen.
    auto* probe = new TTimer(nullptr);
    probe->SetInterval(10);
    probe->OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TFmMPrintCfg*>(Screen->ActiveForm());
        // A tick may come before the dialog is the active form; the timer then stays enabled and
        // tries again at its next interval.
        if (!form) return;
        // Switched off before anything else, so that another tick cannot run the steps a second
        // time.
        probe->SetEnabled(false);
        listed = form->CbDriver->Items()->Count() == 2 && form->CbDriver->ItemIndex() == 0;
        form->CbDriver->SetItemIndex(1);
        form->BtnMoreClick(form->SbMore);
        changedThroughMore = form->PrinterChanged;
        // Ends the modal loop, without which the call below would not return. Cancel does not undo
        // the queue chosen through "More...", so the answer is still true and the printer index
        // stays 1.
        form->SetModalResult(mrCancel);
    };
    probe->SetEnabled(true);
    EXPECT_TRUE(ExecuteConfigDialogWindow(&printer)) << "cancelled, but the queue was changed";
    delete probe;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(changedThroughMore);
    EXPECT_EQ(platform->PrinterIndex(), 1);
}

TEST_F(PrintCfgQueues, OkAppliesTheQueueMarginsAndScrolling) {
    TMPrinter printer(nullptr);
    Printer()->SetPrinterIndex(0);
    windows_test::TRunningClock clock;
    auto* probe = new TTimer(nullptr);
    probe->SetInterval(10);
    probe->OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TFmMPrintCfg*>(Screen->ActiveForm());
        if (!form) return;
        probe->SetEnabled(false);
        form->CbDriver->SetItemIndex(1);
        form->EdMargL->SetText("12");
        // 9 lies past the end of the track bar and is held to 4, the value the printer receives.
        // The left margin typed above is read back as dead margin 0.
        form->TbDiv->SetPosition(9);
        form->SetModalResult(mrOk);
    };
    probe->SetEnabled(true);
    EXPECT_TRUE(ExecuteConfigDialogWindow(&printer));
    delete probe;
    EXPECT_EQ(Printer()->PrinterIndex(), 1);
    EXPECT_EQ(printer.GetDeadMargins(0), 12);
    EXPECT_EQ(printer.ScrollDiv(), 4) << "the track bar ends at 4";
}

TEST_F(PrintCfgQueues, TheQueueIsChosenFromTheDroppedListWhoseKeysTheButtonsDoNotTake) {
    TMPrinter printer(nullptr);
    Printer()->SetPrinterIndex(0);
    std::vector<std::string> steps;
    windows_test::TRunningClock clock;
    auto* probe = new TTimer(nullptr);
    probe->SetInterval(10);
    probe->OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TFmMPrintCfg*>(Screen->ActiveForm());
        if (!form) return;
        probe->SetEnabled(false);
        TCustomComboBox* queues = form->CbDriver;
        EXPECT_TRUE(queues->Focused()) << "the dialog starts on the printer list";
        EXPECT_EQ(form->ActiveControl(), static_cast<TWinControl*>(queues));
        // Records the list's state and text after a step, with a suffix once the dialog has a
        // modal result, so a key that reached a button by mistake would show in the record.
        auto note = [&](const char* what) {
            steps.push_back(std::string(what) + ": " + (queues->DroppedDown() ? "dropped " : "closed ") +
                            queues->Text() + (form->ModalResult() == mrNone ? "" : " (dialog closing)"));
        };
        note("shown");
        Key(Qt::Key_F4);
        note("F4");
        // Esc closes the dropped list and leaves the dialog open; the queue is still Biuro.
        Key(Qt::Key_Escape);
        note("Esc");
        // Alt+Down drops the list and the plain Down moves within it. The text remains Biuro until
        // the first Enter accepts Magazyn and closes the list; with the list closed, the second
        // Enter reaches OK.
        Key(Qt::Key_Down, Qt::AltModifier);
        Key(Qt::Key_Down);
        note("Alt+Down, Down");
        Key(Qt::Key_Return);
        note("Enter");
        Key(Qt::Key_Return);
        note("Enter");
    };
    probe->SetEnabled(true);
    EXPECT_TRUE(ExecuteConfigDialogWindow(&printer)) << "the second Enter is OK's";
    delete probe;
    // The whole sequence is compared at once, so order counts too. The extra parentheses keep the
    // macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(steps, (std::vector<std::string>{"shown: closed Biuro", "F4: dropped Biuro", "Esc: closed Biuro",
                                               "Alt+Down, Down: dropped Biuro", "Enter: closed Magazyn",
                                               "Enter: closed Magazyn (dialog closing)"}));
    EXPECT_EQ(Printer()->PrinterIndex(), 1);
}
