// The record set's state, navigation, changes, field access, notifications
// and checks. Bookmarks, the sort and the search live in
// TMCustomDataSetSort.cpp.
#include "library/data/TMCustomDataSet.h"

#include <algorithm>
#include <climits>

#include "library/data/TMDataInterface.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/foundation/EMDataError.h"

TMCustomDataSet::TMCustomDataSet(TComponent* AOwner) : TComponent(AOwner), FFields(std::make_unique<TMFields>(this)) {
    CreateInterfaceList();
}

// The interfaces are detached first, while the fields and the other members still exist, because
// their detach handlers may look at the dataset.
TMCustomDataSet::~TMCustomDataSet() {
    DestroyInterfaceList();
    if (FActive) {
        // A subclass that skipped BeforeDestruction: its storage is gone, so
        // only the base's side of closing can still run.
        FActive = false;
        FFields->ResetDSIndexes(false);
    }
    // Frees the fields by hand, while the members of the dataset they were given a pointer to are
    // still alive.
    FFields.reset();
}

// Runs while a subclass can still reach its storage, so SetActive(false) can get to DoDeactivate.
// The interfaces go first and therefore hear of the detaching, not of mdiaClose. The bookmarks are
// cleared here as well because SetActive returns at once on a set that is already closed.
void TMCustomDataSet::BeforeDestruction() {
    DetachInterfaces();
    Bookmarks.Clear();
    try {
        SetActive(false);
    } catch (...) {
        // Destruction goes on whatever the storage says.
    }
}

// ---- Interfaces ----

void TMCustomDataSet::CreateInterfaceList() {
    if (!FInterfaces) FInterfaces = std::make_unique<TBrlList>(16);
}

void TMCustomDataSet::DetachInterfaces() {
    if (!FInterfaces) return;
    // Takes the first entry until none is left, instead of counting an index, since detaching
    // changes the list under the loop.
    while (!FInterfaces->GetIsEmpty()) {
        auto* dataInterface = static_cast<TMDataInterface*>(FInterfaces->GetItems(0));
        try {
            dataInterface->SetDataSet(nullptr);
        } catch (...) {
            // A handler that raises on mdiaDetach must not keep the interface
            // bound to a dataset that is going away.
        }
        // Needed when the setter raised before it let go of the dataset.
        if (dataInterface->FDataSet == this) dataInterface->FDataSet = nullptr;
        // Makes sure that the list shrinks on every round, even if the setter failed; without it
        // the loop could meet the same entry forever.
        RemoveInterface(dataInterface);
    }
}

void TMCustomDataSet::DestroyInterfaceList() {
    DetachInterfaces();
    FInterfaces.reset();
}

void TMCustomDataSet::AddInterface(TMDataInterface* AInterface) {
    if (FInterfaces) FInterfaces->Add(AInterface);
}

void TMCustomDataSet::RemoveInterface(TMDataInterface* AInterface) {
    if (!FInterfaces) return;
    // Runs backwards so that a deletion does not shift entries still to be checked; an interface
    // listed twice loses both entries.
    for (int i = FInterfaces->GetCount() - 1; i >= 0; --i)
        if (FInterfaces->GetItems(i) == AInterface) FInterfaces->Delete(i);
}

void TMCustomDataSet::NotifyInterfaces(TMDataInterfaceAction AAction, int AParam) const {
    // The size is read again each step: a handler may detach interfaces.
    for (int i = 0; FInterfaces && i < FInterfaces->GetCount(); ++i)
        static_cast<TMDataInterface*>(FInterfaces->GetItems(i))->NotifyOwner(this, AAction, AParam);
}

// ---- State ----

void TMCustomDataSet::SetActive(bool AActive) {
    if (AActive == FActive) return;
    if (AActive) {
        // Opening drops the old field indexes, lets the storage open, and only then binds the
        // fields to it. FActive is set after both steps succeeded, so a failed open leaves the set
        // closed, with both end flags set and the indexes reset again.
        FFields->ResetDSIndexes(true);
        try {
            DoActivate();
            FFields->SetDSIndexes();
        } catch (...) {
            FEof = FBof = true;
            FFields->ResetDSIndexes(true);
            throw;
        }
        FActive = true;
        // Must follow FActive = true, because First does nothing on a closed set. It also gives
        // FEof and FBof their values before the interfaces hear mdiaOpen.
        First();
        NotifyInterfaces(mdiaOpen, 0);
        return;
    }
    // Mostly none: a kept read closes after every record it reads, and
    // clearing an empty set still goes through its whole store.
    if (!Bookmarks.GetIsEmpty()) Bookmarks.Clear();
    // Cleared before the handlers and the storage run: a handler of mdiaClose already sees a
    // closed set with position -1, and a nested close returns at once.
    FActive = false;
    try {
        NotifyInterfaces(mdiaClose, 0);
    } catch (...) {
        // The dataset closes whatever an interface says.
    }
    FFields->ResetDSIndexes(false);
    try {
        DoDeactivate();
    } catch (...) {
        // The set counts as closed even when the storage fails to; the caller still gets the
        // exception.
        FEof = FBof = true;
        FFields->ResetDSIndexes(false);
        throw;
    }
    FEof = FBof = true;
    FFields->ResetDSIndexes(false);
}

