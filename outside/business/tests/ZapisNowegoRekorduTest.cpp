// A new record's insert binds its values, and stores each column exactly as
// the same insert written with literals stores it, on both engines: the
// same stored text and (on SQLite) the same storage class, and the same
// values when a record module reads the row back. Dates with and without
// seconds and at midnight, nulls, numbers with many places and numbers met
// by integer and text columns, quotes, backslashes, letters beyond ASCII,
// the empty text and a text holding a NUL.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVElement.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/business/detail/Zapytania_p.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

// The generic record module over the document table, with nothing of its own.
class TRekordDok : public TDmKLVElement {
public:
    using TDmKLVElement::TDmKLVElement;

protected:
    AnsiString Tabela() const override { return "Dok"; }
    AnsiString PoleId() const override { return "DokId"; }
};

// One column's value: set on a record, and the literal the insert wrote
// for it before values were bound.
struct TWartosc {
    const char* Kolumna;
    std::function<void(TDmKLVElement&)> Ustaw;
    AnsiString Literal;
};

TWartosc Tekst(const char* AKolumna, const AnsiString& AWartosc) {
    return {AKolumna, [=](TDmKLVElement& R) { R.SetTekst(AKolumna, AWartosc); }, TxTools(AWartosc).ToDBField(-1)};
}

TWartosc Liczba(const char* AKolumna, double AWartosc) {
    char tekst[64];
    std::snprintf(tekst, sizeof tekst, "%.17g", AWartosc);
    return {AKolumna, [=](TDmKLVElement& R) { R.SetLiczba(AKolumna, AWartosc); }, tekst};
}

TWartosc Data(const char* AKolumna, TDateTime AWartosc) {
    return {AKolumna, [=](TDmKLVElement& R) { R.SetData(AKolumna, AWartosc); },
            TxTools(FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss", AWartosc)).ToDBField(-1)};
}

TWartosc Null(const char* AKolumna) {
    return {AKolumna, [=](TDmKLVElement& R) { R.SetNull(AKolumna); }, "null"};
}

struct TPrzypadek {
    const char* Opis;
    std::vector<TWartosc> Wartosci;
};

class ZapisNowegoRekordu : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        char wzor[] = "/tmp/klv-zapisrekordu-XXXXXX";
        ASSERT_NE(mkdtemp(wzor), nullptr);
        FFolder = wzor;
        const std::string plik = FFolder + "/polaczenia.ini";
        std::string wpis = "[Polaczenia]\nDomyslne=Test\n\n[Test]\n";
        if (Sqlite()) {
            wpis += "Silnik=sqlite\nPlik=" + OdbcTestEngines::SqliteDatabasePath() + "\n";
        } else {
            const auto& pg = OdbcTestEngines::Postgres();
            wpis += "Silnik=postgresql\nSerwer=" + pg.Host + "\nPort=" + std::to_string(pg.Port) +
                    "\nBaza=" + pg.Database + "\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n";
        }
        std::ofstream(plik, std::ios::trunc) << wpis;
        chmod(plik.c_str(), 0600);
        setenv("KELVORA_POLACZENIA", plik.c_str(), 1);
        auto link = OdbcTestEngines::NewConnectedLink(GetParam());
        const TKLVSilnik silnik = Sqlite() ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
        UsunSchemat(link.get(), silnik);
        UtworzSchemat(link.get(), silnik);
        TKLVLicznikiDemo liczniki;
        liczniki.Towary = 1;
        liczniki.Kontrahenci = 1;
        liczniki.Zamowienia = 0;
        WypelnijDanymiDemo(link.get(), silnik, liczniki);
        Baza = std::make_unique<TKLVBazaDanych>(21, "test", 0);
        Baza->PolaczBezOkna("Test", "", true);
        Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, &Biblioteki, Baza.get(), nullptr);
    }
    void TearDown() override {
        Wykazy.reset();
        Baza.reset();
        unsetenv("KELVORA_POLACZENIA");
        std::system(("rm -rf '" + FFolder + "'").c_str());
    }
    bool Sqlite() const { return GetParam() == "sqlite"; }

    // The row's columns as the engine stores them: on SQLite the storage
    // class with the text, on PostgreSQL the value's text.
    std::vector<std::string> Zapisane(int AId, const std::vector<TWartosc>& AWartosci) const {
        AnsiString kolumny;
        for (const TWartosc& w : AWartosci) {
            if (!kolumny.empty()) kolumny += ", ";
            const AnsiString k = w.Kolumna;
            kolumny += Sqlite() ? "typeof(" + k + ") || ':' || coalesce(cast(" + k + " as text), '-')"
                                : "coalesce(cast(" + k + " as text), '-')";
        }
        const auto wiersze =
            OdbcTestEngines::QueryRaw(GetParam(), "select " + kolumny + " from Dok where DokId = " + IntToStr(AId));
        std::vector<std::string> out;
        if (wiersze.size() != 1) return out;
        for (const auto& komorka : wiersze[0]) out.push_back(komorka ? *komorka : "(null)");
        return out;
    }

    std::string FFolder;
    TKLVBiblioteki Biblioteki{21};
    std::unique_ptr<TKLVBazaDanych> Baza;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
};

