// The AVL dictionary beside std::map: a million distinct keys inserted in
// random order, then every key looked up in another random order, then the
// container destroyed. Both sides run in the same iteration, alternating
// which goes first, and the counters report each side's time and the ratio.

#include "kbl/base/AVLDict.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Entry {
    int key;
    int value;
};

class IntDict : public KBL::AVLDict<Entry, int> {
public:
    const int* keyOf(Entry* e) const override { return &e->key; }
    int compareKeys(const int* a, const int* b) const override {
        return *a < *b ? -1 : (*a > *b ? 1 : 0);
    }
};

struct Workload {
    explicit Workload(int n) : entries(n), lookups(n) {
        std::vector<int> keys(n);
        std::iota(keys.begin(), keys.end(), 0);
        std::mt19937 rng(12345);
        std::shuffle(keys.begin(), keys.end(), rng);
        for (int i = 0; i < n; ++i)
            entries[i] = {keys[i] * 2, i}; // even keys; odd ones are absent
        std::iota(lookups.begin(), lookups.end(), 0);
        std::shuffle(lookups.begin(), lookups.end(), rng);
        for (int& k : lookups)
            k *= 2;
    }
    std::vector<Entry> entries;
    std::vector<int> lookups;
};

typedef std::chrono::steady_clock Clock;

double runAVL(Workload& w) {
    const Clock::time_point start = Clock::now();
    long found = 0;
    {
        IntDict d;
        for (Entry& e : w.entries)
            d.add(&e);
        for (const int& k : w.lookups)
            found += d.find(&k) != nullptr;
    }
    benchmark::DoNotOptimize(found);
    if (found != static_cast<long>(w.lookups.size()))
        std::fprintf(stderr, "AVLDict lost keys: %ld found\n", found);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runMap(Workload& w) {
    const Clock::time_point start = Clock::now();
    long found = 0;
    {
        std::map<int, Entry*> m;
        for (Entry& e : w.entries)
            m.emplace(e.key, &e);
        for (const int& k : w.lookups)
            found += m.find(k) != m.end();
    }
    benchmark::DoNotOptimize(found);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void AVLDictVsStdMap_InsertFind(benchmark::State& state) {
    Workload w(static_cast<int>(state.range(0)));
    double avl = 0, map = 0;
    bool avlFirst = true;
    for (auto _ : state) {
        if (avlFirst) {
            avl += runAVL(w);
            map += runMap(w);
        } else {
            map += runMap(w);
            avl += runAVL(w);
        }
        avlFirst = !avlFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["AVLDict_ms"] = avl / n * 1e3;
    state.counters["std_map_ms"] = map / n * 1e3;
    state.counters["ratio"] = avl / map;
}

BENCHMARK(AVLDictVsStdMap_InsertFind)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
