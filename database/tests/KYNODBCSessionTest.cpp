/*
 * Runs the ODBC session and the connection manager built on it against real drivers, each database
 * test on a database made for it. The fixture creates the database, opens one session and makes an
 * Objects table; the test bodies write through that session, then read back through it, through a
 * manager or through further sessions. Two ways of reading are compared along the way: an answer
 * addressed by textual keys such as Result[0].Row[0].id, and rows filed directly into maps by
 * first column, table and column name. The last tests need no fixture: they classify SQL states
 * and open the embedded file under an unusual folder name.
 */
#include "database/KYNODBCSession.h"
#include "OdbcTestDatabase.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBQueryBuilder.h"
#include "database/KYNDBRowAccessors.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{
// The same cases on each real driver: a fresh SQLite file, and a fresh database on the test run's own
// PostgreSQL server.
class KYNODBCSessionTest : public ::testing::TestWithParam<OdbcTestDatabase::Kind>
{
protected:
    // The order matters: the server is looked for before a database is created on it, and the
    // session connects only to a database that exists. A skip or a failed assertion returns from
    // here with the later members unset, and TearDown still runs.
    void SetUp() override
    {
        db = std::make_unique<OdbcTestDatabase>(GetParam());
        // A parameterised test is named as test, slash, driver, so cutting at the first slash
        // leaves the bare test name for the database: TransactionsCommitAndRollBack from
        // TransactionsCommitAndRollBack/X. With no slash, find gives npos and substr keeps the
        // whole name.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string why = db->FindServer();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(db->Create(name.substr(0, name.find('/'))));
        // Read after Create, so that it holds the name of the database just made. Tests pass it on
        // when they open further sessions.
        database = db->database;
        session = std::make_unique<KYNODBCSession>(db->dialect);
        // The last argument is the query timeout in seconds; the time-out tests below pass 1 there
        // to make a statement give up early.
        ASSERT_TRUE(session->Connect(db->server, database, db->user, db->password, 5, 20));
        // The type names for doubles, blobs and booleans differ between the databases, so the
        // helper supplies them. The result is not checked here: a table that could not be made
        // shows up as the first failing statement of the test. The id column comes first because
        // rows are keyed by their first column.
        Run(u"CREATE TABLE \"Objects\" (id INTEGER, name TEXT, scale REAL, weight " +
            std::u16string(db->DoubleType()) + u", big BIGINT, data " + db->BlobType() + u", flag " +
            db->BoolType() + u", stamp TIMESTAMP)");
    }
    void TearDown() override
    {
        // Null when SetUp skipped or failed before making the session.
        if (session)
            session->Disconnect();
        // The session goes before the database helper, so that no connection of the fixture is
        // open when the helper is destroyed.
        session.reset();
        db.reset();
    }
    // Runs one statement on the fixture's session and hands back only its result code; the answer
    // with rows is thrown away, so this suits writes and table definitions. Question marks in the
    // text take the parameters in list order.
    int32_t Run(const std::u16string& text, const KYNDBParamList& params = {})
    {
        KynNameValue answer;
        return session->Execute(text, params, answer, KYNDBSession::kStatement);
    }
    static KYNDBParam Param(const char16_t* name, int32_t type, const KynTypedValue& value)
    {
        return KYNDBParam{name, type, value};
    }
    // The manager's counterpart of the values SetUp passes to Connect, for a pool with the given
    // number of sessions.
    KYNDBConnectSettings Settings(uint8_t sessionCount) const { return db->Settings(sessionCount); }

    std::unique_ptr<OdbcTestDatabase> db;
    std::u16string database;
    // Opened in SetUp and shared by the helpers above. A test that connects a manager as well has
    // two independent connections to one database, so the manager sees what this session has
    // committed.
    std::unique_ptr<KYNODBCSession> session;
};

// Wraps text as a typed value for use in a parameter list.
KynTypedValue Wide(const std::u16string& text)
{
    KynTypedValue v;
    v.SetWString(text);
    return v;
}
} // namespace

