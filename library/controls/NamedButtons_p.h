#pragma once
// What the collections of named buttons (the status bar's, the filter
// panel's) share: reaching a button by index or by name, and adding one,
// each refusal with its catalogue number. TButton names its numbers
// (ErrNotAdded, ErrIndexOutOfRange, ErrNameNotFound) and answers HasName.

#include <string>

#include "library/foundation/EMCtrlsError.h"
#include "platform/TCollection.h"

namespace named_buttons {

template <class TButton>
TButton* At(const TCollection& Buttons, int Index) {
    if (Index < 0 || Index >= Buttons.Count()) throw EMCtrlsError(TButton::ErrIndexOutOfRange, std::to_string(Index));
    return static_cast<TButton*>(Buttons.Items(Index));
}

template <class TButton>
TButton* Add(TCollectionItem* Added) {
    auto* button = dynamic_cast<TButton*>(Added);
    if (!button) throw EMCtrlsError(TButton::ErrNotAdded, "");
    return button;
}

template <class TButton>
TButton* Find(const TCollection& Buttons, const AnsiString& Name) {
    for (int i = 0; i < Buttons.Count(); ++i) {
        auto* button = static_cast<TButton*>(Buttons.Items(i));
        if (button->HasName(Name)) return button;
    }
    return nullptr;
}

template <class TButton>
TButton* ByName(const TCollection& Buttons, const AnsiString& Name) {
    TButton* button = Find<TButton>(Buttons, Name);
    if (!button) throw EMCtrlsError(TButton::ErrNameNotFound, Name);
    return button;
}

}  // namespace named_buttons
