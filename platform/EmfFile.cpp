/*
 * Collects a drawing on an in-memory image and writes it as one metafile when closed. Create
 * checks the target, makes a white image context and hooks a TEmfRecords to it, so that drawing on
 * the context can leave both pixels and records. Close takes the records if they are complete and
 * otherwise a bitmap of the pixels, wraps either in the header and end record through Metafile,
 * and replaces the file. Without a Close nothing is written.
 */
#include "platform/EmfFile.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/FileSystem.h"
#include "platform/detail/EmfRecords.h"

namespace {

constexpr uint32_t EMR_HEADER = 1;
constexpr uint32_t EMR_EOF = 14;
constexpr uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t EmfVersion = 0x10000;
constexpr uint32_t HeaderSize = 108;  // with both header extensions

// Lowest byte first, whatever the host's byte order: 0x464D4520 comes out as 20 45 4D 46, the text
// " EMF".
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutI32(std::string& out, int32_t v) { Put32(out, static_cast<uint32_t>(v)); }
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void PutRect(std::string& out, const TRect& r) {
    PutI32(out, r.Left);
    PutI32(out, r.Top);
    PutI32(out, r.Right);
    PutI32(out, r.Bottom);
}
void Set32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A whole metafile: the header, `records` (`count` of them) and the end.
std::string Metafile(int width, int height, const TRect& frame, const UnicodeString& description,
                     const std::string& records, uint32_t count, uint16_t handles) {
    std::string out;
    const uint32_t descriptionChars = static_cast<uint32_t>(description.size());
    // Two bytes a character, rounded up to a multiple of four: 5 characters take 10 bytes and are
    // stored in 12, giving a header record of 120.
    const uint32_t descriptionBytes = (descriptionChars * 2 + 3) & ~3u;
    Put32(out, EMR_HEADER);
    Put32(out, HeaderSize + descriptionBytes);
    PutRect(out, TRect{0, 0, width - 1, height - 1});
    PutRect(out, frame);
    Put32(out, EmfSignature);
    Put32(out, EmfVersion);
    const size_t totalAt = out.size();
    Put32(out, 0);          // nBytes, set at the end
    Put32(out, count + 2);  // nRecords: with the header and the end
    Put16(out, handles);    // nHandles, the table's reserved entry among them
    Put16(out, 0);
    Put32(out, descriptionChars);
    Put32(out, descriptionChars ? HeaderSize : 0);
    Put32(out, 0);  // nPalEntries
    PutI32(out, TEmfFile::ReferenceWidthPx);
    PutI32(out, TEmfFile::ReferenceHeightPx);
    PutI32(out, TEmfFile::ReferenceWidthMm);
    PutI32(out, TEmfFile::ReferenceHeightMm);
    Put32(out, 0);  // no pixel format
    Put32(out, 0);
    Put32(out, 0);  // not OpenGL
    Put32(out, TEmfFile::ReferenceWidthMm * 1000);
    Put32(out, TEmfFile::ReferenceHeightMm * 1000);
    for (char16_t c : description) Put16(out, c);
    while (out.size() % 4) out += '\0';

    out += records;

    Put32(out, EMR_EOF);
    Put32(out, 20);
    Put32(out, 0);
    Put32(out, 16);
    // The end record repeats its own size as its last field, so that a reader can find its start
    // from the end of the file.
    Put32(out, 20);
    Set32(out, totalAt, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace

TEmfFile::TEmfFile(const AnsiString& fileName, const TRect& frame, const UnicodeString& description)
    : FFileName(fileName), FFrame(frame), FDescription(description) {}

TEmfFile::~TEmfFile() {
    // FRecords is declared after FContext and so is destroyed first; the context must let go of it
    // before that.
    if (FContext) FContext->SetRecorder(nullptr);
}

bool TEmfFile::Create() {
    // The folder must be there and the name must be a file we may write: the
    // same test a create makes, without leaving an empty file behind.
    const std::string path = SystemPath(FFileName);
    // A bare name is looked up in the current folder; "/a.emf" gives an empty folder part, which
    // the next line turns into the root.
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    if (!DirectoryExists(Utf8ToAnsi(folder.empty() ? "/" : folder))) {
        errno = ENOENT;
        return false;
    }
    if (DirectoryExists(FFileName)) {
        errno = EISDIR;
        return false;
    }
    // Hundredths of a millimetre to pixels, 2540 to the inch, multiplied before dividing to keep
    // precision: 21000 gives 793. An empty frame still gets one pixel.
    const int width = std::max(1, (FFrame.Right - FFrame.Left) * ReferencePpi / 2540);
    const int height = std::max(1, (FFrame.Bottom - FFrame.Top) * ReferencePpi / 2540);
    FContext = TDeviceContext::CreateImage(width, height, ReferencePpi, ReferencePpi);
    // A metafile's page starts white, as paper does.
    cairo_t* cr = FContext->Cairo();
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
    FRecords = std::make_unique<TEmfRecords>();
    FContext->SetRecorder(FRecords.get());
    return true;
}

bool TEmfFile::Close() {
    if (!FContext) return true;
    // Encoding comes before the release below, because both forms read the context.
    const std::string bytes = KeepsRecords() ? EncodeRecords() : Encode(*FContext, FFrame, FDescription);
    FContext->SetRecorder(nullptr);
    FContext.reset();
    FRecords.reset();
    return ReplaceFileContents(FFileName, bytes);
}

std::string TEmfFile::Encode(const TDeviceContext& image, const TRect& frame, const UnicodeString& description) {
    const TRect whole = image.Bounds();
    // The bitmap is the only record and creates no objects, so the handle count is just the
    // reserved entry.
    return Metafile(whole.Width(), whole.Height(), frame, description, EmfStretchDiBits(whole, image), 1, 1);
}

bool TEmfFile::KeepsRecords() const { return FRecords && FRecords->Complete(); }

std::string TEmfFile::EncodeRecords() const {
    const TRect whole = FContext->Bounds();
    // The page starts white, as the context did.
    TEmfRecords page;
    // The fill goes in front of the recorded drawing, which would otherwise be painted over; the
    // header needs the sum of both counts.
    page.Fill(whole, clWhite);
    return Metafile(whole.Width(), whole.Height(), FFrame, FDescription, page.Bytes() + FRecords->Bytes(),
                    page.Count() + FRecords->Count(), TEmfRecords::Handles);
}
