/*
 * Builds line-list operations, such as splitting, joining, name lookup and file transfer, on a few
 * virtual storage calls, then supplies a vector storage that overrides several of them directly.
 * Text from a file, a delimited text or another list goes in through Add or AddObject, so a sorted
 * list can place it and apply its duplicate rule. Multi-step edits run inside update blocks, whose
 * shared count silences change events until the outermost block closes. Binary search relies on
 * the vector being ordered by CompareStrings, so a change to that comparison calls for another
 * sort.
 */
#include "platform/TStrings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

[[noreturn]] void StringListError(const std::string& text) {
    throw EStringListError(UnicodeString(text.begin(), text.end()));
}

[[noreturn]] void IndexError(int index) { StringListError("List index out of bounds (" + std::to_string(index) + ")"); }

[[noreturn]] void SortedListError() { StringListError("Operation not allowed on sorted list"); }

// Runs `body` inside an update block that is closed even when it raises.
template <class Body>
void InUpdate(TStrings& strings, Body&& body) {
    // BeginUpdate stays outside the try: when an OnChanging handler raises, the count has not gone
    // up yet, and EndUpdate must not run.
    strings.BeginUpdate();
    try {
        body();
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

// The cast keeps letters above 127 from turning negative where char is signed and so passing for
// blanks. Control characters and the zero byte do count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A blank delimiter (a tab, say) runs together with the blanks around it,
// so an empty item between two of them is only kept when quoted.
bool NeedsQuotes(const AnsiString& s, char delimiter, char quote) {
    if (s.empty() && IsBlank(delimiter)) return true;
    for (char c : s)
        if (IsBlank(c) || c == delimiter || c == quote) return true;
    return false;
}

AnsiString Quoted(const AnsiString& s, char quote) {
    AnsiString result(1, quote);
    for (char c : s) {
        result += c;
        // With " as the quote, a"b becomes "a""b", which ExtractQuoted turns back into a"b.
        if (c == quote) result += quote;
    }
    result += quote;
    return result;
}

// `pos` stands on an opening quote; leaves it after the closing one. Doubled
// quotes stand for one; an unclosed quote runs to the end of the text.
AnsiString ExtractQuoted(const AnsiString& text, size_t& pos, char quote) {
    AnsiString result;
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != quote) {
            result += c;
            continue;
        }
        // The character after a quote decides: a second quote is text and both are consumed, while
        // anything else, or the end of the text, means the item is closed.
        if (pos < text.size() && text[pos] == quote) {
            result += quote;
            ++pos;
            continue;
        }
        break;
    }
    return result;
}

// ---- delimited texts ----

AnsiString JoinDelimited(const TStrings& strings, char delimiter, char quote) {
    const int count = strings.Count();
    // A lone empty line must not read back as no line at all.
    if (count == 1 && strings.Get(0).empty()) return AnsiString(2, quote);
    AnsiString result;
    for (int i = 0; i < count; ++i) {
        const AnsiString s = strings.Get(i);
        if (i > 0) result += delimiter;
        // With a comma as delimiter an empty line among others stays bare: two empty lines give a
        // single comma, which SplitDelimited reads back as two empty lines.
        result += NeedsQuotes(s, delimiter, quote) ? Quoted(s, quote) : s;
    }
    return result;
}

// Blanks outside quotes separate items as the delimiter does, and runs of
// them count once.
void SplitDelimited(TStrings& strings, const AnsiString& text, char delimiter, char quote) {
    strings.Clear();
    const size_t size = text.size();
    size_t pos = 0;
    while (pos < size && IsBlank(text[pos])) ++pos;
    while (pos < size) {
        if (text[pos] == quote) {
            strings.Add(ExtractQuoted(text, pos, quote));
        } else {
            // The scan may stop at once on a delimiter and store an empty item, which is how a,,b
            // gets its empty middle line. A quote met after the first character is plain text.
            const size_t start = pos;
            while (pos < size && !IsBlank(text[pos]) && text[pos] != delimiter) ++pos;
            strings.Add(text.substr(start, pos - start));
        }
        while (pos < size && IsBlank(text[pos])) ++pos;
        // Without a delimiter here, blanks or a closing quote have ended the item and the next one
        // starts at pos. The text "a, b c," gives a, b, c and, for its last comma, an empty line.
        if (pos >= size || text[pos] != delimiter) continue;
        // A delimiter that ends the text still closes an empty item.
        if (pos + 1 == size) strings.Add(AnsiString());
        // The first step passes the delimiter without testing it for being blank; the blanks after
        // it follow. Another non-blank delimiter is left for the next round, where it makes an
        // empty item.
        do ++pos;
        while (pos < size && IsBlank(text[pos]));
    }
}

// ---- files ----

