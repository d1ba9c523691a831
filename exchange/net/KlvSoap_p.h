#pragma once
// Reading SOAP answers and writing document/literal envelopes with pugixml,
// shared by the typed bindings. Elements of an answer are found by their
// local name, whatever prefix the server chose.

#include <pugixml.hpp>

#include <optional>
#include <string>

#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace klvsoap {

constexpr const char* kKopertaSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kKopertaSoap12 = "http://www.w3.org/2003/05/soap-envelope";

const char* NazwaLokalna(const char* nazwa);
pugi::xml_node Dziecko(pugi::xml_node wezel, const char* nazwaLokalna);

// A document/literal SOAP 1.1 request: the wrapper element `element` in the
// namespace `ns`, ready for its children.
struct Zapytanie {
    pugi::xml_document Dokument;
    pugi::xml_node Wrapper;
    Zapytanie(const char* element, const char* ns);
    void Dodaj(const char* nazwa, const UnicodeString& wartosc);
    void DodajOpcjonalny(const char* nazwa, const std::optional<UnicodeString>& wartosc);
    std::string Tekst() const;
};

// Parses the answer and returns its body's element `element`. Raises
// Exception: for an empty answer the XML parser's own text for a document
// without a root element, for a SOAP fault its fault string, and for any
// other unreadable answer a description of what is wrong.
pugi::xml_node CzytajOdpowiedz(pugi::xml_document& dokument, const std::string& xml, const char* element);

UnicodeString Tekst(pugi::xml_node wezel, const char* nazwa);
std::optional<UnicodeString> TekstOpcjonalny(pugi::xml_node wezel, const char* nazwa);
bool Logiczna(pugi::xml_node wezel, const char* nazwa);
std::optional<bool> LogicznaOpcjonalna(pugi::xml_node wezel, const char* nazwa);
// An xsd:date or xsd:dateTime; 0 when absent or unreadable.
TDateTime Data(pugi::xml_node wezel, const char* nazwa);

}  // namespace klvsoap
