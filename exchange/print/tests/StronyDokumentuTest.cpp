// The parties a printout reads beside its stored document, on SQLite and on
// PostgreSQL: whose personal data may print, the payer that falls back to
// the customer, the parties a correction corrects and which of their halves
// print, the company, the cash desk and the bank account, and a shop's copy
// naming the shop's copies of them.
#include <string>
#include <vector>

#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "outside/business/TDmKLVKasa.h"
#include "outside/business/TDmKLVKontoBankowe.h"
#include "outside/business/TDmKLVKontoBankoweKontr.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVMagazyn.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVUzytkownik.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVReplikacjaSklepu.h"

using namespace wydruktest;

namespace {

class StronyDokumentu : public TWydrukBazy {
protected:
    // A module over ADok with its records read; it lives as long as the test.
    TDmKLVWydrukDok& Wczytany(TDmKLVDokument* ADok) {
        Moduly.push_back(std::make_unique<TDmKLVWydrukDok>(ADok, false));
        Moduly.back()->WczytajDaneDokumentu();
        return *Moduly.back();
    }
    void TearDown() override {
        Moduly.clear();
        TWydrukBazy::TearDown();
    }
    // Shop AShop's copy ASklepDokId as the printout receives it.
    TDmKLVDokument* KopiaSklepu(int ASklep, int ASklepDokId) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OdczytajKopieZeSklepu(ASklep, ASklepDokId, false);
        return d;
    }
    // AText as the module prints it.
    static std::string Wydrukowany(TDmKLVWydrukDok& AModul, const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }
    std::vector<std::unique_ptr<TDmKLVWydrukDok>> Moduly;
};

TEST_P(StronyDokumentu, APersonsDataPrintOnlyWhenTheRuleAllowsIt) {
    Sesja->Exec("update Kontrahent set OsobaFizyczna = 0 where KontrId = 2");
    Sesja->Exec("update Kontrahent set OsobaFizyczna = 1 where KontrId = 3");
    struct TPrzypadek {
        int KontrId;
        bool Prawo268;
        bool Pokaz;
    } przypadki[] = {
        {2, false, true},   // a company always
        {3, true, true},    // a natural person for a user with right 268
        {3, false, false},  // and for no one else
        {-1, false, true},  // nobody to hide
    };
    for (const TPrzypadek& p : przypadki) {
        Wykazy->BazaDanych->Uprawnienia = TKLVUprawnienia();
        if (!p.Prawo268) Wykazy->BazaDanych->Uprawnienia.Odbierz(268);
        TDmKLVDokument* d = ZapisanyDokument(33, [&](TDmKLVDokument& ADok) { ADok.SetKontrId(p.KontrId); });
        const TDmKLVWydrukDok& m = Wczytany(d);
        EXPECT_EQ(m.FPokazKontrahenta, p.Pokaz) << p.KontrId << " " << p.Prawo268;
        EXPECT_EQ(m.FPokazPlatnika, p.Pokaz) << p.KontrId << " " << p.Prawo268;
    }
    // An erased person never prints, whatever the rights.
    TDmKLVKontrahent zapomniany(nullptr, Wykazy);
    zapomniany.OtworzNowy();
    zapomniany.SetInt("Zapomniany", 1);
    EXPECT_FALSE(Wczytany(nullptr).CzyPokazacDaneOsoby(zapomniany));
}

TEST_P(StronyDokumentu, WithoutAPayerTheCustomerIsThePayer) {
    const TDmKLVWydrukDok& bez = Wczytany(ZapisanyDokument(33, [](TDmKLVDokument& ADok) { ADok.SetKontrId(2); }));
    ASSERT_NE(bez.FPlatnik, nullptr);
    EXPECT_EQ(bez.FPlatnik, bez.FKontrahent);
    const TDmKLVWydrukDok& z = Wczytany(ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetPlatnikId(3);
    }));
    ASSERT_NE(z.FPlatnik, nullptr);
    EXPECT_EQ(z.FPlatnik->GetId(), 3);
    EXPECT_EQ(z.FKontrahent->GetId(), 2);
}

