// The system-printer session in process: its settings, line values, VAT
// breakdown, template folders and field tokens. Printing itself is tested
// through the driver host against the test print server.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>

#include "drivers/devices/DF_SYSTEM_LIB.h"
#include "drivers/devices/FunSys.h"
#include "library/foundation/TBrlList.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"

namespace {

// What the host answers: settings, cashier, the template subfolder.
std::map<std::string, std::string> Settings;
// The answers live outside the fixture because the callbacks are free functions whose arguments
// lead to no test object. SetUp puts both back before each test.
std::string HostText;

// A name missing from the map leaves the answer buffer untouched and still returns 1, so a test
// that needs a certain value has to put it in the map.
int KLV_STDCALL Setting(int, int, const char* name, char* answer) {
    const auto found = Settings.find(name);
    if (found != Settings.end()) std::strcpy(answer, found->second.c_str());
    return 1;
}

int KLV_STDCALL Cashier(int, int, int* number, char* name, int* further) {
    *number = 2;
    *further = 15;
    std::memset(name, 'x', KLV_CASHIER_BUFFER);  // no terminator: the session ends it
    // The fourth byte copied is the literal's own zero, so the name reads "Jan" although the rest
    // of the buffer is filled with x.
    std::memcpy(name, "Jan", 4);
    return 1;
}

// Copies without looking at a length, so HostText must fit the caller's buffer with its
// terminator.
int KLV_STDCALL Text(int, int, char* buffer, int) {
    std::strcpy(buffer, HostText.c_str());
    return 1;
}

// Each test gets a fresh library object with the three callbacks set, and opens its session from
// it. The session reads its settings while it is constructed, so a test changes Settings before
// calling Open. The session keeps to the test's own scope and is gone before Lib, whose address it
// was given.
class FunSysTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings = {{"SzerokoscDruku", "100"}, {"MarginesLewo", "0"},    {"MarginesPrawo", "0"}, {"MarginesGora", "0"},
                    {"MarginesDol", "0"},      {"DaneKontrahenta", "0"}, {"Nagl1", "Sklep"}};
        HostText.clear();
        Lib.CbParametr = &Setting;
        Lib.CbKasjer = &Cashier;
        Lib.CbTekstHosta = &Text;
    }
    std::unique_ptr<TDF_SYSTEM_SES> Open() { return std::make_unique<TDF_SYSTEM_SES>(&Lib, 7); }
    // ExpandFieldText rewrites its argument in place, so the text is copied first. The helper
    // expects success; a refused expansion has to be tested by calling the session directly.
    AnsiString Expand(TDF_SYSTEM_SES& s, const char* text, int index = 0, bool line = false, bool rate = false) {
        AnsiString t = text;
        EXPECT_TRUE(s.ExpandFieldText(t, index, line, rate)) << text;
        return t;
    }
    DF_SYSTEM_LIB Lib{1};
};

TEST_F(FunSysTest, SettingsAreReadStrictlyAndTheCashierOnce) {
    auto s = Open();
    // The setting "100" is stored as 1000, ten times the number in the text.
    EXPECT_EQ(s->KONFIG.SzerokoscDruku, 1000);
    EXPECT_EQ(s->KONFIG.Nagl[0], "Sklep");
    EXPECT_EQ(s->NrKasy, 2);
    EXPECT_EQ(s->NrKasjera, 15);
    EXPECT_EQ(s->Kasjer.substr(0, 3), "Jan");
    // Letters, an empty text and a fraction each make the construction fail; none falls back to a
    // default or to the digits before the point.
    for (const char* bad : {"abc", "", "12.5"}) {
        Settings["SzerokoscDruku"] = bad;
        EXPECT_THROW(Open(), Exception) << bad;
    }
}

