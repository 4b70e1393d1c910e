// Opening the NPC form (7091) over 20,000 Objects and 100,000 ComponentsRegistry rows of the game data cache,
// against one indexed pass over the same rows: each loot object asks the cache for its registry rows by key,
// which must not scan the table.
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/InitNPCCreatorQMMsg.h"
#include "kynlevel/editor/QMNPCCreator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace
{
// Generates an XML game data file, loads it into the data cache service, and times two ways of
// working through it. FormWorld owns that setup: it writes the file, registers recording
// interfaces that route data requests to the cache, and creates the cache, then undoes all this in
// its destructor. One benchmark opens the NPC form by message, and the other reads the two big
// tables directly and joins them through a hash index. Both build their world before the timed
// loop, so writing and loading the file is not measured.
constexpr int32_t kObjects = 20000;
constexpr int32_t kLootEvery = 4;
constexpr int32_t kRegistryPerObject = 5;

// The game-object interface as far as the form reads it: the data cache's two requests.
bool AnswerFromCache(BaseMessage& message)
{
    if (message.msgID == KYNMsg5001::kID)
    {
        auto& query = static_cast<KYNMsg5001&>(message);
        return GetKYNDataCacheService().GetFirstObject(query.tableName, query.keyColumn, query.reload,
                                                       query.key, query.row);
    }
    // Whatever is not a KYNMsg5001 is cast to the wrapper without a check, so this function may be
    // registered for those two message ids alone. FormWorld does exactly that.
    GameMessageBase& game = static_cast<GameMsgWrapperBase&>(message).GetGameMessage();
    if (game.messageID != GetDataCacheObjects::kID)
        return false;
    auto& rows = static_cast<GetDataCacheObjects&>(game);
    return GetKYNDataCacheService().GetObjects(rows.type, rows.keyname, rows.key, rows.bReload, rows.objects);
}

// The game data file: every fourth object is loot with an item and a render component, each object has five
// registry rows.
std::string WriteGameData()
{
    // The process id in the name keeps two runs at the same time from overwriting each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("npc-form-bench-" + std::to_string(getpid()) + ".xml");
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<database>\n";
    out << "<table name=\"Objects\"><columns><column name=\"id\" type=\"int\"/><column name=\"name\" "
           "type=\"nvarchar\"/><column name=\"type\" type=\"nvarchar\"/></columns><rows>\n";
    for (int32_t id = 1; id <= kObjects; ++id)
        out << "<row id=\"" << id << "\" name=\"object" << id << "\" type=\""
            << (id % kLootEvery == 0 ? "Loot" : "Smashables") << "\"/>\n";
    out << "</rows></table>\n";
    out << "<table name=\"ComponentsRegistry\"><columns><column name=\"id\" type=\"int\"/><column "
           "name=\"component_type\" type=\"int\"/><column name=\"component_id\" "
           "type=\"int\"/></columns><rows>\n";
    // Five types for 20,000 objects make 100,000 rows. The component id equals the object id, so
    // the item and render rows below are keyed by the object's own number.
    const int32_t types[kRegistryPerObject] = {2, 11, 3, 7, 5};
    for (int32_t id = 1; id <= kObjects; ++id)
        for (int32_t type : types)
            out << "<row id=\"" << id << "\" component_type=\"" << type << "\" component_id=\"" << id
                << "\"/>\n";
    out << "</rows></table>\n";
    out << "<table name=\"ItemComponent\"><columns><column name=\"id\" type=\"int\"/><column "
           "name=\"equipLocation\" type=\"nvarchar\"/></columns><rows>\n";
    // Starting at 4 and stepping by 4 visits the ids marked as loot above, 5,000 in all. Ids
    // divisible by 8 get "hair" and the rest "chest": 4 is chest, 8 is hair, 12 is chest, which
    // makes 2,500 of each.
    for (int32_t id = kLootEvery; id <= kObjects; id += kLootEvery)
        out << "<row id=\"" << id << "\" equipLocation=\"" << (id % 8 == 0 ? "hair" : "chest") << "\"/>\n";
    out << "</rows></table>\n";
    out << "<table name=\"RenderComponent\"><columns><column name=\"id\" type=\"int\"/><column "
           "name=\"icon_asset\" type=\"nvarchar\"/></columns><rows>\n";
    for (int32_t id = kLootEvery; id <= kObjects; id += kLootEvery)
        out << "<row id=\"" << id << "\" icon_asset=\"icons/" << id << ".dds\"/>\n";
    out << "</rows></table>\n</database>\n";
    return file.string();
}

class FormWorld
{
public:
    // The file name is the first member, so the file is written before the other members exist and
    // before the cache is created in the body.
    FormWorld() : m_file(WriteGameData())
    {
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&m_config);
        GetKYNInterfaceTable().RegisterInterface(&m_gameobj);
        GetKYNInterfaceTable().RegisterInterface(&m_ui);
        // Both request kinds go to one function, which tells them apart by message id.
        m_gameobj.scripted[KYNMsg5001::kID] = AnswerFromCache;
        m_gameobj.scripted[GameMsgWrapperBase::kMessageID] = AnswerFromCache;
        // The settings that name the generated file are stored before CreateDataCache runs.
        m_config.stored.SetBool(u"USEDB", false);
        m_config.stored.SetWString(u"DBFILE", std::u16string(m_file.begin(), m_file.end()));
        m_config.stored.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        // Replaces the exit hook with one that does nothing, so a call to it leaves the benchmark
        // process running.
        environment.exitProcess = [](int) {};
        GetKYNDataCacheService().CreateDataCache(environment);
    }
    ~FormWorld()
    {
        // The order matters: the cache goes while the interfaces are still registered, the table
        // is cleared before the members it points to are destroyed, and the file is removed last.
        GetKYNDataCacheService().DeleteDataCache();
        GetKYNInterfaceTable().Reset();
        std::filesystem::remove(m_file);
    }

private:
    std::string m_file;
    RecordingConfig m_config;
    RecordingInterface m_gameobj{KYN_INTERFACE_GAMEOBJ};
    RecordingInterface m_ui{KYN_INTERFACE_UI};
};

