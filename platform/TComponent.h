#pragma once
// Components: persistent objects with a name, a tag and an owner. An owner
// frees the components it owns when it is freed itself (the last inserted
// first); a component freed before its owner leaves the owner's list.

#include <cstdint>
#include <vector>

#include "platform/Exception.h"
#include "platform/TPersistent.h"
#include "platform/Text.h"

BRL_PLATFORM_EXCEPTION(EComponentError, Exception)

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag {
    csLoading,
    csDestroying,
    csDesigning,
    csFreeNotification,  // some component asked to hear of this one's end
};

// A small set of TComponentStateFlag.
class TComponentState {
public:
    bool Contains(TComponentStateFlag flag) const { return FBits & Bit(flag); }
    void Include(TComponentStateFlag flag) { FBits |= Bit(flag); }
    void Exclude(TComponentStateFlag flag) { FBits &= ~Bit(flag); }
    bool Empty() const { return FBits == 0; }

private:
    static unsigned Bit(TComponentStateFlag flag) { return 1u << flag; }
    unsigned FBits = 0;
};

class TComponent : public TPersistent {
    BRL_CLASS(TComponent, TPersistent)
    explicit TComponent(TComponent* owner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    TComponent* GetOwner() const override { return FOwner; }
    AnsiString GetNamePath() const override { return FName; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;  // EListError out of range
    // Case ignored; null for an empty name or none found.
    TComponent* FindComponent(const AnsiString& name) const;
    // Takes `component` over, from its previous owner if it had one.
    // EComponentError when its name is taken among this owner's components.
    void InsertComponent(TComponent* component);
    // Gives up ownership; the component is not freed. No-op for a stranger.
    void RemoveComponent(TComponent* component);

    const AnsiString& Name() const { return FName; }
    // EComponentError when another component of the same owner has the name
    // (case ignored).
    virtual void SetName(const AnsiString& name);
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t tag) { FTag = tag; }

    // Told when `component` enters (opInsert) or leaves (opRemove) this
    // component's list or, after FreeNotification, when it is freed. The base
    // forgets a free notification link on opRemove and passes the news on to
    // every owned component; overrides should call it.
    virtual void Notification(TComponent* component, TOperation operation);
    // `component` is to hear of this one's end, and this one of its end;
    // components of one owner hear of each other through the owner anyway.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    TComponentState ComponentState() const { return FComponentState; }
    // csDestroying, here and in every owned component. The destructor sets it,
    // but only after the descendants' destructors ran: a descendant that needs
    // the flag while it tears down calls this first.
    void Destroying();
    void SetDesigning(bool designing);  // owned components too
    void Loading() { FComponentState.Include(csLoading); }
    virtual void Loaded() { FComponentState.Exclude(csLoading); }

private:
    void ValidateRename(const TComponent* component, const AnsiString& curName, const AnsiString& newName) const;
    void ForgetOwned(TComponent* component);
    void DropNotificationLink(TComponent* component);
    void RemoveFreeNotifications();
    void DestroyComponents();

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    AnsiString FName;
    intptr_t FTag = 0;
    TComponentState FComponentState;
};
