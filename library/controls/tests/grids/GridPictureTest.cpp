// The 10,000 × 8 text grid under its header as the user sees it: in both
// draw styles, focused and not, in each selection style with and without
// HideSelection. Each state's grab is checked cell by cell against the
// grid's own cell status (highlight colour, focus frame), and the states of
// one draw style are kept side by side as a reference picture.
#include <gtest/gtest.h>

#include <QPainter>

#include "library/controls/TMHeader.h"
#include "library/controls/TMTextGrid.h"
#include "library/controls/tests/grids/GridTestSupport.h"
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
