#include "pdfcreator/TKLVPdfEngine.h"

#include "platform/Exception.h"

namespace {

constexpr double PointsPerPixel = 72.0 / 96.0;

}  // namespace

void TKLVPdfEngine::BeginDoc() {
    // A second begin would drop the open document's pages unsaid.
    if (FDocument) throw EFCreateError(u"The PDF document is begun already");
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
    if (!FDocument) throw EInvalidGraphicOperation(u"No PDF document is begun: a new page has nothing to follow");
    FDocument->NewPage();
}

void TKLVPdfEngine::EndDoc() {
    if (!FDocument) {
        // The end a host calls after an abort (also of a begin that failed)
        // has nothing left to drop; an end of nothing begun writes no file.
        if (AbortCreation) return;
        throw EFCreateError(UnicodeString(u"No PDF document is begun: nothing was written to ") +
                            AnsiToUnicode(FileName));
    }
    auto document = std::move(FDocument);
    if (AbortCreation) return document->Abort();
    document->EndDoc();
}
