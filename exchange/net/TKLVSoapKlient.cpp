/*
 * Posts a SOAP envelope and returns the answer's body, or raises Exception. Wyslij runs the events
 * around the request, and AdresKoncowy supplies the endpoint, fetching the service description on
 * each call when only WSDLLocation is set. KlvAdresZOpisuUslugi reads that description and reports
 * failure as an empty text, which AdresKoncowy turns into an exception.
 */
#include "exchange/net/TKLVSoapKlient.h"

#include <pugixml.hpp>

#include <cstring>

#include "exchange/net/KlvHttp.h"
#include "exchange/net/KlvSoap_p.h"
#include "platform/Exception.h"

namespace {

[[noreturn]] void Zglos(const std::string& tekstUtf8) { throw Exception(Utf8ToUtf16(tekstUtf8)); }

bool WygladaNaXml(const std::string& tekst) {
    for (char c : tekst) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        return c == '<';
    }
    return true;  // empty: the reader gives its own text for it
}

}  // namespace

std::string KlvAdresZOpisuUslugi(const std::string& Wsdl, const std::string& Service, const std::string& Port) {
    pugi::xml_document dokument;
    if (!dokument.load_buffer(Wsdl.data(), Wsdl.size())) return {};
    // Looks only at the root's direct children. A service with another name is passed over, but
    // the first matching port decides the result.
    for (pugi::xml_node s = dokument.document_element().first_child(); s; s = s.next_sibling()) {
        if (std::strcmp(klvsoap::NazwaLokalna(s.name()), "service") != 0) continue;
        if (Service != s.attribute("name").value()) continue;
        for (pugi::xml_node p = s.first_child(); p; p = p.next_sibling()) {
            if (std::strcmp(klvsoap::NazwaLokalna(p.name()), "port") != 0) continue;
            if (Port != p.attribute("name").value()) continue;
            return klvsoap::Dziecko(p, "address").attribute("location").value();
        }
    }
    return {};
}

std::string TKLVSoapKlient::AdresKoncowy() {
    if (!URL.empty() || WSDLLocation.empty()) return AnsiToUtf8(URL);
    TKlvPolaczenieHttp polaczenie;
    TKlvZapytanieHttp zapytanie;
    zapytanie.Adres = AnsiToUtf8(WSDLLocation);
    const TKlvOdpowiedzHttp opis = polaczenie.Wykonaj(zapytanie);
    if (!opis.Odpowiedz) Zglos(opis.Blad);
    if (opis.Kod != 200) Zglos("HTTP " + std::to_string(opis.Kod) + ": " + zapytanie.Adres);
    std::string adres = KlvAdresZOpisuUslugi(opis.Body, AnsiToUtf8(Service), AnsiToUtf8(Port));
    if (adres.empty()) Zglos("WSDL: no address for " + AnsiToUtf8(Service) + "/" + AnsiToUtf8(Port));
    return adres;
}

std::string TKLVSoapKlient::Wyslij(const AnsiString& Metoda, const std::string& Akcja, std::string Koperta) {
    // Runs before AdresKoncowy is asked, so a URL that the handler changes already counts for this
    // call.
    if (OnBeforeExecute) OnBeforeExecute(Metoda, Koperta);
    TKlvZapytanieHttp zapytanie;
    zapytanie.Metoda = "POST";
    zapytanie.Adres = AdresKoncowy();
    zapytanie.Body = std::move(Koperta);
    if (Wersja == TKlvWersjaSoap::Soap11) {
        // SOAP 1.1 sends SOAPAction even for an empty action, then as a bare pair of quotes; SOAP
        // 1.2 carries the action inside Content-Type and leaves it out when empty.
        zapytanie.Naglowki = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"" + Akcja + "\""};
    } else {
        std::string typ = "Content-Type: application/soap+xml; charset=utf-8";
        if (!Akcja.empty()) typ += "; action=\"" + Akcja + "\"";
        zapytanie.Naglowki = {typ};
    }
    if (OnBeforePost) OnBeforePost(zapytanie.Naglowki);

    TKlvPolaczenieHttp polaczenie;
    TKlvOdpowiedzHttp odpowiedz = polaczenie.Wykonaj(zapytanie);
    if (!odpowiedz.Odpowiedz) Zglos(odpowiedz.Blad);
    // Faults come with a server-error status; anything else that is not
    // XML is the transport's failure, not an answer.
    if (odpowiedz.Kod != 200 && !(odpowiedz.Kod >= 400 && WygladaNaXml(odpowiedz.Body) && !odpowiedz.Body.empty()))
        Zglos("HTTP " + std::to_string(odpowiedz.Kod) + ": " + zapytanie.Adres);
    // Status 200 gets here with any body, status 500 only with one whose first visible character
    // is '<'. An empty 500 body has raised above, although WygladaNaXml accepts empty text.
    if (OnAfterExecute) OnAfterExecute(Metoda, odpowiedz.Body);
    return std::move(odpowiedz.Body);
}
