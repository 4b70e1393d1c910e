/*
 * Drives the connection manager's background workers against a scripted session instead of a
 * server. A test submits a request, a worker runs it on a ScriptedSession that logs into the
 * shared Record, and Complete pumps ProcessCompleted on the test thread until the callback has
 * filled an Outcome. The callback runs inside that pump, so an expected Outcome has to be checked
 * after it. The last test needs no worker and looks at parameter building alone.
 */
#include "database/KYNDBCallbackRequest.h"
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBTransactionNotice.h"

#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
// Answers every procedure with one code, recording what ran; shared between the workers and the test.
struct Record
{
    // Execute and Event hold it while they touch the fields below on a worker's thread.
    std::mutex lock;
    // The nice value of the thread that ran the last procedure.
    int nice = 100;
    std::vector<std::u16string> texts;
    std::vector<KYNDBParamList> params;
    std::vector<std::string> events;
    // Returned by every Execute; a test that wants another answer sets it before the manager and
    // its workers exist.
    int32_t code = KYNDBSession::kSuccess;
};

// Claims to be connected and lets every transaction call succeed, so a test's outcome depends on
// Record::code and on the manager's own handling.
class ScriptedSession : public KYNDBSession
{
public:
    explicit ScriptedSession(Record& record) : mRecord(record) {}
    bool IsConnected() override { return true; }
    bool Disconnect() override { return true; }
    int32_t Execute(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                    int32_t) override
    {
        std::lock_guard<std::mutex> guard(mRecord.lock);
        // On Linux, PRIO_PROCESS with a thread id reads that one thread's nice value, where a
        // lower number means a higher priority.
        mRecord.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        mRecord.texts.push_back(text);
        mRecord.params.push_back(params);
        result.SetInt32(u"Result.Count", 1);
        return mRecord.code;
    }
    bool BeginTransaction() override { return Event("begin"); }
    bool Commit() override { return Event("commit"); }
    bool Rollback() override { return Event("rollback"); }

private:
    bool Event(const char* name)
    {
        std::lock_guard<std::mutex> guard(mRecord.lock);
        mRecord.events.push_back(name);
        return true;
    }
    Record& mRecord;
};

// -2 is no id the tests expect (they see 0 and 1), so an untouched field cannot pass for a
// delivered one; calls catches a callback that runs twice or not at all.
struct Outcome
{
    int calls = 0;
    bool success = false;
    int64_t transaction = -2;
};

class Notice : public KYNDBTransactionNotice
{
public:
    explicit Notice(std::atomic<int64_t>& seen) : mSeen(seen) {}
    void OnTransactionBegun() override { mSeen = transactionId; }

private:
    std::atomic<int64_t>& mSeen;
};

class KYNDBWorkerTest : public ::testing::Test
{
protected:
    // With one session, HasFreeSession tells directly whether a transaction still holds it.
    // Passing false gives a factory that yields null, so no session ever comes up.
    std::unique_ptr<KYNDBConnectionManager> Make(bool sessions = true)
    {
        KYNDBConnectSettings settings;
        settings.database = u"game";
        settings.sessionCount = 1;
        KYNDBConnectionManager::SessionFactory factory = [this]()
        { return std::make_unique<ScriptedSession>(record); };
        if (!sessions)
            factory = []() { return nullptr; };
        return std::make_unique<KYNDBConnectionManager>(settings, KYNDBDialect::SqlServer(), factory);
    }
    KYNDBCallbackRequest* Request(const char16_t* procedure, Outcome& outcome)
    {
        // outcome is captured by reference and must be alive whenever the callback can run.
        return new KYNDBCallbackRequest(procedure,
                                        [&outcome](bool success, KynNameValue&, void*, int64_t id)
                                        {
                                            outcome.calls += 1;
                                            outcome.success = success;
                                            outcome.transaction = id;
                                        });
    }
    // Completes on this thread until count items were handled or two seconds passed.
    static int32_t Complete(KYNDBConnectionManager& manager, int32_t count)
    {
        // The sum may pass count when one round handles several items; a result below count means
        // the deadline came first.
        int32_t handled = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (handled < count && std::chrono::steady_clock::now() < end)
        {
            handled += manager.ProcessCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return handled;
    }
    Record record;
};
} // namespace

