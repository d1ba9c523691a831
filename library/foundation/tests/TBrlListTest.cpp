/*
 * Drives the Brl lists, sets and indexes through fixed cases and long random runs, and checks
 * their answers against values worked out by hand or against a standard container given the same
 * operations. The random tests share one shape: draw an operation, apply it to both sides, then
 * compare the count and a few queries before the next draw, so a failure points at the operation
 * that caused it. Generators are seeded with constants, often plus the block size, so a run
 * repeats with the same standard library. Position arguments often fall outside the valid range on
 * purpose, because clamping or refusing them is part of the behaviour being pinned. The last tests
 * cover bursts of reads between changes and how lookup time grows with size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "library/foundation/TBrlList.h"
#include "platform/testsupport/GrowthRatio.h"

namespace {

// Makes a recognisable pointer out of a small number. These pointers are only stored and compared,
// never dereferenced, so no objects have to exist behind them.
void* P(std::intptr_t value) { return reinterpret_cast<void*>(value); }

// Reads a container through GetCount and GetValues alone, so it serves both the integer list and
// the integer set, and the result shows the order in which the container reports its values.
template <class Set>
std::vector<int> Values(const Set& set) {
    std::vector<int> values;
    for (int i = 0; i < set.GetCount(); ++i) values.push_back(set.GetValues(i));
    return values;
}

// Adds the values in the order given, so a caller can pass {7, 3} and rely on the set itself to
// sort them.
TBrlSetOfIntegers MakeSet(std::initializer_list<int> values) {
    TBrlSetOfIntegers set(100);
    for (int v : values) set.Add(v);
    return set;
}

// ---------------------------------------------------------------- TBrlList

TEST(TBrlList, InsertClampsTheIndex) {
    // Each case starts from the items 1, 2, 3. The upper limit for Insert is the count, not the
    // last index: 17 becomes 3 and the new item goes behind the 3, while -4 becomes 0.
    const struct {
        int index;
        int result;
        std::vector<std::intptr_t> after;
    } cases[] = {
        {0, 0, {9, 1, 2, 3}}, {2, 2, {1, 2, 9, 3}}, {3, 3, {1, 2, 3, 9}}, {17, 3, {1, 2, 3, 9}}, {-4, 0, {9, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        TBrlList list(100);
        // Add returns the position of the new item, so value 1 lands at 0 and value 3 at 2.
        for (int v = 1; v <= 3; ++v) EXPECT_EQ(list.Add(P(v)), v - 1);
        EXPECT_EQ(list.Insert(c.index, P(9)), c.result) << c.index;
        std::vector<std::intptr_t> items;
        for (int i = 0; i < list.GetCount(); ++i) items.push_back(reinterpret_cast<std::intptr_t>(list.GetItems(i)));
        EXPECT_EQ(items, c.after) << c.index;
    }
    // In an empty list each of these indexes comes down to 0, the only place there is.
    for (int index : {-3, 0, 5}) {
        TBrlList empty(100);
        EXPECT_EQ(empty.Insert(index, P(4)), 0);
        EXPECT_EQ(empty.GetItems(0), P(4));
    }
}

TEST(TBrlList, DeleteHookSeesEveryDroppedPointer) {
    // Declared outside the inner block because the list's destructor still calls the hook, which
    // writes here. The vector must outlive the list.
    std::vector<std::intptr_t> seen;
    {
        TBrlList list(3);
        list.OnDeleteData = [&](TBrlList* sender, void* data) {
            EXPECT_EQ(sender, &list);
            seen.push_back(reinterpret_cast<std::intptr_t>(data));
        };
        // Eight items with a block size of 3, so the deletions below work on a list longer than
        // one block size.
        for (int v = 1; v <= 8; ++v) list.Add(P(v));
        // Values start at 1, so position 2 holds the 3.
        list.Delete(2);
        EXPECT_EQ(seen, std::vector<std::intptr_t>{3});
        list.Delete(50);  // clamped to the last item
        EXPECT_EQ(seen, (std::vector<std::intptr_t>{3, 8}));
        seen.clear();
        list.Clear();
        // Clear reports the remaining pointers from the last to the first, the same order the
        // destructor keeps below.
        EXPECT_EQ(seen, (std::vector<std::intptr_t>{7, 6, 5, 4, 2, 1}));
        EXPECT_TRUE(list.GetIsEmpty());
        // The list is already empty here. The call must leave it usable, as the two additions that
        // follow show.
        list.Delete(0);
        seen.clear();
        list.Add(P(20));
        list.Add(P(21));
    }
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{21, 20}));  // the destructor, last first
}

TEST(TBrlList, ExchangeSwapsTwoItems) {
    TBrlList list(2);
    for (int v = 0; v < 6; ++v) list.Add(P(v));
    // The items 0 1 2 3 4 5 become 0 4 2 3 1 5. The next call clamps 9 to 5 and -2 to 0, which
    // swaps the two ends and gives 5 4 2 3 1 0.
    list.Exchange(1, 4);
    list.Exchange(9, -2);  // clamped: last and first
    std::vector<std::intptr_t> items;
    for (int i = 0; i < list.GetCount(); ++i) items.push_back(reinterpret_cast<std::intptr_t>(list.GetItems(i)));
    EXPECT_EQ(items, (std::vector<std::intptr_t>{5, 4, 2, 3, 1, 0}));
    // Reading clamps as well: -1 gives the first item, which is now 5, and 99 the last, now 0.
    EXPECT_EQ(list.GetItems(-1), P(5));
    EXPECT_EQ(list.GetItems(99), P(0));
}

// ---------------------------------------------------------------- TBrlListOfIntegers

TEST(TBrlListOfIntegers, FollowsAVectorModel) {
    // The same run is repeated with very small blocks and with large ones, since results must not
    // depend on the block size.
    for (int blockSize : {2, 5, 100}) {
        SCOPED_TRACE(blockSize);
        TBrlListOfIntegers list(blockSize);
        std::vector<int> model;
        std::mt19937 rng(31 + blockSize);
        // Captures the generator by reference, so each draw moves the one shared sequence on. A
        // copy would hand out the same number again and again.
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        for (int op = 0; op < 6000; ++op) {
            const int size = static_cast<int>(model.size());
            const int kind = pick(0, 9);
            const int value = pick(INT_MIN, INT_MAX);
            // Reaches two places past either end, so clamping is exercised throughout the run.
            const int index = pick(-2, size + 2);
            // The position that Delete, SetValues and GetValues should settle on. The empty case
            // is split off because std::clamp is undefined when its upper bound, here -1, lies
            // below the lower one.
            const int clamped = size == 0 ? 0 : std::clamp(index, 0, size - 1);
            if (kind < 3) {
                ASSERT_EQ(list.Add(value), size);
                model.push_back(value);
            } else if (kind < 6) {
                // Insert may also land behind the last item. With size 3, an index of 3, 4 or 5
                // exceeds the clamped 2 and gives 3, while -2 is below the clamped 0 and gives 0.
                const int at = index > clamped ? size : clamped;
                ASSERT_EQ(list.Insert(index, value), at);
                model.insert(model.begin() + at, value);
            } else if (kind < 8) {
                list.Delete(index);
                // Deleting from an empty list must change nothing, so the model is left alone in
                // that case.
                if (size > 0) model.erase(model.begin() + clamped);
            } else if (size > 0) {
                list.SetValues(index, value);
                model[clamped] = value;
                // Reads back with the raw index, not the clamped one, so the getter and the setter
                // must clamp alike.
                ASSERT_EQ(list.GetValues(index), value);
            }
            ASSERT_EQ(list.GetCount(), static_cast<int>(model.size()));
        }
        EXPECT_EQ(Values(list), model);
    }
}

TEST(TBrlListOfIntegers, AddListAndCopyList) {
    TBrlListOfIntegers a(3);
    TBrlListOfIntegers b(100);
    for (int v : {0, -1, 7}) a.Add(v);
    b.Add(5);
    b.AddList(a);
    EXPECT_EQ(Values(b), (std::vector<int>{5, 0, -1, 7}));
    // CopyList replaces what was there: the 5 is gone, where AddList had kept it in front.
    b.CopyList(a);
    EXPECT_EQ(Values(b), (std::vector<int>{0, -1, 7}));
    // Source and target are the same list. Only the three items present at the start may be
    // appended; a loop that followed the growing count would not end.
    a.AddList(a);
    EXPECT_EQ(Values(a), (std::vector<int>{0, -1, 7, 0, -1, 7}));
    // Copying a list onto itself must keep the contents, so the target cannot simply be emptied
    // before the source is read.
    a.CopyList(a);
    EXPECT_EQ(Values(a), (std::vector<int>{0, -1, 7, 0, -1, 7}));
}

// ---------------------------------------------------------------- TBrlSetOfIntegers

std::vector<int> Members(const std::set<int>& model) { return {model.begin(), model.end()}; }

// Checks every query of the set against the model, with or without a table.
void ExpectQueriesMatch(const TBrlSetOfIntegers& set, const std::set<int>& model, int probe) {
    const auto it = model.find(probe);
    // The index of a member is its rank in ascending order, counted here by walking the model from
    // its start.
    const int expectedIndex = it == model.end() ? -1 : static_cast<int>(std::distance(model.begin(), it));
    EXPECT_EQ(set.Contains(probe), it != model.end()) << probe;
    EXPECT_EQ(set.IndexOf(probe), expectedIndex) << probe;

    // GetNext takes its argument as the starting point and overwrites it with the answer. The
    // search is strict, hence upper_bound: in {3, 7} a start of 3 gives 7. When nothing greater
    // exists the argument must stay as it was.
    int next = probe;
    const auto upper = model.upper_bound(probe);
    EXPECT_EQ(set.GetNext(next), upper != model.end()) << probe;
    EXPECT_EQ(next, upper != model.end() ? *upper : probe) << probe;

    // The mirror case: the member just before lower_bound is the greatest one strictly below the
    // probe, whether or not the probe itself is present.
    int previous = probe;
    const auto lower = model.lower_bound(probe);
    const bool hasPrevious = lower != model.begin();
    EXPECT_EQ(set.GetPrevious(previous), hasPrevious) << probe;
    EXPECT_EQ(previous, hasPrevious ? *std::prev(lower) : probe) << probe;

    // A starting value no test set reaches, so an empty set can be seen to leave both arguments
    // untouched.
    int first = 12345;
    int last = 12345;
    EXPECT_EQ(set.GetFirst(first), !model.empty());
    EXPECT_EQ(set.GetLast(last), !model.empty());
    EXPECT_EQ(first, model.empty() ? 12345 : *model.begin());
    EXPECT_EQ(last, model.empty() ? 12345 : *model.rbegin());
}

TEST(TBrlSetOfIntegers, FollowsAStdSetModel) {
    for (int blockSize : {2, 3, 5, 100}) {
        SCOPED_TRACE(blockSize);
        TBrlSetOfIntegers set(blockSize);
        std::set<int> model;
        std::mt19937 rng(1000 + blockSize);
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        for (int op = 0; op < 8000; ++op) {
            // Phases of 1000 operations alternate. Growing phases add in five draws of ten and
            // remove in two; the others add in two and remove in five. The set therefore fills and
            // thins out several times in a run.
            const bool growing = (op / 1000) % 2 == 0;
            const int value = pick(-600, 600);
            const int kind = pick(0, 9);
            if (kind < (growing ? 5 : 2)) {
                set.Add(value);
                model.insert(value);
            } else if (kind < 7) {
                set.Remove(value);
                model.erase(value);
            } else if (kind < 8 && !model.empty()) {
                // Kind 7 deletes by position. With an empty model it falls through to the next
                // branch and builds the table instead.
                const int index = pick(-2, static_cast<int>(model.size()) + 2);
                const int clamped = std::clamp(index, 0, static_cast<int>(model.size()) - 1);
                // The member has to be looked up before the deletion, since std::set erases by
                // value and the position means something else afterwards.
                const int member = *std::next(model.begin(), clamped);
                ASSERT_EQ(set.GetValues(index), member);
                set.Delete(index);
                model.erase(member);
            } else if (kind < 9) {
                // Kind 9 does nothing at all, so a table built here can survive into later rounds
                // and the queries run both with and without one.
                set.BuildTab();
            }
            ASSERT_EQ(set.GetCount(), static_cast<int>(model.size()));
            ExpectQueriesMatch(set, model, pick(-605, 605));
            // The helper uses EXPECT, which does not stop the test. Leaving after the first bad
            // operation keeps thousands of follow-on failures out of the log.
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_EQ(Values(set), Members(model));
    }
}

TEST(TBrlSetOfIntegers, NextAndPreviousOfASmallSet) {
    // Both searches start from value. Where one finds nothing, the expected result is that same
    // value, as an unsuccessful search leaves its argument alone. The 5 is not a member, which
    // shows that the start need not be one.
    const struct {
        int value;
        bool nextFound;
        int next;
        bool previousFound;
        int previous;
    } cases[] = {
        {3, true, 7, false, 3},
        {7, false, 7, true, 3},
        {5, true, 7, true, 3},
        {-50, true, 3, false, -50},
        {50, false, 50, true, 7},
        {INT_MAX, false, INT_MAX, true, 7},
        {INT_MIN, true, 3, false, INT_MIN},
    };
    for (bool withTab : {false, true}) {
        TBrlSetOfIntegers set = MakeSet({7, 3});
        if (withTab) set.BuildTab();
        for (const auto& c : cases) {
            int next = c.value;
            int previous = c.value;
            EXPECT_EQ(set.GetNext(next), c.nextFound) << c.value << " tab " << withTab;
            EXPECT_EQ(next, c.next) << c.value << " tab " << withTab;
            EXPECT_EQ(set.GetPrevious(previous), c.previousFound) << c.value << " tab " << withTab;
            EXPECT_EQ(previous, c.previous) << c.value << " tab " << withTab;
        }
    }
    // The wrapped probes must not come back round to the other end.
    TBrlSetOfIntegers extremes = MakeSet({INT_MIN, INT_MAX});
    // One more than INT_MAX would wrap to INT_MIN, which is a member here, so a search for "value
    // plus one" would wrongly report a hit. The same holds downwards from INT_MIN.
    int v = INT_MAX;
    EXPECT_FALSE(extremes.GetNext(v));
    v = INT_MIN;
    EXPECT_FALSE(extremes.GetPrevious(v));
    TBrlSetOfIntegers empty(100);
    v = 4;
    EXPECT_FALSE(empty.GetNext(v));
    EXPECT_FALSE(empty.GetPrevious(v));
    EXPECT_FALSE(empty.GetFirst(v));
    EXPECT_FALSE(empty.GetLast(v));
    // None of the four failed calls may have written to the argument.
    EXPECT_EQ(v, 4);
}

TEST(TBrlSetOfIntegers, LookupTableLivesUntilTheNextChange) {
    // Starts away from -1, so the checks prove that the call itself wrote the -1.
    int index = 99;
    TBrlSetOfIntegers single = MakeSet({4});
    single.BuildTab();
    EXPECT_EQ(single.FindPositionInTab(index, 4), -1);  // one value gets no table
    EXPECT_EQ(index, -1);

    TBrlSetOfIntegers set = MakeSet({9, 1, 5});
    set.BuildTab();
    // A result of 0 means found, with the position in index: sorted, the set is 1, 5, 9, so 5 sits
    // at 1.
    EXPECT_EQ(set.FindPositionInTab(index, 5), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(set.IndexOf(5), 1);
    EXPECT_EQ(set.IndexOf(6), -1);
    set.Add(5);  // present already, yet the table goes
    // Without a table both the result and the index are -1. With a table a result of -1 can occur
    // too, but then the index is a real position, so the index is what tells the two apart.
    EXPECT_EQ(set.FindPositionInTab(index, 5), -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(set.IndexOf(5), 1);
    EXPECT_EQ(set.IndexOf(6), -1);

    // Reports whether a change discards the table. The probe 1 is the first member, so a surviving
    // table would answer 0 with index 0. The parameter is a plain function pointer, so the lambdas
    // passed in cannot capture anything.
    const auto dropsTable = [](void (*change)(TBrlSetOfIntegers&)) {
        TBrlSetOfIntegers s = MakeSet({1, 5, 9});
        s.BuildTab();
        change(s);
        int i = 0;
        return s.FindPositionInTab(i, 1) == -1 && i == -1;
    };
    // Several of these calls change no member: 42 is absent, the added and removed sets are empty,
    // and the last copies a set onto itself. The table has to go all the same.
    EXPECT_TRUE(dropsTable([](TBrlSetOfIntegers& s) { s.Remove(42); }));
    EXPECT_TRUE(dropsTable([](TBrlSetOfIntegers& s) { s.Delete(0); }));
    EXPECT_TRUE(dropsTable([](TBrlSetOfIntegers& s) { s.Clear(); }));
    EXPECT_TRUE(dropsTable([](TBrlSetOfIntegers& s) { s.AddSet(TBrlSetOfIntegers(100)); }));
    EXPECT_TRUE(dropsTable([](TBrlSetOfIntegers& s) { s.RemoveSet(TBrlSetOfIntegers(100)); }));
    EXPECT_TRUE(dropsTable([](TBrlSetOfIntegers& s) { s.CopySet(s); }));
    // The counter-check: BuildTab leaves a table standing, so the helper is able to answer false.
    EXPECT_FALSE(dropsTable([](TBrlSetOfIntegers& s) { s.BuildTab(); }));
}

// Every table size up to a few hundred, every probe: found, insert before the
// smallest greater value, or insert after the greatest smaller one.
TEST(TBrlSetOfIntegers, FindPositionInTabAnswersForEveryProbe) {
    // Starts at 2 because a single value gets no table. The members are 0, 2, 4 and so on, so the
    // member at a position is twice that position and each odd probe is absent.
    for (int n = 2; n <= 300; ++n) {
        TBrlSetOfIntegers set(100);
        for (int i = 0; i < n; ++i) set.Add(2 * i);
        set.BuildTab();
        // Runs from below the smallest member to above the greatest, so both ends are covered.
        for (int probe = -2; probe <= 2 * n; ++probe) {
            int index = -7;
            const int result = set.FindPositionInTab(index, probe);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, n);
            const int entry = 2 * index;
            if (result == 0) {
                ASSERT_EQ(entry, probe) << n << " " << probe;
            } else if (result == 1) {
                ASSERT_GT(entry, probe) << n << " " << probe;
                // An absent probe may be answered from either side: with members 0, 2, 4, probe 3
                // may give 1 with index 2 or -1 with index 1. The strict comparison also catches a
                // member that was missed, since for probe 2 the entry before 4 is not below 2.
                ASSERT_TRUE(index == 0 || entry - 2 < probe) << n << " " << probe;
            } else {
                ASSERT_EQ(result, -1);
                ASSERT_LT(entry, probe) << n << " " << probe;
                ASSERT_TRUE(index == n - 1 || entry + 2 > probe) << n << " " << probe;
            }
        }
    }
}

TEST(TBrlSetOfIntegers, SetOperationsAndCopies) {
    TBrlSetOfIntegers a = MakeSet({1, 3, 5, 7});
    const TBrlSetOfIntegers b = MakeSet({3, 4, 7, 8});
    a.AddSet(b);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 4, 5, 7, 8}));
    // The 100 is not a member and is passed over without effect.
    a.RemoveSet(MakeSet({1, 4, 100}));
    EXPECT_EQ(Values(a), (std::vector<int>{3, 5, 7, 8}));
    a.CopySet(b);
    EXPECT_EQ(Values(a), Values(b));

    // A copy owns its values: the 0 added to the original afterwards must not show up in it.
    TBrlSetOfIntegers copy(a);
    a.Add(0);
    EXPECT_EQ(Values(copy), (std::vector<int>{3, 4, 7, 8}));

    // From here the set is its own argument. Adding or copying must leave it as it is, and
    // removing must empty it although the set being read shrinks during the work.
    a.AddSet(a);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 3, 4, 7, 8}));
    a.CopySet(a);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 3, 4, 7, 8}));
    a.RemoveSet(a);
    EXPECT_TRUE(a.GetIsEmpty());
}

// ---------------------------------------------------------------- TBrlSetOfCoords

using Pair = std::pair<int, int>;

// Ends on the first false from GetValues, which works only because this set refuses an index past
// the end. With a clamping getter the loop would never stop.
std::vector<Pair> Pairs(const TBrlSetOfCoords& set) {
    std::vector<Pair> pairs;
    int x;
    int y;
    for (int i = 0; set.GetValues(i, x, y); ++i) pairs.emplace_back(x, y);
    return pairs;
}

TEST(TBrlSetOfCoords, OrdersByXThenY) {
    TBrlSetOfCoords set(100);
    // Six additions give five members, as {2, 0} comes twice. INT_MIN and INT_MAX are included
    // because an order worked out by subtracting coordinates would overflow on them.
    for (const Pair& p : std::vector<Pair>{{2, 0}, {1, 9}, {-1, 3}, {1, -4}, {2, 0}, {INT_MIN, INT_MAX}})
        set.Add(p.first, p.second);
    EXPECT_EQ(Pairs(set), (std::vector<Pair>{{INT_MIN, INT_MAX}, {-1, 3}, {1, -4}, {1, 9}, {2, 0}}));
    EXPECT_EQ(set.IndexOf(1, 9), 3);
    EXPECT_EQ(set.IndexOf(1, 8), -1);
    EXPECT_TRUE(set.Contains(-1, 3));
    EXPECT_FALSE(set.Contains(3, -1));
}

TEST(TBrlSetOfCoords, GetValuesDoesNotClamp) {
    TBrlSetOfCoords set(100);
    set.Add(4, 5);
    int x = 11;
    int y = 12;
    // Unlike the integer set, this one returns false for a position outside the range and leaves x
    // and y alone.
    EXPECT_FALSE(set.GetValues(-1, x, y));
    EXPECT_FALSE(set.GetValues(1, x, y));
    EXPECT_EQ(Pair(x, y), Pair(11, 12));
    // Deletion follows the same rule: positions outside the range are ignored, so the single pair
    // survives both calls.
    set.Delete(1);
    set.Delete(-1);
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_TRUE(set.GetFirst(x, y));
    EXPECT_EQ(Pair(x, y), Pair(4, 5));
    set.Delete(0);
    EXPECT_FALSE(set.GetFirst(x, y));
    EXPECT_FALSE(set.GetLast(x, y));
}

TEST(TBrlSetOfCoords, FollowsAStdSetModel) {
    for (int blockSize : {2, 5, 100}) {
        SCOPED_TRACE(blockSize);
        TBrlSetOfCoords set(blockSize);
        std::set<Pair> model;
        std::mt19937 rng(5 + blockSize);
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        // Each coordinate has only 15 possible values, the two int limits and -6 to 6. With so few
        // pairs, repeated additions and removals of present pairs come up often.
        auto coordinate = [&] {
            const int k = pick(0, 12);
            return k == 0 ? INT_MIN : (k == 1 ? INT_MAX : pick(-6, 6));
        };
        for (int op = 0; op < 5000; ++op) {
            const Pair p(coordinate(), coordinate());
            const int kind = pick(0, 9);
            // The additions take six draws of ten in one phase of 800 operations and two in the
            // next, so the set grows and shrinks in turn.
            if (kind < ((op / 800) % 2 == 0 ? 6 : 2)) {
                set.Add(p.first, p.second);
                model.insert(p);
            } else if (kind < 9) {
                set.Remove(p.first, p.second);
                model.erase(p);
            } else if (!model.empty()) {
                // Stays within the range, as this Delete ignores other positions and the model
                // would then lose a pair the set kept.
                const int index = pick(0, static_cast<int>(model.size()) - 1);
                set.Delete(index);
                model.erase(std::next(model.begin(), index));
            }
            ASSERT_EQ(set.GetCount(), static_cast<int>(model.size()));

            // Drawn apart from p, so the queries also ask about pairs the last operation did not
            // touch.
            const Pair q(coordinate(), coordinate());
            const auto it = model.find(q);
            ASSERT_EQ(set.IndexOf(q.first, q.second),
                      it == model.end() ? -1 : static_cast<int>(std::distance(model.begin(), it)));
            int x = q.first;
            int y = q.second;
            const auto upper = model.upper_bound(q);
            ASSERT_EQ(set.GetNext(x, y), upper != model.end()) << q.first << "," << q.second;
            ASSERT_EQ(Pair(x, y), upper != model.end() ? *upper : q);
            // GetNext may have overwritten both variables, so the start is restored before
            // searching the other way.
            x = q.first;
            y = q.second;
            const auto lower = model.lower_bound(q);
            ASSERT_EQ(set.GetPrevious(x, y), lower != model.begin()) << q.first << "," << q.second;
            ASSERT_EQ(Pair(x, y), lower != model.begin() ? *std::prev(lower) : q);
        }
        EXPECT_EQ(Pairs(set), std::vector<Pair>(model.begin(), model.end()));
    }
}

TEST(TBrlSetOfCoords, ExtractAndAddByOneCoordinate) {
    TBrlSetOfCoords set(100);
    set.Add(1, 0);
    set.Add(2, 0);
    set.Add(2, 5);
    // The 77 must disappear: extracting replaces the target's contents. The pairs with y equal to
    // 0 are (1, 0) and (2, 0), so x gives {1, 2}, and the return value is their number.
    TBrlSetOfIntegers xs = MakeSet({77});
    EXPECT_EQ(set.ExtractSetOfX(xs, 0), 2);
    EXPECT_EQ(Values(xs), (std::vector<int>{1, 2}));
    TBrlSetOfIntegers ys = MakeSet({77});
    EXPECT_EQ(set.ExtractSetOfY(2, ys), 2);
    EXPECT_EQ(Values(ys), (std::vector<int>{0, 5}));
    // No pair has x equal to 3. The count is 0 and the target is emptied, not left with the
    // earlier {0, 5}.
    EXPECT_EQ(set.ExtractSetOfY(3, ys), 0);
    EXPECT_TRUE(ys.GetIsEmpty());

    TBrlSetOfCoords grid(3);
    grid.AddSetOfX(MakeSet({3, 1}), 7);
    // The first call made (1, 7) and (3, 7). This one brings (1, 7) again along with two new
    // pairs, so the grid ends up with four.
    grid.AddSetOfY(1, MakeSet({INT_MIN, 7, INT_MAX}));
    EXPECT_EQ(Pairs(grid), (std::vector<Pair>{{1, INT_MIN}, {1, 7}, {1, INT_MAX}, {3, 7}}));
    EXPECT_EQ(grid.ExtractSetOfY(1, ys), 3);

    TBrlSetOfCoords other(100);
    other.CopySet(grid);
    // The two sets share no pair, so nothing is removed here. The next two calls raise the count
    // from four to seven and bring it down to six.
    other.RemoveSet(set);
    other.AddSet(set);
    other.Remove(1, 7);
    EXPECT_EQ(Pairs(other), (std::vector<Pair>{{1, INT_MIN}, {1, 0}, {1, INT_MAX}, {2, 0}, {2, 5}, {3, 7}}));
    other.RemoveSet(other);
    EXPECT_TRUE(other.GetIsEmpty());
}

// ---------------------------------------------------------------- indexes

TEST(TBrlIntegerIndex, FollowsAStdMapModel) {
    for (int blockSize : {2, 5, 100}) {
        SCOPED_TRACE(blockSize);
        TBrlIntegerIndex index(blockSize);
        std::map<int, int> model;
        std::mt19937 rng(77 + blockSize);
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        for (int op = 0; op < 6000; ++op) {
            // One key in ten is INT_MIN or the number after it. The probes below never ask for
            // these, but they sort first and so shift the positions of the other keys.
            const int key = pick(0, 9) == 0 ? INT_MIN + pick(0, 1) : pick(-400, 400);
            const int value = pick(INT_MIN, INT_MAX);
            const int kind = pick(0, 9);
            if (kind < ((op / 1000) % 2 == 0 ? 6 : 2)) {
                index.Add(key, value);
                model.emplace(key, value);  // a present key keeps its value
            } else if (kind < 8) {
                index.Remove(key);
                model.erase(key);
            } else if (!model.empty()) {
                // In range by construction. Kind 8 then overwrites the value at that position and
                // kind 9 deletes the entry, with the model changed through the same iterator.
                const int at = pick(0, static_cast<int>(model.size()) - 1);
                auto it = std::next(model.begin(), at);
                ASSERT_EQ(index.GetKeys(at), it->first);
                ASSERT_EQ(index.GetPointers(at), it->second);
                if (kind == 8) {
                    index.SetPointers(at, value);
                    it->second = value;
                } else {
                    index.Delete(at);
                    model.erase(it);
                }
            }
            ASSERT_EQ(index.GetCount(), static_cast<int>(model.size()));
            const int probe = pick(-405, 405);
            const auto it = model.find(probe);
            // For an absent key the index writes -1 over this value. As -1 can also be a stored
            // value, the returned position is what decides whether the key was found.
            int found = 12345;
            ASSERT_EQ(index.IndexOf(probe, found),
                      it == model.end() ? -1 : static_cast<int>(std::distance(model.begin(), it)));
            ASSERT_EQ(found, it == model.end() ? -1 : it->second);
            ASSERT_EQ(index.Contains(probe, found), it != model.end());
        }
        int i = 0;
        for (const auto& [key, value] : model) {
            EXPECT_EQ(index.GetKeys(i), key);
            EXPECT_EQ(index.GetPointers(i), value);
            ++i;
        }
    }
}

TEST(TBrlPointerIndex, FollowsAStdMapModel) {
    for (int blockSize : {2, 5, 100}) {
        SCOPED_TRACE(blockSize);
        TBrlPointerIndex index(blockSize);
        std::map<int, void*> model;
        std::mt19937 rng(91 + blockSize);
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        for (int op = 0; op < 6000; ++op) {
            const int key = pick(-400, 400);
            // Starts at 1 so that no stored pointer is null, which leaves null to mean an absent
            // key in the check below.
            void* pointer = P(pick(1, 1 << 20));
            const int kind = pick(0, 9);
            if (kind < ((op / 1000) % 2 == 0 ? 6 : 2)) {
                index.Add(key, pointer);
                model.emplace(key, pointer);
            } else if (kind < 8) {
                index.Remove(key);
                model.erase(key);
            } else if (!model.empty()) {
                const int at = pick(0, static_cast<int>(model.size()) - 1);
                auto it = std::next(model.begin(), at);
                ASSERT_EQ(index.GetKeys(at), it->first);
                ASSERT_EQ(index.GetPointers(at), it->second);
                if (kind == 8) {
                    index.SetPointers(at, pointer);
                    it->second = pointer;
                } else {
                    index.Delete(at);
                    model.erase(it);
                }
            }
            // Comes up about once in 500 operations, some twelve times in a run, so refilling
            // after Clear is covered too.
            if (pick(0, 499) == 0) {
                index.Clear();
                model.clear();
            }
            ASSERT_EQ(index.GetCount(), static_cast<int>(model.size()));
            const int probe = pick(-405, 405);
            const auto it = model.find(probe);
            void* found = P(1);
            ASSERT_EQ(index.IndexOf(probe, &found),
                      it == model.end() ? -1 : static_cast<int>(std::distance(model.begin(), it)));
            ASSERT_EQ(found, it == model.end() ? nullptr : it->second);
            ASSERT_EQ(index.Contains(probe), it != model.end());
        }
    }
}

// Large containers read in bursts between changes answer from their own
// flat copy; every answer stays the model's, and a change in the middle of
// a burst is seen at once.
TEST(TBrlLookupCopies, BurstsOfReadsBetweenChangesAgreeWithTheModel) {
    std::mt19937 rng(7);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    TBrlSetOfIntegers set(10);
    TBrlPointerIndex index(10);
    std::set<int> setModel;
    std::map<int, void*> indexModel;
    for (int round = 0; round < 60; ++round) {
        // Up to 40 changes and then up to 400 reads. Either number can be 0, so bursts of changes
        // or of reads may also follow each other directly.
        for (int n = pick(0, 40); n > 0; --n) {
            const int value = pick(0, 3000);
            if (pick(0, 3) == 0) {
                set.Remove(value);
                setModel.erase(value);
                index.Remove(value);
                indexModel.erase(value);
            } else {
                set.Add(value);
                setModel.insert(value);
                // Set and index receive the same keys, so one model position serves both. The
                // pointer is derived from the key, and the plus one keeps key 0 from storing null.
                index.Add(value, P(value + 1));
                indexModel.emplace(value, P(value + 1));
            }
        }
        for (int reads = pick(0, 400); reads > 0; --reads) {
            const int probe = pick(-5, 3005);
            const auto found = setModel.find(probe);
            const int position =
                found == setModel.end() ? -1 : static_cast<int>(std::distance(setModel.begin(), found));
            ASSERT_EQ(set.Contains(probe), found != setModel.end()) << probe;
            ASSERT_EQ(set.IndexOf(probe), position) << probe;
            void* pointer = nullptr;
            ASSERT_EQ(index.IndexOf(probe, &pointer), position) << probe;
            ASSERT_EQ(pointer, found == setModel.end() ? nullptr : P(probe + 1));
            // With no members there is no position to read, and the clamp below would have an
            // upper bound of -1.
            if (setModel.empty()) continue;
            const int at = pick(-2, static_cast<int>(setModel.size()) + 1);
            const int clamped = std::clamp(at, 0, static_cast<int>(setModel.size()) - 1);
            ASSERT_EQ(set.GetValues(at), *std::next(setModel.begin(), clamped)) << at;
            ASSERT_EQ(index.GetKeys(at), *std::next(setModel.begin(), clamped)) << at;
            if (pick(0, 99) == 0) {
                // A pointer changed in place is read back through the copy.
                index.SetPointers(clamped, P(-1));
                ASSERT_EQ(index.GetPointers(clamped), P(-1));
                // Puts back the pointer that belongs to the key, because later reads expect each
                // pointer to be the key plus one.
                index.SetPointers(clamped, P(index.GetKeys(clamped) + 1));
            }
        }
        int tabIndex = 0;
        // However many reads came before, they must not leave behind the table that only BuildTab
        // makes.
        EXPECT_EQ(set.FindPositionInTab(tabIndex, 1), -1) << "no table the caller did not build";
        EXPECT_EQ(tabIndex, -1);
    }
    EXPECT_EQ(Values(set), std::vector<int>(setModel.begin(), setModel.end()));
}

// Lookups of a large container in an order of their own cost about the same
// per lookup at ten times the size. A walk through the blocks would grow
// with the size, about a hundredfold here; the halving search grows about
// twelvefold, and up to twenty where the larger copy no longer fits the
// processor's cache, so the bound sits between the two.
TEST(TBrlLookupCopies, ScatteredLookupsGrowWithTheirNumberOnly) {
    // Does the whole job for one size: it fills both containers, then makes two lookups per key.
    // It returns nothing because ASSERT_EQ leaves the function with a bare return.
    auto work = [](int size) {
        TBrlSetOfIntegers set(100);
        TBrlPointerIndex index(100);
        for (int i = 0; i < size; ++i) {
            set.Add(2 * i);
            index.Add(2 * i, P(i + 1));
        }
        long long found = 0;
        // A stride through the keys, so that every lookup lands far from
        // the one before.
        for (int i = 0, key = 0; i < size; ++i, key = (key + 7919 * 2) % (2 * size)) {
            // With size 10000 the keys run 0, 15838, 11676 and on. They stay even, so each lookup
            // must hit, and since 7919 shares no factor with either size, the stride visits each
            // key once.
            found += set.Contains(key);
            found += index.Contains(key);
        }
        ASSERT_EQ(found, 2LL * size);
    };
    // Ten times the keys means ten times the lookups. Halving takes about 14 steps for 10000 keys
    // and 17 for 100000, which makes roughly 10 * 17 / 14, or twelve; a walk through ten times the
    // blocks would make it a hundred.
    const testsupport::TGrowth growth = testsupport::MeasureGrowth(work, 10000, 100000);
    EXPECT_LT(growth.Ratio(), 40.0) << growth;
}

TEST(TBrlIndexes, AbsentKeysAndKeptValues) {
    TBrlIntegerIndex integers(100);
    integers.Add(5, 50);
    // A second Add for a present key is ignored, so the 50 stays.
    integers.Add(5, 51);
    int value = 0;
    EXPECT_EQ(integers.IndexOf(5, value), 0);
    EXPECT_EQ(value, 50);
    EXPECT_EQ(integers.IndexOf(6, value), -1);
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(integers.Contains(4, value));

    TBrlPointerIndex pointers(100);
    int object = 0;
    pointers.Add(5, &object);
    // Not even a null pointer replaces or clears the entry.
    pointers.Add(5, nullptr);
    // Starts as a valid address, so the null expected for key 6 must have been written by the
    // call.
    void* found = &value;
    EXPECT_EQ(pointers.IndexOf(5, &found), 0);
    EXPECT_EQ(found, &object);
    EXPECT_EQ(pointers.IndexOf(6, &found), -1);
    EXPECT_EQ(found, nullptr);
    // The output argument can be left out when only the position matters.
    EXPECT_EQ(pointers.IndexOf(6), -1);
    EXPECT_TRUE(pointers.Contains(5));
    pointers.Remove(5);
    EXPECT_TRUE(pointers.GetIsEmpty());
}

}  // namespace
