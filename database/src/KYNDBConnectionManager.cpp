/*
 * Keeps a pool of database sessions and runs queries, procedures and transactions on them, or
 * sends queries through the process's proxy link when there is one. A caller either blocks in
 * Query or Call, which meet in Run, or hands a request to SubmitRequest and gets its answer when
 * ProcessCompleted runs the completion callback. Sessions move between a free list and an in-use
 * set under mLockS, and a transaction's session stays in use and is found by id. The pending,
 * finished and notice queues have a lock each, and the statistics share mLockT.
 */
#include "database/KYNDBConnectionManager.h"

#include "database/KYNDBCallbackRequest.h"
#include "database/KYNDBProxyClientConnection.h"
#include "database/KYNDBQueryBuilder.h"
#include "database/KYNDBTransactionNotice.h"
#include "database/KYNDBWorker.h"
#include "database/KYNODBCSession.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/ScopedCritSection.h"

#include <chrono>
#include <thread>

// Starts the workers, fills the pool and then registers with the proxy link. A failed connect does
// not throw: the pool stays short, AcquireSession tries again later, and IsReady tells whether the
// manager can be used.
KYNDBConnectionManager::KYNDBConnectionManager(const KYNDBConnectSettings& settings, KYNDBDialect dialect,
                                               SessionFactory sessionFactory,
                                               KYNDBProxyLink::ConnectionFactory proxyFactory,
                                               KYNInterfaceTable* table)
    : mDialect(std::move(dialect)), mSessionFactory(std::move(sessionFactory)),
      mSessionCount(settings.sessionCount), mUser(settings.user), mPassword(settings.password),
      mServer(settings.server), mDatabase(settings.database)
{
    if (!mSessionFactory)
    {
        // The lambda holds its own copy of the dialect, so the factory does not reach back into
        // the manager.
        KYNDBDialect copy = mDialect;
        mSessionFactory = [copy]() { return std::make_unique<KYNODBCSession>(copy); };
    }
    for (uint8_t i = 0; i < mSessionCount; ++i)
    {
        // One worker per session. With a session count of 0 neither workers nor sessions are made,
        // and IsReady stays false.
        auto worker = std::make_unique<KYNDBWorker>(*this);
        worker->Start();
        mWorkers.push_back(std::move(worker));
    }
    {
        // CreateSessions takes no lock itself, and the workers are already running, so the lock
        // must be held around it.
        ScopedCritSection lock(&mLockS);
        CreateSessions();
    }
    if (!proxyFactory)
        proxyFactory = DefaultProxyFactory();
    // Either a session that connected or a successful AddManager is enough to set mConnected.
    if (KYNDBProxyLink::Get().AddManager(table ? *table : GetKYNInterfaceTable(), settings.throughProxy,
                                         WStringToString(mServer), proxyFactory))
        mConnected = true;
}

// The workers are stopped and destroyed before anything they share is freed; the queues below are
// then emptied without taking their locks.
KYNDBConnectionManager::~KYNDBConnectionManager()
{
    GetKynLogger().Log(u"Waiting for DB threads to exit.", 1);
    // Every worker is told to stop before the first one is destroyed by the clear below.
    for (auto& worker : mWorkers)
        worker->Stop();
    mWorkers.clear();
    GetKynLogger().Log(u"DB Threads finished.", 1);
    // Requests never completed are still the manager's.
    for (KYNDBRequest* request : mPending)
        delete request;
    for (KYNDBRequest* request : mFinished)
        delete request;
    ScopedCritSection lock(&mLockS);
    for (KYNDBSession* session : mFreeSessions)
    {
        session->Disconnect();
        delete session;
    }
    // Sessions held by open transactions are in this set too. mTransactions merely points at them,
    // so clearing it frees nothing.
    for (KYNDBSession* session : mInUse)
    {
        session->Disconnect();
        delete session;
    }
    mFreeSessions.clear();
    mInUse.clear();
    mTransactions.clear();
    KYNDBProxyLink::Get().RemoveManager();
}

