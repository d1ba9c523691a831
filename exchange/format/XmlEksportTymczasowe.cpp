/*
 * Gives two of the exporter's add methods empty bodies, so calling them adds nothing.
 */
#include "exchange/format/XmlEksport.h"
void XmlEksport::DodajKontrahentow(TDmKLVListaElementow*) {}
void XmlEksport::DodajTowary(TDmKLVWDWykazy*, const TBrlSetOfIntegers&, const StanyWMagazynie*, const PointerIndexIndex*, const TBrlSetOfIntegers&) {}
