/*
 * Holds a page as a grid of character cells, each with either a character or line weights towards
 * its four sides, and paints the grid on a canvas. PutCharacter and PutFrame fill the cells and
 * mark their line as used; Draw skips unused lines and asks GetFinalFrame how the lines in a cell
 * join those of its neighbours. The outermost ring of cells is not painted: it supplies neighbours
 * to the cells at the edge, and GetRequiredMapSize allows for it. The remaining functions fit font
 * sizes to an area and convert between cells and canvas coordinates.
 */
#include "library/print/TMPrintCharMap.h"

#include <algorithm>

#include "platform/TCanvas.h"

// Empties the contents alone. Map, Line and Column keep the cell's place in the grid, which the
// constructor of the map sets once.
void TMPrintChar::Clear() {
    Character = 0;
    Style = TFontStyles{};
    WeightLeft = WeightTop = WeightRight = WeightBottom = 0;
}

// A character takes precedence: a cell that has one does not count as a frame, whatever weights it
// carries.
bool TMPrintChar::FramesUsed() const {
    return Character == 0 && (WeightLeft > 0 || WeightTop > 0 || WeightRight > 0 || WeightBottom > 0);
}

// The weights are left as they are; FramesUsed ignores them while a character is set.
void TMPrintChar::PutCharacter(TFontStyles style, char character) {
    if (Map) Map->MarkLineUsed(Line);
    Style = style;
    Character = character;
}

void TMPrintChar::PutFrame(int left, int top, int right, int bottom) {
    if (Map) Map->MarkLineUsed(Line);
    Character = 0;
    Style = TFontStyles{};
    // Weights add up by maximum, so frames meeting in a cell can be put in either order: a left
    // weight of 1 followed by 2, or 2 followed by 1, gives 2. Values are limited to 0 for none, 1
    // for single and 2 for double.
    WeightLeft = std::max(WeightLeft, std::clamp(left, 0, 2));
    WeightTop = std::max(WeightTop, std::clamp(top, 0, 2));
    WeightRight = std::max(WeightRight, std::clamp(right, 0, 2));
    WeightBottom = std::max(WeightBottom, std::clamp(bottom, 0, 2));
}

// Works out the weights to paint without changing the cell. Neighbours are read by their stored
// weights, not their final ones, so the result does not depend on which cell is painted first.
bool TMPrintChar::GetFinalFrame(int& left, int& top, int& right, int& bottom) const {
    left = WeightLeft, top = WeightTop, right = WeightRight, bottom = WeightBottom;
    // A lone half line is made whole.
    if (top == 0 && bottom == 0) {
        if (left == 0) left = right;
        else if (right == 0) right = left;
    } else if (left == 0 && right == 0) {
        if (top == 0) top = bottom;
        else if (bottom == 0) bottom = top;
    }
    if (left > 0 || top > 0 || right > 0 || bottom > 0) {
        if (Map) {
            // A line passing straight through does not grow a branch towards a neighbour. The
            // lambdas see values already filled in, so the order matters: with left and top at 1
            // and a right neighbour whose left weight is 1, right becomes 1, the horizontal is now
            // straight, and bottom stays 0.
            auto straightVertical = [&] { return top == bottom && top != 0; };
            auto straightHorizontal = [&] { return left == right && left != 0; };
            if (Column > 0 && left == 0 && !straightVertical()) left = Map->Chars(Column - 1, Line)->WeightRight;
            if (Line > 0 && top == 0 && !straightHorizontal()) top = Map->Chars(Column, Line - 1)->WeightBottom;
            if (Column < Map->ColumnCount() - 1 && right == 0 && !straightVertical())
                right = Map->Chars(Column + 1, Line)->WeightLeft;
            if (Line < Map->LineCount() - 1 && bottom == 0 && !straightHorizontal())
                bottom = Map->Chars(Column, Line + 1)->WeightTop;
        }
    }
    return left > 0 || top > 0 || right > 0 || bottom > 0;
}

