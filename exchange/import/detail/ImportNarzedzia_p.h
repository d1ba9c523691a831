#pragma once
// Private to the order import: how its values are read from the order file.
#include "library/data/TKMQuery.h"
#include "library/data/TKMQueryCloser.h"
#include "library/foundation/TxTools.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "outside/utility/TQXmlNode.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace klv_import {

// The shop number as file names carry it: four characters, "0"-padded.
inline AnsiString NumerSklepu(int ANrSklepu) { return TxTools(IntToStr(ANrSklepu)).PadLeft('0', 4, 4); }

// A whole number in decimal; ADomyslna for a text that is none.
inline int Calkowita(const AnsiString& ATekst, int ADomyslna = -1) {
    size_t i = !ATekst.empty() && (ATekst[0] == '-' || ATekst[0] == '+') ? 1 : 0;
    if (i == ATekst.size() || ATekst.size() - i > 10) return ADomyslna;
    long long wynik = 0;
    for (; i < ATekst.size(); ++i) {
        if (ATekst[i] < '0' || ATekst[i] > '9') return ADomyslna;
        wynik = wynik * 10 + (ATekst[i] - '0');
    }
    if (ATekst[0] == '-') wynik = -wynik;
    if (wynik > 2147483647LL || wynik < -2147483648LL) return ADomyslna;
    return static_cast<int>(wynik);
}

// The largest magnitude a number of an order file may have. The retail
// database keeps amounts, quantities and rates in double-precision columns;
// a number that stays within this bound keeps every product the order's
// writing forms of two of them (a value from a price and a quantity, a rate
// applied to a value) finite and exact to the cent.
constexpr long double NajwiekszaLiczbaZPliku = 1e12L;

// A number of the order file as the file format has it ("." and "," both as
// the separator; 0 for an empty text and for a text that is no number). A
// number that is not finite or beyond NajwiekszaLiczbaZPliku raises with a
// plain reason that names the element and its text, so the order is refused
// and no such value ever reaches a statement.
long double LiczbaZPliku(const AnsiString& AElement, const AnsiString& ATekst);

// The value of the first child of that name, or null when there is none.
inline const TQXmlNode* Dziecko(const TQXmlNode& AWezel, const char* ANazwa) { return AWezel.getNodePtr(ANazwa); }

// What makes a document the earlier copy of a shop order: a web-shop order
// (type 49, from the shop) with the shop's order id as parameter Param1,
// over Dok D.
inline AnsiString WarunekWczesniejszejKopii() { return "D.TypDok = 49 and D.Opcja2 = 1 and D.Param1 = :Param1"; }

// Whether goods item ATowId exists: it can be locked in the buffer. The lock
// is released at once either way.
inline bool TowarIstnieje(TKLVBuforTowarow* ABufor, int ATowId) {
    try {
        ABufor->ZablokujNaTowarze(ATowId);
        ABufor->Odblokuj();
        return true;
    } catch (const Exception&) {
        ABufor->Odblokuj();
        return false;
    }
}

}  // namespace klv_import
