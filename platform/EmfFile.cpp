#include "platform/EmfFile.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/FileSystem.h"

namespace {

constexpr uint32_t EMR_HEADER = 1;
constexpr uint32_t EMR_EOF = 14;
constexpr uint32_t EMR_STRETCHDIBITS = 81;
constexpr uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t EmfVersion = 0x10000;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t DIB_RGB_COLORS = 0;
constexpr uint32_t HeaderSize = 108;  // with both header extensions
constexpr uint32_t StretchDiBitsSize = 80;
constexpr uint32_t BitmapInfoSize = 40;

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

}  // namespace

TEmfFile::TEmfFile(const AnsiString& fileName, const TRect& frame, const UnicodeString& description)
    : FFileName(fileName), FFrame(frame), FDescription(description) {}

TEmfFile::~TEmfFile() = default;

bool TEmfFile::Create() {
    // The folder must be there and the name must be a file we may write: the
    // same test a create makes, without leaving an empty file behind.
    const std::string path = SystemPath(FFileName);
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    if (!DirectoryExists(Utf8ToAnsi(folder.empty() ? "/" : folder))) {
        errno = ENOENT;
        return false;
    }
    if (DirectoryExists(FFileName)) {
        errno = EISDIR;
        return false;
    }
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
    return true;
}

bool TEmfFile::Close() {
    if (!FContext) return true;
    const std::string bytes = Encode(*FContext, FFrame, FDescription);
    FContext.reset();
    return ReplaceFileContents(FFileName, bytes);
}

std::string TEmfFile::Encode(const TDeviceContext& image, const TRect& frame, const UnicodeString& description) {
    cairo_surface_t* surface = image.Surface();
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t bitsSize = rowBytes * static_cast<uint32_t>(height);

    std::string out;
    // Header.
    const uint32_t descriptionChars = static_cast<uint32_t>(description.size());
    const uint32_t descriptionBytes = (descriptionChars * 2 + 3) & ~3u;
    Put32(out, EMR_HEADER);
    Put32(out, HeaderSize + descriptionBytes);
    PutRect(out, TRect{0, 0, width - 1, height - 1});
    PutRect(out, frame);
    Put32(out, EmfSignature);
    Put32(out, EmfVersion);
    const size_t totalAt = out.size();
    Put32(out, 0);  // nBytes, set at the end
    Put32(out, 3);  // nRecords
    Put16(out, 1);  // nHandles: the table's reserved entry
    Put16(out, 0);
    Put32(out, descriptionChars);
    Put32(out, descriptionChars ? HeaderSize : 0);
    Put32(out, 0);  // nPalEntries
    PutI32(out, ReferenceWidthPx);
    PutI32(out, ReferenceHeightPx);
    PutI32(out, ReferenceWidthMm);
    PutI32(out, ReferenceHeightMm);
    Put32(out, 0);  // no pixel format
    Put32(out, 0);
    Put32(out, 0);  // not OpenGL
    Put32(out, ReferenceWidthMm * 1000);
    Put32(out, ReferenceHeightMm * 1000);
    for (char16_t c : description) Put16(out, c);
    while (out.size() % 4) out += '\0';

    // The page's pixels, bottom-up 24-bit rows.
    Put32(out, EMR_STRETCHDIBITS);
    Put32(out, StretchDiBitsSize + BitmapInfoSize + bitsSize);
    PutRect(out, TRect{0, 0, width - 1, height - 1});
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, width);
    PutI32(out, height);
    Put32(out, StretchDiBitsSize);
    Put32(out, BitmapInfoSize);
    Put32(out, StretchDiBitsSize + BitmapInfoSize);
    Put32(out, bitsSize);
    Put32(out, DIB_RGB_COLORS);
    Put32(out, SRCCOPY);
    PutI32(out, width);
    PutI32(out, height);
    Put32(out, BitmapInfoSize);
    PutI32(out, width);
    PutI32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);  // BI_RGB
    Put32(out, bitsSize);
    PutI32(out, ReferencePpi * 10000 / 254);
    PutI32(out, ReferencePpi * 10000 / 254);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            out += static_cast<char>(p & 0xFF);
            out += static_cast<char>((p >> 8) & 0xFF);
            out += static_cast<char>((p >> 16) & 0xFF);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad) out += '\0';
    }

    // End.
    Put32(out, EMR_EOF);
    Put32(out, 20);
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, 20);
    Set32(out, totalAt, static_cast<uint32_t>(out.size()));
    return out;
}
