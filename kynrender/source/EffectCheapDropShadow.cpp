#include "kynrender/EffectCheapDropShadow.h"

#include "kynrender/EffectAttributes.h"
#include "kynrender/EffectProceduralServices.h"
#include "kynrender/ShaderObjectData.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsRaycastMsg.h"

#include <cmath>

namespace
{
// The square lies this far above the ground so that it is not lost in it.
constexpr float kAboveGround = 0.05f;
} // namespace

EffectCheapDropShadow::EffectCheapDropShadow(NiNode* pkNode, float fRayLength)
    : RenderEffect(pkNode), strip(new TextureOnTriStrip(&EffectProceduralServices::Get())),
      rayLength(fRayLength != 0.0f && std::isfinite(fRayLength) ? fRayLength : kDefaultRayLength)
{
}

EffectCheapDropShadow::~EffectCheapDropShadow() = default;

bool EffectCheapDropShadow::PlaceOnGround()
{
    if (!node || node->GetAppCulled())
    {
        return false;
    }
    const NiPoint3 kPosition = node->GetWorldTranslate();
    const NiPoint3 kFrom = kPosition + NiPoint3(0.0f, 1.0f, 0.0f);
    const NiPoint3 kTo = kPosition - NiPoint3(0.0f, rayLength, 0.0f);
    if (!groundRay.Holds(kFrom, kTo, kCollisionMask))
    {
        PhysicsRaycastMsg ray;
        ray.from = kFrom;
        ray.to = kTo;
        ray.collisionInfo = kCollisionMask;
        ray.memo = &groundRay;
        worked = true;
        groundFound = GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE);
        groundHit = ray.hitPoint;
    }
    if (!groundFound)
    {
        return false;
    }
    NiNode* pkStripNode = strip->GetNode();
    if (square != strip->GetStrip())
    {
        square = strip->GetStrip();
        worked = true;
        fade = nullptr;
        fadeLooked = false;
        placed = false;
    }
    if (const ShaderObjectData* pkRecord = ShaderObjectData::Get(node))
    {
        CarryFade(pkRecord->m_fFade);
    }
    // A square that rests where the last frame put it, under no parent, has its world placement already.
    const NiPoint3 kPlace = groundHit + NiPoint3(0.0f, kAboveGround, 0.0f);
    if (placed && pkStripNode->GetParent() == nullptr && pkStripNode->GetTranslate() == kPlace &&
        pkStripNode->GetWorldTranslate() == kPlace)
    {
        return true;
    }
    pkStripNode->SetTranslate(kPlace);
    pkStripNode->Update(0.0f);
    placed = true;
    worked = true;
    return true;
}

void EffectCheapDropShadow::CarryFade(float fFade)
{
    NiNode* pkStripNode = strip->GetNode();
    // Anything but the one square under the node is walked by name as any pass walks it. A child's parent is
    // the node that holds it, so the square's parent answers for the node's one child without reading the
    // node's list of children.
    // A fade short of whole keeps the effect from resting: what carries it could be replaced by a fresh
    // attribute, which the kind's look makes whole; the frames of a whole fade need no attribute watched.
    if (fFade != 1.0f)
    {
        worked = true;
    }
    if (!square || pkStripNode->GetArrayCount() != 1 || square->GetParent() != pkStripNode)
    {
        worked = true;
        EffectAttributes::Set(pkStripNode,
                              {EffectAttributes::Value::Float(EffectAttributes::kFadeAlpha, fFade,
                                                              EffectAttributes::Missing::Skip)});
        return;
    }
    NiFloatExtraData* pkFade = FadeAttribute();
    if (pkFade == nullptr || !std::isfinite(fFade) || pkFade->GetValue() == fFade)
    {
        return;
    }
    pkFade->SetValue(fFade);
    pkStripNode->UpdateProperties();
    worked = true;
}

NiFloatExtraData* EffectCheapDropShadow::FadeAttribute()
{
    // While the square's extra data stand as they were, so does what the last look found, or did not find.
    const unsigned int uiEdits = square->GetExtraDataEdits();
    if (fadeLooked && uiEdits == fadeEdits)
    {
        return fade;
    }
    fadeLooked = true;
    fadeEdits = uiEdits;
    if (fade)
    {
        for (unsigned int ui = 0; ui < square->GetExtraDataSize(); ++ui)
        {
            if (square->GetExtraDataAt(ui) == fade)
            {
                return fade;
            }
        }
    }
    fade = EffectAttributes::GetFloat(*square, EffectAttributes::kFadeAlpha, EffectAttributes::Missing::Skip);
    return fade;
}

void EffectCheapDropShadow::PreProcess()
{
    worked = false;
    if (!initialised)
    {
        worked = true;
        strip->Build(0, kSide, NiPoint3::ZERO, NiPoint3::UNIT_Y, kTexture, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
        strip->SetRenderPass(kRenderPass);
        strip->DoShow();
        initialised = true;
    }
    if (strip->GetNode() == nullptr)
    {
        resting = !worked;
        NoteReadAhead();
        return;
    }
    const bool bFound = PlaceOnGround();
    if (bFound && strip->IsHidden())
    {
        strip->Show();
        worked = true;
    }
    else if (!bFound && !strip->IsHidden())
    {
        strip->Hide();
        worked = true;
    }
    resting = !worked;
    NoteReadAhead();
}

void EffectCheapDropShadow::NoteReadAhead()
{
    // The effect whole, the strip, the lines of its node that the placement and the fade read (parent, place,
    // world place, children), the square's parent and extra data, and the fade attribute.
    const NiNode* pkStripNode = strip->GetNode();
    linesRead = static_cast<uint32_t>(sizeof(EffectCheapDropShadow) + 63) / 64 + 1;
    readAhead = {};
    readAhead[0] = {strip.data(), 1};
    if (pkStripNode)
    {
        const char* pcFirst = reinterpret_cast<const char*>(&pkStripNode->GetLocalTransform());
        const char* pcLast = reinterpret_cast<const char*>(&pkStripNode->GetWorldBound()) + 64;
        readAhead[1] = {pcFirst, static_cast<uint32_t>((pcLast - pcFirst) / 64 + 1)};
    }
    if (square)
    {
        readAhead[2] = {&square->GetLocalTransform(), 1};
    }
    readAhead[3] = {fade.data(), 1};
}
