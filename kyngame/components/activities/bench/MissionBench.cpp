// What the mission book costs against the bare work under it: the book's Run over 1,000 held records, 10 of
// them timed and counting down, against 1,000 calls of an empty virtual function; and the book's start-up over
// 5,000 Missions rows (sorting the passport lists and making the 1,000 achievements among them) against one
// plain read of the same rows' columns.
#include "BenchGameDataWorld.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/MissionOfferDataCache.h"
#include "kyngame/components/activities/KYNMissionComponent.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Row ids run from 1 to this number without gaps, and the row writer decides by id alone which
// kind of mission a row is.
constexpr int kRows = 5000;
// This is also the number of empty calls per iteration in the yardstick, so one Run over the held
// records stands against one sweep of equal length.
constexpr int kAchievements = 1000;
// Must not exceed kAchievements: the timed rows are ids 1 to 10, and only achievements are
// expected among the player's active missions from the start.
constexpr int kTimed = 10;
constexpr KYNOBJID kPlayer = 1;

// 5,000 missions with one task each: the first 1,000 are achievements (no giver), 10 of them timed for longer
// than any run; the rest have givers and pairs of types.
std::string WriteGameData()
{
    // The name is fixed, so a later world overwrites the file of an earlier one.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kyn_mission_bench.xml";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<database>\n<table name=\"Missions\"><columns>"
           "<column name=\"id\" type=\"int\"/><column name=\"name\" type=\"nvarchar\"/>"
           "<column name=\"offer_objectID\" type=\"int\"/><column name=\"target_objectID\" type=\"int\"/>"
           "<column name=\"requirement_mission\" type=\"int\"/><column name=\"time_limit\" type=\"int\"/>"
           "<column name=\"defined_type\" type=\"nvarchar\"/><column name=\"defined_subtype\" type=\"nvarchar\"/>"
           "</columns><rows>\n";
    for (int id = 1; id <= kRows; ++id)
    {
        // Examples: id 1 gets giver and target -1, requirement 0, limit 1000000, Type1 and Sub1.
        // Id 1002 gets giver and target 502 (1002 % 40 = 2), requirement 1001 because 1002 divides
        // by 3, limit 0, Type2 and Sub2. Requirements never chain, since the row before a multiple
        // of 3 has none. As 8 and 5 share no factor, the rows spread over 40 pairs of type and
        // subtype.
        const bool achievement = id <= kAchievements;
        out << "<row id=\"" << id << "\" name=\"Mission " << id << "\" offer_objectID=\""
            << (achievement ? -1 : 500 + id % 40) << "\" target_objectID=\"" << (achievement ? -1 : 500 + id % 40)
            << "\" requirement_mission=\"" << (id % 3 == 0 ? id - 1 : 0) << "\" time_limit=\""
            << (id <= kTimed ? 1000000 : 0) << "\" defined_type=\"Type" << id % 8 << "\" defined_subtype=\"Sub"
            << id % 5 << "\"/>\n";
    }
    out << "</rows></table>\n<table name=\"MissionTasks\"><columns><column name=\"id\" type=\"int\"/>"
           "<column name=\"uid\" type=\"int\"/><column name=\"taskType\" type=\"int\"/>"
           "<column name=\"targetValue\" type=\"int\"/><column name=\"largeTaskIconID\" type=\"int\"/>"
           "</columns><rows>\n";
    for (int id = 1; id <= kRows; ++id)
    {
        out << "<row id=\"" << id << "\" uid=\"" << id << "\" taskType=\"0\" targetValue=\"5\" largeTaskIconID=\"-1\"/>\n";
    }
    out << "</rows></table>\n</database>\n";
    // The stream closes and flushes when it goes out of scope here, so the file is complete before
    // the caller opens it.
    return path.string();
}

std::u16string Widen(const std::string& text)
{
    // Widens byte by byte without decoding, which is right for ASCII text only.
    return std::u16string(text.begin(), text.end());
}

// Game data plus the translator that the mission book needs. The offer cache is shared by the
// whole process, so it is emptied at both ends of a world's life and no offers pass from one
// benchmark to the next.
class MissionWorld : public BenchGameDataWorld
{
public:
    // The base is built first, so the rows are written and the table exists before the translator
    // takes the table's address; destruction runs the other way round.
    MissionWorld() : BenchGameDataWorld(Widen(WriteGameData())), translator(&table)
    {
        MissionOfferDataCache::Get().ClearCache();
        translator.SetLocalizeDbStrings(false);
    }
    ~MissionWorld() { MissionOfferDataCache::Get().ClearCache(); }

