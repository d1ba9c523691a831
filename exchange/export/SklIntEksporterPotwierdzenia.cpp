// Gathering the order confirmations: the web-shop orders whose status in
// the shop copy differs from the status last confirmed, with their ordered
// or realised positions, handed to the writer's confirmation list.
#include <cmath>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/XmlEksport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVTekstyZamowienia.h"
#include "outside/business/TKLVZamowienieOdbiorcyUtils.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

// One sub-select per text: the shop copy's text of a meaning.
AnsiString TekstKopii(int Znaczenie, const char* Nazwa) {
    return "(select top 1 STD.Tekst from SklepTekstDok STD where STD.SklepDokId = SD.SklepDokId and "
           "STD.SklepId = SD.SklepId and STD.Znaczenie = " +
           IntToStr(Znaczenie) + ") as " + Nazwa;
}

AnsiString ZnaczeniaZewnetrzne() {
    TBrlSetOfIntegers Zewnetrzne(100);
    TKLVZamowienieOdbiorcyUtils::SpiszZntxZewnetrznychSerwisow(&Zewnetrzne);
    return TDmKLVWDWykazy::SpiszIdsyDoSQL(Zewnetrzne);
}

AnsiString Tekst(TKMQuery& Q, const char* Kolumna) { return Q.FieldByName(Kolumna)->GetAsString(); }
bool Jest(TKMQuery& Q, const char* Kolumna) { return !Q.FieldByName(Kolumna)->GetIsNull(); }
TDateTime Data(TKMQuery& Q, const char* Kolumna) {
    return Jest(Q, Kolumna) ? Q.FieldByName(Kolumna)->GetAsDateTime() : 0;
}

// Every goods id ordered was realised within a thousandth of its quantity.
bool Zgodne(const std::map<int, double>& Zamowione, const std::map<int, double>& Zrealizowane) {
    for (const auto& [TowId, Ilosc] : Zamowione) {
        const auto It = Zrealizowane.find(TowId);
        if (It == Zrealizowane.end() || std::fabs(It->second - Ilosc) >= 0.001) return false;
    }
    return true;
}

}  // namespace

// A central order whose confirmed status was never stored (null) counts as
// never confirmed: a plain "<>" against null would leave it out for good.
AnsiString SklIntEksporter::SqlZamowieniaDoPotwierdzenia() const {
    const AnsiString Zewnetrzne = ZnaczeniaZewnetrzne();
    AnsiString Sql =
        "/*Wczytanie dokumentow zamowien celem wyslania potwierdzen*/\r\n"
        "select D.DokId, SD.Opcja1, D.Opcja3, SD.NrDok, SD.Data, SD.DataDod, SD.DataPom, D.UzId, "
        "SD.Zmiana, D.Param1, SD.SklepId, SD.SklepDokId, S.NrSklepu, S.NrSeryjny,\r\n"
        "(select top 1 TD.Tekst from TekstDok TD where TD.DokId = D.DokId and TD.Znaczenie = 28) "
        "as DotyczyDok,\r\n" +
        TekstKopii(17, "Komentarz");
    for (int i = 1; i <= 10; ++i) Sql += ",\r\n" + TekstKopii(70 + i, ("Tekst" + std::to_string(i)).c_str());
    Sql += ",\r\n" + TekstKopii(16, "DokIdObcy") + ",\r\n" + TekstKopii(29, "DokIdRealizujacy") +
           "\r\nfrom Dok D, SklepDok SD, Sklep S\r\n"
           "where D.TypDok = 49 and D.Opcja2 = 1 and SD.DokId = D.DokId and S.SklepId = SD.SklepId\r\n"
           "and isnull(D.Opcja3, -1) <> SD.Opcja1\r\n";
    if (FKonfig->RodzWysPotw == 1) Sql += "and SD.Opcja1 in (0, 5, 4, 7)\r\n";
    Sql +=
        "and not exists (select 1 from SklepTekstDok STD where STD.SklepDokId = SD.SklepDokId and "
        "STD.SklepId = SD.SklepId and STD.Znaczenie in " +
        Zewnetrzne +
        ")\r\n"
        "and not exists (select 1 from TekstDok TD where TD.DokId = D.DokId and TD.Znaczenie in " +
        Zewnetrzne + ")";
    return Sql;
}