TMPrintCharMap::TMPrintCharMap(int columns, int lines)
    : FColumnCount(std::max(columns, 1)), FLineCount(std::max(lines, 1)) {
    FCells.resize(static_cast<size_t>(FColumnCount) * FLineCount);
    FEmptyLines.assign(FLineCount, true);
    for (int l = 0; l < FLineCount; ++l)
        for (int c = 0; c < FColumnCount; ++c) {
            TMPrintChar& cell = FCells[c + static_cast<size_t>(l) * FColumnCount];
            // Each cell keeps the address of its map, for marking its line as used and for finding
            // its neighbours.
            cell.Map = this;
            cell.Line = l;
            cell.Column = c;
        }
}

TMPrintChar* TMPrintCharMap::Chars(int column, int line) {
    // Outside the grid the result is null. GetFinalFrame tests the edges itself before it follows
    // the pointer.
    if (column < 0 || line < 0 || column >= FColumnCount || line >= FLineCount) return nullptr;
    return &FCells[column + static_cast<size_t>(line) * FColumnCount];
}

const TMPrintChar* TMPrintCharMap::Chars(int column, int line) const {
    return const_cast<TMPrintCharMap*>(this)->Chars(column, line);
}

bool TMPrintCharMap::IsLineEmpty(int line) const {
    if (line < 0 || line >= FLineCount) return true;
    return FEmptyLines[line];
}

void TMPrintCharMap::MarkLineUsed(int line) {
    if (line >= 0 && line < FLineCount) FEmptyLines[line] = false;
}

void TMPrintCharMap::Clear() {
    FEmptyLines.assign(FLineCount, true);
    for (auto& cell : FCells) cell.Clear();
}

// Paints up to four arms, from the cell's edges towards its centre. A single arm is one bar, a
// double arm two. In a cell 32 wide, a single vertical covers 15 to 17 and a double one 8 to 10
// and 22 to 24. The fractions leave a bar at least one pixel thick in small cells.
void TMPrintCharMap::DrawFrame(TCanvas* canvas, const TMPrintChar& cell, int x0, int y0, int x1, int y1) const {
    int l, t, r, b;
    if (!cell.GetFinalFrame(l, t, r, b)) return;
    const int w = x1 - x0, h = y1 - y0;
    auto bar = [canvas](int left, int top, int right, int bottom) { canvas->FillRect(Rect(left, top, right, bottom)); };
    // Horizontal segments (left, right): bars across y.
    auto horizontalEnd = [&](bool leftSide, int weight) {
        // Where a bar running from the edge toward the centre ends.
        auto endAt = [&](int kind) {  // kind: 0 single-stop, 1 quarter, 2 eleven-sixteenths
            // In a cell 32 wide, an arm from the left ends at 17 for kind 0, just past the centre,
            // at 24 for kind 1, the far bar of a double crossing line, and at 10 for kind 2, its
            // near bar.
            if (leftSide) return kind == 2 ? x1 - 11 * w / 16 : kind == 1 ? x1 - w / 4 : x1 - 15 * w / 32;
            return kind == 2 ? x0 + 11 * w / 16 : kind == 1 ? x0 + w / 4 : x0 + 15 * w / 32;
        };
        const int edge = leftSide ? x0 : x1;
        auto draw = [&](int top, int bottom, int end) {
            if (leftSide) bar(edge, top, end, bottom);
            else bar(end, top, edge, bottom);
        };
        if (weight == 1) {
            const int kind = (t == 2 && b == 2) ? 2 : (t == 2 || b == 2) ? 1 : 0;
            draw(y0 + 15 * h / 32, y1 - 15 * h / 32, endAt(kind));
        } else if (weight >= 2) {
            // The two bars of a double arm end separately. The upper one stops at the near
            // vertical bar if a double line goes up, and runs on to the far one if a double line
            // only goes down, which forms the outer corner. The lower bar mirrors this.
            draw(y0 + h / 4, y1 - 11 * h / 16, endAt(t == 2 ? 2 : b == 2 ? 1 : 0));
            draw(y0 + 11 * h / 16, y1 - h / 4, endAt(b == 2 ? 2 : t == 2 ? 1 : 0));
        }
    };
    auto verticalEnd = [&](bool topSide, int weight) {
        auto endAt = [&](int kind) {
            if (topSide) return kind == 2 ? y1 - 11 * h / 16 : kind == 1 ? y1 - h / 4 : y1 - 15 * h / 32;
            return kind == 2 ? y0 + 11 * h / 16 : kind == 1 ? y0 + h / 4 : y0 + 15 * h / 32;
        };
        const int edge = topSide ? y0 : y1;
        auto draw = [&](int left, int right, int end) {
            if (topSide) bar(left, edge, right, end);
            else bar(left, end, right, edge);
        };
        if (weight == 1) {
            const int kind = (l == 2 && r == 2) ? 2 : (l == 2 || r == 2) ? 1 : 0;
            draw(x0 + 15 * w / 32, x1 - 15 * w / 32, endAt(kind));
        } else if (weight >= 2) {
            draw(x0 + w / 4, x1 - 11 * w / 16, endAt(l == 2 ? 2 : r == 2 ? 1 : 0));
            draw(x0 + 11 * w / 16, x1 - w / 4, endAt(r == 2 ? 2 : l == 2 ? 1 : 0));
        }
    };
    horizontalEnd(true, l);
    horizontalEnd(false, r);
    verticalEnd(true, t);
    verticalEnd(false, b);
}

