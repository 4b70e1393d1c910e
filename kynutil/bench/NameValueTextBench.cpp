/*
 * Times a name/value set's text form in both directions, at 64 and 1024 entries. Both benches
 * build their input with MakeSet before the timed loop, and count throughput in bytes of UTF-16
 * text.
 */
#include "kynutil/KynNameValue.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// A configuration-sized set: a mix of every common kind, keys as the settings use them.
KynNameValue MakeSet(int entries)
{
    KynNameValue set;
    for (int i = 0; i < entries; ++i)
    {
        const std::string number = std::to_string(i);
        // The letter repeats after 26 entries, but the number keeps each key distinct: entry 27
        // becomes GROUP_B.27.
        const std::u16string key = u"GROUP_" + std::u16string(1, char16_t(u'A' + i % 26)) + u"." +
                                   std::u16string(number.begin(), number.end());
        switch (i % 5)
        {
        case 0:
            set.SetInt32(key, i * 37);
            break;
        case 1:
            set.SetFloat(key, static_cast<float>(i) * 0.25f);
            break;
        case 2:
            set.SetWString(key, u"some setting text");
            break;
        case 3:
            set.SetBool(key, i % 2 == 0);
            break;
        default:
            // 2^60 plus the index, so the value needs 64 bits and 19 decimal digits; entry 4 ends
            // in 6980.
            set.SetUInt64(key, 1152921504606846976ull + static_cast<uint64_t>(i));
            break;
        }
    }
    return set;
}

void BM_WriteText(benchmark::State& state)
{
    const KynNameValue set = MakeSet(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state)
    {
        const std::u16string text = set.WriteText();
        bytes += text.size() * sizeof(char16_t);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteText)->Arg(64)->Arg(1024);

void BM_ParseText(benchmark::State& state)
{
    const std::u16string text = MakeSet(static_cast<int>(state.range(0))).WriteText();
    for (auto _ : state)
    {
        // A fresh set for each pass, so parsing starts from empty rather than overwriting existing
        // keys; its construction and destruction are timed too.
        KynNameValue set;
        set.ParseText(text.c_str());
        benchmark::DoNotOptimize(set.Size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ParseText)->Arg(64)->Arg(1024);

} // namespace
