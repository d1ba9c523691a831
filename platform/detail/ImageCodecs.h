#pragma once
// Private to the picture files: the BMP and JPEG codecs. Decoders give a
// new 24-bit cairo image (the caller destroys it) or raise EInvalidGraphic;
// a damaged file never yields part of a picture.

#include <string>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

// Pictures larger than this many pixels are refused before any memory is
// taken for them: a damaged header must not ask for gigabytes.
constexpr long long MaxPicturePixels = 64LL * 1024 * 1024;

cairo_surface_t* DecodeBmp(std::string_view file);
// A 24-bit bottom-up BMP file of the image.
std::string EncodeBmp(cairo_surface_t* image);

cairo_surface_t* DecodeJpeg(std::string_view file);
std::string EncodeJpeg(cairo_surface_t* image, int quality);