// mConnected is set on the first success and not cleared when a session is lost, so true means
// that a connection was made at some time, not that one is open now.
bool KYNDBConnectionManager::IsReady()
{
    return mSessionCount != 0 && !mDatabase.empty() && (mConnected || KYNDBProxyLink::Get().HasLink());
}

// The caller must hold mLockS. Both free and used sessions count towards the limit: with a limit
// of 4, 2 free and 1 in use, one more is made. The first failure ends the loop, and the sessions
// made before it stay in the pool.
bool KYNDBConnectionManager::CreateSessions()
{
    while (mFreeSessions.size() + mInUse.size() < mSessionCount)
    {
        // The unique_ptr owns the session until it has connected, so one that fails is destroyed
        // on return.
        std::unique_ptr<KYNDBSession> session = mSessionFactory();
        if (!session || !session->Connect(mServer, mDatabase, mUser, mPassword, kLoginTimeoutSeconds,
                                          kQueryTimeoutSeconds))
            return false;
        mConnected = true;
        // From here the pool owns the raw pointer; ReleaseSession or the destructor deletes it.
        mFreeSessions.push_back(session.release());
    }
    return true;
}

size_t KYNDBConnectionManager::GetFreeSessionCount()
{
    ScopedCritSection lock(&mLockS);
    return mFreeSessions.size();
}

// Takes the oldest free session and marks it in use. With wait set it retries every half second
// until it gets one; without it, a null return comes after one such pause. The caller must give
// the session back through ReleaseSession or DropSession.
KYNDBSession* KYNDBConnectionManager::AcquireSession(bool wait)
{
    for (;;)
    {
        KYNDBSession* session = nullptr;
        {
            ScopedCritSection lock(&mLockS);
            if (!mFreeSessions.empty())
            {
                session = mFreeSessions.front();
                mFreeSessions.pop_front();
                mInUse.insert(session);
            }
            // Taking a session moves it from one container to the other and leaves the sum alone,
            // so a shortfall means that a session was dropped or could not connect earlier. A
            // session made here goes to the free list, for a later round or another caller.
            if (mFreeSessions.size() + mInUse.size() < mSessionCount)
            {
                GetKynLogger().Log(u"Missing sessions. Creating more.", 2);
                CreateSessions();
            }
        }
        if (session)
            return session;
        // The lock is released by now, so other threads can return sessions during the pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!wait)
            return nullptr;
    }
}

// With keep the session goes to the back of the free list; without it the session is closed and
// deleted, and AcquireSession later fills the gap.
void KYNDBConnectionManager::ReleaseSession(KYNDBSession* session, bool keep)
{
    ScopedCritSection lock(&mLockS);
    // A session not in use is ignored. Without this check a second release would list it twice as
    // free or delete it twice.
    if (mInUse.erase(session) == 0)
        return;
    if (keep)
    {
        mFreeSessions.push_back(session);
        return;
    }
    session->Disconnect();
    delete session;
}

// Gets rid of a session whose connection is lost. The transaction entry goes first, so that no
// lookup can find a pointer to the deleted session.
void KYNDBConnectionManager::DropSession(KYNDBSession* session, int64_t transactionId)
{
    if (transactionId != kNoTransaction)
    {
        ScopedCritSection lock(&mLockS);
        mTransactions.erase(transactionId);
    }
    ReleaseSession(session, false);
}

// Returns the number of rows added to result, 0 when not ready or when nothing is named, and -1
// when the transaction id is unknown or its session is taken. A procedure name takes precedence
// over selecting from the tables.
int32_t KYNDBConnectionManager::Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                                      const std::vector<KynNamedValue>& criteria, const char16_t* procedure,
                                      int64_t transactionId)
{
    if (!IsReady())
        return 0;
    // A string must not be built from a null pointer, so null becomes the empty name that stands
    // for no procedure.
    std::u16string procedureName = procedure ? procedure : u"";
    if (procedureName.empty() && tables.empty())
        return 0;
    int32_t status = KYNDBSession::kSuccess;
    return Run(result, tables, criteria, procedureName, transactionId, status);
}

