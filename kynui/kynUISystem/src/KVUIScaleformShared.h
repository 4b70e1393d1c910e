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
