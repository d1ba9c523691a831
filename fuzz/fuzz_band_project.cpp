// A band project file as outside input: listed, every band read, one
// deleted and one written, from any bytes; errors are the print engine's or
// the file layer's, never a crash. A band the project took reads back as
// it was written: equal to the band its own stream reads into (a property
// stored with its default value, such as an empty item name, is not
// written, and reads back as the collection's default, as the platform's
// component streams do).
//
// The file lives in a folder in memory: the project saves through the
// atomic writer, whose syncs and renames cost next to nothing there, so the
// target runs at the speed of the reader and the writer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "library/print/TMPrintProject.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

std::string ReadAndWritten(const std::string& stream) {
    TMPrintBand band(nullptr);
    band.ReadFromStream(stream);
    return band.WriteToStream();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratchFile("project.rvp", data, size);
    TMPrintProject project(nullptr);
    project.SetPath(path);
    TMPrintBand band(nullptr);
    bool written = false;
    try {
        TStringList names;
        project.ReadBandNames(&names);
        for (int i = 0; i < names.Count(); ++i) project.ReadBand(&band, names.Strings(i), false);
        if (names.Count() > 0) project.DeleteBand(names.Strings(0));
        project.WriteBand(&band, "Fuzz");
        written = true;
    } catch (const Exception&) {
    }
    if (written) {
        TMPrintBand again(nullptr);
        try {
            fuzz::Require(project.ReadBand(&again, "Fuzz", false), "a band written to a project is found there");
        } catch (const Exception&) {
            fuzz::Require(false, "a band written to a project reads back");
        }
        fuzz::Require(again.WriteToStream() == ReadAndWritten(band.WriteToStream()),
                      "a band written to a project reads back equal");
    }
    DeleteFile(path);
    return 0;
}
