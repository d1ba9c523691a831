// The band editor shown: both previews with a selected row, column and
// field against reference pictures, the font chooser on a style, the test
// print through the printer's preview, and Esc.
#include <QTimer>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMTextGrid.h"
#include "library/print/TMPrintDialogs.h"
#include "library/print/tests/CupsTestServer.h"
#include "library/printui/PrintUiChoosers.h"
#include "library/printui/TFmMPrintBandEditor.h"
#include "library/printui/TFmMPrintPageRange.h"
#include "library/printui/TFmMPrinterPreviewDlg.h"
#include "library/printui/TMPrintBandPreviews.h"
#include "library/printui/TMPrintPreview.h"
#include "library/printui/tests/PrintUiTestSupport.h"
#include "platform/Printer.h"
#include "platform/windows/ExtCtrls.h"

using namespace printui_test;

namespace {

// Three columns and two rows with a field over the first column and one
// over the last two columns and both rows, each with its text; styled so
// that the text mode shows characters too.
std::unique_ptr<TMPrintBand> PictureBand() {
    auto band = MakeBand(3, 2, 300, 60);
    for (int i = 0; i < 3; ++i) band->Columns()->GetColumns(i)->SetTextWidth(8);
    for (int i = 0; i < 2; ++i) band->Rows()->GetRows(i)->SetTextHeight(2);
    band->Styles()->Add();
    AddField(band.get(), 0, 0, 0, 0, "Nazwa");
    AddField(band.get(), 1, 2, 0, 1, "Razem 12,50");
    for (int i = 0; i < 2; ++i) band->Fields()->GetFields(i)->SetStyle(band->Styles()->GetStyles(0));
    return band;
}

class BandEditorWindow : public TWindowsTest {
protected:
    void SetUp() override {
        TWindowsTest::SetUp();
        Band = PictureBand();
        Editor = std::make_unique<TFmMPrintBandEditor>(nullptr, Band.get(), nullptr, nullptr, nullptr, false);
        Editor->Timer->SetEnabled(false);
        Editor->SetBounds(0, 0, 700, 520);
        Editor->Show();
        Application->ProcessMessages();
    }
    std::unique_ptr<TMPrintBand> Band;
    std::unique_ptr<TFmMPrintBandEditor> Editor;
};

}  // namespace

TEST_F(BandEditorWindow, BothPagesMarkTheSelectedRowColumnAndField) {
    struct TCase {
        int Page;
        TCollectionItem* Item;
        const char* Name;
    };
    const TCase cases[] = {
        {1, Band->Rows()->GetRows(1), "editor-graphic-row"},
        {1, Band->Columns()->GetColumns(2), "editor-graphic-column"},
        {1, Band->Fields()->GetFields(1), "editor-graphic-field"},
        {0, Band->Rows()->GetRows(1), "editor-text-row"},
        {0, Band->Columns()->GetColumns(2), "editor-text-column"},
        {0, Band->Fields()->GetFields(1), "editor-text-field"},
    };
    for (const TCase& c : cases) {
        Editor->PgCtrl->SetActivePageIndex(c.Page, true);
        Editor->SetCurrSelection(c.Item);
        TCustomControl* preview = c.Page == 0 ? static_cast<TCustomControl*>(Editor->TextPreview())
                                              : static_cast<TCustomControl*>(Editor->GraphPreview());
        if (c.Page == 0) Editor->TextPreview()->UpdateSize(true);
        else Editor->GraphPreview()->UpdateSize(true);
        if (c.Page == 0) {
            EXPECT_EQ(Band->GetTextTotalWidth(), 24);
            EXPECT_EQ(preview->Width(), 24 * Editor->TextPreview()->CharWidth() * 9 / 8);
            EXPECT_GE(Editor->TextPreview()->CharWidth(), 5);
        }
        windows_test::ExpectLikeReference(Picture(preview), std::string("library/printui/tests/reference/") + c.Name);
    }
}

// Only the shown project's page is visible: from the first showing on, the
// other never lies behind it, whichever page is chosen after.
TEST_F(BandEditorWindow, OnlyTheShownProjectsPageIsVisible) {
    auto shown = [this] {
        return std::to_string(Editor->TsText->Visible()) + std::to_string(Editor->TsGraph->Visible());
    };
    EXPECT_EQ(shown(), "01") << "the graphic project first";
    Editor->PgCtrl->SetActivePageIndex(0, true);
    EXPECT_EQ(shown(), "10");
    Editor->PgCtrl->SetActivePageIndex(1, true);
    EXPECT_EQ(shown(), "01");
}

TEST_F(BandEditorWindow, TheFontChooserStartsFromTheStylesFont) {
    Editor->SbItemKindClick(Editor->SbStyles);
    auto* style = static_cast<TMPrintStyle*>(Editor->CurrSelection());
    style->Font()->SetName("DejaVu Sans");
    AnsiString started;
    auto saved = PrintUiFontChooser;
    PrintUiFontChooser = [&](TFont& font) {
        started = font.Name();
        font.SetSize(17);
        return true;
    };
    bool down = false;
    Editor->GrPropertiesButtonClick(Editor->GrProperties, 1, 1, down);
    PrintUiFontChooser = saved;
    EXPECT_EQ(started, "DejaVu Sans");
    EXPECT_EQ(style->Font()->Size(), 17);
}

