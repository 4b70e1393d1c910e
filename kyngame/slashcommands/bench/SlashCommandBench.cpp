// What a typed line costs on its way to its handler: HandleChatLine of a 40-character line reaching a handler
// that does nothing (trigger, level check, mode check with its activity question, the call), against one
// look-up of the lowered trigger in a map of the same size and a direct call. The "ratio" counter of the
// first benchmark is its time over the second's.

#include "kyngame/CSlashCommandSystem.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynTextHelpers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace
{
int gCalls = 0;
void NoOp(KYNOBJID, const std::u16string&)
{
    ++gCalls;
}

// The 40-character line, its trigger among as many others as the client's table holds.
const std::u16string kLine = u"/noop " + std::u16string(34, u'a');
constexpr int kTriggers = 276;

std::u16string TriggerName(int i)
{
    return u"trigger" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
           std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
}

double SecondsPerLookUp()
{
    std::map<std::u16string, SlashCommandHandler> triggers;
    for (int i = 0; i < kTriggers; ++i)
    {
        triggers[TriggerName(i)] = &NoOp;
    }
    triggers[u"noop"] = &NoOp;
    constexpr int kRounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i)
    {
        const std::u16string lowered = ToLowerAsciiW(kLine.substr(1, 4));
        const auto found = triggers.find(lowered);
        benchmark::DoNotOptimize(found);
        found->second(0, kLine);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_HandleChatLine(benchmark::State& state)
{
    KYNInterfaceTable table;
    CSlashCommandSystem system(&table, false);
    for (int i = 0; i < kTriggers; ++i)
    {
        system.RegisterTrigger(TriggerName(i), system.CreateCommand(&NoOp, 0, u"", 15));
    }
    system.RegisterTrigger(u"NoOp", system.CreateCommand(&NoOp, 0, u"", 15));
    static const double baseline = SecondsPerLookUp();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        system.HandleChatLine(kLine, 0, 1, 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(gCalls);
    if (state.iterations() > 0)
    {
        state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / baseline;
    }
}
BENCHMARK(BM_HandleChatLine);

void BM_MapLookUpAndDirectCall(benchmark::State& state)
{
    std::map<std::u16string, SlashCommandHandler> triggers;
    for (int i = 0; i < kTriggers; ++i)
    {
        triggers[TriggerName(i)] = &NoOp;
    }
    triggers[u"noop"] = &NoOp;
    for (auto _ : state)
    {
        const std::u16string lowered = ToLowerAsciiW(kLine.substr(1, 4));
        const auto found = triggers.find(lowered);
        benchmark::DoNotOptimize(found);
        found->second(0, kLine);
    }
}
BENCHMARK(BM_MapLookUpAndDirectCall);
} // namespace
