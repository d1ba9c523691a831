#pragma once
// Whether the export's raw-ODBC peer reads what the export wrote: the
// peer's text-bound reads of the goods, their extra codes and their shop
// stocks set against the goods list file of the export's run. For every
// goods item the file lists: its code and name, the codes of its extra
// codes in their order, and each shop's four stock figures (as numbers:
// the driver and the file write them each in their own form); and the file
// lists as many goods as the peer reads. The file is read a line at a time
// (a tab per level, an element per line, as the writer writes it), so a
// file of a wholesaler's goods is never held whole.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/data/TMOdbcFieldData.h"
#include "library/data/bench/DirectOdbc.h"
#include "platform/Text.h"

namespace eksportbench {

struct TSklepTowaru {
    std::string Stany[4];  // on hand, minimum, maximum, reserved
};

struct TTowarOdczytany {
    std::string Kod, Nazwa;  // UTF-8, as the file writes them
    std::vector<std::string> Kody;
    std::map<std::string, TSklepTowaru> Sklepy;  // by the shop's number
};

// A cell of the peer's reads as the file's UTF-8 text.
inline std::string TekstUtf8(const TDirectTextColumn& AKolumna, int ARow, TMOdbcTextCoding ACoding) {
    if (AKolumna.IsNull(ARow)) return {};
    return AnsiToUtf8(OdbcDecodeText(AKolumna.Text(ARow), ACoding));
}

inline size_t KolumnaONazwie(const std::vector<TDirectTextColumn>& AKolumny, std::string_view ANazwa) {
    for (size_t i = 0; i < AKolumny.size(); ++i) {
        const std::string& n = AKolumny[i].Name();
        if (n.size() == ANazwa.size() && std::equal(n.begin(), n.end(), ANazwa.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return i;
    }
    throw std::runtime_error("the peer's read has no column " + std::string(ANazwa));
}

// The goods as the peer reads them, by id.
inline std::map<std::string, TTowarOdczytany> TowaryOdczytane(SQLHDBC ADbc, TMOdbcTextCoding ACoding,
                                                              const char* ASqlTowary, const char* ASqlKody,
                                                              const char* ASqlStany) {
    std::map<std::string, TTowarOdczytany> towary;
    DirectOdbcTextWalk(ADbc, OdbcEncodeText(ASqlTowary, ACoding), 64,
                       [&](const std::vector<TDirectTextColumn>& k, int r) {
                           TTowarOdczytany& t = towary[TekstUtf8(k[KolumnaONazwie(k, "TowId")], r, ACoding)];
                           t.Kod = TekstUtf8(k[KolumnaONazwie(k, "Kod")], r, ACoding);
                           t.Nazwa = TekstUtf8(k[KolumnaONazwie(k, "Nazwa")], r, ACoding);
                       });
    DirectOdbcTextWalk(ADbc, OdbcEncodeText(ASqlKody, ACoding), 64,
                       [&](const std::vector<TDirectTextColumn>& k, int r) {
                           towary[TekstUtf8(k[KolumnaONazwie(k, "TowId")], r, ACoding)].Kody.push_back(
                               TekstUtf8(k[KolumnaONazwie(k, "Kod")], r, ACoding));
                       });
    DirectOdbcTextWalk(ADbc, OdbcEncodeText(ASqlStany, ACoding), 64,
                       [&](const std::vector<TDirectTextColumn>& k, int r) {
                           TSklepTowaru& s = towary[TekstUtf8(k[KolumnaONazwie(k, "TowId")], r, ACoding)]
                                                 .Sklepy[TekstUtf8(k[KolumnaONazwie(k, "NrSklepu")], r, ACoding)];
                           const char* const nazwy[] = {"StanMag", "StanMin", "StanMax", "RezerwacjaMag"};
                           for (int i = 0; i < 4; ++i)
                               s.Stany[i] = TekstUtf8(k[KolumnaONazwie(k, nazwy[i])], r, ACoding);
                       });
    return towary;
}

// An element on a line of its own: its depth (the tabs before it), its
// name and its text with XML's five entities resolved; false for any other
// line.
struct TLiniaElementu {
    size_t Glebokosc = 0;
    std::string Nazwa, Tekst;
};

inline bool LiniaElementu(const std::string& ALinia, TLiniaElementu& AElement) {
    const size_t otwarcie = ALinia.find_first_not_of('\t');
    if (otwarcie == std::string::npos || ALinia[otwarcie] != '<' || ALinia.compare(otwarcie, 2, "</") == 0)
        return false;
    const size_t koniecNazwy = ALinia.find('>', otwarcie);
    if (koniecNazwy == std::string::npos) return false;
    AElement.Glebokosc = otwarcie;
    AElement.Nazwa = ALinia.substr(otwarcie + 1, koniecNazwy - otwarcie - 1);
    const size_t zamkniecie = ALinia.find("</", koniecNazwy);
    AElement.Tekst.clear();
    if (zamkniecie == std::string::npos) return true;
    static const std::pair<std::string_view, char> encje[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (size_t i = koniecNazwy + 1; i < zamkniecie;) {
        bool encja = false;
        for (const auto& [zapis, znak] : encje)
            if (ALinia.compare(i, zapis.size(), zapis) == 0) {
                AElement.Tekst += znak;
                i += zapis.size();
                encja = true;
                break;
            }
        if (!encja) AElement.Tekst += ALinia[i++];
    }
    return true;
}

// Two figures the same as numbers (an empty or null figure is none).
inline bool TaSamaLiczba(const std::string& A, const std::string& B) {
    if (A.empty() || B.empty()) return A.empty() && B.empty();
    return std::strtod(A.c_str(), nullptr) == std::strtod(B.c_str(), nullptr);
}

// The goods items of the list files, each checked against the peer's
// reads as it ends; empty when every item agrees and the counts are the
// same, else what differs first.
inline std::string NiezgodnoscZListaTowarow(SQLHDBC ADbc, TMOdbcTextCoding ACoding, const char* ASqlTowary,
                                            const char* ASqlKody, const char* ASqlStany,
                                            const std::vector<std::string>& APlikiList) {
    const std::map<std::string, TTowarOdczytany> odczytane =
        TowaryOdczytane(ADbc, ACoding, ASqlTowary, ASqlKody, ASqlStany);
    // The depths the writer puts a goods item and its parts at.
    constexpr size_t Towar = 3, PoleTowaru = 4, PoleCzesci = 6;
    size_t zapisane = 0;
    std::string roznica;
    for (const std::string& sciezka : APlikiList) {
        std::ifstream plik(sciezka, std::ios::binary);
        std::string linia, sekcja, sklep;
        TTowarOdczytany zapisany;
        std::string id;
        const auto sprawdz = [&] {
            ++zapisane;
            const auto odczytany = odczytane.find(id);
            if (odczytany == odczytane.end()) {
                roznica = "goods item " + id + " is not among the peer's reads";
                return;
            }
            const TTowarOdczytany& o = odczytany->second;
            if (o.Kod != zapisany.Kod || o.Nazwa != zapisany.Nazwa)
                roznica = "goods item " + id + ": read " + o.Kod + " " + o.Nazwa + ", written " + zapisany.Kod + " " +
                          zapisany.Nazwa;
            else if (o.Kody != zapisany.Kody) roznica = "goods item " + id + ": its extra codes differ";
            else if (o.Sklepy.size() != zapisany.Sklepy.size())
                roznica = "goods item " + id + ": stocks of " + std::to_string(o.Sklepy.size()) + " shops read, " +
                          std::to_string(zapisany.Sklepy.size()) + " written";
            for (const auto& [nr, zapisaneStany] : zapisany.Sklepy) {
                const auto czytane = o.Sklepy.find(nr);
                for (int i = 0; roznica.empty() && i < 4; ++i)
                    if (czytane == o.Sklepy.end() || !TaSamaLiczba(czytane->second.Stany[i], zapisaneStany.Stany[i]))
                        roznica = "goods item " + id + ": the stock of shop " + nr + " differs";
            }
        };
        TLiniaElementu e;
        while (roznica.empty() && std::getline(plik, linia)) {
            if (!linia.empty() && linia.back() == '\r') linia.pop_back();
            if (linia.find_first_not_of('\t') == Towar && linia.compare(Towar, 8, "</towar>") == 0) {
                if (!id.empty()) sprawdz();
                id.clear();
                continue;
            }
            if (!LiniaElementu(linia, e)) continue;
            if (e.Glebokosc == Towar && e.Nazwa == "towar") {
                zapisany = {};
                sekcja.clear();
            } else if (e.Glebokosc == PoleTowaru) {
                sekcja = e.Nazwa;
                if (e.Nazwa == "towar_id") id = e.Tekst;
                else if (e.Nazwa == "kod") zapisany.Kod = e.Tekst;
                else if (e.Nazwa == "nazwa") zapisany.Nazwa = e.Tekst;
            } else if (e.Glebokosc == PoleCzesci && sekcja == "kody_dodatkowe" && e.Nazwa == "kod") {
                zapisany.Kody.push_back(e.Tekst);
            } else if (e.Glebokosc == PoleCzesci && sekcja == "sklepy") {
                static const char* const pola[] = {"stan_sklepu", "stan_min_sklepu", "stan_max_sklepu",
                                                   "rezerwacja_ilosci_sklepu"};
                if (e.Nazwa == "nr_sklepu") sklep = e.Tekst;
                for (int i = 0; i < 4; ++i)
                    if (e.Nazwa == pola[i]) zapisany.Sklepy[sklep].Stany[i] = e.Tekst;
            }
        }
    }
    if (roznica.empty() && zapisane != odczytane.size())
        roznica = std::to_string(zapisane) + " goods written, " + std::to_string(odczytane.size()) + " read";
    return roznica;
}

}  // namespace eksportbench
