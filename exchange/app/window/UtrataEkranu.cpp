/*
 * Hooks into Qt's message output to catch the loss of the display, then passes each message on to
 * the earlier handler, or to stderr if there was none. The handler is a plain function, so its
 * state is kept in file-level variables that the object sets and clears.
 */
#include "exchange/app/window/UtrataEkranu.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One program has one toolkit message handler: the one installed last.
QtMessageHandler Poprzedni = nullptr;
TUtrataEkranu::TZapis* Zapis = nullptr;
bool Zapisana = false;

void ObsluzKomunikat(QtMsgType Typ, const QMessageLogContext& Kontekst, const QString& Tresc) {
    const std::string tresc = Tresc.toStdString();
    if (Zapis && !Zapisana && TUtrataEkranu::OznaczaUtrate(tresc.c_str())) {
        // Written before the toolkit ends the process, which it does right
        // after this message.
        Zapisana = true;
        // An empty DISPLAY counts as unset, and WAYLAND_DISPLAY is used instead.
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        (*Zapis)(TUtrataEkranu::Tekst(x && *x ? x : wayland), 0);
    }
    if (Poprzedni) Poprzedni(Typ, Kontekst, Tresc);
    else std::fprintf(stderr, "%s\n", tresc.c_str());
}

}  // namespace

TUtrataEkranu::TUtrataEkranu(TZapis Zapisz) {
    // The writer is stored before the handler is installed, so the first message already finds it.
    Zapis = new TZapis(std::move(Zapisz));
    Zapisana = false;
    Poprzedni = qInstallMessageHandler(ObsluzKomunikat);
}

TUtrataEkranu::~TUtrataEkranu() {
    // The earlier handler returns first, so no new message reaches the writer being deleted.
    qInstallMessageHandler(Poprzedni);
    Poprzedni = nullptr;
    delete Zapis;
    Zapis = nullptr;
}

bool TUtrataEkranu::OznaczaUtrate(const char* Komunikat) {
    if (!Komunikat) return false;
    for (const char* znak : {"The X11 connection broke", "Did the X11 server die", "The Wayland connection broke",
                             "The Wayland connection experienced a fatal error"})
        if (std::strstr(Komunikat, znak)) return true;
    return false;
}

AnsiString TUtrataEkranu::Tekst(const char* Ekran) {
    return Utf8ToAnsi("Utracono połączenie z ekranem " + std::string(Ekran ? Ekran : "") + ": program kończy pracę");
}
