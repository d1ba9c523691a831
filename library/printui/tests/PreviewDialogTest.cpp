// The preview window over a real printer component: the zoom box and the
// list steps, the page panel, the registry bounds, the status bar's keys
// only while the preview has the focus, and the seam that the controls
// library fills.
#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/EMException.h"
#include "library/print/TMPrintDialogs.h"
#include "library/printui/TFmMPrinterPreviewDlg.h"
#include "library/printui/TMPrintPreview.h"
#include "library/printui/tests/PrintUiTestSupport.h"
#include "platform/Registry.h"

using namespace printui_test;

namespace {

// The fixture drives a real preview form from a real printer whose document is built from samples.
// Each build adds as many pages as the page count says at that moment and raises the build
// counter, so a test that wants another count sets it before opening. The form is declared after
// the printer it was given and is therefore destroyed before it; the sample and the counters,
// which the build handler reaches through the fixture, outlast both.
class PreviewDialog : public TWindowsTest {
protected:
    void SetUp() override {
        TWindowsTest::SetUp();
        printer = std::make_unique<TMPrinter>(nullptr);
        printer->OnBuildDoc = [this](TObject*, TMPrintDocument* doc) {
            ++builds;
            for (int i = 0; i < pages; ++i) sample.Place(new TMPrintPage(doc, nullptr), "Strona", 200, 200);
        };
        form = std::make_unique<TFmMPrinterPreviewDlg>(nullptr, printer.get());
    }
    // The order matters: reading the settings with nothing stored leaves the window maximized, so
    // the normal state is set after it. The document is ready before the window shows. Messages
    // are processed after showing and again after the focus call, so that keys sent by a test find
    // the preview focused.
    void Open() {
        form->ReadSettings();
        form->SetWindowState(wsNormal);
        form->PrepareDocument(false);
        form->Show();
        Application->ProcessMessages();
        form->Preview->SetFocus();
        Application->ProcessMessages();
    }
    TSampleDocument sample = GraphicDocument(0);
    int pages = 3;
    int builds = 0;
    std::unique_ptr<TMPrinter> printer;
    std::unique_ptr<TFmMPrinterPreviewDlg> form;
};

}  // namespace

TEST_F(PreviewDialog, TheListStepsReplaceTheKeypadFactor) {
    Open();
    struct TCase {
        int From;
        Qt::Key Key;
        int To;
    };
    // From 100 the neighbouring steps are 125 and 64. A zoom between steps goes to the next one in
    // the key's direction, so 70 with plus gives 100, and the ends 500 and 10 stay where they are.
    const TCase cases[] = {{100, Qt::Key_Plus, 125},
                           {100, Qt::Key_Minus, 64},
                           {500, Qt::Key_Plus, 500},
                           {10, Qt::Key_Minus, 10},
                           {70, Qt::Key_Plus, 100}};
    for (const TCase& c : cases) {
        form->Preview->SetZoom(c.From);
        Key(c.Key, Qt::KeypadModifier);
        EXPECT_EQ(form->Preview->Zoom(), c.To) << c.From;
        EXPECT_EQ(form->CbZoom->Text(), IntToStr(c.To)) << "the box follows the zoom";
    }
}

TEST_F(PreviewDialog, TypingIntoTheZoomBoxSetsTheZoomAsTheNumberGrows) {
    Open();
    form->CbZoom->SetFocus();
    form->CbZoom->SetText("");
    // The beep count runs on through the program, so only the difference from here tells what this
    // typing caused.
    const int beeps = MessageBeepCount();
    std::vector<int> zooms;
    // One character at a time shows the zoom after each digit: "15" gives 15, "150" gives 150, and
    // the fourth digit leaves 150 standing.
    for (char c : std::string("1500")) {
        Type(std::string(1, c));
        zooms.push_back(form->Preview->Zoom());
    }
    EXPECT_EQ(zooms[1], 15);
    EXPECT_EQ(zooms[2], 150);
    EXPECT_EQ(zooms[3], 150);
    EXPECT_EQ(MessageBeepCount() - beeps, 1) << "the fourth digit beeps";
    form->CbZoom->SelectAll();
    // The 5 replaces the selected text but lies below the smallest zoom, 10. The zoom therefore
    // stays 150 until the focus leaves the box, and only then becomes 10.
    Type("5");
    EXPECT_EQ(form->CbZoom->Text(), "5");
    EXPECT_EQ(form->Preview->Zoom(), 150) << "a small number waits for more";
    form->SetActiveControl(form->Preview);
    Application->ProcessMessages();
    EXPECT_EQ(form->Preview->Zoom(), 10) << "leaving the box clamps";
    form->CbZoom->SetText("abc");
    // The focus is already on the preview, so the exit handler is called directly.
    form->CbZoomExit(form->CbZoom);
    EXPECT_EQ(form->CbZoom->Text(), "10") << "no digits: the zoom again";
}

