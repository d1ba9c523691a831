#pragma once
// The column sections a header and the grids under it share, the control
// that owns them (a master) and the links that bind other controls to it
// (slaves).
//
// A master knows which of its sections are visible for the smallest extent
// among itself and its bound controls, computes each section's real size
// and position, and tells the bound controls when sections change or
// scroll. A header may follow another header: it mirrors its sections,
// scrolls with it and hands its own section resizing back to it. Leaders
// are the same with sections one below the other.
//
// Section arithmetic counts a section as min(Size, usable extent) when it
// is active and 0 when not.

#include <functional>
#include <vector>

#include "library/foundation/TMEditStyle.h"
#include "platform/TCollection.h"
#include "platform/windows/ComCtrls.h"
#include "platform/windows/Controls.h"
#include "platform/windows/ImgList.h"

class TMMaster;
class TMSections;
class TMSlave;
class TMCustomHeader;
class TMCustomLeader;

enum TMSlaveNotification {
    msnHeaderSet,
    msnHeaderReset,
    msnHeaderScroll,
    msnHeaderUpdate,
    msnLeaderSet,
    msnLeaderReset,
    msnLeaderScroll,
    msnLeaderUpdate,
};

class TMSection : public TCollectionItem {
    BRL_CLASS(TMSection, TCollectionItem)
    static constexpr int SizeLimit = 10000;

    explicit TMSection(TCollection* collection);
    ~TMSection() override;

    static bool IsTheSameName(const AnsiString& a, const AnsiString& b);
    // The trimmed name; EMCtrlsError 511 or 512.
    static AnsiString ValidateName(const AnsiString& name);
    bool HasName(const AnsiString& name) const { return IsTheSameName(FName, name); }

    const AnsiString& Name() const { return FName; }
    // EMCtrlsError 511, 512, or 513 when another section has the name; a
    // title equal to the old name follows the new one.
    void SetName(const AnsiString& value);
    const AnsiString& Title() const { return FTitle; }
    // An unnamed section takes a name made from the title when it is free.
    void SetTitle(const AnsiString& value);
    TMAlignment TitleAlignment() const { return FTitleAlignment; }
    void SetTitleAlignment(TMAlignment value);
    TMAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TMAlignment value);
    int FirstImageIndex() const { return FFirstImageIndex; }
    void SetFirstImageIndex(int value);
    int SecondImageIndex() const { return FSecondImageIndex; }
    void SetSecondImageIndex(int value);
    bool AllowClick() const { return FAllowClick; }
    void SetAllowClick(bool value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool value);
    int Size() const { return FSize; }
    void SetSize(int value);
    int MaxSize() const { return FMaxSize; }
    void SetMaxSize(int value);
    int MinSize() const { return FMinSize; }
    void SetMinSize(int value);
    int Param() const { return FParam; }
    void SetParam(int value) { FParam = value; }
    bool Active() const { return FActive; }
    void SetActive(bool value);

    TMSections* GetSections() const;
    TMMaster* GetMaster() const;
    // 0 when inactive; the size the master gives it, or Size without one.
    int GetRealSize() const;

    void Assign(const TPersistent* source) override;
    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;

private:
    bool AlignmentsTied() const;

    AnsiString FName;
    AnsiString FTitle;
    TMAlignment FAlignment = maLeftTop;
    TMAlignment FTitleAlignment = maLeftTop;
    int FFirstImageIndex = -1;
    int FSecondImageIndex = -1;
    bool FAllowClick = true;
    bool FOwnerDraw = false;
    int FMinSize = 0;
    int FMaxSize = SizeLimit;
    int FSize = 50;
    int FParam = 0;
    bool FActive = true;
};

class TMSections : public TCollection {
    BRL_CLASS(TMSections, TCollection)
    explicit TMSections(TMMaster* master);
    ~TMSections() override;

    // EMCtrlsError 515 outside 0..Count-1; writing copies into the item.
    TMSection* GetSections(int index) const;
    void SetSections(int index, const TMSection* section);
    // EMCtrlsError 514 when no section came.
    TMSection* Add();
    TMSection* Find(const AnsiString& name) const;
    // EMCtrlsError 516 when none has the name.
    TMSection* ByName(const AnsiString& name) const;
    TMMaster* Master() const { return FMaster; }
    void Update(TCollectionItem* item) override;

private:
    TMMaster* FMaster;
};

