/*
 * Picks the template for a document's printout and passes the print options to the TDmKLVWydrukDok
 * it is given. Pokaz locates and parses the definition file, offers the matching lines through an
 * installed window callback and returns the project's path, or an empty string on cancel. Options
 * start from the values in the print object, are overridden by those in the registry, and go back
 * to both after a confirmed choice or a cancelled window. The callback and the test folders are
 * shared by the whole process, so they must be set before Pokaz runs.
 */
#include "exchange/print/TFmKLVWydrukDok.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include "exchange/app/FolderDanych.h"
#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TKLVWydrukSeryjny.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMLgTools.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* Sekcja = "KlvPrint_FKlvPrnD";
constexpr const char* KluczGlowny = "SOFTWARE\\VARNHOLT\\KLVWin";

AnsiString Tekst(const char* AKlucz, const char* ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString(Sekcja, AKlucz, 0, Utf8ToUtf16(ADomyslny)));
}

// The object is created on first use, so the callback can be set whatever the order in which
// static objects are initialised. Until UstawOkno fills it, Pokaz treats it as no window.
TFmKLVWydrukDok::TOkno& Okno() {
    static TFmKLVWydrukDok::TOkno okno;
    return okno;
}

AnsiString& KatalogProgramuTestu() {
    static AnsiString katalog;
    return katalog;
}

// An empty test folder means none is set, and the database's program folder applies.
AnsiString KatalogProgramu() {
    return KatalogProgramuTestu().empty() ? TKLVBazaDanych::KatalogProgramu() : KatalogProgramuTestu();
}

AnsiString& KatalogWzorowSklepuTestu() {
    static AnsiString katalog;
    return katalog;
}

// The shop's own templates: set by a test, none while a test points the
// program's folder elsewhere, else the data folder's.
AnsiString KatalogWzorowSklepu() {
    if (!KatalogWzorowSklepuTestu().empty()) return KatalogWzorowSklepuTestu();
    if (!KatalogProgramuTestu().empty()) return AnsiString();
    return FolderWzorowSklepu();
}

// A name from outside text (the language, a project name) as one entry of
// AKatalog: a separator, ".." or an absolute name is refused.
bool WpisWKatalogu(const AnsiString& AKatalog, const AnsiString& ANazwa, AnsiString& ASciezka) {
    if (ANazwa.find_first_of("/\\") != AnsiString::npos) return false;
    return JoinInFolder(AKatalog, ANazwa, ASciezka);
}

// Fields are separated by semicolons and trimmed; the callers number them from 0, the type. ABrak
// tells a missing field from one that is present but empty.
AnsiString Pole(const AnsiString& ALinia, int ANumer, bool& ABrak) {
    return Trim(TxTools::SelectWordEx(ALinia, ANumer, ABrak, ";"));
}

// Here a missing field and an empty one give the same result, so short lines in the definition
// file are accepted.
AnsiString PoleLubPuste(const AnsiString& ALinia, int ANumer) {
    bool brak = false;
    const AnsiString pole = Pole(ALinia, ANumer, brak);
    return brak ? AnsiString() : pole;
}

// A missing, empty or non-numeric field gives ADomyslna instead of an error, so one bad number
// does not reject the whole line.
int LiczbaPola(const AnsiString& ALinia, int ANumer, int ADomyslna) {
    int wartosc = 0;
    return TryStrToInt(PoleLubPuste(ALinia, ANumer), wartosc) ? wartosc : ADomyslna;
}

// The variant suffix cut from the type field when its switch is on; false:
// the line is not for this installation.
bool PrzyjmijWariant(AnsiString& ATypPola, const AnsiString& ATyp, const char* ASufiks, bool AWlaczony) {
    // For type "REM" and suffix "_PTRL" only "REM_PTRL" and "REM_ZBART_PTRL" are recognised. With
    // the switch on they are cut to "REM" and "REM_ZBART"; with it off the line is refused. Any
    // other text passes unchanged with true, because the caller compares the type afterwards.
    const AnsiString sufiks = ASufiks;
    if (ATypPola != ATyp + sufiks && ATypPola != ATyp + "_ZBART" + sufiks) return true;
    if (!AWlaczony) return false;
    ATypPola.erase(ATypPola.find(sufiks), sufiks.size());
    return true;
}

