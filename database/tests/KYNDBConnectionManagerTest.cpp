/*
 * Checks the connection manager and the query builder against an in-memory session, so request
 * text, typed parameters, row mapping, transaction ids and pool behaviour are tested without a
 * database. A test prepares answers and status codes in state owned by the fixture, makes a
 * manager whose factory hands out sessions that refer to that state, calls it and then reads back
 * the recorded requests and events. Answers and codes are matched to requests by one running index
 * that spans all sessions of a test, so they must be in place before the request they belong to.
 */
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBQueryBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct Call
{
    std::u16string text;
    KYNDBParamList params;
    int32_t kind = 0;
};

// Records every request and answers each with the next prepared keyed result.
class RecordingSession : public KYNDBSession
{
public:
    // Kept outside the session because the manager owns its sessions and may drop one: the record
    // survives, and a replacement session goes on at the same index.
    struct Shared
    {
        std::vector<Call> calls;
        std::vector<KynNameValue> answers;
        // Shares its index with answers. A request past the end of this list succeeds, and one
        // past the end of answers leaves the caller's result as it was.
        std::vector<int32_t> codes;
        std::vector<std::string> events;
        // Counts requests from the start of the test and is not reset, so lists assigned midway
        // need filler entries for the requests already made.
        size_t next = 0;
        bool refuseBegin = false;
    };
    explicit RecordingSession(Shared& shared) : mShared(shared) {}
    bool IsConnected() override { return true; }
    bool Disconnect() override { return true; }
    int32_t Execute(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                    int32_t kind) override
    {
        mShared.calls.push_back({text, params, kind});
        size_t i = mShared.next++;
        // The result is filled before the code is chosen, so a request can deliver rows and still
        // report a lost connection.
        if (i < mShared.answers.size())
            mShared.answers[i].CopyInto(result);
        return i < mShared.codes.size() ? mShared.codes[i] : kSuccess;
    }
    bool BeginTransaction() override { return mShared.events.push_back("begin"), !mShared.refuseBegin; }
    bool Commit() override { return mShared.events.push_back("commit"), true; }
    bool Rollback() override { return mShared.events.push_back("rollback"), true; }

private:
    Shared& mShared;
};

// rows: per row the id; the first column is "id".
KynNameValue KeyedResult(const std::vector<int32_t>& ids, const char16_t* extra = u"v")
{
    // For ids {1, 2} the keys are Result[0].Row[0].id = 1, Result[0].Row[0].v = 10,
    // Result[0].Row[1].id = 2 and Result[0].Row[1].v = 20, next to a RowCount of 2.
    KynNameValue r;
    r.SetInt32(u"Result.Count", 1);
    r.SetInt32(u"Result[0].RowCount", static_cast<int32_t>(ids.size()));
    r.SetWString(u"Result[0].Index", u"id");
    for (size_t i = 0; i < ids.size(); ++i)
    {
        std::string row = "Result[0].Row[" + std::to_string(i) + "].";
        std::u16string prefix(row.begin(), row.end());
        r.SetInt32(prefix + u"id", ids[i]);
        r.SetInt32(prefix + extra, ids[i] * 10);
    }
    return r;
}

class KYNDBConnectionManagerTest : public ::testing::Test
{
protected:
    std::unique_ptr<KYNDBConnectionManager> Make(uint8_t sessions = 1)
    {
        KYNDBConnectSettings settings;
        settings.database = u"game";
        settings.sessionCount = sessions;
        return std::make_unique<KYNDBConnectionManager>(
            settings, KYNDBDialect::SqlServer(),
            [this]() { return std::make_unique<RecordingSession>(shared); });
    }
    RecordingSession::Shared shared;
    TMapMappedObjects result;
};

int32_t RowId(const TMapMappedObjects::value_type& row, const std::u16string& table)
{
    int32_t id = -1;
    // at() throws when the row has no such table or column, so a wrongly filed row fails the test
    // instead of reading as -1.
    row.second->at(table).at(u"id").GetInt32(id);
    return id;
}
} // namespace

