#pragma once
// Shared by the order import's tests: a retail database with a little demo
// data on each engine, a local exchange folder configured for the import
// (UTF-8 order files, archive copies), order files built from a complete
// valid order with single elements changed, one import run, and reads of
// what the run left in the database and in the folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/app/KonwersjaZnakow.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/import/SklIntImporter.h"
#include "platform/testsupport/TZapisLogu.h"

namespace import_test {

// One element of an order: name and text (a text of raw XML for groups).
using TElementy = std::vector<std::pair<std::string, std::string>>;

constexpr const char* Usun = "\x01";  // an override that drops the element

inline std::string Pozycja(const std::string& Towar, const std::string& Ilosc, const std::string& Cena,
                           const std::string& Reszta = "") {
    return "<pozycja_zamowienia>" + (Towar.empty() ? "" : "<towar_id>" + Towar + "</towar_id>") +
           (Ilosc.empty() ? "" : "<ilosc>" + Ilosc + "</ilosc>") +
           (Cena.empty() ? "" : "<cena_po_rabacie>" + Cena + "</cena_po_rabacie>") + Reszta + "</pozycja_zamowienia>";
}

// The complete valid order of the tests: customer 2, goods 1 (8 % VAT) at a
// gross price of 12,30 twice and goods 2 (5 %) with a gross value of 24.60.
inline TElementy ZamowieniePoprawne(int DokId) {
    return {{"dok_id", std::to_string(DokId)},
            {"numer_dokumentu", "WWW/" + std::to_string(DokId)},
            {"nr_seryjny_sklepu", "KLV-DEMO-0001"},
            {"nr_sklepu", "1"},
            {"data_zamowienia", "2026-12-01"},
            {"data_realizacji_zamowienia", "2026-12-05"},
            {"magazyn_id", "1"},
            {"uzytkownik_id", "1"},
            {"poziom_cen", "1"},
            {"platnosc_id", "1"},
            {"dokument_finansowy", "Paragon"},
            {"czy_nowy_kontrahent", "N"},
            {"kontrahent_id", "2"},
            {"opis_zamowienia", "<komentarz>Proszę dzwonić</komentarz><tekst3>drzwi od podwórza</tekst3>"},
            {"pozycje_zamowienia", Pozycja("1", "2", "12,30", "<komentarz1>czerwony</komentarz1>") +
                                       "<pozycja_zamowienia><towar_id>2</towar_id><ilosc>1</ilosc>"
                                       "<wartosc_brutto>24.60</wartosc_brutto></pozycja_zamowienia>"}};
}

// The order with some elements replaced (or dropped with Usun, or added
// at the end when the order has none of that name).
inline std::string Zamowienie(int DokId, const TElementy& Zmiany = {}) {
    TElementy elementy = ZamowieniePoprawne(DokId);
    for (const auto& [nazwa, wartosc] : Zmiany) {
        auto it = std::find_if(elementy.begin(), elementy.end(),
                               [&nazwa = nazwa](const auto& e) { return e.first == nazwa; });
        if (it == elementy.end()) elementy.emplace_back(nazwa, wartosc);
        else it->second = wartosc;
    }
    std::string xml = "<dokument_zamowienia>";
    for (const auto& [nazwa, wartosc] : elementy)
        if (wartosc != Usun) xml += "\r\n\t<" + nazwa + ">" + wartosc + "</" + nazwa + ">";
    return xml + "\r\n</dokument_zamowienia>";
}

inline std::string Plik(const std::vector<std::string>& Zamowienia, const std::string& TransmisjaId = "T1") {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<dane>\r\n<transmisja_id>" + TransmisjaId +
                      "</transmisja_id>\r\n<dokumenty_zamowien>\r\n";
    for (const auto& z : Zamowienia) xml += z + "\r\n";
    return xml + "</dokumenty_zamowien>\r\n</dane>\r\n";
}

class TImportTestu : public ::testing::TestWithParam<std::string>, protected testsupport::TZapisLogu {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        Konfig.Wczytaj(Baza->Wykazy.get());
        Konfig.KatImportu = FFolder.Sciezka();
        Konfig.KatArchiwum = FFolder.Plik("arch");
        mkdir(Konfig.KatArchiwum.c_str(), 0755);
        Konfig.KopiaDoArchiwum = true;
        Konfig.PolskieZnaki = KLV_ZNAKI_UTF8;
        // The tests' files are complete when they are put down.
        Konfig.CzasUstaleniaPlikuZamowien = 0;
        Importer = std::make_unique<SklIntImporter>(Baza->Wykazy.get(), &Konfig, Zapisuj());
        Importer->NazwaDanychDostawy = "dane_dostawy";
        Importer->NazwaDanychFaktury = "dane_faktury_vat";
    }

