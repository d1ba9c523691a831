#pragma once
// The stand-in library's side of the wire (elzabdr.cpp tells it): a text
// field written and read back, and the answer line read from the bytes the
// printer sends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a field may hold of a text: "'" and the bytes, \xHH for a byte at or
// below the blank, at or above 0x7F, and for "\" itself.
std::string ElzabEscape(const std::string& text);
// The text of a field so written; a "\" not followed by x and two more bytes
// stands for itself.
std::string ElzabUnescape(const std::string& field);

struct TElzabAnswer {
    int Code;  // ELZAB_ERR_LINK when no answer came
    std::vector<std::string> Fields;
    int Integer(std::size_t i) const;
    std::string Text(std::size_t i) const;
};

// Bytes the answer line may take, and bytes the printer may send before it
// (an acknowledgement of a printout nobody waited for) that are skipped.
constexpr std::size_t ElzabAnswerLimit = 4096;

// One answer from the bytes nextByte gives (false when the line gave none in
// time): what comes before its "=" is skipped, LF ends it. No byte at all is
// ELZAB_ERR_LINK; a line that gives out midway, runs past the limit or is not
// "=", a decimal code and integer or text fields is ELZAB_ERR_REPLY, and the
// caller drains the line before its next call.
TElzabAnswer ReadElzabAnswer(const std::function<bool(uint8_t&)>& nextByte);
