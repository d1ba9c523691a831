/*
 * Keeps the named, sized sections of a master and reports their changes to it. A setter returns
 * early when nothing would change, otherwise stores the value and calls Changed, which reaches
 * TMSections::Update and from there the master's SectionChanged. Names, titles and alignments
 * influence one another, and the three sizes keep 0 <= minimum <= size <= maximum <= SizeLimit.
 * Assign goes through these same setters, so the order of its calls matters.
 */
#include "library/controls/NamedItems.h"
#include "library/controls/TMSections.h"
#include "library/foundation/EMCtrlsError.h"
#include "platform/SysUtils.h"

namespace {

constexpr int ErrIllegalCharacter = 511;
constexpr int ErrLeadingDigit = 512;
constexpr int ErrNameUsed = 513;
constexpr int ErrNotAdded = 514;
constexpr int ErrIndexOutOfRange = 515;
constexpr int ErrNotFound = 516;

// An update bracket of a collection that closes also when an exception passes.
struct TUpdateBracket {
    TCollection* Collection;
    // A null collection is allowed, since a section may stand outside one; the bracket then does
    // nothing.
    explicit TUpdateBracket(TCollection* collection) : Collection(collection) {
        if (Collection) Collection->BeginUpdate();
    }
    ~TUpdateBracket() {
        if (Collection) Collection->EndUpdate();
    }
    // A copy would call EndUpdate a second time for one BeginUpdate.
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;
};

}  // namespace

// --- TMSection -------------------------------------------------------------------------

TMSection::TMSection(TCollection* collection) : TCollectionItem(collection) {}

TMSection::~TMSection() = default;

bool TMSection::IsTheSameName(const AnsiString& a, const AnsiString& b) { return named_items::IsTheSameName(a, b); }

AnsiString TMSection::ValidateName(const AnsiString& name) {
    return named_items::Validate(name, ErrIllegalCharacter, ErrLeadingDigit);
}

// Null for a section without a collection or in one of another class; callers then skip the
// uniqueness check and the master.
TMSections* TMSection::GetSections() const { return dynamic_cast<TMSections*>(Collection()); }

TMMaster* TMSection::GetMaster() const {
    TMSections* sections = GetSections();
    return sections ? sections->Master() : nullptr;
}

void TMSection::SetName(const AnsiString& value) {
    const AnsiString trimmed = named_items::TrimControls(value);
    if (trimmed == FName) return;
    const AnsiString valid = ValidateName(value);
    if (TMSections* sections = GetSections(); sections && !valid.empty()) {
        for (int i = 0; i < sections->Count(); ++i) {
            const TMSection* other = sections->GetSections(i);
            // Raised before a field is touched, so a refused name leaves the section as it was.
            if (other != this && other->HasName(valid)) throw EMCtrlsError(ErrNameUsed, value);
        }
    }
    // The title follows the name while it still equals it. Two empty strings are tested apart
    // because an empty name matches nothing.
    if ((FTitle.empty() && FName.empty()) || IsTheSameName(FTitle, FName)) FTitle = valid;
    FName = valid;
    Changed(false);
}

void TMSection::SetTitle(const AnsiString& value) {
    if (value == FTitle) return;
    FTitle = value;
    if (FName.empty()) {
        const AnsiString derived = named_items::NameFromTitle(value);
        const TMSections* sections = GetSections();
        // Written straight to FName, because SetName could replace the title just stored. A
        // derived name already in use is dropped without an error and the section stays unnamed.
        if (!derived.empty() && !(sections && sections->Find(derived))) FName = derived;
    }
    Changed(false);
}

bool TMSection::AlignmentsTied() const {
    const TMMaster* master = GetMaster();
    return master && !master->FloatingTitles();
}

void TMSection::SetTitleAlignment(TMAlignment value) {
    const bool tied = AlignmentsTied();
    // With tied alignments an equal value is not enough to return: the partner may still differ
    // and has to be brought into line.
    if (value == FTitleAlignment && (!tied || value == FAlignment)) return;
    FTitleAlignment = value;
    if (tied) FAlignment = value;
    Changed(false);
}

void TMSection::SetAlignment(TMAlignment value) {
    const bool tied = AlignmentsTied();
    if (value == FAlignment && (!tied || value == FTitleAlignment)) return;
    FAlignment = value;
    if (tied) FTitleAlignment = value;
    Changed(false);
}

void TMSection::SetFirstImageIndex(int value) {
    if (value == FFirstImageIndex) return;
    FFirstImageIndex = value;
    Changed(false);
}

void TMSection::SetSecondImageIndex(int value) {
    if (value == FSecondImageIndex) return;
    FSecondImageIndex = value;
    Changed(false);
}

void TMSection::SetAllowClick(bool value) {
    if (value == FAllowClick) return;
    FAllowClick = value;
    Changed(false);
}

void TMSection::SetOwnerDraw(bool value) {
    if (value == FOwnerDraw) return;
    FOwnerDraw = value;
    Changed(false);
}

