#pragma once
// One order confirmation for the shop, with the positions it confirms. The
// export run keeps them in an ordered map by central order id, so the file
// lists them in ascending id order.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/SysUtils.h"

struct TPozycja {
    int TowId;
    double Ilosc;
    double IloscOpakZbiorczych;
    std::string Komentarz1;
    std::string Komentarz2;
    std::string Kod;

    TPozycja(int TowId, double Ilosc, double IloscOpakZbiorczych, const std::string& Kod, const std::string& Komentarz1,
             const std::string& Komentarz2)
        : TowId(TowId),
          Ilosc(Ilosc),
          IloscOpakZbiorczych(IloscOpakZbiorczych),
          Komentarz1(Komentarz1),
          Komentarz2(Komentarz2),
          Kod(Kod) {}
};

struct DanePotwierdzenia {
    int DokId = -1;
    int SklepDokId = -1;
    int SklepId = -1;
    int NrSklepu = -1;
    std::string DokIdZewnetrzny;
    int Status = -1;
    int StatusPotwierdzony = -1;
    int UzId = -1;
    int DokIdRealizujacy = -1;
    std::string NazwaPlikuPdf;
    std::string NazwaStatusu;
    std::string NrDok;
    std::string NrDokRealizujacego;
    TDateTime Data = 0;
    TDateTime DataRealizacji = 0;
    TDateTime DataDod = 0;
    std::string Komentarz;
    std::string DotyczyDok;
    std::array<std::string, 10> Tekst;  // Tekst1 ... Tekst10
    std::string NrSeryjny;
    bool Zgodnosc = true;
    TDateTime Zmiana = 0;
    std::vector<TPozycja> Pozycje;

    void Wyczysc() { *this = DanePotwierdzenia(); }
};

using MapaPotwierdzen = std::map<int, DanePotwierdzenia>;
