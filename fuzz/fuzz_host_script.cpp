// The host tool's settings and script readers over any text: before the
// first 0x01 byte a settings text (NAME=VALUE lines), checked against a
// parameter list of every kind; after it a script of driver calls, run
// against the host's probe plug-in (which exports only a few functions, so
// most calls meet a missing export). Whatever the lines hold, each is
// answered or refused and the script goes on.

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "outside/host/KLVHostScript.h"
#include "outside/host/KLVSettingMistakes.h"
#include "outside/host/TKLVDriverHost.h"
#include "platform/Exception.h"

namespace {

std::vector<TKLVDeclaredSetting> Declared() {
    auto setting = [](int kind, const char* name, const char* byDefault, const char* minimum, const char* maximum,
                      std::vector<AnsiString> list) {
        TKLVDeclaredSetting s;
        s.Parameter.Kind = kind;
        s.Parameter.Name = name;
        s.Parameter.Default = byDefault;
        s.Parameter.Minimum = minimum;
        s.Parameter.Maximum = maximum;
        s.ListTexts = std::move(list);
        return s;
    };
    return {setting(KLV_PARAM_TEXT, "Naglowek", "", "", "", {}),
            setting(KLV_PARAM_NUMBER, "Szybkosc", "9600", "1200", "115200", {}),
            setting(KLV_PARAM_LIST_TEXT, "PortDF", "COM1", "", "", {"COM1", "COM2", "USB"}),
            setting(KLV_PARAM_LIST_INDEX, "NIPMode", "0", "", "", {"brak", "w linii", "po", "przed"})};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The script's answers go to standard output, which nobody reads here.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    // The probe stays loaded between the hosts: the fuzzer keeps its
    // coverage counters in the module's own memory.
    static void* const kept = dlopen(HOST_PROBE_PLUGIN, RTLD_NOW);
    (void)quiet;
    (void)kept;
    static const std::vector<TKLVDeclaredSetting> declared = Declared();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\x01');
    const std::string settings(input.substr(0, split));
    const std::string script(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    TKLVDriverHost host(HOST_PROBE_PLUGIN);
    try {
        std::istringstream in(settings);
        host.LoadSettings(in, "settings");
    } catch (const Exception&) {
    }
    (void)KLVSettingMistakes(declared, host.Settings());
    if (script.empty()) return 0;
    host.RejestrujBiblioteke(1);
    host.RejestrujCallbacks();
    std::istringstream in(script);
    TKLVHostScript(host).Run(in);
    return 0;
}