TEST_F(FunSysTest, TheCashierNameEndsWithinItsBufferWhateverTheHostWrote) {
    Lib.CbKasjer = [](int, int, int*, char* name, int*) -> int {
        std::memset(name, 'k', KLV_CASHIER_BUFFER);
        return 1;
    };
    // The callback fills the whole buffer, so one byte less than its size is the longest name that
    // leaves room for the terminator.
    EXPECT_EQ(Open()->Kasjer.size(), static_cast<size_t>(KLV_CASHIER_BUFFER - 1));
}

TEST_F(FunSysTest, TheHostTextEndsWithinItsBufferAndLosesItsBlanks) {
    Lib.CbTekstHosta = [](int, int, char* buffer, int) -> int {
        std::memset(buffer, 'f', KLV_SETTING_BUFFER);
        buffer[0] = ' ';
        return 1;
    };
    // One byte of the full buffer goes to the terminator and one to the leading blank that is
    // trimmed, which leaves the size less two.
    EXPECT_EQ(Lib.GetHostText(1), AnsiString(KLV_SETTING_BUFFER - 2, 'f'));
    // Without a callback the host text is empty and nothing is called.
    Lib.CbTekstHosta = nullptr;
    EXPECT_EQ(Lib.GetHostText(1), "");
}

// The product of quantity and price becomes whole grosze, the discount is taken off, and kind 1
// makes the value negative: 2 x 1.50 less 0.50 is 250, while kind 1 without a discount gives -300.
// A negative discount adds, as the last case shows by reaching the largest value,
// 99999999999999999.
TEST_F(FunSysTest, LineValuesRoundHalfAwayFromZero) {
    struct Case {
        int Kind;
        long double Quantity, Price;
        TGroszeSys Discount, Value;
    } cases[] = {
        {0, 0.5L, 0.25L, 0, 13},
        {0, 2, 1.5L, 50, 250},
        {1, 2, 1.5L, 0, -300},
        {0, 1, 0.005L, 0, 1},
        {0, -1, 0.005L, 0, -1},
        // The product is rounded, not the price: 3 x 0,005 is 0,015.
        {0, 3, 0.005L, 0, 2},
        {0, 3, 33333333333333.33L, 0, 9999999999999999},
        {0, 0.001L, 999999999999999.99L, 0, 100000000000000},
        {0, 1, 0.01L, -99999999999999998, 99999999999999999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WartoscPozycjiSys(c.Kind, c.Quantity, c.Price, c.Discount), c.Value) << c.Quantity << " " << c.Price;
    // Twice this price is 999999999999999.996, which rounds up to 10^17 grosze, one more than the
    // largest value. In the next line the price fits, but the surcharge brings the sum to the same
    // 10^17.
    EXPECT_THROW(WartoscPozycjiSys(0, 2, 499999999999999.998L, 0), Exception);
    EXPECT_THROW(WartoscPozycjiSys(0, 1, 0.01L, -99999999999999999), Exception);
}

// An amount becomes whole grosze once, rounded half away from zero with the
// class library's tolerance; what cannot be shown is refused.
TEST_F(FunSysTest, AmountsBecomeWholeGroszeOrAreRefused) {
    struct Case {
        long double Amount;
        TGroszeSys Grosze;
    } cases[] = {
        {0, 0},
        {0.005L, 1},
        {-0.005L, -1},
        {0.0049L, 0},
        {1.015L, 102},
        {-1.015L, -102},
        {2.675L, 268},
        {70368744177664.01L, 7036874417766401},
        {99999999999999.99L, 9999999999999999},
        {900000000000000.01L, 90000000000000001},
        {999999999999999.99L, 99999999999999999},
        {-999999999999999.99L, -99999999999999999},
        {999999999999999.994L, 99999999999999999},
    };
    for (const Case& c : cases) EXPECT_EQ(GroszeSys(c.Amount), c.Grosze) << c.Amount;
    // The limit applies after rounding: 999999999999999.994 above rounds down to the largest value
    // and is taken, while .996 rounds up to 10^17 and is refused. Infinity and NaN must be refused
    // too, since neither converts to an integer.
    for (const long double refused :
         {1e15L, -1e15L, 999999999999999.996L, -999999999999999.996L, 1e300L,
          std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN()}) {
        try {
            GroszeSys(refused);
            ADD_FAILURE() << refused << " was taken";
        } catch (const Exception& e) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // message's beginning and leaves the amount after it open.
            EXPECT_EQ(e.GetAnsiMessage().rfind("Kwota poza zakresem: ", 0), 0u);
        }
    }
    // A sum may reach the largest value in either direction but not pass it by a single grosz.
    EXPECT_EQ(SumaGroszySys(99999999999999998, 1), 99999999999999999);
    EXPECT_EQ(SumaGroszySys(-99999999999999999, 99999999999999999), 0);
    EXPECT_THROW(SumaGroszySys(99999999999999999, 1), Exception);
    EXPECT_THROW(SumaGroszySys(-99999999999999999, -1), Exception);
}

