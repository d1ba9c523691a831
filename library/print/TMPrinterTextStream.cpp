// The dot-printer byte stream of text pages: the characters of each line,
// the escape sequences that switch pitch and print styles, form feeds, the
// Polish letters in the printer's character set and frame characters. The
// same stream without control codes, in the export character set, is the
// plain text export. Bytes are gathered in a 1024-byte buffer that goes out
// a line at a time.
#include <cerrno>

#include "library/foundation/EMWin32LastError.h"
#include "library/foundation/TMFile.h"
#include "library/print/EMPrintError.h"
#include "library/print/TMPrintCharMap.h"
#include "library/print/TMPrinter.h"
#include "library/print/TMPrinterPort_p.h"
#include "platform/Exception.h"

namespace {

// The byte sent where a piece's NUL set says 0; the string keeps a visible
// stand-in.
constexpr char NulStandIn = '0';

// One row of the Polish letter table: the Windows-1250 byte is the key a character is looked up
// by, and the other fields are what CharConversion sends instead, depending on the character set
// in force.
struct TPolishLetter {
    unsigned char Windows1250;
    char Plain;
    char Accent;  // the overstrike's second character
    unsigned char Latin;
    unsigned char Mazovia;
};

// No letter may have two rows, since the lookup stops at the first match. The order of the rows
// has no other effect.
constexpr TPolishLetter PolishLetters[] = {
    {0xA5, 'A', ',', 0xA4, 0x8F},  {0xC6, 'C', '\'', 0x8F, 0x95}, {0xCA, 'E', ',', 0xA8, 0x90},
    {0xA3, 'L', '/', 0x9D, 0x9C},  {0xD1, 'N', '\'', 0xE3, 0xA5}, {0xD3, 'O', '\'', 0xE0, 0xA3},
    {0x8C, 'S', '\'', 0x97, 0x98}, {0x8F, 'Z', '\'', 0x8D, 0xA0}, {0xAF, 'Z', '-', 0xBD, 0xA1},
    {0xB9, 'a', ',', 0xA5, 0x86},  {0xE6, 'c', '\'', 0x86, 0x8D}, {0xEA, 'e', ',', 0xA9, 0x91},
    {0xB3, 'l', '/', 0x88, 0x92},  {0xF1, 'n', '\'', 0xE4, 0xA4}, {0xF3, 'o', '\'', 0xA2, 0xA2},
    {0x9C, 's', '\'', 0x98, 0x9E}, {0x9F, 'z', '\'', 0xAB, 0xA6}, {0xBF, 'z', '-', 0xBE, 0xA7},
};

// Null means that the character is not in the table and goes out unchanged. The result points into
// the constant table, so it stays valid and is not to be freed.
const TPolishLetter* FindPolishLetter(char c) {
    // The cast matters where char is signed: there a byte such as 0xA5 would compare as a negative
    // number and match no row.
    for (const auto& letter : PolishLetters)
        if (letter.Windows1250 == static_cast<unsigned char>(c)) return &letter;
    return nullptr;
}

// Box characters by the sides that carry a line: bit 0 left, 1 top, 2 right,
// 3 bottom. A lone side, or none, is a space.
constexpr unsigned char SingleBox[16] = {
    0x20, 0x20, 0x20, 0xD9, 0x20, 0xC4, 0xC0, 0xC1, 0x20, 0xBF, 0xB3, 0xB4, 0xDA, 0xC2, 0xC3, 0xC5,
};
// Indexed like SingleBox: a frame with double left and right sides gives 1 + 4 = 5, so 0xCD.
constexpr unsigned char DoubleBox[16] = {
    0x20, 0x20, 0x20, 0xBC, 0x20, 0xCD, 0xC8, 0xCA, 0x20, 0xBB, 0xBA, 0xB9, 0xC9, 0xCB, 0xCC, 0xCE,
};

// Packs the sides into the index of the box tables. With minimum 1 any line counts, with minimum 2
// only double ones: left 1 and bottom 1 give 1 + 8 = 9 for minimum 1 and 0 for minimum 2.
unsigned SidesOf(const TRect& frame, int minimum) {
    return (frame.Left >= minimum ? 1u : 0u) | (frame.Top >= minimum ? 2u : 0u) | (frame.Right >= minimum ? 4u : 0u) |
           (frame.Bottom >= minimum ? 8u : 0u);
}

// Appends bytes to a piece, where a negative value stands for a zero byte.
void AppendBytes(AnsiString& piece, TBrlSetOfIntegers& nulls, std::initializer_list<int> bytes) {
    for (int b : bytes) {
        if (b < 0) {
            nulls.Add(static_cast<int>(piece.size()));
            piece += NulStandIn;
            continue;
        }
        piece += static_cast<char>(b);
    }
}

// Lies outside the byte range 0 to 255, so it cannot be confused with a byte that is to be sent.
constexpr int NUL = -1;

}  // namespace

