/*
 * Turns leaderboard results and zone data into arguments for the UI. A result message carries a
 * flat name-value set; its fields are fetched by keys such as "Result[0].Row[2].name", converted
 * to text or numbers, and laid out cell by cell in one array that the UI matches to the column
 * labels. infoType decides between a single placement, a plain ranking and a personal table, the
 * last of which also triggers a random hint. The zone summary works the same way, but gathers its
 * data by sending query messages whose fields are then read back. Arguments are built completely,
 * then moved into SendUIMessage as the last step.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynui/UISetLeaderboard.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/SendActivitySummaryLeaderboardData.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWallClock.h"
#include "kynutil/LocaleTranslator.h"

#include <clocale>
#include <ctime>
#include <locale.h>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kSecondsPerDay = 86400;
// Longest text in characters; the date buffer adds one for the terminating zero.
constexpr size_t kLineLength = 255;
constexpr int32_t kPersonalTable = 7;

// ResultKey(0, 2, "score") gives "Result[0].Row[2].score". Columns are spelled per table: the
// rankings ask for "score", the personal table for "Score".
std::u16string ResultKey(uint32_t result, uint32_t row, const char* column)
{
    return UTF8ToWString("Result[" + std::to_string(result) + "].Row[" + std::to_string(row) + "]." + column);
}

std::u16string RowCountKey(uint32_t result)
{
    return UTF8ToWString("Result[" + std::to_string(result) + "].RowCount");
}

std::u16string Localised(const char16_t* key)
{
    return GetKYNTranslator().Translate(key);
}

// A number of the server's as a whole number, its fraction dropped; beyond the 32-bit range it saturates.
int32_t Truncated(double value)
{
    // Written as a negated comparison so that NaN, for which every ordering test is false, also
    // lands here; the inner test then gives 0 for NaN and INT32_MIN for the rest. Casting either
    // directly would be undefined.
    if (!(value > -2147483648.0))
    {
        return value != value ? 0 : INT32_MIN;
    }
    // The cast drops the fraction towards zero: 12.9 becomes 12 and -12.9 becomes -12.
    return value < 2147483647.0 ? static_cast<int32_t>(value) : INT32_MAX;
}

// "%c" of the C locale in UTC ("Thu Jan  1 00:00:00 1970"); empty for a time the calendar cannot hold.
std::string UtcDateText(int64_t seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fails when the year does not fit in the tm structure, which a 64-bit count of
    // seconds can bring about.
    if (::gmtime_r(&when, &utc) == nullptr)
    {
        return {};
    }
    // Created on the first call and kept for the life of the process, so the date format does not
    // depend on the locale the program has set.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char text[kLineLength + 1] = {};
    // strftime_l returns 0 when the text does not fit, and the buffer's contents are then
    // unspecified, so they must not be used.
    if (cLocale == static_cast<locale_t>(nullptr) ||
        ::strftime_l(text, sizeof(text), "%c", &utc, cLocale) == 0)
    {
        return {};
    }
    return text;
}

// A column of object ids, held as 32-bit or 64-bit numbers by the game data; 0 when missing.
int64_t WholeNumber(const TMapTableColumns* row, const char16_t* table, const char16_t* column)
{
    int32_t narrow = 0;
    // The 32-bit read comes first and its value is widened with its sign; the 64-bit read runs
    // when the first one reports failure.
    if (GetDBValueInt32(row, table, column, narrow))
    {
        return narrow;
    }
    int64_t wide = 0;
    GetDBValueInt64(row, table, column, wide);
    return wide;
}

// Saturating subtraction, because the times may be far apart enough to overflow. With now = 100
// and then = INT64_MIN the true difference is too large, and since now is the later one the result
// is INT64_MAX.
int64_t SecondsBetween(int64_t now, int64_t then)
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(now, then, &difference))
    {
        return now < then ? INT64_MIN : INT64_MAX;
    }
    return difference;
}

// The labels and widths of a table's columns, in their order.
class LeaderboardColumns
{
public:
    // Members are looked up each time: adding one may move the others.
    explicit LeaderboardColumns(GFxValue& args) : mArgs(args) {}
    // Label and width go in under the same index, which keeps the two arrays in step. The order of
    // the calls must match the order in which a row's cells are appended.
    void Add(const std::u16string& label, int32_t width)
    {
        mArgs.GetOrCreateMember("tableLabels").GetOrCreateElement(mCount).SetStringW(label.c_str());
        mArgs.GetOrCreateMember("tableWidths").GetOrCreateElement(mCount).SetNumber(width);
        ++mCount;
    }

private:
    // Refers to the caller's arguments, so the last Add has to come before they are moved into a
    // UI message.
    GFxValue& mArgs;
    uint32_t mCount = 0;
};

// Hands out the next free element and advances the caller's counter. Use the reference at once,
// before another element is created.
GFxValue& Append(GFxValue& array, uint32_t& count)
{
    return array.GetOrCreateElement(count++);
}
} // namespace

// Counts elapsed spans of 24 hours, not calendar dates: 86399 seconds is TODAY, 86400 to 172799 is
// YESTERDAY, and 172800 gives the day count 2.
std::u16string KYNCharacterComponent::LastPlayedText(int64_t secondsAgo)
{
    // A time in the future gives a negative difference and so also counts as TODAY.
    if (secondsAgo < kSecondsPerDay)
    {
        return Localised(u"TODAY");
    }
    if (secondsAgo < 2 * kSecondsPerDay)
    {
        return Localised(u"YESTERDAY");
    }
    // The translation is the locale's text, not a format of ours: only the day count goes into it.
    return KynFillPlaceholders(Localised(u"days_ago"), {secondsAgo / kSecondsPerDay}, kLineLength);
}

// Supplies the clock; the overload taking now does the work and needs it for the "last played"
// column.
void KYNCharacterComponent::UpdateLeaderboardUIInformation(const SendActivitySummaryLeaderboardData& message)
{
    UpdateLeaderboardUIInformation(message, GetCurrentTime64());
}

// An empty result is answered first, whatever the infoType. After that, each infoType leads to one
// branch, and a value outside 0 to 7 sends nothing.
void KYNCharacterComponent::UpdateLeaderboardUIInformation(const SendActivitySummaryLeaderboardData& message,
                                                           int64_t now)
{
    const KynNameValue& data = message.leaderboardData;
    // The title of the NO RESULTS table, since the activity's name is looked up after that branch
    // has returned.
    std::u16string activityName = u"error";
    std::u16string scoreName;
    std::u16string value1Name;
    std::u16string value2Name;
    // Every row holds at least one entry, so a count beyond the set's size names rows that are not there.
    const uint32_t rows = static_cast<uint32_t>(
        std::min<uint64_t>(data.GetUInt32(RowCountKey(0)), static_cast<uint64_t>(data.Size())));
    // A stated count of 1000000 in a set of 12 entries has become 12 here, which bounds the loops
    // below.
    if (rows == 0)
    {
        GFxValue args;
        args.GetOrCreateMember("tableTitle").SetStringW(activityName.c_str());
        args.GetOrCreateMember("tableResultType").SetString("NO RESULTS");
        SendUIMessage("ToggleLeaderboard", std::move(args));
        return;
    }
    KYNTranslator& translator = GetKYNTranslator();
    translator.Localize(u"Activities", u"ActivityName", message.gameID, activityName, nullptr);
    translator.Localize(u"Activities", u"scoreName", message.gameID, scoreName, nullptr);
    translator.Localize(u"Activities", u"value1Name", message.gameID, value1Name, nullptr);
    translator.Localize(u"Activities", u"value2Name", message.gameID, value2Name, nullptr);
    if (message.infoType == 0)
    {
        // The placement is spread over three results, one value in the first row of each.
        const float topScore = data.GetFloat(ResultKey(0, 0, "topscore"));
        const float score = data.GetFloat(ResultKey(1, 0, "score"));
        const int64_t rank = data.GetInt64(ResultKey(2, 0, "_rank"));
        UISetLeaderboard place;
        // Keeps the low 32 bits of the rank, going through unsigned types: 5 stays 5, and
        // 4294967298 becomes 2. Scores saturate instead.
        place.rank = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(rank)));
        place.topScore = Truncated(topScore);
        place.score = Truncated(score);
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &place, KYN_MSG_SITE);
        // The chat line prints the scores with their fractions, while the interface message above
        // carries them truncated. The rank is the narrowed one, matching %i.
        SendChatLine(0, KynFormat(u"Leaderboard\nTopScore:%f\nScore:%f\nRank:%i\n",
                                  static_cast<double>(topScore), static_cast<double>(score), place.rank));
        return;
    }
    if (message.infoType >= 1 && message.infoType <= 6)
    {
        // Indexed by infoType - 1, so the range test above must agree with the six entries:
        // infoType 3 picks TOP_CHARACTER_VS_RANKINGS.
        static const char16_t* const kResultTypes[] = {u"TOP_RANKINGS",
                                                       u"TOP_CHARACTER_RANKINGS",
                                                       u"TOP_CHARACTER_VS_RANKINGS",
                                                       u"TOP_CHARACTER_FRIENDS",
                                                       u"UNKNOWN",
                                                       u"UNKNOWN"};
        GFxValue args;
        args.GetOrCreateMember("tableTitle").SetStringW(activityName.c_str());
        LeaderboardColumns columns(args);
        columns.Add(Localised(u"NAME"), 200);
        columns.Add(scoreName, 80);
        columns.Add(Localised(u"DATE_PLAYED"), 150);
        args.GetOrCreateMember("tableResultType")
            .SetStringW(Localised(kResultTypes[message.infoType - 1]).c_str());
        // Taken after the other members exist, because adding a member to args could leave this
        // reference dangling.
        GFxValue& values = args.GetOrCreateMember("tableValues");
        values.SetArray();
        uint32_t cell = 0;
        // Three cells per row in one flat array, in the order of the columns: row 2 fills cells 6,
        // 7 and 8.
        for (uint32_t row = 0; row < rows; ++row)
        {
            Append(values, cell).SetStringW(data.GetWString(ResultKey(0, row, "name")).c_str());
            Append(values, cell).SetNumber(data.GetFloat(ResultKey(0, row, "score")));
            Append(values, cell)
                .SetString(UtcDateText(data.GetInt64(ResultKey(0, row, "timestamp"))).c_str());
        }
        SendUIMessage("ToggleLeaderboard", std::move(args));
        return;
    }
    if (message.infoType != kPersonalTable)
    {
        return;
    }
    ShowScoreTip(message.gameID);
    const bool showValue1 = !value1Name.empty() && value1Name != u"???";
    const bool showValue2 = !value2Name.empty() && value2Name != u"???";
    GFxValue args;
    // The looked-up name is itself used as a translation key here, unlike in the ranking tables.
    args.GetOrCreateMember("tableTitle").SetStringW(Localised(activityName.c_str()).c_str());
    LeaderboardColumns columns(args);
    columns.Add(Localised(u"NAME"), 170);
    columns.Add(Localised(u"BEST") + u" " + scoreName, 90);
    columns.Add(Localised(u"LAST_PLAYED"), 120);
    columns.Add(Localised(u"RANK"), 60);
    if (showValue1)
    {
        columns.Add(value1Name, 100);
    }
    if (showValue2)
    {
        columns.Add(value2Name, 80);
    }
    args.GetOrCreateMember("tableResultType").SetStringW(Localised(u"RANKINGS").c_str());
    GFxValue& values = args.GetOrCreateMember("tableValues");
    values.SetArray();
    uint32_t cell = 0;
    // A row takes four to six cells depending on the flags, so with both optional columns row 1
    // starts at cell 6. A cell skipped or added on one side alone would shift everything after it.
    for (uint32_t row = 0; row < rows; ++row)
    {
        Append(values, cell).SetStringW(data.GetWString(ResultKey(0, row, "name")).c_str());
        Append(values, cell).SetNumber(data.GetFloat(ResultKey(0, row, "Score")));
        Append(values, cell)
            .SetStringW(
                LastPlayedText(SecondsBetween(now, data.GetInt64(ResultKey(0, row, "LastPlayed")))).c_str());
        Append(values, cell)
            .SetNumber(static_cast<int32_t>(
                static_cast<uint32_t>(static_cast<uint64_t>(data.GetInt64(ResultKey(0, row, "_Rank"))))));
        if (showValue1)
        {
            // The field is a fraction shown as a whole percentage: 0.25 becomes the text "25%".
            const double share = static_cast<double>(data.GetFloat(ResultKey(0, row, "v2"))) * 100.0;
            Append(values, cell).SetStringW(KynFormat(u"%0.0f%%", share).c_str());
        }
        if (showValue2)
        {
            Append(values, cell).SetNumber(Truncated(data.GetFloat(ResultKey(0, row, "v1"))));
        }
    }
    SendUIMessage("ToggleLeaderboard", std::move(args));
}

// Collects the activity's ActivityText rows whose type contains "hint" and shows one of them at
// random; without such a row no message is sent.
void KYNCharacterComponent::ShowScoreTip(int32_t gameID) const
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"ActivityText";
    rows.msg.keyname = u"activityID";
    rows.msg.key = gameID;
    SendToGameObjects(TablePointer(), rows);
    std::vector<std::u16string> hints;
    for (const auto& [key, row] : rows.msg.objects)
    {
        // Declared inside the loop so that a row cannot inherit the type of the one before it.
        std::u16string type;
        GetDBValueWString(row.get(), u"ActivityText", u"type", type);
        if (type.find(u"hint") == std::u16string::npos)
        {
            continue;
        }
        // The row supplies just its type; the text itself comes from the translator, under a key
        // made of table, activity, type and column.
        const std::u16string phrase =
            MakeLocalizationKey4(u"ActivityText", UTF8ToWString(std::to_string(gameID)), type, u"text");
        hints.push_back(Localised(phrase.c_str()));
    }
    // Must come before the pick: with no hints, size() - 1 would wrap round to a huge index.
    if (hints.empty())
    {
        return;
    }
    const uint32_t pick = KynRandom::Get().RandInt(static_cast<uint32_t>(hints.size() - 1));
    GFxValue args;
    args.GetOrCreateMember("tip").SetStringW(hints[pick].c_str());
    SendUIMessage("ShowScoreTip", std::move(args));
}

// Gathers name, missions and statistics of the zone into a single UI message. The caller must pass
// a DisplayZoneSummary, as the cast is not checked.
bool KYNCharacterComponent::OnDisplayZoneSummary(GameMessageBase& message)
{
    const auto& summary = static_cast<DisplayZoneSummary&>(message);
    GFxValue args;
    // Ids travel as decimal text, which keeps every digit; a floating-point number in the UI is
    // exact only up to 2^53.
    args.GetOrCreateMember("triggerObjectID").SetString(std::to_string(summary.sender).c_str());
    args.GetOrCreateMember("zoneStart").SetBoolean(summary.isZoneStart);
    args.GetOrCreateMember("playerID").SetString(std::to_string(OwnerID()).c_str());

    LevelGetZoneIDsMsg zones;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zones, KYN_MSG_SITE);
    const uint16_t map = zones.zoneID.mapID;
    std::u16string zoneName;
    GetKYNTranslator().Localize(u"ZoneTable", u"DisplayDescription", map, zoneName, nullptr);
    args.GetOrCreateMember("zoneName").SetStringW(zoneName.c_str());

    KYNMsg5001 zoneRow;
    zoneRow.tableName = u"ZoneTable";
    zoneRow.keyColumn = u"zoneID";
    zoneRow.key = map;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &zoneRow, KYN_MSG_SITE);
    // Holds the column's text from the row, not the localised zoneName, because it is compared
    // with the missions' defined_subtype below.
    std::u16string description;
    if (zoneRow.row != nullptr)
    {
        GetDBValueWString(zoneRow.row, u"ZoneTable", u"DisplayDescription", description);
    }

    GameMsgWrapper<GetDataCacheObjects> special(0);
    special.msg.type = u"ZoneSummary";
    special.msg.keyname = u"zoneID";
    special.msg.key = map;
    SendToGameObjects(TablePointer(), special);
    // This reference is finished with before "normalMissions" is added to args, which could move
    // it.
    GFxValue& specialMissions = args.GetOrCreateMember("specialMissions");
    specialMissions.SetArray();
    uint32_t count = 0;
    for (const auto& [key, row] : special.msg.objects)
    {
        // Starting at -1, so a column that yields no value reaches the UI as -1.
        int32_t type = -1;
        int32_t value = -1;
        GetDBValueInt32(row.get(), u"ZoneSummary", u"type", type);
        GetDBValueInt32(row.get(), u"ZoneSummary", u"value", value);
        GFxValue& entry = specialMissions.GetOrCreateElement(count++);
        entry.GetOrCreateMember("type").SetNumber(type);
        entry.GetOrCreateMember("id").SetNumber(value);
    }

    // No key is given here, so the choice by zone takes place in the loop.
    GameMsgWrapper<GetDataCacheObjects> missions(0);
    missions.msg.type = u"Missions";
    SendToGameObjects(TablePointer(), missions);
    GFxValue& normalMissions = args.GetOrCreateMember("normalMissions");
    normalMissions.SetArray();
    // The counter is shared with the list above and must restart, or the new array would begin
    // with a gap.
    count = 0;
    // A zone without a row has no description to match, and so lists no missions.
    for (const auto& [key, row] : missions.msg.objects)
    {
        std::u16string subtype;
        int32_t id = -1;
        const bool hasSubtype = GetDBValueWString(row.get(), u"Missions", u"defined_subtype", subtype);
        const int64_t offer = WholeNumber(row.get(), u"Missions", u"offer_objectID");
        const int64_t target = WholeNumber(row.get(), u"Missions", u"target_objectID");
        GetDBValueInt32(row.get(), u"Missions", u"id", id);
        // hasSubtype keeps a mission without a subtype from matching an empty description. One
        // positive object id is enough: offer 0 with target 4000 is listed.
        if (zoneRow.row != nullptr && hasSubtype && subtype == description && (offer > 0 || target > 0))
        {
            normalMissions.GetOrCreateElement(count++).SetNumber(id);
        }
    }

    LevelGetCurrentZoneIDMsg current;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &current, KYN_MSG_SITE);
    // The statistics and the "zoneID" member use this id, while the name and both mission lists
    // use map from the earlier query.
    const int32_t zone = current.zoneID.mapID;
    GFxValue& stats = args.GetOrCreateMember("stats");
    // Reads the values under the same ZoneStatKey keys that the ModifyPlayerZoneStatistic handler
    // writes.
    for (const char16_t* name : kStatNames)
    {
        stats.GetOrCreateMember(WStringToUTF8(name).c_str())
            .SetNumber(mZoneStats.GetInt32(ZoneStatKey(zone, name)));
    }
    // Added after the loop, since a new member could invalidate the stats reference.
    args.GetOrCreateMember("zoneID").SetNumber(zone);
    SendUIMessage("ToggleZoneSummary", std::move(args));
    return true;
}
