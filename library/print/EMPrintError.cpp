/*
 * Turns a print error number and an info text into an exception described in English or Polish.
 * The constructor hands the number, the info and a possible cause to the catalogue base class
 * together with Section, which ties the table of descriptions to the settings common to all print
 * errors. Clone goes through the same constructor again, so a copy gets its description in the
 * same way as the first object.
 */
#include "library/print/EMPrintError.h"

#include "library/foundation/EMCatalogue.h"

namespace {

// An entry holds the first and last number it serves, then the English and the Polish description.
// Nearly all serve one number; 931 to 939 share one text, so 933 and 938 read alike. The info
// replaces {D}: 905 with "7" gives "Print column index 7 out of bounds". Where {D} is absent, as
// in 931 to 939, the text has no place for the info. Keep {D} in both languages or in neither, and
// keep the ranges ascending and apart. Some numbers in between, such as 910 and 940, have no
// entry.
constexpr EMCatalogueEntry Catalogue[] = {
    {901, 901, "Print column name '{D}' contains illegal characters",
     "Nazwa kolumny wydruku '{D}' zawiera niedozwolone znaki"},
    {902, 902, "Print column name '{D}' begins with illegal character",
     "Nazwa kolumny wydruku '{D}' rozpoczyna się od niedozwolonego znaku"},
    {903, 903, "Print column name '{D}' already used in this column list",
     "Nazwa kolumny wydruku '{D}' już została użyta w tej liście kolumn"},
    {904, 904, "Print column was not added to column list", "Kolumna wydruku nie została dodana do listy"},
    {905, 905, "Print column index {D} out of bounds", "Indeks kolumny wydruku {D} znajduje się poza zakresem listy"},
    {906, 906, "Print column with name '{D}' was not found", "Nie znaleziono kolumny wydruku o nazwie '{D}'"},
    {907, 907, "Print style name '{D}' contains illegal characters",
     "Nazwa stylu wydruku '{D}' zawiera niedozwolone znaki"},
    {908, 908, "Print style name '{D}' begins with illegal character",
     "Nazwa stylu wydruku '{D}' rozpoczyna się od niedozwolonego znaku"},
    {909, 909, "Print style name '{D}' already used in this style list",
     "Nazwa stylu wydruku '{D}' już została użyta w tej liście stylów"},
    {911, 911, "Print row name '{D}' contains illegal characters",
     "Nazwa wiersza wydruku '{D}' zawiera niedozwolone znaki"},
    {912, 912, "Print row name '{D}' begins with illegal character",
     "Nazwa wiersza wydruku '{D}' rozpoczyna się od niedozwolonego znaku"},
    {913, 913, "Print row name '{D}' already used in this row list",
     "Nazwa wiersza wydruku '{D}' już została użyta w tej liście wierszy"},
    {914, 914, "Print row was not added to row list", "Wiersz wydruku nie został dodany do listy"},
    {915, 915, "Print row index {D} out of bounds", "Indeks wiersza wydruku {D} znajduje się poza zakresem listy"},
    {916, 916, "Print row with name '{D}' was not found", "Nie znaleziono wiersza wydruku o nazwie '{D}'"},
    {917, 917, "Print style was not added to style list", "Styl wydruku nie został dodany do listy"},
    {918, 918, "Print style index {D} out of bounds", "Indeks stylu wydruku {D} znajduje się poza zakresem listy"},
    {919, 919, "Print style with name '{D}' was not found", "Nie znaleziono stylu wydruku o nazwie '{D}'"},
    {921, 921, "Print field name '{D}' contains illegal characters",
     "Nazwa pola wydruku '{D}' zawiera niedozwolone znaki"},
    {922, 922, "Print field name '{D}' begins with illegal character",
     "Nazwa pola wydruku '{D}' rozpoczyna się od niedozwolonego znaku"},
    {923, 923, "Print field name '{D}' already used in this field list",
     "Nazwa pola wydruku '{D}' już została użyta w tej liście pól"},
    {924, 924, "Print field was not added to field list", "Pole wydruku nie zostało dodane do listy"},
    {925, 925, "Print field index {D} out of bounds", "Indeks pola wydruku {D} znajduje się poza zakresem listy"},
    {926, 926, "Print field with name '{D}' was not found", "Nie znaleziono pola wydruku o nazwie '{D}'"},
    {931, 939, "Print document construction error", "Błąd tworzenia dokumentu wydruku"},
    {941, 941, "Header '{D}' does not fit to a page", "Nagłówek '{D}' nie mieści się na stronie"},
    {942, 942, "Footer '{D}' does not fit to a page", "Stopka '{D}' nie mieści się na stronie"},
    {943, 943, "No record of band '{D}' does not fit to a page",
     "Ani jeden rekord pasma '{D}' nie mieści się na stronie"},
    {951, 951, "Text printer port open failure", "Błąd otwierania portu drukarki tekstowej"},
    {952, 952, "No default printer", "Brak domyślnej drukarki"},
    {953, 953, "Text printer port write error", "Błąd zapisu do portu drukarki tekstowej"},
    {954, 954, "Text printer port write incomplete", "Przerwany zapis do portu drukarki tekstowej"},
    {961, 961, "Invalid header in project file '{D}'", "Nieprawidłowy nagłówek pliku projektu '{D}'"},
    {962, 962, "Band '{D}' not found in project file", "Nie znaleziono pasma '{D}' w pliku projektu"},
    {963, 963, "No name assigned for band. Can not write it to project file '{D}'",
     "Nie nadano nazwy dla pasma. Nie można zapisać pasma do pliku projektu '{D}'"},
    {964, 964, "Band name '{D}' already used in project", "Nazwa pasma '{D}' już została użyta w projekcie"},
    {965, 965, "Print band with name '{D}' was not found in project",
     "W projekcie nie znaleziono pasma o nazwie '{D}'"},
    {971, 971, "Text mode printing is unavailable", "Nie można drukować w trybie tekstowym"},
    {981, 981, "File creation error - file:\r\n{D}", "Nie można utworzyć pliku:\r\n{D}"},
    {982, 982, "Failed to copy temporary file to port '{D}'", "Nie można skopiować tymczasowego pliku do portu '{D}'"},
};

// The prefix, the general message in both languages and the error icon apply to every number, so
// the number and its description are what distinguish one print error from another. The table must
// be defined above this object, which refers to it.
const EMCatalogueSection Section{"PRN/", "Print library error", "Błąd generatora wydruku", EMException::IconError,
                                 Catalogue};

}  // namespace

// The number should be one that the table covers, and the info is the bare name, index or path,
// because quotes and wording come from the description.
EMPrintError::EMPrintError(int number, const AnsiString& info, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, info, cause) {
    // C++ does not call this by itself once an object is built, so the constructor does. The base
    // part is complete by then. A virtual call made here reaches overrides up to this class, not
    // those of a class derived from it.
    AfterConstruction();
}

// Gives the caller an independent object that it owns, held as the base type, so code that knows
// only EMException can keep a print error without losing its real class.
std::unique_ptr<EMException> EMPrintError::Clone() const {
    // Number and detail are all that is carried over; the cause takes its default, null. A field
    // added to this class would have to be passed on here as well.
    return std::make_unique<EMPrintError>(GetNumber(), GetDetail());
}