void TMCustomDataSet::SetFields(const TMFields* AFields) { FFields->Assign(AFields); }

// ---- Counts and position ----

int TMCustomDataSet::GetCount() { return FActive ? DoGetCount() : 0; }

int TMCustomDataSet::GetFieldCount() const { return FFields->Count(); }

TMCurrentRead TMCustomDataSet::ReadCurrentField(int DSIndex, int DBIndex, TMFieldType ADataType, TMFieldType ADBType,
                                                TMCurrentValue& AValue) {
    // Emptiness is asked before nullness, which only makes sense on a record. On Empty and Null,
    // AValue is left untouched, so the caller must look at the result before using it.
    if (GetIsEmpty()) return TMCurrentRead::Empty;
    if (IsCurrentFieldNull(DSIndex, DBIndex)) return TMCurrentRead::Null;
    // Picks the one member that gets filled. With ADataType mftFloat and ADBType mftInteger, a
    // storage that uses the database types sets Kind to mftInteger and fills Integer, while Float
    // keeps its old content. Kinds without a case of their own are read as String.
    AValue.Kind = UseFieldDBTypes() ? ADBType : ADataType;
    switch (AValue.Kind) {
        case mftInteger: AValue.Integer = GetCurrentIntegerFieldValue(DSIndex, DBIndex); break;
        case mftFloat: AValue.Float = GetCurrentFloatFieldValue(DSIndex, DBIndex); break;
        case mftExtended: AValue.Extended = GetCurrentExtendedFieldValue(DSIndex, DBIndex); break;
        case mftDateTime: AValue.DateTime = GetCurrentDateTimeFieldValue(DSIndex, DBIndex); break;
        default: AValue.String = GetCurrentStringFieldValue(DSIndex, DBIndex); break;
    }
    return TMCurrentRead::Value;
}

int TMCustomDataSet::GetPosition() {
    if (!FActive || GetIsEmpty()) return -1;
    return FPosition;
}

// Only passes the target on; how far the set really moves is up to the storage, so callers compare
// GetPosition with their target afterwards. When the set already stands there, FEof and FBof stay
// as they are.
void TMCustomDataSet::SetPosition(int APosition) {
    if (!FActive || GetIsEmpty()) return;
    const int old = GetPosition();
    if (APosition == old) return;
    MoveFrom(old, APosition);
}

void TMCustomDataSet::ReapplyPosition() {
    FPosition = GetRealPosition();
    // On a record both flags are cleared, so navigation methods must set theirs after the move,
    // not before.
    FEof = FBof = FPosition < 0;
}

// Right after ReapplyPosition the stored position is the storage's, and a
// storage on no record (an empty one included) answers a negative one: this
// is what GetPosition answers then, without asking for the emptiness again.
int TMCustomDataSet::ReappliedPosition() const { return FActive && FPosition >= 0 ? FPosition : -1; }

int TMCustomDataSet::MoveFrom(int AOld, int ATarget) {
    try {
        DoSetPosition(ATarget);
    } catch (...) {
        // A failed move may still have shifted the storage, so the position is read back and a
        // change is reported before the exception goes on.
        ReapplyPosition();
        if (ReappliedPosition() != AOld) NotifyInterfaces(mdiaPosition, 0);
        throw;
    }
    ReapplyPosition();
    const int moved = ReappliedPosition();
    if (moved == AOld) return moved;
    // Without interfaces nobody hears the move, and nobody can move the set
    // again from a handler.
    if (!FInterfaces || FInterfaces->GetIsEmpty()) return moved;
    NotifyInterfaces(mdiaPosition, 0);
    return GetPosition();
}

// ---- Navigation ----

