/*
 * Keeps encoded texts in memory, one record per pair of module ID and string ID, and serves them
 * decoded. The records stay sorted by that pair, so lookups, insertions and removals share one
 * binary search, and the enumerations rely on a module's records being neighbours. Callers' IDs
 * pass through ValidateId before they are searched for or stored. FLock guards the record list,
 * and results are handed out as copies, so decoding and comparing can run after it is released.
 */
#include "library/foundation/TMLgTools.h"

#include <algorithm>
#include <mutex>

#include "platform/SysUtils.h"
#include "platform/TStrings.h"

// While this is null, the static GetString hands back the caller's default.
TMLgTools* TMLgTools::LgDB = nullptr;

namespace {

using TLock = std::lock_guard<TCriticalSection>;

// A text as the stored texts are compared: encoded, so that every line end
// has one form.
AnsiString Normalised(const AnsiString& encoded) {
    // Decoding with 0 also resolves conditions and \ARG for that number, so a stored "a\ARG" is
    // compared as "a0".
    return TMLgTools::EcodeStringNoPar(TMLgTools::DecodeString(encoded, 0));
}

// This is the sort order of FStrings: module first, string ID within it, both without regard to
// case. Changing it breaks Search and the enumerations.
int CompareIds(const TMLgString& record, const AnsiString& moduleId, const AnsiString& stringId) {
    const int byModule = AnsiCompareText(record.ModuleId, moduleId);
    if (byModule != 0) return byModule;
    return AnsiCompareText(record.StringId, stringId);
}

}  // namespace

TMLgTools::TMLgTools(TComponent* AOwner) : TComponent(AOwner) {}

// FLock is not taken here, so no other thread may still be using the object.
TMLgTools::~TMLgTools() {
    while (!FStrings.empty()) FStrings.pop_back();
}

UnicodeString TMLgTools::GetString(const AnsiString& ModuleId, const AnsiString& StringId, int Number,
                                   const UnicodeString& Default) {
    // One read of the pointer serves both the null test and the calls below.
    TMLgTools* database = LgDB;
    if (database == nullptr) return Default;
    const AnsiString moduleId = ValidateId(ModuleId);
    const AnsiString stringId = ValidateId(StringId);
    AnsiString served;
    {
        // Lookup and learning form one step, so two threads missing the same
        // text cannot both add it.
        TLock lock(database->FLock);
        // The calls inside this block take FLock again on the same thread, so the critical section
        // has to be re-entrant.
        if (!database->FindEncodedString(served, moduleId, stringId)) {
            // A miss is learned for Number 0 alone: the default becomes both the original and the
            // served text, and the next lookup finds it. With another Number the default is
            // returned and nothing is recorded.
            if (Number == 0) {
                const AnsiString encoded = EcodeStringNoPar(Default);
                database->SetEncodedString(moduleId, stringId, true, false, true, AnsiString(), true, mlgssNew, true,
                                           encoded, true, encoded);
            }
            return Default;
        }
    }
    // `served` is a copy, so the record may change or vanish while it is being decoded.
    return DecodeString(served, Number);
}

void TMLgTools::SetProduct(const AnsiString& Value) { FProduct = ValidateDescriptionText(Value); }

void TMLgTools::SetVersion(const AnsiString& Value) { FVersion = ValidateDescriptionText(Value); }

void TMLgTools::SetLanguage(const AnsiString& Value) { FLanguage = ValidateDescriptionText(Value); }

void TMLgTools::SetFilePath(const AnsiString& Value) { FFilePath = Trim(Value); }

void TMLgTools::SetBackupExtension(const AnsiString& Value) {
    const AnsiString trimmed = Trim(Value);
    // Leading dots are dropped, so "..bak" becomes "bak". For a value of dots alone the search
    // gives npos, which the minimum turns into the length, leaving an empty extension.
    FBackupExtension = trimmed.substr(std::min(trimmed.find_first_not_of('.'), trimmed.size()));
}

// The caller holds FLock and passes validated IDs. Without a match the result is the index where
// the record belongs, which may equal the number of records. Among A, C and E, a search for D
// tries C, then E, and returns 2.
int TMLgTools::Search(const AnsiString& ModuleId, const AnsiString& StringId, bool& Found) const {
    int low = 0;
    int high = static_cast<int>(FStrings.size()) - 1;
    Found = false;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int order = CompareIds(*FStrings[middle], ModuleId, StringId);
        if (order == 0) {
            Found = true;
            return middle;
        }
        if (order < 0) low = middle + 1;
        else high = middle - 1;
    }
    return low;
}

void TMLgTools::ClearStrings() {
    TLock lock(FLock);
    while (!FStrings.empty()) FStrings.pop_back();
}

