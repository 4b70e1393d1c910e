#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/SetStunned.h"
#include "kyninterface/KYNInterfaceTable.h"

// What the quick build and the choice build both send: to the local player, to other objects and to their
// own object, and the stun that holds a builder still.
namespace BuildComponentRoutes
{
inline KYNOBJID LocalPlayer(KYNInterfaceTable& table)
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

// The answer lands in the caller's own message.
inline bool ToObject(KYNInterfaceTable& table, KYNOBJID objectID, GameMessageBase& message)
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// The owner's own routing takes the messages that the server answers there.
inline void ToOwner(const KYNComponent& component, GameMessageBase& message)
{
    if (component.GetOwner() != nullptr)
    {
        component.GetOwner()->iSendMessage(message);
    }
}

inline KYNOBJID OwnerID(const KYNComponent& component)
{
    return component.GetOwner() != nullptr ? component.GetOwner()->GetObjectID() : 0;
}

// Pushes or pops the builder's hold: no moving, turning, attacking or equipping.
inline void SetBuilderStun(SetStunned& stun, StateChangeType change)
{
    stun.StateChangeType = change;
    stun.bCantMove = true;
    stun.bCantTurn = true;
    stun.bCantAttack = true;
    stun.bCantEquip = true;
}
} // namespace BuildComponentRoutes
