/*
 * Tests the one proxy link that a process's connection managers share: when it is made and
 * destroyed, which queries go through it, and which port and password it takes from the
 * configuration. PortConfig answers for the configuration through an interface table, and a
 * factory hands out a FakeProxy that notes its calls in a ProxyRecord. The managers' sessions
 * never connect, so rows can only have come by the link. The link lives as long as managers do, so
 * each test must let go of its managers before it ends. One test uses the real network client
 * instead of the fake.
 */
#include "database/KYNDBProxyLink.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNODBCSession.h"

#include "OdbcTestDatabase.h"
#include "TestDBProxy.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBInterface.h"

#include "client/GetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Interface 0: answers PROXYPORT with the port it holds and counts how often it was asked.
class PortConfig : public KYNMainInterface
{
public:
    // Answers by writing into the sender's own message. A port of 0 or an empty password leaves
    // that key as the sender set it, which is how the tests reach the default port and the
    // missing-password warning.
    bool iSendMessage(BaseMessage* message) override
    {
        // The cast below is unchecked, so the id must be compared first.
        if (message->msgID != GetCfgDataMsg::kID)
            return false;
        auto* request = static_cast<GetCfgDataMsg*>(message);
        // Only requests that name PROXYPORT are counted, and the password is filled in within the
        // same request.
        if (request->cfgData.HasKey(u"PROXYPORT"))
        {
            ++asked;
            if (port != 0)
                request->cfgData.SetInt32(u"PROXYPORT", port);
            if (!password.empty())
                request->cfgData.SetString(u"NET_CONNECTION_PASSWORD", password);
        }
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 0; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    int32_t port = 0;
    std::string password;
    int32_t asked = 0;
};

// Held by the fixture and not by the fake, because the link destroys the fake and the tests read
// the counts after that.
struct ProxyRecord
{
    std::vector<std::pair<std::string, int32_t>> connects;
    std::vector<std::string> passwords;
    std::vector<std::pair<std::u16string, int32_t>> queries;
    std::vector<KYNDBParamList> params;
    std::vector<KynNameValue> answers;
    bool reachable = true;
    int32_t made = 0;
    int32_t destroyed = 0;
};

// A proxy that answers each query with the next prepared keyed result, and fails once they run out.
class FakeProxy : public KYNDBProxyConnection
{
public:
    explicit FakeProxy(ProxyRecord& record) : mRecord(record) { ++mRecord.made; }
    ~FakeProxy() override { ++mRecord.destroyed; }
    bool Connect(const std::string& host, int32_t port) override
    {
        mRecord.connects.emplace_back(host, port);
        return mRecord.reachable;
    }
    // The call is noted before its outcome is chosen, so failed queries are recorded too. Query
    // number n takes answer n - 1; with two answers prepared, the third query fails.
    int32_t Query(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                  int32_t kind) override
    {
        mRecord.queries.emplace_back(text, kind);
        mRecord.params.push_back(params);
        size_t i = mRecord.queries.size() - 1;
        if (i >= mRecord.answers.size())
            return kFailed;
        mRecord.answers[i].CopyInto(result);
        return kAnswered;
    }

private:
    // A reference, so the record must outlive the link that owns this proxy.
    ProxyRecord& mRecord;
};

// A server that cannot be reached.
class DeadSession : public KYNDBSession
{
public:
    bool IsConnected() override { return false; }
    bool Connect(const std::u16string&, const std::u16string&, const std::u16string&, const std::u16string&,
                 int32_t, int32_t) override
    {
        return false;
    }
    bool Disconnect() override { return true; }
    int32_t Execute(const std::u16string&, const KYNDBParamList&, KynNameValue&, int32_t) override
    {
        // A query that went to a session instead of the link would end here and bring no rows.
        return kConnectionLost;
    }
    bool BeginTransaction() override { return false; }
    bool Commit() override { return false; }
    bool Rollback() override { return false; }
};

// Builds the flat keyed form of a single result table with one id column. Rows({4, 5}) sets
// Result[0].RowCount to 2, Result[0].Row[0].id to 4 and Result[0].Row[1].id to 5.
KynNameValue Rows(const std::vector<int32_t>& ids)
{
    KynNameValue r;
    r.SetInt32(u"Result.Count", 1);
    r.SetInt32(u"Result[0].RowCount", static_cast<int32_t>(ids.size()));
    r.SetWString(u"Result[0].Index", u"id");
    for (size_t i = 0; i < ids.size(); ++i)
    {
        std::string key = "Result[0].Row[" + std::to_string(i) + "].id";
        // Widening the key char by char is enough, since it holds only ASCII.
        r.SetInt32(std::u16string(key.begin(), key.end()), ids[i]);
    }
    return r;
}

class KYNDBProxyLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The link belongs to the process, not to the fixture. A manager left over from another
        // test would lend its link to this one and spoil the counts.
        ASSERT_EQ(KYNDBProxyLink::Get().GetManagerCount(), 0);
        // Must come before the first Make, because a manager asks for the port while it is being
        // constructed.
        table.RegisterInterface(&config);
    }
    void TearDown() override { table.UnregisterInterface(&config); }

    // The manager gets pointers to this fixture's table and record, so it must be destroyed first;
    // the tests keep it in a local variable for that.
    std::unique_ptr<KYNDBConnectionManager> Make(bool throughProxy, const char16_t* server = u"proxy.host")
    {
        KYNDBConnectSettings settings;
        settings.server = server;
        settings.database = u"propertydata";
        settings.throughProxy = throughProxy;
        return std::make_unique<KYNDBConnectionManager>(
            settings, KYNDBDialect::SqlServer(), [] { return std::make_unique<DeadSession>(); },
            [this](const std::string& password)
            {
                record.passwords.push_back(password);
                return std::make_unique<FakeProxy>(record);
            },
            &table);
    }

    KYNInterfaceTable table;
    PortConfig config;
    ProxyRecord record;
};
} // namespace

