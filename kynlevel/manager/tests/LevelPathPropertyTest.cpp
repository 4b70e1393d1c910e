// Property paths filled from the development database's property templates while the editor reads a zone: a
// fake database shows what is asked and how each column lands; a throw-away SQLite file shows the statement
// that stands in for the procedure, and the tests' PostgreSQL server our function of it.
#include "tests/PathTestFixture.h"

#include "OdbcTestDatabase.h"
#include "client/ConfigMsg4009.h"
#include "client/GetCfgDataMsg.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNODBCSession.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelPathManager.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// A chunk of property paths named as given, each of version 13 with the waypoints given (none by default).
std::vector<uint8_t> PropertyChunk(const std::vector<std::u16string>& names,
                                   const std::vector<NiPoint3>& waypoints = {})
{
    RecordBytes bytes;
    bytes.U32(1).U32(static_cast<uint32_t>(names.size()));
    for (const std::u16string& name : names)
    {
        bytes.U32(13).Short(name).I32(2).U32(1).U32(0);
        bytes.I32(1).I32(10000).I32(7).U64(0).Short(u"").Long(u"").I32(0).I32(10).F32(1.0f).I32(1).I32(0);
        bytes.F32(0).F32(0).F32(0).F32(16.0f).U32(static_cast<uint32_t>(waypoints.size()));
        for (const NiPoint3& at : waypoints)
            bytes.F32(at.x).F32(at.y).F32(at.z);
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

    // A throw-away SQLite file holding the project's template table; its name is the database setting.
    std::string TemplateDatabase()
    {
        const std::string file =
            (std::filesystem::temp_directory_path() / ("kyn_" + std::to_string(getpid()) + "_templates.db"))
                .string();
        std::filesystem::remove(file);
        database = std::u16string(file.begin(), file.end());
        const KYNDBDialect dialect = LevelPathManager::WithPropertyStatements(KYNDBDialect::Sqlite());
        {
            KYNODBCSession session(dialect);
            EXPECT_TRUE(session.Connect(u"", database, u"", u"", 5, 20));
            for (const std::u16string& statement : FixtureStatements())
            {
                KynNameValue answer;
                EXPECT_EQ(session.Execute(statement, {}, answer, KYNDBSession::kStatement),
                          KYNDBSession::kSuccess)
                    << std::string(statement.begin(), statement.end());
            }
            session.Disconnect();
        }

        return file;
    }
    // The statements of the project's template table (fixtures/property-template.sql), one per entry.
    static std::vector<std::u16string> FixtureStatements()
    {
        std::ifstream script("fixtures/property-template.sql");
        EXPECT_TRUE(script.good());
        std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
        std::vector<std::u16string> statements;
        std::string statement;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("--", 0) == 0)
                continue;
            statement += line + "\n";
            if (!line.empty() && line.back() == ';')
            {
                statements.emplace_back(statement.begin(), statement.end());
                statement.clear();
            }
        }
        return statements;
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
    const std::string file = TemplateDatabase();
    const KYNDBDialect dialect = LevelPathManager::WithPropertyStatements(KYNDBDialect::Sqlite());

    LevelPathManager manager(KYNDBConnectionManager::MakeFactory(dialect));
    ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"Lot", u"Small lot", u"Other map's lot"})));
    EXPECT_EQ(Describe(*manager.FindPath(u"Lot")), kFullRow);
    std::string small = kColumnDefaults;
    EXPECT_EQ(Describe(*manager.FindPath(u"Small lot")), small.replace(0, 6, "size 2"));
    // The other map's row is not among the answers.
    EXPECT_EQ(Describe(*manager.FindPath(u"Other map's lot")), kAsRead);
    std::filesystem::remove(file);
}

namespace
{
const KynZoneID kSavedZone{1100, 2, 0};

// The editor's terms of a plot, set on a path read from a chunk.
void SetTerms(LevelPath& path)
{
    path.SetPropertyVendorZone(KynZoneID{1150, 1, 0});
    path.SetPropertyType(3);
    path.SetPropertyMinimumPrice(25000);
    path.SetPropertyRentDuration(30);
    path.SetPropertyName(u"Hill lot");
    path.SetPropertyDescription(u"A lot on the hill");
    path.SetPropertyCloneLimit(4);
    path.SetPropertyReputationPerVote(2.0f);
    path.SetPropertyDurationType(0);
    path.SetPropertyAchievementRequired(7);
    path.SetPropertyZonePosition(NiPoint3(1.5f, 2.5f, 3.5f));
    path.SetPropertyMaxBuildHeight(64.0f);
}

KynNamedValue Named(const std::u16string& name, const KynTypedValue& value)
{
    return KynNamedValue(name, value);
}
} // namespace

