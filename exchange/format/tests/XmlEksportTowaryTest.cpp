// The customers' and goods' lists, written from a small retail database on
// each engine: byte for byte against the hand-checked files, the goods limit
// splitting the list, the pictures inside the list and as files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "outside/business/TDmKLVListaKontrahentow.h"
#include "outside/business/TKLVTowZdjecia.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {

std::string Golden(const char* Nazwa) { return CzytajBajty(std::string(TEST_SOURCE_DIR) + "/tests/golden/" + Nazwa); }

int Uruchom(const std::string& Polecenie) { return std::system((Polecenie + " >/dev/null 2>&1").c_str()); }

bool JestXmllint() { return access("/usr/bin/xmllint", X_OK) == 0; }

std::string Hex(const std::string& Bajty) {
    static const char* const Cyfry = "0123456789abcdef";
    std::string Tekst;
    for (unsigned char c : Bajty) {
        Tekst += Cyfry[c >> 4];
        Tekst += Cyfry[c & 15];
    }
    return Tekst;
}

class ListyTowarowIKontrahentow : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        Baza->Wykonaj("insert into TowDostawca (TowId, Nr, KontrId) values (2, 0, 3), (2, 1, 4)");
        Baza->Wykonaj("update Towar set Aktywny = 0 where TowId = 2");
        Baza->Wykonaj("update Towar set TrwaPromocja = 1, MinCenaSpTILLRO = 0.123456, Skladowanie = 0 where TowId = 1");
        Baza->Wykonaj(
            "update Towar set NowoscOd = '2026-03-01 00:00:00', SledzeniePartii = 5, TypTowaru = 0 "
            "where TowId = 3");
        Baza->Wykonaj("update Kontrahent set Aktywny = 0, Staly = 2 where KontrId = 3");
        Baza->Wykonaj("update Kontrahent set Staly = 7 where KontrId = 4");
        Baza->Wykonaj("update Kontrahent set KrajId = 2 where KontrId = 2");
        Baza->Wykonaj(
            Ansi("insert into Sklep (SklepId, NrSklepu, NrSeryjny, Zmiana) values (4, 12, 'SER-12', "
                 "'2026-01-01 00:00:00')"));
        Konfig.KatExportu = Folder.Sciezka();
        Konfig.KatStanow = Folder.Sciezka();
        Konfig.NrSklepu = 1;
        Konfig.PolskieZnaki = 7;
        Konfig.SeparatorD = ',';
        Konfig.EkspCenyNetto = false;
        Konfig.EkspCeny2Miejsca = false;
        Konfig.JakEkspZdjecTowarow = 0;
        Konfig.TekstTak = "Y";
        Konfig.TekstNie = "N";
        ZbudujDefinicjeWykazow(&Definicja, true);
        Pisarz.Zegar = [] { return EncodeDate(2026, 2, 3) + EncodeTime(4, 5, 6, 0); };
        Pisarz.Inicjuj(&Definicja, &Konfig, nullptr);
        Baza->Wykazy->WczytajKonfiguracje();
    }

    // Goods 1 to 3 with stocks in both warehouses (goods 1 in warehouse 1
    // only), in shop 1 and in shop 12, one price schedule of goods 1; goods
    // 3 to be removed.
    void DodajTowary(const std::vector<int>& Idsy, const std::vector<int>& Usuwane) {
        TBrlSetOfIntegers Towary(100), DoUsuniecia(100);
        for (int Id : Idsy) Towary.Add(Id);
        for (int Id : Usuwane) DoUsuniecia.Add(Id);
        StanyWMagazynie Stany;
        auto Stan = [&](int TowId, int Miejsce, double Ilosc) {
            if (!Stany.Znajdz(TowId)) Stany.Dodaj(TowId, std::make_unique<TIndeksWlasny<StanTowaru>>());
            auto S = std::make_unique<StanTowaru>();
            S->StanMag = Ilosc;
            S->BlokadaMag = 1;
            S->StanMin = 2;
            S->StanMax = 100.5;
            S->RezerwacjaMag = 0.125;
            Stany.Znajdz(TowId)->Dodaj(Miejsce, std::move(S));
        };
        Stan(1, 1, 12.3456);
        Stan(2, 1, 3);
        Stan(2, 2, 4);
        Stan(2, 12, 5);
        Stan(3, 1, 9);
        PointerIndexIndex Promocje;
        auto P = std::make_unique<DanePromocji>();
        P->IdHarmonogramu = 7;
        P->TypHarmonogramu = 1;
        P->NazwaHarmonogramu = "Zima <50%>";
        P->WaznyOd = EncodeDate(2026, 1, 10);
        P->WaznyDo = EncodeDate(2026, 1, 20) + EncodeTime(23, 59, 0, 0);
        P->CenaDetaliczna = 10;
        P->CenaHurtowa = 9;
        P->CenaNocna = 11;
        P->CenaDodatkowa = 10.5;
        P->NajnizszaCenaDetaliczna = 8.123;
        P->DataZmiany = EncodeDate(2026, 1, 5);
        auto Harmonogramy = std::make_unique<TIndeksWlasny<DanePromocji>>();
        Harmonogramy->Dodaj(7, std::move(P));
        Promocje.Dodaj(1, std::move(Harmonogramy));
        Promocje.Dodaj(3, std::make_unique<TIndeksWlasny<DanePromocji>>());
        Pisarz.DodajTowary(Baza->Wykazy.get(), Towary, Stany, Promocje, DoUsuniecia);
    }

    void DodajKontrahentow() {
        TDmKLVListaKontrahentow Lista(nullptr, Baza->Wykazy.get(), false);
        Lista.WczytajZBazy();
        Pisarz.DodajKontrahentow(&Lista);
    }

    std::vector<std::string> Zapisz() {
        EXPECT_TRUE(Pisarz.CzySaDane());
        TStringList Nazwy;
        EXPECT_TRUE(Pisarz.ZapiszPliki(&Nazwy));
        std::vector<std::string> Pliki;
        for (int i = 0; i < Nazwy.Count(); ++i) Pliki.push_back(SystemPath(Nazwy.Strings(i)));
        return Pliki;
    }

    TFolderTestu Folder;
    std::unique_ptr<TBazaTestu> Baza;
    SkIntKLVKonfig Konfig;
    DefinicjePol Definicja;
    XmlEksport Pisarz;
};

