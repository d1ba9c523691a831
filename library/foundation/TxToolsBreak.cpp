// Line breaking of the string tool: by pixel width on a canvas, by a count of
// characters, and into a list of lines with their widths and accelerator.
#include "library/foundation/TxTools.h"

#include <algorithm>
#include <functional>

#include "library/foundation/TBrlList.h"
#include "platform/TCanvas.h"
#include "platform/TStrings.h"

namespace {

int Width(TCanvas* canvas, const AnsiString& text) { return canvas ? canvas->TextWidth(text) : 0; }

AnsiString ExpandTabs(const AnsiString& text, int tabSpaces) {
    const AnsiString spaces(static_cast<size_t>(std::max(tabSpaces, 0)), ' ');
    AnsiString out;
    for (char c : text) {
        if (c == '\t') out += spaces;
        else out += c;
    }
    return out;
}

// The line as it is shown with accelerator marks: the first "&&" is a literal
// "&", every other "&" disappears.
AnsiString ShownWithAccelerators(const AnsiString& line, char placeholder) {
    AnsiString text = line;
    const size_t doubled = text.find("&&");
    if (doubled != AnsiString::npos) text.replace(doubled, 2, 1, placeholder);
    std::erase(text, '&');
    std::replace(text.begin(), text.end(), placeholder, '&');
    return text;
}

// The walk shared by AutoBreak and AutoBreakText; `tooLong` judges a line.
AnsiString BreakLines(const AnsiString& text, const std::function<bool(const AnsiString&)>& tooLong) {
    AnsiString out;
    AnsiString line;
    int lastSpace = -1;  // position of the last space in `line`
    const int length = static_cast<int>(text.size());
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\n' && i > 0 && text[i - 1] == '\r') continue;
        if (c == '\r' || c == '\n') {
            out += line + "\r\n";
            line.clear();
            lastSpace = -1;
            continue;
        }
        if (c == ' ') lastSpace = static_cast<int>(line.size());
        line += c;
        if (!tooLong(line)) continue;
        const int lineLength = static_cast<int>(line.size());
        int cut = lastSpace >= 0 ? lineLength - lastSpace : 1;
        if (cut >= lineLength) cut = lineLength - 1;  // a line keeps its first character
        line.resize(static_cast<size_t>(lineLength - cut));
        out += line + "\r\n";
        line.clear();
        lastSpace = -1;
        // Resume at the first character cut off, past a space that heads it.
        int next = i - cut + 1;
        if (cut > 0 && text[next] == ' ') ++next;
        i = next - 1;
    }
    return out + line;
}

}  // namespace

AnsiString TxTools::AutoBreak(TCanvas* canvas, int width, int tabSpaces, bool accelerators) const {
    const AnsiString text = ExpandTabs(FValue, tabSpaces);
    char placeholder = '\0';
    if (accelerators && !TxTools(text).FindCharNotContained(placeholder)) accelerators = false;
    return BreakLines(text, [&](const AnsiString& line) {
        const AnsiString shown = accelerators ? ShownWithAccelerators(line, placeholder) : line;
        return Width(canvas, shown) > width;
    });
}

AnsiString TxTools::AutoBreakText(int chars, int tabSpaces) const {
    const AnsiString text = ExpandTabs(FValue, tabSpaces);
    return BreakLines(text, [&](const AnsiString& line) { return static_cast<int64_t>(line.size()) > chars; });
}

namespace {

// One run of AutoBreakEx over one text.
class TLineBreaker {
public:
    TLineBreaker(TCanvas* canvas, TStrings* lines, TBrlListOfIntegers* lineWidths, TBrlListOfIntegers* accelData)
        : FCanvas(canvas), FLines(lines), FLineWidths(lineWidths), FAccelData(accelData) {}

    int Run(const AnsiString& text, int width, int tabSpaces, bool accelerators, int maxLines);

private:
    void EndLine();
    bool BreakAllowed(int width, int maxLines) const {
        return width > 0 && FBreakLength >= 0 && (maxLines <= 0 || FLineNo < maxLines - 1);
    }

    TCanvas* FCanvas;
    TStrings* FLines;
    TBrlListOfIntegers* FLineWidths;
    TBrlListOfIntegers* FAccelData;
    AnsiString FLine;
    bool FWhiteSeen = false;
    int FBreakLength = -1;  // line length at the break point, -1 for none
    int FBreakPos = -1;     // text position of the break point
    int FLineNo = 0;
};

void TLineBreaker::EndLine() {
    if (FLines) FLines->Add(FLine);
    if (FLineWidths) FLineWidths->Add(Width(FCanvas, FLine));
    FLine.clear();
    FWhiteSeen = false;
    FBreakLength = -1;
    FBreakPos = -1;
    ++FLineNo;
}

int TLineBreaker::Run(const AnsiString& text, int width, int tabSpaces, bool accelerators, int maxLines) {
    const AnsiString tab(static_cast<size_t>(std::clamp(tabSpaces, 1, 64)), ' ');
    const int length = static_cast<int>(text.size());
    for (int i = 0;; ++i) {
        if (i >= length) {
            if (!FLine.empty()) EndLine();
            break;
        }
        const char c = text[i];
        bool white = false;
        bool accelerator = false;
        if (c == '\r' || c == '\n') {
            EndLine();
            const char pair = c == '\r' ? '\n' : '\r';
            if (i + 1 < length && text[i + 1] == pair) ++i;
            continue;
        }
        if ((c == '\t' || c == ' ') && FLine.empty()) continue;
        if (c == '\t') {
            FLine += tab;
            white = true;
        } else if (c == ' ') {
            FLine += ' ';
            white = true;
        } else if (c == '&' && accelerators) {
            const char next = i + 1 < length ? text[i + 1] : '\0';
            if (i + 1 >= length || next == '\t' || next == '\n' || next == '\r' || next == ' ') {
                FLine += '&';
            } else if (next == '&') {
                FLine += '&';
                ++i;
            } else {
                FLine += next;
                ++i;
                accelerator = true;
            }
        } else {
            FLine += c;
        }

        if (BreakAllowed(width, maxLines) && Width(FCanvas, FLine) > width) {
            FLine.resize(static_cast<size_t>(FBreakLength));
            i = FBreakPos;
            EndLine();
            continue;
        }

        // Before the first white of a line it may break after any character;
        // after it only at the first white of a run, which stays on the line.
        const size_t size = FLine.size();
        if ((!FWhiteSeen && !white) || (white && size >= 2 && FLine[size - 2] != ' ')) {
            FBreakLength = static_cast<int>(size);
            FBreakPos = i;
        }
        if (white) FWhiteSeen = true;

        if (accelerator) {
            if (FAccelData) {
                FAccelData->Add(FLineNo);
                FAccelData->Add(Width(FCanvas, FLine.substr(0, size - 1)));
                FAccelData->Add(Width(FCanvas, FLine));
            }
            accelerators = false;
        }
    }
    return FLineNo;
}

}  // namespace

int TxTools::AutoBreakEx(TCanvas* canvas, int width, int tabSpaces, TStrings* lines, TBrlListOfIntegers* lineWidths,
                         TBrlListOfIntegers* accelData, bool accelerators, int maxLines) const {
    if (lines) lines->Clear();
    if (lineWidths) lineWidths->Clear();
    if (accelData) accelData->Clear();
    TLineBreaker breaker(canvas, lines, lineWidths, accelData);
    return breaker.Run(FValue, width, tabSpaces, accelerators, maxLines);
}
