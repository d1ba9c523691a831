#pragma once
// The drawing records of an enhanced metafile, written as a canvas draws
// (DrawingRecorder.h): a text becomes a font, a text colour and a text
// record with every character's advance; a fill a brush and a rectangle; a
// line a pen and a polyline; a picture a device-independent bitmap; a clip
// a saved state with the clip rectangle. Objects live in three slots of the
// handle table (font, pen, brush), each made again only when it changes.
//
// Coordinates are the reference device's pixels, the metafile's logical
// units. Once a call arrives that has no record (Unsupported), the records
// are of no use: the writer then stores the page's pixels instead.

#include <cstdint>
#include <string>

#include "platform/DeviceContext.h"
#include "platform/DrawingRecorder.h"

class TEmfRecords : public TDrawingRecorder {
public:
    void Text(int x, int y, const AnsiString& text, const TRecordedFont& font, const std::vector<int>& advances,
              const TRect* clip) override;
    void Fill(const TRect& rect, TColor color) override;
    void Stroke(const std::vector<TPoint>& points, bool closed, const TRecordedPen& pen) override;
    void Picture(const TRect& rect, const TDeviceContext& pixels) override;
    void Clip(const TRect& clip, bool whole) override;
    void Unsupported(const char* call) override;

    // False once a call had no record of its own.
    bool Complete() const { return FComplete; }
    // The records written so far, without header and end; their count.
    const std::string& Bytes() const { return FBytes; }
    unsigned Count() const { return FCount; }
    // The handle table's size: the reserved entry and the three slots.
    static constexpr unsigned Handles = 4;

private:
    struct TRecord;
    void Add(const TRecord& record);
    void Retire(uint32_t slot, uint32_t stock);
    void SelectFont(const TRecordedFont& font);
    void SelectPen(const TRecordedPen& pen);
    void SelectBrush(TColor color);
    void SelectNullPen();
    void SetTextColor(TColor color);

    std::string FBytes;
    unsigned FCount = 0;
    bool FComplete = true;
    bool FClipped = false;
    // The object in each slot, as its record's bytes: made again only
    // when it changes. Every drawing record selects what it uses, so a
    // restored state never leaves a stale selection.
    std::string FFont, FPen, FBrush;
};

// One device-independent bitmap record: the image context's pixels drawn
// into `dest`.
std::string EmfStretchDiBits(const TRect& dest, const TDeviceContext& image);
