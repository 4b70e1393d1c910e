#pragma once

#include "database/KYNDBDialect.h"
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

// The database back end of the game data: a pool of sessions to one database, turning each request into
// statements on a session and the keyed answers into rows.
class KYNDBConnectionManager : public KYNDBSource
{
public:
    using SessionFactory = std::function<std::unique_ptr<KYNDBSession>()>;

    static constexpr int32_t kLoginTimeoutSeconds = 5;
    static constexpr int32_t kQueryTimeoutSeconds = 20;

    // sessionFactory null: ODBC sessions in the given dialect.
    KYNDBConnectionManager(const KYNDBConnectSettings& settings, KYNDBDialect dialect,
                           SessionFactory sessionFactory = nullptr);
    ~KYNDBConnectionManager() override;

    int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                  const std::vector<KynNamedValue>& criteria, const char16_t* procedure,
                  int64_t transactionId) override;
    bool IsReady() override;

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

private:
    bool EndTransaction(int64_t id, bool commit);
    void DropSession(KYNDBSession* session, int64_t transactionId);

    KYNDBDialect mDialect;
    SessionFactory mSessionFactory;
    std::deque<KYNDBSession*> mFreeSessions;
    std::set<KYNDBSession*> mInUse;
    std::map<int64_t, KYNDBSession*> mTransactions;
    uint8_t mSessionCount = 0;
    CritSection mLockT;
    CritSection mLockS;
    int64_t mNextTransactionId = 0;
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
