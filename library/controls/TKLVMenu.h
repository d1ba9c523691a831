#pragma once
// The owner-drawn menu bar's text helpers, which every owner-drawn caption
// of the library uses without a menu: the font's text height with the rows
// of its underscore (accelerators are underlined with a filled rectangle
// over those rows, the font's own underline switched off), and captions
// with "&" accelerator marks turned into what is shown.

#include "platform/TCanvas.h"
#include "platform/TComponent.h"

class TKLVMenu : public TComponent {
    BRL_CLASS(TKLVMenu, TComponent)
    using TComponent::TComponent;

    // The height of "Wg_" (at least 1) and the underscore's first dark row
    // and the first white row after it, counted from a line's top.
    static void ComputeFontSizes(const TFont* font, int& textHeight, int& underlineTop, int& underlineBottom);
    // The caption as shown: "&" before the accelerator is removed, "&&"
    // becomes "&", a trailing "&" goes. With a canvas, the accelerator's
    // span [from, to) in the shown text's pixels. Without `processAmp` the
    // text comes back unchanged.
    static AnsiString ProcessAmpText(const AnsiString& text, bool processAmp, char& accelChar, TCanvas* canvas,
                                     int* underlineFrom, int* underlineTo);
};
