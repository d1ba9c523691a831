// The band editor: its property table read as typed text, the rows it
// lists per kind and mode, the previews' sizes and clicks, the band's hook
// that reaches the window, new, delete and moves, the status texts and the
// stored window settings.
#include <QTimer>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMTextGrid.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDialogs.h"
#include "library/print/TMPrintProject.h"
#include "library/printui/PrintUiChoosers.h"
#include "library/printui/TFmMPrintBandEditor.h"
#include "library/printui/TMPrintBandPreviews.h"
#include "library/printui/tests/PrintUiTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/windows/ScrollBox.h"
#include "platform/windows/Splitter.h"
#include "platform/windows/StatusPanels.h"

using namespace printui_test;

namespace {

// Two columns, two rows, a style and two fields, the second over both
// columns so that it overlaps the first.
std::unique_ptr<TMPrintBand> SampleBand() {
    // Each column is 500 wide and each row 80 high, so the whole band measures 1000 by 160.
    auto band = MakeBand(2, 2, 500, 80);
    // The tests of the styles kind cast the current selection to a style and use it at once, so
    // the band has to hold one.
    band->Styles()->Add();
    AddField(band.get(), 0, 0, 0, 0, "A");
    // Columns 0 to 1 and rows 0 to 1: the field fills the band, and each point of field A lies in
    // B as well.
    AddField(band.get(), 0, 1, 0, 1, "B");
    return band;
}

// Builds the editor on the sample band without showing it. The tests call its event handlers
// directly, as the grid and the buttons would, and show the window themselves where focus, keys or
// screen positions matter.
class BandEditor : public TWindowsTest {
protected:
    void SetUp() override {
        TWindowsTest::SetUp();
        Band = SampleBand();
        Editor = std::make_unique<TFmMPrintBandEditor>(nullptr, Band.get(), nullptr, nullptr, nullptr, false);
    }
    // The editor works on the band through a plain pointer, so it goes while the band still
    // exists.
    void TearDown() override { Editor.reset(); }
    // The property row of `name` in the current list, or -1.
    int RowOf(const char* name) const {
        // The list depends on the current item kind and on the active page, so a row number must
        // be looked up again after either changes.
        for (int r = 0; r < Editor->GetPropRowCount(); ++r)
            if (TFmMPrintBandEditor::PropName(Editor->PropRowToProperty(r)) == name) return r;
        return -1;
    }
    // Enters a value the way the grid does, through its accept handler, so that parsing and the
    // property's setter both run.
    void Type(const char* name, const AnsiString& text) {
        const int row = RowOf(name);
        // A failed assertion returns from this helper alone; the calling test records the failure
        // and goes on.
        ASSERT_GE(row, 0) << name;
        Editor->GrPropertiesAcceptText(Editor->GrProperties, 1, row, text, -1);
    }
    // Reads the value back through the grid's text handler, which checks the formatting as well as
    // what the item stored.
    AnsiString Shown(const char* name) {
        AnsiString text;
        Editor->GrPropertiesGetText(Editor->GrProperties, 1, RowOf(name), text);
        return text;
    }
    std::unique_ptr<TMPrintBand> Band;
    std::unique_ptr<TFmMPrintBandEditor> Editor;
};

}  // namespace

TEST_F(BandEditor, OpensOnTheFirstFieldWithItsProperties) {
    // Kind 3 stands for the fields, the same number that BandItemAtPoint is given further down.
    EXPECT_EQ(Editor->ItemKind(), 3);
    EXPECT_EQ(Editor->CurrSelection(), Band->Fields()->GetFields(0));
    EXPECT_TRUE(Editor->SbFields->Down());
    EXPECT_EQ(Editor->Caption(), Ansi("Edycja parametrów pasma - Band"));
    EXPECT_EQ(Editor->GrProperties->Rows(), 24) << "the graphic page is the designed one";

    // A band with a column and a row but no field: the editor still opens on the fields kind, so
    // nothing is selected, no property is listed, and describing the selection has to cope with
    // null.
    auto empty = MakeBand(1, 1);
    TFmMPrintBandEditor none(nullptr, empty.get(), nullptr, nullptr, nullptr, false);
    EXPECT_EQ(none.CurrSelection(), nullptr);
    EXPECT_EQ(none.GrProperties->Rows(), 0);
    none.DescribeSelection();
    EXPECT_EQ(none.StatusBar->PanelText(1), "");
}

