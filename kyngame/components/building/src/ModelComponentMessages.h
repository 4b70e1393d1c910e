#pragma once

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/GameMessageBase.h"

// How the module, assembly and player-model components reach objects: a message the sender keeps, carried
// to any object through the game-object interface, so that the answer lands in the sender's copy.
namespace ModelComponentMessages
{
inline bool ToObject(KYNInterfaceTable& table, KYNOBJID target, GameMessageBase& message)
{
    BorrowedMessageWrapper wrapper(target, message);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Handed to the owner's own components (its iSendMessage); false without an owner or without an answer.
inline bool ToOwner(KYNGameObject* owner, GameMessageBase& message)
{
    return owner != nullptr && owner->iSendMessage(message) > 0;
}

inline KYNOBJID OwnerID(const KYNGameObject* owner)
{
    return owner != nullptr ? owner->GetObjectID() : 0;
}

inline ZIM OwnerTemplate(const KYNGameObject* owner)
{
    return owner != nullptr ? owner->GetTemplateID() : -1;
}
} // namespace ModelComponentMessages
