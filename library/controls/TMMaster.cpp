/*
 * Works out which sections of a header or leader fit the room, scrolls them and keeps the bound
 * controls in step. A change enters through SectionChanged, which corrects the first visible
 * section, redraws and, where needed, tells the slaves; scrolling runs through
 * SetFirstVisibleSection to ScrollSlaves. Slaves also report how much room they have, and
 * GetMaxSize takes the least. A master owns a slave of its own, by which it can follow another
 * header or leader: notifications come down to FollowerNotify, while scrolling and resizing are
 * passed up to the followed master. BeforeDestruction must run while the descendant is whole.
 */
#include <algorithm>

#include "library/controls/TMSections.h"
#include "library/foundation/EMCtrlsError.h"
#include "platform/SysUtils.h"
#include "platform/windows/Forms.h"

namespace {

constexpr int ErrIndexOutOfRange = 515;

void Unlist(std::vector<TMSlave*>& slaves, TMSlave* slave) {
    slaves.erase(std::remove(slaves.begin(), slaves.end(), slave), slaves.end());
}

}  // namespace

// --- TMSlave ---------------------------------------------------------------------------

TMSlave::TMSlave(TComponent* owner, TWinControl* control) : TComponent(owner), FControl(control) {}

TMSlave::~TMSlave() {
    // The handlers go first, so that the two detaching calls below only unlist the slave and tell
    // the masters, without calling back into an owner that may be half destroyed.
    OnNotify = nullptr;
    OnGetSize = nullptr;
    SetHeader(nullptr);
    SetLeader(nullptr);
    FControl = nullptr;
}

void TMSlave::SetHeader(TMCustomHeader* header) {
    // A header that itself follows another is refused without an error, so a chain is one level
    // deep: a slave hangs on the header at the top, not on a follower.
    if (header == FHeader || (header && header->GetHeader())) return;
    if (TMCustomHeader* old = FHeader) {
        // The reset is announced while FHeader still names the old header, so the handler can look
        // at it. SizeChanged comes after unlisting, so the old header no longer counts this
        // slave's width.
        if (OnNotify) OnNotify(this, msnHeaderReset, -1);
        Unlist(old->FSlaves, this);
        FHeader = nullptr;
        old->SizeChanged();
    }
    FHeader = header;
    if (header) {
        header->FSlaves.push_back(this);
        if (OnNotify) OnNotify(this, msnHeaderSet, -1);
        header->SizeChanged();
    }
}

void TMSlave::SetLeader(TMCustomLeader* leader) {
    if (leader == FLeader || (leader && leader->GetLeader())) return;
    if (TMCustomLeader* old = FLeader) {
        if (OnNotify) OnNotify(this, msnLeaderReset, -1);
        Unlist(old->FSlaves, this);
        FLeader = nullptr;
        old->SizeChanged();
    }
    FLeader = leader;
    if (leader) {
        leader->FSlaves.push_back(this);
        if (OnNotify) OnNotify(this, msnLeaderSet, -1);
        leader->SizeChanged();
    }
}

void TMSlave::GetSize(int& width, int& height) {
    // The screen's size stands for "no limit of its own", since GetMaxSize takes the smallest
    // answer. A hidden control must not squeeze the sections. FBusy catches the handler that asks
    // the master for its size, which would come back here and recurse without end.
    if (FBusy || !OnGetSize || !FControl || !FControl->Showing()) {
        width = Screen->Width();
        height = Screen->Height();
        return;
    }
    // Clears the flag on leaving, also when the handler throws; otherwise the slave would answer
    // with the screen's size from then on.
    struct TBusy {
        bool& Flag;
        explicit TBusy(bool& flag) : Flag(flag) { Flag = true; }
        ~TBusy() { Flag = false; }
    } busy(FBusy);
    OnGetSize(this, width, height);
}

void TMSlave::SizeChanged() {
    if (FHeader) FHeader->SizeChanged();
    if (FLeader) FLeader->SizeChanged();
}

// --- TMMaster --------------------------------------------------------------------------

TMMaster::TMMaster(TComponent* owner) : TWinControl(owner) { Init(); }

