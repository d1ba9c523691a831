// The dot-printer byte stream, byte for byte: escape codes, Polish letters in
// each character set, frame characters, pitches, form feeds and the buffer.
#include <gtest/gtest.h>

#include "library/print/TMPrintCharMap.h"
#include "library/print/tests/PrintTestSupport.h"

namespace {

// Each escape sequence is spelled out here rather than taken from the printer's code, so a change
// in the printer's own tables makes these tests fail.
const std::string BeginDoc = Hex({0x1B, 0x32});
const std::string FormFeed = Hex({0x0C});
// Goes out ahead of each normal-pitch line, with EndNormal behind it, so two lines in a document
// carry the pair twice.
const std::string BeginNormal = Hex({0x12, 0x1B, 0x74, 0x01, 0x1B, 0x36});
const std::string EndNormal = Hex({0x0D, 0x0A});
const std::string BeginCondensed = Hex({0x1B, 0x78, 0x00, 0x1B, 0x0F});
// The bytes of BeginNormal followed by those of EndNormal: a condensed line puts the normal pitch
// back before its line end, so the next line never starts condensed.
const std::string EndCondensed = Hex({0x12, 0x1B, 0x74, 0x01, 0x1B, 0x36, 0x0D, 0x0A});

// A printer whose text document is built from the given one-line bands, one
// record each, on pages of `lines` lines.
class TextPrinter {
public:
    // The callback looks at Bands and Extra when the document is built, so both may be filled
    // after construction; Bands are placed first and Extra works on what they left. It captures
    // this, so the object has to stay where it was made.
    explicit TextPrinter(int lines = 1) : Printer(nullptr) {
        Printer.PrintOptions = mpoText;
        Printer.SetTextHeight(lines);
        Printer.OnBuildDoc = [this](TObject*, TMPrintDocument* doc) {
            for (auto& band : Bands) AddRecords(doc, band.get(), 1);
            if (Extra) Extra(doc);
        };
    }
    // Takes the band over and places it with one record on each build.
    void Add(std::unique_ptr<TMPrintBand> band) { Bands.push_back(std::move(band)); }
    // One band whose records show these texts, one a line.
    void AddLines(int width, const std::vector<AnsiString>& texts, TFontStyles style = {}) {
        // The band starts with an empty text, as ShowTextsPerRecord supplies one for each record.
        // It goes to Owned and not to Bands, where the callback would place it once more; Extra
        // holds just the raw pointer, so Owned keeps the band alive. A second call replaces Extra,
        // and then the lines of the first are no longer placed.
        auto band = TextLineBand(width, "", style);
        ShowTextsPerRecord(band.get(), texts);
        TMPrintBand* raw = band.get();
        Owned.push_back(std::move(band));
        const int count = static_cast<int>(texts.size());
        Extra = [raw, count](TMPrintDocument* doc) { AddRecords(doc, raw, count); };
    }
    // Builds the document anew, sends it to a file in the test's folder and reads the bytes back,
    // so the printer's settings must be made before the call. With 0 and -1 both pages of a
    // two-page document come out, as FormFeedOptions expects.
    std::string PrinterFormat() {
        Printer.RebuildTextDoc();
        const std::string file = Folder / "out.prn";
        Printer.PrintTextToFile(file, 0, -1);
        return FileBytes(file);
    }
    // The same path through the plain export, which the tests steer with ExportCharSet and
    // ExportPageBreak where PrinterFormat goes by CharSet and FormFeed.
    std::string PlainText() {
        Printer.RebuildTextDoc();
        const std::string file = Folder / "out.txt";
        Printer.ExportTextToFile(file, 0, -1);
        return FileBytes(file);
    }

    TTestFolder Folder;
    TMPrinter Printer;
    std::vector<std::unique_ptr<TMPrintBand>> Bands;
    std::function<void(TMPrintDocument*)> Extra;
    std::vector<std::unique_ptr<TMPrintBand>> Owned;  // placed by Extra
};

}  // namespace

