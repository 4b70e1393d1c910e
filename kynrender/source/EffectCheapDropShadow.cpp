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

bool EffectCheapDropShadow::PlaceOnGround()
{
    if (!node || node->GetAppCulled())
    {
        return false;
    }
    const NiPoint3 kPosition = node->GetWorldTranslate();
    PhysicsRaycastMsg ray;
    ray.from = kPosition + NiPoint3(0.0f, 1.0f, 0.0f);
    ray.to = kPosition - NiPoint3(0.0f, rayLength, 0.0f);
    ray.collisionInfo = kCollisionMask;
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE))
    {
        return false;
    }
    NiNode* pkStripNode = strip->GetNode();
    if (const ShaderObjectData* pkRecord = ShaderObjectData::Get(node))
    {
        EffectAttributes::Set(pkStripNode,
                              {EffectAttributes::Value::Float(EffectAttributes::kFadeAlpha, pkRecord->m_fFade,
                                                              EffectAttributes::Missing::Skip)});
    }
    pkStripNode->SetTranslate(ray.hitPoint + NiPoint3(0.0f, kAboveGround, 0.0f));
    pkStripNode->Update(0.0f);
    return true;
}

void EffectCheapDropShadow::PreProcess()
{
    if (!initialised)
    {
        strip->Build(0, kSide, NiPoint3::ZERO, NiPoint3::UNIT_Y, kTexture, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
        strip->SetRenderPass(kRenderPass);
        strip->DoShow();
        initialised = true;
    }
    if (strip->GetNode() == nullptr)
    {
        return;
    }
    const bool bFound = PlaceOnGround();
    if (bFound && strip->IsHidden())
    {
        strip->Show();
    }
    else if (!bFound && !strip->IsHidden())
    {
        strip->Hide();
    }
}