// Unlike Query, returns the status and hands the row count back through rows, which stays 0 on
// failure. The table is not selected from; its name is passed along with the rows of the answer.
int32_t KYNDBConnectionManager::Call(TMapMappedObjects& result, const char16_t* procedure,
                                     const std::vector<KynNamedValue>& params, int64_t transactionId,
                                     int32_t& rows, const std::u16string& table)
{
    rows = 0;
    if (!IsReady() || procedure == nullptr || *procedure == u'\0')
        return KYNDBSession::kFailure;
    KYNDBTableList tables;
    if (!table.empty())
        tables[table] = 0;
    int32_t status = KYNDBSession::kSuccess;
    const int32_t answered = Run(result, tables, params, procedure, transactionId, status);
    // Run answers -1 when the transaction has no session to run on.
    if (answered < 0)
        return KYNDBSession::kFailure;
    rows = answered;
    return status;
}

// Shared body of Query and Call: picks a route, makes one pass per table or a single one for a
// procedure, and adds up the rows. status keeps the first error met.
int32_t KYNDBConnectionManager::Run(TMapMappedObjects& result, const KYNDBTableList& tables,
                                    const std::vector<KynNamedValue>& criteria,
                                    const std::u16string& procedureName, int64_t transactionId,
                                    int32_t& status)
{
    KYNDBProxyLink& link = KYNDBProxyLink::Get();
    bool throughProxy = link.HasLink();
    // While the process has a proxy link every query goes through it, whichever manager asks.
    KYNDBSession* session = nullptr;
    if (!throughProxy && transactionId == kNoTransaction)
        session = AcquireSession(true);
    else if (!throughProxy)
    {
        ScopedCritSection lock(&mLockS);
        auto found = mTransactions.find(transactionId);
        // A null session marks a transaction that is being ended or is lent out by
        // TakeTransactionSession.
        if (found == mTransactions.end() || !found->second)
            return -1;
        session = found->second;
    }

    // Tables A and B without a procedure give two passes whose rows are summed; with a procedure
    // there is one pass, and the first table name, or an empty one, goes with its rows.
    std::vector<std::u16string> passes;
    if (!procedureName.empty())
        passes.push_back(tables.empty() ? std::u16string() : tables.begin()->first);
    else
        for (const auto& [name, unused] : tables)
            passes.push_back(name);

    int32_t rows = 0;
    for (const std::u16string& table : passes)
    {
        KYNDBParamList params = KYNDBQueryBuilder::BuildParams(criteria);
        std::u16string text;
        int32_t kind = KYNDBSession::kTable;
        if (!procedureName.empty())
        {
            text = procedureName;
            kind = KYNDBSession::kProcedure;
        }
        else if (!criteria.empty())
        {
            text = KYNDBQueryBuilder::BuildSelect(mDialect, table, criteria);
            kind = KYNDBSession::kStatement;
            // No statement could be built for this table, so it adds no rows while the remaining
            // tables still run.
            if (text.empty())
                continue;
        }
        else
            text = table;

        KynNameValue answer;
        if (throughProxy)
        {
            // Any other outcome ends the whole query with 0 rows, even when earlier passes had
            // already added some to result.
            if (link.Query(text, params, answer, kind) != KYNDBProxyConnection::kAnswered)
            {
                status = KYNDBSession::kFailure;
                return 0;
            }
            rows += KYNDBQueryBuilder::AddRows(answer, table, result);
            continue;
        }
        int32_t passRows = 0;
        int32_t code = session->ExecuteRows(text, params, kind, table, result, passRows);
        // If the first pass times out and the second succeeds, the status stays at kTimedOut, so a
        // later success cannot hide the error.
        if (code != KYNDBSession::kSuccess && status == KYNDBSession::kSuccess)
            status = code;
        // DropSession deletes the session, so the return must come before the ReleaseSession
        // below.
        if (code == KYNDBSession::kConnectionLost)
        {
            // Rows of earlier passes stay in the result, but the query as a whole failed.
            DropSession(session, transactionId);
            return 0;
        }
        if (code == KYNDBSession::kTimedOut)
            GetKynLogger().Log(u"DB query failed retry/transaction from server timeout", 4);
        rows += passRows;
    }
    // A transaction's session stays in use until EndTransaction, since its later statements must
    // run on the same connection.
    if (session && transactionId == kNoTransaction)
        ReleaseSession(session, true);
    return rows;
}

