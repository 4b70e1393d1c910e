/*
 * Switches an object's immunity on and off and shows a glow on its render node meanwhile. begin
 * and end post the glow's start and removal to the render interface, while apply and unapply send
 * the state itself to the object. The two paths are independent, so an object without a node can
 * still become immune.
 */
#include "kyngame/ImmunityEffect.h"

#include "ComponentMessages.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/GetNode.h"
#include "gamemessages/SetImmunity.h"

namespace
{
constexpr float kEffectPriority = 0.65f;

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
    // A removal carries just the node, the effect type and the remove flag; the look matters only
    // at the start.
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
    TableOrProcess(table).PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(glow),
                                               KYN_MSG_SITE);
}
} // namespace

ImmunityEffect::ImmunityEffect(KYNOBJID targetID, float seconds, KYNInterfaceTable* table) : mTable(table)
{
    objectID = targetID;
    repeatCount = 1;
    value = -1;
    // Fractions of a millisecond are cut off: 2.5 seconds become 2500. The unsigned result needs a
    // non-negative duration.
    durationMs = static_cast<uint32_t>(seconds * 1000.0f);
    startTime = 0;
    ownedByComponent = true;
}

void ImmunityEffect::begin()
{
    PostGlow(mTable, objectID, false);
}

void ImmunityEffect::end()
{
    PostGlow(mTable, objectID, true);
}

bool ImmunityEffect::SetImmunity(bool immune)
{
    // The leading :: picks the message type, which the method of the same name would otherwise
    // hide.
    GameMsgWrapper<::SetImmunity> immunity(objectID);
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