TEST_F(PreviewDialog, AZoomFromTheListTakesEffectOnceTheListCloses) {
    Open();
    form->Preview->SetZoom(100);
    form->CbZoom->SetFocus();
    Application->ProcessMessages();
    Key(Qt::Key_F4);
    ASSERT_TRUE(form->CbZoom->DroppedDown());
    Type("2");
    EXPECT_EQ(form->Preview->Zoom(), 100) << "typing while the list is dropped waits";
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(form->Preview->Zoom(), 100) << "moving in the list changes nothing yet";
    // This Enter closes the list and applies the chosen 200; the next one meets a closed box and
    // only moves the focus.
    Key(Qt::Key_Return);
    EXPECT_FALSE(form->CbZoom->DroppedDown());
    EXPECT_EQ(form->Preview->Zoom(), 200);
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(form->ActiveControl(), static_cast<TWinControl*>(form->Preview))
        << "Enter on the closed box goes back to the preview";
    EXPECT_EQ(form->Preview->Zoom(), 200);
}

TEST_F(PreviewDialog, ThePagePanelShowsThePagesInViewAndTheCount) {
    pages = 12;
    Open();
    TMPrintPreview* preview = form->Preview;
    // Without alignment the form does not lay the preview out again, so the heights set below stay
    // exact.
    preview->SetAlign(alNone);
    preview->SetBounds(0, 30, 400, 500);
    preview->SetZoom(20);
    ASSERT_EQ(preview->CellHeight(), 224);
    // The position 448 is two cells of 224, so page 3 is at the top. A height of 500 reaches 948,
    // into the fifth cell; 300 reaches 748, into the fourth; 150 reaches 598, still in the third.
    form->PreviewTrackPosition(preview, 0, 2 * 224);
    EXPECT_EQ(form->PanPage->Caption(), "3..5 / 12");
    preview->SetBounds(0, 30, 400, 300);
    form->PreviewTrackPosition(preview, 0, 2 * 224);
    EXPECT_EQ(form->PanPage->Caption(), "3..4 / 12");
    preview->SetBounds(0, 30, 400, 150);
    form->PreviewTrackPosition(preview, 0, 2 * 224);
    EXPECT_EQ(form->PanPage->Caption(), "3 / 12");
}

TEST_F(PreviewDialog, FirstOpeningIsMaximizedWithTheDesignedSizeCentred) {
    // The fixture's opening helper is not used here because it would force the normal state.
    form->ReadSettings();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->Left(), (Screen->Width() - form->Width()) / 2);
    EXPECT_EQ(form->Top(), (Screen->Height() - form->Height()) / 2);
    EXPECT_EQ(form->ClientWidth(), TFmMPrinterPreviewDlg::DesignedClientWidth);
}

TEST_F(PreviewDialog, StoredBoundsAreKeptOnTheScreen) {
    struct TCase {
        int Left, Top, Width, Height;
        bool Maximized;
        TRect Expected;
    };
    const int w = Screen->Width();
    // The second row would end at 900 + 700 = 1600, so it is moved left with its width kept, which
    // presumes a screen no wider than that. The third is wider than any screen position allows, so
    // its width is cut.
    const TCase cases[] = {
        {10, 20, 700, 500, false, TRect{10, 20, 710, 520}},
        {900, 20, 700, 500, false, TRect{w - 700, 20, w, 520}},
        {0, 0, w + 500, 500, true, TRect{0, 0, w, 500}},
    };
    for (const TCase& c : cases) {
        {
            // The inner block closes the key before the dialog reads it.
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(TFmMPrinterPreviewDlg::PreviewRegistryKey, true));
            registry.WriteInteger("Left", c.Left);
            registry.WriteInteger("Top", c.Top);
            registry.WriteInteger("Width", c.Width);
            registry.WriteInteger("Height", c.Height);
            registry.WriteInteger("Maximized", c.Maximized ? 1 : 0);
        }
        TFmMPrinterPreviewDlg dialog(nullptr, printer.get());
        dialog.ReadSettings();
        EXPECT_EQ(dialog.BoundsRect(), c.Expected) << c.Left;
        EXPECT_EQ(dialog.WindowState(), c.Maximized ? wsMaximized : wsNormal);
    }
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(TFmMPrinterPreviewDlg::PreviewRegistryKey, false));
        registry.DeleteValue("Top");
    }
    TFmMPrinterPreviewDlg dialog(nullptr, printer.get());
    dialog.ReadSettings();
    EXPECT_EQ(dialog.WindowState(), wsMaximized) << "one bound missing: nothing is read, not even Maximized";
}

