#pragma once
// Shared by the window's tests: a fresh folder, the window on a demo
// database with its log and autostart entries in folders of the test, the
// questions it asks (answered by the test), and a probe that answers a
// popup from inside its modal loop.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/app/window/TFrmMain.h"
#include "exchange/app/window/tests/BazaOkna.h"
#include "library/controls/TKLVEdit.h"
#include "library/foundation/TxTools.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace okno_test {

using namespace windows_test;

struct TFolder {
    std::string Sciezka;
    TFolder() {
        char wzor[] = "/tmp/feldgate-okno-XXXXXX";
        Sciezka = mkdtemp(wzor);
    }
    ~TFolder() { std::filesystem::remove_all(Sciezka); }
    std::string Plik(const std::string& nazwa) const { return Sciezka + "/" + nazwa; }
};

// Looks, from inside a modal loop, for the popup the loop shows, and
// answers it.
class TSonda : public TWinControl {
public:
    static constexpr uintptr_t Timer = 77;
    using TWinControl::TWinControl;
    std::function<bool()> Sprawdz;
    void Start() { SetTimer(Handle(), Timer, 10); }
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_TIMER && m.WParam == Timer) {
            if (!Sprawdz || Sprawdz()) KillTimer(Handle(), Timer);
            return;
        }
        TWinControl::WndProc(m);
    }
};

inline std::string CzytajBajty(const std::string& sciezka) {
    std::ifstream in(sciezka, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TPytanie {
    AnsiString Tekst, Tytul;
    int Flagi;
};

class OknoGlowne : public ::testing::Test {
public:
    explicit OknoGlowne(std::string silnik = "sqlite") : Silnik(std::move(silnik)) {}

protected:
    void SetUp() override {
        StartOffscreen();
        setenv("LOGS_DIRECTORY", Logi.Sciezka.c_str(), 1);
        // The autostart entries go to the test's own folder.
        setenv("XDG_CONFIG_HOME", Logi.Sciezka.c_str(), 1);
        Baza = std::make_unique<TBazaOkna>(Folder.Sciezka, Silnik, [this](SkIntKLVKonfig& k) { Ustaw(k); });
        TxTools::OnMsgBox = [this](int& wynik, const AnsiString& tekst, const AnsiString& tytul, int flagi) {
            Pytania.push_back({tekst, tytul, flagi});
            wynik = Odpowiedz;
        };
    }
    void TearDown() override {
        delete Okno;
        TxTools::OnMsgBox = nullptr;
        unsetenv("LOGS_DIRECTORY");
        unsetenv("XDG_CONFIG_HOME");
    }
    // What a test changes in the stored configuration before the window opens.
    virtual void Ustaw(SkIntKLVKonfig&) {}
    TFrmMain* Otworz(std::vector<AnsiString> parametry = {"BAZA=Test", "IDENT=admin"}) {
        Okno = new TFrmMain(nullptr, parametry);
        return Okno;
    }
    std::vector<std::string> Linie() const {
        std::vector<std::string> linie;
        for (int i = 0; i < Okno->Memo->Lines()->Count(); ++i)
            linie.push_back(AnsiToUtf8(Okno->Memo->Lines()->Strings(i)));
        return linie;
    }
    // The log file is UTF-8.
    std::string Log() const { return CzytajBajty(Logi.Plik("Feldgate.log")); }

    std::string Silnik;
    TFolder Logi;
    TFolder Folder;
    std::unique_ptr<TBazaOkna> Baza;
    TFrmMain* Okno = nullptr;
    std::vector<TPytanie> Pytania;
    int Odpowiedz = 7;  // No
};

}  // namespace okno_test