TEST_F(KYNDBConnectionManagerTest, TwoTablesAttachSecondPassToFirstRows)
{
    shared.answers = {KeyedResult({1, 2}), KeyedResult({7, 8, 9}, u"w")};
    auto manager = Make();
    ASSERT_TRUE(manager->IsReady());
    // Objects is named last here, yet the checks below expect it to be requested first.
    KYNDBTableList tables = {{u"RenderComponent", 0}, {u"Objects", 0}};
    // The return value counts the rows of both answers, 2 + 3 = 5, while the result holds 3
    // entries because two pairs were merged.
    EXPECT_EQ(manager->Query(result, tables, {}, nullptr, KYNDBSource::kNoTransaction), 5);
    ASSERT_EQ(shared.calls.size(), 2u);
    EXPECT_EQ(shared.calls[0].text, u"Objects");
    EXPECT_EQ(shared.calls[0].kind, KYNDBSession::kTable);
    EXPECT_EQ(shared.calls[1].text, u"RenderComponent");
    ASSERT_EQ(result.size(), 3u);
    auto it = result.begin();
    EXPECT_EQ(RowId(*it, u"Objects"), 1);
    // Rows are joined by position, not by id: the second answer's first row, id 7, lands in the
    // entry of id 1.
    EXPECT_EQ(RowId(*it, u"RenderComponent"), 7);
    ++it;
    EXPECT_EQ(RowId(*it, u"Objects"), 2);
    EXPECT_EQ(RowId(*it, u"RenderComponent"), 8);
    ++it;
    // The extra row of the second pass is a row of its own.
    EXPECT_EQ(it->second->size(), 1u);
    EXPECT_EQ(RowId(*it, u"RenderComponent"), 9);
    EXPECT_EQ(manager->GetFreeSessionCount(), 1u);
}

TEST_F(KYNDBConnectionManagerTest, CriteriaBecomeLikeClausesWithTypedParameters)
{
    auto manager = Make();
    std::vector<KynNamedValue> criteria = {KynNamedValue(u"id", int32_t(5)), KynNamedValue(u"name", u"x")};
    KynTypedValue u32, u64;
    // Above the int32 maximum of 2147483647, so a trip through a signed 32 bit type would come out
    // as -294967296.
    u32.SetUInt32(4000000000u);
    u64.SetUInt64(0xFFFFFFFFFFFFFFFFull);
    criteria.push_back(KynNamedValue(u"d", 2.5));
    criteria.push_back(KynNamedValue(u"u", u32));
    criteria.push_back(KynNamedValue(u"big", u64));
    manager->Query(result, {{u"T", 0}}, criteria, nullptr, KYNDBSource::kNoTransaction);
    ASSERT_EQ(shared.calls.size(), 1u);
    EXPECT_EQ(shared.calls[0].kind, KYNDBSession::kStatement);
    EXPECT_EQ(shared.calls[0].text, u"SELECT * from [T] WHERE [id] LIKE ? AND [name] LIKE ? AND [d] LIKE ? "
                                    u"AND [u] LIKE ? AND [big] LIKE ?  ");
    const KYNDBParamList& p = shared.calls[0].params;
    ASSERT_EQ(p.size(), 5u);
    struct Expected
    {
        const char16_t* name;
        int32_t type;
    };
    // Parameters stand in the order of the question marks, and their names carry an @ that the
    // statement text does not use.
    const Expected expected[] = {{u"@id", KYNDBParam::VT_INT},
                                 {u"@name", KYNDBParam::VT_BSTR},
                                 {u"@d", KYNDBParam::VT_R8},
                                 {u"@u", KYNDBParam::VT_UI4},
                                 {u"@big", KYNDBParam::VT_UI8}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(p[i].name, expected[i].name);
        EXPECT_EQ(p[i].type, expected[i].type) << i;
    }
    EXPECT_EQ(p[0].value.ReadInt32(), 5);
    EXPECT_EQ(p[1].value.ReadWString(), u"x");
    // Real values travel, not empty text.
    EXPECT_EQ(p[2].value.ReadDouble(), 2.5);
    EXPECT_EQ(p[3].value.ReadUInt32(), 4000000000u);
    EXPECT_EQ(p[4].value.ReadUInt64(), 0xFFFFFFFFFFFFFFFFull);
}