// The expected row counts are kept per kind for both pages. Rows and columns list three on either
// page, while styles go from 5 to 10 and fields from 16 to 24 on the graphic one.
TEST_F(BandEditor, ListsTheRowsOfEachKindAndMode) {
    struct TCase {
        TSpeedButton* TFmMPrintBandEditor::*Button;
        int Text, Graph;
    };
    const TCase cases[] = {{&TFmMPrintBandEditor::SbRows, 3, 3},
                           {&TFmMPrintBandEditor::SbColumns, 3, 3},
                           {&TFmMPrintBandEditor::SbStyles, 5, 10},
                           {&TFmMPrintBandEditor::SbFields, 16, 24}};
    for (const TCase& c : cases) {
        // The pointer to member picks the button of this test's own editor; the handler tells the
        // kind from the button it is given.
        Editor->SbItemKindClick(Editor.get()->*c.Button);
        for (int page : {0, 1}) {
            // Page 0 is the text project and page 1 the graphic one. The kind stays as chosen
            // while the page changes, so the list has to be rebuilt by the page change itself.
            Editor->PgCtrl->SetActivePageIndex(page, true);
            EXPECT_EQ(Editor->GrProperties->Rows(), page == 0 ? c.Text : c.Graph)
                << (Editor.get()->*c.Button)->Caption();
        }
    }
    // The loop ended on the graphic page, so the styles list has its ten rows, 0 to 9: the margins
    // take 3 to 6, and 10 is the first row past the end.
    Editor->SbItemKindClick(Editor->SbStyles);
    const char* margins[] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TFmMPrintBandEditor::PropName(Editor->PropRowToProperty(3 + i)), margins[i]);
    EXPECT_EQ(Editor->PropRowToProperty(10), mbepNone) << "past the end";
}

TEST_F(BandEditor, ReadsTypedTextByTheRulesOfEachProperty) {
    TMPrintField* field = Band->Fields()->GetFields(0);
    TMPrintColumn* first = Band->Columns()->GetColumns(0);
    struct TCase {
        const char* Property;
        const char* Typed;
        const char* Shown;
    };
    // The cases run in order on one field, and a rejected text shows what the case before it left:
    // "abc" shows 150 because 150 was typed just before, and "frot3" still shows the frot90 that
    // "FROT9" gave. Enum names may be shortened and typed in any case.
    const TCase fieldCases[] = {
        {"AutoBreak", " y", "yes"},
        {"AutoBreak", "NO", "no"},
        {"AutoBreak", "tak", "no"},
        {"AutoBreak", "", "no"},
        {"AlignmentH", "maright", "maRightBottom"},
        {"AlignmentH", "MAC", "maCenter"},
        {"AlignmentH", "ma", "maCenter"},
        {"Rotation", "FROT9", "frot90"},
        {"Rotation", "frot3", "frot90"},
        {"Rotation", "frot180", "frot180"},
        {"PPI", "150", "150"},
        {"PPI", "abc", "150"},
        {"FrameLeft", " 1 ", "1"},
        {"ColEnd", "", ""},
    };
    for (const TCase& c : fieldCases) {
        Type(c.Property, c.Typed);
        EXPECT_EQ(Shown(c.Property), c.Shown) << c.Property << " <- '" << c.Typed << "'";
    }
    // A column is entered by its name, which the editor looks up in the band.
    Type("ColBegin", first->Name());
    ASSERT_EQ(field->ColBegin(), first);
    // Empty text was accepted for ColEnd above, but a name that no column bears raises an error
    // that carries the name, and the field keeps its reference.
    ExpectPrintError([&] { Type("ColBegin", "Nowhere"); }, 906, "Nowhere");
    EXPECT_EQ(field->ColBegin(), first) << "the old column stays";

    Editor->SbItemKindClick(Editor->SbRows);
    // TextHeight is looked up in the list of the text page, so that page must be active before
    // Type searches for the row.
    Editor->PgCtrl->SetActivePageIndex(0, true);
    TMPrintRow* row = static_cast<TMPrintRow*>(Editor->CurrSelection());
    const int height = row->TextHeight();
    // Whole numbers and decimals differ here: unreadable text leaves an integer property as it
    // was, while LeftMargin below throws.
    Type("TextHeight", "abc");
    EXPECT_EQ(row->TextHeight(), height) << "letters change nothing, without a message";

    Editor->SbItemKindClick(Editor->SbStyles);
    Editor->PgCtrl->SetActivePageIndex(1, true);
    auto* style = static_cast<TMPrintStyle*>(Editor->CurrSelection());
    for (const char* typed : {"1.236", "1,236"}) {
        // Reset before each spelling, or the second would pass on the value left by the first.
        // Point and comma both read as the decimal sign, and 1.236 is rounded to two places, 1.24.
        style->SetSpacing(0);
        Type("Spacing", typed);
        EXPECT_DOUBLE_EQ(style->Spacing(), 1.24) << typed;
    }
    EXPECT_NO_THROW(Type("CharSpacing", "-2")) << "a negative decimal is read; the setter decides";
    const double margin = style->LeftMargin();
    // The exception has to come before the setter is reached, which the unchanged margin on the
    // next line confirms.
    EXPECT_THROW(Type("LeftMargin", "abc"), Exception) << "an unreadable decimal reports the numeric error";
    EXPECT_EQ(style->LeftMargin(), margin);
}

