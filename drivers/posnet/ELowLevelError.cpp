/*
 * Turns transport error codes into exceptions that carry a readable message. A code given as text
 * first passes through CodeFromText, then both constructors meet in getLowError. That picks the
 * built-in text and a translation key by the code and passes both to KLVTranslate.
 */
#include "drivers/posnet/ELowLevelError.h"

#include <cstdio>

#include "drivers/framework/KLVDriverText.h"
#include "drivers/posnet/PosnetText_p.h"

namespace {

constexpr const char* Section = "drvaxo_ExcLowLevel";

// The position is the code, so an entry inserted or moved changes the message of the codes after
// it; the two adjacent literals of code 3 form one entry.
constexpr const char* Texts[] = {
    "OK",
    "Nierozpoznana komenda",
    "Brak obowiązkowego pola",
    "Błąd konwersji pola (np.: przesłana została wartość z przecinkiem w polu którego wartość przesyła się w "
    "częściach setnych np.: 12,34 zamiast 1234, lub przekroczony zakres danych)",
    "Błędny token",
    "Zła suma kontrolna",
    "Puste pole (kolejno dwa tabulatory)",
    "Niewłaściwa długość nazwy rozkazu",
    "Niewłaściwa długość tokena",
    "Niewłaściwa długość sumy kontrolnej",
    "Niewłaściwa długość pola danych",
    "Zapełniony bufor odbiorczy",
    "Nie można wykonać rozkazu w trybie natychmiastowym",
    "Nie znaleziono rozkazu o podanym tokenie",
    "Zapełniona kolejka wejściowa",
    "Błąd budowy ramki",
    "Drukarka nie odpowiada",
    "Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo",
};
constexpr int KnownCodes = static_cast<int>(std::size(Texts));
constexpr const char* UnknownText = "Niezidentyfikowany kod błędu";

int CodeFromText(const AnsiString& text) {
    const int code = PosnetDecimal(text);
    // The text "16" gives 17 as well: 16 stands for the driver's own time-out, so a reply cannot
    // claim it.
    return code >= 0 && code <= 15 ? code : POSNET_LOW_BAD_REPLY;
}

}  // namespace

ELowLevelError::ELowLevelError(int code, TMLgExtTools* lgTools) : Exception(getLowError(code, lgTools)), FCode(code) {}

ELowLevelError::ELowLevelError(const AnsiString& codeText, TMLgExtTools* lgTools)
    : ELowLevelError(CodeFromText(codeText), lgTools) {}

AnsiString ELowLevelError::getLowError(int code, TMLgExtTools* lgTools) {
    char key[40];
    if (code == 0) {
        std::snprintf(key, sizeof key, "ELowLevegetLowErreturn");
    } else {
        // Code 5 gives the key ending in _00005; 18 and -3 both give _00018 together with
        // UnknownText.
        const int number = code > 0 && code < KnownCodes ? code : KnownCodes;
        std::snprintf(key, sizeof key, "ELowLevegetLowErreturn_%05d", number);
    }
    const char* text = code >= 0 && code < KnownCodes ? Texts[code] : UnknownText;
    return KLVTranslate(TKLVText{text, key}, Section, lgTools);
}
