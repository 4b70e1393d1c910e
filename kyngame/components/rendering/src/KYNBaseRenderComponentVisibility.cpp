/*
 * Decides whether a model is shown, fades it in or out when that answer changes, and keeps the
 * model and its billboard in step with the owner. Run is the frame entry: it copies position and
 * rotation from the owner and, about three times a second, has UpdateVisibility weigh the hide
 * flags, the render core's drawing marks and the camera distance. Entering scope sets flags for
 * the next such pass to act on, while leaving scope runs the pass at once. Fades go to the render
 * as posted messages, and mFadeInLeft counts on this side how long a fade-in still has to run.
 */
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3020.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynrender/RenderMsg10005.h"
#include "kynrender/RenderMsg10019.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynruzadezoreru/BBBMsg2003.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetOverridePickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/VisibilityChanged.h"
#include "platform/engine/NiCamera.h"

#include <algorithm>
#include <cmath>

namespace
{
// A character created on the server this recently beams in as it enters scope.
constexpr uint32_t kEnergizeWindowMs = 3000;
// Set once the player has seen the beam-in, so that it plays for fresh characters only.
constexpr int32_t kEnergizeSeenFlag = 32;
constexpr float kEnergizeFadeDelay = 2.6f;
constexpr float kVisibilityTick = 0.333f;
// An instant fade: the model switches off or on in the engine as well.
constexpr float kInstantFade = 0.000001f;
// The render starts a posted fade a frame or two after it was asked for.
constexpr float kFadeInSettle = 0.25f;
} // namespace

// The hide reasons are independent, so clearing one shows the model only if no other still holds.
// Being offscreen is not among them: a model behind the camera still counts as visible and gets no
// fade.
bool KYNBaseRenderComponent::IsRenderVisible() const
{
    return !mManuallyHidden && !mGhostHidden && !mCullingHidden && !mInInventory;
}

void KYNBaseRenderComponent::DecideOffscreen(bool& offscreen, bool& appCulled) const
{
    offscreen = false;
    appCulled = false;
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        // One drawn piece is enough to keep the whole model onscreen, and a piece without a record
        // counts as not drawn. An empty list yields true both here and for appCulled below.
        offscreen = std::none_of(mNodeList.begin(), mNodeList.end(),
                                 [](const NiNodePtr& piece)
                                 {
                                     const ShaderObjectData* record = ShaderObjectData::Get(piece);
                                     return record != nullptr && record->GetCulledThisFrame();
                                 });
        appCulled = std::all_of(mNodeList.begin(), mNodeList.end(),
                                [](const NiNodePtr& piece) { return piece->GetAppCulled(); });
    }
    else if (ShaderObjectData::Get(mMainNode) != nullptr && !mUIObject)
    {
        // The render core marks each record it drew in the last frame.
        offscreen = !ShaderObjectData::Get(mMainNode)->GetCulledThisFrame();
        appCulled = mMainNode->GetAppCulled();
    }
}

void KYNBaseRenderComponent::UpdateCameraDistance()
{
    // The record is used unchecked, so the caller must have made sure that the main node has one,
    // as UpdateVisibility does. Without a camera in the answer, the distance stored earlier stays
    // in use.
    ShaderObjectData* record = ShaderObjectData::Get(mMainNode);
    RenderMsg10019 camera;
    Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &camera, KYN_MSG_SITE);
    float distance = record->m_fCameraDistance;
    if (camera.camera != nullptr)
    {
        const NiPoint3& eye = camera.camera->GetWorldTranslate();
        distance = (eye - mMainNode->GetWorldTranslate()).Length();
        record->m_fCameraDistance = distance;
        if (mMappedShaderValue == kNodeListShaderValue)
        {
            for (const NiNodePtr& piece : mNodeList)
            {
                distance = (eye - piece->GetWorldTranslate()).Length();
                if (ShaderObjectData* pieceRecord = ShaderObjectData::Get(piece))
                {
                    pieceRecord->m_fCameraDistance = distance;
                }
            }
        }
    }
    // The bound's radius is taken off so that the model's near side counts, not its centre. With a
    // group distance of 100 and a radius of 5, the model hides once the camera is 105 away.
    if (mCullingGroup != 0)
    {
        RenderMsg10005 group;
        group.cullingGroup = static_cast<int32_t>(mCullingGroup);
        Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &group, KYN_MSG_SITE);
        // A group the render interface does not know (-1) hides nothing.
        mCullingHidden =
            group.distance >= 0.0f && group.distance <= distance - mMainNode->GetWorldBound().GetRadius();
    }
}

