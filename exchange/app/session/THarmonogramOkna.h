#pragma once
// One tick of the window's scheduler: the window's timer, switched off for
// the tick, calls Tik once a second in the window's thread. The rule of
// what is due is the service's (TKLVHarmonogram.h) with the window's
// parameter set; the differences the window keeps:
// - the intervals are asked for at every tick, so a changed configuration
//   counts at the next one;
// - a run's last-run tick is taken just before the run (start to start);
// - Zeruj starts from last export 0 and last import 1;
// - an exception from one run is logged and the other run of the same tick
//   still takes place.

#include <cstdint>
#include <functional>

#include "platform/Exception.h"
#include "platform/Text.h"

class THarmonogramOkna {
public:
    // Seconds between two starts of each run.
    std::function<double()> InterwalEksportu;
    std::function<double()> InterwalImportu;
    std::function<void()> Eksport;
    std::function<void()> Import;
    // The exception (null when it is not of the platform's class) and the
    // text the line starts with.
    std::function<void(const Exception* E, const AnsiString& Prefiks)> KomunikatWyjatku;

    uint32_t OstatniEksport = 0;
    uint32_t OstatniImport = 1;

    void Zeruj();
    void Tik();

private:
    void Uruchom(bool AEksport);
};
