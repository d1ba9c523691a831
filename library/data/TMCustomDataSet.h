#pragma once
// The abstract record set. It keeps the open state, the current position with
// the Eof and Bof flags, bookmarks, the field list and the attached data
// interfaces; it stores no records itself. Every storage step is a virtual
// operation that a subclass (the SQL query, the in-memory set) implements.
//
// Rule for every concrete subclass: its destructor starts with a call of
// BeforeDestruction(). Closing runs the subclass's DoDeactivate, which a
// base-class destructor can no longer reach.
//
// One thread at a time; nothing here is locked.

#include <functional>
#include <memory>

#include "library/data/TMCurrentValue.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TMFieldType.h"
#include "platform/SysUtils.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TMCustomDataSet;
class TMDataInterface;
class TMField;
class TMFields;

// What the compare handler answers: how the current record sorts against the
// remembered key.
enum TMDSCompareResult {
    mdscrLess = 0,
    mdscrEqual = 1,
    mdscrGreater = 2,
};

// The notifications a dataset sends to its data interfaces, each with an
// integer parameter (0 unless stated).
enum TMDataInterfaceAction {
    mdiaAttach = 0,  // to the interface just bound
    mdiaDetach = 1,  // to the interface about to be unbound
    mdiaBeginUpdate = 2,
    mdiaEndUpdate = 3,
    mdiaClose = 4,
    mdiaOpen = 5,
    mdiaDelete = 6,
    mdiaInsert = 7,
    mdiaFieldChange = 8,  // the field's index in the field list; -1 for all fields
    mdiaBookmark = 9,     // the record position
    mdiaPosition = 10,
    mdiaScrollUpdate = 11,
};

using TMDataSetDeleteDataEvent = std::function<void(TMCustomDataSet* Sender, void* D)>;
using TMDataSetCacheCurrentValueEvent = std::function<void(TMCustomDataSet* Sender)>;
// AResult comes preset to mdscrEqual.
using TMDataSetCompareCurrentValueEvent = std::function<void(TMCustomDataSet* Sender, TMDSCompareResult& AResult)>;
using TMDataSetProgressEvent = std::function<void(TMCustomDataSet* Sender, int AProgress)>;

class TMCustomDataSet : public TComponent {
    BRL_CLASS(TMCustomDataSet, TComponent)
    explicit TMCustomDataSet(TComponent* AOwner);
    ~TMCustomDataSet() override;

    // Detaches every interface (each hears mdiaDetach), clears the bookmarks
    // and closes. Errors are swallowed: it runs from destructors.
    virtual void BeforeDestruction();

    // --- State -------------------------------------------------------------
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    void SetActive(bool AActive);
    bool GetActive() const { return FActive; }
    bool GetEof() const { return FEof; }
    bool GetBof() const { return FBof; }

