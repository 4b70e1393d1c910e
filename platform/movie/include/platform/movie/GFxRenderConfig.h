#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <algorithm>
#include <cstdint>

// How a movie is drawn: render flags (16 asks for anti-aliased edges) and the largest error a curve may show.
class GFxRenderConfig : public NiRefObject
{
public:
    enum
    {
        RF_EdgeAA = 16,
    };
    GFxRenderConfig(uint32_t flags, float maxCurvePixelError)
        : m_flags(flags), m_maxCurvePixelError(std::clamp(maxCurvePixelError, 0.000001f, 1000000.0f))
    {
    }
    uint32_t GetRenderFlags() const { return m_flags; }
    float GetMaxCurvePixelError() const { return m_maxCurvePixelError; }

private:
    uint32_t m_flags;
    float m_maxCurvePixelError;
};
using GFxRenderConfigPtr = NiPointer<GFxRenderConfig>;