// Returns the new id, or kNoTransaction when no session is free or the database refuses to begin.
int64_t KYNDBConnectionManager::BeginTransaction()
{
    KYNDBSession* session = AcquireSession(false);
    if (!session)
        return kNoTransaction;
    int64_t id;
    {
        ScopedCritSection lock(&mLockS);
        // The counter only goes up, so the id of an ended transaction does not come to mean a
        // newer one.
        id = mNextTransactionId++;
        mTransactions[id] = session;
    }
    if (!session->BeginTransaction())
    {
        // A transaction that did not begin is none: its statements would run one by one and could not be
        // taken back.
        {
            ScopedCritSection lock(&mLockS);
            mTransactions.erase(id);
        }
        ReleaseSession(session, true);
        GetKynLogger().Log(u"DB transaction could not begin.", 3);
        return kNoTransaction;
    }
    return id;
}

// Commits or rolls back and then returns the session to the pool. The work is done outside mLockS,
// so other threads can use the pool while the database answers.
bool KYNDBConnectionManager::EndTransaction(int64_t id, bool commit)
{
    KYNDBSession* session = nullptr;
    {
        ScopedCritSection lock(&mLockS);
        auto found = mTransactions.find(id);
        if (found == mTransactions.end() || !found->second)
            return false;
        session = found->second;
        // The entry stays but is emptied, so that a second commit or rollback, Run and
        // TakeTransactionSession all turn the id away while this call uses the session.
        found->second = nullptr;
    }
    auto start = std::chrono::steady_clock::now();
    commit ? session->Commit() : session->Rollback();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    {
        ScopedCritSection lock(&mLockT);
        (commit ? mCommitCount : mRollbackCount) += 1;
        (commit ? mCommitSeconds : mRollbackSeconds) += seconds;
    }
    // Comes out false when the id was forgotten by another thread while the lock was open.
    bool present;
    {
        ScopedCritSection lock(&mLockS);
        present = mTransactions.erase(id) != 0;
    }
    ReleaseSession(session, true);
    return present;
}

bool KYNDBConnectionManager::CommitTransaction(int64_t id)
{
    return EndTransaction(id, true);
}

bool KYNDBConnectionManager::RollbackTransaction(int64_t id)
{
    return EndTransaction(id, false);
}

// Both values are read under one lock, so they cover the same commits. The count is 0 before the
// first one, which matters to a caller working out an average.
void KYNDBConnectionManager::GetCommitStats(int32_t& count, double& seconds)
{
    ScopedCritSection lock(&mLockT);
    count = mCommitCount;
    seconds = mCommitSeconds;
}

void KYNDBConnectionManager::GetRollbackStats(int32_t& count, double& seconds)
{
    ScopedCritSection lock(&mLockT);
    count = mRollbackCount;
    seconds = mRollbackSeconds;
}

// Takes a request over for asynchronous work. While it is queued the manager owns it, and the
// destructor deletes what is left.
void KYNDBConnectionManager::SubmitRequest(KYNDBRequest* request)
{
    if (!request)
        return;
    // Must come before queueing: once in the queue, the request can be taken by another thread.
    request->Reset();
    // Requests without a procedure name, such as those of BeginTransactionAsync, are not counted.
    if (!request->procedure.empty())
    {
        ScopedCritSection lock(&mLockT);
        mSubmissions[request->procedure] += 1;
    }
    QueuePending(request);
}

// Runs the callbacks on the calling thread and returns how many requests and notices were handled.
// mLockF is held while the first loop runs, so a slow callback holds up QueueFinished on other
// threads.
int32_t KYNDBConnectionManager::ProcessCompleted()
{
    int32_t handled = 0;
    {
        ScopedCritSection lock(&mLockF);
        while (!mFinished.empty())
        {
            KYNDBRequest* request = mFinished.front();
            mFinished.pop_front();
            if (request->resultCode == KYNDBSession::kTimedOut)
                GetKynLogger().LogString(
                    u"DB query failed retry/transaction from server timeout: " + request->procedure, 4);
            request->OnComplete();
            // Otherwise the request stays with whoever submitted it, and the manager holds no
            // pointer to it any more.
            if (request->deleteWhenCompleted)
                delete request;
            ++handled;
        }
    }
    // Taken after the requests are done, so a notice queued by a completion above is delivered in
    // this same call.
    ScopedCritSection lock(&mLockN);
    while (!mNotices.empty())
    {
        KYNDBTransactionNotice* notice = mNotices.front();
        mNotices.pop_front();
        notice->OnTransactionBegun();
        delete notice;
        ++handled;
    }
    return handled;
}