TEST_F(KYNDBWorkerTest, RequestRunsInTheBackgroundAndCompletesOnTheCaller)
{
    auto manager = Make();
    Outcome outcome;
    KYNDBCallbackRequest* request = Request(u"Object_Save", outcome);
    // All 64 bits set: read as signed, the same pattern is -1, which is what the parameter must
    // carry.
    request->params.SetUInt64(u"id", 0xFFFFFFFFFFFFFFFFull);
    request->params.SetString(u"name", "box");
    request->params.SetNone(u"owner");
    manager->SubmitRequest(request);
    ASSERT_EQ(Complete(*manager, 1), 1);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.success);
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0], u"Object_Save");
    // Parameters in key order, each with its own type; the unsigned 64-bit id goes as its signed bits.
    const KYNDBParamList& p = record.params[0];
    // The keys id, name and owner each gain a leading @. The narrow "box" arrives as wide text,
    // and the None value stays in the list as a null parameter instead of being dropped.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, u"@id");
    EXPECT_EQ(p[0].type, KYNDBParam::VT_I8);
    EXPECT_EQ(p[0].value.GetTag(), KynTypedValue::kInt64);
    EXPECT_EQ(p[0].value.ReadInt64(), -1);
    EXPECT_EQ(p[1].name, u"@name");
    EXPECT_EQ(p[1].type, KYNDBParam::VT_BSTR);
    EXPECT_EQ(p[1].value.ReadWString(), u"box");
    EXPECT_EQ(p[2].type, KYNDBParam::VT_NULL);
    manager->LockStatistics();
    EXPECT_EQ(manager->GetSubmissionCounts().at(u"Object_Save"), 1);
    EXPECT_EQ(manager->GetTimingTotals().at(u"Object_Save").runs, 1);
    EXPECT_EQ(manager->GetTimingSamples().size(), 1u);
    manager->UnlockStatistics();
}

// A worker runs one step above the thread that made its manager, where the system lets it; where it does
// not, the worker says so and keeps that thread's priority.
TEST_F(KYNDBWorkerTest, WorkersRunAboveTheirStartersPriority)
{
    const int starter = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    auto manager = Make();
    Outcome outcome;
    manager->SubmitRequest(Request(u"Object_Touch", outcome));
    ASSERT_EQ(Complete(*manager, 1), 1);
    manager.reset();
    std::lock_guard<std::mutex> guard(record.lock);
    // One step above means one lower: from nice 0 the worker runs at -1. Lowering a nice value
    // usually takes a privilege, so a refusal also passes, provided the nice value is unchanged
    // and the message was logged.
    if (record.nice != starter - 1)
    {
        EXPECT_EQ(record.nice, starter);
        EXPECT_TRUE(log.Contains(u"DB worker runs at its starter's priority", 1));
    }
}

TEST_F(KYNDBWorkerTest, EmptyProcedureWithTransactionOnlyBeginsIt)
{
    auto manager = Make();
    Outcome outcome;
    KYNDBCallbackRequest* request = Request(u"", outcome);
    // With no text to run, the worker opens the transaction and completes the request without
    // calling Execute, which is why texts stays empty.
    request->useTransaction = true;
    manager->SubmitRequest(request);
    ASSERT_EQ(Complete(*manager, 1), 1);
    EXPECT_TRUE(outcome.success);
    // Transaction ids start at 0 for a new manager.
    EXPECT_EQ(outcome.transaction, 0);
    EXPECT_TRUE(record.texts.empty());
    EXPECT_EQ(record.events, (std::vector<std::string>{"begin"}));
    // Left open: the session is the transaction's until it is committed.
    EXPECT_FALSE(manager->HasFreeSession());
    EXPECT_TRUE(manager->CommitTransaction(0));
    EXPECT_TRUE(manager->HasFreeSession());
}

