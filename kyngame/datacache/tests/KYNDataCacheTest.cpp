/*
 * Drives the cache through its service, with a recording configuration, XML fixture files and a
 * fake database in place of the real surroundings. Most tests store settings, call Create, which
 * turns the end of the process into a returned exit code, and then compare looked-up rows, logged
 * lines or the tables the fake was asked for. The last tests use several threads to check the lock
 * and lookups during reloads. Tests that touch the cache itself hold the fixture's lock first.
 */
#include "DataCacheFakes.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/DataCacheLock.h"
#include "kyngame/KYNDataCache.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/ScopedDataCacheLock.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The preset text stays when there is no row to read, so "(none)" in an expectation means that the
// lookup found nothing.
std::u16string NameOf(const TMapTableColumns* row, const char16_t* table = u"Objects")
{
    std::u16string name = u"(none)";
    GetDBValueWString(row, table, u"name", name);
    return name;
}

// Keeps the order of the map, which lets the tests check that equal keys list the main back end's
// rows first.
std::vector<std::u16string> NamesOf(const TMapMappedObjects& rows, const char16_t* table = u"Objects")
{
    std::vector<std::u16string> names;
    for (const auto& entry : rows)
    {
        names.push_back(NameOf(entry.second.get(), table));
    }
    return names;
}

bool Logged(const std::u16string& text)
{
    const auto& lines = LoggedLines();
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.second == text; });
}

// Counts exact matches, to tell a line logged once per opening from one logged once per attempt.
size_t CountLogged(const std::u16string& text)
{
    const auto& lines = LoggedLines();
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.second == text; }));
}

// A table with a recording interface 0, a fake database and a service of its own lock.
class DataCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The captured lines belong to the whole test program, so those of earlier tests must go.
        // The first call also installs the capturing reporter.
        LoggedLines().clear();
        table.RegisterInterface(&config);
        // Both names point to existing fixtures, so a test that changes no setting opens two XML
        // files.
        config.stored.SetWString(u"DBFILE", u"fixtures/main.xml");
        config.stored.SetWString(u"QVPDBFILE", u"fixtures/property.xml");
    }

    // The exit code the service asked for, if any.
    std::optional<int> Create()
    {
        std::optional<int> exitCode;
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.databaseFactory = FactoryOver(database);
        // The hook returns instead of ending the process, so CreateDataCache goes on to answer
        // false. The lock count is taken here because only at this moment does it show whether the
        // lock was already released.
        environment.exitProcess = [&](int code)
        {
            exitCode = code;
            lockCountAtExit = lock.GetRecursionCount();
        };
        const bool created = service.CreateDataCache(environment);
        // Exactly one of the two must happen: a cache was created, or an exit was asked for.
        EXPECT_EQ(created, !exitCode.has_value());
        return exitCode;
    }

    KYNInterfaceTable table;
    RecordingConfig config;
    std::shared_ptr<FakeDatabase> database = std::make_shared<FakeDatabase>();
    // Declared before the service, which keeps a reference to it, and so destroyed after it.
    DataCacheLock lock;
    KYNDataCacheService service{lock};
    // Starts at -1, a count the lock does not reach, so a 0 proves that the exit hook ran with the
    // lock free.
    int32_t lockCountAtExit = -1;
};

