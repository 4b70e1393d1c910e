#pragma once

// One graph of the visual tracker's memory display: each sample is a byte count in MiB.
class MemUsageSampler
{
public:
    virtual ~MemUsageSampler() = default;
    virtual float TakeSample() = 0;

protected:
    float ToSample(double bytes) const { return static_cast<float>(bytes / m_divisor); }

    float m_divisor = 1048576.0f;
};