TEST_P(StronyDokumentu, TheExternalCustomerIsTheOneTheDocumentNamesElseTheIssuer) {
    const struct {
        int ExtKontrId;
        int Oczekiwany;  // -1: the issuer
    } przypadki[] = {{3, 3}, {2, 2}, {-1, -1}};
    for (const auto& p : przypadki) {
        const TDmKLVWydrukDok& m = Wczytany(ZapisanyDokument(33, [&](TDmKLVDokument& ADok) {
            ADok.SetKontrId(2);
            ADok.SetExtKontrId(p.ExtKontrId);
        }));
        ASSERT_NE(m.FExtKontrahent, nullptr) << p.ExtKontrId;
        if (p.Oczekiwany < 0) {
            EXPECT_NE(m.FExtKontrahent, m.FSklep);
            EXPECT_EQ(S(m.FExtKontrahent->GetNazwa()), S(m.FSklep->GetNazwa()));
            EXPECT_FALSE(S(m.FExtKontrahent->GetNazwa()).empty());
        } else {
            EXPECT_EQ(m.FExtKontrahent->GetId(), p.Oczekiwany);
            EXPECT_NE(m.FExtKontrahent, m.FSklep);
        }
    }
}

TEST_P(StronyDokumentu, ACorrectionNamesThePartiesItCorrectsAndWhichHalvesPrint) {
    TDmKLVDokument* faktura = ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetTekst(88, "Stara Nazwa");
        ADok.SetTekst(93, "111-11-11-111");
    });
    const struct {
        const char* Tekst140;
        bool Odbiorca, Platnik;
    } przypadki[] = {
        {"", false, false}, {"1", false, true},   {"0;1", true, true},
        {"x", true, false}, {"1;x", false, true}, {" 1 ; 0 ", true, true},
    };
    for (const auto& p : przypadki) {
        TDmKLVDokument* korekta = ZapisanyDokument(34, [&](TDmKLVDokument& ADok) {
            ADok.SetKontrId(2);
            ADok.SetInt("PoprzedniDokId", faktura->GetId());
            ADok.SetTekst(140, p.Tekst140);
        });
        const TDmKLVWydrukDok& m = Wczytany(korekta);
        EXPECT_EQ(m.FKorektaDanychOdbiorcy, p.Odbiorca) << p.Tekst140;
        EXPECT_EQ(m.FKorektaDanychPlatnika, p.Platnik) << p.Tekst140;
        ASSERT_NE(m.FKontrahentKorygowany, nullptr);
        EXPECT_EQ(S(m.FKontrahentKorygowany->GetNazwa()), "Stara Nazwa");
        // The corrected invoice kept no payer data: its payer was its customer.
        ASSERT_NE(m.FPlatnikKorygowany, nullptr);
        EXPECT_EQ(S(m.FPlatnikKorygowany->GetNIP()), "111-11-11-111");
    }
    TDmKLVDokument* zPlatnikiem = ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
        ADok.SetTekst(88, "Odbiorca");
        ADok.SetTekst(157, "Platnik");
    });
    const TDmKLVWydrukDok& m = Wczytany(
        ZapisanyDokument(34, [&](TDmKLVDokument& ADok) { ADok.SetInt("PoprzedniDokId", zPlatnikiem->GetId()); }));
    EXPECT_EQ(S(m.FKontrahentKorygowany->GetNazwa()), "Odbiorca");
    EXPECT_EQ(S(m.FPlatnikKorygowany->GetNazwa()), "Platnik");
    // A document that corrects nothing names no corrected parties.
    const TDmKLVWydrukDok& zwykly = Wczytany(faktura);
    EXPECT_EQ(zwykly.FKontrahentKorygowany, nullptr);
    EXPECT_FALSE(zwykly.FKorektaDanychOdbiorcy || zwykly.FKorektaDanychPlatnika);
}

TEST_P(StronyDokumentu, TheCompanyTheCashDeskAndTheBankAccountAreRead) {
    Sesja->Exec("insert into Kasa (KasaId, Numer, Nazwa) values (4, 2, 'Kasa przy wejsciu')");
    Sesja->Exec("insert into Bank (BankId, NrRozliczeniowy, Nazwa, Adres) values (8, '10901014', 'Bank Testowy', '')");
    Sesja->Exec(
        "insert into KontoBankowe (KontoId, Numer, Nazwa, Typ, BankId) values (5, 'PL61109010140000071219812874', "
        "'rachunek', 0, 8)");
    const TDmKLVWydrukDok& m = Wczytany(ZapisanyDokument(33, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetInt("KasaId", 4);
        ADok.SetInt("KBId", 5);
    }));
    ASSERT_NE(m.FFirma, nullptr);
    EXPECT_EQ(S(m.FFirma->GetNazwa()), "Sklep Demo");
    ASSERT_NE(m.FKasa, nullptr);
    EXPECT_EQ(m.FKasa->GetNumer(), 2);
    ASSERT_NE(m.FKontoBankowe, nullptr);
    EXPECT_EQ(S(m.FKontoBankowe->GetNazwa()), "rachunek");
    ASSERT_NE(m.FBank, nullptr);
    EXPECT_EQ(S(m.FBank->GetNazwa()), "Bank Testowy");
    // A document naming none leaves them absent.
    const TDmKLVWydrukDok& bez = Wczytany(ZapisanyDokument(33, [](TDmKLVDokument&) {}));
    EXPECT_EQ(bez.FKasa, nullptr);
    EXPECT_EQ(bez.FKontoBankowe, nullptr);
    EXPECT_EQ(bez.FBank, nullptr);
}

