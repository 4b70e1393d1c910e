#pragma once

#include "bricklib/AutoResetEvent.h"
#include "bricklib/BasicArray.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Thread.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace BRIK
{

class Operation;
class OperationQueue;
class ThreadHook;
class TraceHook;

// The process's pool of operation threads and the list of operations waiting for one.
class OperationManager
{
public:
    // A worker: sleeps on its event, then runs every ready operation it finds.
    class OperationThread : public Thread
    {
    public:
        explicit OperationThread(OperationManager& manager) : m_manager(manager) {}
        ~OperationThread() override { Join(); }
        bool Run() override;
        void Wake() { m_wake.Set(); }

    private:
        friend class OperationManager;
        OperationManager& m_manager;
        AutoResetEvent m_wake;
        // Whether the worker stands in the manager's idle list (guarded by the manager's lock).
        bool m_idle = false;
    };

    // workerCount 0: one worker fewer than the machine has processors, at least one.
    explicit OperationManager(uint32_t workerCount = 0,
                              std::chrono::milliseconds waitInterval = std::chrono::milliseconds(1000),
                              TraceHook* trace = nullptr);
    ~OperationManager();
    OperationManager(const OperationManager&) = delete;
    OperationManager& operator=(const OperationManager&) = delete;

    // The process-wide manager, shut down at exit.
    static OperationManager& Instance();

    void StartThreads();
    // Wakes every worker and the waiting caller; shutting down needs every worker to see the flag.
    void WakeAll();
    void Shutdown();
    uint32_t GetWorkerCount();

private:
    friend class Operation;
    friend class OperationQueue;
    using Lock = std::unique_lock<std::recursive_mutex>;

    // Tells of a change: wakes one idle worker when operations wait in the pending list, and the waiting
    // caller. A worker that takes an operation while others still wait wakes the next one, so a batch
    // spreads over the workers one wake at a time instead of every worker fighting for the lock per change.
    void Changed();
    void WakeOneIdle();
    // Called with the lock held once; leaves it while waiting for a change.
    void Wait(Lock& hold, bool& pendingWake);
    // Runs an operation already taken out of the pending list, leaving the lock around its work.
    void RunTaken(Lock& hold, const RefPointer<Operation>& operation, bool& pendingWake);
    // Unlinks a finished or dropped operation from its dependents and its queue.
    void Retire(Operation& operation);
    void RemovePending(Operation& operation);
    bool WorkerRound(OperationThread& worker);

    std::recursive_mutex m_lock;
    AutoResetEvent m_stateChanged;
    RefPointer<ThreadHook> m_hook;
    // Taken mostly from the front, under the lock: a deque does that without moving the rest.
    std::deque<RefPointer<Operation>> m_pending;
    std::atomic<bool> m_shutdown{false};
    BasicArray<std::unique_ptr<OperationThread>> m_workers;
    // The workers asleep on their events with nothing to do, the last one to sleep at the back.
    BasicArray<OperationThread*> m_idle;
    // The workers awake and not inside an operation: they find what is pending without another wake.
    size_t m_looking = 0;
    uint32_t m_workerCount;
    std::chrono::milliseconds m_waitInterval;
    TraceHook* m_trace;
};

} // namespace BRIK
