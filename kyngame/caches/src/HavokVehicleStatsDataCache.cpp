/*
 * Turns the stats of vehicle modules into changes of physics stats. loadData reads VehicleStatMap
 * into one set of changes per module stat; applyModifierStatsToBase finds the set for each
 * modifier, and applySpecificStatToBase adds change times value to the base stats. Every sum is
 * also reported as a chat line through the interface table.
 */
#include "kyngame/HavokVehicleStatsDataCache.h"

#include "database/KYNDBRowAccessors.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"

#include <sstream>

namespace
{

// A text stream's default number format: six significant digits, the shorter of fixed and exponent notation.
std::u16string NumberText(float value)
{
    std::ostringstream stream;
    stream << value;
    const std::string text = stream.str();
    return std::u16string(text.begin(), text.end());
}

} // namespace

// A null table is allowed: SendChat then uses the process's interface table, fetched anew for each
// line.
HavokVehicleStatsDataCache::HavokVehicleStatsDataCache(const GameDataReader& reader, KYNInterfaceTable* table)
    : mReader(reader), mTable(table)
{
}

HavokVehicleStatsDataCache& HavokVehicleStatsDataCache::Get()
{
    static HavokVehicleStatsDataCache cache;
    return cache;
}

void HavokVehicleStatsDataCache::loadData()
{
    TMapMappedObjects rows;
    mReader.ReadRows(u"VehicleStatMap", u"", GameDataReader::kNoKey, rows);
    for (const auto& row : rows)
    {
        std::u16string moduleStat;
        std::u16string physicsStat;
        float change = 0.0f;
        GetDBValueWString(row.second.get(), u"VehicleStatMap", u"ModuleStat", moduleStat);
        GetDBValueWString(row.second.get(), u"VehicleStatMap", u"HavokStat", physicsStat);
        GetDBValueFloat(row.second.get(), u"VehicleStatMap", u"HavokChangePerModuleStat", change);
        // A row needs both names, since they are the two keys under which the change is stored.
        if (!moduleStat.empty() && !physicsStat.empty())
        {
            // One module stat may act on several physics stats, so its rows gather in one set
            // keyed by physics stat.
            mChanges[moduleStat].SetFloat(physicsStat, change);
        }
    }
}

void HavokVehicleStatsDataCache::applyModifierStatsToBase(
    const std::map<std::u16string, float>& modifierStats, KynNameValue& baseStats)
{
    // Loads on first use; while the table yields no usable row, each call reads it again.
    if (mChanges.empty())
    {
        loadData();
    }
    for (const auto& modifier : modifierStats)
    {
        const auto changes = mChanges.find(modifier.first);
        // A modifier without a mapping changes nothing and sends no chat line.
        if (changes == mChanges.end())
        {
            continue;
        }
        SendChat(modifier.first + u" x " + NumberText(modifier.second) + u" results:");
        applySpecificStatToBase(changes->second, modifier.second, baseStats);
    }
}

void HavokVehicleStatsDataCache::applySpecificStatToBase(const KynNameValue& changes, float value,
                                                         KynNameValue& baseStats)
{
    for (const auto& entry : changes.GetEntries())
    {
        const float change = changes.GetFloat(entry.first);
        // A stat the base does not have yet starts from 0. With old 10, value 4 and change 0.5,
        // raised is 12 and the line ends in "10 + 4 * 0.5 = 12".
        const float old = baseStats.HasKey(entry.first) ? baseStats.GetFloat(entry.first) : 0.0f;
        const float raised = change * value + old;
        SendChat(entry.first + u": " + NumberText(old) + u" + " + NumberText(value) + u" * " +
                 NumberText(change) + u" = " + NumberText(raised));
        // Written back at once, so a later modifier acting on the same physics stat adds to this
        // sum instead of replacing it.
        baseStats.SetFloat(entry.first, raised);
    }
}

void HavokVehicleStatsDataCache::SendChat(const std::u16string& line)
{
    UISendMessage chat("SendChat");
    FillChatLine(chat, line);
    KYNInterfaceTable& table = mTable != nullptr ? *mTable : GetKYNInterfaceTable();
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}
