#pragma once
// The thermal printer simulator as the driver tests run it: a child process
// on a pseudo-terminal, scripted through its standard input, reporting the
// frames it received byte for byte. And the frames the tests expect,
// written out by the test's own rules of the protocol.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/targets/tests/DriverTestSupport.h"
#include "drivers/targets/tests/SimProcessSupport.h"

namespace driver_test {

constexpr char ESC = 0x1B;
const std::string Enq = "\x05";

// ESC "P" text, the check (0xFF xor every text byte, two upper-case hex
// digits), ESC "\" and, unless told otherwise, the zero byte.
inline std::string ThermalFrame(const std::string& text, bool zero = true) {
    unsigned char check = 0xFF;
    for (char c : text) check ^= static_cast<unsigned char>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", check);
    std::string frame = std::string(1, ESC) + "P" + text + digits + ESC + "\\";
    if (zero) frame += '\0';
    return frame;
}

// The simulator's escaped record form back to bytes.
inline std::string UnescapeRecord(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes += text[i];
            continue;
        }
        if (text[i + 1] == 'x' && i + 3 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
            continue;
        }
        bytes += text[i + 1];
        ++i;
    }
    return bytes;
}

// Frames as a reader can compare them: printable bytes as they are, every
// other byte as <HH>, one frame a line.
inline std::string PrintableFrames(const std::vector<std::string>& frames) {
    std::string text;
    for (const std::string& f : frames) {
        for (char c : f) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b < 0x7F) {
                text += c;
                continue;
            }
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            text += hex;
        }
        text += "\n";
    }
    return text;
}

// The current folder for the life of the object (the drivers' log switch
// files are looked for there).
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::filesystem::path& folder) : FPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~TCurrentFolder() {
        std::error_code ignored;
        std::filesystem::current_path(FPrevious, ignored);
    }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    std::filesystem::path FPrevious;
};

class TThermalSim {
public:
    // `program` is one of the family's simulator programs in the build's bin/.
    explicit TThermalSim(const std::vector<std::string>& options = {}, const std::string& program = "klvsim-thermal")
        : FProcess(program, options), Path(FProcess.Path) {}

    // One control command; the simulator's reply line.
    std::string Control(const std::string& command) {
        FProcess.Send(command);
        return FProcess.ReadLine();
    }

    // The records received since the last call, once the line is quiet.
    std::vector<std::string> Frames() {
        FProcess.Send("frames");
        std::vector<std::string> frames;
        for (;;) {
            const std::string line = FProcess.ReadLine();
            if (line.rfind("frame ", 0) == 0) {
                frames.push_back(UnescapeRecord(line.substr(6)));
                continue;
            }
            return frames;
        }
    }

    // Ends the simulator at once, as a pulled cable would.
    void Kill() { FProcess.Kill(); }

private:
    TSimProcess FProcess;

public:
    std::string Path;
};

}  // namespace driver_test
