/*
 * Splits a delimited text into the caller's list in one forward scan.
 */
#include "outside/utility/KLVTeksty.h"

#include "platform/SysUtils.h"

int PodzielTekst(const AnsiString& AText, char ASeparator, TStrings* AList) {
    AList->Clear();
    if (Trim(AText).empty()) return 0;
    size_t start = 0;
    while (start < AText.size()) {
        size_t end = AText.find(ASeparator, start);
        if (end == AnsiString::npos) end = AText.size();
        AList->Add(Trim(AText.substr(start, end - start)));
        // Past the last field this exceeds the size and ends the loop.
        start = end + 1;
    }
    return AList->GetCount();
}
