#pragma once

#include "kynrender/RenderEffect.h"

#include "kynresmgr2/TextureOnTriStrip.h"

// Keeps a small shadow square on the ground under an object: a ray straight down from just above the object
// finds the ground each frame; the square sits on the hit with the object's fade, and hides while the
// object is hidden or nothing lies within reach below it.
class EffectCheapDropShadow final : public RenderEffect
{
public:
    static constexpr float kDefaultRayLength = 20.0f;
    static constexpr float kSide = 7.5f;
    static constexpr int32_t kRenderPass = 74;
    static constexpr uint32_t kCollisionMask = 0x04100543u;
    static constexpr const char16_t* kTexture = u"textures/mannik/dropshadow.dds";

    // A ray length of 0 (or no number) reaches the default depth.
    EffectCheapDropShadow(NiNode* pkNode, float fRayLength);

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_CHEAP_DROP_SHADOW; }

    bool initialised = false;
    TextureOnTriStripPtr strip;
    float rayLength;

private:
    bool PlaceOnGround();
};
