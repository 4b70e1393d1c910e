#pragma once

#include "platform/engine/NiTexture.h"

#include <cstdint>
#include <string>

// One default texture of a shader kind: the file, the map slot it fills and the environment it serves.
struct TextureSetEntry
{
    bool loaded = false;
    bool requested = false;
    // Relative to the resource folder.
    std::string fileName;
    // The texturing property's slot (0 base, 1 dark, 2 detail, ...).
    int32_t mapIndex = 0;
    NiTexturePtr texture;
    bool loadThroughRenderer = false;
    // Overwrites a map already in the slot.
    bool replaceMap = false;
    int32_t environmentId = 0;
};
