// The level interface's posting road against a plain priority queue, and KYNLevel::IsQMActive against a plain
// atomic load; each pair also reports the ratio of its two times.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/KYNLevelInterface.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <queue>
#include <vector>

namespace
{
constexpr int kMessages = 1000;
// An id the level manager does not list: with the editor off it is freed in the run step.
constexpr uint32_t kUnlisted = 7300;

// One queued message with the two keys that order it. The entry owns its message, so it can only
// be moved, and an entry still queued frees its message with the queue.
struct Entry
{
    float priority;
    int64_t posted;
    std::unique_ptr<BaseMessage> message;
};

// std::priority_queue keeps on top the entry that is ordered before no other, so true means that a
// is served later than b. A lower priority loses; on a tie the later post loses: of two entries
// with priority 3 posted as 10 and 3, the one posted as 3 leaves first.
struct ServedAfter
{
    bool operator()(const Entry& a, const Entry& b) const
    {
        return a.priority != b.priority ? a.priority < b.priority : a.posted > b.posted;
    }
};

// Times one round: 1,000 messages are allocated and posted, then a single Run drains them. The
// priorities cycle through 0 to 6, so about 143 messages share each one and ties are common.
double HandOverAndDrain(KYNInterfaceTable& table, KYNLevelInterface& level)
{
    const auto start = std::chrono::steady_clock::now();
    for (int index = 0; index < kMessages; ++index)
    {
        table.PostInterfaceMessage(8, static_cast<float>(index % 7), std::make_unique<BaseMessage>(kUnlisted),
                                   KYN_MSG_SITE);
    }
    level.Run(0, 0.0f);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Uses the same message count, priorities and allocation as HandOverAndDrain, so the two times
// differ by the queueing alone. The loop index stands in for the posting time.
double PushAndPop()
{
    const auto start = std::chrono::steady_clock::now();
    std::priority_queue<Entry, std::vector<Entry>, ServedAfter> queue;
    for (int index = 0; index < kMessages; ++index)
    {
        queue.push(Entry{static_cast<float>(index % 7), index, std::make_unique<BaseMessage>(kUnlisted)});
    }
    // top() gives a const reference, hence the cast to move the message out. ServedAfter never
    // reads the message, so emptying it leaves the heap order intact for pop().
    while (!queue.empty())
    {
        // The message leaves the queue and is freed, as the level manager frees an unlisted one.
        std::unique_ptr<BaseMessage> message = std::move(const_cast<Entry&>(queue.top()).message);
        queue.pop();
        benchmark::DoNotOptimize(message.get());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both roads run in every iteration and are timed separately; the benchmark's own time is their
// sum, so read the counters instead.
void BM_LevelHandOverAndDrainVsPriorityQueue(benchmark::State& state)
{
    KYNInterfaceTable table;
    KYNLevelInterface level(table);
    table.RegisterInterface(&level);
    double levelSeconds = 0.0;
    double queueSeconds = 0.0;
    for (auto _ : state)
    {
        levelSeconds += HandOverAndDrain(table, level);
        queueSeconds += PushAndPop();
    }
    state.counters["level_us"] = benchmark::Counter(levelSeconds * 1e6 / state.iterations());
    state.counters["priority_queue_us"] = benchmark::Counter(queueSeconds * 1e6 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(queueSeconds > 0.0 ? levelSeconds / queueSeconds : 0.0);
}
BENCHMARK(BM_LevelHandOverAndDrainVsPriorityQueue);

void BM_IsQMActiveVsAtomicLoad(benchmark::State& state)
{
    // IsQMActive is asked without a table, so the interface is registered in the process-wide one.
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    KYNLevelInterface level(table);
    table.RegisterInterface(&level);
    std::atomic<bool> flag{false};
    constexpr int kAsks = 1000;
    double askSeconds = 0.0;
    double loadSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (int index = 0; index < kAsks; ++index)
        {
            benchmark::DoNotOptimize(KYNLevel::IsQMActive());
        }
        askSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (int index = 0; index < kAsks; ++index)
        {
            benchmark::DoNotOptimize(flag.load(std::memory_order_acquire));
        }
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The table outlives this function while level is a local, so the entry must go before level
    // is destroyed.
    table.UnregisterInterface(&level);
    // Each iteration asks 1,000 times, so dividing by iterations times kAsks gives nanoseconds per
    // call.
    state.counters["is_qm_active_ns"] = benchmark::Counter(askSeconds * 1e9 / (state.iterations() * kAsks));
    state.counters["atomic_load_ns"] = benchmark::Counter(loadSeconds * 1e9 / (state.iterations() * kAsks));
    state.counters["ratio"] = benchmark::Counter(loadSeconds > 0.0 ? askSeconds / loadSeconds : 0.0);
}
BENCHMARK(BM_IsQMActiveVsAtomicLoad);
} // namespace