// Asks for a transaction without blocking. The notice travels as the request's user data and is
// deleted by ProcessCompleted after its callback, so the caller must not delete it.
void KYNDBConnectionManager::BeginTransactionAsync(KYNDBTransactionNotice* notice)
{
    if (!notice)
        return;
    auto* request =
        new KYNDBCallbackRequest(u"", [this](bool, KynNameValue&, void* userData, int64_t id)
                                 { OnTransactionBegun(static_cast<KYNDBTransactionNotice*>(userData), id); });
    request->useTransaction = true;
    request->userData = notice;
    SubmitRequest(request);
}

// Stores the id and queues the notice instead of calling it, so that its callback runs in
// ProcessCompleted.
void KYNDBConnectionManager::OnTransactionBegun(KYNDBTransactionNotice* notice, int64_t id)
{
    notice->transactionId = id;
    ScopedCritSection lock(&mLockN);
    mNotices.push_back(notice);
}

// Refuses a request that already has a transaction, because overwriting the id would lose the open
// one.
bool KYNDBConnectionManager::BeginRequestTransaction(KYNDBRequest* request)
{
    if (!request || request->transactionId != kNoTransaction)
        return false;
    request->transactionId = BeginTransaction();
    return request->transactionId != kNoTransaction;
}

// The request keeps its id afterwards. A second call finds no entry for it and returns false.
bool KYNDBConnectionManager::CommitRequestTransaction(KYNDBRequest* request)
{
    return request && request->transactionId != kNoTransaction && CommitTransaction(request->transactionId);
}

bool KYNDBConnectionManager::RollbackRequestTransaction(KYNDBRequest* request)
{
    return request && request->transactionId != kNoTransaction && RollbackTransaction(request->transactionId);
}

size_t KYNDBConnectionManager::GetPendingCount()
{
    ScopedCritSection lock(&mLockP);
    return mPending.size();
}

size_t KYNDBConnectionManager::GetFinishedCount()
{
    ScopedCritSection lock(&mLockF);
    return mFinished.size();
}

// Takes the first free session and puts it back at the end, so A, B, C becomes B, C, A. Another
// thread may take the last free session right after a true answer.
bool KYNDBConnectionManager::HasFreeSession()
{
    KYNDBSession* session = nullptr;
    {
        ScopedCritSection lock(&mLockS);
        if (mFreeSessions.empty())
            return false;
        session = mFreeSessions.front();
        mFreeSessions.pop_front();
        mInUse.insert(session);
    }
    ReleaseSession(session, true);
    return true;
}

// Adds to the procedure's total and keeps the single run as a sample: runs of 0.2 and 0.3 seconds
// give a total of 2 runs and 0.5 seconds, and two samples.
void KYNDBConnectionManager::RecordTiming(const std::u16string& procedure, double seconds)
{
    if (procedure.empty())
        return;
    ScopedCritSection lock(&mLockT);
    TimingTotal& total = mTimingTotals[procedure];
    total.runs += 1;
    total.seconds += seconds;
    // Each 16-bit character is cut to a char, which keeps ASCII names intact.
    mTimingSamples.emplace_back(std::string(procedure.begin(), procedure.end()), static_cast<float>(seconds));
}

