/*
 * Gathers operations for a manager's worker threads and lets the caller help until they are done.
 * Add enters an operation in both the queue's list and the manager's pending list, under the
 * manager's lock, then signals the change. Finish walks the queue's list under that same lock,
 * running what is ready on the calling thread and waiting when nothing can move. The destructor
 * calls Finish, so destroying a queue blocks until its list is empty.
 */
#include "bricklib/OperationQueue.h"

#include "bricklib/Operation.h"
#include "bricklib/OperationManager.h"

namespace BRIK
{

OperationQueue::OperationQueue(OperationManager& manager) : m_manager(manager)
{
    m_manager.StartThreads();
}

OperationQueue::~OperationQueue()
{
    Finish();
}

void OperationQueue::Add(Operation* operation)
{
    Add(std::span<Operation* const>(&operation, 1));
}

void OperationQueue::Add(std::span<Operation* const> operations)
{
    bool added = false;
    {
        std::lock_guard<std::recursive_mutex> hold(m_manager.m_lock);
        for (Operation* operation : operations)
        {
            if (!operation)
                continue;
            operation->m_queue = this;
            m_operations.push_back(RefPointer<Operation>(operation));
            m_manager.m_pending.push_back(RefPointer<Operation>(operation));
            added = true;
        }
    }
    // The worker woken takes one and wakes the next while more wait.
    if (added)
        m_manager.Changed();
}

void OperationQueue::Finish()
{
    OperationManager::Lock hold(m_manager.m_lock);
    bool pendingWake = false;
    while (!m_operations.empty())
    {
        bool progressed = false;
        for (size_t i = 0; i < m_operations.size();)
        {
            Operation& operation = *m_operations[i];
            if (operation.m_running)
            {
                ++i;
                continue;
            }
            if (operation.m_cancelled)
            {
                // Holds a reference while the lists let go of the operation. The index stays put,
                // because Retire has to take the entry out of m_operations for the loop to end.
                RefPointer<Operation> keep(&operation);
                m_manager.RemovePending(operation);
                m_manager.Retire(operation);
                pendingWake = progressed = true;
                continue;
            }
            if (operation.IsReady())
            {
                RefPointer<Operation> keep(&operation);
                m_manager.RemovePending(operation);
                m_manager.RunTaken(hold, keep, pendingWake);
                progressed = true;
                // RunTaken is handed the lock, so the list may have changed by the time it
                // returns; the scan starts again from the front.
                break;
            }
            ++i;
        }
        if (!progressed && !m_operations.empty())
            m_manager.Wait(hold, pendingWake);
    }
    // A wake still owed goes out after the lock is released, as in Add.
    hold.unlock();
    if (pendingWake)
        m_manager.Changed();
}

} // namespace BRIK