TEST_F(KYNDBProxyLinkTest, FirstManagerMakesTheLinkEveryManagerUsesItTheLastDestroysIt)
{
    config.port = 2345;
    config.password = "s3cret";
    record.answers = {Rows({4, 5}), Rows({6})};
    auto first = Make(true);
    // The connection is made while the first manager is constructed, not at its first query.
    ASSERT_EQ(record.connects.size(), 1u);
    EXPECT_EQ(record.connects[0], (std::pair<std::string, int32_t>("proxy.host", 2345)));
    EXPECT_EQ(record.passwords, std::vector<std::string>{"s3cret"});
    EXPECT_EQ(config.asked, 1);
    // No session reaches the server, yet the link makes the manager ready.
    EXPECT_TRUE(first->IsReady());

    // A second manager, with the proxy choice or without, neither reads the port nor makes a link, and
    // still queries through the process's link.
    auto second = Make(true, u"other.host");
    auto direct = Make(false);
    EXPECT_EQ(config.asked, 1);
    EXPECT_EQ(record.made, 1);
    EXPECT_TRUE(direct->IsReady());

    TMapMappedObjects rows;
    EXPECT_EQ(first->Query(rows, {{u"Objects", 0}}, {}, nullptr, -1), 2);
    // Without criteria the bare table name is sent as a table query. A criterion turns it into a
    // statement with a ? mark, and its value travels as a parameter named @id.
    std::vector<KynNamedValue> criteria = {KynNamedValue(u"id", int32_t(6))};
    EXPECT_EQ(direct->Query(rows, {{u"Objects", 0}}, criteria, nullptr, -1), 1);
    ASSERT_EQ(record.queries.size(), 2u);
    EXPECT_EQ(record.queries[0], (std::pair<std::u16string, int32_t>(u"Objects", KYNDBSession::kTable)));
    EXPECT_EQ(record.queries[1],
              (std::pair<std::u16string, int32_t>(u"SELECT * from [Objects] WHERE [id] LIKE ?  ",
                                                  KYNDBSession::kStatement)));
    ASSERT_EQ(record.params[1].size(), 1u);
    EXPECT_EQ(record.params[1][0].name, u"@id");
    // A failed proxy query answers no rows; a transaction id is not looked up while the link serves.
    EXPECT_EQ(second->Query(rows, {{u"Objects", 0}}, {}, nullptr, 7), 0);

    first.reset();
    second.reset();
    // The manager still alive never asked for the proxy, yet it counts as a user and keeps the
    // link up.
    EXPECT_EQ(record.destroyed, 0);
    direct.reset();
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(KYNDBProxyLink::Get().GetManagerCount(), 0);

    // With the link gone, a manager without the proxy choice makes none and reads the port again.
    auto later = Make(false);
    EXPECT_EQ(config.asked, 2);
    EXPECT_EQ(record.made, 1);
    EXPECT_FALSE(later->IsReady());
}

TEST_F(KYNDBProxyLinkTest, UnreachableProxyKeepsTheLinkAndTheDefaultPort)
{
    record.reachable = false;
    auto manager = Make(true);
    ASSERT_EQ(record.connects.size(), 1u);
    // The configuration holds port 0 here, so the request comes back without a port and the
    // default is used.
    EXPECT_EQ(record.connects[0].second, KYNDBProxyLink::kDefaultPort);
    // Having a link is enough to be ready, even when its Connect failed.
    EXPECT_TRUE(manager->IsReady());
    TMapMappedObjects rows;
    EXPECT_EQ(manager->Query(rows, {{u"Objects", 0}}, {}, nullptr, -1), 0);
    // The query is still handed to the unreachable proxy and ends with no rows.
    EXPECT_EQ(record.queries.size(), 1u);
    EXPECT_TRUE(rows.empty());
}