TEST_F(BandEditor, StepButtonsMoveByOneThroughTheSetter) {
    Editor->SbItemKindClick(Editor->SbRows);
    auto* row = static_cast<TMPrintRow*>(Editor->CurrSelection());
    // Starting at 1 puts the step down on 0 and the step up back on 1, so both directions show at
    // the low end of the range.
    row->SetHeight(1);
    // The flag goes in as the direction, true for down, and the handler hands it back false. It is
    // set again before the second call to make the direction plain.
    bool down = true;
    Editor->GrPropertiesButtonClick(Editor->GrProperties, 1, RowOf("Height"), down);
    EXPECT_EQ(row->Height(), 0) << "no bound here; the setter decides";
    EXPECT_FALSE(down);
    down = false;
    Editor->GrPropertiesButtonClick(Editor->GrProperties, 1, RowOf("Height"), down);
    EXPECT_EQ(row->Height(), 1);
}

TEST_F(BandEditor, TheColourChooserGetsSixteenCustomColours) {
    std::vector<std::string> seen;
    auto saved = PrintUiColorChooser;
    PrintUiColorChooser = [&](TColor& color, const char* const(&custom)[16]) {
        // Copied into strings, so that the checks after the call do not depend on how long the
        // editor's own texts live.
        for (const char* c : custom) seen.push_back(c);
        color = 0x123456;
        return true;
    };
    bool down = false;
    // On a colour property the button opens the chooser instead of stepping the value, and the
    // accepted colour ends up in the field.
    Editor->GrPropertiesButtonClick(Editor->GrProperties, 1, RowOf("FrameColor"), down);
    PrintUiColorChooser = saved;
    ASSERT_EQ(seen.size(), 16u);
    // The letters A to P make the sixteen entries; the first and the last are compared to pin both
    // ends of the list.
    EXPECT_EQ(seen.front(), "ColorA=000000");
    EXPECT_EQ(seen.back(), "ColorP=F0F0F0");
    EXPECT_EQ(Band->Fields()->GetFields(0)->FrameColor(), 0x123456);
}

TEST_F(BandEditor, ABandChangeReachesTheWindowAndTheNotification) {
    int notified = 0;
    TObject sender;
    // The sender given here must come back in the notification: the callback counts a call only
    // when it receives that very object.
    TFmMPrintBandEditor editor(
        nullptr, Band.get(), &sender, [&](TObject* s) { notified += s == &sender; }, nullptr, false);
    // Building an editor on a band does not attach it in this test; from this call on the band's
    // changes reach the editor and, through it, the callback.
    Band->SetEditor(&editor);
    Band->Fields()->GetFields(1)->SetPPI(200);
    EXPECT_EQ(notified, 1);
    editor.BeginUpdate();
    // A different value from the 200 set above, so there is a real change for the update bracket
    // to hold back.
    Band->Fields()->GetFields(1)->SetPPI(210);
    EXPECT_EQ(notified, 1) << "nothing while updating";
    editor.EndUpdate();
    // Detached before the local editor goes out of scope: a band deletes the editor still attached
    // to it when it is freed, and this one lives on the stack.
    Band->SetEditor(nullptr);
}

