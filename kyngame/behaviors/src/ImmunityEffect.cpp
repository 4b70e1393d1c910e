/*
 * Makes an object immune for a number of seconds and lets it glow meanwhile. The two halves are
 * separate: begin and end post the glow to the renderer, while apply and unapply switch the
 * immunity on the object. Messages go through the interface table given at construction, or the
 * process's own if that is null.
 */
#include "kyngame/ImmunityEffect.h"

#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/SetImmunity.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"

namespace
{
constexpr float kEffectPriority = 0.65f;

KYNInterfaceTable& TableOrProcess(KYNInterfaceTable* table)
{
    return table != nullptr ? *table : GetKYNInterfaceTable();
}

bool SendToGameObjects(KYNInterfaceTable* table, BaseMessage& wrapper)
{
    return TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Looks up the object's render node and posts a message that adds the glow or, with stop set,
// removes it.
void PostGlow(KYNInterfaceTable* table, KYNOBJID objectID, bool stop)
{
    GameMsgWrapper<GetNode> node(objectID);
    SendToGameObjects(table, node);
    // Without a node there is nothing to show; the immunity itself still switches.
    if (node.msg.rnode == nullptr)
    {
        return;
    }
    auto glow = std::make_unique<RenderNodeEffectMsg>();
    glow->node = node.msg.rnode;
    glow->effectType = ImmunityEffect::kGlowEffectType;
    glow->remove = stop;
    // Timing and color matter only for a new glow; a removal carries just the node, the effect
    // type and the remove flag.
    if (!stop)
    {
        glow->effectTime = 1.0f / 7.0f;
        glow->fadeStart = 0.0f;
        glow->fadeEnd = 0.5f;
        glow->color.r = 1.0f;
        glow->color.g = 1.0f;
        glow->color.b = 1.0f;
        glow->color.a = 1.0f;
    }
    // The message is handed over by move, so glow must not be used after this.
    TableOrProcess(table).PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(glow),
                                               KYN_MSG_SITE);
}

} // namespace

ImmunityEffect::ImmunityEffect(KYNOBJID targetID, float seconds, KYNInterfaceTable* table)
    : KYNStatusEffect(targetID, 1, SecondsToMS(seconds), -1, true), mTable(table)
{
}

void ImmunityEffect::begin()
{
    PostGlow(mTable, ownerID, false);
}

// The glow is removed whether the effect ran out or was cut short.
void ImmunityEffect::end(bool)
{
    PostGlow(mTable, ownerID, true);
}

bool ImmunityEffect::SetImmunity(bool immune)
{
    // The leading :: is needed because this method's own name hides the message type.
    GameMsgWrapper<::SetImmunity> immunity(ownerID);
    immunity.msg.immunity = immune;
    return SendToGameObjects(mTable, immunity);
}

bool ImmunityEffect::apply()
{
    return SetImmunity(true);
}

bool ImmunityEffect::unapply()
{
    return SetImmunity(false);
}
