/*
 * Checks what components, collections, pointer lists and string lists promise about order,
 * ownership, events and error texts. Small subclasses override a virtual method or the destructor
 * and write what happens into a log or a counter. Logs are compared as a whole, so the order and
 * number of calls count, and tests often clear a log after the set-up to see just the step in
 * question. Fill and Lines carry string lists from and to plain vectors, and MessageOf turns a
 * raised exception into its text. The file tests work in a temporary folder that is made before
 * each of them and removed after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/TCollection.h"
#include "platform/TComponent.h"
#include "platform/TList.h"
#include "platform/TStrings.h"

namespace {

std::vector<AnsiString> Lines(const TStrings& strings) {
    std::vector<AnsiString> result;
    for (int i = 0; i < strings.Count(); ++i) result.push_back(strings.Strings(i));
    return result;
}

// Goes through Add, so a sorted list would apply its order and duplicate rules to the lines given.
void Fill(TStrings& strings, const std::vector<AnsiString>& lines) {
    strings.Clear();
    for (const AnsiString& line : lines) strings.Add(line);
}

// Runs f and returns the message of an exception of type E or derived from it. Other exceptions
// pass through and fail the test, and no exception gives a text that matches no expected message.
template <class E, class F>
std::u16string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.GetMessage();
    }
    return u"<nothing raised>";
}

// ---- components ----

// Records its destruction and what it was told.
class TProbe : public TComponent {
    BRL_CLASS(TProbe, TComponent)
    TProbe(TComponent* owner, std::string label, std::vector<std::string>& log)
        : TComponent(owner), FLabel(std::move(label)), FLog(log) {
        // The base constructor has already put the component into its owner, so the others heard
        // of it before it had this name. That is why their log entry for a newcomer ends after the
        // plus sign.
        SetName(FLabel);
    }
    ~TProbe() override {
        // The flag tells a component freed by its owner from one deleted directly.
        FLog.push_back("free " + FLabel + (ComponentState().Contains(csDestroying) ? " destroying" : ""));
    }
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // Only the component's own part is alive here: a newcomer is still
        // being built (and not yet named), a leaver already torn down.
        if (component != this) FLog.push_back(FLabel + (operation == opInsert ? " +" : " -") + component->Name());
    }
    std::string FLabel;
    // The destructor writes here too, so the log has to outlive the probes. The tests declare it
    // before the owner.
    std::vector<std::string>& FLog;
};

TEST(TComponent, OwnerFreesOwnedComponentsLastFirst) {
    std::vector<std::string> log;
    auto* owner = new TComponent(nullptr);
    auto* a = new TProbe(owner, "a", log);
    new TProbe(owner, "b", log);
    // It belongs to a, so the owner counts three components and not four.
    new TProbe(a, "a1", log);  // owned one level down
    new TProbe(owner, "c", log);
    EXPECT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(a->GetOwner(), owner);
    log.clear();
    // The expected log has no " -" entries: components that go down with their owner are not
    // announced to each other.
    delete owner;
    // Each destructor body runs before the base frees what the component owns.
    EXPECT_EQ(log, (std::vector<std::string>{"free c destroying", "free b destroying", "free a destroying",
                                             "free a1 destroying"}));
}

TEST(TComponent, ComponentFreedFirstLeavesItsOwnerAndTellsTheOthers) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* a = new TProbe(&owner, "a", log);
    auto* b = new TProbe(&owner, "b", log);
    EXPECT_EQ(log, (std::vector<std::string>{"a +"}));  // the newcomer is announced to the others
    log.clear();
    delete a;
    // Deleted directly, a has no destroying flag in its destructor. Its name can still be read
    // when b is told, which happens after the destructor body has run.
    EXPECT_EQ(log, (std::vector<std::string>{"free a", "b -a"}));
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_THROW(owner.Components(1), EListError);
    // The owner's destructor frees only b; the sanitizer catches a second free of a.
}

TEST(TComponent, NamesAreUniqueAmongOneOwnersComponentsCaseIgnored) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Edit1");
    EXPECT_EQ(MessageOf<EComponentError>([&] { b->SetName("EDIT1"); }), u"A component named EDIT1 already exists");
    // A refused name leaves the old one in place, here the empty one.
    EXPECT_EQ(b->Name(), "");
    EXPECT_NO_THROW(a->SetName("edit1"));  // a new spelling of its own name
    // The empty name is exempt from the rule, so several components may go without one.
    // FindComponent("") accordingly finds nothing, although b is there without a name.
    EXPECT_NO_THROW(b->SetName(""));
    EXPECT_EQ(owner.FindComponent("EDIT1"), a);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_EQ(owner.FindComponent("Edit2"), nullptr);

    // The name counts when a component changes owners as well.
    TComponent other(nullptr);
    auto* c = new TComponent(&other);
    c->SetName("Edit1");
    // The name is checked before the move, so after the refusal c still belongs to its old owner.
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->GetOwner(), &other);
    c->SetName("Edit2");
    // Inserting into a new owner also takes the component out of the old one. Otherwise both would
    // free it.
    owner.InsertComponent(c);
    EXPECT_EQ(c->GetOwner(), &owner);
    EXPECT_EQ(other.ComponentCount(), 0);
    EXPECT_EQ(owner.FindComponent("edit2"), c);

    // Components without an owner share no names.
    TComponent loose1(nullptr), loose2(nullptr);
    loose1.SetName("X");
    EXPECT_NO_THROW(loose2.SetName("X"));
}

TEST(TComponent, FreeNotificationLinksComponentsOfDifferentOwners) {
    std::vector<std::string> log;
    TComponent ownerA(nullptr), ownerB(nullptr);
    auto* watched = new TProbe(&ownerA, "watched", log);
    auto* watcher = new TProbe(&ownerB, "watcher", log);
    auto* second = new TProbe(&ownerB, "second", log);
    // Components of one owner hear of each other anyway. Across owners the link has to be asked
    // for.
    watched->FreeNotification(watcher);
    watched->FreeNotification(second);
    // The link was made by watched and is undone from the other side, so it works in both
    // directions. Only watcher is told below.
    second->RemoveFreeNotification(watched);
    log.clear();
    delete watched;
    EXPECT_EQ(log, (std::vector<std::string>{"free watched", "watcher -watched"}));

    // A watcher freed first is forgotten, so nobody tells a freed object later.
    auto* other = new TProbe(&ownerA, "other", log);
    other->FreeNotification(watcher);
    delete watcher;
    log.clear();
    delete other;
    EXPECT_EQ(log, (std::vector<std::string>{"free other"}));
}

TEST(TComponent, StateFlagsAndTag) {
    TComponent owner(nullptr);
    owner.SetDesigning(true);
    // Created after the flag was set on the owner, the child takes it over on joining. Clearing it
    // on the owner later reaches the child too.
    auto* child = new TComponent(&owner);
    EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
    owner.SetDesigning(false);
    EXPECT_FALSE(child->ComponentState().Contains(csDesigning));
    child->Loading();
    EXPECT_TRUE(child->ComponentState().Contains(csLoading));
    child->Loaded();
    EXPECT_TRUE(child->ComponentState().Empty());
    child->SetTag(-5);
    EXPECT_EQ(child->Tag(), -5);
    // Removing ends the ownership, so the test has to delete the child itself.
    owner.RemoveComponent(child);
    EXPECT_EQ(child->GetOwner(), nullptr);
    delete child;
}

// ---- persistent objects and collections ----

class TNamedItem : public TCollectionItem {
    BRL_CLASS(TNamedItem, TCollectionItem)
    using TCollectionItem::TCollectionItem;
    void Assign(const TPersistent* source) override {
        const auto* other = dynamic_cast<const TNamedItem*>(source);
        // The cast also gives null for a null source, so that case is left to the base class as
        // well.
        if (!other) return TCollectionItem::Assign(source);
        Value = other->Value;
    }
    // Lets a test report a change by hand, either of this item or of the whole collection.
    void Touch(bool allItems) { Changed(allItems); }
    AnsiString Value = "new";
};

// Records what Update was told; an entry is the value of the changed item, or
// "*" for the whole collection together with the count it saw.
class TNamedItems : public TCollection {
    BRL_CLASS(TNamedItems, TCollection)
    explicit TNamedItems(TPersistent* owner = nullptr) : TCollection(CollectionItemFactory<TNamedItem>(), owner) {}
    void Update(TCollectionItem* item) override {
        // The cast holds because the factory passed to the constructor makes only TNamedItem
        // objects.
        if (item) Log.push_back(static_cast<TNamedItem*>(item)->Value);
        else Log.push_back("*" + std::to_string(Count()));
    }
    TNamedItem* Item(int index) const { return static_cast<TNamedItem*>(Items(index)); }
    std::vector<AnsiString> Values() const {
        std::vector<AnsiString> result;
        for (int i = 0; i < Count(); ++i) result.push_back(Item(i)->Value);
        return result;
    }
    std::vector<AnsiString> Log;
};

TEST(TCollection, AddInsertDeleteAndMoveItems) {
    TNamedItems items;
    for (const char* value : {"a", "b", "c"}) static_cast<TNamedItem*>(items.Add())->Value = value;
    // Each Add reports the whole collection, with the new item already counted.
    EXPECT_EQ(items.Log, (std::vector<AnsiString>{"*1", "*2", "*3"}));
    auto* inserted = static_cast<TNamedItem*>(items.Insert(1));
    inserted->Value = "x";
    EXPECT_EQ(items.Values(), (std::vector<AnsiString>{"a", "x", "b", "c"}));
    // IDs are given in order of creation, 0 to 2 to the first three, and do not follow the
    // position: this item has ID 3 at index 1.
    EXPECT_EQ(inserted->ID(), 3);
    EXPECT_EQ(inserted->Index(), 1);
    EXPECT_EQ(inserted->Collection(), &items);
    EXPECT_EQ(inserted->GetOwner(), &items);
    EXPECT_EQ(items.FindItemID(3), inserted);

    inserted->SetIndex(3);
    EXPECT_EQ(items.Values(), (std::vector<AnsiString>{"a", "b", "c", "x"}));
    // With four items the last index is 3, so 4 is refused for a move. Insert would take 4, the
    // place after the end, but not 5.
    EXPECT_THROW(inserted->SetIndex(4), EListError);
    EXPECT_THROW(items.Insert(5), EListError);
    EXPECT_EQ(items.Count(), 4);

    items.Delete(0);
    // After Delete(0) the values are b, c, x, so this frees c.
    delete items.Item(1);  // an item freed directly leaves its collection
    EXPECT_EQ(items.Values(), (std::vector<AnsiString>{"b", "x"}));
    EXPECT_EQ(items.IndexOf(inserted), 1);
    EXPECT_THROW(items.Items(2), EListError);
    // IDs are never reused.
    EXPECT_EQ(items.Add()->ID(), 4);
}

// An item remembers where it was found; every change of the collection
// before or at that place must still give each item its true index.
TEST(TCollection, EveryItemKnowsItsIndexAfterInsertsMovesAndDeletes) {
    TNamedItems items;
    for (int i = 0; i < 6; ++i) static_cast<TNamedItem*>(items.Add())->Value = std::to_string(i);
    // Asking each item for its index also makes it remember the place, so one that goes stale in
    // the next change is caught by the next check. ASSERT_EQ leaves the lambda at the first
    // mismatch.
    const auto check = [&items](const char* after) {
        for (int i = 0; i < items.Count(); ++i) ASSERT_EQ(items.Items(i)->Index(), i) << after;
    };
    check("adds");
    items.Insert(0);
    check("an insert at the front");
    items.Items(6)->SetIndex(1);
    check("a move forward");
    items.Items(1)->SetIndex(5);
    check("a move back");
    items.Delete(2);
    check("a delete in the middle");
    delete items.Items(0);
    check("an item freed directly");
    items.Delete(items.Count() - 1);
    // Brings the count back to what it was before the delete, with a different item in the last
    // place.
    items.Insert(items.Count());
    check("the last replaced");
    items.Clear();
    EXPECT_EQ(items.Add()->Index(), 0);
}

TEST(TCollection, UpdateWaitsForTheOutermostEndUpdate) {
    TNamedItems items;
    auto* item = static_cast<TNamedItem*>(items.Add());
    item->Value = "v";
    items.Log.clear();
    item->Touch(false);
    item->Touch(true);
    EXPECT_EQ(items.Log, (std::vector<AnsiString>{"v", "*1"}));
    items.Log.clear();
    items.BeginUpdate();
    items.BeginUpdate();
    items.Add();
    // Inside the block a change of one item and a change of the whole are merged: the outer
    // EndUpdate reports once, for the whole collection with its two items.
    item->Touch(false);
    items.EndUpdate();
    EXPECT_TRUE(items.Log.empty());
    items.EndUpdate();
    EXPECT_EQ(items.Log, (std::vector<AnsiString>{"*2"}));
    items.Log.clear();
    // Emptying the collection is one report with count 0, not one for each item.
    items.Clear();
    EXPECT_EQ(items.Log, (std::vector<AnsiString>{"*0"}));
}

TEST(TCollection, AssignCopiesItemsByTheirAssign) {
    TNamedItems source, target;
    for (const char* value : {"p", "q"}) static_cast<TNamedItem*>(source.Add())->Value = value;
    // The target starts with an item of its own, which Assign has to replace. The single log entry
    // shows that removing and adding are reported together.
    target.Add();
    target.Log.clear();
    target.Assign(&source);
    EXPECT_EQ(target.Values(), (std::vector<AnsiString>{"p", "q"}));
    EXPECT_EQ(target.Log, (std::vector<AnsiString>{"*2"}));

    TPersistent stranger;
    EXPECT_EQ(MessageOf<EConvertError>([&] { target.Assign(&stranger); }),
              u"Cannot assign a TPersistent to a TNamedItems");
    EXPECT_EQ(MessageOf<EConvertError>([&] { target.Assign(nullptr); }), u"Cannot assign a nil to a TNamedItems");
    // A refused Assign leaves the items as they were.
    EXPECT_EQ(target.Count(), 2);
}

TEST(TCollection, NamePaths) {
    TComponent owner(nullptr);
    owner.SetName("Grid1");
    TNamedItems items(&owner);
    items.Add();
    items.Add();
    // Without a property name the path falls back to the class name, although the owner has a
    // name.
    EXPECT_EQ(items.GetNamePath(), "TNamedItems");  // the owner did not name its property
    items.SetPropName("Columns");
    EXPECT_EQ(items.GetNamePath(), "Grid1.Columns");
    EXPECT_EQ(items.Items(1)->GetNamePath(), "Grid1.Columns[1]");
    EXPECT_EQ(items.Items(1)->DisplayName(), "TNamedItem");
    // An item may exist without a collection. It then has index -1, and its path is its class
    // name.
    TNamedItem loose(nullptr);
    EXPECT_EQ(loose.GetNamePath(), "TNamedItem");
    EXPECT_EQ(loose.Index(), -1);
}

// ---- pointer lists ----

class TLoggingList : public TList {
    BRL_CLASS(TLoggingList, TList)
    void Notify(void* item, TListNotification action) override {
        // Indexed by the notification value, so the words must stay in the order of the
        // TListNotification values.
        static const char* names[] = {"added", "extracted", "deleted"};
        // Reads the item as a std::string, so this list may hold only pointers to strings or null.
        // It relies on null entries not being announced.
        Log.push_back(std::string(names[action]) + " " + *static_cast<std::string*>(item));
    }
    std::vector<std::string> Log;
};

TEST(TList, OutOfRangeIndexesRaise) {
    int a = 1, b = 2, c = 3;
    TList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    const struct {
        const char* what;
        // All the calls share one list of three items. Each must be refused before it changes
        // anything, which the count after the loop confirms.
        std::function<void()> call;
        std::u16string message;
    } cases[] = {
        {"Items -1", [&] { list.Items(-1); }, u"List index out of bounds (-1)"},
        {"Items Count", [&] { list.Items(3); }, u"List index out of bounds (3)"},
        {"SetItems", [&] { list.SetItems(3, &a); }, u"List index out of bounds (3)"},
        {"Delete", [&] { list.Delete(3); }, u"List index out of bounds (3)"},
        {"Insert past end", [&] { list.Insert(4, &a); }, u"List index out of bounds (4)"},
        {"Exchange", [&] { list.Exchange(0, 7); }, u"List index out of bounds (7)"},
        {"Move", [&] { list.Move(0, 3); }, u"List index out of bounds (3)"},
        {"SetCount", [&] { list.SetCount(-1); }, u"List count out of bounds (-1)"},
        {"SetCapacity", [&] { list.SetCapacity(2); }, u"List capacity out of bounds (2)"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(MessageOf<EListError>(testCase.call), testCase.message) << testCase.what;
    EXPECT_EQ(list.Count(), 3);
    TList empty;
    EXPECT_THROW(empty.First(), EListError);
    EXPECT_THROW(empty.Last(), EListError);
}

TEST(TList, EditingOperationsAndNotifications) {
    std::string a = "a", b = "b", c = "c", d = "d";
    TLoggingList list;
    list.Add(&a);
    list.Add(nullptr);  // null entries are never announced
    list.Add(&b);
    list.Insert(0, &c);
    EXPECT_EQ(list.First(), &c);
    EXPECT_EQ(list.Last(), &b);
    // Drops the null entry and closes the gap, leaving c, a, b.
    list.Pack();
    EXPECT_EQ(list.Count(), 3);
    list.Move(0, 2);      // a b c
    list.Exchange(0, 1);  // b a c
    EXPECT_EQ(list.IndexOf(&a), 1);
    // Taking an item out this way is logged as extracted, not deleted, so an owning list would not
    // free it. A second try returns null and logs nothing.
    EXPECT_EQ(list.Extract(&a), &a);
    EXPECT_EQ(list.Extract(&a), nullptr);
    // Replacing an entry reports the old item as deleted and then the new one as added.
    list.SetItems(0, &d);  // d c
    EXPECT_EQ(list.Remove(&c), 1);
    EXPECT_EQ(list.Remove(&c), -1);
    list.Add(&a);
    // The log shows the list emptied from the back: a goes before d.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Log, (std::vector<std::string>{"added a", "added b", "added c", "extracted a", "deleted b",
                                                  "added d", "deleted c", "added a", "deleted a", "deleted d"}));
}

// Items with equal keys stay in the order they were added: the ones b and d, then the twos a and
// c, after the zero e.
TEST(TList, SortKeepsTheOrderOfEqualItems) {
    std::vector<std::pair<int, char>> values = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
    TList list;
    // The list holds addresses inside the vector, which must not grow while the list is in use.
    for (auto& value : values) list.Add(&value);
    list.Sort([](void* x, void* y) {
        return static_cast<std::pair<int, char>*>(x)->first - static_cast<std::pair<int, char>*>(y)->first;
    });
    std::string order;
    for (int i = 0; i < list.Count(); ++i) order += static_cast<std::pair<int, char>*>(list.Items(i))->second;
    EXPECT_EQ(order, "ebdac");
}

// ---- string lists ----

TEST(TStringList, TextSplitsAtAnyLineBreakAndJoinsWithCrLf) {
    const struct {
        const char* text;
        std::vector<AnsiString> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR is two breaks
        {"\r\n", {""}},
        {"a\n\n", {"a", ""}},
        {" x \tz", {" x \tz"}},
    };
    TStringList list;
    for (const auto& testCase : cases) {
        // A break ends a line and does not begin one, so a text gives the same lines with or
        // without a break at its end, while "a\n\n" has an empty second line.
        list.SetText(testCase.text);
        EXPECT_EQ(Lines(list), testCase.lines) << testCase.text;
    }
    Fill(list, {"a", "", "b"});
    // Every line gets a break, the last one too, so an empty last line would survive the way back.
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
    list.SetText(list.Text());
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"a", "", "b"}));
}

TEST(TStringList, NamesAndValues) {
    TStringList list;
    Fill(list, {"Baza=KLV", "Id=7", "bez", "=pusty", "a=b=c"});
    EXPECT_EQ(list.Names(0), "Baza");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Values("BAZA"), "KLV");  // names compare with case ignored
    // The name ends at the first separator, and later ones belong to the value.
    EXPECT_EQ(list.Values("a"), "b=c");
    EXPECT_EQ(list.Values(""), "pusty");
    EXPECT_EQ(list.Values("bez"), "");  // a line without "=" has no name
    EXPECT_EQ(list.IndexOfName("id"), 1);
    EXPECT_EQ(list.ValueFromIndex(2), "");
    EXPECT_EQ(list.ValueFromIndex(4), "b=c");
    // An index out of range gives an empty value here instead of an exception.
    EXPECT_EQ(list.ValueFromIndex(-1), "");

    // The existing line is found with case ignored and rewritten with the name as given, so "Id"
    // becomes "id".
    list.SetValue("id", "8");
    EXPECT_EQ(list.Strings(1), "id=8");
    list.SetValue("Nowy", "x");
    EXPECT_EQ(list.Strings(5), "Nowy=x");
    // An empty value removes the line. With "Nowy" added and this one gone, the count is five
    // again.
    list.SetValue("Baza", "");
    EXPECT_EQ(list.IndexOfName("Baza"), -1);
    EXPECT_EQ(list.Count(), 5);

    list.SetNameValueSeparator(':');
    Fill(list, {"k:v=w"});
    EXPECT_EQ(list.Values("k"), "v=w");

    // A sorted list takes new names into place, and leaves no stray line
    // behind when it refuses to change one.
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetValue("b", "2");
    sorted.SetValue("a", "1");
    EXPECT_EQ(Lines(sorted), (std::vector<AnsiString>{"a=1", "b=2"}));
    // Changing a line in place could break the order, so a sorted list refuses it.
    EXPECT_THROW(sorted.SetValue("a", "9"), EStringListError);
    EXPECT_EQ(Lines(sorted), (std::vector<AnsiString>{"a=1", "b=2"}));
}

TEST(TStringList, CommaTextQuotesWhatWouldNotReadBack) {
    const struct {
        std::vector<AnsiString> lines;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{"a", "b"}, "a,b"},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"a b"}, "\"a b\""},
        {{"a,b"}, "\"a,b\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"x\"y", "z"}, "\"x\"\"y\",z"},
        {{"\xAF\xF3\xB3w"}, "\xAF\xF3\xB3w"},  // Windows-1250 letters need no quotes
    };
    TStringList list;
    for (const auto& testCase : cases) {
        Fill(list, testCase.lines);
        // Each case runs both ways. A single empty line is written as a pair of quotes, since an
        // empty text stands for a list without lines.
        EXPECT_EQ(list.CommaText(), testCase.text);
        list.SetCommaText(testCase.text);
        EXPECT_EQ(Lines(list), testCase.lines) << testCase.text;
    }
}

TEST(TStringList, CommaTextReadingRules) {
    const struct {
        const char* text;
        std::vector<AnsiString> lines;
    } cases[] = {
        {"a, b", {"a", "b"}},       {"  a b  ", {"a", "b"}},  // blanks separate too
        {"a,", {"a", ""}},          {",a", {"", "a"}},        {"a, ", {"a"}}, {"\"a b\" , c", {"a b", "c"}},
        {"\"open", {"open"}},  // an unclosed quote runs to the end
        {"\"ab\"cd", {"ab", "cd"}}, {"a,,b", {"a", "", "b"}},
    };
    TStringList list;
    for (const auto& testCase : cases) {
        // A comma at the very end adds an empty line, but not when a blank follows it. A closing
        // quote ends its item even without a separator, so "ab"cd gives two lines.
        list.SetCommaText(testCase.text);
        EXPECT_EQ(Lines(list), testCase.lines) << testCase.text;
    }
}

// Empty items between blank delimiters would run together with them.
TEST(TStringList, DelimitedTextWithABlankDelimiterKeepsEmptyItems) {
    for (char delimiter : {'\t', ' ', '\x0c'}) {
        // These delimiters cannot be seen in a message, so a failure shows their number.
        SCOPED_TRACE(static_cast<int>(delimiter));
        TStringList list;
        list.SetDelimiter(delimiter);
        // Empty items stand at the start, at the end and next to each other, the places where
        // blanks could be swallowed.
        for (const char* item : {"", "a", "", "", "b c", ""}) list.Add(item);
        TStringList back;
        back.SetDelimiter(delimiter);
        back.SetDelimitedText(list.DelimitedText());
        EXPECT_TRUE(back.Equals(&list)) << list.DelimitedText();
    }
}

TEST(TStringList, DelimitedTextUsesItsOwnDelimiterAndQuote) {
    TStringList list;
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    Fill(list, {"a,b", "it's", "c d"});
    // A comma needs no quotes here, because it is not the delimiter. The quote character within a
    // text is doubled.
    EXPECT_EQ(list.DelimitedText(), "a,b;'it''s';'c d'");
    // CommaText keeps to the comma and the double quote whatever the list is set to, so different
    // items get quoted. The list's own delimiter is still in force after that.
    EXPECT_EQ(list.CommaText(), "\"a,b\",it's,\"c d\"");
    list.SetDelimitedText("x;'y;z'");
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"x", "y;z"}));
    EXPECT_EQ(list.Delimiter(), ';');
}

TEST(TStringList, SortedListKeepsOrderAndAppliesDuplicates) {
    TStringList list;
    list.SetSorted(true);
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("c"), 1);
    // Add returns the place where the line ended up, which in a sorted list need not be the end.
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("B"), 1);  // dupIgnore, case ignored: the line already there
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"a", "b", "c"}));
    int index = -1;
    EXPECT_TRUE(list.Find("C", index));
    EXPECT_EQ(index, 2);
    // On a miss Find gives the place where the line would go: "bb" belongs before "c", at 2.
    EXPECT_FALSE(list.Find("bb", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf("A"), 0);
    EXPECT_EQ(list.IndexOf("d"), -1);

    list.SetDuplicates(dupError);
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Add("a"); }), u"String list does not allow duplicates");
    list.SetDuplicates(dupAccept);
    list.Add("b");
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"a", "b", "b", "c"}));
    EXPECT_TRUE(list.Find("b", index));
    EXPECT_EQ(index, 1);  // the first of equal lines

    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto* call : {+[](TStringList& l) { l.Insert(0, "z"); }, +[](TStringList& l) { l.Put(0, "z"); },
                       +[](TStringList& l) { l.Move(0, 1); }})
        EXPECT_EQ(MessageOf<EStringListError>([&] { call(list); }), u"Operation not allowed on sorted list");
    EXPECT_EQ(list.Count(), 4);

    // From here "B" differs from "b", so dupIgnore no longer drops it. The two equal lines
    // accepted earlier remain.
    list.SetCaseSensitive(true);
    list.SetDuplicates(dupIgnore);
    list.Add("B");
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"a", "b", "b", "B", "c"}));  // lower case first
}

TEST(TStringList, SortUsesThePolishCollation) {
    TStringList list;
    Fill(list, {"b", Ansi("ą"), "a", Ansi("ć"), "C", Ansi("Ż"), "z"});
    list.Sort();
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"a", Ansi("ą"), "b", "C", Ansi("ć"), "z", Ansi("Ż")}));
    // The comparison gets two positions in the list, not the texts, and has to look the lines up
    // itself. This one puts longer lines first.
    list.CustomSort([](TStringList* l, int i, int j) {
        return static_cast<int>(l->Strings(j).size()) - static_cast<int>(l->Strings(i).size());
    });
    EXPECT_EQ(list.Count(), 7);

    // A comparison that contradicts itself must not run off the list.
    TStringList many;
    // Only seven different texts among 200 lines, so the sort compares many equal ones.
    for (int i = 0; i < 200; ++i) many.Add(std::to_string(i % 7));
    many.CustomSort([](TStringList*, int, int) { return -1; });
    many.CustomSort([](TStringList*, int, int) { return 1; });
    EXPECT_EQ(many.Count(), 200);
}

TEST(TStringList, IndexOfIgnoresCaseOfPolishLettersUnlessCaseSensitive) {
    TStringList list;
    Fill(list, {"kot", Ansi("żółw"), Ansi("Łódź")});
    // Case is ignored beyond the ASCII letters too, but the marks on the letters count: "zolw" is
    // not found.
    EXPECT_EQ(list.IndexOf(Ansi("ŻÓŁW")), 1);
    EXPECT_EQ(list.IndexOf(Ansi("łÓdŹ")), 2);
    EXPECT_EQ(list.IndexOf(Ansi("zolw")), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(Ansi("ŻÓŁW")), -1);
    EXPECT_EQ(list.IndexOf(Ansi("żółw")), 1);
}

class TCounted : public TObject {
    BRL_CLASS(TCounted, TObject)
    explicit TCounted(int& freed) : FFreed(freed) {}
    // The only trace of the object after it is gone, so the counter has to outlive it.
    ~TCounted() override { ++FFreed; }
    int& FFreed;
};

TEST(TStringList, OwnedObjectsAreFreedWithTheirLines) {
    int freed = 0;
    {
        // The argument makes the list own its objects and free them with their lines.
        TStringList list(true);
        for (const char* s : {"a", "b", "c", "d"}) list.AddObject(s, new TCounted(freed));
        TObject* first = list.Objects(0);
        // An object travels with its line and nothing is freed on the way. Move gives b, c, d, a
        // and Exchange gives c, b, d, a, so the first object is now at 3.
        list.Move(0, 3);
        list.Exchange(0, 1);
        EXPECT_EQ(freed, 0);
        EXPECT_EQ(list.Objects(3), first);
        list.Delete(3);
        EXPECT_EQ(freed, 1);
        list.Clear();
        EXPECT_EQ(freed, 4);
        // Left in the list on purpose: the fifth object is freed by the list's destructor at the
        // end of the block.
        list.AddObject("e", new TCounted(freed));
    }
    EXPECT_EQ(freed, 5);

    int kept = 0;
    // Lives on the stack, so a list that deleted it would break the test. Without ownership
    // neither Delete nor the list's destructor may touch it.
    TCounted object(kept);
    {
        TStringList list;
        list.AddObject("x", &object);
        list.Delete(0);
        list.AddObject("y", &object);
    }
    EXPECT_EQ(kept, 0);
}

TEST(TStringList, ChangeEventsWaitForTheUpdateBlock) {
    TStringList list;
    int changing = 0, changed = 0;
    TObject* sender = nullptr;
    list.OnChanging = [&](TObject*) { ++changing; };
    list.OnChange = [&](TObject* s) {
        ++changed;
        sender = s;
    };
    list.Add("a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(sender, &list);
    // Two edits inside the block raise each event once.
    list.BeginUpdate();
    list.Add("b");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    // Replacing the whole text clears and adds several lines but counts as one change, and so does
    // SetCommaText.
    list.SetText("x\ny\nz");
    list.SetCommaText("p,q");
    EXPECT_EQ(changed, 4);
    list.EndUpdate();  // unmatched: ignored
    // Shows that the extra EndUpdate did not upset the counting: a plain Add still raises its
    // event at once.
    list.Add("c");
    EXPECT_EQ(changed, 5);
}

TEST(TStringList, IndexErrorsAssignAndEquals) {
    TStringList list;
    Fill(list, {"a", "b"});
    for (auto* call : {+[](TStringList& l) { l.Strings(2); }, +[](TStringList& l) { l.Objects(-1); },
                       +[](TStringList& l) { l.Delete(2); }, +[](TStringList& l) { l.Insert(3, "x"); },
                       +[](TStringList& l) { l.Exchange(0, 2); }})
        EXPECT_THROW(call(list), EStringListError);
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Strings(2); }), u"List index out of bounds (2)");

    TStringList copy;
    copy.Add("old");
    list.SetDelimiter(';');
    // The list's own address serves only as a recognisable object. Neither list owns its objects,
    // so nothing tries to free it.
    list.PutObject(1, &list);
    copy.Assign(&list);
    EXPECT_TRUE(copy.Equals(&list));
    EXPECT_EQ(copy.Objects(1), &list);
    EXPECT_EQ(copy.Delimiter(), ';');
    copy.Put(0, "A");
    EXPECT_FALSE(copy.Equals(&list));  // case counts
    TPersistent stranger;
    EXPECT_THROW(copy.Assign(&stranger), EConvertError);
}

// ---- files ----

class TStringListFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "classes-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // buffer it may write to, and the name is taken from there afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    std::string ReadBytes(const std::filesystem::path& path) {
        // Binary mode keeps the line breaks as they are in the file, since the tests compare them
        // byte by byte.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t FileCount() { return std::distance(std::filesystem::directory_iterator(FDir), {}); }
    // The list takes file names in Windows-1250, so the folder's UTF-8 path is converted as well
    // as the name.
    AnsiString AnsiPath(const char* utf8Name) { return Utf8ToAnsi(FDir.string()) + "/" + Ansi(utf8Name); }

    std::filesystem::path FDir;
};

TEST_F(TStringListFile, SaveAndLoadRoundTripBytesUnderAPolishName) {
    TStringList list;
    Fill(list, {Ansi("zażółć gęślą"), "", "koniec"});
    const AnsiString name = AnsiPath("jaźń.txt");
    list.SaveToFile(name);
    const std::filesystem::path onDisk = FDir / "jaźń.txt";  // the system call got UTF-8
    // Only the name is converted for the system. The contents stay in Windows-1250, with the break
    // after the last line included.
    EXPECT_EQ(ReadBytes(onDisk), Ansi("zażółć gęślą") + "\r\n\r\nkoniec\r\n");
    EXPECT_EQ(FileCount(), 1u);  // no temporary left behind

    TStringList loaded;
    loaded.LoadFromFile(name);
    EXPECT_TRUE(loaded.Equals(&list));

    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before it is loaded.
    std::ofstream(onDisk, std::ios::binary) << "a\nb\rc";
    loaded.LoadFromFile(name);
    EXPECT_EQ(Lines(loaded), (std::vector<AnsiString>{"a", "b", "c"}));
}

TEST_F(TStringListFile, SavingReplacesAFileAndKeepsItsPermissions) {
    const std::filesystem::path path = FDir / "secret.txt";
    std::ofstream(path) << "old";
    ::chmod(path.c_str(), 0600);
    TStringList list;
    list.Add("new");
    list.SaveToFile(AnsiPath("secret.txt"));
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask leaves only the permission bits. A replacement made as a new file would not have
    // them by itself, so saving has to carry them over.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(TStringListFile, FailuresRaiseAndLeaveNothingBehind) {
    TStringList list;
    list.Add("x");
    EXPECT_THROW(list.LoadFromFile(AnsiPath("missing.txt")), EFOpenError);
    // The list keeps its line when the file cannot be opened.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_THROW(list.LoadFromFile(AnsiPath("")), EFOpenError);  // a folder
    // The folder "no" does not exist and saving does not create it.
    const std::u16string message = MessageOf<EFCreateError>([&] { list.SaveToFile(AnsiPath("no/such.txt")); });
    EXPECT_NE(message.find(u"Cannot create file"), std::u16string::npos);
    // Neither the target nor a temporary file may remain after the failures.
    EXPECT_EQ(FileCount(), 0u);
}

}  // namespace
