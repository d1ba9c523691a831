/*
 * Keeps the buttons of a filter panel as a collection of named items. A setter returns early if
 * nothing changes, and otherwise stores the value and reports it with Changed: true when the
 * layout may shift, false when a repaint of this button is enough. The report ends in
 * TMFilterButtons::Update, which passes it to the panel. Clicks, closing and editing go the same
 * way, from the button through its collection to the panel, and fail with false when there is no
 * panel.
 */
#include "library/controls/TMFilterButtons.h"

#include <algorithm>

#include "library/controls/NamedButtons_p.h"
#include "library/controls/NamedItems.h"
#include "library/controls/TMAdvFilterPanel.h"
#include "library/controls/TMPicList.h"
#include "library/foundation/EMCtrlsError.h"

TMFilterButton::TMFilterButton(TCollection* collection) : TCollectionItem(collection) {}

TMFilterButton::~TMFilterButton() = default;

bool TMFilterButton::IsTheSameName(const AnsiString& a, const AnsiString& b) {
    return named_items::IsTheSameName(a, b);
}

AnsiString TMFilterButton::ValidateName(const AnsiString& name) {
    // These errors carry the trimmed name.
    return named_items::Validate(named_items::TrimControls(name), ErrIllegalCharacter, ErrLeadingDigit);
}

// Gives null for a button outside any collection, and GetPanel then gives null too, so callers
// must test for it.
TMFilterButtons* TMFilterButton::GetButtons() const { return dynamic_cast<TMFilterButtons*>(Collection()); }

TMAdvFilterPanel* TMFilterButton::GetPanel() const {
    const TMFilterButtons* buttons = GetButtons();
    return buttons ? buttons->Panel() : nullptr;
}

void TMFilterButton::SetName(const AnsiString& value) {
    const AnsiString valid = ValidateName(value);
    if (valid == FName) return;
    // Done before either field is touched, so an exception leaves both name and caption as they
    // were.
    named_buttons::RefuseTakenName(GetButtons(), this, valid, value);
    // The caption follows the name for as long as the two match. With both at "City", renaming to
    // "Town" changes both; with the caption at "Where", only the name changes and no Changed is
    // sent.
    if ((FCaption.empty() && FName.empty()) || IsTheSameName(FCaption, FName)) {
        FCaption = valid;
        FName = valid;
        Changed(true);
        return;
    }
    FName = valid;
}

void TMFilterButton::SetPictureName(const AnsiString& value) {
    const AnsiString valid = ValidateName(value);
    if (valid == FPictureName) return;
    // Must be read before FPictureName changes. Going from one existing picture to another gives
    // false, a repaint of this button only; going from none to an existing one gives true, a new
    // layout.
    const bool hadPicture = GetNamedPicture() != nullptr;
    FPictureName = valid;
    // A picture that comes or goes changes the button's width.
    Changed(hadPicture != (GetNamedPicture() != nullptr));
}

void TMFilterButton::SetDimmPicture(bool value) {
    if (value == FDimmPicture) return;
    FDimmPicture = value;
    // Without a picture name there is nothing to dim, so no repaint is needed.
    if (!FPictureName.empty()) Changed(false);
}

void TMFilterButton::SetShortcutText(const AnsiString& value) {
    if (value == FShortcutText) return;
    FShortcutText = value;
    Changed(true);
}

