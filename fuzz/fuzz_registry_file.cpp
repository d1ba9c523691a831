// A registry hive file as the store meets it: read through a registry object,
// damaged or not, and, when it is taken, written back and read again unchanged.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "platform/TStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto keys = RegistryFile::Parse(text, "input");
        const auto again = RegistryFile::Parse(RegistryFile::Format(keys), "formatted");
        fuzz::Require(RegistryFile::Format(again) == RegistryFile::Format(keys), "a saved hive reads back the same");
    } catch (const Exception&) {
        // A refusal with a clear error is what bad input may get.
    }
    TRegistry::SetStoreRoot(fuzz::ScratchFolder());
    fuzz::WriteScratchFile("user.reg", data, size);
    try {
        TRegistry reg;
        if (reg.OpenKeyReadOnly("Software\\Varnholt\\Rivelto\\RunTime\\Config")) {
            TStringList names;
            reg.GetValueNames(&names);
            for (int i = 0; i < names.Count(); ++i) {
                if (reg.GetDataType(names.Get(i)) == rdString) reg.ReadString(names.Get(i));
                if (reg.GetDataType(names.Get(i)) == rdInteger) reg.ReadInteger(names.Get(i));
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
