#pragma once
// The fuel data a position of a fuel delivery (type 91) or of a station's
// tank and hose state (type 92) carries in its text of meaning
// KLV_ZNTX_POZ_DANE_PALIWA: "Name=value" pairs separated by ";", the names
// those of the members below. A member the text does not name is 0 (or
// empty); times are 17 digits yyyymmddhhnnsszzz.
#include <initializer_list>
#include <utility>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVPozycjeDok;

constexpr int KLV_ZNTX_POZ_DANE_PALIWA = 91;

struct TKLVDostawaPaliwa {
    int IloscPaliwa = 0;
    int IloscPaliwa15 = 0;
    int PozostaloWKomorze = 0;
    int Komora = 0;
    bool StanKomory = false;
    int Ciezar = 0;
    int Gestosc15 = 0;
    double TempPaliwa = 0;
    int DoNapelnienia = 0;
    int IloscPaliwaPrzed = 0;
    int IloscPaliwa15Przed = 0;
    double TempPaliwaPrzed = 0;
    int IloscPaliwaPo = 0;
    int IloscPaliwa15Po = 0;
    double TempPaliwaPo = 0;
    int TypWprowDanych = 0;
    int PaliwoSpWTrakcieDost = 0;
    AnsiString KodZbiornika;
    TDateTime CzasPrzedDostawa = 0;
    TDateTime CzasPoDostawie = 0;

    // Decodes the current position's data afresh.
    void Dekoduj(const TDmKLVPozycjeDok* APozycje);
};

struct TKLVStanZbiornikaLubWeza {
    int IloscPaliwa = 0;
    int IloscPaliwa15 = 0;
    double TempPaliwa = 0;
    int DoNapelnienia = 0;
    int IloscPaliwaTotal = 0;
    int KorektaPaliwaTotal = 0;
    int PoziomPaliwa = 0;
    int PoziomWody = 0;
    int IloscWody = 0;
    AnsiString KodZbiornika;
    AnsiString Dystrybutor;
    AnsiString KodWeza;

    void Dekoduj(const TDmKLVPozycjeDok* APozycje);
};

// Encodes "Name=value" pairs the way Dekoduj reads them (for the programs
// that write fuel positions).
AnsiString ZakodujDanePaliwa(const std::initializer_list<std::pair<const char*, double>>& AWartosci);