std::vector<AnsiString> LinieZPliku(const AnsiString& APlik) {
    if (!FileExists(APlik)) throw EKLVExceptionBase(Ansi("Brak pliku ") + APlik);
    // Binary mode keeps the byte count equal to the size measured below; in return the carriage
    // returns have to be removed by hand.
    std::ifstream plik(SystemPath(APlik), std::ios::binary);
    if (!plik) throw EKLVExceptionBase(Ansi("Nie można otworzyć pliku ") + APlik);
    plik.seekg(0, std::ios::end);
    const std::streamoff rozmiar = plik.tellg();
    if (rozmiar < 0) throw EKLVExceptionBase(Ansi("Błąd odczytu pliku ") + APlik);
    // The limit is tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<size_t>(rozmiar) > TFmKLVWydrukDok::MaksRozmiarPliku)
        throw EKLVExceptionBase(Ansi("Plik definicji jest za duży: ") + APlik);
    plik.seekg(0, std::ios::beg);
    std::string tresc(static_cast<size_t>(rozmiar), '\0');
    plik.read(tresc.data(), static_cast<std::streamsize>(tresc.size()));
    // A file that became shorter after its size was measured gives a smaller gcount and is refused
    // rather than parsed in part.
    if (plik.bad() || plik.gcount() != rozmiar) throw EKLVExceptionBase(Ansi("Błąd odczytu pliku ") + APlik);
    if (tresc.find('\0') != std::string::npos)
        throw EKLVExceptionBase(Ansi("Plik definicji nie jest plikiem tekstowym: ") + APlik);
    std::vector<AnsiString> linie;
    size_t poczatek = 0;
    while (poczatek < tresc.size()) {
        size_t koniec = tresc.find('\n', poczatek);
        // The last line needs no line feed: "a\nb" gives two lines, and "a\n" gives only one
        // because the loop ends at the end of the text.
        if (koniec == std::string::npos) koniec = tresc.size();
        AnsiString linia = tresc.substr(poczatek, koniec - poczatek);
        if (!linia.empty() && linia.back() == '\r') linia.pop_back();
        // The length is tested after the carriage return is gone, so Windows and Unix line ends
        // have the same limit.
        if (linia.size() > TFmKLVWydrukDok::MaksDlugoscLinii)
            throw EKLVExceptionBase(Ansi("Za długi wiersz pliku definicji: ") + APlik);
        linie.push_back(std::move(linia));
        poczatek = koniec + 1;
    }
    return linie;
}

// Turns the fields after the type into a definition. For example "REM;Spis;Opis;B;L;10;10;5;5"
// gives project "Spis", no preview, a fixed horizontal page and margins 10, 10, 5, 5; the two
// absent form fields become 0.
TKLVDefinicjaWydruku DefinicjaZLinii(const AnsiString& ALinia) {
    TKLVDefinicjaWydruku d;
    d.Projekt = PoleLubPuste(ALinia, 1);
    d.Opis = PoleLubPuste(ALinia, 2);
    const AnsiString podglad = PoleLubPuste(ALinia, 3);
    d.BezPodgladu = !podglad.empty() && (podglad[0] == 'B' || podglad[0] == 'b');
    const AnsiString orientacja = PoleLubPuste(ALinia, 4);
    const char o = orientacja.empty() ? '\0' : orientacja[0];
    // Poziomo means something only when OrientacjaUstalona is true: "P" gives true and false,
    // while an empty or unknown letter gives false for both.
    d.OrientacjaUstalona = o == 'L' || o == 'l' || o == 'P' || o == 'p';
    d.Poziomo = o == 'L' || o == 'l';
    // A margin that is not given becomes -1, which keeps it distinct from a margin of 0.
    for (int i = 0; i < 4; ++i) d.Marginesy[i] = LiczbaPola(ALinia, 5 + i, -1);
    d.FormularzLewy = LiczbaPola(ALinia, 9, 0);
    d.FormularzGorny = LiczbaPola(ALinia, 10, 0);
    return d;
}