TEST(BandEditorSeam, WithoutWindowsTheEditorAnswersAsCancelled) {
    auto band = SampleBand();
    TMPrintProject project(nullptr);
    // The table of dialogs is shared by the whole program, so the entry is saved here and put back
    // at the end; the next test requires it to be filled.
    auto saved = PrintDialogs().BandEditor;
    PrintDialogs().BandEditor = nullptr;
    // Set beforehand so that a call which cleared the flag on its way to the refusal would be
    // noticed.
    band->SetModified(true);
    EXPECT_FALSE(project.ShowBandEditor(band.get()));
    EXPECT_TRUE(band->Modified()) << "the band is left alone";
    PrintDialogs().BandEditor = saved;
}

TEST_F(BandEditor, ShowBandEditorRunsTheWindowAsTheBandsEditor) {
    TMPrintProject project(nullptr);
    ASSERT_TRUE(PrintDialogs().BandEditor) << "the controls library fills the seam";
    for (bool change : {false, true}) {
        bool attached = false;
        // Queued before the call, because ShowBandEditor returns only once the window is closed;
        // the timer fires inside the window's own event loop.
        QTimer::singleShot(0, [&] {
            auto* editor = dynamic_cast<TFmMPrintBandEditor*>(Band->Editor());
            attached = editor != nullptr;
            // The sample row is 80 high, so 90 is a real change and the call should return true;
            // the first pass alters nothing and expects false.
            if (change) Band->Rows()->GetRows(0)->SetHeight(90);
            // Closes the window from inside, which lets the waiting call return.
            if (editor) editor->SbExitClick(nullptr);
        });
        EXPECT_EQ(project.ShowBandEditor(Band.get()), change);
        EXPECT_TRUE(attached);
        // The project detaches the window when it is done, so the band does not keep a pointer to
        // it.
        EXPECT_EQ(Band->Editor(), nullptr);
    }
}

TEST_F(BandEditor, GraphicPreviewFollowsResolutionAndZoom) {
    auto band = MakeBand(1, 1, 1000, 100);
    TFmMPrintBandEditor editor(nullptr, band.get(), nullptr, nullptr, nullptr, false);
    TMPrintBandGraphPreview* preview = editor.GraphPreview();
    // The expected widths hold for 96 pixels per inch only, so another screen skips the test
    // rather than failing it.
    if (preview->PixelsPerInchX() != 96) GTEST_SKIP() << "the screen is not at 96 pixels per inch";
    // Band units are tenths of a millimetre, 254 to the inch, and zoom is in per cent: 1000 × 96 ×
    // 100 / 25400 = 377.95, cut to 377, and at 800 per cent 3023.6, cut to 3023.
    for (auto [zoom, width] : {std::pair{100, 377}, std::pair{800, 3023}}) {
        preview->SetZoom(zoom);
        preview->UpdateSize(false);
        EXPECT_EQ(preview->Width(), width) << zoom;
    }
}

TEST_F(BandEditor, TextPreviewCellsAreNineEighthsOfTheFont) {
    auto band = TextLineBand(80, "x");
    TFmMPrintBandEditor editor(nullptr, band.get(), nullptr, nullptr, nullptr, false);
    TMPrintBandTextPreview* preview = editor.TextPreview();
    preview->UpdateSize(false);
    EXPECT_GT(preview->CharWidth(), 1) << "measured in the preview's font";
    EXPECT_EQ(preview->CharHeight(), 12) << "the scroll box's font, height -12";
    // The order of the arithmetic matters. With 7-pixel characters 80 × 7 × 9 / 8 = 630, whereas
    // rounding one cell first gives 7 × 9 / 8 = 7 and a width of 560.
    EXPECT_EQ(preview->Width(), 80 * preview->CharWidth() * 9 / 8);
    // The character width depends on the font found on the machine, so the fixed number is checked
    // only where it applies.
    if (preview->CharWidth() == 7) {
        EXPECT_EQ(preview->Width(), 630);
    }
    EXPECT_EQ(preview->Height(), band->GetTextTotalHeight() * preview->CharHeight() * 9 / 8);
}