TMMaster::TMMaster(HWND parentWindow) : TWinControl(nullptr) {
    Init();
    if (TWinControl* parent = FindControl(parentWindow)) SetParent(parent);
}

void TMMaster::Init() {
    FSections = new TMSections(this);
    FSections->SetPropName("Sections");
    // The master's own slave has the master as its control. It takes the notifications of a
    // followed master and reports this master's size to it.
    FOwnSlave = new TMSlave(this, this);
    FOwnSlave->OnNotify = [this](TMSlave* slave, TMSlaveNotification n, int index) {
        LocalSlaveNotify(slave, n, index);
    };
    FOwnSlave->OnGetSize = [this](TMSlave* slave, int& width, int& height) { LocalSlaveGetSize(slave, width, height); };
}

TMMaster::~TMMaster() {
    FDestroyed = true;
    // A descendant that skipped BeforeDestruction still leaves no slave
    // pointing here.
    for (TMSlave* slave : FSlaves) {
        // FreeSlave is the descendant's and can no longer be reached from here, so the pointers
        // are cleared directly, without notifications.
        if (slave->FHeader == static_cast<TMMaster*>(this)) slave->FHeader = nullptr;
        if (slave->FLeader == static_cast<TMMaster*>(this)) slave->FLeader = nullptr;
    }
    FSlaves.clear();
    delete FOwnSlave;
    FOwnSlave = nullptr;
    delete FSections;
    FSections = nullptr;
}

// Kept out of the constructors, because the layout calls methods such as GetSlaveSize and
// UpdateSlave that the descendant supplies and that a base constructor cannot reach.
void TMMaster::AfterConstruction() { SectionChanged(-1); }

void TMMaster::BeforeDestruction() {
    if (FDestroyed) return;
    // From here on no change is laid out: the descendant's painting may
    // already be gone.
    FDestroyed = true;
    if (FOwnSlave) {
        FOwnSlave->OnNotify = nullptr;
        FOwnSlave->OnGetSize = nullptr;
        delete FOwnSlave;
        FOwnSlave = nullptr;
    }
    FreeAllSlaves();
    FSections->Clear();
}

void TMMaster::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FFocusControl) FFocusControl = nullptr;
    if (component == FImages) FImages = nullptr;
}

void TMMaster::SetFloatingTitles(bool value) {
    if (value == FFloatingTitles) return;
    FFloatingTitles = value;
    // Turning the option on changes no section. Turning it off brings each title back to its
    // section's own alignment, in one update block that is closed on an exception too.
    if (value) return;
    FSections->BeginUpdate();
    try {
        for (int i = 0; i < FSections->Count(); ++i) {
            TMSection* section = FSections->GetSections(i);
            section->SetTitleAlignment(section->Alignment());
        }
    } catch (...) {
        FSections->EndUpdate();
        throw;
    }
    FSections->EndUpdate();
}

void TMMaster::SetLastSectionAdjust(bool value) {
    if (value == FLastSectionAdjust) return;
    FLastSectionAdjust = value;
    SectionChanged(-1);
}

void TMMaster::SetSections(const TMSections* sections) { FSections->Assign(sections); }

void TMMaster::SetImages(TCustomImageList* images) {
    if (images == FImages) return;
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = images;
    if (images) images->FreeNotification(this);
    SectionChanged(-1);
}

void TMMaster::SetFocusControl(TWinControl* control) {
    if (control == this || control == FFocusControl) return;
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = control;
    if (control) control->FreeNotification(this);
}

void TMMaster::SetDragReorder(bool value) {
    if (value == FDragReorder) return;
    FDragReorder = value;
    SectionChanged(-1);
}

void TMMaster::SetFullDrag(bool value) {
    if (value == FFullDrag) return;
    FFullDrag = value;
    SectionChanged(-1);
}

void TMMaster::SetFlat(bool value) {
    if (value == FFlat) return;
    FFlat = value;
    SectionChanged(-1);
}

TMSection* TMMaster::SectionByName(const AnsiString& name) const { return FSections->ByName(name); }

TMSection* TMMaster::FindSection(const AnsiString& name) const { return FSections->Find(name); }