TEST_P(ListyTowarowIKontrahentow, CustomersAndGoodsMatchTheHandCheckedListFiles) {
    struct {
        int ZestawZnakow;
        const char* Golden;
    } Przypadki[] = {{7, "towary-utf8.xml"}, {0, "towary-cp1250.xml"}};
    for (const auto& P : Przypadki) {
        SCOPED_TRACE(P.Golden);
        Konfig.PolskieZnaki = P.ZestawZnakow;
        DodajKontrahentow();
        DodajTowary({1, 2, 3}, {3});
        const auto Pliki = Zapisz();
        ASSERT_EQ(Pliki.size(), 1u);
        const std::string Tresc = CzytajBajty(Pliki[0]);
        EXPECT_EQ(Tresc, Golden(P.Golden));
        if (!JestXmllint()) continue;
        std::string Utf8 = Pliki[0];
        if (P.ZestawZnakow != 7) {
            std::string Tekst = AnsiToUtf8(Tresc);
            Tekst.replace(Tekst.find("Windows"), 7, "UTF-8");
            Utf8 += ".utf8";
            ZapiszBajty(Utf8, Tekst);
        }
        EXPECT_EQ(Uruchom("xmllint --noout '" + Utf8 + "'"), 0);
    }
}

TEST_P(ListyTowarowIKontrahentow, TheGoodsLimitSplitsTheListAndTheLaterFilesHoldOnlyGoods) {
    Baza->Wykonaj(
        "insert into Towar (TowId, Kod, Nazwa, VatId, Aktywny, Zmiana) values "
        "(4, 'T4', 'Czwarty', 1, 1, '2026-01-01 00:00:00'), (5, 'T5', 'Piąty', 1, 1, '2026-01-01 00:00:00')");
    Konfig.LimitTowarow = 2;
    DodajKontrahentow();
    DodajTowary({1, 2, 3, 4, 5}, {});
    const auto Pliki = Zapisz();
    ASSERT_EQ(Pliki.size(), 3u);
    const char* Oczekiwane[] = {"exp_wyk_0001_20260203040506_0000.xml", "exp_wyk_0001_20260203040506_0001.xml",
                                "exp_wyk_0001_20260203040506_0002.xml"};
    const int Towarow[] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Pliki[i], Folder.Plik(Oczekiwane[i]));
        const std::string Tresc = CzytajBajty(Pliki[i]);
        int Ile = 0;
        for (size_t p = Tresc.find("<towar>"); p != std::string::npos; p = Tresc.find("<towar>", p + 1)) ++Ile;
        EXPECT_EQ(Ile, Towarow[i]) << i;
        EXPECT_EQ(Tresc.find("<kontrahenci>") != std::string::npos, i == 0) << i;
        EXPECT_NE(Tresc.find("<transmisja_id>20260203040506</transmisja_id>"), std::string::npos);
        if (JestXmllint()) {
            EXPECT_EQ(Uruchom("xmllint --noout '" + Pliki[i] + "'"), 0);
        }
    }
    EXPECT_NE(CzytajBajty(Pliki[2]).find("<towar_id>5</towar_id>"), std::string::npos);
}