    virtual bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AReadOnly) { FReadOnly = AReadOnly; }
    virtual bool StoreReadOnly() const { return true; }
    virtual bool StoreFields() const { return true; }

    TMFields* GetFields() const { return FFields.get(); }
    // Copies the definitions of the given list into this dataset's list.
    void SetFields(const TMFields* AFields);

    // --- Counts and position -----------------------------------------------
    int GetCount();  // 0 when closed
    int FetchAll() { return GetCount(); }
    int GetFieldCount() const;
    // True: the count is known without fetching every row.
    virtual bool GetCountKnown() { return true; }
    virtual bool GetIsEmpty() { return GetCount() <= 0; }
    int GetPosition();  // -1 when closed or empty
    void SetPosition(int APosition);

    // --- Navigation (nothing while closed) ---------------------------------
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int ADistance);

    // --- Changes -------------------------------------------------------------
    void Insert();
    void Append();
    void Delete();
    void Clear();
    void Exchange(int APosition);
    // Insert / Append, then SetData(D); returns GetData().
    void* InsertData(void* D);
    void* AppendData(void* D);
    // The custom data pointer of the current record; the base keeps none.
    virtual void* GetData() { return nullptr; }
    // The base raises EMDataError 346.
    virtual void SetData(void* D);

    // --- Fields (names matched trimmed, case ignored) ----------------------
    TMField* FieldByName(const AnsiString& AName) const;  // EMDataError 337 when absent
    TMField* FindField(const AnsiString& AName) const;    // null when absent
    void CopyFieldValuesByName(TMCustomDataSet* Source);
    void CopyFieldValuesByIndex(TMCustomDataSet* Source);
    // False: fields convert through their DataType; true: through their DBType.
    virtual bool UseFieldDBTypes() const { return false; }

    // --- Notifications ---------------------------------------------------------
    void NotifyInterfaces(TMDataInterfaceAction AAction, int AParam) const;
    void BeginUpdate() { NotifyInterfaces(mdiaBeginUpdate, 0); }
    void EndUpdate() { NotifyInterfaces(mdiaEndUpdate, 0); }
    void BeginScrollUpdate();
    void EndScrollUpdate();
    int GetScrollUpdateCount() const { return FScrollUpdates.GetCount(); }

    // --- Bookmarks ---------------------------------------------------------------
    void SetBookmark(bool AOn);
    bool GetBookmark();
    bool GotoFirstBookmark();
    bool GotoNextBookmark();
    bool IsPositionBookmarked(int APosition);
    int GetBookmarkCount() const { return Bookmarks.GetCount(); }
    int GetBookmarkPositions(int AIndex) const { return Bookmarks.GetValues(AIndex); }

    // --- Sort and search, driven by OnCacheCurrentValue and OnCompareCurrentValue
    void QuickSort();
    // 0: the record reached equals the key; -1: it sorts before it; 1: after.
    int QuickFind();

    // --- Row-order index data; the subclasses define their use ---------------
    virtual void* GetExternalIndexData() = 0;
    virtual void* UseExternalIndex(void* AIndexData) = 0;

    // --- Checks (EMDataError 341, 342, 343, 344) -----------------------------------
    void CheckActive() const;
    void CheckNotActive() const;
    void CheckNotEmpty();
    void CheckNotReadOnly() const;
    virtual void CheckCanModify() { CheckNotReadOnly(); }

    // The ascending set of bookmarked positions. The data-aware grid marks
    // rows in it directly for its multi-row selection.
    TBrlSetOfIntegers Bookmarks{100};

    TMDataSetDeleteDataEvent OnDeleteData;
    TMDataSetCacheCurrentValueEvent OnCacheCurrentValue;
    TMDataSetCompareCurrentValueEvent OnCompareCurrentValue;
    TMDataSetProgressEvent OnProgress;