std::string FileMessage(const char* what, const AnsiString& fileName, int error) {
    return std::string(what) + " \"" + fileName + "\". " + std::strerror(error);
}

[[noreturn]] void OpenError(const AnsiString& fileName, int error) {
    throw EFOpenError(FileMessage("Cannot open file", fileName, error));
}

[[noreturn]] void CreateError(const AnsiString& fileName, int error) {
    throw EFCreateError(FileMessage("Cannot create file", fileName, error));
}

std::string ReadWholeFile(const AnsiString& fileName) {
    const std::string path = SystemPath(fileName);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) OpenError(fileName, errno);
    std::string data;
    char buffer[65536];
    for (;;) {
        // A read may return less than the buffer holds, so only a result of 0 counts as the end of
        // the file.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n > 0) {
            data.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // A signal interrupted the read before it delivered anything; the same read is tried
        // again.
        if (errno == EINTR) continue;
        // Saved first, because close may overwrite errno before the message is built.
        const int error = errno;
        ::close(fd);
        OpenError(fileName, error);
    }
    ::close(fd);
    return data;
}

void WriteWholeFile(const AnsiString& fileName, const std::string& data) {
    if (!ReplaceFileContents(fileName, data)) CreateError(fileName, errno);
}

}  // namespace

// ---- TStrings ----

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

void TStrings::Put(int index, const AnsiString& s) {
    // Fetched before the line is deleted, since the object pointer goes with it.
    TObject* object = GetObject(index);
    InUpdate(*this, [&] {
        Delete(index);
        InsertObject(index, s, object);
    });
}

int TStrings::Add(const AnsiString& s) {
    const int index = GetCount();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const AnsiString& s, TObject* object) {
    // The object is attached at the index Add reports, because an override may place the line
    // elsewhere than at the end.
    const int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::InsertObject(int index, const AnsiString& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::AddStrings(const TStrings* strings) {
    if (!strings) return;
    InUpdate(*this, [&] {
        // The count is taken once, so adding a list to itself stops after the lines it had at the
        // start.
        const int count = strings->GetCount();
        for (int i = 0; i < count; ++i) AddObject(strings->Get(i), strings->GetObject(i));
    });
}

void TStrings::Assign(const TPersistent* source) {
    // A null source also fails this cast and ends in the base Assign, which raises the conversion
    // error.
    const auto* other = dynamic_cast<const TStrings*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Without this test, Clear would empty the source before it is read.
    if (other == this) return;
    InUpdate(*this, [&] {
        Clear();
        FDelimiter = other->FDelimiter;
        FQuoteChar = other->FQuoteChar;
        FNameValueSeparator = other->FNameValueSeparator;
        AddStrings(other);
    });
}

void TStrings::Exchange(int index1, int index2) {
    InUpdate(*this, [&] {
        // The first line's text and object are both saved here, because the next steps overwrite
        // them before they are written to index2.
        TObject* object1 = GetObject(index1);
        const AnsiString s1 = Get(index1);
        Put(index1, Get(index2));
        PutObject(index1, GetObject(index2));
        Put(index2, s1);
        PutObject(index2, object1);
    });
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    InUpdate(*this, [&] {
        TObject* object = GetObject(curIndex);
        const AnsiString s = Get(curIndex);
        Delete(curIndex);
        InsertObject(newIndex, s, object);
    });
}

int TStrings::IndexOf(const AnsiString& s) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

// Compares the texts byte for byte, not through CompareStrings, and leaves the attached objects
// out.
bool TStrings::Equals(const TStrings* strings) const {
    if (!strings) return false;
    const int count = GetCount();
    if (count != strings->GetCount()) return false;
    for (int i = 0; i < count; ++i)
        if (Get(i) != strings->Get(i)) return false;
    return true;
}

AnsiString TStrings::Names(int index) const {
    const AnsiString s = Get(index);
    const size_t pos = s.find(FNameValueSeparator);
    return pos == AnsiString::npos ? AnsiString() : s.substr(0, pos);
}

int TStrings::IndexOfName(const AnsiString& name) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const AnsiString s = Get(i);
        const size_t pos = s.find(FNameValueSeparator);
        // A line without the separator never matches, not even an empty name, though a line such
        // as "=x" does.
        if (pos != AnsiString::npos && CompareStrings(s.substr(0, pos), name) == 0) return i;
    }
    return -1;
}

AnsiString TStrings::Values(const AnsiString& name) const {
    const int index = IndexOfName(name);
    return index < 0 ? AnsiString() : ValueFromIndex(index);
}

void TStrings::SetValue(const AnsiString& name, const AnsiString& value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    const AnsiString line = name + FNameValueSeparator + value;
    // A new line goes in whole, so a sorted list puts it into place.
    if (index < 0) Add(line);
    else Put(index, line);
}

