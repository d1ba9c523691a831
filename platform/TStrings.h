#pragma once
// Lists of 8-bit texts (Windows-1250), each with an attached object pointer.
// TStrings holds the operations every such list shares on top of a small
// storage interface; TStringList is the list kept in memory, optionally
// sorted.

#include <functional>
#include <vector>

#include "platform/TPersistent.h"
#include "platform/Text.h"

class TStrings : public TPersistent {
    BRL_CLASS(TStrings, TPersistent)
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    // The storage a descendant provides.
    virtual AnsiString Get(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Insert(int index, const AnsiString& s) = 0;
    virtual TObject* GetObject(int index) const;         // null in the base
    virtual void PutObject(int index, TObject* object);  // ignored in the base
    virtual void Put(int index, const AnsiString& s);    // keeps the object

    int Count() const { return GetCount(); }
    AnsiString Strings(int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }

    virtual int Add(const AnsiString& s);  // index of the new line
    virtual int AddObject(const AnsiString& s, TObject* object);
    virtual void InsertObject(int index, const AnsiString& s, TObject* object);
    void AddStrings(const TStrings* strings);  // texts and objects
    // From another TStrings: its lines with their objects, its delimiter,
    // quote character and name-value separator.
    void Assign(const TPersistent* source) override;
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);
    // First line equal to `s` by CompareStrings, or -1.
    virtual int IndexOf(const AnsiString& s) const;
    // Same lines in the same order, case counting.
    bool Equals(const TStrings* strings) const;

    // "name=value" lines (the separator is NameValueSeparator). A line
    // without the separator has an empty name and an empty value.
    AnsiString Names(int index) const;
    int IndexOfName(const AnsiString& name) const;    // names compared by CompareStrings
    AnsiString Values(const AnsiString& name) const;  // empty when absent
    // Replaces the line (Put) or adds it (Add); an empty value deletes it.
    void SetValue(const AnsiString& name, const AnsiString& value);
    AnsiString ValueFromIndex(int index) const;  // empty for index < 0

    // Every line followed by CR LF. Setting splits at CR LF, LF or CR; a
    // final line break makes no empty last line.
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    // The lines joined by Delimiter; a line holding a blank, the delimiter or
    // the quote character is quoted with QuoteChar, inner quotes doubled.
    // Setting also splits at blanks outside quotes.
    AnsiString DelimitedText() const;
    void SetDelimitedText(const AnsiString& text);
    // DelimitedText with ',' and '"' whatever Delimiter and QuoteChar are.
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);

    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char delimiter) { FDelimiter = delimiter; }
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char quoteChar) { FQuoteChar = quoteChar; }
    char NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(char separator) { FNameValueSeparator = separator; }
    // Case ignored by default, Polish letters included.
    bool CaseSensitive() const { return FCaseSensitive; }
    virtual void SetCaseSensitive(bool caseSensitive) { FCaseSensitive = caseSensitive; }
    // AnsiCompareStr or AnsiCompareText, as CaseSensitive says.
    virtual int CompareStrings(const AnsiString& s1, const AnsiString& s2) const;

    // Change notifications wait for the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // The file's bytes as they are, split as by SetText. The name is 8-bit
    // text; EFOpenError when the file cannot be read.
    void LoadFromFile(const AnsiString& fileName);
    // Text() as it is, through a temporary file in the same folder renamed
    // over the target; EFCreateError on failure, the target then untouched.
    void SaveToFile(const AnsiString& fileName) const;

protected:
    // Told when the first update block opens (true) and the last closes.
    virtual void SetUpdateState(bool updating);
    // The stored line itself, for a storage that holds its lines as texts;
    // null in the base. Text() then joins the lines into a text of the
    // right size at once, without a copy of every line.
    virtual const AnsiString* StoredLine(int /*index*/) const { return nullptr; }

private:
    int FUpdateCount = 0;
    char FDelimiter = ',';
    char FQuoteChar = '"';
    char FNameValueSeparator = '=';
    bool FCaseSensitive = false;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the lines at two indexes of the list: below 0, 0 or above 0.
using TStringListSortCompare = std::function<int(TStringList* list, int index1, int index2)>;

class TStringList : public TStrings {
    BRL_CLASS(TStringList, TStrings)
    explicit TStringList(bool ownsObjects = false) : FOwnsObjects(ownsObjects) {}
    ~TStringList() override;

    AnsiString Get(int index) const override;
    int GetCount() const override { return static_cast<int>(FList.size()); }
    void Clear() override;
    void Delete(int index) override;
    void Insert(int index, const AnsiString& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Put(int index, const AnsiString& s) override;
    // Into place when sorted, where Duplicates applies: dupIgnore gives the
    // index of the line already there (the object is not taken), dupError
    // raises EStringListError.
    int Add(const AnsiString& s) override;
    int AddObject(const AnsiString& s, TObject* object) override;
    void InsertObject(int index, const AnsiString& s, TObject* object) override;
    void Exchange(int index1, int index2) override;
    // Keeps the object (and does not free it); not allowed when sorted.
    void Move(int curIndex, int newIndex) override;
    int IndexOf(const AnsiString& s) const override;

    // Binary search of a sorted list: true when found, `index` the line found
    // (the first of equal lines under dupAccept) or the place for `s`.
    bool Find(const AnsiString& s, int& index) const;
    // Both do nothing on a sorted list, which is in order already.
    void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }
    void SetCaseSensitive(bool caseSensitive) override;  // re-sorts a sorted list
    // Objects are freed when their line is deleted or the list is cleared or
    // freed.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool ownsObjects) { FOwnsObjects = ownsObjects; }

    // Before and after every change, outside update blocks.
    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    void SetUpdateState(bool updating) override;
    const AnsiString* StoredLine(int index) const override;
    virtual void Changing();
    virtual void Changed();

private:
    struct TStringItem {
        AnsiString FString;
        TObject* FObject;
    };
    static int CompareItems(TStringList* list, int index1, int index2);
    void CheckIndex(int index) const;
    void InsertItem(int index, const AnsiString& s, TObject* object);
    void QuickSort(int left, int right, const TStringListSortCompare& compare);
    void SortItems(const TStringListSortCompare& compare);

    std::vector<TStringItem> FList;
    TDuplicates FDuplicates = dupIgnore;
    bool FSorted = false;
    bool FOwnsObjects;
};