TEST_F(KYNDBConnectionManagerTest, HostileNamesNeverReachTheSession)
{
    auto manager = Make();
    std::vector<KynNamedValue> criteria = {KynNamedValue(u"id", int32_t(1))};
    // A refused name returns 0, the same as a query that finds no rows, so the empty call list
    // below is what shows that nothing was sent.
    EXPECT_EQ(manager->Query(result, {{u"T]; DROP TABLE Objects--", 0}}, criteria, nullptr, -1), 0);
    std::vector<KynNamedValue> badColumn = {KynNamedValue(u"id=1 OR 1", int32_t(1))};
    EXPECT_EQ(manager->Query(result, {{u"T", 0}}, badColumn, nullptr, -1), 0);
    EXPECT_TRUE(shared.calls.empty());
    // Values stay out of the text whatever they hold.
    std::vector<KynNamedValue> hostileValue = {KynNamedValue(u"name", u"'; DROP TABLE T--")};
    manager->Query(result, {{u"T", 0}}, hostileValue, nullptr, -1);
    ASSERT_EQ(shared.calls.size(), 1u);
    EXPECT_EQ(shared.calls[0].text.find(u"DROP"), std::u16string::npos);
}

TEST_F(KYNDBConnectionManagerTest, ProcedureRowsFileUnderEmptyTableName)
{
    shared.answers = {KeyedResult({3})};
    auto manager = Make();
    std::vector<KynNamedValue> criteria = {KynNamedValue(u"a", int32_t(1)), KynNamedValue(u"b", int32_t(2)),
                                           KynNamedValue(u"c", int32_t(3))};
    EXPECT_EQ(manager->Query(result, {}, criteria, u"Object_Exists", -1), 1);
    ASSERT_EQ(shared.calls.size(), 1u);
    EXPECT_EQ(shared.calls[0].text, u"Object_Exists");
    EXPECT_EQ(shared.calls[0].kind, KYNDBSession::kProcedure);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(RowId(*result.begin(), u""), 3);
}

