#pragma once
// A PDF file drawn page by page on a device context: cairo's PDF surface
// (which compresses its streams with zlib and embeds JPEG pictures as they
// are) writing through TAtomicFileWriter, so the file appears whole when the
// document ends, and an aborted or failed document leaves nothing behind
// (and an older file of that name as it was).
//
// The drawing code asks for an input resolution: the page's context has
// that many device units per inch, with its origin at the top-left margin.
//
// The set-up is taken within sensible bounds, so that any values give a
// page whose device size fits an int: the page within 1 to 14,400 points
// a side (the PDF's own limit), each margin within 0 and the page's extent
// (the drawable area keeps at least one point), the input resolution within
// 1 to 9,600 units per inch. Values outside are clamped, not refused.
//
// Failures are told apart: a drawing that put the page's cairo context
// into its error state raises EInvalidGraphicOperation (DeviceContext.h)
// at the next page or the end, and nothing is written; a file that cannot
// be made or written raises EFCreateError.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/DeviceContext.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

struct TPdfPageSetup {
    static constexpr double MaxPagePt = 14400;
    static constexpr int MinInputRes = 1;
    static constexpr int MaxInputRes = 9600;

    double WidthPt = 595.28;  // A4
    double HeightPt = 841.89;
    double MarginLeftPt = 0, MarginTopPt = 0, MarginRightPt = 0, MarginBottomPt = 0;
    int InputXRes = 96;
    int InputYRes = 96;
};

// Texts of the document's information dictionary, UTF-8.
struct TPdfMetadata {
    std::string Title;
    std::string Author;
    std::string Creator;
};

class TPdfDocument {
public:
    explicit TPdfDocument(const AnsiString& fileName);
    // A document streamed to a sink instead of a file (a print job): the sink
    // gets the bytes in blocks and answers false when they could not go out,
    // which fails the document. Abort cannot call back what the sink has
    // taken; its receiver must drop it.
    using TSink = std::function<bool(std::string_view bytes)>;
    explicit TPdfDocument(TSink sink);
    ~TPdfDocument();  // an unfinished document is discarded
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    // Opens the temporary file and the first page; EFCreateError when the
    // file cannot be made.
    void BeginDoc(const TPdfPageSetup& setup, const TPdfMetadata& metadata);
    bool Active() const { return FSurface != nullptr; }
    // The current page's context (null when not active).
    TDeviceContext* Page() const { return FPage.get(); }
    // EInvalidGraphicOperation when drawing on the page failed.
    void NewPage();
    // Finishes the file and puts it in place; EInvalidGraphicOperation when
    // drawing failed, EFCreateError when writing failed (either way the
    // document is dropped and nothing is left at the name).
    void EndDoc();
    // Drops the document: nothing is written.
    void Abort();

private:
    void Close();

    AnsiString FFileName;
    TSink FSink;
    std::unique_ptr<TAtomicFileWriter> FWriter;
    cairo_surface_t* FSurface = nullptr;
    std::unique_ptr<TDeviceContext> FPage;
    bool FWriteFailed = false;
    // cairo hands over its output in small pieces: they go to the file in
    // blocks.
    std::string FPending;
    bool Flush();
    friend struct TPdfWriteSink;
};
