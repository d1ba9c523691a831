#pragma once
// The typed binding of the EU VAT-number service VIES: document/literal
// SOAP 1.1 with the operations checkVat and checkVatApprox. Optional request
// members are written only when set; an answer's missing optional member
// stays unset. A fault raises Exception with the fault string, which is one
// of the service's codes (INVALID_INPUT, MS_UNAVAILABLE, TIMEOUT ...).

#include <memory>
#include <optional>
#include <string>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TKLVSoapKlient;

namespace NS_checkVatService {

constexpr const char* kNamespace = "urn:ec.europa.eu:taxud:vies:services:checkVat";
constexpr const char* kNamespaceTypow = "urn:ec.europa.eu:taxud:vies:services:checkVat:types";

// On the wire "1", "2" and "3".
enum class matchCode { _1 = 1, _2 = 2, _3 = 3 };

class checkVat {
public:
    UnicodeString countryCode;
    UnicodeString vatNumber;
};

class checkVatResponse {
public:
    UnicodeString countryCode;
    UnicodeString vatNumber;
    TDateTime requestDate = 0;
    bool valid = false;
    std::optional<UnicodeString> name;
    std::optional<UnicodeString> address;
};

class checkVatApprox {
public:
    UnicodeString countryCode;
    UnicodeString vatNumber;
    std::optional<UnicodeString> traderName;
    std::optional<UnicodeString> traderCompanyType;
    std::optional<UnicodeString> traderStreet;
    std::optional<UnicodeString> traderPostcode;
    std::optional<UnicodeString> traderCity;
    std::optional<UnicodeString> requesterCountryCode;
    std::optional<UnicodeString> requesterVatNumber;
};

class checkVatApproxResponse {
public:
    UnicodeString countryCode;
    UnicodeString vatNumber;
    TDateTime requestDate = 0;
    bool valid = false;
    std::optional<UnicodeString> traderName;
    std::optional<UnicodeString> traderCompanyType;
    std::optional<UnicodeString> traderAddress;
    std::optional<UnicodeString> traderStreet;
    std::optional<UnicodeString> traderPostcode;
    std::optional<UnicodeString> traderCity;
    std::optional<matchCode> traderNameMatch;
    std::optional<matchCode> traderCompanyTypeMatch;
    std::optional<matchCode> traderStreetMatch;
    std::optional<matchCode> traderPostcodeMatch;
    std::optional<matchCode> traderCityMatch;
    UnicodeString requestIdentifier;
};

class checkVatPortType {
public:
    virtual ~checkVatPortType() = default;
    virtual std::unique_ptr<checkVatResponse> checkVat(const NS_checkVatService::checkVat* parameters) = 0;
    virtual std::unique_ptr<checkVatApproxResponse> checkVatApprox(
        const NS_checkVatService::checkVatApprox* parameters) = 0;
};

// As GetcheckTinPortType: an empty address becomes the description (UseWSDL)
// or the endpoint of the network settings.
std::shared_ptr<checkVatPortType> GetcheckVatPortType(bool UseWSDL = false, const AnsiString& Addr = "",
                                                      TKLVSoapKlient* HTTPRIO = nullptr);

std::string ZapytanieCheckVat(const checkVat& Zapytanie);
std::string ZapytanieCheckVatApprox(const checkVatApprox& Zapytanie);
std::unique_ptr<checkVatResponse> OdpowiedzCheckVat(const std::string& Xml);
std::unique_ptr<checkVatApproxResponse> OdpowiedzCheckVatApprox(const std::string& Xml);

}  // namespace NS_checkVatService
