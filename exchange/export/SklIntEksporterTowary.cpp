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
        lista->WczytajZBazy();
        for (const int id : IdsyRosnaco(*lista)) wysylane.Add(id);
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
        TKMQuery q(nullptr);
        FWykazy->BazaDanych->PowiazQuery(&q);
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
        sql += AnsiString(" group by S.NrSklepu, ST.TowId ") + CRLF;
        sql += AnsiString(" order by S.NrSklepu, ST.TowId ") + CRLF;
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(sql);
        q.Open();
        // A row per goods item and shop: the columns are found once, not by
        // name on every row.
        TMField* towIdPole = q.FieldByName("TowId");
        TMField* nrSklepuPole = q.FieldByName("NrSklepu");
        TMField* stanMagPole = q.FieldByName("StanMag");
        TMField* stanMinPole = q.FieldByName("StanMin");
        TMField* stanMaxPole = q.FieldByName("StanMax");
        TMField* rezerwacjaPole = q.FieldByName("RezerwacjaMag");
        // The stocks go straight into the index (one entry per row, no
        // object of its own); the ids join the set to send after the read,
        // in the order they came, as the set has always taken them.
        std::vector<int> idsy;
        for (; !q.GetEof(); q.Next()) {
            const int towId = towIdPole->GetAsInteger();
            if (!Wybrane.Contains(towId)) continue;
            StanTowaru stan;
            stan.StanMag = stanMagPole->GetAsFloat();
            stan.StanMin = stanMinPole->GetAsFloat();
            stan.StanMax = stanMaxPole->GetAsFloat();
            stan.RezerwacjaMag = rezerwacjaPole->GetAsFloat();
            // A shop number already present keeps its first stock.
            Stany.Dodaj(towId, nrSklepuPole->GetAsInteger(), stan);
            idsy.push_back(towId);
        }
        q.Close();
        for (const int towId : idsy) Wysylane.Add(towId);
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczas odczytu stanów magazynowych na sklepach"));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas odczytu stanów magazynowych na sklepach"));
        throw;
    }
}