int TMLgTools::GetStringCount() {
    TLock lock(FLock);
    return static_cast<int>(FStrings.size());
}

bool TMLgTools::GetEncodedStringByIdx(int Index, AnsiString& ModuleId, AnsiString& StringId, bool& ArgUsed, bool& Dfm,
                                      AnsiString& Context, TMLgToolsStringStatus& Status, AnsiString& OriginalText,
                                      AnsiString& ServedText) {
    TLock lock(FLock);
    // The lock is released between GetStringCount and this call, so an index that was in range may
    // no longer be, or may mean another record.
    if (Index < 0 || Index >= static_cast<int>(FStrings.size())) {
        ModuleId.clear();
        StringId.clear();
        ArgUsed = false;
        Dfm = false;
        Context.clear();
        Status = mlgssNew;
        OriginalText.clear();
        ServedText.clear();
        return false;
    }
    const TMLgString& record = *FStrings[Index];
    ModuleId = record.ModuleId;
    StringId = record.StringId;
    ArgUsed = record.ArgUsed;
    Dfm = record.Dfm;
    Context = record.Context;
    Status = record.Status;
    OriginalText = record.OriginalText;
    ServedText = record.ServedText;
    return true;
}

bool TMLgTools::GetEncodedString(const AnsiString& ModuleId, const AnsiString& StringId, bool& ArgUsed, bool& Dfm,
                                 AnsiString& Context, TMLgToolsStringStatus& Status, AnsiString& OriginalText,
                                 AnsiString& ServedText) {
    // The outputs are reset before the IDs are read, so that every failure leaves them cleared.
    // None of them may therefore be the same variable as ModuleId or StringId.
    ArgUsed = false;
    Dfm = false;
    Context.clear();
    Status = mlgssNew;
    OriginalText.clear();
    ServedText.clear();
    const AnsiString moduleId = ValidateId(ModuleId);
    const AnsiString stringId = ValidateId(StringId);
    if (moduleId.empty() || stringId.empty()) return false;
    TLock lock(FLock);
    bool found;
    const int index = Search(moduleId, stringId, found);
    if (!found) return false;
    const TMLgString& record = *FStrings[index];
    ArgUsed = record.ArgUsed;
    Dfm = record.Dfm;
    Context = record.Context;
    Status = record.Status;
    OriginalText = record.OriginalText;
    ServedText = record.ServedText;
    return true;
}

bool TMLgTools::FindEncodedString(AnsiString& ServedText, const AnsiString& ModuleId, const AnsiString& StringId) {
    bool argUsed;
    bool dfm;
    AnsiString context;
    TMLgToolsStringStatus status;
    AnsiString original;
    return GetEncodedString(ModuleId, StringId, argUsed, dfm, context, status, original, ServedText);
}

bool TMLgTools::SetEncodedString(const AnsiString& ModuleId, const AnsiString& StringId, bool SetHeader, bool ArgUsed,
                                 bool Dfm, const AnsiString& Context, bool SetStatus, TMLgToolsStringStatus Status,
                                 bool SetOriginal, const AnsiString& OriginalText, bool SetServed,
                                 const AnsiString& ServedText) {
    const AnsiString moduleId = ValidateId(ModuleId);
    const AnsiString stringId = ValidateId(StringId);
    if (moduleId.empty() || stringId.empty()) return false;
    TLock lock(FLock);
    bool found;
    const int index = Search(moduleId, stringId, found);
    // A new record takes all the supplied values whatever the Set flags say, except that its
    // status is mlgssNew unless SetStatus is given. Inserting at the index from Search keeps the
    // order. The result is false for an added record as well as for refused IDs; true means that
    // an existing one was updated.
    if (!found) {
        auto record = std::make_unique<TMLgString>();
        record->ModuleId = moduleId;
        record->StringId = stringId;
        record->ArgUsed = ArgUsed;
        record->Dfm = Dfm;
        record->Context = Context;
        record->Status = SetStatus ? Status : mlgssNew;
        record->OriginalText = OriginalText;
        record->ServedText = ServedText;
        FStrings.insert(FStrings.begin() + index, std::move(record));
        return false;
    }
    TMLgString& record = *FStrings[index];
    if (SetHeader) {
        record.ArgUsed = ArgUsed;
        record.Dfm = Dfm;
        record.Context = Context;
    }
    if (SetStatus) record.Status = Status;
    if (SetOriginal) record.OriginalText = OriginalText;
    if (SetServed) record.ServedText = ServedText;
    return true;
}

