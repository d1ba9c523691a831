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
            auto Zamowienie = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
            auto Realizujacy = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
            if (P.SklepId > 0) Zamowienie->OdczytajKopieZeSklepu(P.SklepId, P.SklepDokId, false);
            else Zamowienie->Odczytaj(DokId);
            if (Zamowienie->GetKopiaZeSklepu())
                Realizujacy->OdczytajKopieZeSklepu(P.SklepId, P.DokIdRealizujacy, false);
            else Realizujacy->Odczytaj(P.DokIdRealizujacy);

            int Odbiorca;
            if (Realizujacy->GetKontrId() < 0 && Realizujacy->GetPlatnikId() < 0) Odbiorca = Zamowienie->GetKontrId();
            else if (FWykazy->Parametr(ParametrPlatnikOdbiorca, true)->GetAsInteger() != 0 &&
                     Realizujacy->GetPlatnikId() > 0)
                Odbiorca = Realizujacy->GetPlatnikId();
            else Odbiorca = Realizujacy->GetKontrId();
            if (!TDmKLVKontrahent::CzyKontrahentMaZdefiniowanyEMail(FWykazy, Odbiorca)) continue;
            Komunikat(Ansi("Rozpoczynam wysyłkę na maila dok. realizacji zamówienia: ") + Zamowienie->GetNrDok() +
                          " dla KontrId: " + IntToStr(Odbiorca),
                      plInfo);
            AnsiString Temat, Tresc;
            UstalTematITrescEmail(Temat, Tresc);
            FPdf2Email->SzablonTematu = Temat;
            FPdf2Email->SzablonTresci = Tresc;
            FPdf2Email->TrybPoczty = 3;
            FPdf2Email->OpcjaPoczty = false;
            FPdf2Email->WyslijDokumentRealizacji(Zamowienie.get(), true);
        } catch (const Exception& E) {
            KomunikatBledu(&E, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        } catch (...) {
            KomunikatBledu(nullptr, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        }
    }
}

void SklIntEksporter::UstalTematITrescEmail(AnsiString& Temat, AnsiString& Tresc) {
    Temat.clear();
    Tresc.clear();
    if (TekstyZKonfiguracjiEmail(Temat, Tresc)) return;
    int PodpisId = TDmKLVPodpisEmail::DomyslnyPodpisUzytkownika(FWykazy, RodzajEmail);
    if (PodpisId < 0) {
        TDmKLVListaPodpisEmail Lista(nullptr, FWykazy, false);
        Lista.WczytajZBazy();
        if (Lista.GetIlosc() > 0) {
            Lista.SetPozycja(0);
            PodpisId = Lista.GetId();
        }
    }
    TekstyZPodpisuEmail(PodpisId, Temat, Tresc);
}

bool SklIntEksporter::TekstyZKonfiguracjiEmail(AnsiString& Temat, AnsiString& Tresc) {
    int PodpisId = -1;
    try {
        int KonfId = -1;
        TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(FWykazy, KonfId, FWykazy->BazaDanych->UzId, RodzajEmail);
        if (KonfId >= 0) {
            TDmKLVKonfigEmail Konfiguracja(nullptr, FWykazy, -1);
            Konfiguracja.Odczytaj(KonfId);
            PodpisId = Konfiguracja.GetTEZIId();
        }
    } catch (const Exception& E) {
        KomunikatBledu(&E, Ansi("Błąd przy odczycie konfiguracji email"));
        return false;
    }
    if (PodpisId <= 0) return false;
    TekstyZPodpisuEmail(PodpisId, Temat, Tresc);
    return true;
}

void SklIntEksporter::TekstyZPodpisuEmail(int PodpisId, AnsiString& Temat, AnsiString& Tresc) {
    if (PodpisId < 0) return;
    AnsiString Podpis;
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpeTemat, Temat);
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpeTresc, Tresc);
    TDmKLVPodpisEmail::PobierzTekst(FWykazy, PodpisId, zpePodpis, Podpis);
    Tresc += "\r\n\r\n" + Podpis;
}
