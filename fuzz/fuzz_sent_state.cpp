// The sent-state file the export reads back at the start of every run: any
// file is read without a crash, and what a read accepts, saved and read
// again, saves to the same file (the sent state cannot drift by itself from
// one run to the next).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TState {
    SkIntKLVKonfig Konfig;
    DefinicjePol Definicja;
    TState() {
        Konfig.KatStanow = fuzz::MemoryFolder();
        ZbudujDefinicjeWykazow(&Definicja, true);
    }
    std::unique_ptr<SklIntEksporter> Exporter() {
        return std::make_unique<SklIntEksporter>(nullptr, &Konfig, nullptr, &Definicja, nullptr, nullptr);
    }
    // Parses the text and saves what was read; the saved file, or "" when
    // the text was not accepted.
    std::string ParseAndSave(const std::string& text) {
        auto exporter = Exporter();
        try {
            if (!exporter->ParsujStan(text)) return "";
        } catch (const Exception&) {
            return "";
        }
        exporter->ZapiszAktualnyStan();
        return ReadWhole(fuzz::MemoryFolder() + "/" + Konfig.NazwaStanu + ".xml");
    }
};

// The file without its transmission id, which is the time of the save.
std::string WithoutStamp(std::string file) {
    const size_t from = file.find("<transmisja_id>");
    const size_t to = file.find("</transmisja_id>");
    if (from != std::string::npos && to != std::string::npos && to > from) file.erase(from, to - from);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TState state;
    const std::string first = state.ParseAndSave(std::string(reinterpret_cast<const char*>(data), size));
    if (first.empty()) return 0;
    const std::string second = state.ParseAndSave(first);
    fuzz::Require(!second.empty(), "a saved sent state reads back");
    fuzz::Require(WithoutStamp(second) == WithoutStamp(first),
                  "a sent state saved, read and saved again is the same file");
    return 0;
}