TEST(PrinterTextStream, PolishLineInEachCharacterSet) {
    const AnsiString lodz = Ansi("Łódź");
    // The style codes lie inside those of the pitch: begin of line, bold on, text, bold off, end
    // of line.
    const std::string bold = Hex({0x1B, 0x45}), boldOff = Hex({0x1B, 0x46});
    {
        TextPrinter p;
        p.Printer.CharSet = pchsLatin;
        p.Add(TextLineBand(4, lodz, {fsBold}));
        EXPECT_EQ(p.PrinterFormat(),
                  BeginDoc + BeginNormal + bold + Hex({0x9D, 0xA2, 0x64, 0xAB}) + boldOff + EndNormal + FormFeed);
    }
    {
        TextPrinter p;
        // A letter with a mark becomes three bytes: the bare letter, a backspace and the mark
        // struck over it. "Łódź" thus grows from four bytes to ten, with the d left alone.
        p.Printer.CharSet = pchsGeneralAscii;
        p.Add(TextLineBand(4, lodz, {fsBold}));
        EXPECT_EQ(p.PrinterFormat(),
                  BeginDoc + BeginNormal + bold + "L\x08/o\x08'dz\x08'" + boldOff + EndNormal + FormFeed);
    }
    {
        TextPrinter p;
        // The export to the same character set keeps just the bare letters: no backspaces, no
        // marks and no bold codes, although the band is bold.
        p.Printer.ExportCharSet = pchsGeneralAscii;
        p.Add(TextLineBand(4, lodz, {fsBold}));
        EXPECT_EQ(p.PlainText(), "Lodz\r\n");
    }
    {
        TextPrinter p;
        p.Printer.CharSet = pchsMazovia;
        p.Add(TextLineBand(4, lodz));
        EXPECT_EQ(p.PrinterFormat(), BeginDoc + BeginNormal + Hex({0x9C, 0xA2, 0x64, 0xA6}) + EndNormal + FormFeed);
    }
    {
        TextPrinter p;
        // In this set the text passes through as it is, so the expected bytes are those of the
        // source string itself.
        p.Printer.CharSet = pchsAnsi;
        p.Add(TextLineBand(4, lodz));
        EXPECT_EQ(p.PrinterFormat(), BeginDoc + BeginNormal + lodz + EndNormal + FormFeed);
    }
}