TEST_F(KYNDBWorkerTest, CommitWhenDoneAndAsyncBeginNotice)
{
    auto manager = Make();
    Outcome outcome;
    KYNDBCallbackRequest* request = Request(u"P", outcome);
    request->useTransaction = true;
    // The commit follows the procedure without a call from the test and gives back the single
    // session, which the next transaction needs.
    request->commitWhenDone = true;
    manager->SubmitRequest(request);
    ASSERT_EQ(Complete(*manager, 1), 1);
    EXPECT_EQ(record.events, (std::vector<std::string>{"begin", "commit"}));

    std::atomic<int64_t> seen{-2};
    manager->BeginTransactionAsync(new Notice(seen));
    // The request and then its notice, in one or two rounds.
    EXPECT_EQ(Complete(*manager, 2), 2);
    // The first request used id 0, so this transaction gets 1.
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(manager->RollbackTransaction(1));
}

TEST_F(KYNDBWorkerTest, LostConnectionAfterTenRetriesFinishesAsFailure)
{
    record.code = KYNDBSession::kConnectionLost;
    auto manager = Make();
    Outcome outcome;
    KYNDBCallbackRequest* request = Request(u"P", outcome);
    // Starts with ten retries already counted, so the lost connection ends the request instead of
    // sending it back to the queue; the single entry in texts shows that it ran once.
    request->retryCount = 10;
    manager->SubmitRequest(request);
    ASSERT_EQ(Complete(*manager, 1), 1);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(record.texts.size(), 1u);
}

TEST_F(KYNDBWorkerTest, IdleWorkersStopPromptlyAndLeavePendingRequestsUncompleted)
{
    // No session ever connects, so the request keeps going back to the queue.
    auto manager = Make(false);
    Outcome outcome;
    static std::atomic<int> destroyed{0};
    KYNDBCallbackRequest* request = Request(u"P", outcome);
    request->userData = &destroyed;
    request->deleteUserData = [](void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); };
    manager->SubmitRequest(request);
    // Gives the workers time to take the request and put it back before the manager goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto start = std::chrono::steady_clock::now();
    manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The request is dropped with the manager: its callback does not run, yet its user data is
    // released exactly once.
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(destroyed, 1);
}

// The server's procedures declare int and bigint parameters: unsigned values travel as the same bits signed,
// so that 0xFFFFFFFF reaches an int parameter as -1 rather than overflowing it.
TEST(KYNDBRequestParamsTest, UnsignedValuesTravelAsTheirSignedBits)
{
    struct Case
    {
        const char16_t* name;
        KynTypedValue value;
        KYNDBParam::VarType type;
        int64_t bits;
    };
    const auto u32 = [](uint32_t v)
    {
        KynTypedValue t;
        t.SetUInt32(v);
        return t;
    };
    const auto u64 = [](uint64_t v)
    {
        KynTypedValue t;
        t.SetUInt64(v);
        return t;
    };
    // The names a to f are already in key order, so list[i] belongs to cases[i]. 0x80000000 is the
    // edge where the 32-bit sign bit is set: its bits read as -2147483648. 7 and 1 << 40 keep
    // their value because the sign bit is clear.
    const Case cases[] = {
        {u"a", u32(0xFFFFFFFFu), KYNDBParam::VT_INT, -1},
        {u"b", u32(0x80000000u), KYNDBParam::VT_INT, INT32_MIN},
        {u"c", u32(7), KYNDBParam::VT_INT, 7},
        {u"d", u64(0xFFFFFFFFFFFFFFFFull), KYNDBParam::VT_I8, -1},
        {u"e", u64(0x8000000000000000ull), KYNDBParam::VT_I8, INT64_MIN},
        {u"f", u64(1ull << 40), KYNDBParam::VT_I8, int64_t(1) << 40},
    };
    KynNameValue set;
    for (const Case& c : cases)
        set.SetValue(c.name, c.value);
    const KYNDBParamList list = KYNDBConnectionManager::BuildRequestParams(set);
    ASSERT_EQ(list.size(), std::size(cases));
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].name, u"@" + std::u16string(cases[i].name));
        EXPECT_EQ(list[i].type, cases[i].type);
        if (cases[i].type == KYNDBParam::VT_INT)
        {
            EXPECT_EQ(list[i].value.GetTag(), KynTypedValue::kInt32);
            EXPECT_EQ(list[i].value.ReadInt32(), cases[i].bits);
        }
        else
        {
            EXPECT_EQ(list[i].value.GetTag(), KynTypedValue::kInt64);
            EXPECT_EQ(list[i].value.ReadInt64(), cases[i].bits);
        }
    }
}
