#pragma once

#include <cstdint>
#include <string>

// What a guarded call asks of its caller's per-frame instruction budget.
class KYNScriptBudget
{
public:
    virtual ~KYNScriptBudget() = default;
    // Adds the instructions of the call just made to the frame's count; true when the limit is passed.
    virtual bool IsOverBudget(uint32_t instructionsUsed) = 0;
    virtual std::string GetBudgetReport() = 0;
};