void TMFilterButton::SetCaption(const AnsiString& value) {
    if (value == FCaption) return;
    // Stored before SetName runs, because SetName overwrites the caption while caption and name
    // are both empty.
    FCaption = value;
    if (FName.empty()) {
        const AnsiString derived = named_items::NameFromTitle(value);
        const TMFilterButtons* buttons = GetButtons();
        // The first caption also names a button that has no name yet. If another button already
        // uses the derived name, this one stays unnamed.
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

void TMFilterButton::SetText(const AnsiString& value) {
    if (value == FText) return;
    FText = value;
    Changed(true);
}

void TMFilterButton::SetShowCloseBtn(bool value) {
    if (value == FShowCloseBtn) return;
    FShowCloseBtn = value;
    Changed(true);
}

void TMFilterButton::SetMinTextSpace(int value) {
    // Clamped before the comparison, so setting -5 when the value is already 0 counts as no
    // change.
    value = std::clamp(value, 0, MaxTextSpace);
    if (value == FMinTextSpace) return;
    FMinTextSpace = value;
    Changed(true);
}

void TMFilterButton::SetAccented(bool value) {
    if (value == FAccented) return;
    FAccented = value;
    Changed(false);
}

TMNamedPicture* TMFilterButton::GetNamedPicture() const {
    if (named_items::TrimControls(FPictureName).empty()) return nullptr;
    const TMAdvFilterPanel* panel = GetPanel();
    if (!panel || !panel->PictureList()) return nullptr;
    TMNamedPicture* picture = panel->PictureList()->FindPicture(FPictureName);
    // An entry without a graphic, or with an empty one, counts as no picture, so SetPictureName
    // does not see it as a change of width.
    if (!picture || !picture->Picture()->Graphic() || picture->Picture()->Graphic()->Empty()) return nullptr;
    return picture;
}

bool TMFilterButton::DoClick() {
    TMAdvFilterPanel* panel = GetPanel();
    if (!panel) return false;
    // An editable button opens its editor in place of a click: there is no press effect and
    // OnFilterButtonClick does not fire.
    if (FEditable) return panel->OpenEditor(this, false);
    DoPressEmulation(false, true);
    panel->CloseEditor();
    // The handler runs last, after any open editor has been closed, and no member of the button is
    // read after it.
    if (panel->OnFilterButtonClick) panel->OnFilterButtonClick(panel, this);
    return true;
}

bool TMFilterButton::DoClose() {
    TMAdvFilterPanel* panel = GetPanel();
    if (!panel || !FShowCloseBtn) return false;
    DoPressEmulation(true, true);
    panel->CloseEditor();
    // What closing means is left to the handler; this method does not itself take the button out
    // of the collection.
    if (panel->OnFilterButtonClose) panel->OnFilterButtonClose(panel, this);
    return true;
}

bool TMFilterButton::DoOpenEdit(bool caretToEnd) {
    TMAdvFilterPanel* panel = GetPanel();
    if (!panel || !FEditable) return false;
    return panel->OpenEditor(this, caretToEnd);
}

bool TMFilterButton::DoShowMenu() {
    TMAdvFilterPanel* panel = GetPanel();
    return panel && panel->ShowButtonMenu(this);
}

void TMFilterButton::DoPressEmulation(bool onCross, bool update) {
    if (TMAdvFilterPanel* panel = GetPanel()) panel->PressEmulation(this, onCross, update);
}

void TMFilterButton::Assign(const TPersistent* source) {
    if (!source || !source->InheritsFrom("TMFilterButton")) return TCollectionItem::Assign(source);
    const auto* other = static_cast<const TMFilterButton*>(source);
    TMFilterButtons* buttons = GetButtons();
    // Stays open until the method returns and so spans the Changed calls of all the setters below.
    named_buttons::TUpdateBracket bracket(buttons);
    // Names are unique within the collection, so copying a button next to its source leaves the
    // copy unnamed at first. SetCaption below may then derive a name from the caption, if that one
    // is free.
    if (buttons && buttons->Find(other->Name())) {
        FName.clear();
    } else {
        try {
            SetName(other->Name());
        } catch (const Exception&) {
            // A name that is refused does not stop the copy; the other properties are still taken
            // over.
            FName.clear();
        }
    }
    SetPictureName(other->PictureName());
    SetDimmPicture(other->DimmPicture());
    SetShortcutText(other->ShortcutText());
    // Has to follow SetName, which may have put the name into the caption; the source's own
    // caption then replaces it.
    SetCaption(other->Caption());
    SetText(other->Text());
    Hint = other->Hint;
    SetShowCloseBtn(other->ShowCloseBtn());
    SetEditable(other->Editable());
    SetMinTextSpace(other->MinTextSpace());
    Param1 = other->Param1;
    Param2 = other->Param2;
    SetAccented(other->Accented());
}

AnsiString TMFilterButton::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

AnsiString TMFilterButton::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    // A button "City" in a collection with the path "Panel.Buttons" gives "Panel.Buttons.City".
    return Collection()->GetNamePath() + "." + FName;
}

// --- TMFilterButtons ---------------------------------------------------------------------

TMFilterButtons::TMFilterButtons(TMAdvFilterPanel* panel)
    : TCollection(CollectionItemFactory<TMFilterButton>(), panel), FPanel(panel) {}

TMFilterButtons::~TMFilterButtons() {
    // The panel is told nothing while its buttons go.
    FPanel = nullptr;
    // Cleared here, while GetButtons can still find a TMFilterButtons; after this destructor its
    // cast would fail.
    Clear();
}

TMFilterButton* TMFilterButtons::GetButtons(int index) const { return named_buttons::At<TMFilterButton>(*this, index); }

// Copies the properties into the existing item; the passed button itself is not put into the
// collection.
void TMFilterButtons::SetButtons(int index, const TMFilterButton* button) { GetButtons(index)->Assign(button); }

TMFilterButton* TMFilterButtons::Add() { return named_buttons::Add<TMFilterButton>(TCollection::Add()); }

TMFilterButton* TMFilterButtons::Find(const AnsiString& name) const {
    return named_buttons::Find<TMFilterButton>(*this, name);
}

TMFilterButton* TMFilterButtons::ByName(const AnsiString& name) const {
    return named_buttons::ByName<TMFilterButton>(*this, name);
}

void TMFilterButtons::Update(TCollectionItem* item) {
    if (!FPanel) return;
    // A null item stands for a change to the whole collection, which makes the panel work out its
    // layout range again.
    if (item) FPanel->InvalidateBtn(item->Index());
    else FPanel->CalcAutoRange();
}
