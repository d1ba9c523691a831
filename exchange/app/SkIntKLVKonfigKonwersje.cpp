// The conversions the exchange files share: XML escaping, code sets,
// numbers with the configured separator, file names, house numbers, the
// realising-document kinds, the XML declaration and dates.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/app/KLVTls.h"
#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/SkIntKLVKonfig_p.h"
#include "library/foundation/TfTools.h"
#include "platform/Exception.h"

namespace {

struct TEncja {
    char Znak;
    const char* Tekst;
};
const TEncja Encje[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};

bool Sterujacy(char c) { return static_cast<unsigned char>(c) < 32; }

// The number as exactly 4 characters: '0' in front of a shorter text, only
// the last 4 of a longer one.
AnsiString Cztery(int liczba) {
    AnsiString tekst = IntToStr(liczba);
    if (tekst.size() < 4) return AnsiString(4 - tekst.size(), '0') + tekst;
    return tekst.substr(tekst.size() - 4);
}

AnsiString BezOdstepowNaKoncach(const AnsiString& tekst) {
    const size_t poczatek = tekst.find_first_not_of(' ');
    if (poczatek == AnsiString::npos) return {};
    return tekst.substr(poczatek, tekst.find_last_not_of(' ') - poczatek + 1);
}

struct TRodzajRealizacji {
    const char* Nazwa;  // UTF-8 here; compared as system text
    int TypDok;
};
const TRodzajRealizacji RodzajeRealizacji[] = {
    {"WZ-ka", 5},
    {"WZ-ka paragonowa", 28},
    {"MW w cenach sprzedaży", 6},
    {"MW w cenach zakupu", 6},
    {"Paragon", 21},
    {"Faktura sprzedaży", 33},
    {"Faktura ProForma", 40},
    {"Faktura do paragonu", 36},
    {"Wystaw fakturę", 999},
    {"RW", 10},
};
constexpr int BrakTypuDok = 999;

[[noreturn]] void BladDaty() { throw Exception(Ansi("Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD")); }

}  // namespace

bool CzytajLiczbeCalkowita(const AnsiString& Tekst, int& Wynik) {
    // The library's reader also takes "$1F" and "0x1F"; stored settings are
    // decimal only.
    if (Tekst.find_first_of("$xX") != AnsiString::npos) return false;
    return TryStrToInt(Tekst, Wynik);
}

void SkIntKLVKonfig::UsunZnakiSterujace(AnsiString& Tekst) { std::erase_if(Tekst, Sterujacy); }

AnsiString SkIntKLVKonfig::KodujXml(const AnsiString& Tekst) {
    AnsiString wynik;
    wynik.reserve(Tekst.size());
    for (char c : Tekst) {
        if (Sterujacy(c)) continue;
        const TEncja* encja = nullptr;
        for (const TEncja& e : Encje)
            if (e.Znak == c) encja = &e;
        if (encja) wynik += encja->Tekst;
        else wynik += c;
    }
    return wynik;
}

AnsiString SkIntKLVKonfig::DekodujXml(const AnsiString& Tekst) {
    AnsiString wynik;
    wynik.reserve(Tekst.size());
    for (size_t i = 0; i < Tekst.size();) {
        const TEncja* encja = nullptr;
        if (Tekst[i] == '&')
            for (const TEncja& e : Encje)
                if (Tekst.compare(i, std::char_traits<char>::length(e.Tekst), e.Tekst) == 0) encja = &e;
        if (!encja) {
            wynik += Tekst[i++];
            continue;
        }
        wynik += encja->Znak;
        i += std::char_traits<char>::length(encja->Tekst);
    }
    return wynik;
}

AnsiString SkIntKLVKonfig::KonwertujDoPliku(const AnsiString& Tekst) const {
    AnsiString wynik = Tekst;
    KonwertujPolskieZnaki(wynik, KLV_ZNAKI_WINDOWS, PolskieZnaki);
    return wynik;
}

AnsiString SkIntKLVKonfig::KonwertujZPliku(const AnsiString& Tekst) const {
    AnsiString wynik = Tekst;
    KonwertujPolskieZnaki(wynik, PolskieZnaki, KLV_ZNAKI_WINDOWS);
    return wynik;
}