TEST_P(KYNODBCSessionTest, BoundValuesRoundTripWithTheirTypes)
{
    // Ten thousand characters force the text to be read in several pieces, and the last one lies
    // outside ASCII, so a lost tail or a narrowing conversion changes the comparison further down.
    std::u16string longText(10000, u'q');
    longText[9999] = u'\u00e9';
    KynTypedValue id, scale, weight, big, blob, flag;
    id.SetInt32(5);
    scale.SetFloat(1.5f);
    weight.SetDouble(0.125);
    // All 64 bits set is above the largest signed 64-bit number, while the column is a signed
    // BIGINT. The value survives only if its bits are kept on the way in and out, being -1 when
    // seen as signed.
    big.SetUInt64(0xFFFFFFFFFFFFFFFFull);
    blob.SetBlob(std::vector<uint8_t>(20000, 0xAB));
    flag.SetInt32(1);
    KYNDBParamList params = {
        Param(u"@id", KYNDBParam::VT_INT, id),      Param(u"@name", KYNDBParam::VT_BSTR, Wide(longText)),
        Param(u"@scale", KYNDBParam::VT_R4, scale), Param(u"@weight", KYNDBParam::VT_R8, weight),
        Param(u"@big", KYNDBParam::VT_UI8, big),    Param(u"@data", KYNDBParam::VT_ARRAY_UI1, blob),
        Param(u"@flag", KYNDBParam::VT_BOOL, flag)};
    // Seven markers serve eight columns, as the stamp is a literal. Markers are matched by
    // position, so the parameter list has to follow the column list.
    ASSERT_EQ(Run(u"INSERT INTO \"Objects\" (id, name, scale, weight, big, data, flag, stamp) VALUES "
                  u"(?, ?, ?, ?, ?, ?, ?, '2001-02-03 04:05:06.7')",
                  params),
              KYNDBSession::kSuccess);
    // Fills the id alone and leaves the other seven columns null, for the null check at the end.
    ASSERT_EQ(Run(u"INSERT INTO \"Objects\" (id) VALUES (?)", {Param(u"@id", KYNDBParam::VT_INT,
                                                                     []
                                                                     {
                                                                         KynTypedValue v;
                                                                         v.SetInt32(6);
                                                                         return v;
                                                                     }())}),
              KYNDBSession::kSuccess);

    KynNameValue answer;
    // With kTable the text is a bare table name and the session builds the SELECT itself.
    ASSERT_EQ(session->Execute(u"Objects", {}, answer, KYNDBSession::kTable), KYNDBSession::kSuccess);
    EXPECT_TRUE(answer.GetBool(u"ADO.Result"));
    EXPECT_EQ(answer.GetInt32(u"Result.Count"), 1);
    EXPECT_EQ(answer.GetInt32(u"Result[0].RowCount"), 2);
    // The index is the name of the first column, the one whose value later keys the rows.
    EXPECT_EQ(answer.GetWString(u"Result[0].Index"), u"id");
    EXPECT_EQ(answer.GetInt32(u"Result[0].Row[0].id"), 5);
    // Read back in pieces and joined whole.
    EXPECT_TRUE(answer.GetWString(u"Result[0].Row[0].name") == longText);
    EXPECT_EQ(answer.GetDouble(u"Result[0].Row[0].weight"), 0.125);
    EXPECT_EQ(answer.GetUInt64(u"Result[0].Row[0].big"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(answer.GetBlob(u"Result[0].Row[0].data"), std::vector<uint8_t>(20000, 0xAB));
    // Seconds since 1970 with the stamp taken as UTC: 978307200 for the start of 2001, plus 33
    // days (2851200), plus 4 h 5 min 6 s (14706), makes 981173106. The .7 of a second is dropped.
    EXPECT_EQ(answer.GetInt64(u"Result[0].Row[0].stamp"), 981173106);
    EXPECT_TRUE(answer.GetBool(u"Result[0].Row[0].flag"));
    EXPECT_EQ(answer.GetFloat(u"Result[0].Row[0].scale"), 1.5f);
    // Empty columns read back as null.
    EXPECT_EQ(answer.GetValue(u"Result[0].Row[1].name").GetTag(), KynTypedValue::kNone);
}

TEST_P(KYNODBCSessionTest, IntegerColumnsKeepValuesBeyond32Bits)
{
    // SQLite's INTEGER holds 64 bits while its driver describes the column as a 32-bit one; the server's
    // 64-bit column is BIGINT, described as such.
    const bool embedded = GetParam() == OdbcTestDatabase::kSqlite;
    // Makes a column that can hold 64 bits on either database; only the embedded one describes it
    // to the client as narrower than that.
    ASSERT_EQ(Run(std::u16string(u"CREATE TABLE \"Numbers\" (pos INTEGER, n ") +
                  (embedded ? u"INTEGER" : u"BIGINT") + u")"),
              KYNDBSession::kSuccess);
    // The values sit on both sides of the 32-bit limits. 2^32 + 7 and 1099511627783, which is 2^40
    // + 7, would both read as 7 if the upper half were cut off, so a truncation cannot pass for
    // the right value.
    const struct
    {
        int64_t value;
        int32_t tag;
    } cases[] = {
        {INT32_MAX, KynTypedValue::kInt32},
        {INT32_MIN, KynTypedValue::kInt32},
        {int64_t(INT32_MAX) + 1, KynTypedValue::kInt64},
        {(int64_t(1) << 32) + 7, KynTypedValue::kInt64},
        {1099511627783LL, KynTypedValue::kInt64},
        {std::numeric_limits<int64_t>::min(), KynTypedValue::kInt64},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        KynTypedValue pos, value;
        pos.SetInt32(static_cast<int32_t>(i));
        value.SetInt64(cases[i].value);
        ASSERT_EQ(Run(u"INSERT INTO \"Numbers\" (pos, n) VALUES (?, ?)",
                      {Param(u"@pos", KYNDBParam::VT_INT, pos), Param(u"@n", KYNDBParam::VT_I8, value)}),
                  KYNDBSession::kSuccess);
    }
    KynLogCapture& log = KynLogCapture::Get();
    // Drops lines logged by earlier statements, so that the count at the end covers this one
    // SELECT.
    log.Clear();
    KynNameValue answer;
    // Ordering by pos makes row i of the answer belong to cases[i]; without it the database may
    // return the rows in any order.
    ASSERT_EQ(
        session->Execute(u"SELECT * FROM \"Numbers\" ORDER BY pos", {}, answer, KYNDBSession::kStatement),
        KYNDBSession::kSuccess);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string row = "Result[0].Row[" + std::to_string(i) + "].n";
        const KynTypedValue& read = answer.GetValue(std::u16string(row.begin(), row.end()));
        // Tags are compared on the embedded database alone, where one column yields kInt32 for
        // values that fit and kInt64 for the others. On the server the column is described as
        // 64-bit, and only the number is compared.
        if (embedded)
            EXPECT_EQ(read.GetTag(), cases[i].tag) << cases[i].value;
        // ReadInt64 has to accept either tag here, since the first two embedded values arrive as
        // kInt32.
        EXPECT_EQ(read.ReadInt64(), cases[i].value);
    }
    if (!embedded)
        return;
    // Four of the six values are beyond 32 bits, yet the message may appear once, so counting
    // matches tells a notice for the column from a notice for each value.
    size_t widened = 0;
    for (const auto& [level, text] : log.lines)
        widened += text.find(u"DB column n holds integers beyond 32 bits") != std::u16string::npos;
    EXPECT_EQ(widened, 1u) << "once for the column, not once per value";
}

TEST_P(KYNODBCSessionTest, CriteriaNameColumnsLikeKeywordsAndInMixedCase)
{
    // group is a reserved word and ObjId has capitals, which PostgreSQL folds to lower case when a
    // name is unquoted. Both columns are reachable only if the criteria are built with quoted
    // names.
    ASSERT_EQ(Run(u"CREATE TABLE \"Groups\" (\"group\" INTEGER, \"ObjId\" INTEGER, name TEXT)"),
              KYNDBSession::kSuccess);
    ASSERT_EQ(Run(u"INSERT INTO \"Groups\" (\"group\", \"ObjId\", name) VALUES (1, 10, 'a'), (2, 20, 'b')"),
              KYNDBSession::kSuccess);
    // The manager gets sessions of its own; the rows inserted above are visible to it because they
    // are already committed.
    KYNDBConnectionManager manager(Settings(1), db->dialect);
    ASSERT_TRUE(manager.IsReady());
    const struct
    {
        const char16_t* column;
        int32_t value;
        const char16_t* name;
    } cases[] = {{u"group", 2, u"b"}, {u"ObjId", 10, u"a"}};
    for (const auto& c : cases)
    {
        TMapMappedObjects rows;
        std::vector<KynNamedValue> criteria = {KynNamedValue(c.column, c.value)};
        // A result of exactly 1 shows that the criterion filtered: without it both rows would come
        // back, and begin() below might be the wrong one.
        ASSERT_EQ(manager.Query(rows, {{u"Groups", 0}}, criteria, nullptr, -1), 1);
        std::u16string name;
        EXPECT_TRUE(GetDBValueWString(rows.begin()->second.get(), u"Groups", u"name", name));
        EXPECT_TRUE(name == c.name);
    }
}

TEST_P(KYNODBCSessionTest, ManagerQueriesTheRealDatabase)
{
    // Rows 1 and 3 are both named x and row 2 is named two, so a name alone can match one row or
    // two.
    for (int32_t i = 1; i <= 3; ++i)
    {
        KynTypedValue id;
        id.SetInt32(i);
        ASSERT_EQ(Run(u"INSERT INTO \"Objects\" (id, name) VALUES (?, ?)",
                      {Param(u"@id", KYNDBParam::VT_INT, id),
                       Param(u"@n", KYNDBParam::VT_BSTR, Wide(i == 2 ? u"two" : u"x"))}),
                  KYNDBSession::kSuccess);
    }
    // This table has a row for id 1 alone, which gives one object with data from two tables and
    // two objects with data from one.
    Run(u"CREATE TABLE \"RenderComponent\" (id INTEGER, effect TEXT)");
    Run(u"INSERT INTO \"RenderComponent\" (id, effect) VALUES (1, 'glow')");

    KYNDBConnectSettings settings = Settings(2);
    KYNDBConnectionManager manager(settings, db->dialect);
    ASSERT_TRUE(manager.IsReady());
    TMapMappedObjects rows;
    // Query returns the rows read, 3 from Objects and 1 from RenderComponent, while the map holds
    // 3 entries, because rows with the same id merge into one object. The first object, id 1,
    // therefore carries two tables.
    EXPECT_EQ(manager.Query(rows, {{u"Objects", 0}, {u"RenderComponent", 0}}, {}, nullptr, -1), 4);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.begin()->second->size(), 2u);

    TMapMappedObjects found;
    std::vector<KynNamedValue> criteria = {KynNamedValue(u"name", u"two")};
    EXPECT_EQ(manager.Query(found, {{u"Objects", 0}}, criteria, nullptr, -1), 1);
    ASSERT_EQ(found.size(), 1u);
    // The key of a mapped object is the value of its first column, here the id of the row named
    // two.
    EXPECT_EQ(found.begin()->first.value.ReadInt32(), 2);
    // A number criterion matches the number's text, as a text one does.
    TMapMappedObjects byNumber;
    // Criteria are combined with AND: name x alone fits rows 1 and 3, and id 3 narrows that to
    // one.
    std::vector<KynNamedValue> number = {KynNamedValue(u"id", int32_t(3)), KynNamedValue(u"name", u"x")};
    EXPECT_EQ(manager.Query(byNumber, {{u"Objects", 0}}, number, nullptr, -1), 1);
    // A value that looks like SQL is only ever a value.
    TMapMappedObjects none;
    // Pasted into the statement this text would make the condition true for all three rows. Bound
    // as a value it is compared with the names and equals none of them, so 0 is expected.
    std::vector<KynNamedValue> hostile = {KynNamedValue(u"name", u"x' OR '1'='1")};
    EXPECT_EQ(manager.Query(none, {{u"Objects", 0}}, hostile, nullptr, -1), 0);
}

