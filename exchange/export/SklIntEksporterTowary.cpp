// The goods' reader: which goods of the configured selection go to the web
// shop in this run (those never sent, those changed since the goods were
// last sent, and as removals those sent before and no longer selected), with
// their stocks in the shops of the network.
#include <memory>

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

// A shop number already present keeps its first stock.
void DodajStan(StanyWMagazynie& Stany, int TowId, int NrSklepu, const StanTowaru& Stan) {
    TIndeksWlasny<StanTowaru>* Sklepy = Stany.Znajdz(TowId);
    if (!Sklepy) {
        Stany.Dodaj(TowId, std::make_unique<TIndeksWlasny<StanTowaru>>());
        Sklepy = Stany.Znajdz(TowId);
    }
    Sklepy->Dodaj(NrSklepu, std::make_unique<StanTowaru>(Stan));
}

// The ids joined by ", "; an empty set names the id -1, which no goods has,
// so the list never becomes an empty "in ( )".
AnsiString Idsy(const TBrlSetOfIntegers& Zbior) {
    if (Zbior.GetCount() == 0) return "-1";
    AnsiString Tekst;
    for (int i = 0; i < Zbior.GetCount(); ++i) {
        if (i) Tekst += ", ";
        Tekst += IntToStr(Zbior.GetValues(i));
    }
    return Tekst;
}

}  // namespace

void SklIntEksporter::EksportujTowary() {
    StanyWMagazynie Stany;
    std::unique_ptr<TDmKLVListaTowarow> Lista;
    try {
        if (FKonfig->TowaryWBuforze) {
            FWykazy->WczytajZmienioneTowaryDoBufora(false);
        } else {
            FWykazy->WczytajWszystkieTowaryDoBufora(false, 0);
            FKonfig->TowaryWBuforze = true;
        }
        if (Zatrzymano()) throw TZatrzymanieEksportu();
        Lista = std::make_unique<TDmKLVListaTowarow>(nullptr, FWykazy, false);
        FKonfig->NowaDataZmianyTow() = Now();

        Lista->FiltrZmienioneOd = 0;
        Lista->FiltrOpcje1 = 0x0F;  // members 0 to 3
        Lista->FiltrOpcje2 = 0x0F;
        Lista->FiltrOpcje64 = uint64_t(1) << 15;
        Lista->FiltrTryb = 16;
        Lista->FiltrId = -1;
        Lista->UstawPoleSortowania("Nazwa");
        Lista->UstawSortowanieRosnace(true);
        Lista->FiltrZbior = nullptr;
        Lista->FiltrAsortymenty = nullptr;
        Lista->FiltrKategorie = nullptr;
        Lista->FiltrLiczba = 0;
        Lista->FiltrZnacznik = true;
        Lista->FiltrTryb = 0;
        switch (FKonfig->RodzajWysylanychT) {
            case rwKategorie: Lista->FiltrKategorie = &FKonfig->Kategorie; break;
            case rwAsortymenty: Lista->FiltrAsortymenty = &FKonfig->Asortymenty; break;
            case rwGrupa: Lista->FiltrGrupa->Odczytaj(FKonfig->FiltrGrupaId); break;
            case rwZnacznikSI: Lista->FiltrWysylajNaSI = true; break;
            default: break;
        }

        TBrlSetOfIntegers Wybrane(RozmiarBloku), Wysylane(RozmiarBloku), DoUsuniecia(RozmiarBloku);
        Lista->WczytajZBazy();
        for (int i = 0; i < Lista->GetIlosc(); ++i) {
            Lista->SetPozycja(i);
            const int Id = Lista->GetId();
            Wybrane.Add(Id);
            if (!WyslaneTowary.Contains(Id)) Wysylane.Add(Id);
        }
        for (int i = 0; i < WyslaneTowary.GetCount(); ++i)
            if (!Wybrane.Contains(WyslaneTowary.GetValues(i))) DoUsuniecia.Add(WyslaneTowary.GetValues(i));

        Lista->FiltrTryb = PelnaWysylka ? 0 : 16;
        if (FKonfig->WymusEksportTowarow() || PelnaWysylka) {
            Lista->FiltrZmienioneOd = 0;
            FKonfig->DataCzasOstatniejZmianyTow() = 0;
            FKonfig->WymusEksportTowarow() = false;
        } else {
            Lista->FiltrZmienioneOd = FKonfig->DataCzasOstatniejZmianyTow();
        }
        Lista->WczytajZBazy();
        for (int i = 0; i < Lista->GetIlosc(); ++i) {
            Lista->SetPozycja(i);
            Wysylane.Add(Lista->GetId());
        }

        if (Zatrzymano()) throw TZatrzymanieEksportu();
        if (FDefinicja->ZnajdzGrupe(sipWTTSSklep) && Wysylane.GetCount() > 0 && !FKonfig->EkspBlokujWysylkeStanow)
            CzytajStanySklepow(Wybrane, Wysylane, Stany);
        Wysylane.AddSet(DoUsuniecia);

        if (Wysylane.GetCount() > 0) {
            Komunikat(Ansi("Rozpoczęto generowanie danych: ") + IntToStr(Wysylane.GetCount()) +
                          Ansi(" towarów (w tym: ") + IntToStr(DoUsuniecia.GetCount()) + Ansi(" do usunięcia)."),
                      plInfo);
            const PointerIndexIndex Promocje;
            Formater->DodajTowary(FWykazy, Wysylane, Stany, Promocje, DoUsuniecia);
            Komunikat(Ansi("Zakończono generowanie danych towarów."), plInfo);
        }
        WyslaneTowary.AddSet(Wysylane);
        WyslaneTowary.RemoveSet(DoUsuniecia);
    } catch (const TZatrzymanieEksportu&) {
        throw;
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("UWAGA: Błąd podczas eksportu towarów "));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("UWAGA: Błąd podczas eksportu towarów"));
        throw;
    }
}

