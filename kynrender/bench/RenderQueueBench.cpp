#include "kynrender/KYNRenderInterface.h"
#include "kynrender/RenderAddObjectMsg.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynBenchQueueEntry.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiRecordingBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <queue>
#include <vector>

namespace
{
constexpr int64_t kAdds = 10000;

// A frame in which the scene loads: 10,000 posted adds, each made by its allocator, queued at 1.0 and served
// by the next drain through the merged-geometry manager to the render manager.
void BM_PostedAddsOneFrame(benchmark::State& state)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    table.Reset();
    KYNRenderInterface::Setup setup;
    setup.createBackend = [](const KYNRenderInterface::RendererArguments& arguments)
    {
        return std::unique_ptr<NiRenderBackend>(
            std::make_unique<NiRecordingBackend>(arguments.width, arguments.height));
    };
    KYNRenderInterface render(table, setup);
    table.RegisterInterface(&render);
    render.Startup();
    render.Startup();
    for (auto _ : state)
    {
        for (int64_t i = 0; i < kAdds; ++i)
        {
            table.PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, RenderAddObjectMsg::Create(),
                                       KYN_MSG_SITE);
        }
        render.ProcessMessageQueue();
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
    render.Shutdown();
    table.Reset();
}
BENCHMARK(BM_PostedAddsOneFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same messages allocated and pushed into a std::priority_queue one by one, then taken in
// order and deleted.
void BM_PostedAddsPriorityQueue(benchmark::State& state)
{
    using Entry = KynBenchQueueEntry<BaseMessage>;
    std::priority_queue<Entry> queue;
    uint64_t sequence = 0;
    uint64_t served = 0;
    for (auto _ : state)
    {
        for (int64_t i = 0; i < kAdds; ++i)
        {
            queue.push(Entry{1.0f, sequence++, std::make_unique<RenderAddObjectMsg>()});
        }
        while (!queue.empty())
        {
            std::unique_ptr<BaseMessage> message = std::move(const_cast<Entry&>(queue.top()).message);
            queue.pop();
            served += message->msgID;
        }
    }
    benchmark::DoNotOptimize(served);
    state.SetItemsProcessed(state.iterations() * kAdds);
}
BENCHMARK(BM_PostedAddsPriorityQueue)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_PostedAddsOneFrame", "BM_PostedAddsPriorityQueue"}});
}
