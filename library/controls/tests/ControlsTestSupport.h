#pragma once
// Shared by the controls' tests: a small white image to paint on, read back
// as rows of letters, one per colour.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/TCanvas.h"

namespace controls_test {

using Map = std::vector<std::string>;

// The colours the painter tests paint with, and their letters.
constexpr TColor Back = clBlue;     // 'B'
constexpr TColor Frame = clBlack;   // 'F'
constexpr TColor Face = clLime;     // 'A'
constexpr TColor Symbol = clRed;    // 'S'
constexpr TColor Outer = clYellow;  // 'O'

class TPixelCanvas {
public:
    TPixelCanvas(int width, int height)
        : FContext(TDeviceContext::CreateImage(width, height)), FCanvas(std::make_unique<TCanvas>(FContext.get())) {
        FCanvas->Brush()->SetColor(clWhite);
        FCanvas->FillRect(Rect(0, 0, width, height));
    }
    TCanvas* Canvas() const { return FCanvas.get(); }
    Map Pixels() const {
        const std::map<TColor, char> letters{{clWhite, '.'}, {Back, 'B'},   {Frame, 'F'},
                                             {Face, 'A'},    {Symbol, 'S'}, {Outer, 'O'}};
        Map rows;
        const TRect b = FContext->Bounds();
        for (int y = 0; y < b.Bottom; ++y) {
            std::string row;
            for (int x = 0; x < b.Right; ++x) {
                const auto it = letters.find(FCanvas->Pixel(x, y));
                row += it == letters.end() ? '?' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    std::unique_ptr<TDeviceContext> FContext;
    std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace controls_test