int TMMaster::GetMaxSize() {
    int extent = GetFullSize();
    // Walks a copy, since a slave's size handler may bind or unbind slaves and so change FSlaves.
    // With a full size of 400 and slaves of 300 and 500 the result is 300.
    for (TMSlave* slave : std::vector<TMSlave*>(FSlaves)) {
        int size = 0;
        GetSlaveSize(slave, size);
        extent = std::min(extent, size);
    }
    return extent;
}

// A section larger than the view counts as one view, so a single section can fill the room but not
// overflow it.
int TMMaster::CountedSize(const TMSection* section, int extent) const {
    return section->Active() ? std::min(section->Size(), extent) : 0;
}

// Finds how far scrolling may go by adding sizes from the end until they overflow. With an extent
// of 100 and active sections of 40, 50, 30 and 60 the sums are 60, 90 and 140, so section 1 no
// longer fits and the answer is 2. If everything fits, it is the first active section; with no
// active section it is -1.
int TMMaster::GetMaxFirstVisibleSection() {
    const int count = FSections->Count();
    if (count == 0) return 0;
    const int extent = GetMaxSize();
    int sum = 0;
    int k = -1;
    for (int i = count - 1; i >= 0; --i) {
        sum += CountedSize(FSections->GetSections(i), extent);
        if (sum > extent) {
            k = i;
            break;
        }
    }
    for (int i = k + 1; i < count; ++i)
        if (FSections->GetSections(i)->Active()) return i;
    return k;
}

// Gives the stored index held within today's limit without storing it; SectionChanged compares the
// two to notice that the position had to move.
int TMMaster::GetFirstVisibleSection() {
    const int max = GetMaxFirstVisibleSection();
    // -1 only when no section is active: then nothing is visible.
    if (max < FFirstVisibleSection || max < 0) return max;
    if (FFirstVisibleSection < 0) return 0;
    return FFirstVisibleSection;
}

// A section that is only partly in view counts as visible. With an extent of 100 and sizes of 40,
// 50 and 30 from the first visible one, the third is the last. An empty list gives -1.
int TMMaster::GetLastVisibleSection() {
    const int count = FSections->Count();
    const int extent = GetMaxSize();
    int sum = 0;
    for (int i = std::max(GetFirstVisibleSection(), 0); i < count; ++i) {
        sum += CountedSize(FSections->GetSections(i), extent);
        if (sum >= extent) return i;
    }
    return count - 1;
}

void TMMaster::StoreFirstVisible(int index) {
    FFirstVisibleSection = index;
    if (OnSectionScroll) OnSectionScroll(this);
}

void TMMaster::SetFirstVisibleSection(int index) {
    index = std::max(std::min(index, GetMaxFirstVisibleSection()), 0);
    // The view already starts there, so the index is stored without an event, a redraw or a
    // message to the slaves. This also ends the exchange between a follower and its followed
    // master.
    if (index == GetFirstVisibleSection()) {
        FFirstVisibleSection = index;
        return;
    }
    StoreFirstVisible(index);
    RedrawSection(-1);
    ScrollSlaves();
}

int TMMaster::GetActiveSectionCount() const {
    int n = 0;
    for (int i = 0; i < FSections->Count(); ++i)
        if (FSections->GetSections(i)->Active()) ++n;
    return n;
}

// Turns a rank among the active sections into an index in the whole list; n counts down on active
// ones only. With section 1 of three inactive, rank 1 gives index 2.
int TMMaster::GetActiveSectionIndexes(int n) const {
    if (n < 0) return -1;
    for (int i = 0; i < FSections->Count(); ++i)
        if (FSections->GetSections(i)->Active() && n-- == 0) return i;
    return -1;
}

int TMMaster::GetActiveIndexOfSection(int index) const {
    if (index < 0 || index >= FSections->Count() || !FSections->GetSections(index)->Active()) return -1;
    int rank = 0;
    for (int i = 0; i < index; ++i)
        if (FSections->GetSections(i)->Active()) ++rank;
    return rank;
}

TMSection* TMMaster::GetActiveSections(int n) const {
    const int index = GetActiveSectionIndexes(n);
    if (index < 0) throw EMCtrlsError(ErrIndexOutOfRange, IntToStr(index));
    return FSections->GetSections(index);
}

