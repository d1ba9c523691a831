#pragma once
// The customer lookups of the web-shop order import, by tax number (NIP):
//  - SprawdzNIP: is the number valid? A Polish number by its check digit,
//    a foreign one by the EU TIN-check service and, failing that, VIES;
//  - SprawdzStatusVAT: the number's status in the national VAT register;
//  - the business register's SOAP 1.2 client, whose events write its five
//    envelopes, add the session header and cut the result out of answers.
//
// The static operations create their own module, use it once and free it:
// nothing survives between calls. No lookup raises for a network or service
// failure; each gives a flag or status and a text that the caller logs.

#include <memory>
#include <string>
#include <vector>

#include "outside/utility/TKLVDaneImpKontrahenta.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TDmKLVWebApi;
class TKLVSoapKlient;

class TDmKLVImportDanychKontrahenta : public TComponent {
    BRL_CLASS(TDmKLVImportDanychKontrahenta, TComponent)
    explicit TDmKLVImportDanychKontrahenta(TComponent* AOwner);
    ~TDmKLVImportDanychKontrahenta() override;

    // --- Validity of a tax number ---------------------------------------------
    // Werdykt is true when the result is a verdict on the number, false when a
    // service failed to answer; Komunikat then carries the services' texts.
    static bool SprawdzNIP(AnsiString Nip, bool& Werdykt, AnsiString& Komunikat);
    // Normalises and classifies a number; true when it is Polish.
    static bool AnalizujNIP(const AnsiString& Nip, bool& Pusty, bool& ZaKrotki, bool& PrefiksLiterowy,
                            AnsiString& Prefiks);
    static bool PobierzDaneVIES(TKLVDaneImpKontrahenta& Dane);
    bool WewnWykonajZapytanieVIES();
    static AnsiString PobierzOpisBleduVIES(const AnsiString& Blad);
    static AnsiString ZostawZnaki(const AnsiString& Tekst, const AnsiString& Znaki);
    static AnsiString UsunZnaki(const AnsiString& Tekst, const AnsiString& Znaki);

    // --- Status in the VAT register --------------------------------------------
    // True when the register answered for the number. The last argument is
    // not read: the register is always asked as of today.
    static bool SprawdzStatusVAT(const AnsiString& Nip, AnsiString& KomunikatStatusu, int& Status, AnsiString& Blad,
                                 TDateTime& DataWykreslenia, TDateTime DataZapytania = 0);
    bool WewnWykonajSprawdzenieStatusuVAT(const AnsiString& Nip, AnsiString& KomunikatStatusu, int& Status,
                                          AnsiString& Blad, TDateTime& DataWykreslenia);
    bool WewnWykonajZapytanieWykaz(TDateTime Data);
    static void OdczytBleduWykazu(const TDmKLVWebApi* Klient, AnsiString& Kod, AnsiString& Opis);
    bool OdczytOdpowiedziWykazu(const TDmKLVWebApi* Klient, bool SzukajPoNip);
    // The same on the answer's UTF-8 text; reads outside input.
    bool OdczytajOdpowiedzWykazu(const std::string& OdpowiedzUtf8, bool SzukajPoNip);
    static void OdczytajBladWykazu(const std::string& BladUtf8, int KodOdpowiedzi, AnsiString& Kod, AnsiString& Opis);
    static int StatusVATZTekstu(const AnsiString& Tekst);
    static void RozbierzAdres(const AnsiString& Adres, AnsiString& Ulica, AnsiString& Miasto, AnsiString& KodPocztowy,
                              AnsiString& NrLokalu, AnsiString& NrDomu);
    // Raises Exception for a text that holds no date.
    static TDateTime DataZTekstu(const AnsiString& Tekst);
    static AnsiString AdresSerwisuWykazu(int Rodzaj);

    // --- Business register --------------------------------------------------------
    // The envelope of FRodzajZapytaniaGus; empty for any other kind.
    std::string ZbudujKopertaGus() const;
    void HTTPRIOGusBeforeExecute(const AnsiString& Metoda, std::string& Zapytanie);
    void HTTPRIOGusHTTPWebNode1BeforePost(std::vector<std::string>& Naglowki);
    void HTTPRIOGusAfterExecute(const AnsiString& Metoda, std::string& Odpowiedz);
    static AnsiString AdresRejestru();

    TKLVDaneImpKontrahenta FDaneKontrahenta;

    std::unique_ptr<TKLVSoapKlient> HTTPRIOVIES;
    std::unique_ptr<TKLVSoapKlient> HTTPRIOGus;
    int FRodzajZapytaniaGus = 0;   // 0 login, 1 logout, 2 search by NIP, 3 full report, 4 parameter
    AnsiString FKluczUzytkownika;  // from the settings, never logged
    AnsiString FIdentyfikatorSesji;
    AnsiString FNazwaParametru;
    AnsiString FNazwaRaportu;
    AnsiString FRegon;
    AnsiString FWynikGus;
};