void TMPrintCharMap::Draw(TCanvas* canvas, const TRect& rect, int, int fontHeight, TMPrintContext) const {
    // Two columns or lines are nothing but the outer ring; returning here also keeps the divisions
    // below from dividing by zero.
    if (FColumnCount <= 2 || FLineCount <= 2) return;
    const int w = rect.Width(), h = rect.Height();
    const int columns = FColumnCount - 2, lines = FLineCount - 2;
    const TFontStyles savedStyle = canvas->Font()->Style();
    const TColor savedColor = canvas->Font()->Color();
    for (int line = 1; line <= lines; ++line) {
        if (IsLineEmpty(line)) continue;
        // Both edges are computed from the whole height, so neighbouring cells share an edge and
        // rounding does not add up. A height of 100 over 3 lines gives 0, 33, 66 and 100.
        const int y0 = rect.Top + h * (line - 1) / lines, y1 = rect.Top + h * line / lines;
        canvas->Font()->SetHeight(fontHeight);
        const int textOffset = (y1 - y0 - fontHeight) / 2;
        for (int column = 1; column <= columns; ++column) {
            const TMPrintChar& cell = *Chars(column, line);
            const int x0 = rect.Left + w * (column - 1) / columns, x1 = rect.Left + w * column / columns;
            if (cell.FramesUsed()) {
                canvas->Brush()->SetColor(clBlack);
                DrawFrame(canvas, cell, x0, y0, x1, y1);
            } else if (cell.Character != 0) {
                canvas->Brush()->SetStyle(bsClear);
                canvas->Font()->SetColor(clBlack);
                canvas->Font()->SetStyle(cell.Style);
                const AnsiString text(1, cell.Character);
                const int width = canvas->TextWidth(text);
                canvas->TextOut(x0 + (w / columns - width) / 2, y0 + textOffset, text);
            }
        }
    }
    canvas->Font()->SetStyle(savedStyle);
    canvas->Font()->SetColor(savedColor);
}

void TMPrintCharMap::ComputeFontSize(TCanvas* canvas, int width, int height, int lines, int columns, int& charWidth,
                                     int& fontHeight) {
    lines = std::max(lines, 1);
    // The font gets 8/9 of a line's height: an area 900 high with 50 lines has lines of 18 and a
    // font of 16.
    canvas->Font()->SetHeight(height * 8 / (lines * 9));
    const int measured = std::max(canvas->TextWidth(AnsiString(std::max(columns, 1), 'x')), 1);
    // Scales the height so that a full line of x fills at most 8/9 of the width. With height 16, a
    // measured 800 and a width of 720 this gives 12. The wider type keeps the products from
    // overflowing.
    const long long widthBound =
        static_cast<long long>(canvas->Font()->Height()) * width * 8 / (static_cast<long long>(measured) * 9);
    if (canvas->Font()->Height() > widthBound) canvas->Font()->SetHeight(static_cast<int>(widthBound));
    fontHeight = static_cast<int>(widthBound);
    charWidth = canvas->TextWidth("x");
}

