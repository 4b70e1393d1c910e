/*
 * Makes an object visible and starts its fade up when the timer fires, looking the node up by
 * object ID at that moment.
 */
#include "kyngame/components/rendering/RebuildEffectTimer.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/GetNode.h"
#include "gamemessages/SetVisible.h"

RebuildEffectTimer::RebuildEffectTimer(KYNOBJID objectID, float effectTime, KYNInterfaceTable* table)
    : mObjectID(objectID), mEffectTime(effectTime), mTable(table)
{
}

int32_t RebuildEffectTimer::timerCall()
{
    GameMsgWrapper<GetNode> node(mObjectID);
    SendToGameObjects(mTable, node);
    // No node came back, so there is nothing to fade and the visibility stays as it is.
    if (node.msg.rnode == nullptr)
    {
        return 1;
    }
    GameMsgWrapper<SetVisible> visible(mObjectID);
    visible.msg.visible = true;
    // Shown without a fade of its own, as the render effect posted below does the fading over
    // mEffectTime.
    visible.msg.fadeTime = 0.0f;
    SendToGameObjects(mTable, visible);
    auto fadeUp = std::make_unique<RenderNodeEffectMsg>();
    fadeUp->node = node.msg.rnode;
    fadeUp->effectType = kFadeUpEffectType;
    fadeUp->effectTime = mEffectTime;
    TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, 0.65f, std::move(fadeUp), KYN_MSG_SITE);
    return 1;
}
