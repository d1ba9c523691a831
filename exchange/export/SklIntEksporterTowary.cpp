// The goods' reader: which goods of the configured selection go to the web
// shop in this run (those never sent, those changed since the goods were
// last sent, and as removals those sent before and no longer selected), with
// their stocks in the shops of the network.
#include <algorithm>
#include <memory>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/NumeryElementow.h"
#include "exchange/format/XmlEksport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMOdbcLink.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVElement.h"
#include "outside/business/TDmKLVListaTowarow.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

using namespace ElementyWykazow;

namespace {
constexpr int RozmiarBloku = 100;
// From this many ids on, the stock query names no ids and is narrowed by
// the change times alone.
constexpr int LimitListyIdsow = 255;
// The selected goods whose shop stocks one statement reads, on a connection
// that holds a statement's whole result: 10,000 goods in five shops take a
// few megabytes there, and a window's statement costs little beside them.
constexpr int OknoStanowBezKursora = 10000;

const char* const CRLF = "\r\n";

// Kinds of goods the configuration selects by (RodzajWysylanychT).
enum TRodzajWysylanych { rwKategorie = 1, rwAsortymenty = 2, rwGrupa = 3, rwZnacznikSI = 4 };

// The ids joined by ", "; an empty set names the id -1, which no goods has,
// so the list never becomes an empty "in ( )".
AnsiString Idsy(const TBrlSetOfIntegers& Zbior) {
    if (Zbior.GetCount() == 0) return "-1";
    AnsiString tekst;
    for (int i = 0; i < Zbior.GetCount(); ++i) {
        if (i) tekst += ", ";
        tekst += IntToStr(Zbior.GetValues(i));
    }
    return tekst;
}

// The list's ids in ascending order: a set finds a new member's place by
// walking from the last one it added, and ids in any other order would make
// that walk, and the whole selection, quadratic in the goods.
std::vector<int> IdsyRosnaco(TDmKLVListaTowarow& Lista) {
    std::vector<int> idsy;
    idsy.reserve(static_cast<size_t>(std::max(Lista.GetIlosc(), 0)));
    for (int i = 0; i < Lista.GetIlosc(); ++i) {
        Lista.SetPozycja(i);
        idsy.push_back(Lista.GetId());
    }
    std::sort(idsy.begin(), idsy.end());
    return idsy;
}

}  // namespace

