/*
 * Runs queued database requests on a thread of its own. Run takes a request from the manager, and
 * RunOne obtains a session, executes the procedure and either finishes the request or puts it back
 * in the queue. A request in a transaction uses the session bound to that transaction, others
 * borrow one for a single run. mCurrent holds the request in work and is emptied by Requeue and
 * Finish.
 */
#include "database/KYNDBWorker.h"

#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBRequest.h"
#include "kynutil/KynLogger.h"

#include <cerrno>
#include <chrono>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace
{
constexpr int32_t kMaxRetries = 10;

// Requests finish ahead of the game's ordinary threads: the calling thread runs one step above the priority
// it was started with. Linux keeps a nice value per thread; a process without the right to raise it (an
// ordinary user's, as a rule) leaves its workers where they are.
void RaiseOwnPriority()
{
#if defined(__linux__)
    const pid_t self = gettid();
    // getpriority may return -1 as a real nice value, so an error shows only in errno, which must
    // be cleared first.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(self));
    // A lower nice value means a higher priority, and -20 is the lowest: a thread started at 0
    // moves to -1.
    if (errno == 0 && current > -20 && setpriority(PRIO_PROCESS, static_cast<id_t>(self), current - 1) == 0)
        return;
    GetKynLogger().Log(u"DB worker runs at its starter's priority: the system allows it no higher one.", 1);
#endif
}

void Pause(int32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace

KYNDBWorker::KYNDBWorker(KYNDBConnectionManager& manager) : mManager(manager) {}

KYNDBWorker::~KYNDBWorker()
{
    Stop();
}

void KYNDBWorker::Start()
{
    // Assigning over a thread that is still joinable ends the process, so Stop must come before a
    // second Start.
    mThread = std::thread(
        [this]()
        {
            RaiseOwnPriority();
            Run();
        });
}

void KYNDBWorker::Stop()
{
    mRunning = false;
    // The test makes Stop harmless when the thread was not started or has already been joined, as
    // when the destructor follows an explicit Stop.
    if (mThread.joinable())
        mThread.join();
}

void KYNDBWorker::Run()
{
    // A request already taken is still run after Stop clears mRunning; if it is requeued then, it
    // stays in the manager's queue.
    while (mRunning || mCurrent)
    {
        if (!mCurrent)
        {
            mCurrent = mManager.TakePending();
            if (!mCurrent)
                Pause(100);
            continue;
        }
        RunOne();
    }
}

void KYNDBWorker::Requeue()
{
    mCurrent->retryCount += 1;
    mManager.QueuePending(mCurrent);
    mCurrent = nullptr;
}

void KYNDBWorker::Finish()
{
    mManager.QueueFinished(mCurrent);
    mCurrent = nullptr;
}

void KYNDBWorker::RunOne()
{
    // This reference must not be used after Requeue or Finish, which hand the request over and
    // clear mCurrent.
    KYNDBRequest& request = *mCurrent;
    KYNDBParamList params = KYNDBConnectionManager::BuildRequestParams(request.params);
    if (request.useTransaction && request.transactionId == KYNDBSource::kNoTransaction)
    {
        // The id is stored in the request, so a later requeue finds it and does not begin a second
        // transaction.
        request.transactionId = mManager.BeginTransaction();
        if (request.transactionId == KYNDBSource::kNoTransaction)
            return Requeue(), Pause(100);
    }
    KYNDBSession* session = nullptr;
    int64_t transaction = request.transactionId;
    if (transaction == KYNDBSource::kNoTransaction)
    {
        session = mManager.AcquireSession(false);
        if (!session)
            return Requeue(), Pause(100);
    }
    else
    {
        int32_t state = mManager.TakeTransactionSession(transaction, session);
        if (state == KYNDBConnectionManager::kTransactionBusy)
            return Requeue(), Pause(100);
        if (state == KYNDBConnectionManager::kTransactionAbsent)
        {
            request.resultCode = KYNDBSession::kFailure;
            request.success = false;
            return Finish(), Pause(0);
        }
    }

    int32_t code = KYNDBSession::kSuccess;
    double seconds = 0.0;
    // With no procedure the code stays kSuccess and nothing is executed, but a commit asked for
    // below still takes place.
    if (!request.procedure.empty())
    {
        auto start = std::chrono::steady_clock::now();
        code = session->Execute(request.procedure, params, request.result, KYNDBSession::kProcedure);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    if (code == KYNDBSession::kConnectionLost)
    {
        if (transaction != KYNDBSource::kNoTransaction)
            mManager.ForgetTransaction(transaction);
        mManager.ReleaseSession(session, false);
        // Work inside a transaction is not retried, because its earlier statements were lost with
        // the connection.
        if (request.retryOnLostConnection && transaction == KYNDBSource::kNoTransaction &&
            request.retryCount < kMaxRetries)
            return Requeue(), Pause(0);
        GetKynLogger().Log(u"DB query failed retry/transaction from network failure", 3);
        request.resultCode = KYNDBSession::kFailure;
        request.success = false;
        return Finish(), Pause(0);
    }
    request.resultCode = code;
    request.success = code == KYNDBSession::kSuccess;
    if (!request.procedure.empty())
        mManager.RecordTiming(request.procedure, seconds);
    if (transaction == KYNDBSource::kNoTransaction)
        mManager.ReleaseSession(session, true);
    else
    {
        // The session taken above is given back to the transaction before the commit is asked for.
        mManager.ReturnTransactionSession(transaction, session);
        if (request.commitWhenDone && !mManager.CommitTransaction(transaction))
            GetKynLogger().Log(u"Tried to commit an invalid transaction", 3);
    }
    Finish();
    Pause(0);
}
