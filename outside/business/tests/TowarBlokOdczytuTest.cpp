// The goods module's reading ahead on a demo database of both engines:
// every value a block answers is the value of the read by id of
// the same goods item (row, codes, suppliers, parameter values, product-data
// values, pictures), in an order that jumps about, with ids the database lacks, ids
// that were never announced, and a few goods given more rows than the demo
// has; dense blocks that read their range alone and sparse ones that list
// their ids; one statement per block and table; and the module's own write
// outdating its block.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/business/TKLVParametryWiseBase.h"
#include "outside/business/TKLVTowZdjecia.h"
#include "outside/business/tests/PolaczeniaTestowe.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace {

// The demo database is filled once per engine for the whole suite: it is
// the largest thing the tests here build.
std::string& WypelnionySilnik() {
    static std::string engine;
    return engine;
}

class TowarBlokOdczytuTest : public TModulyNaBazieDemo {
protected:
    // Every pattern of the demo's goods (pictures every 1,000th, suppliers,
    // parameter and product-data values every 2nd to 4th) over more than
    // three blocks; every goods item is compared.
    TowarBlokOdczytuTest() : TModulyNaBazieDemo(1600, 10) {}

    void WypelnijBaze() override {
        if (WypelnionySilnik() != GetParam()) {
            TModulyNaBazieDemo::WypelnijBaze();
            auto link = OdbcTestEngines::NewConnectedLink(GetParam());
            // What the demo lacks: codes stored out of their order, several
            // suppliers, a supplier with no customer row, several parameter
            // values and product-data values of one goods item.
            for (const char* sql :
                 {"insert into TowKod (TowId, Nr, Kod, Ilosc, Skrot, PoziomCen, PrefPlu) values "
                  "(7, 3, 'K3', 2.5, 'S3', 2, 0), (7, 1, 'K1', 0.125, 'S1', 1, 7), (7, 2, 'K2', 1e-7, '', 0, 0)",
                  "insert into TowDostawca (TowId, Nr, KontrId) values (9, 2, 3), (9, 0, 4), (9, 1, 999999)",
                  "insert into TowParametr (TowId, ParamId, Wartosc) values (9, 2, 41), (9, 3, 42)",
                  "insert into TowWartoscWB (TowId, ParamWBId, Tekst) values (11, 2, 'b'), (12, 1, 'a')",
                  "insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1001, 2, 'druga', '.jpg', "
                  "'ffd8ffe0'), (1001, 1, 'pierwsza', '.gif', '47494638')",
                  "update Towar set Nazwa = null, CenaDet = 0.1 + 0.2, NowoscOd = null where TowId = 13"})
                link->ExecSQL(sql, nullptr);
            WypelnionySilnik() = GetParam();
        }
    }

    std::vector<int> Liczby(const AnsiString& ASQL) {
        std::vector<int> values;
        TKMQuery q(nullptr);
        Baza->PowiazQuery(&q);
        q.GetSQL()->SetText(ASQL);
        q.Open();
        for (; !q.GetEof(); q.Next()) values.push_back(q.GetFields()->GetFields(0)->GetAsInteger());
        return values;
    }
    std::vector<AnsiString> KolumnyTowaru() {
        std::vector<AnsiString> names;
        TKMQuery q(nullptr);
        Baza->PowiazQuery(&q);
        q.GetSQL()->SetText("select * from Towar where TowId = 1");
        q.Open();
        for (int i = 0; i < q.GetFieldCount(); ++i) names.push_back(q.GetFields()->GetFields(i)->GetFieldName());
        return names;
    }

    // Counts the selects the session opens from now on that name ATabela
    // right after "from".
    void LiczOtwarcia(const AnsiString& ATabela, int& ALicznik) {
        TMOdbcLink* link = Baza->GetLink();
        auto adapt = link->OnQuery;
        const std::string from = std::string("from ") + ATabela + " ";
        link->OnQuery = [adapt, from, &ALicznik](TMCustomDBLink* L, AnsiString& AText, TMParams* P,
                                                 TMQueryContext AContext, const Exception* E) {
            if (AContext == qcBeforeOpen && AText.find(from) != std::string::npos) ++ALicznik;
            adapt(L, AText, P, AContext, E);
        };
    }
};

