/*
 * Turns the typed VIES requests into SOAP envelopes and the answers back into typed objects. A
 * call on TPort builds its XML with a Zapytanie function, posts it through FKlient, which
 * klvsoap::Port has bound to an address, and hands the reply to the matching Odpowiedz function.
 * These four conversion functions use no client, so they work on plain strings without a
 * connection. An unusable answer leaves them as an exception from CzytajOdpowiedz.
 */
#include "exchange/net/KlvVIES.h"

#include "exchange/net/KlvSoapPort_p.h"
#include "exchange/net/KlvSoap_p.h"
#include "exchange/net/TKLVUstawieniaSieci.h"

namespace NS_checkVatService {

namespace {

// Text other than the three codes gives an unset value, the same as a missing element, so a caller
// cannot tell the two apart.
std::optional<matchCode> Dopasowanie(pugi::xml_node w, const char* nazwa) {
    pugi::xml_node d = klvsoap::Dziecko(w, nazwa);
    if (!d) return std::nullopt;
    const std::string t = d.text().get();
    if (t == "1") return matchCode::_1;
    if (t == "2") return matchCode::_2;
    if (t == "3") return matchCode::_3;
    return std::nullopt;
}

}  // namespace

std::string ZapytanieCheckVat(const checkVat& Zapytanie) {
    klvsoap::Zapytanie z("checkVat", kNamespaceTypow);
    z.Dodaj("countryCode", Zapytanie.countryCode);
    z.Dodaj("vatNumber", Zapytanie.vatNumber);
    return z.Tekst();
}

// Elements go out in the order of these calls: a request with only traderCity set among the
// optional members writes countryCode, vatNumber and traderCity.
std::string ZapytanieCheckVatApprox(const checkVatApprox& Zapytanie) {
    klvsoap::Zapytanie z("checkVatApprox", kNamespaceTypow);
    z.Dodaj("countryCode", Zapytanie.countryCode);
    z.Dodaj("vatNumber", Zapytanie.vatNumber);
    z.DodajOpcjonalny("traderName", Zapytanie.traderName);
    z.DodajOpcjonalny("traderCompanyType", Zapytanie.traderCompanyType);
    z.DodajOpcjonalny("traderStreet", Zapytanie.traderStreet);
    z.DodajOpcjonalny("traderPostcode", Zapytanie.traderPostcode);
    z.DodajOpcjonalny("traderCity", Zapytanie.traderCity);
    z.DodajOpcjonalny("requesterCountryCode", Zapytanie.requesterCountryCode);
    z.DodajOpcjonalny("requesterVatNumber", Zapytanie.requesterVatNumber);
    return z.Tekst();
}

// `w` points into `dokument`, so the values are converted into the result's own members before the
// document is destroyed at the return.
std::unique_ptr<checkVatResponse> OdpowiedzCheckVat(const std::string& Xml) {
    pugi::xml_document dokument;
    const pugi::xml_node w = klvsoap::CzytajOdpowiedz(dokument, Xml, "checkVatResponse");
    auto odp = std::make_unique<checkVatResponse>();
    odp->countryCode = klvsoap::Tekst(w, "countryCode");
    odp->vatNumber = klvsoap::Tekst(w, "vatNumber");
    odp->requestDate = klvsoap::Data(w, "requestDate");
    odp->valid = klvsoap::Logiczna(w, "valid");
    odp->name = klvsoap::TekstOpcjonalny(w, "name");
    odp->address = klvsoap::TekstOpcjonalny(w, "address");
    return odp;
}

// An absent countryCode, vatNumber or requestIdentifier comes out as empty text, while absent
// trader fields stay unset.
std::unique_ptr<checkVatApproxResponse> OdpowiedzCheckVatApprox(const std::string& Xml) {
    pugi::xml_document dokument;
    const pugi::xml_node w = klvsoap::CzytajOdpowiedz(dokument, Xml, "checkVatApproxResponse");
    auto odp = std::make_unique<checkVatApproxResponse>();
    odp->countryCode = klvsoap::Tekst(w, "countryCode");
    odp->vatNumber = klvsoap::Tekst(w, "vatNumber");
    odp->requestDate = klvsoap::Data(w, "requestDate");
    odp->valid = klvsoap::Logiczna(w, "valid");
    odp->traderName = klvsoap::TekstOpcjonalny(w, "traderName");
    odp->traderCompanyType = klvsoap::TekstOpcjonalny(w, "traderCompanyType");
    odp->traderAddress = klvsoap::TekstOpcjonalny(w, "traderAddress");
    odp->traderStreet = klvsoap::TekstOpcjonalny(w, "traderStreet");
    odp->traderPostcode = klvsoap::TekstOpcjonalny(w, "traderPostcode");
    odp->traderCity = klvsoap::TekstOpcjonalny(w, "traderCity");
    odp->traderNameMatch = Dopasowanie(w, "traderNameMatch");
    odp->traderCompanyTypeMatch = Dopasowanie(w, "traderCompanyTypeMatch");
    odp->traderStreetMatch = Dopasowanie(w, "traderStreetMatch");
    odp->traderPostcodeMatch = Dopasowanie(w, "traderPostcodeMatch");
    odp->traderCityMatch = Dopasowanie(w, "traderCityMatch");
    odp->requestIdentifier = klvsoap::Tekst(w, "requestIdentifier");
    return odp;
}

namespace {

class TPort : public checkVatPortType, klvsoap::Port {
public:
    TPort(bool UseWSDL, const AnsiString& Addr, TKLVSoapKlient* Klient, const TKLVUstawieniaSieci& u)
        : klvsoap::Port(UseWSDL, Addr, Klient, u.AdresOpisuVIES, u.AdresVIES, "checkVatService", "checkVatPort") {}

    // Inside the class `checkVat` names this method, so the request type needs its namespace.
    // `parameters` is dereferenced at once and must not be null.
    std::unique_ptr<checkVatResponse> checkVat(const NS_checkVatService::checkVat* parameters) override {
        return OdpowiedzCheckVat(FKlient->Wyslij("checkVat", "", ZapytanieCheckVat(*parameters)));
    }
    std::unique_ptr<checkVatApproxResponse> checkVatApprox(
        const NS_checkVatService::checkVatApprox* parameters) override {
        return OdpowiedzCheckVatApprox(FKlient->Wyslij("checkVatApprox", "", ZapytanieCheckVatApprox(*parameters)));
    }
};

}  // namespace

// A client passed as HTTPRIO stays the caller's, must outlive the port and has its address
// overwritten; with null the port creates and owns one. With UseWSDL false and an empty Addr, the
// address is AdresVIES.
std::shared_ptr<checkVatPortType> GetcheckVatPortType(bool UseWSDL, const AnsiString& Addr, TKLVSoapKlient* HTTPRIO) {
    return std::make_shared<TPort>(UseWSDL, Addr, HTTPRIO, TKLVUstawieniaSieci::Biezace());
}

}  // namespace NS_checkVatService