TEST_P(ListyTowarowIKontrahentow, EmptyListsAreRecognisedAsEmpty) {
    Baza->Wykonaj("delete from Kontrahent");
    DodajKontrahentow();
    DodajTowary({}, {});
    EXPECT_FALSE(Pisarz.CzySaDane());
}

TEST_P(ListyTowarowIKontrahentow, PicturesGoInsideAsBase64OrAsFilesByTheirSize) {
    std::string Bajty;
    for (int i = 0; i < 3000; ++i) Bajty += static_cast<char>((i * 7919 + 13) % 256);
    const std::string Duzy(3000001, 'x');
    const std::string Graniczny(3000000, 'y');
    Baza->Wykonaj("delete from TowZdjecie");
    Baza->Wykonaj("insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 0, 'maly', '.bin', '" +
                  Hex(Bajty) + "')");
    Baza->Wykonaj("insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 1, 'graniczny', '.bin', '" +
                  Hex(Graniczny) + "')");
    Baza->Wykonaj("insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 2, 'duzy', '.bin', '" +
                  Hex(Duzy) + "')");
    Baza->Wykonaj(
        "insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 3, '../poza', '.bin', 'aa')");

    // Inside the list: the exact limit still goes, one byte more does not.
    DodajTowary({1}, {});
    auto Pliki = Zapisz();
    ASSERT_EQ(Pliki.size(), 1u);
    std::string Tresc = CzytajBajty(Pliki[0]);
    const std::string Plik = Folder.Plik("maly.bin");
    ZapiszBajty(Plik, Bajty);
    ASSERT_EQ(std::system(("base64 -w0 '" + Plik + "' > '" + Plik + ".b64'").c_str()), 0);
    const std::string Base64 = CzytajBajty(Plik + ".b64");
    ASSERT_EQ(Base64.size(), 4000u);
    EXPECT_NE(Tresc.find("<nazwa>maly.bin</nazwa>\r\n\t\t\t\t\t\t<dane_binarne>" + Base64 + "</dane_binarne>"),
              std::string::npos);
    EXPECT_NE(Tresc.find("<nazwa>graniczny.bin</nazwa>"), std::string::npos);
    EXPECT_EQ(Tresc.find("<nazwa>duzy.bin</nazwa>"), std::string::npos);
    std::remove(Plik.c_str());

    // As files: every picture named, none inside, the big one saved whole;
    // a name that climbs out of the folder is named but never written.
    Konfig.JakEkspZdjecTowarow = 1;
    Konfig.WysylacDodKat = true;
    Konfig.DodKat = Folder.Plik("dodatkowy");
    DodajTowary({1}, {});
    Pliki = Zapisz();
    Tresc = CzytajBajty(Pliki[0]);
    EXPECT_EQ(Tresc.find("<dane_binarne>"), std::string::npos);
    EXPECT_NE(Tresc.find("<nazwa>duzy.bin</nazwa>"), std::string::npos);
    EXPECT_NE(Tresc.find("<nazwa>../poza.bin</nazwa>"), std::string::npos);
    EXPECT_EQ(CzytajBajty(Folder.Plik("dodatkowy/duzy.bin")), Duzy);
    EXPECT_EQ(CzytajBajty(Folder.Plik("dodatkowy/maly.bin")), Bajty);
    EXPECT_FALSE(std::filesystem::exists(Folder.Plik("poza.bin")));

    // Any other mode only names them.
    Konfig.JakEkspZdjecTowarow = 2;
    std::filesystem::remove_all(Folder.Plik("dodatkowy"));
    DodajTowary({1}, {});
    Tresc = CzytajBajty(Zapisz()[0]);
    EXPECT_NE(Tresc.find("<nazwa>maly.bin</nazwa>"), std::string::npos);
    EXPECT_EQ(Tresc.find("<dane_binarne>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Folder.Plik("dodatkowy")));
}

INSTANTIATE_TEST_SUITE_P(Silniki, ListyTowarowIKontrahentow, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
