/*
 * Scrolls three distortion layers at different speeds while the shader is enabled. The first
 * coordinate of each layer runs steadily one way and is wrapped, while the second coordinate of
 * layers 2 and 3 follows a direction that the shared surface step maintains.
 */
#include "kynrender/OceanDistortDirectionalShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

#include "AnimatedSurfaceSteps.h"

#include <algorithm>

void OceanDistortDirectionalShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}

void OceanDistortDirectionalShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    // The cap is reached at a frame of 2 seconds, so a long stall cannot throw the layers far.
    const float s = std::min(fFrameTime / 4.0f, 0.5f);
    auto wrap = [](float& x)
    {
        // Takes off whole units: 1.25 becomes 0.25, while exactly 1 stays.
        while (x > 1.0f)
        {
            x -= 1.0f;
        }
    };
    float(&l1)[2] = layerOffsets[0];
    // Together with the division by 4 above, this is an eighth of a unit a second; layers 2 and 3
    // run at a sixteenth and a twenty-fourth.
    l1[0] += s / 2.0f;
    l1[1] = 0.0f;
    wrap(l1[0]);
    WriteConstant("g_vDirectionalMotionLayer1", 2, l1);
    float(&l2)[2] = layerOffsets[1];
    l2[0] += s / 4.0f;
    wrap(l2[0]);
    // The value before the move is kept because the direction step compares old and new.
    float fOld = l2[1];
    l2[1] += s / 7.5f * layerDirections[1];
    AnimatedSurfaceSteps::UpdateLayerDirection(s, layerTurnTimers[1], layerDirections[1], fOld, l2[1]);
    WriteConstant("g_vDirectionalMotionLayer2", 2, l2);
    float(&l3)[2] = layerOffsets[2];
    l3[0] += s / 6.0f;
    wrap(l3[0]);
    fOld = l3[1];
    l3[1] += s / 15.0f * layerDirections[2];
    AnimatedSurfaceSteps::UpdateLayerDirection(s, layerTurnTimers[2], layerDirections[2], fOld, l3[1]);
    WriteConstant("g_vDirectionalMotionLayer3", 2, l3);
}
