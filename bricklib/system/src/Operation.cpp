/*
 * Keeps the links between operations and their prerequisites in both directions, changing them
 * under the manager's lock. Destruction and cancelling then tell the manager, since either may let
 * another operation run.
 */
#include "bricklib/Operation.h"

#include <algorithm>

namespace BRIK
{

namespace
{

void Unlink(BasicArray<Operation*>& list, Operation* operation)
{
    list.erase(std::remove(list.begin(), list.end(), operation), list.end());
}

} // namespace

Operation::Operation(OperationManager& manager) : m_manager(manager) {}

Operation::~Operation()
{
    {
        std::lock_guard<std::recursive_mutex> hold(m_manager.m_lock);
        for (Operation* dependent : m_dependents)
            Unlink(dependent->m_prerequisites, this);
        for (Operation* prerequisite : m_prerequisites)
            Unlink(prerequisite->m_dependents, this);
    }
    m_manager.Changed();
}

void Operation::AddPrerequisite(Operation& other)
{
    std::lock_guard<std::recursive_mutex> hold(m_manager.m_lock);
    // A finished operation has already been retired, so a link to it would never be removed and
    // this operation would never become ready.
    if (&other == this || other.m_done || other.m_cancelled)
        return;
    if (std::find(m_prerequisites.begin(), m_prerequisites.end(), &other) != m_prerequisites.end())
        return;
    m_prerequisites.push_back(&other);
    other.m_dependents.push_back(this);
}

void Operation::Cancel()
{
    {
        std::lock_guard<std::recursive_mutex> hold(m_manager.m_lock);
        if (m_running || m_done)
            return;
        // This only marks the operation; its dependents keep waiting until the manager retires it.
        m_cancelled = true;
    }
    m_manager.Changed();
}

bool Operation::IsDone() const
{
    std::lock_guard<std::recursive_mutex> hold(m_manager.m_lock);
    return m_done;
}

} // namespace BRIK
