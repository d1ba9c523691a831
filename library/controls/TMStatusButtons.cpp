/*
 * Keeps the state of the named buttons and turns changes to it into work for their bar. A setter
 * that alters the look calls Changed, which outside an update bracket leads to
 * TMStatusButtons::Update, with the one item or with null for a whole layout, and from there to
 * the bar's UpdateButton. Inside a bracket the calls collapse into one Update at the end, which
 * compares the buttons with the snapshot BeginUpdate took. Clicks, press animation and popup menus
 * also go from the button through GetBar to the bar, and do nothing for a button without one.
 */
#include "library/controls/TMStatusButtons.h"

#include "library/controls/NamedButtons_p.h"
#include "library/controls/NamedItems.h"
#include "library/controls/TMPicList.h"
#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/EMCtrlsError.h"

TMStatusButton::TMStatusButton(TCollection* collection) : TCollectionItem(collection) {}

TMStatusButton::~TMStatusButton() = default;

bool TMStatusButton::IsTheSameName(const AnsiString& a, const AnsiString& b) {
    return named_items::IsTheSameName(a, b);
}

AnsiString TMStatusButton::ValidateName(const AnsiString& name) {
    return named_items::Validate(name, ErrIllegalCharacter, ErrLeadingDigit);
}

// Null for a button in no collection or in one of another type, so callers have to test the
// result.
TMStatusButtons* TMStatusButton::GetButtons() const { return dynamic_cast<TMStatusButtons*>(Collection()); }

TMStatusButtonBar* TMStatusButton::GetBar() const {
    const TMStatusButtons* buttons = GetButtons();
    return buttons ? buttons->Bar() : nullptr;
}

void TMStatusButton::SetName(const AnsiString& value) {
    const AnsiString trimmed = named_items::TrimControls(value);
    if (trimmed == FName) return;
    // The errors carry the name as the caller gave it, blanks and all.
    const AnsiString valid = ValidateName(value);
    // Both checks come before either field is written, so a refused name leaves the button as it
    // was.
    named_buttons::RefuseTakenName(GetButtons(), this, valid, value);
    // The caption follows when both are empty or when it equals the old name. Renaming "Save" to
    // "Open" turns the caption "Save" into "Open" and needs a new layout, while a caption "Store
    // now" stays and only the name changes.
    if ((FText.empty() && FName.empty()) || IsTheSameName(FText, FName)) {
        FText = valid;
        FName = valid;
        Changed(true);
        return;
    }
    FName = valid;
}

void TMStatusButton::SetText(const AnsiString& value) {
    if (value != FText) FText = value;
    if (FName.empty()) {
        const AnsiString derived = named_items::NameFromTitle(value);
        const TMStatusButtons* buttons = GetButtons();
        // A derived name that another button already has is not tried at all.
        if (!buttons || !buttons->Find(derived)) {
            try {
                SetName(derived);
            } catch (const Exception&) {
                // A name made from a caption never raises: the button stays unnamed.
            }
        }
    }
    Changed(true);
}

void TMStatusButton::SetShortCutText(const AnsiString& value) {
    const AnsiString trimmed = named_items::TrimControls(value);
    // Compares the trimmed text, so a value that differs only in surrounding blanks causes no
    // layout.
    if (trimmed == FShortCutText) return;
    FShortCutText = trimmed;
    Changed(true);
}

void TMStatusButton::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    Changed(false);
}

void TMStatusButton::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    Changed(true);
}

void TMStatusButton::SetShowAmp(bool value) {
    if (value == FShowAmp) return;
    FShowAmp = value;
    Changed(true);
}

void TMStatusButton::SetShowShortCut(bool value) {
    if (value == FShowShortCut) return;
    FShowShortCut = value;
    Changed(true);
}

void TMStatusButton::SetShowAsDefault(bool value) {
    if (value == FShowAsDefault) return;
    FShowAsDefault = value;
    Changed(false);
}

void TMStatusButton::SetShortCut(TShortCut value) {
    if (value == FShortCut) return;
    FShortCut = value;
    Changed(true);
}

// Worked out on each call from the present position: a button moved from index 130 to 5 shows
// again although FVisible never changed.
bool TMStatusButton::GetVisible() const { return FVisible && Index() < MaxVisibleIndex; }

AnsiString TMStatusButton::ShortCutResult() const {
    if (!FShowShortCut) return "";
    if (!FShortCutText.empty()) return FShortCutText;
    return FShortCut ? ShortCutToText(FShortCut) : AnsiString();
}

// Each missing link, from the name to the graphic, gives null, so a caller that gets a picture can
// draw it without further tests.
TMNamedPicture* TMStatusButton::GetNamedPicture() const {
    if (named_items::TrimControls(FName).empty()) return nullptr;
    const TMStatusButtonBar* bar = GetBar();
    if (!bar || !bar->PictureList()) return nullptr;
    TMNamedPicture* picture = bar->PictureList()->FindPicture(FName);
    if (!picture || !picture->Picture()->Graphic() || picture->Picture()->Graphic()->Empty()) return nullptr;
    return picture;
}