    // A second name in the connections file for the tests' database, as a
    // second service of its own would reach it by.
    void DodajPolaczenie(const std::string& Nazwa) const {
        const std::string polaczenia = CzytajBajty(Baza->Plik("polaczenia.ini"));
        const size_t wpis = polaczenia.find("[Test]\n");
        ASSERT_NE(wpis, std::string::npos);
        const size_t koniec = polaczenia.find("\n[", wpis + 1);
        ZapiszBajty(Baza->Plik("polaczenia.ini"),
                    polaczenia + "\n[" + Nazwa + "]\n" + polaczenia.substr(wpis + 7, koniec - wpis - 7) + "\n");
    }

    // An order file of the shop in the import folder.
    std::string Polozt(const std::string& Nazwa, const std::string& Bajty) {
        const std::string sciezka = FFolder.Plik("imp_dok_0001_" + Nazwa + ".xml");
        ZapiszBajty(sciezka, Bajty);
        return sciezka;
    }
    bool Uruchom() {
        Log.clear();
        return Importer->WykonajImport();
    }
    // The first column of the first row, as UTF-8; "<null>" or "<none>".
    std::string Wartosc(const std::string& Sql) const {
        auto w = Baza->Zapytaj(Utf8ToAnsi(Sql));
        if (w.empty()) return "<none>";
        return w[0][0] ? AnsiToUtf8(*w[0][0]) : "<null>";
    }
    int Liczba(const std::string& Sql) const { return std::stoi(Wartosc(Sql)); }
    double Kwota(const std::string& Sql) const { return std::stod(Wartosc(Sql)); }
    // The id of the document imported for a shop order id; -1 when none.
    int DokId(int ExDokId) const {
        const std::string w =
            Wartosc("select max(DokId) from Dok where TypDok = 49 and Param1 = " + std::to_string(ExDokId));
        return w == "<null>" || w == "<none>" ? -1 : std::stoi(w);
    }
    int IleZamowien() const { return Liczba("select count(*) from Dok where TypDok = 49"); }
    std::string TekstDok(int Dok, int Znaczenie) const {
        return Wartosc("select Tekst from TekstDok where DokId = " + std::to_string(Dok) +
                       " and Znaczenie = " + std::to_string(Znaczenie));
    }
    bool Jest(const std::string& Nazwa) const { return access(FFolder.Plik(Nazwa).c_str(), F_OK) == 0; }
    std::string Czytaj(const std::string& Nazwa) const { return CzytajBajty(FFolder.Plik(Nazwa)); }
    std::vector<std::string> Pliki() const {
        std::vector<std::string> nazwy;
        if (DIR* d = opendir(FFolder.Sciezka().c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') nazwy.push_back(e->d_name);
            closedir(d);
        }
        std::sort(nazwy.begin(), nazwy.end());
        return nazwy;
    }
    // Whether xmllint reads the file as well-formed XML.
    bool XmllintPrzyjmuje(const std::string& Nazwa) const {
        const std::string polecenie = "xmllint --noout '" + FFolder.Plik(Nazwa) + "' 2>/dev/null";
        return std::system(polecenie.c_str()) == 0;
    }

    TFolderTestu FFolder;
    std::unique_ptr<TBazaTestu> Baza;
    SkIntKLVKonfig Konfig;
    std::unique_ptr<SklIntImporter> Importer;
};

}  // namespace import_test