// The flag counts only while the text file is open, so output to a port keeps its control codes
// even if the flag was left set.
bool TMPrinter::PlainExport() const { return FTextFile->GetActive() && FPlainExport; }

TMPrintCharSet TMPrinter::CharSetInForce() const { return PlainExport() ? ExportCharSet : CharSet; }

// Joins a piece to a buffer and shifts the piece's zero positions to match: with 3 bytes already
// in the buffer, position 2 of the piece becomes 5. The offset must therefore be read before the
// append. Null pieceNulls means that the piece has no zero bytes.
void TMPrinter::ConcatenateBuffer(AnsiString& buffer, TBrlSetOfIntegers& bufferNulls, const AnsiString& piece,
                                  const TBrlSetOfIntegers* pieceNulls) {
    const int offset = static_cast<int>(buffer.size());
    buffer += piece;
    if (!pieceNulls) return;
    for (int i = 0; i < pieceNulls->GetCount(); ++i) bufferNulls.Add(offset + pieceNulls->GetValues(i));
}

// Builds the bytes for one event of the stream and appends them to the buffer. The
// OnGetSpecialBuffer handler is asked first and can replace the built-in bytes.
void TMPrinter::ConcatenateSpecialBuffer(AnsiString& buffer, TBrlSetOfIntegers& bufferNulls, TMPrintSpecialBuffer kind,
                                         TFontStyles style, char character, const TRect& frameSizes) {
    const bool translating = kind == psbTranslateCharacter || kind == psbTranslateFrame;
    // A plain export has no control bytes, and the handler is not even asked for them; characters
    // and frames still pass through it.
    if (PlainExport() && !translating) return;
    if (OnGetSpecialBuffer) {
        AnsiString piece;
        TBrlSetOfIntegers nulls(16);
        bool handled = false;
        OnGetSpecialBuffer(this, piece, nulls, handled, kind, style, character, frameSizes);
        if (handled) {
            ConcatenateBuffer(buffer, bufferNulls, piece, &nulls);
            return;
        }
    }
    // Starts from an empty piece, so whatever a handler wrote without setting handled is dropped.
    AnsiString piece;
    TBrlSetOfIntegers nulls(16);
    switch (kind) {
        case psbBeginDoc: AppendBytes(piece, nulls, {0x1B, 0x32}); break;
        // The form feeds are split between this case and psbPageBreak. For two page breaks and one
        // document end, mffEveryPage gives three form feeds, mffNoLastPage two and mffLastPage
        // one.
        case psbEndDoc:
            if (FormFeed == mffLastPage || FormFeed == mffEveryPage) AppendBytes(piece, nulls, {0x0C});
            break;
        case psbPageBreak:
            if (FormFeed == mffEveryPage || FormFeed == mffNoLastPage) AppendBytes(piece, nulls, {0x0C});
            break;
        case psbBeginStyle:
            if (style.Contains(fsBold)) AppendBytes(piece, nulls, {0x1B, 0x45});
            if (style.Contains(fsItalic)) AppendBytes(piece, nulls, {0x1B, 0x34});
            if (style.Contains(fsUnderline)) AppendBytes(piece, nulls, {0x1B, 0x2D, 0x01});
            break;
        // Styles are closed in the reverse of the order in which psbBeginStyle opens them.
        case psbEndStyle:
            if (style.Contains(fsUnderline)) AppendBytes(piece, nulls, {0x1B, 0x2D, NUL});
            if (style.Contains(fsItalic)) AppendBytes(piece, nulls, {0x1B, 0x35});
            if (style.Contains(fsBold)) AppendBytes(piece, nulls, {0x1B, 0x46});
            break;
        case psbBeginNormalLine: AppendBytes(piece, nulls, {0x12, 0x1B, 0x74, 0x01, 0x1B, 0x36}); break;
        case psbEndNormalLine: AppendBytes(piece, nulls, {0x0D, 0x0A}); break;
        case psbBeginCondensedLine: AppendBytes(piece, nulls, {0x1B, 0x78, NUL, 0x1B, 0x0F}); break;
        // Repeats the bytes of psbBeginNormalLine before the line end, so the condensed setting
        // does not last beyond its own line.
        case psbEndCondensedLine: AppendBytes(piece, nulls, {0x12, 0x1B, 0x74, 0x01, 0x1B, 0x36, 0x0D, 0x0A}); break;
        case psbTranslateCharacter: CharConversion(piece, nulls, character); break;
        case psbTranslateFrame: piece += FrameToChar(frameSizes); break;
    }
    ConcatenateBuffer(buffer, bufferNulls, piece, &nulls);
}

