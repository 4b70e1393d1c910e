/*
 * Gives the level loaders what they need to know from the rest of the game: whether the editor is
 * active, and single text values from the game data. GameDataText asks through the gameData
 * callback, and ProcessGameData, whose parameters have the same shape, looks the value up in the
 * data cache.
 */
#include "kynresmgr2/ResMgrLevelLoading.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/ScopedDataCacheLock.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelIsQMActiveMsg.h"

// The answer is the return value of the send, not a field of the message.
bool ResMgrLevelLoading::IsEditorActive() const
{
    LevelIsQMActiveMsg editor;
    return table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE);
}

std::string ResMgrLevelLoading::GameDataText(const std::u16string& tableName, const std::u16string& keyColumn,
                                             int32_t key, const std::u16string& column) const
{
    std::string value;
    // An unset callback and a failed lookup both give an empty string; clearing drops text a
    // failed call may have left.
    if (!gameData || !gameData(tableName, keyColumn, key, column, value))
    {
        value.clear();
    }
    return value;
}

bool ResMgrLevelLoading::ProcessGameData(const std::u16string& table, const std::u16string& keyColumn,
                                         int32_t key, const std::u16string& column, std::string& value)
{
    KYNDataCacheService& service = GetKYNDataCacheService();
    // The row stays valid while the lock is held.
    ScopedDataCacheLock hold(service.GetLock());
    const TMapTableColumns* row = nullptr;
    if (!service.GetFirstObject(table, keyColumn, false, key, row) || row == nullptr)
    {
        return false;
    }
    // The value is copied into the caller's string before the lock is released, so nothing refers
    // to the row afterwards.
    return GetDBValueString(row, table.c_str(), column.c_str(), value);
}
