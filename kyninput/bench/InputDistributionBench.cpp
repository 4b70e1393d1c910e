// One key event offered to 30 sinks with two actions bound to its key, against 30 plain virtual calls: what
// the distribution costs over the calls it has to make anyway.
#include "kyninput/InputConfigurationChangedMsg.h"
#include "kyninput/InputEvent.h"
#include "kyninput/InputEventMsg.h"
#include "kyninput/KYNInputInterface.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Both benchmarks use this count, so their times compare the same number of sinks.
constexpr int kSinks = 30;
// Has to be the code the key-name table gives VK_W; with another, the event would find neither of
// the bindings made below.
constexpr uint8_t kW = 17;

class CountingSink : public InputEvent
{
public:
    CountingSink() : InputEvent(false, false, false) {}
    void KeyPressed(uint8_t code) override { count += code; }
    void VirtualActionPressed(uint8_t id, bool) override { count += id; }
    uint64_t count = 0;
};

void BM_EventToThirtySinksWithTwoActions(benchmark::State& state)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    KYNInputInterface input(table, nullptr);
    table.RegisterInterface(&input);
    input.Startup();
    InputConfigurationChangedMsg bindings;
    bindings.configuration.SetWString(u"FORWARD_DIR", u"VK_W");
    // A second action on the same key makes FindActionsForCode return two ids for the event's
    // code.
    bindings.configuration.SetWString(u"JUMP", u"VK_W");
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &bindings, KYN_MSG_SITE);
    std::vector<std::unique_ptr<CountingSink>> sinks;
    for (int index = 0; index < kSinks; ++index)
    {
        sinks.push_back(std::make_unique<CountingSink>());
        sinks.back()->RegisterSelf();
    }
    // Built once outside the timed loop, so an iteration measures the send and not the setup.
    InputEventMsg event;
    event.eventType = 0;
    event.code = kW;
    for (auto _ : state)
    {
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &event, KYN_MSG_SITE);
    }
    benchmark::DoNotOptimize(sinks.front()->count);
    // The sinks go while the interface is still registered, and the interface leaves the table
    // before the local object is destroyed.
    sinks.clear();
    table.UnregisterInterface(&input);
}
BENCHMARK(BM_EventToThirtySinksWithTwoActions);

void BM_ThirtyPlainVirtualCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<CountingSink>> sinks;
    for (int index = 0; index < kSinks; ++index)
    {
        sinks.push_back(std::make_unique<CountingSink>());
    }
    std::vector<InputEvent*> calls;
    for (const auto& sink : sinks)
    {
        calls.push_back(sink.get());
    }
    for (auto _ : state)
    {
        for (InputEvent* sink : calls)
        {
            sink->KeyPressed(kW);
        }
        // Makes the compiler treat the counts as read after each round; otherwise it could fold
        // the additions of many rounds together.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks.front()->count);
}
BENCHMARK(BM_ThirtyPlainVirtualCalls);
} // namespace

int main(int argc, char** argv)
{
    // The names repeat the benchmark functions as strings, so renaming one means changing it here
    // too.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_EventToThirtySinksWithTwoActions", "BM_ThirtyPlainVirtualCalls"}});
}
