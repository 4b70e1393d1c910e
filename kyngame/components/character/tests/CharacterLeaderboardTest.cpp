/*
 * Drives the local player's character component with leaderboard messages and a zone summary
 * request, and checks the screens, tips and chat lines that reach the UI. Rows go in as a flat
 * name-value set whose keys Key builds, Show sends them with a fixed clock, and Texts turns the
 * arrays that come out into strings to compare. Results are read from two lists that run in step:
 * uiSends holds the names called and uiArgs the arguments at the same index. ClearRecords runs
 * before each further table, so that index 0 means the newest call again.
 */
#include "CharacterUIWorld.h"

#include "client/KYNTranslator.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynui/UISetLeaderboard.h"

#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/SendActivitySummaryLeaderboardData.h"

#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kPlayer = 50;
// Passed in as the current time, so the day texts do not depend on the clock of the machine
// running the tests.
constexpr int64_t kNow = 1700000000;

// The local player with the fixture's activities and zones; the locale names activity 20 and holds the
// day texts ("Today %d" on purpose: a translation is shown as it stands).
class CharacterLeaderboardTest : public CharacterUIWorldTest
{
protected:
    CharacterLeaderboardTest()
    {
        GetKYNTranslator().LoadLocaleFile(u"fixtures/character_locale.xml", u"en_US");
        character = &LocalPlayer(kPlayer);
        // Drops whatever was recorded while the player was created, so that the tests can count
        // calls from index 0.
        ClearRecords();
    }

    // Key(0, 1, "score") gives "Result[0].Row[1].score". Widening unit by unit is enough because
    // the column names are plain ASCII.
    static std::u16string Key(uint32_t result, uint32_t row, const char* column)
    {
        const std::string key =
            "Result[" + std::to_string(result) + "].Row[" + std::to_string(row) + "]." + column;
        return std::u16string(key.begin(), key.end());
    }

    void Show(int32_t infoType, const KynNameValue& data, int32_t gameID = 20)
    {
        SendActivitySummaryLeaderboardData message;
        message.infoType = infoType;
        message.gameID = gameID;
        message.leaderboardData = data;
        character->UpdateLeaderboardUIInformation(message, kNow);
    }

    // Flattens a UI array whose elements may be wide strings, narrow strings or numbers. The first
    // null element ends the walk, and anything that is not a string is printed as a number.
    static std::vector<std::string> Texts(const GFxValue& array)
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; array.GetElement(i) != nullptr; ++i)
        {
            const GFxValue& element = *array.GetElement(i);
            if (element.GetStringW() != nullptr)
            {
                texts.push_back(Narrow(element.GetStringW()));
            }
            else if (element.GetString() != nullptr)
            {
                texts.push_back(element.GetString());
            }
            else
            {
                char number[32];
                // %g drops trailing zeros, so 12.5 stays "12.5" and 7.0 becomes "7". It keeps six
                // significant digits: a value of 1000000 would come out as "1e+06", which matters
                // when choosing new test scores.
                std::snprintf(number, sizeof(number), "%g", element.GetNumber());
                texts.push_back(number);
            }
        }
        return texts;
    }

    KYNCharacterComponent* character = nullptr;
};

TEST_F(CharacterLeaderboardTest, NoRowsShowTheEmptyTable)
{
    KynNameValue empty;
    Show(1, empty);
    ASSERT_EQ(uiSends, std::vector<std::string>{"ToggleLeaderboard"});
    EXPECT_EQ(Text(uiArgs[0], "tableTitle"), "error");
    EXPECT_EQ(Text(uiArgs[0], "tableResultType"), "NO RESULTS");
    // With no rows the member is missing altogether, not an empty array, so a reader of the
    // arguments has to expect null here.
    EXPECT_EQ(uiArgs[0].FindMember("tableValues"), nullptr);
    // A row count beyond what the set holds names rows that are not there.
    ClearRecords();
    KynNameValue lying;
    // The count is also above the largest signed 32-bit value, 2147483647. The table has to end by
    // what the set holds: six values come out for the single name, not billions.
    lying.SetUInt32(u"Result[0].RowCount", 4000000000u);
    lying.SetWString(Key(0, 0, "name"), u"Ada");
    Show(1, lying);
    ASSERT_EQ(uiSends, std::vector<std::string>{"ToggleLeaderboard"});
    EXPECT_EQ(uiArgs[0].FindMember("tableValues")->GetSize(), 6u);
}

