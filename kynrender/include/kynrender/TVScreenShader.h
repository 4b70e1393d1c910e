#pragma once

#include "kynrender/ShaderSimple.h"

#include <cstdlib>
#include <functional>

// The television screen with its flicker and sweeps.
class TVScreenShader final : public ShaderSimple
{
public:
    explicit TVScreenShader(const ShaderKindRow& kRow) : ShaderSimple(kRow) { RunInitializeHooks(); }

    void InitializeProperties() override;
    void InitializePassProperties() override;
    void UpdateFrame(float fFrameTime) override;

    // Animation state, advanced by the kind's frame step.
    float tvTime = 0.0f;
    float fuzzCountdown = 0.0f;
    float movementCountdown = 0.0f;
    float alphaCountdown = 0.0f;
    float whiteLevel = 0.0f;
    float zSweep[2] = {0.0f, 0.0f};
    bool movementPhase = false;
    bool alphaPhase = false;
    // The random integers of the flicker; the process's generator, unseeded, unless a test gives its own.
    std::function<int()> randomDraw = [] { return std::rand(); };
};