int TMMaster::GetFirstVisibleActiveSection() {
    const int first = GetFirstVisibleSection();
    int n = 0;
    for (int i = 0; i < first && i < FSections->Count(); ++i)
        if (FSections->GetSections(i)->Active()) ++n;
    return n;
}

// A rank with no section gives -1, which is clamped to the start of the list.
void TMMaster::SetFirstVisibleActiveSection(int n) { SetFirstVisibleSection(GetActiveSectionIndexes(n)); }

// Goes by the active flags alone: it asks whether an active section has no other active one after
// it, whatever the scroll position.
bool TMMaster::IsIndexOfLastVisibleSection(int index) const {
    if (index < 0 || index >= FSections->Count() || !FSections->GetSections(index)->Active()) return false;
    for (int i = index + 1; i < FSections->Count(); ++i)
        if (FSections->GetSections(i)->Active()) return false;
    return true;
}

// The size as laid out. With FLastSectionAdjust the last active section also takes the room left
// over: with an extent of 200 and sizes of 50, 60 and 40, all in view, the last gets 200 - 110 =
// 90. It does not shrink below its own size.
int TMMaster::GetRealSectionSize(int index) {
    const TMSection* section = FSections->GetSections(index);
    if (!section->Active()) return 0;
    const int extent = GetMaxSize();
    const int own = std::min(section->Size(), extent);
    if (!FLastSectionAdjust || !IsIndexOfLastVisibleSection(index)) return own;
    int before = 0;
    for (int i = std::max(GetFirstVisibleSection(), 0); i < index; ++i)
        before += CountedSize(FSections->GetSections(i), extent);
    return std::max(own, extent - before);
}

// Positions count from the first visible section, so those scrolled away are negative. With sizes
// of 40, 50 and 30 and section 1 first, section 0 lies at -40 and section 2 at 50. An index out of
// range is clamped.
int TMMaster::GetSectionPositions(int index) {
    const int count = FSections->Count();
    if (count == 0) return 0;
    index = std::clamp(index, 0, count - 1);
    const int first = std::clamp(GetFirstVisibleSection(), 0, count - 1);
    int position = 0;
    for (int i = first; i < index; ++i) position += GetRealSectionSize(i);
    for (int i = index; i < first; ++i) position -= GetRealSectionSize(i);
    return position;
}

TMSection* TMMaster::PositionToSection(int position) {
    if (position < 0) return nullptr;
    const int first = GetFirstVisibleSection();
    if (first < 0) return nullptr;
    const int last = GetLastVisibleSection();
    int start = 0;
    for (int i = first; i <= last && i < FSections->Count(); ++i) {
        const int size = GetRealSectionSize(i);
        // A strip of 4 at either end belongs to no section: one of size 50 starting at 40 answers
        // for 44 to 86. A section smaller than 8 is not found at all.
        if (position >= start + 4 && position <= start + size - 4) return FSections->GetSections(i);
        start += size;
    }
    return nullptr;
}

void TMMaster::SectionChanged(int index) {
    if (FDestroyed) return;
    const int first = GetFirstVisibleSection();
    // Slaves hear of a change to the whole list, or of one that moved the first visible section.
    // The corrected index is stored before the redraw, so that painting starts from the right
    // section.
    bool tellSlaves = index == -1;
    if (first != FFirstVisibleSection) {
        StoreFirstVisible(first);
        tellSlaves = true;
    }
    RedrawSection(index);
    if (tellSlaves) UpdateSlaves(index);
}

// An index out of range, a negative one included, makes at() throw std::out_of_range.
TWinControl* TMMaster::GetSlaveControls(int index) const { return FSlaves.at(static_cast<size_t>(index))->Control(); }

void TMMaster::UpdateSlaves(int index) {
    for (TMSlave* slave : std::vector<TMSlave*>(FSlaves)) UpdateSlave(slave, index);
}

void TMMaster::ScrollSlaves() {
    for (TMSlave* slave : std::vector<TMSlave*>(FSlaves)) ScrollSlave(slave);
}

void TMMaster::FreeAllSlaves() {
    while (!FSlaves.empty()) {
        TMSlave* slave = FSlaves.front();
        FreeSlave(slave);
        // A slave bound to this master twice over (header and leader at once
        // cannot be) or one that stayed must not stop the loop.
        if (!FSlaves.empty() && FSlaves.front() == slave) Unlist(FSlaves, slave);
    }
}

