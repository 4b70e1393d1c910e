#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Object.h"
#include "bricklib/OperationManager.h"

namespace BRIK
{

class OperationQueue;

// One unit of work for the operation threads; it runs once, when nothing it waits for is left.
class Operation : public virtual Object
{
public:
    explicit Operation(OperationManager& manager = OperationManager::Instance());
    ~Operation() override;

    // The work; called once with no lock held. What it throws is swallowed and the operation counts as done.
    virtual void Execute() = 0;

    // Makes this operation wait for another of the same manager.
    void AddPrerequisite(Operation& other);
    // Drops the operation from its queue before it runs; no effect once it runs.
    void Cancel();

    bool IsDone() const;

private:
    friend class OperationManager;
    friend class OperationQueue;

    bool IsReady() const { return !m_running && !m_cancelled && m_prerequisites.empty(); }

    OperationManager& m_manager;
    OperationQueue* m_queue = nullptr;
    BasicArray<Operation*> m_prerequisites;
    BasicArray<Operation*> m_dependents;
    bool m_cancelled = false;
    bool m_running = false;
    bool m_done = false;
};

} // namespace BRIK
