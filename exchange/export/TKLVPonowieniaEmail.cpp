/*
 * Reads the list of documents awaiting another mail attempt from a semicolon-separated text file
 * and writes it back. Loading splits the file's bytes into lines; a line that parses becomes a map
 * entry keyed by the order's and the realising document's ids, and others stay as views into those
 * bytes. Changes to the map touch memory alone until a save writes out the heading, the kept lines
 * and the entries. Load before saving, since a save replaces what the file held.
 */
#include "exchange/export/TKLVPonowieniaEmail.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

const char* const Naglowek =
    "# DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby;PierwszaProba;NastepnaProba;IdWiadomosci;Kopie\n";
// The field counts of the three accepted line forms. Pola is also where Podziel stops splitting.
constexpr size_t PolaDawne = 5, PolaBezKopii = 8, Pola = 9;
constexpr std::string_view ZnacznikUtf8 = "\xEF\xBB\xBF";

// At most nine digits after an optional minus, so the value fits an int: 999999999 reads, while a
// ten-digit number, "+5", "-" and an empty field are refused.
bool CzytajLiczbe(std::string_view APole, int& ALiczba) {
    const size_t cyfry = APole.rfind('-', 0) == 0 ? 1 : 0;
    if (APole.size() <= cyfry || APole.size() > cyfry + 9 ||
        APole.find_first_not_of("0123456789", cyfry) != std::string_view::npos)
        return false;
    return std::from_chars(APole.data(), APole.data() + APole.size(), ALiczba).ec == std::errc();
}

// "yyyy-mm-dd hh:nn:ss", or empty for none (0).
bool CzytajCzas(std::string_view APole, TDateTime& ACzas) {
    ACzas = 0;
    if (APole.empty()) return true;
    if (APole.size() != 19) return false;
    const std::string pole(APole);
    int r = 0, m = 0, d = 0, g = 0, n = 0, s = 0;
    char reszta = 0;
    TDateTime data = 0, godzina = 0;
    // The trailing %c catches leftovers the length check lets through: "2024-1-05 10:00:00x" has
    // 19 characters but yields seven conversions, not six.
    if (std::sscanf(pole.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &r, &m, &d, &g, &n, &s, &reszta) != 6 ||
        !TryEncodeDate(r, m, d, data) || !TryEncodeTime(g, n, s, 0, godzina))
        return false;
    ACzas = data + godzina;
    return true;
}

std::string ZapisCzasu(TDateTime ACzas) { return ACzas == 0 ? std::string() : TekstCzasuPonowienia(ACzas); }

// Views into the line: a line of any length is split without a copy.
std::vector<std::string_view> Podziel(std::string_view ALinia) {
    // With eight fields split off, further semicolons stay in the ninth, where CzytajLiczbe
    // refuses them; so a line of ten fields is not taken for a document's.
    std::vector<std::string_view> pola;
    size_t poczatek = 0;
    // The last field is the rest of the line.
    for (size_t p; pola.size() + 1 < Pola && (p = ALinia.find(';', poczatek)) != std::string_view::npos;
         poczatek = p + 1)
        pola.push_back(ALinia.substr(poczatek, p - poczatek));
    pola.push_back(ALinia.substr(poczatek));
    return pola;
}

// On false AWpis may be partly filled, so the caller must discard it.
bool CzytajWpis(std::string_view ALinia, TKLVPonowienieEmail& AWpis) {
    const std::vector<std::string_view> pola = Podziel(ALinia);
    if (pola.size() != PolaDawne && pola.size() != PolaBezKopii && pola.size() != Pola) return false;
    if (!CzytajLiczbe(pola[0], AWpis.DokId) || !CzytajLiczbe(pola[1], AWpis.SklepId) ||
        !CzytajLiczbe(pola[2], AWpis.SklepDokId) || !CzytajLiczbe(pola[3], AWpis.DokIdRealizujacy) ||
        !CzytajLiczbe(pola[4], AWpis.Proby))
        return false;
    if (pola.size() >= PolaBezKopii) {
        if (!CzytajCzas(pola[5], AWpis.PierwszaProba) || !CzytajCzas(pola[6], AWpis.NastepnaProba)) return false;
        AWpis.IdWiadomosci = pola[7];
        // An earlier version noted the id of one message that may have
        // reached the server.
        AWpis.Kopie = AWpis.IdWiadomosci.empty() ? 0 : 1;
    }
    // The stored count replaces the 1 or 0 inferred from the id above.
    if (pola.size() == Pola) {
        if (!CzytajLiczbe(pola[8], AWpis.Kopie) || AWpis.Kopie < 0 ||
            AWpis.Kopie > TKLVPonowienieEmail::NajwiecejKopii || (AWpis.Kopie > 0 && AWpis.IdWiadomosci.empty()))
            return false;
    }
    return AWpis.DokId > 0 && AWpis.DokIdRealizujacy > 0 && AWpis.Proby >= 0;
}

AnsiString BladOdczytu(const AnsiString& APlik) {
    return Ansi("Nie można odczytać listy dokumentów do ponownej wysyłki na Email: ") + APlik;
}

}  // namespace

