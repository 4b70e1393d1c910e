#pragma once

#include "kynrender/MemUsageSampler.h"

class KYNInterfaceTable;

// The Flash kit's memory, from UIGetMemoryUsage.
class UIMemUsage final : public MemUsageSampler
{
public:
    explicit UIMemUsage(KYNInterfaceTable& table) : m_table(table) {}
    float TakeSample() override;

private:
    KYNInterfaceTable& m_table;
};
