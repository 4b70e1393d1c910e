#pragma once

#include "platform/engine/NiScreenElements.h"

class NiColor;
class NiTexture;

// The screen quad that shows a picture drawn into a texture (a chat bubble, a floating text): one rectangle
// of the given screen fractions, placed off screen until it is first placed, blended by its alpha and cut
// below alpha 40.
class TexturedScreenQuad
{
public:
    // Placed at (2, 2), beyond the visible 0 to 1, so nothing shows before the first placement.
    static constexpr float kOffScreen = 2.0f;

    // The material's ambient, diffuse and emissive colours are materialColour when one is given.
    static NiScreenElementsPtr Create(NiTexture* texture, float width, float height,
                                      const NiColor* materialColour = nullptr);
};
