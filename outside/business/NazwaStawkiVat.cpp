/*
 * Splits the rate into whole per cents and hundredths and writes the hundredths after a comma; a
 * negative rate skips this entirely.
 */
#include "outside/business/NazwaStawkiVat.h"

#include "platform/SysUtils.h"

AnsiString NazwaStawkiVat(int16_t AStawka, bool AZeZnakiemProcentu) {
    if (AStawka < 0) return "zw";
    AnsiString tekst = IntToStr(AStawka / 100);
    if (const int ulamek = AStawka % 100) {
        tekst += ",";
        tekst += static_cast<char>('0' + ulamek / 10);
        // The second decimal digit appears only when it is not zero: 550 gives 5,5 and 505 gives
        // 5,05.
        if (ulamek % 10) tekst += static_cast<char>('0' + ulamek % 10);
    }
    return AZeZnakiemProcentu ? tekst + "%" : tekst;
}