TEST_P(ZapisNowegoRekordu, EveryColumnIsStoredAndReadBackAsItsLiteralStoresIt) {
    const TDateTime dzien = EncodeDate(2026, 12, 1);
    const std::vector<TPrzypadek> przypadki = {
        {"dates with and without seconds, at midnight and at its last second",
         {Data("Data", dzien), Data("DataDod", dzien + EncodeTime(10, 15, 0, 0)),
          Data("DataPom", dzien + EncodeTime(10, 15, 37, 0)), Data("DataKursu", dzien + EncodeTime(23, 59, 59, 0)),
          Tekst("NrDok", "daty")}},
        {"nulls in every kind of column",
         {Null("Data"), Null("Netto"), Null("Opcja1"), Null("NrDokUzytkownika"), Tekst("NrDok", "nulle")}},
        {"numbers with many places",
         {Liczba("Netto", 0.1 + 0.2), Liczba("Brutto", 123456789.12345679), Liczba("Kurs", 1e-7),
          Liczba("RabatProcentowy", 2.675), Liczba("DoZaplaty", 1e20), Liczba("Podatek", -0.0),
          Liczba("Razem", -12.300000000000001), Tekst("NrDok", "liczby")}},
        {"numbers met by integer and text columns",
         {Liczba("Opcja1", 5), Liczba("Opcja3", 2.5), Liczba("PoziomCen", -3.5), Liczba("NrDokUzytkownika", 12.25),
          Liczba("NrTabeli", 7), Tekst("NrDok", "calkowite")}},
        {"texts with quotes, backslashes and letters beyond ASCII",
         {Tekst("NrDok", "O'Brien ''x'' \"y\""), Tekst("NrDokUzytkownika", "C:\\dok\\1 \\' \\\\"),
          Tekst("NrTabeli", Ansi("Zażółć gęślą jaźń"))}},
        {"the empty text, blanks, a text holding a NUL and texts of digits",
         {Tekst("NrDok", ""), Tekst("NrDokUzytkownika", std::string("a\0b", 3)), Tekst("NrTabeli", "  "),
          Tekst("Netto", "12.5"), Tekst("Opcja1", "7")}},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        // Twice each: the second insert of a shape runs the kept statement.
        for (int raz = 0; raz < 2; ++raz) {
            TRekordDok rekord(nullptr, Wykazy.get());
            rekord.OtworzNowy();
            AnsiString kolumny;
            AnsiString literaly;
            for (const TWartosc& w : p.Wartosci) {
                w.Ustaw(rekord);
                kolumny += (kolumny.empty() ? "" : ", ") + AnsiString(w.Kolumna);
                literaly += (literaly.empty() ? "" : ", ") + w.Literal;
            }
            rekord.ZapiszZmiany();
            const int zLiteralami = Baza->WstawZNowymId("Dok", "DokId", kolumny, literaly);
            ASSERT_GT(rekord.GetId(), 0);
            ASSERT_NE(rekord.GetId(), zLiteralami);
            const std::vector<std::string> zapisane = Zapisane(rekord.GetId(), p.Wartosci);
            ASSERT_EQ(zapisane.size(), p.Wartosci.size());
            EXPECT_EQ(zapisane, Zapisane(zLiteralami, p.Wartosci));

            TRekordDok zwiazany(nullptr, Wykazy.get());
            zwiazany.Odczytaj(rekord.GetId());
            TRekordDok literalny(nullptr, Wykazy.get());
            literalny.Odczytaj(zLiteralami);
            for (const TWartosc& w : p.Wartosci) {
                SCOPED_TRACE(w.Kolumna);
                const TKLVWartoscPola& a = zwiazany.Pole(w.Kolumna);
                const TKLVWartoscPola& b = literalny.Pole(w.Kolumna);
                EXPECT_EQ(a.Null, b.Null);
                EXPECT_EQ(a.Tekstowa, b.Tekstowa);
                EXPECT_EQ(a.Data, b.Data);
                EXPECT_EQ(a.Tekst, b.Tekst);
                EXPECT_EQ(a.Liczba, b.Liczba);
            }
        }
    }
    // What a date-time column holds: the literal's text, never with the
    // milliseconds of a bound date-time.
    TRekordDok rekord(nullptr, Wykazy.get());
    rekord.OtworzNowy();
    rekord.SetData("Data", dzien + EncodeTime(10, 15, 0, 0));
    rekord.ZapiszZmiany();
    EXPECT_EQ(Zapisane(rekord.GetId(), {Data("Data", 0)}),
              std::vector<std::string>{Sqlite() ? "text:2026-12-01 10:15:00" : "2026-12-01 10:15:00"});
}

