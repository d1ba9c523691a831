// Every plug-in exports exactly its set of functions and nothing else.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "drivers/targets/tests/DriverTestSupport.h"

namespace {

using Names = std::set<std::string>;

// The whole interface of the thermal-protocol driver, the reference.
const Names FullInterface = {
    "KLVDLLTypBiblioteki",
    "KLVDLLWlasciwosci",
    "KLVDLLWlasciwosciUrzadzenia",
    "KLVDLLRejestrujBiblioteke",
    "KLVDLLRejestrujCallback",
    "KLVDLLZwolnijBiblioteke",
    "KLVDLLParametr",
    "KLVDLLTekstListyParametru",
    "KLVDLLUstawJezykKomponentow",
    "KLVDLLDFOtworzSesje",
    "KLVDLLDFZamknijSesje",
    "KLVDLLDFUstawDodParamTransakcji",
    "KLVDLLDFUstawTxtParamTransakcji",
    "KLVDLLDFWartoscTowaru",
    "KLVDLLDFWartoscOpakowania",
    "KLVDLLDFRozpoczecieTransakcji",
    "KLVDLLDFZakonczenieTransakcji",
    "KLVDLLDFZakonczenieTransakcjiEuro",
    "KLVDLLDFZakonczenieTransakcjiFullWypas",
    "KLVDLLDFCzyTransakcjaOtwarta",
    "KLVDLLDFDokonczenieDrukowania",
    "KLVDLLDFSprzedazTowaru",
    "KLVDLLDFAnulowanieSprzedazyTowaru",
    "KLVDLLDFSprzedazOpakowania",
    "KLVDLLDFAnulowanieSprzedazyOpakowania",
    "KLVDLLDFAnulowanieBiezacegoParagonu",
    "KLVDLLDFDrukujStanKasy",
    "KLVDLLDFPodajStanKasy",
    "KLVDLLDFRaportDobowyFiskalny",
    "KLVDLLDFRaportOkresowyFiskalny",
    "KLVDLLDFRaportOkresowyPodsumowanie",
    "KLVDLLDFPodajStawkiISprzedaz",
    "KLVDLLDFPokwitowanieWplaty",
    "KLVDLLDFPokwitowanieWyplaty",
    "KLVDLLDFZamkniecieZmianyKasjera",
    "KLVDLLDFZamkniecieZmianyKasjeraEuro",
    "KLVDLLDFZamkniecieZmianyKasjeraFullWypas",
    "KLVDLLDFOtwarcieZmianyKasjera",
    "KLVDLLDFPodajNrBiezParagonuIRaportuDobowego",
    "KLVDLLDFOtwarcieSzuflady",
    "KLVDLLDFPodajStawki",
    "KLVDLLDFSciagnijStawki",
};

// Returns a new set, leaving both arguments untouched. A name in `left` that `all` lacks is passed
// over in silence, so a misspelt exclusion removes nothing; the sizes checked in
// TheSetsHaveTheirSizes are what bring such a slip to light.
Names Without(const Names& all, const Names& left) {
    Names result;
    for (const std::string& name : all) {
        if (!left.count(name)) result.insert(name);
    }
    return result;
}

// Both the receipt end and the shift close remain only in their FullWypas form here. These are the
// four names FullEndsOnly leaves out plus three more, the device properties and the two
// transaction parameter setters, so 42 - 7 = 35 names stay. FullInterface must be defined above
// this line, since objects at namespace scope in one source file are initialised in the order they
// are written.
const Names PseudoDriver = Without(FullInterface, {
                                                      "KLVDLLWlasciwosciUrzadzenia",
                                                      "KLVDLLDFZakonczenieTransakcji",
                                                      "KLVDLLDFZakonczenieTransakcjiEuro",
                                                      "KLVDLLDFZamkniecieZmianyKasjera",
                                                      "KLVDLLDFZamkniecieZmianyKasjeraEuro",
                                                      "KLVDLLDFUstawDodParamTransakcji",
                                                      "KLVDLLDFUstawTxtParamTransakcji",
                                                  });

// The opposite choice to PseudoDriver: the plain receipt end and shift close stay, while their
// Euro and FullWypas forms go. It leaves out the seven names that Fp600Driver does and two more,
// the period report summary and the component language, giving 42 - 9 = 33.
const Names TestDriver = Without(FullInterface, {
                                                    "KLVDLLWlasciwosciUrzadzenia",
                                                    "KLVDLLDFRaportOkresowyPodsumowanie",
                                                    "KLVDLLDFZakonczenieTransakcjiEuro",
                                                    "KLVDLLDFZakonczenieTransakcjiFullWypas",
                                                    "KLVDLLDFZamkniecieZmianyKasjeraEuro",
                                                    "KLVDLLDFZamkniecieZmianyKasjeraFullWypas",
                                                    "KLVDLLDFUstawDodParamTransakcji",
                                                    "KLVDLLDFUstawTxtParamTransakcji",
                                                    "KLVDLLUstawJezykKomponentow",
                                                });

// The dynamic symbols the plug-in defines, as nm lists them.
Names DefinedDynamicSymbols(const std::string& path) {
    // The error stream is joined to the output, so that when nm fails its own message is in the
    // text the status check below prints. The single quotes keep a path with spaces as one
    // argument.
    const std::string command = "nm -D --defined-only '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    // An empty set equals none of the expected sets, so a pipe that cannot be opened still fails
    // the caller's comparison.
    if (!pipe) return {};
    std::string output;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    // The pipe is closed only after it was read to its end; closing it earlier could stop nm in
    // the middle of its writing and spoil the status.
    const int status = ::pclose(pipe);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // function therefore goes on after a failure and still returns whatever it could read.
    EXPECT_EQ(status, 0) << output;
    Names names;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // A line such as "0000000000001139 T KLVDLLParametr" yields its third field; a line with
        // fewer than three fields is skipped. The kind is read only to get past it: data and weak
        // symbols count as exports just as functions do, so a stray one of either sort breaks the
        // equality.
        if (fields >> address >> kind >> name) names.insert(name);
    }
    return names;
}