bool TMMaster::ChainedMasterDiffers(TMMaster* master) {
    TMSections* mine = FSections;
    TMSections* theirs = master->Sections();
    if (mine->Count() != theirs->Count()) return true;
    for (int i = 0; i < mine->Count(); ++i) {
        const TMSection* a = mine->GetSections(i);
        const TMSection* b = theirs->GetSections(i);
        if (a->Name() != b->Name() || a->Title() != b->Title() || a->Alignment() != b->Alignment() ||
            a->TitleAlignment() != b->TitleAlignment() || a->FirstImageIndex() != b->FirstImageIndex() ||
            a->SecondImageIndex() != b->SecondImageIndex() || a->AllowClick() != b->AllowClick() ||
            a->OwnerDraw() != b->OwnerDraw() || a->MinSize() != b->MinSize() || a->MaxSize() != b->MaxSize() ||
            a->Size() != b->Size() || a->Param() != b->Param() || a->Active() != b->Active())
            return true;
    }
    return false;
}

void TMMaster::AdjustToChainedMaster(TMMaster* master) { FSections->Assign(master->Sections()); }

// A negative index hands over the whole list; otherwise only the size of that one section goes
// across, and an index missing from either list is ignored.
void TMMaster::AdjustChainedMasterSection(TMMaster* master, int index) {
    if (index < 0) {
        master->Sections()->Assign(FSections);
        return;
    }
    if (index >= FSections->Count() || index >= master->Sections()->Count()) return;
    master->Sections()->GetSections(index)->SetSize(FSections->GetSections(index)->Size());
}

void TMMaster::LocalSlaveGetSize(TMSlave*, int& width, int& height) {
    width = Width();
    height = Height();
}

void TMMaster::DoSectionResize(int index, int size) {
    if (index < 0 || index >= FSections->Count()) return;
    TMSection* section = FSections->GetSections(index);
    section->SetSize(size);
    if (OnSectionResize) OnSectionResize(this, section);
}

void TMMaster::FollowerNotify(TMMaster* followed, TMSlaveNotification first, TMSlaveNotification notification,
                              int index) {
    if (!followed) return;
    // Brings leader notifications onto the header's values, so one routine serves both. It relies
    // on the two runs of the enum having the same order and on the header's run starting at zero.
    const int kind = notification - first;
    if (kind == msnHeaderUpdate) {
        // A change of the whole list is always copied; for a single section the lists are compared
        // first, to spare an assignment that would change nothing.
        if (index == -1 || ChainedMasterDiffers(followed)) AdjustToChainedMaster(followed);
    } else if (kind == msnHeaderScroll) {
        // Calls the base version by name. The override would pass the index back up to the
        // followed master that has just sent it.
        TMMaster::SetFirstVisibleSection(followed->GetFirstVisibleSection());
    } else if (kind == msnHeaderSet) {
        SetBounds(Left(), Top(), Width(), Height());
    }
}

// The followed master scrolls first and its notification brings this one along; the base call then
// mostly finds the position reached. The index is clamped by the followed master's limit, so that
// both stop at the same section.
void TMMaster::FollowerSetFirstVisible(TMMaster* followed, int index) {
    if (followed) {
        index = std::clamp(index, 0, std::max(followed->GetMaxFirstVisibleSection(), 0));
        followed->SetFirstVisibleSection(index);
    }
    TMMaster::SetFirstVisibleSection(index);
}

// The own section is resized first, because the size passed up is read back from it after SetSize,
// not taken from the argument.
void TMMaster::FollowerSectionResize(TMMaster* followed, int index, int size) {
    TMMaster::DoSectionResize(index, size);
    if (followed) AdjustChainedMasterSection(followed, index);
}

// --- TMCustomHeader --------------------------------------------------------------------

TMCustomHeader::TMCustomHeader(TComponent* owner) : TMMaster(owner) {}

TMCustomHeader::TMCustomHeader(HWND parentWindow) : TMMaster(parentWindow) {}

