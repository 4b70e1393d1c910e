/*
 * Small helpers that find the interface table, send a message through it and prepare two messages.
 * SendCinematicState builds its message and passes it on through Send, whereas FillStun just fills
 * a message that the caller then sends.
 */
#include "kyngame/components/activities/KYNRocketComponentCommon.h"

#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/SetStunned.h"
#include "kynui/UISendMessage.h"

namespace RocketMessages
{
KYNInterfaceTable& TableOf(KYNInterfaceTable* table, const KYNGameObject* owner)
{
    return ComponentTable(table, owner);
}

// The message goes by reference, so a caller can read what a receiver wrote into it.
bool Send(KYNInterfaceTable& table, int32_t interfaceID, BaseMessage& message)
{
    return table.SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

void SendCinematicState(KYNInterfaceTable& table, const char* name)
{
    UISendMessage state(name);
    state.args.GetOrCreateMember("state").SetString("cinematic");
    Send(table, KYN_INTERFACE_UI, state);
}

// A push and its pop differ in StateChangeType alone; the set of blocked actions is the same, so
// the pop names exactly what the push took away.
void FillStun(SetStunned& stun, bool push)
{
    stun.StateChangeType = push ? StateChangeType::PUSH : StateChangeType::POP;
    stun.bCantMove = true;
    stun.bCantTurn = true;
    stun.bCantAttack = true;
    stun.bCantEquip = true;
    stun.bCantInteract = true;
    stun.bIgnoreImmunity = true;
}
} // namespace RocketMessages
