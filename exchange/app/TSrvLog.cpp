/*
 * Writes levelled log lines to a file that is replaced by date or by size. Zapisz drives this
 * under Blokada: it runs a pending opening, builds the line, changes the file when the date or
 * size calls for it, and writes last, so the line lands in the new file. Names come from
 * NazwaPliku for a single file or from Numerowany when several are kept. DataNazwy, set by
 * NazwaPliku, tells Zapisz when the day has changed.
 */
#include "exchange/app/TSrvLog.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "exchange/app/FolderDanych.h"
#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/PlikLoguProgramu.h"
#include "library/foundation/TdtTools.h"
#include "platform/FileSystem.h"

namespace {

struct TChwila {
    int Rok, Miesiac, Dzien, Godzina, Minuta, Sekunda, Milisekunda;
};

TChwila Rozloz(TDateTime t) {
    TChwila c{};
    DecodeDate(t, c.Rok, c.Miesiac, c.Dzien);
    DecodeTime(t, c.Godzina, c.Minuta, c.Sekunda, c.Milisekunda);
    return c;
}

// Every argument is cast to unsigned, so the patterns may hold only %u conversions; text beyond
// 127 characters is cut.
template <typename... A>
AnsiString Format(const char* wzor, A... argumenty) {
    char bufor[128];
    std::snprintf(bufor, sizeof bufor, wzor, static_cast<unsigned>(argumenty)...);
    return bufor;
}

AnsiString PelnyZnacznik(const TChwila& c) {
    return Format("%04u-%02u-%02u_%02u-%02u-%02u-%03u", c.Rok, c.Miesiac, c.Dzien, c.Godzina, c.Minuta, c.Sekunda,
                  c.Milisekunda);
}

// Removes CR LF pairs until none is left, also those a removal makes.
AnsiString BezParCrLf(AnsiString tekst) {
    // In "\r\r\n\n" removing the middle pair leaves a new one, which the next search finds. A lone
    // CR or LF stays.
    for (size_t para; (para = tekst.find("\r\n")) != AnsiString::npos;) tekst.erase(para, 2);
    return tekst;
}

void NaKoniec(TMFile& plik) { plik.SetPointer(plik.GetSize()); }

}  // namespace

AnsiString NazwaPoziomuLogu(int Poziom, bool Wyrownany) {
    static const char* const nazwy[] = {"SEVERE", "WARNING", "INFO", "FINE", "FINEST"};
    AnsiString nazwa = Poziom >= 0 && Poziom < static_cast<int>(std::size(nazwy)) ? nazwy[Poziom] : "";
    // An unknown level becomes seven blanks, which keeps the columns of the line aligned.
    if (Wyrownany && nazwa.size() < 7) nazwa.append(7 - nazwa.size(), ' ');
    return nazwa;
}

TSrvLog::TSrvLog() = default;

TSrvLog::~TSrvLog() = default;

// Values are stored as given; Otworz later limits the size and replaces an empty folder.
void TSrvLog::Ustaw(const AnsiString& AFolder, int ATryb, const AnsiString& APrzyrostek, bool AOsobnyPlikBledow,
                    int AMaksRozmiar, int ALiczbaPlikow, int APoziom, bool AZamykajPoZapisie) {
    std::lock_guard<TCriticalSection> blokada(Blokada);
    FolderUstawiony = AFolder;
    Tryb = ATryb;
    Przyrostek = APrzyrostek;
    OsobnyPlikBledow = AOsobnyPlikBledow;
    MaksRozmiar = AMaksRozmiar;
    LiczbaPlikow = ALiczbaPlikow;
    Poziom = APoziom;
    ZamykajPoZapisie = AZamykajPoZapisie;
    DoOtwarcia = true;
}

// Zapisz gets here through Otworz with Blokada already held, so the lock must allow the same
// thread to enter twice.
void TSrvLog::UstawTryb(int ATryb) {
    std::lock_guard<TCriticalSection> blokada(Blokada);
    if (Konfigurator) {
        Tryb = 0;
        OsobnyPlikBledow = false;
        return;
    }
    Tryb = ATryb;
}