// A value rounded to at most four places whose scaled magnitude m stays
// below 10^15 is the double nearest m / 10^places, so its shortest text of
// 15 digits is m's digits with the separator before the last places (their
// trailing zeros dropped): written from the integer here, without the
// general conversion's 18-digit print and its strings. Everything else
// (more places, larger values, infinities, NaN) takes the general path.
namespace {
constexpr int NajwiecejMiejscSzybko = 4;
constexpr double Skale[NajwiecejMiejscSzybko + 1] = {1, 10, 100, 1000, 10000};
constexpr double GranicaSzybko = 1e15;

bool LiczbaStalopozycyjna(double Zaokraglona, int Miejsca, char Separator, AnsiString& Tekst) {
    if (Miejsca > NajwiecejMiejscSzybko) return false;
    const double skalowana = std::nearbyint(std::fabs(Zaokraglona) * Skale[Miejsca]);
    if (!(skalowana < GranicaSzybko)) return false;
    uint64_t m = static_cast<uint64_t>(skalowana);
    char cyfry[24];
    char* koniec = cyfry + sizeof cyfry;
    char* p = koniec;
    int miejsca = Miejsca;
    // Trailing zeros of the fraction are not written at all.
    while (miejsca > 0 && m % 10 == 0) {
        m /= 10;
        --miejsca;
    }
    for (int i = 0; i < miejsca; ++i) {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    }
    if (miejsca > 0) *--p = Separator;
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m);
    if (Zaokraglona < 0) *--p = '-';
    Tekst.assign(p, koniec);
    return true;
}
}  // namespace

AnsiString SkIntKLVKonfig::LiczbaNaTekst(double Wartosc, int Miejsca) const {
    const int miejsca = Miejsca < 0 ? 0 : Miejsca;
    const double zaokraglona = TfTools::Round(Wartosc, miejsca);
    // The general conversion writes the system's separator, which
    // UstawSeparator then turns into SeparatorD when it is the other one.
    const char systemu = FormatSettings.DecimalSeparator;
    const char inny = SeparatorD == ',' ? '.' : ',';
    AnsiString tekst;
    if (LiczbaStalopozycyjna(zaokraglona, miejsca, systemu == inny ? SeparatorD : systemu, tekst)) return tekst;
    return UstawSeparator(FloatToStr(zaokraglona));
}

AnsiString SkIntKLVKonfig::UstawSeparator(const AnsiString& Tekst) const {
    const char inny = SeparatorD == ',' ? '.' : ',';
    AnsiString wynik = Tekst;
    const size_t miejsce = wynik.find(inny);
    if (miejsce != AnsiString::npos) wynik[miejsce] = SeparatorD;
    return wynik;
}

long double SkIntKLVKonfig::TekstNaLiczbe(const AnsiString& Tekst) {
    if (Tekst.empty()) return 0;
    AnsiString tekst = Tekst;
    for (char& c : tekst)
        if (c == ',') c = '.';
    // The conversion reads nothing of the settings but the separator, so
    // one copy serves every number rather than a copy of the whole process
    // settings per number read.
    static const TFormatSettings kropka = [] {
        TFormatSettings s;
        s.DecimalSeparator = '.';
        return s;
    }();
    long double wynik = 0;
    return TryStrToFloat(tekst, wynik, kropka) ? wynik : 0;
}

AnsiString SkIntKLVKonfig::NazwaPlikuWykazow(const AnsiString& Znacznik, int Czesc, bool ZRozszerzeniem) const {
    AnsiString nazwa = PrefiksWykazow + Cztery(NrSklepu) + "_" + Znacznik;
    if (Czesc >= 0) nazwa += "_" + Cztery(Czesc);
    if (ZRozszerzeniem) nazwa += ".xml";
    return nazwa;
}

AnsiString SkIntKLVKonfig::NazwaPlikuPotwierdzen(const AnsiString& Znacznik, bool ZRozszerzeniem) const {
    AnsiString nazwa = PrefiksPotwierdzen + Cztery(NrSklepu) + "_" + Znacznik;
    if (ZRozszerzeniem) nazwa += ".xml";
    return nazwa;
}

