#pragma once

#include "database/KYNDBRowAccessors.h"
#include "kyngame/components/shared/ComponentMessages.h"

// A float of the WorldConfig row asked through the component's own table (the world helper's
// GetWorldConfigValue asks the process's); the default when the row or the column is missing.
inline float WorldConfigValue(KYNInterfaceTable& table, const char16_t* column, float defaultValue)
{
    KYNMsg5001 query;
    query.tableName = u"WorldConfig";
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE) || query.row == nullptr)
    {
        return defaultValue;
    }
    float value = defaultValue;
    GetDBValueFloat(query.row, u"WorldConfig", column, value);
    return value;
}
