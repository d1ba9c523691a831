// A band project file as outside input: listed, every band read, one
// deleted and one written, from any bytes; errors are the print engine's or
// the file layer's, never a crash.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/print/TMPrintProject.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz-band-project-" + std::to_string(getpid()) + ".rvp";
    if (!ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    TMPrintProject project(nullptr);
    project.SetPath(path);
    try {
        TStringList names;
        project.ReadBandNames(&names);
        TMPrintBand band(nullptr);
        for (int i = 0; i < names.Count(); ++i) project.ReadBand(&band, names.Strings(i), false);
        if (names.Count() > 0) project.DeleteBand(names.Strings(0));
        project.WriteBand(&band, "Fuzz");
    } catch (const Exception&) {
    }
    DeleteFile(path);
    return 0;
}
