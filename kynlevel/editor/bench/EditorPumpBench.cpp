// The editor's message pump: 10,000 posted editor messages routed by id to their tools, against the bare
// push and pop of the same messages on the interface queue; printed as a ratio.
#include "kynlevel/HideSelectedObjectsQMMsg.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMMsg7181.h"
#include "kynlevel/editor/QMEditorRoot.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Two benchmarks consume identical batches of mixed messages. One posts them to a QMEditorRoot and
// pumps it, the other pushes them into a bare queue and pops them until it is empty. Posting moves
// the messages away, so both build a fresh batch per iteration with the timer paused. The names
// paired in main must match the benchmark functions.
constexpr int kMessages = 10000;

// Cycles through three kinds by remainder: of 10,000 messages, remainder 0 gets 3,334 and the
// other two 3,333.
std::unique_ptr<BaseMessage> MakeMessage(int i)
{
    // Object-editor, display and terrain-routed messages, as the panels post them.
    switch (i % 3)
    {
    case 0:
        return std::make_unique<HideSelectedObjectsQMMsg>();
    case 1:
        return std::make_unique<QMMsg7080>();
    default:
        return std::make_unique<BaseMessage>(7131);
    }
}

std::vector<std::unique_ptr<BaseMessage>> MakeMessages()
{
    std::vector<std::unique_ptr<BaseMessage>> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i)
        messages.push_back(MakeMessage(i));
    return messages;
}

QMEditorSetup NoDatabase()
{
    QMEditorSetup setup;
    // The factory yields a null session, so the editor root gets no database to work with.
    setup.sessions = [] { return std::unique_ptr<KYNDBSession>(); };
    return setup;
}

class BareQueue : public InterfaceMsgQueue
{
public:
    void Post(float priority, std::unique_ptr<BaseMessage> message)
    {
        QueueMessage(priority, std::move(message));
    }
};

void BM_EditorPumpMessages(benchmark::State& state)
{
    QMEditorRoot root(NoDatabase());
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::unique_ptr<BaseMessage>> messages = MakeMessages();
        state.ResumeTiming();
        for (auto& message : messages)
            root.PostMessage(1.0f, std::move(message));
        benchmark::DoNotOptimize(root.PumpMessages());
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_EditorPumpMessages)->Unit(benchmark::kMicrosecond);

void BM_BareQueuePushPop(benchmark::State& state)
{
    BareQueue queue;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::unique_ptr<BaseMessage>> messages = MakeMessages();
        state.ResumeTiming();
        for (auto& message : messages)
            queue.Post(1.0f, std::move(message));
        // The loop ends at the null pointer of an empty queue. Each popped message is destroyed at
        // the end of its pass, so freeing it counts in the timed part.
        while (std::unique_ptr<BaseMessage> message = queue.GetNextMessage())
            benchmark::DoNotOptimize(message->msgID);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BareQueuePushPop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_EditorPumpMessages", "BM_BareQueuePushPop"}});
}
