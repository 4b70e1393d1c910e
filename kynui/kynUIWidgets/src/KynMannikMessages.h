#pragma once

#include "kynUIWidgets/KynMannik.h"

#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"

// Every avatar message goes to the game objects addressed to the avatar object (id 0 before it has one).
template <typename Message> bool KynMannik::SendToAvatar(Message& message)
{
    message.targetID = mObjectID;
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &message, KYN_MSG_SITE);
}
