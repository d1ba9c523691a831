// A server's exchange set up the way its README says: the window program,
// on a display that reaches the server's PostgreSQL database, is given the
// shop's FTP server with the keyboard (xdotool: each field's text typed,
// the switches pressed with the space bar, "Zapisz konfig" with its
// shortcut Alt+F2), and then the real service, started on the same
// database with the connections file alone, sends its list files to that
// FTP server. The test starts the X server and its window manager and runs
// this program on them with a folder of its own:
//   konfiguracja_serwera_driver FOLDER
// Each step reports one line ("zapisane 1", "wyslane 1" ...); "pominiete
// REASON" when a server the run needs cannot start.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/window/TFrmMain.h"
#include "exchange/app/window/tests/BazaOkna.h"
#include "exchange/net/testsupport/FtpTestServers.h"
#include "library/controls/TKLVCheckBox.h"
#include "library/controls/TKLVEdit.h"
#include "platform/windows/Forms.h"
#include "platform/windows/tests/xinput/XInputSupport.h"

extern char** environ;

namespace {

void Raport(const char* Krok, bool Wynik) {
    std::printf("%s %d\n", Krok, Wynik ? 1 : 0);
    std::fflush(stdout);
}

// The field takes the focus, its text is selected and the new one typed.
bool Wpisz(TFrmMain& Okno, const char* Nazwa, const std::string& Tekst) {
    auto* pole = Okno.Kontrolka<TKLVEdit>(Nazwa);
    pole->SetFocus();
    xinput::WaitFor([pole] { return pole->Focused(); });
    if (!xinput::XDo("key --clearmodifiers ctrl+a") || !xinput::XDo("type --delay 20 '" + Tekst + "'")) return false;
    xinput::WaitFor([&] { return AnsiToUtf8(pole->Text()) == Tekst; });
    std::printf("pole %s:%s\n", Nazwa, AnsiToUtf8(pole->Text()).c_str());
    return AnsiToUtf8(pole->Text()) == Tekst;
}

// The switch takes the focus and the space bar sets it as asked.
bool Ustaw(TFrmMain& Okno, const char* Nazwa, bool Zaznaczony) {
    auto* pole = Okno.Kontrolka<TKLVCheckBox>(Nazwa);
    if (pole->Checked() == Zaznaczony) return true;
    pole->SetFocus();
    xinput::WaitFor([pole] { return pole->Focused(); });
    if (!xinput::XDo("key --clearmodifiers space")) return false;
    xinput::WaitFor([&] { return pole->Checked() == Zaznaczony; });
    return pole->Checked() == Zaznaczony;
}

// The real service on the connections file the test's database wrote; its
// pid, -1 when it could not start.
pid_t UruchomUsluge() {
    std::vector<std::string> a = {FELDGATE_PROGRAM, "-nazwa=_Serwer", "-BAZA=Test",
                                  "-IDENT=admin",   "-srv",           "-CZEKAJ=0"};
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool JestPlikListy(const std::string& Folder) {
    std::error_code ec;
    for (const auto& wpis : std::filesystem::directory_iterator(Folder, ec))
        if (wpis.path().filename().string().rfind("exp_wyk_", 0) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    // The registry store and the autostart entry stay in the folder.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    TSerwerFtp serwer = TSerwerFtp::Vsftpd(TSerwerFtp::Zwykly);
    if (!serwer.Dziala()) {
        std::printf("pominiete %s\n", serwer.Powod().c_str());
        return 0;
    }
    // The password key and the logs of the window and the service: one
    // folder, as the key copied to the server is.
    const std::string stan = folder + "/stan", lokalny = folder + "/wymiana";
    mkdir(stan.c_str(), 0700);
    mkdir(lokalny.c_str(), 0700);
    setenv("STATE_DIRECTORY", stan.c_str(), 1);
    setenv("LOGS_DIRECTORY", stan.c_str(), 1);
    // The server's database, its folders set; no FTP yet.
    TBazaOkna baza(lokalny, "postgresql", [](SkIntKLVKonfig& k) { k.WyslijNaFTP = false; });

    Application->Initialize();
    auto* okno = new TFrmMain(nullptr, {"BAZA=Test"});
    okno->Show();
    xinput::WaitUntilExposed(okno);
    bool wpisane = Ustaw(*okno, "CbWyslij", true) && Wpisz(*okno, "EdHostFTP", "127.0.0.1") &&
                   Ustaw(*okno, "CbDomyslnyPortFTP", false) &&
                   Wpisz(*okno, "EdPortFTP", std::to_string(serwer.Port())) &&
                   Wpisz(*okno, "EdUserFTP", serwer.Uzytkownik()) && Wpisz(*okno, "EdHasloFTP", serwer.Haslo()) &&
                   Wpisz(*okno, "EdFolderFTP", "./") && Ustaw(*okno, "CbTrybPasywny", true);
    Raport("wpisane", wpisane);
    xinput::XDo("key --clearmodifiers alt+F2");
    SkIntKLVKonfig k;
    auto zapisane = [&] {
        baza.Wczytaj(k);
        return k.WyslijNaFTP && k.HostFTP == "127.0.0.1" && k.PortFTP == serwer.Port();
    };
    xinput::WaitFor(zapisane, std::chrono::seconds(60));
    Raport("zapisane", zapisane() && k.HasloFTP == Utf8ToAnsi(serwer.Haslo()) && k.TrybPasywnyFTP);
    delete okno;

    const pid_t usluga = UruchomUsluge();
    Raport("usluga", usluga > 0);
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (usluga > 0 && !JestPlikListy(serwer.Katalog()) && std::chrono::steady_clock::now() < koniec) {
        if (waitpid(usluga, nullptr, WNOHANG) == usluga) break;
        usleep(100000);
    }
    Raport("wyslane", JestPlikListy(serwer.Katalog()));
    if (usluga > 0) {
        kill(usluga, SIGTERM);
        int status = 0;
        waitpid(usluga, &status, 0);
        Raport("koniec", WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return 0;
}