// Sizes normal and condensed text separately, then raises the smaller font towards the larger by
// at most `tolerance` percent. With heights 10 and 12, a tolerance of 10 gives 11, while 30 would
// give 13 and is held at 12. The width is measured again, since it belongs to the new height.
void TMPrintCharMap::NegotiateFontSizes(TCanvas* canvas, int width, int height, int normalColumns, int condensedColumns,
                                        int lines, int& normalCharWidth, int& normalFontHeight, int& condensedCharWidth,
                                        int& condensedFontHeight, int tolerance) {
    tolerance = std::clamp(tolerance, 0, 99);
    ComputeFontSize(canvas, width, height, lines, normalColumns, normalCharWidth, normalFontHeight);
    ComputeFontSize(canvas, width, height, lines, condensedColumns, condensedCharWidth, condensedFontHeight);
    if (condensedFontHeight < normalFontHeight) {
        condensedFontHeight = std::min(condensedFontHeight * (100 + tolerance) / 100, normalFontHeight);
        canvas->Font()->SetHeight(condensedFontHeight);
        condensedCharWidth = canvas->TextWidth("x");
    } else if (normalFontHeight < condensedFontHeight) {
        normalFontHeight = std::min(normalFontHeight * (100 + tolerance) / 100, condensedFontHeight);
        canvas->Font()->SetHeight(normalFontHeight);
        normalCharWidth = canvas->TextWidth("x");
    }
}

// Finds the cells that a clip touches and the area they cover, rounding outwards. With whole 0 to
// 100, 10 columns and a clip of 25 to 47, the columns are 2 to 5. One more on each side gives 1 to
// 6, drawn at 10 to 60.
bool TMPrintCharMap::GetRequiredMapSize(TRect& mapRect, TRect& drawRect, const TRect& clip, const TRect& whole,
                                        int columns, int lines) {
    const long long w = std::max(whole.Width(), 1), h = std::max(whole.Height(), 1);
    mapRect.Left = static_cast<int>(columns * (clip.Left - whole.Left) / w);
    mapRect.Top = static_cast<int>(lines * (clip.Top - whole.Top) / h);
    mapRect.Right = static_cast<int>(columns - columns * (whole.Right - clip.Right) / w);
    mapRect.Bottom = static_cast<int>(lines - lines * (whole.Bottom - clip.Bottom) / h);
    mapRect = TRect{mapRect.Left - 1, mapRect.Top - 1, mapRect.Right + 1, mapRect.Bottom + 1};
    const long long c = std::max(columns, 1), l = std::max(lines, 1);
    drawRect = TRect{
        static_cast<int>(whole.Left + w * mapRect.Left / c), static_cast<int>(whole.Top + h * mapRect.Top / l),
        static_cast<int>(whole.Left + w * mapRect.Right / c), static_cast<int>(whole.Top + h * mapRect.Bottom / l)};
    // The second widening follows drawRect on purpose: it adds the ring that Draw leaves
    // unpainted. In the example the map spans 0 to 7, and its five inner columns match the area
    // drawn.
    mapRect = TRect{mapRect.Left - 1, mapRect.Top - 1, mapRect.Right + 1, mapRect.Bottom + 1};
    return !mapRect.IsEmpty() || !drawRect.IsEmpty();
}

// Scales cell coordinates and shifts them by the origin: columns 2 to 5 at a width of 8 with x at
// 100 become 116 to 140. The result is false when the rectangle is empty.
bool TMPrintCharMap::TextRectToGraphRect(TRect& drawRect, const TRect& textRect, int charWidth, int lineHeight, int x,
                                         int y) {
    drawRect = TRect{textRect.Left * charWidth + x, textRect.Top * lineHeight + y, textRect.Right * charWidth + x,
                     textRect.Bottom * lineHeight + y};
    return !drawRect.IsEmpty();
}
