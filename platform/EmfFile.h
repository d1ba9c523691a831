#pragma once
// An enhanced-metafile file (the Windows picture format that other programs
// read) drawn on a device context. The context is an image at the resolution
// of the reference device, the 96-dpi screen, covering the metafile's frame.
// What a canvas draws on it is kept as drawing records of their own (texts
// with their fonts, fills, lines, pictures, clips: detail/EmfRecords.h),
// between the header (frame, reference device, description) and the end
// record. A page that used drawing without a record of its own (a flood
// fill, an exclusive-or pen) is stored instead as one device-independent
// bitmap of its pixels, which the context always holds. The file is written
// whole through TAtomicFileWriter when the metafile is closed, or not at all.

#include <memory>
#include <string>

#include "platform/DeviceContext.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

class TEmfRecords;

class TEmfFile {
public:
    // The reference device: its size in pixels and in millimetres (96 dpi).
    static constexpr int ReferenceWidthPx = 1920;
    static constexpr int ReferenceHeightPx = 1080;
    static constexpr int ReferenceWidthMm = 508;
    static constexpr int ReferenceHeightMm = 286;
    static constexpr int ReferencePpi = 96;

    // `frame` in hundredths of a millimetre; `description` as the metafile's
    // own (application name and title, each ended by a zero).
    TEmfFile(const AnsiString& fileName, const TRect& frame, const UnicodeString& description);
    ~TEmfFile();
    TEmfFile(const TEmfFile&) = delete;
    TEmfFile& operator=(const TEmfFile&) = delete;

    // False when the file cannot be made (errno set); the context is then null.
    bool Create();
    TDeviceContext* Context() const { return FContext.get(); }
    // Writes the file; false with errno set when it could not be written.
    bool Close();

    // The records of a metafile for an image context's pixels (exposed for
    // tests of the format).
    static std::string Encode(const TDeviceContext& image, const TRect& frame, const UnicodeString& description);
    // Whether what was drawn so far is kept as drawing records (false once
    // something without a record of its own was drawn).
    bool KeepsRecords() const;

private:
    std::string EncodeRecords() const;
    AnsiString FFileName;
    TRect FFrame;
    UnicodeString FDescription;
    std::unique_ptr<TDeviceContext> FContext;
    std::unique_ptr<TEmfRecords> FRecords;
};