std::string Dokladnie(double AWartosc) {
    char text[32];
    snprintf(text, sizeof text, "%.17g", AWartosc);
    return text;
}

// Everything the two modules answer for their current goods item, as text:
// a difference names the goods item and the value.
std::string Odpowiedzi(TDmKLVTowar& ATowar, const std::vector<AnsiString>& AKolumny, const std::vector<int>& AParametry,
                       TDmKLVWDWykazy* AWykazy) {
    std::string out = "id " + std::to_string(ATowar.GetId()) + "\n";
    for (const AnsiString& name : AKolumny) {
        const TKLVWartoscPola& v = ATowar.Pole(name);
        char bits[2 * sizeof v.Liczba + 1];
        unsigned char raw[sizeof v.Liczba];
        std::memcpy(raw, &v.Liczba, sizeof raw);
        for (size_t i = 0; i < sizeof raw; ++i) snprintf(bits + 2 * i, 3, "%02x", raw[i]);
        out += name + " null=" + std::to_string(v.Null) + " text=" + std::to_string(v.Tekstowa) +
               " date=" + std::to_string(v.Data) + " [" + v.Tekst + "] " + bits + "\n";
    }
    for (int i = 0; i < ATowar.GetIloscKodowDodatkowych(); ++i)
        out += "code " + ATowar.GetKodyDodatkowe(i) + " " + Dokladnie(ATowar.GetIlosciWKodachDodatkowych(i)) + " " +
               ATowar.GetSkrotyKodowDodatkowych(i) + " " + std::to_string(ATowar.GetPoziomyCenKodowDodatkowych(i)) +
               " " + std::to_string(ATowar.GetPrefPluKodowDodatkowych(i)) + "\n";
    TDmKLVListaElementow* suppliers = ATowar.GetDostawcy();
    for (int i = 0; i < suppliers->GetIlosc(); ++i) {
        suppliers->SetPozycja(i);
        out += "supplier " + std::to_string(suppliers->GetId()) + " [" + suppliers->GetOpis() + "]\n";
    }
    for (int param : AParametry) {
        int value = -12345;
        if (ATowar.CzyJestWartoscParametru(param, value))
            out += "parameter " + std::to_string(param) + " = " + std::to_string(value) + "\n";
    }
    TKLVTowZdjecia* pictures = ATowar.GetZdjecia();
    pictures->WczytajZBazy(ATowar.GetId());
    for (int i = 0; i < pictures->GetIle(); ++i) {
        TKLVDlugiZasobZdjecieTowaru* picture = pictures->GetKolejne(i);
        picture->DoczytajDlugieDaneJesliJeszczeNieMa(AWykazy);
        out += "picture [" + picture->Nazwa + "] [" + picture->GetRozszerzenie() + "] " +
               std::to_string(picture->Dane.size()) + " bytes\n";
    }
    TKLVWartosciWiseBase* values = ATowar.GetWartosciWiseBase();
    for (int i = 0; i < values->GetIle(); ++i)
        out += "product data " + std::to_string(values->GetKolejna(i)->GetParamId()) + " [" +
               values->GetKolejna(i)->GetTekst() + "]\n";
    return out;
}

