/*
 * Wraps an exception from outside the family by keeping its class name and message; Clone returns
 * an empty object, which the Assign call in CopyOf then fills.
 */
#include "library/foundation/EMClassicException.h"

#include "library/foundation/EMCatalogue.h"

EMClassicException::EMClassicException(const Exception* foreign) {
    if (foreign && foreign->InheritsFrom("EMClassicException")) {
        if (const auto* classic = dynamic_cast<const EMClassicException*>(foreign)) Assign(*classic);
    } else if (foreign) {
        FClassName = foreign->ClassName();
        FMessage = foreign->GetAnsiMessage();
    }
    // Rebuilds the visible message now that the fields are set; the run inside EMException's
    // constructor could not reach this class's overrides.
    AfterConstruction();
}

AnsiString EMClassicException::BrlCode() const { return FClassName; }

AnsiString EMClassicException::BrlMessage() const {
    return EMLanguageText("Application error", "Błąd aplikacji") + "\r\n" + FMessage;
}

AnsiString EMClassicException::BrlDescription() const { return FMessage; }

std::unique_ptr<EMException> EMClassicException::Clone() const { return std::make_unique<EMClassicException>(); }

void EMClassicException::Assign(const EMException& source) {
    if (const auto* same = AssignSource<EMClassicException>(source)) {
        FClassName = same->FClassName;
        FMessage = same->FMessage;
    }
    // Comes last because it releases the old cause chain, and source may be a link of that chain.
    EMException::Assign(source);
}
