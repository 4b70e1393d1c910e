// Loading the shipped chat word list (the restricted chat mode's stems and their derived forms), which the
// first chat box does in the first world frame.
#include "kynutil/WordList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const std::u16string kShippedList = u"" KYN_SOURCE_DIR "/res/chatplus_en_US.txt";

void BM_LoadShippedChatWordList(benchmark::State& state)
{
    size_t words = 0;
    for (auto _ : state)
    {
        WordList list;
        if (!list.LoadFile(kShippedList))
        {
            state.SkipWithError("the shipped word list did not open");
            return;
        }
        words = list.GetDictionarySize();
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_LoadShippedChatWordList)->Unit(benchmark::kMillisecond);
} // namespace
