#pragma once
// The choice of the band project a document is printed with, and of the
// printout's options, from the print-definition file "DokDruki.def".
//
// The definition file (8-bit text, one definition a line) lists the band
// projects of each print type; its fields, split at ";" and trimmed:
//   0 print type, with the suffixes "_ZBART" (lines that allow merging),
//     "_PTRL" (fuel-station variant) and "_GASTRO" (restaurant variant);
//   1 band project file name without folder and extension;
//   2 description;   3 "B": print without preview;
//   4 "L" landscape, "P" portrait;   5-8 dead margins in percent;
//   9, 10 offsets of the transfer-form band (tenths of a millimetre).
// A line without a type, project or description is ignored, as is one whose
// project name would lead out of the templates' folder. The file comes from
// outside the program: one that is damaged, binary or overlong is refused
// with print error 4011.
//
// The options of each kind of printout are kept in the current user's
// registry under "SOFTWARE\VARNHOLT\KLVWin\Okna\WydrukDok\RW_<kind>".
//
// The window itself comes with the print dialogs. Until one is installed
// through UstawOkno, a choice that needs the window answers as a cancel:
// nothing is printed, and nothing stored.
#include <array>
#include <functional>
#include <vector>

#include "library/foundation/TBrlList.h"
#include "platform/Text.h"

class TDmKLVWydrukDok;
struct TKLVWydrukSeryjny;

// One accepted line of the definition file.
struct TKLVDefinicjaWydruku {
    AnsiString Projekt;  // field 1
    AnsiString Opis;     // field 2
    bool BezPodgladu = false;
    bool OrientacjaUstalona = false;
    bool Poziomo = false;
    std::array<int, 4> Marginesy{-1, -1, -1, -1};  // left, top, right, bottom
    int FormularzLewy = 0;
    int FormularzGorny = 0;
};

// What the window shows and what it gives back.
struct TKLVWyborWydruku {
    int Rodzaj = 0;
    AnsiString Tytul;
    std::vector<AnsiString> Opisy;
    // Visible option panels.
    bool PanelCennika = false, PanelRoznic = false, PanelRemanentu = false, PanelNiezerowych = false;
    bool PanelDuplikatu = false, PanelSeryjny = false;
    // The selections, in and out.
    int Format = 0;
    int PoziomCennika = 0;  // 0..5
    int TylkoRoznice = 0;   // 0 "NIE", 1 "TAK"
    int RozniceRemanentu = 3;
    int TylkoNiezerowe = 0;
    int Duplikat = 0;
    int Seryjny = 0;
    long double WartoscRoznicy = 0;
};

class TFmKLVWydrukDok {
public:
    // Kinds of printout.
    static constexpr int RodzajCennik = 1;
    static constexpr int RodzajRemanent = 2;
    static constexpr int RodzajUpo = 7;

    static constexpr const char* KluczOkna = "Okna\\WydrukDok";
    static constexpr const char* PlikDefinicji = "DokDruki.def";

    // The window of the print dialogs: true when the user confirmed.
    using TOkno = std::function<bool(TKLVWyborWydruku& AWybor)>;
    // Installs the window (empty: none); returns the one installed before.
    static TOkno UstawOkno(TOkno AOkno);

    // The retail product's program folder, where "Dokumenty" lies. The
    // running program's folder unless a test points it elsewhere (empty
    // restores that).
    static void UstawKatalogProgramu(const AnsiString& AKatalog);
    // The shop's own templates, looked in before the program's "Dokumenty":
    // FolderWzorowSklepu unless a test names another; a test that points
    // the program's folder elsewhere and names none has none.
    static void UstawKatalogWzorowSklepu(const AnsiString& AKatalog);

    // Chooses the band project of AWydruk for print type ATyp and returns
    // its full path; "" when the choice was cancelled. AZbart: non-zero on
    // entry when lines that allow merging may be chosen; cleared when a
    // plain line was chosen. ACichoGdyProsto: several lines do not need the
    // window by themselves; ACicho: never the window. The chosen line's
    // printer settings and the options go into AWydruk (and ASeryjny when it
    // is given and not stored yet). EKLVPrintError 4011 for a definition
    // file that cannot be read, 4012 when it has no line for the type.
    static AnsiString Pokaz(TDmKLVWydrukDok* AWydruk, int ARodzaj, const AnsiString& ATyp, int& AZbart,
                            bool ACichoGdyProsto, bool ACicho, bool AUkryjOpcje, TKLVWydrukSeryjny* ASeryjny);

    bool WariantyStacjiPaliw = false;
    bool WariantyGastro = false;

    // The lines of APlik that belong to ATyp, in file order; a line allowing
    // merging has its index added to AZbart (null: such lines are not
    // taken). APoziomCen filters the stocktake's price-direction variants.
    void WczytajDefinicjeWydrukow(const AnsiString& APlik, std::vector<TKLVDefinicjaWydruku>& ALinie,
                                  const AnsiString& ATyp, TBrlSetOfIntegers* AZbart, int APoziomCen) const;

    // The stored options of kind ARodzaj below "SOFTWARE\VARNHOLT\KLVWin" +
    // AKlucz; each is left as it is when no valid value is stored.
    static void WczytajOpcje(const AnsiString& AKlucz, int ARodzaj, int& APoziomCennika, bool& ATylkoRoznice,
                             int& ARozniceRemanentu, int& ATylkoNiezerowe);
    static void ZapiszOpcje(const AnsiString& AKlucz, int ARodzaj, int APoziomCennika, bool ATylkoRoznice,
                            int ARozniceRemanentu, int ATylkoNiezerowe);

    // The file's limits: a larger file or a longer line is taken for a
    // damaged one.
    static constexpr size_t MaksRozmiarPliku = 1 << 20;
    static constexpr size_t MaksDlugoscLinii = 4096;
};
