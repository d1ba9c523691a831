#include "outside/business/TKLVOplataCukrowa.h"

#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

long double TKLVOplataCukrowa::OdczytajKwotaOplatyZTekstDok(const AnsiString& ATekst) {
    const AnsiString kwota = Trim(ATekst.substr(0, ATekst.find(';')));
    if (kwota.empty()) return 0;
    try {
        return TxfTools::FromString(kwota, 10, true).Value();
    } catch (const Exception&) {
        return 0;
    }
}
