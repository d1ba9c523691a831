#pragma once
// Objects that can copy their state from one another (Assign) and name
// themselves for the designer and the streaming system (GetNamePath).

#include <functional>

#include "platform/TObject.h"
#include "platform/Text.h"

// The plain event of the object model: a bound method taking the sender.
using TNotifyEvent = std::function<void(TObject* sender)>;

class TPersistent : public TObject {
    BRL_CLASS(TPersistent, TObject)

    // Copies `source` into this object. The base asks the source to assign
    // itself to this object, so either side may know how; when neither does
    // it raises EConvertError ("Cannot assign a X to a Y").
    virtual void Assign(const TPersistent* source);
    // The other half of Assign: the base raises the conversion error.
    virtual void AssignTo(TPersistent* dest) const;

    // The object that owns this one for name paths, or null.
    virtual TPersistent* GetOwner() const { return nullptr; }
    // The class name, after the owner's name path and a dot when that is not
    // empty.
    virtual AnsiString GetNamePath() const;

protected:
    // Raises EConvertError for assigning `source` (may be null) to this object.
    [[noreturn]] void AssignError(const TPersistent* source) const;
};