// The three figures come from three different results: the top score from Result[0], the score
// from Result[1] and the rank from Result[2].
TEST_F(CharacterLeaderboardTest, TheSummaryGoesToTheSummaryScreenAndTheChat)
{
    UISetLeaderboard place;
    ui.Answer<UISetLeaderboard>(
        [&place](UISetLeaderboard& asked)
        {
            // Copied out so that the fields can be checked after Show has returned.
            place = asked;
            return true;
        });
    KynNameValue data;
    data.SetUInt32(u"Result[0].RowCount", 1u);
    // The fractions tell cutting from rounding: the screen gets 150, not 151, while the chat line
    // keeps six decimals. Both scores are exact in binary, so the chat text has no rounding noise.
    data.SetFloat(Key(0, 0, "topscore"), 150.75f);
    data.SetFloat(Key(1, 0, "score"), 99.25f);
    data.SetInt64(Key(2, 0, "_rank"), 3);
    Show(0, data);
    EXPECT_EQ(place.rank, 3);
    EXPECT_EQ(place.topScore, 150);
    EXPECT_EQ(place.score, 99);
    ASSERT_EQ(uiSends, std::vector<std::string>{"SendChat"});
    EXPECT_EQ(uiArgs[0].FindMember("chatChannel")->GetNumber(), 0.0);
    EXPECT_EQ(Text(uiArgs[0], "chatVal"), "Leaderboard\nTopScore:150.750000\nScore:99.250000\nRank:3\n");
}

TEST_F(CharacterLeaderboardTest, TheRankingTableDatesItsRowsInUTC)
{
    KynNameValue data;
    data.SetUInt32(u"Result[0].RowCount", 2u);
    data.SetWString(Key(0, 0, "name"), u"Ada");
    data.SetFloat(Key(0, 0, "score"), 12.5f);
    data.SetInt64(Key(0, 0, "timestamp"), 0);
    data.SetWString(Key(0, 1, "name"), u"Bob");
    data.SetFloat(Key(0, 1, "score"), 7.0f);
    // One day and one hour after the epoch, which must read as Jan 2, 01:00. A conversion to local
    // time would shift both dates on machines outside UTC.
    data.SetInt64(Key(0, 1, "timestamp"), 86400 + 3600);
    Show(2, data);
    ASSERT_EQ(uiSends, std::vector<std::string>{"ToggleLeaderboard"});
    const GFxValue& table = uiArgs[0];
    EXPECT_EQ(Text(table, "tableTitle"), "Cannon Cove");
    EXPECT_EQ(Texts(*table.FindMember("tableLabels")),
              (std::vector<std::string>{"Name", "Points", "DATE_PLAYED"}));
    EXPECT_EQ(Texts(*table.FindMember("tableWidths")), (std::vector<std::string>{"200", "80", "150"}));
    EXPECT_EQ(Text(table, "tableResultType"), "TOP_CHARACTER_RANKINGS");
    // The values are one flat list, row after row: two rows of three columns make six entries.
    // Labels and widths therefore need three entries each, or the cells would fall under the wrong
    // headings.
    EXPECT_EQ(Texts(*table.FindMember("tableValues")),
              (std::vector<std::string>{"Ada", "12.5", "Thu Jan  1 00:00:00 1970", "Bob", "7",
                                        "Fri Jan  2 01:00:00 1970"}));
    // Kinds 5 and 6 are unknown rankings; 8 and beyond show nothing.
    ClearRecords();
    Show(6, data);
    EXPECT_EQ(Text(uiArgs[0], "tableResultType"), "UNKNOWN");
    ClearRecords();
    Show(8, data);
    // Nothing at all may be sent here, so uiArgs has no entry to look at.
    EXPECT_TRUE(uiSends.empty());
}