TEST_F(KYNDBConnectionManagerTest, RowsWithoutIndexKeepLastKeyAndTextOrder)
{
    // Twelve rows: keys are visited as text, so row 10 and 11 come before row 2.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 12; ++i)
        ids.push_back(i);
    KynNameValue answer = KeyedResult(ids);
    answer.Remove(u"Result[0].Row[0].id");
    answer.Remove(u"Result[0].Row[3].id");
    shared.answers = {answer};
    auto manager = Make();
    EXPECT_EQ(manager->Query(result, {{u"T", 0}}, {}, nullptr, -1), 12);
    std::vector<int32_t> keys;
    // Iteration follows the keys, and the result keeps entries with equal keys apart, which is why
    // 2 can appear twice.
    for (const auto& [key, row] : result)
        keys.push_back(key.value.ReadInt32());
    // Row 0 has no id: key 0; row 3 takes row 2's key.
    EXPECT_EQ(keys, (std::vector<int32_t>{0, 1, 2, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
    auto first = result.begin();
    // The key 0 that stands in for the missing id is not written into the row as a column.
    EXPECT_EQ(first->second->at(u"T").count(u"id"), 0u);
}

TEST_F(KYNDBConnectionManagerTest, CountedRowsWithoutColumnsGiveOneEmptyRow)
{
    // A keyed answer of rows whose every column is of a type rows cannot hold lists no row key at all.
    KynNameValue noColumns;
    noColumns.SetInt32(u"Result.Count", 1);
    noColumns.SetInt32(u"Result[0].RowCount", 3);
    noColumns.SetWString(u"Result[0].Index", u"stamp");
    KynNameValue noRows = noColumns;
    noRows.SetInt32(u"Result[0].RowCount", 0);
    const struct
    {
        const char* what;
        KynNameValue answer;
        int32_t rows;
    } cases[] = {
        {"rows without columns: one empty row", noColumns, 1},
        {"no rows", noRows, 0},
        {"rows with columns", KeyedResult({4, 5}), 2},
    };
    for (const auto& c : cases)
    {
        TMapMappedObjects rows;
        EXPECT_EQ(KYNDBQueryBuilder::AddRows(c.answer, u"T", rows), c.rows) << c.what;
        EXPECT_EQ(rows.size(), static_cast<size_t>(c.rows)) << c.what;
    }
    TMapMappedObjects rows;
    KYNDBQueryBuilder::AddRows(noColumns, u"T", rows);
    ASSERT_EQ(rows.size(), 1u);
    // The key takes its name from Index, and its value is 0 because no row supplied one.
    EXPECT_EQ(rows.begin()->first.name, u"stamp");
    EXPECT_EQ(rows.begin()->first.value.ReadInt32(), 0);
    EXPECT_TRUE(rows.begin()->second->at(u"T").empty());
}

TEST_F(KYNDBConnectionManagerTest, LostConnectionDropsTheSessionAndUnknownTransactionRefuses)
{
    // Covers the first request only; later ones are past the end and succeed.
    shared.codes = {KYNDBSession::kConnectionLost};
    auto manager = Make();
    EXPECT_EQ(manager->Query(result, {{u"T", 0}}, {}, nullptr, -1), 0);
    // The next acquire makes a replacement.
    EXPECT_EQ(manager->Query(result, {{u"T", 0}}, {}, nullptr, -1), 0);
    EXPECT_EQ(shared.calls.size(), 2u);
    // No transaction 42 was begun. The answer is -1, unlike the 0 of a lost connection, and no
    // request is sent, so next stays at 2.
    EXPECT_EQ(manager->Query(result, {{u"T", 0}}, {}, nullptr, 42), -1);

    // Lost on the second pass: the query fails, the first pass's rows stay in the result.
    shared.answers = {KynNameValue(), KynNameValue(), KeyedResult({1, 2})};
    // Two requests are already used up, so entries 0 and 1 are filler: the first pass takes entry
    // 2, with two rows and success, and the second takes entry 3, the loss.
    shared.codes = {KYNDBSession::kConnectionLost, KYNDBSession::kSuccess, KYNDBSession::kSuccess,
                    KYNDBSession::kConnectionLost};
    EXPECT_EQ(manager->Query(result, {{u"A", 0}, {u"B", 0}}, {}, nullptr, -1), 0);
    EXPECT_EQ(result.size(), 2u);
}

TEST_F(KYNDBConnectionManagerTest, TransactionsCommitRollbackAndRefuseBusyOrUnknownIds)
{
    auto manager = Make(1);
    int64_t id = manager->BeginTransaction();
    // Ids count from 0, so 0 is a valid transaction and callers must compare with kNoTransaction.
    ASSERT_EQ(id, 0);
    // The only session is in the transaction.
    EXPECT_EQ(manager->BeginTransaction(), KYNDBSource::kNoTransaction);
    shared.answers = {KeyedResult({1})};
    // The pool is empty at this point, so the query can run only on the session that the
    // transaction holds.
    EXPECT_EQ(manager->Query(result, {{u"T", 0}}, {}, nullptr, id), 1);
    EXPECT_TRUE(manager->CommitTransaction(id));
    // An id ends with its commit; the second attempt is refused before it reaches the session, as
    // the event list below shows.
    EXPECT_FALSE(manager->CommitTransaction(id));
    int64_t second = manager->BeginTransaction();
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(manager->RollbackTransaction(second));
    EXPECT_EQ(shared.events, (std::vector<std::string>{"begin", "commit", "begin", "rollback"}));
    int32_t count = 0;
    double seconds = -1;
    // Both getters overwrite count, so it is checked after each call. The refused second commit is
    // not counted.
    manager->GetCommitStats(count, seconds);
    EXPECT_EQ(count, 1);
    manager->GetRollbackStats(count, seconds);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(manager->GetFreeSessionCount(), 1u);
}

// A begin the session refuses is no transaction: the caller hears so, and the session goes back to the pool
// for the next request.
TEST_F(KYNDBConnectionManagerTest, ABeginTheSessionRefusesIsNoTransactionAndFreesTheSession)
{
    auto manager = Make(1);
    shared.refuseBegin = true;
    EXPECT_EQ(manager->BeginTransaction(), KYNDBSource::kNoTransaction);
    EXPECT_EQ(manager->GetFreeSessionCount(), 1u);
    shared.refuseBegin = false;
    const int64_t id = manager->BeginTransaction();
    EXPECT_NE(id, KYNDBSource::kNoTransaction);
    EXPECT_TRUE(manager->CommitTransaction(id));
}

TEST_F(KYNDBConnectionManagerTest, NotReadyWithoutSessionsOrDatabase)
{
    KYNDBConnectSettings settings;
    settings.database = u"game";
    settings.sessionCount = 1;
    KYNDBConnectionManager failing(settings, KYNDBDialect::SqlServer(), []() { return nullptr; });
    EXPECT_FALSE(failing.IsReady());
    EXPECT_EQ(failing.Query(result, {{u"T", 0}}, {}, nullptr, -1), 0);
    // The factory works this time, so the missing database name alone must keep the manager from
    // being ready.
    settings.database.clear();
    KYNDBConnectionManager noDatabase(settings, KYNDBDialect::SqlServer(),
                                      [this]() { return std::make_unique<RecordingSession>(shared); });
    EXPECT_FALSE(noDatabase.IsReady());
}