// Sign, zero, the grosze of small amounts, no thousands separators.
TEST_F(FunSysTest, AmountsPrintWithTheirSignAndTwoPlaces) {
    // Between -99 and -1 the whole part of the division by 100 is 0 and carries no sign, so -50
    // checks that the minus is still written.
    const std::pair<TGroszeSys, const char*> cases[] = {
        {0, "0,00"},
        {1, "0,01"},
        {-1, "-0,01"},
        {-50, "-0,50"},
        {100, "1,00"},
        {-12345, "-123,45"},
        {123456789, "1234567,89"},
        {99999999999999999, "999999999999999,99"},
        {-99999999999999999, "-999999999999999,99"},
    };
    for (const auto& [grosze, text] : cases) EXPECT_EQ(KwotaSys(grosze), text) << grosze;
}

TEST_F(FunSysTest, DepositsAreBookedAndCountInTheTotal) {
    auto s = Open();
    s->SprzedazOpakowania("Butelka", true, 2, 1.5);
    // A deposit line alone is enough to make the document a receipt.
    EXPECT_EQ(s->RodzajDokumentu, rdParagon);
    // A returned deposit lowers the amount due, here 2 x 1.50 to -300; the sold one that follows
    // adds 1000 and gives 700.
    EXPECT_EQ(s->DaneKoncowe.DoZaplaty, -300);
    s->SprzedazOpakowania("Skrzynka", false, 1, 10);
    EXPECT_EQ(s->DaneKoncowe.DoZaplaty, 700);
    // The returned deposits' sum, the breakdown's last slot, negative.
    s->ComputeBreakdown();
    EXPECT_EQ(s->SumyBrutto.back(), -300);
    // Deposits carry -2 in place of a VAT rate, the value RateLabel shows as "Op.". The kind tells
    // the directions apart: 1 for returned, 2 for sold.
    EXPECT_EQ(s->TowarBufor->Linia(0)->StawkaVat, -2);
    EXPECT_EQ(s->TowarBufor->Linia(0)->RodzajPozycji, 1);
    EXPECT_EQ(s->TowarBufor->Linia(1)->RodzajPozycji, 2);
}

