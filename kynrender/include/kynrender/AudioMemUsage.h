#pragma once

#include "kynrender/MemUsageSampler.h"

class KYNInterfaceTable;

// The audio core's memory, from SoundMsg13009: its pool size, or the memory used when the pool reports 0.
class AudioMemUsage final : public MemUsageSampler
{
public:
    explicit AudioMemUsage(KYNInterfaceTable& table) : m_table(table) {}
    float TakeSample() override;

private:
    KYNInterfaceTable& m_table;
};
