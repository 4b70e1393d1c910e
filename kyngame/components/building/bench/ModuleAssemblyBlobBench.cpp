// A module assembly applies the blob of its module templates: per part the template's ComponentsRegistry
// rows and then its module, render and physics rows. One 12-part blob applied (with the part requests
// answered by nobody), against the twelve bare ComponentsRegistry GetDataCacheObjects queries it makes.
#include "BenchGameDataWorld.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/building/KYNModuleAssemblyComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/ModuleAssemblyDBDataForClient.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr KYNOBJID kAssembly = 9100;
constexpr ZIM kModules[] = {100, 200, 300};
constexpr int kParts = 12;

// The fixture's path is the checkout's, in UTF-8: widened byte for byte, a folder named with anything beyond
// ASCII would name a file that is not there and no game data would load.
std::u16string Fixture()
{
    return KynHostPath::WidenNarrow(std::string(MODEL_FIXTURES) + "/model_gamedata.xml");
}

// The rows of one ComponentsRegistry query of a module template.
size_t RegistryRows(KYNInterfaceTable& table, ZIM module)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"ComponentsRegistry";
    rows.msg.key = module;
    SendToGameObjects(&table, rows);
    return rows.msg.objects.size();
}

std::u16string TwelvePartBlob()
{
    std::u16string blob;
    for (int i = 0; i < kParts; ++i)
    {
        const std::string token = "1:" + std::to_string(kModules[i % 3]) + ";";
        blob += std::u16string(token.begin(), token.end());
    }
    return blob;
}

void BM_ApplyTwelvePartBlob(benchmark::State& state)
{
    BenchGameDataWorld world(Fixture());
    auto object = std::make_unique<KYNGameObject>(kAssembly, KynNameValue(), 900, 0, &world.table);
    auto owned = std::make_unique<KYNModuleAssemblyComponent>(52, &world.table);
    KYNModuleAssemblyComponent* assembly = owned.get();
    object->AddComponent(std::move(owned));
    object->StartComponent(assembly);
    GameMsgWrapper<AddObject> add(kAssembly);
    add.msg.object = object.release();
    world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    if (assembly->GetPartCount() != kParts)
    {
        state.SkipWithError("the twelve-part assembly row did not load");
        return;
    }
    ModuleAssemblyDBDataForClient data;
    data.assemblyID = 1;
    data.blob = TwelvePartBlob();
    for (auto _ : state)
    {
        assembly->onModuleAssemblyDBDataForClient(data);
        benchmark::DoNotOptimize(assembly->GetParts().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ApplyTwelvePartBlob)->Unit(benchmark::kMicrosecond);

void BM_TwelveRegistryQueries(benchmark::State& state)
{
    BenchGameDataWorld world(Fixture());
    // Queries that find nothing would time the misses.
    for (const ZIM module : kModules)
    {
        if (RegistryRows(world.table, module) == 0)
        {
            state.SkipWithError("a module template's registry rows did not load");
            return;
        }
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kParts; ++i)
        {
            benchmark::DoNotOptimize(RegistryRows(world.table, kModules[i % 3]));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_TwelveRegistryQueries)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    GetKynLogger().Disable();
    return KynBenchRatios::Main(argc, argv, {{"BM_ApplyTwelvePartBlob", "BM_TwelveRegistryQueries"}});
}
