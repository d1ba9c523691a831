#pragma once
// A small client for REST services. The caller sets the base address, the
// resource, query or form parameters, the method and the content and accept
// types, calls Wykonaj and reads FKodOdpowiedzi (200 success, 0 no answer,
// otherwise the server's status), FOdpowiedz and FBlad. Network and HTTP
// errors never raise: they become the status and the error text.
//
// A plain request runs under a watchdog (TKLVTimeThread) that closes its
// connection after about 31 seconds. Parameters are percent-encoded on the
// wire, so a key or value holding "&" or "=" arrives as the caller meant it.
// The request body is logged only when FBezLogowaniaBody is cleared: bodies
// carry customers' data.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "library/foundation/TBrlList.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TKlvPolaczenieHttp;

class TDmKLVWebApi : public TComponent {
    BRL_CLASS(TDmKLVWebApi, TComponent)
    // Log sink: level 2 information, 1 error.
    using TOnLog = std::function<void(int Poziom, const AnsiString& Tekst)>;

    TDmKLVWebApi(TComponent* AOwner, const AnsiString& Adres);
    ~TDmKLVWebApi() override;

    void WyczyscParametry();
    void DodajParametr(const AnsiString& Klucz, const AnsiString& Wartosc);
    void Wykonaj();
    void Loguj(int Poziom, const AnsiString& Tekst) const;

    // The full address a plain request goes to with the present settings.
    AnsiString AdresZapytania() const;
    // The accept text for FTypyAccept.
    AnsiString TekstAccept() const;
    static AnsiString TekstTypuAccept(int Kod);
    static AnsiString TekstTypuContent(int Kod);

    AnsiString FAdres;
    AnsiString FZasob;
    AnsiString FParametrZasobu;
    AnsiString FBody;
    int FTypContent = 0;    // 1 form, 2 JSON, other none
    AnsiString FZapytanie;  // query string, already encoded
    TBrlSetOfIntegers FTypyAccept{100};
    uint8_t FMetoda = 2;  // 0 POST, other GET
    std::map<AnsiString, AnsiString> FParametryFormularza;
    AnsiString FUzytkownik;
    AnsiString FHaslo;
    bool FBasicAuth = false;
    bool FBezLogowaniaBody = true;
    TOnLog FOnLog;

    int FKodOdpowiedzi = 0;
    UnicodeString FOdpowiedz;
    UnicodeString FBlad;

    // Milliseconds of one watchdog second; tests shorten it.
    int FMsSekundyStraznika = 1000;

private:
    void ZapytajSerwer();
    void ZapytajSerwerBasicAuth();
    AnsiString UstawTypAccept();
    void ZbudujBodyFormularza();
    UnicodeString BladPolaczenia(const std::string& Tekst, const char* KluczBledu, const char* KluczProtokolu) const;

    std::unique_ptr<TKlvPolaczenieHttp> FPolaczenie;
};
