/*
 * Holds the texts of the data layer's errors and ties them to the DT/ prefix. The class adds no
 * fields of its own: number and detail live in EMCatalogueError, which looks them up in the table
 * below whenever the description is asked for. Construction passes the section up, then builds the
 * visible message; copying runs Clone and then the Assign inherited from EMCatalogueErrorOf. A new
 * error therefore needs an entry here and, if code raises it by name, a constant in the class.
 */
#include "library/foundation/EMDataError.h"

#include "library/foundation/EMCatalogue.h"

namespace {

// The first two numbers of an entry bound the range its text serves, both ends included. 301 to
// 322 and 351 to 372 cover 22 type conversions apiece, and a parameter conversion range starts 50
// above the field one. Number 310 with detail Amount reads "Field 'Amount' type conversion error",
// while its code DT/310 still tells which conversion failed. 396 and 397 share a text in the same
// way. A new entry must not overlap an existing range, or a number would have two texts.
constexpr EMCatalogueEntry Catalogue[] = {
    {301, 322, "Field '{D}' type conversion error", "Błąd konwersji typu pola '{D}'"},
    {331, 331, "Null DataSet for field", "Pole nie przypisane do obiektu DataSet"},
    {332, 332, "Field name '{D}' contains illegal characters", "Nazwa pola '{D}' zawiera niedozwolone znaki"},
    {333, 333, "Field name '{D}' begins with illegal character",
     "Nazwa pola '{D}' rozpoczyna się od niedozwolonego znaku"},
    {334, 334, "Field name '{D}' already used in this field list",
     "Nazwa pola '{D}' już została użyta w tej liście pól"},
    {335, 335, "Field was not added to field list", "Pole nie zostało dodane do listy"},
    {336, 336, "Field index {D} out of bounds", "Indeks pola {D} znajduje się poza zakresem listy pól"},
    {337, 337, "Field with name '{D}' was not found", "Nie znaleziono pola o nazwie {D}"},
    {338, 338, "Field with internal index {D} was not found", "Nie znaleziono pola o wewnętrznym indeksie {D}"},
    {341, 341, "Data set is not active. Illegal operation",
     "DataSet nie jest aktywny. Operacja niedozwolona w tym stanie"},
    {342, 342, "Data set is active. Illegal operation", "DataSet jest aktywny. Operacja niedozwolona w tym stanie"},
    {343, 343, "Data set is empty. Illegal operation", "DataSet jest pusty. Operacja niedozwolona w tym stanie"},
    {344, 344, "Data set is read-only. Illegal operation",
     "DataSet przeznaczony tylko do odczytu. Operacja niedozwolona w tym stanie"},
    {345, 345, "Data set is in updating mode. Illegal operation",
     "DataSet jest w trybie aktualizacji. Operacja niedozwolona w tym stanie"},
    {346, 346, "Custom data storage not implemented in class '{D}'",
     "Dane użytkownika nie mogą być przechowywane w klasie '{D}'"},
    {347, 347, "Events required for sorting not assigned (OnCacheCurrentValue and OnCompareCurrentValue)",
     "Nie przypisano procedur obsługi potrzebnych do sortowania (OnCacheCurrentValue i OnCompareCurrentValue)"},
    {348, 348, "Event required for searching not assigned (OnCompareCurrentValue)",
     "Nie przypisano procedury obsługi potrzebnej do wyszukiwania (OnCompareCurrentValue)"},
    {351, 372, "Parameter '{D}' type conversion error", "Błąd konwersji typu parametru '{D}'"},
    {381, 381, "Parameter name '{D}' contains illegal characters", "Nazwa parametru '{D}' zawiera niedozwolone znaki"},
    {382, 382, "Parameter name '{D}' begins with illegal character",
     "Nazwa parametru '{D}' rozpoczyna się od niedozwolonego znaku"},
    {383, 383, "Parameter name '{D}' already used in this parameter list",
     "Nazwa parametru '{D}' już została użyta w tej liście parametrów"},
    {384, 384, "Parameter was not added to parameter list", "Parametr nie został dodany do listy"},
    {385, 385, "Parameter index {D} out of bounds", "Indeks parametru {D} znajduje się poza zakresem listy parametrów"},
    {386, 386, "Parameter with name '{D}' was not found", "Nie znaleziono parametru o nazwie '{D}'"},
    {387, 387, "Parameters are not supported", "Parametery nie są obsługiwane"},
    {388, 388, "No value assigned to parameter '{D}'", "Nie przypisano wartości parametrowi '{D}'"},
    {391, 391, "Database link not established. Illegal operation for this state",
     "Brak połączenia z bazą danych. Operacja niedozwolona w tym stanie"},
    {392, 392, "Already in a database transaction", "Trwa transakcja. Nie można otworzyć kolejnej transakcji"},
    {393, 393, "Not in a database transaction", "Transakcja nie została rozpoczęta. Nie można zamknąć transakcji"},
    {396, 397, "Database link not assigned or not connected",
     "Połączenie do bazy danych nie zostało przypisane lub nie jest otwarte"},
    {398, 398, "Parameterized update not implemented by used link",
     "Używany link nie implementuje parametryzowanych poleceń"},
    {399, 399, "Long data not implemented by used link", "Używany link nie implementuje długich danych"},
    {1301, 1301, "Backup sequence error", "Błąd sekwencji backupu"},
    {1302, 1302, "Backup file unknown format", "Nieznany format pliku backup"},
    {1303, 1303, "No place in backup block for field definitions", "Brak miejsca w bloku backupu na definicje pól"},
    {1304, 1304, "No place in backup block for field values", "Brak miejsca w bloku backupu na wartości pól"},
    {1305, 1305, "Backup block header error", "Błąd nagłówka bloku backupu"},
    {1306, 1306, "Backup block data error", "Błąd danych bloku backupu"},
    {1307, 1307, "Backup block data unreadable", "Danych bloku backupu nie można odczytać"},
};

// One message serves the whole table, so the visible line tells errors apart by code alone; the
// specific text is in the description. IconError leads BrlTitle to its default branch, "Error".
const EMCatalogueSection Section{"DT/", "Data management error", "Błąd operacji na danych", EMException::IconError,
                                 Catalogue};

}  // namespace

// The number is not checked against the table here. EMException's constructor takes its own copy
// of cause through ToEMException, so the caller keeps ownership of the object passed in.
EMDataError::EMDataError(int number, const AnsiString& detail, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, detail, cause) {
    // Replaces the "Unknown exception" text left by the base constructor, where this class's
    // overrides were not yet in reach. Number 337 now gives "[DT/337] Data management error".
    AfterConstruction();
}

// There is no default constructor, so the current number and detail are passed on, and Assign
// later sets them again to the same values. The cause is missing from the result until Assign
// copies the chain; code that needs a full copy should go through CopyOf, not call Clone alone.
std::unique_ptr<EMException> EMDataError::Clone() const {
    return std::make_unique<EMDataError>(GetNumber(), GetDetail());
}