TEST_F(CharacterLeaderboardTest, ThePersonalTableLeavesOutUnnamedValues)
{
    KynNameValue data;
    data.SetUInt32(u"Result[0].RowCount", 3u);
    // The seconds sit on the edges of whole days: 86399 is one short of a day and still today,
    // 86400 is exactly one day, and 172800 is two.
    const int64_t ago[] = {86399, 86400, 172800};
    for (uint32_t row = 0; row < 3; ++row)
    {
        data.SetWString(Key(0, row, "name"), u"Ada");
        data.SetFloat(Key(0, row, "Score"), 40.0f);
        data.SetInt64(Key(0, row, "LastPlayed"), kNow - ago[row]);
        data.SetInt64(Key(0, row, "_Rank"), 5 + row);
        // The two values are treated differently: 3.9 is cut to 3, whereas 0.456 is shown for
        // activity 21 as 46%, rounded from 45.6. Activity 20 names just one value column, so the
        // 0.456 must not appear there.
        data.SetFloat(Key(0, row, "v1"), 3.9f);
        data.SetFloat(Key(0, row, "v2"), 0.456f);
    }
    Show(7, data);
    // Activity 20 has hints: one of them is offered as the tip.
    ASSERT_EQ(uiSends, (std::vector<std::string>{"ShowScoreTip", "ToggleLeaderboard"}));
    const std::string tip = Text(uiArgs[0], "tip");
    // Either hint is accepted, as the test does not control which one is picked.
    EXPECT_TRUE(tip == "Aim for the ships." || tip == "Watch the sharks.") << tip;
    const GFxValue& table = uiArgs[1];
    EXPECT_EQ(Text(table, "tableTitle"), "The Cannon Cove");
    EXPECT_EQ(Texts(*table.FindMember("tableLabels")),
              (std::vector<std::string>{"Name", "Best Points", "LAST_PLAYED", "RANK", "Waves"}));
    EXPECT_EQ(Texts(*table.FindMember("tableWidths")),
              (std::vector<std::string>{"170", "90", "120", "60", "80"}));
    EXPECT_EQ(Text(table, "tableResultType"), "Rankings");
    EXPECT_EQ(Texts(*table.FindMember("tableValues")),
              (std::vector<std::string>{"Ada", "40", "Today %d", "5", "3", "Ada", "40", "Yesterday", "6", "3",
                                        "Ada", "40", "2 days ago", "7", "3"}));

    // An activity without hints offers no tip; its value columns are unnamed.
    ClearRecords();
    Show(7, data, 21);
    ASSERT_EQ(uiSends, std::vector<std::string>{"ToggleLeaderboard"});
    // Both value columns stay, which makes six columns instead of the five of activity 20.
    EXPECT_EQ(Texts(*uiArgs[0].FindMember("tableWidths")).size(), 6u);
    // The first value is a share shown as a whole percentage, as text.
    const GFxValue& shares = *uiArgs[0].FindMember("tableValues");
    // Index 4 is the fifth cell of the first row. The pointers are asserted first because Texts
    // would hide whether the string was wide or narrow.
    ASSERT_NE(shares.GetElement(4), nullptr);
    ASSERT_NE(shares.GetElement(4)->GetStringW(), nullptr);
    EXPECT_EQ(Texts(shares),
              (std::vector<std::string>{"Ada", "40", "Today %d", "5", "46%", "3", "Ada", "40", "Yesterday",
                                        "6", "46%", "3", "Ada", "40", "2 days ago", "7", "46%", "3"}));
}

