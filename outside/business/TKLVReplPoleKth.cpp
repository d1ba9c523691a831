/*
 * Parses a comma-separated parameter into a set, so repeated numbers merge.
 */
#include "outside/business/TKLVReplPoleKth.h"

#include "library/foundation/TMCfgParam.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "platform/SysUtils.h"

std::set<int> SpiszUstawieniaReplPolaKth(TDmKLVWDWykazy* AWykazy) {
    std::set<int> pola;
    AnsiString liczba;
    // The added comma closes the last number.
    for (char c : AWykazy->Parametr(108, true)->GetAsString() + ",") {
        if (c != ',') {
            liczba += c;
            continue;
        }
        int numer = 0;
        // Anything else is skipped: "3,x,90,3" yields just 3.
        if (TryStrToInt(Trim(liczba), numer) && numer >= 0 && numer <= 88) pola.insert(numer);
        liczba.clear();
    }
    return pola;
}
