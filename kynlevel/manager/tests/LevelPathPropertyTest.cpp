// Property paths filled from the development database's property templates while the editor reads a zone: a
// fake database shows what is asked and how each column lands; a throw-away SQLite file shows the statement
// that stands in for the procedure.
#include "tests/PathTestFixture.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNODBCSession.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelPathManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Answers each query with the rows a case prepared, filed under the empty table name as procedure rows are,
// and records what was asked.
class FakePropertyDatabase : public KYNDBSource
{
public:
    struct Asked
    {
        size_t tables = 0;
        std::vector<KynNamedValue> criteria;
        std::u16string procedure;
    };
    FakePropertyDatabase(bool ready, const TMapMappedObjects& rows, std::vector<Asked>& asked)
        : mReady(ready), mRows(rows), mAsked(asked)
    {
    }
    int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                  const std::vector<KynNamedValue>& criteria, const char16_t* procedure, int64_t) override
    {
        mAsked.push_back({tables.size(), criteria, procedure != nullptr ? procedure : u""});
        result.insert(mRows.begin(), mRows.end());
        return static_cast<int32_t>(mRows.size());
    }
    bool IsReady() override { return mReady; }

private:
    bool mReady;
    const TMapMappedObjects& mRows;
    std::vector<Asked>& mAsked;
};

void AddRow(TMapMappedObjects& rows, const THashColumnValues& columns)
{
    auto row = std::make_shared<TMapTableColumns>();
    (*row)[u""] = columns;
    rows.emplace(KynNamedValue(u"mapID", int32_t(1100)), std::move(row));
}

template <typename Set> KynTypedValue Value(Set set)
{
    KynTypedValue value;
    set(value);
    return value;
}
KynTypedValue Int32(int32_t v)
{
    return Value([v](KynTypedValue& value) { value.SetInt32(v); });
}
KynTypedValue Int64(int64_t v)
{
    return Value([v](KynTypedValue& value) { value.SetInt64(v); });
}
KynTypedValue Float(float v)
{
    return Value([v](KynTypedValue& value) { value.SetFloat(v); });
}
KynTypedValue Text(const std::u16string& v)
{
    return Value([&v](KynTypedValue& value) { value.SetWString(v); });
}

// A chunk of property paths named as given, each of version 13 with no waypoints.
std::vector<uint8_t> PropertyChunk(const std::vector<std::u16string>& names)
{
    RecordBytes bytes;
    bytes.U32(1).U32(static_cast<uint32_t>(names.size()));
    for (const std::u16string& name : names)
    {
        bytes.U32(13).Short(name).I32(2).U32(1).U32(0);
        bytes.I32(1).I32(10000).I32(7).U64(0).Short(u"").Long(u"").I32(0).I32(10).F32(1.0f).I32(1).I32(0);
        bytes.F32(0).F32(0).F32(0).F32(16.0f).U32(0);
    }
    return bytes.bytes;
}

class PathPropertyTest : public PathTest
{
protected:
    PathPropertyTest() : config(KYN_INTERFACE_CONFIG, nullptr, &log)
    {
        GetKYNInterfaceTable().RegisterInterface(&config);
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& asked)
            {
                if (asked.cfgData.HasKey(LevelPathManager::kPropertyHostKey))
                {
                    asked.cfgData.SetWString(LevelPathManager::kPropertyHostKey, host);
                    asked.cfgData.SetWString(LevelPathManager::kPropertyDatabaseKey, database);
                }
                return true;
            });
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [](LevelGetCurrentZoneIDMsg& asked)
            {
                asked.zoneID.mapID = 1100;
                asked.zoneID.instanceID = 3;
                asked.zoneID.cloneID = 77;
                return true;
            });
    }
    ~PathPropertyTest() override { GetKYNInterfaceTable().UnregisterInterface(&config); }

    KYNDBSourceFactory Fake(bool ready)
    {
        return [this, ready](const KYNDBConnectSettings& settings) -> std::unique_ptr<KYNDBSource>
        {
            opened.push_back(settings);
            return std::make_unique<FakePropertyDatabase>(ready, rows, asked);
        };
    }
    static bool ReadChunk(LevelPathManager& manager, const std::vector<uint8_t>& bytes)
    {
        BoundedReader reader(bytes.data(), bytes.size());
        return manager.FromBuffer(reader);
    }

    RecordingInterface config;
    std::u16string host = u"devdb";
    std::u16string database = u"properties";
    TMapMappedObjects rows;
    std::vector<FakePropertyDatabase::Asked> asked;
    std::vector<KYNDBConnectSettings> opened;
};