// Every property path goes to the save procedure once, its 18 parameters by name, type and value in the
// procedure's order: the zone packed (map 1100, instance 2: 132172), the boundary text of its waypoints
// (empty for size type 1, whose bounds its template gives).
TEST_F(PathPropertyTest, SavingHandsEachPropertyPathToTheSaveProcedureByNameAndType)
{
    LevelPathManager manager(Fake(true));
    ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"Lot", u"Small lot"}, {{1, 2, 3}, {4.5f, 5, 6}})));
    SetTerms(*manager.FindPath(u"Lot"));
    manager.FindPath(u"Lot")->SetPropertySizeCode(0);
    asked.clear();
    opened.clear();
    manager.SavePropertyPaths(kSavedZone);

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].server, u"devdb");
    EXPECT_EQ(opened[0].database, u"properties");
    ASSERT_EQ(asked.size(), 2u);
    const auto packed = [](uint64_t number)
    {
        KynTypedValue value;
        value.SetUInt64(number);
        return value;
    };
    const std::vector<KynNamedValue> lot = {
        Named(u"mapid", packed(132172)),
        Named(u"spawnname", Text(u"Lot")),
        Named(u"propertytype", Int32(3)),
        Named(u"sizetype", Int32(0)),
        Named(u"rentalperiod", Int32(30)),
        Named(u"askingPrice", Int32(25000)),
        Named(u"associatedZone", packed(1150 + 65536)),
        Named(u"boundarypoints", Text(u"1.0 2.0 3.0 4.5 5.0 6.0 ")),
        Named(u"propertyname", Text(u"Hill lot")),
        Named(u"description", Text(u"A lot on the hill")),
        Named(u"clonelimit", Int32(4)),
        Named(u"reputationmultiplier", Float(2.0f)),
        Named(u"periodtype", Int32(0)),
        Named(u"achievementRequired", Int32(7)),
        Named(u"zoneX", Float(1.5f)),
        Named(u"zoneY", Float(2.5f)),
        Named(u"zoneZ", Float(3.5f)),
        Named(u"maxBuildHeight", Float(64.0f)),
    };
    for (size_t call = 0; call < asked.size(); ++call)
    {
        EXPECT_EQ(asked[call].procedure, u"PropertyTemplate_PathInsertUpdate_3");
        EXPECT_EQ(asked[call].tables, 0u);
        ASSERT_EQ(asked[call].criteria.size(), lot.size());
    }
    for (size_t index = 0; index < lot.size(); ++index)
        EXPECT_TRUE(asked[0].criteria[index].Equals(lot[index])) << index;
    // The chunk's plot is of size type 1: no boundary.
    EXPECT_TRUE(asked[1].criteria[7].Equals(Named(u"boundarypoints", Text(u""))));
    EXPECT_TRUE(asked[1].criteria[1].Equals(Named(u"spawnname", Text(u"Small lot"))));
}

// Without the database's settings nothing is opened and one level-2 line says why; a zone without property
// paths opens the database and calls nothing.
TEST_F(PathPropertyTest, SavingWithoutSettingsOrWithoutPropertyPathsCallsNothing)
{
    for (const auto& [label, unsetHost] : {std::pair{"no host", true}, std::pair{"no database name", false}})
    {
        host = unsetHost ? u"" : u"devdb";
        database = unsetHost ? u"properties" : u"";
        LevelPathManager manager(Fake(true));
        ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"Lot"})));
        KynLogCapture::Get().Clear();
        manager.SavePropertyPaths(kSavedZone);
        EXPECT_TRUE(opened.empty()) << label;
        EXPECT_TRUE(asked.empty()) << label;
        EXPECT_TRUE(KynLogCapture::Get().Contains(u"Property paths not stored in the database", 2)) << label;
    }
    host = u"devdb";
    database = u"properties";
    LevelPathManager empty(Fake(true));
    empty.SavePropertyPaths(kSavedZone);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(asked.empty());
}