void SklIntEksporter::EksportujTowary() {
    StanyWMagazynie stany;
    std::unique_ptr<TDmKLVListaTowarow> lista;
    try {
        if (FKonfig->TowaryWBuforze) {
            FWykazy->WczytajZmienioneTowaryDoBufora(false);
        } else {
            FWykazy->WczytajWszystkieTowaryDoBufora(false, 0);
            FKonfig->TowaryWBuforze = true;
        }
        if (Zatrzymano()) throw TZatrzymanieEksportu();
        lista = std::make_unique<TDmKLVListaTowarow>(nullptr, FWykazy, false);
        FKonfig->NowaDataZmianyTow() = Now();

        lista->FiltrZmienioneOd = 0;
        lista->FiltrOpcje1 = 0x0F;  // members 0 to 3
        lista->FiltrOpcje2 = 0x0F;
        lista->FiltrOpcje64 = uint64_t(1) << 15;
        lista->FiltrTryb = 16;
        lista->FiltrId = -1;
        // The ids go into sets in ascending order: read in that order, the
        // server walks its key instead of sorting every selected name (at
        // 100,000 goods a sort larger than its working memory, twice a run).
        lista->UstawPoleSortowania("TowId");
        lista->UstawSortowanieRosnace(true);
        lista->FiltrZbior = nullptr;
        lista->FiltrAsortymenty = nullptr;
        lista->FiltrKategorie = nullptr;
        lista->FiltrLiczba = 0;
        lista->FiltrZnacznik = true;
        lista->FiltrTryb = 0;
        switch (FKonfig->RodzajWysylanychT) {
            case rwKategorie: lista->FiltrKategorie = &FKonfig->Kategorie; break;
            case rwAsortymenty: lista->FiltrAsortymenty = &FKonfig->Asortymenty; break;
            case rwGrupa: lista->FiltrGrupa->Odczytaj(FKonfig->FiltrGrupaId); break;
            case rwZnacznikSI: lista->FiltrWysylajNaSI = true; break;
            default: break;
        }

        TBrlSetOfIntegers wybrane(RozmiarBloku), wysylane(RozmiarBloku), doUsuniecia(RozmiarBloku);
        lista->WczytajZBazy();
        for (const int id : IdsyRosnaco(*lista)) {
            wybrane.Add(id);
            if (!WyslaneTowary.Contains(id)) wysylane.Add(id);
        }
        for (int i = 0; i < WyslaneTowary.GetCount(); ++i)
            if (!wybrane.Contains(WyslaneTowary.GetValues(i))) doUsuniecia.Add(WyslaneTowary.GetValues(i));

        lista->FiltrTryb = PelnaWysylka ? 0 : 16;
        if (FKonfig->WymusEksportTowarow() || PelnaWysylka) {
            lista->FiltrZmienioneOd = 0;
            FKonfig->DataCzasOstatniejZmianyTow() = 0;
            FKonfig->WymusEksportTowarow() = false;
        } else {
            lista->FiltrZmienioneOd = FKonfig->DataCzasOstatniejZmianyTow();
        }
        // Without a change time to narrow it, the list's second read is its
        // first read again: every selected goods item goes, and the ids are
        // those the selection already holds.
        if (lista->FiltrZmienioneOd == 0) {
            wysylane.AddSet(wybrane);
        } else {
            lista->WczytajZBazy();
            for (const int id : IdsyRosnaco(*lista)) wysylane.Add(id);
        }
        // The list's rows have given their ids: the list need not stay
        // beside the stocks and the lists being written.
        lista.reset();

        if (Zatrzymano()) throw TZatrzymanieEksportu();
        if (FDefinicja->ZnajdzGrupe(sipWTTSSklep) && wysylane.GetCount() > 0 && !FKonfig->EkspBlokujWysylkeStanow)
            CzytajStanySklepow(wybrane, wysylane, stany);
        wysylane.AddSet(doUsuniecia);

        if (wysylane.GetCount() > 0) {
            Komunikat(Ansi("Rozpoczęto generowanie danych: ") + IntToStr(wysylane.GetCount()) +
                          Ansi(" towarów (w tym: ") + IntToStr(doUsuniecia.GetCount()) + Ansi(" do usunięcia)."),
                      plInfo);
            const PointerIndexIndex promocje;
            // The writer walks the goods rising, once; the stocks are
            // emptied after it, so those it has written go as it goes.
            stany.ZwalniajZaOdczytami();
            Formater->DodajTowary(FWykazy, wysylane, stany, promocje, doUsuniecia);
            Komunikat(Ansi("Zakończono generowanie danych towarów."), plInfo);
        }
        WyslaneTowary.AddSet(wysylane);
        WyslaneTowary.RemoveSet(doUsuniecia);
    } catch (const TZatrzymanieEksportu&) {
        throw;
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("UWAGA: Błąd podczas eksportu towarów "));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("UWAGA: Błąd podczas eksportu towarów"));
        throw;
    }
}

