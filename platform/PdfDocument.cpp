#include "platform/PdfDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/Exception.h"

struct TPdfWriteSink {
    static constexpr size_t BlockSize = 64 * 1024;
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
        auto* document = static_cast<TPdfDocument*>(closure);
        if (document->FWriteFailed) return CAIRO_STATUS_WRITE_ERROR;
        document->FPending.append(reinterpret_cast<const char*>(data), length);
        if (document->FPending.size() < BlockSize || document->Flush()) return CAIRO_STATUS_SUCCESS;
        return CAIRO_STATUS_WRITE_ERROR;
    }
};

namespace {

// A length in points within [0, most]; anything that is not a number is 0.
double PointsWithin(double points, double most) { return std::isfinite(points) ? std::clamp(points, 0.0, most) : 0.0; }

// The page's drawable extent in device units: the extent less its
// margins (at least one point), at `resolution` units per inch.
int DeviceUnits(double extentPt, double marginA, double marginB, int resolution) {
    const double area = std::max(extentPt - marginA - marginB, 1.0);
    return static_cast<int>(std::ceil(area * resolution / 72.0));
}

}  // namespace

TPdfDocument::TPdfDocument(const AnsiString& fileName) : FFileName(fileName) {}

TPdfDocument::TPdfDocument(TSink sink) : FSink(std::move(sink)) {}

bool TPdfDocument::Flush() {
    if (FPending.empty()) return !FWriteFailed;
    const bool written = FSink ? FSink(FPending) : FWriter->Write(FPending);
    if (!written) FWriteFailed = true;
    FPending.clear();
    return !FWriteFailed;
}

TPdfDocument::~TPdfDocument() { Abort(); }

void TPdfDocument::BeginDoc(const TPdfPageSetup& setup, const TPdfMetadata& metadata) {
    Abort();
    FWriteFailed = false;
    FPending.clear();
    if (!FSink) FWriter = std::make_unique<TAtomicFileWriter>(FFileName);
    if (FWriter && !FWriter->Open()) {
        FWriter.reset();
        throw EFCreateError(UnicodeString(u"Cannot create file ") + AnsiToUnicode(FFileName));
    }
    const double widthPt =
        std::isfinite(setup.WidthPt) ? std::clamp(setup.WidthPt, 1.0, TPdfPageSetup::MaxPagePt) : 1.0;
    const double heightPt =
        std::isfinite(setup.HeightPt) ? std::clamp(setup.HeightPt, 1.0, TPdfPageSetup::MaxPagePt) : 1.0;
    FSurface = cairo_pdf_surface_create_for_stream(TPdfWriteSink::Write, this, widthPt, heightPt);
    if (cairo_surface_status(FSurface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(FSurface);
        FSurface = nullptr;
        FWriter.reset();
        throw EOutOfMemory(u"Cannot create a PDF surface");
    }
    if (!metadata.Title.empty())
        cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_TITLE, metadata.Title.c_str());
    if (!metadata.Author.empty())
        cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_AUTHOR, metadata.Author.c_str());
    if (!metadata.Creator.empty())
        cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_CREATOR, metadata.Creator.c_str());
    const int xres = std::clamp(setup.InputXRes, TPdfPageSetup::MinInputRes, TPdfPageSetup::MaxInputRes);
    const int yres = std::clamp(setup.InputYRes, TPdfPageSetup::MinInputRes, TPdfPageSetup::MaxInputRes);
    const double left = PointsWithin(setup.MarginLeftPt, widthPt), right = PointsWithin(setup.MarginRightPt, widthPt);
    const double top = PointsWithin(setup.MarginTopPt, heightPt);
    const double bottom = PointsWithin(setup.MarginBottomPt, heightPt);
    FPage = std::make_unique<TDeviceContext>(TDeviceKind::Pdf, FSurface, DeviceUnits(widthPt, left, right, xres),
                                             DeviceUnits(heightPt, top, bottom, yres), xres, yres, 72.0 / xres,
                                             72.0 / yres, left, top);
    // The margins show too: the whole page, in device units.
    const int limit = FPage->CoordinateLimit();
    auto units = [limit](double points, int resolution) {
        return static_cast<int>(std::clamp(std::floor(points * resolution / 72.0), -double(limit), double(limit)));
    };
    FPage->SetVisible(
        TRect{units(-left, xres), units(-top, yres), units(widthPt - left, xres) + 1, units(heightPt - top, yres) + 1});
}

void TPdfDocument::NewPage() {
    if (!FSurface) return;
    // A page whose drawing failed would go out blank or half drawn.
    FPage->CheckDrawn("TPdfDocument::NewPage");
    cairo_show_page(FPage->Cairo());
    FPage->Restart();
}

void TPdfDocument::Close() {
    FPage.reset();
    if (FSurface) {
        cairo_surface_finish(FSurface);
        cairo_surface_destroy(FSurface);
    }
    FSurface = nullptr;
}

void TPdfDocument::EndDoc() {
    if (!FSurface) return;
    try {
        FPage->CheckDrawn("TPdfDocument::EndDoc");
    } catch (...) {
        Abort();
        throw;
    }
    // The page begun last goes out even when nothing was drawn on it: the
    // surface would leave a blank last page out, and a document of a blank
    // closing page would come out one page short.
    cairo_show_page(FPage->Cairo());
    FPage.reset();
    cairo_surface_finish(FSurface);
    const cairo_status_t finished = cairo_surface_status(FSurface);
    Close();
    // The surface fails with a write error when our sink refused; any other
    // status is cairo's own trouble in putting the drawing together.
    if (finished != CAIRO_STATUS_SUCCESS && !FWriteFailed) {
        Abort();
        throw EInvalidGraphicOperation(UnicodeString(u"Drawing failed in TPdfDocument::EndDoc (cairo: ") +
                                       AnsiToUnicode(AnsiString(cairo_status_to_string(finished))) + u")");
    }
    const bool written = finished == CAIRO_STATUS_SUCCESS && Flush() && (!FWriter || FWriter->Commit());
    FWriter.reset();
    if (!written) throw EFCreateError(UnicodeString(u"Cannot write file ") + AnsiToUnicode(FFileName));
}

void TPdfDocument::Abort() {
    Close();
    FPending.clear();
    if (FWriter) FWriter->Discard();
    FWriter.reset();
}
