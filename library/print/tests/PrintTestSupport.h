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
