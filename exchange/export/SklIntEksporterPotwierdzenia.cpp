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
    // The sub-select refers to SD, so it works only inside a query that names SklepDok that way.
    // "top 1" keeps it to a single value, as a column needs, and an order without such a text
    // gives null.
    return "(select top 1 STD.Tekst from SklepTekstDok STD where STD.SklepDokId = SD.SklepDokId and "
           "STD.SklepId = SD.SklepId and STD.Znaczenie = " +
           IntToStr(Znaczenie) + ") as " + Nazwa;
}

AnsiString ZnaczeniaZewnetrzne() {
    TBrlSetOfIntegers zewnetrzne(100);
    TKLVZamowienieOdbiorcyUtils::SpiszZntxZewnetrznychSerwisow(&zewnetrzne);
    // The result is placed straight behind "in" in the select, so it has to bring its own
    // brackets.
    return TDmKLVWDWykazy::SpiszIdsyDoSQL(zewnetrzne);
}

AnsiString Tekst(TKMQuery& Q, const char* Kolumna) { return Q.FieldByName(Kolumna)->GetAsString(); }
bool Jest(TKMQuery& Q, const char* Kolumna) { return !Q.FieldByName(Kolumna)->GetIsNull(); }
TDateTime Data(TKMQuery& Q, const char* Kolumna) {
    return Jest(Q, Kolumna) ? Q.FieldByName(Kolumna)->GetAsDateTime() : 0;
}

// Every goods id ordered was realised within a thousandth of its quantity.
bool Zgodne(const std::map<int, double>& Zamowione, const std::map<int, double>& Zrealizowane) {
    // Only ordered goods are looked up, so goods realised in addition do not break the agreement,
    // and an empty order always agrees. An order for 5 matches 4.9995 but not 4.99, and an ordered
    // id missing from the realisation fails at once.
    for (const auto& [TowId, Ilosc] : Zamowione) {
        const auto it = Zrealizowane.find(TowId);
        if (it == Zrealizowane.end() || std::fabs(it->second - Ilosc) >= 0.001) return false;
    }
    return true;
}

}  // namespace

// A central order whose confirmed status was never stored (null) counts as
// never confirmed: a plain "<>" against null would leave it out for good.
AnsiString SklIntEksporter::SqlZamowieniaDoPotwierdzenia() const {
    // Worked out once and used twice below, so an order is left out if either the shop copy or the
    // central document carries a text of these meanings.
    const AnsiString zewnetrzne = ZnaczeniaZewnetrzne();
    AnsiString sql =
        "/*Wczytanie dokumentow zamowien celem wyslania potwierdzen*/\r\n"
        "select D.DokId, SD.Opcja1, D.Opcja3, SD.NrDok, SD.Data, SD.DataDod, SD.DataPom, D.UzId, "
        "SD.Zmiana, D.Param1, SD.SklepId, SD.SklepDokId, S.NrSklepu, S.NrSeryjny,\r\n"
        "(select top 1 TD.Tekst from TekstDok TD where TD.DokId = D.DokId and TD.Znaczenie = 28) "
        "as DotyczyDok,\r\n" +
        TekstKopii(17, "Komentarz");
    // Meanings 71 to 80 become the columns Tekst1 to Tekst10; PrzygotujPotwierdzenia builds the
    // same names when it reads them.
    for (int i = 1; i <= 10; ++i) sql += ",\r\n" + TekstKopii(70 + i, ("Tekst" + std::to_string(i)).c_str());
    // SD.Opcja1 is the status in the shop copy and D.Opcja3 the one last confirmed. With null read
    // as -1, a new order of status 0 differs and is selected; once 0 is stored as confirmed, it
    // drops out until the status changes.
    sql += ",\r\n" + TekstKopii(16, "DokIdObcy") + ",\r\n" + TekstKopii(29, "DokIdRealizujacy") +
           "\r\nfrom Dok D, SklepDok SD, Sklep S\r\n"
           "where D.TypDok = 49 and D.Opcja2 = 1 and SD.DokId = D.DokId and S.SklepId = SD.SklepId\r\n"
           "and isnull(D.Opcja3, -1) <> SD.Opcja1\r\n";
    // This setting narrows the confirmations to four statuses; changes to any other status are
    // then not reported.
    if (FKonfig->RodzWysPotw == 1) sql += "and SD.Opcja1 in (0, 5, 4, 7)\r\n";
    sql +=
        "and not exists (select 1 from SklepTekstDok STD where STD.SklepDokId = SD.SklepDokId and "
        "STD.SklepId = SD.SklepId and STD.Znaczenie in " +
        zewnetrzne +
        ")\r\n"
        "and not exists (select 1 from TekstDok TD where TD.DokId = D.DokId and TD.Znaczenie in " +
        zewnetrzne + ")";
    return sql;
}

