#include "exchange/export/TKLVPonowieniaEmail.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

const char* const Naglowek =
    "# DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby;PierwszaProba;NastepnaProba;IdWiadomosci\n";
constexpr size_t PolaDawne = 5, Pola = 8;
const char* const ZnacznikUtf8 = "\xEF\xBB\xBF";

bool CzytajLiczbe(const std::string& APole, int& ALiczba) {
    const size_t cyfry = APole.rfind('-', 0) == 0 ? 1 : 0;
    if (APole.size() <= cyfry || APole.size() > cyfry + 9 ||
        APole.find_first_not_of("0123456789", cyfry) != std::string::npos)
        return false;
    ALiczba = std::stoi(APole);
    return true;
}

// "yyyy-mm-dd hh:nn:ss", or empty for none (0).
bool CzytajCzas(const std::string& APole, TDateTime& ACzas) {
    ACzas = 0;
    if (APole.empty()) return true;
    int r = 0, m = 0, d = 0, g = 0, n = 0, s = 0;
    char reszta = 0;
    TDateTime data = 0, godzina = 0;
    if (APole.size() != 19 ||
        std::sscanf(APole.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &r, &m, &d, &g, &n, &s, &reszta) != 6 ||
        !TryEncodeDate(r, m, d, data) || !TryEncodeTime(g, n, s, 0, godzina))
        return false;
    ACzas = data + godzina;
    return true;
}

std::string ZapisCzasu(TDateTime ACzas) { return ACzas == 0 ? std::string() : TekstCzasuPonowienia(ACzas); }

std::vector<std::string> Podziel(const std::string& ALinia) {
    std::vector<std::string> pola;
    size_t poczatek = 0;
    // The Message-ID, last, is the rest of the line.
    for (size_t p; pola.size() + 1 < Pola && (p = ALinia.find(';', poczatek)) != std::string::npos; poczatek = p + 1)
        pola.push_back(ALinia.substr(poczatek, p - poczatek));
    pola.push_back(ALinia.substr(poczatek));
    return pola;
}

bool CzytajWpis(const std::string& ALinia, TKLVPonowienieEmail& AWpis) {
    const std::vector<std::string> pola = Podziel(ALinia);
    if (pola.size() != PolaDawne && pola.size() != Pola) return false;
    if (!CzytajLiczbe(pola[0], AWpis.DokId) || !CzytajLiczbe(pola[1], AWpis.SklepId) ||
        !CzytajLiczbe(pola[2], AWpis.SklepDokId) || !CzytajLiczbe(pola[3], AWpis.DokIdRealizujacy) ||
        !CzytajLiczbe(pola[4], AWpis.Proby))
        return false;
    if (pola.size() == Pola) {
        if (!CzytajCzas(pola[5], AWpis.PierwszaProba) || !CzytajCzas(pola[6], AWpis.NastepnaProba)) return false;
        AWpis.IdWiadomosci = pola[7];
    }
    return AWpis.DokId > 0 && AWpis.DokIdRealizujacy > 0 && AWpis.Proby >= 0;
}

}  // namespace

AnsiString TekstCzasuPonowienia(TDateTime ACzas) {
    return FormatDateTime("yyyy\"-\"mm\"-\"dd hh\":\"nn\":\"ss", ACzas);
}

void TKLVPonowieniaEmail::Wczytaj() {
    FWpisy.clear();
    FNieodczytane.clear();
    if (!FileExists(FPlik)) return;
    std::ifstream plik(SystemPath(FPlik), std::ios::binary);
    if (!plik) throw Exception(Ansi("Nie można odczytać listy dokumentów do ponownej wysyłki na Email: ") + FPlik);
    int nr = 0;
    for (std::string wiersz; std::getline(plik, wiersz);) {
        // A text editor's mark of UTF-8 is no part of the first line.
        if (++nr == 1 && wiersz.rfind(ZnacznikUtf8, 0) == 0) wiersz.erase(0, std::strlen(ZnacznikUtf8));
        std::string linia = wiersz;
        if (!linia.empty() && linia.back() == '\r') linia.pop_back();
        if (linia.empty() || linia[0] == '#') continue;
        TKLVPonowienieEmail w;
        if (CzytajWpis(linia, w)) FWpisy.emplace(std::make_pair(w.DokId, w.DokIdRealizujacy), w);
        else FNieodczytane.push_back({nr, wiersz});
    }
    if (plik.bad()) throw Exception(Ansi("Nie można odczytać listy dokumentów do ponownej wysyłki na Email: ") + FPlik);
}

void TKLVPonowieniaEmail::Zapisz() const {
    std::string tresc = Naglowek;
    for (const TKLVWierszPonowien& w : FNieodczytane) tresc += w.Tekst + "\n";
    for (const auto& [klucz, w] : FWpisy)
        tresc += std::to_string(w.DokId) + ";" + std::to_string(w.SklepId) + ";" + std::to_string(w.SklepDokId) + ";" +
                 std::to_string(w.DokIdRealizujacy) + ";" + std::to_string(w.Proby) + ";" +
                 ZapisCzasu(w.PierwszaProba) + ";" + ZapisCzasu(w.NastepnaProba) + ";" + w.IdWiadomosci + "\n";
    if (!ReplaceFileContents(FPlik, tresc))
        throw Exception(Ansi("Nie udało się zapisać listy dokumentów do ponownej wysyłki na Email: ") + FPlik + " (" +
                        Utf8ToAnsi(std::strerror(errno)) + ")");
}

bool TKLVPonowieniaEmail::Dodaj(const TKLVPonowienieEmail& AWpis) {
    return FWpisy.emplace(std::make_pair(AWpis.DokId, AWpis.DokIdRealizujacy), AWpis).second;
}

TKLVPonowienieEmail* TKLVPonowieniaEmail::Znajdz(int ADokId, int ADokIdRealizujacy) {
    const auto it = FWpisy.find({ADokId, ADokIdRealizujacy});
    return it == FWpisy.end() ? nullptr : &it->second;
}