TEST_P(KYNODBCSessionTest, ProceduresRunWhereTheServerHasThem)
{
    // Two rows, of which the procedure's condition selects one, so a result of 1 also shows that
    // the parameter reached the function.
    Run(u"INSERT INTO \"Objects\" (id, name) VALUES (7, 'seven'), (8, 'eight')");
    bool server = GetParam() == OdbcTestDatabase::kPostgres;
    if (server)
        ASSERT_EQ(Run(u"CREATE FUNCTION objects_named(n TEXT) RETURNS SETOF \"Objects\" AS "
                      u"'SELECT * FROM \"Objects\" WHERE name = n' LANGUAGE SQL"),
                  KYNDBSession::kSuccess);
    KYNDBConnectionManager manager(Settings(1), db->dialect);
    ASSERT_TRUE(manager.IsReady());
    TMapMappedObjects rows;
    // The parameter has to be called n like the function's own argument, since on PostgreSQL the
    // call passes arguments by name.
    std::vector<KynNamedValue> params = {KynNamedValue(u"n", u"eight")};
    // Without tables the rows are filed under the empty table name; the embedded file has no procedures.
    ASSERT_EQ(manager.Query(rows, {}, params, u"objects_named", -1), server ? 1 : 0);
    // On the embedded database the map is empty, and begin() below may not be dereferenced.
    if (!server)
        return;
    int32_t id = 0;
    EXPECT_TRUE(GetDBValueInt32(rows.begin()->second.get(), u"", u"id", id));
    EXPECT_EQ(id, 8);
}

TEST_P(KYNODBCSessionTest, FactoryMakesReadyManagersOrUnreadyOnes)
{
    // The dialect is fixed when the factory is made and the settings are given with each call, so
    // one factory can serve several databases.
    KYNDBSourceFactory factory = KYNDBConnectionManager::MakeFactory(db->dialect);
    KYNDBConnectSettings settings = Settings(1);
    std::unique_ptr<KYNDBSource> source = factory(settings);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsReady());
    // A failed connection still yields an object, which says so through IsReady. Callers have to
    // ask it, because a pointer that is not null does not mean a usable source; the line below
    // relies on this by dereferencing the result at once.
    settings.database = db->MissingDatabase();
    EXPECT_FALSE(factory(settings)->IsReady());
}

TEST_P(KYNODBCSessionTest, TransactionsCommitAndRollBack)
{
    KYNDBConnectSettings settings = Settings(1);
    KYNDBConnectionManager manager(settings, db->dialect);
    ASSERT_TRUE(manager.IsReady());
    // TearDown disconnects this session again, so Disconnect has to tolerate a session that is
    // already closed.
    session->Disconnect();

    // The returned number stands for the open transaction. Passing it to Query runs the query
    // inside that transaction, where -1 runs it outside any, and committing ends its use.
    int64_t kept = manager.BeginTransaction();
    ASSERT_NE(kept, KYNDBSource::kNoTransaction);
    TMapMappedObjects ignored;
    EXPECT_EQ(manager.Query(ignored, {{u"Objects", 0}}, {}, nullptr, kept), 0);
    EXPECT_TRUE(manager.CommitTransaction(kept));

    // Writes through a second session show commit and rollback on disk.
    KYNODBCSession writer{db->dialect};
    ASSERT_TRUE(writer.Connect(db->server, database, db->user, db->password, 5, 20));
    KynNameValue answer;
    ASSERT_TRUE(writer.BeginTransaction());
    // The results of both inserts are left unchecked, as the final count covers them: with 10
    // rolled back and 11 committed exactly one row remains. A rollback that did nothing would give
    // two rows, a lost commit none.
    writer.Execute(u"INSERT INTO \"Objects\" (id) VALUES (10)", {}, answer, KYNDBSession::kStatement);
    ASSERT_TRUE(writer.Rollback());
    ASSERT_TRUE(writer.BeginTransaction());
    writer.Execute(u"INSERT INTO \"Objects\" (id) VALUES (11)", {}, answer, KYNDBSession::kStatement);
    ASSERT_TRUE(writer.Commit());
    writer.Disconnect();

    TMapMappedObjects rows;
    EXPECT_EQ(manager.Query(rows, {{u"Objects", 0}}, {}, nullptr, -1), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->first.value.ReadInt32(), 11);
}

TEST_P(KYNODBCSessionTest, StatementTextsAndFailures)
{
    // This session is never connected. Building a statement's text depends on the dialect and the
    // arguments alone, so all dialects can be checked on either driver.
    KYNODBCSession server{KYNDBDialect::SqlServer()};
    EXPECT_EQ(server.BuildStatementText(u"Object_Exists", 3, KYNDBSession::kProcedure),
              u"{call Object_Exists( ?, ?, ?)}");
    EXPECT_EQ(server.BuildStatementText(u"Object_Exists", 1, KYNDBSession::kProcedure),
              u"{call Object_Exists( ?)}");
    EXPECT_EQ(server.BuildStatementText(u"P", 0, KYNDBSession::kProcedure), u"{call P}");
    EXPECT_EQ(server.BuildStatementText(u"Objects", 0, KYNDBSession::kTable), u"SELECT * from [Objects]");
    // A name with characters that do not belong in an identifier yields an empty text instead of
    // being escaped. The next check shows that a blank is enough for that, even for a table name
    // that would be put in brackets.
    EXPECT_EQ(server.BuildStatementText(u"x}; DROP", 0, KYNDBSession::kProcedure), u"");
    EXPECT_EQ(server.BuildStatementText(u"a b", 0, KYNDBSession::kTable), u"");
    // PostgreSQL's functions are called by parameter name, so that a left-out parameter moves no other.
    KYNODBCSession postgres{KYNDBDialect::Postgres()};
    // Only the name matters for the text, so the type is arbitrary and the value empty.
    const auto param = [](const char16_t* name) { return KYNDBParam{name, KYNDBParam::VT_INT, {}}; };
    // The leading @ of a parameter name is dropped and the rest quoted, which keeps PostgreSQL
    // from folding blueprintID to lower case. Each value is still a marker, bound in list order.
    EXPECT_EQ(postgres.BuildStatementText(u"Object_Exists", {param(u"@blueprintID"), param(u"@ZIM")},
                                          KYNDBSession::kProcedure),
              u"SELECT * FROM \"Object_Exists\"(\"blueprintID\" => ?, \"ZIM\" => ?)");
    // A dot separates schema and function, and each part is quoted by itself; one pair of quotes
    // around the whole would name a single identifier containing a dot. The list type is spelled
    // out because there is also an overload taking a count, which bare braces could initialise.
    EXPECT_EQ(postgres.BuildStatementText(u"dbo.P", KYNDBParamList{}, KYNDBSession::kProcedure),
              u"SELECT * FROM \"dbo\".\"P\"()");
    // Parameter names become part of the statement in this dialect, so they are checked like the
    // procedure's name, and one bad name empties the whole text.
    EXPECT_EQ(
        postgres.BuildStatementText(u"P", {param(u"@a\" => 1); DROP TABLE x; --")}, KYNDBSession::kProcedure),
        u"");
    EXPECT_EQ(postgres.BuildStatementText(u"x\"; DROP", KYNDBParamList{}, KYNDBSession::kProcedure), u"");
    // The call syntax of this dialect is positional: the names are ignored and the text equals
    // that of the overload taking a count of 1.
    EXPECT_EQ(server.BuildStatementText(u"Object_Exists", {param(u"@blueprintID")}, KYNDBSession::kProcedure),
              u"{call Object_Exists( ?)}");

    KynNameValue answer;
    EXPECT_EQ(session->Execute(u"SELECT * FROM NoSuchTable", {}, answer, KYNDBSession::kStatement),
              KYNDBSession::kFailure);
    EXPECT_FALSE(answer.GetBool(u"ADO.Result"));
    // A table name that cannot be turned into a statement is reported as a plain failure, not as a
    // lost connection.
    EXPECT_EQ(session->Execute(u"Objects; DROP TABLE Objects", {}, answer, KYNDBSession::kTable),
              KYNDBSession::kFailure);
    // A session that was never connected answers kConnectionLost, not kFailure, so a caller can
    // tell that repeating the statement on it is pointless. Commit reports the same situation as
    // false.
    KYNODBCSession unconnected{db->dialect};
    EXPECT_EQ(unconnected.Execute(u"Objects", {}, answer, KYNDBSession::kTable),
              KYNDBSession::kConnectionLost);
    EXPECT_FALSE(unconnected.Commit());
}

