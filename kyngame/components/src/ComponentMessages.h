#pragma once

#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"

// Callbacks and effects reach objects through the game-object interface; null table: the process's table.
inline KYNInterfaceTable& TableOrProcess(KYNInterfaceTable* table)
{
    return table != nullptr ? *table : GetKYNInterfaceTable();
}

inline bool SendToGameObjects(KYNInterfaceTable* table, BaseMessage& wrapper)
{
    return TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}
