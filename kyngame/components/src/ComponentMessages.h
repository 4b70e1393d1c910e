#pragma once

#include "gamemessages/GameMsgWrapper.h"
#include "kyngame/KYNMsg5001.h"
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

// The game-data row of a table by its id; none for a negative id, which the game-object interface would
// answer with the table's first row.
inline const TMapTableColumns* GameDataRow(KYNInterfaceTable* table, const char16_t* tableName, int32_t id)
{
    if (id < 0)
    {
        return nullptr;
    }
    KYNMsg5001 row;
    row.tableName = tableName;
    row.key = id;
    TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    return row.row;
}
