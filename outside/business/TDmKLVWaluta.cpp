/*
 * Looks up currencies and their rates with short SQL queries run on the hub's database session,
 * and keeps no state between calls. A negative currency id is first turned into the home
 * currency's by the hub, then read like any other. The rate lookup falls back from the dated table
 * to the currency's own row, while the table listing reads only the document's rate slots.
 */
#include "outside/business/TDmKLVWaluta.h"

#include <algorithm>
#include <vector>

#include "library/foundation/TdtTools.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"

AnsiString TDmKLVWaluta::KodWaluty(TDmKLVWDWykazy* AWykazy, int AWalId) {
    return klv_detail::JedenTekst(AWykazy->BazaDanych, "select Kod from Waluta where WalId = " + IntToStr(AWalId),
                                  "Kod");
}

AnsiString TDmKLVWaluta::UstalKodWaluty(TDmKLVWDWykazy* AWykazy, int AWalId, int /*AOpcja*/) {
    const int walId = AWalId < 0 ? AWykazy->GetWalIdWalutyDomyslnej() : AWalId;
    return walId < 0 ? AnsiString() : KodWaluty(AWykazy, walId);
}

bool TDmKLVWaluta::CzyKodWalutyUzywany(TDmKLVWDWykazy* AWykazy, int& AWalId, bool& AAktywna, AnsiString& ANazwa,
                                       AnsiString& /*ABrak*/, const AnsiString& AKod, int /*APomin*/) {
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // Codes may repeat, so the order makes the lowest WalId win.
    q.GetSQL()->SetText("select WalId, Nazwa, Aktywny from Waluta where Kod = " + TxTools(AKod).ToDBField(-1) +
                        " order by WalId");
    q.Open();
    // The output arguments keep the caller's values when no currency has the code.
    if (q.GetEof()) return false;
    AWalId = q.FieldByName("WalId")->GetAsInteger();
    ANazwa = q.FieldByName("Nazwa")->GetAsString();
    AAktywna = q.FieldByName("Aktywny")->GetAsInteger() != 0;
    return true;
}

void TDmKLVWaluta::UstalKursINrTabeliWgDatyDlaWaluty(TDmKLVWDWykazy* AWykazy, int AWalId, long double& AKurs,
                                                     AnsiString& ANrTabeli, TDateTime& ADataKursu, TDateTime AData,
                                                     bool /*AFlaga*/) {
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // The cast drops the time of day and adding 1 gives the next midnight, so the strict "<"
    // admits the whole day: for 14:30 on the 15th the bound is 00:00:00 on the 16th, and a rate
    // stamped 18:00 on the 15th still counts.
    q.GetSQL()->SetText(
        "select top 1 Kurs, NrTabeli, Data from KursWaluty where WalId = " + IntToStr(AWalId) + " and Data < " +
        TxTools(FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss", static_cast<int>(AData) + 1.0)).ToDBField(-1) +
        " order by Data desc");
    q.Open();
    if (!q.GetEof()) {
        AKurs = q.FieldByName("Kurs")->GetAsFloat();
        ANrTabeli = q.FieldByName("NrTabeli")->GetAsString();
        ADataKursu = q.FieldByName("Data")->GetAsDateTime();
        return;
    }
    q.Close();
    q.GetSQL()->SetText("select Kurs from Waluta where WalId = " + IntToStr(AWalId));
    q.Open();
    // A currency id without a row gives the neutral rate 1.
    AKurs = q.GetEof() ? 1.0L : static_cast<long double>(q.FieldByName("Kurs")->GetAsFloat());
    ANrTabeli.clear();
    ADataKursu = 0;
}

int TDmKLVWaluta::CzyJestDomyslnaWaluta(TDmKLVWDWykazy* AWykazy, int /*AOpcja1*/, int /*AOpcja2*/) {
    return klv_detail::JednaLiczba(AWykazy->BazaDanych, "select min(WalId) as WalId from Waluta where Kod = 'PLN'",
                                   "WalId", -1);
}

bool TDmKLVWaluta::OdczytajNazwyTabelIDatyWalDlaDok(TDmKLVDokument* ADokument, int, AnsiString& ATabele,
                                                    AnsiString& ADaty, bool AZDatami) {
    TDmKLVDokKursy* kursy = ADokument->GetKursy();
    AnsiString tabele, daty;
    std::vector<AnsiString> byly;
    for (int slot = 0; slot < kursy->GetIleZnaczen(); ++slot) {
        const AnsiString nr = Trim(kursy->GetNrTabeli(slot));
        // Slots repeating a table number are skipped, so the date shown is that of the first slot
        // carrying it.
        if (nr.empty() || std::find(byly.begin(), byly.end(), nr) != byly.end()) continue;
        byly.push_back(nr);
        const AnsiString data = TdtTools(kursy->GetData(slot)).ToString(TdtTools::fmt4YDate);
        // One test serves both lists because a number kept is never empty. Slots A, blank, A, B
        // give "A, B" and two dates.
        if (!tabele.empty()) {
            tabele += ", ";
            daty += ", ";
        }
        tabele += AZDatami ? nr + " z " + data : nr;
        daty += data;
    }
    if (byly.empty()) return false;
    ATabele = tabele;
    ADaty = daty;
    return true;
}
