/*
 * Maps the business numbers of code sets to the platform's code pages and converts a text between
 * them.
 */
#include "outside/business/TKLVKonwersja.h"

namespace {

bool CodePage(int ANumber, TCodePage& APage) {
    switch (ANumber) {
        case 0: APage = TCodePage::Windows1250; return true;
        case 1: APage = TCodePage::Cp852; return true;
        case 2: APage = TCodePage::Mazovia; return true;
        case 3: APage = TCodePage::Ascii; return true;
        case 7: APage = TCodePage::Utf8; return true;
        case 8: APage = TCodePage::Iso8859_2; return true;
        default: return false;
    }
}

}  // namespace

bool TKLVKonwersja::KonwertujPLString(AnsiString& AText, int AZ, int ADo) {
    TCodePage from;
    TCodePage to;
    // Both numbers are resolved before the text is touched, so an unknown target cannot leave it
    // half converted.
    if (!CodePage(AZ, from) || !CodePage(ADo, to)) return false;
    AText = ConvertCodePage(AText, from, to);
    return true;
}
