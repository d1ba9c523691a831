/*
 * Sends one REST request described by the object's fields and leaves the outcome in
 * FKodOdpowiedzi, FOdpowiedz and FBlad. Wykonaj resets the outcome, then picks the plain or the
 * basic authentication variant. A request that goes out has its address and body turned into UTF-8
 * and runs on the connection object FPolaczenie; a status below 400 puts the answer's body in
 * FOdpowiedz, a higher one puts it in FBlad. Settings outlive a call, so an unrelated request
 * needs WyczyscParametry first, or the old query string goes along.
 */
#include "exchange/net/TDmKLVWebApi.h"

#include "exchange/net/KlvHttp.h"
#include "exchange/net/KlvTeksty_p.h"
#include "exchange/net/TKLVTimeThread.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* kSekcja = "KlvImKo_DKlvWApi";
constexpr const char* kAgentUzytkownika = "Mozilla/3.0 (compatible; Indy Library)";

AnsiString T(const char* klucz, const char* domyslny) { return KlvTekst(kSekcja, klucz, domyslny); }

std::vector<std::string> NaglowkiTypow(const AnsiString& accept, const AnsiString& content) {
    std::vector<std::string> naglowki;
    // "Name;" is how libcurl sends a header with an empty value; "Name:"
    // would drop it and let libcurl send its own "*/*".
    naglowki.push_back(accept.empty() ? "Accept;" : "Accept: " + accept);
    // An empty content type is sent as no content type at all.
    naglowki.push_back(content.empty() ? "Content-Type:" : "Content-Type: " + content);
    return naglowki;
}

}  // namespace

TDmKLVWebApi::TDmKLVWebApi(TComponent* AOwner, const AnsiString& Adres)
    : TComponent(AOwner), FAdres(Adres), FPolaczenie(std::make_unique<TKlvPolaczenieHttp>()) {}

// Defaulted here, not in the header, because unique_ptr needs the complete TKlvPolaczenieHttp to
// delete it and the header only declares that class.
TDmKLVWebApi::~TDmKLVWebApi() = default;

void TDmKLVWebApi::WyczyscParametry() { FZapytanie.clear(); }

// Encodes each part before joining, so only the separators added here stay bare: "a" with "1&2",
// then "b" with "3", gives "a=1%262&b=3". A repeated key is appended again, not replaced.
void TDmKLVWebApi::DodajParametr(const AnsiString& Klucz, const AnsiString& Wartosc) {
    if (!Trim(FZapytanie).empty()) FZapytanie += "&";
    FZapytanie += KlvKodujUrl(AnsiToUtf8(Klucz)) + "=" + KlvKodujUrl(AnsiToUtf8(Wartosc));
}

void TDmKLVWebApi::Loguj(int Poziom, const AnsiString& Tekst) const {
    if (FOnLog) FOnLog(Poziom, Tekst);
}

AnsiString TDmKLVWebApi::TekstTypuAccept(int Kod) {
    switch (Kod) {
        case 1: return "application/json";
        case 2: return "text/plain";
        case 3: return "text/html";
        default: return "*/*";
    }
}

// An unknown code gives an empty text, which NaglowkiTypow turns into a request without a content
// type.
AnsiString TDmKLVWebApi::TekstTypuContent(int Kod) {
    switch (Kod) {
        case 1: return "application/x-www-form-urlencoded";
        case 2: return "application/json";
        default: return "";
    }
}

AnsiString TDmKLVWebApi::TekstAccept() const {
    if (FTypyAccept.GetIsEmpty()) return "*/*";
    AnsiString tekst;
    for (int i = 0; i < FTypyAccept.GetCount(); ++i) {
        const int kod = FTypyAccept.GetValues(i);
        if (kod < 0 || kod > 3) continue;
        if (!tekst.empty()) tekst += ",";
        tekst += TekstTypuAccept(kod);
    }
    return tekst;
}