// The lines are booked with the rates out of order and one rate twice, so that sorting and summing
// both show: the two 2300 lines of 100 and 23 become one gross sum of 12300.
TEST_F(FunSysTest, TheBreakdownTakesTheVatOutOfTheGrossPerRate) {
    auto s = Open();
    s->SprzedazTowaru("A", "szt", 2300, 1, 100, 0, 0);
    s->SprzedazTowaru("B", "szt", 800, 1, 10, 0, 0);
    s->SprzedazTowaru("C", "szt", 2300, 1, 23, 0, 0);
    s->SprzedazTowaru("D", "szt", -1, 1, 4, 0, 0);
    s->SprzedazTowaru("E", "szt", 550, 1, 21.10L, 0, 0);
    s->SprzedazOpakowania("Butelka", false, 2, 0.5L);
    s->SprzedazOpakowania("Butelka", true, 1, 0.5L);
    s->ComputeBreakdown();
    ASSERT_EQ(s->StawkiRozbicia->GetCount(), 3);
    EXPECT_EQ(s->StawkiRozbicia->GetValues(0), 550);
    EXPECT_EQ(s->StawkiRozbicia->GetValues(1), 800);
    EXPECT_EQ(s->StawkiRozbicia->GetValues(2), 2300);
    // The three rates come first in ascending order, followed by the exempt sales, the sold
    // deposits and the returned ones as a negative sum. Only the rates carry VAT: 1000 x 8/108 is
    // 74.07, rounded to 74.
    const TGroszeSys gross[] = {2110, 1000, 12300, 400, 100, -50};
    const TGroszeSys vat[] = {110, 74, 2300, 0, 0, 0};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(s->SumyBrutto[j], gross[j]) << j;
        EXPECT_EQ(s->SumyVat[j], vat[j]) << j;
    }
    EXPECT_EQ(Expand(*s, "%StawkaVat %SumaBrutto %SumaVat %SumaNetto", 1, false, true), "8% 10,00 0,74 9,26");
    // The tax is 110 + 74 + 2300 = 2484. The total also includes the exempt sales and both deposit
    // sums: 2110 + 1000 + 12300 + 400 + 100 - 50 = 15860.
    EXPECT_EQ(Expand(*s, "%SumaZwolnione|%SumaPodatek|%SumaCalosc"), "4,00|24,84|158,60");
    AnsiString past = "x";
    // Index 3 lies past the three rates; the expansion reports false and also clears the text, so
    // no stale field would be printed.
    EXPECT_FALSE(s->ExpandFieldText(past, 3, false, true));
    EXPECT_EQ(past, "");
}

// A receipt's total can stay small while one of the sums its breakdown
// prints grows: each of them is kept below the limit, and the refused line
// leaves the receipt as it was.
TEST_F(FunSysTest, ALineThatWouldBringABreakdownSumToTheLimitIsRefused) {
    auto s = Open();
    s->SprzedazTowaru("A", "szt", 2300, 1, 600000000000000, 0, 0);
    s->SprzedazOpakowania("Butelka", true, 1, 600000000000000);
    // With the first line this rate would hold 10^15, the first amount out of range, although the
    // receipt's total would be only 4 x 10^14. The two checks after it prove that nothing of the
    // refused line was booked.
    EXPECT_THROW(s->SprzedazTowaru("B", "szt", 2300, 1, 400000000000000, 0, 0), Exception);
    EXPECT_EQ(s->TowarBufor->PodajIlosc(), 2);
    EXPECT_EQ(s->DaneKoncowe.DoZaplaty, 0);
    // The amount just refused is taken under another rate, because each rate has its own sum.
    s->SprzedazTowaru("C", "szt", 800, 1, 400000000000000, 0, 0);
    s->SprzedazOpakowania("Butelka", true, 1, 300000000000000);
    // The returned deposits stand at 9 x 10^14, and one more 10^14 would bring them to the limit.
    EXPECT_THROW(s->SprzedazOpakowania("Butelka", true, 1, 100000000000000), Exception);
    s->ComputeBreakdown();
    // 6·10^14 · 23/123 is 112 195 121 951 219,51, 4·10^14 · 8/108 is
    // 29 629 629 629 629,63.
    EXPECT_EQ(Expand(*s, "%SumaCalosc|%OpakZwr|%SumaPodatek"),
              "100000000000000,00|900000000000000,00|141824751580849,14");
    // A sum that came down again takes what fits in it: 6·10^14, less
    // 499 999 999 999 999,99, and 8·10^14 more stay below the limit.
    s->SprzedazTowaru("D", "szt", 2300, 1, 0.01L, 500000000000000, 0);
    s->SprzedazTowaru("F", "szt", 2300, 1, 800000000000000, 0, 0);
    s->ComputeBreakdown();
    EXPECT_EQ(Expand(*s, "%SumaCalosc|%SumaPodatek"), "400000000000000,01|197922312556458,90");
}