void TMPrinter::PrintBeginStyles(TFontStyles style) {
    AnsiString piece;
    TBrlSetOfIntegers nulls(16);
    ConcatenateSpecialBuffer(piece, nulls, psbBeginStyle, style, 0, TRect{});
    PrintBuffer(piece, &nulls, false);
}

void TMPrinter::PrintEndStyles(TFontStyles style) {
    AnsiString piece;
    TBrlSetOfIntegers nulls(16);
    ConcatenateSpecialBuffer(piece, nulls, psbEndStyle, style, 0, TRect{});
    PrintBuffer(piece, &nulls, false);
}

// Replaces the result and clears the positions instead of appending, so callers pass a piece of
// their own. ConcatenateSpecialBuffer joins it to the buffer afterwards.
void TMPrinter::CharConversion(AnsiString& result, TBrlSetOfIntegers& nullPositions, char character) const {
    nullPositions.Clear();
    result.assign(1, character);
    const TPolishLetter* letter = FindPolishLetter(character);
    if (!letter) return;
    switch (CharSetInForce()) {
        case pchsAnsi: return;
        case pchsGeneralAscii:
            result.assign(1, letter->Plain);
            // On the printer the accent is struck over the letter: 0xB9 becomes 'a', a backspace
            // and ','. A plain export keeps just the 'a'.
            if (!PlainExport()) {
                result += '\x08';
                result += letter->Accent;
            }
            return;
        case pchsLatin: result.assign(1, static_cast<char>(letter->Latin)); return;
        case pchsMazovia: result.assign(1, static_cast<char>(letter->Mazovia)); return;
    }
}

// Picks one character for a cell's four line widths. Under pchsAnsi it uses plain ASCII signs,
// where a single side is enough for a line; the box tables give a space for a lone side.
char TMPrinter::FrameToChar(const TRect& frameSizes) const {
    if (CharSetInForce() == pchsAnsi) {
        const bool vertical = frameSizes.Top > 0 || frameSizes.Bottom > 0;
        const bool horizontal = frameSizes.Left > 0 || frameSizes.Right > 0;
        if (vertical && horizontal) return '+';
        if (vertical) return '|';
        if (horizontal) return '-';
        return ' ';
    }
    const bool anyDouble =
        frameSizes.Left >= 2 || frameSizes.Top >= 2 || frameSizes.Right >= 2 || frameSizes.Bottom >= 2;
    // One double side selects the double table, and single sides are then left out of the index:
    // left 2, right 2 and top 1 give index 5, the plain horizontal line.
    if (anyDouble) return static_cast<char>(DoubleBox[SidesOf(frameSizes, 2)]);
    return static_cast<char>(SingleBox[SidesOf(frameSizes, 1)]);
}

// Sends bytes to the open port or, without one, to the open text file; with neither they are
// dropped. The write counter goes up before the attempt, so a failed write counts too.
void TMPrinter::WriteOutput(const char* bytes, size_t count) {
    if (count == 0) return;
    if (FPortHandle >= 0) {
        ++FOutputWrites;
        try {
            size_t written = 0;
            if (!TextPort::Write(FPortHandle, bytes, count, written)) EMWin32LastError::Generate("WriteFile");
            // A short write is the port's time-out. It is thrown inside the try block, so the
            // caller receives TextPortWrite for this as for any other port failure.
            if (written < count) throw EMPrintError(EMPrintError::TextPortWriteIncomplete, "");
        } catch (const Exception& e) {
            throw EMPrintError(EMPrintError::TextPortWrite, "", &e);
        } catch (...) {
            throw EMPrintError(EMPrintError::TextPortWrite, "");
        }
        return;
    }
    if (FTextFile->GetActive()) {
        ++FOutputWrites;
        FTextFile->Write(bytes, static_cast<int>(count));
    }
}

