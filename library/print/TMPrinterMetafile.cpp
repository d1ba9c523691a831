// One page of a document as an enhanced metafile, drawn at the resolution of
// the reference device (the 96-dpi screen) within a frame of the page's size.
#include <algorithm>

#include "library/foundation/EMException.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintCharMap.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrinter.h"
#include "platform/EmfFile.h"
#include "platform/TCanvas.h"

namespace {

// Text that is only blanks, tabs or line breaks comes back empty, and MetafileDescription relies
// on that to fall back from one title to the other.
AnsiString Trimmed(const AnsiString& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == AnsiString::npos) return AnsiString();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A subpage of -1 means the main page itself, so a page with two subpages accepts -1, 0 and 1. The
// page index is tested first because GetPages is called with it on the next line.
bool PageAndSubpageExist(const TMPrintDocument* doc, int page, int subpage) {
    if (page < 0 || page >= doc->GetPageCount()) return false;
    return subpage >= -1 && subpage < doc->GetPages(page)->GetSubpageCount();
}

// Does no range check of its own: both indexes must have passed PageAndSubpageExist.
TMPrintPage* PageOrSubpage(const TMPrintDocument* doc, int page, int subpage) {
    TMPrintPage* main = doc->GetPages(page);
    return subpage < 0 ? main : main->GetSubpages(subpage);
}

// The metafile made, drawn by `draw` on its canvas and written; 981 with the
// file name when it cannot be made or written.
template <class Draw>
void WriteMetafile(const AnsiString& fileName, const TRect& frame, const AnsiString& description, Draw draw) {
    UnicodeString text = AnsiToUnicode(description);
    // An enhanced metafile's description ends with two null characters, so both are appended as
    // part of the counted string.
    text += u'\0';
    text += u'\0';
    TEmfFile metafile(fileName, frame, text);
    if (!metafile.Create()) throw EMPrintError(EMPrintError::FileCreation, fileName);
    TCanvas canvas(metafile.Context());
    draw(canvas);
    // The canvas only borrows the metafile's context. It lets go before Close, since its
    // destructor runs after that call.
    canvas.SetHandle(nullptr);
    if (!metafile.Close()) throw EMPrintError(EMPrintError::FileCreation, fileName);
}

// An inch is 254 tenths of a millimetre. The product is formed in 64 bits and the quotient is cut,
// not rounded: 2100 tenths at 96 ppi give 201600 / 254 = 793 pixels.
int TenthsToPixels(int tenths, int ppi) { return static_cast<int>(static_cast<long long>(tenths) * ppi / 254); }

}  // namespace

AnsiString TMPrinter::MetafileDescription(const TMPrintDocument* doc, int page, int subpage) const {
    AnsiString title = Trimmed(PreviewTitle);
    if (title.empty()) title = Trimmed(JobTitle);
    title += EMException::Language == 1 ? " page " : " strona ";
    title += std::to_string(page + 1);
    // A letter appears only where a page has subpages: the main page is A and subpage 0 is B. Page
    // index 2 with subpage 1 in a five-page document reads "page 3C / 5", as the total counts main
    // pages only.
    if (subpage < 0 && doc->GetPages(page)->GetSubpageCount() > 0) title += "A";
    if (subpage >= 0) title += static_cast<char>('B' + subpage);
    title += " / " + std::to_string(doc->GetPageCount());
    return title;
}

void TMPrinter::ExportGraphicToEMF(const AnsiString& fileName, int page, int subpage) {
    // A page that does not exist ends the export quietly, before any file is created.
    if (!PageAndSubpageExist(GraphicDoc, page, subpage)) return;
    TMPrintPage* target = PageOrSubpage(GraphicDoc, page, subpage);
    const int width = GraphicDoc->PageWidth(), height = GraphicDoc->PageHeight();
    const AnsiString description = MetafileDescription(GraphicDoc, page, subpage);
    // The metafile frame is in hundredths of a millimetre and the page size in tenths, hence the
    // factor of 10.
    WriteMetafile(fileName, TRect{0, 0, width * 10, height * 10}, description, [&](TCanvas& canvas) {
        const int ppi = TEmfFile::ReferencePpi;
        canvas.SetClipRect(TRect{0, 0, TenthsToPixels(width, ppi), TenthsToPixels(height, ppi)});
        target->Paint(&canvas, 0, 0, ppi, ppi, pctxEMF, nullptr);
    });
}

