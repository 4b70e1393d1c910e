/*
 * Runs pending operations on a pool of workers that each sleep on their own event. A change wakes
 * one idle worker, whose round drops cancelled operations and runs ready ones with the lock
 * released, until a scan finds neither. The lists and the count of looking workers are guarded by
 * m_lock, and together they decide whether another worker has to be woken. Shutdown sets its flag
 * first, wakes the workers until none runs, and then empties the lists.
 */
#include "bricklib/OperationManager.h"

#include "bricklib/Operation.h"
#include "bricklib/OperationQueue.h"
#include "bricklib/ThreadHook.h"
#include "bricklib/TraceHook.h"

#include <unistd.h>

#include <algorithm>

namespace BRIK
{

namespace
{

uint32_t DefaultWorkerCount()
{
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    // Eight processors give seven workers; one, two or a failed query (-1) give one.
    return processors > 2 ? static_cast<uint32_t>(processors - 1) : 1;
}

// An operation that is not in the list is no error. Erasing drops the list's reference, so a
// caller that goes on using the operation must hold one of its own.
template <class List> void EraseFirst(List& list, const Operation* operation)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [operation](const auto& entry) { return entry.Get() == operation; });
    if (found != list.end())
        list.erase(found);
}

} // namespace

OperationManager::OperationManager(uint32_t workerCount, std::chrono::milliseconds waitInterval,
                                   TraceHook* trace)
    : m_hook(&ThreadHook::Instance()), m_workerCount(workerCount ? workerCount : DefaultWorkerCount()),
      m_waitInterval(waitInterval), m_trace(trace)
{
}

OperationManager::~OperationManager()
{
    Shutdown();
}

OperationManager& OperationManager::Instance()
{
    static OperationManager instance;
    return instance;
}

void OperationManager::StartThreads()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A repeated call changes nothing, and a manager that was shut down does not start again.
    if (!m_workers.empty() || m_shutdown.load())
        return;
    for (uint32_t i = 0; i < m_workerCount; ++i)
    {
        auto worker = std::make_unique<OperationThread>(*this);
        // A worker that fails to start is discarded, which leaves the pool smaller than
        // m_workerCount.
        if (!worker->Start(0))
            continue;
        // A new worker sleeps on its event until a change wakes it.
        worker->m_idle = true;
        m_idle.push_back(worker.get());
        m_workers.push_back(std::move(worker));
    }
}

uint32_t OperationManager::GetWorkerCount()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return static_cast<uint32_t>(m_workers.size());
}

void OperationManager::WakeAll()
{
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        // The event stays set for a worker that is busy, which then makes one more round.
        for (auto& worker : m_workers)
            worker->Wake();
    }
    m_stateChanged.Set();
}

void OperationManager::WakeOneIdle()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Workers awake and not running an operation take the pending ones themselves.
    if (m_pending.size() <= m_looking || m_idle.empty() || m_shutdown.load())
        return;
    OperationThread* worker = m_idle.back();
    m_idle.pop_back();
    worker->m_idle = false;
    // Counted here rather than when the thread gets to run, so that a second change in between
    // does not wake another worker for the same operation.
    ++m_looking;
    worker->Wake();
}

void OperationManager::Changed()
{
    WakeOneIdle();
    m_stateChanged.Set();
}

void OperationManager::Wait(Lock& hold, bool& pendingWake)
{
    hold.unlock();
    // The postponed signal goes out only now that the lock is free. It may end this very wait at
    // once, so the caller has to check its own condition again.
    if (pendingWake)
    {
        pendingWake = false;
        Changed();
    }
    // A timeout only writes a trace line; the wait goes on until there is a signal.
    while (!m_stateChanged.WaitFor(m_waitInterval))
        (m_trace ? *m_trace : TraceHook::Instance()).Trace(String("OperationManager::Wait locked."), true);
    hold.lock();
}