void SklIntEksporter::CzytajStanySklepow(const TBrlSetOfIntegers& Wybrane, TBrlSetOfIntegers& Wysylane,
                                         StanyWMagazynie& Stany) {
    try {
        const TDateTime od = FKonfig->DataCzasOstatniejZmianyTow();
        const AnsiString t = TdtTools(od).ToDBField(TdtTools::fmtSQLAnyDateTime);
        const bool bezCzasu = static_cast<int>(od) == 0;
        AnsiString sql;
        sql += AnsiString(
                   "select S.NrSklepu, ST.TowId, Sum(SI.StanMag) as StanMag,  sum(SI.StanMin) as StanMin, "
                   "sum(SI.StanMax) as StanMax, sum(SI.RezerwacjaMag) as RezerwacjaMag ") +
               CRLF;
        sql += AnsiString("from SklepTowar ST, SklepIstw SI, Sklep S, Towar T where ") + CRLF;
        sql += AnsiString("ST.SklepTowId = SI.SklepTowId and ST.SklepId = SI.SklepId ") + CRLF;
        sql += AnsiString("and ST.SklepId = S.SklepId and T.TowId = ST.TowId") + CRLF;
        if (bezCzasu && Wybrane.GetCount() < LimitListyIdsow) sql += " and ST.TowId in (" + Idsy(Wybrane) + " )" + CRLF;
        if (!bezCzasu && Wysylane.GetCount() < LimitListyIdsow)
            sql += " and (( ST.TowId in (" + Idsy(Wysylane) + " )" + CRLF + " ) or ( " + CRLF + " ST.Zmiana >= " + t +
                   ")) " + CRLF;
        if (!bezCzasu && Wysylane.GetCount() >= LimitListyIdsow)
            sql += AnsiString(" and ( ") + CRLF + " ST.Zmiana >= " + t + " " + CRLF + " or T.Zmiana >= " + t + " ) " +
                   CRLF;
        const AnsiString koniec =
            AnsiString(" group by S.NrSklepu, ST.TowId ") + CRLF + AnsiString(" order by S.NrSklepu, ST.TowId ") + CRLF;

        // Only stocks of selected goods are kept, so a large selection is
        // read in windows of its ids, each of OknoStanow selected goods (a
        // goods item's stocks in every shop come in one window): a driver
        // without a cursor (SQLite's) holds a statement's whole result until
        // it closes, and a wholesaler's goods in five shops are millions of
        // rows. Every stock read is at least as new as the run's start, from
        // which the next run reads the changes again, as it does after one
        // statement. A smaller selection, or one read through a cursor, is
        // read by the one statement.
        const int wybranych = Wybrane.GetCount();
        int wOknie = OknoStanow;
        if (wOknie < 0) wOknie = FWykazy->BazaDanych->GetLink()->GetDriverFetchesByCursor() ? 0 : OknoStanowBezKursora;
        if (wOknie == 0 || wOknie > wybranych) wOknie = std::max(wybranych, 1);
        const bool wOknach = wybranych > wOknie;
        // The selected goods the send set lacks, added after the read.
        std::vector<int> idsy;
        std::vector<StanyWMagazynie::TWpis> okno;
        for (int poczatek = 0; poczatek == 0 || poczatek < wybranych; poczatek += wOknie) {
            AnsiString zapytanie = sql;
            if (wOknach)
                zapytanie += " and ST.TowId between " + IntToStr(Wybrane.GetValues(poczatek)) + " and " +
                             IntToStr(Wybrane.GetValues(std::min(poczatek + wOknie, wybranych) - 1)) + CRLF;
            TKMQuery q(nullptr);
            FWykazy->BazaDanych->PowiazQuery(&q);
            q.SetForwardOnly(true);
            q.GetSQL()->SetText(zapytanie + koniec);
            q.Open();
            // A row per goods item and shop: the columns are found once, not
            // by name on every row.
            TMField* towIdPole = q.FieldByName("TowId");
            TMField* nrSklepuPole = q.FieldByName("NrSklepu");
            TMField* stanMagPole = q.FieldByName("StanMag");
            TMField* stanMinPole = q.FieldByName("StanMin");
            TMField* stanMaxPole = q.FieldByName("StanMax");
            TMField* rezerwacjaPole = q.FieldByName("RezerwacjaMag");
            okno.clear();
            for (; !q.GetEof(); q.Next()) {
                const int towId = towIdPole->GetAsInteger();
                if (!Wybrane.Contains(towId)) continue;
                StanTowaru stan;
                stan.StanMag = stanMagPole->GetAsFloat();
                stan.StanMin = stanMinPole->GetAsFloat();
                stan.StanMax = stanMaxPole->GetAsFloat();
                stan.RezerwacjaMag = rezerwacjaPole->GetAsFloat();
                if ((idsy.empty() || idsy.back() != towId) && !Wysylane.Contains(towId)) idsy.push_back(towId);
                // A shop number already present keeps its first stock.
                if (wOknach) okno.push_back({towId, nrSklepuPole->GetAsInteger(), stan});
                else Stany.Dodaj(towId, nrSklepuPole->GetAsInteger(), stan);
            }
            q.Close();
            // The rows come by shop. Sorted by goods item, each window's
            // stocks follow the last window's in the index's own order, so
            // the index never sorts them all at once.
            std::stable_sort(okno.begin(), okno.end(), [](const auto& A, const auto& B) {
                return A.TowId != B.TowId ? A.TowId < B.TowId : A.Miejsce < B.Miejsce;
            });
            for (const auto& w : okno) Stany.Dodaj(w.TowId, w.Miejsce, w.Stan);
        }
        // The ids join the set to send after the read, in the order they
        // came, as the set has always taken them.
        for (const int towId : idsy) Wysylane.Add(towId);
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczas odczytu stanów magazynowych na sklepach"));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas odczytu stanów magazynowych na sklepach"));
        throw;
    }
}