// Runs combinations of the start settings and checks the exit code, the number of database
// attempts and which back ends are open. Paths to an absent file stand where the file must not be
// opened, or where its absence is the failure being tested.
TEST_F(DataCacheTest, BackEndsFollowTheFiveSettings)
{
    struct Case
    {
        const char* what;
        bool useDb, useProxy, loadProperty;
        const char16_t* dbFile;
        const char16_t* propertyFile;
        bool databaseReady;
        std::optional<int> exitCode;
        int attempts;
        bool main, property;
    };
    // Attempts add up over both back ends: two databases that answer at once give 2, while one
    // unreachable database gives 10. When the main file is missing the count stays 0 although the
    // property data would come from the database, because that opening is never reached.
    const Case cases[] = {
        {"both files",
         false,
         false,
         true,
         u"fixtures/main.xml",
         u"fixtures/property.xml",
         true,
         {},
         0,
         true,
         true},
        {"no property wanted",
         false,
         true,
         false,
         u"fixtures/main.xml",
         u"fixtures/absent.xml",
         true,
         {},
         0,
         true,
         false},
        {"property file missing", false, false, true, u"fixtures/main.xml", u"fixtures/absent.xml", true, 1,
         0, false, false},
        {"main file missing", false, true, true, u"fixtures/absent.xml", u"fixtures/property.xml", true, 1, 0,
         false, false},
        {"main from the database",
         true,
         false,
         true,
         u"fixtures/absent.xml",
         u"fixtures/property.xml",
         true,
         {},
         1,
         true,
         true},
        {"property through the proxy",
         false,
         true,
         true,
         u"fixtures/main.xml",
         u"fixtures/absent.xml",
         true,
         {},
         1,
         true,
         true},
        {"both from the database", true, true, true, u"", u"", true, {}, 2, true, true},
        {"database unreachable", true, false, true, u"fixtures/main.xml", u"fixtures/property.xml", false, 1,
         10, false, false},
        {"proxy unreachable", false, true, true, u"fixtures/main.xml", u"fixtures/property.xml", false, 1, 10,
         false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        config.stored.SetBool(u"USEDB", c.useDb);
        config.stored.SetBool(u"USEDBPROXY", c.useProxy);
        config.stored.SetBool(u"LOADQVPDB", c.loadProperty);
        config.stored.SetWString(u"DBFILE", c.dbFile);
        config.stored.SetWString(u"QVPDBFILE", c.propertyFile);
        // A new object per case starts the attempt count at zero. Create hands it to a new
        // factory, so the change reaches the next cache.
        database = std::make_shared<FakeDatabase>();
        database->ready = c.databaseReady;
        EXPECT_EQ(Create(), c.exitCode);
        EXPECT_EQ(database->attempts, c.attempts);
        if (!c.exitCode)
        {
            ScopedDataCacheLock hold(lock);
            ASSERT_NE(service.GetCache(), nullptr);
            EXPECT_EQ(service.GetCache()->HasMainSource(), c.main);
            EXPECT_EQ(service.GetCache()->HasPropertySource(), c.property);
        }
        else
        {
            EXPECT_EQ(service.GetCache(), nullptr);
        }
        // Leaves no cache for the next case; after a failed opening there is nothing left to
        // delete.
        service.DeleteDataCache();
    }
}

TEST_F(DataCacheTest, WithoutAnyConfigurationTheShippedFileNamesAreRead)
{
    // With no interface to answer, the defaults set by CreateDataCache stay in force and the names
    // stored in SetUp are not seen.
    table.UnregisterInterface(&config);
    EXPECT_EQ(Create(), 1);
    EXPECT_TRUE(Logged(u"Attempting to open the datacache from the XML file: zorvtest.xml"));
    EXPECT_TRUE(Logged(u"Unable to open game data file: \"zorvtest.xml\""));
    EXPECT_EQ(database->attempts, 0);
}

// Gives every connection key its own value, so that a mix-up between the main and the property
// connection would show. The two share the user and the password and differ in server, database
// and use of the proxy.
TEST_F(DataCacheTest, DatabaseSettingsComeFromTheConfigurationAndThePasswordIsNeverLogged)
{
    config.stored.SetBool(u"USEDB", true);
    config.stored.SetBool(u"USEDBPROXY", true);
    config.stored.SetWString(u"DATACACHEHOST", u"db.example");
    config.stored.SetWString(u"DATACACHEDATABASE", u"game");
    config.stored.SetWString(u"DATACACHEUSERNAME", u"reader");
    config.stored.SetWString(u"DATACACHEPASSWORD", u"s3cret-pw");
    config.stored.SetWString(u"DATACACHEQVPDATABASE", u"props");
    config.stored.SetWString(u"DBPROXYHOST", u"proxy.example");
    ASSERT_EQ(Create(), std::nullopt);
    // Settings are recorded once per attempt; both back ends connect at the first, so entry 0 is
    // the main one and entry 1 the property one.
    ASSERT_EQ(database->settings.size(), 2u);
    const KYNDBConnectSettings& main = database->settings[0];
    EXPECT_TRUE(main.server == u"db.example" && main.database == u"game" && main.user == u"reader" &&
                main.password == u"s3cret-pw" && !main.throughProxy);
    const KYNDBConnectSettings& property = database->settings[1];
    EXPECT_TRUE(property.server == u"proxy.example" && property.database == u"props" &&
                property.user == u"reader" && property.password == u"s3cret-pw" && property.throughProxy);
    EXPECT_TRUE(Logged(u"Attempting to open the datacache from the database: db.example:game"));
    EXPECT_TRUE(Logged(u"Attempting to open the datacache from the database: proxy.example:props"));
    for (const auto& line : LoggedLines())
    {
        // Searching for part of the password also catches a line that shows it cut short.
        EXPECT_EQ(line.second.find(u"s3cret"), std::u16string::npos);
    }
    // The five start keys in one request, then the six database keys in another.
    ASSERT_EQ(config.asked.size(), 2u);
    EXPECT_EQ(config.asked[0].size(), 5u);
    EXPECT_EQ(config.asked[1].size(), 6u);
}

TEST_F(DataCacheTest, ThePasswordHasNoDefaultInCode)
{
    config.stored.SetBool(u"USEDB", true);
    // Only the main back end comes from the database here; the property data is still read from
    // its fixture file.
    ASSERT_EQ(Create(), std::nullopt);
    ASSERT_FALSE(database->settings.empty());
    EXPECT_TRUE(database->settings[0].password.empty());
}

TEST_F(DataCacheTest, UnreachableDatabaseIsTriedTenTimesThenTheProcessEnds)
{
    config.stored.SetBool(u"USEDB", true);
    config.stored.SetWString(u"DATACACHEHOST", u"nowhere");
    config.stored.SetWString(u"DATACACHEDATABASE", u"game");
    database->ready = false;
    EXPECT_EQ(Create(), 1);
    // The process ends with the lock free, so that the exit can destroy it.
    EXPECT_EQ(lockCountAtExit, 0);
    // The ten attempts share one opening line and one failure line, since both are logged outside
    // the retry loop.
    EXPECT_EQ(database->attempts, KYNDataCache::kDatabaseAttempts);
    EXPECT_EQ(CountLogged(u"Attempting to open the datacache from the database: nowhere:game"), 1u);
    EXPECT_EQ(CountLogged(u"Could not establish Database Connection"), 1u);
    // The property back end is not tried once the main one failed.
    EXPECT_FALSE(Logged(u"Attempting to open the datacache from the XML file: fixtures/property.xml"));
}

// The resource manager's threads still run when the game data fails to open, so the process must end without
// destroying the process-wide objects under them; the log is the one thing written out first.
TEST_F(DataCacheTest, AFailedOpeningEndsTheProcessWithoutTheExitListAfterClosingTheLog)
{
    // The threadsafe style runs the test program again for the child process instead of going on
    // from a fork of this one, which may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    config.stored.SetWString(u"DBFILE", u"fixtures/absent.xml");
    const auto endWithoutHook = [this]
    {
        // Writes its marks to stderr, the stream that EXPECT_EXIT compares. The destructor's mark
        // shows that shutting the log down released its reporters.
        class Watch : public KynLogger::Reporter
        {
        public:
            Watch() : Reporter(0) {}
            ~Watch() override { std::fputs("[log closed]", stderr); }
            bool Log(const char16_t*, int32_t) override { return true; }
            void Flush() override { std::fputs("[log flushed]", stderr); }
        };
        GetKynLogger().AddReporter(std::make_unique<Watch>());
        // An ordinary exit would run this handler and print its mark; std::_Exit skips it, which
        // is what the expectation below relies on.
        std::atexit([] { std::fputs("[exit list ran]", stderr); });
        // The exit hook is left empty, so the real end of the process runs.
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.databaseFactory = FactoryOver(database);
        service.CreateDataCache(environment);
    };
    // The two marks must be adjacent and in this order: flushing after the reporters are gone
    // would write nothing.
    EXPECT_EXIT(endWithoutHook(), ::testing::ExitedWithCode(1),
                ::testing::AllOf(::testing::HasSubstr("[log flushed][log closed]"),
                                 ::testing::Not(::testing::HasSubstr("[exit list ran]"))));
}

TEST_F(DataCacheTest, ALaterAttemptThatConnectsEndsTheRetries)
{
    config.stored.SetBool(u"USEDB", true);
    // Attempts 1 to 3 give back ends that are not ready and are dropped; attempt 4 is kept and no
    // fifth is made.
    database->readyFromAttempt = 4;
    EXPECT_EQ(Create(), std::nullopt);
    EXPECT_EQ(database->attempts, 4);
}

TEST_F(DataCacheTest, OpeningPreloadsTheFifteenTablesInOrderAndReloadReadsThemAgain)
{
    config.stored.SetBool(u"USEDB", true);
    // With one back end each table is queried once, so the list of asked tables can be compared
    // directly with the preload list.
    config.stored.SetBool(u"LOADQVPDB", false);
    // Objects has a row but is not preloaded, so it is cached only after the lookup further down.
    // WorldConfig is the one preloaded table with a row.
    database->rows = {{u"WorldConfig", 1, u"world"}, {u"Objects", 1, u"brick"}};
    ASSERT_EQ(Create(), std::nullopt);
    EXPECT_EQ(database->asked, KYNDataCache::PreloadedTables());
    ASSERT_EQ(KYNDataCache::PreloadedTables().size(), 15u);
    {
        ScopedDataCacheLock hold(lock);
        // Only the preloaded table with rows is kept.
        EXPECT_EQ(service.GetCache()->GetCachedTableCount(), 1u);
        EXPECT_TRUE(service.GetCache()->IsCached(u"WorldConfig"));
    }
    const TMapTableColumns* row = nullptr;
    ASSERT_TRUE(service.GetFirstObject(u"Objects", u"id", false, 1, row));
    EXPECT_TRUE(NameOf(row) == u"brick");
    database->asked.clear();
    service.ReloadAll();
    EXPECT_EQ(database->asked, KYNDataCache::PreloadedTables());
    ScopedDataCacheLock hold(lock);
    // A reload empties the whole cache before reading the preloaded tables, so a table read on
    // demand is gone until its next request.
    EXPECT_FALSE(service.GetCache()->IsCached(u"Objects"));
}

TEST_F(DataCacheTest, KeyMinusOneMeansAnyRow)
{
    ASSERT_EQ(Create(), std::nullopt);
    const TMapTableColumns* row = nullptr;
    ASSERT_TRUE(service.GetFirstObject(u"Objects", u"id", false, KYNDataCacheService::kNoKey, row));
    // The smallest key: the row whose id is -1, reached only as "any row".
    EXPECT_TRUE(NameOf(row) == u"minus one");
    TMapMappedObjects rows;
    ASSERT_TRUE(service.GetObjects(u"Objects", u"id", KYNDataCacheService::kNoKey, false, rows));
    // All six rows come back in key order -1, 10, 10, 10, 20, 30, with the property row of key 10
    // after the two main ones.
    EXPECT_TRUE(NamesOf(rows) ==
                (std::vector<std::u16string>{u"minus one", u"main ten", u"main ten again", u"property ten",
                                             u"main twenty", u"property thirty"}));
}

// Runs the single-row and the list request side by side on the same keys, because they differ in
// one point: only the list compares the column name.
TEST_F(DataCacheTest, KeyLookupsByTypeValueAndColumnName)
{
    ASSERT_EQ(Create(), std::nullopt);
    struct Case
    {
        const char16_t* table;
        const char16_t* keyColumn;
        int32_t key;
        std::u16string first;
        std::vector<std::u16string> all;
    };
    const Case cases[] = {
        // Two back ends with equal keys: the main back end's rows first.
        {u"Objects", u"id", 10, u"main ten", {u"main ten", u"main ten again", u"property ten"}},
        {u"Objects", u"id", 30, u"property thirty", {u"property thirty"}},
        {u"Objects", u"id", 11, u"(none)", {}},
        // The single-row request ignores the key's column name; the list request compares it.
        {u"Objects", u"ID", 20, u"main twenty", {}},
        // 32-bit keys find nothing in tables keyed by other kinds.
        {u"BigKeys", u"id", 5, u"(none)", {}},
        {u"TextKeys", u"id", 5, u"(none)", {}},
        {u"Missing", u"id", 5, u"(none)", {}},
    };
    for (const Case& c : cases)
    {
        // The char16_t names are narrowed character by character for the trace, which suits the
        // plain ASCII names used here.
        SCOPED_TRACE(std::string(c.table, c.table + std::char_traits<char16_t>::length(c.table)) + " " +
                     std::to_string(c.key));
        const TMapTableColumns* row = nullptr;
        ASSERT_TRUE(service.GetFirstObject(c.table, c.keyColumn, false, c.key, row));
        // The fixture names are filed per table, so the name is read under the table that was
        // asked for.
        EXPECT_TRUE(NameOf(row, c.table) == c.first);
        TMapMappedObjects rows;
        ASSERT_TRUE(service.GetObjects(c.table, c.keyColumn, c.key, false, rows));
        EXPECT_TRUE(NamesOf(rows, c.table) == c.all);
    }
    // Without a key the tables of other key kinds still list their rows.
    TMapMappedObjects rows;
    ASSERT_TRUE(service.GetObjects(u"BigKeys", u"id", KYNDataCacheService::kNoKey, false, rows));
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(DataCacheTest, TableNamesDifferingInCaseAreDifferentTables)
{
    ASSERT_EQ(Create(), std::nullopt);
    const TMapTableColumns* row = nullptr;
    ASSERT_TRUE(service.GetFirstObject(u"Objects", u"id", false, 20, row));
    // The cache compares table names exactly, so this second spelling misses the cached entry and
    // reads the file again.
    ASSERT_TRUE(service.GetFirstObject(u"objects", u"id", false, 20, row));
    // The file names the table in another case; the rows are filed under the spelling asked for.
    EXPECT_TRUE(NameOf(row, u"objects") == u"main twenty");
    ScopedDataCacheLock hold(lock);
    EXPECT_TRUE(service.GetCache()->IsCached(u"Objects"));
    EXPECT_TRUE(service.GetCache()->IsCached(u"objects"));
}

TEST_F(DataCacheTest, TablesWithoutRowsAreAskedForAgainAtEveryRequest)
{
    config.stored.SetBool(u"USEDB", true);
    config.stored.SetBool(u"LOADQVPDB", false);
    ASSERT_EQ(Create(), std::nullopt);
    // Drops the fifteen queries of the preload, so that only those for Emotes are counted.
    database->asked.clear();
    const TMapTableColumns* row = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(service.GetFirstObject(u"Emotes", u"id", false, 1, row));
        EXPECT_EQ(row, nullptr);
    }
    EXPECT_EQ(database->asked, (std::vector<std::u16string>(3, u"Emotes")));
    // Once it has rows it is read once and kept.
    database->rows = {{u"Emotes", 1, u"wave"}};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(service.GetFirstObject(u"Emotes", u"id", false, 1, row));
        EXPECT_TRUE(NameOf(row, u"Emotes") == u"wave");
    }
    // Three requests without rows made three queries. The first request after the row appears
    // makes the fourth, and the two after it are answered from the cache.
    EXPECT_EQ(database->asked.size(), 4u);
}