AnsiString TStrings::ValueFromIndex(int index) const {
    if (index < 0) return AnsiString();
    const AnsiString s = Get(index);
    const size_t pos = s.find(FNameValueSeparator);
    // Only the first separator splits the line: "a=b=c" has the name a and the value b=c. For "a="
    // the substring starts at the end of the text and is empty.
    return pos == AnsiString::npos ? AnsiString() : s.substr(pos + 1);
}

AnsiString TStrings::Text() const {
    AnsiString result;
    const int count = GetCount();
    size_t length = 0;
    // Adds up the exact size, two bytes per line for the break: "ab" and "c" need 4 + 3 = 7. One
    // null from StoredLine sets the length to npos, which ends the loop and selects the slower
    // join through Get.
    for (int i = 0; i < count && length != AnsiString::npos; ++i) {
        const AnsiString* line = StoredLine(i);
        length = line ? length + line->size() + 2 : AnsiString::npos;
    }
    if (length != AnsiString::npos) {
        result.reserve(length);
        for (int i = 0; i < count; ++i) result.append(*StoredLine(i)).append("\r\n");
        return result;
    }
    for (int i = 0; i < count; ++i) {
        result += Get(i);
        result += "\r\n";
    }
    return result;
}

void TStrings::SetText(const AnsiString& text) {
    InUpdate(*this, [&] {
        Clear();
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t end = text.find_first_of("\r\n", pos);
            const size_t stop = end == AnsiString::npos ? text.size() : end;
            Add(text.substr(pos, stop - pos));
            pos = stop;
            // Testing CR and then LF consumes CR LF as one break, while a lone CR or LF also
            // counts as one. So "a", CR LF, LF, "b" gives a, an empty line and b.
            if (pos < text.size() && text[pos] == '\r') ++pos;
            if (pos < text.size() && text[pos] == '\n') ++pos;
        }
    });
}

AnsiString TStrings::DelimitedText() const { return JoinDelimited(*this, FDelimiter, FQuoteChar); }

void TStrings::SetDelimitedText(const AnsiString& text) {
    InUpdate(*this, [&] { SplitDelimited(*this, text, FDelimiter, FQuoteChar); });
}

AnsiString TStrings::CommaText() const { return JoinDelimited(*this, ',', '"'); }

void TStrings::SetCommaText(const AnsiString& text) {
    InUpdate(*this, [&] { SplitDelimited(*this, text, ',', '"'); });
}

int TStrings::CompareStrings(const AnsiString& s1, const AnsiString& s2) const {
    return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

void TStrings::BeginUpdate() {
    // Called while the count is still 0, because TStringList::Changing is silent once it is above
    // 0. EndUpdate mirrors this by lowering the count before its call.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    // A surplus EndUpdate is ignored, so the count cannot go below 0 and later blocks still pair
    // up.
    if (FUpdateCount == 0) return;
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::LoadFromFile(const AnsiString& fileName) { SetText(ReadWholeFile(fileName)); }

void TStrings::SaveToFile(const AnsiString& fileName) const { WriteWholeFile(fileName, Text()); }

// ---- TStringList ----

TStringList::~TStringList() {
    OnChange = nullptr;
    OnChanging = nullptr;
    std::vector<TStringItem> items;
    // The list is emptied before objects are freed, so an object's destructor that looks at it
    // finds no lines. With the handlers cleared above, no event goes out from here either.
    items.swap(FList);
    if (!FOwnsObjects) return;
    for (const TStringItem& item : items) delete item.FObject;
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) IndexError(index);
}

AnsiString TStringList::Get(int index) const {
    CheckIndex(index);
    return FList[index].FString;
}

const AnsiString* TStringList::StoredLine(int index) const {
    CheckIndex(index);
    return &FList[index].FString;
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FList[index].FObject;
}

void TStringList::Clear() {
    // Clearing an empty list raises no events.
    if (FList.empty()) return;
    Changing();
    // The objects go after the list is empty, so none of them can see a line
    // whose object is already gone.
    std::vector<TStringItem> items;
    items.swap(FList);
    if (FOwnsObjects)
        for (const TStringItem& item : items) delete item.FObject;
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    TObject* object = FList[index].FObject;
    // The line leaves the list before its owned object is freed, so the object's destructor cannot
    // find a line that still points to it.
    FList.erase(FList.begin() + index);
    if (FOwnsObjects) delete object;
    Changed();
}

void TStringList::Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const AnsiString& s, TObject* object) {
    if (FSorted) SortedListError();
    // An index equal to the count is valid and appends.
    if (index < 0 || index > GetCount()) IndexError(index);
    InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const AnsiString& s, TObject* object) {
    Changing();
    FList.insert(FList.begin() + index, TStringItem{s, object});
    Changed();
}

