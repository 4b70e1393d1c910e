#include "kyninterface/KYNInterfaceTable.h"

#include "AllocationCounter.h"

#include "kynutil/testing/KynBenchQueueEntry.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <queue>
#include <vector>

namespace
{
// A receiver that answers one field, as most interfaces do for a send.
class AnsweringInterface : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != 5004)
        {
            return false;
        }
        ++handled;
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override { ProcessMessageQueue(); }
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 5; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    int64_t handled = 0;
};

// Sends one stack message to a registered receiver; the allocation counter must stay at zero.
void BM_SendInterfaceMessage(benchmark::State& state)
{
    KYNInterfaceTable table;
    AnsweringInterface receiver;
    table.RegisterInterface(&receiver);
    BaseMessage message(5004);
    const int64_t before = AllocationCount();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.SendInterfaceMessage(5, &message, KYN_MSG_SITE));
    }
    state.counters["allocs_per_send"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                           benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(receiver.handled);
}
BENCHMARK(BM_SendInterfaceMessage);

// Posts N heap messages of mixed priorities, then drains them through the receiver's Run.
void BM_PostAndDrain(benchmark::State& state)
{
    const int64_t count = state.range(0);
    KYNInterfaceTable table;
    AnsweringInterface receiver;
    table.RegisterInterface(&receiver);
    const float priorities[] = {1.0f, 0.5f, 1.1f, 1.0f, 0.0f};
    for (auto _ : state)
    {
        for (int64_t i = 0; i < count; ++i)
        {
            table.PostInterfaceMessage(5, priorities[i % 5], std::make_unique<BaseMessage>(5004),
                                       KYN_MSG_SITE);
        }
        receiver.Run(0, 0.016f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(receiver.handled);
}
// Each case and its floor are timed several times and compared by their medians: on a loaded machine one run
// of a few nanoseconds a message moves by more than the difference the ratio is kept for.
constexpr int kRepetitions = 9;
BENCHMARK(BM_PostAndDrain)
    ->Arg(1)
    ->Arg(100)
    ->Arg(10000)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// The same posts and handling through a std::priority_queue of the same entries with a plain order (priority,
// then posting order): the floor the interface queue is measured against.
void BM_PostAndDrainPriorityQueue(benchmark::State& state)
{
    using Entry = KynBenchQueueEntry<BaseMessage>;
    const int64_t count = state.range(0);
    AnsweringInterface receiver;
    KYNMainInterface* handler = &receiver;
    benchmark::DoNotOptimize(handler);
    std::vector<Entry> storage;
    storage.reserve(16);
    std::priority_queue<Entry> queue(std::less<Entry>(), std::move(storage));
    const float priorities[] = {1.0f, 0.5f, 1.1f, 1.0f, 0.0f};
    uint64_t sequence = 0;
    for (auto _ : state)
    {
        for (int64_t i = 0; i < count; ++i)
        {
            queue.push(Entry{priorities[i % 5], sequence++, std::make_unique<BaseMessage>(5004)});
        }
        while (!queue.empty())
        {
            std::unique_ptr<BaseMessage> message = std::move(const_cast<Entry&>(queue.top()).message);
            queue.pop();
            handler->iSendMessage(message.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(receiver.handled);
}
BENCHMARK(BM_PostAndDrainPriorityQueue)
    ->Arg(1)
    ->Arg(100)
    ->Arg(10000)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_PostAndDrain/1", "BM_PostAndDrainPriorityQueue/1"},
                                 {"BM_PostAndDrain/100", "BM_PostAndDrainPriorityQueue/100"},
                                 {"BM_PostAndDrain/10000", "BM_PostAndDrainPriorityQueue/10000"}});
}
