#pragma once
// Actions and action lists, and the shortcut texts. A form asks its action
// lists for every key before the control sees it; an action whose
// OnExecute reports the key as not handled lets it go on.

#include <vector>

#include "platform/TComponent.h"
#include "platform/windows/Controls.h"

// A key with its shift state: the virtual key in the low byte.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(int key, TShiftState shift);
// "Ctrl+S", "Shift+F10", "Alt+Enter" ... and back; an unknown text gives scNone.
AnsiString ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const AnsiString& text);

class TCustomActionList;

class TBasicAction : public TComponent {
    BRL_CLASS(TBasicAction, TComponent)
    explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
    // Runs OnExecute; false when the action has none or it declined.
    virtual bool Execute();
    // OnExecute sets `handled` false to let the key go on.
    std::function<void(TObject* sender, bool& handled)> OnExecuteHandled;
    TNotifyEvent OnExecute;
};

class TCustomAction : public TBasicAction {
    BRL_CLASS(TCustomAction, TBasicAction)
    explicit TCustomAction(TComponent* owner) : TBasicAction(owner) {}
    ~TCustomAction() override;

    TCustomActionList* ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* list);
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& caption) { FCaption = caption; }
    TShortCut ShortCutKey() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut) { FShortCut = shortCut; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    // Whether an action without a handler disables itself; kept for the
    // callers that set it, the layer never disables one on its own.
    bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
    void SetDisableIfNoHandler(bool value) { FDisableIfNoHandler = value; }
    // The list's OnExecute first; when it leaves the action unhandled, the
    // action's own handler.
    bool Execute() override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
    AnsiString FCaption;
    TShortCut FShortCut = scNone;
    bool FEnabled = true;
    bool FVisible = true;
    int FImageIndex = -1;
    bool FDisableIfNoHandler = true;
};

class TCustomActionList : public TComponent {
    BRL_CLASS(TCustomActionList, TComponent)
    // A list owned by a form is one of that form's lists.
    explicit TCustomActionList(TComponent* owner);
    ~TCustomActionList() override;

    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TCustomAction* Actions(int index) const { return FActions.at(static_cast<size_t>(index)); }
    // The key message is a WM_KEYDOWN; true when an enabled action of
    // that shortcut ran and handled it.
    virtual bool IsShortCut(TMessage& message);
    // Asked first for every action of the list that executes; `handled`
    // starts false.
    std::function<void(TBasicAction* action, bool& handled)> OnExecute;

private:
    friend class TCustomAction;
    std::vector<TCustomAction*> FActions;
};

class TActionList : public TCustomActionList {
    BRL_CLASS(TActionList, TCustomActionList)
    using TCustomActionList::TCustomActionList;
};