// Called here because FreeSlave still resolves to this class; in the base destructor it would not.
// A second call returns at once on FDestroyed.
TMCustomHeader::~TMCustomHeader() { BeforeDestruction(); }

TMCustomHeader* TMCustomHeader::GetHeader() const { return OwnSlave() ? OwnSlave()->Header() : nullptr; }

void TMCustomHeader::SetHeader(TMCustomHeader* header) {
    if (header == this || !OwnSlave()) return;
    // A header that follows another may have no slaves of its own, as TMSlave::SetHeader refuses
    // such a header. They are let go before the link is made.
    if (header) FreeAllSlaves();
    OwnSlave()->SetHeader(header);
}

void TMCustomHeader::SetAutoHeight(bool value) {
    if (value == FAutoHeight) return;
    FAutoHeight = value;
    SectionChanged(-1);
}

void TMCustomHeader::SetFirstVisibleSection(int index) { FollowerSetFirstVisible(GetHeader(), index); }

void TMCustomHeader::LocalSlaveNotify(TMSlave*, TMSlaveNotification notification, int index) {
    FollowerNotify(GetHeader(), msnHeaderSet, notification, index);
}

void TMCustomHeader::UpdateSlave(TMSlave* slave, int index) {
    // The caller walks a copy of the list, so a slave unbound by an earlier handler can still turn
    // up here and is passed over.
    if (slave->Header() == this && slave->OnNotify) slave->OnNotify(slave, msnHeaderUpdate, index);
}

void TMCustomHeader::ScrollSlave(TMSlave* slave) {
    if (slave->Header() == this && slave->OnNotify) slave->OnNotify(slave, msnHeaderScroll, -1);
}

void TMCustomHeader::FreeSlave(TMSlave* slave) {
    if (slave->Header() == this) slave->SetHeader(nullptr);
}

void TMCustomHeader::GetSlaveSize(TMSlave* slave, int& size) {
    size = 0;
    if (slave->Header() != this) return;
    int width = 0, height = 0;
    slave->GetSize(width, height);
    // A header runs across, so only the slave's width limits it.
    size = width;
}

void TMCustomHeader::DoSectionResize(int index, int size) { FollowerSectionResize(GetHeader(), index, size); }

// --- TMCustomLeader --------------------------------------------------------------------

TMCustomLeader::TMCustomLeader(TComponent* owner) : TMMaster(owner) {}

TMCustomLeader::TMCustomLeader(HWND parentWindow) : TMMaster(parentWindow) {}

TMCustomLeader::~TMCustomLeader() { BeforeDestruction(); }

TMCustomLeader* TMCustomLeader::GetLeader() const { return OwnSlave() ? OwnSlave()->Leader() : nullptr; }

void TMCustomLeader::SetLeader(TMCustomLeader* leader) {
    if (leader == this || !OwnSlave()) return;
    // As with headers, the own slaves go first to keep the chain one level deep.
    if (leader) FreeAllSlaves();
    OwnSlave()->SetLeader(leader);
}

void TMCustomLeader::SetFirstVisibleSection(int index) { FollowerSetFirstVisible(GetLeader(), index); }

void TMCustomLeader::LocalSlaveNotify(TMSlave*, TMSlaveNotification notification, int index) {
    FollowerNotify(GetLeader(), msnLeaderSet, notification, index);
}

void TMCustomLeader::UpdateSlave(TMSlave* slave, int index) {
    if (slave->Leader() == this && slave->OnNotify) slave->OnNotify(slave, msnLeaderUpdate, index);
}

void TMCustomLeader::ScrollSlave(TMSlave* slave) {
    if (slave->Leader() == this && slave->OnNotify) slave->OnNotify(slave, msnLeaderScroll, -1);
}

void TMCustomLeader::FreeSlave(TMSlave* slave) {
    if (slave->Leader() == this) slave->SetLeader(nullptr);
}

void TMCustomLeader::GetSlaveSize(TMSlave* slave, int& size) {
    size = 0;
    if (slave->Leader() != this) return;
    int width = 0, height = 0;
    slave->GetSize(width, height);
    // A leader runs downwards, so here the height is the limit.
    size = height;
}

void TMCustomLeader::DoSectionResize(int index, int size) { FollowerSectionResize(GetLeader(), index, size); }
