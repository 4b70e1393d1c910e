/*
 * Turns attach, detach and visibility messages for a game object into effect messages posted to
 * the render interface. Until msgShaderRenderMsgApplied confirms the model, attached and detached
 * effects wait in mPendingEffects; HandleBeingAddedToRenderPipe then hides the nodes, releases the
 * waiting effects and adds the shadow. Run copies the owner's position and rotation to the main
 * node and, about three times a second, lets UpdateVisibility and UpdateEffects act on flags set
 * earlier. RemoveObjectFromRenderPipe withdraws the nodes and resets the confirmation, so that
 * later effects wait again.
 */
#include "kyngame/KYNBaseRenderComponent.h"

#include "ComponentMessages.h"
#include "kyngame/BBBMsg2003.h"
#include "kyngame/CameraGetTransformMsg.h"
#include "kyngame/CameraMsg3020.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetOverridePickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "gamemessages/VisibilityChanged.h"
#include "kynlevel/KYNLevel.h"

#include <algorithm>
#include <cmath>

KYNBaseRenderComponent::KYNBaseRenderComponent(KYNInterfaceTable* table) : mTable(table) {}

KYNBaseRenderComponent::~KYNBaseRenderComponent() = default;

// The message prototypes are function statics: built on the first call, shared by all later ones
// and alive until the program ends, so a registration may go on referring to them.
void KYNBaseRenderComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const AttachRenderEffect attach;
    static const DetachRenderEffect detach;
    static const SetVisible visible;
    RegisterMessage(attach, &KYNBaseRenderComponent::msgAttachRenderEffect);
    RegisterMessage(detach, &KYNBaseRenderComponent::msgDetachRenderEffect);
    RegisterMessage(visible, &KYNBaseRenderComponent::msgSetVisible);
    static const ShaderRenderMsgApplied applied;
    RegisterMessage(applied, &KYNBaseRenderComponent::msgShaderRenderMsgApplied);
}

bool KYNBaseRenderComponent::msgAttachRenderEffect(GameMessageBase& message)
{
    DoAttachEffect(static_cast<AttachRenderEffect&>(message));
    return true;
}

bool KYNBaseRenderComponent::msgDetachRenderEffect(GameMessageBase& message)
{
    const auto& detach = static_cast<DetachRenderEffect&>(message);
    DoDetachEffect(detach.effectType, detach.bAffectIcons, detach.bAffectEquipment);
    return true;
}

// Acts only on a real change, so repeating a request does not restart a fade. UpdateVisibility
// runs at once; if the model is not confirmed yet it returns early, and both the flag and the fade
// time wait for a later tick.
bool KYNBaseRenderComponent::msgSetVisible(GameMessageBase& message)
{
    const auto& set = static_cast<SetVisible&>(message);
    if (!set.visible != mManuallyHidden)
    {
        mManuallyHidden = !set.visible;
        mOneShotFadeTime = set.fadeTime;
        UpdateVisibility();
    }
    return true;
}

// Each reason to hide has its own flag, so clearing one does not reveal an object that another
// still hides. World state 2 counts as being in an inventory; without an owner that reason does
// not apply.
bool KYNBaseRenderComponent::IsRenderVisible() const
{
    const bool inInventory = GetOwner() != nullptr && GetOwner()->GetObjectWorldState() == 2;
    return !mManuallyHidden && !mGhostHidden && !mCullingHidden && !inInventory;
}