TEST_P(TowarBlokOdczytuTest, EveryValueOfABlockIsTheValueOfTheReadById) {
    std::vector<int> ids = Liczby("select TowId from Towar order by TowId");
    ASSERT_GE(ids.size(), 3u * TDmKLVTowar::BlokOdczytu);
    // The writer's order is its set's; a caller may announce any order, ids
    // twice, and ids the database does not hold.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(30));
    ids.insert(ids.begin() + 3, 999999);
    ids.insert(ids.begin() + 700, ids[5]);
    const std::vector<AnsiString> columns = KolumnyTowaru();
    std::vector<int> parameters = Liczby("select distinct ParamId from TowParametr");
    parameters.push_back(-1);

    TDmKLVTowar ahead(nullptr, Wykazy.get()), alone(nullptr, Wykazy.get());
    ahead.ZapowiedzOdczyty(ids);
    int compared = 0;
    for (int id : ids) {
        if (id == 999999) {
            EXPECT_THROW(ahead.Odczytaj(id), EKLVExceptionBase);
            EXPECT_THROW(alone.Odczytaj(id), EKLVExceptionBase);
            continue;
        }
        ahead.Odczytaj(id);
        alone.Odczytaj(id);
        const std::string expected = Odpowiedzi(alone, columns, parameters, Wykazy.get());
        ASSERT_EQ(Odpowiedzi(ahead, columns, parameters, Wykazy.get()), expected);
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(ids.size()) - 1);

    // An id never announced is read alone, and the block goes on serving.
    ahead.Odczytaj(7);
    alone.Odczytaj(7);
    EXPECT_EQ(Odpowiedzi(ahead, columns, parameters, Wykazy.get()),
              Odpowiedzi(alone, columns, parameters, Wykazy.get()));
    // The added rows reached the comparison, in their stored order.
    const std::string codes = Odpowiedzi(alone, columns, parameters, Wykazy.get());
    EXPECT_NE(codes.find("code K1 0.125 S1 1 7\ncode K2 "), std::string::npos) << codes;
    EXPECT_NE(codes.find("code K3 2.5 S3 2 0\n"), std::string::npos) << codes;
    alone.Odczytaj(9);
    const std::string suppliers = Odpowiedzi(alone, columns, parameters, Wykazy.get());
    const size_t second = suppliers.find("supplier 999999 []\n");
    ASSERT_NE(second, std::string::npos) << suppliers;
    EXPECT_LT(suppliers.find("supplier 4 ["), second);
    EXPECT_GT(suppliers.find("supplier 3 ["), second);
    EXPECT_NE(suppliers.find("parameter 3 = 42"), std::string::npos) << suppliers;
    alone.Odczytaj(1001);
    const std::string pictures = Odpowiedzi(alone, columns, parameters, Wykazy.get());
    EXPECT_NE(pictures.find("picture [t1001] [.png] 20 bytes\npicture [pierwsza] [.gif] 4 bytes\npicture [druga]"),
              std::string::npos)
        << pictures;
}

// A small block (an order's goods) binds its ids, padded to one of a few
// lengths by repeating one; whatever its size, ids twice and ids the
// database lacks among them, it answers as the read by id, and blocks of
// about the same size run one prepared statement.
TEST_P(TowarBlokOdczytuTest, ASmallBlockOfAnySizeAnswersAsTheReadById) {
    std::vector<int> all = Liczby("select TowId from Towar order by TowId");
    std::shuffle(all.begin(), all.end(), std::mt19937(60));
    const std::vector<AnsiString> columns = KolumnyTowaru();
    const std::vector<int> parameters = Liczby("select distinct ParamId from TowParametr");
    TDmKLVTowar ahead(nullptr, Wykazy.get()), alone(nullptr, Wykazy.get());
    size_t from = 0;
    for (const size_t size : {1u, 2u, 9u, 10u, 11u, 20u, 21u, 49u, 50u, 51u, 120u}) {
        ASSERT_LE(from + size, all.size());
        std::vector<int> ids(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(from + size));
        from += size;
        ids.push_back(ids.front());
        ids.insert(ids.begin(), 999999);
        ahead.ZapowiedzOdczyty(ids);
        for (int id : ids) {
            if (id == 999999) {
                EXPECT_THROW(ahead.Odczytaj(id), EKLVExceptionBase) << size;
                continue;
            }
            ahead.Odczytaj(id);
            alone.Odczytaj(id);
            ASSERT_EQ(Odpowiedzi(ahead, columns, parameters, Wykazy.get()),
                      Odpowiedzi(alone, columns, parameters, Wykazy.get()))
                << size << " ids";
        }
    }

    // Twenty-odd goods of another order: no statement prepared anew.
    ahead.ZapowiedzOdczyty(
        std::vector<int>(all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(from + 19)));
    ahead.Odczytaj(all[from]);
    ahead.GetIloscKodowDodatkowych();
    const int prepared = Baza->GetLink()->Statements().GetPrepareCount();
    ahead.ZapowiedzOdczyty(
        std::vector<int>(all.begin() + static_cast<long>(from + 19), all.begin() + static_cast<long>(from + 36)));
    ahead.Odczytaj(all[from + 19]);
    ahead.GetIloscKodowDodatkowych();
    EXPECT_EQ(Baza->GetLink()->Statements().GetPrepareCount(), prepared);
}

