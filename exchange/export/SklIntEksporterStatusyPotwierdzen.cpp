// After the confirmation file went out: each confirmed status is stored on
// its central order, so that an order is confirmed once per status, and the
// realising documents of realised orders are mailed when so configured.
#include <memory>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/print/TDmPdf2Email.h"
#include "library/foundation/TMCfgParam.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVKonfigEmail.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVListaPodpisEmail.h"
#include "outside/business/TDmKLVPodpisEmail.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {
constexpr TKLVEmailTypKonfiguracji RodzajEmail = 3;
constexpr int ParametrPlatnikOdbiorca = 753;
}  // namespace

void SklIntEksporter::ZapiszStatusyPotwierdzen(const MapaPotwierdzen& Potwierdzenia) {
    if (Potwierdzenia.empty()) return;
    Komunikat(Ansi("Zapisuję wysłane statusy potwierdzeń zamówień"), plInfo);
    for (const auto& [DokId, P] : Potwierdzenia) {
        FWykazy->BazaDanych->ExecSQL("Update Dok SET Opcja3 = " + IntToStr(P.Status) + ", Zmiana = getdate()" +
                                     " WHERE DokId = " + IntToStr(DokId));
        if (!CzyStatusZrealizowany(P.Status) || !FKonfig->WysylajPotwPdfEMail || !FPdf2Email || P.DokIdRealizujacy <= 0)
            continue;
        try {
            auto zamowienie = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
            auto realizujacy = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
            if (P.SklepId > 0) zamowienie->OdczytajKopieZeSklepu(P.SklepId, P.SklepDokId, false);
            else zamowienie->Odczytaj(DokId);
            if (zamowienie->GetKopiaZeSklepu())
                realizujacy->OdczytajKopieZeSklepu(P.SklepId, P.DokIdRealizujacy, false);
            else realizujacy->Odczytaj(P.DokIdRealizujacy);

            int odbiorca;
            if (realizujacy->GetKontrId() < 0 && realizujacy->GetPlatnikId() < 0) odbiorca = zamowienie->GetKontrId();
            else if (FWykazy->Parametr(ParametrPlatnikOdbiorca, true)->GetAsInteger() != 0 &&
                     realizujacy->GetPlatnikId() > 0)
                odbiorca = realizujacy->GetPlatnikId();
            else odbiorca = realizujacy->GetKontrId();
            if (!TDmKLVKontrahent::CzyKontrahentMaZdefiniowanyEMail(FWykazy, odbiorca)) continue;
            Komunikat(Ansi("Rozpoczynam wysyłkę na maila dok. realizacji zamówienia: ") + zamowienie->GetNrDok() +
                          " dla KontrId: " + IntToStr(odbiorca),
                      plInfo);
            AnsiString temat, tresc;
            UstalTematITrescEmail(temat, tresc);
            FPdf2Email->SzablonTematu = temat;
            FPdf2Email->SzablonTresci = tresc;
            FPdf2Email->TrybPoczty = 3;
            FPdf2Email->OpcjaPoczty = false;
            FPdf2Email->WyslijDokumentRealizacji(zamowienie.get(), true);
        } catch (const Exception& e) {
            KomunikatBledu(&e, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        } catch (...) {
            KomunikatBledu(nullptr, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        }
    }
}

void SklIntEksporter::UstalTematITrescEmail(AnsiString& Temat, AnsiString& Tresc) {
    Temat.clear();
    Tresc.clear();
    if (TekstyZKonfiguracjiEmail(Temat, Tresc)) return;
    int podpisId = TDmKLVPodpisEmail::DomyslnyPodpisUzytkownika(FWykazy, RodzajEmail);
    if (podpisId < 0) {
        TDmKLVListaPodpisEmail lista(nullptr, FWykazy, false);
        lista.WczytajZBazy();
        if (lista.GetIlosc() > 0) {
            lista.SetPozycja(0);
            podpisId = lista.GetId();
        }
    }
    TekstyZPodpisuEmail(podpisId, Temat, Tresc);
}

bool SklIntEksporter::TekstyZKonfiguracjiEmail(AnsiString& Temat, AnsiString& Tresc) {
    int podpisId = -1;
    try {
        int konfId = -1;
        TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(FWykazy, konfId, FWykazy->BazaDanych->UzId, RodzajEmail);
        if (konfId >= 0) {
            TDmKLVKonfigEmail konfiguracja(nullptr, FWykazy, -1);
            konfiguracja.Odczytaj(konfId);
            podpisId = konfiguracja.GetTEZIId();
        }
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd przy odczycie konfiguracji email"));
        return false;
    }
    if (podpisId <= 0) return false;
    TekstyZPodpisuEmail(podpisId, Temat, Tresc);
    return true;
}

void SklIntEksporter::TekstyZPodpisuEmail(int PodpisId, AnsiString& Temat, AnsiString& Tresc) {
    if (PodpisId < 0) return;
    AnsiString podpis;
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpeTemat, Temat);
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpeTresc, Tresc);
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpePodpis, podpis);
    Tresc += "\r\n\r\n" + podpis;
}
