/*
 * Drifts three distortion layers along directions kept by the shared surface step: the first along
 * x, the second along y and the third diagonally. Each layer is moved, its direction updated and
 * its offset sent, in that order.
 */
#include "kynrender/OceanDistortShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

#include "AnimatedSurfaceSteps.h"

#include <algorithm>

void OceanDistortShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}

void OceanDistortShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    // A frame of 2.5 seconds or more counts as a step of 0.5.
    const float s = std::min(fFrameTime / 5.0f, 0.5f);
    float(&l1)[2] = layerOffsets[0];
    // Saved before the move, since the direction step needs the offset on both sides of it.
    float fOld = l1[0];
    l1[0] += s / 5.0f * layerDirections[0];
    l1[1] = 0.0f;
    AnimatedSurfaceSteps::UpdateLayerDirection(s, layerTurnTimers[0], layerDirections[0], fOld, l1[0]);
    WriteConstant("g_vMotionLayer1", 2, l1);
    float(&l2)[2] = layerOffsets[1];
    fOld = l2[1];
    l2[0] = 0.0f;
    l2[1] += s / 4.5f * layerDirections[1];
    AnimatedSurfaceSteps::UpdateLayerDirection(s, layerTurnTimers[1], layerDirections[1], fOld, l2[1]);
    WriteConstant("g_vMotionLayer2", 2, l2);
    float(&l3)[2] = layerOffsets[2];
    fOld = l3[0];
    l3[0] += s / 15.0f * layerDirections[2];
    l3[1] += s / 15.0f * layerDirections[2];
    // Both coordinates of this layer move by the same amount under one direction, so x alone is
    // passed to decide the turn.
    AnimatedSurfaceSteps::UpdateLayerDirection(s, layerTurnTimers[2], layerDirections[2], fOld, l3[0]);
    WriteConstant("g_vMotionLayer3", 2, l3);
}