// Sets mPickable as well as returning the list type, so a call changes state. QM mode, UI objects
// and the local player are settled first; otherwise the owner's claim may give way to build mode
// or to an override. A claim of 7 with priority 0.6, for instance, skips the build query and goes
// on to GetOverridePickType, whose answer wins if there is one.
int32_t KYNBaseRenderComponent::GetObjectPickListType()
{
    constexpr int32_t kGeneric = 0;
    constexpr int32_t kEnemy = 7;
    constexpr int32_t kBuildMode = 10;
    constexpr int32_t kInteractive = 14;
    constexpr int32_t kReportingOnly = 20;
    constexpr int32_t kOther = 22;
    constexpr float kBuildModePriority = 0.45f;
    if (KYNLevel::IsQMActive())
    {
        mPickType = kGeneric;
        mPickable = true;
        return kGeneric;
    }
    if (mUIObject)
    {
        mPickable = true;
        return kInteractive;
    }
    KYNGameObject* owner = GetOwner();
    if (owner != nullptr && owner->IsLocalPlayer())
    {
        mPickable = false;
        return -1;
    }
    GetPriorityPickListType claimed;
    claimed.ePickType = -1;
    if (owner != nullptr)
    {
        owner->iSendMessage(claimed);
    }
    int32_t type = claimed.ePickType;
    if (claimed.fCurrentPickTypePriority < kBuildModePriority)
    {
        BBBMsg2003 building;
        TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_BBB, &building, KYN_MSG_SITE);
        if (building.field1)
        {
            type = kBuildMode;
        }
    }
    // Build mode's 10 does not match here, so an override can replace only a missing claim or an
    // enemy.
    if ((type == -1 || type == kEnemy) && owner != nullptr)
    {
        GetOverridePickType overridden;
        if (owner->iSendMessage(overridden) > 0)
        {
            type = overridden.ePickType;
        }
    }
    // Must be taken before -1 is replaced below: the object is then reported as 20 but stays
    // unpickable, unless the flash texture turns it into 22.
    mPickable = type != -1;
    if (type == -1)
    {
        type = kReportingOnly;
        if (mHasInteractiveFlashTexture)
        {
            mPickable = true;
            type = kOther;
        }
    }
    return type;
}

// The caller keeps the last value in fade. An effect goes out only when the new value differs from
// it by more than a tiny margin, so a camera at rest posts nothing.
void KYNBaseRenderComponent::DoCameraProximityFade(float* fade)
{
    if (fade == nullptr || mMainNode == nullptr)
    {
        return;
    }
    // Only the camera that follows a target answers; the others leave the object as it is.
    CameraMsg3020 limit;
    limit.cameraID = BaseCameraMessage::kActiveCamera;
    if (!TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_CAMERA, &limit, KYN_MSG_SITE))
    {
        return;
    }
    const bool local = GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
    const float nearDistance = local ? 1.25f : 2.75f;
    const float farDistance = local ? 5.5f : 15.0f;
    // Measured from about head height, so that a camera looking over the object's shoulder counts as near.
    NiPoint3 reference = mMainNode->GetTranslate();
    reference.y += 3.5f;
    CameraGetTransformMsg camera;
    camera.cameraID = BaseCameraMessage::kActiveCamera;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE);
    float squared = (camera.transform.m_Translate - reference).SqrLength();
    // Both sides are squared distances. Beyond the limit the far distance stands in for the real
    // one, and because the comparisons below are strict, value then stays at 1.
    if (squared > limit.field1)
    {
        squared = farDistance * farDistance;
    }
    float value = 1.0f;
    if (squared < nearDistance * nearDistance)
    {
        value = 0.0f;
    }
    else if (squared < farDistance * farDistance)
    {
        // Falls linearly from 0.9 just inside the far distance and reaches 0 a little before the
        // near one. For the local player at 3.375 units: 0.9 - (5.5 - 3.375) / 4.25 = 0.4. At 1.5
        // units the term is negative and is held at 0.
        value = std::max(0.0f, 0.9f - (farDistance - std::sqrt(squared)) / (farDistance - nearDistance));
    }
    if (std::fabs(value - *fade) > 0.00001f)
    {
        *fade = value;
        AttachRenderEffect transparency;
        transparency.effectType = 2;
        transparency.alpha = value;
        DoAttachEffect(transparency);
    }
}

// Every target needs its own copy, since the node differs and posting gives the message away. The
// gate is this component's own model, even when the node belongs to an icon or an equipped item.
void KYNBaseRenderComponent::Deliver(const RenderNodeEffectMsg& effect, NiNode* node)
{
    auto copy = std::make_unique<RenderNodeEffectMsg>(effect);
    copy->node = node;
    // Until the render interface has confirmed the model, its nodes are not effect targets yet.
    if (mShaderApplied)
    {
        PostToRender(kEffectPriority, std::move(copy));
    }
    else
    {
        mPendingEffects.push_back(std::move(copy));
    }
}

void KYNBaseRenderComponent::PostToRender(float priority, std::unique_ptr<BaseMessage> message)
{
    TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, priority, std::move(message),
                                                KYN_MSG_SITE);
}

