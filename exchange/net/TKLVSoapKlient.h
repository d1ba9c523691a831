#pragma once
// A SOAP client over HTTP(S): it posts one envelope to its endpoint and hands
// back the answer's text. Three events let an owner shape the traffic, in the
// order they run: OnBeforeExecute may replace the envelope, OnBeforePost may
// add header lines, OnAfterExecute may rewrite the answer before it is read.
//
// The endpoint is URL, or, when URL is empty and WSDLLocation is set, the
// address that the service description gives for Service and Port.
// Transport failures raise Exception with the transport's text; so does an
// answer that is neither a success nor a SOAP fault.

#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"

enum class TKlvWersjaSoap { Soap11, Soap12 };

class TKLVSoapKlient {
public:
    using TOnWykonanie = std::function<void(const AnsiString& Metoda, std::string& Tresc)>;
    using TOnWysylka = std::function<void(std::vector<std::string>& Naglowki)>;

    AnsiString URL;
    AnsiString WSDLLocation;
    AnsiString Service;
    AnsiString Port;
    TKlvWersjaSoap Wersja = TKlvWersjaSoap::Soap11;
    TOnWykonanie OnBeforeExecute;
    TOnWysylka OnBeforePost;
    TOnWykonanie OnAfterExecute;

    // Posts the envelope (UTF-8 XML) with the SOAP action and returns the
    // answer (UTF-8 XML), both after the events.
    std::string Wyslij(const AnsiString& Metoda, const std::string& Akcja, std::string Koperta);

    // The endpoint as the next call would use it.
    std::string AdresKoncowy();
};

// The endpoint that a service description gives for a service and port;
// empty when it names none. Reads outside input.
std::string KlvAdresZOpisuUslugi(const std::string& Wsdl, const std::string& Service, const std::string& Port);
