#include "library/controls/TMAdvFilterPanel.h"

#include "library/controls/TMPicList.h"

TMAdvFilterPanel::TMAdvFilterPanel(TComponent* owner)
    : TMAutoScrollingControl(owner), FButtons(std::make_unique<TMFilterButtons>(this)) {}

TMAdvFilterPanel::~TMAdvFilterPanel() {
    SetPictureList(nullptr);
    FButtons.reset();
}

void TMAdvFilterPanel::SetButtons(const TMFilterButtons* buttons) {
    if (buttons) FButtons->Assign(buttons);
}

void TMAdvFilterPanel::SetPictureList(TMPicList* list) {
    if (list == FPictureList) return;
    if (FPictureList) FPictureList->RemoveFreeNotification(this);
    FPictureList = list;
    // Told when the list is freed, so that the panel never draws from a freed one.
    if (FPictureList) FPictureList->FreeNotification(this);
    CalcAutoRange();
}

void TMAdvFilterPanel::Notification(TComponent* component, TOperation operation) {
    TMAutoScrollingControl::Notification(component, operation);
    if (operation == opRemove && component == FPictureList) {
        FPictureList = nullptr;
        CalcAutoRange();
    }
}

void TMAdvFilterPanel::InvalidateBtn(int index) {
    if (!FButtons || index < 0 || index >= FButtons->Count()) return;
    Invalidate();
}

void TMAdvFilterPanel::CalcAutoRange() {
    // Called by the buttons while the panel is still being built or freed.
    if (!FButtons) return;
    TMAutoScrollingControl::CalcAutoRange();
}

bool TMAdvFilterPanel::OpenEditor(TMFilterButton*, bool) { return false; }

void TMAdvFilterPanel::CloseEditor() {}

bool TMAdvFilterPanel::ShowButtonMenu(TMFilterButton*) { return false; }

void TMAdvFilterPanel::PressEmulation(TMFilterButton*, bool, bool) {}
