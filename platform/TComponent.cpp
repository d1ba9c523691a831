/*
 * Keeps a tree of owners and owned components, and tells components when others come and go. An
 * owner's Notification passes the news down to what it owns; components with different owners hear
 * of each other's end through links held in FFreeNotifies on both sides. A dying component flags
 * its subtree, tells its linked components, frees what it owns from the back, and leaves its owner
 * last.
 */
#include "platform/TComponent.h"

#include <algorithm>
#include <string>

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* component) {
    const auto it = std::find(list.begin(), list.end(), component);
    if (it != list.end()) list.erase(it);
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
    if (!owner) return;
    try {
        // The derived constructors have not run yet, so a Notification override told of this
        // insert can rely only on the TComponent part. The name is still empty and cannot clash.
        owner->InsertComponent(this);
    } catch (...) {
        // No destructor runs for a half-built component: leave no dangling
        // entry in the owner's list.
        if (FOwner) FOwner->ForgetOwned(this);
        throw;
    }
}

TComponent::~TComponent() {
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    // The owner is already null when the owner itself is freeing this component, because
    // DestroyComponents detaches it first.
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount()) {
        const std::string text = "List index out of bounds (" + std::to_string(index) + ")";
        throw EListError(UnicodeString(text.begin(), text.end()));
    }
    return FComponents[index];
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* component : FComponents)
        if (AnsiSameText(component->FName, name)) return component;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->FOwner == this) return;
    // Checked before anything changes, so a name clash leaves the component with its previous
    // owner. The empty current name makes the check treat its name as new here.
    ValidateRename(component, AnsiString(), component->FName);
    if (component->FOwner) component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
    // The component is already in the list, so it hears of its own insertion too.
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->FOwner != this) return;
    // Told before the component is detached, so receivers still see its owner, and it is itself
    // among them.
    Notification(component, opRemove);
    ForgetOwned(component);
}

void TComponent::ForgetOwned(TComponent* component) {
    Erase(FComponents, component);
    component->FOwner = nullptr;
}

void TComponent::SetName(const AnsiString& name) {
    if (FName == name) return;
    // The exact comparison above lets a change of case through, and ValidateRename accepts it:
    // "Edit1" may become "EDIT1". Without an owner a name is checked only on a later
    // InsertComponent.
    if (FOwner) FOwner->ValidateRename(this, FName, name);
    FName = name;
}

void TComponent::ValidateRename(const TComponent* component, const AnsiString& curName,
                                const AnsiString& newName) const {
    if (!component || newName.empty() || AnsiSameText(curName, newName)) return;
    const TComponent* holder = FindComponent(newName);
    if (!holder || holder == component) return;
    throw EComponentError(AnsiString("A component named ") + newName + " already exists");
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // Last first; a notified component may free others of the list.
    int i = ComponentCount() - 1;
    // If five components are listed and the one at 4 frees three, i drops to 3, past the new last
    // index 1, and the loop goes on from 1. If none are left, i becomes -1 and it ends.
    while (i >= 0) {
        FComponents[i]->Notification(component, operation);
        --i;
        if (i >= ComponentCount()) i = ComponentCount() - 1;
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    const bool sameOwner = FOwner && component->FOwner == FOwner;
    if (!sameOwner && std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        // Stored before the call to the other side, which calls back here: that call finds the
        // link and the mutual recursion stops.
        FFreeNotifies.push_back(component);
        component->FreeNotification(this);
    }
    // Also set for components of one owner, which get no link: it makes DestroyComponents announce
    // this one's removal.
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    DropNotificationLink(component);
    component->DropNotificationLink(this);
}

void TComponent::DropNotificationLink(TComponent* component) { Erase(FFreeNotifies, component); }

void TComponent::RemoveFreeNotifications() {
    // The link goes first, so an override that forgets to call the base
    // Notification cannot keep this loop going.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        RemoveFreeNotification(other);
        // When this runs from the destructor, the derived parts of this component are gone, so a
        // receiver should compare the pointer and not use it as its derived class.
        other->Notification(this, opRemove);
    }
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // Read afresh each round, since deleting one component may free others of the list.
        TComponent* component = FComponents.back();
        // Those that others watch leave through RemoveComponent, which tells
        // the remaining components; the rest leave quietly.
        if (component->FComponentState.Contains(csFreeNotification)) RemoveComponent(component);
        else ForgetOwned(component);
        delete component;
    }
}

void TComponent::Destroying() {
    // A flagged subtree is not walked again, so a component inserted after that is flagged only by
    // its own Destroying call.
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* component : FComponents) component->Destroying();
}

void TComponent::SetDesigning(bool designing) {
    if (designing) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
    for (TComponent* component : FComponents) component->SetDesigning(designing);
}
