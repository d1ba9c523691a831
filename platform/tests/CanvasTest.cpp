/*
 * Draws through TCanvas onto images, PDF pages and a metafile, then checks measured text, single
 * pixels or the finished files. DrawSamplePage goes once to a PNG bitmap and once to a PDF page,
 * which is rendered back so that the two can be compared. For a PDF, BeginDoc comes before a
 * canvas is made on Page, and EndDoc before the file is read. Finished PDF files are also examined
 * with qpdf, pdftotext and pdffonts, which the machine running the tests needs. The picture tests
 * load whole and damaged data and expect a refused load to leave the old picture in place.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/DeviceContext.h"
#include "platform/FileSystem.h"
#include "platform/PdfDocument.h"
#include "platform/Pictures.h"
#include "platform/TCanvas.h"
#include "platform/detail/FontFaces.h"
#include "platform/tests/DrawingTestSupport.h"

namespace {

// Face names that programs ask for. In the PDF tests they end up as LiberationSans,
// LiberationSerif and LiberationMono.
const char* const StandInFaces[] = {"Arial", "Times New Roman", "Courier New", "MS Sans Serif", "Default"};

// A small page: a frame, a filled box, text in two faces with underline,
// a rotated line of text and a picture.
void DrawSamplePage(TCanvas& canvas) {
    canvas.Brush()->SetColor(clWhite);
    // The size comes from the surface itself, so the same code covers a bitmap and a PDF page.
    canvas.FillRect(canvas.Handle()->Bounds());
    canvas.Brush()->SetColor(RGB(200, 220, 255));
    canvas.FillRect(Rect(40, 40, 400, 120));
    canvas.Pen()->SetColor(clBlack);
    canvas.Pen()->SetWidth(3);
    // With a clear brush the frame does not cover the box painted before it, and the text that
    // follows gets no background of its own.
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(20, 20, 580, 380);
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-40);
    canvas.Font()->SetColor(clBlack);
    canvas.TextOut(50, 60, Ansi("Faktura nr 12/2024 – zażółć"));
    canvas.Font()->SetName("Times New Roman");
    canvas.Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
    canvas.TextOut(50, 160, Ansi("Razem: 1 234,56 zł"));
    canvas.Font()->SetStyle(TFontStyles{});
    canvas.Font()->SetName("Courier New");
    // Orientation counts tenths of a degree counter-clockwise, so 900 makes the text run upwards.
    canvas.Font()->SetOrientation(900);
    canvas.TextOut(520, 340, Ansi("Kopia"));
    canvas.Font()->SetOrientation(0);
    TBitmap picture(60, 40);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(Rect(0, 0, 60, 40));
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect(Rect(10, 10, 50, 30));
    // The target is 120 by 80, so the 60 by 40 picture is doubled in both directions.
    canvas.StretchDraw(Rect(60, 240, 180, 320), &picture);
}

// Builds an uncompressed BMP file by hand: file header, info header, palette, pixels. Nothing is
// checked, so tests can also ask for sizes and bit counts that no reader should accept.
std::string EncodedBmp(int width, int height, int bitCount, const std::string& palette, const std::string& pixels) {
    // Appends the n low bytes of v, lowest first, the byte order of BMP files.
    auto put = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string out = "BM";
    // The headers take 14 and 40 bytes. With a 16-colour palette of 64 bytes the pixels start at
    // 54 + 64 = 118.
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size());
    put(out, offset + static_cast<uint32_t>(pixels.size()), 4);
    put(out, 0, 4);
    put(out, offset, 4);
    put(out, 40, 4);
    put(out, static_cast<uint32_t>(width), 4);
    put(out, static_cast<uint32_t>(height), 4);
    put(out, 1, 2);
    put(out, static_cast<uint32_t>(bitCount), 2);
    put(out, 0, 4);
    put(out, static_cast<uint32_t>(pixels.size()), 4);
    // Resolution and colour counts stay zero. A colour count of zero means a full palette, so a
    // 4-bit file needs all 16 entries.
    for (int i = 0; i < 4; ++i) put(out, 0, 4);
    return out + palette + pixels;
}

}  // namespace

// Text laid out by measuring on an image must fit on the printed page, so at the same 300 units
// per inch both surfaces have to give equal numbers, for negative and positive heights alike.
TEST(CanvasText, WidthsAgreeOnImageAndPdfSurfaces) {
    auto image = TDeviceContext::CreateImage(10, 10, 300, 300);
    TPdfDocument pdf("/dev/null");
    TPdfPageSetup setup;
    setup.InputXRes = setup.InputYRes = 300;
    pdf.BeginDoc(setup, {});
    // The page exists only once BeginDoc has run, so the canvases are made after it.
    TCanvas onImage(image.get()), onPdf(pdf.Page());
    for (const char* face : StandInFaces) {
        for (int height : {-13, -50, 37}) {
            for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold, fsItalic}}) {
                for (TCanvas* canvas : {&onImage, &onPdf}) {
                    canvas->Font()->SetName(face);
                    canvas->Font()->SetHeight(height);
                    canvas->Font()->SetStyle(style);
                }
                const AnsiString text = Ansi("Zażółć gęślą jaźń, WAGON 1234,56");
                EXPECT_EQ(onImage.TextWidth(text), onPdf.TextWidth(text)) << face << " " << height;
                EXPECT_EQ(onImage.TextHeight(text), onPdf.TextHeight(text)) << face << " " << height;
                EXPECT_GT(onImage.TextWidth(text), 0);
            }
        }
    }
    // The document served only for measuring, so it is dropped instead of finished.
    pdf.Abort();
}

TEST(CanvasText, ExtentHeightIsTheCellAndWidthsAddUp) {
    auto image = TDeviceContext::CreateImage(10, 10);
    TCanvas canvas(image.get());
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetSize(12);  // -16 at 96 pixels per inch
    EXPECT_EQ(canvas.Font()->Height(), -16);
    // 2288 / 2048 of 16 pixels is 17.875, which rounds to 18.
    EXPECT_EQ(canvas.TextHeight("x"), 18);  // Arial's cell: 2288 units of 2048 per em
    // An empty text has the height of a line too, so a blank line takes up room in a layout.
    EXPECT_EQ(canvas.TextHeight(""), canvas.TextHeight("Wg"));
    canvas.Font()->SetHeight(18);  // a positive height is the cell itself
    EXPECT_EQ(canvas.TextHeight("x"), 18);
    // Unhinted advances: a fixed-pitch face gives the same width per letter
    // whatever the letter.
    canvas.Font()->SetName("Courier New");
    // At 20 pixels per em a letter takes 12 pixels, and ten letters 120.
    canvas.Font()->SetHeight(-20);
    EXPECT_EQ(canvas.TextWidth("iiiiiiiiii"), canvas.TextWidth("WWWWWWWWWW"));
    EXPECT_EQ(canvas.TextWidth("WWWWWWWWWW"), 120);  // 0.6 em per character
}

// Widths are kept per character for the last few fonts measured; whatever
// fonts came before, a width is cairo's own for the whole text in the font
// now set, and a text ends at a NUL as its drawing does.
TEST(CanvasText, AWidthIsCairosOwnForTheWholeTextWhicheverFontsCameBefore) {
    auto image = TDeviceContext::CreateImage(10, 10);
    TCanvas canvas(image.get());
    // Neighbouring entries differ in weight, height or face alone, so widths kept under an
    // incomplete key would be handed to the wrong font.
    const struct {
        const char* Face;
        int Height;
        bool Bold;
    } fonts[] = {{"Arial", -16, false},           {"Arial", -16, true},
                 {"Arial", -23, false},           {"Courier New", -16, false},
                 {"Times New Roman", -16, false}, {"Times New Roman", -70, true}};
    // The last text is nine bytes long with a NUL after the fifth, so only "przed" may count.
    const AnsiString texts[] = {Ansi("Zażółć gęślą jaźń"), "WAGON 1234,56 zl", "iiiWWW.,;", "x", "Wg",
                                AnsiString("przed\0po", 9)};
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting the advances scale evenly with the size. The canvas measures that way, so
    // the reference font has to as well.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    // The first round meets each font for the first time. The later ones return to fonts after
    // others have been measured in between.
    for (int round = 0; round < 3; ++round) {
        for (const auto& font : fonts) {
            canvas.Font()->SetName(font.Face);
            canvas.Font()->SetHeight(font.Height);
            canvas.Font()->SetStyle(font.Bold ? TFontStyles{fsBold} : TFontStyles{});
            cairo_matrix_t size, identity;
            // A negative height is the em size, so its opposite is the scale. The entries of fonts
            // must therefore all have negative heights.
            cairo_matrix_init_scale(&size, -font.Height, -font.Height);
            cairo_matrix_init_identity(&identity);
            cairo_scaled_font_t* own =
                cairo_scaled_font_create(FindFontFace(font.Face, font.Bold, false).Face, &size, &identity, options);
            for (const AnsiString& text : texts) {
                cairo_text_extents_t extents{};
                cairo_scaled_font_text_extents(own, AnsiToUtf8(text).c_str(), &extents);
                // Only the sum is rounded. Rounding each character first would let the error grow
                // with the length of the text.
                EXPECT_EQ(canvas.TextWidth(text), std::lround(extents.x_advance))
                    << font.Face << " " << font.Height << " " << AnsiToUtf8(text);
            }
            cairo_scaled_font_destroy(own);
        }
    }
    cairo_font_options_destroy(options);
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-16);
    EXPECT_EQ(canvas.TextWidth(AnsiString("przed\0po", 9)), canvas.TextWidth("przed"));
}

TEST(CanvasText, UnderlineAndStrikeOutAreDrawn) {
    auto image = TDeviceContext::CreateImage(400, 100);
    TCanvas canvas(image.get());
    canvas.Brush()->SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 400, 100));
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetHeight(-40);
    canvas.Font()->SetColor(clBlack);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetStyle(TFontStyles{fsUnderline, fsStrikeOut});
    canvas.TextOut(10, 10, "____");
    canvas.Font()->SetStyle(TFontStyles{});
    // An underscore row: the underline and strike-out lines run through
    // every column of the text, including the gaps between the glyphs.
    const int width = canvas.TextWidth("____");
    int ruledColumns = 0;
    // Two columns are left out at each end, where the lines may cover a pixel only partly. That
    // leaves width - 4 columns, the number expected below.
    for (int x = 12; x < 10 + width - 2; ++x) {
        bool middleDark = false;
        // One dark pixel between rows 20 and 44 is enough for the column to count.
        for (int y = 20; y < 45; ++y) middleDark |= GetRValue(canvas.Pixel(x, y)) < 128;
        ruledColumns += middleDark;
    }
    EXPECT_EQ(ruledColumns, width - 4);
}

TEST(CanvasClip, DrawingStaysInsideTheClip) {
    auto image = TDeviceContext::CreateImage(100, 100);
    TCanvas canvas(image.get());
    canvas.Brush()->SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 100, 100));
    canvas.SetClipRect(Rect(10, 10, 50, 50));
    canvas.IntersectClipRect(Rect(20, 20, 90, 90));
    // The second rectangle narrows the first instead of replacing it: the left and top come from
    // 20, the right and bottom from 50.
    EXPECT_EQ(canvas.ClipRect(), Rect(20, 20, 50, 50));
    canvas.Brush()->SetColor(clBlack);
    // Asks for the whole image, so only the clip can hold the colour back. The four pixels checked
    // lie just inside and just outside its sides, with 50 already outside.
    canvas.FillRect(Rect(0, 0, 100, 100));
    EXPECT_EQ(canvas.Pixel(19, 30), clWhite);
    EXPECT_EQ(canvas.Pixel(20, 20), clBlack);
    EXPECT_EQ(canvas.Pixel(49, 49), clBlack);
    EXPECT_EQ(canvas.Pixel(50, 49), clWhite);
    canvas.ResetClip();
    EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 100, 100));
}

// Adds nothing to DrawingTest but a suite name for the tests that write files, at paths given by
// PathOf.
class CanvasPdf : public DrawingTest {};

TEST_F(CanvasPdf, PageDrawnToPngAndPdfAgree) {
    TBitmap png(600, 400);
    DrawSamplePage(*png.Canvas());
    ASSERT_TRUE(png.SaveToPng(PathOf("page.png")));

    // The same page on a PDF page of 600 × 400 units at 96 per inch.
    TPdfDocument pdf(PathOf("page.pdf"));
    TPdfPageSetup setup;
    // 600 units at 96 per inch are 6.25 inches or 450 points, and 400 units are 300 points, so one
    // unit on the page matches one pixel of the PNG.
    setup.WidthPt = 600 * 72.0 / 96;
    setup.HeightPt = 400 * 72.0 / 96;
    pdf.BeginDoc(setup, {});
    TCanvas canvas(pdf.Page());
    DrawSamplePage(canvas);
    pdf.EndDoc();
    EXPECT_EQ(RunProgram({"qpdf", "--check", PathOf("page.pdf")}).ExitCode, 0);
    // The surface returned belongs to the test, which destroys it at the end.
    cairo_surface_t* rendered = RenderPdfPage(PathOf("page.pdf"), 96);
    ASSERT_NE(rendered, nullptr);
    // The two renderers place anti-aliased edges a fraction of a pixel
    // apart; within one pixel nearly everything matches.
    EXPECT_LT(DifferingShare(png.Surface(), rendered, 48), 0.002);
    // Compared the other way round too, so the outcome does not depend on which picture serves as
    // the reference.
    EXPECT_LT(DifferingShare(rendered, png.Surface(), 48), 0.002);
    cairo_surface_destroy(rendered);
}

TEST_F(CanvasPdf, PolishLettersInEveryStandInFace) {
    TPdfDocument pdf(PathOf("polish.pdf"));
    pdf.BeginDoc(TPdfPageSetup{}, {});
    TCanvas canvas(pdf.Page());
    canvas.Font()->SetHeight(-16);
    int y = 20;
    for (const char* face : StandInFaces) {
        canvas.Font()->SetName(face);
        // The canvas takes Windows-1250 text, while pdftotext returns UTF-8. Finding the letters
        // again shows that the PDF carries their Unicode values and not just their shapes.
        canvas.TextOut(20, y, Ansi("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż"));
        y += 30;
    }
    pdf.EndDoc();
    const auto text = RunProgram({"pdftotext", "-layout", PathOf("polish.pdf"), "-"});
    ASSERT_EQ(text.ExitCode, 0);
    size_t count = 0;
    for (size_t at = text.Output.find("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż"); at != std::string::npos;
         at = text.Output.find("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż", at + 1))
        ++count;
    // One line was drawn per face, so a face that lost a letter lowers the count.
    EXPECT_EQ(count, std::size(StandInFaces));
    const auto fonts = RunProgram({"pdffonts", PathOf("polish.pdf")});
    EXPECT_NE(fonts.Output.find("LiberationSans"), std::string::npos);
    EXPECT_NE(fonts.Output.find("LiberationSerif"), std::string::npos);
    EXPECT_NE(fonts.Output.find("LiberationMono"), std::string::npos);
}

TEST_F(CanvasPdf, JpegPictureIsEmbeddedAsJpeg) {
    TBitmap source(64, 48);
    source.Canvas()->Brush()->SetColor(RGB(30, 120, 200));
    source.Canvas()->FillRect(Rect(0, 0, 64, 48));
    TJPEGImage jpeg;
    // Assigning a bitmap encodes it, and SaveToStream then returns the JPEG bytes that the PDF is
    // searched for below.
    jpeg.Assign(&source);
    ASSERT_FALSE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 64);
    const std::string bytes = jpeg.SaveToStream();
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");

    TPdfDocument pdf(PathOf("jpeg.pdf"));
    pdf.BeginDoc(TPdfPageSetup{}, {});
    TCanvas canvas(pdf.Page());
    canvas.StretchDraw(Rect(100, 100, 228, 196), &jpeg);
    pdf.EndDoc();
    const std::string file = ReadBytes(PathOf("jpeg.pdf"));
    // DCTDecode is the PDF filter for JPEG data. With it the picture goes in as it is and loses
    // nothing to a second encoding.
    EXPECT_NE(file.find("/DCTDecode"), std::string::npos);
    EXPECT_NE(file.find(bytes), std::string::npos);  // the very bytes
    cairo_surface_t* rendered = RenderPdfPage(PathOf("jpeg.pdf"), 96);
    ASSERT_NE(rendered, nullptr);
    TBitmap back;
    jpeg.AssignTo(&back);
    const TColor decoded = back.Canvas()->Pixel(10, 10);
    // JPEG is lossy, so the colour may come back a few steps off.
    EXPECT_NEAR(GetBValue(decoded), 200, 6);
    cairo_surface_destroy(rendered);
}

TEST(Pictures, BitmapFilesRoundTrip) {
    TBitmap bitmap(5, 3);
    bitmap.Canvas()->SetPixel(0, 0, clRed);
    // Three different values would reveal swapped colour channels.
    bitmap.Canvas()->SetPixel(4, 2, RGB(1, 2, 3));
    TBitmap copy;
    copy.LoadFromStream(bitmap.SaveToStream());
    EXPECT_EQ(copy.Width(), 5);
    EXPECT_EQ(copy.Height(), 3);
    EXPECT_EQ(copy.Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(copy.Canvas()->Pixel(4, 2), RGB(1, 2, 3));
    // The automatic transparent colour is the bottom-left pixel's.
    copy.Canvas()->SetPixel(0, 2, clLime);
    EXPECT_EQ(copy.TransparentColor(), clLime);

    // A 4-bit file with a palette, bottom-up, rows padded to four bytes.
    std::string palette = std::string("\x00\x00\x00\x00", 4) + std::string("\x00\x00\xFF\x00", 4);
    // Two entries are set above, and 14 more of four bytes each fill up the 16 that a 4-bit file
    // has.
    palette += std::string(14 * 4, '\0');
    // Each byte holds two pixels, the left one in the high half. 0x10 gives colour 1 then 0, and
    // 0x01 gives 0 then 1.
    const std::string pixels = std::string("\x10\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00", 4);
    TBitmap indexed;
    indexed.LoadFromStream(EncodedBmp(2, 2, 4, palette, pixels));
    EXPECT_EQ(indexed.Canvas()->Pixel(0, 1), clRed);  // first row stored is the bottom one
    EXPECT_EQ(indexed.Canvas()->Pixel(1, 1), clBlack);
    EXPECT_EQ(indexed.Canvas()->Pixel(1, 0), clRed);
}

TEST(Pictures, DamagedFilesAreRefused) {
    TBitmap good(3, 3);
    // A valid file to start from, so that each damaged copy made from it has a single thing wrong.
    const std::string file = good.SaveToStream();
    const std::string damaged[] = {
        "",
        "BM",
        file.substr(0, 30),
        file.substr(0, file.size() - 1),  // pixel data cut short
        "XX" + file.substr(2),
        EncodedBmp(100000, 100000, 24, "", ""),  // a size no memory is taken for
        EncodedBmp(2, 2, 7, "", std::string(16, '\0')),
    };
    for (const auto& bytes : damaged) {
        // A new 1 by 1 bitmap per case. Its width afterwards shows whether a failed load touched
        // it.
        TBitmap bitmap(1, 1);
        EXPECT_THROW(bitmap.LoadFromStream(bytes), EInvalidGraphic) << bytes.size();
        EXPECT_EQ(bitmap.Width(), 1);  // unchanged
    }
    TJPEGImage jpeg;
    // The start marker is right and the rest is not, so looking at the first two bytes would not
    // be enough. The next call offers a valid bitmap file, which is no JPEG either.
    EXPECT_THROW(jpeg.LoadFromStream("\xFF\xD8 not a JPEG"), EInvalidGraphic);
    EXPECT_THROW(jpeg.LoadFromStream(file), EInvalidGraphic);
    EXPECT_TRUE(jpeg.Empty());
}

TEST_F(CanvasPdf, HalfAJpegIsRefusedAndNeverReachesThePdf) {
    TBitmap source(160, 120);
    for (int y = 0; y < 120; y += 8)
        for (int x = 0; x < 160; x += 8) {
            // 300 blocks of varying colour give the file a good amount of image data, so that half
            // of it is cut within the picture. The values stay below 256 with x up to 152 and y up
            // to 112.
            source.Canvas()->Brush()->SetColor(RGB(x, y * 2, (x * y) % 256));
            source.Canvas()->FillRect(Rect(x, y, x + 8, y + 8));
        }
    TJPEGImage whole;
    whole.Assign(&source);
    const std::string bytes = whole.SaveToStream();
    // One copy loses its second half, the other only its last two bytes, where a JPEG keeps its
    // end marker.
    const std::string halves[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 2)};
    for (const std::string& half : halves) {
        TJPEGImage jpeg;
        // Gives the object a valid picture first, so that the check after the failed load has
        // something to find unchanged.
        jpeg.Assign(&whole);
        try {
            jpeg.LoadFromStream(half);
            ADD_FAILURE() << "a JPEG of " << half.size() << " of " << bytes.size() << " bytes was taken";
        } catch (const EInvalidGraphic& e) {
            EXPECT_NE(std::string(e.what()).find("JPEG image is not valid: "), std::string::npos) << e.what();
        }
        EXPECT_EQ(jpeg.SaveToStream(), bytes);  // the picture it held stays
    }
    ASSERT_TRUE(ReplaceFileContents(PathOf("half.jpg"), halves[0]));
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(PathOf("half.jpg")), EInvalidGraphic);
    // A file that cannot be read must not leave an empty or half-made graphic in the picture.
    EXPECT_EQ(picture.Graphic(), nullptr);

    // The whole one goes into the PDF as it is, and decodes there.
    TPdfDocument pdf(PathOf("whole.pdf"));
    pdf.BeginDoc(TPdfPageSetup{}, {});
    TCanvas canvas(pdf.Page());
    canvas.StretchDraw(Rect(50, 50, 210, 170), &whole);
    pdf.EndDoc();
    EXPECT_NE(ReadBytes(PathOf("whole.pdf")).find(bytes), std::string::npos);
}

TEST_F(CanvasPdf, EveryNameOfAFaceSharesOneEmbeddedSubset) {
    TPdfDocument pdf(PathOf("names.pdf"));
    pdf.BeginDoc(TPdfPageSetup{}, {});
    TCanvas canvas(pdf.Page());
    canvas.Font()->SetHeight(-16);
    int y = 20;
    for (const char* name : {"Arial", "MS Sans Serif", "arial", "Helvetica", "Default"}) {
        // Five names in three styles give 15 texts but only three different fonts: regular, bold
        // and italic.
        for (const TFontStyles& style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsItalic}}) {
            canvas.Font()->SetName(name);
            canvas.Font()->SetStyle(style);
            // The Polish letters and the plain ones fall into the two kinds of font object that
            // the list below expects.
            canvas.TextOut(20, y, Ansi("Łódź ") + name);
            y += 24;
        }
    }
    pdf.EndDoc();
    const auto fonts = RunProgram({"pdffonts", PathOf("names.pdf")});
    ASSERT_EQ(fonts.ExitCode, 0);
    // pdffonts lists one line per font object, after two lines of heading:
    // the subset's name, then its type. cairo puts a face's characters of
    // the Windows Latin set into a simple font and the others (Ł, ź) into
    // a CID font, so each face has one object of each type.
    std::map<std::string, int> subsets;
    std::istringstream lines(fonts.Output);
    std::string line;
    for (int heading = 0; heading < 2 && std::getline(lines, line); ++heading) {
    }
    while (std::getline(lines, line)) {
        const std::string name = line.substr(0, line.find(' '));
        const bool cid = line.find("CID TrueType") != std::string::npos;
        // A subset's name has a tag and a plus sign before the font's own name. Without a plus
        // sign find returns npos, which becomes 0 when 1 is added, so the name is kept whole.
        ++subsets[name.substr(name.find('+') + 1) + (cid ? " CID" : "")];
    }
    // A count of 2 would mean that two names of one face had each embedded a copy.
    EXPECT_EQ(subsets, (std::map<std::string, int>{{"LiberationSans", 1},
                                                   {"LiberationSans CID", 1},
                                                   {"LiberationSans-Bold", 1},
                                                   {"LiberationSans-Bold CID", 1},
                                                   {"LiberationSans-Italic", 1},
                                                   {"LiberationSans-Italic CID", 1}}))
        << fonts.Output;
    const std::string text = RunProgram({"pdftotext", "-enc", "UTF-8", PathOf("names.pdf"), "-"}).Output;
    EXPECT_NE(text.find("Łódź MS Sans Serif"), std::string::npos) << text;
}

TEST(Pictures, PictureStreamDataRoundTripsAndRefusesUnknownClasses) {
    TPicture picture;
    picture.Bitmap()->SetSize(4, 4);
    picture.Bitmap()->Canvas()->SetPixel(1, 1, clBlue);
    int changes = 0;
    TPicture copy;
    copy.OnChange = [&](TObject*) { ++changes; };
    // ReadData makes a graphic of the class named in the data, which the cast below confirms for a
    // bitmap.
    copy.ReadData(picture.WriteData());
    EXPECT_GE(changes, 1);
    ASSERT_NE(dynamic_cast<TBitmap*>(copy.Graphic()), nullptr);
    EXPECT_EQ(copy.Bitmap()->Canvas()->Pixel(1, 1), clBlue);
    std::string data = picture.WriteData();
    // The class name starts at the second byte, so this changes only the name and leaves the
    // picture data intact.
    data[1] = 'X';  // "XBitmap"
    EXPECT_THROW(copy.ReadData(data), EInvalidGraphic);
    // Twenty bytes end before the data is complete, which has to be refused as well.
    EXPECT_THROW(copy.ReadData(picture.WriteData().substr(0, 20)), EInvalidGraphic);
    EXPECT_TRUE(TPicture().WriteData().empty());
}

TEST(Pictures, TransparentBitmapLetsTheBackgroundThrough) {
    auto image = TDeviceContext::CreateImage(20, 20);
    TCanvas canvas(image.get());
    canvas.Brush()->SetColor(clYellow);
    canvas.FillRect(Rect(0, 0, 20, 20));
    TBitmap mark(10, 10);
    mark.Canvas()->Brush()->SetColor(clWhite);
    mark.Canvas()->FillRect(Rect(0, 0, 10, 10));
    mark.Canvas()->SetPixel(5, 5, clBlack);
    mark.SetTransparent(true);  // white, the bottom-left pixel, is the key
    canvas.Draw(0, 0, &mark);
    EXPECT_EQ(canvas.Pixel(1, 1), clYellow);
    EXPECT_EQ(canvas.Pixel(5, 5), clBlack);
}

TEST(Pictures, MetafileReplaysScaledOntoAnyCanvas) {
    TMetafile metafile(50, 50);
    metafile.Canvas()->Brush()->SetColor(clRed);
    metafile.Canvas()->FillRect(Rect(0, 0, 25, 50));
    auto image = TDeviceContext::CreateImage(100, 100);
    TCanvas canvas(image.get());
    canvas.Brush()->SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 100, 100));
    // The 50 by 50 recording is doubled, so its red part from x 0 to 25 covers x 0 to 50. The
    // right half was not drawn on, so the white already on the canvas stays there.
    canvas.StretchDraw(Rect(0, 0, 100, 100), &metafile);
    EXPECT_EQ(canvas.Pixel(10, 90), clRed);
    EXPECT_EQ(canvas.Pixel(49, 50), clRed);
    EXPECT_EQ(canvas.Pixel(51, 50), clWhite);
    EXPECT_THROW(metafile.LoadFromStream("x"), EInvalidGraphic);
}