TEST_F(BandEditor, ClicksCycleThroughOverlappingFieldsAndBeepOnNothing) {
    TMPrintBandGraphPreview* preview = Editor->GraphPreview();
    preview->UpdateSize(false);
    // Band position 10, 10 lies inside A, which is 500 by 80, and inside B, which covers the band,
    // so a click there has two candidates.
    const TPoint inFirst{preview->BandToPixels(10, false), preview->BandToPixels(10, true)};
    TMPrintField* a = Band->Fields()->GetFields(0);
    TMPrintField* b = Band->Fields()->GetFields(1);
    Editor->SetCurrSelection(a);
    // With A current the click takes the other field under the point, and the next click comes
    // round to A again.
    preview->MouseDownAt(mbLeft, {}, inFirst.X, inFirst.Y);
    EXPECT_EQ(Editor->CurrSelection(), b);
    preview->MouseDownAt(mbLeft, {}, inFirst.X, inFirst.Y);
    EXPECT_EQ(Editor->CurrSelection(), a);
    // A is current, so a click that counted would move on to B; staying on A shows that clicks
    // with a modifier key are ignored.
    for (TShiftState shift : {TShiftState{ssShift}, TShiftState{ssCtrl}, TShiftState{ssAlt}}) {
        preview->MouseDownAt(mbLeft, shift, inFirst.X, inFirst.Y);
        EXPECT_EQ(Editor->CurrSelection(), a);
    }
    preview->MouseDownAt(mbRight, {}, inFirst.X, inFirst.Y);
    EXPECT_EQ(Editor->CurrSelection(), a);

    // The counter runs on for the whole program, so the test compares the difference. Two clicks
    // follow that hit nothing: one to the right of the band and one with the styles kind chosen.
    const int beeps = MessageBeepCount();
    Editor->SbItemKindClick(Editor->SbColumns);
    TCollectionItem* column = Editor->CurrSelection();
    preview->MouseDownAt(mbLeft, {}, preview->Width() + 5, inFirst.Y);
    EXPECT_EQ(Editor->CurrSelection(), column) << "beyond the last column";
    Editor->SbItemKindClick(Editor->SbStyles);
    preview->MouseDownAt(mbLeft, {}, inFirst.X, inFirst.Y);
    EXPECT_EQ(MessageBeepCount() - beeps, 2) << "styles are never hit";
}

TEST(BandItemAtPoint, AReversedFieldCoversEverythingBetweenItsEnds) {
    auto band = MakeBand(3, 1, 100, 100);
    // The field begins in column 2 and ends in column 0. With columns 100 wide the point 150, 50
    // falls in column 1, which neither end names, and must still hit.
    TMPrintField* reversed = AddField(band.get(), 2, 0, 0, 0);
    EXPECT_EQ(BandItemAtPoint(band.get(), 3, nullptr, 150, 50, false), reversed);
    TRect r;
    TColor color;
    TFmMPrintBandEditor editor(nullptr, band.get(), nullptr, nullptr, nullptr, false);
    ASSERT_TRUE(editor.GraphPreview()->GetItemRect(r, reversed, color));
    // The mark is normalised to run left to right over all three columns, 0 to 300, although the
    // field is stored the other way round.
    EXPECT_EQ(r, (TRect{0, 0, 300, 100}));
    EXPECT_EQ(color, clYellow);
    AddField(band.get(), 0, 0, 0, 0)->SetColEnd(nullptr);
    EXPECT_FALSE(editor.GraphPreview()->GetItemRect(r, band->Fields()->GetFields(1), color))
        << "a field without an end has no mark";
}