// The path's property fields in one comparable line.
std::string Describe(const LevelPath& path)
{
    std::ostringstream text;
    const auto narrow = [](const std::u16string& wide) { return std::string(wide.begin(), wide.end()); };
    const NiPoint3& at = path.GetPropertyZonePosition();
    const KynZoneID& vendor = path.GetPropertyVendorZone();
    text << "size " << path.GetPropertySizeCode() << " price " << path.GetPropertyMinimumPrice() << " rent "
         << path.GetPropertyRentDuration() << " vendor " << vendor.mapID << "/" << vendor.instanceID << "/"
         << vendor.cloneID << " name '" << narrow(path.GetPropertyName()) << "' description '"
         << narrow(path.GetPropertyDescription()) << "' type " << path.GetPropertyType() << " clones "
         << path.GetPropertyCloneLimit() << " reputation " << path.GetPropertyReputationPerVote()
         << " duration " << path.GetPropertyDurationType() << " achievement "
         << path.GetPropertyAchievementRequired() << " at " << at.x << "," << at.y << "," << at.z
         << " height " << path.GetPropertyMaxBuildHeight();
    return text.str();
}

const std::string kAsRead = "size 1 price 10000 rent 7 vendor 0/0/0 name '' description '' type 0 clones 10 "
                            "reputation 1 duration 1 achievement 0 at 0,0,0 height 16";
// Every column of the template table, with what each stores when the row lacks it.
const std::string kColumnDefaults =
    "size 0 price 1 rent 1 vendor 0/0/0 name '' description '' type 0 clones 10 "
    "reputation 1 duration 1 achievement 1 at 0,0,0 height 10";
const std::string kFullRow =
    "size 1 price 25000 rent 30 vendor 1150/0/0 name 'Hill lot' description 'A lot on "
    "the hill' type 3 clones 4 reputation 2 duration 0 achievement 7 at 1.5,2.5,3.5 "
    "height 64";
} // namespace

TEST_F(PathPropertyTest, ATemplateRowFillsItsPathByNameWithTheColumnTablesDefaults)
{
    AddRow(rows, {{u"spawnName", Text(u"Lot")},
                  {u"vendorMapID", Int64(0x12340000 + 1150)},
                  {u"type", Int32(3)},
                  // Not a size the path knows: the path keeps its own.
                  {u"sizecode", Int32(5)},
                  {u"minimumPrice", Int64(25000)},
                  {u"rentDuration", Int64(30)},
                  {u"name", Text(u"Hill lot")},
                  {u"description", Text(u"A lot on the hill")},
                  {u"cloneLimit", Int32(4)},
                  {u"reputationPerVote", Int32(2)},
                  {u"durationType", Int32(0)},
                  {u"achievementRequired", Int32(7)},
                  {u"zoneX", Float(1.5f)},
                  {u"zoneY", Float(2.5f)},
                  {u"zoneZ", Float(3.5f)},
                  {u"maxBuildHeight", Float(64.0f)}});
    // A column of another kind counts as missing.
    AddRow(rows, {{u"spawnName", Text(u"Small lot")}, {u"minimumPrice", Int32(500)}, {u"zoneX", Int32(9)}});
    AddRow(rows, {{u"spawnName", Text(u"No such path")}, {u"sizecode", Int32(2)}});

    LevelPathManager manager(Fake(true));
    ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"Lot", u"Small lot", u"Untouched"})));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].procedure, u"PropertyTemplate_SelectMap");
    EXPECT_EQ(asked[0].tables, 0u);
    ASSERT_EQ(asked[0].criteria.size(), 1u);
    EXPECT_EQ(asked[0].criteria[0].name, u"mapid");
    EXPECT_EQ(asked[0].criteria[0].value.GetTag(), KynTypedValue::kInt32);
    EXPECT_EQ(asked[0].criteria[0].value.ReadInt32(), 1100);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].server, u"devdb");
    EXPECT_EQ(opened[0].database, u"properties");
    EXPECT_TRUE(opened[0].user.empty() && opened[0].password.empty());
    EXPECT_EQ(opened[0].sessionCount, 1);
    EXPECT_FALSE(opened[0].throughProxy);

    EXPECT_EQ(Describe(*manager.FindPath(u"Lot")), kFullRow);
    EXPECT_EQ(Describe(*manager.FindPath(u"Small lot")), kColumnDefaults);
    EXPECT_EQ(Describe(*manager.FindPath(u"Untouched")), kAsRead);
}

