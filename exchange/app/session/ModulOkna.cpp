#include "exchange/app/session/ModulOkna.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

bool Ustawiona(const char* Nazwa) {
    const char* wartosc = std::getenv(Nazwa);
    return wartosc && *wartosc;
}

}  // namespace

AnsiString PowodBrakuEkranu() {
    if (Ustawiona("DISPLAY") || Ustawiona("WAYLAND_DISPLAY") || Ustawiona("QT_QPA_PLATFORM")) return {};
    return "the window program needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

AnsiString UruchomModulOkna(const AnsiString& Folder, const TStartOkna& Start) {
    if (Folder.empty() || Folder[0] != '/') return "the window module's folder is not absolute: " + Folder;
    const AnsiString sciezka = Folder + (Folder.back() == '/' ? "" : "/") + NazwaModuluOkna;
    // By absolute path only: the library search path never picks the module.
    void* modul = dlopen(AnsiToUtf8(sciezka).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!modul) {
        const char* blad = dlerror();
        return "the window module cannot be loaded: " + Utf8ToAnsi(blad ? blad : sciezka.c_str());
    }
    auto wejscie = reinterpret_cast<TWejscieOkna>(dlsym(modul, NazwaWejsciaOkna));
    if (!wejscie) {
        dlclose(modul);
        return "the window module " + sciezka + " has no entry " + NazwaWejsciaOkna;
    }
    wejscie(&Start);
    // The module stays loaded: what it registered (the error window, its
    // objects' destructors at exit) must outlive the call.
    return {};
}
