#pragma once
// The one PDF engine Papyrel owns: a page set-up in the engine's pixels
// (1/96 inch), the document's texts, an input resolution for the drawing,
// and the PDF document itself (platform/PdfDocument.h) while one is open.

#include <algorithm>
#include <memory>

#include "platform/PdfDocument.h"
#include "platform/Text.h"

class TKLVPdfEngine {
public:
    // A4 in the engine's pixels.
    static constexpr double A4WidthPx = 210.0 / 25.4 * 96.0;
    static constexpr double A4HeightPx = 297.0 / 25.4 * 96.0;

    AnsiString FileName;
    AnsiString Title;
    AnsiString Author;
    AnsiString Creator;
    double LeftMargin = 0, RightMargin = 0, BottomMargin = 0, TopMargin = 0;  // pixels
    bool AbortCreation = false;

    bool Landscape() const { return FLandscape; }
    void SetLandscape(bool landscape) { FLandscape = landscape; }
    double PageWidth() const { return FLandscape ? A4HeightPx : A4WidthPx; }
    double PageHeight() const { return FLandscape ? A4WidthPx : A4HeightPx; }
    int InputXRes() const { return FInputXRes; }
    int InputYRes() const { return FInputYRes; }
    // Within the PDF document's range (1 to 9,600 per inch).
    void SetInputXRes(int value) {
        FInputXRes = std::clamp(value, TPdfPageSetup::MinInputRes, TPdfPageSetup::MaxInputRes);
    }
    void SetInputYRes(int value) {
        FInputYRes = std::clamp(value, TPdfPageSetup::MinInputRes, TPdfPageSetup::MaxInputRes);
    }

    void BeginDoc();
    void NewPage();
    void EndDoc();
    // The current page's surface, null before BeginDoc.
    TDeviceContext* Canvas() const { return FDocument ? FDocument->Page() : nullptr; }

private:
    bool FLandscape = false;
    int FInputXRes = 96;
    int FInputYRes = 96;
    std::unique_ptr<TPdfDocument> FDocument;
};