TEST_F(BandEditor, NewDeleteAndMovesKeepTheCurrentItemSensible) {
    TMPrintField* first = Band->Fields()->GetFields(0);
    // An easily recognised value: finding it on the new field shows that the properties were
    // copied.
    first->SetPPI(222);
    Editor->SbNewClick(nullptr);
    ASSERT_EQ(Band->Fields()->Count(), 3);
    TMPrintField* added = Band->Fields()->GetFields(2);
    EXPECT_EQ(Editor->CurrSelection(), added);
    EXPECT_EQ(added->PPI(), 222) << "copied from the field that was current";
    ASSERT_EQ(added->GetLines()->Count(), 1);
    // The text is the exception to the copy: the new field gets its own name as its single line,
    // not the "A" of its model.
    EXPECT_EQ(added->GetLines()->Strings(0), added->Name());

    struct TAnswer {
        int Answer;
        int CountAfter;
    };
    auto savedBox = TxTools::OnMsgBox;
    int answer = IDNO;
    // The handler reads the answer by reference, so changing the variable later turns No into Yes
    // without installing another one.
    TxTools::OnMsgBox = [&](int& result, const AnsiString&, const AnsiString&, int) { result = answer; };
    Editor->SbDelClick(nullptr);
    EXPECT_EQ(Band->Fields()->Count(), 3) << "No keeps it";
    answer = IDYES;
    Editor->SbDelClick(nullptr);
    EXPECT_EQ(Band->Fields()->Count(), 2);
    // The deleted field was at index 2, the last, so the selection falls back to the new last one
    // at index 1.
    EXPECT_EQ(Editor->CurrSelection(), Band->Fields()->GetFields(1)) << "the one before the last";
    TxTools::OnMsgBox = savedBox;

    Editor->SetCurrSelection(Band->Fields()->GetFields(0));
    Editor->SbUpClick(nullptr);
    EXPECT_EQ(Band->Fields()->GetFields(0), first) << "the first stays first";
    Editor->SbDownClick(nullptr);
    EXPECT_EQ(Band->Fields()->GetFields(1), first);
    // This passes only if the selection followed the field to index 1. Had it stayed at index 0,
    // the click would have moved the other field down and this one back up.
    Editor->SbDownClick(nullptr);
    EXPECT_EQ(Band->Fields()->GetFields(1), first) << "the last stays last";
}

TEST_F(BandEditor, StatusTextsArePaddedByMode) {
    auto band = MakeBand(1, 1, 950, 80);
    TFmMPrintBandEditor editor(nullptr, band.get(), nullptr, nullptr, nullptr, false);
    editor.SbItemKindClick(editor.SbRows);
    editor.DescribeSelection();
    // A row is described by the width of the band and its own height, padded to four digits in
    // graphic mode; with a single row the text for the whole band has the same numbers. In text
    // mode the padding is three digits.
    EXPECT_EQ(editor.StatusBar->PanelText(1), "wiersz 0950 X 0080");
    EXPECT_EQ(editor.StatusBar->PanelText(3), Ansi("całe pasmo 0950 X 0080"));
    editor.PgCtrl->SetActivePageIndex(0, true);
    editor.DescribeSelection();
    EXPECT_EQ(editor.StatusBar->PanelText(1), "wiersz 001 X 001");
    // Describing the same state twice must leave the count alone, as the texts are compared before
    // they are assigned.
    const int assigned = editor.StatusBar->TextAssignments();
    editor.DescribeSelection();
    EXPECT_EQ(editor.StatusBar->TextAssignments(), assigned) << "unchanged texts are not assigned again";

    // Screen coordinates are needed from here on, so the window has to be really shown and laid
    // out.
    editor.Show();
    Application->ProcessMessages();
    TMPrintBandGraphPreview* preview = editor.GraphPreview();
    editor.PgCtrl->SetActivePageIndex(1, true);
    preview->SetZoom(800);  // every band unit has a pixel
    preview->UpdateSize(false);
    Application->ProcessMessages();
    const TPoint origin = editor.SBGraph->ClientToScreen(TPoint{0, 0});
    // The first pixels that lie on band position 5, 12.
    int px = 0, py = 0;
    while (preview->PixelsToBand(px, false) < 5) ++px;
    while (preview->PixelsToBand(py, true) < 12) ++py;
    // Guards the search above. At 96 pixels per inch and 800 per cent a unit takes about 3 pixels,
    // so 5 cannot be stepped over; at 100 per cent a pixel spans about 2.6 units and it could be.
    ASSERT_EQ(preview->PixelsToBand(px, false), 5);
    ASSERT_EQ(preview->PixelsToBand(py, true), 12);
    // Stands in for the mouse and answers in screen coordinates, hence the corner of the scroll
    // box is added to the preview's pixels.
    editor.CursorPos = [&] { return TPoint{origin.X + px, origin.Y + py}; };
    editor.DescribePosition();
    EXPECT_EQ(editor.StatusBar->PanelText(0), "(0005,0012)");
}