void TMCustomDataSet::First() {
    if (!FActive) return;
    SetPosition(0);
    // On an empty set the position is -1, so both flags become true; on the first record both
    // become false.
    FEof = FBof = GetPosition() != 0;
}

// SetPosition's steps for the one move of a walk, with the set's emptiness
// asked once: on a record, the stored position is the current one.
void TMCustomDataSet::Next() {
    if (!FActive || FBof || FEof) return;
    if (GetIsEmpty()) {
        FEof = true;
        return;
    }
    const int old = FPosition;
    // With five records, a step from 4 aims at 5. If the storage stays at 4, MoveFrom returns 4
    // and FEof is set, while the last record remains current.
    const int target = old + 1;
    // A position handler may have moved the set again.
    if (MoveFrom(old, target) != target) FEof = true;
}

void TMCustomDataSet::Prior() {
    if (!FActive || FBof || FEof) return;
    // From position 0 the target is -1; if the storage stays at 0, the two differ and FBof is set.
    // An empty set compares -1 with -2 and ends the same way.
    const int target = GetPosition() - 1;
    SetPosition(target);
    if (GetPosition() != target) FBof = true;
}

void TMCustomDataSet::Last() {
    if (!FActive) return;
    const int target = GetCount() - 1;
    SetPosition(target);
    FEof = FBof = target < 0 || GetPosition() != target;
}

void TMCustomDataSet::MoveBy(int ADistance) {
    if (!FActive || FBof || FEof || ADistance == 0) return;
    // Added in 64 bits, since a position of 10 plus INT_MAX would overflow an int; the clamp then
    // brings it to INT_MAX.
    const long long wanted = static_cast<long long>(GetPosition()) + ADistance;
    const int target = static_cast<int>(std::clamp<long long>(wanted, INT_MIN, INT_MAX));
    SetPosition(target);
    // The side on which the move fell short tells the end that was hit. From 7 by 5 the target is
    // 12; stopping at 9 sets FEof. From 3 by -5 the target is -2; stopping at 0 sets FBof.
    FEof = GetPosition() < target;
    FBof = GetPosition() > target;
}

// ---- Changes ----

void TMCustomDataSet::Insert() {
    CheckActive();
    CheckNotReadOnly();
    DoInsert();
    ReapplyPosition();
    // Needs the position re-read just before, which is that of the new record.
    MoveBookmarks(GetPosition(), true);
    NotifyInterfaces(mdiaInsert, 0);
}

void TMCustomDataSet::Append() {
    CheckActive();
    CheckCanModify();
    DoAppend();
    ReapplyPosition();
    NotifyInterfaces(mdiaInsert, 0);
}

// The callers have checked that there is a record to delete. Its own bookmark is dropped while it
// is still current, and its position is kept beforehand because ReapplyPosition overwrites the
// stored one; MoveBookmarks then needs the old place.
void TMCustomDataSet::DeleteCurrentRecord() {
    const int position = GetPosition();
    SetBookmark(false);
    DoDelete();
    ReapplyPosition();
    MoveBookmarks(position, false);
    NotifyInterfaces(mdiaDelete, 0);
}

void TMCustomDataSet::Delete() {
    CheckActive();
    CheckNotReadOnly();
    CheckNotEmpty();
    DeleteCurrentRecord();
}

