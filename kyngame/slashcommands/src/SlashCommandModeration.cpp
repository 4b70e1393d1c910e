/*
 * Sends moderation requests about the property under the player's cursor and dismisses a zone
 * summary picked the same way. The handlers address their message to the picked object, not to the
 * issuer, and a pick of 0 ends them without a chat line. Only the status command prints an answer
 * itself; the log request names the property as the listener for its results.
 */
#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "kynutil/KynFormat.h"

#include "gamemessages/GetPropertyData.h"
#include "gamemessages/PropertyModerationAction.h"
#include "gamemessages/PropertyModerationLogRequest.h"
#include "gamemessages/ZoneSummaryDismissed.h"

#include <algorithm>
#include <array>

namespace
{
// What the moderation commands and the zone summary pick under the cursor.
constexpr int32_t kModerationPickFilter = 0x4000004;
// A separate filter, so dismissing a summary can pick other objects than the moderation commands
// do.
constexpr int32_t kZoneSummaryPickFilter = 0x4000001;
constexpr int32_t kMaxModerationAction = 5;
constexpr int32_t kDefaultLogEntries = 5;
constexpr int32_t kMaxLogEntries = 50;
constexpr size_t kStatusLineLength = 509;

// The text after the second blank of the line: what follows the action word.
std::u16string InfoAfterAction(const std::u16string& line)
{
    const size_t first = line.find(u' ');
    // A missing first blank is passed on as npos, because npos + 1 would wrap to 0 and restart the
    // search. "/x 2 bad house" yields "bad house".
    const size_t second = first == std::u16string::npos ? first : line.find(u' ', first + 1);
    return second == std::u16string::npos ? std::u16string() : line.substr(second + 1);
}
} // namespace

void SlashCommandPropertyModerate(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    if (arguments.empty())
    {
        return;
    }
    const KYNOBJID property = PickObjectUnderCursor(kModerationPickFilter);
    if (property == 0)
    {
        return;
    }
    GameMsgWrapper<PropertyModerationAction> action(property);
    action.msg.characterID = issuer;
    // Out-of-range numbers are moved to the nearest bound, not refused: 9 becomes 5 and -2 becomes
    // 0.
    action.msg.action = std::clamp(SlashCommandReadInt(arguments[0]), 0, kMaxModerationAction);
    action.msg.info = arguments.size() >= 2 ? InfoAfterAction(line) : std::u16string();
    SendToObject(action);
}

void SlashCommandPropertyModerationLog(KYNOBJID, const std::u16string& line)
{
    const std::vector<std::u16string> arguments = SlashCommandArguments(line);
    int32_t count = arguments.empty() ? kDefaultLogEntries : SlashCommandReadInt(arguments[0]);
    // A negative count asks for the log of that many seconds back.
    if (count >= 0)
    {
        // A typed 0 becomes 1, so past this point a count is either 1 to 50 or negative.
        count = std::clamp(count, 1, kMaxLogEntries);
    }
    const KYNOBJID property = PickObjectUnderCursor(kModerationPickFilter);
    if (property == 0)
    {
        return;
    }
    GameMsgWrapper<PropertyModerationLogRequest> request(property);
    request.msg.resultCount = count > 0 ? static_cast<uint32_t>(count) : 0;
    // Exactly one of the two limits is used: 80 asks for 50 entries with date 0, while -3600 asks
    // for count 0 from an hour before now.
    request.msg.startingDate = count > 0 ? 0 : CSlashCommandSystem::Instance().CalendarNow() + count;
    request.msg.resultsListener = property;
    SendToObject(request);
}

void SlashCommandPropertyModerationStatus(KYNOBJID, const std::u16string&)
{
    const KYNOBJID property = PickObjectUnderCursor(kModerationPickFilter);
    if (property == 0)
    {
        return;
    }
    GameMsgWrapper<GetPropertyData> data(property);
    if (!SendToObject(data))
    {
        return;
    }
    // The zeroed extra unit keeps a cut status text terminated.
    std::array<char16_t, kStatusLineLength + 1> text{};
    KynSnprintf(text.data(), kStatusLineLength, u"%d: %s", data.msg.data.moderationStatus,
                data.msg.data.moderationText.c_str());
    PrintChatText(text.data());
}

void SlashCommandDismissZoneSummary(KYNOBJID, const std::u16string&)
{
    const KYNOBJID picked = PickObjectUnderCursor(kZoneSummaryPickFilter);
    if (picked == 0)
    {
        return;
    }
    GameMsgWrapper<ZoneSummaryDismissed> dismissed(picked);
    SendToObject(dismissed);
}
