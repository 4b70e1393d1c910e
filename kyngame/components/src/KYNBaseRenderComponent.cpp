#include "kyngame/KYNBaseRenderComponent.h"

#include "ComponentMessages.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/RenderNodeEffectMsg.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/SetVisible.h"

KYNBaseRenderComponent::KYNBaseRenderComponent(KYNInterfaceTable* table) : mTable(table) {}

KYNBaseRenderComponent::~KYNBaseRenderComponent() = default;

void KYNBaseRenderComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const AttachRenderEffect attach;
    static const DetachRenderEffect detach;
    static const SetVisible visible;
    RegisterMessage(attach, &KYNBaseRenderComponent::msgAttachRenderEffect);
    RegisterMessage(detach, &KYNBaseRenderComponent::msgDetachRenderEffect);
    RegisterMessage(visible, &KYNBaseRenderComponent::msgSetVisible);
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

bool KYNBaseRenderComponent::msgSetVisible(GameMessageBase& message)
{
    mHidden = !static_cast<SetVisible&>(message).visible;
    return true;
}

bool KYNBaseRenderComponent::IsShown() const
{
    const bool removedFromWorld = GetOwner() != nullptr && GetOwner()->GetObjectWorldState() == 2;
    return !mHidden && !mBeyondDrawDistance && !mOutOfScope && !removedFromWorld;
}

void KYNBaseRenderComponent::Deliver(const RenderNodeEffectMsg& effect, NiNode* node)
{
    auto copy = std::make_unique<RenderNodeEffectMsg>(effect);
    copy->node = node;
    if (mInRenderPipe)
    {
        TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(copy),
                                                    KYN_MSG_SITE);
    }
    else
    {
        mPendingEffects.push_back(std::move(copy));
    }
}

void KYNBaseRenderComponent::SetInRenderPipe(bool inPipe)
{
    mInRenderPipe = inPipe;
    if (!inPipe)
    {
        return;
    }
    for (auto& effect : mPendingEffects)
    {
        TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(effect),
                                                    KYN_MSG_SITE);
    }
    mPendingEffects.clear();
}

NiNodePtr KYNBaseRenderComponent::AskNode(KYNOBJID objectID) const
{
    GameMsgWrapper<GetNode> node(objectID);
    SendToGameObjects(mTable, node);
    return node.msg.rnode;
}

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
    if (request.args.Size() != 0)
    {
        effect.args = request.args;
    }
    effect.trailOrColorCycleID = static_cast<int32_t>(request.trailOrColorCycleID);
    DeliverToNodes(effect, request.bAffectIcons, request.bAffectEquipment);
    if (request.effectType == 2)
    {
        mRememberedAlpha = request.alpha;
    }
}

void KYNBaseRenderComponent::DoDetachEffect(int32_t effectType, bool affectIcons, bool affectEquipment)
{
    RenderNodeEffectMsg effect;
    effect.effectType = effectType;
    effect.stop = true;
    DeliverToNodes(effect, affectIcons, affectEquipment);
}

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