    // The local player with its book, started and in the world.
    KYNMissionComponent& Player()
    {
        auto object = std::make_unique<KYNGameObject>(kPlayer, KynNameValue(), 1, 0, &table);
        object->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNMissionComponent>(&table, &translator);
        // Taken before the move below empties the pointer. The reference is good only until
        // RemovePlayer deletes the object that owns the book.
        KYNMissionComponent& book = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&book);
        GameMsgWrapper<AddObject> add(kPlayer);
        // Ownership leaves this function with the message, so the object must not be touched
        // through the local pointer afterwards.
        add.msg.object = object.release();
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
        return book;
    }
    void RemovePlayer()
    {
        // Frees the id kPlayer, so that Player can be called again in the same world.
        DeleteObjectMsg remove;
        remove.objectID = kPlayer;
        iface.iSendMessage(&remove);
    }

    KYNTranslator translator;
};

void BM_MissionRunOfAThousandRecords(benchmark::State& state)
{
    MissionWorld world;
    KYNMissionComponent& book = world.Player();
    // Guards against timing a book that is empty or has nothing counting down. The size is tested
    // first, so mission 1, which stands for the ten timed ones, is looked up only when the count
    // is right.
    if (book.GetActiveMissions().size() != static_cast<size_t>(kAchievements) ||
        book.GetActiveMission(1)->GetTimeLimit() <= 0)
    {
        state.SkipWithError("the book does not hold its 1,000 records with the timed ones");
        return;
    }
    for (auto _ : state)
    {
        book.Run(0, 0.016f);
    }
}
BENCHMARK(BM_MissionRunOfAThousandRecords)->Unit(benchmark::kMicrosecond);

struct Nothing
{
    virtual ~Nothing() = default;
    virtual void Run(uint32_t, float) {}
};

void BM_AThousandEmptyVirtualCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<Nothing>> records;
    for (int i = 0; i < kAchievements; ++i)
    {
        records.push_back(std::make_unique<Nothing>());
    }
    for (auto _ : state)
    {
        for (const auto& record : records)
        {
            // Lets the pointer escape, so the compiler cannot assume the object's type and drop
            // the virtual call.
            benchmark::DoNotOptimize(record.get());
            record->Run(0, 0.016f);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AThousandEmptyVirtualCalls)->Unit(benchmark::kMicrosecond);

void BM_MissionStartupOverFiveThousandRows(benchmark::State& state)
{
    MissionWorld world;
    for (auto _ : state)
    {
        // The timed part is the whole of Player: making the object and the book, starting it and
        // adding it to the world. The rows were loaded once, outside the loop.
        KYNMissionComponent& book = world.Player();
        benchmark::DoNotOptimize(book.GetPassportLists().size());
        // The player has to go before the next iteration adds the same id, but its removal is no
        // part of start-up, so the clock stands still meanwhile.
        state.PauseTiming();
        world.RemovePlayer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MissionStartupOverFiveThousandRows)->Unit(benchmark::kMillisecond);

void BM_OnePlainReadOfTheRows(benchmark::State& state)
{
    MissionWorld world;
    for (auto _ : state)
    {
        // The target id 0 addresses the interface itself instead of an object. Fetching the rows
        // is timed along with reading them.
        GameMsgWrapper<GetDataCacheObjects> rows(0);
        rows.msg.type = u"Missions";
        world.table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
        int64_t sum = 0;
        for (const auto& [key, row] : rows.msg.objects)
        {
            int32_t id = 0;
            int32_t offerer = -1;
            int32_t requirement = 0;
            std::string type;
            std::string subtype;
            GetDBValueInt32(row.get(), u"Missions", u"id", id);
            GetDBValueInt32(row.get(), u"Missions", u"offer_objectID", offerer);
            GetDBValueInt32(row.get(), u"Missions", u"requirement_mission", requirement);
            GetDBValueString(row.get(), u"Missions", u"defined_type", type);
            GetDBValueString(row.get(), u"Missions", u"defined_subtype", subtype);
            // Uses what was read from the five columns, so no read can be dropped as dead. Row
            // 1002 adds 1002 + 502 + 1001 + 5 + 4 = 2514.
            sum += id + offerer + requirement + static_cast<int64_t>(type.size() + subtype.size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OnePlainReadOfTheRows)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Comes before any world is built, so that log output does not enter the timings.
    GetKynLogger().Disable();
    // Each pair names the measured benchmark first and its yardstick second. The strings must
    // match the function names given to BENCHMARK.
    return KynBenchRatios::Main(argc, argv,
                                {{"BM_MissionRunOfAThousandRecords", "BM_AThousandEmptyVirtualCalls"},
                                 {"BM_MissionStartupOverFiveThousandRows", "BM_OnePlainReadOfTheRows"}});
}
