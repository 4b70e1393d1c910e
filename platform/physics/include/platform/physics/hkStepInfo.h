#pragma once

// One step's length and its inverse, as the kit's character code takes them.
struct hkStepInfo
{
    hkStepInfo() = default;
    hkStepInfo(float deltaTime, float invDeltaTime) : m_deltaTime(deltaTime), m_invDeltaTime(invDeltaTime) {}

    float m_deltaTime = 0.0f;
    float m_invDeltaTime = 0.0f;
};
