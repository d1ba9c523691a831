#pragma once
// Pictures: the graphic classes a canvas draws (TBitmap, TJPEGImage) and the
// picture that holds one of them (TPicture).
//
// - TBitmap is an image surface with a canvas of its own. BMP files are read
//   and written by our own small codec (1, 4, 8, 16, 24 and 32 bits per
//   pixel, uncompressed or with bit fields); anything else is refused with
//   EInvalidGraphic, never half read.
// - TJPEGImage keeps the JPEG file it was given and decodes it with libjpeg
//   for drawing; on a vector target (a PDF page, a recording) the original
//   bytes are embedded as they are, so a photograph stays a JPEG in a PDF.
//   A bitmap assigned to a JPEG image is encoded with libjpeg.
// - A graphic's stream data (what a picture property holds in a component
//   stream) is a 32-bit length followed by the file's bytes.

#include <memory>
#include <string>
#include <string_view>

#include "platform/DeviceContext.h"
#include "platform/Exception.h"
#include "platform/TCanvas.h"
#include "platform/TPersistent.h"

BRL_PLATFORM_EXCEPTION(EInvalidGraphic, Exception)

class TGraphic : public TPersistent {
    BRL_CLASS(TGraphic, TPersistent)
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool transparent);

    // Scaled into `rect` of the canvas.
    virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;

    // The file form: EInvalidGraphic for bytes that are not such a file.
    virtual void LoadFromStream(std::string_view bytes) = 0;
    virtual std::string SaveToStream() const = 0;
    void LoadFromFile(const AnsiString& fileName);
    // Through the atomic file writer; EFCreateError when it fails.
    void SaveToFile(const AnsiString& fileName) const;

    // The component stream's data: the 32-bit length and the file. Reading
    // consumes from `data` and refuses a length beyond it.
    void ReadData(std::string_view& data);
    std::string WriteData() const;

    TNotifyEvent OnChange;

protected:
    void Changed() {
        if (OnChange) OnChange(this);
    }
    bool FTransparent = false;
};

enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
    BRL_CLASS(TBitmap, TGraphic)
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    bool Empty() const override { return FWidth == 0 || FHeight == 0; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // Keeps the pixels that the new size still covers; new ones are black.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, FHeight); }
    void SetHeight(int height) { SetSize(FWidth, height); }
    // The canvas on the bitmap's own pixels (96 pixels per inch).
    TCanvas* Canvas();

    // Automatic: the colour of the bottom-left pixel, as the platform takes it.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode mode);

    void Draw(TCanvas* canvas, const TRect& rect) override;
    void Assign(const TPersistent* source) override;
    void LoadFromStream(std::string_view bytes) override;
    std::string SaveToStream() const override;
    // A PNG of the pixels (for tests and logs), through the atomic writer.
    bool SaveToPng(const AnsiString& fileName) const;

    // The pixels as a cairo image (24-bit), or null for an empty bitmap.
    cairo_surface_t* Surface() const;

private:
    void EnsureContext();

    int FWidth = 0;
    int FHeight = 0;
    std::unique_ptr<TDeviceContext> FContext;
    std::unique_ptr<TCanvas> FCanvas;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
};

// An icon: a small bitmap that brings its own transparency, so painters
// never switch it to a transparent colour.
class TIcon : public TBitmap {
    BRL_CLASS(TIcon, TBitmap)
    using TBitmap::TBitmap;
};

class TJPEGImage : public TGraphic {
    BRL_CLASS(TJPEGImage, TGraphic)
    TJPEGImage();
    ~TJPEGImage() override;

    bool Empty() const override { return FJpeg.empty(); }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    // JPEG has no transparency.
    void SetTransparent(bool) override {}

    // 1 … 100, used when a bitmap is encoded (90 unless set).
    int CompressionQuality() const { return FQuality; }
    void SetCompressionQuality(int quality);

    void Draw(TCanvas* canvas, const TRect& rect) override;
    // From a bitmap: encodes it; from another JPEG image: copies its bytes.
    void Assign(const TPersistent* source) override;
    void LoadFromStream(std::string_view bytes) override;
    std::string SaveToStream() const override { return FJpeg; }
    // The decoded pixels into a bitmap.
    void AssignTo(TPersistent* dest) const override;

private:
    void Reset();

    std::string FJpeg;
    int FWidth = 0;
    int FHeight = 0;
    cairo_surface_t* FSurface = nullptr;  // decoded, with the JPEG attached
    int FQuality = 90;
};

// A metafile: drawing recorded on a canvas of its own (a recording surface)
// and replayed, scaled, onto any canvas, vector targets keeping it as
// vectors. It has no file form of its own here: files of a page are written
// by the export that makes them.
class TMetafile : public TGraphic {
    BRL_CLASS(TMetafile, TGraphic)
    // width × height device units at the given resolution.
    TMetafile(int width, int height, int ppiX = 96, int ppiY = 96);
    ~TMetafile() override;

    bool Empty() const override { return false; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    TCanvas* Canvas() { return FCanvas.get(); }
    void Draw(TCanvas* canvas, const TRect& rect) override;
    // Refused: EInvalidGraphic.
    void LoadFromStream(std::string_view bytes) override;
    std::string SaveToStream() const override { return {}; }

private:
    int FWidth, FHeight;
    std::unique_ptr<TDeviceContext> FContext;
    std::unique_ptr<TCanvas> FCanvas;
};

class TPicture : public TPersistent {
    BRL_CLASS(TPicture, TPersistent)
    TPicture() = default;
    ~TPicture() override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // A copy of `graphic` (of its class), or none for null.
    void SetGraphic(const TGraphic* graphic);
    // The graphic as a bitmap; an empty bitmap is made when there is none or
    // the graphic is another kind (which is then dropped).
    TBitmap* Bitmap();
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    void Assign(const TPersistent* source) override;
    // By extension: ".bmp" a bitmap, ".jpg" and ".jpeg" a JPEG image;
    // EInvalidGraphic for anything else or a damaged file.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName) const;

    // The component stream's "Data": the graphic's class name as a short
    // text, then its stream data; empty without a graphic. Reading refuses
    // an unknown class or damaged data with EInvalidGraphic.
    void ReadData(std::string_view data);
    std::string WriteData() const;

    TNotifyEvent OnChange;

private:
    void Take(std::unique_ptr<TGraphic> graphic);
    void Changed() {
        if (OnChange) OnChange(this);
    }
    std::unique_ptr<TGraphic> FGraphic;
};

// A new, empty graphic of a class name ("TBitmap", "TJPEGImage"), or null.
std::unique_ptr<TGraphic> CreateGraphicByClassName(std::string_view className);
