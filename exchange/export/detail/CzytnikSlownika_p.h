#pragma once
// What the dictionary readers of the exporter share: the report of a
// failing step and the tail that hands a kind's changes to the writer.
#include "exchange/export/SklIntEksporter.h"
#include "exchange/export/detail/PorownanieStanu_p.h"
#include "platform/SysUtils.h"

namespace czytnik {

// Runs the reader's steps; what they raise is logged with the reader's
// context (the first text with an exception object, the second for any
// other thrown thing) and passed on, which stops the run.
template <class Kroki>
void ZRaportem(SklIntEksporter& Eksporter, const char* ZWyjatkiem, const char* BezWyjatku, Kroki&& Wykonaj) {
    try {
        Wykonaj();
    } catch (const Exception& e) {
        Eksporter.KomunikatBledu(&e, Ansi(ZWyjatkiem));
        throw;
    } catch (...) {
        Eksporter.KomunikatBledu(nullptr, Ansi(BezWyjatku));
        throw;
    }
}

// Reduces the kind's current records to what the shop must get; when
// anything is left, logs how much (unless the reader logs nothing) and
// hands it to the writer.
template <class T, class Zapisz>
void PrzekazZmiany(SklIntEksporter& Eksporter, TIndeksWlasny<T>& Biezace, TIndeksWlasny<T>& Wyslane,
                   const char* TekstLogu, Zapisz&& DodajDoFormatera) {
    Eksporter.PorownajZeStanem(Biezace, Wyslane);
    if (Biezace.GetIsEmpty()) return;
    if (TekstLogu) Eksporter.Komunikat("Generowanie danych: " + IntToStr(Biezace.GetCount()) + Ansi(TekstLogu), plInfo);
    DodajDoFormatera(Biezace);
}

}  // namespace czytnik
