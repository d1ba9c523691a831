#include "exchange/export/TKLVPonowieniaEmail.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

const char* const Naglowek = "# DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby\n";

bool CzytajLiczbe(std::istream& AWejscie, int& ALiczba, bool AOstatnia) {
    std::string pole;
    if (!std::getline(AWejscie, pole, AOstatnia ? '\n' : ';')) return false;
    const size_t cyfry = pole.rfind('-', 0) == 0 ? 1 : 0;
    if (pole.size() <= cyfry || pole.size() > cyfry + 9 ||
        pole.find_first_not_of("0123456789", cyfry) != std::string::npos)
        return false;
    ALiczba = std::stoi(pole);
    return true;
}

}  // namespace

void TKLVPonowieniaEmail::Wczytaj() {
    FWpisy.clear();
    if (!FileExists(FPlik)) return;
    std::ifstream plik(SystemPath(FPlik), std::ios::binary);
    if (!plik) throw Exception(Ansi("Nie można odczytać listy dokumentów do ponownej wysyłki na Email: ") + FPlik);
    for (std::string linia; std::getline(plik, linia);) {
        if (linia.empty() || linia[0] == '#') continue;
        std::istringstream pola(linia);
        TKLVPonowienieEmail w;
        if (CzytajLiczbe(pola, w.DokId, false) && CzytajLiczbe(pola, w.SklepId, false) &&
            CzytajLiczbe(pola, w.SklepDokId, false) && CzytajLiczbe(pola, w.DokIdRealizujacy, false) &&
            CzytajLiczbe(pola, w.Proby, true) && w.DokId > 0 && w.DokIdRealizujacy > 0 && w.Proby >= 0)
            FWpisy.emplace(std::make_pair(w.DokId, w.DokIdRealizujacy), w);
    }
    if (plik.bad()) throw Exception(Ansi("Nie można odczytać listy dokumentów do ponownej wysyłki na Email: ") + FPlik);
}

void TKLVPonowieniaEmail::Zapisz() const {
    std::string tresc = Naglowek;
    for (const auto& [klucz, w] : FWpisy)
        tresc += std::to_string(w.DokId) + ";" + std::to_string(w.SklepId) + ";" + std::to_string(w.SklepDokId) + ";" +
                 std::to_string(w.DokIdRealizujacy) + ";" + std::to_string(w.Proby) + "\n";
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
