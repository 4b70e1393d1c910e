#pragma once

#include "gamemessages/GameMsgWrapperBase.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"

#include <cmath>
#include <cstdint>
#include <limits>

// What the mission book's parts share: its tables, the reads of game-data rows, the UI messages and the
// conversions of its numbers.
namespace MissionData
{
constexpr const char16_t* kMissions = u"Missions";
constexpr const char16_t* kMissionText = u"MissionText";
// The tasks a mission shows.
constexpr size_t kShownTasks = 4;
// Places of the audio events in the mission's texts.
constexpr size_t kAudioProgress = 3;
constexpr size_t kAudioCompleted = 4;
constexpr size_t kAudioFailed = 5;
constexpr size_t kAudioEventCount = 7;

// A game message the book built, wrapped for another object without copying it.
class MessageToObject final : public GameMsgWrapperBase
{
public:
    MessageToObject(KYNOBJID target, GameMessageBase& message) : GameMsgWrapperBase(target), mMessage(message) {}
    GameMessageBase& GetGameMessage() override { return mMessage; }
    const GameMessageBase& GetGameMessage() const override { return mMessage; }

private:
    GameMessageBase& mMessage;
};

// The row of a table by its id; none for a negative id, which the game-object interface reads as the first
// row.
inline const TMapTableColumns* Row(KYNInterfaceTable& table, const char16_t* tableName, int32_t id)
{
    if (id < 0)
    {
        return nullptr;
    }
    KYNMsg5001 row;
    row.tableName = tableName;
    row.key = id;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    return row.row;
}

// A row's columns of one table by name, as the translator reads a row's own texts.
inline KynNameValue RowColumns(const TMapTableColumns* row, const char16_t* tableName)
{
    KynNameValue columns;
    if (row == nullptr)
    {
        return columns;
    }
    if (const auto own = row->find(tableName); own != row->end())
    {
        for (const auto& [column, value] : own->second)
        {
            columns.SetValue(column, value);
        }
    }
    return columns;
}

inline void SendUI(KYNInterfaceTable& table, const char* name, GFxValue&& args)
{
    UISendMessage send;
    send.name.SetString(name);
    send.args = std::move(args);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &send, KYN_MSG_SITE);
}

inline const char* UpdateName(const KYNMission& mission)
{
    return mission.IsAchievement() ? "UpdateAchievement" : "UpdateMission";
}

// Toward zero, held inside int32 (NaN as 0): the game data and the clock may hold any float.
inline int32_t TruncateToInt(double value)
{
    if (!(value == value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// A number argument of a UI call truncated toward zero; 0 when the member is no number.
inline int32_t IntArgument(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    return value != nullptr && value->GetType() == GFxValue::VT_Number ? TruncateToInt(value->GetNumber()) : 0;
}

inline int32_t SecondsRoundedUp(float seconds)
{
    return TruncateToInt(std::ceil(static_cast<double>(seconds)));
}
} // namespace MissionData
