#include "exchange/app/session/OdwiedzanieStrony.h"

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/net/KlvHttp.h"

std::string OdwiedzAdres(const std::string& Adres) {
    TKlvZapytanieHttp Zapytanie;
    Zapytanie.Adres = Adres;
    // The address rule may leave a text without a scheme, which is visited
    // as plain HTTP.
    Zapytanie.TylkoZeSchematem = false;
    Zapytanie.Naglowki = {"Content-Type: application/x-www-form-urlencoded", "Pragma: no-cache",
                          "Accept: text/html, */*"};
    Zapytanie.AgentUzytkownika = "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)";
    Zapytanie.Przekierowania = true;
    Zapytanie.MaksPrzekierowan = 20;
    Zapytanie.NaZwyklyHttp = true;
    Zapytanie.Http10 = true;
    Zapytanie.OdTls10 = true;
    Zapytanie.LimitPolaczenia = 30;
    Zapytanie.LimitCalosci = 120;
    Zapytanie.BezTresci = true;
    TKlvPolaczenieHttp Polaczenie;
    const TKlvOdpowiedzHttp Odpowiedz = Polaczenie.Wykonaj(Zapytanie);
    return Odpowiedz.Odpowiedz ? std::string() : Odpowiedz.Blad;
}

void TFeldgateServiceThread::OdwiedzStrone() {
    const AnsiString strona = Wymiana ? Wymiana->Konfiguracja->Strona : AnsiString();
    if (strona.empty()) {
        Komunikat(Ansi("UWAGA! Niepoprawny adres strony ") + strona, plWarning);
        return;
    }
    const AnsiString adres = AdresStrony(strona);
    const std::string blad = OdwiedzAdres(AnsiToUtf8(adres));
    if (!blad.empty()) {
        const Exception E(Utf8ToAnsi(blad));
        KomunikatWyjatku(&E, Ansi("Błąd podczas odwiedzania strony: ") + adres);
    }
}