AnsiString SkIntKLVKonfig::NumerDomuZUlicy(const AnsiString& Ulica) {
    const AnsiString ulica = BezOdstepowNaKoncach(Ulica);
    const size_t ostatniInny = ulica.find_last_not_of("0123456789/\\ ");
    const size_t poczatek = ostatniInny == AnsiString::npos ? 0 : ostatniInny + 1;
    return BezOdstepowNaKoncach(ulica.substr(poczatek));
}

AnsiString SkIntKLVKonfig::NazwaRodzajuRealizacji(unsigned Rodzaj) {
    if (Rodzaj >= std::size(RodzajeRealizacji)) return {};
    return Ansi(RodzajeRealizacji[Rodzaj].Nazwa);
}

bool SkIntKLVKonfig::CzyRodzajRealizacji(const AnsiString& Tekst) {
    for (const TRodzajRealizacji& r : RodzajeRealizacji)
        if (Ansi(r.Nazwa) == Tekst) return true;
    return false;
}

int SkIntKLVKonfig::TypDokDlaNazwyRealizacji(const AnsiString& Tekst) {
    for (const TRodzajRealizacji& r : RodzajeRealizacji)
        if (Ansi(r.Nazwa) == Tekst) return r.TypDok;
    return BrakTypuDok;
}

int SkIntKLVKonfig::TypDokRodzajuRealizacji(int Rodzaj) {
    if (Rodzaj < 0 || Rodzaj >= static_cast<int>(std::size(RodzajeRealizacji))) return BrakTypuDok;
    return RodzajeRealizacji[Rodzaj].TypDok;
}

AnsiString SkIntKLVKonfig::NaglowekXml() const {
    const char* kodowanie = "";
    switch (PolskieZnaki) {
        case KLV_ZNAKI_WINDOWS: kodowanie = "Windows"; break;
        case KLV_ZNAKI_LATIN2: kodowanie = "Latin II"; break;
        case KLV_ZNAKI_MAZOVIA: kodowanie = "Mazovia"; break;
        case KLV_ZNAKI_ASCII: kodowanie = "ASCII"; break;
        case KLV_ZNAKI_UTF8: kodowanie = "UTF-8"; break;
        default: break;
    }
    return AnsiString("<?xml version=\"1.0\" encoding=\"") + kodowanie + "\" ?>";
}

TDateTime SkIntKLVKonfig::TekstNaDate(const AnsiString& Tekst) {
    AnsiString tekst = Tekst;
    for (char& c : tekst)
        if (AnsiString("-_=+.,/\\|").find(c) != AnsiString::npos) c = ' ';
    std::vector<AnsiString> slowa;
    size_t i = 0;
    while (i < tekst.size()) {
        const size_t poczatek = tekst.find_first_not_of(" \t\r\n", i);
        if (poczatek == AnsiString::npos) break;
        size_t koniec = tekst.find_first_of(" \t\r\n", poczatek);
        if (koniec == AnsiString::npos) koniec = tekst.size();
        slowa.push_back(tekst.substr(poczatek, koniec - poczatek));
        i = koniec;
    }
    int rok = 0, miesiac = 0, dzien = 0;
    if (slowa.empty() || !CzytajLiczbeCalkowita(slowa[0], rok) || rok < 0) BladDaty();
    if (rok < 70) rok += 2000;
    else if (rok < 100) rok += 1900;
    if (rok < 1900 || rok > 9999) BladDaty();
    if (slowa.size() < 2 || !CzytajLiczbeCalkowita(slowa[1], miesiac)) miesiac = 0;
    if (miesiac < 1 || miesiac > 12) BladDaty();
    if (slowa.size() < 3 || !CzytajLiczbeCalkowita(slowa[2], dzien)) dzien = 0;
    if (dzien < 1 || dzien > 31) BladDaty();
    TDateTime data = 0;
    if (!TryEncodeDate(rok, miesiac, dzien, data)) BladDaty();
    return data;
}

uint8_t SkIntKLVKonfig::MetodaTLS(int WersjaTLS) {
    switch (WersjaTLS) {
        case 1: return wersjaTLS11;
        case 2: return wersjaTLS12;
        default: return wersjaTLS10;
    }
}
