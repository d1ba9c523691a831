// A record's values by column name: whatever order the names come in, the
// record finds each one and walks them in the order an ordered map of the
// same names walks them (the order the columns of a new record's insert are
// written in). A name as a caller writes it (any case, blanks around it) is
// found without making its key, also after the record has grown around the
// places of the names read before.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "outside/business/TDmKLVElement.h"
#include "platform/Text.h"

namespace {

struct TPrzypadek {
    const char* Opis;
    std::vector<std::string> Nazwy;  // in the order they are set; a repeat sets again
};

std::vector<std::pair<std::string, double>> Kolejnosc(const TKLVPolaRekordu& APola) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& [klucz, wartosc] : APola) out.emplace_back(klucz, wartosc.Liczba);
    return out;
}

std::vector<std::pair<std::string, double>> Kolejnosc(const std::map<std::string, TKLVWartoscPola>& APola) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& [klucz, wartosc] : APola) out.emplace_back(klucz, wartosc.Liczba);
    return out;
}

TEST(PolaRekorduTest, NamesInAnyOrderAreFoundAndWalkedAsAnOrderedMapWalksThem) {
    const std::vector<TPrzypadek> przypadki = {
        {"none", {}},
        {"one", {"kod"}},
        {"already in order", {"a", "b", "c"}},
        {"backwards", {"zmiana", "nazwa", "kod", "id"}},
        {"prefixes of each other", {"kodcn", "kod", "kod1", "ko", "kod10"}},
        {"repeats", {"netto", "brutto", "netto", "vat", "brutto"}},
        {"empty name and blanks", {"b", "", " a", "a "}},
        {"letters beyond ASCII", {Ansi("żółw"), "zolw", Ansi("ąb"), "ab", Ansi("Źródło"), "zrodlo"}},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        TKLVPolaRekordu pola;
        std::map<std::string, TKLVWartoscPola> mapa;
        double n = 0;
        for (const std::string& nazwa : p.Nazwy) {
            ++n;
            pola[nazwa].Liczba = n;
            mapa[nazwa].Liczba = n;
        }
        EXPECT_EQ(Kolejnosc(pola), Kolejnosc(mapa));
        EXPECT_EQ(pola.size(), mapa.size());
        for (const std::string& nazwa : p.Nazwy) {
            ASSERT_NE(pola.find(nazwa), pola.end());
            EXPECT_EQ(pola.find(nazwa)->second.Liczba, mapa[nazwa].Liczba);
            EXPECT_EQ(pola.count(nazwa), 1u);
        }
        for (const std::string brak : {"x", "kod2", "", "zz", "0"}) {
            if (mapa.count(brak)) continue;
            EXPECT_EQ(pola.find(brak), pola.end()) << brak;
            EXPECT_EQ(pola.count(brak), 0u) << brak;
        }
        // A value a new name finds is null until set.
        EXPECT_TRUE(pola["nowa_kolumna"].Null);
    }
}

TEST(PolaRekorduTest, ANameAsWrittenFindsItsColumnWhereverTheRecordHasGrown) {
    const std::string dlugi(70, 'k');  // longer than a name kept on the stack
    TKLVPolaRekordu pola;
    const std::vector<std::string> klucze = {"netto", "podatek", "typdok", Ansi("łódź"), dlugi, "b"};
    for (size_t i = 0; i < klucze.size(); ++i) pola[klucze[i]].Liczba = static_cast<double>(i);
    struct TSzukane {
        std::string Nazwa;
        std::string Klucz;  // empty: no column
    };
    const std::vector<TSzukane> szukane = {
        {"netto", "netto"},
        {"NETTO", "netto"},
        {" Netto\t", "netto"},
        {"TypDok", "typdok"},
        {Ansi("ŁÓDŹ"), Ansi("łódź")},
        {std::string(70, 'K'), dlugi},
        {"B", "b"},
        {"Net", ""},
        {"nettoo", ""},
        {"", ""},
        {"   ", ""},
        {std::string(71, 'k'), ""},
    };
    const auto sprawdz = [&](const char* AChwila) {
        SCOPED_TRACE(AChwila);
        for (const TSzukane& s : szukane) {
            const auto found = pola.ZnajdzNazwe(s.Nazwa);
            if (s.Klucz.empty()) {
                EXPECT_EQ(found, pola.end()) << s.Nazwa;
                continue;
            }
            ASSERT_NE(found, pola.end()) << s.Nazwa;
            EXPECT_EQ(found->first, s.Klucz) << s.Nazwa;
            EXPECT_EQ(found->second.Liczba, pola.find(s.Klucz)->second.Liczba) << s.Nazwa;
        }
    };
    sprawdz("as read");
    // Names that sort before every key move each column one place on: a
    // place remembered from a read before must not answer for another key.
    pola["a"].Liczba = 100;
    pola["aa"].Liczba = 101;
    sprawdz("grown in front");
    pola.clear();
    for (const TSzukane& s : szukane) EXPECT_EQ(pola.ZnajdzNazwe(s.Nazwa), pola.end()) << s.Nazwa;
}

}  // namespace
