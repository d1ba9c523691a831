// The 10,000 × 8 text grid under its header as the user sees it: in both
// draw styles, focused and not, in each selection style with and without
// HideSelection. Each state's grab is checked cell by cell against the
// grid's own cell status (highlight colour, focus frame), and the states of
// one draw style are kept side by side as a reference picture.
#include <gtest/gtest.h>

#include <QPainter>

#include "library/controls/TMHeader.h"
#include "library/controls/TMPicList.h"
#include "library/controls/TMTextGrid.h"
#include "library/controls/tests/grids/GridTestSupport.h"
#include "platform/DeviceContext.h"
#include "platform/Graphics.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace grid_test;

namespace {

constexpr int Rows = 10000;
constexpr int Columns = 8;
constexpr int CurrentCol = 1, CurrentRow = 5002, TopRow = 5000;

// A grid and its header on a form, with a button to take the focus away.
struct TGridScene {
    explicit TGridScene(TKLVControlDrawStyle look) {
        form.SetBounds(0, 0, 420, 200);
        header = new TMHeader(&form);
        header->SetParent(&form);
        header->SetAlign(alNone);
        header->SetBounds(0, 0, 330, 20);
        header->SetControlDrawStyle(look);
        for (int i = 0; i < Columns; ++i) {
            TMSection* s = header->Sections()->Add();
            s->SetSize(70);
            s->SetTitle("Kolumna " + std::to_string(i + 1));
        }
        grid = new TMTextGrid(&form);
        grid->SetBounds(0, 20, 330, 110);
        grid->SetParent(&form);
        grid->SetControlDrawStyle(look);
        grid->SetHeader(header);
        grid->SetRows(Rows);
        grid->OnGetText = [](TMCustomGrid*, int col, int row, AnsiString& text) {
            text = std::to_string(row + 1) + "." + std::to_string(col + 1);
        };
        other = new TButton(&form);
        other->SetBounds(340, 20, 70, 24);
        other->SetParent(&form);
        form.Show();
        Application->ProcessMessages();
    }
    TForm form{nullptr};
    TMHeader* header = nullptr;
    TMTextGrid* grid = nullptr;
    TButton* other = nullptr;
};

struct TState {
    TMGridStyle Style;
    bool Focused, Hide;
};

std::string Describe(const TState& s) {
    static const char* const styles[] = {"cell", "row", "multi-row"};
    return std::string(styles[s.Style]) + (s.Focused ? " focused" : " unfocused") + (s.Hide ? " hide" : "");
}

// Whether the top edge of a cell's content shows the dotted focus frame:
// pixels there unlike the cell's own background.
bool FrameOnTop(const QImage& image, const TRect& cell, TColor background) {
    int unlike = 0;
    for (int x = cell.Left + 4; x < cell.Right - 4; ++x)
        if (PixelOf(image, x, cell.Top) != background) ++unlike;
    return unlike > (cell.Width() - 8) / 3;
}

// Shows the state and checks every visible cell of the grab against the
// grid's cell status; answers the grab of header and grid.
QImage ShowAndCheck(TGridScene& scene, const TState& state) {
    TMTextGrid* grid = scene.grid;
    grid->SetStyle(state.Style);
    grid->SetHideSelection(state.Hide);
    grid->MultiSelectAll(false);
    grid->SetSelCol(CurrentCol);
    grid->SetSelRow(CurrentRow);
    grid->SetTopRow(TopRow);
    if (state.Style == mgsMultiRowSelect) {
        grid->MultiSelectRow(TopRow, true, true);
        grid->MultiSelectRow(CurrentRow, true, false);
    }
    if (state.Focused) grid->SetFocus();
    else scene.other->SetFocus();
    Application->ProcessMessages();
    grid->Repaint();
    Application->ProcessMessages();
    const QImage image = grid->Widget()->grab().toImage();
    const TColor highlight = ColorToRGB(grid->BackgroundColor(true));
    const TColor plain = ColorToRGB(grid->BackgroundColor(false));
    EXPECT_NE(highlight, plain);
    int framed = 0, highlighted = 0;
    for (int row = grid->TopRow(); row < grid->TopRow() + grid->VisibleRowCount(); ++row)
        for (int col = grid->LeftCol(); col < grid->LeftCol() + grid->VisibleColCount(); ++col) {
            SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
            bool h = false, f = false, w = false;
            grid->DoGetCellStatus(col, row, h, f, w);
            const TRect cell = grid->CellRect(col, row);
            // Right of the short text, above the grid line.
            const TColor seen = PixelOf(image, cell.Right - 6, cell.Top + cell.Height() / 2);
            EXPECT_EQ(seen, h ? highlight : plain);
            EXPECT_EQ(FrameOnTop(image, cell, seen), f);
            framed += f;
            highlighted += h;
        }
    EXPECT_GT(framed + highlighted, 0) << "the state shows somewhere";
    const QRect shown(0, 0, scene.header->Width(), scene.header->Height() + grid->Height());
    return scene.form.Widget()->grab(shown).toImage();
}

}  // namespace

