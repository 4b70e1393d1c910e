// A whole zone save of 20 scenes of 5,000 objects each and 50 paths (the zone file and every scene file,
// through the safe file writer with every write checked), with 20 property paths handed to a database that
// takes the calls and does nothing, against writing the same files' bytes with one stream write each.
#include "../../tests/StandInInterface.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBSource.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelPathManager.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/LevelZoneData.h"
#include "kynlevel/QMMsg7048.h"
#include "kynlevel/Zone.h"
#include "kynlevel/editor/QMZoneSaver.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace
{
constexpr int kScenes = 20;
constexpr int kObjectsPerScene = 5000;
constexpr int kPlatformPaths = 30;
constexpr int kPropertyPaths = 20;

// The answers a save asks for: the folder, the save name, the map id, an unchanged terrain, a scene for every
// transition point; with database set, the property database's settings.
bool AnswerSave(BaseMessage& message, const std::u16string& folder, bool database)
{
    switch (message.msgID)
    {
    case LevelGetZoneFilePathMsg::kID:
        static_cast<LevelGetZoneFilePathMsg&>(message).zoneFilePath = folder;
        return true;
    case LevelGetSaveNamesMsg::kID:
        static_cast<LevelGetSaveNamesMsg&>(message).zoneFileName = u"bench.qvz";
        return true;
    case LevelGetZoneIDsMsg::kID:
        // The same map id is given to the zone and passed to SaveZone, so the three must change
        // together.
        static_cast<LevelGetZoneIDsMsg&>(message).zoneID.mapID = 1100;
        return true;
    case QMMsg7048::kID:
        static_cast<QMMsg7048&>(message).unsavedChanges = false;
        return true;
    case LevelMsg7152::kID:
        static_cast<LevelMsg7152&>(message).scene = 1;
        return true;
    case GetCfgDataMsg::kID:
        // While the flag is off, the configuration request stays unanswered and no database is
        // named; Save turns it on just for the property paths.
        if (!database)
            return false;
        static_cast<GetCfgDataMsg&>(message).cfgData.SetWString(u"QMPROPERTYDBHOST", u"bench");
        static_cast<GetCfgDataMsg&>(message).cfgData.SetWString(u"QMPROPERTYDATABASE", u"bench");
        return true;
    default:
        return false;
    }
}

// Takes every call and answers no rows.
class NullDatabase : public KYNDBSource
{
public:
    int32_t Query(TMapMappedObjects&, const KYNDBTableList&, const std::vector<KynNamedValue>& criteria,
                  const char16_t*, int64_t) override
    {
        // Keeps the criteria the caller built from being optimized away, so preparing them still
        // counts in the timing.
        benchmark::DoNotOptimize(criteria.data());
        return 0;
    }
    bool IsReady() override { return true; }
};

std::u16string Numbered(const char16_t* prefix, int number)
{
    // Decimal digits are plain ASCII, so widening them one by one is enough: "platform" and 7 give
    // "platform7".
    const std::string digits = std::to_string(number);
    return prefix + std::u16string(digits.begin(), digits.end());
}

void AddPaths(LevelPathManager& paths, int32_t type, int count, const char16_t* prefix)
{
    for (int p = 0; p < count; ++p)
    {
        LevelCreatePathMsg create;
        create.name = Numbered(prefix, p);
        create.pathType = type;
        // The path is created by message, and the manager's reply is the pointer left in
        // create.path.
        paths.iSendMessage(create);
        if (create.path == nullptr)
            continue;
        // Eight waypoints in a row along x, with the path's number as z: path 3 runs from (0, 1,
        // 3) to (7, 1, 3).
        for (int w = 0; w < 8; ++w)
            create.path->AddWaypoint({static_cast<float>(w), 1.0f, static_cast<float>(p)});
    }
}

std::vector<uint8_t> PathChunk()
{
    // A temporary manager is enough, since only the bytes it writes are kept.
    LevelPathManager paths;
    AddPaths(paths, LevelPath::PATH_TYPE_MOVING_PLATFORM, kPlatformPaths, u"platform");
    AddPaths(paths, LevelPath::PATH_TYPE_PROPERTY, kPropertyPaths, u"property");
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    paths.ToFile(file);
    // open_memstream settles the buffer and size only on a flush or close, so the stream must be
    // closed before they are read. The buffer then belongs to the caller, hence the free after the
    // copy.
    std::fclose(file);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

ScenePtr MakeScene(uint64_t id)
{
    ScenePtr scene = new Scene(GetKYNInterfaceTable());
    scene->SetSceneID(id);
    scene->SetName(Numbered(u"scene ", static_cast<int>(id)));
    LevelAddSceneToZoneMsg record;
    record.sceneID = id;
    record.reportLoaded = false;
    record.lightEnvironment = std::make_unique<LevelSetLightEnvDataMsg>();
    record.skyDome = std::make_unique<LevelSetSkyDomeMsg>();
    record.skyDome->skyDomeName = "mesh/env/sky.nif";
    for (int object = 0; object < kObjectsPerScene; ++object)
    {
        auto request = std::make_shared<ResMgrLoadObjectMsg>();
        // The scene id sits above bit 38 and the object's number below it, so ids cannot collide
        // between scenes. Scene 0 starts at 1, as the added 1 avoids a zero id, and scene 1 starts
        // at 274,877,906,945.
        request->objectID = (id << 38) + static_cast<uint64_t>(object) + 1;
        // Templates run from 100 to 149, each used by 100 objects of the scene.
        request->templateID = 100 + object % 50;
        request->position = NiPoint3(static_cast<float>(object), 1.0f, 2.0f);
        request->configData.SetWString(u"name", u"rock");
        record.objects.push_back(std::move(request));
    }
    scene->SetSceneData(record);
    return scene;
}

// The zone in a scratch folder with the neighbours registered; the folder goes with it.
struct BenchZone
{
    BenchZone()
    {
        GetKYNInterfaceTable().Reset();
        for (StandInInterface* neighbour : {&level, &config})
        {
            // The lambda reads the folder and the database flag through this at each call, so a
            // later change of the flag takes effect without registering again. It also means a
            // BenchZone must not be moved.
            neighbour->answer = [this](BaseMessage& message) { return AnswerSave(message, Folder(), database); };
            GetKYNInterfaceTable().RegisterInterface(neighbour);
        }
        auto data = std::make_unique<LevelZoneData>();
        data->zoneFolder = Folder();
        data->pathData = PathChunk();
        // The map's key and the scene's own id are the same number, from 0 to 19.
        for (int id = 0; id < kScenes; ++id)
            data->scenes[static_cast<uint64_t>(id)] = MakeScene(static_cast<uint64_t>(id));
        LevelSetZoneDataMsg message;
        message.zoneID.mapID = 1100;
        // The data is moved into the message, so everything in it has to be filled in before this.
        message.zoneData = std::move(data);
        zone.SetZoneData(message);
        // This writer reports success and writes nothing, which leaves the terrain out of the
        // timing.
        saver.SetTerrainWriter([](const std::u16string&, bool, int32_t) { return true; });
        // These are apart from the property paths inside the zone's chunk: this manager is the one
        // whose paths are saved to the database.
        AddPaths(properties, LevelPath::PATH_TYPE_PROPERTY, kPropertyPaths, u"property");
    }
    ~BenchZone()
    {
        GetKYNInterfaceTable().Reset();
        std::filesystem::remove_all(folder);
    }
    std::u16string Folder() const { return KynHostPath::WidenNarrow(folder.string() + "/"); }

    bool Save()
    {
        // An auto-save writes the zone file and every scene file.
        if (!saver.SaveZone(&zone, u"bench.qvz", true, 1100, 0))
            return false;
        // Switched on only after the zone is saved and off again at once, so each later Save
        // starts in the same state.
        database = true;
        properties.SavePropertyPaths(zone.GetZoneID());
        database = false;
        return true;
    }

    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("kyn res zone save bench " + std::to_string(::getpid()));
    // Creates the folder during member initialization, so it must stay below folder, whose value
    // it uses. It is false when the folder already existed, so false alone does not mean failure.
    bool made = std::filesystem::create_directories(folder);
    bool database = false;
    StandInInterface level{KYN_INTERFACE_LEVEL};
    StandInInterface config{KYN_INTERFACE_CONFIG};
    Zone zone{GetKYNInterfaceTable()};
    QMZoneSaver saver;
    // The factory ignores the connection settings and supplies a NullDatabase, so no server is
    // contacted.
    LevelPathManager properties{[](const KYNDBConnectSettings&) { return std::make_unique<NullDatabase>(); }};
};

void BM_SaveZoneOf20Scenes(benchmark::State& state)
{
    // Building the 20 * 5,000 = 100,000 objects happens here, before the timed loop.
    BenchZone bench;
    for (auto _ : state)
    {
        if (!bench.Save())
        {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveZoneOf20Scenes)->Unit(benchmark::kMillisecond);

// The files one save wrote, each written again with one stream write.
void BM_WriteTheSameBytesOnce(benchmark::State& state)
{
    BenchZone bench;
    // One untimed save produces the files to copy. If it fails there is nothing to compare, and
    // the return lets the destructor clean up.
    if (!bench.Save())
    {
        state.SkipWithError("the save failed");
        return;
    }
    std::vector<std::pair<std::filesystem::path, std::vector<char>>> files;
    // All files are read into memory first, so the timed loop neither reads from disk nor writes
    // into a folder still being listed.
    for (const auto& entry : std::filesystem::directory_iterator(bench.folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path(), std::vector<char>(std::istreambuf_iterator<char>(in), {}));
    }
    for (auto _ : state)
    {
        for (const auto& [path, bytes] : files)
        {
            FILE* file = std::fopen(path.c_str(), "wb");
            // The null test comes first, so fwrite never gets a null stream; a short write counts
            // as an error too.
            if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
                state.SkipWithError("a write failed");
            if (file != nullptr)
                std::fclose(file);
        }
    }
    // Reports how many files the comparison covers, next to its time.
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_WriteTheSameBytesOnce)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_SaveZoneOf20Scenes", "BM_WriteTheSameBytesOnce"}});
}
