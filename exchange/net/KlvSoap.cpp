/*
 * Builds SOAP 1.1 requests and takes answers apart for the typed bindings. A request grows in a
 * pugixml document: the constructor makes the envelope, Dodaj and DodajOpcjonalny append to the
 * wrapper, and Tekst serialises the result. An answer goes through CzytajOdpowiedz first, and the
 * node it returns is then read with Tekst, Data and the other readers. They look elements up
 * through Dziecko, and a missing one reads as empty text, false, 0 or unset.
 */
#include "exchange/net/KlvSoap_p.h"

#include <cstring>
#include <sstream>

#include "exchange/app/NazwaDoLogu.h"
#include "exchange/net/KlvTeksty_p.h"
#include "platform/Exception.h"

namespace klvsoap {

// The result points into `nazwa` and lives as long as it does: "soap:Body" gives "Body", and a
// name without a colon comes back whole.
const char* NazwaLokalna(const char* nazwa) {
    const char* dwukropek = std::strrchr(nazwa, ':');
    return dwukropek ? dwukropek + 1 : nazwa;
}

// A null `wezel` has no children in pugixml and so gives a null node, which lets lookups be
// chained without tests, as TekstBledu does.
pugi::xml_node Dziecko(pugi::xml_node wezel, const char* nazwaLokalna) {
    for (pugi::xml_node d = wezel.first_child(); d; d = d.next_sibling())
        if (d.type() == pugi::node_element && std::strcmp(NazwaLokalna(d.name()), nazwaLokalna) == 0) return d;
    return {};
}

Zapytanie::Zapytanie(const char* element, const char* ns) {
    pugi::xml_node deklaracja = Dokument.append_child(pugi::node_declaration);
    deklaracja.append_attribute("version") = "1.0";
    deklaracja.append_attribute("encoding") = "UTF-8";
    pugi::xml_node koperta = Dokument.append_child("soap:Envelope");
    koperta.append_attribute("xmlns:soap") = kKopertaSoap11;
    pugi::xml_node body = koperta.append_child("soap:Body");
    Wrapper = body.append_child(element);
    // The default namespace covers the children too, since Dodaj appends them without a prefix.
    Wrapper.append_attribute("xmlns") = ns;
}

void Zapytanie::Dodaj(const char* nazwa, const UnicodeString& wartosc) {
    Wrapper.append_child(nazwa).text().set(Utf16ToUtf8(wartosc).c_str());
}

// A value that is set but empty still writes its element.
void Zapytanie::DodajOpcjonalny(const char* nazwa, const std::optional<UnicodeString>& wartosc) {
    if (wartosc) Dodaj(nazwa, *wartosc);
}

std::string Zapytanie::Tekst() const {
    std::ostringstream out;
    Dokument.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

namespace {

[[noreturn]] void Zglos(const std::string& tekstUtf8) { throw Exception(Utf8ToUtf16(tekstUtf8)); }

std::string TekstBledu(pugi::xml_node fault) {
    if (pugi::xml_node s = Dziecko(fault, "faultstring")) return s.text().get();  // SOAP 1.1
    pugi::xml_node reason = Dziecko(fault, "Reason");                             // SOAP 1.2
    if (pugi::xml_node t = Dziecko(reason, "Text")) return t.text().get();
    return "SOAP fault";
}

}  // namespace

// The returned node points into `dokument`, which must therefore outlive it.
pugi::xml_node CzytajOdpowiedz(pugi::xml_document& dokument, const std::string& xml, const char* element) {
    const pugi::xml_parse_result wynik =
        dokument.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (wynik.status == pugi::status_no_document_element || (wynik && !dokument.document_element()))
        throw Exception(AnsiToUnicode(
            KlvTekst("KlvImKo_DKlvIKSP_001", "DokumentXMLm", "Dokument XML musi mieć element najwyższego poziomu.")));
    if (!wynik) Zglos(std::string("XML: ") + wynik.description() + " (" + std::to_string(wynik.offset) + ")");
    pugi::xml_node koperta = dokument.document_element();
    if (std::strcmp(NazwaLokalna(koperta.name()), "Envelope") != 0) Zglos("SOAP: no Envelope element");
    pugi::xml_node body = Dziecko(koperta, "Body");
    if (!body) Zglos("SOAP: no Body element");
    // The fault's text is the server's and goes to the log: its control
    // characters (ASCII, so the same in UTF-8) are escaped.
    if (pugi::xml_node fault = Dziecko(body, "Fault")) Zglos(NazwaDoLogu(TekstBledu(fault)));
    // Looked up after the fault, because a fault would otherwise be reported only as a missing
    // `element`.
    pugi::xml_node odpowiedz = Dziecko(body, element);
    if (!odpowiedz) Zglos(std::string("SOAP: no ") + element + " element");
    return odpowiedz;
}

UnicodeString Tekst(pugi::xml_node wezel, const char* nazwa) { return Utf8ToUtf16(Dziecko(wezel, nazwa).text().get()); }

std::optional<UnicodeString> TekstOpcjonalny(pugi::xml_node wezel, const char* nazwa) {
    pugi::xml_node d = Dziecko(wezel, nazwa);
    if (!d) return std::nullopt;
    return Utf8ToUtf16(d.text().get());
}

bool Logiczna(pugi::xml_node wezel, const char* nazwa) {
    const std::string t = Dziecko(wezel, nazwa).text().get();
    return t == "true" || t == "1";
}

// Unset only when the element is absent; a present one with text other than "true" or "1" gives
// false.
std::optional<bool> LogicznaOpcjonalna(pugi::xml_node wezel, const char* nazwa) {
    if (!Dziecko(wezel, nazwa)) return std::nullopt;
    return Logiczna(wezel, nazwa);
}

// Uses at most the first ten characters: "2024-03-15+01:00" gives 15 March 2024 and the zone is
// ignored. "2024-3-5" has only eight characters and gives 0.
TDateTime Data(pugi::xml_node wezel, const char* nazwa) {
    const std::string t = Dziecko(wezel, nazwa).text().get();
    int rok = 0, miesiac = 0, dzien = 0;
    if (t.size() < 10 || std::sscanf(t.c_str(), "%4d-%2d-%2d", &rok, &miesiac, &dzien) != 3) return 0;
    TDateTime data = 0;
    return TryEncodeDate(rok, miesiac, dzien, data) ? data : 0;
}

}  // namespace klvsoap