TEST_F(PathPropertyTest, NothingIsReadInPlayWithoutSettingsOrWithoutADatabase)
{
    AddRow(rows, {{u"spawnName", Text(u"Lot")}, {u"type", Int32(3)}});
    const struct
    {
        const char* label;
        bool editor;
        std::u16string host;
        std::u16string database;
        bool ready;
        size_t opened;
    } cases[] = {
        {"play mode", false, u"devdb", u"properties", true, 0},
        {"no host", true, u"", u"properties", true, 0},
        {"no database name", true, u"devdb", u"", true, 0},
        {"database not reachable", true, u"devdb", u"properties", false, 1},
    };
    for (const auto& c : cases)
    {
        editor = c.editor;
        host = c.host;
        database = c.database;
        opened.clear();
        asked.clear();
        LevelPathManager manager(Fake(c.ready));
        ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"Lot"}))) << c.label;
        EXPECT_EQ(opened.size(), c.opened) << c.label;
        EXPECT_TRUE(asked.empty()) << c.label;
        EXPECT_EQ(Describe(*manager.FindPath(u"Lot")), kAsRead) << c.label;
    }
}

// The statement that stands in for the procedure, over the project's table in a throw-away SQLite file.
TEST_F(PathPropertyTest, TheSqliteStatementSelectsTheMapsTemplatesWithTheMapIdBound)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("kyn_" + std::to_string(getpid()) + "_templates.db"))
            .string();
    std::filesystem::remove(file);
    database = std::u16string(file.begin(), file.end());
    const KYNDBDialect dialect = LevelPathManager::WithPropertyStatements(KYNDBDialect::Sqlite());
    {
        KYNODBCSession session(dialect);
        ASSERT_TRUE(session.Connect(u"", database, u"", u"", 5, 20));
        std::ifstream script("fixtures/property-template.sql");
        ASSERT_TRUE(script.good());
        std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
        std::string statement;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("--", 0) == 0)
                continue;
            statement += line + "\n";
            if (!line.empty() && line.back() == ';')
            {
                KynNameValue answer;
                ASSERT_EQ(session.Execute(std::u16string(statement.begin(), statement.end()), {}, answer,
                                          KYNDBSession::kStatement),
                          KYNDBSession::kSuccess)
                    << statement;
                statement.clear();
            }
        }
        session.Disconnect();
    }

    LevelPathManager manager(KYNDBConnectionManager::MakeFactory(dialect));
    ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"Lot", u"Small lot", u"Other map's lot"})));
    EXPECT_EQ(Describe(*manager.FindPath(u"Lot")), kFullRow);
    std::string small = kColumnDefaults;
    EXPECT_EQ(Describe(*manager.FindPath(u"Small lot")), small.replace(0, 6, "size 2"));
    // The other map's row is not among the answers.
    EXPECT_EQ(Describe(*manager.FindPath(u"Other map's lot")), kAsRead);
    std::filesystem::remove(file);
}