bool TMLgTools::RemoveString(const AnsiString& ModuleId, const AnsiString& StringId, bool& Found) {
    Found = false;
    const AnsiString moduleId = ValidateId(ModuleId);
    const AnsiString stringId = ValidateId(StringId);
    if (moduleId.empty() || stringId.empty()) return false;
    TLock lock(FLock);
    const int index = Search(moduleId, stringId, Found);
    if (!Found) return false;
    // A locked record stays. The caller can tell this from a missing one because Found is true
    // while the result is false.
    if (FStrings[index]->Status == mlgssLocked) return false;
    FStrings.erase(FStrings.begin() + index);
    return true;
}

// Returns 0 when nothing differs, 1 when there is no such record, 2 when a locked record differs
// and 3 when an unlocked one does. Status receives the stored status, or mlgssNew for a missing
// record.
int TMLgTools::MustUpdate(const AnsiString& ModuleId, const AnsiString& StringId, bool ArgUsed, bool Dfm,
                          const AnsiString& Context, const UnicodeString& OriginalText, TMLgToolsStringStatus& Status) {
    bool storedArgUsed;
    bool storedDfm;
    AnsiString storedContext;
    AnsiString storedOriginal;
    AnsiString storedServed;
    if (!GetEncodedString(ModuleId, StringId, storedArgUsed, storedDfm, storedContext, Status, storedOriginal,
                          storedServed)) {
        Status = mlgssNew;
        return 1;
    }
    const bool locked = Status == mlgssLocked;
    const int changed = locked ? 2 : 3;
    if (ArgUsed != storedArgUsed || Dfm != storedDfm || Context != storedContext) return changed;
    const AnsiString supplied = EcodeStringNoPar(OriginalText);
    // The supplied text has just been encoded and so already has the normal form; the stored one
    // may spell the same text differently. A stored "a\HEX000Ab" becomes "a\ENDLb" and equals a
    // supplied "a", LF, "b".
    if (Normalised(storedOriginal) != supplied) return changed;
    // The served text of a locked record may differ from the original without counting as a
    // change.
    if (!locked && Normalised(storedServed) != supplied) return changed;
    return 0;
}

int TMLgTools::EnumModules(TStrings* List) {
    // Records of one module lie side by side; a long module is crossed 20
    // records at a time.
    constexpr int Stride = 20;
    List->Clear();
    TLock lock(FLock);
    const int count = static_cast<int>(FStrings.size());
    int added = 0;
    for (int i = 0; i < count;) {
        const AnsiString& moduleId = FStrings[i]->ModuleId;
        if (i == 0 || moduleId != FStrings[i - 1]->ModuleId) {
            List->Add(moduleId);
            ++added;
        }
        const int ahead = i + Stride - 1;
        // If the record 19 places ahead has the same module, the sort order puts all those between
        // in it too, so the jump cannot pass the start of another module. With 45 records in the
        // first module, i goes 0, 20, 40 and then in single steps to 45.
        if (ahead < count && AnsiCompareText(FStrings[ahead]->ModuleId, moduleId) == 0) i += Stride;
        else ++i;
    }
    return added;
}

int TMLgTools::EnumStringsInModule(TStrings* List, const AnsiString& ModuleId) {
    List->Clear();
    const AnsiString moduleId = ValidateId(ModuleId);
    TLock lock(FLock);
    const int count = static_cast<int>(FStrings.size());
    if (count == 0) return 0;
    bool found;
    // SetEncodedString refuses empty string IDs, so an empty one sorts before the module's records
    // and Search lands on the first of them. The minimum keeps the index valid when the module
    // would belong after the last record. The loop below then steps back to just before the
    // module: in A/1, B/1, B/2, C/1, module B gives 1, then 0, and records 1 and 2 are listed.
    int first = std::min(Search(moduleId, AnsiString(), found), count - 1);
    while (first >= 0 && AnsiCompareText(FStrings[first]->ModuleId, moduleId) == 0) --first;
    int added = 0;
    for (int i = first + 1; i < count && AnsiCompareText(FStrings[i]->ModuleId, moduleId) == 0; ++i) {
        List->Add(FStrings[i]->StringId);
        ++added;
    }
    return added;
}

int TMLgTools::EnumModulesWithStringId(TStrings* List, const AnsiString& StringId) {
    List->Clear();
    const AnsiString stringId = ValidateId(StringId);
    TStringList modules;
    // The lock is released after this list is made and taken anew for each lookup. A module
    // removed meanwhile is simply not found, and one added meanwhile is not considered.
    EnumModules(&modules);
    int added = 0;
    AnsiString served;
    for (int i = 0; i < modules.Count(); ++i) {
        if (!FindEncodedString(served, modules.Strings(i), stringId)) continue;
        List->Add(modules.Strings(i));
        ++added;
    }
    return added;
}