// Each kind of printout has its own key, such as "RW_3" for kind 3, so the options of one kind do
// not overwrite those of another.
AnsiString KluczRodzaju(const AnsiString& AKlucz, int ARodzaj) {
    return AnsiString(KluczGlowny) + "\\" + AKlucz + "\\RW_" + IntToStr(ARodzaj);
}

// A missing value or one of another type returns false and leaves AWartosc alone, so the caller
// keeps its default.
bool CzytajLiczbe(const TRegistry& ARejestr, const char* ANazwa, int& AWartosc) {
    if (ARejestr.GetDataType(ANazwa) != rdInteger) return false;
    AWartosc = ARejestr.ReadInteger(ANazwa);
    return true;
}

void PiszLiczbe(TRegistry& ARejestr, const char* ANazwa, int AWartosc) {
    // Every printout stores its options; the same number stored again would
    // only write the registry's file twice more.
    const bool jest = ARejestr.ValueExists(ANazwa);
    // The type is tested before the number is read, so a value of another type under this name
    // gets replaced instead of being read as an integer.
    if (jest && ARejestr.GetDataType(ANazwa) == rdInteger && ARejestr.ReadInteger(ANazwa) == AWartosc) return;
    if (jest) ARejestr.DeleteValue(ANazwa);
    ARejestr.WriteInteger(ANazwa, AWartosc);
}

// Without AWykazy the parameter counts as off; otherwise any number except 0 turns it on.
bool ParametrWlaczony(TDmKLVWDWykazy* AWykazy, int ANr) {
    return AWykazy != nullptr && AWykazy->Parametr(ANr, true)->GetAsInteger() != 0;
}

// Applies the same limits as the confirmed path of Pokaz, so both store options in the same form.
// The page settings and the template are left out because no line was chosen.
void ZapiszOpcjePoAnulowaniu(const TKLVWyborWydruku& AWybor, int ARodzaj, TDmKLVWydrukDok& AWydruk,
                             TKLVWydrukSeryjny* ASeryjny) {
    const int poziomCennika = std::clamp(AWybor.PoziomCennika, 0, 5);
    const bool tylkoRoznice = AWybor.TylkoRoznice != 0;
    // Values 0 to 2 stay and any other becomes 3, so -1 and 7 are both stored as 3. WczytajOpcje
    // accepts 0 to 3, so the result can be read back.
    const int rozniceRemanentu =
        AWybor.RozniceRemanentu >= 0 && AWybor.RozniceRemanentu <= 2 ? AWybor.RozniceRemanentu : 3;
    const int tylkoNiezerowe = AWybor.TylkoNiezerowe;
    TFmKLVWydrukDok::ZapiszOpcje(TFmKLVWydrukDok::KluczOkna, ARodzaj, poziomCennika, tylkoRoznice, rozniceRemanentu,
                                 tylkoNiezerowe);
    AWydruk.FPoziomCennika = poziomCennika;
    AWydruk.FTylkoRoznice = tylkoRoznice;
    AWydruk.FRozniceRemanentu = rozniceRemanentu;
    AWydruk.FTylkoNiezerowe = tylkoNiezerowe;
    AWydruk.FDuplikat = AWybor.Duplikat != 0;
    AWydruk.FWartoscRoznicy = AWybor.WartoscRoznicy;
    // The false flag and the empty path stand for a cancel: there is no serial printing to start
    // and no project to name.
    if (ASeryjny != nullptr && !ASeryjny->Zapisane) ZapiszUstawieniaSeryjne(*ASeryjny, false, AWydruk, AnsiString());
}

}  // namespace

// Returns the previous callback, so a caller that installs its own for a while can put the old one
// back.
TFmKLVWydrukDok::TOkno TFmKLVWydrukDok::UstawOkno(TOkno AOkno) { return std::exchange(Okno(), std::move(AOkno)); }

// An empty AKatalog ends the override and brings back the database's program folder.
void TFmKLVWydrukDok::UstawKatalogProgramu(const AnsiString& AKatalog) { KatalogProgramuTestu() = AKatalog; }

void TFmKLVWydrukDok::UstawKatalogWzorowSklepu(const AnsiString& AKatalog) { KatalogWzorowSklepuTestu() = AKatalog; }

