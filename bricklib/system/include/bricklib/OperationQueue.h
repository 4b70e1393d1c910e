#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"

#include <deque>
#include <span>

namespace BRIK
{

class Operation;
class OperationManager;

// A caller's batch of operations: added one by one, waited for together, the waiting thread helping.
class OperationQueue : public Object
{
public:
    explicit OperationQueue(OperationManager& manager);
    ~OperationQueue() override;

    void Add(Operation* operation);
    // Adds the operations in their order under one hold of the lock and with one wake: a caller that makes
    // many small operations quickly spends less on waking workers than they spend running them.
    void Add(std::span<Operation* const> operations);
    // Returns when every operation of the batch has run or was dropped; runs ready ones itself meanwhile.
    void Finish();

private:
    friend class OperationManager;

    OperationManager& m_manager;
    // Operations mostly finish in the order they were added: a deque lets them go from the front at no cost.
    std::deque<RefPointer<Operation>> m_operations;
};

} // namespace BRIK
