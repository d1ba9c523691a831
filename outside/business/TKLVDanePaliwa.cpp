/*
 * Turns the fuel text of a document position into struct members, and number pairs back into such
 * text. Pary splits the current position's text into a map by name, and the small readers look
 * names up in it, falling back to 0 or an empty text. Both Dekoduj methods assign every member of
 * their struct, so nothing of a previously decoded position remains.
 */
#include "outside/business/TKLVDanePaliwa.h"

#include <map>
#include <string>

#include "library/foundation/TdtTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// Splits the text at ";" and each piece at its first "=". "A=1;B=2;x" gives A and B and drops x,
// which has no "="; when a name comes twice, the later value wins.
std::map<std::string, AnsiString> Pary(const TDmKLVPozycjeDok* APozycje) {
    std::map<std::string, AnsiString> pary;
    // Without a current position the map stays empty, so the callers decode zeros and empty texts
    // instead of failing.
    if (APozycje == nullptr || APozycje->GetIndeks() < 0) return pary;
    const AnsiString tekst = APozycje->GetTekstyPoz(KLV_ZNTX_POZ_DANE_PALIWA);
    size_t od = 0;
    while (od < tekst.size()) {
        size_t koniec = tekst.find(';', od);
        if (koniec == AnsiString::npos) koniec = tekst.size();
        const AnsiString para = tekst.substr(od, koniec - od);
        const size_t rowna = para.find('=');
        if (rowna != AnsiString::npos) pary[Trim(para.substr(0, rowna))] = Trim(para.substr(rowna + 1));
        // After the last piece this passes the end of the text and stops the loop; a closing ";"
        // adds no pair.
        od = koniec + 1;
    }
    return pary;
}

double Wartosc(const std::map<std::string, AnsiString>& APary, const char* ANazwa) {
    const auto it = APary.find(ANazwa);
    if (it == APary.end()) return 0;
    try {
        return static_cast<double>(TxfTools::FromString(it->second, 6, true).Value());
    } catch (const Exception&) {
        // A value that is no number counts as absent.
        return 0;
    }
}

// Cuts the fraction towards zero, so 12.9 becomes 12 and -12.9 becomes -12. The value has to fit
// an int.
int Calkowita(const std::map<std::string, AnsiString>& APary, const char* ANazwa) {
    return static_cast<int>(Wartosc(APary, ANazwa));
}

AnsiString Tekst(const std::map<std::string, AnsiString>& APary, const char* ANazwa) {
    const auto it = APary.find(ANazwa);
    return it == APary.end() ? AnsiString() : it->second;
}

// A time as 17 digits yyyymmddhhnnsszzz; 0 when absent or unreadable.
TDateTime Czas(const std::map<std::string, AnsiString>& APary, const char* ANazwa) {
    const AnsiString tekst = Tekst(APary, ANazwa);
    if (tekst.empty()) return 0;
    try {
        return TdtTools::FromString(tekst, TdtTools::fmtDateTimeCompressed).Value();
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

void TKLVDostawaPaliwa::Dekoduj(const TDmKLVPozycjeDok* APozycje) {
    const auto p = Pary(APozycje);
    IloscPaliwa = Calkowita(p, "IloscPaliwa");
    IloscPaliwa15 = Calkowita(p, "IloscPaliwa15");
    PozostaloWKomorze = Calkowita(p, "PozostaloWKomorze");
    Komora = Calkowita(p, "Komora");
    // The fraction is cut before the comparison: 1 or 2 gives true, 0.5 gives false.
    StanKomory = Calkowita(p, "StanKomory") != 0;
    Ciezar = Calkowita(p, "Ciezar");
    Gestosc15 = Calkowita(p, "Gestosc15");
    TempPaliwa = Wartosc(p, "TempPaliwa");
    DoNapelnienia = Calkowita(p, "DoNapelnienia");
    IloscPaliwaPrzed = Calkowita(p, "IloscPaliwaPrzed");
    IloscPaliwa15Przed = Calkowita(p, "IloscPaliwa15Przed");
    TempPaliwaPrzed = Wartosc(p, "TempPaliwaPrzed");
    IloscPaliwaPo = Calkowita(p, "IloscPaliwaPo");
    IloscPaliwa15Po = Calkowita(p, "IloscPaliwa15Po");
    TempPaliwaPo = Wartosc(p, "TempPaliwaPo");
    TypWprowDanych = Calkowita(p, "TypWprowDanych");
    PaliwoSpWTrakcieDost = Calkowita(p, "PaliwoSpWTrakcieDost");
    KodZbiornika = Tekst(p, "KodZbiornika");
    CzasPrzedDostawa = Czas(p, "CzasPrzedDostawa");
    CzasPoDostawie = Czas(p, "CzasPoDostawie");
}

void TKLVStanZbiornikaLubWeza::Dekoduj(const TDmKLVPozycjeDok* APozycje) {
    const auto p = Pary(APozycje);
    IloscPaliwa = Calkowita(p, "IloscPaliwa");
    IloscPaliwa15 = Calkowita(p, "IloscPaliwa15");
    TempPaliwa = Wartosc(p, "TempPaliwa");
    DoNapelnienia = Calkowita(p, "DoNapelnienia");
    IloscPaliwaTotal = Calkowita(p, "IloscPaliwaTotal");
    KorektaPaliwaTotal = Calkowita(p, "KorektaPaliwaTotal");
    PoziomPaliwa = Calkowita(p, "PoziomPaliwa");
    PoziomWody = Calkowita(p, "PoziomWody");
    IloscWody = Calkowita(p, "IloscWody");
    KodZbiornika = Tekst(p, "KodZbiornika");
    Dystrybutor = Tekst(p, "Dystrybutor");
    KodWeza = Tekst(p, "KodWeza");
}

// Takes numbers alone, so text members such as KodZbiornika cannot be written through it. Names go
// in unescaped and must hold neither ";" nor "=", at which Pary splits.
AnsiString ZakodujDanePaliwa(const std::initializer_list<std::pair<const char*, double>>& AWartosci) {
    AnsiString tekst;
    for (const auto& [nazwa, wartosc] : AWartosci) {
        if (!tekst.empty()) tekst += ";";
        tekst += AnsiString(nazwa) + "=" + TxfTools(wartosc).ToString(0, 6);
    }
    return tekst;
}
