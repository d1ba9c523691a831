/*
 * Loads, saves, draws and copies pictures held as cairo surfaces, and keeps one of them in an
 * owning holder. Files and streams are turned into pixels by the decoders, and the drawing methods
 * scale the result into a rectangle of a canvas. TPicture chooses the graphic's class from a file
 * extension or a stored class name, fills the new object first and only then takes it over, so a
 * failed load leaves the previous graphic in place. Changes travel upwards: a graphic calls
 * Changed, and its OnChange handler passes that on to the picture holding it.
 */
#include "platform/Pictures.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/FileSystem.h"
#include "platform/detail/ImageCodecs.h"

namespace {

// Binary mode keeps the bytes as they are, which the decoders depend on.
std::string ReadWholeFile(const AnsiString& fileName) {
    std::ifstream in(SystemPath(fileName), std::ios::binary);
    if (!in) throw EFOpenError(UnicodeString(u"Cannot open file ") + AnsiToUnicode(fileName));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result includes the dot: "a/B.JPG" gives ".jpg". A dot before the last slash belongs to a
// folder, so "pics.old/photo" gives an empty string.
std::string LowerExtension(const AnsiString& fileName) {
    const auto dot = fileName.find_last_of('.');
    const auto slash = fileName.find_last_of("\\/");
    if (dot == AnsiString::npos || (slash != AnsiString::npos && slash > dot)) return {};
    std::string ext = fileName.substr(dot);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// cairo hands over the PNG in pieces; closure is the std::string that gathers them.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Paints `image` (width × height pixels) scaled into `rect` of the canvas.
void PaintImage(TCanvas* canvas, const TRect& rect, cairo_surface_t* image, int width, int height) {
    // A scale of zero would put the context into its error state.
    if (rect.IsEmpty() || width <= 0 || height <= 0) return;
    cairo_t* cairo = canvas->Handle()->Cairo();
    // The clip, the transform and the source set below would otherwise stay on the caller's
    // canvas.
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_clip(cairo);
    cairo_translate(cairo, rect.Left, rect.Top);
    // Scaling comes after the translation, so the rectangle's corner is not scaled itself. A
    // 100-pixel-wide image in a rectangle 200 wide gets a factor of 2.
    cairo_scale(cairo, static_cast<double>(rect.Width()) / width, static_cast<double>(rect.Height()) / height);
    cairo_set_source_surface(cairo, image, 0, 0);
    // Enlarged pixels stay sharp, as the platform's block copies keep them.
    const bool enlarged = rect.Width() >= width && rect.Height() >= height;
    // The filter belongs to the source pattern, so it can only be set once the surface has become
    // the source.
    cairo_pattern_set_filter(cairo_get_source(cairo), enlarged ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

}  // namespace

// ---- graphic --------------------------------------------------------------

void TGraphic::SetTransparent(bool transparent) {
    if (transparent == FTransparent) return;
    FTransparent = transparent;
    Changed();
}

void TGraphic::LoadFromFile(const AnsiString& fileName) { LoadFromStream(ReadWholeFile(fileName)); }

void TGraphic::SaveToFile(const AnsiString& fileName) const {
    if (!ReplaceFileContents(fileName, SaveToStream()))
        throw EFCreateError(UnicodeString(u"Cannot create file ") + AnsiToUnicode(fileName));
}

// Reads one length-prefixed block from the front of data and moves the view past it. If loading
// throws, the view has not moved.
void TGraphic::ReadData(std::string_view& data) {
    if (data.size() < 4) throw EInvalidGraphic(u"Picture data is truncated");
    uint32_t length = 0;
    // The length is little-endian: bytes 10 01 00 00 in hex give 0x110, or 272. Going through
    // uint8_t stops bytes above 7F from being sign-extended.
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
    // Compared with the size less 4, which cannot go below zero after the first check; adding 4 to
    // length could wrap where size_t has 32 bits.
    if (length > data.size() - 4) throw EInvalidGraphic(u"Picture data is truncated");
    LoadFromStream(data.substr(4, length));
    data.remove_prefix(4 + length);
}

// Writes the block that ReadData takes apart: four length bytes, lowest first, then the encoded
// picture.
std::string TGraphic::WriteData() const {
    const std::string file = SaveToStream();
    std::string out;
    const auto length = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    return out + file;
}

// ---- bitmap ---------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::~TBitmap() = default;

// Makes the drawing context on first need. An empty bitmap gets one of 1 by 1 while FWidth and
// FHeight stay 0. An existing canvas is pointed at the new context, so a TCanvas pointer handed
// out earlier keeps working after a resize.
void TBitmap::EnsureContext() {
    if (FContext) return;
    FContext = TDeviceContext::CreateImage(std::max(FWidth, 1), std::max(FHeight, 1));
    if (FCanvas) FCanvas->SetHandle(FContext.get());
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the pixels and sends no notification. Code that wants a fresh
    // surface must therefore set the size to zero first, as Assign and LoadFromStream do.
    if (width == FWidth && height == FHeight) return;
    // Moving the context out makes EnsureContext build a new one, while the old one lives on to
    // the end of the method as the source of the copy. The old picture lands at the top left, and
    // what no longer fits is cut off.
    auto old = std::move(FContext);
    FWidth = width;
    FHeight = height;
    EnsureContext();
    if (old) {
        cairo_t* cairo = FContext->Cairo();
        cairo_save(cairo);
        cairo_set_source_surface(cairo, old->Surface(), 0, 0);
        // SOURCE replaces the target's pixels instead of blending over them.
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cairo);
        cairo_restore(cairo);
    }
    Changed();
}

// The canvas is made on first use and stays owned by the bitmap.
TCanvas* TBitmap::Canvas() {
    EnsureContext();
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>(FContext.get());
    return FCanvas.get();
}

// Null for an empty bitmap even when its 1 by 1 context exists.
cairo_surface_t* TBitmap::Surface() const { return Empty() || !FContext ? nullptr : FContext->Surface(); }

// A fixed colour wins; otherwise the bottom-left pixel decides, so in a bitmap 16 high it is the
// one at (0, 15). Fixed mode with the colour still at clDefault also takes that pixel.
TColor TBitmap::TransparentColor() const {
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
    if (Empty() || !FContext) return clDefault;
    // A temporary canvas does the reading, as this const method cannot rely on FCanvas having been
    // made.
    TCanvas reader(FContext.get());
    return reader.Pixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    FTransparentColor = color;
    // Colour and mode move together: setting clDefault goes back to automatic mode.
    FTransparentMode = color == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    if (mode == FTransparentMode) return;
    FTransparentMode = mode;
    // The fixed colour is forgotten here, so a later return to tmFixed uses the bottom-left pixel
    // until a new colour is set.
    if (mode == tmAuto) FTransparentColor = clDefault;
    Changed();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty() || !FContext || !canvas->Handle()) return;
    if (!FTransparent) return PaintImage(canvas, rect, FContext->Surface(), FWidth, FHeight);
    // A copy in which the transparent colour has no coverage.
    const TColor key = ColorToRGB(TransparentColor());
    // Rebuilds the colour in the surface's pixel order, red in the high bits: red 255, green 128,
    // blue 0 gives 0xFF8000.
    const uint32_t keyPixel = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
    cairo_surface_t* source = FContext->Surface();
    // Pending drawing must reach the pixel memory before it is read directly;
    // cairo_surface_mark_dirty below is the counterpart after writing.
    cairo_surface_flush(source);
    cairo_surface_t* masked = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth, FHeight);
    // Rows are found by stride, as cairo may pad them beyond four bytes per pixel.
    const int inStride = cairo_image_surface_get_stride(source);
    const int outStride = cairo_image_surface_get_stride(masked);
    const unsigned char* in = cairo_image_surface_get_data(source);
    unsigned char* out = cairo_image_surface_get_data(masked);
    for (int y = 0; y < FHeight; ++y) {
        const auto* inRow = reinterpret_cast<const uint32_t*>(in + inStride * y);
        auto* outRow = reinterpret_cast<uint32_t*>(out + outStride * y);
        for (int x = 0; x < FWidth; ++x) {
            const uint32_t rgb = inRow[x] & 0xFFFFFFu;
            // ARGB32 holds premultiplied colour, so a transparent pixel must be zero throughout,
            // and an opaque one can take its colour unscaled. The source's top byte is ignored in
            // the comparison.
            outRow[x] = rgb == keyPixel ? 0 : (0xFF000000u | rgb);
        }
    }
    cairo_surface_mark_dirty(masked);
    PaintImage(canvas, rect, masked, FWidth, FHeight);
    cairo_surface_destroy(masked);
}

void TBitmap::Assign(const TPersistent* source) {
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        // Without this test the reset below would destroy the very pixels to be copied.
        if (bitmap == this) return;
        // With the size at zero and no context, SetSize neither returns early for an equal size
        // nor copies the old picture across.
        FContext.reset();
        FWidth = FHeight = 0;
        SetSize(bitmap->FWidth, bitmap->FHeight);
        if (bitmap->FContext && !bitmap->Empty()) {
            cairo_t* cairo = FContext->Cairo();
            cairo_save(cairo);
            cairo_set_source_surface(cairo, bitmap->FContext->Surface(), 0, 0);
            cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cairo);
            cairo_restore(cairo);
        }
        FTransparent = bitmap->FTransparent;
        FTransparentColor = bitmap->FTransparentColor;
        FTransparentMode = bitmap->FTransparentMode;
        // SetSize may have notified already, but before the pixels and the transparency settings
        // were in place.
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::LoadFromStream(std::string_view bytes) {
    // Decoding comes first, so an exception from it leaves the present picture untouched. The
    // decoded surface is owned here and released once it has been copied.
    cairo_surface_t* image = DecodeBmp(bytes);
    FContext.reset();
    FWidth = FHeight = 0;
    SetSize(cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
    cairo_t* cairo = FContext->Cairo();
    cairo_save(cairo);
    cairo_set_source_surface(cairo, image, 0, 0);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(image);
    Changed();
}

std::string TBitmap::SaveToStream() const {
    if (Empty() || !FContext) return {};
    return EncodeBmp(FContext->Surface());
}

bool TBitmap::SaveToPng(const AnsiString& fileName) const {
    if (Empty() || !FContext) return false;
    std::string png;
    // The PNG is built in memory, so an encoding failure never touches the file.
    if (cairo_surface_write_to_png_stream(FContext->Surface(), AppendToString, &png) != CAIRO_STATUS_SUCCESS)
        return false;
    return ReplaceFileContents(fileName, png);
}

// ---- JPEG image -----------------------------------------------------------

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() { Reset(); }

// Frees the surface and the stored bytes but keeps FQuality, and does not notify; callers call
// Changed themselves where it is needed.
void TJPEGImage::Reset() {
    if (FSurface) cairo_surface_destroy(FSurface);
    FSurface = nullptr;
    FJpeg.clear();
    FWidth = FHeight = 0;
}

// Takes effect at the next encoding from a bitmap; bytes already held are not recompressed.
void TJPEGImage::SetCompressionQuality(int quality) { FQuality = std::clamp(quality, 1, 100); }

void TJPEGImage::LoadFromStream(std::string_view bytes) {
    cairo_surface_t* image = DecodeJpeg(bytes);
    // Reset clears FJpeg, so bytes must not be a view of this object's own FJpeg. Assign keeps to
    // that by returning early for itself.
    Reset();
    FSurface = image;
    FJpeg.assign(bytes);
    FWidth = cairo_image_surface_get_width(image);
    FHeight = cairo_image_surface_get_height(image);
    // The PDF and other vector surfaces embed these bytes instead of pixels.
    auto* copy = new std::string(FJpeg);
    // The surface gets its own heap copy because a cairo surface is reference-counted and may
    // outlive this object or its next Reset. The callback deletes the copy when cairo lets go of
    // it.
    cairo_surface_set_mime_data(
        FSurface, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(copy->data()), copy->size(),
        [](void* data) { delete static_cast<std::string*>(data); }, copy);
    Changed();
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty() || !canvas->Handle()) return;
    PaintImage(canvas, rect, FSurface, FWidth, FHeight);
}

void TJPEGImage::Assign(const TPersistent* source) {
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(source)) {
        if (jpeg == this) return;
        // An empty source has no bytes to decode, so it is handled as a plain clear.
        if (jpeg->Empty()) {
            Reset();
            Changed();
            return;
        }
        FQuality = jpeg->FQuality;
        // Passes on the compressed bytes, so copying between JPEG images loses no quality.
        LoadFromStream(jpeg->FJpeg);
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        if (bitmap->Empty() || !bitmap->Surface()) {
            Reset();
            Changed();
            return;
        }
        // The bitmap is compressed at the current quality and decoded again, so the pixels shown
        // are those the stored JPEG really gives.
        LoadFromStream(EncodeJpeg(bitmap->Surface(), FQuality));
        return;
    }
    TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) const {
    auto* bitmap = dynamic_cast<TBitmap*>(dest);
    if (!bitmap) return TGraphic::AssignTo(dest);
    // Going through zero forces a resize even at equal dimensions and keeps the bitmap's old
    // picture from being carried over. When this image is empty the second call changes nothing
    // and the bitmap stays empty.
    bitmap->SetSize(0, 0);
    bitmap->SetSize(FWidth, FHeight);
    if (Empty()) return;
    cairo_t* cairo = bitmap->Canvas()->Handle()->Cairo();
    cairo_save(cairo);
    cairo_set_source_surface(cairo, FSurface, 0, 0);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

// ---- metafile --------------------------------------------------------------

TMetafile::TMetafile(int width, int height, int ppiX, int ppiY)
    : FWidth(std::max(width, 1)),
      FHeight(std::max(height, 1)),
      FContext(TDeviceContext::CreateRecording(FWidth, FHeight, ppiX, ppiY)),
      FCanvas(std::make_unique<TCanvas>(FContext.get())) {}

TMetafile::~TMetafile() = default;

// Replays the recorded drawing under the new scale rather than stretching pixels. The constructor
// keeps both dimensions at 1 or more, so the divisions are sound.
void TMetafile::Draw(TCanvas* canvas, const TRect& rect) {
    if (!canvas->Handle() || rect.IsEmpty()) return;
    cairo_surface_flush(FContext->Surface());
    cairo_t* cairo = canvas->Handle()->Cairo();
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.Left, rect.Top, rect.Width(), rect.Height());
    cairo_clip(cairo);
    cairo_translate(cairo, rect.Left, rect.Top);
    cairo_scale(cairo, static_cast<double>(rect.Width()) / FWidth, static_cast<double>(rect.Height()) / FHeight);
    cairo_set_source_surface(cairo, FContext->Surface(), 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

void TMetafile::LoadFromStream(std::string_view) { throw EInvalidGraphic(u"Metafiles are not read from files"); }

// ---- picture --------------------------------------------------------------

std::unique_ptr<TGraphic> CreateGraphicByClassName(std::string_view className) {
    // These are the names WriteData stores, matched with their exact case. Other classes give
    // null, and so TPicture cannot copy a TMetafile.
    if (className == "TBitmap") return std::make_unique<TBitmap>();
    if (className == "TIcon") return std::make_unique<TIcon>();
    if (className == "TJPEGImage") return std::make_unique<TJPEGImage>();
    return nullptr;
}

TPicture::~TPicture() = default;

// Takes ownership and destroys the graphic held before, which ends pointers to it; null clears the
// picture. The handler is attached after the graphic was filled, so loading leads to one
// notification rather than several.
void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
    FGraphic = std::move(graphic);
    if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

// The caller keeps its graphic: a new object of the same class is filled through Assign and taken
// over.
void TPicture::SetGraphic(const TGraphic* graphic) {
    if (!graphic) return Take(nullptr);
    auto copy = CreateGraphicByClassName(graphic->ClassName());
    if (!copy) throw EInvalidGraphic(UnicodeString(u"Unknown picture class ") + AnsiToUnicode(graphic->ClassName()));
    copy->Assign(graphic);
    Take(std::move(copy));
}

// Not a plain getter: a graphic of another class, or none, is replaced by an empty bitmap, so a
// JPEG held here is lost. The pointer lasts until the picture takes another graphic.
TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
    Take(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(const TPersistent* source) {
    if (!source) return SetGraphic(nullptr);
    if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
        if (picture == this) return;
        // A source picture without a graphic passes null, which clears this one.
        return SetGraphic(picture->FGraphic.get());
    }
    if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) return SetGraphic(graphic);
    TPersistent::Assign(source);
}

void TPicture::LoadFromFile(const AnsiString& fileName) {
    const std::string ext = LowerExtension(fileName);
    std::unique_ptr<TGraphic> graphic;
    // The extension alone picks the decoder; the file's contents are not examined. Names without
    // an extension are refused along with unknown ones.
    if (ext == ".bmp") graphic = std::make_unique<TBitmap>();
    if (ext == ".jpg" || ext == ".jpeg") graphic = std::make_unique<TJPEGImage>();
    if (!graphic) throw EInvalidGraphic(UnicodeString(u"Unknown picture file extension ") + AnsiToUnicode(ext));
    graphic->LoadFromFile(fileName);
    Take(std::move(graphic));
}

void TPicture::SaveToFile(const AnsiString& fileName) const {
    // Without a graphic, no file is written.
    if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::ReadData(std::string_view data) {
    if (data.empty()) throw EInvalidGraphic(u"Picture data is truncated");
    // One byte of name length, the class name, then the graphic's own block. For "TBitmap" the
    // first byte is 7 and the block starts at offset 8.
    const size_t nameLength = static_cast<uint8_t>(data[0]);
    if (nameLength + 1 > data.size()) throw EInvalidGraphic(u"Picture data is truncated");
    // This view points into the caller's buffer, so it stays valid after data is moved on.
    const std::string_view className = data.substr(1, nameLength);
    data.remove_prefix(1 + nameLength);
    auto graphic = CreateGraphicByClassName(className);
    if (!graphic)
        throw EInvalidGraphic(UnicodeString(u"Unknown picture class ") + AnsiToUnicode(AnsiString(className)));
    graphic->ReadData(data);
    Take(std::move(graphic));
}

std::string TPicture::WriteData() const {
    // An empty picture is stored as no bytes at all, which ReadData does not accept, so a reader
    // has to skip it.
    if (!FGraphic || FGraphic->Empty()) return {};
    const std::string name = FGraphic->ClassName();
    // The length has a single byte, so a class name must not exceed 255 characters.
    return std::string(1, static_cast<char>(name.size())) + name + FGraphic->WriteData();
}