// Records of the same columns whose values differ in kind (the empty text,
// a text, a null, a number), one after another: each kind pattern is an
// insert of its own, a pattern met before takes its kept statement, and
// every value lands in its own column, however many empty texts (which bind
// nothing) come before it.
TEST_P(ZapisNowegoRekordu, RecordsOfTheSameColumnsInEveryPatternOfKindsStoreEachValueInItsColumn) {
    struct TRekord {
        const char* NrDok;
        const char* NrDokUzytkownika;
        bool NrTabeliNull;
        double Netto;
    };
    const std::vector<TRekord> rekordy = {
        {"a", "b", false, 1.5}, {"", "c", false, 2.5}, {"d", "", false, 3.5},  {"", "", false, 4.5},
        {"e", "f", true, 5.5},  {"", "g", true, 6.5},  {"h", "i", false, 7.5}, {"", "", true, 8.5},
        {"", "j", false, 9.5},  {"k", "", true, 10.5},
    };
    for (int raz = 0; raz < 2; ++raz)
        for (size_t i = 0; i < rekordy.size(); ++i) {
            const TRekord& r = rekordy[i];
            SCOPED_TRACE(std::to_string(raz) + "/" + std::to_string(i));
            const AnsiString tabela = "t" + IntToStr(static_cast<int>(i));
            TRekordDok rekord(nullptr, Wykazy.get());
            rekord.OtworzNowy();
            rekord.SetTekst("NrDok", r.NrDok);
            rekord.SetTekst("NrDokUzytkownika", r.NrDokUzytkownika);
            if (r.NrTabeliNull) rekord.SetNull("NrTabeli");
            else rekord.SetTekst("NrTabeli", tabela);
            rekord.SetLiczba("Netto", r.Netto);
            rekord.ZapiszZmiany();
            const std::vector<std::string> zapisane = Zapisane(
                rekord.GetId(),
                {Tekst("NrDok", ""), Tekst("NrDokUzytkownika", ""), Tekst("NrTabeli", ""), Liczba("Netto", 0)});
            const auto tekst = [&](const std::string& AWartosc) { return Sqlite() ? "text:" + AWartosc : AWartosc; };
            char netto[32];
            std::snprintf(netto, sizeof netto, "%g", r.Netto);
            ASSERT_EQ(zapisane.size(), 4u);
            EXPECT_EQ(zapisane[0], tekst(r.NrDok));
            EXPECT_EQ(zapisane[1], tekst(r.NrDokUzytkownika));
            EXPECT_EQ(zapisane[2], r.NrTabeliNull ? (Sqlite() ? "null:-" : "-") : tekst(tabela));
            EXPECT_EQ(zapisane[3], Sqlite() ? "real:" + std::string(netto) : std::string(netto));
        }
    // A record of fewer columns after them, one named in other letters:
    // it stores those alone.
    TRekordDok rekord(nullptr, Wykazy.get());
    rekord.OtworzNowy();
    rekord.SetTekst(" nrdok ", "sam");
    rekord.ZapiszZmiany();
    const std::vector<std::string> zapisane = Zapisane(
        rekord.GetId(), {Tekst("NrDok", ""), Tekst("NrDokUzytkownika", ""), Tekst("NrTabeli", ""), Liczba("Netto", 0)});
    const std::string brak = Sqlite() ? "null:-" : "-";
    EXPECT_EQ(zapisane, (std::vector<std::string>{Sqlite() ? "text:sam" : "sam", brak, brak, brak}));
}