void TMSection::SetSize(int value) {
    // The limits are applied before the comparison, so a request beyond a limit the section
    // already sits at reports no change.
    if (value < FMinSize) value = FMinSize;
    if (value > FMaxSize) value = FMaxSize;
    if (value == FSize) return;
    FSize = value;
    Changed(true);
}

void TMSection::SetMinSize(int value) {
    if (value < 0) value = 0;
    // Held to the maximum, so the limits cannot cross.
    if (value > FMaxSize) value = FMaxSize;
    if (value == FMinSize) return;
    FMinSize = value;
    const bool sizeMoved = FSize < FMinSize;
    // A size below the new minimum is pulled up: with size 50, a minimum of 80 makes it 80 and
    // reports a size change, while a minimum of 30 leaves it at 50.
    if (sizeMoved) FSize = FMinSize;
    Changed(sizeMoved);
}

void TMSection::SetMaxSize(int value) {
    if (value > SizeLimit) value = SizeLimit;
    else if (value < FMinSize) value = FMinSize;
    if (value == FMaxSize) return;
    FMaxSize = value;
    const bool sizeMoved = FSize > FMaxSize;
    if (sizeMoved) FSize = FMaxSize;
    Changed(sizeMoved);
}

void TMSection::SetActive(bool value) {
    if (value == FActive) return;
    FActive = value;
    Changed(true);
}

int TMSection::GetRealSize() const {
    if (!FActive) return 0;
    TMMaster* master = GetMaster();
    // The master's answer may differ from FSize, as it lays out all its sections within a usable
    // extent.
    return master ? master->GetRealSectionSize(Index()) : FSize;
}

void TMSection::Assign(const TPersistent* source) {
    if (!source || !source->InheritsFrom("TMSection")) return TCollectionItem::Assign(source);
    const auto* other = static_cast<const TMSection*>(source);
    TMSections* sections = GetSections();
    // Joins the many changes below into one update of the collection, even when one of the setters
    // raises.
    TUpdateBracket bracket(sections);
    const TMSection* holder = sections ? sections->Find(other->Name()) : nullptr;
    if (holder && holder != this) {
        // Another section here already has the name, as when the source is in the same collection.
        // The name is cleared instead of raising 513, and SetTitle below may then derive a free
        // one from the title.
        SetName("");
    } else {
        try {
            SetName(other->Name());
        } catch (const Exception&) {
            SetName("");
        }
    }
    // After the name, because SetName may have changed the title along with it.
    SetTitle(other->Title());
    SetAlignment(other->Alignment());
    // With tied alignments this later call decides both, so the source's title alignment wins over
    // its alignment.
    SetTitleAlignment(other->TitleAlignment());
    SetFirstImageIndex(other->FirstImageIndex());
    SetSecondImageIndex(other->SecondImageIndex());
    SetAllowClick(other->AllowClick());
    SetOwnerDraw(other->OwnerDraw());
    // Opened first, so that limits above the present maximum survive.
    SetMaxSize(SizeLimit);
    // Minimum before maximum, so an old minimum cannot raise the new maximum. Copying 60..200 with
    // size 100 over 300..400 with size 350 gives a minimum of 60, a maximum of 200 that pulls the
    // size to 200, and finally size 100.
    SetMinSize(other->MinSize());
    SetMaxSize(other->MaxSize());
    SetSize(other->Size());
    FParam = other->Param();
    SetActive(other->Active());
}

AnsiString TMSection::GetDisplayName() const { return FName.empty() ? TCollectionItem::GetDisplayName() : FName; }

AnsiString TMSection::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    return Collection()->GetNamePath() + "." + FName;
}

// --- TMSections ------------------------------------------------------------------------

TMSections::TMSections(TMMaster* master) : TCollection(CollectionItemFactory<TMSection>(), master), FMaster(master) {}

TMSections::~TMSections() = default;

TMSection* TMSections::GetSections(int index) const {
    if (index < 0 || index >= Count()) throw EMCtrlsError(ErrIndexOutOfRange, IntToStr(index));
    return static_cast<TMSection*>(Items(index));
}

// GetSections checks the index first, so a wrong one raises 515 before anything is copied.
void TMSections::SetSections(int index, const TMSection* section) { GetSections(index)->Assign(section); }

TMSection* TMSections::Add() {
    auto* section = dynamic_cast<TMSection*>(TCollection::Add());
    if (!section) throw EMCtrlsError(ErrNotAdded, "");
    return section;
}

TMSection* TMSections::Find(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        auto* section = static_cast<TMSection*>(Items(i));
        // An unnamed section is never found, nor does an empty name find one; SetTitle and Assign
        // count on that.
        if (section->HasName(name)) return section;
    }
    return nullptr;
}

TMSection* TMSections::ByName(const AnsiString& name) const {
    TMSection* section = Find(name);
    if (!section) throw EMCtrlsError(ErrNotFound, name);
    return section;
}

void TMSections::Update(TCollectionItem* item) {
    // No item stands for a change of the whole collection and is passed on as -1, the same index
    // TMMaster::SizeChanged uses.
    if (FMaster) FMaster->SectionChanged(item ? item->Index() : -1);
}
