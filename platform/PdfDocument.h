#pragma once
// A PDF file drawn page by page on a device context: cairo's PDF surface
// (which compresses its streams with zlib and embeds JPEG pictures as they
// are) writing through TAtomicFileWriter, so the file appears whole when the
// document ends, and an aborted or failed document leaves nothing behind
// (and an older file of that name as it was).
//
// The drawing code asks for an input resolution: the page's context has
// that many device units per inch, with its origin at the top-left margin.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/DeviceContext.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

struct TPdfPageSetup {
    double WidthPt = 595.28;   // A4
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
    void NewPage();
    // Finishes the file and puts it in place; EFCreateError when writing
    // failed (nothing is then left at the name).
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
