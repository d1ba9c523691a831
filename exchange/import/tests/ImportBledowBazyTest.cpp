// What a database error inside an order does to the order and its file, one
// table: a fault of the link (lost connection, shutdown, time-out, lock,
// serialisation) stops the file, which stays in the import folder as it was
// with nothing of the order stored; a fault of the data refuses the order
// with a plain reason and the file goes on. The errors are real: a trigger
// on the position texts raises them with the case's SQLSTATE.
#include "exchange/import/tests/ImportTestSupport.h"

using namespace import_test;

namespace {

enum TSkutek {
    Odmowa,       // the order is refused, the next order of the file is stored
    PlikZostaje,  // the run stops; the file stays as it was
};

struct TPrzypadek {
    const char* Stan;  // PostgreSQL's SQLSTATE; null: SQLite's abort
    TSkutek Skutek;
};

const TPrzypadek Przypadki[] = {
    {"40001", PlikZostaje},  // serialisation failure
    {"40P01", PlikZostaje},  // deadlock
    {"55P03", PlikZostaje},  // lock not available
    {"57014", PlikZostaje},  // statement cancelled (a time-out)
    {"57P01", PlikZostaje},  // administrator shutdown
    {"08006", PlikZostaje},  // connection failure
    {"23514", Odmowa},       // a check of the data
    {"22003", Odmowa},       // a number out of range
    {"P0001", Odmowa},       // a rule of the database
    {nullptr, Odmowa},       // SQLite: a trigger's abort
};

class ImportBledowBazy : public TImportTestu {
protected:
    // The database refuses the text "awaria" of a position with AStan.
    void Odmawiaj(const char* AStan) {
        if (Baza->Silnik() == TKLVSilnik::Sqlite) {
            Baza->Wykonaj(
                "create trigger odmowa_bazy before insert on TekstPoz when new.Tekst = 'awaria' "
                "begin select raise(abort, 'odmowa zapisu'); end");
            return;
        }
        Baza->Wykonaj(
            std::string("create or replace function odmowa_bazy() returns trigger language plpgsql "
                        "as $$ begin if new.Tekst = 'awaria' then raise exception 'odmowa zapisu' using errcode = '") +
            AStan + "'; end if; return new; end $$");
        Baza->Wykonaj("drop trigger if exists odmowa_bazy on TekstPoz");
        Baza->Wykonaj(
            "create trigger odmowa_bazy before insert on TekstPoz for each row "
            "execute function odmowa_bazy()");
    }
};

}  // namespace

TEST_P(ImportBledowBazy, AFaultOfTheLinkStopsTheFileAndAFaultOfTheDataRefusesTheOrder) {
    const bool sqlite = Baza->Silnik() == TKLVSilnik::Sqlite;
    int nr = 0;
    for (const TPrzypadek& p : Przypadki) {
        if (sqlite != (p.Stan == nullptr)) continue;
        const std::string opis = p.Stan ? p.Stan : "sqlite abort";
        Odmawiaj(p.Stan);
        const int zly = 6000 + 10 * nr, dobry = zly + 1;
        const std::string nazwa = "b" + std::to_string(nr++);
        const std::string pozycje = Pozycja("1", "1", "10", "<komentarz1>awaria</komentarz1>");
        const std::string tresc = Plik({Zamowienie(zly, {{"pozycje_zamowienia", pozycje}}), Zamowienie(dobry)});
        Polozt(nazwa, tresc);
        bool przerwany = false;
        try {
            Uruchom();
        } catch (const Exception&) {
            przerwany = true;
        }
        EXPECT_EQ(DokId(zly), -1) << opis;
        EXPECT_TRUE(Zalogowano("odmowa zapisu", 0)) << opis << "\n" << CalyLog();
        const std::string plik = "imp_dok_0001_" + nazwa + ".xml";
        if (p.Skutek == PlikZostaje) {
            EXPECT_TRUE(przerwany) << opis;
            // Which file, and that it is kept for the next run.
            EXPECT_TRUE(Zalogowano("Problem z importem dokumentu z pliku " + FFolder.Sciezka() + "\\" + plik +
                                       " (plik pozostaje w katalogu importu i zostanie odczytany ponownie w "
                                       "następnym przebiegu): ",
                                   0))
                << opis << "\n"
                << CalyLog();
            EXPECT_EQ(Czytaj(plik), tresc) << opis;
            EXPECT_FALSE(Jest("err_" + plik)) << opis;
            EXPECT_EQ(DokId(dobry), -1) << opis << ": the file stopped at the fault";
            std::remove(FFolder.Plik(plik).c_str());
            continue;
        }
        EXPECT_FALSE(przerwany) << opis;
        EXPECT_FALSE(Jest(plik)) << opis;
        EXPECT_GT(DokId(dobry), 0) << opis;
        const std::string bledy = Czytaj("err_" + plik);
        EXPECT_NE(bledy.find("baza danych nie przyjęła zapisu zamówienia"), std::string::npos) << opis << bledy;
        EXPECT_EQ(bledy.find("odmowa zapisu"), std::string::npos) << opis << bledy;
    }
    // The tables go with the next test's schema; the function would stay.
    if (!sqlite) Baza->Wykonaj("drop function odmowa_bazy() cascade");
}

INSTANTIATE_TEST_SUITE_P(Silniki, ImportBledowBazy, ::testing::Values("sqlite", "postgresql"));
