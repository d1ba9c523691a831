// String lists read from text: lines, comma text and delimited text; a list
// written as comma or delimited text reads back to the same lines.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/TStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const char delimiter = static_cast<char>(data[0]);
    const char quote = static_cast<char>(data[1]);
    const AnsiString text(reinterpret_cast<const char*>(data) + 2, size - 2);

    TStringList lines;
    lines.SetText(text);
    TStringList back;
    back.SetText(lines.Text());
    fuzz::Require(back.Equals(&lines), "lines read back as written");

    TStringList comma;
    comma.SetCommaText(text);
    back.SetCommaText(comma.CommaText());
    fuzz::Require(back.Equals(&comma), "comma text reads back as written");

    // A quote character must be one that is no blank, which items skip.
    if (delimiter == quote || delimiter == '\0' || static_cast<unsigned char>(quote) <= ' ') return 0;
    TStringList delimited;
    delimited.SetDelimiter(delimiter);
    delimited.SetQuoteChar(quote);
    delimited.SetDelimitedText(text);
    TStringList again;
    again.SetDelimiter(delimiter);
    again.SetQuoteChar(quote);
    again.SetDelimitedText(delimited.DelimitedText());
    fuzz::Require(again.Equals(&delimited), "delimited text reads back as written");
    return 0;
}