TEST_P(KYNODBCSessionTest, NamedStatementsStandInForProceduresWithTheirParametersBound)
{
    if (GetParam() != OdbcTestDatabase::kSqlite)
    {
        GTEST_SKIP()
            << "the server runs procedures of its own: the embedded database's stand-in for them, "
               "which this tests, is not used with it (the procedures' function bodies run on the server "
               "in the editor, mission and approval procedure tests)";
    }
    for (int32_t i = 1; i <= 3; ++i)
    {
        KynTypedValue id;
        id.SetInt32(i);
        ASSERT_EQ(Run(u"INSERT INTO \"Objects\" (id, name) VALUES (?, 'n')",
                      {Param(u"@id", KYNDBParam::VT_INT, id)}),
                  KYNDBSession::kSuccess);
    }
    // A copy, so the additions below do not reach the fixture's dialect. The statement is added
    // before the manager is made from it.
    KYNDBDialect dialect = db->dialect;
    // The last argument names the parameters in the order of the question marks. The name first is
    // deliberately not a column name: binding goes by this list and not by what the statement
    // mentions.
    dialect.AddNamedStatement(u"Objects_SelectFrom", u"SELECT * FROM \"Objects\" WHERE id >= ?", {u"first"});
    KYNDBConnectionManager manager(Settings(1), dialect);
    ASSERT_TRUE(manager.IsReady());
    // Calls the procedure without naming tables and counts the objects filed. As the ids 1 to 3
    // are distinct, objects and rows are the same number here; a refused call files nothing and
    // counts 0.
    const auto rowsOf = [&](const char16_t* procedure, const KynNamedValue& parameter)
    {
        TMapMappedObjects rows;
        manager.Query(rows, {}, {parameter}, procedure, -1);
        return rows.size();
    };
    // With first = 2 the condition id >= ? keeps ids 2 and 3, hence 2 rows. In the last case
    // SQLite compares an integer with text that is no number, and it orders integers before text,
    // so id >= ? is false for all rows. Pasted into the statement, the same text would have
    // returned all three.
    const struct
    {
        const char* label;
        const char16_t* procedure;
        KynNamedValue parameter;
        size_t rows;
    } cases[] = {
        {"bound by its name", u"Objects_SelectFrom", KynNamedValue(u"first", int32_t(2)), 2},
        {"another parameter name", u"Objects_SelectFrom", KynNamedValue(u"id", int32_t(2)), 0},
        {"a procedure without a statement", u"Objects_Select", KynNamedValue(u"first", int32_t(2)), 0},
        // Text never becomes part of the statement: it is one value that matches no id.
        {"text that reads as SQL", u"Objects_SelectFrom",
         KynNamedValue(u"first", std::u16string(u"0 OR 1=1")), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(c.procedure, c.parameter), c.rows) << c.label;
    // The table is as it was.
    TMapMappedObjects all;
    EXPECT_EQ(manager.Query(all, {{u"Objects", 0}}, {}, nullptr, -1), 3);
}

// A procedure of several statements on the embedded driver: an insert answering the new id under the empty
// column name, a failing later step undoing the earlier ones inside and outside a transaction, and the
// call's status apart from its rows.
TEST_P(KYNODBCSessionTest, NamedProceduresRunTheirStepsAsOneAndAnswerAStatus)
{
    if (GetParam() != OdbcTestDatabase::kSqlite)
    {
        GTEST_SKIP()
            << "the server runs procedures of its own: the embedded database's stand-in for them, "
               "which this tests, is not used with it (the procedures' function bodies run on the server "
               "in the editor, mission and approval procedure tests)";
    }
    KYNDBDialect dialect = db->dialect;
    // A named procedure lists its parameters, then its steps, each with its own text and the names
    // it binds in marker order. The second step returns the row number SQLite gave to the insert,
    // so the steps have to run in this order on one connection.
    dialect.AddNamedProcedure(u"Objects_Add", {u"id", u"name"},
                              {{u"INSERT INTO \"Objects\" (id, name) VALUES (?, ?)", {u"id", u"name"}},
                               {u"SELECT last_insert_rowid() AS \"\"", {}}});
    // The first step is valid and has already inserted its row when the second fails, so a
    // leftover row called half would show that the steps were not undone together.
    dialect.AddNamedProcedure(u"Objects_AddBroken", {u"id"},
                              {{u"INSERT INTO \"Objects\" (id, name) VALUES (?, 'half')", {u"id"}},
                               {u"INSERT INTO \"NoSuchTable\" (id) VALUES (?)", {u"id"}}});
    // The step asks for a parameter that the procedure does not declare; registering it is
    // accepted, and the refusal is expected at the call.
    dialect.AddNamedProcedure(u"Objects_AddStray", {u"id"}, {{u"SELECT ?", {u"other"}}});
    KYNDBConnectionManager manager(Settings(1), dialect);
    ASSERT_TRUE(manager.IsReady());
    // Returns the number of rows read, not of objects filed. A fresh map each time keeps earlier
    // results out of it.
    const auto objectCount = [&]
    {
        TMapMappedObjects all;
        return manager.Query(all, {{u"Objects", 0}}, {}, nullptr, -1);
    };

    TMapMappedObjects answer;
    // Starts at a value no call reports, so that the check for 1 proves the call has written it.
    int32_t rows = -1;
    EXPECT_EQ(
        manager.Call(answer, u"Objects_Add",
                     {KynNamedValue(u"id", int32_t(7)), KynNamedValue(u"name", std::u16string(u"seven"))}, -1,
                     rows),
        KYNDBSession::kSuccess);
    ASSERT_EQ(rows, 1);
    // The driver describes an expression's column as it likes: the id is read as either kind of number.
    const TMapTableColumns* row = answer.begin()->second.get();
    // Both start at zero and the condition below stops at the first getter that succeeds, so one
    // of them holds the id and the sum is that id. It is 1 and not 7: id is an ordinary column
    // here, and last_insert_rowid gives SQLite's own row number, 1 for the first row of the table.
    int32_t newID = 0;
    int64_t wideID = 0;
    ASSERT_NE(FindDBValue(row, u"", u""), nullptr);
    EXPECT_TRUE(GetDBValueInt32(row, u"", u"", newID) || GetDBValueInt64(row, u"", u"", wideID));
    EXPECT_EQ(newID + wideID, 1);
    EXPECT_EQ(objectCount(), 1);

    KynLogCapture& log = KynLogCapture::Get();
    const struct
    {
        const char* label;
        const char16_t* procedure;
        KynNamedValue parameter;
    } refused[] = {
        {"a failing second step", u"Objects_AddBroken", KynNamedValue(u"id", int32_t(8))},
        {"parameters not its own", u"Objects_Add", KynNamedValue(u"first", std::u16string(u"x"))},
        {"a step naming a parameter the procedure lacks", u"Objects_AddStray",
         KynNamedValue(u"id", int32_t(8))},
        {"neither procedure nor statement", u"Objects_None", KynNamedValue(u"id", int32_t(8))},
    };
    for (const auto& c : refused)
    {
        // Cleared for each case, so that a message from the previous refusal cannot satisfy the
        // check that this one was logged.
        log.Clear();
        TMapMappedObjects none;
        // The variable rows still holds 1 from the successful call when the loop starts, so the
        // check for 0 shows that a refused call resets it.
        EXPECT_EQ(manager.Call(none, c.procedure, {c.parameter}, -1, rows), KYNDBSession::kFailure)
            << c.label;
        EXPECT_EQ(rows, 0) << c.label;
        EXPECT_TRUE(none.empty()) << c.label;
        EXPECT_FALSE(log.lines.empty()) << c.label;
        // The count stays at the one row added before the loop. For the broken procedure this
        // means that its first insert was undone, although the caller opened no transaction.
        EXPECT_EQ(objectCount(), 1) << c.label << ": nothing of the call is left";
    }

    // Inside a transaction the failed call takes only its own steps back; the transaction's earlier write
    // stays until the transaction ends.
    const int64_t transaction = manager.BeginTransaction();
    ASSERT_NE(transaction, -1);
    EXPECT_EQ(
        manager.Call(answer, u"Objects_Add",
                     {KynNamedValue(u"id", int32_t(9)), KynNamedValue(u"name", std::u16string(u"nine"))},
                     transaction, rows),
        KYNDBSession::kSuccess);
    // Fails at its second step after inserting id 10. Only that insert may go: had the whole
    // transaction been rolled back, id 9 would be lost and the count after the commit would be 1
    // instead of 2.
    EXPECT_EQ(
        manager.Call(answer, u"Objects_AddBroken", {KynNamedValue(u"id", int32_t(10))}, transaction, rows),
        KYNDBSession::kFailure);
    EXPECT_TRUE(manager.CommitTransaction(transaction));
    EXPECT_EQ(objectCount(), 2);
    // A number whose transaction has ended is refused. Running the call outside a transaction
    // instead would write a row the caller believes to be part of one.
    EXPECT_EQ(manager.Call(answer, u"Objects_Add",
                           {KynNamedValue(u"id", int32_t(11)), KynNamedValue(u"name", std::u16string(u"x"))},
                           transaction, rows),
              KYNDBSession::kFailure)
        << "an ended transaction";

    // Parameters are bound by name in any order, one left out is null, and one given twice is refused.
    EXPECT_EQ(
        manager.Call(answer, u"Objects_Add", {KynNamedValue(u"name", std::u16string(u"no id"))}, -1, rows),
        KYNDBSession::kSuccess);
    EXPECT_EQ(manager.Call(answer, u"Objects_Add",
                           {KynNamedValue(u"name", std::u16string(u"x")), KynNamedValue(u"id", int32_t(12))},
                           -1, rows),
              KYNDBSession::kSuccess);
    // The four rows are ids 7 and 9, the one stored with a null id, and 12.
    EXPECT_EQ(objectCount(), 4);
    // Which of the two values is meant cannot be told, so the call is refused before a row is
    // written and the count stays at 4.
    EXPECT_EQ(manager.Call(answer, u"Objects_Add",
                           {KynNamedValue(u"id", int32_t(13)), KynNamedValue(u"id", int32_t(14))}, -1, rows),
              KYNDBSession::kFailure);
    EXPECT_EQ(objectCount(), 4);
}

TEST_P(KYNODBCSessionTest, AFetchFailingPartWayAnswersTheFailureAndNoRows)
{
    // Each driver is told to fetch row by row as the statement runs (the server's through a cursor two rows
    // at a time, the embedded one a step a row), so the rows before the failing fifth reach the client and a
    // later fetch fails: a division by zero on the server, text that is no JSON on the embedded database.
    KYNDBDialect dialect = db->dialect;
    // A copy whose attributes become part of the connection, so they are appended before the
    // session is made and connected. The leading semicolons separate them from what the dialect
    // already has.
    std::u16string text;
    if (GetParam() == OdbcTestDatabase::kPostgres)
    {
        dialect.attributes += u";UseDeclareFetch=1;Fetch=2";
        // For n from 1 to 4 the divisor is -4 to -1 and rows come back; at n = 5 it is zero.
        // Fetched two at a time, rows 1 to 4 take two fetches and the third one fails.
        text = u"SELECT 10 / (n - 5) AS v FROM generate_series(1, 10) AS n";
    }
    else
    {
        dialect.attributes += u";StepAPI=1";
        // Rows 1 to 4 give n itself, and from n = 5 on json is called on text it cannot parse,
        // which raises the error while the query is being stepped through.
        text = u"WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 10) "
               u"SELECT CASE WHEN n < 5 THEN n ELSE json('not json') END AS v FROM s";
    }
    KYNODBCSession cursor(dialect);
    ASSERT_TRUE(cursor.Connect(db->server, database, db->user, db->password, 5, 20));
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    KynNameValue answer;
    // Executing reports success at the driver first and the error turns up during a later fetch,
    // so the session has to check each fetch and not only the start of the statement.
    EXPECT_EQ(cursor.Execute(text, {}, answer, KYNDBSession::kStatement), KYNDBSession::kFailure);
    EXPECT_FALSE(answer.GetBool(u"ADO.Result"));
    EXPECT_FALSE(answer.HasKey(u"Result[0].Row[0].v")) << "the rows read before the failure are dropped";
    EXPECT_FALSE(answer.HasKey(u"Result[0].RowCount"));
    EXPECT_FALSE(answer.HasKey(u"Result.Count"));
    bool logged = false;
    // The 4 in the message is the number of rows read before the failure, which also proves that
    // the driver really delivered rows first and the failure did not come at the start.
    for (const auto& [level, line] : log.lines)
        logged |= line.find(u"DB fetch failed after 4 rows") != std::u16string::npos;
    EXPECT_TRUE(logged);
    // Rows built without the keyed answer fail alike and none are filed.
    TMapMappedObjects rows;
    int32_t rowCount = -1;
    // The table name given here only labels the rows being filed; the statement reads no such
    // table. rowCount starts at -1 so that the 0 expected below must have been written by the
    // call.
    EXPECT_EQ(cursor.ExecuteRows(text, {}, KYNDBSession::kStatement, u"Numbers", rows, rowCount),
              KYNDBSession::kFailure);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rowCount, 0);
    // The session stays usable for the next statement.
    KynNameValue next;
    EXPECT_EQ(cursor.Execute(u"SELECT 1 AS one", {}, next, KYNDBSession::kStatement), KYNDBSession::kSuccess);
    // (The embedded driver stepping row by row describes an expression's column as text.)
    const KynTypedValue& one = next.GetValue(u"Result[0].Row[0].one");
    // The embedded driver may hand the number back as text, so either form of 1 is accepted.
    EXPECT_TRUE(one.ReadInt64() == 1 || next.GetWString(u"Result[0].Row[0].one") == u"1") << one.GetTag();
}