using TMSlaveNotifyEvent = std::function<void(TMSlave* sender, TMSlaveNotification notification, int index)>;
using TMSlaveGetSizeEvent = std::function<void(TMSlave* sender, int& width, int& height)>;

// The link through which a control (a grid, or another master) is bound to
// at most one header and one leader.
class TMSlave : public TComponent {
    BRL_CLASS(TMSlave, TComponent)
    TMSlave(TComponent* owner, TWinControl* control);
    // Its control hears nothing more; then it leaves both masters.
    ~TMSlave() override;

    TWinControl* Control() const { return FControl; }
    TMCustomHeader* Header() const { return FHeader; }
    TMCustomLeader* Leader() const { return FLeader; }
    // A header that follows another header takes no slaves.
    void SetHeader(TMCustomHeader* header);
    void SetLeader(TMCustomLeader* leader);
    // The control's size; the screen's while the control is not showing, so
    // a hidden control never limits its master.
    void GetSize(int& width, int& height);
    // The control's size changed: both masters lay out again.
    void SizeChanged();

    TMSlaveNotifyEvent OnNotify;
    TMSlaveGetSizeEvent OnGetSize;

private:
    friend class TMMaster;
    TWinControl* FControl;
    bool FBusy = false;
    TMCustomHeader* FHeader = nullptr;
    TMCustomLeader* FLeader = nullptr;
};

using TMMasterDrawSectionEvent =
    std::function<void(TMMaster* sender, TMSection* section, TCanvas* canvas, const TRect& rect, bool pressed)>;
using TMMasterSectionClickEvent =
    std::function<void(TMMaster* sender, TMSection* section, TMouseButton button, TShiftState shift)>;
using TMMasterSectionDragEvent =
    std::function<void(TMMaster* sender, TMSection* fromSection, TMSection* toSection, bool& allowDrag)>;
using TMMasterSectionTrackEvent =
    std::function<void(TMMaster* sender, TMSection* section, int width, TSectionTrackState state)>;
using TMMasterSectionResizeEvent = std::function<void(TMMaster* sender, TMSection* section)>;

class TMMaster : public TWinControl {
    BRL_CLASS(TMMaster, TWinControl)
    explicit TMMaster(TComponent* owner);
    // A master living in the window of another control.
    explicit TMMaster(HWND parentWindow);
    ~TMMaster() override;

    bool FloatingTitles() const { return FFloatingTitles; }
    // Turning it off ties every section's title alignment to its alignment.
    void SetFloatingTitles(bool value);
    bool LastSectionAdjust() const { return FLastSectionAdjust; }
    void SetLastSectionAdjust(bool value);
    TMSections* Sections() const { return FSections; }
    void SetSections(const TMSections* sections);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* images);
    TWinControl* FocusControl() const { return FFocusControl; }
    // The master itself is refused.
    void SetFocusControl(TWinControl* control);
    bool DragReorder() const { return FDragReorder; }
    void SetDragReorder(bool value);
    bool FullDrag() const { return FFullDrag; }
    void SetFullDrag(bool value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);

    TMSection* SectionByName(const AnsiString& name) const;  // EMCtrlsError 516
    TMSection* FindSection(const AnsiString& name) const;
    // The usable extent: the master's own, lowered to each bound slave's.
    int GetMaxSize();
    int GetFirstVisibleSection();
    int GetMaxFirstVisibleSection();
    int GetLastVisibleSection();
    int GetActiveSectionCount() const;
    int GetActiveSectionIndexes(int n) const;
    int GetActiveIndexOfSection(int index) const;
    TMSection* GetActiveSections(int n) const;  // EMCtrlsError 515 for none
    int GetFirstVisibleActiveSection();
    void SetFirstVisibleActiveSection(int n);
    bool IsIndexOfLastVisibleSection(int index) const;
    int GetRealSectionSize(int index);
    int GetSectionPositions(int index);
    // The section at an offset from the first visible one's start; none
    // within 4 pixels of a border.
    TMSection* PositionToSection(int position);
    void SectionChanged(int index);
    void SizeChanged() { SectionChanged(-1); }

    int GetSlaveControlCount() const { return static_cast<int>(FSlaves.size()); }
    TWinControl* GetSlaveControls(int index) const;
    void UpdateSlaves(int index);
    void ScrollSlaves();
    void FreeAllSlaves();

    virtual bool ChainedMasterDiffers(TMMaster* master);
    virtual void AdjustToChainedMaster(TMMaster* master);
    virtual void AdjustChainedMasterSection(TMMaster* master, int index);
    virtual void SetFirstVisibleSection(int index);
    virtual void LocalSlaveNotify(TMSlave* slave, TMSlaveNotification notification, int index) = 0;
    virtual void LocalSlaveGetSize(TMSlave* slave, int& width, int& height);
    virtual void UpdateSlave(TMSlave* slave, int index) = 0;
    virtual void ScrollSlave(TMSlave* slave) = 0;
    virtual void FreeSlave(TMSlave* slave) = 0;
    virtual void GetSlaveSize(TMSlave* slave, int& size) = 0;
    virtual int GetBeginPos() = 0;
    virtual int GetFullSize() = 0;
    virtual void DoSectionResize(int index, int size);
    virtual void RedrawSection(int index) = 0;

    TNotifyEvent OnSectionScroll;
    TMMasterDrawSectionEvent OnDrawSection;
    TMMasterSectionClickEvent OnSectionClick;
    TMMasterSectionDragEvent OnSectionDrag;
    TNotifyEvent OnSectionEndDrag;
    TMMasterSectionTrackEvent OnSectionTrack;
    TMMasterSectionResizeEvent OnSectionResize;

    void Notification(TComponent* component, TOperation operation) override;

