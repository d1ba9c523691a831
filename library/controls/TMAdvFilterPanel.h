#pragma once
// The filter panel: a scrolling control that shows a set of filters as a
// flowing row of buttons, one per TMFilterButton.
//
// This first cut owns the buttons, the picture list and the click and close
// events, and relays the buttons' change notices (one button repaints, a
// whole-collection change lays out again). The row layout, the painting,
// the mouse and the in-place editor build on it.

#include <functional>
#include <memory>

#include "library/controls/TMAutoScrollingControl.h"
#include "library/controls/TMFilterButtons.h"

class TMPicList;

using TMAdvFilterButtonEvent = std::function<void(TObject* sender, TMFilterButton* filterButton)>;

class TMAdvFilterPanel : public TMAutoScrollingControl {
    BRL_CLASS(TMAdvFilterPanel, TMAutoScrollingControl)
    explicit TMAdvFilterPanel(TComponent* owner);
    ~TMAdvFilterPanel() override;

    TMFilterButtons* Buttons() const { return FButtons.get(); }
    // Copies the given collection; nothing for none.
    void SetButtons(const TMFilterButtons* buttons);
    // EMCtrlsError 536 when none has the name.
    TMFilterButton* ButtonByName(const AnsiString& name) const { return FButtons->ByName(name); }
    TMFilterButton* FindButton(const AnsiString& name) const { return FButtons->Find(name); }

    TMPicList* PictureList() const { return FPictureList; }
    void SetPictureList(TMPicList* list);

    TMAdvFilterButtonEvent OnFilterButtonClick;
    TMAdvFilterButtonEvent OnFilterButtonClose;

    // Repaints one button (-1 or out of range: nothing).
    virtual void InvalidateBtn(int index);
    void CalcAutoRange() override;

    // The in-place editor, the button menus and the press emulation: until
    // they are built no editor opens and no menu shows.
    virtual bool OpenEditor(TMFilterButton* button, bool caretToEnd);
    virtual void CloseEditor();
    virtual bool ShowButtonMenu(TMFilterButton* button);
    virtual void PressEmulation(TMFilterButton* button, bool onCross, bool update);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::unique_ptr<TMFilterButtons> FButtons;
    TMPicList* FPictureList = nullptr;
};
