/*
 * Passes UI script actions into the game and game events back to the UI. Startup hangs
 * PerformPicoAction on a UI message; a PlayAnimation action is run on its target and its
 * completion is subscribed to, while other actions are packed into a message for the owner.
 * Subscribed messages return through handleNotification, which turns them into a PicoEventOccurred
 * event. mRequested remembers what was subscribed, and mHandlerAdded ties the handler's removal to
 * its registration.
 */
#include "kyngame/components/character/KYNPicoComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kynscript/CommunicateToGameFromGFx.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIDelegate.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/AnimationComplete.h"
#include "gamemessages/SendPicoMessageToServer.h"
#include "kynutil/GFxValue.h"

#include <cstdlib>
#include <memory>
#include <string>

KYNInterfaceTable& KYNPicoComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

void KYNPicoComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    UIAddMessageHandlerMsg add(kActionMessage,
                               UIDelegate(this, &KYNPicoComponent::PerformPicoAction, mUILifetime));
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
    mHandlerAdded = true;
    Activate();
}

void KYNPicoComponent::Shutdown()
{
    KYNComponent::Shutdown();
    // Without the flag, a Shutdown that follows no Startup, or a second one, would post a removal
    // for a handler that is not there.
    if (mHandlerAdded)
    {
        Table().PostInterfaceMessage(
            KYN_INTERFACE_UI, kRemovePriority,
            std::make_unique<UIRemoveMessageHandlerMsg>(
                kActionMessage, UIDelegate(this, &KYNPicoComponent::PerformPicoAction, mUILifetime)),
            KYN_MSG_SITE);
        mHandlerAdded = false;
    }
}

void KYNPicoComponent::PerformPicoAction(const GFxValue& arguments)
{
    const GFxValue* nameValue = arguments.FindMember("messageName");
    const char* name = nameValue != nullptr ? nameValue->GetString() : nullptr;
    const std::string messageName = name != nullptr ? name : "";
    const GFxValue* objectValue = arguments.FindMember("objectID");
    const GFxValue* argsValue = arguments.FindMember("args");
    GFxValue args = argsValue != nullptr ? *argsValue : GFxValue();
    if (messageName == "PlayAnimation")
    {
        const KYNOBJID target = objectValue != nullptr ? GetKYNOBJIDFromGFx(*objectValue) : 0;
        GFxValue unread;
        CommunicateToGameFromGFx(target, messageName.c_str(), args, unread, false, &Table());
        RequestNotification(target, AnimationComplete::kID);
        return;
    }
    if (GetOwner() == nullptr)
    {
        return;
    }
    // The id arrives as decimal text: "42" and "42x" both give 42, and text without a leading
    // number gives 0.
    const char* objectText = objectValue != nullptr ? objectValue->GetString() : nullptr;
    SendPicoMessageToServer send;
    send.receiverID = objectText != nullptr ? std::strtoll(objectText, nullptr, 10) : 0;
    send.strMessageName = messageName;
    send.args = std::move(args);
    GetOwner()->iSendMessage(send);
}

void KYNPicoComponent::RequestNotification(KYNOBJID objectID, int32_t messageID)
{
    // The owner is tested first, so a call without one records nothing and a later call can still
    // subscribe. insert reports false for a pair already present, which keeps repeated animations
    // on one object down to one request.
    if (GetOwner() == nullptr || !mRequested.insert({objectID, messageID}).second)
    {
        return;
    }
    GetOwner()->sendNotificationRequest(
        objectID, messageID, KYNNotificationDelegate::Make(this, &KYNPicoComponent::handleNotification));
}

bool KYNPicoComponent::handleNotification(KYNOBJID objectID, GameMessageBase& message)
{
    // toGFx fills the details below, so a message without that ability is turned away.
    if ((message.flags & GameMessageBase::kHasToGFx) == 0)
    {
        return false;
    }
    UISendMessage event;
    event.name.SetString("PicoEventOccurred");
    event.args.GetOrCreateMember("EventName").SetString(message.getName());
    // Sent as text because a double holds whole numbers exactly only up to 2^53.
    event.args.GetOrCreateMember("objectID").SetInt64AsString(objectID);
    message.toGFx(event.args.GetOrCreateMember("details"));
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &event, KYN_MSG_SITE);
    return true;
}
