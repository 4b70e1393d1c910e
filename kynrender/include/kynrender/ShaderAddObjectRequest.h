#pragma once

#include "platform/engine/NiNode.h"

#include <cstdint>

// What the shader manager takes of a request to render a scene node.
struct ShaderAddObjectRequest
{
    // 0 to 96 name a kind; 1 and 98 to 105 are the terrain kinds; anything else names none.
    int32_t kind = 0;
    // The object's top node.
    NiNode* displayNode = nullptr;
    // The node that gets the render record and the materials.
    NiNode* shadedRoot = nullptr;
    bool keep = true;
    // 0: the first active environment, written back here.
    int32_t environmentId = 0;
    // Answer: a kind took the node (its number named a kind and an environment was there to submit to).
    bool submitted = false;
};
