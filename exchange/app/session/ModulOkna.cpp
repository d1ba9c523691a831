#include "exchange/app/session/ModulOkna.h"

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Ustawiona(const char* Nazwa) {
    const char* wartosc = std::getenv(Nazwa);
    return wartosc && *wartosc;
}

// A connection attempt that waits no longer than this for a remote host.
constexpr int SekundyPolaczenia = 3;

bool PolaczLokalnie(const std::string& Sciezka, bool Abstrakcyjne) {
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    const size_t poczatek = Abstrakcyjne ? 1 : 0;
    if (Sciezka.size() + poczatek >= sizeof(adres.sun_path)) return false;
    std::memcpy(adres.sun_path + poczatek, Sciezka.data(), Sciezka.size());
    const int gniazdo = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (gniazdo < 0) return false;
    const auto dlugosc = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + poczatek + Sciezka.size());
    const bool polaczone = connect(gniazdo, reinterpret_cast<const sockaddr*>(&adres), dlugosc) == 0;
    close(gniazdo);
    return polaczone;
}

bool PolaczTcp(const std::string& Host, int Port) {
    addrinfo wskazowki{};
    wskazowki.ai_socktype = SOCK_STREAM;
    addrinfo* adresy = nullptr;
    if (getaddrinfo(Host.c_str(), std::to_string(Port).c_str(), &wskazowki, &adresy) != 0) return false;
    bool polaczone = false;
    for (addrinfo* a = adresy; a && !polaczone; a = a->ai_next) {
        const int gniazdo = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (gniazdo < 0) continue;
        // A host that drops the packets would hold the start for minutes.
        timeval limit{SekundyPolaczenia, 0};
        setsockopt(gniazdo, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        polaczone = connect(gniazdo, a->ai_addr, a->ai_addrlen) == 0;
        close(gniazdo);
    }
    freeaddrinfo(adresy);
    return polaczone;
}

// Whether an X server takes connections on the display DISPLAY names
// ("[host]:n[.screen]"): a local one on its socket (the abstract one the
// servers open, else the file), a remote one on TCP port 6000 + n. The
// toolkit aborts the program when it cannot connect, so the program asks
// first.
bool SerwerXOdpowiada(const std::string& Ekran) {
    const size_t dwukropek = Ekran.rfind(':');
    if (dwukropek == std::string::npos) return false;
    const std::string host = Ekran.substr(0, dwukropek);
    const std::string reszta = Ekran.substr(dwukropek + 1);
    const size_t cyfry = reszta.find_first_not_of("0123456789");
    if (cyfry == 0 || reszta.empty()) return false;
    const std::string numer = reszta.substr(0, cyfry);
    if (numer.size() > 6) return false;
    if (host.empty() || host == "unix") {
        const std::string sciezka = "/tmp/.X11-unix/X" + numer;
        return PolaczLokalnie(sciezka, true) || PolaczLokalnie(sciezka, false);
    }
    return PolaczTcp(host, 6000 + std::stoi(numer));
}

bool SerwerWaylandOdpowiada(const std::string& Nazwa) {
    if (!Nazwa.empty() && Nazwa[0] == '/') return PolaczLokalnie(Nazwa, false);
    const char* katalog = std::getenv("XDG_RUNTIME_DIR");
    return katalog && *katalog && PolaczLokalnie(std::string(katalog) + "/" + Nazwa, false);
}

}  // namespace

AnsiString PowodBrakuEkranu() {
    const char* platforma = std::getenv("QT_QPA_PLATFORM");
    const bool innaPlatforma =
        platforma && *platforma && std::strncmp(platforma, "xcb", 3) != 0 && std::strncmp(platforma, "wayland", 7) != 0;
    if (innaPlatforma) return {};
    const bool x = Ustawiona("DISPLAY"), wayland = Ustawiona("WAYLAND_DISPLAY");
    if (!x && !wayland) return "the window program needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    if (wayland && SerwerWaylandOdpowiada(std::getenv("WAYLAND_DISPLAY"))) return {};
    if (x && SerwerXOdpowiada(std::getenv("DISPLAY"))) return {};
    if (x)
        return Utf8ToAnsi(std::string("the display ") + std::getenv("DISPLAY") +
                          " does not answer (no X server takes connections there)");
    return Utf8ToAnsi(std::string("the Wayland display ") + std::getenv("WAYLAND_DISPLAY") + " does not answer");
}

AnsiString UruchomModulOkna(const AnsiString& Folder, const TStartOkna& Start, TKoniecOkna& Koniec) {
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
    wejscie(&Start, &Koniec);
    // The module stays loaded: what it registered (the error window, its
    // objects' destructors at exit) must outlive the call.
    return {};
}
