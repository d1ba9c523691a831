#include "library/controls/TKLVMenu.h"

#include <algorithm>

#include "platform/Pictures.h"

void TKLVMenu::ComputeFontSizes(const TFont* font, int& textHeight, int& underlineTop, int& underlineBottom) {
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas measure(screen.get());
    measure.Font()->Assign(font);
    textHeight = std::max(measure.TextHeight("Wg_"), 1);
    const int width = std::max(measure.TextWidth("_"), 1);

    TBitmap glyph(width, 2 * textHeight);
    TCanvas* canvas = glyph.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, width, 2 * textHeight));
    canvas->Font()->Assign(font);
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(0, 0, "_");

    const int column = width / 2;
    underlineTop = -1;
    underlineBottom = -1;
    for (int y = 0; y < 2 * textHeight; ++y) {
        const bool white = canvas->Pixel(column, y) == clWhite;
        if (underlineTop < 0) {
            if (!white) underlineTop = y;
            continue;
        }
        if (white) {
            underlineBottom = y;
            break;
        }
    }
    if (underlineBottom < 0 || underlineTop < 0) underlineBottom = underlineTop + 1;
    underlineBottom = std::max(underlineBottom, underlineTop + 1);
}

AnsiString TKLVMenu::ProcessAmpText(const AnsiString& text, bool processAmp, char& accelChar, TCanvas* canvas,
                                    int* underlineFrom, int* underlineTo) {
    accelChar = 0;
    if (underlineFrom) *underlineFrom = -1;
    if (underlineTo) *underlineTo = -1;
    if (!processAmp) return text;
    AnsiString shown = text;
    size_t at = 0;
    size_t accel = AnsiString::npos;
    while ((at = shown.find('&', at)) != AnsiString::npos) {
        shown.erase(at, 1);
        if (at >= shown.size()) break;
        if (shown[at] == '&') {
            ++at;
            continue;
        }
        accel = at;
        break;
    }
    if (accel == AnsiString::npos) return shown;
    accelChar = shown[accel];
    if (canvas) {
        if (underlineFrom) *underlineFrom = canvas->TextWidth(shown.substr(0, accel));
        if (underlineTo) *underlineTo = canvas->TextWidth(shown.substr(0, accel + 1));
    }
    return shown;
}