// The program holds no connection password of its own: the configuration's goes to the link and stays out
// of the log, and without one the link connects with none and the log says which setting is missing.
TEST_F(KYNDBProxyLinkTest, TheConnectionPasswordComesOnlyFromTheConfiguration)
{
    struct Case
    {
        std::string configured;
        bool warned;
    } cases[] = {{"", true}, {"proxy-s3cret", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.configured);
        // Starts each round with empty lists. The last round's manager is already gone, so no fake
        // refers to the old contents.
        record = ProxyRecord();
        config.password = c.configured;
        KynLogCapture& log = KynLogCapture::Get();
        log.Clear();
        {
            // The inner block destroys the manager before the log is read, so lines written while
            // the link closes are searched as well.
            auto manager = Make(true);
            EXPECT_EQ(record.passwords, std::vector<std::string>{c.configured});
        }
        EXPECT_EQ(log.Contains(
                      u"No connection password is set for the database proxy (NET_CONNECTION_PASSWORD)", 3),
                  c.warned);
        for (const auto& line : log.lines)
        {
            EXPECT_EQ(line.second.find(u"kynnet"), std::u16string::npos);
            EXPECT_EQ(line.second.find(u"proxy-s3cret"), std::u16string::npos);
        }
    }
}

TEST_F(KYNDBProxyLinkTest, ManagersReadTheGameDataThroughTheNetworkProxy)
{
    OdbcTestDatabase db(OdbcTestDatabase::kSqlite);
    ASSERT_TRUE(db.Create("proxy_link"));
    KYNODBCSession session(db.dialect);
    ASSERT_TRUE(session.Connect(db.server, db.database, db.user, db.password, 5, 20));
    KynNameValue ignored;
    ASSERT_EQ(session.Execute(u"CREATE TABLE \"Objects\" (id INTEGER, name TEXT)", {}, ignored,
                              KYNDBSession::kStatement),
              KYNDBSession::kSuccess);
    ASSERT_EQ(session.Execute(u"INSERT INTO \"Objects\" VALUES (1, 'brick'), (2, 'plate')", {}, ignored,
                              KYNDBSession::kStatement),
              KYNDBSession::kSuccess);
    TestDBProxy proxy("link-password", session);
    ASSERT_TRUE(proxy.Start({}));
    config.port = proxy.GetPort();
    config.password = "link-password";

    KYNDBConnectSettings settings;
    settings.server = u"127.0.0.1";
    settings.database = u"gamedata";
    settings.throughProxy = true;
    {
        // With no proxy factory given, the link makes its own network client, which has to reach
        // the test proxy with the port and password set above.
        KYNDBConnectionManager manager(
            settings, KYNDBDialect::SqlServer(), [] { return std::make_unique<DeadSession>(); }, nullptr,
            &table);
        ASSERT_TRUE(manager.IsReady());
        TMapMappedObjects rows;
        EXPECT_EQ(manager.Query(rows, {{u"Objects", 0}}, {}, nullptr, -1), 2);
        int32_t id = 0;
        ASSERT_FALSE(rows.empty());
        // The last object in the map is expected to be the second row, with id 2.
        EXPECT_TRUE(GetDBValueInt32(rows.rbegin()->second.get(), u"Objects", u"id", id));
        EXPECT_EQ(id, 2);
    }
    // The manager's block has ended, so the link must be gone before the proxy it talked to is
    // stopped. The session goes last, as the proxy refers to it.
    EXPECT_FALSE(KYNDBProxyLink::Get().HasLink());
    proxy.Stop();
    session.Disconnect();
}

TEST(KYNDBInterfaceTest, TakesEveryMessageAtSlotThree)
{
    KYNDBInterface database;
    EXPECT_EQ(database.GetInterfaceID(), 3);
    GetCfgDataMsg anything;
    // A configuration request is not a database matter, yet it is reported as handled.
    EXPECT_TRUE(database.iSendMessage(&anything));
    KYNInterfaceTable table;
    EXPECT_TRUE(table.RegisterInterface(&database));
    // The table files an interface under the id it reports, so this lookup also ties the constant
    // to slot 3.
    EXPECT_EQ(table.GetInterface(KYN_INTERFACE_DATABASE), &database);
    table.UnregisterInterface(&database);
}
