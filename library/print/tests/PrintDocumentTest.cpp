// Print documents: runs of records over pages with headers, footers, a
// forced break and sub-pages, in graphic and in text mode; the edge cases
// of placing; painting and text rendering of pages.

#include <gtest/gtest.h>

#include "library/print/TMPrintCharMap.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/tests/PrintTestSupport.h"

namespace {

// A band of one column and one row of the given size in both modes.
std::unique_ptr<TMPrintBand> SizedBand(const char* name, int width, int height, bool textMode) {
    auto band = MakeBand(1, 1, textMode ? 100 : width, textMode ? 100 : height, name);
    band->Columns()->GetColumns(0)->SetTextWidth(textMode ? width : 1);
    band->Rows()->GetRows(0)->SetTextHeight(textMode ? height : 1);
    AddField(band.get(), 0, 0, 0, 0, name);
    return band;
}

struct TSeen {
    TMPrintRecordDescription Description;
    int PageCount;
};

}  // namespace

class PrintDocumentRuns : public ::testing::TestWithParam<bool> {};

TEST_P(PrintDocumentRuns, ThreePagesWithHeadersFootersABreakAndASubpage) {
    const bool textMode = GetParam();
    // Graphic: page 2870 high, header 200, footer 150, records 300: 8 a page.
    // Text: page 50 lines, header 2, footer 2, records 5: 9 a page.
    const int unit = textMode ? 1 : 100;
    const int header = textMode ? 2 : 200, footer = textMode ? 2 : 150, record = textMode ? 5 : 300;
    const int perPage = textMode ? 9 : 8;
    TMPrintDocument doc(textMode);
    auto head = SizedBand("Naglowek", textMode ? 80 : 2000, header, textMode);
    auto foot = SizedBand("Stopka", textMode ? 80 : 2000, footer, textMode);
    auto lines = SizedBand("Linie", textMode ? 60 : 1500, record, textMode);
    auto wide = SizedBand("Szeroka", textMode ? 70 : 1800, record, textMode);
    std::vector<TSeen> seen;
    lines->OnPlacement = [&](TMPrintBand*, TMPrintDocument* d, TMPrintRecordDescription& description) {
        seen.push_back({description, d->GetPageCount()});
        lines->Fields()->GetFields(0)->GetLines()->SetText(
            ("Pozycja " + std::to_string(description.RecordIndex)).c_str());
    };
    int newPages = 0;
    doc.OnNewPage = [&](TMPrintDocument*, TMPrintPage*, int, const AnsiString&, int&, int&) { ++newPages; };
    int top = 0, bottom = 0;
    const int count = perPage + 2;
    EXPECT_EQ(doc.AddRecordsInOneColumn(count, lines.get(), maLeftTop, head.get(), maCenter, foot.get(), maCenter, 7,
                                        "Faktura", &top, &bottom, true, 0),
              count);
    ASSERT_EQ(doc.GetPageCount(), 2);
    EXPECT_EQ(top, header + 2 * record);
    EXPECT_EQ(bottom, doc.FullHeight() - footer);
    // A forced break: the next run starts with the window closed.
    top = doc.FullHeight();
    const TMPrintNewPageEvent headersAndFooters = [&](TMPrintDocument* d, TMPrintPage* page, int tag,
                                                      const AnsiString& title, int& t,
                                                      int& b) { doc.SimpleNewPage(d, page, tag, title, t, b); };
    EXPECT_EQ(doc.AddMultipageRecords(1, 3, wide.get(), maLeftTop, headersAndFooters, 8, "Podsumowanie", &top, &bottom,
                                      false, 0),
              3);
    ASSERT_EQ(doc.GetPageCount(), 3);
    EXPECT_EQ(newPages, 4);  // three pages and the sub-page

    // Page 1: header, eight records, footer placed by the header's handler.
    TMPrintPage* first = doc.GetPages(0);
    ASSERT_EQ(first->GetBandImageCount(), 2 + perPage);
    TRect rect;
    first->GetBandImages(0)->GetPlacement(rect);
    EXPECT_EQ(rect.Top, 0);
    EXPECT_EQ(rect.Bottom, header);
    first->GetBandImages(1)->GetPlacement(rect);
    EXPECT_EQ(rect.Top, doc.FullHeight() - footer);
    first->GetBandImages(2)->GetPlacement(rect);
    EXPECT_EQ(rect, Rect(0, header, textMode ? 60 : 1500, header + record));
    EXPECT_EQ(first->GetMaxBodyBottom(), header + perPage * record);
    EXPECT_EQ(first->GetMinFooterTop(), doc.FullHeight() - footer);
    // The records: their index runs on, the index on the page restarts,
    // exactly the last of each page is marked so.
    for (int page = 0; page < 2; ++page) {
        TMPrintPage* p = doc.GetPages(page);
        const int images = p->GetBandImageCount();
        for (int i = 2; i < images; ++i) {
            TMPrintRecordDescription d;
            p->GetBandImages(i)->GetDescription(d);
            EXPECT_EQ(d.RecordIndex, page * perPage + i - 2);
            EXPECT_EQ(d.IndexOnPage, i - 2);
            EXPECT_EQ(d.RecordCount, count);
            EXPECT_EQ(d.LastOnPage, i == images - 1) << page << " " << i;
            EXPECT_EQ(d.PageIndex, page);
            EXPECT_EQ(d.SubpageIndex, -1);
            EXPECT_EQ(d.Tag, 7);
            EXPECT_EQ(d.Title, "Faktura");
        }
    }
    EXPECT_EQ(doc.GetPages(1)->GetBandImageCount(), 4);
    // Page 3 and its sub-page carry the same records, each with its header
    // and footer.
    TMPrintPage* third = doc.GetPages(2);
    ASSERT_EQ(third->GetSubpageCount(), 1);
    TMPrintPage* sub = third->GetSubpages(0);
    EXPECT_EQ(third->GetBandImageCount(), 2 + 3);
    EXPECT_EQ(sub->GetBandImageCount(), 2 + 3);
    EXPECT_TRUE(sub->GetIsSubpage());
    EXPECT_EQ(sub->GetPageIndex(), 2);
    EXPECT_EQ(sub->GetSubpageIndex(), 0);
    EXPECT_EQ(sub->GetSubpageCount(), 0);
    TMPrintRecordDescription d;
    sub->GetBandImages(4)->GetDescription(d);
    EXPECT_EQ(d.SubpageIndex, 0);
    EXPECT_EQ(d.RecordIndex, 2);
    EXPECT_TRUE(d.LastOnPage);
    (void)unit;

    // Late modification sees every record of a band, the pages' and the
    // sub-page's.
    int modified = 0;
    wide->OnModification = [&](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription&) { ++modified; };
    EXPECT_EQ(doc.CountAndModifyRecords(wide.get()), 6);
    EXPECT_EQ(modified, 6);
    EXPECT_EQ(doc.CountAndModifyRecords(head.get()), 4);
}

