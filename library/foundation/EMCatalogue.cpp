/*
 * Looks up a description by number, picks its language from the shared EMException::Language at
 * each call, and puts the detail into the converted text.
 */
#include "library/foundation/EMCatalogue.h"

#include <string>

#include "library/foundation/EMException.h"

namespace {

constexpr std::string_view DetailMark = "{D}";

}  // namespace

// Every value other than 1 selects Polish.
bool EMEnglish() { return EMException::Language == 1; }

AnsiString EMLanguageText(std::string_view english, std::string_view polish) {
    return Ansi(EMEnglish() ? english : polish);
}

AnsiString EMCatalogueText(std::span<const EMCatalogueEntry> catalogue, int number, const AnsiString& detail) {
    for (const EMCatalogueEntry& entry : catalogue) {
        // Both bounds are inclusive; where ranges overlap, the earlier entry wins.
        if (number < entry.First || number > entry.Last) continue;
        // Converted before the detail goes in: the detail is 8-bit already.
        AnsiString text = EMLanguageText(entry.English, entry.Polish);
        // The search resumes past the inserted detail, so a detail that itself contains the mark
        // is not expanded again and the loop ends. With "Field '{D}'" and detail "ID", the mark is
        // at 7 and the next search starts at 9.
        for (size_t at = text.find(DetailMark); at != AnsiString::npos; at = text.find(DetailMark, at + detail.size()))
            text.replace(at, DetailMark.size(), detail);
        return text;
    }
    return AnsiString();
}

AnsiString EMCatalogueCode(std::string_view prefix, int number) { return AnsiString(prefix) + std::to_string(number); }
