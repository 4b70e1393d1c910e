/*
 * Animates the constants of a flickering screen effect. Each enabled frame runs down three
 * countdowns, and when one expires UpdateFrame picks a new value, writes it and restarts the
 * timer. Two steady sweeps and a running time are written on every such frame. The movement and
 * alpha effects alternate between a short burst and a random rest at zero.
 */
#include "kynrender/TVScreenShader.h"

#include "kynrender/ShaderPropertyRecipes.h"

void TVScreenShader::InitializeProperties()
{
    ShaderPropertyRecipes::SetBlended(*this);
}

void TVScreenShader::InitializePassProperties()
{
    ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
}

void TVScreenShader::UpdateFrame(float fFrameTime)
{
    if (!enabled)
    {
        return;
    }
    ShaderCommon::UpdateFrame(fFrameTime);
    constexpr float kRange = 10000.0f;
    fuzzCountdown -= fFrameTime;
    movementCountdown -= fFrameTime;
    // Runs at quarter speed, so a countdown of 0.1 lasts 0.4 of frame time.
    alphaCountdown -= fFrameTime / 4.0f;
    zSweep[0] += 8.0f * fFrameTime;
    if (zSweep[0] >= 9.0f)
    {
        zSweep[0] = -9.0f;
    }
    zSweep[1] += 5.0f * fFrameTime;
    if (zSweep[1] >= 10.0f)
    {
        zSweep[1] = -10.0f;
    }
    WriteConstant("g_modelZSweep", 2, zSweep);
    if (fuzzCountdown <= 0.0f)
    {
        // A draw of 7500 gives 2 * (0.75 - 0.5) = 0.5.
        const float fFuzz = 2.0f * (static_cast<float>(randomDraw() % 10000) / kRange - 0.5f);
        WriteConstant("g_fuzzOffset", 1, &fFuzz);
        fuzzCountdown = 0.1f;
    }
    if (whiteLevel <= 0.0f)
    {
        whiteLevel = static_cast<float>(randomDraw() % 7);
    }
    if (movementCountdown <= 0.0f)
    {
        movementPhase = !movementPhase;
        float fOffset = 0.0f;
        if (movementPhase)
        {
            fOffset = (static_cast<float>(randomDraw() % 10000) / kRange - 0.5f) / 4.0f;
            movementCountdown = 0.1f;
        }
        else
        {
            // A draw of 0 ends the rest on the next frame.
            movementCountdown = static_cast<float>(randomDraw() % 5);
        }
        WriteConstant("g_movementOffset", 1, &fOffset);
    }
    if (alphaCountdown <= 0.0f)
    {
        alphaPhase = !alphaPhase;
        float fAlpha = 0.0f;
        if (alphaPhase)
        {
            // Shifted so that the value leans positive: 2000 gives -0.1 and 9000 gives 0.6.
            fAlpha = static_cast<float>(randomDraw() % 10000) / kRange - 0.3f;
            alphaCountdown = 0.1f;
        }
        else
        {
            alphaCountdown = static_cast<float>(randomDraw() % 12);
        }
        WriteConstant("g_alphaMovement", 1, &fAlpha);
    }
    tvTime += fFrameTime;
    WriteConstant("g_tvTime", 1, &tvTime);
    WriteConstant("g_whiteMovement", 1, &whiteLevel);
}