TEST_P(TowarBlokOdczytuTest, ABlockCostsOneStatementPerTableWhateverTheSizeOfTheBlock) {
    const int n = 2 * TDmKLVTowar::BlokOdczytu + 1;  // three blocks, the last of one id
    std::vector<int> ids;
    for (int id = 1; id <= n; ++id) ids.push_back(id);
    int goods = 0, codes = 0, suppliers = 0;
    LiczOtwarcia("Towar", goods);
    LiczOtwarcia("TowKod", codes);
    LiczOtwarcia("TowDostawca", suppliers);
    TDmKLVTowar ahead(nullptr, Wykazy.get());
    ahead.ZapowiedzOdczyty(ids);
    for (int id : ids) {
        ahead.Odczytaj(id);
        EXPECT_GE(ahead.GetIloscKodowDodatkowych(), 1) << id;
    }
    EXPECT_EQ(goods, 3);
    EXPECT_EQ(codes, 3);
    // A sub-table nobody asked for is not read.
    EXPECT_EQ(suppliers, 0);

    // After the announcement ends, every read is a statement of its own.
    ahead.ZapowiedzOdczyty({});
    ahead.Odczytaj(1);
    ahead.Odczytaj(2);
    EXPECT_EQ(goods, 5);
}

// A long block whose ids fill most of their range reads the range alone and
// drops the rows of goods outside the block; a sparser one lists its ids.
// Either way every value is the read by id's, also where the range holds
// goods of another block, ids the database lacks, or an id twice.
TEST_P(TowarBlokOdczytuTest, DenseAndSparseBlocksAnswerAsTheReadById) {
    const std::vector<int> all = Liczby("select TowId from Towar order by TowId");
    ASSERT_GE(all.size(), 1300u);
    const int last = all.back();
    auto run = [&](size_t AOd, size_t ADo, size_t AKrok) {
        std::vector<int> ids;
        for (size_t i = AOd; i < ADo; i += AKrok) ids.push_back(all[i]);
        return ids;
    };
    auto join = [](std::vector<int> A, const std::vector<int>& B) {
        A.insert(A.end(), B.begin(), B.end());
        return A;
    };
    std::vector<int> shuffledDense = run(0, 500, 1);
    std::shuffle(shuffledDense.begin(), shuffledDense.end(), std::mt19937(5));
    shuffledDense.insert(shuffledDense.begin() + 100, shuffledDense[7]);
    std::vector<int> lacking = run(all.size() - 450, all.size(), 1);
    for (int id = last + 1; id <= last + 50; ++id) lacking.push_back(id);
    const struct {
        const char* Name;
        std::vector<int> Ids;
        // Whether the first block names its range alone.
        bool RangeAlone;
    } cases[] = {
        {"dense, in id order, over three blocks", run(0, 1100, 1), true},
        {"dense, shuffled, an id twice", join(shuffledDense, run(500, 560, 1)), true},
        {"one id in ten left out",
         [&] {
             std::vector<int> ids;
             for (size_t i = 0; i < 1200; ++i)
                 if (i % 10 != 3) ids.push_back(all[i]);
             return ids;
         }(),
         true},
        {"every second id", run(0, 1200, 2), false},
        {"every third id", run(0, 1260, 3), false},
        // Each block's range holds the first ids of the next block.
        {"the range holding another block's ids",
         join(join(run(0, 450, 1), run(500, 550, 1)), join(run(450, 500, 1), run(550, 1000, 1))), true},
        {"ids the database lacks at the range's end", lacking, true},
    };
    const std::vector<AnsiString> columns = KolumnyTowaru();
    const std::vector<int> parameters = Liczby("select distinct ParamId from TowParametr");
    std::vector<std::string> texts;
    TMOdbcLink* link = Baza->GetLink();
    auto adapt = link->OnQuery;
    link->OnQuery = [adapt, &texts](TMCustomDBLink* L, AnsiString& AText, TMParams* P, TMQueryContext AContext,
                                    const Exception* E) {
        if (AContext == qcBeforeOpen && AText.find("from Towar where TowId ") != std::string::npos)
            texts.push_back(AText);
        adapt(L, AText, P, AContext, E);
    };
    for (const auto& c : cases) {
        TDmKLVTowar ahead(nullptr, Wykazy.get()), alone(nullptr, Wykazy.get());
        texts.clear();
        ahead.ZapowiedzOdczyty(c.Ids);
        ahead.Odczytaj(c.Ids.front());
        ASSERT_EQ(texts.size(), 1u) << c.Name;
        EXPECT_EQ(texts[0].find(" in (") == std::string::npos, c.RangeAlone) << c.Name << ": " << texts[0];
        for (int id : c.Ids) {
            if (id > last) {
                EXPECT_THROW(ahead.Odczytaj(id), EKLVExceptionBase) << c.Name;
                continue;
            }
            ahead.Odczytaj(id);
            alone.Odczytaj(id);
            ASSERT_EQ(Odpowiedzi(ahead, columns, parameters, Wykazy.get()),
                      Odpowiedzi(alone, columns, parameters, Wykazy.get()))
                << c.Name;
        }
        // One read of Towar per block, and no goods item of a block read
        // alone but those the database lacks: the reads by id are the
        // comparison's and theirs, one per id announced.
        size_t blocks = 0;
        for (size_t i = 0; i < c.Ids.size(); i += TDmKLVTowar::BlokOdczytu) ++blocks;
        EXPECT_EQ(texts.size(), blocks + c.Ids.size()) << c.Name;
    }
    link->OnQuery = adapt;
}