TEST_F(FunSysTest, TokensAndRateLabels) {
    auto s = Open();
    s->UstawNIP("5260001122");
    s->SprzedazTowaru("Chleb", "szt", 2300, 2, 1.5L, 0.5L, 0);
    s->SprzedazTowaru("Mleko", "l", 800, 1, 2, -0.5L, 0);
    // The cases fix how tokens are read. The longest run of letters is the name, so "%NIPx" stays
    // as written, and an unknown name does not stop the tokens after it. A blank amount may keep
    // its label, as with "Gotówka", or blank the whole field, as with "Zwolnione". A negative
    // discount prints without its sign and is named "Narzut" instead.
    struct Case {
        const char* Text;
        const char* Expanded;
        int Line = -1;
    } cases[] = {
        {"Kasa %NrKasy/%NrKasjera", "Kasa 2/15"},
        {"%NIPx", "%NIPx"},
        {"%NIP:", "NIP: 5260001122:"},
        {"100%", "100%"},
        {"%%Kasjer", "%Jan"},
        {"%Kasjer%Kasjer", "JanJan"},
        {"%Nieznany %Nagl1", "%Nieznany Sklep"},
        {"Gotówka %Gotowka", "Gotówka "},
        {"Zwolnione %SumaZwolnione", ""},
        {"%Wartosc %RabatTow %RabatTowRodzaj", "3,00 0,50 Rabat", 0},
        {"%Wartosc %RabatTow %RabatTowRodzaj", "2,00 0,50 Narzut", 1},
        {"%NazwaTow %Ilosc %Jednostka %Cena %StawkaVat", "Chleb 2 szt 1,50 23%", 0},
        {"[%NazwaTow]", "[]"},
    };
    for (const Case& c : cases) {
        // A case without a line number is expanded outside any line, where "%NazwaTow" is known
        // but empty.
        const bool line = c.Line >= 0;
        EXPECT_EQ(Expand(*s, c.Text, line ? c.Line : 0, line), c.Expanded) << c.Text;
    }
    struct Label {
        short Rate;
        bool Percent;
        const char* Text;
    } labels[] = {{2300, true, "23%"}, {2300, false, "23"}, {550, false, "5,5"},   {0, true, "0%"},
                  {-1, true, "ZW"},    {-2, true, "Op."},   {20000, false, "100"}, {-7, false, "Op."}};
    // Rates are in hundredths of a percent, and a trailing zero is dropped: 550 gives "5,5". The
    // negative values are marks and get a word without a percent sign even when one is asked for;
    // 20000 is shown as 100.
    for (const Label& l : labels) EXPECT_EQ(TDF_SYSTEM_SES::RateLabel(l.Rate, l.Percent), l.Text) << l.Rate;
}