// `names` is taken by value, so the insertion changes a copy and the constant set passed in stays
// as it was. A name already present adds nothing.
Names With(Names names, const Names& more) {
    names.insert(more.begin(), more.end());
    return names;
}

// The one set here larger than the reference: 42 + 1 = 43, which also shows that the added name is
// not already in FullInterface.
const Names PosnetDriver = With(FullInterface, {"KLVDLLDFRozpoczecieTransakcjiOpak"});

// The thermal families: the whole interface less what their printers do
// not take.
const Names NoDiscountSum = Without(FullInterface, {"KLVDLLDFUstawDodParamTransakcji"});
// Unlike PseudoDriver it keeps every form of the receipt end and the shift close, so only three
// names go: 42 - 3 = 39.
const Names NoDeviceOrTransactionParameters = Without(FullInterface, {
                                                                         "KLVDLLWlasciwosciUrzadzenia",
                                                                         "KLVDLLDFUstawDodParamTransakcji",
                                                                         "KLVDLLDFUstawTxtParamTransakcji",
                                                                     });

// The FP600 driver: no device properties, no Euro or full variants, no
// transaction parameters.
const Names Fp600Driver = Without(FullInterface, {
                                                     "KLVDLLWlasciwosciUrzadzenia",
                                                     "KLVDLLDFZakonczenieTransakcjiEuro",
                                                     "KLVDLLDFZakonczenieTransakcjiFullWypas",
                                                     "KLVDLLDFZamkniecieZmianyKasjeraEuro",
                                                     "KLVDLLDFZamkniecieZmianyKasjeraFullWypas",
                                                     "KLVDLLDFUstawDodParamTransakcji",
                                                     "KLVDLLDFUstawTxtParamTransakcji",
                                                 });

// The Elzab Omega and Mera drivers: everything but the discount sum.
const Names ElzabDriver = Without(FullInterface, {"KLVDLLDFUstawDodParamTransakcji"});

// The system printer: a receipt ends and a shift closes only in full.
const Names FullEndsOnly = Without(FullInterface, {
                                                      "KLVDLLDFZakonczenieTransakcji",
                                                      "KLVDLLDFZakonczenieTransakcjiEuro",
                                                      "KLVDLLDFZamkniecieZmianyKasjera",
                                                      "KLVDLLDFZamkniecieZmianyKasjeraEuro",
                                                  });