// The rows of documents of every shape (how many rows, which values are the
// empty text) go through kept multi-row inserts, each shape its own: a
// document of a shape met before takes that shape's statement, never one of
// another shape, and every value is stored where it belongs.
TEST_P(ZapisNowegoRekordu, EachShapeOfADocumentsRowsRunsItsOwnInsert) {
    OdbcTestEngines::DropTable(GetParam(), "KsztaltWierszy");
    Baza->GetLink()->ExecSQL("create table KsztaltWierszy (Nr integer, Nazwa varchar(20), Opis varchar(20))", nullptr);
    struct TWiersz {
        int Nr;
        const char* Nazwa;
        const char* Opis;
    };
    const std::vector<std::vector<TWiersz>> dokumenty = {
        {{1, "a", "x"}, {2, "b", "y"}},
        {{3, "", "x"}, {4, "c", ""}},
        {{5, "d", "y"}, {6, "", ""}},
        {{7, "e", "z"}},
        {{8, "f", "w"}, {9, "g", "v"}},
        {{10, "", "u"}, {11, "h", ""}},
        {{12, "i", ""}, {13, "", "t"}},
        {{14, "", ""}},
        {{15, "j", "s"}},
    };
    klv_detail::TZapytaniaWstawiania zapytania;
    std::string oczekiwane;
    for (const auto& dokument : dokumenty) {
        klv_detail::TWstawianieWierszy wiersze(Baza.get(), &zapytania, "KsztaltWierszy", "Nr, Nazwa, Opis");
        for (const TWiersz& w : dokument) {
            wiersze.NowyWiersz();
            wiersze.Int("Nr", w.Nr);
            wiersze.Tekst("Nazwa", w.Nazwa);
            wiersze.Tekst("Opis", w.Opis);
            oczekiwane += std::to_string(w.Nr) + ":" + w.Nazwa + ":" + w.Opis + " ";
        }
        wiersze.Wyslij();
    }
    std::string zapisane;
    for (const auto& w : OdbcTestEngines::QueryRaw(GetParam(),
                                                   "select Nr, coalesce(Nazwa, '-'), coalesce(Opis, '-') from "
                                                   "KsztaltWierszy order by Nr"))
        zapisane += *w.at(0) + ":" + *w.at(1) + ":" + *w.at(2) + " ";
    EXPECT_EQ(zapisane, oczekiwane);
}

// A new document's shops: one row each, of that document alone, whatever
// number of shops the documents before it on the hub had; a document read
// back and saved again writes none.
TEST_P(ZapisNowegoRekordu, ANewDocumentStoresOneShopRowForEachOfItsShops) {
    const std::vector<std::vector<int>> sklepy = {{1}, {}, {1, 2, 3}, {2}, {3, 1}, {1}};
    std::vector<int> dokumenty;
    for (const auto& lista : sklepy) {
        TDmKLVDokument dok(nullptr, Wykazy.get());
        dok.OtworzNowy();
        dok.SetTypDok(49);
        for (int sklep : lista) dok.GetSklepIdsy()->Add(sklep);
        dok.ZapiszZmiany();
        dokumenty.push_back(dok.GetId());
    }
    {
        TDmKLVDokument dok(nullptr, Wykazy.get());
        dok.Odczytaj(dokumenty[2]);
        dok.SetNrDok("ZMIANA");
        dok.ZapiszZmiany();
    }
    const auto zapisane = [&](int ADokId) {
        std::vector<int> out;
        for (const auto& w : OdbcTestEngines::QueryRaw(GetParam(), "select SklepId from DokSklep where DokId = " +
                                                                       std::to_string(ADokId) + " order by SklepId"))
            out.push_back(std::stoi(*w.at(0)));
        return out;
    };
    for (size_t i = 0; i < sklepy.size(); ++i) {
        std::vector<int> oczekiwane = sklepy[i];
        std::sort(oczekiwane.begin(), oczekiwane.end());
        EXPECT_EQ(zapisane(dokumenty[i]), oczekiwane) << "document " << i;
    }
}

