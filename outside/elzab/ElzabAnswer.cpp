#include "outside/elzab/ElzabAnswer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "outside/elzab/elzabdr.h"

namespace {

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = line.find(' ', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

bool IsDecimal(const std::string& field, bool sign) {
    const std::size_t from = sign && !field.empty() && field[0] == '-' ? 1 : 0;
    if (field.size() == from) return false;
    return std::all_of(field.begin() + static_cast<long>(from), field.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// A text field: "'" and the escaped bytes, none of them a blank, a control
// byte or a byte from 0x7F.
bool IsTextField(const std::string& field) {
    if (field.empty() || field[0] != '\'') return false;
    return std::all_of(field.begin() + 1, field.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 0x7F;
    });
}

// An answer line as the printer writes it: "=", the code, then integers or
// texts, one blank between them. Anything else is noise, not an answer.
bool IsAnswerLine(const std::vector<std::string>& fields) {
    if (fields.size() < 2 || fields[0] != "=" || !IsDecimal(fields[1], false)) return false;
    return std::all_of(fields.begin() + 2, fields.end(),
                       [](const std::string& f) { return IsDecimal(f, true) || IsTextField(f); });
}

}  // namespace

std::string ElzabEscape(const std::string& text) {
    std::string out = "'";
    for (unsigned char c : text) {
        if (c <= ' ' || c >= 0x7F || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ElzabUnescape(const std::string& field) {
    std::string out;
    for (std::size_t i = field.empty() || field[0] != '\'' ? 0 : 1; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] == 'x') {
            out += static_cast<char>(std::strtol(field.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

int TElzabAnswer::Integer(std::size_t i) const { return i < Fields.size() ? std::atoi(Fields[i].c_str()) : 0; }

std::string TElzabAnswer::Text(std::size_t i) const {
    return i < Fields.size() ? ElzabUnescape(Fields[i]) : std::string();
}

TElzabAnswer ReadElzabAnswer(const std::function<bool(uint8_t&)>& nextByte) {
    TElzabAnswer answer{ELZAB_ERR_LINK, {}};
    std::string reply;
    std::size_t skipped = 0;
    auto broken = [&] {
        answer.Code = ELZAB_ERR_REPLY;
        return answer;
    };
    for (;;) {
        uint8_t byte = 0;
        if (!nextByte(byte)) return reply.empty() ? answer : broken();
        if (reply.size() > ElzabAnswerLimit) return broken();
        if (byte == '\n') break;
        // What the printer said before the answer began (an acknowledgement
        // of a printout that nobody waited for, arriving after the purge) is
        // not part of it.
        if (reply.empty() && byte != '=') {
            if (++skipped > ElzabAnswerLimit) return broken();
            continue;
        }
        reply += static_cast<char>(byte);
    }
    std::vector<std::string> fields = SplitFields(reply);
    if (!IsAnswerLine(fields)) return broken();
    answer.Code = std::atoi(fields[1].c_str());
    answer.Fields.assign(fields.begin() + 2, fields.end());
    return answer;
}