TEST(GridPictures, EachSelectionStateShowsAsItsCellStatusSaysInBothLooks) {
    StartOffscreen();
    const struct {
        TKLVControlDrawStyle Look;
        const char* Reference;
    } looks[] = {
        {klvcdsClassic, "library/controls/tests/reference/text-grid-classic"},
        {klvcdsAero, "library/controls/tests/reference/text-grid-aero"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.Reference);
        TGridScene scene(look.Look);
        ASSERT_EQ(scene.grid->Cols(), Columns);
        std::vector<QImage> tiles;
        for (TMGridStyle style : {mgsCellSelect, mgsRowSelect, mgsMultiRowSelect})
            for (bool focused : {true, false})
                for (bool hide : {false, true}) {
                    const TState state{style, focused, hide};
                    SCOPED_TRACE(Describe(state));
                    tiles.push_back(ShowAndCheck(scene, state));
                }
        // Four states a row: focused, focused hiding, unfocused, unfocused
        // hiding; one row per selection style.
        const QSize tile = tiles.front().size();
        QImage gallery(tile.width() * 4 + 3 * 4, tile.height() * 3 + 2 * 4, QImage::Format_RGB32);
        gallery.fill(Qt::white);
        QPainter painter(&gallery);
        for (size_t i = 0; i < tiles.size(); ++i)
            painter.drawImage(static_cast<int>(i % 4) * (tile.width() + 4),
                              static_cast<int>(i / 4) * (tile.height() + 4), tiles[i]);
        painter.end();
        windows_test::ExpectLikeReference(gallery, look.Reference);
    }
}

namespace {

// Sets the font height at which "Wg" measures `pixels`; false when none does.
bool MeasureWgAs(TFont& font, int pixels) {
    auto context = TDeviceContext::CreateImage(1, 1);
    TCanvas canvas(context.get());
    for (int h = -8; h >= -24; --h) {
        font.SetHeight(h);
        canvas.Font()->Assign(&font);
        if (canvas.TextHeight("Wg") == pixels) return true;
    }
    return false;
}

// A picture of one colour; its bottom left pixel, the transparent key,
// in white, so that the rest shows.
void AddPicture(TMPicList& list, const char* name, TColor color) {
    TMNamedPicture* picture = list.Pictures()->Add();
    picture->SetName(name);
    TBitmap bitmap(40, 40);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(TRect{0, 0, 40, 40});
    bitmap.Canvas()->SetPixel(0, 39, clWhite);
    picture->Picture()->SetGraphic(&bitmap);
}

TMCustomGrid* MakeGrid(TForm& form, int left) {
    auto* grid = new TMCustomGrid(&form);
    grid->SetBounds(left, 0, 230, 180);
    grid->SetParent(&form);
    grid->SetCols(3);
    grid->SetRows(8);
    for (int c = 0; c < 3; ++c) grid->SetColWidths(c, 70);
    grid->OnGetText = [](TMCustomGrid*, int col, int row, AnsiString& text) {
        text = std::to_string(row + 1) + "." + std::to_string(col + 1);
    };
    return grid;
}

}  // namespace

// The two row heights the fonts and the picture reserve give, as the user
// sees them: each row ends in its grid line, and the two pictures of a cell
// stand one above the other in the reserve.
TEST(GridPictures, RowsOfTwoLinesAndOfTwoStackedPicturesShowTheirComputedHeights) {
    StartOffscreen();
    TForm form(nullptr);
    form.SetBounds(0, 0, 480, 200);
    TFont thirteen;
    ASSERT_TRUE(MeasureWgAs(thirteen, 13)) << "no font height measures 13";
    TMCustomGrid* lines = MakeGrid(form, 0);
    lines->SetFont(&thirteen);
    lines->SetLinesPerRow(2);

    TMPicList pictures(&form);
    AddPicture(pictures, "Gora", clRed);
    AddPicture(pictures, "Dol", clBlue);
    TMCustomGrid* stacked = MakeGrid(form, 240);
    stacked->OnGetGraphicNames = [](TMCustomGrid*, int& w1, int& h1, AnsiString& name1, AnsiString&, bool&, int& w2,
                                    int& h2, AnsiString& name2, AnsiString&, bool&, int col, int) {
        // The first column only; the others keep no picture space.
        w1 = h1 = w2 = h2 = col == 0 ? 40 : 0;
        name1 = col == 0 ? "Gora" : "";
        name2 = col == 0 ? "Dol" : "";
    };
    stacked->SetPictureList(&pictures);
    stacked->SetGraphicHeightReserve(40);
    stacked->SetGraphicVerticalLayout(true);
    form.Show();
    Application->ProcessMessages();

    ASSERT_EQ(lines->RowHeight(), 33);
    ASSERT_LT(stacked->TextLineHeight(0), 80) << "the pictures, not the text, set the height";
    ASSERT_EQ(stacked->RowHeight(), 80 + stacked->GridLineSize());
    for (TMCustomGrid* grid : {lines, stacked}) {
        SCOPED_TRACE(grid == lines ? "two lines" : "stacked pictures");
        const QImage image = grid->Widget()->grab().toImage();
        const TColor line = ColorToRGB(grid->GridLineColor());
        ASSERT_GE(grid->VisibleRowCount(), 2);
        for (int row = grid->TopRow(); row < grid->TopRow() + grid->VisibleRowCount(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const TRect cell = grid->CellRect(2, row);
            EXPECT_EQ(cell.Height(), grid->RowHeight());
            EXPECT_EQ(PixelOf(image, cell.Left + 10, cell.Bottom - 1), line) << "the row ends in its line";
            EXPECT_NE(PixelOf(image, cell.Left + 10, cell.Bottom - 2), line) << "one pixel of it";
            if (grid != stacked) continue;
            const TRect first = grid->CellRect(0, row);
            const int x = first.Left + 1 + 20;
            EXPECT_EQ(PixelOf(image, x, first.Top + 20), TColor(clRed)) << "the first picture above the middle";
            EXPECT_EQ(PixelOf(image, x, first.Top + 60), TColor(clBlue)) << "the second below it";
        }
    }
    const QImage both = form.Widget()->grab(QRect(0, 0, 470, 180)).toImage();
    windows_test::ExpectLikeReference(both, "library/controls/tests/reference/grid-row-heights");
}
