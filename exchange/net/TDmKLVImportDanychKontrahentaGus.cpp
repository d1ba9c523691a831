// The business register's SOAP 1.2 traffic: the five hand-built envelopes,
// the session header and the cutting of results out of the answers.
#include <cerrno>
#include <cstring>

#include "exchange/net/KlvTeksty_p.h"
#include "exchange/net/TDmKLVImportDanychKontrahenta.h"
#include "exchange/net/TKLVUstawieniaSieci.h"
#include "outside/business/TKLVKonwersja.h"
#include "outside/utility/TKLVXmlNode.h"
#include "platform/Exception.h"

namespace {

// Code sets as the business objects number them.
constexpr int kKodWindows1250 = 0;
constexpr int kKodUtf8 = 7;

constexpr const char* kSciezkaUslugi = "/wsBIR/UslugaBIRzewnPubl.svc";
constexpr const char* kKoperta = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kAdresowanie = "http://www.w3.org/2005/08/addressing";
constexpr const char* kNsPubl = "http://CIS/BIR/PUBL/2014/07";
constexpr const char* kNsDane = "http://CIS/BIR/PUBL/2014/07/DataContract";
constexpr const char* kNsBir = "http://CIS/BIR/2014/07";
// Ends in a slash because ZbudujKopertaGus appends the operation name to it. The GetValue action
// below is already complete and gets nothing appended.
constexpr const char* kAkcjaPubl = "http://CIS/BIR/PUBL/2014/07/IUslugaBIRzewnPubl/";
constexpr const char* kAkcjaGetValue = "http://CIS/BIR/2014/07/IUslugaBIR/GetValue";

// Values go into the envelope as element text, so markup in them must not
// become markup of the envelope.
std::string Xml(const AnsiString& tekst) {
    std::string wynik;
    // The text is turned into UTF-8 first and then escaped byte by byte. Bytes of a multi-byte
    // character are 0x80 or above, so none of them can match one of the five markup characters.
    // The single pass also keeps the ampersand of a written entity from being escaped again.
    for (char c : AnsiToUtf8(tekst)) {
        switch (c) {
            case '&': wynik += "&amp;"; break;
            case '<': wynik += "&lt;"; break;
            case '>': wynik += "&gt;"; break;
            case '"': wynik += "&quot;"; break;
            case '\'': wynik += "&apos;"; break;
            default: wynik += c;
        }
    }
    return wynik;
}

// Only the value is escaped. The tag name goes in as it stands, so it must be a literal whose
// prefix the envelope declares.
std::string Element(const char* nazwa, const AnsiString& wartosc) {
    return std::string("<") + nazwa + ">" + Xml(wartosc) + "</" + nazwa + ">";
}

}  // namespace

AnsiString TDmKLVImportDanychKontrahenta::AdresRejestru() {
    return TKLVUstawieniaSieci::Biezace().AdresRejestru + kSciezkaUslugi;
}

// Kinds 0 to 4 each set an action and a body, which then share one frame. The fields a kind uses
// must be filled beforehand, because an empty one still gives a well-formed envelope with an empty
// element.
std::string TDmKLVImportDanychKontrahenta::ZbudujKopertaGus() const {
    const int rodzaj = FRodzajZapytaniaGus;
    if (rodzaj < 0 || rodzaj > 4) return {};
    std::string akcja;
    std::string body;
    switch (rodzaj) {
        case 0:
            akcja = std::string(kAkcjaPubl) + "Zaloguj";
            body = "<ns:Zaloguj>" + Element("ns:pKluczUzytkownika", FKluczUzytkownika) + "</ns:Zaloguj>";
            break;
        case 1:
            akcja = std::string(kAkcjaPubl) + "Wyloguj";
            body = "<ns:Wyloguj>" + Element("ns:pIdentyfikatorSesji", FIdentyfikatorSesji) + "</ns:Wyloguj>";
            break;
        case 2:
            akcja = std::string(kAkcjaPubl) + "DaneSzukajPodmioty";
            // The number is reduced to its digits, so a country prefix or separators typed by the
            // user do not reach the search.
            body = "<ns:DaneSzukajPodmioty><ns:pParametryWyszukiwania>" +
                   Element("dat:Nip", ZostawZnaki(FDaneKontrahenta.NIP, "0123456789")) +
                   "</ns:pParametryWyszukiwania></ns:DaneSzukajPodmioty>";
            break;
        case 3:
            akcja = std::string(kAkcjaPubl) + "DanePobierzPelnyRaport";
            body = "<ns:DanePobierzPelnyRaport>" + Element("ns:pRegon", FRegon) +
                   Element("ns:pNazwaRaportu", FNazwaRaportu) + "</ns:DanePobierzPelnyRaport>";
            break;
        default:
            akcja = kAkcjaGetValue;
            body = "<ns:GetValue>" + Element("ns:pNazwaParametru", FNazwaParametru) + "</ns:GetValue>";
            break;
    }
    // All five bodies use the prefix ns; it is bound here to the namespace of the operation's
    // contract, which differs for kind 4.
    const std::string ns = rodzaj == 4 ? kNsBir : kNsPubl;
    std::string koperta = std::string("<soap:Envelope xmlns:soap=\"") + kKoperta + "\" xmlns:ns=\"" + ns + "\"";
    // The prefix dat occurs in the search body alone, so it is declared just for kind 2; without
    // it that envelope would not be well-formed.
    if (rodzaj == 2) koperta += std::string(" xmlns:dat=\"") + kNsDane + "\"";
    koperta += ">\n\t<soap:Header xmlns:wsa=\"" + std::string(kAdresowanie) + "\">";
    // Xml converts from the system code page to UTF-8, so the action is first brought into that
    // code page. It is plain ASCII and comes out unchanged.
    const std::string action = "<wsa:Action>" + Xml(Utf8ToAnsi(akcja)) + "</wsa:Action>";
    const std::string to = Element("wsa:To", AdresRejestru());
    // Kind 4 sends the address before the action, the other kinds the action first.
    koperta += rodzaj == 4 ? to + action : action + to;
    koperta += "</soap:Header>\n\t<soap:Body>" + body + "</soap:Body>\n</soap:Envelope>";
    return koperta;
}

