// SOAP answers of the EU VAT-number and TIN services, and the service
// description that gives an endpoint: outside input read by pugixml.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/net/KlvChTin.h"
#include "exchange/net/KlvVIES.h"
#include "exchange/net/TKLVSoapKlient.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    try {
        NS_checkVatService::OdpowiedzCheckVat(xml);
    } catch (const Exception&) {
    }
    try {
        NS_checkVatService::OdpowiedzCheckVatApprox(xml);
    } catch (const Exception&) {
    }
    try {
        NS_checkTinService::OdpowiedzCheckTin(xml);
    } catch (const Exception&) {
    }
    KlvAdresZOpisuUslugi(xml, "checkVatService", "checkVatPort");
    return 0;
}
