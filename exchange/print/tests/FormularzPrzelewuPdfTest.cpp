// The module's own transfer form printed to a PDF through the real PDF
// library and read back with pdftotext: each digit of the two accounts in
// the box of the form it belongs to, and the payee's bank whole in its
// seven boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TKLVPasmaWydruku.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrinter.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/tests/DrawingTestSupport.h"

using namespace wydruktest;

namespace {

// One word of the page as pdftotext places it, in points.
struct TSlowo {
    double X0, Y0, X1, Y1;
    std::string Tekst;
};

std::vector<TSlowo> Slowa(const std::string& APdf) {
    const std::string xml = RunProgram({"pdftotext", "-bbox", "-f", "1", "-l", "1", APdf, "-"}).Output;
    static const std::regex slowo(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<TSlowo> slowa;
    for (std::sregex_iterator i(xml.begin(), xml.end(), slowo), koniec; i != koniec; ++i)
        slowa.push_back({std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4]), (*i)[5]});
    return slowa;
}

// Where the amount's boxes lie: its first one, the form's sixteenth, and
// the distance from box to box, from the letters of the amount's line.
struct TSiatka {
    double Pole16 = 0;
    double Odstep = 0;
};

// The boxes a line of the form fills, found from the words on the line
// whose top is AGora: box number -> its character. A word of several
// letters is spread over its boxes evenly.
std::map<int, char> Pola(const std::vector<TSlowo>& ASlowa, double AGora, const TSiatka& ASiatka) {
    std::map<int, char> pola;
    for (const TSlowo& s : ASlowa) {
        if (std::abs(s.Y0 - AGora) > 1) continue;
        const double szerokosc = (s.X1 - s.X0) / static_cast<double>(s.Tekst.size());
        for (size_t i = 0; i < s.Tekst.size(); ++i) {
            const double x = s.X0 + szerokosc * static_cast<double>(i);
            const int pole = 16 + static_cast<int>(std::lround((x - ASiatka.Pole16) / ASiatka.Odstep));
            pola[pole] = s.Tekst[i];
        }
    }
    return pola;
}

std::map<int, char> Oczekiwane(const std::string& ACyfry) {
    std::map<int, char> pola;
    for (size_t i = 0; i < ACyfry.size(); ++i) pola[static_cast<int>(i) + 1] = ACyfry[i];
    return pola;
}

class FormularzPrzelewuPdf : public DrawingTest {};

}  // namespace

TEST_F(FormularzPrzelewuPdf, TheAccountsDigitsSitInTheFormsBoxesAndTheBankFitsItsOwn) {
    // The payee's account as people write it, the sender's in its
    // international form, and a bank name of the full 80 letters its column holds.
    const std::string kontoSklepu = "61 1090 1014 0000 0712 1981 2874";
    const std::string iban = "PL27114020040000300201355387";
    const std::string bank = "Bank Spoldzielczy w Brodnicy Oddzial w Gorznie Punkt Obslugi Klienta we Zbicznie";
    ASSERT_EQ(bank.size(), 80u);

    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(21);
    dok->SetNrDok("P/7/2026");
    dok->SetLiczba("Zaplacono", 1234.5);
    TKLVPasmaWydruku wlasne;
    const std::string wzor = PathOf("przelew.rvp");
    {
        TMPrintProject projekt(nullptr);
        projekt.SetPath(wzor.c_str());
        projekt.WriteBand(&wlasne["GFormularz"], "BFormularz");
    }
    TDmKLVKontrahent* sklep = w.NowyKontrahent();
    sklep->SetKonto(Ansi(kontoSklepu.c_str()));
    sklep->SetBank(Ansi(bank.c_str()));
    sklep->SetNaPrzelewie1("Sklep");
    sklep->SetNaPrzelewie2("Radom");
    TDmKLVKontrahent* nadawca = w.NowyKontrahent();
    nadawca->SetKonto(Ansi(iban.c_str()));
    nadawca->SetBank("");
    nadawca->SetNaPrzelewie1("Jan Kowalski");
    nadawca->SetNaPrzelewie2("Radom");
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    m.FSklep = sklep;
    m.FKontrahent = nadawca;
    m.WczytajPasma(wzor.c_str());

    TMPrinter drukarka(nullptr);
    drukarka.OnBuildDoc = [&m](TObject*, TMPrintDocument* ADok) { m.ZbudujDokument(ADok); };
    TDmKLVEksportDoPDF pdf(nullptr, nullptr);
    pdf.UstawKatalogi(PAPYREL_PROGRAM_DIR, PAPYREL_PROGRAM_DIR);
    ASSERT_TRUE(pdf.PodlaczDrukarke(&drukarka, "Jan"));
    const std::string plik = PathOf("przelew.pdf");
    drukarka.ExportToPDFWithoutPreview(plik);

    const std::vector<TSlowo> slowa = Slowa(plik);
    std::string wszystkie;
    for (const TSlowo& s : slowa) wszystkie += s.Tekst + " ";
    SCOPED_TRACE(wszystkie);
    // The lines of the two accounts: the lines of 26 digits, the payee's
    // above the sender's.
    std::map<double, std::string> linie;
    for (const TSlowo& s : slowa) linie[s.Y0] += s.Tekst;
    std::vector<double> wiersze;
    for (const auto& [gora, tekst] : linie)
        if (tekst.size() == 26 && tekst.find_first_not_of("0123456789") == std::string::npos) wiersze.push_back(gora);
    ASSERT_EQ(wiersze.size(), 2u) << "one line of digits for each account";
    // The amount's first digit, between them: its box is the sixteenth.
    const TSlowo* kwota = nullptr;
    for (const TSlowo& s : slowa)
        if (s.Y0 > wiersze[0] + 1 && s.Y0 < wiersze[1] - 1 && s.Tekst.rfind("1", 0) == 0) kwota = &s;
    ASSERT_NE(kwota, nullptr);
    // "1234,50" and its dashes fill one box each from there.
    TSiatka siatka{kwota->X0, 0};
    int znaki = 0;
    double ostatni = kwota->X0;
    for (const TSlowo& s : slowa)
        if (s.Y0 == kwota->Y0 && s.X0 >= kwota->X0) {
            znaki += static_cast<int>(s.Tekst.size());
            ostatni = std::max(ostatni, s.X0 + (s.X1 - s.X0) * (1 - 1.0 / static_cast<double>(s.Tekst.size())));
        }
    ASSERT_GT(znaki, 7) << "the amount's letters, a box each";
    siatka.Odstep = (ostatni - kwota->X0) / (znaki - 1);
    EXPECT_EQ(Pola(slowa, wiersze[0], siatka), Oczekiwane("61109010140000071219812874"))
        << "boxes 1-2 | 3-10 | 11-26: the check digits, the bank, the account";
    EXPECT_EQ(Pola(slowa, wiersze[1], siatka), Oczekiwane("27114020040000300201355387"))
        << "the country's letters have no box; the last digits stay";

    // The bank: every letter of it in boxes 1 to 7, between the accounts,
    // none cut off.
    const double pole8 = siatka.Pole16 - 8 * siatka.Odstep;
    std::string bankWPdf;
    for (const TSlowo& s : slowa)
        if (s.X1 < pole8 && s.Y0 > wiersze[0] + 1 && s.Y0 < wiersze[1] - 1) bankWPdf += s.Tekst;
    std::string bankBezOdstepow;
    for (char c : bank)
        if (c != ' ') bankBezOdstepow += c;
    EXPECT_EQ(bankWPdf, bankBezOdstepow);
}
