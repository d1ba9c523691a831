// A goods item packed element by element reads back as the element tree it
// stands for: leaves with values of every length, elements that end empty
// as leaves of their value, elements left out with all they held, and two
// elements of one number or one name, or one made where another lay, each
// under its own name.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "exchange/format/IElement.h"
#include "exchange/format/detail/TPakietTowaru_p.h"

namespace {

using detail::TCzytnikPakietu;
using detail::TElementPakietu;
using detail::TNazwyPakietow;
using detail::TWezelPakietu;

// The packed item as one line per element: "name=value" for a leaf, "<name"
// and ">" for an opening and its closing.
std::string Czytaj(const std::string& Pakiet, const TNazwyPakietow& Nazwy) {
    std::string tekst;
    TCzytnikPakietu czytnik(Pakiet);
    TElementPakietu e{};
    std::vector<uint16_t> otwarte;
    while (czytnik.Nastepny(e)) {
        if (e.Rodzaj == detail::PakietZamkniecie) {
            tekst += Nazwy[otwarte.back()].Zamkniecie + "\n";
            otwarte.pop_back();
            continue;
        }
        tekst += Nazwy[e.Numer].Otwarcie;
        if (e.Rodzaj == detail::PakietOtwarcie) otwarte.push_back(e.Numer);
        else tekst += std::string(e.Wartosc) + Nazwy[e.Numer].Zamkniecie;
        tekst += "\n";
    }
    EXPECT_TRUE(otwarte.empty());
    return tekst;
}

TEST(PakietTowaru, AnItemReadsBackAsTheTreeItStandsFor) {
    Pole kod(1, "sipKod", "kod"), cena(2, "sipCena", "cena"), pusty(3, "sipPusty", "pusty");
    GrupaPol towar(10, "sipTowar", "towar"), stany(11, "sipStany", "stany"), stan(12, "sipStan", "stan");
    // Another element under the number of "kod", and one under its name.
    Pole innyKod(1, "sipKodStanu", "kod_stanu"), tenSamNapis(4, "sipKod2", "kod");

    TNazwyPakietow nazwy;
    std::string pakiet;
    {
        TWezelPakietu t(pakiet, nazwy, towar);
        t.Lisc(kod, "T1");
        t.Lisc(pusty, "");
        TWezelPakietu c = t.Dziecko(cena);
        c.setValue("1,5");
        c.Zamknij();
        TWezelPakietu s = t.Dziecko(stany);
        for (const char* wartosc : {"a", "b"}) {
            TWezelPakietu jeden = s.Dziecko(stan);
            jeden.Lisc(innyKod, wartosc);
            jeden.Zamknij();
        }
        s.Zamknij();
        // Left out after it was given children, grandchildren and a value.
        TWezelPakietu odrzucony = t.Dziecko(stany);
        TWezelPakietu wnuk = odrzucony.Dziecko(stan);
        wnuk.Lisc(kod, "gone");
        wnuk.Zamknij();
        odrzucony.setValue("gone too");
        odrzucony.Cofnij();
        // Given a child that was then left out: it ends as a leaf.
        TWezelPakietu bezDzieci = t.Dziecko(stany);
        TWezelPakietu cofniety = bezDzieci.Dziecko(stan);
        cofniety.Cofnij();
        bezDzieci.setValue("v");
        bezDzieci.Zamknij();
        t.Lisc(tenSamNapis, "K");
        t.Zamknij();
    }
    EXPECT_EQ(Czytaj(pakiet, nazwy),
              "<towar>\n"
              "<kod>T1</kod>\n"
              "<pusty></pusty>\n"
              "<cena>1,5</cena>\n"
              "<stany>\n"
              "<stan>\n<kod_stanu>a</kod_stanu>\n</stan>\n"
              "<stan>\n<kod_stanu>b</kod_stanu>\n</stan>\n"
              "</stany>\n"
              "<stany>v</stany>\n"
              "<kod>K</kod>\n"
              "</towar>\n");

    // An element ended with nothing inside is a leaf of its value, the root
    // too; one left out leaves the buffer as it found it.
    std::string drugi = "kept";
    {
        TWezelPakietu t(drugi, nazwy, towar);
        t.Cofnij();
    }
    EXPECT_EQ(drugi, "kept");
    drugi.clear();
    {
        TWezelPakietu t(drugi, nazwy, towar);
        t.setValue("bare");
        t.Zamknij();
    }
    EXPECT_EQ(Czytaj(drugi, nazwy), "<towar>bare</towar>\n");
}

TEST(PakietTowaru, ValuesOfEveryLengthAndByteReadBackWhole) {
    Pole opis(1, "sipOpis", "opis");
    GrupaPol towar(10, "sipTowar", "towar");
    std::string wszystkie;
    for (int b = 0; b < 256; ++b) wszystkie += static_cast<char>(b);
    // Lengths on both sides of where the length takes one more 7-bit group.
    const std::vector<std::string> wartosci = {"",
                                               std::string(127, 'a'),
                                               std::string(128, 'b'),
                                               std::string(16383, 'c'),
                                               std::string(16384, 'd'),
                                               std::string(3000000, 'e'),
                                               wszystkie};
    TNazwyPakietow nazwy;
    std::string pakiet;
    TWezelPakietu t(pakiet, nazwy, towar);
    for (const std::string& w : wartosci) t.Lisc(opis, w);
    TWezelPakietu ostatni = t.Dziecko(opis);
    ostatni.setValue(std::string(200, 'f'));
    ostatni.Zamknij();
    t.Zamknij();

    TCzytnikPakietu czytnik(pakiet);
    TElementPakietu e{};
    ASSERT_TRUE(czytnik.Nastepny(e));
    EXPECT_EQ(e.Rodzaj, detail::PakietOtwarcie);
    for (const std::string& w : wartosci) {
        ASSERT_TRUE(czytnik.Nastepny(e));
        EXPECT_EQ(e.Rodzaj, detail::PakietLisc);
        EXPECT_EQ(e.Wartosc, w) << w.size();
    }
    ASSERT_TRUE(czytnik.Nastepny(e));
    EXPECT_EQ(e.Wartosc, std::string(200, 'f'));
    ASSERT_TRUE(czytnik.Nastepny(e));
    EXPECT_EQ(e.Rodzaj, detail::PakietZamkniecie);
    EXPECT_FALSE(czytnik.Nastepny(e));
}

TEST(PakietTowaru, NamesAreNumberedByElementAndForgottenOnlyWhenAsked) {
    Pole a(7, "sipA", "a"), b(7, "sipB", "b"),
        zNazwa(8, "sipC",
               "\xB3\xF3"
               "d\xBC");
    TNazwyPakietow nazwy;
    // Two elements sharing an element number, asked in turns, keep apart.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nazwy[nazwy.Numer(a)].Otwarcie, "<a>");
        EXPECT_EQ(nazwy[nazwy.Numer(b)].Zamkniecie, "</b>");
    }
    EXPECT_NE(nazwy.Numer(a), nazwy.Numer(b));
    EXPECT_TRUE(nazwy[nazwy.Numer(a)].Ascii);
    EXPECT_FALSE(nazwy[nazwy.Numer(zNazwa)].Ascii);
    EXPECT_EQ(nazwy.Numer(zNazwa), 2);

    // An element made where a freed one lay, under the same number, is
    // named after itself.
    alignas(Pole) unsigned char miejsce[sizeof(Pole)];
    Pole* stary = new (miejsce) Pole(9, "sipStary", "stary");
    EXPECT_EQ(nazwy[nazwy.Numer(*stary)].Otwarcie, "<stary>");
    stary->~Pole();
    Pole* nowy = new (miejsce) Pole(9, "sipNowy", "nowy");
    ASSERT_EQ(static_cast<void*>(nowy), static_cast<void*>(stary));
    EXPECT_EQ(nazwy[nazwy.Numer(*nowy)].Otwarcie, "<nowy>");
    EXPECT_EQ(nazwy[nazwy.Numer(*nowy)].Zamkniecie, "</nowy>");
    nowy->~Pole();

    nazwy.Wyczysc();
    EXPECT_EQ(nazwy.Numer(zNazwa), 0);
    EXPECT_EQ(nazwy[nazwy.Numer(a)].Otwarcie, "<a>");
    EXPECT_EQ(nazwy.Numer(a), 1);
}

}  // namespace