// Works in two passes: first every order row goes into the map, then positions and PDF files are
// added per order, and the finished map goes to the writer. False means nothing was handed over;
// true comes even without a writer, as long as the map is not empty.
bool SklIntEksporter::PrzygotujPotwierdzenia(MapaPotwierdzen& Potwierdzenia) {
    Potwierdzenia.clear();
    TKMQuery q(nullptr);
    FWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    try {
        PowiazReplikiZamowien(&q);
        Komunikat(Ansi("Sprawdzanie potwierdzeń zamówień"), plInfo);
        q.GetSQL()->SetText(SqlZamowieniaDoPotwierdzenia());
        q.Open();
        DanePotwierdzenia p;
        for (; !q.GetEof(); q.Next()) {
            // One record serves all rows, and many fields are set only when their column is not
            // null. Without this reset an order would inherit the previous order's comment or
            // texts.
            p.Wyczysc();
            p.DokId = q.FieldByName("DokId")->GetAsInteger();
            p.Status = q.FieldByName("Opcja1")->GetAsInteger();
            p.NrDok = Tekst(q, "NrDok");
            p.Data = q.FieldByName("Data")->GetAsDateTime();
            p.UzId = q.FieldByName("UzId")->GetAsInteger();
            p.Zmiana = q.FieldByName("Zmiana")->GetAsDateTime();
            // A null date reads as 1 January 1970; the record keeps its
            // unset date (0) instead, so that an order not realised yet
            // carries no realisation date.
            p.DataDod = Data(q, "DataDod");
            p.DataRealizacji = Data(q, "DataPom");
            // Uses the same -1 for "never confirmed" as the select's isnull.
            p.StatusPotwierdzony = Jest(q, "Opcja3") ? q.FieldByName("Opcja3")->GetAsInteger() : -1;
            p.NazwaStatusu = NazwaStatusuZamOdb(p.Status);
            for (int i = 0; i < 10; ++i) {
                const std::string kolumna = "Tekst" + std::to_string(i + 1);
                if (Jest(q, kolumna.c_str())) p.Tekst[static_cast<size_t>(i)] = Tekst(q, kolumna.c_str());
            }
            const int param1 = q.FieldByName("Param1")->GetAsInteger();
            // A number in Param1 takes precedence over the text from the shop copy; 0 means there
            // is none.
            if (param1 != 0) p.DokIdZewnetrzny = IntToStr(param1);
            else if (Jest(q, "DokIdObcy")) p.DokIdZewnetrzny = Tekst(q, "DokIdObcy");
            if (Jest(q, "Komentarz")) p.Komentarz = Tekst(q, "Komentarz");
            // The id is stored as text, so surrounding blanks are cut before conversion. Text that
            // is no number throws and ends the whole gathering, not just this order.
            if (Jest(q, "DokIdRealizujacy")) p.DokIdRealizujacy = StrToInt(Trim(Tekst(q, "DokIdRealizujacy")));
            if (Jest(q, "DotyczyDok")) {
                p.DotyczyDok = Tekst(q, "DotyczyDok");
                p.NrDokRealizujacego = p.DotyczyDok;
            }
            p.SklepId = q.FieldByName("SklepId")->GetAsInteger();
            p.SklepDokId = q.FieldByName("SklepDokId")->GetAsInteger();
            p.NrSklepu = q.FieldByName("NrSklepu")->GetAsInteger();
            p.NrSeryjny = Tekst(q, "NrSeryjny");
            p.Zgodnosc = true;
            // The central document id is the key, so a later row for the same document replaces
            // the earlier one.
            Potwierdzenia[p.DokId] = p;
        }
        q.Close();

        std::map<int, double> zamowione, zrealizowane;
        std::vector<TPozycja> pozycjeZamowione, pozycjeZrealizowane;
        // Taken by reference so that the positions, the agreement flag and the PDF name land in
        // the map the writer gets.
        for (auto& [DokId, R] : Potwierdzenia) {
            // An order of status 0 is confirmed with its ordered positions, as nothing has been
            // realised yet. Other statuses that do not count as realised go out without positions.
            if (R.Status == 0) {
                WczytajPozycjeDokumentu(R.SklepDokId, R.SklepId, -1, -1, false, zamowione, pozycjeZamowione);
                R.Pozycje.insert(R.Pozycje.end(), pozycjeZamowione.begin(), pozycjeZamowione.end());
                continue;
            }
            if (!CzyStatusZrealizowany(R.Status)) continue;
            if (FKonfig->WysylajPotwPdfFtp && R.DokIdRealizujacy >= 0) {
                // Without direct PDF printing the whole hand-over is given up, including the
                // confirmations that need no PDF. The map keeps what was gathered, so callers must
                // go by the result.
                if (!FWykazy->CzyWydrukBezposredniDoPDFDostepny()) {
                    Komunikat(
                        Ansi("Wydruk bezpośredni do PDF jest niedostępny - nie można wykonać eksportu pdf na ftp"),
                        plInfo);
                    return false;
                }
                EksportujDokumentRealizujacyDoPdf(R);
            }
            // Without a realising document there is nothing to compare, so the order goes out
            // without positions and with its agreement flag still true.
            if (R.DokIdRealizujacy < 0) continue;
            // The ordered quantities are read here only for the comparison; the positions sent are
            // the realised ones.
            WczytajPozycjeDokumentu(R.SklepDokId, R.SklepId, -1, -1, false, zamowione, pozycjeZamowione);
            WczytajPozycjeDokumentu(R.DokIdRealizujacy, R.SklepId, R.SklepId, R.SklepDokId, true, zrealizowane,
                                    pozycjeZrealizowane);
            R.Zgodnosc = Zgodne(zamowione, zrealizowane);
            R.Pozycje.insert(R.Pozycje.end(), pozycjeZrealizowane.begin(), pozycjeZrealizowane.end());
        }

        // Checked after the second pass, which does nothing on an empty map.
        if (Potwierdzenia.empty()) return false;
        Komunikat(Ansi("Znaleziono ") + IntToStr(static_cast<int>(Potwierdzenia.size())) +
                      Ansi(" potwierdzeń do wysłania. Rozpoczynam ich zapis."),
                  plInfo);
        if (Formater) Formater->DodajPotwierdzenia(Potwierdzenia);
        return true;
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd podczas wyciągania i zapisywania zamówień "));
        throw;
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd podczas wyciągania i zapisywania zamówień."));
        throw;
    }
}