// Turns a request's named values into bound parameters, with a type chosen from each value's tag.
// The leading '@' is part of the name that KYNDBDialect compares when it checks parameters.
KYNDBParamList KYNDBConnectionManager::BuildRequestParams(const KynNameValue& params)
{
    KYNDBParamList list;
    for (const auto& [key, value] : params.GetEntries())
    {
        KYNDBParam param;
        param.name = u"@" + key;
        param.value = value;
        switch (value.GetTag())
        {
        case KynTypedValue::kInt32:
            param.type = KYNDBParam::VT_INT;
            break;
        case KynTypedValue::kFloat:
            param.type = KYNDBParam::VT_R4;
            break;
        case KynTypedValue::kDouble:
            param.type = KYNDBParam::VT_R8;
            break;
        case KynTypedValue::kUInt32:
            // The server's procedures take the same 32 bits as a signed int.
            param.type = KYNDBParam::VT_INT;
            // The bits stay the same: 4294967295 is sent as -1.
            param.value.SetInt32(static_cast<int32_t>(value.ReadUInt32()));
            break;
        case KynTypedValue::kBool:
            param.type = KYNDBParam::VT_BOOL;
            break;
        case KynTypedValue::kInt64:
            param.type = KYNDBParam::VT_I8;
            break;
        case KynTypedValue::kUInt64:
            // Likewise the same 64 bits as a signed bigint.
            param.type = KYNDBParam::VT_I8;
            param.value.SetInt64(static_cast<int64_t>(value.ReadUInt64()));
            break;
        case KynTypedValue::kNone:
            param.type = KYNDBParam::VT_NULL;
            break;
        case KynTypedValue::kBlob:
            param.type = KYNDBParam::VT_ARRAY_UI1;
            break;
        // Every tag without a case of its own is sent as wide text.
        default:
            param.type = KYNDBParam::VT_BSTR;
            param.value.SetWString(value.ReadWString());
            break;
        }
        list.push_back(std::move(param));
    }
    return list;
}

// Hands out the oldest request, or null at once when there is none. The caller then owns it and
// must pass it on, since the destructor frees only what is still queued.
KYNDBRequest* KYNDBConnectionManager::TakePending()
{
    ScopedCritSection lock(&mLockP);
    if (mPending.empty())
        return nullptr;
    KYNDBRequest* request = mPending.front();
    mPending.pop_front();
    return request;
}

void KYNDBConnectionManager::QueuePending(KYNDBRequest* request)
{
    ScopedCritSection lock(&mLockP);
    mPending.push_back(request);
}

void KYNDBConnectionManager::QueueFinished(KYNDBRequest* request)
{
    ScopedCritSection lock(&mLockF);
    mFinished.push_back(request);
}

// Lends a transaction's session to one user at a time. session is written only when the answer is
// kTransactionTaken; an entry that exists but is empty answers kTransactionBusy.
int32_t KYNDBConnectionManager::TakeTransactionSession(int64_t id, KYNDBSession*& session)
{
    ScopedCritSection lock(&mLockS);
    auto found = mTransactions.find(id);
    if (found == mTransactions.end())
        return kTransactionAbsent;
    if (!found->second)
        return kTransactionBusy;
    session = found->second;
    found->second = nullptr;
    return kTransactionTaken;
}

// Ends the loan begun by TakeTransactionSession. Until then EndTransaction and Run refuse the id.
void KYNDBConnectionManager::ReturnTransactionSession(int64_t id, KYNDBSession* session)
{
    ScopedCritSection lock(&mLockS);
    mTransactions[id] = session;
}

// Removes just the entry; the session itself remains in use until it is released.
void KYNDBConnectionManager::ForgetTransaction(int64_t id)
{
    ScopedCritSection lock(&mLockS);
    mTransactions.erase(id);
}

KYNDBProxyLink::ConnectionFactory KYNDBConnectionManager::DefaultProxyFactory()
{
    return [](const std::string& password) -> std::unique_ptr<KYNDBProxyConnection>
    { return std::make_unique<KYNDBProxyClientConnection>(password); };
}

KYNDBSourceFactory KYNDBConnectionManager::MakeFactory(KYNDBDialect dialect)
{
    // The dialect is captured by value, so the factory can outlive the caller's copy.
    return [dialect](const KYNDBConnectSettings& settings) -> std::unique_ptr<KYNDBSource>
    { return std::make_unique<KYNDBConnectionManager>(settings, dialect); };
}