// Without a main node the result is empty outside list mode, and the callers' loops do nothing.
// The pointers are borrowed, so use them only while the component still holds the nodes.
std::vector<NiNode*> KYNBaseRenderComponent::PipeNodes() const
{
    std::vector<NiNode*> nodes;
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        for (const NiNodePtr& piece : mNodeList)
        {
            nodes.push_back(piece);
        }
    }
    else if (mMainNode != nullptr)
    {
        nodes.push_back(mMainNode);
    }
    return nodes;
}

// Only stores the settings; the shadow itself is attached when the model is next confirmed.
// RemoveObjectFromRenderPipe picks 12 or 13 from the same flags, so they must not change while a
// shadow is attached.
void KYNBaseRenderComponent::SetShadow(bool casts, bool cheap, float distance, bool terrainOnly)
{
    mCastsShadow = casts;
    mCheapShadow = cheap;
    mShadowDistance = distance;
    mShadowOnTerrainOnly = terrainOnly;
}

bool KYNBaseRenderComponent::msgShaderRenderMsgApplied(GameMessageBase& message)
{
    mShaderApplied = static_cast<ShaderRenderMsgApplied&>(message).success;
    if (!mShaderApplied)
    {
        return true;
    }
    // In list mode each piece is confirmed by itself: with three submitted, the first two
    // confirmations only raise the count and the third starts the model.
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        ++mPiecesConfirmed;
        if (mPiecesConfirmed == mPiecesSubmitted)
        {
            HandleBeingAddedToRenderPipe();
        }
    }
    else
    {
        HandleBeingAddedToRenderPipe();
    }
    return true;
}

