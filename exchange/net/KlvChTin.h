#pragma once
// The typed binding of the EU TIN-check service: document/literal SOAP 1.1,
// one operation checkTin. Requests are written in the types namespace in the
// element order of the service; an answer's missing optional member stays
// unset.

#include <memory>
#include <optional>
#include <string>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TKLVSoapKlient;

namespace NS_checkTinService {

constexpr const char* kNamespace = "urn:ec.europa.eu:taxud:tin:services:checkTin";
constexpr const char* kNamespaceTypow = "urn:ec.europa.eu:taxud:tin:services:checkTin:types";

class checkTin {
public:
    UnicodeString countryCode;
    UnicodeString tinNumber;
};

class checkTinResponse {
public:
    UnicodeString countryCode;
    UnicodeString tinNumber;
    TDateTime requestDate = 0;
    bool validStructure = false;
    std::optional<bool> validSyntax;  // absent counts as false
};

class checkTinPortType {
public:
    virtual ~checkTinPortType() = default;
    virtual std::unique_ptr<checkTinResponse> checkTin(const NS_checkTinService::checkTin* parameters) = 0;
};

// A port on the client given, or on a client of its own when none is given.
// An empty address becomes the service's default: its description when
// UseWSDL is set, its endpoint otherwise (both from the network settings).
std::shared_ptr<checkTinPortType> GetcheckTinPortType(bool UseWSDL = false, const AnsiString& Addr = "",
                                                      TKLVSoapKlient* HTTPRIO = nullptr);

std::string ZapytanieCheckTin(const checkTin& Zapytanie);
// Raises Exception for a fault or an unreadable answer.
std::unique_ptr<checkTinResponse> OdpowiedzCheckTin(const std::string& Xml);

}  // namespace NS_checkTinService