TEST_F(FunSysTest, ChangeAndDocumentKindTokens) {
    auto s = Open();
    s->SprzedazTowaru("Kawa", "szt", 2300, 1, 37.55L, 0, 0);
    s->DaneKoncowe.Gotowka = 5000;
    // The change is worked out from cash and amount due: 50.00 less 37.55 is 12.45.
    EXPECT_EQ(Expand(*s, "%Reszta|%DoZaplaty|%Gotowka"), "12,45|37,55|50,00");
    s->DaneKoncowe.Gotowka = 3755;
    // Exact cash leaves no change, and a zero change is printed as a blank, not as "0,00".
    EXPECT_EQ(Expand(*s, "[%Reszta]"), "[]");
    // The kind of document decides which tokens exist. Here "%DoZaplaty" is unknown and stays as
    // written, while "%NIP" is known but empty and disappears.
    s->RodzajDokumentu = rdWplata;
    s->Wplata = {1250, "Anna", "", "Zasilenie"};
    EXPECT_EQ(Expand(*s, "%WplKwota %WplKasjer %DoZaplaty %NIP"), "12,50 Anna %DoZaplaty ");
    EXPECT_EQ(Expand(*s, "Od: %WplOdKogo"), "");
    s->RodzajDokumentu = rdWyplata;
    s->Wyplata = {300, "Anna", "Dostawca", ""};
    EXPECT_EQ(Expand(*s, "%WypKwota %WypKomu %WplKwota"), "3,00 Dostawca %WplKwota");
    // An empty title takes its label away with it, so no bare "Tytuł:" is printed.
    EXPECT_EQ(Expand(*s, "Tytuł: %WypTytul"), "");
    s->RodzajDokumentu = rdZamkniecie;
    s->Zamkniecie.ZPrzychod = 10000;
    s->Zamkniecie.ZIloscParagonow = 4;
    s->Zamkniecie.ZKursEuro = 432;
    // The three fields hold integers but print differently: the receipts as a plain count, the
    // amount and the rate with two decimal places.
    EXPECT_EQ(Expand(*s, "%ZPrzychod %ZIloscParagonow %ZKursEuro"), "100,00 4 4,32");
    EXPECT_EQ(Expand(*s, "Karta %ZKarta"), "");
    s->RodzajDokumentu = rdOtwarcie;
    EXPECT_EQ(Expand(*s, "%Kasjer %ZPrzychod"), "Jan %ZPrzychod");
}

// Rows named `rows` ("-" for a row without a field), one column, one field
// per named row with its text.
void Layout(TMPrintBand* band, std::initializer_list<std::pair<const char*, const char*>> rows) {
    band->Columns()->Add()->SetWidth(1000);
    for (const auto& [name, text] : rows) {
        TMPrintRow* row = band->Rows()->Add();
        row->SetName(name);
        row->SetHeight(40);
        // A row without a text gets no field, so field numbers can run behind row numbers: in the
        // line layout below, field 0 belongs to the second row, L1.
        if (!text) continue;
        TMPrintField* field = band->Fields()->Add();
        field->SetColBegin(band->Columns()->GetColumns(0));
        field->SetColEnd(band->Columns()->GetColumns(0));
        field->SetRowBegin(row);
        field->SetRowEnd(row);
        field->GetLines()->SetText(text);
    }
}

bool Active(TMPrintBand* band, const char* row) { return band->RowByName(row)->Active(); }

// Trimming lets a label whose token came out blank compare without its trailing space.
AnsiString FieldOf(TMPrintBand* band, int index) { return Trim(band->Fields()->GetFields(index)->GetLines()->Text()); }