AnsiString TSrvLog::NazwaPliku(bool ZeZnacznikiem, bool DlaBledow) {
    const TDateTime teraz = Zegar();
    // Whole day only, so that Zapisz can compare it with the floor of the clock.
    DataNazwy = std::floor(teraz);
    const TChwila c = Rozloz(teraz);
    AnsiString nazwa = NazwaBazowa;
    switch (Tryb) {
        case 1: nazwa += "_" + Format("%04u-%02u-%02u", c.Rok, c.Miesiac, c.Dzien); break;
        case 2: {
            bool poprzedniRok = false;
            const int tydzien = TdtTools(teraz).WeekOfYearPl(poprzedniRok);
            nazwa += "_" + Format("%04u_%02u", c.Rok, tydzien);
            break;
        }
        case 3: nazwa += "_" + Format("%04u-%02u", c.Rok, c.Miesiac); break;
        default: break;
    }
    if (ZeZnacznikiem) {
        // A daily name already holds the date and gets only the time; a monthly one becomes
        // "Service_2024-03_2024-03-05_14-07-09-123".
        nazwa += "_" + (Tryb == 1 ? Format("%02u-%02u-%02u-%03u", c.Godzina, c.Minuta, c.Sekunda, c.Milisekunda)
                                  : PelnyZnacznik(c));
    }
    return Folder + "/" + nazwa + (DlaBledow ? ".err" : ".log");
}

// Number 0 is the file being written, "Service.log"; higher numbers are older.
AnsiString TSrvLog::Numerowany(int Numer) const {
    return Folder + "/" + NazwaBazowa + (Numer == 0 ? AnsiString() : "_" + IntToStr(Numer)) + ".log";
}

AnsiString TSrvLog::Odlozony(TDateTime Teraz) const {
    return Folder + "/" + NazwaBazowa + "_" + PelnyZnacznik(Rozloz(Teraz));
}

void TSrvLog::Przesun() {
    // Runs from the highest number down so that each target is vacated first. With LiczbaPlikow 3,
    // "_1" replaces "_2", then file 0 becomes "_1". Zapisz and Otworz close Plik before calling
    // this, because file 0 is renamed.
    for (int n = LiczbaPlikow - 1; n >= 0; --n) {
        if (n >= LiczbaPlikow - 1 || !FileExists(Numerowany(n))) continue;
        const AnsiString wyzszy = Numerowany(n + 1);
        // A target that exists but cannot be deleted is moved aside under a time stamp to free its
        // name.
        if (!DeleteFile(wyzszy) && FileExists(wyzszy)) RenameFile(wyzszy, Odlozony(Zegar()));
        RenameFile(Numerowany(n), wyzszy);
    }
}

AnsiString TSrvLog::PrzesunPliki(bool APrzesun) {
    if (APrzesun) Przesun();
    return Numerowany(0);
}

std::unique_ptr<TMFile> TSrvLog::OtworzNaKoncu(const AnsiString& Sciezka) {
    auto plik = std::make_unique<TMFile>(nullptr);
    plik->SetPath(Sciezka);
    plik->SetReadOnly(false);
    plik->Open();
    NaKoniec(*plik);
    return plik;
}

void TSrvLog::Odnow(std::unique_ptr<TMFile>& APlik, const AnsiString& Na) {
    // Copied first, because the reset destroys the object holding the path. If the rename fails,
    // the old file is simply continued at its end.
    const AnsiString sciezka = APlik->GetPath();
    APlik.reset();
    if (!Na.empty()) RenameFile(sciezka, Na);
    APlik = OtworzNaKoncu(sciezka);
}

bool TSrvLog::Otworz(const AnsiString& AFolder, int ATryb, const AnsiString& APrzyrostek, bool AOsobnyPlikBledow,
                     int AMaksRozmiar, int ALiczbaPlikow) {
    // Must precede UstawTryb, which switches the error file off again for the configurator.
    OsobnyPlikBledow = AOsobnyPlikBledow;
    UstawTryb(ATryb);
    LiczbaPlikow = ALiczbaPlikow;
    // Zero, negative and too large sizes all mean the maximum.
    MaksRozmiar = AMaksRozmiar <= 0 || AMaksRozmiar > MaksymalnyRozmiar ? MaksymalnyRozmiar : AMaksRozmiar;
    const bool numerowane = LiczbaPlikow > 1;
    Folder = AFolder.empty() ? FolderLogow() : AFolder;
    // The names add their own "/"; a folder that is just "/" is kept.
    if (Folder.size() > 1 && (Folder.back() == '\\' || Folder.back() == '/')) Folder.pop_back();
    NazwaBazowa = AnsiString(Konfigurator ? "SrvKonf" : "Service") + APrzyrostek;
    // Numbered files carry no date, so Tryb does not affect their names.
    const AnsiString sciezka = numerowane ? PrzesunPliki(false) : NazwaPliku(false, false);

    try {
        if (!Plik) {
            Plik = OtworzNaKoncu(sciezka);
            if (Plik->GetSize() > static_cast<uint64_t>(MaksRozmiar)) {
                Plik.reset();
                if (numerowane) Przesun();
                else RenameFile(sciezka, NazwaPliku(true, false));
                Plik = OtworzNaKoncu(sciezka);
            }
        }
        NaKoniec(*Plik);
        if (OsobnyPlikBledow) {
            if (!PlikBledow) {
                PlikBledow = OtworzNaKoncu(NazwaPliku(false, true));
                if (PlikBledow->GetSize() > static_cast<uint64_t>(MaksymalnyRozmiar))
                    Odnow(PlikBledow, NazwaPliku(true, true));
            }
            NaKoniec(*PlikBledow);
        }
    } catch (...) {
        // Both files are dropped together; a null Plik is what makes Zapisz discard lines quietly.
        Plik.reset();
        PlikBledow.reset();
        return false;
    }
    return true;
}

