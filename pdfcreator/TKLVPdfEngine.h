#pragma once
// The one PDF engine Papyrel owns: a page set-up in the engine's pixels
// (1/96 inch), the document's texts, an input resolution for the drawing,
// and the PDF document itself (platform/PdfDocument.h) while one is open.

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
    void SetInputXRes(int value) { FInputXRes = value > 0 ? value : 1; }
    void SetInputYRes(int value) { FInputYRes = value > 0 ? value : 1; }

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
