#pragma once
// The character grid of a text-mode page. Fields put characters with their
// font styles, and the lines of their text frames, into the cells; the
// printer reads the map line by line, and previews, metafiles and PDF
// output draw it on a canvas, frame lines as filled bars.
//
// A cell records the weight (0 none, 1 single, 2 double) of the frame line
// that leaves its centre toward each side; GetFinalFrame resolves a cell's
// lines with its neighbours' into the shape drawn (a corner next to another
// frame's line becomes a junction). Maps that are drawn carry a border of
// one cell on every side, which is not drawn.

#include <vector>

#include "library/print/TMPrintTypes.h"
#include "platform/Graphics.h"
#include "platform/TObject.h"

class TMPrintCharMap;
class TCanvas;

struct TMPrintChar {
    TMPrintCharMap* Map = nullptr;
    int Line = -1;
    int Column = -1;
    char Character = 0;  // 0 means none; a space is a character
    TFontStyles Style;
    int WeightLeft = 0, WeightTop = 0, WeightRight = 0, WeightBottom = 0;

    void Clear();
    bool FramesUsed() const;
    void PutCharacter(TFontStyles style, char character);
    void PutFrame(int left, int top, int right, int bottom);
    bool GetFinalFrame(int& left, int& top, int& right, int& bottom) const;
};

class TMPrintCharMap : public TObject {
    BRL_CLASS(TMPrintCharMap, TObject)
    TMPrintCharMap(int columns, int lines);

    int ColumnCount() const { return FColumnCount; }
    int LineCount() const { return FLineCount; }
    TMPrintChar* Chars(int column, int line);
    const TMPrintChar* Chars(int column, int line) const;
    bool IsLineEmpty(int line) const;
    void MarkLineUsed(int line);
    void Clear();
    void Draw(TCanvas* canvas, const TRect& rect, int charWidth, int fontHeight, TMPrintContext context) const;

    static void ComputeFontSize(TCanvas* canvas, int width, int height, int lines, int columns, int& charWidth,
                                int& fontHeight);
    static void NegotiateFontSizes(TCanvas* canvas, int width, int height, int normalColumns, int condensedColumns,
                                   int lines, int& normalCharWidth, int& normalFontHeight, int& condensedCharWidth,
                                   int& condensedFontHeight, int tolerance);
    static bool GetRequiredMapSize(TRect& mapRect, TRect& drawRect, const TRect& clip, const TRect& whole, int columns,
                                   int lines);
    static bool TextRectToGraphRect(TRect& drawRect, const TRect& textRect, int charWidth, int lineHeight, int x,
                                    int y);

private:
    void DrawFrame(TCanvas* canvas, const TMPrintChar& cell, int x0, int y0, int x1, int y1) const;

    std::vector<TMPrintChar> FCells;
    std::vector<bool> FEmptyLines;
    int FColumnCount;
    int FLineCount;
};
