// Around one order document: the earlier import of the same shop order,
// the position text that ties a position to its recipe, the payer of a paid
// order, and freeing the recipe documents.
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMParam.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKontrahenciPlatnika.h"
#include "outside/connection/TKLVBazaDanych.h"

int XmlImport::ZnajdzDokIdDlaExDokId(int ExDokId) {
    int wynik = -1;
    if (ExDokId <= 0) return wynik;
    try {
        if (!WezWczesniejszaKopie(ExDokId, wynik)) {
            // The shop's id goes as a parameter: the link prepares the check
            // once for all the orders of the session.
            static const AnsiString tekst =
                "select D.DokId from Dok D where " + klv_import::WarunekWczesniejszejKopii();
            bool nowe = false;
            TKMQuery& q = ZapytanieZachowane(tekst, nowe);
            if (nowe) {
                q.SetTypeTable("Dok");
                q.ParamByName("Param1")->SetTypeField("Param1");
            }
            q.ParamByName("Param1")->SetAsInteger(ExDokId);
            q.Open();
            const TKMQueryCloser zamknij(q);
            q.First();
            if (!q.GetEof()) wynik = q.FieldByName("DokId")->GetAsInteger();
        }
        if (wynik >= 0)
            Loguj(Ansi("Znaleziono dokId: ") + IntToStr(wynik) + " dla exDokId: " + IntToStr(ExDokId), plInfo);
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: ") + IntToStr(ExDokId) + "  ");
        throw;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("UWAGA: Błąd podczas wyszukiwania dokId dla exDokId: ") + IntToStr(ExDokId));
        throw;
    }
    return wynik;
}

void XmlImport::DodajTekstPoz(int DokId, int Kolejnosc, int Tekst) {
    Wykazy->BazaDanych->ExecSQL(AnsiString("insert into TekstPoz(DokId, Kolejnosc, Znaczenie, Tekst) values (") +
                                "\r\n" + IntToStr(DokId) + ", " + IntToStr(Kolejnosc) + ", " + IntToStr(70) + ", " +
                                TxTools(IntToStr(Tekst)).ToDBField(-1) + ")");
}

void XmlImport::UstawPlatnikaZamowienia(TDmKLVDokument* Dokument) {
    const int platnik = TKLVKontrahenciPlatnika::OdczytajPlatnikaDlaKontrahenta(Wykazy, Dokument->GetKontrId(), 3);
    if (platnik < 0) return;
    if (TDmKLVKontrahent::OdczytajObslugeOkresuRozliczeniowego(Wykazy, platnik) != 0) Dokument->SetPlatnikId(platnik);
}

void XmlImport::ZwolnijDokumenty(std::vector<std::unique_ptr<TDmKLVDokument>>* Lista) {
    if (!Lista) return;
    for (auto& dokument : *Lista) dokument.reset();
    Lista->clear();
}