// A shop's copy names its user by the shop's own id: the shop's copy of
// that user prints, never the head office's user of the same id.
TEST_P(StronyDokumentu, AShopsCopyReadsTheShopsCopyOfItsUser) {
    Sesja->Exec(
        "insert into Uzytkownik (UzId, Login, Nazwisko, NrKasjera, Aktywny) values (12, 'c', 'Centrala', '1', 1)");
    Sesja->Exec(
        "insert into SklepUzytkownik (SklepId, SklepUzId, Login, Nazwisko, NrKasjera) values "
        "(3, 12, 'sprzedawca', 'Nowak', '7'), (4, 12, 'inny', 'Inny sklep', '8')");
    Sesja->Exec(
        "insert into SklepDok (SklepId, SklepDokId, TypDok, NrDok, Data, KontrId, UzId) values "
        "(3, 80, 33, 'FV/80', '2026-06-10 00:00:00', 2, 12), (3, 81, 33, 'FV/81', '2026-06-10 00:00:00', 2, null)");
    const struct {
        int SklepDokId;
        const char* Uzytkownik;  // nullptr: none
    } przypadki[] = {{80, "Nowak"}, {81, nullptr}};
    for (const auto& p : przypadki) {
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OdczytajKopieZeSklepu(3, p.SklepDokId, false);
        const TDmKLVWydrukDok& m = Wczytany(d);
        if (p.Uzytkownik == nullptr) {
            EXPECT_EQ(m.FUzytkownik, nullptr) << p.SklepDokId;
            continue;
        }
        ASSERT_NE(m.FUzytkownik, nullptr) << p.SklepDokId;
        EXPECT_EQ(S(m.FUzytkownik->GetNazwisko()), p.Uzytkownik);
        EXPECT_EQ(m.FUzytkownik->GetSklepIdKopii(), 3);
    }
    // A user the shop never sent is an error of the reading, as for the
    // head office's own documents.
    Sesja->Exec("update SklepDok set UzId = 13 where SklepId = 3 and SklepDokId = 80");
    TDmKLVDokument* bezKopii = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
    bezKopii->OdczytajKopieZeSklepu(3, 80, false);
    EXPECT_ANY_THROW(Wczytany(bezKopii));
}

// Its warehouse likewise: the shop's copy of it, by the shop's own id.
TEST_P(StronyDokumentu, AShopsCopyReadsTheShopsCopyOfItsWarehouse) {
    Sesja->Exec("insert into Magazyn (MagId, Nazwa, Aktywny) values (15, 'Centralny', 1)");
    Sesja->Exec(
        "insert into SklepMagazyn (SklepId, SklepMagId, Nazwa) values (3, 15, 'Zaplecze sklepu'), "
        "(4, 15, 'Inny sklep')");
    Sesja->Exec(
        "insert into SklepDok (SklepId, SklepDokId, TypDok, NrDok, Data, KontrId, MagId) values "
        "(3, 90, 33, 'FV/90', '2026-06-10 00:00:00', 2, 15), (3, 91, 33, 'FV/91', '2026-06-10 00:00:00', 2, null), "
        "(3, 92, 33, 'FV/92', '2026-06-10 00:00:00', 2, 16)");
    const struct {
        int SklepDokId;
        const char* Magazyn;  // nullptr: none; "!": the reading fails
    } przypadki[] = {
        {90, "Zaplecze sklepu"}, {91, nullptr}, {92, "!"},  // a warehouse the shop never sent, as for the user
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.SklepDokId);
        TDmKLVDokument* d = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        d->OdczytajKopieZeSklepu(3, p.SklepDokId, false);
        if (p.Magazyn != nullptr && std::string(p.Magazyn) == "!") {
            EXPECT_ANY_THROW(Wczytany(d));
            continue;
        }
        const TDmKLVWydrukDok& m = Wczytany(d);
        if (p.Magazyn == nullptr) {
            EXPECT_EQ(m.FMagazyn, nullptr);
            continue;
        }
        ASSERT_NE(m.FMagazyn, nullptr);
        EXPECT_EQ(S(m.FMagazyn->GetNazwa()), p.Magazyn);
        EXPECT_EQ(m.FMagazyn->GetSklepIdKopii(), 3);
    }
}

