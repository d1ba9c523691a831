// The currency and exchange rate of an imported order.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKLVWaluta.h"

using namespace klv_import;

namespace {
// Turns the currency tags of an order into Dane and later carries them to the document.
// UstalWalute picks the currency by id, then by symbol, and settles the rate, its table number and
// its dates; UstawWaluteDokumentu reads those fields, so it needs UstalWalute to have run and
// Dane.Dokument to be set. Between the two, WalId of 1 or more means a foreign currency, and -1
// the default one.
constexpr int KLV_ZNTX_KOD_WALUTY = 121;
}

bool XmlImport::UstalWalute(TQXmlNode& Zamowienie, DaneImportuZamowienia& Dane) {
    const auto jest = [&](const char* nazwa) { return CzyNiepustyZnacznik(Zamowienie, nazwa); };
    const auto wartosc = [&](const char* nazwa) { return WartoscZnacznika(Zamowienie, nazwa); };
    Dane.WalId = -1;
    if (jest("waluta_id")) {
        Dane.WalId = Calkowita(wartosc("waluta_id"));
        // An id of 0 or less skips this lookup, and so its warning, and goes straight to the
        // symbol.
        if (Dane.WalId >= 1 && TDmKLVWaluta::KodWaluty(Wykazy, Dane.WalId).empty()) {
            Loguj(Ansi("UWAGA: nie znaleziono w bazie waluty po waluta_id waluty: ") + IntToStr(Dane.WalId), plWarning);
            Dane.WalId = -1;
        }
    }
    // The symbol counts only when the id gave no currency. Without a symbol the order goes on with
    // WalId below 1, as one in the default currency.
    if (Dane.WalId < 1 && jest("waluta_symbol")) {
        bool aktywna = false;
        AnsiString nazwa, brak;
        int walId = -1;
        if (!TDmKLVWaluta::CzyKodWalutyUzywany(Wykazy, walId, aktywna, nazwa, brak, wartosc("waluta_symbol"), -1))
            return Odrzuc(Zamowienie, Ansi("UWAGA: nie znaleziono w bazie waluty po kodzie waluty: ") +
                                          wartosc("waluta_symbol") +
                                          Ansi(". Nie udało się ustalić waluty ani po waluta_id ani po waluta_symbol "
                                               "- zamówienie zostaje odrzucone."));
        Dane.WalId = walId;
    }
    // The default currency is folded into -1, so the rate tags below are ignored for it and
    // Walutowe stays false.
    if (Dane.WalId >= 1 && Wykazy->CzyDomyslnaWaluta(Dane.WalId)) Dane.WalId = -1;
    // These values stand when the file gives no rate: a table number or rate date without
    // waluta_kurs is not read.
    Dane.Kurs = 1.0L;
    Dane.NrTabeli.clear();
    Dane.DataKursu = 0;
    if (Dane.WalId >= 1 && jest("waluta_kurs")) {
        Dane.Kurs = LiczbaZPliku("waluta_kurs", wartosc("waluta_kurs"));
        AnsiString linia = Ansi("Odczytano kurs: ") + TxfTools(Dane.Kurs).ToString(4, 4);
        if (jest("waluta_nr_tabeli")) {
            Dane.NrTabeli = wartosc("waluta_nr_tabeli");
            linia += ", numer tabeli: " + Dane.NrTabeli;
        }
        if (jest("waluta_data")) {
            Dane.DataKursu = SkIntKLVKonfig::TekstNaDate(wartosc("waluta_data"));
            linia += Ansi(", datę kursu: ") + TdtTools(Dane.DataKursu).ToString(TdtTools::fmt4YDate);
        }
        Loguj(linia + " dla WalId: " + IntToStr(Dane.WalId), plInfo);
    }
    // Today only for an order without its date: the clock is read no more
    // than needed.
    Dane.DataZamowienia = jest("data_zamowienia") ? SkIntKLVKonfig::TekstNaDate(wartosc("data_zamowienia")) : Date();
    // The cast drops the time of day and the 1 steps back a day: an order dated 46357.6 asks for
    // day 46356. DataZamowienia must therefore be set first.
    if (Dane.WalId >= 1)
        TDmKLVWaluta::UstalKursINrTabeliWgDatyDlaWaluty(Wykazy, Dane.WalId, Dane.Kurs, Dane.NrTabeli, Dane.DataKursu,
                                                        static_cast<int>(Dane.DataZamowienia) - 1, true);
    Dane.Walutowe = Dane.WalId >= 1;
    return true;
}

void XmlImport::UstawWaluteDokumentu(DaneImportuZamowienia& Dane) {
    if (!Dane.Walutowe || Wykazy->CzyWalutyTakieSame(Dane.WalId, Wykazy->GetWalIdWalutyDomyslnej())) return;
    TDmKLVDokument* dok = Dane.Dokument.get();
    TDmKLVDokKursy* kursy = dok->GetKursy();
    // Entry 0 is filled before InicjujDokumentWalutowy runs, and GetKodWaluty(0) below reads the
    // code back from that entry.
    kursy->SetWalId(0, Dane.WalId);
    kursy->SetData(0, Dane.DataKursu);
    kursy->SetNrTabeli(0, Dane.NrTabeli);
    kursy->SetKurs(0, Dane.Kurs);
    dok->SetWalIdPlatnosci(Dane.WalId);
    dok->InicjujDokumentWalutowy(nullptr, false, false);
    dok->SetTekst(KLV_ZNTX_KOD_WALUTY, dok->GetKodWaluty(0));
}