TEST_F(BandEditor, StoredSettingsAreClampedAndWrittenBack) {
    const int screenHeight = Screen->Height();
    struct TCase {
        std::vector<std::pair<const char*, int>> Values;
        int Split;
    };
    auto write = [](const std::vector<std::pair<const char*, int>>& values) {
        TRegistry registry;
        // The key is removed first, so that a value left out of a case is really missing and not
        // left over from the one before.
        registry.DeleteKey(TFmMPrintBandEditor::RegistryKey);
        ASSERT_TRUE(registry.OpenKey(TFmMPrintBandEditor::RegistryKey, true));
        for (auto [name, value] : values) registry.WriteInteger(name, value);
    };
    {
        // 100 is below the least height of the panel, so it is raised to 185.
        write({{"Split", 100}});
        TFmMPrintBandEditor editor(nullptr, Band.get(), nullptr, nullptr, nullptr, false);
        editor.ReadSettings();
        EXPECT_EQ(editor.PanCtrls->Height(), 185);
    }
    {
        write({{"Split", 5000}, {"Left", 0}, {"Top", 0}, {"Width", 700}, {"Height", 600}});
        TFmMPrintBandEditor editor(nullptr, Band.get(), nullptr, nullptr, nullptr, false);
        editor.ReadSettings();
        // Too large a split is cut so that another 185 remain on the far side of the splitter,
        // after the status bar and a fixed 50 are taken off.
        EXPECT_EQ(editor.PanCtrls->Height(),
                  editor.Height() - 50 - editor.Splitter->Height() - 185 - editor.StatusBar->Height());
    }
    {
        // The bounds count only as a complete set: with Width absent the stored Height, Left and
        // Top are dropped too, and the window is centred at its designed size.
        write({{"Left", 3}, {"Top", 4}, {"Height", 500}});
        TFmMPrintBandEditor editor(nullptr, Band.get(), nullptr, nullptr, nullptr, false);
        const int width = editor.Width(), height = editor.Height();
        editor.ReadSettings();
        EXPECT_EQ(editor.Width(), width) << "Width missing: the designed size";
        EXPECT_EQ(editor.Height(), height);
        EXPECT_EQ(editor.Top(), (screenHeight - height) / 2) << "centred";
    }
    {
        write({{"Left", 3}, {"Top", 4}, {"Width", 700}, {"Height", 500}, {"TextMode", 1}});
        TFmMPrintBandEditor editor(nullptr, Band.get(), nullptr, nullptr, nullptr, false);
        editor.ReadSettings();
        EXPECT_TRUE(editor.GetTextMode());
        // Maximised before writing, to tell the two sets of bounds apart: Left must still be the 3
        // of the normal window, with the maximised state stored as a value of its own.
        editor.SetWindowState(wsMaximized);
        editor.WriteSettings();
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(TFmMPrintBandEditor::RegistryKey));
        EXPECT_EQ(registry.ReadInteger("Maximized"), 1);
        EXPECT_EQ(registry.ReadInteger("Left"), 3) << "the bounds of the normal window stay";
        EXPECT_EQ(registry.ReadInteger("TextMode"), 1);
    }
}

TEST_F(BandEditor, EscapeClosesTheWindow) {
    Editor->Show();
    Application->ProcessMessages();
    // The key goes to the focused control, so the focus is put on the item grid first; the
    // property grid may use Esc itself while it edits.
    Editor->GrItems->SetFocus();
    Application->ProcessMessages();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editor->Visible()) << "Esc closes";
}