protected:
    // The most derived constructor ends with this: the first layout.
    void AfterConstruction();
    // The most derived destructor starts with this: the own slave goes,
    // every bound slave is released and the sections are cleared, while
    // the descendant's operations still answer.
    void BeforeDestruction();
    bool Destroyed() const { return FDestroyed; }
    TMSlave* OwnSlave() const { return FOwnSlave; }
    const std::vector<TMSlave*>& Slaves() const { return FSlaves; }
    int CountedSize(const TMSection* section, int extent) const;
    // What a header and a leader share as followers of `followed`; the
    // notifications come in the four of their kind from `first`.
    void FollowerNotify(TMMaster* followed, TMSlaveNotification first, TMSlaveNotification notification, int index);
    void FollowerSetFirstVisible(TMMaster* followed, int index);
    void FollowerSectionResize(TMMaster* followed, int index, int size);

private:
    friend class TMSlave;
    void Init();
    void StoreFirstVisible(int index);

    TMSlave* FOwnSlave = nullptr;
    bool FLastSectionAdjust = true;
    bool FFloatingTitles = false;
    int FFirstVisibleSection = 0;
    TMSections* FSections = nullptr;
    std::vector<TMSlave*> FSlaves;
    TCustomImageList* FImages = nullptr;
    TWinControl* FFocusControl = nullptr;
    bool FDragReorder = false;
    bool FFullDrag = false;
    bool FFlat = false;
    bool FDestroyed = false;
};

// Sections side by side, sized by width; may follow another header.
class TMCustomHeader : public TMMaster {
    BRL_CLASS(TMCustomHeader, TMMaster)
    explicit TMCustomHeader(TComponent* owner);
    explicit TMCustomHeader(HWND parentWindow);
    ~TMCustomHeader() override;

    TMCustomHeader* GetHeader() const;
    // Releases this header's own slaves first; refused silently for this
    // header itself or one that follows another.
    void SetHeader(TMCustomHeader* header);
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool value);

    void SetFirstVisibleSection(int index) override;
    void LocalSlaveNotify(TMSlave* slave, TMSlaveNotification notification, int index) override;
    void UpdateSlave(TMSlave* slave, int index) override;
    void ScrollSlave(TMSlave* slave) override;
    void FreeSlave(TMSlave* slave) override;
    void GetSlaveSize(TMSlave* slave, int& size) override;
    void DoSectionResize(int index, int size) override;

private:
    bool FAutoHeight = true;
};

// Sections one below the other, sized by height; may follow another leader.
class TMCustomLeader : public TMMaster {
    BRL_CLASS(TMCustomLeader, TMMaster)
    explicit TMCustomLeader(TComponent* owner);
    explicit TMCustomLeader(HWND parentWindow);
    ~TMCustomLeader() override;

    TMCustomLeader* GetLeader() const;
    void SetLeader(TMCustomLeader* leader);

    void SetFirstVisibleSection(int index) override;
    void LocalSlaveNotify(TMSlave* slave, TMSlaveNotification notification, int index) override;
    void UpdateSlave(TMSlave* slave, int index) override;
    void ScrollSlave(TMSlave* slave) override;
    void FreeSlave(TMSlave* slave) override;
    void GetSlaveSize(TMSlave* slave, int& size) override;
    void DoSectionResize(int index, int size) override;
};