void SklIntEksporter::CzytajStanySklepow(const TBrlSetOfIntegers& Wybrane, TBrlSetOfIntegers& Wysylane,
                                         StanyWMagazynie& Stany) {
    try {
        TKMQuery Q(nullptr);
        FWykazy->BazaDanych->PowiazQuery(&Q);
        const TDateTime Od = FKonfig->DataCzasOstatniejZmianyTow();
        const AnsiString t = TdtTools(Od).ToDBField(TdtTools::fmtSQLAnyDateTime);
        const bool BezCzasu = static_cast<int>(Od) == 0;
        AnsiString Sql;
        Sql += AnsiString(
                   "select S.NrSklepu, ST.TowId, Sum(SI.StanMag) as StanMag,  sum(SI.StanMin) as StanMin, "
                   "sum(SI.StanMax) as StanMax, sum(SI.RezerwacjaMag) as RezerwacjaMag ") +
               CRLF;
        Sql += AnsiString("from SklepTowar ST, SklepIstw SI, Sklep S, Towar T where ") + CRLF;
        Sql += AnsiString("ST.SklepTowId = SI.SklepTowId and ST.SklepId = SI.SklepId ") + CRLF;
        Sql += AnsiString("and ST.SklepId = S.SklepId and T.TowId = ST.TowId") + CRLF;
        if (BezCzasu && Wybrane.GetCount() < LimitListyIdsow) Sql += " and ST.TowId in (" + Idsy(Wybrane) + " )" + CRLF;
        if (!BezCzasu && Wysylane.GetCount() < LimitListyIdsow)
            Sql += " and (( ST.TowId in (" + Idsy(Wysylane) + " )" + CRLF + " ) or ( " + CRLF + " ST.Zmiana >= " + t +
                   ")) " + CRLF;
        if (!BezCzasu && Wysylane.GetCount() >= LimitListyIdsow)
            Sql += AnsiString(" and ( ") + CRLF + " ST.Zmiana >= " + t + " " + CRLF + " or T.Zmiana >= " + t + " ) " +
                   CRLF;
        Sql += AnsiString(" group by S.NrSklepu, ST.TowId ") + CRLF;
        Sql += AnsiString(" order by S.NrSklepu, ST.TowId ") + CRLF;
        Q.SetForwardOnly(true);
        Q.GetSQL()->SetText(Sql);
        Q.Open();
        for (; !Q.GetEof(); Q.Next()) {
            const int TowId = Q.FieldByName("TowId")->GetAsInteger();
            if (!Wybrane.Contains(TowId)) continue;
            Wysylane.Add(TowId);
            StanTowaru Stan;
            Stan.StanMag = Q.FieldByName("StanMag")->GetAsFloat();
            Stan.StanMin = Q.FieldByName("StanMin")->GetAsFloat();
            Stan.StanMax = Q.FieldByName("StanMax")->GetAsFloat();
            Stan.RezerwacjaMag = Q.FieldByName("RezerwacjaMag")->GetAsFloat();
            DodajStan(Stany, TowId, Q.FieldByName("NrSklepu")->GetAsInteger(), Stan);
        }
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Błąd podczas odczytu stanów magazynowych na sklepach"));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas odczytu stanów magazynowych na sklepach"));
        throw;
    }
}
