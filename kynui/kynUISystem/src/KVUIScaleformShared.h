#pragma once

#include "kynUISystem/KVUIScaleformScene.h"

#include <cstdint>

// What all Flash scenes share: the keyboard focus, the cursor a command chose and the UI audio emitter.
struct KVUIScaleformSharedState
{
    FxPlayStream* keyboardFocusMovie = nullptr;
    int32_t keyboardFocusSceneId = KVUIScaleformScene::kNoFocusScene;
    bool cursorOverridden = false;
    uint32_t audioEmitterId = 0;
};

KVUIScaleformSharedState& GetKVUIScaleformShared();

// A number truncated toward zero into 32 bits, held at the range's ends; not a number gives 0.
inline int32_t TruncateToInt32(double value)
{
    if (!(value > -2147483648.0))
    {
        return value != value ? 0 : INT32_MIN;
    }
    return value < 2147483647.0 ? static_cast<int32_t>(value) : INT32_MAX;
}