TEST_F(CharacterLeaderboardTest, TheDaysAgoTextTakesOnlyTheDayCount)
{
    // A negative age, from a time stamp ahead of the clock, counts as today.
    EXPECT_EQ(KYNCharacterComponent::LastPlayedText(-5), u"Today %d");
    // 1728000 seconds divided by 86400 gives 20 days.
    EXPECT_EQ(KYNCharacterComponent::LastPlayedText(172800 * 10), u"20 days ago");
    // A translation with conversions of its own keeps them as text.
    ASSERT_TRUE(GetKYNTranslator().LoadLocaleFile(u"fixtures/character_locale_odd.xml", u"en_US"));
    EXPECT_EQ(KYNCharacterComponent::LastPlayedText(172800), u"%s, %n and 2 days %x");
    // INT64_MAX / 86400 is 106751991167300, far beyond 32 bits, so the count must stay 64-bit up
    // to the text.
    EXPECT_EQ(KYNCharacterComponent::LastPlayedText(INT64_MAX), u"%s, %n and 106751991167300 days %x");
}

TEST_F(CharacterLeaderboardTest, TheZoneSummaryListsTheZonesMissionsAndThePlayersStatistics)
{
    level.Answer<LevelGetZoneIDsMsg>(
        [this](LevelGetZoneIDsMsg& asked)
        {
            // Reads currentMap at the time of each call, so assigning it later in the test moves
            // the player to another zone without a new answer.
            asked.zoneID.mapID = currentMap;
            return true;
        });
    ModifyPlayerZoneStatistic smashed;
    smashed.zoneID = 1100;
    smashed.statName = u"EnemiesSmashed";
    smashed.statValue = 12;
    smashed.bSet = true;
    // Sent ahead of the summary, which has to report this 12 under stats.
    player->iSendMessage(smashed);
    DisplayZoneSummary summary;
    // Too large for a double, which holds whole numbers exactly up to 2^53 and would turn this
    // into 4611686018427387904. The ID therefore has to travel as text, as checked below.
    summary.sender = 4611686018427387902ull;
    summary.isZoneStart = true;
    EXPECT_TRUE(player->iSendMessage(summary) > 0);
    ASSERT_EQ(uiSends, std::vector<std::string>{"ToggleZoneSummary"});
    const GFxValue& args = uiArgs[0];
    EXPECT_EQ(Text(args, "triggerObjectID"), "4611686018427387902");
    EXPECT_TRUE(args.FindMember("zoneStart")->GetBool());
    EXPECT_EQ(Text(args, "playerID"), "50");
    EXPECT_EQ(Text(args, "zoneName"), "Brick Harbour");
    const GFxValue& special = *args.FindMember("specialMissions");
    ASSERT_EQ(special.GetSize(), 2u);
    EXPECT_EQ(special.GetElement(0)->FindMember("type")->GetNumber(), 1.0);
    EXPECT_EQ(special.GetElement(0)->FindMember("id")->GetNumber(), 300.0);
    EXPECT_EQ(special.GetElement(1)->FindMember("id")->GetNumber(), -1.0);
    EXPECT_EQ(Texts(*args.FindMember("normalMissions")), (std::vector<std::string>{"500", "501"}));
    const GFxValue& stats = *args.FindMember("stats");
    // Statistics without a recorded value are listed too and read 0, as CoinsCollected shows.
    EXPECT_EQ(stats.GetMemberCount(), 5u);
    EXPECT_EQ(stats.FindMember("EnemiesSmashed")->GetNumber(), 12.0);
    EXPECT_EQ(stats.FindMember("CoinsCollected")->GetNumber(), 0.0);
    EXPECT_EQ(args.FindMember("zoneID")->GetNumber(), 1100.0);

    // A zone without a row lists no normal missions, not even those of no subtype, which a zone whose
    // description is empty lists.
    currentMap = 1300;
    ClearRecords();
    player->iSendMessage(summary);
    EXPECT_EQ(uiArgs[0].FindMember("normalMissions")->GetSize(), 0u);
    currentMap = 1200;
    ClearRecords();
    player->iSendMessage(summary);
    EXPECT_EQ(Texts(*uiArgs[0].FindMember("normalMissions")), std::vector<std::string>{"505"});
}
} // namespace
