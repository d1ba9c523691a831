// Sorted insert and lookup of one million distinct integers, in random and in
// ascending order, in the library's sorted containers (block size 100, as
// every caller uses) against std::set and a sorted std::vector.
//
// The vector is filled by appending every value and sorting once: inserting
// each value at its lower_bound would cost O(n^2) moves for random input.
// Lookups search every inserted value once, in the same kind of order as the
// inserts (a second random permutation for the random case).
//
// Each row reports per_op: the time of one insert or one lookup. Insert rows
// include freeing the filled container, for every kind alike. Freed memory
// stays in the process, so that the page faults of fresh memory, slow on a
// virtual machine and the same for every container, do not hide the rest.
//
// Inserts and lookups also run as contenders in interleaved rounds after a
// warm-up, each checked to have kept or found every key: the ascending
// inserts of the four kinds, and the random lookups of the library's set
// with its tab against std::set and the sorted vector. The last line is the
// library set's lookup against the sorted vector, the fastest of the peers.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "library/data/bench/BenchRounds.h"
#include "library/foundation/TBrlList.h"

namespace {

constexpr int ItemCount = 1000000;
constexpr int BlockSize = 100;

enum class TOrder { Random, Ascending };

const std::vector<int>& Keys(TOrder order, unsigned seed) {
    static std::vector<int> ascending;
    static std::vector<int> random1;
    static std::vector<int> random2;
    if (ascending.empty()) {
        ascending.resize(ItemCount);
        // Spread the keys out so that they are not just positions.
        for (int i = 0; i < ItemCount; ++i) ascending[i] = i * 7 - ItemCount * 3;
        random1 = ascending;
        std::shuffle(random1.begin(), random1.end(), std::mt19937(20240501));
        random2 = ascending;
        std::shuffle(random2.begin(), random2.end(), std::mt19937(77));
    }
    if (order == TOrder::Ascending) return ascending;
    return seed == 1 ? random1 : random2;
}

const std::vector<int>& InsertKeys(TOrder order) { return Keys(order, 1); }
const std::vector<int>& LookupKeys(TOrder order) { return Keys(order, 2); }

void ReportPerOperation(benchmark::State& state, std::size_t operations) {
    // Seconds per operation, printed with the prefix n for nanoseconds.
    state.counters["per_op"] = benchmark::Counter(static_cast<double>(operations) * state.iterations(),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(operations) * state.iterations());
}

// ---------------------------------------------------------------- inserts

void BM_SetOfIntegersInsert(benchmark::State& state, TOrder order) {
    const std::vector<int>& keys = InsertKeys(order);
    for (auto _ : state) {
        TBrlSetOfIntegers set(BlockSize);
        for (int key : keys) set.Add(key);
        benchmark::DoNotOptimize(set.GetCount());
    }
    ReportPerOperation(state, keys.size());
}

void BM_IntegerIndexInsert(benchmark::State& state, TOrder order) {
    const std::vector<int>& keys = InsertKeys(order);
    for (auto _ : state) {
        TBrlIntegerIndex index(BlockSize);
        for (int key : keys) index.Add(key, key);
        benchmark::DoNotOptimize(index.GetCount());
    }
    ReportPerOperation(state, keys.size());
}

void BM_StdSetInsert(benchmark::State& state, TOrder order) {
    const std::vector<int>& keys = InsertKeys(order);
    for (auto _ : state) {
        std::set<int> set;
        for (int key : keys) set.insert(key);
        benchmark::DoNotOptimize(set.size());
    }
    ReportPerOperation(state, keys.size());
}

void BM_SortedVectorBuildThenSort(benchmark::State& state, TOrder order) {
    const std::vector<int>& keys = InsertKeys(order);
    for (auto _ : state) {
        std::vector<int> vector;
        for (int key : keys) vector.push_back(key);
        std::sort(vector.begin(), vector.end());
        vector.erase(std::unique(vector.begin(), vector.end()), vector.end());
        benchmark::DoNotOptimize(vector.data());
    }
    ReportPerOperation(state, keys.size());
}

// ---------------------------------------------------------------- lookups

void BM_SetOfIntegersLookup(benchmark::State& state, TOrder order, bool withTab) {
    TBrlSetOfIntegers set(BlockSize);
    for (int key : InsertKeys(TOrder::Ascending)) set.Add(key);
    if (withTab) set.BuildTab();
    const std::vector<int>& keys = LookupKeys(order);
    for (auto _ : state) {
        int found = 0;
        for (int key : keys) found += set.Contains(key);
        benchmark::DoNotOptimize(found);
    }
    ReportPerOperation(state, keys.size());
}

void BM_IntegerIndexLookup(benchmark::State& state, TOrder order) {
    TBrlIntegerIndex index(BlockSize);
    for (int key : InsertKeys(TOrder::Ascending)) index.Add(key, key);
    const std::vector<int>& keys = LookupKeys(order);
    for (auto _ : state) {
        int found = 0;
        int value;
        for (int key : keys) found += index.Contains(key, value);
        benchmark::DoNotOptimize(found);
    }
    ReportPerOperation(state, keys.size());
}

void BM_StdSetLookup(benchmark::State& state, TOrder order) {
    const std::vector<int>& inserted = InsertKeys(TOrder::Ascending);
    const std::set<int> set(inserted.begin(), inserted.end());
    const std::vector<int>& keys = LookupKeys(order);
    for (auto _ : state) {
        int found = 0;
        for (int key : keys) found += set.count(key) != 0;
        benchmark::DoNotOptimize(found);
    }
    ReportPerOperation(state, keys.size());
}

void BM_SortedVectorLookup(benchmark::State& state, TOrder order) {
    const std::vector<int>& vector = InsertKeys(TOrder::Ascending);
    const std::vector<int>& keys = LookupKeys(order);
    for (auto _ : state) {
        int found = 0;
        for (int key : keys) found += std::binary_search(vector.begin(), vector.end(), key);
        benchmark::DoNotOptimize(found);
    }
    ReportPerOperation(state, keys.size());
}

void ContainersAgainstStd(benchmark::State& state) {
    const std::vector<int>& ascending = InsertKeys(TOrder::Ascending);
    const std::vector<int>& lookups = LookupKeys(TOrder::Random);
    const size_t n = ascending.size();
    bool allKept = true;
    const auto kept = [&](size_t count) { allKept = allKept && count == n; };
    const std::vector<TBenchContender> inserts = {
        {"sorted std::vector", nullptr,
         [&] {
             std::vector<int> vector;
             for (int key : ascending) vector.push_back(key);
             std::sort(vector.begin(), vector.end());
             vector.erase(std::unique(vector.begin(), vector.end()), vector.end());
             kept(vector.size());
         },
         nullptr},
        {"std::set", nullptr,
         [&] {
             std::set<int> set;
             for (int key : ascending) set.insert(key);
             kept(set.size());
         },
         nullptr},
        {"TBrlSetOfIntegers", nullptr,
         [&] {
             TBrlSetOfIntegers set(BlockSize);
             for (int key : ascending) set.Add(key);
             kept(static_cast<size_t>(set.GetCount()));
         },
         nullptr},
        {"TBrlIntegerIndex", nullptr,
         [&] {
             TBrlIntegerIndex index(BlockSize);
             for (int key : ascending) index.Add(key, key);
             kept(static_cast<size_t>(index.GetCount()));
         },
         nullptr},
    };
    TBrlSetOfIntegers brlSet(BlockSize);
    for (int key : ascending) brlSet.Add(key);
    brlSet.BuildTab();
    const std::set<int> stdSet(ascending.begin(), ascending.end());
    const std::vector<TBenchContender> finds = {
        {"sorted std::vector", nullptr,
         [&] {
             size_t found = 0;
             for (int key : lookups) found += std::binary_search(ascending.begin(), ascending.end(), key);
             kept(found);
         },
         nullptr},
        {"std::set", nullptr,
         [&] {
             size_t found = 0;
             for (int key : lookups) found += stdSet.count(key) != 0;
             kept(found);
         },
         nullptr},
        {"TBrlSetOfIntegers with its tab", nullptr,
         [&] {
             size_t found = 0;
             for (int key : lookups) found += brlSet.Contains(key);
             kept(found);
         },
         nullptr},
    };
    for (auto _ : state) {
        RunBenchRounds("1,000,000 ascending inserts", inserts, inserts[0].Name, 7, static_cast<double>(n));
        std::vector<TBenchSpread> spreads;
        RunBenchRounds("1,000,000 lookups in random order", finds, finds[0].Name, 7, static_cast<double>(n), false, "",
                       nullptr, &spreads);
        if (!allKept) state.SkipWithError("a container lost or missed a key");
        BenchLastLine() =
            BenchPeerLine(finds[0].Name, "1,000,000 random lookups in TBrlSetOfIntegers with its tab", spreads[2]);
    }
}
BENCHMARK(ContainersAgainstStd)->Unit(benchmark::kSecond)->Iterations(1);

// The deque walks from block to block, so random inserts and lookups in a
// million items take seconds per pass: one pass is enough.
#define BRL_SLOW(name, ...) BENCHMARK_CAPTURE(name, __VA_ARGS__)->Iterations(1)->Unit(benchmark::kMillisecond)
#define BRL_FAST(name, ...) BENCHMARK_CAPTURE(name, __VA_ARGS__)->Unit(benchmark::kMillisecond)

BRL_SLOW(BM_SetOfIntegersInsert, random, TOrder::Random);
BRL_FAST(BM_SetOfIntegersInsert, ascending, TOrder::Ascending);
BRL_SLOW(BM_IntegerIndexInsert, random, TOrder::Random);
BRL_FAST(BM_IntegerIndexInsert, ascending, TOrder::Ascending);
BRL_FAST(BM_StdSetInsert, random, TOrder::Random);
BRL_FAST(BM_StdSetInsert, ascending, TOrder::Ascending);
BRL_FAST(BM_SortedVectorBuildThenSort, random, TOrder::Random);
BRL_FAST(BM_SortedVectorBuildThenSort, ascending, TOrder::Ascending);

BRL_SLOW(BM_SetOfIntegersLookup, random_deque, TOrder::Random, false);
BRL_FAST(BM_SetOfIntegersLookup, random_tab, TOrder::Random, true);
BRL_FAST(BM_SetOfIntegersLookup, ascending_deque, TOrder::Ascending, false);
BRL_FAST(BM_SetOfIntegersLookup, ascending_tab, TOrder::Ascending, true);
BRL_SLOW(BM_IntegerIndexLookup, random, TOrder::Random);
BRL_FAST(BM_IntegerIndexLookup, ascending, TOrder::Ascending);
BRL_FAST(BM_StdSetLookup, random, TOrder::Random);
BRL_FAST(BM_StdSetLookup, ascending, TOrder::Ascending);
BRL_FAST(BM_SortedVectorLookup, random, TOrder::Random);
BRL_FAST(BM_SortedVectorLookup, ascending, TOrder::Ascending);

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return BenchMain(argc, argv);
}
