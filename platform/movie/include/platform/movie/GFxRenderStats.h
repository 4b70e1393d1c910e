#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>

// What the movies drew since the counters were last taken.
class GFxRenderStats : public NiRefObject
{
public:
    void Add(uint32_t drawCalls, uint32_t triangles, uint32_t lines)
    {
        m_drawCalls += drawCalls;
        m_triangles += triangles;
        m_lines += lines;
    }
    // The counts so far; the counters start again from zero.
    void Take(uint32_t& drawCalls, uint32_t& triangles, uint32_t& lines)
    {
        drawCalls = m_drawCalls;
        triangles = m_triangles;
        lines = m_lines;
        m_drawCalls = m_triangles = m_lines = 0;
    }

private:
    uint32_t m_drawCalls = 0;
    uint32_t m_triangles = 0;
    uint32_t m_lines = 0;
};
using GFxRenderStatsPtr = NiPointer<GFxRenderStats>;