void OperationManager::Shutdown()
{
    m_shutdown.store(true);
    for (;;)
    {
        bool running = false;
        {
            std::lock_guard<std::recursive_mutex> hold(m_lock);
            for (auto& worker : m_workers)
                running = running || worker->IsRunning();
        }
        if (!running)
            break;
        WakeAll();
        // Waking and yielding happen without the lock, so that a worker inside an operation can
        // take it again and finish.
        std::this_thread::yield();
    }
    // The swapped lists are destroyed after the lock is released: a worker's destructor joins its
    // thread, and an operation's destructor takes the lock itself.
    BasicArray<std::unique_ptr<OperationThread>> workers;
    std::deque<RefPointer<Operation>> pending;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        workers.swap(m_workers);
        pending.swap(m_pending);
        m_idle.clear();
        m_looking = 0;
    }
}

void OperationManager::RemovePending(Operation& operation)
{
    EraseFirst(m_pending, &operation);
}

// Removing the operation from its dependents may make them ready. The caller holds the lock and a
// reference, because erasing the queue's entry may drop the last other one.
void OperationManager::Retire(Operation& operation)
{
    for (Operation* dependent : operation.m_dependents)
    {
        auto& list = dependent->m_prerequisites;
        list.erase(std::remove(list.begin(), list.end(), &operation), list.end());
    }
    operation.m_dependents.clear();
    if (operation.m_queue)
        EraseFirst(operation.m_queue->m_operations, &operation);
}

void OperationManager::RunTaken(Lock& hold, const RefPointer<Operation>& operation, bool& pendingWake)
{
    operation->m_running = true;
    // More work waiting: hand it to the next idle worker rather than leave it to this one's next round.
    WakeOneIdle();
    hold.unlock();
    if (pendingWake)
    {
        pendingWake = false;
        // Only the waiting caller is told here, as WakeOneIdle above has already seen to the
        // workers.
        m_stateChanged.Set();
    }
    try
    {
        operation->Execute();
    }
    catch (...)
    {
    }
    hold.lock();
    operation->m_running = false;
    operation->m_done = true;
    Retire(*operation);
    // The news of this completion is left for the next operation or the end of the round, when the
    // lock is free.
    pendingWake = true;
}

bool OperationManager::WorkerRound(OperationThread& worker)
{
    Lock hold(m_lock);
    if (worker.m_idle)
    {
        // Woken by WakeAll while listed as idle: it is busy now.
        m_idle.erase(std::find(m_idle.begin(), m_idle.end(), &worker));
        worker.m_idle = false;
        ++m_looking;
    }
    bool changed = false;
    for (;;)
    {
        bool removedCancelled = false;
        bool ranOne = false;
        for (size_t i = 0; i < m_pending.size();)
        {
            Operation& operation = *m_pending[i];
            if (operation.m_cancelled)
            {
                // Keeps the operation alive while the pending list and its queue let go of it.
                RefPointer<Operation> keep(&operation);
                m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
                Retire(operation);
                removedCancelled = changed = true;
                continue;
            }
            if (operation.IsReady())
            {
                RefPointer<Operation> keep(&operation);
                m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
                // A worker inside an operation is not looking. With two pending and this worker
                // the only one looking, taking one leaves 1 pending against 0, so RunTaken wakes
                // the next.
                --m_looking;
                RunTaken(hold, keep, changed);
                ++m_looking;
                ranOne = true;
                // The lock was released during the work and the list may have changed, so the
                // index is stale and the scan starts again from the front.
                break;
            }
            ++i;
        }
        // A dropped operation may have freed one that the scan had already passed, so that also
        // calls for another scan.
        if (!ranOne && !removedCancelled)
            break;
    }
    // Listed as idle under the same hold as the scan that found nothing, so an operation added after it
    // finds this worker to wake.
    if (!m_shutdown.load())
    {
        worker.m_idle = true;
        m_idle.push_back(&worker);
        --m_looking;
    }
    hold.unlock();
    if (changed)
        Changed();
    return true;
}

bool OperationManager::OperationThread::Run()
{
    for (;;)
    {
        m_wake.Wait();
        // The flag is read after each wake, before any work, so a worker woken by Shutdown takes
        // no further operation.
        if (m_manager.m_shutdown.load())
            return true;
        m_manager.WorkerRound(*this);
        try
        {
            // Letting go of held objects can run their destructors; an exception from there must
            // not end the worker.
            ReleaseHeld();
        }
        catch (...)
        {
        }
    }
}

} // namespace BRIK
