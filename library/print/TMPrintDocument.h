#pragma once
// The print document: the laid-out result of a printout. An ordered list of
// pages, each of which may own sub-pages that continue it to the right when
// records are wider than a page; every page holds band images, each one
// record of one band placed at a rectangle of the page with the state of
// the band and its fields as they were when the record was placed. Before
// an image is painted the band is put back into that state, so one band
// component serves every record of a printout.
//
// A document is graphic (tenths of a millimetre) or text-mode (characters
// and lines), fixed at construction. Its user places runs of records of
// bands one below the other; the document breaks pages, calls back for
// headers and footers and tells the band's events which record is placed.
// Bands must outlive the pages that show them, and their items must not be
// added or removed while images of them exist.

#include <functional>
#include <vector>

#include "library/print/TMPrintTypes.h"
#include "platform/TList.h"
#include "platform/Text.h"

class TMPrintCharMap;
class TMPrintBandImage;

// The record being placed, handed to the band's events.
struct TMPrintRecordDescription {
    int Tag = 0;
    AnsiString Title;
    int PageIndex = 0;
    int SubpageIndex = -1;
    int RecordIndex = 0;
    int RecordCount = 1;
    int IndexOnPage = 0;
    bool LastOnPage = true;
    int ColumnIndex = 0;
    bool LastColumn = true;
};

// (document, page, tag, title, top by reference, bottom by reference).
using TMPrintNewPageEvent = std::function<void(TMPrintDocument* printDoc, TMPrintPage* page, int tag,
                                               const AnsiString& title, int& top, int& bottom)>;

struct TMPrintFieldImage {
    TMPrintField* Field = nullptr;
    bool TextMode = false;
    TRect Position;
    bool Visible = false;
    UnicodeString Text;
    TMAlignment AlignmentH = maLeftTop;
    TMAlignment AlignmentV = maLeftTop;
    int Frames[4] = {0, 0, 0, 0};
    TColor FrameColor = 0;
    bool Background = false;
    TColor BackgroundColor = 0;

    void Initialize(TMPrintBandImage* image, TMPrintField* field);
    void StoreFieldDetails();
    void RestoreFieldDetails();
};

class TMPrintBandImage : public TObject {
    BRL_CLASS(TMPrintBandImage, TObject)
    TMPrintBandImage(TMPrintPage* page, TMPrintBand* band, const TRect& placement,
                     const TMPrintRecordDescription& description);
    ~TMPrintBandImage() override;
    TMPrintBandImage(const TMPrintBandImage&) = delete;
    TMPrintBandImage& operator=(const TMPrintBandImage&) = delete;

    TMPrintPage* Page() const { return FPage; }
    TMPrintBand* Band() const { return FBand; }
    TMPrintDocument* GetPrintDoc() const;
    int GetBandImageIndex() const;
    void GetPlacement(TRect& rect) const { rect = FPlacement; }
    const TRect& Placement() const { return FPlacement; }
    void GetDescription(TMPrintRecordDescription& description) const { description = FDescription; }
    const std::vector<TMPrintFieldImage>& FieldImages() const { return FFieldImages; }
    bool TextCondensed() const { return FTextCondensed; }

    void StoreBandDetails();
    void RestoreBandDetails();
    void Paint(TCanvas* canvas, int x, int y, int xppi, int yppi, TMPrintContext context, const TRect* clip);
    void TextPaint(TMPrintCharMap* map, int x, int y);

private:
    friend struct TMPrintFieldImage;
    TMPrintPage* FPage;
    TMPrintBand* FBand;
    std::vector<TMPrintFieldImage> FFieldImages;
    TRect FPlacement;
    TMPrintRecordDescription FDescription;
    bool FTextCondensed = false;
    std::vector<int> FColumnStates;
    std::vector<int> FRowStates;
};

class TMPrintPage : public TObject {
    BRL_CLASS(TMPrintPage, TObject)
    TMPrintPage(TMPrintDocument* document, TMPrintPage* parentPage);
    ~TMPrintPage() override;
    TMPrintPage(const TMPrintPage&) = delete;
    TMPrintPage& operator=(const TMPrintPage&) = delete;

    TMPrintDocument* Document() const { return FDocument; }
    TMPrintPage* ParentPage() const { return FParentPage; }
    int GetPageIndex() const;
    bool GetIsSubpage() const { return FParentPage != nullptr; }
    int GetSubpageIndex() const;
    int GetSubpageCount() const { return static_cast<int>(FSubpages.size()); }
    TMPrintPage* GetSubpages(int index) const;
    int GetBandImageCount() const { return static_cast<int>(FBandImages.size()); }
    TMPrintBandImage* GetBandImages(int index) const;
    void ClearSubpages();
    void ClearBandImages();