void TSrvLog::Zapisz(int APoziom, const AnsiString& Tekst) {
    // Higher numbers are less severe: with Poziom 2, levels 0 to 2 are written.
    if (APoziom > Poziom) return;
    // The pending opening is serialised with the lines too: two threads
    // writing the first lines would otherwise both open the files.
    std::lock_guard<TCriticalSection> blokada(Blokada);
    if (DoOtwarcia) {
        Otworz(FolderUstawiony, Tryb, Przyrostek, OsobnyPlikBledow, MaksRozmiar, LiczbaPlikow);
        // Cleared even when the opening failed, so it is not tried again at every line but only
        // after the next Ustaw.
        DoOtwarcia = false;
    }
    if (!Plik) return;

    try {
        const AnsiString tekst = TPlikLoguProgramu::SciezkiZUkosnikami(BezParCrLf(Tekst));
        const TChwila c = Rozloz(Zegar());
        // Gives, for example, "05-03-24|14:07:09|INFO   |text".
        const AnsiString linia =
            Format("%02u-%02u-%02u|%02u:%02u:%02u|", c.Dzien, c.Miesiac, c.Rok % 1000, c.Godzina, c.Minuta, c.Sekunda) +
            NazwaPoziomuLogu(APoziom, true) + "|" + tekst;
        const bool bledy = OsobnyPlikBledow && PlikBledow && APoziom == KLV_LOG_SEVERE;

        // In this mode the previous line closed its files, so they are reopened here and set to
        // their end to append.
        if (ZamykajPoZapisie) {
            if (!Plik->GetActive()) Plik->Open();
            NaKoniec(*Plik);
            if (bledy) {
                if (!PlikBledow->GetActive()) PlikBledow->Open();
                NaKoniec(*PlikBledow);
            }
        }
        // A new day (week, month) gets a new file.
        if (Tryb != 0 && std::floor(Zegar()) != DataNazwy && LiczbaPlikow <= 1) {
            const AnsiString nowa = NazwaPliku(false, false);
            // In weekly and monthly modes the name usually stays the same on a new day; the call
            // has then only advanced DataNazwy and the file stays open.
            if (!AnsiSameText(nowa, Plik->GetPath())) {
                Plik.reset();
                Plik = OtworzNaKoncu(nowa);
            }
            // Has to happen in the same pass: DataNazwy is already today's, so the outer condition
            // will not hold again before tomorrow.
            if (OsobnyPlikBledow && PlikBledow) {
                const AnsiString nowaBledow = NazwaPliku(false, true);
                if (!AnsiSameText(nowaBledow, PlikBledow->GetPath())) {
                    PlikBledow.reset();
                    PlikBledow = OtworzNaKoncu(nowaBledow);
                }
            }
        }
        // Measured before writing, so a file may pass the limit by its last line and is rolled
        // over at the next one.
        if (Plik->GetSize() > static_cast<uint64_t>(MaksRozmiar)) {
            if (LiczbaPlikow < 2) {
                Odnow(Plik, NazwaPliku(true, false));
            } else {
                // The path is reused for the new file once Przesun has moved the old one to number
                // 1.
                const AnsiString sciezka = Plik->GetPath();
                Plik.reset();
                Przesun();
                Plik = OtworzNaKoncu(sciezka);
            }
        }
        if (bledy && PlikBledow->GetSize() > static_cast<uint64_t>(MaksRozmiar))
            Odnow(PlikBledow, NazwaPliku(true, true));

        const AnsiString utf8 = TekstNaUtf8(linia);
        Plik->WriteLine(utf8, "\n");
        if (bledy) PlikBledow->WriteLine(utf8, "\n");
        if (ZamykajPoZapisie) {
            Plik->Close();
            if (bledy) PlikBledow->Close();
        }
    } catch (...) {
        // A line that cannot be written is lost; the work it records goes on.
    }
}
