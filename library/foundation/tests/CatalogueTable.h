#pragma once
// A table of error texts, one line per catalogue entry: family, first and
// last number, English and Polish text (UTF-8), separated by tabs ("#"
// starts a note line); "{D}" marks where the detail text goes. The catalogue
// table tests read their family's lines and check every number of every
// entry, both languages, and that every other number has no text.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/foundation/EMException.h"
#include "platform/Text.h"

namespace catalogue_table {

struct TEntry {
    int First = 0;
    int Last = 0;
    std::string English;  // UTF-8
    std::string Polish;
};

// The family's entries of the table file.
inline std::vector<TEntry> Entries(const std::string& path, const std::string& family) {
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << "no table " << path;
    std::vector<TEntry> entries;
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) fields.push_back(cell);
        if (fields.size() != 5 || fields[0] != family) continue;
        entries.push_back({std::stoi(fields[1]), std::stoi(fields[2]), fields[3], fields[4]});
    }
    return entries;
}

inline AnsiString WithDetail(const std::string& text, const std::string& detail) {
    std::string out = text;
    for (size_t at = out.find("{D}"); at != std::string::npos; at = out.find("{D}", at + detail.size()))
        out.replace(at, 3, detail);
    return Ansi(out);
}

// The description that `describe` (number, detail) gives for every number
// from 0 to `highest`, in both languages, against the table.
inline void Check(const std::vector<TEntry>& entries, int highest,
                  const std::function<AnsiString(int number, const AnsiString& detail)>& describe) {
    const std::string detail = "Qż7";
    std::map<int, const TEntry*> byNumber;
    for (const TEntry& entry : entries)
        for (int number = entry.First; number <= entry.Last; ++number) byNumber[number] = &entry;
    const int language = EMException::Language;
    for (int english = 0; english <= 1; ++english) {
        EMException::Language = english;
        for (int number = 0; number <= highest; ++number) {
            const auto found = byNumber.find(number);
            const AnsiString expected =
                found == byNumber.end() ? AnsiString()
                                        : WithDetail(english ? found->second->English : found->second->Polish, detail);
            const AnsiString described = describe(number, Ansi(detail));
            EXPECT_EQ(AnsiToUtf8(described), AnsiToUtf8(expected))
                << "number " << number << (english ? " in English" : " in Polish");
        }
    }
    EMException::Language = language;
}

}  // namespace catalogue_table
