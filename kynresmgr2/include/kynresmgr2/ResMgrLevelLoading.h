#pragma once

#include <functional>
#include <string>

class KYNInterfaceTable;
class LevelHandOverList;
class ResMgrFileSource;

// What the zone, scene and terrain file loaders share with the resource manager: its table, its hand-over
// list of level messages, its file source and the game data. Everything here may be used
// from the loading thread except the table, which the loaders use there only to ask whether the world editor
// is on.
struct ResMgrLevelLoading
{
    // One text cell of the first row of a game-data table by key; false without a row or a value.
    using GameData = std::function<bool(const std::u16string& table, const std::u16string& keyColumn,
                                        int32_t key, const std::u16string& column, std::string& value)>;

    std::function<KYNInterfaceTable&()> table;
    LevelHandOverList* handOver = nullptr;
    const ResMgrFileSource* files = nullptr;
    GameData gameData;

    // The level interface's answer, which it gives from any thread.
    bool IsEditorActive() const;
    // Empty without a row or a value.
    std::string GameDataText(const std::u16string& tableName, const std::u16string& keyColumn, int32_t key,
                             const std::u16string& column) const;
    // The process's game-data cache, under its lock.
    static bool ProcessGameData(const std::u16string& table, const std::u16string& keyColumn, int32_t key,
                                const std::u16string& column, std::string& value);
};
