#pragma once

#include "kynrender/MemUsageSampler.h"

class KYNInterfaceTable;

// The physics kit's allocated memory, from PhysicsGetMemoryStatsMsg.
class PhysicsMemUsage final : public MemUsageSampler
{
public:
    explicit PhysicsMemUsage(KYNInterfaceTable& table) : m_table(table) {}
    float TakeSample() override;

private:
    KYNInterfaceTable& m_table;
};
