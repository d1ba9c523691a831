#pragma once
// The parameter list of one statement. It keeps itself in line with the
// statement text and turns that text into the form a link executes.
//
// A statement names a parameter by a colon and the name (":Kod"). The scan
// reads the text the way the engines do, so that it agrees with the string
// literals TxTools writes:
// - '...' is a string literal and "..." a quoted identifier; a doubled quote
//   stays inside, a backslash is an ordinary character, a line break does
//   not end them;
// - "-- ..." up to the end of the line and "/* ... */" are comments;
// - "::" is a type cast, never the start of a name;
// nothing inside literals, identifiers or comments is touched. Outside them a
// "?" is dropped, so that the markers of the executed text are only the ones
// the list put there; a space takes its place where the characters on both
// sides would otherwise join ("-?-" must not become a comment).

#include <memory>
#include <vector>

#include "library/data/TMParam.h"
#include "platform/TCollection.h"
#include "platform/Text.h"

class TBrlListOfIntegers;
class TKMQuery;
class TMCustomDataSet;

class TMParams : public TCollection {
    BRL_CLASS(TMParams, TCollection)
    // AOwner: the query or bulk update that holds the list, or null.
    explicit TMParams(TPersistent* AOwner);

    // EMDataError 385 (the index) outside 0..Count()-1. In the header: a
    // link's loops ask for each of a statement's parameters several times
    // per run.
    TMParam* GetParams(int AIndex) const {
        if (AIndex < 0 || AIndex >= Count()) IndexOutOfBounds(AIndex);
        return static_cast<TMParam*>(Items(AIndex));
    }
    // The same index check, then the item copies AParam.
    void SetParams(int AIndex, const TMParam* AParam);
    // EMDataError 384 when the collection makes no parameter.
    TMParam* Add();
    // The first parameter of that name (case ignored); null when none.
    TMParam* Find(const AnsiString& AName) const;
    // Find; EMDataError 386 (the name) when absent.
    TMParam* ByName(const AnsiString& AName) const;

    // The owner when its class is TKMQuery or derives from it, else null.
    // A template so that the list need not know the query class: the caller
    // that asks has it.
    template <class Query = TKMQuery>
    Query* GetOwnerQuery() const {
        return OwnerIsQuery() ? static_cast<Query*>(GetOwner()) : nullptr;
    }

    // Scans AText for named parameters, frees the parameters it does not
    // name (and later namesakes), adds a macro for every new name, and
    // returns the text with each name replaced.
    //
    // Without AIndexList the call only keeps the list in line: a name becomes
    // "?" (":name" with AKeepNames) for an input and stays ":name" for a
    // macro. With AIndexList (the form a link executes) the list receives,
    // for each "?" in order, the index of its parameter, so a parameter used
    // n times appears n times; every parameter named must then have been
    // given a value, typed or null: a macro raises EMDataError 388 with its
    // name rather than leave its place empty or paste text into the
    // statement.
    AnsiString AdjustToQueryText(const AnsiString& AText, TBrlListOfIntegers* AIndexList, bool AKeepNames);
    // The same with an index list, into AIndexes (the links' form: it runs
    // for every statement, and a plain array costs no allocation per entry).
    AnsiString AdjustToQueryText(const AnsiString& AText, std::vector<int>& AIndexes, bool AKeepNames);

    // For every parameter of AIndexList (every one without a list): the value
    // field := the field of the parameter's name in its ValueDataSet, else in
    // ADataSet; none when neither or the field is absent.
    void BindParamsWithValueFields(TBrlListOfIntegers* AIndexList, TMCustomDataSet* ADataSet);
    void BindParamsWithValueFields(const std::vector<int>& AIndexes, TMCustomDataSet* ADataSet);
    void UnbindParamsFromValueFields();

    // Unique among the lists the process made, never 0: a kept statement
    // knows whose buffers its markers are still bound to even when another
    // list took this one's address.
    unsigned GetSerial() const { return FSerial; }

    // Counts the changes that may change what a link works out from the
    // list for a statement: a parameter added, removed or moved, renamed, a
    // setting of one changed (option, type table or field, bound as text,
    // long data, value dataset), a definition attached or freed. Values do
    // not count. An update block may hold back the collection's change
    // reports, so nothing counted then is taken as unchanged (UpdateCount).
    unsigned GetLayoutVersion() const { return FLayoutVersion; }
    // The same for the buffers a link attached: made, freed or renewed.
    unsigned GetBufferVersion() const { return FBufferVersion; }
    void LayoutChanged() { ++FLayoutVersion; }
    void BuffersChanged() { ++FBufferVersion; }
    void Update(TCollectionItem* AItem) override;

    // What a link worked out from the list for its last statement, kept
    // with the list so that the next run of the same text finds it; only
    // the link that made it reads it, and it tells itself when it still
    // holds (GetLayoutVersion).
    class TLinkPlan {
    public:
        virtual ~TLinkPlan() = default;
    };
    TLinkPlan* GetLinkPlan() const { return FLinkPlan.get(); }
    void SetLinkPlan(std::unique_ptr<TLinkPlan> APlan) { FLinkPlan = std::move(APlan); }

private:
    // AdjustToQueryText for both forms of the index list (none: null).
    AnsiString Adjust(const AnsiString& AText, std::vector<int>* AIndexList, bool AKeepNames);
    void BindChosenWithValueFields(const std::vector<bool>& AChosen, TMCustomDataSet* ADataSet);
    // AParam bound to the field of its name in its own data set or, without
    // one, in ADataSet; to none when neither has such a field.
    static void BindWithValueField(TMParam* AParam, TMCustomDataSet* ADataSet);
    // The last adjustment: a statement run again with the same text and the
    // list as that call left it gets the same result without a new scan.
    struct TAdjusted {
        AnsiString Text;
        bool KeepNames = false;
        bool Indexed = false;
        // A macro met: only a scan without an index list gives its text.
        bool Macro = false;
        std::vector<AnsiString> Names;
        std::vector<TMParamOption> Options;
        AnsiString Result;
        std::vector<int> Indexes;
    };
    bool SameAsAdjusted(const AnsiString& AText, bool AIndexed, bool AKeepNames) const;

    unsigned FSerial;
    unsigned FLayoutVersion = 0;
    unsigned FBufferVersion = 0;
    std::unique_ptr<TLinkPlan> FLinkPlan;
    TAdjusted FAdjusted;
    bool FAdjustedValid = false;

    bool OwnerIsQuery() const;
    void CheckIndex(int AIndex) const;
    [[noreturn]] static void IndexOutOfBounds(int AIndex);
};