void KYNBaseRenderComponent::UpdateVisibility()
{
    if (mMainNode == nullptr || GetOwner() == nullptr || !mShaderApplied)
    {
        return;
    }
    DecideOffscreen(mOffscreen, mAppCulled);
    // A model switched off in the engine is not drawn and so looks offscreen. Letting mAppCulled
    // through keeps its distance fresh; otherwise a model hidden by its culling group could not
    // return when the camera comes near.
    if ((!mOffscreen || mAppCulled) && ShaderObjectData::Get(mMainNode) != nullptr && !mUIObject)
    {
        UpdateCameraDistance();
    }
    float fadeTime = mFadeInTime;
    // A one-shot time replaces the usual one for a single pass. It is used up here even when the
    // visibility turns out not to have changed, and a negative value means that none is set.
    if (mOneShotFadeTime >= 0.0f)
    {
        fadeTime = mOneShotFadeTime;
        mOneShotFadeTime = -1.0f;
    }
    if (IsRenderVisible() == mLastVisible)
    {
        return;
    }
    if (mLastVisible)
    {
        FadeOut(fadeTime);
    }
    else if (mScopeEntered && mEnergizePending)
    {
        // Both flags are cleared so that the beam-in plays once per entry. The fade is posted with
        // a delay, which lets the particle effect start before the model comes in.
        mScopeEntered = false;
        mEnergizePending = false;
        FadeIn(fadeTime, kEnergizeFadeDelay);
        RenderPlayParticleEffectMsg energize;
        energize.SetEffectName("mannik/energize/energize");
        energize.position = mMainNode->GetWorldTranslate();
        energize.rotation = mMainNode->GetWorldRotate();
        energize.group = mRenderEnvironment;
        Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &energize, KYN_MSG_SITE);
    }
    else
    {
        mScopeEntered = false;
        FadeIn(fadeTime, 0.0f);
    }
    // Stored before the message goes out, so a receiver that leads back into UpdateVisibility
    // finds the change already recorded and starts no second fade.
    mLastVisible = IsRenderVisible();
    VisibilityChanged changed;
    changed.isVisible = mLastVisible;
    GetOwner()->iSendMessage(changed);
}

void KYNBaseRenderComponent::FadeNode(NiNode* node, float duration, float from, float to, float delay)
{
    if (mMainNode != nullptr && duration < kInstantFade)
    {
        // The engine flag goes on the main node whichever node is being faded: an instant fade to
        // 0 switches the model off, one to any visible alpha switches it on.
        mMainNode->SetAppCulled(to < kInstantFade);
    }
    auto fade = std::make_unique<RenderNodeEffectMsg>();
    fade->effectType = 1;
    fade->node = node;
    fade->effectTime = duration;
    fade->fadeStart = from;
    fade->fadeEnd = to;
    fade->delayTime = delay;
    PostToRender(kEffectPriority, std::move(fade));
}

void KYNBaseRenderComponent::FadeIn(float duration, float delay)
{
    if (mBillboardInPipe && mBillboardNode != nullptr)
    {
        FadeNode(mBillboardNode, duration, 0.0f, 1.0f, delay);
    }
    for (NiNode* node : PipeNodes())
    {
        FadeNode(node, duration, 0.0f, mRememberedAlpha, delay);
    }
    // AdvanceFadeIn counts this down. A delay of 2.6 with a fade of 1.0 gives 3.85 seconds, the
    // settling time included.
    mFadeInLeft = delay + duration + kFadeInSettle;
    SetUpImposter();
}

void KYNBaseRenderComponent::FadeOut(float duration)
{
    // Stops the countdown of a fade-in cut short, so that AdvanceFadeIn does not report its end in
    // the middle of the fade-out.
    mFadeInLeft = 0.0f;
    if (mBillboardInPipe && mBillboardNode != nullptr)
    {
        FadeNode(mBillboardNode, duration, 1.0f, 0.0f, 0.0f);
    }
    for (NiNode* node : PipeNodes())
    {
        FadeNode(node, duration, mRememberedAlpha, 0.0f, 0.0f);
    }
}

void KYNBaseRenderComponent::AdvanceFadeIn(float frameTime, float* fade)
{
    if (mFadeInLeft <= 0.0f)
    {
        return;
    }
    mFadeInLeft -= frameTime;
    // Reached once per fade-in, in the frame where the countdown crosses zero; after that the
    // early return above takes over.
    if (mFadeInLeft <= 0.0f && fade != nullptr)
    {
        // No distance gives a negative transparency.
        *fade = -1.0f;
    }
}