// Guards the tables themselves, without loading a plug-in. A set swallows a name listed twice and
// Without ignores an unknown one, so only the count tells: one misspelt exclusion in PseudoDriver
// would give 36 instead of 35. A change to FullInterface shifts the sizes of the sets derived from
// it as well.
TEST(ExportSetTest, TheSetsHaveTheirSizes) {
    EXPECT_EQ(FullInterface.size(), 42u);
    EXPECT_EQ(PseudoDriver.size(), 35u);
    EXPECT_EQ(TestDriver.size(), 33u);
    EXPECT_EQ(PosnetDriver.size(), 43u);
    EXPECT_EQ(NoDiscountSum.size(), 41u);
    EXPECT_EQ(NoDeviceOrTransactionParameters.size(), 39u);
    EXPECT_EQ(Fp600Driver.size(), 35u);
    EXPECT_EQ(FullEndsOnly.size(), 38u);
    EXPECT_EQ(ElzabDriver.size(), 41u);
}

TEST(ExportSetTest, EveryPluginExportsExactlyItsSet) {
    // The rows point to the shared sets instead of copying them, so changing one set changes the
    // expectation for every plug-in that names it.
    const std::pair<const char*, const Names*> plugins[] = {
        {"drvhol", &FullInterface},
        {"drvqen", &TestDriver},
        {"drvrok", &PseudoDriver},
        {"drvsul", &PseudoDriver},
        {"drvtam", &PseudoDriver},
        {"drvune", &PseudoDriver},
        {"drvvor", &PseudoDriver},
        {"drvwez", &PseudoDriver},
        {"drvxil", &PseudoDriver},
        {"drvyar", &PseudoDriver},
        {"drvzod", &PseudoDriver},
        {"drvabu", &PseudoDriver},
        {"drvbix", &PseudoDriver},
        {"drvaxo", &PosnetDriver},
        {"drvfam", &NoDiscountSum},
        {"drvgix", &NoDeviceOrTransactionParameters},
        {"drvkim", &NoDiscountSum},
        {"drvbel", &FullInterface},
        {"drvcor", &FullInterface},
        {"drvdun", &NoDiscountSum},
        {"drvely", &NoDeviceOrTransactionParameters},
        {"drvpax", &Fp600Driver},
        {"drvopi", &ElzabDriver},
        {"drvnes", &ElzabDriver},
        {"drvmur", &FullEndsOnly},
    };
    for (const auto& [name, expected] : plugins) {
        // Adds the plug-in's name to any failure inside the loop body, including the one raised
        // within DefinedDynamicSymbols, which would not otherwise say which row it belongs to.
        SCOPED_TRACE(name);
        // Set equality works both ways: a missing function and an extra symbol each fail. The
        // check is not fatal, so the remaining plug-ins are still examined.
        EXPECT_EQ(DefinedDynamicSymbols(driver_test::PluginPath(name)), *expected);
    }
}

}  // namespace

namespace {

// The Novitus drivers: drvjep as the Torell one, drvlot without the language
// of the class library's exception texts as well.
const Names NovitusLine = Without(FullInterface, {"KLVDLLDFUstawDodParamTransakcji"});
// Built on NovitusLine, which must stay defined before it: 42 - 1 = 41, then 41 - 1 = 40.
const Names NovitusNetwork = Without(NovitusLine, {"KLVDLLUstawJezykKomponentow"});

// Checks the sizes before the exports for the same reason as above: an exclusion that matched
// nothing shows up as a wrong count, apart from any fault in the plug-in.
TEST(ExportSetTest, TheNovitusPluginsExportTheirSets) {
    EXPECT_EQ(NovitusLine.size(), 41u);
    EXPECT_EQ(NovitusNetwork.size(), 40u);
    EXPECT_EQ(DefinedDynamicSymbols(driver_test::PluginPath("drvjep")), NovitusLine);
    EXPECT_EQ(DefinedDynamicSymbols(driver_test::PluginPath("drvlot")), NovitusNetwork);
}

}  // namespace
