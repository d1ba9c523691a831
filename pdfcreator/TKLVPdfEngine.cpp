#include "pdfcreator/TKLVPdfEngine.h"

namespace {

constexpr double PointsPerPixel = 72.0 / 96.0;

}  // namespace

void TKLVPdfEngine::BeginDoc() {
    AbortCreation = false;
    FDocument = std::make_unique<TPdfDocument>(FileName);
    TPdfPageSetup setup;
    setup.WidthPt = PageWidth() * PointsPerPixel;
    setup.HeightPt = PageHeight() * PointsPerPixel;
    setup.MarginLeftPt = LeftMargin * PointsPerPixel;
    setup.MarginRightPt = RightMargin * PointsPerPixel;
    setup.MarginTopPt = TopMargin * PointsPerPixel;
    setup.MarginBottomPt = BottomMargin * PointsPerPixel;
    setup.InputXRes = FInputXRes;
    setup.InputYRes = FInputYRes;
    TPdfMetadata metadata{AnsiToUtf8(Title), AnsiToUtf8(Author), AnsiToUtf8(Creator)};
    try {
        FDocument->BeginDoc(setup, metadata);
    } catch (...) {
        FDocument.reset();
        throw;
    }
}

void TKLVPdfEngine::NewPage() {
    if (FDocument) FDocument->NewPage();
}

void TKLVPdfEngine::EndDoc() {
    if (!FDocument) return;
    auto document = std::move(FDocument);
    if (AbortCreation) return document->Abort();
    document->EndDoc();
}