TEST_F(DataCacheTest, ReloadFlagReadsTheTableAgainAndFreesItsEarlierRows)
{
    config.stored.SetBool(u"USEDB", true);
    config.stored.SetBool(u"LOADQVPDB", false);
    database->rows = {{u"Objects", 1, u"before"}};
    ASSERT_EQ(Create(), std::nullopt);
    TMapMappedObjects rows;
    ASSERT_TRUE(service.GetObjects(u"Objects", u"id", 1, false, rows));
    ASSERT_EQ(rows.size(), 1u);
    // Watches the cached row without owning it, to see whether the reload really frees it.
    std::weak_ptr<TMapTableColumns> earlier = rows.begin()->second;
    // Lets go of the shared rows; otherwise this map would keep the old row alive and the last
    // check would fail.
    rows.clear();
    database->rows = {{u"Objects", 1, u"after"}};
    const TMapTableColumns* row = nullptr;
    // Without the reload flag the cached row is answered, although the database already holds the
    // new one.
    ASSERT_TRUE(service.GetFirstObject(u"Objects", u"id", false, 1, row));
    EXPECT_TRUE(NameOf(row) == u"before");
    ASSERT_TRUE(service.GetFirstObject(u"Objects", u"id", true, 1, row));
    EXPECT_TRUE(NameOf(row) == u"after");
    EXPECT_TRUE(earlier.expired());
}