TEST_F(PreviewDialog, WritesTheNormalBoundsOnlyInTheNormalState) {
    Open();
    form->SetBounds(30, 40, 700, 500);
    form->WriteSettings();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(TFmMPrinterPreviewDlg::PreviewRegistryKey));
    EXPECT_EQ(registry.ReadInteger("Maximized"), 0);
    EXPECT_EQ(registry.ReadInteger("Left"), 30);
    EXPECT_EQ(registry.ReadInteger("Width"), 700);
}

TEST_F(PreviewDialog, ThePreviewShowsThePrintersDocumentAtPageWidth) {
    Open();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(form->Preview->PrintDoc(), printer->GraphicDoc);
    EXPECT_EQ(form->Preview->PageCount(), 3);
    // The expected zoom is computed from the preview's present width, so the check does not depend
    // on the window's size.
    EXPECT_EQ(form->Preview->Zoom(), form->Preview->CalculateZoomForPage(form->Preview->Width(), false));
    form->PrepareDocument(true);
    EXPECT_EQ(builds, 1) << "a refresh rebuilds only what needs it";
}

TEST_F(PreviewDialog, StatusButtonsActOnlyWhileThePreviewIsActive) {
    Open();
    bool exited = false;
    TMStatusButton* exit = form->StatBar->FindButton("Wyjscie");
    ASSERT_NE(exit, nullptr);
    form->SetActiveControl(form->CbZoom);
    bool handled = false;
    // The handler is called directly, so the active control is the only thing that differs between
    // this call and the next.
    form->StatBarButtonClick(form->StatBar, exit, handled);
    EXPECT_EQ(form->ModalResult(), mrNone);
    form->SetActiveControl(form->Preview);
    form->StatBarButtonClick(form->StatBar, exit, handled);
    exited = form->ModalResult() == mrCancel;
    EXPECT_TRUE(exited);
    // Without this reset the result of the button click would satisfy the Esc check below.
    form->SetModalResult(mrNone);
    Key(Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), mrCancel) << "Esc on the preview exits";
}

TEST_F(PreviewDialog, ExportIsOfferedOnlyWhenAKindIsGranted) {
    printer->OnGetExportTypes = [](bool& metafile, bool& pdf, bool& mail, bool& plain) {
        metafile = pdf = mail = plain = false;
    };
    form->UpdateExportState();
    EXPECT_FALSE(form->SbExport->Enabled());
    EXPECT_FALSE(form->StatBar->FindButton("Eksport")->Enabled());
    // Only one flag is set here and the others stay as the caller passed them; one granted kind is
    // enough to enable the button.
    printer->OnGetExportTypes = [](bool&, bool& pdf, bool&, bool&) { pdf = true; };
    form->UpdateExportState();
    EXPECT_TRUE(form->SbExport->Enabled());
}

TEST_F(PreviewDialog, EnglishTextsAndTheTitleOfThePrinter) {
    const int saved = EMException::Language;
    // The language is shared by the whole program, so it is changed only while the form is
    // constructed. The English texts checked after it is restored were thus taken at construction.
    EMException::Language = 1;
    printer->PreviewTitle = "  Faktura  ";
    TFmMPrinterPreviewDlg english(nullptr, printer.get());
    EMException::Language = saved;
    EXPECT_EQ(english.Caption(), "  Faktura  ") << "the title untrimmed";
    EXPECT_EQ(english.StatBar->FindButton("Wydruk")->Text(), "Print");
    EXPECT_EQ(english.SbExit->Hint(), "Exit - Esc");
}

TEST(PrintDialogSeam, TheControlsLibraryFillsEveryEntryItAnswers) {
    // The test fills nothing and builds no form, so the entries must already be in place when it
    // runs. They are checked for being set, not called.
    const TMPrintDialogSeam& seam = PrintDialogs();
    EXPECT_TRUE(seam.Preview);
    EXPECT_TRUE(seam.Config);
    EXPECT_TRUE(seam.PageRange);
    EXPECT_TRUE(seam.ExportType);
}