// Collects the usable definitions for ATyp in file order. The position in ALinie matters: the
// window returns it as Format, and AZbart holds positions in the same numbering, so the list must
// not be reordered afterwards. Unsuitable lines are skipped silently, while a file that cannot be
// read raises.
void TFmKLVWydrukDok::WczytajDefinicjeWydrukow(const AnsiString& APlik, std::vector<TKLVDefinicjaWydruku>& ALinie,
                                               const AnsiString& ATyp, TBrlSetOfIntegers* AZbart,
                                               int APoziomCen) const {
    const AnsiString typ = AnsiUpperCase(Trim(ATyp));
    ALinie.clear();
    for (const AnsiString& surowa : LinieZPliku(APlik)) {
        const AnsiString linia = Trim(surowa);
        if (linia.empty()) continue;
        bool brak = false;
        AnsiString typPola = AnsiUpperCase(Pole(linia, 0, brak));
        if (brak || typPola.empty()) continue;
        // Each call removes its own suffix, so from here on only the plain type and its "_ZBART"
        // form are left to compare. For "REM", a field carrying both suffixes matches neither call
        // and drops out at that comparison.
        if (!PrzyjmijWariant(typPola, typ, "_PTRL", WariantyStacjiPaliw)) continue;
        if (!PrzyjmijWariant(typPola, typ, "_GASTRO", WariantyGastro)) continue;
        bool zbart = false;
        if (typPola == typ) zbart = false;
        else if (AZbart != nullptr && typPola == typ + "_ZBART") zbart = true;
        else continue;
        TKLVDefinicjaWydruku d = DefinicjaZLinii(linia);
        if (d.Projekt.empty() || d.Opis.empty()) continue;
        // The project name becomes a file name in the templates' folder.
        AnsiString sprawdzona;
        // Only the verdict counts here: the joined path is discarded, and PlikProjektu later joins
        // the name with the real folders.
        if (!WpisWKatalogu("Dokumenty", d.Projekt + ".rvp", sprawdzona)) continue;
        // For "REM", price levels 1 to 4 drop projects with "CZakSprz" in the name, and levels 5
        // to 7 drop those with "CSprzZak"; at any other level, such as the 0 used without a
        // document, both stay. The text must follow at least one character, so a name that begins
        // with it is kept.
        if (typ == "REM") {
            const size_t zakSprz = d.Projekt.find("CZakSprz"), sprzZak = d.Projekt.find("CSprzZak");
            if (APoziomCen >= 1 && APoziomCen <= 4 && zakSprz != AnsiString::npos && zakSprz > 0) continue;
            if (APoziomCen >= 5 && APoziomCen <= 7 && sprzZak != AnsiString::npos && sprzZak > 0) continue;
        }
        // The size before the line is added is the index the line is about to get: the third
        // accepted line is recorded as 2.
        if (zbart) AZbart->Add(static_cast<int>(ALinie.size()));
        ALinie.push_back(std::move(d));
    }
}

// The arguments come in holding the caller's defaults, and only usable stored values replace them.
// A price level of 7 is ignored, whereas a TylkoNiezerowe of 5 is clamped to 2.
void TFmKLVWydrukDok::WczytajOpcje(const AnsiString& AKlucz, int ARodzaj, int& APoziomCennika, bool& ATylkoRoznice,
                                   int& ARozniceRemanentu, int& ATylkoNiezerowe) {
    TRegistry rejestr;
    if (!rejestr.OpenKeyReadOnly(KluczRodzaju(AKlucz, ARodzaj))) return;
    int wartosc = 0;
    if (CzytajLiczbe(rejestr, "PoziomCennika", wartosc) && wartosc >= 0 && wartosc <= 5) APoziomCennika = wartosc;
    if (CzytajLiczbe(rejestr, "TylkoRoznice", wartosc)) ATylkoRoznice = wartosc != 0;
    if (CzytajLiczbe(rejestr, "RozniceRemanentu", wartosc) && wartosc >= 0 && wartosc <= 3) ARozniceRemanentu = wartosc;
    if (CzytajLiczbe(rejestr, "TylkoNiezerowe", wartosc)) ATylkoNiezerowe = std::clamp(wartosc, 0, 2);
}

