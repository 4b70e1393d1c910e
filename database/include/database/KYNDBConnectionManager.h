#pragma once

#include "database/KYNDBDialect.h"
#include "database/KYNDBProxyLink.h"
#include "database/KYNDBSession.h"
#include "database/KYNDBSource.h"
#include "database/KYNDBSourceFactory.h"
#include "kynutil/CritSection.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KYNDBRequest;
class KYNInterfaceTable;
class KYNDBTransactionNotice;
class KYNDBWorker;

// The database back end of the game data: a pool of sessions to one database, turning each request into
// statements on a session and the keyed answers into rows.
class KYNDBConnectionManager : public KYNDBSource
{
public:
    using SessionFactory = std::function<std::unique_ptr<KYNDBSession>()>;

    static constexpr int32_t kLoginTimeoutSeconds = 5;
    static constexpr int32_t kQueryTimeoutSeconds = 20;

    // sessionFactory null: ODBC sessions in the given dialect. proxyFactory null: the network proxy client.
    // table null: GetKYNInterfaceTable(); its interface 0 answers the proxy's port.
    KYNDBConnectionManager(const KYNDBConnectSettings& settings, KYNDBDialect dialect,
                           SessionFactory sessionFactory = nullptr,
                           KYNDBProxyLink::ConnectionFactory proxyFactory = nullptr,
                           KYNInterfaceTable* table = nullptr);
    ~KYNDBConnectionManager() override;

    // The game-data cache's factory of database back ends: managers over ODBC in that dialect.
    static KYNDBSourceFactory MakeFactory(KYNDBDialect dialect);
    // Makes the network client of the database proxy.
    static KYNDBProxyLink::ConnectionFactory DefaultProxyFactory();

    int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                  const std::vector<KynNamedValue>& criteria, const char16_t* procedure,
                  int64_t transactionId) override;
    bool IsReady() override;
    // A stored procedure with its parameters bound by name and type: answers its status (a
    // KYNDBSession::Result; kFailure when the manager is not ready or the transaction unknown) apart from
    // its rows, which are filed under table and counted into rows.
    int32_t Call(TMapMappedObjects& result, const char16_t* procedure,
                 const std::vector<KynNamedValue>& params, int64_t transactionId, int32_t& rows,
                 const std::u16string& table = {});

    KYNDBSession* AcquireSession(bool wait);
    void ReleaseSession(KYNDBSession* session, bool keep);
    // Called with the session lock held.
    bool CreateSessions();

    int64_t BeginTransaction();
    bool CommitTransaction(int64_t id);
    bool RollbackTransaction(int64_t id);
    void GetCommitStats(int32_t& count, double& seconds);
    void GetRollbackStats(int32_t& count, double& seconds);

    size_t GetFreeSessionCount();

    // Background requests. The manager owns a submitted request until ProcessCompleted completes it.
    void SubmitRequest(KYNDBRequest* request);
    // Completes finished requests and transaction notices on the calling thread; answers how many.
    int32_t ProcessCompleted();
    void BeginTransactionAsync(KYNDBTransactionNotice* notice);
    bool BeginRequestTransaction(KYNDBRequest* request);
    bool CommitRequestTransaction(KYNDBRequest* request);
    bool RollbackRequestTransaction(KYNDBRequest* request);
    size_t GetPendingCount();
    size_t GetFinishedCount();
    bool HasFreeSession();

    struct TimingTotal
    {
        int32_t runs = 0;
        double seconds = 0.0;
    };
    void RecordTiming(const std::u16string& procedure, double seconds);
    void LockStatistics() { mLockT.Lock(); }
    void UnlockStatistics() { mLockT.Unlock(); }
    const std::map<std::u16string, int32_t>& GetSubmissionCounts() const { return mSubmissions; }
    const std::map<std::u16string, TimingTotal>& GetTimingTotals() const { return mTimingTotals; }
    const std::vector<std::pair<std::string, float>>& GetTimingSamples() const { return mTimingSamples; }

    // For the workers.
    enum TransactionState : int32_t
    {
        kTransactionTaken = 0,
        kTransactionBusy = 1,
        kTransactionAbsent = 2,
    };
    static KYNDBParamList BuildRequestParams(const KynNameValue& params);
    KYNDBRequest* TakePending();
    void QueuePending(KYNDBRequest* request);
    void QueueFinished(KYNDBRequest* request);
    int32_t TakeTransactionSession(int64_t id, KYNDBSession*& session);
    void ReturnTransactionSession(int64_t id, KYNDBSession* session);
    void ForgetTransaction(int64_t id);

private:
    // Query and Call: the rows, and the first failure's result code in status.
    int32_t Run(TMapMappedObjects& result, const KYNDBTableList& tables,
                const std::vector<KynNamedValue>& criteria, const std::u16string& procedureName,
                int64_t transactionId, int32_t& status);
    void OnTransactionBegun(KYNDBTransactionNotice* notice, int64_t id);

    bool EndTransaction(int64_t id, bool commit);
    void DropSession(KYNDBSession* session, int64_t transactionId);

    KYNDBDialect mDialect;
    SessionFactory mSessionFactory;
    std::deque<KYNDBTransactionNotice*> mNotices;
    std::deque<KYNDBRequest*> mPending;
    std::deque<KYNDBRequest*> mFinished;
    std::deque<KYNDBSession*> mFreeSessions;
    std::set<KYNDBSession*> mInUse;
    std::map<int64_t, KYNDBSession*> mTransactions;
    uint8_t mSessionCount = 0;
    CritSection mLockP;
    CritSection mLockN;
    CritSection mLockF;
    CritSection mLockT;
    CritSection mLockS;
    std::vector<std::unique_ptr<KYNDBWorker>> mWorkers;
    int64_t mNextTransactionId = 0;
    std::map<std::u16string, int32_t> mSubmissions;
    std::map<std::u16string, TimingTotal> mTimingTotals;
    std::vector<std::pair<std::string, float>> mTimingSamples;
    int32_t mCommitCount = 0;
    double mCommitSeconds = 0.0;
    int32_t mRollbackCount = 0;
    double mRollbackSeconds = 0.0;
    bool mConnected = false;
    std::u16string mUser;
    std::u16string mPassword;
    std::u16string mServer;
    std::u16string mDatabase;
};
