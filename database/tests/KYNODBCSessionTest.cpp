#include "database/KYNODBCSession.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBRowAccessors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// A fresh SQLite database file reached through the SQLite ODBC driver, without a DSN.
class KYNODBCSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = std::filesystem::temp_directory_path() /
               ("kyn_odbc_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        std::filesystem::remove(path);
        std::string narrow = path.string();
        database = std::u16string(narrow.begin(), narrow.end());
        ASSERT_TRUE(session.Connect(u"", database, u"", u"", 5, 20));
        Run(u"CREATE TABLE Objects (id INTEGER, name TEXT, scale REAL, weight DOUBLE, big BIGINT, data BLOB, "
            u"flag BIT, stamp TIMESTAMP)");
    }
    void TearDown() override
    {
        session.Disconnect();
        std::filesystem::remove(path);
    }
    int32_t Run(const std::u16string& text, const KYNDBParamList& params = {})
    {
        KynNameValue answer;
        return session.Execute(text, params, answer, KYNDBSession::kStatement);
    }
    static KYNDBParam Param(const char16_t* name, int32_t type, const KynTypedValue& value)
    {
        return KYNDBParam{name, type, value};
    }

    std::filesystem::path path;
    std::u16string database;
    KYNODBCSession session{KYNDBDialect::Sqlite()};
};

KynTypedValue Wide(const std::u16string& text)
{
    KynTypedValue v;
    v.SetWString(text);
    return v;
}
} // namespace

TEST_F(KYNODBCSessionTest, BoundValuesRoundTripWithTheirTypes)
{
    std::u16string longText(10000, u'q');
    longText[9999] = u'\u00e9';
    KynTypedValue id, scale, weight, big, blob, flag;
    id.SetInt32(5);
    scale.SetFloat(1.5f);
    weight.SetDouble(0.125);
    big.SetUInt64(0xFFFFFFFFFFFFFFFFull);
    blob.SetBlob(std::vector<uint8_t>(20000, 0xAB));
    flag.SetInt32(1);
    KYNDBParamList params = {
        Param(u"@id", KYNDBParam::VT_INT, id),      Param(u"@name", KYNDBParam::VT_BSTR, Wide(longText)),
        Param(u"@scale", KYNDBParam::VT_R4, scale), Param(u"@weight", KYNDBParam::VT_R8, weight),
        Param(u"@big", KYNDBParam::VT_UI8, big),    Param(u"@data", KYNDBParam::VT_ARRAY_UI1, blob),
        Param(u"@flag", KYNDBParam::VT_BOOL, flag)};
    ASSERT_EQ(Run(u"INSERT INTO Objects (id, name, scale, weight, big, data, flag, stamp) VALUES "
                  u"(?, ?, ?, ?, ?, ?, ?, '2001-02-03 04:05:06.7')",
                  params),
              KYNDBSession::kSuccess);
    ASSERT_EQ(Run(u"INSERT INTO Objects (id) VALUES (?)", {Param(u"@id", KYNDBParam::VT_INT,
                                                                 []
                                                                 {
                                                                     KynTypedValue v;
                                                                     v.SetInt32(6);
                                                                     return v;
                                                                 }())}),
              KYNDBSession::kSuccess);

    KynNameValue answer;
    ASSERT_EQ(session.Execute(u"Objects", {}, answer, KYNDBSession::kTable), KYNDBSession::kSuccess);
    EXPECT_TRUE(answer.GetBool(u"ADO.Result"));
    EXPECT_EQ(answer.GetInt32(u"Result.Count"), 1);
    EXPECT_EQ(answer.GetInt32(u"Result[0].RowCount"), 2);
    EXPECT_EQ(answer.GetWString(u"Result[0].Index"), u"id");
    EXPECT_EQ(answer.GetInt32(u"Result[0].Row[0].id"), 5);
    // Read back in pieces and joined whole.
    EXPECT_TRUE(answer.GetWString(u"Result[0].Row[0].name") == longText);
    EXPECT_EQ(answer.GetDouble(u"Result[0].Row[0].weight"), 0.125);
    EXPECT_EQ(answer.GetUInt64(u"Result[0].Row[0].big"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(answer.GetBlob(u"Result[0].Row[0].data"), std::vector<uint8_t>(20000, 0xAB));
    EXPECT_EQ(answer.GetInt64(u"Result[0].Row[0].stamp"), 981173106);
    // Empty columns read back as null.
    EXPECT_EQ(answer.GetValue(u"Result[0].Row[1].name").GetTag(), KynTypedValue::kNone);
}

TEST_F(KYNODBCSessionTest, ManagerQueriesTheRealDatabase)
{
    for (int32_t i = 1; i <= 3; ++i)
    {
        KynTypedValue id;
        id.SetInt32(i);
        ASSERT_EQ(Run(u"INSERT INTO Objects (id, name) VALUES (?, ?)",
                      {Param(u"@id", KYNDBParam::VT_INT, id),
                       Param(u"@n", KYNDBParam::VT_BSTR, Wide(i == 2 ? u"two" : u"x"))}),
                  KYNDBSession::kSuccess);
    }
    Run(u"CREATE TABLE RenderComponent (id INTEGER, effect TEXT)");
    Run(u"INSERT INTO RenderComponent (id, effect) VALUES (1, 'glow')");

    KYNDBConnectSettings settings;
    settings.database = database;
    settings.sessionCount = 2;
    KYNDBConnectionManager manager(settings, KYNDBDialect::Sqlite());
    ASSERT_TRUE(manager.IsReady());
    TMapMappedObjects rows;
    EXPECT_EQ(manager.Query(rows, {{u"Objects", 0}, {u"RenderComponent", 0}}, {}, nullptr, -1), 4);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.begin()->second->size(), 2u);

    TMapMappedObjects found;
    std::vector<KynNamedValue> criteria = {KynNamedValue(u"name", u"two")};
    EXPECT_EQ(manager.Query(found, {{u"Objects", 0}}, criteria, nullptr, -1), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->first.value.ReadInt32(), 2);
    // A value that looks like SQL is only ever a value.
    TMapMappedObjects none;
    std::vector<KynNamedValue> hostile = {KynNamedValue(u"name", u"x' OR '1'='1")};
    EXPECT_EQ(manager.Query(none, {{u"Objects", 0}}, hostile, nullptr, -1), 0);
}

TEST_F(KYNODBCSessionTest, FactoryMakesReadyManagersOrUnreadyOnes)
{
    KYNDBSourceFactory factory = KYNDBConnectionManager::MakeFactory(KYNDBDialect::Sqlite());
    KYNDBConnectSettings settings;
    settings.database = database;
    std::unique_ptr<KYNDBSource> source = factory(settings);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsReady());
    settings.database = u"/no/such/folder/game.db";
    EXPECT_FALSE(factory(settings)->IsReady());
}

