#pragma once

#include "kynrender/RenderEffect.h"

#include "kynphysics/PeRayMemo.h"
#include "kynresmgr2/TextureOnTriStrip.h"

#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiTriStrips.h"

// Keeps a small shadow square on the ground under an object: a ray straight down from just above the object
// finds the ground (answered from the physics' memo of it while neither the object nor anything the ray could
// meet has moved, and not asked at all while the memo says nothing in the physics changed since); the square
// sits on the hit with the object's fade, and hides while the object is hidden or nothing lies within reach
// below it.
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
    ~EffectCheapDropShadow() override;

    void PreProcess() override;
    int32_t GetType() const override { return RENDER_EFFECT_CHEAP_DROP_SHADOW; }
    // At rest after a PreProcess that cast no ray (the memo held), moved, showed, hid and rebuilt nothing and
    // carried a whole fade (or none, the object hidden or no ground below) without writing it.
    bool Rests() const { return resting; }

    bool initialised = false;
    TextureOnTriStripPtr strip;
    float rayLength;

private:
    bool PlaceOnGround();
    // Gives the square the object's fade, as a pass over the strip's node with a fade that is only set
    // where the attribute is.
    void CarryFade(float fFade);
    // The fade attribute of the strip's one square, looked up by name until it is found and again once the
    // strip was rebuilt or the attribute taken off; null while the square has none. The square is looked at
    // again only when its extra data were edited.
    NiFloatExtraData* FadeAttribute();
    // Lists in readAhead what the next frame's look at the ground and the fade will read.
    void NoteReadAhead();

    // The square the fade attribute and the last placement belong to.
    NiTriStripsPtr square;
    NiFloatExtraDataPtr fade;
    // Whether the square was looked at for its fade attribute, and the count of its extra data's edits then.
    bool fadeLooked = false;
    unsigned int fadeEdits = 0;
    bool placed = false;
    // The physics' memo of the ray down, and what its last answer said: whether it met the ground and where.
    PeRayMemo groundRay;
    bool groundFound = false;
    NiPoint3 groundHit;
    // Whether this PreProcess changed or asked anything, and whether the last one left the effect at rest.
    bool worked = false;
    bool resting = false;
};