void KYNBaseRenderComponent::OnEnterScope()
{
    // Must come before the IsRenderVisible test, which would otherwise fail on this very flag.
    mGhostHidden = false;
    KYNGameObject* owner = GetOwner();
    if (IsRenderVisible())
    {
        mScopeEntered = true;
        if (owner != nullptr && owner->IsCharacter() && owner->GetTimeSinceCreated() < kEnergizeWindowMs)
        {
            GetFlag seen;
            seen.iFlagID = kEnergizeSeenFlag;
            owner->iSendMessage(seen);
            if (!seen.bFlag)
            {
                mEnergizePending = true;
            }
        }
    }
    mInScope = true;
}

void KYNBaseRenderComponent::OnLeaveScope()
{
    mGhostHidden = true;
    // Runs right after the flag is set and does not wait for the next tick, so the fade-out is
    // posted before the object is taken out of the level.
    UpdateVisibility();
    RemoveObjectFromQMLevel();
    mInScope = false;
}

void KYNBaseRenderComponent::PlaceBillboard()
{
    constexpr float kAboveBound = 0.5f;
    const NiBound& bound = mMainNode->GetWorldBound();
    const NiPoint3& at = mMainNode->GetWorldTranslate();
    // Height comes from the bound, but x and z from the model's origin, so a lopsided model does
    // not pull the billboard sideways. A bound centred at y 2 with radius 1.5 puts it at y 4.
    mBillboardNode->SetTranslate(at.x, bound.GetCenter().y + bound.GetRadius() + kAboveBound, at.z);
}

void KYNBaseRenderComponent::UpdateBillboardPosition(uint32_t timeMs)
{
    if (mBillboardNode == nullptr || mMainNode == nullptr)
    {
        return;
    }
    PlaceBillboard();
    mBillboardNode->Update(static_cast<float>(timeMs) * 0.001f);
}

void KYNBaseRenderComponent::UpdateChatBubbleTime(uint32_t timeMs)
{
    if (mChatBubbleShown)
    {
        mChatBubble.UpdateTime(timeMs);
        mChatBubbleShown = mChatBubble.IsActive();
    }
}

void KYNBaseRenderComponent::Run(uint32_t timeMs, float frameTime)
{
    if (mMainNode == nullptr)
    {
        return;
    }
    bool changed = false;
    if ((mFollowsPhysics || mUpdatable) && !mAttached && GetOwner() != nullptr)
    {
        GetPosition position;
        // Writing only a changed position leaves the changed flag down for a resting model, which
        // spares it the node update at the end.
        if (GetOwner()->iSendMessage(position) && !(position.pos == mMainNode->GetTranslate()))
        {
            mMainNode->SetTranslate(position.pos);
            changed = true;
        }
        GetRotation rotation;
        if (GetOwner()->iSendMessage(rotation))
        {
            NiQuaternion current;
            current.FromRotation(mMainNode->GetRotate());
            const NiQuaternion answered(rotation.w, rotation.x, rotation.y, rotation.z);
            if (answered != current)
            {
                mMainNode->SetRotate(answered);
                changed = true;
            }
        }
    }
    mUpdateAccumulator += frameTime;
    if (mUpdateAccumulator >= kVisibilityTick)
    {
        // Takes off one tick and keeps the remainder, so at most one pass runs per frame. A frame
        // of 1 second leaves 0.667, and the following frames catch up.
        mUpdateAccumulator -= kVisibilityTick;
        UpdateVisibility();
        UpdateEffects();
    }
    if (IsRenderVisible())
    {
        if (!mOffscreen && !mAppCulled && mCurrentIconKey != -1)
        {
            UpdateIconState(frameTime);
        }
        if (mBillboardDirty)
        {
            UpdateBillboardContent();
        }
        if (mFollowsPhysics || mUpdatable)
        {
            UpdateBillboardPosition(timeMs);
        }
        UpdateChatBubbleTime(timeMs);
    }
    // The engine stand-in has no selective updates: every node updates alike, so only a moved model needs it.
    if (changed)
    {
        const float seconds = static_cast<float>(timeMs) * 0.001f;
        mMainNode->Update(seconds);
        // The held sub-node keeps its world rotation however the model turns: measured against its parent's
        // world rotation of this frame, not the last one, or a single turn would leave it turned for good.
        if (mLockedSubNode != nullptr && mLockedSubNode->GetParent() != nullptr)
        {
            // The transpose of a rotation is its inverse, so multiplying by the parent's world
            // rotation gives mLockedRotation again. The main node's Update must come first, as it
            // brings the parent's world rotation up to date.
            mLockedSubNode->SetRotate(mLockedSubNode->GetParent()->GetWorldRotate().Transpose() *
                                      mLockedRotation);
            mLockedSubNode->Update(seconds);
        }
    }
}
