#include "exchange/app/window/TFrmMain.h"

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/TOnKomunikat.h"
#include "exchange/app/session/KluczeStartu.h"
#include "exchange/app/session/WymianaDanych.h"
#include "library/foundation/TMExeVersion.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"

TFrmMain::TFrmMain(TComponent* AOwner, const std::vector<AnsiString>& Parametry) : TForm(AOwner) {
    SetCaption("KLV  < - > Sklep Internetowy");
    SetBorderStyle(bsSingle);
    SetClientWidth(548);
    SetClientHeight(730);
    OtworzPlikLogu();
    DodajKomunikat("Uruchomiono program w wersji: " + TMExeVersion().GetFileVersion(), 2, false);
    // Closing the main window ends the program.
    OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };
    FormCreate(Parametry);
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::FormCreate(const std::vector<AnsiString>& Parametry) {
    // The page visit after an export comes with the scheduler.
    FWymiana = std::make_unique<WymianaDanych>(TOnOdwiedzStrone{});
    FWymiana->UstawLog(
        [this](const AnsiString& Tekst, int Poziom, bool Pokaz) { DodajKomunikat(Tekst, Poziom, Pokaz); });
    // Only the plain keys; without "CZEKAJ=" there is no delay.
    TKluczeStartu klucze;
    CzytajKluczeStartu(Parametry, false, klucze);
    FNazwaPolacznia = klucze.Baza;
    FUzytkownik = klucze.Ident;
    const AnsiString wersja = TMExeVersion().GetFileVersion();
    bool polaczono = false;
    if (!Trim(FNazwaPolacznia).empty() && !Trim(FUzytkownik).empty()) {
        // The window's thread waits, as the start delay asks.
        if (klucze.Czekaj > 0) Sleep(static_cast<uint32_t>(klucze.Czekaj) * 1000u);
        polaczono = FWymiana->Polacz(wersja, FNazwaPolacznia, FUzytkownik);
        FUkryjPoPokazaniu = true;
    } else {
        polaczono = FWymiana->Polacz(wersja, "", "");
    }
    if (!polaczono) {
        FZamykanie = true;
        Close();
        Application->Terminate();
        FWymiana->UsunEksporterIImporter();
        return;
    }
    if (FWymiana->Konfiguracja && !FWymiana->Konfiguracja->NazwaPolacznia.empty())
        FNazwaPolacznia = FWymiana->Konfiguracja->NazwaPolacznia;
    SetCaption(Caption() + " (Baza:" + FNazwaPolacznia + ")");
}

void TFrmMain::OtworzPlikLogu() {
    if (FPlikLogu) return;
    auto plik = std::make_unique<TPlikLoguProgramu>();
    if (plik->Otworz()) FPlikLogu = std::move(plik);
}

void TFrmMain::DodajKomunikat(const AnsiString& Tekst, int Poziom, bool) {
    if (!FPlikLogu) return;
    FPlikLogu->Zapisz(Tekst, Poziom);
}
