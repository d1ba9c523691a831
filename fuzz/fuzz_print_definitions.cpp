// The print-definition file as outside input: the lines of a print type are
// taken, with every variant switch and the merge set, from whatever bytes
// the file holds. A file that cannot be taken raises the system's exception;
// nothing crashes, and every line taken names a project that stays inside
// the templates' folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/print/TFmKLVWydrukDok.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratchFile("DokDruki.def", data, size);
    for (const char* type : {"FV", "REM", " fodb "}) {
        TFmKLVWydrukDok form;
        form.WariantyStacjiPaliw = size % 2 == 0;
        form.WariantyGastro = size % 3 == 0;
        TBrlSetOfIntegers zbart(100);
        std::vector<TKLVDefinicjaWydruku> lines;
        try {
            form.WczytajDefinicjeWydrukow(path, lines, type, &zbart, static_cast<int>(size % 9));
        } catch (const Exception&) {
            continue;
        }
        for (const TKLVDefinicjaWydruku& line : lines)
            fuzz::Require(!line.Projekt.empty() && line.Projekt.find_first_of("/\\") == std::string::npos,
                          "a project name stays inside the templates' folder");
        fuzz::Require(zbart.GetCount() <= static_cast<int>(lines.size()), "merge lines are lines taken");
    }
    return 0;
}
