/*
 * Packs a key and its modifiers into one 16-bit shortcut, converts shortcuts to and from text, and
 * runs the action that a key message asks for. IsShortCut builds a shortcut from the message and
 * looks for an enabled action that carries it; Execute then offers the action to the list's
 * OnExecute before its own handlers. Actions and lists hold plain pointers to each other, so both
 * destructors undo the link.
 */
#include "platform/windows/ActnList.h"

#include <algorithm>

#include "platform/windows/Forms.h"

// Keeps the low byte of the key and sets one high bit per modifier: 'S' (0x53) with ssCtrl gives
// 0x4053.
TShortCut ShortCut(int key, TShiftState shift) {
    TShortCut s = static_cast<TShortCut>(key & 0xFF);
    if (shift.Contains(ssShift)) s |= scShift;
    if (shift.Contains(ssCtrl)) s |= scCtrl;
    if (shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

namespace {

struct TKeyName {
    int Key;
    const char* Name;
};

constexpr TKeyName KeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},        {VK_RETURN, "Enter"},   {VK_ESCAPE, "Esc"},   {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},      {VK_END, "End"},        {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"},    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
    {VK_ADD, "Num +"},  {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"},
};

// Letters and digits work without a table because their virtual key codes equal their ASCII codes.
// An empty result means the key has no text.
AnsiString KeyName(int key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return AnsiString(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
    for (const auto& k : KeyNames)
        if (k.Key == key) return k.Name;
    return {};
}

bool TakePrefix(AnsiString& text, const char* prefix) {
    const AnsiString p = prefix;
    // The text must be longer than the prefix, so that something is left to name the key. The
    // comparison is case-sensitive.
    if (text.size() <= p.size() || text.compare(0, p.size(), p) != 0) return false;
    text.erase(0, p.size());
    return true;
}

}  // namespace

AnsiString ShortCutToText(TShortCut shortCut) {
    const AnsiString name = KeyName(shortCut & 0xFF);
    if (name.empty()) return {};
    AnsiString text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

TShortCut TextToShortCut(const AnsiString& text) {
    AnsiString rest = text;
    TShortCut modifiers = 0;
    // Repeats until a pass strips nothing, which accepts the modifiers in any order: "Alt+Ctrl+Num
    // +" loses "Alt+" in the first pass and "Ctrl+" in the second, leaving "Num +" for the key
    // search.
    for (bool again = true; again;) {
        again = false;
        if (TakePrefix(rest, "Shift+")) modifiers |= scShift, again = true;
        if (TakePrefix(rest, "Ctrl+")) modifiers |= scCtrl, again = true;
        if (TakePrefix(rest, "Alt+")) modifiers |= scAlt, again = true;
    }
    for (int key = 1; key < 256; ++key)
        if (KeyName(key) == rest) return static_cast<TShortCut>(modifiers | key);
    return scNone;
}

bool TBasicAction::Execute() {
    if (OnExecuteHandled) {
        bool handled = true;
        OnExecuteHandled(this, handled);
        return handled;
    }
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

TCustomAction::~TCustomAction() { SetActionList(nullptr); }

// Changes both sides of the link together; the order of attachment is the order in which
// IsShortCut tries the actions.
void TCustomAction::SetActionList(TCustomActionList* list) {
    if (list == FActionList) return;
    if (FActionList) std::erase(FActionList->FActions, this);
    FActionList = list;
    if (list) list->FActions.push_back(this);
}

bool TCustomAction::Execute() {
    if (!FEnabled) return false;
    if (FActionList && FActionList->OnExecute) {
        // Starts false, so the list's handler must claim the action; in TBasicAction::Execute the
        // flag starts true and the handler must decline.
        bool handled = false;
        FActionList->OnExecute(this, handled);
        if (handled) return true;
    }
    return TBasicAction::Execute();
}

TCustomActionList::TCustomActionList(TComponent* owner) : TComponent(owner) {
    if (auto* form = dynamic_cast<TCustomForm*>(owner)) form->AddActionList(this);
}

TCustomActionList::~TCustomActionList() {
    if (auto* form = dynamic_cast<TCustomForm*>(GetOwner())) form->RemoveActionList(this);
    // Clears the pointers directly, since SetActionList would erase from FActions while this loop
    // walks it.
    for (TCustomAction* a : FActions) a->FActionList = nullptr;
}

bool TCustomActionList::IsShortCut(TMessage& message) {
    const int key = static_cast<int>(message.WParam & 0xFFFF);
    TShiftState shift;
    // Bits 16 and 17 of WParam carry Shift and Ctrl, so 0x20053 is Ctrl+S; Alt comes from LParam.
    if ((message.WParam >> 16) & 1) shift.Include(ssShift);
    if ((message.WParam >> 17) & 1) shift.Include(ssCtrl);
    if (message.LParam & KF_ALTDOWN_BIT) shift.Include(ssAlt);
    const TShortCut wanted = ShortCut(key, shift);
    // Goes by index and rereads the size, because a handler may attach or detach actions and so
    // invalidate iterators. An action that declines leaves the search running for another one with
    // the same shortcut.
    for (size_t i = 0; i < FActions.size(); ++i) {
        TCustomAction* a = FActions[i];
        if (a->ShortCutKey() != wanted || !a->Enabled()) continue;
        if (a->Execute()) return true;
    }
    return false;
}