INSTANTIATE_TEST_SUITE_P(Modes, PrintDocumentRuns, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Text" : "Graphic"; });

TEST(PrintDocument, PlacingEdgeCases) {
    TMPrintDocument doc(false);
    auto band = SizedBand("Linie", 1001, 1000, false);
    EXPECT_EQ(doc.AddRecordsInOneColumnEx(0, band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0), 0);
    EXPECT_EQ(doc.GetPageCount(), 0);
    // Centred in an odd spare width: the left edge is truncated.
    EXPECT_EQ(doc.AddRecordsInOneColumnEx(1, band.get(), maCenter, nullptr, 0, "", nullptr, nullptr, false, 0), 1);
    TRect rect;
    doc.GetPages(0)->GetBandImages(0)->GetPlacement(rect);
    EXPECT_EQ(rect.Left, (0 + 2000 - 1001) / 2);
    // With a reserve the last record moves to the next page with the one
    // before it placed again as the last on its page.
    TMPrintDocument reserved(false);
    std::vector<TMPrintRecordDescription> placed;
    band->OnPlacement = [&](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription& d) { placed.push_back(d); };
    EXPECT_EQ(reserved.AddRecordsInOneColumnEx(2, band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 1000),
              2);
    EXPECT_EQ(reserved.GetPageCount(), 2);
    EXPECT_EQ(reserved.GetPages(0)->GetBandImageCount(), 1);
    TMPrintRecordDescription d;
    reserved.GetPages(0)->GetBandImages(0)->GetDescription(d);
    EXPECT_TRUE(d.LastOnPage);
    EXPECT_EQ(placed.size(), 4u);  // 0, 1 (does not fit), 0 again as last, then 1
    band->OnPlacement = nullptr;
    // A band higher than the empty page: 943, after the new page was made.
    auto tall = SizedBand("Wysoka", 100, 3000, false);
    ExpectPrintError(
        [&] { doc.AddRecordsInOneColumnEx(1, tall.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0); }, 943,
        "Wysoka");
    EXPECT_EQ(doc.GetPageCount(), 2);
    // A header wider than the page fits only when its width is free.
    auto wideHeader = SizedBand("Szeroki", 2500, 100, false);
    TMPrintPage* page = doc.GetPages(1);
    int top = 0, bottom = 2870;
    EXPECT_NE(page->AddHeaderBandImage(wideHeader.get(), top, bottom, maLeftTop, 0, "", true), nullptr);
    EXPECT_EQ(top, 100);
    ExpectPrintError([&] { page->AddHeaderBandImage(wideHeader.get(), top, bottom, maLeftTop, 0, "", false); }, 941,
                     "Szeroki");
    ExpectPrintError([&] { page->AddFooterBandImage(tall.get(), top, bottom, maLeftTop, 0, "", false); }, 942,
                     "Wysoka");
    ExpectPrintError([&] { doc.GetPages(-1); }, 938, "-1");
    ExpectPrintError([&] { doc.GetPages(2); }, 938, "2");
    ExpectPrintError([&] { page->GetBandImages(9); }, 934, "9");
    ExpectPrintError([&] { page->GetSubpages(0); }, 936, "0");
    TMPrintPage subpage(&doc, page);
    ExpectPrintError([&] { TMPrintPage nested(&doc, &subpage); }, 939, "");
    EXPECT_EQ(doc.GetPages(0)->GetMinFooterTop(), 0);  // no footer
    doc.SetPageWidth(0);
    EXPECT_EQ(doc.PageWidth(), 1);
}

TEST(PrintDocument, ComputeRecordsHeightPlacesNothing) {
    TMPrintDocument doc(false);
    auto band = SizedBand("Linie", 1000, 250, false);
    std::vector<bool> last;
    band->OnPlacement = [&](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription& d) {
        last.push_back(d.LastOnPage);
    };
    EXPECT_EQ(doc.ComputeRecordsHeight(band.get(), 3, 0, ""), 750);
    EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(doc.GetPageCount(), 0);
}

TEST(PrintDocument, PaintingRestoresEachRecordAndLeavesOutFinallyHiddenOnDrivers) {
    TMPrintDocument doc(false);
    auto band = SizedBand("Linie", 1000, 100, false);
    TMPrintField* field = band->Fields()->GetFields(0);
    field->SetBackground(true);
    band->OnPlacement = [&](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription& d) {
        field->SetBackgroundColor(d.RecordIndex == 0 ? clRed : clBlue);
    };
    doc.AddRecordsInOneColumnEx(2, band.get(), maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0);
    TBitmap page(100, 100);
    doc.GetPages(0)->Paint(page.Canvas(), 0, 0, 96, 96, pctxDocPreview, nullptr);
    EXPECT_EQ(page.Canvas()->Pixel(5, 5), clRed);    // record 0, restored
    EXPECT_EQ(page.Canvas()->Pixel(5, 45), clBlue);  // record 1 at 10 mm
    field->SetFinallyHidden(true);
    TBitmap driver(100, 100);
    doc.GetPages(0)->Paint(driver.Canvas(), 0, 0, 96, 96, pctxDriver, nullptr);
    EXPECT_EQ(driver.Canvas()->Pixel(5, 5), clBlack);  // the bitmap's own black: nothing drawn
}

TEST(PrintDocument, TextPageRemovesTheGapAboveTheFooter) {
    TMPrintDocument doc(true);
    auto body = SizedBand("Tresc", 10, 40, true);
    auto foot = SizedBand("Stopka", 10, 1, true);
    foot->Fields()->GetFields(0)->GetLines()->SetText("STOPKA");
    doc.SetTextHeight(56);
    doc.AddRecordsInOneColumn(1, body.get(), maLeftTop, nullptr, maLeftTop, foot.get(), maLeftTop, 0, "", nullptr,
                              nullptr, false, 0);
    TMPrintPage* page = doc.GetPages(0);
    EXPECT_EQ(page->GetMaxBodyBottom(), 40);
    EXPECT_EQ(page->GetMinFooterTop(), 55);
    TMPrintCharMap normal(80, 56), condensed(135, 56);
    page->TextPaint(&normal, &condensed, 0, 0, 0, page->GetMaxBodyBottom(), page->GetMinFooterTop());
    EXPECT_EQ(normal.Chars(0, 40)->Character, 'S');
    EXPECT_EQ(normal.Chars(0, 55)->Character, 0);
    normal.Clear();
    page->TextPaint(&normal, &condensed, 0, 0, 0, -1, -1);
    EXPECT_EQ(normal.Chars(0, 55)->Character, 'S');
}