// The request is chosen by FRodzajZapytaniaGus, not by the method name, so that field must be set
// before the call. For an unknown kind the envelope is empty and the request stays as the client
// prepared it.
void TDmKLVImportDanychKontrahenta::HTTPRIOGusBeforeExecute(const AnsiString&, std::string& Zapytanie) {
    std::string koperta = ZbudujKopertaGus();
    if (!koperta.empty()) Zapytanie = std::move(koperta);
}

void TDmKLVImportDanychKontrahenta::HTTPRIOGusHTTPWebNode1BeforePost(std::vector<std::string>& Naglowki) {
    // Before login there is no identifier yet, and the request goes out without the session
    // header.
    if (FIdentyfikatorSesji.empty()) return;
    // A line break would end the header and start another one of the
    // server's choosing: such an identifier cannot be sent.
    if (FIdentyfikatorSesji.find_first_of("\r\n") != AnsiString::npos)
        throw Exception(KlvTekst("KlvImKo_DKlvIKSP_001", "TDmKLVImHTTPRIOGExceptio",
                                 "Błąd podczas logowania do serwisu GUS, kod błędu: ") +
                        std::strerror(EINVAL));
    Naglowki.push_back("sid: " + AnsiToUtf8(FIdentyfikatorSesji));
}

// The result is cleared before anything can return, so an answer without the expected element
// cannot leave the previous query's data in FWynikGus. For kinds 0, 1 and 4 the answer is left
// untouched for the SOAP client.
void TDmKLVImportDanychKontrahenta::HTTPRIOGusAfterExecute(const AnsiString&, std::string& Odpowiedz) {
    FWynikGus.clear();
    const char* element = FRodzajZapytaniaGus == 2   ? "DaneSzukajPodmiotyResult"
                          : FRodzajZapytaniaGus == 3 ? "DanePobierzPelnyRaportResult"
                                                     : nullptr;
    if (!element || Odpowiedz.empty()) return;
    // The tag is matched literally, without prefix or attributes; any other spelling counts as no
    // result.
    const std::string otwarcie = std::string("<") + element + ">";
    const std::string zamkniecie = std::string("</") + element + ">";
    const size_t poczatek = Odpowiedz.find(otwarcie);
    if (poczatek == std::string::npos) return;
    const size_t tresc = poczatek + otwarcie.size();
    const size_t koniec = Odpowiedz.find(zamkniecie, tresc);
    if (koniec == std::string::npos) return;
    // The result is an XML document sent as escaped UTF-8 text; the system
    // keeps it decoded, in its own code page.
    FWynikGus = TKLVXmlNode::OdczytajString(Odpowiedz.substr(tresc, koniec - tresc), true);
    TKLVKonwersja::KonwertujPLString(FWynikGus, kKodUtf8, kKodWindows1250);
    // The content is taken out of the answer and the element stays, now empty, so the envelope is
    // still well-formed. It must come after the result was copied, as both offsets refer to the
    // uncut text.
    Odpowiedz = Odpowiedz.substr(0, tresc) + Odpowiedz.substr(koniec);
}
