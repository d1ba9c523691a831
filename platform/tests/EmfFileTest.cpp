// Enhanced metafiles: what a canvas draws is kept as drawing records of their
// own (read back record by record here), an outside reader renders them as
// the pixels the context drew, and drawing that has no record of its own
// leaves the page as one bitmap.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

#include "platform/EmfFile.h"
#include "platform/Pictures.h"
#include "platform/TCanvas.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

constexpr uint32_t EMR_HEADER = 1, EMR_POLYLINE = 4, EMR_EOF = 14, EMR_INTERSECTCLIPRECT = 30, EMR_RECTANGLE = 43,
                   EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_EXTCREATEPEN = 95;

uint32_t Read32(const std::string& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

struct TRecord {
    uint32_t Type;
    std::string Bytes;  // the whole record
};

// The file's records in order; an empty list when their sizes do not add up
// to the file, as the header says.
std::vector<TRecord> Records(const std::string& file) {
    std::vector<TRecord> records;
    size_t at = 0;
    while (at + 8 <= file.size()) {
        const uint32_t type = Read32(file, at), size = Read32(file, at + 4);
        if (size < 8 || size % 4 || at + size > file.size()) return {};
        records.push_back({type, file.substr(at, size)});
        at += size;
    }
    if (at != file.size() || records.empty() || Read32(file, 48) != file.size() || Read32(file, 52) != records.size())
        return {};
    return records;
}

std::map<uint32_t, int> Counts(const std::vector<TRecord>& records) {
    std::map<uint32_t, int> counts;
    for (const TRecord& r : records) ++counts[r.Type];
    return counts;
}

// The metafile rendered by the outside converters at its own size.
cairo_surface_t* Rendered(const std::string& emf, int width, int height) {
    if (RunProgram({"emf2svg-conv", "-i", emf, "-o", emf + ".svg"}).ExitCode != 0) return nullptr;
    if (RunProgram({"rsvg-convert", "-w", std::to_string(width), "-h", std::to_string(height), "-b", "white", "-o",
                    emf + ".png", emf + ".svg"})
            .ExitCode != 0)
        return nullptr;
    return cairo_image_surface_create_from_png((emf + ".png").c_str());
}

class EmfFileTest : public DrawingTest {
protected:
    // 10 cm × 5 cm: 378 × 189 pixels of the reference device.
    const TRect Frame{0, 0, 10000, 5000};
};

// A page of the drawing a printout makes: texts, fills, frames, lines,
// a picture and a clip.
void DrawPage(TCanvas& canvas) {
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-16);
    canvas.Font()->SetColor(clNavy);
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(10, 8, Ansi("Zażółć gęślą jaźń"));
    canvas.Font()->SetStyle(TFontStyles{fsBold});
    canvas.TextOut(10, 34, "Suma: 123,45");
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(RGB(255, 200, 0));
    canvas.FillRect(TRect{200, 10, 300, 60});
    canvas.Pen()->SetColor(clRed);
    canvas.Pen()->SetWidth(3);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(210, 80, 360, 170);
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetColor(clBlack);
    canvas.MoveTo(10, 70);
    canvas.LineTo(190, 70);
    TBitmap picture(40, 30);
    picture.Canvas()->Brush()->SetColor(clGreen);
    picture.Canvas()->FillRect(TRect{0, 0, 40, 30});
    canvas.StretchDraw(TRect{10, 90, 90, 150}, &picture);
    canvas.SetClipRect(TRect{100, 90, 180, 120});
    canvas.Font()->SetStyle(TFontStyles());
    canvas.TextOut(100, 95, Ansi("Obcięty tekst poza ramką"));
    canvas.ResetClip();
}

