// The conversions of the exchange files, as case tables.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/TSkIntKrajeUE.h"
#include "library/foundation/TfTools.h"
#include "platform/Exception.h"

namespace {

// The process-wide number format for the life of the object.
class TSeparatorSystemu {
public:
    // The initializer list saves the old separator before the body overwrites it, so the order
    // matters. Guards of this kind must end in reverse order of creation, which block scope gives.
    explicit TSeparatorSystemu(char separator) : FStary(FormatSettings.DecimalSeparator) {
        FormatSettings.DecimalSeparator = separator;
    }
    // Runs on each way out of the scope, including the early return of a failed ASSERT_EQ, so a
    // failing row can't leave its separator behind for later tests.
    ~TSeparatorSystemu() { FormatSettings.DecimalSeparator = FStary; }

private:
    char FStary;
};

TEST(SkIntKLVKonwersje, ControlCharactersAndXmlEscaping) {
    // The literal is cut into pieces because a hex escape takes as many hex digits as follow it:
    // "\x01b" written in one go would be a single escape, not a control character and a letter.
    AnsiString tekst =
        "a\x01"
        "b\tc\r\n\x1F"
        "d\x7F\xA5";
    SkIntKLVKonfig::UsunZnakiSterujace(tekst);
    // Bytes below 32 go, tab and line ends included, while 0x7F stays. 0xA5 has to survive too,
    // though it is negative where char is signed, so a plain signed comparison with 32 would drop
    // it.
    EXPECT_EQ(tekst, "abcd\x7F\xA5");

    // Encoding also drops control characters: in the first row the tab and the final CR vanish and
    // the spaces stay. Text that is already encoded gets encoded again, "&amp;" becoming
    // "&amp;amp;", so it must be applied once per value.
    const struct {
        const char* wejscie;
        const char* koduj;
    } kodowanie[] = {
        {"a<b &\t c\r", "a&lt;b &amp; c"},
        {"\x01\x02\r\n\t", ""},
        {"\"cytat\"", "&quot;cytat&quot;"},
        {"it's", "it&apos;s"},
        {"a>b", "a&gt;b"},
        {"&amp;", "&amp;amp;"},
        {"\xB3\xF3\xBF", "\xB3\xF3\xBF"},  // letters above 127 stay as they are
    };
    for (const auto& k : kodowanie) EXPECT_EQ(SkIntKLVKonfig::KodujXml(k.wejscie), k.koduj) << k.wejscie;

    // Only the five named entities in lower case are decoded. Numeric references, other spellings
    // and cut-off entities pass through unchanged, and a lone ampersand doesn't swallow the entity
    // right after it: "a&&lt;" gives "a&<".
    const struct {
        const char* wejscie;
        const char* dekoduj;
    } dekodowanie[] = {
        {"x &amp; y &amp; z", "x & y & z"},
        {"&amp;quot;", "&quot;"},
        {"&amp;lt;", "&lt;"},  // each entity once, from the left
        {"&AMP;", "&AMP;"},
        {"&#38;", "&#38;"},
        {"&lt;&gt;&quot;&apos;&amp;", "<>\"'&"},
        {"&am", "&am"},
        {"&", "&"},
        {"a&&lt;", "a&<"},
    };
    for (const auto& d : dekodowanie) EXPECT_EQ(SkIntKLVKonfig::DekodujXml(d.wejscie), d.dekoduj) << d.wejscie;

    AnsiString wszystkie;
    // The counter is an int because a char could never reach 256 and the loop wouldn't end. It
    // starts at 32 since encoding removes what lies below, which could not come back.
    for (int c = 32; c < 256; ++c) wszystkie += static_cast<char>(c);
    // Raw text that looks like entities must survive the round trip as well: "&lt;" is encoded to
    // "&amp;lt;" and a single decoding pass brings back "&lt;", not "<".
    wszystkie += "&amp;&lt;";
    EXPECT_EQ(SkIntKLVKonfig::DekodujXml(SkIntKLVKonfig::KodujXml(wszystkie)), wszystkie);
}

TEST(SkIntKLVKonwersje, NumbersWithTheConfiguredSeparator) {
    // Halves round away from zero, so -0.005 at 2 places gives -0.01. Places are an upper limit,
    // not a fixed width: 3.10 at 2 places reads "3.1" and 10 reads "10".
    const struct {
        char separatorD;
        char systemu;
        double wartosc;
        int miejsca;
        const char* tekst;
    } przypadki[] = {
        {'.', ',', 12.345, 2, "12.35"},  // stored just below the half, rounded up
        {'.', '.', 12.345, 2, "12.35"}, {'.', ',', 10, 2, "10"},      {'.', ',', -0.005, 2, "-0.01"},
        {'.', ',', 3.10, 2, "3.1"},     {'.', ',', 12.6, -2, "13"},  // below 0 places count as 0
        {',', '.', 1.5, 1, "1,5"},      {',', ',', 1.5, 1, "1,5"},    {'.', ',', 1234567.891, 2, "1234567.89"},
        {'.', ',', 0, 4, "0"},          {'.', ',', 2.675, 2, "2.68"},
    };
    for (const auto& p : przypadki) {
        // The system separator is set apart from the configured one, so rows where they differ
        // prove that the result follows SeparatorD alone.
        TSeparatorSystemu system(p.systemu);
        SkIntKLVKonfig k;
        k.SeparatorD = p.separatorD;
        EXPECT_EQ(k.LiczbaNaTekst(p.wartosc, p.miejsca), p.tekst) << p.wartosc << " " << p.miejsca;
        EXPECT_EQ(k.WartoscNaTekst(p.wartosc, p.miejsca), p.tekst);
    }

    SkIntKLVKonfig k;
    EXPECT_EQ(k.UstawSeparator("1,5"), "1.5");
    EXPECT_EQ(k.UstawSeparator("1,234,5"), "1.234,5");  // only the first
    EXPECT_EQ(k.UstawSeparator("15"), "15");
    // The target changes while the system separator stays as it was, so a dot and a comma are both
    // recognised as the separator in the text, whichever of them is wanted.
    k.SeparatorD = ',';
    EXPECT_EQ(k.UstawSeparator("1.5"), "1,5");
    EXPECT_EQ(k.UstawSeparator("1,5"), "1,5");
}

// The general conversion every number text of the files was written with:
// rounded, the shortest form of 15 digits, the separator set. The number
// texts are written on a shorter path for the usual values and must come
// out the same, byte for byte, for every value.
AnsiString TekstOgolny(const SkIntKLVKonfig& K, double Wartosc, int Miejsca) {
    // Rounding comes first, as the 15-digit form alone would keep more places than asked for.
    // FloatToStr then writes the system separator, and UstawSeparator swaps it last. With -2
    // places 12.6 is rounded to 0 places and gives 13.
    return K.UstawSeparator(FloatToStr(TfTools::Round(Wartosc, Miejsca < 0 ? 0 : Miejsca)));
}

TEST(SkIntKLVKonwersje, NumberTextsAreTheGeneralConversionsForEveryValue) {
    // The values crowd the points where a shorter path could go astray: signed zero, halves at the
    // last place, carries such as 9.99995 at 4 places, the end of 15 digits near 1e15, the
    // smallest and largest doubles, infinities and NaN. NaN can be compared here because the two
    // sides are texts, not numbers.
    const double wartosci[] = {0,
                               -0.0,
                               0.005,
                               -0.005,
                               0.0049999999,
                               0.00005,
                               -0.00005,
                               0.00004999,
                               0.0001,
                               -0.0001,
                               1.005,
                               2.675,
                               0.1 + 0.2,
                               12.345,
                               1234.5678,
                               -1234.5678,
                               10,
                               100.5,
                               1e-10,
                               -1e-10,
                               5e-324,
                               0.5,
                               -0.5,
                               1.5,
                               2.5,
                               9.9999,
                               9.99995,
                               99999999999.9999,
                               99999999999.99995,
                               999999999999.999,
                               9999999999999.99,
                               99999999999999.9,
                               999999999999999,
                               999999999999999.4,
                               999999999999999.5,
                               1e15,
                               -1e15,
                               1e15 + 1,
                               123456789012.3456,
                               4503599627370495.5,
                               9007199254740993.0,
                               1e17,
                               1e22,
                               1.7976931348623157e308,
                               -1.7976931348623157e308,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    const int miejsca[] = {-3, 0, 1, 2, 3, 4, 5, 6, 10, 12};
    // The semicolon stands once on each side, so neither the configured nor the system separator
    // may be assumed to be a dot or a comma.
    const struct {
        char separatorD, systemu;
    } separatory[] = {{',', ','}, {',', '.'}, {'.', ','}, {'.', '.'}, {';', ','}, {',', ';'}};
    for (const auto& s : separatory) {
        // Must stay alive through both loops below, since the expected text is made by FloatToStr
        // under this separator too.
        TSeparatorSystemu system(s.systemu);
        SkIntKLVKonfig k;
        k.SeparatorD = s.separatorD;
        for (double w : wartosci)
            for (int m : miejsca)
                EXPECT_EQ(k.LiczbaNaTekst(w, m), TekstOgolny(k, w, m))
                    << std::setprecision(17) << w << " places " << m << " separators " << s.separatorD << s.systemu;
        // Prices, amounts and quantities as the lists carry them, at every
        // magnitude up to where the general form takes an exponent.
        std::mt19937_64 los(60);
        // The generator is created anew with a fixed seed for each separator pair, so all pairs
        // see the same values and a failure can be repeated.
        for (int i = 0; i < 20000; ++i) {
            // The remainder is cast to int before 4 is taken away; in unsigned arithmetic 0 - 4
            // would wrap to a huge number. The exponents run from -4 to 14.
            const double skala = std::pow(10.0, static_cast<int>(los() % 19) - 4);
            // The draw gives -1000.000 to 1000.000 in steps of 0.001 before scaling: 1012345
            // becomes 1012.345 - 1000 = 12.345. The largest magnitude is therefore 1000 * 1e14 =
            // 1e17.
            const double w = (static_cast<double>(los() % 2000001) / 1000.0 - 1000.0) * skala;
            // Places run from -1 to 5, so the clamping of negative places is covered here as well.
            const int m = static_cast<int>(los() % 7) - 1;
            // ASSERT ends the test at the first mismatch, where EXPECT could print thousands of
            // lines for one mistake.
            ASSERT_EQ(k.LiczbaNaTekst(w, m), TekstOgolny(k, w, m)) << std::setprecision(17) << w << " places " << m;
        }
    }
}

TEST(SkIntKLVKonwersje, TextToNumber) {
    // Text that isn't wholly a number gives 0 instead of an error: "12a" is not read as 12, and
    // "1.234,5" fails because it has two separators. A caller can't tell such text from a real
    // zero. The fractions used are exact in binary, so plain equality is enough.
    const struct {
        const char* tekst;
        long double liczba;
    } przypadki[] = {
        {"12,50", 12.5L}, {"12.50", 12.5L}, {"", 0},   {"abc", 0},   {"1.234,5", 0}, {"-3e2", -300},
        {" 7 ", 7},       {"+0,25", 0.25L}, {"1,", 1}, {",5", 0.5L}, {"12a", 0},     {"1e", 0},
    };
    for (const auto& p : przypadki) {
        TSeparatorSystemu system(',');
        EXPECT_EQ(SkIntKLVKonfig::TekstNaLiczbe(p.tekst), p.liczba) << p.tekst;
    }
    // With a dot as the system separator a comma in the text must still be read as the decimal
    // sign.
    TSeparatorSystemu system('.');
    EXPECT_EQ(SkIntKLVKonfig::TekstNaLiczbe("12,50"), 12.5L);
}

TEST(SkIntKLVKonwersje, Dates) {
    // Short years are completed, 24 to 2024 and 70 to 1970. Many characters serve as separators, a
    // run such as CR LF counts as one, and a time after the date is ignored.
    const struct {
        const char* tekst;
        int rok, miesiac, dzien;
    } dobre[] = {
        {"2024-03-05", 2024, 3, 5}, {"24/3/5", 2024, 3, 5},        {"2024.03.05 14:30", 2024, 3, 5},
        {"99-12-31", 1999, 12, 31}, {"  2024_3_5  ", 2024, 3, 5},  {"2024\t3\r\n5", 2024, 3, 5},
        {"70-1-1", 1970, 1, 1},     {"0-2-29", 2000, 2, 29},       {"9999|12|31", 9999, 12, 31},
        {"1900=1+1", 1900, 1, 1},   {"2024\\02\\29", 2024, 2, 29},
    };
    for (const auto& d : dobre)
        EXPECT_EQ(SkIntKLVKonfig::TekstNaDate(d.tekst), EncodeDate(d.rok, d.miesiac, d.dzien)) << d.tekst;

    // Together with the rows above this fixes the range: 1900 and 9999 pass, 1850 and 10000 don't,
    // and the three-digit year 100 is not completed. The day is checked against the month, so
    // 2024-02-29 passes and 2024-02-30 fails.
    const char* zle[] = {"2024-13-01", "2024-02-30", "1850-01-01", "abc",       "",         "2024-00-10",
                         "2024-1-32",  "2024-1",     "2024",       "10000-1-1", "2024-x-1", "100-1-1"};
    for (const char* tekst : zle) {
        try {
            SkIntKLVKonfig::TekstNaDate(tekst);
            // Reached only when the call above did not throw; it records the failure and the loop
            // goes on to the next text.
            ADD_FAILURE() << "no error for " << tekst;
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetAnsiMessage(), Ansi("Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD")) << tekst;
        }
    }
}

TEST(SkIntKLVKonwersje, ExchangeFileNames) {
    SkIntKLVKonfig k;
    // Store and part take four characters: shorter numbers are filled with zeros on the left,
    // longer ones keep their last four, 12345 giving 2345. The fill goes before the sign, so -1
    // gives "00-1". A negative part leaves the part out, while 0 is written as 0000. Confirmation
    // names carry no part.
    const struct {
        int sklep;
        int czesc;
        bool rozszerzenie;
        const char* wykazy;
        const char* potwierdzenia;
    } przypadki[] = {
        {7, 1, true, "exp_wyk_0007_20240102030405_0001.xml", "exp_dok_0007_20240102030405.xml"},
        {7, -1, false, "exp_wyk_0007_20240102030405", "exp_dok_0007_20240102030405"},
        {7, 0, false, "exp_wyk_0007_20240102030405_0000", "exp_dok_0007_20240102030405"},
        {-1, 12345, true, "exp_wyk_00-1_20240102030405_2345.xml", "exp_dok_00-1_20240102030405.xml"},
        {12345, 7, true, "exp_wyk_2345_20240102030405_0007.xml", "exp_dok_2345_20240102030405.xml"},
        {0, -5, true, "exp_wyk_0000_20240102030405.xml", "exp_dok_0000_20240102030405.xml"},
    };
    for (const auto& p : przypadki) {
        k.NrSklepu = p.sklep;
        EXPECT_EQ(k.NazwaPlikuWykazow("20240102030405", p.czesc, p.rozszerzenie), p.wykazy);
        EXPECT_EQ(k.NazwaPlikuPotwierdzen("20240102030405", p.rozszerzenie), p.potwierdzenia);
    }
    EXPECT_EQ(k.PrefiksImportu(), "imp_dok_");
}

TEST(SkIntKLVKonwersje, HouseNumbersFromStreets) {
    // The number is taken from the end of the text: a letter cuts it off, so "12 m 3" gives 3 and
    // "12a" gives nothing. Spaces around a slash are kept, those at the ends are trimmed.
    const struct {
        const char* ulica;
        const char* numer;
    } przypadki[] = {
        {"ul. Długa 12/3", "12/3"},
        {"Długa 12 m 3", "3"},
        {"Długa 12a", ""},
        {"Rynek", ""},
        {"17", "17"},
        {"", ""},
        {"   ", ""},
        {"  Polna 5  ", "5"},
        {"Polna 5\\7", "5\\7"},
        {"Al. 3 Maja 10 / 2", "10 / 2"},
        {"Ogrodowa\t4", "4"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(SkIntKLVKonfig::NumerDomuZUlicy(Ansi(p.ulica)), Ansi(p.numer)) << p.ulica;
}

TEST(SkIntKLVKonwersje, RealisingDocumentKinds) {
    // Kinds 2 and 3 share type 6, so a type does not lead back to one kind.
    const struct {
        int rodzaj;
        const char* nazwa;
        int typ;
    } rodzaje[] = {
        {0, "WZ-ka", 5},
        {1, "WZ-ka paragonowa", 28},
        {2, "MW w cenach sprzedaży", 6},
        {3, "MW w cenach zakupu", 6},
        {4, "Paragon", 21},
        {5, "Faktura sprzedaży", 33},
        {6, "Faktura ProForma", 40},
        {7, "Faktura do paragonu", 36},
        {8, "Wystaw fakturę", 999},
        {9, "RW", 10},
    };
    for (const auto& r : rodzaje) {
        EXPECT_EQ(SkIntKLVKonfig::NazwaRodzajuRealizacji(r.rodzaj), Ansi(r.nazwa));
        EXPECT_EQ(SkIntKLVKonfig::TypDokRodzajuRealizacji(r.rodzaj), r.typ);
        EXPECT_TRUE(SkIntKLVKonfig::CzyRodzajRealizacji(Ansi(r.nazwa)));
        EXPECT_EQ(SkIntKLVKonfig::TypDokDlaNazwyRealizacji(Ansi(r.nazwa)), r.typ);
    }
    EXPECT_EQ(SkIntKLVKonfig::NazwaRodzajuRealizacji(10), "");
    // 999 is both the type of kind 8 and the answer for an unknown kind or name, so it can't serve
    // as a test of validity; CzyRodzajRealizacji tells the two apart for names.
    EXPECT_EQ(SkIntKLVKonfig::TypDokRodzajuRealizacji(10), 999);
    EXPECT_EQ(SkIntKLVKonfig::TypDokRodzajuRealizacji(-1), 999);
    EXPECT_EQ(SkIntKLVKonfig::TypDokDlaNazwyRealizacji("paragon"), 999);
    EXPECT_FALSE(SkIntKLVKonfig::CzyRodzajRealizacji("paragon"));
    EXPECT_FALSE(SkIntKLVKonfig::CzyRodzajRealizacji(" Paragon"));
    // The name in UTF-8 is not the system's text.
    EXPECT_FALSE(SkIntKLVKonfig::CzyRodzajRealizacji("Wystaw fakturę"));
}

TEST(SkIntKLVKonwersje, DeclarationAndCodeSetOfTheFiles) {
    // Codes 8, 4 and 42 leave the encoding name empty, yet 4 still has bytes of its own, while 8
    // and 42 give the same bytes as code 0.
    const struct {
        int znaki;
        const char* naglowek;
        const char* zazolc;  // Zażółć in the code set
    } przypadki[] = {
        {0, "<?xml version=\"1.0\" encoding=\"Windows\" ?>", "Za\xBF\xF3\xB3\xE6"},
        {1, "<?xml version=\"1.0\" encoding=\"Latin II\" ?>", "Za\xBE\xA2\x88\x86"},
        {2, "<?xml version=\"1.0\" encoding=\"Mazovia\" ?>", "Za\xA7\xA2\x92\x8D"},
        {3, "<?xml version=\"1.0\" encoding=\"ASCII\" ?>", "Zazolc"},
        {7, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", "Zażółć"},
        {8, "<?xml version=\"1.0\" encoding=\"\" ?>", "Za\xBF\xF3\xB3\xE6"},
        {4, "<?xml version=\"1.0\" encoding=\"\" ?>", "Za\xB7\xAE\xAB\xA2"},
        {42, "<?xml version=\"1.0\" encoding=\"\" ?>", "Za\xBF\xF3\xB3\xE6"},
    };
    SkIntKLVKonfig k;
    const AnsiString zazolc = Ansi("Zażółć");
    for (const auto& p : przypadki) {
        k.PolskieZnaki = p.znaki;
        EXPECT_EQ(k.NaglowekXml(), p.naglowek) << p.znaki;
        EXPECT_EQ(k.KonwertujDoPliku(zazolc), p.zazolc) << p.znaki;
        // Code 3 strips the Polish marks, and "Zazolc" can't be turned back into the original.
        if (p.znaki != 3) {
            EXPECT_EQ(k.KonwertujZPliku(p.zazolc), zazolc) << p.znaki;
        }
    }
}

TEST(SkIntKLVKonwersje, TlsMethodOfTheFtpSettings) {
    // Only 1 and 2 have results of their own; values outside them, negative ones included, fall
    // back to 3.
    EXPECT_EQ(SkIntKLVKonfig::MetodaTLS(1), 4);
    EXPECT_EQ(SkIntKLVKonfig::MetodaTLS(2), 5);
    EXPECT_EQ(SkIntKLVKonfig::MetodaTLS(0), 3);
    EXPECT_EQ(SkIntKLVKonfig::MetodaTLS(3), 3);
    EXPECT_EQ(SkIntKLVKonfig::MetodaTLS(-1), 3);
}

// A new configuration holds the defaults; UstawDomyslne restores the stored
// settings and leaves what it must.
TEST(SkIntKLVKonfig, DefaultsAndWhatUstawDomyslneKeeps) {
    SkIntKLVKonfig k;
    EXPECT_FALSE(k.SekcjaWczytana);
    EXPECT_EQ(k.NrSklepu, -1);
    EXPECT_EQ(k.PolskieZnaki, 1);
    EXPECT_EQ(k.SeparatorD, '.');
    EXPECT_EQ(k.PoziomLog, 4);
    EXPECT_EQ(k.CoIle, 30);
    EXPECT_EQ(k.CoIleEksport, 10);
    EXPECT_EQ(k.PortFTP, 21);
    EXPECT_EQ(k.TimeoutFTP, 30000);
    EXPECT_EQ(k.WersjaTLSFTP, 2);
    EXPECT_TRUE(k.WysylacOdbiorcy && k.WysylacStali && k.WysylacProducenci);
    EXPECT_FALSE(k.WysylacDostawcy || k.WysylacSklepy || k.WysylacPozostali);
    EXPECT_TRUE(k.EkspCenyNetto && k.EkspCeny2Miejsca);
    EXPECT_EQ(k.ZamWalutoweRealizowac, 9);
    EXPECT_EQ(k.JakEkspZdjecTowarow, 1);
    EXPECT_EQ(k.UslugaAsortUslugiId(), -1);
    EXPECT_EQ(k.NazwaStanu, "Stan");
    EXPECT_EQ(k.PrefiksWykazow, "exp_wyk_");
    EXPECT_EQ(k.PrefiksPotwierdzen, "exp_dok_");
    EXPECT_EQ(k.PrefiksZamowien, "imp_dok_");
    EXPECT_EQ(k.TekstTak, "Y");
    EXPECT_EQ(k.TekstNie, "N");
    EXPECT_EQ(k.TekstNZ, "NZ");

    // Fields are moved off their defaults before the reset, as otherwise a field that was kept
    // would look the same as one that was restored.
    k.PortFTP = 2121;
    k.NazwaStanu = "Inny";
    k.WymusTowary = k.WymusKontrahentow = true;
    k.DataZmianTow = 5;
    k.NazwaPolacznia = "Centrala";
    k.Kategorie.Add(3);
    k.MapaFormPlatnosci["karta"] = {"karta", 2, -1};
    k.TowaryWBuforze = true;
    // The two fields of this one structure part ways: UstawDomyslne keeps KodWlasnyDlugosc at 8
    // but puts UslugaAsortUslugiId back to -1, so the structure can't be reset as a whole.
    k.KonfiguracjaImpUslug.KodWlasnyDlugosc = 8;
    k.KonfiguracjaImpUslug.UslugaAsortUslugiId = 12;
    k.UstawDomyslne();
    EXPECT_EQ(k.PortFTP, 21);
    EXPECT_EQ(k.NazwaStanu, "Stan");
    EXPECT_FALSE(k.WymusEksportTowarow() || k.WymusEksportKontrahentow());
    EXPECT_EQ(k.DataCzasOstatniejZmianyTow(), 0);
    EXPECT_EQ(k.UslugaAsortUslugiId(), -1);
    EXPECT_EQ(k.NazwaPolacznia, "Centrala");
    EXPECT_TRUE(k.Kategorie.Contains(3));
    EXPECT_EQ(k.MapaFormPlatnosci.size(), 1u);
    EXPECT_TRUE(k.TowaryWBuforze);
    EXPECT_EQ(k.KonfiguracjaImpUslug.KodWlasnyDlugosc, 8);

    TSkIntKrajeUE* kraje = k.KrajeUE();
    EXPECT_NE(kraje, nullptr);
    // A second call must hand out the same object, not a new one, so a pointer taken earlier still
    // matches.
    EXPECT_EQ(k.KrajeUE(), kraje);
}

}  // namespace
