#include "database/KYNDBConnectionManager.h"

#include "database/KYNDBQueryBuilder.h"
#include "database/KYNODBCSession.h"
#include "kynutil/KynLogger.h"
#include "kynutil/ScopedCritSection.h"

#include <chrono>
#include <thread>

KYNDBConnectionManager::KYNDBConnectionManager(const KYNDBConnectSettings& settings, KYNDBDialect dialect,
                                               SessionFactory sessionFactory)
    : mDialect(std::move(dialect)), mSessionFactory(std::move(sessionFactory)),
      mSessionCount(settings.sessionCount), mUser(settings.user), mPassword(settings.password),
      mServer(settings.server), mDatabase(settings.database)
{
    if (!mSessionFactory)
    {
        KYNDBDialect copy = mDialect;
        mSessionFactory = [copy]() { return std::make_unique<KYNODBCSession>(copy); };
    }
    ScopedCritSection lock(&mLockS);
    CreateSessions();
}

KYNDBConnectionManager::~KYNDBConnectionManager()
{
    ScopedCritSection lock(&mLockS);
    for (KYNDBSession* session : mFreeSessions)
    {
        session->Disconnect();
        delete session;
    }
    for (KYNDBSession* session : mInUse)
    {
        session->Disconnect();
        delete session;
    }
    mFreeSessions.clear();
    mInUse.clear();
    mTransactions.clear();
}

bool KYNDBConnectionManager::IsReady()
{
    return mSessionCount != 0 && !mDatabase.empty() && mConnected;
}

bool KYNDBConnectionManager::CreateSessions()
{
    while (mFreeSessions.size() + mInUse.size() < mSessionCount)
    {
        std::unique_ptr<KYNDBSession> session = mSessionFactory();
        if (!session || !session->Connect(mServer, mDatabase, mUser, mPassword, kLoginTimeoutSeconds,
                                          kQueryTimeoutSeconds))
            return false;
        mConnected = true;
        mFreeSessions.push_back(session.release());
    }
    return true;
}

size_t KYNDBConnectionManager::GetFreeSessionCount()
{
    ScopedCritSection lock(&mLockS);
    return mFreeSessions.size();
}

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
            if (mFreeSessions.size() + mInUse.size() < mSessionCount)
            {
                GetKynLogger().Log(u"Missing sessions. Creating more.", 2);
                CreateSessions();
            }
        }
        if (session)
            return session;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!wait)
            return nullptr;
    }
}

void KYNDBConnectionManager::ReleaseSession(KYNDBSession* session, bool keep)
{
    ScopedCritSection lock(&mLockS);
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

void KYNDBConnectionManager::DropSession(KYNDBSession* session, int64_t transactionId)
{
    if (transactionId != kNoTransaction)
    {
        ScopedCritSection lock(&mLockS);
        mTransactions.erase(transactionId);
    }
    ReleaseSession(session, false);
}

int32_t KYNDBConnectionManager::Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                                      const std::vector<KynNamedValue>& criteria, const char16_t* procedure,
                                      int64_t transactionId)
{
    if (!IsReady())
        return 0;
    std::u16string procedureName = procedure ? procedure : u"";
    if (procedureName.empty() && tables.empty())
        return 0;

    KYNDBSession* session = nullptr;
    if (transactionId == kNoTransaction)
        session = AcquireSession(true);
    else
    {
        ScopedCritSection lock(&mLockS);
        auto found = mTransactions.find(transactionId);
        if (found == mTransactions.end() || !found->second)
            return -1;
        session = found->second;
    }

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
            if (text.empty())
                continue;
        }
        else
            text = table;

        KynNameValue answer;
        int32_t code = session->Execute(text, params, answer, kind);
        if (code == KYNDBSession::kConnectionLost)
        {
            DropSession(session, transactionId);
            return rows;
        }
        if (code == KYNDBSession::kTimedOut)
            GetKynLogger().Log(u"DB query failed retry/transaction from server timeout", 4);
        rows += KYNDBQueryBuilder::AddRows(answer, table, result);
    }
    if (transactionId == kNoTransaction)
        ReleaseSession(session, true);
    return rows;
}

int64_t KYNDBConnectionManager::BeginTransaction()
{
    KYNDBSession* session = AcquireSession(false);
    if (!session)
        return kNoTransaction;
    int64_t id;
    {
        ScopedCritSection lock(&mLockS);
        id = mNextTransactionId++;
        mTransactions[id] = session;
    }
    session->BeginTransaction();
    return id;
}

bool KYNDBConnectionManager::EndTransaction(int64_t id, bool commit)
{
    KYNDBSession* session = nullptr;
    {
        ScopedCritSection lock(&mLockS);
        auto found = mTransactions.find(id);
        if (found == mTransactions.end() || !found->second)
            return false;
        session = found->second;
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