AnsiString TDmKLVWebApi::UstawTypAccept() {
    const AnsiString accept = TekstAccept();
    const char* klucz = FTypyAccept.GetIsEmpty() ? "TDmKLVWeUstawTypmsg" : "TDmKLVWeUstawTypmsg_00001";
    Loguj(2, T(klucz, "Request Accept type: ") + accept);
    return accept;
}

// Replaces whatever FBody held. The pairs come out in the map's key order, not in the order they
// were added.
void TDmKLVWebApi::ZbudujBodyFormularza() {
    FBody.clear();
    for (const auto& [klucz, wartosc] : FParametryFormularza) {
        if (!FBody.empty()) FBody += "&";
        FBody += KlvKodujUrl(AnsiToUtf8(klucz)) + "=" + KlvKodujUrl(AnsiToUtf8(wartosc));
    }
}

// Blank parts are left out together with their separator: resource "items", parameter "7" and
// query "a=1" give the base address followed by "/items/7?a=1". Resource and parameter go in as
// they stand; only the query was encoded beforehand.
AnsiString TDmKLVWebApi::AdresZapytania() const {
    AnsiString adres = FAdres;
    if (!Trim(FZasob).empty()) adres += "/" + FZasob;
    if (!Trim(FParametrZasobu).empty()) adres += "/" + FParametrZasobu;
    if (!Trim(FZapytanie).empty()) adres += "?" + FZapytanie;
    return adres;
}

UnicodeString TDmKLVWebApi::BladPolaczenia(const std::string& Tekst, const char* KluczBledu,
                                           const char* KluczProtokolu) const {
    AnsiString blad = T(KluczBledu, "Wystąpił problem połączenia z internetem.\r\n") + Utf8ToAnsi(Tekst);
    if (TxTools(Tekst).ContainsStr("Protocol", true))
        blad += "\r\n" + T(KluczProtokolu, "Adres nie zawiera protokołu http:// lub https://");
    return AnsiToUnicode(blad);
}

void TDmKLVWebApi::Wykonaj() {
    FOdpowiedz.clear();
    FBlad.clear();
    // Only a starting value: both variants overwrite it with the server's status, or with 0 when
    // there is no answer.
    FKodOdpowiedzi = 200;
    if (FBasicAuth) ZapytajSerwerBasicAuth();
    else ZapytajSerwer();
}

void TDmKLVWebApi::ZapytajSerwer() {
    const AnsiString adres = AdresZapytania();
    // The watchdog gets a bare pointer to the connection, so it must be stopped and joined before
    // this method returns; otherwise it could still act on the connection during a later request.
    TKLVTimeThread straznik(FPolaczenie.get(), FMsSekundyStraznika);
    straznik.Start();

    TKlvZapytanieHttp zapytanie;
    zapytanie.Adres = AnsiToUtf8(adres);
    zapytanie.AgentUzytkownika = kAgentUzytkownika;
    zapytanie.Przekierowania = true;
    const AnsiString accept = UstawTypAccept();
    Loguj(2, T("TDmKLVWeZapytajSmsg", "Wysyłanie zapytania na adres: ") + adres);
    zapytanie.Naglowki = NaglowkiTypow(accept, TekstTypuContent(FTypContent));
    if (FMetoda != 0) {
        Loguj(2, T("TDmKLVWeZapytajSmsg_00001", "Metoda: GET"));
    } else {
        Loguj(2, T("TDmKLVWeZapytajSmsg_00002", "Metoda: POST"));
        // Only the form type builds its body from FParametryFormularza; for other types FBody is
        // sent as the caller set it. This must come before the body is logged and copied into the
        // request.
        if (FTypContent == 1) ZbudujBodyFormularza();
        if (!FBezLogowaniaBody) Loguj(2, T("TDmKLVWeZapytajSmsg_00003", "Zapytanie body: ") + FBody);
        zapytanie.Metoda = "POST";
        zapytanie.Body = AnsiToUtf8(FBody);
    }

    const TKlvOdpowiedzHttp odpowiedz = FPolaczenie->Wykonaj(zapytanie);
    straznik.Zatrzymaj();
    straznik.WaitFor();

    if (!odpowiedz.Odpowiedz) {
        FKodOdpowiedzi = 0;
        FBlad = BladPolaczenia(odpowiedz.Blad, "TDmKLVWeZapytajSFBlad", "TDmKLVWeZapytajSFBlad_00001");
        FOdpowiedz.clear();
        return;
    }
    FKodOdpowiedzi = static_cast<int>(odpowiedz.Kod);
    // An error status still carries a body, often the server's explanation, so it is kept as the
    // error text. A 404 thus leaves its page in FBlad and FOdpowiedz empty.
    if (odpowiedz.Kod >= 400) {
        FBlad = Utf8ToUtf16(odpowiedz.Body);
        FOdpowiedz.clear();
        return;
    }
    FOdpowiedz = Utf8ToUtf16(odpowiedz.Body);
}