TEST_F(DataCacheTest, RowsOfBothBackEndsAreAllKeptWhenTheSecondIsADatabase)
{
    config.stored.SetBool(u"USEDBPROXY", true);
    // Makes the fake join its rows to whatever the result already holds. Given the main back end's
    // rows, "proxy ten" would meet a row that already has Objects and be lost; with a result of
    // its own both proxy rows survive.
    database->mergeByPosition = true;
    database->rows = {{u"Objects", 10, u"proxy ten"}, {u"Objects", 40, u"proxy forty"}};
    ASSERT_EQ(Create(), std::nullopt);
    TMapMappedObjects rows;
    ASSERT_TRUE(service.GetObjects(u"Objects", u"id", KYNDataCacheService::kNoKey, false, rows));
    // Four rows of the main file and two of the database, merged by key: "proxy ten" follows the
    // main rows of key 10 and "proxy forty" comes last.
    EXPECT_TRUE(NamesOf(rows) == (std::vector<std::u16string>{u"minus one", u"main ten", u"main ten again",
                                                              u"proxy ten", u"main twenty", u"proxy forty"}));
}

TEST_F(DataCacheTest, WithoutACacheRequestsAreNotHandled)
{
    // Starts as a pointer that is not null, and is never read through, so the null afterwards must
    // come from the service.
    const TMapTableColumns* row = reinterpret_cast<const TMapTableColumns*>(this);
    EXPECT_FALSE(service.GetFirstObject(u"Objects", u"id", false, 10, row));
    EXPECT_EQ(row, nullptr);
    TMapMappedObjects rows;
    // One row put in beforehand shows that the result is emptied even when the request is refused.
    rows.emplace(KynNamedValue(), std::make_shared<TMapTableColumns>());
    EXPECT_FALSE(service.GetObjects(u"Objects", u"id", 10, false, rows));
    EXPECT_TRUE(rows.empty());
    // Without a cache a reload does nothing, and must not fail either.
    service.ReloadAll();

    ASSERT_EQ(Create(), std::nullopt);
    ASSERT_TRUE(service.GetFirstObject(u"Objects", u"id", false, 10, row));
    service.DeleteDataCache();
    // Deleting brings back the state before creation: requests answer false again.
    EXPECT_FALSE(service.GetFirstObject(u"Objects", u"id", false, 10, row));
}

