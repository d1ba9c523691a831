/*
 * Turns the bytes of a BMP file into a cairo RGB24 surface and writes a surface back out as an
 * uncompressed 24-bit BMP. Decoding runs in a fixed order: header, size, channel masks, palette,
 * then the extent of the pixel data, and the surface is created once these have passed. A file it
 * does not accept ends in Refuse, which throws EInvalidGraphic. Both directions handle the
 * little-endian fields byte by byte, pad rows to four bytes and flip between bottom-up file rows
 * and top-down surface rows.
 */
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Pictures.h"
#include "platform/detail/ImageCodecs.h"

namespace {

// Never returns, so a caller may treat the code after a failed check as unreachable; DecodeBmp
// leaves width, height and bitCount unset on that path.
[[noreturn]] void Refuse(const char16_t* why) {
    throw EInvalidGraphic(UnicodeString(u"Bitmap image is not valid: ") + why);
}

// Each byte goes through uint8_t because a plain char may be signed and would smear its sign over
// the higher bits. The top byte is widened to uint32_t before its shift, which would overflow an
// int.
uint32_t U32(std::string_view b, size_t at) {
    if (at + 4 > b.size()) Refuse(u"truncated header");
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
           (static_cast<uint8_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
uint16_t U16(std::string_view b, size_t at) {
    if (at + 2 > b.size()) Refuse(u"truncated header");
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// The value of `mask`'s bits in `pixel`, spread to 0 … 255.
int Channel(uint32_t pixel, uint32_t mask) {
    // An absent mask gives 0, and the shift search below needs at least one set bit to stop.
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & (1u << shift))) ++shift;
    const uint32_t max = mask >> shift;
    // Scaling by the mask's own maximum makes a full channel exactly 255. For mask 0x7C00 the
    // shift is 10 and the maximum 31, so a field of 16 becomes 16 * 255 / 31 = 131.
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

cairo_surface_t* DecodeBmp(std::string_view file) {
    // 26 bytes are the 14-byte file header plus the smallest header accepted, 12 bytes.
    if (file.size() < 26 || file[0] != 'B' || file[1] != 'M') Refuse(u"no BMP signature");
    const uint32_t dataOffset = U32(file, 10);
    const uint32_t headerSize = U32(file, 14);
    int64_t width, height;
    int bitCount;
    uint32_t compression = 0, colorsUsed = 0;
    size_t paletteAt = 14 + headerSize;
    int paletteEntry = 4;
    if (headerSize == 12) {  // the old core header
        width = U16(file, 18);
        height = static_cast<int16_t>(U16(file, 20));
        bitCount = U16(file, 24);
        paletteEntry = 3;
    } else if (headerSize >= 40) {
        // Read as signed, since a negative height is meaningful and a negative width has to be
        // caught by the size check.
        width = static_cast<int32_t>(U32(file, 18));
        height = static_cast<int32_t>(U32(file, 22));
        bitCount = U16(file, 28);
        compression = U32(file, 30);
        colorsUsed = U32(file, 46);
    } else {
        Refuse(u"unknown header");
    }
    // A negative height says the first stored row is the top one; otherwise rows are stored from
    // the bottom up.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // Both factors are 64-bit and come from fields of at most 32 bits, so the product cannot
    // overflow before it is compared.
    if (width <= 0 || height <= 0 || width * height > MaxPicturePixels) Refuse(u"bad size");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        Refuse(u"unsupported bit count");
    uint32_t masks[3] = {0, 0, 0};
    if (compression == 3 && (bitCount == 16 || bitCount == 32)) {
        // Bit fields: in the V4/V5 header or right after the plain one.
        const size_t at = headerSize >= 52 ? 54 : 14 + headerSize;
        for (int i = 0; i < 3; ++i) masks[i] = U32(file, at + 4 * i);
        if (headerSize < 52) paletteAt += 12;
    } else if (compression != 0) {
        Refuse(u"compressed bitmaps are not supported");
    } else if (bitCount == 16) {
        // Without explicit masks, 16-bit pixels hold five bits per channel and the top bit is
        // ignored.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bitCount == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        // Zero colours used means a full palette, so 16 entries at 4 bits per pixel.
        size_t count = colorsUsed ? colorsUsed : (1u << bitCount);
        if (count > 256) Refuse(u"bad palette");
        for (size_t i = 0; i < count; ++i) {
            const size_t at = paletteAt + i * paletteEntry;
            if (at + 3 > file.size()) Refuse(u"truncated palette");
            // Entries are stored blue, green, red; packing them as 0xRRGGBB here lets the pixel
            // loop copy them unchanged.
            palette.push_back((static_cast<uint8_t>(file[at + 2]) << 16) | (static_cast<uint8_t>(file[at + 1]) << 8) |
                              static_cast<uint8_t>(file[at]));
        }
    }
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which round up to
    // 128, or 16 bytes.
    const size_t rowBytes = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (dataOffset > file.size() || rowBytes * static_cast<size_t>(height) > file.size() - dataOffset)
        Refuse(u"truncated pixel data");

    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
    // cairo reports failure through a surface in an error state, not a null pointer; it is
    // released before Refuse throws.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        Refuse(u"out of memory");
    }
    unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int64_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(file.data() + dataOffset + rowBytes * y);
        auto* out = reinterpret_cast<uint32_t*>(pixels + stride * (topDown ? y : height - 1 - y));
        for (int64_t x = 0; x < width; ++x) {
            uint32_t rgb = 0;
            if (bitCount <= 8) {
                const int perByte = 8 / bitCount;
                // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x = 0 shifts
                // by 4 and x = 1 by 0.
                const int shift = 8 - bitCount * (1 + static_cast<int>(x % perByte));
                const unsigned index = (row[x / perByte] >> shift) & ((1u << bitCount) - 1);
                // An index past a short palette is drawn black.
                rgb = index < palette.size() ? palette[index] : 0;
            } else if (bitCount == 24) {
                rgb = (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
            } else {
                uint32_t value = 0;
                const int bytes = bitCount / 8;
                for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(row[bytes * x + i]) << (8 * i);
                rgb = (Channel(value, masks[0]) << 16) | (Channel(value, masks[1]) << 8) | Channel(value, masks[2]);
            }
            out[x] = 0xFF000000u | rgb;
        }
    }
    // The pixels were written behind cairo's back, so it must be told to drop anything cached. The
    // caller owns the returned surface.
    cairo_surface_mark_dirty(image);
    return image;
}

std::string EncodeBmp(cairo_surface_t* image) {
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    const size_t rowBytes = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    const size_t dataSize = rowBytes * height;
    std::string out;
    out.reserve(54 + dataSize);
    out += "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the pixel offset
    // written below.
    Put(out, static_cast<uint32_t>(54 + dataSize), 4);
    Put(out, 0, 4);
    Put(out, 54, 4);
    Put(out, 40, 4);
    Put(out, static_cast<uint32_t>(width), 4);
    // A positive height declares bottom-up rows, which the loop below must match.
    Put(out, static_cast<uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, 24, 2);
    Put(out, 0, 4);
    Put(out, static_cast<uint32_t>(dataSize), 4);
    Put(out, 3780, 4);  // 96 pixels per inch
    Put(out, 3780, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        // Takes four bytes per pixel, as in RGB24; the top byte is not written out.
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + stride * y);
        size_t written = 0;
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<char>(row[x] & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 8) & 0xFF));
            out.push_back(static_cast<char>((row[x] >> 16) & 0xFF));
            written += 3;
        }
        out.append(rowBytes - written, '\0');
    }
    return out;
}