int TStringList::Add(const AnsiString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const AnsiString& s, TObject* object) {
    int index = GetCount();
    // An unsorted list skips the search, so it appends and never applies Duplicates. Under
    // dupAccept, Find gives the first equal line and the new one goes in before it. The dupIgnore
    // and dupError exits come before InsertItem, so they raise no events.
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) StringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Put(int index, const AnsiString& s) {
    if (FSorted) SortedListError();
    CheckIndex(index);
    Changing();
    FList[index].FString = s;
    Changed();
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    FList[index].FObject = object;
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FList[index1], FList[index2]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    // Refused before anything moves: deleting and re-inserting would lose
    // the line (and free an owned object) when the insert is refused.
    if (FSorted) SortedListError();
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Changing();
    TStringItem item = std::move(FList[curIndex]);
    FList.erase(FList.begin() + curIndex);
    // After the erase the list is one shorter, so the highest index accepted above is now its end,
    // and the insert there appends.
    FList.insert(FList.begin() + newIndex, std::move(item));
    Changed();
}

int TStringList::IndexOf(const AnsiString& s) const {
    // Binary search needs the order, so an unsorted list is scanned from the front instead.
    if (!FSorted) return TStrings::IndexOf(s);
    int index = -1;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const AnsiString& s, int& index) const {
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int c = CompareStrings(FList[middle].FString, s);
        if (c < 0) {
            low = middle + 1;
            continue;
        }
        high = middle - 1;
        if (c != 0) continue;
        found = true;
        // Unless duplicates are accepted, the first hit will do: low = middle exceeds high and
        // ends the loop. Under dupAccept the search goes on to the left: for b in a, b, b, c it
        // hits index 1, then sees a at 0, and low ends at 1. Without a hit, low is the first line
        // greater than the text, or the count.
        if (FDuplicates != dupAccept) low = middle;
    }
    index = low;
    return found;
}

int TStringList::CompareItems(TStringList* list, int index1, int index2) {
    return list->CompareStrings(list->FList[index1].FString, list->FList[index2].FString);
}

void TStringList::Sort() { CustomSort(CompareItems); }

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    if (FSorted) return;
    SortItems(compare);
}

void TStringList::SortItems(const TStringListSortCompare& compare) {
    // With fewer than two lines there is nothing to order, and no events are raised.
    if (GetCount() < 2) return;
    Changing();
    QuickSort(0, GetCount() - 1, compare);
    Changed();
}

// The comparison reads the list by index, so the lines are sorted in place.
// The scans stop at the ends even for a comparison that contradicts itself,
// and the smaller part is sorted first to bound the depth.
void TStringList::QuickSort(int left, int right, const TStringListSortCompare& compare) {
    while (left < right) {
        int i = left;
        int j = right;
        // The pivot is kept as an index because the comparison takes indexes, so it has to be
        // followed when a swap moves its line. In c, a, b the pivot is 1 (a); swapping 0 and 1
        // gives a, c, b and the pivot becomes 0. Equal lines can change places: two equal lines
        // alone are swapped.
        int pivot = left + (right - left) / 2;
        do {
            while (i < right && compare(this, i, pivot) < 0) ++i;
            while (j > left && compare(this, j, pivot) > 0) --j;
            if (i > j) break;
            if (i != j) std::swap(FList[i], FList[j]);
            if (pivot == i) pivot = j;
            else if (pivot == j) pivot = i;
            ++i;
            --j;
        } while (i <= j);
        // Recursing into the smaller part and looping on the larger keeps the recursion depth
        // logarithmic in the number of lines, even when the splits are uneven.
        if (j - left < right - i) {
            if (left < j) QuickSort(left, j, compare);
            left = i;
        } else {
            if (i < right) QuickSort(i, right, compare);
            right = j;
        }
    }
}

void TStringList::SetSorted(bool sorted) {
    if (FSorted == sorted) return;
    // Sorted before the flag is set, so an OnChange handler called by this sort still sees
    // Sorted() as false. Equal lines already in the list stay, as Duplicates is only applied when
    // adding.
    if (sorted) SortItems(CompareItems);
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == CaseSensitive()) return;
    // The new setting must be in force before the sort, because CompareItems reads it through
    // CompareStrings. A sorted list left in the old order would mislead Find.
    TStrings::SetCaseSensitive(caseSensitive);
    if (FSorted) SortItems(CompareItems);
}

void TStringList::SetUpdateState(bool updating) {
    // Turns a whole update block into one pair of events, OnChanging at its start and OnChange at
    // its end, even when nothing changed in between.
    if (updating) Changing();
    else Changed();
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}