protected:
    // --- The storage a subclass provides -----------------------------------------
    virtual int DoGetCount() = 0;                  // may fetch every row
    virtual void DoInsert() {}                     // a record at the current position, made current
    virtual void DoAppend() {}                     // a record after the last, made current
    virtual void DoDelete() {}                     // must remove the current record
    virtual void DoExchange(int /*APosition*/) {}  // the current record and the one at APosition
    // Prepares the storage for opening and leaves it on its first record.
    virtual void DoActivate() = 0;
    virtual void DoDeactivate() = 0;
    virtual void DoSetPosition(int APosition) = 0;  // may stop short
    virtual int GetRealPosition() = 0;              // negative when on no record

    // Values of the current record, addressed by the field's dataset column
    // index and result column index (-1 when unbound).
    virtual bool IsCurrentFieldNull(int DSIndex, int DBIndex) = 0;
    virtual AnsiString GetCurrentStringFieldValue(int DSIndex, int DBIndex) = 0;
    virtual int GetCurrentIntegerFieldValue(int DSIndex, int DBIndex) = 0;
    virtual double GetCurrentFloatFieldValue(int DSIndex, int DBIndex) = 0;
    virtual long double GetCurrentExtendedFieldValue(int DSIndex, int DBIndex) = 0;
    virtual TDateTime GetCurrentDateTimeFieldValue(int DSIndex, int DBIndex) = 0;
    // The field getters' read of one current value in one call: Empty when
    // the set has no record, Null, or Value with AValue.Kind (ADBType when
    // the set converts through DB types, else ADataType) and the member of
    // that kind set. The base asks GetIsEmpty, IsCurrentFieldNull,
    // UseFieldDBTypes and the getter of the kind in turn; a storage that
    // holds its cells answers in one step, with the same values.
    virtual TMCurrentRead ReadCurrentField(int DSIndex, int DBIndex, TMFieldType ADataType, TMFieldType ADBType,
                                           TMCurrentValue& AValue);
    virtual void SetCurrentFieldNull(int /*DSIndex*/, int /*DBIndex*/) {}
    virtual void SetCurrentStringFieldValue(int /*DSIndex*/, int /*DBIndex*/, const AnsiString& /*Value*/) {}
    virtual void SetCurrentIntegerFieldValue(int /*DSIndex*/, int /*DBIndex*/, int /*Value*/) {}
    virtual void SetCurrentFloatFieldValue(int /*DSIndex*/, int /*DBIndex*/, double /*Value*/) {}
    virtual void SetCurrentExtendedFieldValue(int /*DSIndex*/, int /*DBIndex*/, long double /*Value*/) {}
    virtual void SetCurrentDateTimeFieldValue(int /*DSIndex*/, int /*DBIndex*/, TDateTime /*Value*/) {}
    // The values the current record had before it was changed; a storage
    // without change tracking reports null.
    virtual bool WasPreviousFieldNull(int /*DSIndex*/, int /*DBIndex*/) { return true; }
    virtual AnsiString GetPreviousStringFieldValue(int /*DSIndex*/, int /*DBIndex*/) { return {}; }
    virtual int GetPreviousIntegerFieldValue(int /*DSIndex*/, int /*DBIndex*/) { return 0; }
    virtual double GetPreviousFloatFieldValue(int /*DSIndex*/, int /*DBIndex*/) { return 0; }
    virtual long double GetPreviousExtendedFieldValue(int /*DSIndex*/, int /*DBIndex*/) { return 0; }
    virtual TDateTime GetPreviousDateTimeFieldValue(int /*DSIndex*/, int /*DBIndex*/) { return 0; }

    // Stored position := the storage's; Eof and Bof tell whether it is on no record.
    void ReapplyPosition();
    // Moves from AOld to ATarget and tells the interfaces when the position
    // changed, also when the move fails; answers GetPosition() afterwards.
    int MoveFrom(int AOld, int ATarget);
    int ReappliedPosition() const;

    // --- Sort steps --------------------------------------------------------------
    void DoSortCacheValue(int K);
    // Positive: record K sorts before the remembered key.
    int DoSortCompareValues(int K);
    void DoSortExchange(int A, int B);
    void DoSortRange(int L, int R);

    // Shifts the bookmarks at and above APosition after an insertion there
    // (up) or a deletion (down).
    void MoveBookmarks(int APosition, bool AInserted);

    void CreateInterfaceList();
    void DetachInterfaces();
    void DestroyInterfaceList();

private:
    friend class TMField;
    friend class TMDataInterface;

    void DeleteCurrentRecord();
    bool GotoBookmark(int APosition);
    void AddInterface(TMDataInterface* AInterface);
    void RemoveInterface(TMDataInterface* AInterface);

    bool FReadOnly = false;
    bool FEof = true;
    bool FBof = true;
    bool FActive = false;
    std::unique_ptr<TMFields> FFields;
    std::unique_ptr<TBrlList> FInterfaces;
    int FPosition = -1;
    TBrlListOfIntegers FScrollUpdates{100};
};
