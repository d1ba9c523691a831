#pragma once
// Band fields: what a band prints. A field is a rectangle of the band's
// grid, from one column to another and from one row to another (either end
// may have the lower index), holding text lines and/or a picture, drawn
// with a style, with optional frames, background, alignment and rotation.
//
// Spans and styles bind by name in the field's own band: a column of
// another band binds the same-named column here, or nothing. Both ends of a
// span are set or both are none. Users fill a field's lines before each
// record is placed; Hidden lives for one record only.
//
// Layout and painting (ComputeTrueLines … TextPaint) are in
// TMPrintFieldLayout.cpp; the stream form's index properties in the band's
// stream code.

#include <memory>

#include "library/print/TMPrintBandItem.h"
#include "library/print/TMPrintTypes.h"
#include "platform/Pictures.h"
#include "platform/TStrings.h"

class TMPrintColumn;
class TMPrintRow;
class TMPrintStyle;
class TMPrintFields;
class TMPrintCharMap;

class TMPrintField : public TMPrintBandItem {
    BRL_CLASS(TMPrintField, TMPrintBandItem)
    explicit TMPrintField(TCollection* collection);
    ~TMPrintField() override;

    TStringList* GetLines() const { return FLines.get(); }
    void SetLines(const TStrings* lines);
    int GetTextFrame(int side) const { return side >= 0 && side < 4 ? FTextFrames[side] : 0; }
    void SetTextFrame(int side, int value);  // 0 … 2, notifies on every call
    int GetFrame(int side) const { return side >= 0 && side < 4 ? FFrames[side] : 0; }
    void SetFrame(int side, int value);  // 0 … 1
    int GetTextDistance(int side) const { return side >= 0 && side < 4 ? FTextDistances[side] : 0; }
    void SetTextDistance(int side, int value);  // 0 … 100
    int GetDistance(int side) const { return side >= 0 && side < 4 ? FDistances[side] : 0; }
    void SetDistance(int side, int value);  // 0 … 10000

    TMAlignment AlignmentH() const { return FAlignmentH; }
    void SetAlignmentH(TMAlignment alignment);
    TMAlignment AlignmentV() const { return FAlignmentV; }
    void SetAlignmentV(TMAlignment alignment);
    TMPrintFontRotation Rotation() const { return FRotation; }
    void SetRotation(TMPrintFontRotation rotation);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor color);
    bool Background() const { return FBackground; }
    void SetBackground(bool background);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor color);
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* picture);
    int PPI() const { return FPPI; }
    void SetPPI(int ppi);  // 25 … 600
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool ownerDraw);
    bool AutoBreak() const { return FAutoBreak; }
    void SetAutoBreak(bool autoBreak);
    bool StoreDetails() const { return FStoreDetails; }
    void SetStoreDetails(bool storeDetails);
    bool FinallyHidden() const { return FFinallyHidden; }
    void SetFinallyHidden(bool hidden);
    bool Hidden() const { return FHidden; }
    void SetHidden(bool hidden) { FHidden = hidden; }

    TMPrintColumn* ColBegin() const { return FColBegin; }
    TMPrintColumn* ColEnd() const { return FColEnd; }
    TMPrintRow* RowBegin() const { return FRowBegin; }
    TMPrintRow* RowEnd() const { return FRowEnd; }
    void SetColBegin(const TMPrintColumn* column);
    void SetColEnd(const TMPrintColumn* column);
    void SetRowBegin(const TMPrintRow* row);
    void SetRowEnd(const TMPrintRow* row);
    TMPrintStyle* Style() const { return FStyle; }
    void SetStyle(const TMPrintStyle* style);
    bool AdjustRows() const { return FAdjustRows; }
    void SetAdjustRows(bool adjust);
    // Stores the flag without rebuilding any row (copies of whole bands
    // rebuild every row at their end; the stream reader too).
    void StoreAdjustRows(bool adjust) { FAdjustRows = adjust; }

    TMPrintFields* GetFields() const;
    TMPrintBand* GetBand() const;
    void Assign(const TPersistent* source) override;

    // ---- layout and painting ----
    bool GetPosition(TRect& rect) const;
    bool GetTextPosition(TRect& rect) const;
    void ComputeAvailableSpace(int& width, int& height, bool textMode) const;
    int ComputeTrueLines(TStrings* lines, bool textMode) const;
    int AutoBreakLines(TStrings* lines, int width, TCanvas* canvas) const;
    void ComputeRequiredSpace(int& width, int& height, bool textMode) const;
    void PrepareFont(TFont* font, int resolution) const;
    void Paint(TCanvas* canvas, const TRect& rect, int xppi, int yppi, TMPrintContext context, const TRect* clip);
    void TextPaint(TMPrintCharMap* map, const TRect& rect) const;

private:
    void PictureOrLinesChange(TObject* sender);
    void RebuildAdjustedRows(bool allRows);
    void PaintPicture(TCanvas* canvas, const TRect& device, int xppi, int yppi, TMPrintContext context);
    void PaintFrames(TCanvas* canvas, const TRect& device, int xppi, int yppi, TMPrintContext context) const;
    void PaintText(TCanvas* canvas, const TRect& device, int xppi, int yppi, TMPrintContext context) const;
    void PrepareMeasuringFont(TCanvas* canvas) const;

    std::unique_ptr<TStringList> FLines;
    int FTextFrames[4] = {0, 0, 0, 0};
    TMAlignment FAlignmentH = maLeftTop;
    TMAlignment FAlignmentV = maLeftTop;
    TMPrintFontRotation FRotation = frot0;
    TMPrintColumn* FColBegin = nullptr;
    TMPrintColumn* FColEnd = nullptr;
    TMPrintRow* FRowBegin = nullptr;
    TMPrintRow* FRowEnd = nullptr;
    bool FAdjustRows = false;
    int FFrames[4] = {0, 0, 0, 0};
    TColor FFrameColor = 0;
    bool FBackground = false;
    TColor FBackgroundColor = 16777215;
    std::unique_ptr<TPicture> FPicture;
    int FPPI = 150;
    TMPrintStyle* FStyle = nullptr;
    bool FOwnerDraw = false;
    bool FAutoBreak = false;
    bool FStoreDetails = true;
    bool FFinallyHidden = false;
    bool FHidden = false;
    int FTextDistances[4] = {0, 0, 0, 0};
    int FDistances[4] = {0, 0, 0, 0};
};

class TMPrintFields : public TMPrintBandItems {
    BRL_CLASS(TMPrintFields, TMPrintBandItems)
    explicit TMPrintFields(TMPrintBand* band);

    TMPrintField* GetFields(int index) const { return static_cast<TMPrintField*>(ItemAt(index)); }
    void SetFields(int index, const TMPrintField* field) { GetFields(index)->Assign(field); }
    TMPrintField* Add() { return static_cast<TMPrintField*>(AddItem()); }
    TMPrintField* Find(const AnsiString& name) const { return static_cast<TMPrintField*>(FindItem(name)); }
    TMPrintField* ByName(const AnsiString& name) const { return static_cast<TMPrintField*>(ItemByName(name)); }
    void Update(TCollectionItem* item) override;
};
