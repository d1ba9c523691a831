/*
 * Supplies the number table and the section for errors of named list items and calendar dates, and
 * leaves the lookup to EMCatalogueError. An error adds just a number and a detail to the base
 * state; the shared section turns them into code, message and description when asked. In English,
 * number 516 with detail Main gives the code CTRLS/516 and the description "Section with name
 * 'Main' was not found". Copies are made by CopyOf, which calls Clone and then Assign, so those
 * two must carry the whole state between them.
 */
#include "library/foundation/EMCtrlsError.h"

#include "library/foundation/EMCatalogue.h"

namespace {

// An entry holds a first and a last number, then the English and the Polish text; here both
// numbers are equal, so a text belongs to one number. {D} marks the place of the detail, and texts
// without it, such as 514, leave the detail to GetDetail. From 511 to 556 the last digit keeps its
// meaning across the groups: 1 illegal characters, 2 illegal first character, 3 name in use, 4 not
// added, 5 index out of bounds, 6 not found. 547 and 548 are the tool button counterparts of 4 and
// 5.
constexpr EMCatalogueEntry Catalogue[] = {
    {501, 501, "Date exceeds minimum of {D}", "Data przekracza minimalną {D}"},
    {502, 502, "Date exceeds maximum of {D}", "Data przekracza maksymalną {D}"},
    {511, 511, "Section name '{D}' contains illegal characters", "Nazwa sekcji '{D}' zawiera niedozwolone znaki"},
    {512, 512, "Section name '{D}' begins with illegal character",
     "Nazwa sekcji '{D}' rozpoczyna się od niedozwolonego znaku"},
    {513, 513, "Section name '{D}' already used in this section list",
     "Nazwa sekcji '{D}' już została użyta w tej liście sekcji"},
    {514, 514, "Section was not added to section list", "Sekcja nie została dodana do listy"},
    {515, 515, "Section index {D} out of bounds", "Indeks sekcji {D} znajduje się poza zakresem listy"},
    {516, 516, "Section with name '{D}' was not found", "Nie znaleziono sekcji o nazwie '{D}'"},
    {521, 521, "Configuration parameter name '{D}' contains illegal characters",
     "Nazwa parametru konfiguracji '{D}' zawiera niedozwolone znaki"},
    {522, 522, "Configuration parameter name '{D}' begins with illegal character",
     "Nazwa parametru konfiguracji '{D}' rozpoczyna się od niedozwolonego znaku"},
    {523, 523, "Configuration parameter name '{D}' already used in this configuration parameter list",
     "Nazwa parametru konfiguracji '{D}' już została użyta w tej liście parametrów"},
    {524, 524, "Configuration parameter was not added to configuration parameter list",
     "Parametr konfiguracji nie został dodany do listy"},
    {525, 525, "Configuration parameter index {D} out of bounds",
     "Indeks parametru konfiguracji {D} znajduje się poza zakresem listy"},
    {526, 526, "Configuration parameter with name '{D}' was not found",
     "Nie znaleziono parametru konfiguracji o nazwie '{D}'"},
    {531, 531, "Hint button name '{D}' contains illegal characters",
     "Nazwa przycisku podpowiedzi '{D}' zawiera niedozwolone znaki"},
    {532, 532, "Hint button name '{D}' begins with illegal character",
     "Nazwa przycisku podpowiedzi '{D}' rozpoczyna się od niedozwolonego znaku"},
    {533, 533, "Hint button name '{D}' already used in this hint button list",
     "Nazwa przycisku podpowiedzi '{D}' już została użyta w tej liście przycisków"},
    {534, 534, "Hint button was not added to hint button list", "Przycisk podpowiedzi nie został dodany do listy"},
    {535, 535, "Hint button index {D} out of bounds",
     "Indeks przycisku podpowiedzi {D} znajduje się poza zakresem listy"},
    {536, 536, "Hint button with name '{D}' was not found", "Nie znaleziono przycisku podpowiedzi o nazwie '{D}'"},
    {541, 541, "Tool icon name '{D}' contains illegal characters",
     "Nazwa ikonki paska '{D}' zawiera niedozwolone znaki"},
    {542, 542, "Tool icon name '{D}' begins with illegal character",
     "Nazwa ikonki paska '{D}' rozpoczyna się od niedozwolonego znaku"},
    {543, 543, "Tool icon name '{D}' already used in this tool icon list",
     "Nazwa ikonki paska '{D}' już została użyta w tej liście ikonek"},
    {544, 544, "Tool icon was not added to tool icon list", "Ikonka paska nie została dodana do listy"},
    {545, 545, "Tool icon index {D} out of bounds", "Indeks ikonki paska {D} znajduje się poza zakresem listy"},
    {546, 546, "Tool icon with name '{D}' was not found", "Nie znaleziono ikonki paska o nazwie '{D}'"},
    {547, 547, "Tool button was not added to tool button list", "Przycik paska nie został dodany do listy"},
    {548, 548, "Tool button index {D} out of bounds", "Indeks przycisku paska {D} znajduje się poza zakresem listy"},
    {551, 551, "Picture name '{D}' contains illegal characters", "Nazwa obrazka '{D}' zawiera niedozwolone znaki"},
    {552, 552, "Picture name '{D}' begins with illegal character",
     "Nazwa obrazka '{D}' rozpoczyna się od niedozwolonego znaku"},
    {553, 553, "Picture name '{D}' already used in this picture list",
     "Nazwa obrazka '{D}' już została użyta w tej liście obrazków"},
    {554, 554, "Picture was not added to picture list", "Obrazek nie został dodany do listy"},
    {555, 555, "Picture index {D} out of bounds", "Indeks obrazka {D} znajduje się poza zakresem listy"},
    {556, 556, "Picture with name '{D}' was not found", "Nie znaleziono obrazka o nazwie '{D}'"},
};

// Errors keep a pointer to this object, and its span merely views Catalogue, so both need static
// storage to outlive the errors. The icon also decides the title: for IconWarning, BrlTitle
// answers "Warning" instead of "Error".
const EMCatalogueSection Section{"CTRLS/", "Control component error", "Błąd komponentu kontrolki",
                                 EMException::IconWarning, Catalogue};

}  // namespace

EMCtrlsError::EMCtrlsError(int number, const AnsiString& detail, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, detail, cause) {
    // Must run here although EMException's constructor has already run it: virtual calls made
    // there reach EMException's own methods and give "Unknown exception". At this point the
    // catalogue's overrides answer, and 516 gives "[CTRLS/516] Control component error".
    AfterConstruction();
}

// The result has no cause and a freshly built message. Assign then brings the cause chain, the
// stored message text and the aborted flag, so a copy keeps the wording its source was built with,
// even if the language has changed since.
std::unique_ptr<EMException> EMCtrlsError::Clone() const {
    return std::make_unique<EMCtrlsError>(GetNumber(), GetDetail());
}
