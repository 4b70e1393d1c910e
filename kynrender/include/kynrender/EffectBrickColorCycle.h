#pragma once

#include "kynrender/RenderEffect.h"

#include "platform/engine/NiColorA.h"

// Repaints an object's item colour at a fixed interval: through a palette of brick colours every 5 s (cycle
// 32766), red, green and blue in turn every 5 s (32767), or a random colour every 0.5 s (any other id). The
// colour from before the effect comes back when it is removed.
class EffectBrickColorCycle final : public RenderEffect
{
public:
    static constexpr int32_t kPaletteCycle = 32766;
    static constexpr int32_t kThreeColourCycle = 32767;
    static constexpr int32_t kPaletteSize = 11;
    static constexpr int32_t kPalette[kPaletteSize] = {21, 123, 106, 24, 119, 37, 107, 23, 268, 104, 124};

    EffectBrickColorCycle(NiNode* pkNode, int32_t iCycleID);
    ~EffectBrickColorCycle() override;

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_BRICK_COLOR_CYCLE; }

    // Changes the colour to the cycle's next one.
    void UpdateBrickColor();

    NiColorA savedColor{0.0f, 0.0f, 0.0f, 0.0f};
    float lastChange = 0.0f;
    float interval;
    int32_t paletteStep = 0;
    int32_t cycleID;

private:
    NiColorA NextColor();
    void WriteColor(const NiColorA& kColor) const;
};
