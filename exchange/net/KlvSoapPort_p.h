#pragma once
// What the typed ports share: the client they post through, owned or not,
// bound to an endpoint or a service description.

#include <memory>

#include "exchange/net/TKLVSoapKlient.h"

namespace klvsoap {

class Port {
protected:
    Port(bool UseWSDL, const AnsiString& Addr, TKLVSoapKlient* Klient, const AnsiString& DomyslnyOpis,
         const AnsiString& DomyslnyKoniec, const char* Service, const char* PortName) {
        if (!Klient) {
            FWlasny = std::make_unique<TKLVSoapKlient>();
            Klient = FWlasny.get();
        }
        FKlient = Klient;
        const AnsiString adres = !Addr.empty() ? Addr : UseWSDL ? DomyslnyOpis : DomyslnyKoniec;
        if (UseWSDL) {
            FKlient->URL.clear();
            FKlient->WSDLLocation = adres;
            FKlient->Service = Service;
            FKlient->Port = PortName;
        } else {
            FKlient->URL = adres;
        }
    }
    TKLVSoapKlient* FKlient;

private:
    std::unique_ptr<TKLVSoapKlient> FWlasny;
};

}  // namespace klvsoap
