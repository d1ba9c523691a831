// After the confirmation file went out: each confirmed status is stored on
// its central order, so that an order is confirmed once per status, and the
// realising documents of realised orders are noted and mailed when so
// configured; a mail that fails stays noted for a later run.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/app/FolderDanych.h"
#include "exchange/app/NazwaDoLogu.h"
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
    std::optional<TKLVPonowieniaEmail> doWysylki;
    if (FKonfig->WysylajPotwPdfEMail && FPdf2Email) {
        doWysylki.emplace(PlikDokumentowDoWysylkiEmail());
        doWysylki->Wczytaj();
    }
    for (const auto& [DokId, P] : Potwierdzenia) {
        // Noted before the status is stored: a run that dies between the two
        // confirms the order again and finds it noted, never the other way.
        if (doWysylki && CzyStatusZrealizowany(P.Status) && P.DokIdRealizujacy > 0 &&
            doWysylki->Dodaj({.DokId = DokId,
                              .SklepId = P.SklepId,
                              .SklepDokId = P.SklepDokId,
                              .DokIdRealizujacy = P.DokIdRealizujacy}))
            doWysylki->Zapisz();
        FWykazy->BazaDanych->ExecSQL("Update Dok SET Opcja3 = " + IntToStr(P.Status) + ", Zmiana = getdate()" +
                                     " WHERE DokId = " + IntToStr(DokId));
    }
}

AnsiString SklIntEksporter::PlikDokumentowDoWysylkiEmail() const {
    const AnsiString katalog = Trim(FKonfig->KatStanow).empty() ? FolderStanu() : FKonfig->KatStanow;
    return katalog + "\\" + FKonfig->NazwaStanu + "_email.txt";
}

void SklIntEksporter::WyslijDokumentyNaEmail() {
    if (!FKonfig->WysylajPotwPdfEMail || !FPdf2Email) return;
    TKLVPonowieniaEmail lista(PlikDokumentowDoWysylkiEmail());
    lista.Wczytaj();
    // A document refused for now waits its interval.
    std::vector<TKLVPonowienieEmail> wpisy;
    for (const auto& [klucz, wpis] : lista.Wpisy())
        if (wpis.NastepnaProba <= Now()) wpisy.push_back(wpis);
    int pozostale = static_cast<int>(wpisy.size());
    for (const TKLVPonowienieEmail& wpis : wpisy) {
        if (Zatrzymano()) return;
        AnsiString powod, nazwa;
        const TKLVBladPoczty blad = WyslijDokumentNaEmail(wpis, powod, nazwa);
        if (blad == TKLVBladPoczty::Przerwano) return;
        --pozostale;
        if (blad == TKLVBladPoczty::Brak) {
            lista.Usun(wpis.DokId, wpis.DokIdRealizujacy);
            lista.Zapisz();
            continue;
        }
        if (blad == TKLVBladPoczty::Serwer || blad == TKLVBladPoczty::Konfiguracja) {
            // The others would fail alike, each after its own wait.
            if (pozostale > 0)
                Komunikat(Ansi("Wysyłka na Email pozostałych dokumentów realizacji (") + IntToStr(pozostale) +
                              Ansi(") odłożona do następnego eksportu"),
                          plInfo);
            return;
        }
        if (nazwa.empty()) nazwa = Ansi("zamówienia DokId ") + IntToStr(wpis.DokId);
        TKLVPonowienieEmail* zapisany = lista.Znajdz(wpis.DokId, wpis.DokIdRealizujacy);
        const AnsiString rezygnacja = ZapiszNieudanaProbe(*zapisany, blad, FPdf2Email->IdWiadomosciPoczty);
        if (!rezygnacja.empty()) {
            Komunikat(Ansi("Rezygnuję z wysyłki na Email dokumentu realizacji ") + nazwa + ": " + rezygnacja +
                          Ansi("; ostatnia próba: ") + powod,
                      plSevere);
            lista.Usun(wpis.DokId, wpis.DokIdRealizujacy);
        } else if (zapisany->NastepnaProba > 0) {
            Komunikat(Ansi("Następna próba wysyłki na Email dokumentu realizacji ") + nazwa + " po " +
                          TekstCzasuPonowienia(zapisany->NastepnaProba),
                      plInfo);
        }
        lista.Zapisz();
    }
}

