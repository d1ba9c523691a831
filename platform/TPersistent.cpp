/*
 * Copies state by double dispatch: Assign hands the work to the source's AssignTo, whose base
 * version makes the target raise the error.
 */
#include "platform/TPersistent.h"

#include "platform/Exception.h"

void TPersistent::Assign(const TPersistent* source) {
    // AssignError does not return, so the call below never goes through a null source.
    if (!source) AssignError(nullptr);
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

AnsiString TPersistent::GetNamePath() const {
    AnsiString result = ClassName();
    const TPersistent* owner = GetOwner();
    // The path stops at this class name.
    if (!owner) return result;
    const AnsiString ownerPath = owner->GetNamePath();
    if (ownerPath.empty()) return result;
    return ownerPath + "." + result;
}

void TPersistent::AssignError(const TPersistent* source) const {
    const std::string sourceName = source ? source->ClassName() : "nil";
    const std::string message = "Cannot assign a " + sourceName + " to a " + ClassName();
    throw EConvertError(UnicodeString(message.begin(), message.end()));
}
