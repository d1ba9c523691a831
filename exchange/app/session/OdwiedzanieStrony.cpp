/*
 * Visits the configured page with a single HTTP request and reports the outcome as service
 * messages. OdwiedzAdres turns the result into a text, empty for success, and OdwiedzStrone logs
 * any other text as an error and carries on.
 */
#include "exchange/app/session/OdwiedzanieStrony.h"

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/net/KlvHttp.h"

std::string OdwiedzAdres(const std::string& Adres) {
    TKlvZapytanieHttp zapytanie;
    zapytanie.Adres = Adres;
    // The address rule may leave a text without a scheme, which is visited
    // as plain HTTP.
    zapytanie.TylkoZeSchematem = false;
    zapytanie.Naglowki = {"Content-Type: application/x-www-form-urlencoded", "Pragma: no-cache",
                          "Accept: text/html, */*"};
    zapytanie.AgentUzytkownika = "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)";
    zapytanie.Przekierowania = true;
    zapytanie.MaksPrzekierowan = 20;
    zapytanie.NaZwyklyHttp = true;
    zapytanie.Http10 = true;
    zapytanie.OdTls10 = true;
    zapytanie.LimitPolaczenia = 30;
    zapytanie.LimitCalosci = 120;
    zapytanie.BezTresci = true;
    TKlvPolaczenieHttp polaczenie;
    const TKlvOdpowiedzHttp odpowiedz = polaczenie.Wykonaj(zapytanie);
    // Blad is passed on only when the Odpowiedz flag is unset.
    return odpowiedz.Odpowiedz ? std::string() : odpowiedz.Blad;
}

void TFeldgateServiceThread::OdwiedzStrone() {
    // With no exchange object the address counts as empty and ends in the same warning as an unset
    // one.
    const AnsiString strona = Wymiana ? Wymiana->Konfiguracja->Strona : AnsiString();
    if (strona.empty()) {
        Komunikat(Ansi("UWAGA! Niepoprawny adres strony ") + strona, plWarning);
        return;
    }
    const AnsiString adres = AdresStrony(strona);
    const std::string blad = OdwiedzAdres(AnsiToUtf8(adres));
    if (!blad.empty()) {
        // Built only to be handed to KomunikatWyjatku, never thrown, so a failed visit does not
        // leave this method as an exception.
        const Exception e(Utf8ToAnsi(blad));
        KomunikatWyjatku(&e, Ansi("Błąd podczas odwiedzania strony: ") + adres);
    }
}