TEST_F(EmfFileTest, DrawingIsKeptAsRecordsThatReadersRenderAsThePixels) {
    const std::string path = PathOf("page.emf");
    TEmfFile metafile(path, Frame, u"Test\0Strona 1\0\0");
    ASSERT_TRUE(metafile.Create());
    TCanvas canvas(metafile.Context());
    DrawPage(canvas);
    EXPECT_TRUE(metafile.KeepsRecords());
    const int width = metafile.Context()->Bounds().Width(), height = metafile.Context()->Bounds().Height();
    // The pixels the context drew, kept before the metafile is closed.
    TBitmap expected(width, height);
    expected.Canvas()->CopyRect(TRect{0, 0, width, height}, &canvas, TRect{0, 0, width, height});
    canvas.SetHandle(nullptr);
    ASSERT_TRUE(metafile.Close());

    const std::string file = ReadBytes(path);
    const std::vector<TRecord> records = Records(file);
    ASSERT_FALSE(records.empty()) << "record sizes do not add up";
    EXPECT_EQ(records.front().Type, EMR_HEADER);
    EXPECT_EQ(records.back().Type, EMR_EOF);
    std::map<uint32_t, int> counts = Counts(records);
    EXPECT_EQ(counts[EMR_EXTTEXTOUTW], 3);
    EXPECT_EQ(counts[EMR_EXTCREATEFONTINDIRECTW], 3);  // regular, bold, regular: made again at each change
    EXPECT_EQ(counts[EMR_RECTANGLE], 2);               // the white page and the fill
    EXPECT_EQ(counts[EMR_EXTCREATEPEN], 2);
    EXPECT_EQ(counts[EMR_POLYLINE], 2);
    EXPECT_EQ(counts[EMR_STRETCHDIBITS], 1);  // the picture, not the page
    EXPECT_EQ(counts[EMR_INTERSECTCLIPRECT], 1);

    // The first text as its characters, with advances that place it as the canvas did.
    const TRecord* first = nullptr;
    for (const TRecord& r : records)
        if (r.Type == EMR_EXTTEXTOUTW && !first) first = &r;
    ASSERT_NE(first, nullptr);
    const uint32_t chars = Read32(first->Bytes, 44), offString = Read32(first->Bytes, 48),
                   offDx = Read32(first->Bytes, 72);
    const UnicodeString text = AnsiToUnicode(Ansi("Zażółć gęślą jaźń"));
    ASSERT_EQ(chars, text.size());
    EXPECT_EQ(first->Bytes.substr(offString, chars * 2),
              std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    int32_t sum = 0;
    for (uint32_t i = 0; i < chars; ++i) sum += static_cast<int32_t>(Read32(first->Bytes, offDx + 4 * i));
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->SetName("Arial");
    measure.Canvas()->Font()->SetHeight(-16);
    EXPECT_EQ(sum, measure.Canvas()->TextWidth(Ansi("Zażółć gęślą jaźń")));

    cairo_surface_t* rendered = Rendered(path, width, height);
    ASSERT_NE(rendered, nullptr);
    ASSERT_EQ(cairo_surface_status(rendered), CAIRO_STATUS_SUCCESS);
    // Text set by another renderer differs at the glyphs' edges only.
    EXPECT_LT(DifferingShare(expected.Canvas()->Handle()->Surface(), rendered, 96), 0.02);
    EXPECT_GT(DarkShare(rendered, 10, 8, 180, 30), 0.05);  // the first line is there
    cairo_surface_destroy(rendered);
    // The reader sees texts, not a picture of them.
    EXPECT_NE(ReadBytes(path + ".svg").find("Suma: 123,45"), std::string::npos);
}

TEST_F(EmfFileTest, DrawingWithoutRecordsLeavesThePageAsOneBitmap) {
    struct TCase {
        const char* Name;
        std::function<void(TCanvas&)> Draw;
    };
    const TCase cases[] = {
        {"flood fill", [](TCanvas& c) { c.FloodFill(5, 5, clWhite, fsSurface); }},
        {"focus rectangle",
         [](TCanvas& c) {
             c.DrawFocusRect(TRect{10, 10, 50, 50});
         }},
        {"exclusive-or pen",
         [](TCanvas& c) {
             c.Pen()->SetMode(pmXor);
             c.MoveTo(0, 0);
             c.LineTo(40, 40);
         }},
        {"ellipse", [](TCanvas& c) { c.Ellipse(10, 10, 60, 40); }},
        {"pixel", [](TCanvas& c) { c.SetPixel(3, 3, clRed); }},
        {"clip with a hole",
         [](TCanvas& c) {
             c.ExcludeClipRect(TRect{20, 20, 40, 40});
         }},
        {"frame control",
         [](TCanvas& c) {
             c.DrawFrameControl(TRect{10, 10, 26, 26}, DFC_BUTTON, DFCS_BUTTONCHECK);
         }},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string path = PathOf(std::string(test.Name) + ".emf");
        TEmfFile metafile(path, Frame, u"Test\0\0");
        ASSERT_TRUE(metafile.Create());
        TCanvas canvas(metafile.Context());
        canvas.TextOut(5, 5, "Przed");
        test.Draw(canvas);
        canvas.TextOut(5, 60, "Po");
        EXPECT_FALSE(metafile.KeepsRecords());
        canvas.SetHandle(nullptr);
        ASSERT_TRUE(metafile.Close());
        const std::vector<TRecord> records = Records(ReadBytes(path));
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[1].Type, EMR_STRETCHDIBITS);
    }
}

}  // namespace
