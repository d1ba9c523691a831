// The delivery charge and the commission that an order carries as elements
// of its own.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"

using namespace klv_import;

// Both readers copy an order's optional elements into a record: an absent element leaves its field
// as the record initialises it, while a present one is taken even when empty, numbers going
// through LiczbaZPliku together with the element's name.
TSkIntDaneDostawyDoPozycjiZam XmlImport::CzytajDaneDostawy(const TQXmlNode& Zamowienie) const {
    TSkIntDaneDostawyDoPozycjiZam dostawa;
    if (const TQXmlNode* e = Zamowienie.getNodePtr("nazwa_dostawy")) dostawa.Nazwa = e->getValue();
    if (const TQXmlNode* e = Zamowienie.getNodePtr("wartosc_dostawy_po_rabacie_brutto"))
        dostawa.WartoscBrutto = LiczbaZPliku(e->getName(), e->getValue());
    return dostawa;
}

TSkIntDaneProwizjiDoPozycjiZam XmlImport::CzytajDaneProwizji(const TQXmlNode& Zamowienie) const {
    TSkIntDaneProwizjiDoPozycjiZam prowizja;
    if (const TQXmlNode* e = Zamowienie.getNodePtr("nazwa_prowizji")) prowizja.Nazwa = e->getValue();
    if (const TQXmlNode* e = Zamowienie.getNodePtr("wartosc_prowizji_po_rabacie_brutto"))
        prowizja.WartoscBrutto = LiczbaZPliku(e->getName(), e->getValue());
    // The file states the rate in percent and the record keeps a fraction, so 2.5 becomes 0.025;
    // the cast comes first so that the division is done in double.
    if (const TQXmlNode* e = Zamowienie.getNodePtr("procent_prowizji"))
        prowizja.Procent = static_cast<double>(LiczbaZPliku(e->getName(), e->getValue())) / 100.0;
    return prowizja;
}