// The head office's cash desk 4 and account 5 (at bank 8), and shops 3
// and 4 each with a copy of its own under the same ids.
void CentralaISklepyZKasaIKontem(eksporttest::TSesjaEksportu& ASesja) {
    ASesja.Exec("insert into Kasa (KasaId, Numer, Nazwa) values (4, 2, 'Kasa centrali')");
    ASesja.Exec(
        "insert into Bank (BankId, NrRozliczeniowy, Nazwa, Adres) values (8, '10901014', 'Bank Centrali', 'C')");
    ASesja.Exec(
        "insert into KontoBankowe (KontoId, Numer, Nazwa, Typ, BankId) values "
        "(5, 'PL61109010140000071219812874', 'rachunek centrali', 0, 8), (6, 'PL10', 'tylko w centrali', 0, 8)");
    ASesja.Exec("insert into SklepKasa (SklepId, SklepKasaId, Numer, Nazwa) values (3, 4, 7, 'K7'), (4, 4, 9, 'K9')");
    ASesja.Exec(
        "insert into SklepBank (SklepId, SklepBankId, NrRozliczeniowy, Nazwa, Adres) values "
        "(3, 8, '11402004', 'Bank Sklepu', 'Sklepowa 3'), (4, 8, '11402004', 'Bank Innego Sklepu', 'Inna 4')");
    ASesja.Exec(
        "insert into SklepKontoBankowe (SklepId, SklepKontoId, Numer, Nazwa, Typ, BankId) values "
        "(3, 5, 'pl27 1140-2004 0000 3002 0135 5387', 'rachunek sklepu', 1, 8), "
        "(4, 5, 'PL83101010230000261395100000', 'rachunek innego sklepu', 0, 8), "
        "(3, 7, 'PL44', 'bez banku', 0, null), (4, 9, 'PL55', 'tylko w innym sklepie', 0, 8)");
}

// A shop's copy names its cash desk and bank account by the shop's own ids:
// the shop's copies print, with the bank the shop's copy of the account
// names, never the head office's nor another shop's of those ids. An
// account the shop never sent prints as none, and so does its bank.
TEST_P(StronyDokumentu, AShopsCopyPrintsTheShopsCopyOfItsCashDeskAndBankAccount) {
    CentralaISklepyZKasaIKontem(*Sesja);
    Sesja->Exec(
        "insert into SklepDok (SklepId, SklepDokId, TypDok, NrDok, Data, KontrId, KasaId, KBId) values "
        "(3, 100, 33, 'FV/100', '2026-06-10 00:00:00', 2, 4, 5), "
        "(3, 101, 33, 'FV/101', '2026-06-10 00:00:00', 2, 4, 6), "
        "(3, 102, 33, 'FV/102', '2026-06-10 00:00:00', 2, null, null), "
        "(3, 103, 33, 'FV/103', '2026-06-10 00:00:00', 2, null, 7), "
        "(3, 104, 33, 'FV/104', '2026-06-10 00:00:00', 2, null, 9)");
    const char* tekst = "%NrKasy|%NrKontaBankowego|%NazwaKontaBankowego|%TypKontaBankowego|%NazwaBanku, %AdresBanku";
    const struct {
        int SklepDokId;  // -1: the head office's own document naming 4 and 5
        const char* Wydruk;
    } przypadki[] = {
        {-1, "2|PL61 1090 1014 0000 0712 1981 2874|rachunek centrali|rachunek bieżący|Bank Centrali, C"},
        {100, "7|PL27 1140 2004 0000 3002 0135 5387|rachunek sklepu|rachunek VAT|Bank Sklepu, Sklepowa 3"},
        {101, "7||||, "},  // only the head office has account 6
        {102, "||||, "},
        {103, "|PL44|bez banku|rachunek bieżący|, "},  // the shop's account names no bank
        {104, "||||, "},                               // only shop 4 has account 9
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.SklepDokId);
        TDmKLVDokument* d = p.SklepDokId < 0 ? ZapisanyDokument(33,
                                                                [](TDmKLVDokument& ADok) {
                                                                    ADok.SetKontrId(2);
                                                                    ADok.SetInt("KasaId", 4);
                                                                    ADok.SetInt("KBId", 5);
                                                                })
                                             : KopiaSklepu(3, p.SklepDokId);
        TDmKLVWydrukDok& m = Wczytany(d);
        EXPECT_EQ(Wydrukowany(m, tekst), p.Wydruk);
        if (p.SklepDokId == 101 || p.SklepDokId == 104) {
            EXPECT_EQ(m.FKontoBankowe, nullptr);
            EXPECT_EQ(m.FBank, nullptr);
        }
        if (p.SklepDokId == 100) {
            ASSERT_NE(m.FBank, nullptr);
            EXPECT_EQ(m.FBank->GetSklepIdKopii(), 3);
        }
    }
    // A cash desk the shop never sent is an error of the reading, as for
    // its user and warehouse.
    Sesja->Exec("update SklepDok set KasaId = 5 where SklepId = 3 and SklepDokId = 102");
    EXPECT_ANY_THROW(Wczytany(KopiaSklepu(3, 102)));
}

