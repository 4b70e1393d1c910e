// The build-mode model reader (2011) on a model file of 500 bricks, against the brick library's own
// LoadModule of the same bytes: what the reader adds is the walk over the module's views, the records and
// their annotations' number texts.
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "FixtureArchiveResources.h"

#include "bricklib/QVDBS.h"
#include "bricklib/QVModule.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBricks = 500;

// A wall of single-part bricks of the fixture archive's first primitive, every tenth part marked as a
// smashable with its position and direction.
std::string Wall()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"Wall\">\n<Bricks>\n";
    for (int i = 0; i < kBricks; ++i)
    {
        const std::string id = std::to_string(i);
        const std::string x = std::to_string(0.8f * static_cast<float>(i % 25));
        const std::string y = std::to_string(0.96f * static_cast<float>(i / 25));
        text += "<Brick refID=\"" + id + "\" designID=\"10\"><Part refID=\"" + id +
                "\" designID=\"10\" materials=\"21\">";
        if (i % 10 == 0)
        {
            text += "<Behavior BehaviorName=\"Smashable\"><Attribute Key=\"Direction\" Value=\"0 0 5\"/>"
                    "<Attribute Key=\"Position\" Value=\"" +
                    x + " " + y + " 0.5\"/></Behavior>";
        }
        text += "<Bone refID=\"" + id + "\" transformation=\"1,0,0,0,1,0,0,0,1," + x + "," + y + ",0\"/>";
        text += "</Part></Brick>\n";
    }
    return text + "</Bricks>\n</QBXML>\n";
}

void BM_ReadModelBrickRecords(benchmark::State& state)
{
    KYNInterfaceTable table;
    FixtureArchiveResources resources;
    KYNBBBInterface bbb(&table);
    table.RegisterInterface(&resources);
    table.RegisterInterface(&bbb);
    bbb.Startup();
    bbb.Run(16, 0.016f);
    BBBMsg2011 read;
    read.bytes = Wall();
    for (auto _ : state)
    {
        table.SendInterfaceMessage(KYN_INTERFACE_BBB, &read, KYN_MSG_SITE);
        if (read.records.size() != kBricks)
        {
            state.SkipWithError("the model's bricks were not read");
            break;
        }
        benchmark::DoNotOptimize(read.records.data());
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
    bbb.Shutdown();
    table.UnregisterInterface(&bbb);
}
BENCHMARK(BM_ReadModelBrickRecords)->Unit(benchmark::kMillisecond);

void BM_LibraryLoadModule(benchmark::State& state)
{
    const std::string archive = FixtureArchiveResources::ReadArchive();
    BRIK::QVDBS* database =
        BRIK::CreateQVDBS(archive.data(), static_cast<int32_t>(archive.size()), u"Tessar", 0, 0);
    if (database == nullptr)
    {
        state.SkipWithError("the fixture archive did not open");
        return;
    }
    const std::string bytes = Wall();
    for (auto _ : state)
    {
        BRIK::QVModule* module = database->LoadModule(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (module == nullptr || module->GetNumberOfBricks() != kBricks)
        {
            state.SkipWithError("the model did not load");
            break;
        }
        module->Release();
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
    database->Release();
}
BENCHMARK(BM_LibraryLoadModule)->Unit(benchmark::kMillisecond);
} // namespace