    TMPrintBandImage* AddBandImage(TMPrintBand* band, TRect& rect, const TMPrintRecordDescription& description,
                                   TMAlignment horizontal, TMAlignment vertical, bool widthFree, bool heightFree);
    TMPrintBandImage* AddHeaderBandImage(TMPrintBand* band, int& top, int& bottom, TMAlignment horizontal, int tag,
                                         const AnsiString& title, bool widthFree);
    TMPrintBandImage* AddFooterBandImage(TMPrintBand* band, int& top, int& bottom, TMAlignment horizontal, int tag,
                                         const AnsiString& title, bool widthFree);
    int AddColumnOfBandImages(TMPrintBand* band, TRect& rect, const TMPrintRecordDescription& description,
                              TMAlignment horizontal, TList* images, bool widthFree, int reserve);
    int GetMaxBodyBottom() const;
    int GetMinFooterTop() const;

    void Paint(TCanvas* canvas, int x, int y, int xppi, int yppi, TMPrintContext context, const TRect* clip);
    void TextPaint(TMPrintCharMap* normalMap, TMPrintCharMap* condensedMap, int normalLeft, int condensedLeft, int top,
                   int gapTo, int gapFrom);

private:
    friend class TMPrintBandImage;
    friend class TMPrintDocument;
    TMPrintBandImage* AddEdgeImage(TMPrintBand* band, int& top, int& bottom, TMAlignment horizontal, int tag,
                                   const AnsiString& title, bool widthFree, bool footer);

    TMPrintDocument* FDocument;
    TMPrintPage* FParentPage;
    std::vector<TMPrintPage*> FSubpages;
    std::vector<TMPrintBandImage*> FBandImages;
    int FMaxBodyBottom = -1;
    int FMinFooterTop = -1;
};

class TMPrintDocument : public TObject {
    BRL_CLASS(TMPrintDocument, TObject)
    explicit TMPrintDocument(bool textMode);
    ~TMPrintDocument() override;
    TMPrintDocument(const TMPrintDocument&) = delete;
    TMPrintDocument& operator=(const TMPrintDocument&) = delete;

    bool TextMode() const { return FTextMode; }
    int GetPageCount() const { return static_cast<int>(FPages.size()); }
    TMPrintPage* GetPages(int index) const;
    void ClearPages();

    int CopyIndex = -1;
    int TextNormalWidth() const { return FTextNormalWidth; }
    int TextCondensedWidth() const { return FTextCondensedWidth; }
    int TextHeight() const { return FTextHeight; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    void SetTextNormalWidth(int value) { FTextNormalWidth = value <= 0 ? 1 : value; }
    void SetTextCondensedWidth(int value) { FTextCondensedWidth = value <= 0 ? 1 : value; }
    void SetTextHeight(int value) { FTextHeight = value <= 0 ? 1 : value; }
    void SetPageWidth(int value) { FPageWidth = value <= 0 ? 1 : value; }
    void SetPageHeight(int value) { FPageHeight = value <= 0 ? 1 : value; }

    TMPrintBand* HeaderBand = nullptr;
    TMAlignment HeaderAlignment = maCenter;
    TMPrintBand* FooterBand = nullptr;
    TMAlignment FooterAlignment = maCenter;
    bool HeaderFooterWidthFree = true;
    TMPrintNewPageEvent OnNewPage;

    // The page width for a band (condensed or normal characters, or tenths
    // of a millimetre) and the full height.
    int PageWidthFor(const TMPrintBand* band) const;
    int FullHeight() const { return FTextMode ? FTextHeight : FPageHeight; }

    int AddRecordsInOneColumn(int count, TMPrintBand* band, TMAlignment alignment, TMPrintBand* headerBand,
                              TMAlignment headerAlignment, TMPrintBand* footerBand, TMAlignment footerAlignment,
                              int tag, const AnsiString& title, int* top, int* bottom, bool widthFree, int reserve);
    int AddRecordsInOneColumnEx(int count, TMPrintBand* band, TMAlignment alignment, const TMPrintNewPageEvent& newPage,
                                int tag, const AnsiString& title, int* top, int* bottom, bool widthFree, int reserve);
    int AddMultipageRecords(int subpages, int count, TMPrintBand* band, TMAlignment alignment,
                            const TMPrintNewPageEvent& newPage, int tag, const AnsiString& title, int* top, int* bottom,
                            bool widthFree, int reserve);
    void SimpleNewPage(TMPrintDocument* printDoc, TMPrintPage* page, int tag, const AnsiString& title, int& top,
                       int& bottom);
    int CountAndModifyRecords(TMPrintBand* band);
    int ComputeRecordsHeight(TMPrintBand* band, int count, int tag, const AnsiString& title);

    // Every field of the band shown, the placement event, the rows grown to
    // their auto-adjusting fields.
    void PrepareRecord(TMPrintBand* band, TMPrintRecordDescription& description);

private:
    friend class TMPrintPage;
    void CallNewPage(const TMPrintNewPageEvent& newPage, TMPrintPage* page, int tag, const AnsiString& title, int& top,
                     int& bottom);

    std::vector<TMPrintPage*> FPages;
    bool FTextMode;
    int FTextNormalWidth = 80;
    int FTextCondensedWidth = 135;
    int FTextHeight = 50;
    int FPageWidth = 2000;
    int FPageHeight = 2870;
};