// Adds a piece to the buffer and writes the buffer out when it is full, at each CR LF, and at the
// end if flush is set. Only as many bytes of a piece as the buffer holds are taken.
void TMPrinter::PrintBuffer(const AnsiString& piece, const TBrlSetOfIntegers* nullPositions, bool flush) {
    const size_t taken = std::min<size_t>(piece.size(), sizeof FBuffer);
    auto writeOut = [this] {
        const int count = FBufferCount;
        // Reset before the write because WriteOutput can throw: a count left at the buffer's size
        // would make the next byte land past its end.
        FBufferCount = 0;  // the bytes of a failed write are lost
        WriteOutput(FBuffer, static_cast<size_t>(count));
    };
    for (size_t i = 0; i < taken; ++i) {
        const bool nul = nullPositions && nullPositions->Contains(static_cast<int>(i));
        FBuffer[FBufferCount++] = nul ? '\0' : piece[i];
        // Looks at the buffer and not at the piece, so a CR and LF that came in separate pieces
        // still end a line.
        const bool lineEnd =
            FBufferCount >= 2 && FBuffer[FBufferCount - 2] == '\r' && FBuffer[FBufferCount - 1] == '\n';
        if (FBufferCount == static_cast<int>(sizeof FBuffer) || lineEnd) writeOut();
    }
    if (flush && FBufferCount > 0) writeOut();
}

// Prints columns 1 to ColumnCount - 2 of one row, leaving out the map's outer columns.
// Neighbouring characters of equal style share one pair of style sequences.
void TMPrinter::PrintPageMapLine(TMPrintCharMap* map, int row) {
    int last = map->ColumnCount() - 2;
    // Drops the empty cells at the end of the row. A row with nothing in it leaves last at 0, and
    // the loop below prints nothing.
    while (last >= 1) {
        const TMPrintChar* cell = map->Chars(last, row);
        if (cell->Character != 0 || cell->FramesUsed()) break;
        --last;
    }
    bool runOpen = false;
    TFontStyles runStyle;
    for (int column = 1; column <= last; ++column) {
        const TMPrintChar* cell = map->Chars(column, row);
        AnsiString piece;
        TBrlSetOfIntegers nulls(16);
        if (cell->Character != 0) {
            if (runOpen && !(cell->Style == runStyle)) {
                PrintEndStyles(runStyle);
                runOpen = false;
            }
            if (!runOpen) {
                PrintBeginStyles(cell->Style);
                runStyle = cell->Style;
                runOpen = true;
            }
            ConcatenateSpecialBuffer(piece, nulls, psbTranslateCharacter, cell->Style, cell->Character, TRect{});
        } else {
            // The style run ends before a frame or a gap, so underlining, for example, does not
            // run on through them. A space stored as a character does not end it.
            if (runOpen) {
                PrintEndStyles(runStyle);
                runOpen = false;
            }
            int l = 0, t = 0, r = 0, b = 0;
            if (cell->FramesUsed() && cell->GetFinalFrame(l, t, r, b))
                ConcatenateSpecialBuffer(piece, nulls, psbTranslateFrame, TFontStyles{}, 0, TRect{l, t, r, b});
            else piece.assign(1, ' ');
        }
        PrintBuffer(piece, &nulls, false);
    }
    if (runOpen) PrintEndStyles(runStyle);
}

// Prints the page row by row from two maps of the same page, one for each pitch.
void TMPrinter::PrintPageMaps(TMPrintCharMap* normalMap, TMPrintCharMap* condensedMap, int bodyBottom, int footerTop) {
    int lines = std::min(normalMap->LineCount(), condensedMap->LineCount()) - 1;
    // Shortens the page by the gap between body and footer: 61 lines with bodyBottom 40 and
    // footerTop 50 become 51, so rows 1 to 50 are printed. A negative bodyBottom turns this off.
    if (bodyBottom >= 0 && bodyBottom < footerTop) lines -= footerTop - bodyBottom;
    auto special = [this](TMPrintSpecialBuffer kind) {
        AnsiString piece;
        TBrlSetOfIntegers nulls(16);
        ConcatenateSpecialBuffer(piece, nulls, kind, TFontStyles{}, 0, TRect{});
        PrintBuffer(piece, &nulls, false);
    };
    const bool plain = PlainExport();
    for (int row = 1; row < lines; ++row) {
        // A line has a single pitch: if the condensed map has anything in the row, that row is
        // printed and the normal map's row is not.
        const bool condensed = !condensedMap->IsLineEmpty(row);
        special(condensed ? psbBeginCondensedLine : psbBeginNormalLine);
        PrintPageMapLine(condensed ? condensedMap : normalMap, row);
        // The export needs its own line end, because the special buffers that hold CR LF give
        // nothing in a plain export.
        if (plain) PrintBuffer("\r\n", nullptr, false);
        else special(condensed ? psbEndCondensedLine : psbEndNormalLine);
    }
}
