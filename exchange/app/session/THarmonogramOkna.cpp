/*
 * Starts exports and imports from a periodic tick. Tik measures both intervals against the
 * last-run ticks, which Zeruj resets and Uruchom renews; an exception from a run is logged there
 * and does not leave the tick.
 */
#include "exchange/app/session/THarmonogramOkna.h"

#include "exchange/app/session/TKLVHarmonogram.h"
#include "platform/SyncObjs.h"

void THarmonogramOkna::Zeruj() {
    OstatniEksport = HarmonogramOkna.StartEksportu;
    OstatniImport = HarmonogramOkna.StartImportu;
}

void THarmonogramOkna::Uruchom(bool AEksport) {
    try {
        if (AEksport) {
            // Stamped before the run, so the interval counts from its start: with 300 seconds and
            // a run of 200, the next is due 100 seconds after the end. A run that raises has been
            // stamped too and waits its full interval.
            OstatniEksport = SchedulerTick();
            Eksport();
        } else {
            OstatniImport = SchedulerTick();
            Import();
        }
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, AEksport ? AnsiString("UWAGA: problem podczas wykonywania eksportu. ")
                                      : AnsiString("UWAGA: problem podczas wykonywania importu."));
    } catch (...) {
        KomunikatWyjatku(nullptr, AEksport ? AnsiString("Nieznany problem podczas wykonywania eksportu.")
                                           : AnsiString("UWAGA: problem podczas wykonywania importu."));
    }
}

void THarmonogramOkna::Tik() {
    const double interwalEksportu = InterwalEksportu();
    const double interwalImportu = InterwalImportu();
    const TNalezneWymiany n = NalezneWymiany(HarmonogramOkna, SchedulerTick(), OstatniEksport, interwalEksportu,
                                             OstatniImport, interwalImportu);
    bool eksport = n.Eksport, import = n.Import;
    if (eksport && import) {
        // The more overdue first; the other runs after it in the same tick,
        // not measured again.
        Uruchom(!n.ImportPierwszy);
        (n.ImportPierwszy ? import : eksport) = false;
    }
    if (eksport) Uruchom(true);
    if (import) Uruchom(false);
}