void BM_OpenNPCForm(benchmark::State& state)
{
    FormWorld world;
    size_t accessories = 0;
    for (auto _ : state)
    {
        // A new form per iteration, so nothing gathered by an earlier opening is reused.
        QMNPCCreator creator([] { return 0; });
        InitNPCCreatorQMMsg open;
        creator.iSendMessage(open);
        // The sizes of two accessory maps are reported as a counter, which lets a reader of the
        // results see that opening the form really found items.
        accessories = creator.GetAccessoryMap(0).size() + creator.GetAccessoryMap(3).size();
    }
    state.counters["accessories"] = static_cast<double>(accessories);
}
BENCHMARK(BM_OpenNPCForm)->Unit(benchmark::kMillisecond);

// The same rows read once and indexed by template number, each loot object then found in the index.
void BM_IndexedPassOverTheSameRows(benchmark::State& state)
{
    FormWorld world;
    for (auto _ : state)
    {
        TMapMappedObjects objects;
        TMapMappedObjects registry;
        GetKYNDataCacheService().GetObjects(u"Objects", u"id", -1, false, objects);
        GetKYNDataCacheService().GetObjects(u"ComponentsRegistry", u"id", -1, false, registry);
        // A multimap, because five registry rows share an id. It stores plain pointers into
        // registry, which therefore has to stay alive and unchanged while the index is in use.
        std::unordered_multimap<int32_t, const TMapTableColumns*> byTemplate;
        for (const auto& [key, row] : registry)
        {
            int32_t id = 0;
            GetDBValueInt32(row.get(), u"ComponentsRegistry", u"id", id);
            byTemplate.emplace(id, row.get());
        }
        size_t found = 0;
        for (const auto& [key, row] : objects)
        {
            std::u16string type;
            GetDBValueWString(row.get(), u"Objects", u"type", type);
            int32_t id = 0;
            GetDBValueInt32(row.get(), u"Objects", u"id", id);
            if (type == u"Loot")
                found += byTemplate.count(id);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_IndexedPassOverTheSameRows)->Unit(benchmark::kMillisecond);
} // namespace