// The shop's replication sends with its copy of a document the shop's
// copies of the warehouse, cash desk and bank account it names, so that
// the copy prints them.
TEST_P(StronyDokumentu, TheShopsRealisationCarriesItsWarehouseCashDeskAndAccountWithItsCopy) {
    CentralaISklepyZKasaIKontem(*Sesja);
    Sesja->Exec("insert into Magazyn (MagId, Nazwa, Aktywny) values (15, 'Zaplecze', 1)");
    Sesja->Exec(Ansi("update Uzytkownik set Nazwisko = 'Nowak' where UzId = 1"));
    TDmKLVDokument* zamowienie = ZapisanyDokument(49, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetNrDok("ZO/1");
        ADok.SetInt("Opcja2", 1);
        ADok.SetInt("Param1", 9001);
        ADok.SetInt("Aktywny", 1);
        ADok.SetInt("UzId", 1);
        ADok.SetMagId(15);
    });
    TDmKLVDokument* wz = ZapisanyDokument(5, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetNrDok("WZ/1");
        ADok.SetInt("Aktywny", 1);
        ADok.SetInt("UzId", 1);
        ADok.SetMagId(15);
        ADok.SetInt("KasaId", 4);
        ADok.SetInt("KBId", 5);
    });
    Sesja->Exec("insert into DokSklep (DokId, SklepId) values (" + IntToStr(zamowienie->GetId()) + ", 1)");
    TKLVReplikacjaSklepu replikacja(Wykazy->BazaDanych, 1);
    ASSERT_EQ(replikacja.PrzekazZamowienia(), 1);
    EXPECT_EQ(Jeden("select MagId from SklepDok where SklepId = 1 and SklepDokId = " + IntToStr(zamowienie->GetId())),
              "15");
    Sesja->Exec("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + IntToStr(zamowienie->GetId()) + ", 29, '" +
                IntToStr(wz->GetId()) + "')");
    ASSERT_EQ(replikacja.ZwrocRealizacje(), 1);
    // Shop 1 held none of them: each comes as the head office has it.
    TDmKLVWydrukDok& m = Wczytany(KopiaSklepu(1, wz->GetId()));
    EXPECT_EQ(Wydrukowany(m, "%Autor|%Magazyn|%NrKasy|%NrKontaBankowego|%NazwaBanku"),
              "Nowak|Zaplecze|2|PL61 1090 1014 0000 0712 1981 2874|Bank Centrali");
    ASSERT_NE(m.FMagazyn, nullptr);
    EXPECT_EQ(m.FMagazyn->GetSklepIdKopii(), 1);
    // A copy the shop holds is the shop's: the replication leaves it.
    Sesja->Exec("update SklepKasa set Numer = 11 where SklepId = 1 and SklepKasaId = 4");
    TDmKLVDokument* drugi = ZapisanyDokument(49, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetNrDok("ZO/2");
        ADok.SetInt("Opcja2", 1);
        ADok.SetInt("Param1", 9002);
        ADok.SetInt("Aktywny", 1);
        ADok.SetInt("KasaId", 4);
    });
    Sesja->Exec("insert into DokSklep (DokId, SklepId) values (" + IntToStr(drugi->GetId()) + ", 1)");
    ASSERT_EQ(replikacja.PrzekazZamowienia(), 1);
    EXPECT_EQ(Wydrukowany(Wczytany(KopiaSklepu(1, drugi->GetId())), "%NrKasy"), "11");
}

