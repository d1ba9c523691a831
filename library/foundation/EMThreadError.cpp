/*
 * Builds the worker thread's errors and raises them, with the failed system call as cause when one
 * is named. Number and cause are all the data they have, so Clone passes the number and Assign
 * copies the cause.
 */
#include "library/foundation/EMThreadError.h"

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/EMWin32LastError.h"

namespace {

constexpr EMCatalogueEntry Catalogue[] = {
    {501, 501, "An error occured while processing", "W trakcie wykonywania operacji wystąpił błąd"},
    {502, 502, "CreateThread function call failure", "Błąd wywołania funkcji CreateThread"},
};

const EMCatalogueSection Section{"THR/", "Operation aborted", "Wykonywanie operacji zostało przerwane",
                                 EMException::IconWarning, Catalogue};

}  // namespace

EMThreadError::EMThreadError(int number, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, AnsiString(), cause) {
    AfterConstruction();
}

void EMThreadError::Generate(int number, const AnsiString& functionName) {
    // An empty function name makes the helper throw at once, without reading errno.
    EMRaiseWithLastError(functionName, [&](const Exception* cause) { return EMThreadError(number, cause); });
}

std::unique_ptr<EMException> EMThreadError::Clone() const { return std::make_unique<EMThreadError>(GetNumber()); }
