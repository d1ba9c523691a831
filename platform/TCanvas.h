#pragma once
// The drawing surface. For now it only measures text, which is all that line
// breaking needs; the drawing layer gives it its fonts and a real measurer.

#include "platform/TPersistent.h"
#include "platform/Text.h"

class TCanvas : public TPersistent {
    BRL_CLASS(TCanvas, TPersistent)

    // The width in pixels of `text` (Windows-1250) in the canvas's font.
    virtual int TextWidth(const AnsiString& text) = 0;
};