TEST(BandEditorHook, ABandFreedWithAnEditorAttachedFreesIt) {
    struct TCountingEditor : TMPrintBandEditorHooks {
        // The counter lives outside the object, since it is read after the editor has been
        // deleted.
        int* Freed;
        std::vector<TCollectionItem*> Seen;
        explicit TCountingEditor(int* freed) : Freed(freed) {}
        ~TCountingEditor() override { ++*Freed; }
        void InvalidateSelection(TCollectionItem* item) override { Seen.push_back(item); }
    };
    int freed = 0;
    auto band = SampleBand();
    // Made with new because the band takes it over on SetEditor and deletes it with itself.
    auto* editor = new TCountingEditor(&freed);
    band->SetEditor(editor);
    TMPrintField* field = band->Fields()->GetFields(1);
    // Picks a value other than the current one, so that the setter cannot take the call for no
    // change.
    field->SetPPI(field->PPI() == 222 ? 223 : 222);
    ASSERT_FALSE(editor->Seen.empty());
    EXPECT_EQ(editor->Seen.back(), field) << "the changed item reaches the editor";
    band->Rows()->GetRows(0)->SetHeight(120);
    // Two entries after two changes: each change is reported exactly once.
    EXPECT_EQ(editor->Seen.size(), 2u) << "a row too (its collection names no item: the layout moved)";
    band.reset();
    EXPECT_EQ(freed, 1);
}

TEST_F(BandEditor, ATooSmallPreviewFontSelectsNoEntryAndLeavingTheBoxRestoresIt) {
    Editor->PgCtrl->SetActivePageIndex(0, true);
    TMPrintBandTextPreview* preview = Editor->TextPreview();
    // Cuts the preview loose from the font of its scroll box, so that size 3 is its own.
    preview->SetParentFont(false);
    preview->Font()->SetSize(3);
    Editor->PrepareZoomCombo();
    // The combo box picks the nearest entry that is not above the current size; nothing in the
    // list is as small as 3, so no entry is selected.
    EXPECT_EQ(Editor->CbZoom->ItemIndex(), -1);
    EXPECT_EQ(Editor->LblZoom->Caption(), "C&zcionka:");
    // Leaving the box applies the selected entry, and with none selected the font goes back to the
    // size of the scroll box.
    Editor->CbZoomExit(nullptr);
    EXPECT_EQ(preview->Font()->Size(), Editor->SBText->Font()->Size());

    Editor->PgCtrl->SetActivePageIndex(1, true);
    Editor->GraphPreview()->SetZoom(130);
    Editor->PrepareZoomCombo();
    EXPECT_EQ(Editor->CbZoom->Items()->Strings(Editor->CbZoom->ItemIndex()), "125") << "the entry below";
    // Selecting an entry from code does not change the zoom yet; the exit handler on the next line
    // applies it.
    Editor->CbZoom->SetItemIndex(Editor->CbZoom->Items()->IndexOf("400"));
    Editor->CbZoomExit(nullptr);
    EXPECT_EQ(Editor->GraphPreview()->Zoom(), 400);
}

TEST_F(BandEditor, EnglishTextsReplaceThePolishOnes) {
    const int saved = EMException::Language;
    EMException::Language = 1;
    TFmMPrintBandEditor english(nullptr, Band.get(), nullptr, nullptr, nullptr, false);
    // The language is read while the window is built, so it can be restored at once and the
    // captions checked below stay English.
    EMException::Language = saved;
    EXPECT_EQ(english.Caption(), "Band editor - Band");
    EXPECT_EQ(english.SbStyles->Caption(), "&Styles of text");
    EXPECT_EQ(english.PgCtrl->Tab(0)->Caption(), "&Text project");
    EXPECT_EQ(english.SbDown->Hint(), "Draw object later");
    EXPECT_EQ(english.GrProperties->Hint(), "Collection item properties");
}

TEST_F(BandEditor, AWideBandAtTheHighestZoomKeepsItsSize) {
    // 4 m at 800 per cent: 40000 x 96 x 800 passes 32 bits before the division.
    auto band = MakeBand(1, 1, 40000, 100);
    TFmMPrintBandEditor editor(nullptr, band.get(), nullptr, nullptr, nullptr, false);
    TMPrintBandGraphPreview* preview = editor.GraphPreview();
    preview->SetZoom(800);
    // The expected side is computed in 64 bits as well. At 96 pixels per inch the product is
    // 3,072,000,000, above the 32-bit limit of 2,147,483,647, and the result is 120944 pixels.
    EXPECT_EQ(preview->BandToPixels(40000, false), 40000LL * preview->PixelsPerInchX() * 800 / 25400);
}
