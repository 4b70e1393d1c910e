#pragma once

#include "kynrender/MemUsageSampler.h"

class NiRenderer;

// The device memory of the renderer's textures and buffers; 0 without a renderer.
class DXMemUsage final : public MemUsageSampler
{
public:
    explicit DXMemUsage(NiRenderer* renderer) : m_renderer(renderer) {}
    float TakeSample() override;

private:
    NiRenderer* m_renderer;
};