void TMPrinter::ExportTextToEMF(const AnsiString& fileName, int page, int subpage) {
    if (!PageAndSubpageExist(TextDoc, page, subpage)) return;
    TMPrintPage* target = PageOrSubpage(TextDoc, page, subpage);
    const int ppi = TEmfFile::ReferencePpi;

    // The frame must be known before the metafile exists, so the font is measured on a screen
    // context instead.
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas measure(screen.get());
    measure.Font()->Assign(FTextFont.get());
    // Adds an eighth as spacing, in whole pixels: a width of 8 becomes 9, while 7 stays 7. The
    // minimum of 1 keeps the page from shrinking to nothing.
    const int charWidth = std::max(measure.TextWidth("x") * 9 / 8, 1);
    const int lineHeight = std::max(measure.TextHeight("Wg") * 9 / 8, 1);
    // The smaller column count sets the width, so the other pitch has to fit its columns into the
    // same space. With 80 columns of 9 pixels the page is 720 pixels wide.
    const int pageWidthPx = charWidth * std::min(FTextNormalWidth, FTextCondensedWidth);
    const int pageHeightPx = lineHeight * FTextHeight;
    int normalCharWidth = 0, normalFontHeight = 0, condensedCharWidth = 0, condensedFontHeight = 0;
    TMPrintCharMap::NegotiateFontSizes(&measure, pageWidthPx, pageHeightPx, FTextNormalWidth, FTextCondensedWidth,
                                       FTextHeight, normalCharWidth, normalFontHeight, condensedCharWidth,
                                       condensedFontHeight, FFactor);
    // At 96 ppi, 720 pixels become 1905 tenths, which pageRect below turns back into 720.
    const int widthTenths = pageWidthPx * 254 / screen->PixelsPerInchX();
    const int heightTenths = pageHeightPx * 254 / screen->PixelsPerInchY();

    const AnsiString description = MetafileDescription(TextDoc, page, subpage);
    WriteMetafile(fileName, TRect{0, 0, widthTenths * 10, heightTenths * 10}, description, [&](TCanvas& canvas) {
        const TRect pageRect{0, 0, TenthsToPixels(widthTenths, ppi), TenthsToPixels(heightTenths, ppi)};
        canvas.SetClipRect(pageRect);
        TRect normalMapRect, normalDraw, condensedMapRect, condensedDraw;
        TMPrintCharMap::GetRequiredMapSize(normalMapRect, normalDraw, pageRect, pageRect, FTextNormalWidth,
                                           FTextHeight);
        TMPrintCharMap::GetRequiredMapSize(condensedMapRect, condensedDraw, pageRect, pageRect, FTextCondensedWidth,
                                           FTextHeight);
        // A map has at least one cell each way, even if the required rectangle is empty.
        TMPrintCharMap normal(std::max(normalMapRect.Width(), 1), std::max(normalMapRect.Height(), 1));
        TMPrintCharMap condensed(std::max(condensedMapRect.Width(), 1), std::max(condensedMapRect.Height(), 1));
        // This is a new canvas, so the font assigned to the measuring one has to be set again.
        canvas.Font()->Assign(FTextFont.get());
        canvas.Font()->SetColor(clBlack);
        // Fills both maps before either is drawn; they share the top row of the normal map. The
        // closing -1 values set no body or footer limit, so the page keeps its full height.
        target->TextPaint(&normal, &condensed, normalMapRect.Left, condensedMapRect.Left, normalMapRect.Top, -1, -1);
        normal.Draw(&canvas, normalDraw, normalCharWidth, normalFontHeight, pctxEMF);
        condensed.Draw(&canvas, condensedDraw, condensedCharWidth, condensedFontHeight, pctxEMF);
    });
}