// The quoted separators are literals, so regional settings cannot alter them and CzytajCzas can
// read the text back.
AnsiString TekstCzasuPonowienia(TDateTime ACzas) {
    return FormatDateTime("yyyy\"-\"mm\"-\"dd hh\":\"nn\":\"ss", ACzas);
}

void TKLVPonowieniaEmail::Wczytaj() {
    FWpisy.clear();
    FNieodczytane.clear();
    // FNieodczytane was emptied first because its views point into these bytes.
    FTresc.clear();
    FTresc.shrink_to_fit();
    if (!FileExists(FPlik)) return;
    std::ifstream plik(SystemPath(FPlik), std::ios::binary);
    if (!plik) throw Exception(BladOdczytu(FPlik));
    // Read whole into a string of its size: a line of any length is held
    // once, and what is no document's is kept as a view of it.
    std::error_code blad;
    const std::uintmax_t rozmiar = std::filesystem::file_size(SystemPath(FPlik), blad);
    if (!blad) FTresc.reserve(static_cast<size_t>(rozmiar));
    std::vector<char> bufor(size_t{1} << 16);
    // The last, shorter block makes read fail yet still has bytes to append: 150,000 bytes come as
    // 65,536, 65,536 and 18,928.
    while (plik.read(bufor.data(), static_cast<std::streamsize>(bufor.size())) || plik.gcount() > 0)
        FTresc.append(bufor.data(), static_cast<size_t>(plik.gcount()));
    // Reaching the end sets only the eof and fail bits; bad means a real read error.
    if (plik.bad()) throw Exception(BladOdczytu(FPlik));
    const std::string_view tresc = FTresc;
    int nr = 0;
    for (size_t poczatek = 0; poczatek < tresc.size();) {
        // Without a final line feed find gives npos, and min turns it into the end of the text.
        const size_t koniec = std::min(tresc.find('\n', poczatek), tresc.size());
        std::string_view wiersz = tresc.substr(poczatek, koniec - poczatek);
        poczatek = koniec + 1;
        // A text editor's mark of UTF-8 is no part of the first line.
        if (++nr == 1 && wiersz.rfind(ZnacznikUtf8, 0) == 0) wiersz.remove_prefix(ZnacznikUtf8.size());
        // Only this copy loses the carriage return; wiersz keeps it, so an unread line is written
        // back with its own ending.
        std::string_view linia = wiersz;
        if (!linia.empty() && linia.back() == '\r') linia.remove_suffix(1);
        // Blank and # lines are not kept, though nr counts them; Zapisz writes the heading anew.
        if (linia.empty() || linia[0] == '#') continue;
        TKLVPonowienieEmail w;
        if (CzytajWpis(linia, w)) FWpisy.emplace(std::make_pair(w.DokId, w.DokIdRealizujacy), w);
        else FNieodczytane.push_back({nr, wiersz});
    }
}

// Entries go out with all nine fields, whichever form they were read from; one without times or id
// looks like "7;2;15;9;1;;;;0".
void TKLVPonowieniaEmail::Zapisz() const {
    std::string wpisy;
    for (const auto& [klucz, w] : FWpisy)
        wpisy += std::to_string(w.DokId) + ";" + std::to_string(w.SklepId) + ";" + std::to_string(w.SklepDokId) + ";" +
                 std::to_string(w.DokIdRealizujacy) + ";" + std::to_string(w.Proby) + ";" +
                 ZapisCzasu(w.PierwszaProba) + ";" + ZapisCzasu(w.NastepnaProba) + ";" + w.IdWiadomosci + ";" +
                 std::to_string(w.Kopie) + "\n";
    // The kept lines go from the bytes they were read from, not through one
    // more copy of them.
    TAtomicFileWriter plik(FPlik);
    bool ok = plik.Open() && plik.Write(Naglowek);
    for (auto w = FNieodczytane.begin(); ok && w != FNieodczytane.end(); ++w)
        ok = plik.Write(w->Tekst) && plik.Write("\n");
    // Commit is reached only when every write before it succeeded.
    if (!ok || !plik.Write(wpisy) || !plik.Commit())
        throw Exception(Ansi("Nie udało się zapisać listy dokumentów do ponownej wysyłki na Email: ") + FPlik + " (" +
                        Utf8ToAnsi(std::strerror(errno)) + ")");
}

// An entry already listed keeps its tries and times, as emplace does not overwrite.
bool TKLVPonowieniaEmail::Dodaj(const TKLVPonowienieEmail& AWpis) {
    return FWpisy.emplace(std::make_pair(AWpis.DokId, AWpis.DokIdRealizujacy), AWpis).second;
}

// The pointer leads into the map and holds until that entry is removed or the list is loaded
// again. Don't change the two ids through it: the map's key would no longer match.
TKLVPonowienieEmail* TKLVPonowieniaEmail::Znajdz(int ADokId, int ADokIdRealizujacy) {
    const auto it = FWpisy.find({ADokId, ADokIdRealizujacy});
    return it == FWpisy.end() ? nullptr : &it->second;
}
