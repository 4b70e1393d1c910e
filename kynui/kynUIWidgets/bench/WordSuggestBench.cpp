// One word suggestion of the chat box over a list of 50,000 words (the movie's service: the typed prefix read
// as UTF-8, the mode's list asked for five words, the reply built as UTF-8 texts) against finding the same
// five words with std::lower_bound in a sorted vector.
#include "kynUIWidgets/KynChatBox.h"
#include "kynUIWidgets/KynChatWordSets.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/WordList.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kWords = 50000;
constexpr size_t kSuggestions = 5;

// Words of five letters from a fixed walk of the alphabet, distinct and in no order.
std::vector<std::u16string> MakeWords()
{
    std::vector<std::u16string> words;
    uint32_t seed = 12345;
    while (words.size() < static_cast<size_t>(kWords))
    {
        std::u16string word;
        for (int i = 0; i < 6; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            word.push_back(static_cast<char16_t>(u'a' + (seed >> 24) % 26));
        }
        words.push_back(word);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

void BM_ChatBoxSuggestsFromFiftyThousandWords(benchmark::State& state)
{
    KYNInterfaceTable table;
    KynChatBox chat(&table);
    WordList& words = GetChatPlusWordSet();
    words.Clear();
    for (const std::u16string& word : MakeWords())
        words.AddWord(word, true);
    GFxValue arguments;
    arguments.GetOrCreateMember("ucChatMode").SetNumber(1);
    arguments.GetOrCreateMember("ucNumToSuggest").SetNumber(kSuggestions);
    arguments.GetOrCreateMember("wsInputWord").SetString("kel");
    for (auto _ : state)
    {
        GFxValue reply;
        chat.RequestWordSuggest(arguments, reply);
        benchmark::DoNotOptimize(reply);
    }
    words.Clear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatBoxSuggestsFromFiftyThousandWords);

void BM_LowerBoundInASortedVector(benchmark::State& state)
{
    const std::vector<std::u16string> words = MakeWords();
    const std::u16string prefix = u"kel";
    for (auto _ : state)
    {
        std::vector<std::u16string> found;
        for (auto at = std::lower_bound(words.begin(), words.end(), prefix);
             at != words.end() && found.size() < kSuggestions && at->compare(0, prefix.size(), prefix) == 0;
             ++at)
            found.push_back(*at);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LowerBoundInASortedVector);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(
        argc, argv, {{"BM_ChatBoxSuggestsFromFiftyThousandWords", "BM_LowerBoundInASortedVector"}});
}
