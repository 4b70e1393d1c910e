#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstring>
#include <utility>
#include <vector>

NiSmartPointer(NiRenderStateGroup);

// A set of device render states (by their Direct3D 9 numbers and values) applied together through
// NiRenderer::ApplyRenderStateGroup; later draws inherit them wherever their own properties say nothing.
class NiRenderStateGroup : public NiRefObject
{
public:
    // The device states the backends honour; other numbers are kept in the group and ignored by the device.
    // The two alpha switches are among those: every draw's alpha property decides its own blending and test.
    enum State : unsigned int
    {
        RS_ZENABLE = 7,
        RS_FILLMODE = 8,
        RS_ZWRITEENABLE = 14,
        RS_ALPHATESTENABLE = 15,
        RS_CULLMODE = 22,
        RS_ALPHABLENDENABLE = 27,
        RS_FOGENABLE = 28,
        RS_FOGCOLOR = 34,
        RS_FOGSTART = 36,
        RS_FOGEND = 37,
        RS_RANGEFOGENABLE = 48,
        RS_STENCILENABLE = 52,
        RS_FOGVERTEXMODE = 140,
        // NiRenderState::COLOR_WRITE_* bits
        RS_COLORWRITEENABLE = 168
    };
    enum CullMode : unsigned int
    {
        CULL_NONE = 1,
        // The engine's front faces wind counter-clockwise, so culling clockwise faces removes the back faces.
        CULL_CW = 2,
        CULL_CCW = 3
    };
    enum FillMode : unsigned int
    {
        FILL_POINT = 1,
        FILL_WIREFRAME = 2,
        FILL_SOLID = 3
    };
    enum FogMode : unsigned int
    {
        FOG_NONE = 0,
        FOG_EXP = 1,
        FOG_EXP2 = 2,
        FOG_LINEAR = 3
    };

    // A later value of a state replaces the earlier one in place; the group keeps the order states were first
    // set in.
    void SetRenderState(unsigned int uiState, unsigned int uiValue);
    bool GetRenderState(unsigned int uiState, unsigned int& uiValue) const;
    void RemoveRenderState(unsigned int uiState);
    const std::vector<std::pair<unsigned int, unsigned int>>& GetStates() const { return m_kStates; }

    // Fog start and end travel as the bit patterns of their floats, as the device expects them.
    static unsigned int FloatBits(float f)
    {
        unsigned int ui;
        std::memcpy(&ui, &f, sizeof ui);
        return ui;
    }
    static float BitsToFloat(unsigned int ui)
    {
        float f;
        std::memcpy(&f, &ui, sizeof f);
        return f;
    }

private:
    std::vector<std::pair<unsigned int, unsigned int>> m_kStates;
};
