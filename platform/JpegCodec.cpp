// libjpeg reports fatal errors through error_exit, which must not return.
// A C++ exception must not pass through libjpeg's C frames, so error_exit
// jumps back with longjmp into the function that started the work; those
// functions hold nothing that needs a destructor between setjmp and the
// jump, and raise the C++ exception only afterwards.
//
// Warnings are fatal too. libjpeg warns about damage it papers over (a
// file cut short is completed with grey rows, a damaged scan is skipped),
// and the picture keeps the file's bytes to embed them in a PDF as they
// are: a file that does not decode cleanly would reach the PDF as a stream
// that readers reject. Such a picture is refused when it is loaded.

#include <cairo.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "platform/Pictures.h"
#include "platform/detail/ImageCodecs.h"

namespace {

struct TJpegError {
    jpeg_error_mgr Manager;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JumpBack(j_common_ptr info) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    info->err->format_message(info, error->Message);
    longjmp(error->Jump, 1);
}

// Level -1 is a warning about damaged data; higher levels are traces.
void WarningIsFatal(j_common_ptr info, int level) {
    if (level < 0) JumpBack(info);
}

void QuietMessage(j_common_ptr) {}

void InitError(TJpegError& error) {
    jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JumpBack;
    error.Manager.emit_message = WarningIsFatal;
    error.Manager.output_message = QuietMessage;
    error.Message[0] = '\0';
}

// The decode proper; null when libjpeg gave up, warned or the picture is
// too big, with the reason in `why`.
cairo_surface_t* TryDecode(const unsigned char* data, unsigned long size, std::string& why) {
    jpeg_decompress_struct info;
    TJpegError error;
    cairo_surface_t* volatile image = nullptr;
    JSAMPLE* volatile row = nullptr;
    std::memset(&info, 0, sizeof info);
    InitError(error);
    info.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        std::free(row);
        if (image) cairo_surface_destroy(image);
        why = error.Message;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (static_cast<long long>(info.image_width) * info.image_height > MaxPicturePixels) {
        jpeg_destroy_decompress(&info);
        why = "the picture is too large";
        return nullptr;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        std::strcpy(error.Message, "no memory for the picture");
        longjmp(error.Jump, 1);
    }
    row = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(width) * info.output_components));
    if (!row) {
        std::strcpy(error.Message, "no memory for the picture");
        longjmp(error.Jump, 1);
    }
    unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<uint32_t*>(pixels + stride * y);
        for (int x = 0; x < width; ++x) {
            unsigned r, g, b;
            if (cmyk) {  // Adobe writes CMYK inverted
                const unsigned k = row[4 * x + 3];
                r = row[4 * x] * k / 255, g = row[4 * x + 1] * k / 255, b = row[4 * x + 2] * k / 255;
            } else {
                r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
            }
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    cairo_surface_mark_dirty(image);
    return image;
}

// The encode proper; false when libjpeg gave up. `*out` is malloc'ed.
bool TryEncode(cairo_surface_t* image, int quality, unsigned char** out, unsigned long* size) {
    jpeg_compress_struct info;
    TJpegError error;
    JSAMPLE* volatile row = nullptr;
    std::memset(&info, 0, sizeof info);
    InitError(error);
    info.err = &error.Manager;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(row);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    row = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(width) * 3));
    if (!row) longjmp(error.Jump, 1);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    while (info.next_scanline < info.image_height) {
        const auto* in = reinterpret_cast<const uint32_t*>(pixels + stride * info.next_scanline);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<JSAMPLE>((in[x] >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<JSAMPLE>((in[x] >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<JSAMPLE>(in[x] & 0xFF);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(row);
    return true;
}

}  // namespace

cairo_surface_t* DecodeJpeg(std::string_view file) {
    if (file.size() < 4 || static_cast<uint8_t>(file[0]) != 0xFF || static_cast<uint8_t>(file[1]) != 0xD8)
        throw EInvalidGraphic(u"JPEG image is not valid: no JPEG signature");
    std::string why;
    cairo_surface_t* image =
        TryDecode(reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()), why);
    if (!image) throw EInvalidGraphic(UnicodeString(u"JPEG image is not valid: ") + AnsiToUnicode(AnsiString(why)));
    return image;
}

std::string EncodeJpeg(cairo_surface_t* image, int quality) {
    cairo_surface_flush(image);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool done = TryEncode(image, quality, &out, &size);
    std::string bytes;
    if (done) bytes.assign(reinterpret_cast<const char*>(out), size);
    std::free(out);
    if (!done) throw EInvalidGraphic(u"JPEG image could not be encoded");
    return bytes;
}