void TFmKLVWydrukDok::ZapiszOpcje(const AnsiString& AKlucz, int ARodzaj, int APoziomCennika, bool ATylkoRoznice,
                                  int ARozniceRemanentu, int ATylkoNiezerowe) {
    TRegistry rejestr;
    // If the key cannot be opened or created, the options are simply not remembered and printing
    // goes on.
    if (!rejestr.OpenKey(KluczRodzaju(AKlucz, ARodzaj), true)) return;
    PiszLiczbe(rejestr, "PoziomCennika", APoziomCennika);
    PiszLiczbe(rejestr, "TylkoRoznice", ATylkoRoznice ? 1 : 0);
    PiszLiczbe(rejestr, "RozniceRemanentu", ARozniceRemanentu);
    PiszLiczbe(rejestr, "TylkoNiezerowe", ATylkoNiezerowe);
}

namespace {

// Where the printout's definitions and projects are: the shop's own
// templates first (a data folder, which an upgrade or a removal of the
// program leaves alone), then the program's "Dokumenty" folder; in each,
// its language folder before the common one. A file is taken from the
// first of them that has it; a language that is no plain folder name is
// not used.
struct TKatalogiWydrukow {
    std::vector<AnsiString> Kolejno;  // the folders to look in, in order
    AnsiString Dokumenty;             // the program's common folder
    AnsiString PlikDefinicji;
};

// The first folder's file of that name; else the program's common one,
// whether it is there or not: the reader then tells.
AnsiString PierwszyPlik(const TKatalogiWydrukow& AKatalogi, const AnsiString& ANazwa) {
    AnsiString plik;
    for (const AnsiString& folder : AKatalogi.Kolejno)
        if (WpisWKatalogu(folder, ANazwa, plik) && FileExists(plik)) return plik;
    WpisWKatalogu(AKatalogi.Dokumenty, ANazwa, plik);
    return plik;
}

// With a shop folder S, the program's folder D and the language "EN", the search order is S\EN, S,
// D\EN, D. Whether a folder exists is not asked here, because PierwszyPlik tests each file.
TKatalogiWydrukow KatalogiWydrukow(const AnsiString& AJezyk) {
    TKatalogiWydrukow k;
    if (!JoinInFolder(KatalogProgramu(), "Dokumenty", k.Dokumenty))
        throw EKLVPrintError(KLV_PRN_BLAD_PLIKU_DEFINICJI, nullptr, KatalogProgramu());
    const AnsiString sklepu = KatalogWzorowSklepu();
    for (const AnsiString& folder : {sklepu, k.Dokumenty}) {
        if (folder.empty()) continue;
        AnsiString jezyka;
        if (!AJezyk.empty() && WpisWKatalogu(folder, AJezyk, jezyka)) k.Kolejno.push_back(jezyka);
        k.Kolejno.push_back(folder);
    }
    // Has to come last, since PierwszyPlik reads both Kolejno and Dokumenty.
    k.PlikDefinicji = PierwszyPlik(k, TFmKLVWydrukDok::PlikDefinicji);
    return k;
}

// Each project is searched for on its own, so it may come from another folder than the definition
// file: a shop can replace one template and keep the program's definitions.
AnsiString PlikProjektu(const TKatalogiWydrukow& AKatalogi, const AnsiString& ANazwa) {
    return PierwszyPlik(AKatalogi, ANazwa);
}

// Which option panels the choice window shows.
void UstawPanele(TKLVWyborWydruku& AWybor, int ARodzaj, int ATypDok, TDmKLVWDWykazy* AWykazy, bool AUkryjOpcje,
                 const TKLVWydrukSeryjny* ASeryjny) {
    AWybor.PanelCennika = !AUkryjOpcje && ARodzaj == TFmKLVWydrukDok::RodzajCennik;
    // The panel belongs to kinds 3, 4 and 5 only.
    AWybor.PanelRoznic = !AUkryjOpcje && ARodzaj >= 3 && ARodzaj <= 5;
    AWybor.PanelRemanentu = AWybor.PanelNiezerowych = !AUkryjOpcje && ARodzaj == TFmKLVWydrukDok::RodzajRemanent;
    // AUkryjOpcje does not hide this panel. Parameter 766 covers document types 33 and 34, and 767
    // covers 36 and 37, so type 36 with only 766 on gets no panel.
    AWybor.PanelDuplikatu = ARodzaj != TFmKLVWydrukDok::RodzajUpo &&
                            ((ParametrWlaczony(AWykazy, 766) && (ATypDok == 33 || ATypDok == 34)) ||
                             (ParametrWlaczony(AWykazy, 767) && (ATypDok == 36 || ATypDok == 37)));
    // Serial printing is offered only for two or more entries in the series, and only while its
    // settings are not yet saved.
    AWybor.PanelSeryjny = ASeryjny != nullptr && !ASeryjny->Zapisane && ASeryjny->Seria.GetCount() >= 2;
}

// What the chosen definition line says of the page.
void PrzejmijUstawieniaLinii(TDmKLVWydrukDok& AWydruk, const TKLVDefinicjaWydruku& ALinia) {
    // Every page setting is overwritten, including the defaults for absent fields, so nothing from
    // an earlier choice stays on AWydruk.
    AWydruk.FDrukBezPodgladu = ALinia.BezPodgladu;
    AWydruk.FOrientacjaUstalona = ALinia.OrientacjaUstalona;
    AWydruk.FPoziomo = ALinia.Poziomo;
    AWydruk.FMarginesy = ALinia.Marginesy;
    AWydruk.FFormularzLewy = ALinia.FormularzLewy;
    AWydruk.FFormularzGorny = ALinia.FormularzGorny;
}

}  // namespace