// The shop's copy of a realising document lists every position the document
// has, goods the shop had no copy of (a commission, a courier charge) among
// them, so that the shop's printout shows what its total adds up.
TEST_P(StronyDokumentu, TheShopsCopyOfARealisationListsEveryPosition) {
    CentralaISklepyZKasaIKontem(*Sesja);
    Sesja->Exec(
        Ansi("insert into Towar (TowId, Kod, Nazwa, JmId, VatId, TypTowaru, Aktywny) values "
             "(901, 'PROW', 'Prowizja', 1, 1, 2, 1), (902, 'KUR', 'Przesyłka kurierska', 1, 1, 2, 1)"));
    TDmKLVDokument* zamowienie = ZapisanyDokument(49, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetNrDok("ZO/3");
        ADok.SetInt("Opcja2", 1);
        ADok.SetInt("Param1", 9003);
        ADok.SetInt("Aktywny", 1);
    });
    TDmKLVDokument* wz = ZapisanyDokument(5, [](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetNrDok("WZ/3");
        ADok.SetInt("Aktywny", 1);
        for (const int towar : {1, 901, 902}) {
            ADok.GetPozycje()->Dodaj(towar);
            ADok.GetPozycje()->Biezaca().Stawka = 2300;
            ADok.GetPozycje()->Biezaca().VatId = 1;
            ADok.GetPozycje()->UstawJakFakture(1, 10, 0, 0, 0);
        }
    });
    const AnsiString wzId = IntToStr(wz->GetId());
    ASSERT_EQ(Jeden("select count(*) from PozDok where DokId = " + wzId), "3");
    Sesja->Exec("insert into DokSklep (DokId, SklepId) values (" + IntToStr(zamowienie->GetId()) + ", 1)");
    TKLVReplikacjaSklepu replikacja(Wykazy->BazaDanych, 1);
    ASSERT_EQ(replikacja.PrzekazZamowienia(), 1);
    Sesja->Exec("insert into TekstDok (DokId, Znaczenie, Tekst) values (" + IntToStr(zamowienie->GetId()) + ", 29, '" +
                wzId + "')");
    ASSERT_EQ(replikacja.ZwrocRealizacje(), 1);
    TDmKLVDokument* kopia = KopiaSklepu(1, wz->GetId());
    TDmKLVPozycjeDok* pozycje = kopia->GetPozycje();
    ASSERT_EQ(pozycje->GetIloscPozycji(), 3);
    for (int i = 0; i < 3; ++i) {
        pozycje->SetIndeks(i);
        EXPECT_EQ(pozycje->GetTowId(), (std::vector<int>{1, 901, 902})[static_cast<size_t>(i)]) << i;
    }
    // The shop's goods copies are its own, each once.
    EXPECT_EQ(Jeden("select count(*) from SklepTowar where SklepId = 1 and TowId in (901, 902)"), "2");
}

TEST_P(StronyDokumentu, AModuleWhoseReadingStopsMidwayFreesWhatItRead) {
    // Without an own shop the issuer cannot be read: the customer, the
    // payer and the corrected parties are read by then, and the module
    // frees them (the sanitizer build reports any it keeps).
    TDmKLVDokument* faktura = ZapisanyDokument(33, [](TDmKLVDokument& ADok) { ADok.SetKontrId(2); });
    TDmKLVDokument* korekta = ZapisanyDokument(34, [&](TDmKLVDokument& ADok) {
        ADok.SetKontrId(2);
        ADok.SetPlatnikId(3);
        ADok.SetInt("PoprzedniDokId", faktura->GetId());
    });
    Sesja->Exec("update Instalacja set SklepId = null");
    auto m = std::make_unique<TDmKLVWydrukDok>(korekta, false);
    EXPECT_THROW(m->WczytajDaneDokumentu(), Exception);
    EXPECT_NE(m->FPlatnikKorygowany, nullptr);
    EXPECT_EQ(m->FFirma, nullptr);
    m.reset();
}

INSTANTIATE_TEST_SUITE_P(Engines, StronyDokumentu, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