void TDmKLVWebApi::ZapytajSerwerBasicAuth() {
    // This variant uses the base address and the resource only; FParametrZasobu and FZapytanie do
    // not take part.
    const AnsiString adres = FAdres + "/" + FZasob;
    Loguj(2, T("TDmKLVWeZapytajSmsg_00004", "Logowania basic authentication do serwisu na adres: ") + adres);
    // Only a POST goes out in this variant; a GET configured with basic
    // authentication sends nothing and reports that no answer came.
    if (FMetoda != 0) {
        FKodOdpowiedzi = 0;
        return;
    }
    TKlvZapytanieHttp zapytanie;
    zapytanie.Metoda = "POST";
    zapytanie.Adres = AnsiToUtf8(adres);
    zapytanie.AgentUzytkownika = kAgentUzytkownika;
    zapytanie.Naglowki = NaglowkiTypow(TekstAccept(), TekstTypuContent(FTypContent));
    zapytanie.Body = AnsiToUtf8(FBody);
    zapytanie.BasicAuth = true;
    zapytanie.Uzytkownik = AnsiToUtf8(FUzytkownik);
    zapytanie.Haslo = AnsiToUtf8(FHaslo);

    const TKlvOdpowiedzHttp odpowiedz = FPolaczenie->Wykonaj(zapytanie);
    if (odpowiedz.Odpowiedz && odpowiedz.Kod < 400) {
        FKodOdpowiedzi = static_cast<int>(odpowiedz.Kod);
        FOdpowiedz = Utf8ToUtf16(odpowiedz.Body);
        return;
    }
    // Tells a refusal by the server, which has a status and a body, from a failed connection,
    // which has only the transport's error text. It also selects the matching log texts below.
    const bool protokol = odpowiedz.Odpowiedz;
    if (protokol) {
        FKodOdpowiedzi = static_cast<int>(odpowiedz.Kod);
        FBlad = Utf8ToUtf16(odpowiedz.Body);
    } else {
        FKodOdpowiedzi = 0;
        FBlad = BladPolaczenia(odpowiedz.Blad, "TDmKLVWeZapytajSFBlad_00002", "TDmKLVWeZapytajSFBlad_00003");
    }
    FOdpowiedz.clear();
    // Logged last because the message quotes the status and FBlad set just above.
    Loguj(1, T(protokol ? "TDmKLVWeZapytajSmsg_00005" : "TDmKLVWeZapytajSmsg_00007",
               "Błąd logowania basic authentication. [Kod błędu: ") +
                 std::to_string(FKodOdpowiedzi) +
                 T(protokol ? "TDmKLVWeZapytajSmsg_00006" : "TDmKLVWeZapytajSmsg_00008", "],[Błąd: ") +
                 UnicodeToAnsi(FBlad) + "]");
}
