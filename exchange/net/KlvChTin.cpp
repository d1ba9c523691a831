/*
 * Turns a checkTin call into request text, has the SOAP client send it, and reads the answer into
 * a typed object. The factory at the end hands out the local port class, whose one operation joins
 * the two free functions around the client's Wyslij; those two work on text alone and touch no
 * connection.
 */
#include "exchange/net/KlvChTin.h"

#include "exchange/net/KlvSoapPort_p.h"
#include "exchange/net/KlvSoap_p.h"
#include "exchange/net/TKLVUstawieniaSieci.h"

namespace NS_checkTinService {

std::string ZapytanieCheckTin(const checkTin& Zapytanie) {
    klvsoap::Zapytanie z("checkTin", kNamespaceTypow);
    z.Dodaj("countryCode", Zapytanie.countryCode);
    z.Dodaj("tinNumber", Zapytanie.tinNumber);
    return z.Tekst();
}

std::unique_ptr<checkTinResponse> OdpowiedzCheckTin(const std::string& Xml) {
    pugi::xml_document dokument;
    // w points into dokument, so dokument has to stay alive until the last field is read.
    const pugi::xml_node w = klvsoap::CzytajOdpowiedz(dokument, Xml, "checkTinResponse");
    auto odp = std::make_unique<checkTinResponse>();
    odp->countryCode = klvsoap::Tekst(w, "countryCode");
    odp->tinNumber = klvsoap::Tekst(w, "tinNumber");
    odp->requestDate = klvsoap::Data(w, "requestDate");
    odp->validStructure = klvsoap::Logiczna(w, "validStructure");
    odp->validSyntax = klvsoap::LogicznaOpcjonalna(w, "validSyntax");
    return odp;
}

namespace {

class TPort : public checkTinPortType, klvsoap::Port {
public:
    TPort(bool UseWSDL, const AnsiString& Addr, TKLVSoapKlient* Klient, const TKLVUstawieniaSieci& u)
        : klvsoap::Port(UseWSDL, Addr, Klient, u.AdresOpisuTIN, u.AdresTIN, "checkTinService", "checkTinPort") {}

    std::unique_ptr<checkTinResponse> checkTin(const NS_checkTinService::checkTin* parameters) override {
        // The parameters are dereferenced unchecked, so the caller must not pass null.
        return OdpowiedzCheckTin(FKlient->Wyslij("checkTin", "", ZapytanieCheckTin(*parameters)));
    }
};

}  // namespace

std::shared_ptr<checkTinPortType> GetcheckTinPortType(bool UseWSDL, const AnsiString& Addr, TKLVSoapKlient* HTTPRIO) {
    // The network settings are read here, once for each port made.
    return std::make_shared<TPort>(UseWSDL, Addr, HTTPRIO, TKLVUstawieniaSieci::Biezace());
}

}  // namespace NS_checkTinService