TEST_F(FunSysTest, PlacementsFillFieldsAndHideOptionalRows) {
    auto s = Open();
    s->SprzedazTowaru("Chleb", "szt", 2300, 1, 3, 0.5L, 0);
    s->SprzedazTowaru("Mleko", "l", 800, 1, 2, 0, 0);
    // Both bands get the same rows and tokens. Filling replaces the token in BLinia by its text,
    // so after the first line it reads "Chleb" and no longer "%NazwaTow".
    for (TMPrintBand* band : {s->BLinia, s->BLiniaBackup})
        Layout(band, {{"RVSeparator", nullptr}, {"L1", "%NazwaTow"}, {"RRabat", "%RabatTow"}, {"rMala", "%RabatTow"}});
    TMPrintDocument doc(false);
    TMPrintRecordDescription description;
    description.RecordIndex = 0;
    s->BLiniaPlacement(s->BLinia, &doc, description);
    EXPECT_TRUE(Active(s->BLinia, "RVSeparator"));
    EXPECT_EQ(FieldOf(s->BLinia, 0), "Chleb");
    EXPECT_TRUE(Active(s->BLinia, "RRabat"));
    description.RecordIndex = 1;
    s->BLiniaPlacement(s->BLinia, &doc, description);
    // The separator row is shown with record 0 and hidden with record 1. The discount row is
    // hidden for another reason: this line has no discount, so its field is blank.
    EXPECT_FALSE(Active(s->BLinia, "RVSeparator"));
    EXPECT_EQ(FieldOf(s->BLinia, 0), "Mleko");
    EXPECT_FALSE(Active(s->BLinia, "RRabat"));
    EXPECT_TRUE(Active(s->BLinia, "rMala")) << "only a capital R makes a row optional";
    // Past the lines the fields are left as they are.
    description.RecordIndex = 2;
    s->BLiniaPlacement(s->BLinia, &doc, description);
    EXPECT_EQ(FieldOf(s->BLinia, 0), "Mleko");

    // The summary hides an optional row when any of its fields is blank.
    Layout(s->BPodsumowanie, {{"RZw", "%SumaZwolnione"}, {"S1", "Gotówka %Gotowka"}, {"S2", "[%SumaZwolnione]"}});
    s->BPodsumowaniePlacement(s->BPodsumowanie, &doc, description);
    EXPECT_FALSE(Active(s->BPodsumowanie, "RZw"));
    EXPECT_EQ(FieldOf(s->BPodsumowanie, 1), "Gotówka");
    // The name S2 does not start with R, so the row stays although its only field is blank.
    EXPECT_TRUE(Active(s->BPodsumowanie, "S2"));
    EXPECT_EQ(FieldOf(s->BPodsumowanie, 2), "");
}

// The program folder comes from the machine hive; the host's subfolder is
// taken only as one plain folder name.
TEST_F(FunSysTest, TemplateFoldersFromTheMachineHiveAndTheHost) {
    // A writable array, because mkdtemp puts the folder's real name in place of the X characters.
    char pattern[] = "/tmp/klv-funsys-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    // The registry is redirected into the temporary folder before any key is opened, so the test
    // writes nothing to the real store.
    TRegistry::SetStoreRoot(pattern);
    {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja\\", true));
        registry.WriteString("Binaria", "C:\\Prog");
    }
    auto s = Open();
    struct Case {
        const char* Answer;
        const char* Specific;
    } cases[] = {
        {" Firma1 ", "C:\\Prog\\Dokumenty\\Firma1\\"},
        {"", "C:\\Prog\\Dokumenty\\"},
        {"../x", "C:\\Prog\\Dokumenty\\"},
        {"..", "C:\\Prog\\Dokumenty\\"},
        {"a\\b", "C:\\Prog\\Dokumenty\\"},
        {"a/b", "C:\\Prog\\Dokumenty\\"},
        {"/etc", "C:\\Prog\\Dokumenty\\"},
        {"C:x", "C:\\Prog\\Dokumenty\\"},
    };
    // One session serves all cases, since the host is asked again at each call. Blanks around a
    // name are trimmed; an empty answer, "..", a slash of either kind or a colon falls back to the
    // general folder.
    for (const Case& c : cases) {
        HostText = c.Answer;
        AnsiString general, specific;
        s->TemplateFolders(general, specific);
        EXPECT_EQ(general, "C:\\Prog\\Dokumenty\\");
        EXPECT_EQ(specific, c.Specific) << c.Answer;
    }
    {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Instalacja\\", true));
        // The value now holds an integer where a text is expected; the program folder then counts
        // as absent and the path becomes relative.
        registry.WriteInteger("Binaria", 5);
    }
    AnsiString general, specific;
    s->TemplateFolders(general, specific);
    EXPECT_EQ(general, "Dokumenty\\");
    // The redirection ends before its folder is deleted.
    TRegistry::SetStoreRoot("");
    std::filesystem::remove_all(pattern);
}

}  // namespace