void TMCustomDataSet::Clear() {
    CheckActive();
    CheckNotReadOnly();
    if (GetIsEmpty()) return;
    // Comes after the test for emptiness, so clearing an empty set opens no update. From here both
    // ways out call EndUpdate.
    BeginUpdate();
    try {
        while (GetPosition() >= 0) DeleteCurrentRecord();
        FEof = FBof = true;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Swaps the current record with the one at APosition and leaves the set at the target position. A
// negative target becomes 0, and one past the end becomes the last record if the count is known;
// otherwise the storage decides where it stops.
void TMCustomDataSet::Exchange(int APosition) {
    CheckActive();
    CheckNotReadOnly();
    CheckNotEmpty();
    const int from = GetPosition();
    int to = std::max(APosition, 0);
    if (GetCountKnown()) to = std::min(to, GetCount() - 1);
    if (from == to) return;
    BeginUpdate();
    try {
        const bool fromMarked = GetBookmark();
        SetPosition(to);
        to = GetPosition();  // where the storage stopped
        const bool toMarked = GetBookmark();
        if (from != to) {
            // The storage is given only the old position; the other partner is the record the set
            // now stands on. The bookmarks are then swapped by hand: if only the record at 2 was
            // marked and it goes to 5, the mark at 2 is cleared and the one at 5 set.
            DoExchange(from);
            SetPosition(from);
            SetBookmark(toMarked);
            SetPosition(to);
            SetBookmark(fromMarked);
        }
        ReapplyPosition();
    } catch (...) {
        ReapplyPosition();
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The record must exist and be current before SetData can fill it. The result is what GetData
// answers afterwards, not simply D.
void* TMCustomDataSet::InsertData(void* D) {
    Insert();
    SetData(D);
    return GetData();
}

void* TMCustomDataSet::AppendData(void* D) {
    Append();
    SetData(D);
    return GetData();
}

void TMCustomDataSet::SetData(void*) { throw EMDataError(EMDataError::CustomDataNotImplemented, ClassName()); }

// ---- Fields ----

TMField* TMCustomDataSet::FieldByName(const AnsiString& AName) const { return FFields->ByName(AName); }

TMField* TMCustomDataSet::FindField(const AnsiString& AName) const { return FFields->Find(AName); }

namespace {

// The source's type picks the getter and setter pair, so the value leaves the source unconverted
// and any conversion is left to the target. Null is handled first, since a typed getter could not
// pass it on.
void CopyFieldValue(const TMField* source, TMField* target) {
    if (source->GetIsNull()) {
        target->SetNull();
        return;
    }
    switch (source->GetDataType()) {
        case mftInteger: target->SetAsInteger(source->GetAsInteger()); return;
        case mftFloat: target->SetAsFloat(source->GetAsFloat()); return;
        case mftExtended: target->SetAsExtended(source->GetAsExtended()); return;
        case mftDateTime: target->SetAsDateTime(source->GetAsDateTime()); return;
        default: target->SetAsString(source->GetAsString()); return;
    }
}

}  // namespace

// Copies between the current records. Source fields without a namesake here are skipped, and
// fields here without a source keep their values.
void TMCustomDataSet::CopyFieldValuesByName(TMCustomDataSet* Source) {
    const TMFields* sources = Source->GetFields();
    for (int i = 0; i < sources->Count(); ++i) {
        const TMField* source = sources->GetFields(i);
        if (TMField* target = FindField(source->GetFieldName())) CopyFieldValue(source, target);
    }
}

void TMCustomDataSet::CopyFieldValuesByIndex(TMCustomDataSet* Source) {
    // With five fields here and three in the source, the first three are copied, whatever their
    // names.
    const int count = std::min(GetFieldCount(), Source->GetFieldCount());
    for (int i = 0; i < count; ++i) CopyFieldValue(Source->GetFields()->GetFields(i), FFields->GetFields(i));
}

// ---- Scroll update ----

void TMCustomDataSet::BeginScrollUpdate() {
    // The positions form a stack, so scroll updates can nest: begun at 3 and again at 7, the inner
    // end returns to 7 and the outer one to 3.
    FScrollUpdates.Add(GetPosition());
    NotifyInterfaces(mdiaScrollUpdate, 0);
}

void TMCustomDataSet::EndScrollUpdate() {
    // An end without a begin finds no saved position; it falls back to the current one and moves
    // nothing.
    int saved = GetPosition();
    if (!FScrollUpdates.GetIsEmpty()) {
        const int last = FScrollUpdates.GetCount() - 1;
        saved = FScrollUpdates.GetValues(last);
        // Taken off before the move, so that a failing SetPosition cannot leave a stale entry for
        // the next end.
        FScrollUpdates.Delete(last);
    }
    try {
        if (saved != GetPosition()) SetPosition(saved);
    } catch (...) {
        // The interfaces are told of the end even when the way back fails, so each saved position
        // has its second notification.
        NotifyInterfaces(mdiaScrollUpdate, 0);
        throw;
    }
    NotifyInterfaces(mdiaScrollUpdate, 0);
}

// ---- Checks ----

void TMCustomDataSet::CheckActive() const {
    if (!FActive) throw EMDataError(EMDataError::DataSetNotActive, "");
}

void TMCustomDataSet::CheckNotActive() const {
    if (FActive) throw EMDataError(EMDataError::DataSetActive, "");
}

// Callers run CheckActive first, so that a closed set is reported as not active rather than as
// empty.
void TMCustomDataSet::CheckNotEmpty() {
    if (GetIsEmpty()) throw EMDataError(EMDataError::DataSetEmpty, "");
}

void TMCustomDataSet::CheckNotReadOnly() const {
    if (GetReadOnly()) throw EMDataError(EMDataError::DataSetReadOnly, "");
}
