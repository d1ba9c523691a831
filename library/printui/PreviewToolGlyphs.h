#pragma once
// The pictures of the print preview's tool buttons, drawn in code: two
// cells of 16 x 16 pixels side by side, the button's own colours and the
// greyed one its disabled state shows, on a ground the button leaves out.

class TBitmap;

enum class TPreviewGlyph {
    FirstPage,
    PreviousPage,
    NextPage,
    LastPage,
    PageSize,
    PageWidth,
    Export,
    Print,
    Config,
    Exit
};

// A new bitmap of the glyph's two cells; the caller owns it.
TBitmap* NewPreviewGlyph(TPreviewGlyph Glyph);
