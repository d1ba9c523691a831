#include "platform/PdfDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>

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
    FSurface = cairo_pdf_surface_create_for_stream(TPdfWriteSink::Write, this, setup.WidthPt, setup.HeightPt);
    if (cairo_surface_status(FSurface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(FSurface);
        FSurface = nullptr;
        FWriter.reset();
        throw EOutOfMemory(u"Cannot create a PDF surface");
    }
    if (!metadata.Title.empty()) cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_TITLE, metadata.Title.c_str());
    if (!metadata.Author.empty())
        cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_AUTHOR, metadata.Author.c_str());
    if (!metadata.Creator.empty())
        cairo_pdf_surface_set_metadata(FSurface, CAIRO_PDF_METADATA_CREATOR, metadata.Creator.c_str());
    const int xres = setup.InputXRes > 0 ? setup.InputXRes : 96;
    const int yres = setup.InputYRes > 0 ? setup.InputYRes : 96;
    const double areaWidthPt = setup.WidthPt - setup.MarginLeftPt - setup.MarginRightPt;
    const double areaHeightPt = setup.HeightPt - setup.MarginTopPt - setup.MarginBottomPt;
    const int width = static_cast<int>(std::ceil(std::max(areaWidthPt, 1.0) * xres / 72.0));
    const int height = static_cast<int>(std::ceil(std::max(areaHeightPt, 1.0) * yres / 72.0));
    FPage = std::make_unique<TDeviceContext>(TDeviceKind::Pdf, FSurface, width, height, xres, yres, 72.0 / xres,
                                             72.0 / yres, setup.MarginLeftPt, setup.MarginTopPt);
}

void TPdfDocument::NewPage() {
    if (!FSurface) return;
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
    const cairo_status_t drawn = cairo_status(FPage->Cairo());
    Close();
    const bool written = drawn == CAIRO_STATUS_SUCCESS && Flush() && (!FWriter || FWriter->Commit());
    FWriter.reset();
    if (!written) throw EFCreateError(UnicodeString(u"Cannot write file ") + AnsiToUnicode(FFileName));
}

void TPdfDocument::Abort() {
    Close();
    FPending.clear();
    if (FWriter) FWriter->Discard();
    FWriter.reset();
}
