// The zone road from the load request (11002) to the last scene record (7185): a zone of 10 x 10 chunks of
// 65 x 65 samples and two scenes of 1,000 objects each, against reading the same four files' bytes plainly.
// The ratio is the road's cost for every byte it reads.
#include "SceneFileBuilder.h"
#include "TerrainFileBuilder.h"
#include "ZoneFileBuilder.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrLoadZoneMsg.h"
#include "kynresmgr2/ResMgrMsg11003.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace fs = std::filesystem;

// The order matters: ZoneFolder writes the zone to entry 0, the terrain to 1 and scene n to 2 + n.
// BM_ZoneRoad asks for entry 0 alone, and the scenes follow from the names stored in it.
const char* const kFiles[] = {"maps/bench/zone.qvz", "maps/bench/zone.raw", "maps/bench/zone.lvl",
                              "maps/bench/zone_1.lvl"};

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& ZoneFolder()
{
    static const fs::path root = []
    {
        const fs::path folder = fs::temp_directory_path() / ("zone-road-bench-" + std::to_string(getpid()));
        ZoneFileBuilder zone;
        // These names have to match the last parts of kFiles, since CountingLevel puts
        // "maps/bench/" in front of them: "zone_1.lvl" leads to entry 3.
        zone.scenes = {{"zone.lvl", 0, ""}, {"zone_1.lvl", 1, ""}};
        zone.terrainFileName = "zone.raw";
        WriteFile(folder / kFiles[0], zone.Build());
        TerrainFileBuilder terrain = TerrainFileBuilder::Grid(10, 10, 65, 2.0f);
        for (TerrainFileBuilder::Chunk& chunk : terrain.chunks)
        {
            chunk.colourSize = 32;
            chunk.blendSize = 64;
        }
        WriteFile(folder / kFiles[1], terrain.Build());
        for (int scene = 0; scene < 2; ++scene)
        {
            SceneFileBuilder file;
            file.objects.resize(1000);
            for (size_t index = 0; index < file.objects.size(); ++index)
            {
                // Ids stay unique across the scenes: scene 0 has 1 to 1000, scene 1 has 1001 to
                // 2000.
                file.objects[index].objectID = 1000 * scene + index + 1;
                file.objects[index].templateID = 2;
                file.objects[index].config = u"spawntemplate=1:12,respawn=3:25";
            }
            WriteFile(folder / kFiles[2 + scene], file.Build());
        }
        return folder;
    }();
    // The files go with the program.
    struct RemovedAtExit
    {
        ~RemovedAtExit()
        {
            std::error_code error;
            // The error_code form reports failure without throwing; an exception leaving this
            // destructor would end the program.
            fs::remove_all(folder, error);
        }
        fs::path folder;
    };
    // Holds its own copy of the path, so the removal does not depend on when root is destroyed.
    static const RemovedAtExit removed{root};
    return root;
}

// The level interface as far as the road needs it: each scene of the zone data asked for, scene records
// counted.
class CountingLevel : public KYNMainInterface
{
public:
    explicit CountingLevel(KYNInterfaceTable& table) : m_table(table) {}
    // Plays the level's half of the road. The zone data brings a list of scenes, and for each a
    // load request goes back to the resource manager from inside this call; a loaded scene then
    // arrives as one record. Other messages are ignored, and the answer is false for all.
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == LevelSetZoneDataMsg::kID)
        {
            auto& zone = static_cast<LevelSetZoneDataMsg&>(*message);
            for (const auto& [sceneID, scene] : zone.zoneData->scenes)
            {
                ResMgrMsg11003 request;
                request.zoneID = zone.zoneID;
                request.sceneID = sceneID;
                request.sceneFilePath = "maps/bench/" + scene->GetName(0);
                m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
            }
        }
        else if (message->msgID == LevelAddSceneToZoneMsg::kID)
        {
            ++records;
        }
        return false;
    }
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_LEVEL; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    int records = 0;

private:
    KYNInterfaceTable& m_table;
};

void BM_ZoneRoad(benchmark::State& state)
{
    KYNInterfaceTable table;
    CountingLevel level(table);
    KYNResMgr2Interface::Setup setup;
    setup.table = &table;
    setup.resourceFolder = ZoneFolder().string();
    setup.versionsFolder = (ZoneFolder() / "versions").string() + "/";
    // Any lookup succeeds and yields the same texture name, so the benchmark needs no game tables.
    setup.gameData =
        [](const std::u16string&, const std::u16string&, int32_t, const std::u16string&, std::string& value)
    {
        value = "ground.dds";
        return true;
    };
    KYNResMgr2Interface resmgr(setup);
    table.RegisterInterface(&resmgr);
    table.RegisterInterface(&level);
    // Both interfaces are on the table before the start, and start-up lies outside the timed loop.
    resmgr.Startup();
    for (auto _ : state)
    {
        // The count starts over for each pass, which ends once the zone's two scenes are in. Run
        // is called repeatedly because the scene requests go out only after the zone data has come
        // back.
        level.records = 0;
        ResMgrLoadZoneMsg load;
        load.path = kFiles[0];
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
        while (level.records < 2)
        {
            resmgr.WaitUntilIdle(10000);
            resmgr.Run(0, 0.0f);
        }
    }
    // The manager is shut down while both interfaces are still on the table; then both are taken
    // off before they are destroyed.
    resmgr.Shutdown();
    table.UnregisterInterface(&level);
    table.UnregisterInterface(&resmgr);
}
BENCHMARK(BM_ZoneRoad)->Unit(benchmark::kMillisecond);

void BM_PlainReadsOfTheSameFiles(benchmark::State& state)
{
    for (auto _ : state)
    {
        // One pass covers the same four files as one pass of BM_ZoneRoad, so the two times divide
        // straight into the ratio.
        size_t bytes = 0;
        for (const char* file : kFiles)
        {
            std::ifstream in(ZoneFolder() / file, std::ios::binary);
            const std::vector<char> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
            bytes += data.size();
            benchmark::DoNotOptimize(data.data());
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PlainReadsOfTheSameFiles)->Unit(benchmark::kMillisecond);
} // namespace