bool SklIntEksporter::PrzygotujPotwierdzenia(MapaPotwierdzen& Potwierdzenia) {
    Potwierdzenia.clear();
    TKMQuery Q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&Q);
    Q.SetForwardOnly(true);
    try {
        PowiazReplikiZamowien(&Q);
        Komunikat(Ansi("Sprawdzanie potwierdzeń zamówień"), plInfo);
        Q.GetSQL()->SetText(SqlZamowieniaDoPotwierdzenia());
        Q.Open();
        DanePotwierdzenia P;
        for (; !Q.GetEof(); Q.Next()) {
            P.Wyczysc();
            P.DokId = Q.FieldByName("DokId")->GetAsInteger();
            P.Status = Q.FieldByName("Opcja1")->GetAsInteger();
            P.NrDok = Tekst(Q, "NrDok");
            P.Data = Q.FieldByName("Data")->GetAsDateTime();
            P.UzId = Q.FieldByName("UzId")->GetAsInteger();
            P.Zmiana = Q.FieldByName("Zmiana")->GetAsDateTime();
            // A null date reads as 1 January 1970; the record keeps its
            // unset date (0) instead, so that an order not realised yet
            // carries no realisation date.
            P.DataDod = Data(Q, "DataDod");
            P.DataRealizacji = Data(Q, "DataPom");
            P.StatusPotwierdzony = Jest(Q, "Opcja3") ? Q.FieldByName("Opcja3")->GetAsInteger() : -1;
            P.NazwaStatusu = NazwaStatusuZamOdb(P.Status);
            for (int i = 0; i < 10; ++i) {
                const std::string Kolumna = "Tekst" + std::to_string(i + 1);
                if (Jest(Q, Kolumna.c_str())) P.Tekst[static_cast<size_t>(i)] = Tekst(Q, Kolumna.c_str());
            }
            const int Param1 = Q.FieldByName("Param1")->GetAsInteger();
            if (Param1 != 0) P.DokIdZewnetrzny = IntToStr(Param1);
            else if (Jest(Q, "DokIdObcy")) P.DokIdZewnetrzny = Tekst(Q, "DokIdObcy");
            if (Jest(Q, "Komentarz")) P.Komentarz = Tekst(Q, "Komentarz");
            if (Jest(Q, "DokIdRealizujacy")) P.DokIdRealizujacy = StrToInt(Trim(Tekst(Q, "DokIdRealizujacy")));
            if (Jest(Q, "DotyczyDok")) {
                P.DotyczyDok = Tekst(Q, "DotyczyDok");
                P.NrDokRealizujacego = P.DotyczyDok;
            }
            P.SklepId = Q.FieldByName("SklepId")->GetAsInteger();
            P.SklepDokId = Q.FieldByName("SklepDokId")->GetAsInteger();
            P.NrSklepu = Q.FieldByName("NrSklepu")->GetAsInteger();
            P.NrSeryjny = Tekst(Q, "NrSeryjny");
            P.Zgodnosc = true;
            Potwierdzenia[P.DokId] = P;
        }
        Q.Close();

        std::map<int, double> Zamowione, Zrealizowane;
        std::vector<TPozycja> PozycjeZamowione, PozycjeZrealizowane;
        for (auto& [DokId, R] : Potwierdzenia) {
            if (R.Status == 0) {
                WczytajPozycjeDokumentu(R.SklepDokId, R.SklepId, -1, -1, false, Zamowione, PozycjeZamowione);
                R.Pozycje.insert(R.Pozycje.end(), PozycjeZamowione.begin(), PozycjeZamowione.end());
                continue;
            }
            if (!CzyStatusZrealizowany(R.Status)) continue;
            if (FKonfig->WysylajPotwPdfFtp && R.DokIdRealizujacy >= 0) {
                if (!FWykazy->CzyWydrukBezposredniDoPDFDostepny()) {
                    Komunikat(
                        Ansi("Wydruk bezpośredni do PDF jest niedostępny - nie można wykonać eksportu pdf na ftp"),
                        plInfo);
                    return false;
                }
                EksportujDokumentRealizujacyDoPdf(R);
            }
            if (R.DokIdRealizujacy < 0) continue;
            WczytajPozycjeDokumentu(R.SklepDokId, R.SklepId, -1, -1, false, Zamowione, PozycjeZamowione);
            WczytajPozycjeDokumentu(R.DokIdRealizujacy, R.SklepId, R.SklepId, R.SklepDokId, true, Zrealizowane,
                                    PozycjeZrealizowane);
            R.Zgodnosc = Zgodne(Zamowione, Zrealizowane);
            R.Pozycje.insert(R.Pozycje.end(), PozycjeZrealizowane.begin(), PozycjeZrealizowane.end());
        }

        if (Potwierdzenia.empty()) return false;
        Komunikat(Ansi("Znaleziono ") + IntToStr(static_cast<int>(Potwierdzenia.size())) +
                      Ansi(" potwierdzeń do wysłania. Rozpoczynam ich zapis."),
                  plInfo);
        if (Formater) Formater->DodajPotwierdzenia(Potwierdzenia);
        return true;
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Błąd podczas wyciągania i zapisywania zamówień "));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas wyciągania i zapisywania zamówień."));
        throw;
    }
}
