#pragma once
// Shared by the print engine's tests: bands built in a few calls, and the
// check of a print error's number and info text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/print/EMPrintError.h"
#include "library/print/TMPrintBand.h"

// Runs `action`, expecting EMPrintError `number` carrying `info`.
template <class Action>
void ExpectPrintError(Action action, int number, const std::string& info) {
    try {
        action();
        ADD_FAILURE() << "no EMPrintError " << number;
    } catch (const EMPrintError& e) {
        EXPECT_EQ(e.GetNumber(), number);
        EXPECT_EQ(e.GetInfo(), info);
    }
}

// A band of `columns` columns of `width` and `rows` rows of `height`
// (graphic), each one character and one line in text mode.
inline std::unique_ptr<TMPrintBand> MakeBand(int columns, int rows, int width = 100, int height = 100,
                                             const char* name = "Band") {
    auto band = std::make_unique<TMPrintBand>(nullptr);
    band->SetName(name);
    for (int i = 0; i < columns; ++i) band->Columns()->Add()->SetWidth(width);
    for (int i = 0; i < rows; ++i) band->Rows()->Add()->SetHeight(height);
    return band;
}

// A field over columns c0 … c1 and rows r0 … r1 with a text.
inline TMPrintField* AddField(TMPrintBand* band, int c0, int c1, int r0, int r1, const char* text = "") {
    TMPrintField* field = band->Fields()->Add();
    field->SetColBegin(band->Columns()->GetColumns(c0));
    field->SetColEnd(band->Columns()->GetColumns(c1));
    field->SetRowBegin(band->Rows()->GetRows(r0));
    field->SetRowEnd(band->Rows()->GetRows(r1));
    if (*text) field->GetLines()->SetText(text);
    return field;
}

inline std::vector<std::string> LinesOf(const TStrings& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.Strings(i));
    return out;
}

// ---- The printer component's tests ----------------------------------------------

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintStyle.h"
#include "library/print/TMPrinter.h"
#include "platform/Registry.h"

// A private folder for one test, removed afterwards; the registry store lives
// in it while it exists.
class TTestFolder {
public:
    TTestFolder() {
        char pattern[] = "/tmp/brassel-print-XXXXXX";
        if (!mkdtemp(pattern)) ADD_FAILURE() << "no temporary folder";
        FPath = pattern;
        TRegistry::SetStoreRoot(FPath + "/registry");
    }
    ~TTestFolder() {
        TRegistry::SetStoreRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;
    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++count;
    return count;
}

// Bytes written as hexadecimal pairs ("1B 32"), for readable expectations.
inline std::string Hex(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// A one-line text band: one field over `width` characters, with its style.
inline std::unique_ptr<TMPrintBand> TextLineBand(int width, const AnsiString& text, TFontStyles style = {},
                                                 bool condensed = false) {
    auto band = MakeBand(1, 1);
    band->Columns()->GetColumns(0)->SetTextWidth(width);
    band->Rows()->GetRows(0)->SetTextHeight(1);
    TMPrintField* field = AddField(band.get(), 0, 0, 0, 0);
    field->GetLines()->SetText(text);
    if (!(style == TFontStyles{})) {
        TMPrintStyle* s = band->Styles()->Add();
        s->SetTextModeStyle(style);
        field->SetStyle(s);
    }
    band->SetTextCondensed(condensed);
    return band;
}

// A graphic band of one field of `text`, `width` × `height` tenths of a
// millimetre.
inline std::unique_ptr<TMPrintBand> GraphicTextBand(const AnsiString& text, int width = 1500, int height = 100) {
    auto band = MakeBand(1, 1, width, height);
    TMPrintField* field = AddField(band.get(), 0, 0, 0, 0);
    field->GetLines()->SetText(text);
    TMPrintStyle* style = band->Styles()->Add();  // a field without a style paints no text
    style->Font()->SetName("Arial");
    style->Font()->SetSize(14);
    field->SetStyle(style);
    return band;
}

// Record i of the band shows texts[i] in its first field.
inline void ShowTextsPerRecord(TMPrintBand* band, const std::vector<AnsiString>& texts) {
    band->OnPlacement = [band, texts](TMPrintBand*, TMPrintDocument*, TMPrintRecordDescription& d) {
        if (d.RecordIndex < static_cast<int>(texts.size()))
            band->Fields()->GetFields(0)->GetLines()->SetText(texts[d.RecordIndex]);
    };
}

// `count` records of `band` placed from the top, page after page.
inline void AddRecords(TMPrintDocument* doc, TMPrintBand* band, int count) {
    doc->AddRecordsInOneColumnEx(count, band, maLeftTop, nullptr, 0, "", nullptr, nullptr, false, 0);
}