TEST_P(TowarBlokOdczytuTest, TheModulesOwnWriteOutdatesWhatItReadAhead) {
    TDmKLVTowar ahead(nullptr, Wykazy.get());
    ahead.ZapowiedzOdczyty({20, 21, 22});
    ahead.Odczytaj(20);
    ahead.SetNazwa("po zmianie");
    ahead.ZapiszZmiany();
    ahead.Odczytaj(20);
    EXPECT_EQ(ahead.GetNazwa(), "po zmianie");
}

// A caller that names the columns it reads gets those as a read by id gives
// them, in one statement per block, and a plain refusal for any other.
TEST_P(TowarBlokOdczytuTest, ABlockOfNamedColumnsAnswersThemAsTheReadByIdAndRefusesOthers) {
    std::vector<int> ids = Liczby("select TowId from Towar order by TowId");
    ids.resize(std::min<size_t>(ids.size(), TDmKLVTowar::BlokOdczytu + 20));
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    const std::vector<AnsiString> named = {"TowId", "Nazwa", "VatId", "CenaDet", "CenaHurt", "SledzeniePartii"};
    int goods = 0;
    LiczOtwarcia("Towar", goods);
    TDmKLVTowar ahead(nullptr, Wykazy.get()), alone(nullptr, Wykazy.get());
    ahead.ZapowiedzOdczyty(ids, "TowId, Nazwa, VatId, CenaDet, CenaHurt, SledzeniePartii");
    for (int id : ids) {
        ahead.Odczytaj(id);
        alone.Odczytaj(id);
        ASSERT_EQ(Odpowiedzi(ahead, named, {}, Wykazy.get()), Odpowiedzi(alone, named, {}, Wykazy.get()));
        EXPECT_EQ(ahead.GetNazwa(), alone.GetNazwa());
        EXPECT_EQ(ahead.GetCenaDet(), alone.GetCenaDet());
        EXPECT_THROW(ahead.GetCenaNoc(), EKLVExceptionBase) << id;
        EXPECT_THROW(ahead.GetTypTowaru(), EKLVExceptionBase) << id;
    }
    const int blocks = static_cast<int>((ids.size() + TDmKLVTowar::BlokOdczytu - 1) / TDmKLVTowar::BlokOdczytu);
    EXPECT_EQ(goods, blocks + static_cast<int>(ids.size()));
    // Announced again without a list, the goods have every column.
    ahead.ZapowiedzOdczyty(ids);
    ahead.Odczytaj(ids[0]);
    alone.Odczytaj(ids[0]);
    EXPECT_EQ(ahead.GetCenaNoc(), alone.GetCenaNoc());
    EXPECT_EQ(ahead.GetTypTowaru(), alone.GetTypTowaru());
}

INSTANTIATE_TEST_SUITE_P(Engines, TowarBlokOdczytuTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
