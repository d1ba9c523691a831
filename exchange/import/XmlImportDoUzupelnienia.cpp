// The parts of the order import that are still to be written: customers
// created and updated from orders, service positions for delivery and
// commission, and recipe documents from position components. Until then
// each does what its full form does when it cannot do its job, so nothing
// is imported half: a customer that is to be created is not, and its order
// is refused; an order whose delivery or commission would need a service
// position is refused; a recipe is not made and the position stays without
// it. This file is replaced whole by the full forms.
#include "exchange/import/XmlImport.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokument.h"

int XmlImport::ZapiszKontrahenta(int KontrId, const TQXmlNode* NowyKontrahent, const TQXmlNode* /*DaneDostawy*/,
                                 const TQXmlNode* /*DaneFaktury*/) {
    if (KontrId >= 0) return KontrId;
    (void)NowyKontrahent;
    Loguj(Ansi("UWAGA: Zakładanie kontrahentów z zamówień nie jest jeszcze dostępne."), plWarning);
    return -1;
}

namespace {

// Differs from 0 at two decimal places.
bool NiezerowaKwota(long double Wartosc) { return TxfTools(Wartosc).Round(2) != 0; }

}  // namespace

bool XmlImport::DodajUslugiZamowienia(TDmKLVDokument* /*Dokument*/, const TSkIntDaneDostawyDoPozycjiZam& Dostawa,
                                      const TSkIntDaneProwizjiDoPozycjiZam& Prowizja) {
    const bool prowizja = !Prowizja.Nazwa.empty() && (NiezerowaKwota(Prowizja.WartoscBrutto) || Prowizja.Procent != 0);
    const bool dostawa = !Dostawa.Nazwa.empty() && NiezerowaKwota(Dostawa.WartoscBrutto);
    if (!prowizja && !dostawa) return true;
    Loguj(Ansi("UWAGA: Pozycje usług dostawy i prowizji nie są jeszcze dostępne."), plWarning);
    return false;
}

void XmlImport::DodajRecepture(const TQXmlNode& /*Skladniki*/, TDmKLVDokument* /*Dokument*/, int IndeksPozycji,
                               std::vector<std::unique_ptr<TDmKLVDokument>>& /*Receptury*/) {
    Loguj(Ansi("UWAGA: Receptury ze składników pozycji nie są jeszcze dostępne; pozycja ") +
              IntToStr(IndeksPozycji + 1) + Ansi(" zostaje bez receptury."),
          plWarning);
}
