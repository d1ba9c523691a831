#pragma once
// What the collections of named buttons (the status bar's, the filter
// panel's, the tool panel's) share: reaching a button by index or by name,
// adding one, refusing a name another button has, each refusal with its
// catalogue number, and the update bracket around a change of many. TButton
// names its numbers (ErrNotAdded, ErrIndexOutOfRange, ErrNameNotFound,
// ErrNameUsed) and answers HasName.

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

// Refuses Name when a button of Buttons other than Self has it; the error
// carries the name as the caller gave it (Shown).
template <class TButton>
void RefuseTakenName(const TCollection* Buttons, const TButton* Self, const AnsiString& Name, const AnsiString& Shown) {
    if (!Buttons || Name.empty()) return;
    for (int i = 0; i < Buttons->Count(); ++i) {
        const auto* other = static_cast<const TButton*>(Buttons->Items(i));
        if (other != Self && other->HasName(Name)) throw EMCtrlsError(TButton::ErrNameUsed, Shown);
    }
}

// BeginUpdate for the bracket's life, so a change of many buttons is laid
// out once; a missing collection brackets nothing.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TCollection* Buttons) : FButtons(Buttons) {
        if (FButtons) FButtons->BeginUpdate();
    }
    ~TUpdateBracket() {
        if (FButtons) FButtons->EndUpdate();
    }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TCollection* FButtons;
};

}  // namespace named_buttons
