// One UI message handed by the scene manager to ten loaded scenes against ten direct calls of the scenes'
// iSendMessage, and the object palette's filtered list of 20,000 items with three words against a plain
// substring scan of the same keys.
#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/KVUIManager.h"
#include "kynUISystem/QMObjectPaletteScene.h"
#include "kyninterface/BaseMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// The timed loops run on data prepared beforehand: ten counting scenes loaded into a manager, or
// 20,000 generated item names. LoadedScenes installs a scene factory in the process-wide hooks,
// lets the manager load its scenes through it and then clears the hooks. Both message benchmarks
// use such a set, so they differ only in who walks the scenes. Both list benchmarks draw on
// ItemName, one filling a palette store and the other a vector of lowercase keys.
constexpr int kSceneCount = 10;
constexpr int kItemCount = 20000;

class CountingScene : public KVUISceneBase
{
public:
    bool SceneStart(KVUIManager*, const char* sceneName, int32_t id) override
    {
        SetSceneCallbacks(sceneName, id);
        return true;
    }
    bool iSendMessage(KVUIManager*, BaseMessage* message) override
    {
        // The sum gives the call a visible effect, and the answer false leaves the message
        // unclaimed for the scenes after this one.
        count += message->msgID;
        return false;
    }
    uint64_t count = 0;
};

struct LoadedScenes
{
    LoadedScenes() : manager(table)
    {
        GetKVUIHooks().createScaleformScene = [] { return std::make_unique<CountingScene>(); };
        for (int i = 0; i < kSceneCount; ++i)
        {
            manager.LoadScene(("BenchScene" + std::to_string(i)).c_str());
        }
        // The factory is needed only while the scenes are loading. The assignment empties all the
        // hooks of the process, not just the one set above.
        GetKVUIHooks() = KVUIHooks();
    }
    // The manager keeps a reference to the table, so the table is declared first and destroyed
    // last.
    KYNInterfaceTable table;
    KVUIManager manager;
};

void BM_MessageToTenScenesThroughTheManager(benchmark::State& state)
{
    LoadedScenes loaded;
    BaseMessage message(14098);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(loaded.manager.iSendMessage(&message));
    }
}
BENCHMARK(BM_MessageToTenScenesThroughTheManager);

void BM_MessageToTenScenesDirectly(benchmark::State& state)
{
    LoadedScenes loaded;
    BaseMessage message(14098);
    // Borrowed pointers: the manager owns the scenes, so none may be unloaded while the loop runs.
    std::vector<KVUISceneBase*> scenes;
    for (const auto& scene : loaded.manager.GetLoadedScenes())
    {
        scenes.push_back(scene.get());
    }
    for (auto _ : state)
    {
        for (KVUISceneBase* scene : scenes)
        {
            benchmark::DoNotOptimize(scene->iSendMessage(&loaded.manager, &message));
        }
    }
}
BENCHMARK(BM_MessageToTenScenesDirectly);

std::u16string ItemName(int i)
{
    // The index is read as three base-8 digits, lowest first: 464 gives 0, 2 and 7, hence "Red
    // Door Old". Names repeat after 512 items, so only the ID tells such items apart.
    static const char16_t* const kWords[] = {u"Red",  u"Blue", u"Door", u"Gate",
                                             u"Tree", u"Rock", u"Big",  u"Old"};
    std::u16string name = kWords[i % 8];
    name += u' ';
    name += kWords[(i / 8) % 8];
    name += u' ';
    name += kWords[(i / 64) % 8];
    return name;
}

void BM_PaletteListOfTwentyThousandWithThreeWords(benchmark::State& state)
{
    QMObjectPaletteScene store;
    for (int i = 0; i < kItemCount; ++i)
    {
        QMObjectPaletteItemPtr item = new QMObjectPaletteItem();
        item->category = u"objects";
        item->id = i;
        item->name = ItemName(i);
        store.AddItem(item, false);
    }
    store.SetFilter(u"red door old");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(store.GetItemList(u"objects"));
    }
}
BENCHMARK(BM_PaletteListOfTwentyThousandWithThreeWords);

void BM_SubstringScanOfTwentyThousandKeys(benchmark::State& state)
{
    std::vector<std::u16string> keys;
    for (int i = 0; i < kItemCount; ++i)
    {
        std::u16string name = ItemName(i);
        for (char16_t& c : name)
            c = static_cast<char16_t>(c >= u'A' && c <= u'Z' ? c + 32 : c);
        const std::string id = std::to_string(i);
        keys.push_back(std::u16string(id.begin(), id.end()) + u":" + name);
    }
    const std::u16string words[] = {u"red", u"door", u"old"};
    for (auto _ : state)
    {
        std::u16string list;
        for (const std::u16string& key : keys)
        {
            // All three words must occur, in any order: six of the 512 names qualify, which makes
            // 235 of the 20,000 keys.
            if (key.find(words[0]) != std::u16string::npos && key.find(words[1]) != std::u16string::npos &&
                key.find(words[2]) != std::u16string::npos)
            {
                if (!list.empty())
                    list += u'\n';
                list += key;
            }
        }
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_SubstringScanOfTwentyThousandKeys);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(
        argc, argv,
        {{"BM_MessageToTenScenesThroughTheManager", "BM_MessageToTenScenesDirectly"},
         {"BM_PaletteListOfTwentyThousandWithThreeWords", "BM_SubstringScanOfTwentyThousandKeys"}});
}