TEST_F(BandEditorWindow, TheTestPrintOpensThePreviewAndRestoresTheDesignedSizes) {
    ASSERT_TRUE(PrintDialogs().Preview);
    TMPrintColumn* column = Band->Columns()->GetColumns(0);
    int pages = -1;
    QTimer::singleShot(0, [&] {
        auto* preview = dynamic_cast<TFmMPrinterPreviewDlg*>(Screen->ActiveForm());
        if (!preview) return ADD_FAILURE() << "no preview window";
        pages = preview->Preview->PageCount();
        column->SetWidth(999);  // what a document may do to the band
        preview->SbExitClick(nullptr);
    });
    Editor->SbPrintClick(nullptr);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(column->Width(), 300) << "the designed width is back";
}

// The whole way of a test print: the editor's preview, its Print button,
// the page range dialog's OK, and the job on the current queue of the
// tests' own print server.
TEST_F(BandEditorWindow, TheTestPrintReachesTheCurrentQueueThroughThePreview) {
    TCupsTestServer& server = TCupsTestServer::Shared();
    server.RemoveAllQueues();
    server.ClearCapture();
    server.AddQueue("Biuro");
    server.AddQueue("Testowa");
    server.RejectJobs("Biuro");  // a job sent to the other queue never arrives
    Printer()->Refresh();
    const std::vector<AnsiString> queues = Printer()->Printers();
    const auto queue = std::find(queues.begin(), queues.end(), AnsiString("Testowa"));
    ASSERT_NE(queue, queues.end());
    Printer()->SetPrinterIndex(static_cast<int>(queue - queues.begin()));
    std::vector<std::string> steps;
    // The test's clock before the timers: a timer starts when it is made, and
    // one started on the real clock would wait for the test's clock to count
    // up to the machine's uptime.
    windows_test::TRunningClock clock;
    // The page range dialog runs inside the preview's timer handler: it
    // needs a timer of its own.
    TTimer range(nullptr);
    range.SetInterval(10);
    range.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TFmMPrintPageRange*>(Screen->ActiveForm());
        if (!form) return;
        range.SetEnabled(false);
        steps.push_back("range " + std::string(form->EdFromPage->Text()) + ".." + std::string(form->EdToPage->Text()));
        form->BtnOK->Click();
    };
    TTimer preview(nullptr);
    preview.SetInterval(10);
    preview.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<TFmMPrinterPreviewDlg*>(Screen->ActiveForm());
        if (!form) return;
        preview.SetEnabled(false);
        steps.push_back("preview");
        range.SetEnabled(true);
        form->SbPrintClick(nullptr);
        steps.push_back("printed");
        form->SbExitClick(nullptr);
    };
    preview.SetEnabled(true);
    Editor->SbPrintClick(nullptr);
    EXPECT_EQ(steps, (std::vector<std::string>{"preview", "range 1..1", "printed"}));
    const std::vector<TCapturedJob> jobs = server.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1u) << "the job reached the queue";
    EXPECT_EQ(jobs[0].Title, "Test print");
    EXPECT_EQ(jobs[0].Data.rfind("%PDF", 0), 0u) << "rendered as PDF";
    server.RemoveAllQueues();
}

TEST_F(BandEditorWindow, EscClosesUnlessAGridEditsExtended) {
    Editor->GrProperties->SetFocus();
    Application->ProcessMessages();
    if (Editor->GrProperties->GetExtendedEdition()) {
        Key(Qt::Key_Escape);
        EXPECT_TRUE(Editor->Visible());
    }
    Editor->GrItems->SetFocus();
    Application->ProcessMessages();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor->Visible());
}

TEST_F(BandEditorWindow, TheZoomListClosesBeforeTheWindowAndItsChoiceTakesEffectOnCloseUp) {
    Editor->GrItems->SetFocus();
    Application->ProcessMessages();
    TKLVComboBox* zoom = Editor->CbZoom;
    zoom->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(Editor->ActiveControl(), zoom);
    const int before = zoom->ItemIndex();
    ASSERT_LT(before + 1, zoom->Items()->Count()) << "an entry below the current one";
    auto shownSize = [&] {
        return Editor->GetTextMode() ? Editor->TextPreview()->Font()->Size() : Editor->GraphPreview()->Zoom();
    };
    const int sizeBefore = shownSize();

    Key(Qt::Key_F4);
    ASSERT_TRUE(zoom->DroppedDown());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(zoom->DroppedDown()) << "Esc closes the list";
    EXPECT_TRUE(Editor->Visible()) << "and only the list";
    EXPECT_EQ(zoom->ItemIndex(), before);
    EXPECT_EQ(shownSize(), sizeBefore);
    EXPECT_EQ(Editor->ActiveControl(), Editor->GrItems) << "every close-up returns to the grid";

    // A choice from the list: closing it up hands the focus back to the
    // grid, and leaving the box applies the entry.
    zoom->SetFocus();
    Application->ProcessMessages();
    Key(Qt::Key_F4);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_FALSE(zoom->DroppedDown());
    EXPECT_EQ(zoom->ItemIndex(), before + 1);
    EXPECT_EQ(Editor->ActiveControl(), Editor->GrItems);
    EXPECT_EQ(shownSize(), StrToInt(Trim(zoom->Items()->Strings(before + 1))));
    EXPECT_NE(shownSize(), sizeBefore);
    EXPECT_TRUE(Editor->Visible());

    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor->Visible()) << "with the list closed Esc closes the window";
}
