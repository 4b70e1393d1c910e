#pragma once

#include "database/KYNDBRowAccessors.h"
#include "database/TMapMappedObjects.h"
#include "gamemessages/GameIds.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <memory>

// The game data the inventory decides by: a template's component rows as the game-object interface gives
// them.
namespace InventoryData
{
using Row = std::shared_ptr<const TMapTableColumns>;

// The template's row of one component table; none when the template or the row is missing.
inline Row ComponentRow(KYNInterfaceTable& table, ZIM templateID, const char16_t* tableName)
{
    KYNGetTemplateComponentDataMsg rows;
    rows.templateID = templateID;
    rows.tableName = tableName;
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE) || rows.rows.empty())
    {
        return nullptr;
    }
    return rows.rows.begin()->second;
}

inline Row ItemComponentRow(KYNInterfaceTable& table, ZIM templateID)
{
    return ComponentRow(table, templateID, u"ItemComponent");
}
} // namespace InventoryData
