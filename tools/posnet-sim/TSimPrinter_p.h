#pragma once
// What the Posnet printer's source files share and nothing else needs.

#include <sstream>
#include <string>
#include <vector>

namespace posnet_sim {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

inline std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

}  // namespace posnet_sim