// AWydruk must not be null. AZbart works both ways: a nonzero value on entry admits the "_ZBART"
// lines, and it stays nonzero only if such a line is chosen. A cancel leaves it unchanged.
AnsiString TFmKLVWydrukDok::Pokaz(TDmKLVWydrukDok* AWydruk, int ARodzaj, const AnsiString& ATyp, int& AZbart,
                                  bool ACichoGdyProsto, bool ACicho, bool AUkryjOpcje, TKLVWydrukSeryjny* ASeryjny) {
    TBrlSetOfIntegers zbart(100);
    const AnsiString jezyk = TKLVBazaDanych::DefaultLang;
    TFmKLVWydrukDok okno;
    std::vector<TKLVDefinicjaWydruku> linie;
    TDmKLVWDWykazy* wykazy = AWydruk->GetWykazy();
    if (wykazy != nullptr) {
        // The variant switches must be set before the definitions are read, because the reader
        // filters the lines by them.
        okno.WariantyStacjiPaliw = wykazy->WariantyStacjiPaliw;
        okno.WariantyGastro = wykazy->WariantyGastro;
    }

    const TKatalogiWydrukow katalogi = KatalogiWydrukow(jezyk);
    const AnsiString& plik = katalogi.PlikDefinicji;

    try {
        okno.WczytajDefinicjeWydrukow(plik, linie, ATyp, AZbart != 0 ? &zbart : nullptr,
                                      AWydruk->FDokument != nullptr ? AWydruk->FDokument->GetPoziomCen() : 0);
    } catch (const Exception& e) {
        throw EKLVPrintError(KLV_PRN_BLAD_PLIKU_DEFINICJI, &e, plik);
    }
    // Past this check there is at least one line, which the clamping of the chosen index below
    // relies on.
    if (linie.empty()) throw EKLVPrintError(KLV_PRN_BRAK_DEFINICJI, nullptr, ATyp);

    TKLVWyborWydruku wybor;
    wybor.Rodzaj = ARodzaj;
    // The descriptions follow the order of linie, so the position chosen in the window is also the
    // index of the definition.
    for (const TKLVDefinicjaWydruku& d : linie) wybor.Opisy.push_back(d.Opis);
    wybor.Tytul = ARodzaj == RodzajCennik ? Tekst("FmCaption", "Wydruk cennika z dokumentu")
                  : ARodzaj == RodzajUpo  ? Tekst("TFmKLVWyPokazFmCaption", "Wydruk UPO z KSeF")
                                          : Tekst("FmCaption_00001", "Wydruk dokumentu");

    // The values on AWydruk serve as defaults; WczytajOpcje replaces those for which the registry
    // has a usable number.
    int poziomCennika = AWydruk->FPoziomCennika;
    bool tylkoRoznice = AWydruk->FTylkoRoznice;
    int rozniceRemanentu = AWydruk->FRozniceRemanentu;
    int tylkoNiezerowe = AWydruk->FTylkoNiezerowe;
    WczytajOpcje(KluczOkna, ARodzaj, poziomCennika, tylkoRoznice, rozniceRemanentu, tylkoNiezerowe);
    wybor.PoziomCennika = std::clamp(poziomCennika, 0, 5);
    wybor.TylkoRoznice = tylkoRoznice ? 1 : 0;
    wybor.RozniceRemanentu = rozniceRemanentu >= 0 && rozniceRemanentu <= 2 ? rozniceRemanentu : 3;
    // This value is not kept in the registry, so each choice starts from 0.
    wybor.WartoscRoznicy = 0;
    wybor.TylkoNiezerowe = std::clamp(tylkoNiezerowe, 0, 2);

    const int typDok = AWydruk->FTypDok;
    UstawPanele(wybor, ARodzaj, typDok, wykazy, AUkryjOpcje, ASeryjny);

    const bool opcje = wybor.PanelCennika || wybor.PanelRoznic || wybor.PanelRemanentu || wybor.PanelNiezerowych ||
                       wybor.PanelDuplikatu;
    // ACicho suppresses the window in every case. Otherwise there must be a single line or
    // ACichoGdyProsto, no option panel and no series: three lines with ACichoGdyProsto skip the
    // window, but the duplicate panel brings it back. A series asks for the window even when its
    // own panel is hidden.
    const bool bezOkna = ACicho || ((linie.size() <= 1 || ACichoGdyProsto) && !opcje && ASeryjny == nullptr);
    // Without a window installed, a choice that needs one is a cancel.
    const bool pokazano = !bezOkna && Okno();
    // The test of pokazano comes first, so an empty callback is not called.
    const bool potwierdzono = bezOkna || (pokazano && Okno()(wybor));
    if (!potwierdzono) {
        // A cancelled window still keeps the options the operator set in it;
        // nothing prints after a cancel, so they only serve the next time.
        if (pokazano) ZapiszOpcjePoAnulowaniu(wybor, ARodzaj, *AWydruk, ASeryjny);
        return AnsiString();
    }

    // Format is brought into the list: with 3 lines, -1 becomes 0 and 9 becomes 2.
    const int indeks = std::clamp(wybor.Format, 0, static_cast<int>(linie.size()) - 1);
    const TKLVDefinicjaWydruku& linia = linie[static_cast<size_t>(indeks)];
    if (!zbart.Contains(indeks)) AZbart = 0;

    // The path is returned even when none of the folders holds the file, so a result that is not
    // empty does not prove that the template exists.
    const AnsiString projekt = PlikProjektu(katalogi, linia.Projekt + ".rvp");
    PrzejmijUstawieniaLinii(*AWydruk, linia);

    // A choice made without a window also passes through here, so AWydruk receives the remembered
    // options in silent printing too.
    poziomCennika = std::clamp(wybor.PoziomCennika, 0, 5);
    tylkoRoznice = wybor.TylkoRoznice != 0;
    rozniceRemanentu = wybor.RozniceRemanentu >= 0 && wybor.RozniceRemanentu <= 2 ? wybor.RozniceRemanentu : 3;
    tylkoNiezerowe = wybor.TylkoNiezerowe;
    ZapiszOpcje(KluczOkna, ARodzaj, poziomCennika, tylkoRoznice, rozniceRemanentu, tylkoNiezerowe);
    AWydruk->FPoziomCennika = poziomCennika;
    AWydruk->FTylkoRoznice = tylkoRoznice;
    AWydruk->FRozniceRemanentu = rozniceRemanentu;
    AWydruk->FTylkoNiezerowe = tylkoNiezerowe;
    AWydruk->FDuplikat = wybor.Duplikat != 0;
    AWydruk->FWartoscRoznicy = wybor.WartoscRoznicy;

    // Runs after AWydruk has received its page settings and options, because the serial settings
    // are saved with that object at hand.
    if (ASeryjny != nullptr && !ASeryjny->Zapisane)
        ZapiszUstawieniaSeryjne(*ASeryjny, wybor.Seryjny != 0, *AWydruk, projekt);
    return projekt;
}