AnsiString SklIntEksporter::ZapiszNieudanaProbe(TKLVPonowienieEmail& AWpis, TKLVBladPoczty ABlad,
                                                const std::string& AIdWiadomosci) const {
    const TDateTime teraz = Now();
    ++AWpis.Proby;
    if (AWpis.PierwszaProba == 0) AWpis.PierwszaProba = teraz;
    AWpis.NastepnaProba = 0;
    if (ABlad == TKLVBladPoczty::BezOdpowiedzi) {
        // Once more, as the same message: without the server's answer it
        // never took the message over, but it may well hold it.
        if (!AWpis.IdWiadomosci.empty() || AIdWiadomosci.empty())
            return Ansi("serwer po raz drugi nie potwierdził przyjęcia całej wiadomości (") + IntToStr(AWpis.Proby) +
                   Ansi(". próba); mogła dotrzeć, nie zostanie wysłana ponownie");
        AWpis.IdWiadomosci = AIdWiadomosci;
        return AnsiString();
    }
    if (ABlad == TKLVBladPoczty::OdmowaChwilowa) {
        // As a mail server retries: at growing intervals, for days.
        const int dni = std::max(1, FKonfig->DniPonawianiaEmail);
        const TDateTime koniec = AWpis.PierwszaProba + dni;
        if (teraz >= koniec)
            return Ansi("serwer odmawia chwilowo od ") + IntToStr(dni) + Ansi(" dni (") + IntToStr(AWpis.Proby) +
                   Ansi(" prób)");
        AWpis.NastepnaProba = std::min(teraz + PrzerwaPonowieniaEmail(AWpis.Proby), koniec);
        return AnsiString();
    }
    if (AWpis.Proby >= MaksProbWysylkiEmail) return Ansi("po ") + IntToStr(AWpis.Proby) + Ansi(" nieudanych próbach");
    return AnsiString();
}

TDateTime SklIntEksporter::PrzerwaPonowieniaEmail(int AProby) {
    constexpr double Minuta = 1.0 / (24 * 60);
    double przerwa = PierwszaPrzerwaPonowieniaEmailMin * Minuta;
    for (int i = 1; i < AProby && przerwa < NajdluzszaPrzerwaPonowieniaEmailMin * Minuta; ++i) przerwa *= 2;
    return std::min(przerwa, NajdluzszaPrzerwaPonowieniaEmailMin * Minuta);
}

TKLVBladPoczty SklIntEksporter::WyslijDokumentNaEmail(const TKLVPonowienieEmail& AWpis, AnsiString& APowod,
                                                      AnsiString& ANazwa) {
    try {
        auto zamowienie = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
        auto realizujacy = std::make_unique<TDmKLVDokument>(nullptr, FWykazy);
        if (AWpis.SklepId > 0) zamowienie->OdczytajKopieZeSklepu(AWpis.SklepId, AWpis.SklepDokId, false);
        else zamowienie->Odczytaj(AWpis.DokId);
        if (zamowienie->GetKopiaZeSklepu())
            realizujacy->OdczytajKopieZeSklepu(AWpis.SklepId, AWpis.DokIdRealizujacy, false);
        else realizujacy->Odczytaj(AWpis.DokIdRealizujacy);
        ANazwa = NazwaDoLogu(realizujacy->GetNrDok()) + Ansi(" zamówienia ") + NazwaDoLogu(zamowienie->GetNrDok());

        int odbiorca;
        if (realizujacy->GetKontrId() < 0 && realizujacy->GetPlatnikId() < 0) odbiorca = zamowienie->GetKontrId();
        else if (FWykazy->Parametr(ParametrPlatnikOdbiorca, true)->GetAsInteger() != 0 &&
                 realizujacy->GetPlatnikId() > 0)
            odbiorca = realizujacy->GetPlatnikId();
        else odbiorca = realizujacy->GetKontrId();
        // Nobody to mail: nothing to keep either.
        if (!TDmKLVKontrahent::CzyKontrahentMaZdefiniowanyEMail(FWykazy, odbiorca)) return TKLVBladPoczty::Brak;
        Komunikat(Ansi("Rozpoczynam wysyłkę na maila dok. realizacji zamówienia: ") + zamowienie->GetNrDok() +
                      " dla KontrId: " + IntToStr(odbiorca),
                  plInfo);
        AnsiString temat, tresc;
        UstalTematITrescEmail(temat, tresc);
        FPdf2Email->SzablonTematu = temat;
        FPdf2Email->SzablonTresci = tresc;
        FPdf2Email->TrybPoczty = 3;
        FPdf2Email->OpcjaPoczty = false;
        FPdf2Email->CzasOczekiwaniaPoczty = FKonfig->TimeoutEmail;
        FPdf2Email->CzyPrzerwac = CzyZatrzymac;
        FPdf2Email->IdWiadomosciPoczty = AWpis.IdWiadomosci;
        if (FPdf2Email->WyslijDokumentRealizacji(zamowienie.get(), true)) return TKLVBladPoczty::Brak;
        APowod = FPdf2Email->OstatniPowod;
        return FPdf2Email->OstatniBlad == TKLVBladPoczty::Brak ? TKLVBladPoczty::Wiadomosc : FPdf2Email->OstatniBlad;
    } catch (const Exception& e) {
        KomunikatBledu(&e, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        APowod = e.GetAnsiMessage();
    } catch (...) {
        KomunikatBledu(nullptr, Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email"));
        APowod = Ansi("Błąd przy tworzeniu pliku PDF i wysyłce na Email");
    }
    return TKLVBladPoczty::Wiadomosc;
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