TEST_P(KYNODBCSessionTest, ABackendEndedMidQueryIsALostConnectionAndThePoolGoesOn)
{
    if (GetParam() != OdbcTestDatabase::kPostgres)
        GTEST_SKIP()
            << "the embedded database runs inside the client: there is no server process whose session "
               "another could end";
    Run(u"INSERT INTO \"Objects\" (id, name) VALUES (1, 'one')");
    // The function sleeps for 30 seconds before it returns rows, which leaves time to find its
    // backend and end it. The name slow_objects is what the search below looks for.
    ASSERT_EQ(Run(u"CREATE FUNCTION slow_objects() RETURNS SETOF \"Objects\" AS "
                  u"'SELECT pg_sleep(30); SELECT * FROM \"Objects\"' LANGUAGE SQL"),
              KYNDBSession::kSuccess);
    KYNDBConnectionManager manager(Settings(1), db->dialect);
    ASSERT_TRUE(manager.IsReady());

    // The administrator's session ends the pool's backend while it sleeps inside the query (57P01).
    std::atomic<bool> ended{false};
    std::thread admin(
        [&]
        {
            // At most 200 tries with 50 ms between them, about ten seconds. Trying again is needed
            // because the thread can start before the manager's query is running.
            for (int attempt = 0; attempt < 200 && !ended; ++attempt)
            {
                KynNameValue answer;
                // The condition on pg_backend_pid keeps the session from ending itself, as this
                // statement also contains the text slow_objects. The state and database conditions
                // leave out idle sessions and other databases. The fixture's session belongs to
                // this thread until join.
                session->Execute(u"SELECT pg_terminate_backend(pid) AS t FROM pg_stat_activity WHERE "
                                 u"datname = current_database() AND pid <> pg_backend_pid() AND "
                                 u"query LIKE '%slow_objects%' AND state = 'active'",
                                 {}, answer, KYNDBSession::kStatement);
                // The statement returns one row per backend it acted on, so a row count above 0
                // means that the query was found.
                ended = answer.GetInt32(u"Result[0].RowCount") > 0;
                if (!ended)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    TMapMappedObjects lost;
    auto start = std::chrono::steady_clock::now();
    // Blocks until the backend is ended. Query reports the loss as 0 rows, and the reason is found
    // only in the log.
    EXPECT_EQ(manager.Query(lost, {}, {}, u"slow_objects", -1), 0);
    // Joined before the assertions that can return early: destroying a thread that is still
    // joinable terminates the program.
    admin.join();
    ASSERT_TRUE(ended);
    // Well below the 30 seconds of the sleep, so the query was cut short and did not run to its
    // end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    bool said = false;
    for (const auto& [level, line] : log.lines)
        said |= line.find(u"[57P01]") != std::u16string::npos;
    EXPECT_TRUE(said);

    // The dead session left the pool; the next query runs on a new one.
    TMapMappedObjects rows;
    // One row, the one inserted at the start, proves that a working connection answers. The free
    // count of 1 afterwards means that this session was returned and the dead one is not counted.
    EXPECT_EQ(manager.Query(rows, {{u"Objects", 0}}, {}, nullptr, -1), 1);
    EXPECT_EQ(manager.GetFreeSessionCount(), 1u);
}

TEST_P(KYNODBCSessionTest, AStatementWaitingOnAnotherSessionsWritePastItsTimeoutTimesOut)
{
    // The other session holds the table until its transaction ends; the waiting write gives up at its
    // session's query timeout.
    ASSERT_EQ(Run(u"INSERT INTO \"Objects\" (id, name) VALUES (1, 'one')"), KYNDBSession::kSuccess);
    KYNODBCSession holder(db->dialect);
    ASSERT_TRUE(holder.Connect(db->server, database, db->user, db->password, 5, 20));
    ASSERT_TRUE(holder.BeginTransaction());
    KynNameValue held;
    // The update stays uncommitted, so its lock is held: on the row in PostgreSQL, on the database
    // file for other writers in SQLite.
    ASSERT_EQ(holder.Execute(u"UPDATE \"Objects\" SET name = 'held' WHERE id = 1", {}, held,
                             KYNDBSession::kStatement),
              KYNDBSession::kSuccess);
    KYNODBCSession waiting(db->dialect);
    // A query timeout of 1 second for the session that has to wait, against 20 for the one that
    // holds the lock.
    ASSERT_TRUE(waiting.Connect(db->server, database, db->user, db->password, 5, 1));
    const auto start = std::chrono::steady_clock::now();
    KynNameValue answer;
    EXPECT_EQ(waiting.Execute(u"UPDATE \"Objects\" SET name = 'waited' WHERE id = 1", {}, answer,
                              KYNDBSession::kStatement),
              KYNDBSession::kTimedOut);
    // Four seconds leave room above the 1 second timeout while staying far below the 20 of the
    // other sessions, so a session using the wrong timeout is noticed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // Ends the lock. The holder changed only the name, so the condition id = 1 still finds the row
    // for the second attempt.
    EXPECT_TRUE(holder.Commit());
    // Once the other session is done, the same session writes.
    EXPECT_EQ(waiting.Execute(u"UPDATE \"Objects\" SET name = 'waited' WHERE id = 1", {}, answer,
                              KYNDBSession::kStatement),
              KYNDBSession::kSuccess);
}

TEST_P(KYNODBCSessionTest, AStatementPastItsTimeoutTimesOut)
{
    if (GetParam() != OdbcTestDatabase::kPostgres)
        GTEST_SKIP()
            << "the embedded database has no statement that sleeps, nor a statement timeout of its own "
               "(its timeout is a wait for another session's lock, tested apart)";
    // Each case lets one limit strike and keeps the other out of the way: 1 second in the client
    // with no setup, then 300 ms on the server with a client limit of 20 seconds. Both have to
    // come back as the same result code.
    const struct
    {
        const char16_t* setup;
        int32_t queryTimeout;
    } cases[] = {
        {nullptr, 1},                         // the session's own query timeout
        {u"SET statement_timeout = 300", 20}, // the server's statement timeout (57014)
    };
    for (const auto& c : cases)
    {
        // A new session for each case, because SET lasts as long as the session and would carry
        // over to the next one.
        KYNODBCSession slow(db->dialect);
        ASSERT_TRUE(slow.Connect(db->server, database, db->user, db->password, 5, c.queryTimeout));
        KynNameValue answer;
        if (c.setup)
        {
            ASSERT_EQ(slow.Execute(c.setup, {}, answer, KYNDBSession::kStatement), KYNDBSession::kSuccess);
        }
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(slow.Execute(u"SELECT pg_sleep(5)", {}, answer, KYNDBSession::kStatement),
                  KYNDBSession::kTimedOut)
            << c.queryTimeout;
        // The statement sleeps for 5 seconds, so finishing below 4 shows that it was stopped and
        // not merely reported as late.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        // A timed-out statement leaves the session usable.
        KynNameValue next;
        // In the second case the 300 ms limit still applies to this session, and a plain SELECT 1
        // stays within it.
        EXPECT_EQ(slow.Execute(u"SELECT 1 AS one", {}, next, KYNDBSession::kStatement),
                  KYNDBSession::kSuccess);
    }
}

namespace
{
// The same rows in the same order, each with the same tables, columns and values.
void ExpectSameRows(const TMapMappedObjects& keyed, const TMapMappedObjects& direct, const char* what)
{
    // Equal sizes are asserted first because the loop advances both iterators together and tests
    // only one of them for the end. A failed ASSERT leaves this helper, not the calling test,
    // which goes on to its next pass.
    ASSERT_EQ(keyed.size(), direct.size()) << what;
    auto d = direct.begin();
    for (auto k = keyed.begin(); k != keyed.end(); ++k, ++d)
    {
        // The two maps are compared position by position, so a difference in order fails even when
        // the same objects are present.
        EXPECT_TRUE(k->first.Equals(d->first)) << what;
        ASSERT_EQ(k->second->size(), d->second->size()) << what;
        // Looking up each table of one side in the other proves equality only together with the
        // size check before it; alone it would miss an extra table. The same holds for the columns
        // below.
        for (const auto& [table, columns] : *k->second)
        {
            auto found = d->second->find(table);
            ASSERT_NE(found, d->second->end()) << what;
            EXPECT_EQ(columns.size(), found->second.size()) << what;
            for (const auto& [name, value] : columns)
            {
                auto cell = found->second.find(name);
                ASSERT_NE(cell, found->second.end()) << what;
                EXPECT_TRUE(value == cell->second)
                    << what << " column " << std::string(name.begin(), name.end());
            }
        }
    }
}
} // namespace

TEST_P(KYNODBCSessionTest, RowsFromBoundColumnsEqualTheKeyedAnswersRows)
{
    // Every column type, nulls in each, repeated keys, texts past the bound width and the read piece, and
    // more than ten rows (row 10 files before row 2 in the keyed answer).
    const std::u16string longText = std::u16string(9000, u'w') + u"\u00e9nd";
    for (int32_t i = 0; i < 24; ++i)
    {
        KynTypedValue id, name, scale, weight, big, blob, flag;
        // Ids run from 0 to 6 over 24 rows, so each key occurs at least three times and the way
        // repeated keys are filed is compared too.
        id.SetInt32(i % 7);
        // Row 3 gets 9003 characters and row 4 gets 300, so one text needs reading in pieces and
        // another is merely longer than usual. The others end in letters from a to x, which keeps
        // them distinct.
        name.SetWString(i == 3   ? longText
                        : i == 4 ? std::u16string(300, u'x')
                                 : u"Object " + std::u16string(1, u'a' + i));
        scale.SetFloat(0.25f * float(i));
        weight.SetDouble(1.0 / (i + 1));
        // From row 1 on the value is beyond 32 bits: row 1 holds 2^40.
        big.SetInt64(int64_t(i) << 40);
        blob.SetBlob(std::vector<uint8_t>(i == 5 ? 9000 : 3, uint8_t(i)));
        flag.SetInt32(i % 2);
        // Rows 1, 6, 11, 16 and 21 carry nulls in all columns but the id. Rows 3, 4 and 5 with the
        // long texts and the long blob are not among them.
        const bool nulls = i % 5 == 1;
        const auto param = [nulls](const char16_t* n, int32_t type, const KynTypedValue& v)
        { return nulls ? Param(n, KYNDBParam::VT_NULL, KynTypedValue()) : Param(n, type, v); };
        ASSERT_EQ(
            Run(u"INSERT INTO \"Objects\" (id, name, scale, weight, big, data, flag, stamp) VALUES "
                u"(?, ?, ?, ?, ?, ?, ?, " +
                    std::u16string(nulls ? u"NULL" : u"'2001-02-03 04:05:06'") + u")",
                {Param(u"@id", KYNDBParam::VT_INT, id), param(u"@name", KYNDBParam::VT_BSTR, name),
                 param(u"@scale", KYNDBParam::VT_R4, scale), param(u"@weight", KYNDBParam::VT_R8, weight),
                 param(u"@big", KYNDBParam::VT_I8, big), param(u"@data", KYNDBParam::VT_ARRAY_UI1, blob),
                 param(u"@flag", KYNDBParam::VT_BOOL, flag)}),
            KYNDBSession::kSuccess);
    }
    // A row whose key column is null, to compare how both ways file a row without a key.
    ASSERT_EQ(Run(u"INSERT INTO \"Objects\" (name) VALUES ('no key')"), KYNDBSession::kSuccess);
    ASSERT_EQ(Run(u"CREATE TABLE \"Dates\" (day DATE)"), KYNDBSession::kSuccess);
    ASSERT_EQ(Run(u"INSERT INTO \"Dates\" (day) VALUES ('2001-02-03')"), KYNDBSession::kSuccess);
    ASSERT_EQ(Run(u"INSERT INTO \"Dates\" (day) VALUES ('2001-02-04')"), KYNDBSession::kSuccess);
    // 8589934592 is 2^33. The embedded INTEGER column stores it although it is described as
    // 32-bit, so the key column itself changes width at the last row; the server's INTEGER column
    // would refuse the value.
    if (GetParam() == OdbcTestDatabase::kSqlite)
        ASSERT_EQ(Run(u"INSERT INTO \"Objects\" (id, name) VALUES (8589934592, 'wide key')"),
                  KYNDBSession::kSuccess);

    const struct
    {
        const char16_t* text;
        int32_t kind;
    } passes[] = {
        {u"Objects", KYNDBSession::kTable},
        // Names repeated, cut at a blank, left empty by the cut, and a first column no row carries.
        {u"SELECT name AS \"two words\", id, big AS id, flag AS two, scale AS \" lead\", stamp FROM "
         u"\"Objects\"",
         KYNDBSession::kStatement},
        {u"SELECT big, weight FROM \"Objects\" WHERE id < 3", KYNDBSession::kStatement},
        {u"SELECT * FROM \"Objects\" WHERE id = -1", KYNDBSession::kStatement},
        {u"SELECT * FROM \"NoSuchTable\"", KYNDBSession::kStatement},
        // Rows of a type no row holds: one empty row either way.
        {u"SELECT day FROM \"Dates\"", KYNDBSession::kStatement},
    };
    TMapMappedObjects keyedAll, directAll;
    for (const auto& pass : passes)
    {
        const std::string what(pass.text, pass.text + std::char_traits<char16_t>::length(pass.text));
        KynNameValue answer;
        // Kept as the expected result, not assumed to be success: the pass over the missing table
        // fails, and the direct way has to fail with the same code and row count.
        const int32_t keyedCode = session->Execute(pass.text, {}, answer, pass.kind);
        TMapMappedObjects keyed, direct;
        // The keyed way takes two steps, building the textual answer and then filing it with
        // AddRows. ExecuteRows below does both in one, and this pair is the reference it is
        // measured against.
        const int32_t keyedRows = KYNDBQueryBuilder::AddRows(answer, u"Objects", keyed);
        int32_t directRows = -1;
        EXPECT_EQ(session->ExecuteRows(pass.text, {}, pass.kind, u"Objects", direct, directRows), keyedCode)
            << what;
        EXPECT_EQ(directRows, keyedRows) << what;
        // Recognises the last pass by its address, so the loop variable must be a reference and
        // the Dates pass must stay last in the list. Two dates were inserted, yet 1 is expected.
        if (&pass == std::end(passes) - 1)
            EXPECT_EQ(directRows, 1) << what;
        ExpectSameRows(keyed, direct, what.c_str());
        // A later pass's rows attach to the earlier passes' rows alike.
        const std::u16string table = u"Pass" + std::u16string(1, u'0' + (&pass - passes));
        KynNameValue again;
        // Both ways add to maps that already hold the earlier passes, which compares how new rows
        // join existing objects and not only how an empty map is filled.
        session->Execute(pass.text, {}, again, pass.kind);
        KYNDBQueryBuilder::AddRows(again, table, keyedAll);
        session->ExecuteRows(pass.text, {}, pass.kind, table, directAll, directRows);
    }
    ExpectSameRows(keyedAll, directAll, "all passes");
    // Two empty maps would also compare equal; the size shows that the comparison above had
    // something to work on.
    EXPECT_GT(keyedAll.size(), 24u);
}

TEST_P(KYNODBCSessionTest, ThePasswordIsInNoLogLine)
{
    const std::u16string secret = u"Pw-7c1e-not-for-logs";
    KYNDBConnectSettings settings = Settings(1);
    // With a user the password goes into the connection string the driver sees.
    if (settings.user.empty())
        settings.user = u"editor";
    // Replaces the password of the test settings, so the text searched for in the log is one that
    // occurs nowhere else.
    settings.password = secret;
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    {
        // Refused: a database the server does not have.
        KYNDBConnectSettings missing = settings;
        // Takes the path where connecting fails, which logs while the connection settings are at
        // hand.
        missing.database = db->MissingDatabase();
        KYNDBConnectionManager refused(missing, db->dialect);
        EXPECT_FALSE(refused.IsReady());
    }
    {
        KYNDBConnectionManager manager(settings, db->dialect);
        ASSERT_TRUE(manager.IsReady());
        TMapMappedObjects none;
        int32_t rows = 0;
        // Three more failures or successes follow in this block with the password in use: a
        // refused procedure call, a direct connection and a failing statement. Their results are
        // checked so that the paths are known to have run.
        EXPECT_EQ(manager.Call(none, u"Objects_None", {KynNamedValue(u"id", int32_t(8))}, -1, rows),
                  KYNDBSession::kFailure);
        KynNameValue answer;
        KYNODBCSession direct{db->dialect};
        ASSERT_TRUE(direct.Connect(settings.server, settings.database, settings.user, secret, 5, 20));
        EXPECT_NE(direct.Execute(u"SELECT * FROM \"NoSuchTable\"", {}, answer, KYNDBSession::kStatement),
                  KYNDBSession::kSuccess);
    }
    // Without lines the loop below would pass without checking anything.
    ASSERT_FALSE(log.lines.empty()) << "the failures above are logged";
    for (const auto& [level, text] : log.lines)
        EXPECT_EQ(text.find(secret), std::u16string::npos) << std::string(text.begin(), text.end());
}

// Runs each parameterised test once for each kind in kKinds. KindName supplies the part after the
// slash that SetUp cuts off when it names the database.
INSTANTIATE_TEST_SUITE_P(Drivers, KYNODBCSessionTest, ::testing::ValuesIn(OdbcTestDatabase::kKinds),
                         OdbcTestDatabase::KindName);

TEST(KYNODBCSessionDiagnostics, SQLStatesClassAsTheResultTheCallerActsOn)
{
    // The last three cases are the limits: HY000 is the general error and says nothing special,
    // and 08 alone or an empty text is no full state, so a shortened code is not taken for a lost
    // connection even though 08 begins such states.
    const struct
    {
        const char16_t* state;
        int32_t result;
    } cases[] = {
        {u"08S01", KYNDBSession::kConnectionLost}, // communication link failure
        {u"08003", KYNDBSession::kConnectionLost}, // connection does not exist
        {u"08006", KYNDBSession::kConnectionLost}, // connection failure
        {u"57P01", KYNDBSession::kConnectionLost}, // the server ended the session (administrator)
        {u"57P02", KYNDBSession::kConnectionLost}, // the server ended the session (crash)
        {u"HYT00", KYNDBSession::kTimedOut},       // the driver's query timeout
        {u"57014", KYNDBSession::kTimedOut},       // the server's statement timeout
        {u"42P01", KYNDBSession::kFailure},        // no such table
        {u"23505", KYNDBSession::kFailure},        // unique key
        {u"HY000", KYNDBSession::kFailure},
        {u"08", KYNDBSession::kFailure},
        {u"", KYNDBSession::kFailure},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KYNODBCSession::ClassifySQLState(c.state), c.result)
            << std::string(c.state, c.state + std::char_traits<char16_t>::length(c.state));
}

// One failure can carry several records; each of them counts, and the last one that says more than a plain
// failure decides.
TEST(KYNODBCSessionDiagnostics, EveryRecordOfAFailureCountsAndTheLastSpecialOneDecides)
{
    using Records = std::vector<KYNODBCSession::DiagnosticRecord>;
    const struct
    {
        const char* what;
        // A record is a state and, optionally, the driver's native error number; most cases leave
        // the number out.
        Records records;
        // Tells whether native numbers may be read as lock waits. The last two cases have the same
        // records and differ only here: native code 5 under HY000 counts as busy and gives
        // kTimedOut when set, and is a plain failure otherwise, because another driver may use 5
        // for something else.
        bool lockWaitCodes;
        int32_t result;
    } cases[] = {
        {"link failure, then time-out", {{u"08S01"}, {u"HYT00"}}, false, KYNDBSession::kTimedOut},
        {"time-out, then link failure", {{u"HYT00"}, {u"08S01"}}, false, KYNDBSession::kConnectionLost},
        {"plain failure, then link failure",
         {{u"42000"}, {u"01000"}, {u"08S01"}},
         false,
         KYNDBSession::kConnectionLost},
        {"link failure, then plain failure", {{u"08S01"}, {u"42000"}}, false, KYNDBSession::kConnectionLost},
        {"plain failures only", {{u"42000"}, {u"HY000"}}, false, KYNDBSession::kFailure},
        {"no record", {}, false, KYNDBSession::kFailure},
        {"embedded busy, second", {{u"HY000", 1}, {u"HY000", 5}}, true, KYNDBSession::kTimedOut},
        {"busy code of another driver", {{u"HY000", 1}, {u"HY000", 5}}, false, KYNDBSession::kFailure},
    };
    // In the first two cases the same two records appear in both orders with different results, so
    // neither kind outranks the other; only the position decides. Plain failures after a special
    // record do not replace it.
    for (const auto& c : cases)
        EXPECT_EQ(KYNODBCSession::ClassifyDiagnostics(c.records, c.lockWaitCodes), c.result) << c.what;
}

// The embedded database lives wherever the user's folder is, and a user's folder may be named in any letters:
// the file is opened, written and read back under a folder whose name leaves ASCII.
TEST(KYNODBCSessionPaths, TheEmbeddedDatabaseOpensInAFolderNamedOutsideASCII)
{
    // The process id keeps test runs at the same time apart. The name is given as UTF-8 bytes, and
    // u8path converts them to the form the platform uses.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        std::filesystem::u8path("kyn odbc " + std::to_string(getpid()) + " d\xc3\xa9j\xc3\xa0 \xe6\x97\xa5");
    // Clears what an earlier run may have left. create_directories returns false for a folder that
    // already exists, so the assertion below depends on this.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    // u8string returns characters of type char8_t, so the bytes are copied one by one into an
    // ordinary string for the converters.
    const std::u8string file = (folder / "game.db").u8string();
    const std::string bytes(file.begin(), file.end());
    // The path decoded from UTF-8, and the same bytes widened one to a character, as some callers hand it
    // over.
    const std::u16string forms[] = {UTF8ToWString(bytes), StringToWString(bytes)};
    for (const std::u16string& database : forms)
    {
        // Removed before each form, as otherwise the file of the first would make CREATE TABLE
        // fail for the second and let the check for the file pass without proving anything.
        std::filesystem::remove(folder / "game.db");
        KYNODBCSession session(KYNDBDialect::Sqlite());
        ASSERT_TRUE(session.Connect(u"", database, u"", u"", 5, 20));
        KynNameValue answer;
        EXPECT_EQ(session.Execute(u"CREATE TABLE t (a INTEGER)", {}, answer, KYNDBSession::kStatement),
                  KYNDBSession::kSuccess);
        session.Disconnect();
        // Looks under the intended name, so a database created under a wrongly decoded name fails
        // here although all statements succeeded.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "game.db"));
    }
    // With an error code the call does not throw, so a folder that cannot be removed does not fail
    // a test that has passed.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
