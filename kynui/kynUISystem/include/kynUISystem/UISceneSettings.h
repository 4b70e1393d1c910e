#pragma once

#include "kynUIGfx/FxPlayStream.h"

#include <vector>

class KVUISceneBase;

// What the scene controller lets one scene id do, and the scene's movie streams in the front-end player.
struct UISceneSettings
{
    bool receivesMessages = true;
    bool receivesInput = true;
    bool showsTextureStreams = true;
    bool updates = true;
    bool renders = true;
    KVUISceneBase* scene = nullptr;
    std::vector<FxPlayStreamPtr> playStreams;
};