TEST_F(KYNODBCSessionTest, TransactionsCommitAndRollBack)
{
    KYNDBConnectSettings settings;
    settings.database = database;
    settings.sessionCount = 1;
    KYNDBConnectionManager manager(settings, KYNDBDialect::Sqlite());
    ASSERT_TRUE(manager.IsReady());
    session.Disconnect();

    int64_t kept = manager.BeginTransaction();
    ASSERT_NE(kept, KYNDBSource::kNoTransaction);
    TMapMappedObjects ignored;
    EXPECT_EQ(manager.Query(ignored, {{u"Objects", 0}}, {}, nullptr, kept), 0);
    EXPECT_TRUE(manager.CommitTransaction(kept));

    // Writes through a second session show commit and rollback on disk.
    KYNODBCSession writer{KYNDBDialect::Sqlite()};
    ASSERT_TRUE(writer.Connect(u"", database, u"", u"", 5, 20));
    KynNameValue answer;
    ASSERT_TRUE(writer.BeginTransaction());
    writer.Execute(u"INSERT INTO Objects (id) VALUES (10)", {}, answer, KYNDBSession::kStatement);
    ASSERT_TRUE(writer.Rollback());
    ASSERT_TRUE(writer.BeginTransaction());
    writer.Execute(u"INSERT INTO Objects (id) VALUES (11)", {}, answer, KYNDBSession::kStatement);
    ASSERT_TRUE(writer.Commit());
    writer.Disconnect();

    TMapMappedObjects rows;
    EXPECT_EQ(manager.Query(rows, {{u"Objects", 0}}, {}, nullptr, -1), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->first.value.ReadInt32(), 11);
}

TEST_F(KYNODBCSessionTest, StatementTextsAndFailures)
{
    KYNODBCSession server{KYNDBDialect::SqlServer()};
    EXPECT_EQ(server.BuildStatementText(u"Object_Exists", 3, KYNDBSession::kProcedure),
              u"{call Object_Exists( ?, ?, ?)}");
    EXPECT_EQ(server.BuildStatementText(u"Object_Exists", 1, KYNDBSession::kProcedure),
              u"{call Object_Exists( ?)}");
    EXPECT_EQ(server.BuildStatementText(u"P", 0, KYNDBSession::kProcedure), u"{call P}");
    EXPECT_EQ(server.BuildStatementText(u"Objects", 0, KYNDBSession::kTable), u"SELECT * from [Objects]");
    EXPECT_EQ(server.BuildStatementText(u"x}; DROP", 0, KYNDBSession::kProcedure), u"");
    EXPECT_EQ(server.BuildStatementText(u"a b", 0, KYNDBSession::kTable), u"");

    KynNameValue answer;
    EXPECT_EQ(session.Execute(u"SELECT * FROM NoSuchTable", {}, answer, KYNDBSession::kStatement),
              KYNDBSession::kFailure);
    EXPECT_FALSE(answer.GetBool(u"ADO.Result"));
    EXPECT_EQ(session.Execute(u"Objects; DROP TABLE Objects", {}, answer, KYNDBSession::kTable),
              KYNDBSession::kFailure);
    KYNODBCSession unconnected{KYNDBDialect::Sqlite()};
    EXPECT_EQ(unconnected.Execute(u"Objects", {}, answer, KYNDBSession::kTable),
              KYNDBSession::kConnectionLost);
    EXPECT_FALSE(unconnected.Commit());
}