// Checks that one thread can hold the lock twice, that other threads are kept out meanwhile, and
// that owner and count return to zero at the end.
TEST(DataCacheLockTest, RecursiveAcrossThreadsWithOwnerAndCount)
{
    DataCacheLock lock;
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
    EXPECT_EQ(lock.GetRecursionCount(), 0);
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    int64_t shared = 0; // guarded by the lock alone
    // The threads only count what goes wrong; the expectations are checked on the main thread
    // after the joins.
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    ScopedDataCacheLock outer(lock);
                    // Read while the lock is held, so this is the current thread's own id, and it
                    // must stay the same through the nested hold.
                    const uint32_t self = lock.GetOwnerThread();
                    {
                        ScopedDataCacheLock inner(lock);
                        if (lock.GetRecursionCount() != 2 || lock.GetOwnerThread() != self)
                        {
                            ++faults;
                        }
                        // Reading and writing in two steps would lose additions if two threads
                        // were ever inside together.
                        const int64_t seen = shared;
                        shared = seen + 1;
                    }
                    // Leaving the inner scope must lower the count to 1 and keep the owner; only
                    // the outermost release clears it.
                    if (lock.GetRecursionCount() != 1 || lock.GetOwnerThread() != self)
                    {
                        ++faults;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(faults.load(), 0);
    // 4 threads of 5000 rounds add up to 20000 only when no addition was lost.
    EXPECT_EQ(shared, int64_t{kThreads} * kRounds);
    EXPECT_EQ(lock.GetOwnerThread(), 0u);
    EXPECT_EQ(lock.GetRecursionCount(), 0);
}

// Three readers look up the same row while a fourth thread reloads the game data 50 times; no
// reader may miss the row or see another name.
TEST_F(DataCacheTest, LookupsFromSeveralThreadsWhileTheGameDataReloads)
{
    ASSERT_EQ(Create(), std::nullopt);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    // The row stays valid only while the lock is held: the reader holds it across the read.
                    ScopedDataCacheLock hold(lock);
                    const TMapTableColumns* row = nullptr;
                    // Every seventh round also reloads the table itself, so readers replace rows
                    // for one another too. The service takes the lock a second time inside the
                    // reader's hold.
                    if (!service.GetFirstObject(u"Objects", u"id", i % 7 == 0, 20, row) ||
                        NameOf(row) != u"main twenty")
                    {
                        ++wrong;
                    }
                }
            });
    }
    // Objects is not preloaded, so each of these reloads drops it and the next reader has to load
    // it again.
    threads.emplace_back(
        [&]
        {
            for (int i = 0; i < 50; ++i)
            {
                service.ReloadAll();
            }
        });
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
