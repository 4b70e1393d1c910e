#pragma once

#include "kyngame/GameDataReader.h"
#include "kyngame/DataCacheBase.h"
#include "kynutil/KynNameValue.h"

#include <map>
#include <string>

class KYNInterfaceTable;

// Turns the summed stats of a built vehicle's modules into raised physics tuning values, from the table of
// how much one point of each module stat adds to each physics stat; every step is written to the chat.
class HavokVehicleStatsDataCache : public DataCacheBase
{
public:
    // Null table: the process's table, whose UI interface shows the chat lines.
    explicit HavokVehicleStatsDataCache(const GameDataReader& reader = GameDataReader(),
                                        KYNInterfaceTable* table = nullptr);

    static HavokVehicleStatsDataCache& Get();

    void loadData();
    void applyModifierStatsToBase(const std::map<std::u16string, float>& modifierStats,
                                  KynNameValue& baseStats);
    void applySpecificStatToBase(const KynNameValue& changes, float value, KynNameValue& baseStats);
    void ClearCache() override { mChanges.clear(); }

private:
    void SendChat(const std::u16string& line);

    const GameDataReader mReader;
    KYNInterfaceTable* mTable;
    std::map<std::u16string, KynNameValue> mChanges;
};