TMStatusButtonState TMStatusButton::State() const {
    // The values must stand in the order of TMStatusButtonState's fields. The effective visibility
    // is taken, not FVisible, because that is what the bar shows.
    return TMStatusButtonState{FText,    FShortCutText, FEnabled,       GetVisible(),
                               FShowAmp, FShowShortCut, FShowAsDefault, FShortCut};
}

bool TMStatusButton::DoClick() {
    TMStatusButtonBar* bar = GetBar();
    if (!FEnabled || !bar) return false;
    // The press is shown first and the click dispatched after it, the same order ActionExecute
    // uses for a key.
    bar->EmulateButtonPressed(this);
    return bar->DoButtonClick(this);
}

void TMStatusButton::DoPressEmulation() {
    if (TMStatusButtonBar* bar = GetBar()) bar->EmulateButtonPressed(this);
}

void TMStatusButton::DoPopupMenu(TPopupMenu* menu, bool unstyled) {
    if (TMStatusButtonBar* bar = GetBar()) bar->PopupButtonMenu(this, menu, unstyled);
}

void TMStatusButton::HelpMenuClick(TObject*) { DoClick(); }

void TMStatusButton::Assign(const TPersistent* source) {
    if (!source || !source->InheritsFrom("TMStatusButton")) return TCollectionItem::Assign(source);
    const auto* other = static_cast<const TMStatusButton*>(source);
    TMStatusButtons* buttons = GetButtons();
    // Joins the setters below into one update, so the bar is laid out at most once.
    named_buttons::TUpdateBracket bracket(buttons);
    // A name already present here cannot be taken twice, which includes copying a button within
    // its own collection. The copy starts unnamed, and SetText may then derive a name from the
    // caption.
    if (buttons && buttons->Find(other->Name())) {
        SetName("");
    } else {
        try {
            SetName(other->Name());
        } catch (const Exception&) {
            SetName("");
        }
    }
    // Must follow the name: SetName can overwrite the caption, and SetText on a button still
    // unnamed would derive a name too early.
    SetText(other->Text());
    SetShortCutText(other->ShortCutText());
    SetEnabled(other->Enabled());
    SetVisible(other->GetVisible());
    SetShowAmp(other->ShowAmp());
    SetShowShortCut(other->ShowShortCut());
    SetShowAsDefault(other->ShowAsDefault());
    FParam = other->Param();
    SetShortCut(other->ShortCut());
}

AnsiString TMStatusButton::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

AnsiString TMStatusButton::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    // Names the button in place of the index the base class would give, as in "Buttons.Save"
    // instead of "Buttons[2]".
    return Collection()->GetNamePath() + "." + FName;
}

// --- TMStatusButtons ---------------------------------------------------------------------

TMStatusButtons::TMStatusButtons(TMStatusButtonBar* bar)
    : TCollection(CollectionItemFactory<TMStatusButton>(), bar), FBar(bar) {}

TMStatusButtons::~TMStatusButtons() {
    // The bar is told nothing while its buttons go.
    FBar = nullptr;
    Clear();
}

TMStatusButton* TMStatusButtons::GetButtons(int index) const { return named_buttons::At<TMStatusButton>(*this, index); }

void TMStatusButtons::SetButtons(int index, const TMStatusButton* button) { GetButtons(index)->Assign(button); }

TMStatusButton* TMStatusButtons::Add() { return named_buttons::Add<TMStatusButton>(TCollection::Add()); }

TMStatusButton* TMStatusButtons::Find(const AnsiString& name) const {
    return named_buttons::Find<TMStatusButton>(*this, name);
}

TMStatusButton* TMStatusButtons::ByName(const AnsiString& name) const {
    return named_buttons::ByName<TMStatusButton>(*this, name);
}

void TMStatusButtons::BeginUpdate() {
    TCollection::BeginUpdate();
    // Only the outermost bracket takes the snapshot; a nested one would replace the look from
    // before the first change.
    if (UpdateCount() != 1) return;
    FSnapshot.clear();
    for (int i = 0; i < Count(); ++i) FSnapshot.push_back(static_cast<TMStatusButton*>(Items(i))->State());
}

void TMStatusButtons::EndUpdate() {
    // The base call comes first, because closing the last bracket runs Update, which still needs
    // the snapshot.
    TCollection::EndUpdate();
    if (UpdateCount() == 0) FSnapshot.clear();
}

void TMStatusButtons::Update(TCollectionItem* item) {
    if (!FBar) return;
    if (item) {
        FBar->UpdateButton(item->Index());
        return;
    }
    // An empty snapshot means no bracket is closing, or one that opened without buttons, and
    // always leads to a layout. Disabling and re-enabling a button within one bracket leaves equal
    // states, so the bar is not touched.
    bool unchanged = !FSnapshot.empty() && static_cast<int>(FSnapshot.size()) == Count();
    for (int i = 0; unchanged && i < Count(); ++i)
        unchanged = static_cast<TMStatusButton*>(Items(i))->State() == FSnapshot[static_cast<size_t>(i)];
    if (unchanged) return;
    FBar->UpdateButton(-1);
}