// Posts past mPendingEffects, so callers must wait until the model is confirmed. With a duration
// below the threshold, the main node's culling follows the end value at once: 0 hides it, 1 shows
// it. A longer fade leaves the culling flag untouched here.
void KYNBaseRenderComponent::FadeNode(NiNode* node, float duration, float from, float to, float delay)
{
    constexpr float kInstant = 0.000001f;
    if (mMainNode != nullptr && duration < kInstant)
    {
        mMainNode->SetAppCulled(to < kInstant);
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

// Begins with an instant fade to 0, which also culls the main node, so the model does not show
// before UpdateVisibility has worked out its state.
void KYNBaseRenderComponent::HandleBeingAddedToRenderPipe()
{
    for (NiNode* node : PipeNodes())
    {
        FadeNode(node, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Back to front: the newest request reaches the render interface first.
    for (auto effect = mPendingEffects.rbegin(); effect != mPendingEffects.rend(); ++effect)
    {
        PostToRender(kEffectPriority, std::move(*effect));
    }
    // The entries were moved from and are null by now; left in place, they would be posted as null
    // messages at the next confirmation.
    mPendingEffects.clear();
    if (mCastsShadow)
    {
        auto shadow = std::make_unique<RenderNodeEffectMsg>();
        shadow->node = mMainNode;
        if (mCheapShadow)
        {
            shadow->effectType = 12;
            shadow->fadeStart = mShadowDistance;
        }
        else
        {
            shadow->effectType = 13;
            shadow->projectedTextureFilename = u"textures/mannik/dropshadow.dds";
            shadow->projectorOffset.m_Rotate = NiMatrix3(
                NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(-1.0f, 0.0f, 0.0f));
            shadow->projectorOffset.m_Translate = NiPoint3(0.0f, 10.0f, 0.0f);
            shadow->projectorOffset.m_fScale = 1.0f;
            shadow->projectorFrustum = NiFrustum(-3.2f, 3.2f, 3.2f, -3.2f, 0.3f, 50.0f, true);
            shadow->projectionAttachToNodePos = true;
            shadow->projectionAttachToNodeRot = true;
            shadow->projectOnTerrainOnly = mShadowOnTerrainOnly;
        }
        PostToRender(kEffectPriority, std::move(shadow));
    }
    // A full accumulator makes the next Run call UpdateVisibility and UpdateEffects straight away
    // instead of up to a third of a second later.
    mUpdateAccumulator = 0.333f;
}

// mInRenderPipe is cleared before anything is posted, so a repeated call sends no second removal.
// The shadow's removal is posted ahead of the removal of the node it hangs on.
void KYNBaseRenderComponent::RemoveObjectFromRenderPipe()
{
    if (mMainNode == nullptr || !mInRenderPipe)
    {
        return;
    }
    mInRenderPipe = false;
    if (mCastsShadow)
    {
        auto shadow = std::make_unique<RenderNodeEffectMsg>();
        shadow->effectType = mCheapShadow ? 12 : 13;
        shadow->node = mMainNode;
        shadow->remove = true;
        PostToRender(kEffectPriority, std::move(shadow));
    }
    for (NiNode* node : PipeNodes())
    {
        auto removal = std::make_unique<RenderRemoveObjectMsg>();
        removal->node = node;
        PostToRender(1.0f, std::move(removal));
    }
    // The count has to restart along with the flag, because the confirmation handler tests it for
    // equality with mPiecesSubmitted and would miss the mark if it went on from the old total.
    mShaderApplied = false;
    mPiecesConfirmed = 0;
}

// Sends the question to the object with this id and returns the node left in the message. The
// result can be null, so test it before using it as a target.
NiNodePtr KYNBaseRenderComponent::AskNode(KYNOBJID objectID) const
{
    GameMsgWrapper<GetNode> node(objectID);
    SendToGameObjects(mTable, node);
    return node.msg.rnode;
}

// Icons and equipment are looked up anew on each call, so an item put on later does not receive an
// effect delivered earlier, and a detach reaches only what is worn at that moment.
void KYNBaseRenderComponent::DeliverToNodes(const RenderNodeEffectMsg& effect, bool affectIcons,
                                            bool affectEquipment)
{
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        for (const NiNodePtr& node : mNodeList)
        {
            Deliver(effect, node);
        }
    }
    else
    {
        Deliver(effect, mMainNode);
    }
    if (affectIcons && mOverheadIconID != 0)
    {
        if (NiNodePtr icon = AskNode(mOverheadIconID))
        {
            Deliver(effect, icon);
        }
    }
    if (affectEquipment && GetOwner() != nullptr)
    {
        GetEquippedItems equipped;
        if (GetOwner()->iSendMessage(equipped) > 0)
        {
            for (const auto& entry : equipped.equippedList)
            {
                if (NiNodePtr item = AskNode(entry.second.id))
                {
                    Deliver(effect, item);
                }
            }
        }
    }
}

void KYNBaseRenderComponent::DoAttachEffect(const AttachRenderEffect& request)
{
    RenderNodeEffectMsg effect;
    effect.effectType = request.effectType;
    effect.effectTime = request.effectTime;
    effect.fadeStart = request.fadeStart;
    effect.fadeEnd = request.fadeEnd;
    effect.delayTime = request.delayTime;
    effect.alpha = request.alpha;
    effect.delta_darken = request.delta_darken;
    effect.delta_lighten = request.delta_lighten;
    effect.color = request.color;
    effect.shaderID = request.shaderID;
    effect.projectorOffset = request.projectorOffset;
    effect.projectorFrustum = request.projectorFrustum;
    effect.projectedTextureFilename = request.projectedTextureFilename;
    effect.projectionAttachToNodePos = request.projectionAttachToNodePos;
    effect.projectionAttachToNodeRot = request.projectionAttachToNodeRot;
    // An empty argument list leaves the effect message's own default in place.
    if (request.args.Size() != 0)
    {
        effect.args = request.args;
    }
    effect.trailOrColorCycleID = static_cast<int32_t>(request.trailOrColorCycleID);
    DeliverToNodes(effect, request.bAffectIcons, request.bAffectEquipment);
    // Only effect 2 changes the lasting alpha. After a request with 0.4, FadeOut starts from 0.4
    // and FadeIn ends there, so hiding and showing the object keeps its transparency.
    if (request.effectType == 2)
    {
        mRememberedAlpha = request.alpha;
    }
}

void KYNBaseRenderComponent::DoDetachEffect(int32_t effectType, bool affectIcons, bool affectEquipment)
{
    RenderNodeEffectMsg effect;
    effect.effectType = effectType;
    effect.remove = true;
    DeliverToNodes(effect, affectIcons, affectEquipment);
}

// Leaves out icons and equipment, as do the matching DoDetachEffect calls in UpdateEffects; both
// sides must agree or the effect would stay on some nodes. The alpha of 5 does not reach
// mRememberedAlpha, since the type is not 2.
void KYNBaseRenderComponent::AttachProximityEffect()
{
    AttachRenderEffect glow;
    glow.effectType = 9;
    glow.effectTime = 0.5f;
    glow.delayTime = 0.5f;
    glow.color.r = 1.0f;
    glow.color.g = 1.0f;
    glow.color.b = 1.0f;
    glow.color.a = 0.5f;
    glow.alpha = 5.0f;
    glow.fadeStart = 10.0f;
    glow.fadeEnd = 40.0f;
    glow.bAffectIcons = false;
    glow.bAffectEquipment = false;
    DoAttachEffect(glow);
}

// mGlintAttached records what was last sent, so the effect is attached or detached only at the
// moment of change and not on every tick.
void KYNBaseRenderComponent::UpdateEffects()
{
    constexpr int32_t kGlint = 9;
    if (mMainNode == nullptr || GetOwner() == nullptr || !mShaderApplied ||
        mMainNode->GetRenderRecord() == nullptr)
    {
        return;
    }
    if (!mGlintWanted)
    {
        if (mGlintAttached)
        {
            DoDetachEffect(kGlint, false, false);
            mGlintAttached = false;
        }
        return;
    }
    KYNMsg5004 local;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    GameMsgWrapper<GetPosition> position(local.localCharacterID);
    SendToGameObjects(mTable, position);
    // The bounding radius is taken off, so large models react from farther away: a node 30 units
    // off with a radius of 5 counts as 25. Within the radius the result is negative.
    const float distance =
        position.msg.pos.Distance(mMainNode->GetWorldTranslate()) - mMainNode->GetWorldBound().GetRadius();
    if (distance < kGlintDistance && !mGlintAttached)
    {
        AttachProximityEffect();
        mGlintAttached = true;
    }
    else if (distance >= kGlintDistance && mGlintAttached)
    {
        DoDetachEffect(kGlint, false, false);
        mGlintAttached = false;
    }
}

// The early return touches neither mLastVisible nor the one-shot time, so a change asked for
// before the model is confirmed is still carried out by a later call.
void KYNBaseRenderComponent::UpdateVisibility()
{
    if (mMainNode == nullptr || GetOwner() == nullptr || !mShaderApplied)
    {
        return;
    }
    float fadeTime = mFadeInTime;
    // A negative time means that none was requested, and mFadeInTime then serves for both
    // directions. The request is used up before the comparison below: a fade time sent while
    // another flag still hides the object is dropped and not kept for the later reveal.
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
    else
    {
        FadeIn(fadeTime, 0.0f);
    }
    // Stored before the owner is told, so a handler that leads back into this method finds nothing
    // changed and starts no second fade.
    mLastVisible = IsRenderVisible();
    VisibilityChanged changed;
    changed.isVisible = mLastVisible;
    GetOwner()->iSendMessage(changed);
}

void KYNBaseRenderComponent::FadeIn(float duration, float delay)
{
    for (NiNode* node : PipeNodes())
    {
        FadeNode(node, duration, 0.0f, mRememberedAlpha, delay);
    }
}

void KYNBaseRenderComponent::FadeOut(float duration)
{
    for (NiNode* node : PipeNodes())
    {
        FadeNode(node, duration, mRememberedAlpha, 0.0f, 0.0f);
    }
}

// The owner's transform is followed only while the model is not attached, and written only when it
// differs, so a model at rest skips the node update at the end.
void KYNBaseRenderComponent::Run(uint32_t timeMs, float frameTime)
{
    constexpr float kVisibilityTick = 0.333f;
    if (mMainNode == nullptr)
    {
        return;
    }
    bool changed = false;
    if ((mFollowsPhysics || mUpdatable) && !mAttached && GetOwner() != nullptr)
    {
        GetPosition position;
        if (GetOwner()->iSendMessage(position) > 0 && !(position.pos == mMainNode->GetTranslate()))
        {
            mMainNode->SetTranslate(position.pos);
            changed = true;
        }
        GetRotation rotation;
        if (GetOwner()->iSendMessage(rotation) > 0)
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
    // The remainder is carried over: 0.30 plus a frame of 0.05 ticks and leaves 0.017. One call
    // runs at most one tick, so after a frame of 1.0 the following calls catch up.
    if (mUpdateAccumulator >= kVisibilityTick)
    {
        mUpdateAccumulator -= kVisibilityTick;
        UpdateVisibility();
        UpdateEffects();
    }
    // The engine stand-in updates every node alike, so only a moved model needs it.
    if (changed)
    {
        mMainNode->Update(static_cast<float>(timeMs) * 0.001f);
    }
}