// With neither of the property database's settings the paths go to the editor's own database file in the
// user's folder (the one the editor opens by default), whose template table the first use makes: a save there
// is what the next read of the zone finds.
TEST_F(PathPropertyTest, WithoutSettingsThePathsLiveInTheEditorsOwnDatabase)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        std::filesystem::u8path("kyn editor database " + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::u8string wide = folder.u8string();
    const std::u16string userFolder = UTF8ToWString(std::string(wide.begin(), wide.end()));
    config.Answer<ConfigMsg4009>(
        [&userFolder](ConfigMsg4009& asked)
        {
            asked.folder = userFolder;
            return true;
        });
    host.clear();
    database.clear();
    std::string saved;
    {
        LevelPathManager manager(Fake(true));
        ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"New lot"}, {{1, 2, 3}})));
        LevelPath& path = *manager.FindPath(u"New lot");
        SetTerms(path);
        path.SetPropertyVendorZone(KynZoneID{1150, 0, 0});
        saved = Describe(path);
        manager.SavePropertyPaths(kSavedZone);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "qmwtbony.db"));
    LevelPathManager reread(Fake(true));
    ASSERT_TRUE(ReadChunk(reread, PropertyChunk({u"New lot"})));
    EXPECT_EQ(Describe(*reread.FindPath(u"New lot")), saved);
    std::filesystem::remove_all(folder);
}

// On a throw-away SQLite file the save's statement, and on the tests' PostgreSQL server our function of it,
// updates the row of a path the table holds and adds one for a new path, so that the next read of the zone
// fills both paths with what was saved.
class PathPropertyOnDatabases : public PathPropertyTest,
                                public ::testing::WithParamInterface<OdbcTestDatabase::Kind>
{
};

TEST_P(PathPropertyOnDatabases, TheSaveStoresWhatTheNextReadFinds)
{
    OdbcTestDatabase db(GetParam());
    const std::string why = db.FindServer();
    if (!why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(db.Create("PropertyPaths"));
    const KYNDBDialect dialect = LevelPathManager::WithPropertyStatements(db.dialect);
    {
        KYNODBCSession session(dialect);
        ASSERT_TRUE(session.Connect(db.server, db.database, db.user, db.password, 5, 20));
        std::vector<std::u16string> schema = FixtureStatements();
        for (const std::u16string& function : LevelPathManager::PropertyFunctions(dialect))
            schema.push_back(function);
        for (const std::u16string& statement : schema)
        {
            KynNameValue answer;
            ASSERT_EQ(session.Execute(statement, {}, answer, KYNDBSession::kStatement),
                      KYNDBSession::kSuccess)
                << std::string(statement.begin(), statement.end());
        }
        session.Disconnect();
    }
    // The embedded driver takes no server, but the paths want the setting.
    if (!db.server.empty())
        host = db.server;
    database = db.database;
    // The paths' settings name the server and the database; the test's account comes with them.
    const KYNDBSourceFactory open = [&db, dialect](KYNDBConnectSettings settings)
    {
        settings.user = db.user;
        settings.password = db.password;
        return KYNDBConnectionManager::MakeFactory(dialect)(settings);
    };
    std::map<std::u16string, std::string> saved;
    {
        // Reading the chunk fills "Small lot" from its row first, as the editor does when it opens the zone.
        LevelPathManager manager(open);
        ASSERT_TRUE(ReadChunk(manager, PropertyChunk({u"Small lot", u"New lot"}, {{1, 2, 3}})));
        EXPECT_EQ(Describe(*manager.FindPath(u"Small lot")).substr(0, 6), "size 2");
        for (const char16_t* name : {u"Small lot", u"New lot"})
        {
            LevelPath& path = *manager.FindPath(name);
            SetTerms(path);
            // The read keeps the map of the associated zone alone.
            path.SetPropertyVendorZone(KynZoneID{1150, 0, 0});
            saved[name] = Describe(path);
        }
        EXPECT_NE(saved[u"Small lot"], saved[u"New lot"]);
        manager.SavePropertyPaths(kSavedZone);
    }
    LevelPathManager reread(open);
    ASSERT_TRUE(ReadChunk(reread, PropertyChunk({u"Small lot", u"New lot", u"Lot"})));
    for (const auto& [name, described] : saved)
        EXPECT_EQ(Describe(*reread.FindPath(name)), described);
    // The row the save did not touch reads as before.
    EXPECT_EQ(Describe(*reread.FindPath(u"Lot")), kFullRow);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PathPropertyOnDatabases, ::testing::ValuesIn(OdbcTestDatabase::kKinds),
                         OdbcTestDatabase::KindName);
