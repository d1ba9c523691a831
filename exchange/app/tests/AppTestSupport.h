#pragma once
// Shared by the exchange program's tests: a fresh folder per test, whole
// files written and read as bytes, and a stand-in program written as a
// shell script.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TFolderTestu {
public:
    TFolderTestu() {
        char wzor[] = "/tmp/feldgate-app-XXXXXX";
        if (mkdtemp(wzor)) FSciezka = wzor;
        EXPECT_FALSE(FSciezka.empty());
    }
    ~TFolderTestu() {
        std::error_code ec;
        std::filesystem::remove_all(FSciezka, ec);
    }
    TFolderTestu(const TFolderTestu&) = delete;
    TFolderTestu& operator=(const TFolderTestu&) = delete;

    const std::string& Sciezka() const { return FSciezka; }
    std::string Plik(const std::string& nazwa) const { return FSciezka + "/" + nazwa; }

private:
    std::string FSciezka;
};

inline void ZapiszBajty(const std::string& sciezka, const std::string& bajty) {
    std::ofstream out(sciezka, std::ios::binary | std::ios::trunc);
    out << bajty;
}

inline std::string CzytajBajty(const std::string& sciezka) {
    std::ifstream in(sciezka, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An executable shell script at the path.
inline void ZapiszSkrypt(const std::string& sciezka, const std::string& tresc) {
    ZapiszBajty(sciezka, "#!/bin/sh\n" + tresc + "\n");
    chmod(sciezka.c_str(), 0755);
}

// Sets an environment variable for the life of the object.
class TZmiennaSrodowiska {
public:
    TZmiennaSrodowiska(const char* nazwa, const std::string& wartosc) : FNazwa(nazwa) {
        if (const char* stara = getenv(nazwa)) {
            FBylaUstawiona = true;
            FStara = stara;
        }
        setenv(nazwa, wartosc.c_str(), 1);
    }
    ~TZmiennaSrodowiska() {
        if (FBylaUstawiona)
            setenv(FNazwa, FStara.c_str(), 1);
        else
            unsetenv(FNazwa);
    }
    TZmiennaSrodowiska(const TZmiennaSrodowiska&) = delete;
    TZmiennaSrodowiska& operator=(const TZmiennaSrodowiska&) = delete;

private:
    const char* FNazwa;
    bool FBylaUstawiona = false;
    std::string FStara;
};
