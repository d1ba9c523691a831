/*
 * Tells from fixed names and codes whether a country is Poland or another listed one, and checks a
 * Polish tax number by its weighted digits. The constructor copies the table into two lists once;
 * the country questions then only trim, fold case and compare. SprawdzNipPL is static and uses
 * none of that state.
 */
#include "exchange/app/TSkIntKrajeUE.h"

#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

namespace {

struct KrajUE {
    const char* Nazwa;  // UTF-8 source text
    const char* Kod;
};

// Names must be lower case and codes upper case, since CzyKrajUE folds its input that way and then
// compares exactly.
constexpr KrajUE kKrajeUE[] = {
    {"austria", "AT"},         {"belgia", "BE"},    {"bułgaria", "BG"}, {"chorwacja", "HR"}, {"cypr", "CY"},
    {"czechy", "CZ"},          {"dania", "DK"},     {"estonia", "EE"},  {"finlandia", "FI"}, {"francja", "FR"},
    {"grecja", "GR"},          {"hiszpania", "ES"}, {"holandia", "NL"}, {"irlandia", "IE"},  {"litwa", "LT"},
    {"luksemburg", "LU"},      {"łotwa", "LV"},     {"malta", "MT"},    {"niemcy", "DE"},    {"portugalia", "PT"},
    {"rumunia", "RO"},         {"słowacja", "SK"},  {"słowenia", "SI"}, {"szwecja", "SE"},   {"węgry", "HU"},
    {"wielka brytania", "GB"}, {"włochy", "IT"},
};

bool ZawieraDokladnie(const TStringList& lista, const AnsiString& tekst) {
    for (int i = 0; i < lista.GetCount(); ++i)
        if (lista.Get(i) == tekst) return true;
    return false;
}

}  // namespace

TSkIntKrajeUE::TSkIntKrajeUE()
    : NazwaPolski("Polska"),
      KodPolski("PL"),
      Nazwy(std::make_unique<TStringList>()),
      Kody(std::make_unique<TStringList>()) {
    WypelnijListy();
}

TSkIntKrajeUE::~TSkIntKrajeUE() = default;

void TSkIntKrajeUE::WypelnijListy() {
    for (const KrajUE& kraj : kKrajeUE) {
        // Names are converted to the system code set the parameters use; the codes are plain
        // ASCII.
        Nazwy->Add(Ansi(kraj.Nazwa));
        Kody->Add(kraj.Kod);
    }
}

bool TSkIntKrajeUE::CzyPolska(const AnsiString& Nazwa, const UnicodeString& Kod) const {
    const AnsiString nazwa = Trim(Nazwa);
    const AnsiString kod = Trim(UnicodeToAnsi(Kod));
    if (nazwa.empty() && kod.empty()) return false;
    // Either one is enough: "Niemcy" with "PL" is Polish here and also gives true in CzyKrajUE.
    return AnsiSameText(nazwa, NazwaPolski) || AnsiSameText(kod, KodPolski);
}

bool TSkIntKrajeUE::CzyKrajUE(const AnsiString& Nazwa, const UnicodeString& Kod) const {
    const AnsiString nazwa = Trim(Nazwa);
    const AnsiString kod = Trim(UnicodeToAnsi(Kod));
    if (nazwa.empty() && kod.empty()) return false;
    return ZawieraDokladnie(*Nazwy, AnsiLowerCase(nazwa)) || ZawieraDokladnie(*Kody, AnsiUpperCase(kod));
}

bool TSkIntKrajeUE::SprawdzNipPL(const AnsiString& Nip) {
    const AnsiString nip = Trim(TxTools(Nip).DelAnyChar(" -"));
    if (nip.size() <= 2) return false;
    const auto cyfra = [](char c) { return c >= '0' && c <= '9'; };
    const bool zPrefiksem = nip.size() == 12 && nip.compare(0, 2, "PL") == 0;
    // Refuses "PL" followed by only eight digits, which also has ten characters.
    const bool krajowy = nip.size() == 10 && (cyfra(nip[0]) || cyfra(nip[1]));
    if (!zPrefiksem && !krajowy) return false;
    if (TxTools(nip).ContainsAnyOtherChar("PL0123456789")) return false;

    const AnsiString cyfry = zPrefiksem ? nip.substr(2) : nip;
    // P and L pass the check above, so "PLPL12345678" is stopped only here, before letters enter
    // the sum.
    for (char c : cyfry)
        if (!cyfra(c)) return false;

    // For 1234563218 the sum is 6+10+21+8+15+24+15+12+7 = 118, and 118 % 11 = 8 equals the last
    // digit.
    static constexpr int kWagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int suma = 0;
    for (int i = 0; i < 9; ++i) suma += kWagi[i] * (cyfry[i] - '0');
    // A remainder of 10 matches no check digit, so such a number is invalid.
    return suma % 11 == cyfry[9] - '0';
}