// A document's texts: a new one stores them with no delete before (its id
// is new), one read back and saved again replaces them by meaning, and the
// texts of one document never touch another's.
TEST_P(ZapisNowegoRekordu, ADocumentsTextsAreStoredNewWithoutADeleteAndReplacedWhenSavedAgain) {
    TMOdbcLink* link = Baza->GetLink();
    const auto adapt = link->OnQuery;
    int usuniecia = 0;
    link->OnQuery = [&](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext C, const Exception* E) {
        if (adapt) adapt(L, AText, P, C, E);
        if (C == qcBeforeExecute && AText.rfind("delete from TekstDok", 0) == 0) ++usuniecia;
    };
    const auto teksty = [&](int ADokId) {
        std::vector<std::string> out;
        for (const auto& w : OdbcTestEngines::QueryRaw(
                 GetParam(), "select Znaczenie, Tekst from TekstDok where DokId = " + std::to_string(ADokId) +
                                 " order by Znaczenie"))
            out.push_back(*w.at(0) + "=" + *w.at(1));
        return out;
    };
    const struct {
        const char* Opis;
        int Dokument;  // -1: a new one; else the index of one stored by an earlier step
        std::vector<std::pair<int, const char*>> Teksty;
        int Usuniecia;
        std::vector<std::string> Zapisane;
    } kroki[] = {
        {"a new document", -1, {{1, "pierwszy"}, {16, "obcy"}}, 0, {"1=pierwszy", "16=obcy"}},
        {"a second new document", -1, {{1, "drugi"}}, 0, {"1=drugi"}},
        {"the first saved again", 0, {{16, "zmieniony"}, {5, "nowy"}}, 1, {"1=pierwszy", "5=nowy", "16=zmieniony"}},
        {"the second saved again", 1, {{1, "drugi bis"}}, 1, {"1=drugi bis"}},
    };
    std::vector<int> dokumenty;
    for (const auto& k : kroki) {
        SCOPED_TRACE(k.Opis);
        usuniecia = 0;
        TDmKLVDokument dok(nullptr, Wykazy.get());
        if (k.Dokument < 0) {
            dok.OtworzNowy();
            dok.SetTypDok(49);
        } else {
            dok.Odczytaj(dokumenty.at(k.Dokument));
        }
        for (const auto& [znaczenie, tekst] : k.Teksty) dok.SetTekst(znaczenie, tekst);
        ASSERT_NO_THROW(dok.ZapiszZmiany());
        if (k.Dokument < 0) {
            // The id the insert handed back is the row's own.
            const auto ostatni = OdbcTestEngines::QueryRaw(GetParam(), "select max(DokId) from Dok");
            EXPECT_EQ(*ostatni.at(0).at(0), std::to_string(dok.GetId()));
            dokumenty.push_back(dok.GetId());
        }
        EXPECT_EQ(usuniecia, k.Usuniecia);
        EXPECT_EQ(teksty(dok.GetId()), k.Zapisane);
    }
    link->OnQuery = adapt;
    EXPECT_EQ(teksty(dokumenty[0]), (std::vector<std::string>{"1=pierwszy", "5=nowy", "16=zmieniony"}));
}

INSTANTIATE_TEST_SUITE_P(Silniki, ZapisNowegoRekordu, testing::Values("sqlite", "postgresql"));

}  // namespace