TEST(PrinterTextStream, EveryPolishLetterConverts) {
    TMPrinter printer(nullptr);
    // One byte a letter, capitals first. The expected strings below keep this order: Ł is the
    // fourth letter, and the fourth bytes, 0x9D and 0x9C, are the ones the line test above expects
    // for it.
    const AnsiString letters = Ansi("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
    const std::string latin = Hex(
        {0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0x8D, 0xBD, 0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xAB, 0xBE});
    const std::string mazovia = Hex(
        {0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA0, 0xA1, 0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA6, 0xA7});
    // A hexadecimal escape in C++ runs on over all hex digits that follow it. Here a comma, slash,
    // apostrophe or hyphen comes after each \x08 and ends it; a letter from a to f or a digit in
    // that place would become part of the number.
    const std::string overstrike =
        "A\x08,C\x08'E\x08,L\x08/N\x08'O\x08'S\x08'Z\x08'Z\x08-"
        "a\x08,c\x08'e\x08,l\x08/n\x08'o\x08's\x08'z\x08'z\x08-";
    const struct {
        TMPrintCharSet Set;
        std::string Expected;
    } cases[] = {{pchsLatin, latin}, {pchsMazovia, mazovia}, {pchsGeneralAscii, overstrike}, {pchsAnsi, letters}};
    for (const auto& c : cases) {
        printer.CharSet = c.Set;
        std::string out;
        for (char letter : letters) {
            AnsiString piece;
            // The set names the positions of zero bytes in a piece. It starts with a stale 0 for
            // each letter, so the check below shows that the conversion empties it and does not
            // merely leave it alone.
            TBrlSetOfIntegers nulls(16);
            nulls.Add(0);
            printer.CharConversion(piece, nulls, letter);
            EXPECT_TRUE(nulls.GetIsEmpty());
            out += piece;
        }
        EXPECT_EQ(out, c.Expected) << c.Set;
    }
    AnsiString piece;
    TBrlSetOfIntegers nulls(16);
    printer.CharSet = pchsLatin;
    printer.CharConversion(piece, nulls, '\xE9');  // not a Polish letter: unchanged
    EXPECT_EQ(piece, "\xE9");
}

TEST(PrinterTextStream, StylesOpenAndCloseInOrder) {
    TextPrinter p;
    p.Printer.CharSet = pchsAnsi;
    // The closing codes mirror the opening ones: bold, italic, underline on, then underline,
    // italic, bold off. The strike-out is asked for as well but adds no bytes.
    p.Add(TextLineBand(2, "ab", {fsBold, fsItalic, fsUnderline, fsStrikeOut}));
    EXPECT_EQ(p.PrinterFormat(), BeginDoc + BeginNormal + Hex({0x1B, 0x45, 0x1B, 0x34, 0x1B, 0x2D, 0x01}) + "ab" +
                                     Hex({0x1B, 0x2D, 0x00, 0x1B, 0x35, 0x1B, 0x46}) + EndNormal + FormFeed);
}

TEST(PrinterTextStream, FormFeedOptions) {
    // With pages of one line, "a" and "b" are a page each, so BetweenPages stands after the first
    // line and AtEnd after the second.
    const struct {
        TMPrintFormFeedOption Option;
        std::string BetweenPages;
        std::string AtEnd;
    } cases[] = {
        {mffNo, "", ""},
        {mffLastPage, "", FormFeed},
        {mffEveryPage, FormFeed, FormFeed},
        {mffNoLastPage, FormFeed, ""},
    };
    for (const auto& c : cases) {
        TextPrinter p;
        p.Printer.FormFeed = c.Option;
        p.AddLines(1, {"a", "b"});
        const std::string line = BeginNormal;
        EXPECT_EQ(p.PrinterFormat(),
                  BeginDoc + line + "a" + EndNormal + c.BetweenPages + line + "b" + EndNormal + c.AtEnd)
            << c.Option;
    }
}

TEST(PrinterTextStream, FrameJunctions) {
    TMPrinter printer(nullptr);
    // (left, top, right, bottom) weights → the byte of a box-drawing set, and
    // the ANSI stand-in.
    const struct {
        // A rectangle serves as four weights here, not as coordinates: 0 for no line on that side,
        // 1 for a single and 2 for a double one. {0, 0, 1, 1} has lines to the right and down,
        // which makes the top left corner 0xDA. One side alone gives a space in the box set but a
        // dash or a bar in ANSI.
        TRect Sides;
        unsigned char Box;
        char Ansi;
    } cases[] = {
        {{0, 0, 0, 0}, 0x20, ' '},
        {{1, 0, 0, 0}, 0x20, '-'},
        {{0, 1, 0, 0}, 0x20, '|'},
        {{0, 0, 1, 1}, 0xDA, '+'},
        {{0, 1, 0, 1}, 0xB3, '|'},
        {{0, 1, 1, 0}, 0xC0, '+'},
        {{0, 1, 1, 1}, 0xC3, '+'},
        {{1, 0, 0, 1}, 0xBF, '+'},
        {{1, 0, 1, 0}, 0xC4, '-'},
        {{1, 0, 1, 1}, 0xC2, '+'},
        {{1, 1, 0, 0}, 0xD9, '+'},
        {{1, 1, 0, 1}, 0xB4, '+'},
        {{1, 1, 1, 0}, 0xC1, '+'},
        {{1, 1, 1, 1}, 0xC5, '+'},
        {{0, 0, 2, 2}, 0xC9, '+'},
        {{0, 2, 0, 2}, 0xBA, '|'},
        {{0, 2, 2, 0}, 0xC8, '+'},
        {{0, 2, 2, 2}, 0xCC, '+'},
        {{2, 0, 0, 2}, 0xBB, '+'},
        {{2, 0, 2, 0}, 0xCD, '-'},
        {{2, 0, 2, 2}, 0xCB, '+'},
        {{2, 2, 0, 0}, 0xBC, '+'},
        {{2, 2, 0, 2}, 0xB9, '+'},
        {{2, 2, 2, 0}, 0xCA, '+'},
        {{2, 2, 2, 2}, 0xCE, '+'},
        {{0, 2, 0, 0}, 0x20, '|'},
        // Mixed: only the double lines count once one side is double.
        {{2, 1, 2, 1}, 0xCD, '+'},
        {{1, 2, 1, 2}, 0xBA, '+'},
        {{2, 1, 1, 2}, 0xBB, '+'},
        {{2, 2, 1, 1}, 0xBC, '+'},
    };
    for (const auto& c : cases) {
        const TRect& s = c.Sides;
        // The character set is switched twice in each case, so both answers come from the same
        // weights. In the mixed cases they part: {2, 1, 2, 1} loses its single lines in the box
        // set and is drawn as {2, 0, 2, 0}, 0xCD, while ANSI counts all four sides and gives a
        // plus.
        printer.CharSet = pchsLatin;
        // The cast is needed where char is signed: 0xDA would come back as a negative number and
        // differ from the table's value.
        EXPECT_EQ(static_cast<unsigned char>(printer.FrameToChar(s)), c.Box) << s.Left << s.Top << s.Right << s.Bottom;
        printer.CharSet = pchsAnsi;
        EXPECT_EQ(printer.FrameToChar(s), c.Ansi) << s.Left << s.Top << s.Right << s.Bottom;
    }
}

TEST(PrinterTextStream, FramedFieldOnTheWire) {
    TextPrinter p(3);
    p.Printer.CharSet = pchsLatin;
    auto band = MakeBand(1, 1);
    // Three by three characters with a frame on all sides leave one cell inside, and the field
    // fills the page of three lines.
    band->Columns()->GetColumns(0)->SetTextWidth(3);
    band->Rows()->GetRows(0)->SetTextHeight(3);
    TMPrintField* field = AddField(band.get(), 0, 0, 0, 0);
    for (int side = 0; side < 4; ++side) field->SetTextFrame(side, 1);
    p.Add(std::move(band));
    // The empty middle cell before the right edge goes as a space.
    EXPECT_EQ(p.PrinterFormat(), BeginDoc + BeginNormal + Hex({0xDA, 0xC4, 0xBF}) + EndNormal + BeginNormal +
                                     Hex({0xB3}) + " " + Hex({0xB3}) + EndNormal + BeginNormal +
                                     Hex({0xC0, 0xC4, 0xD9}) + EndNormal + FormFeed);
}

TEST(PrinterTextStream, CondensedRowReplacesTheNormalRowAndEmptyLinesKeepTheirCodes) {
    TextPrinter p(3);
    p.Printer.CharSet = pchsAnsi;
    auto normal = TextLineBand(6, "NORMAL");
    auto condensed = TextLineBand(5, "skrot", {}, true);
    // Taken before the band is moved into Owned below; Extra uses this pointer when the document
    // is built.
    TMPrintBand* condensedBand = condensed.get();
    p.Add(std::move(normal));
    // Extra runs after Bands, so page 0 already holds "NORMAL" on its first line when the
    // condensed band is put on that same line. The expected stream then has "skrot" alone there.
    p.Extra = [condensedBand](TMPrintDocument* doc) {
        TRect at{0, 0, 135, 1};
        doc->GetPages(0)->AddBandImage(condensedBand, at, TMPrintRecordDescription{}, maLeftTop, maLeftTop, false,
                                       false);
    };
    p.Owned.push_back(std::move(condensed));
    // Lines 2 and 3 stay empty and still get the codes of their pitch.
    EXPECT_EQ(p.PrinterFormat(), BeginDoc + BeginCondensed + "skrot" + EndCondensed + BeginNormal + EndNormal +
                                     BeginNormal + EndNormal + FormFeed);
}

TEST(PrinterTextStream, PlainExportSeparatesPagesAndSendsNoControlCodes) {
    for (const AnsiString& separator : {AnsiString("****************"), AnsiString("")}) {
        TextPrinter p(1);
        p.Printer.ExportPageBreak = separator;
        p.AddLines(1, {"a", "b"}, {fsBold});
        // An empty separator adds no line at all, not even an empty one: "a" and "b" follow each
        // other directly. The bold style leaves no trace in either case.
        const std::string between = separator.empty() ? "" : separator + "\r\n";
        EXPECT_EQ(p.PlainText(), "a\r\n" + between + "b\r\n");
    }
}

TEST(PrinterTextStream, SavePaperDropsTheGapOnlyWhereAsked) {
    // Pages of six lines with a one-line footer at the bottom; records of two
    // lines: two records on the first page (a gap of one line above the
    // footer), one on the last (a gap of three).
    const struct {
        TMPrintSavePaperOption Option;
        // The lines expected in both pages together. Kept whole they are 6 + 6 = 12; without the
        // last page's gap 6 + (2 + 1) = 9; without both gaps (4 + 1) + (2 + 1) = 8.
        size_t Lines;
    } cases[] = {{mspNo, 12}, {mspLastPage, 9}, {mspEveryPage, 8}};
    for (const auto& c : cases) {
        TextPrinter p(6);
        p.Printer.SavePaper = c.Option;
        auto body = TextLineBand(5, "tekst");
        body->Rows()->GetRows(0)->SetTextHeight(2);
        auto footer = TextLineBand(6, "STOPKA");
        // The captures are plain pointers; the bands stay with the unique_ptrs of this turn of the
        // loop, which outlive the PrinterFormat call below.
        p.Extra = [body = body.get(), footer = footer.get()](TMPrintDocument* doc) {
            doc->AddRecordsInOneColumn(3, body, maLeftTop, nullptr, maLeftTop, footer, maLeftTop, 0, "", nullptr,
                                       nullptr, false, 0);
        };
        const std::string out = p.PrinterFormat();
        ASSERT_EQ(p.Printer.TextDoc->GetPageCount(), 2);
        size_t lines = 0;
        // Each line in normal pitch ends with EndNormal, so counting it counts the lines. The step
        // past the whole match keeps the search from finding the same one again.
        for (size_t pos = 0; (pos = out.find(EndNormal, pos)) != std::string::npos; pos += EndNormal.size()) ++lines;
        EXPECT_EQ(lines, c.Lines) << c.Option;
        // Saving paper takes the gap away, not the footer.
        EXPECT_NE(out.rfind("STOPKA"), std::string::npos);
    }
}

TEST(PrinterTextStream, WritesALineAtATimeAndCutsLongPieces) {
    TextPrinter p(20);
    std::vector<AnsiString> lines;
    for (int i = 0; i < 20; ++i) lines.push_back("wiersz " + std::to_string(i));
    p.AddLines(10, lines);
    // The stream itself is not looked at; the call is made for the writes it counts.
    p.PrinterFormat();
    // Twenty lines, the first with the document's start, the last with the
    // end's form feed flushed on its own.
    EXPECT_EQ(p.Printer.OutputWriteCount(), 21);

    TextPrinter q(1);
    q.Printer.OnGetSpecialBuffer = [](TObject*, AnsiString& buffer, TBrlSetOfIntegers& nulls, bool& handled,
                                      TMPrintSpecialBuffer kind, TFontStyles, char, const TRect&) {
        // Buffers of other kinds stay unhandled, so the printer's own codes still surround the
        // line "a" in the expected stream.
        if (kind != psbBeginDoc) return;
        buffer = AnsiString(1500, 'x');
        // Position 3 of the buffer has to arrive as a zero byte, which the set reports apart from
        // the text.
        nulls.Add(3);
        handled = true;
    };
    q.Printer.FormFeed = mffNo;
    q.Add(TextLineBand(1, "a"));
    const std::string out = q.PrinterFormat();
    // Of the 1500 characters 1024 go out; the rest is dropped and not sent in a second piece.
    std::string expected = AnsiString(1024, 'x');
    expected[3] = '\0';
    EXPECT_EQ(out, expected + BeginNormal + "a" + EndNormal);
}
