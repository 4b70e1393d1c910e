/*
 * Sends help, flag and property messages to a local player character and compares what the UI and
 * the player's object heard with expected lines of text. Player() sets up the character and a
 * probe that records what it hears in owner, so it has to run before Help() and Flag(), which send
 * through player. Shown() and Marked() turn the records into strings and empty them, so a check
 * sees just what came since the previous look.
 */
#include "CharacterUIWorld.h"

#include "client/KYNTranslator.h"

#include "gamemessages/GetFlag.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/Help.h"
#include "gamemessages/ModularBuildBegin.h"
#include "gamemessages/PropertyNeedsGMAttention.h"
#include "gamemessages/PropertyVisibilityChanged.h"
#include "gamemessages/SetFlag.h"

#include <ctime>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kPlayer = 50;

// The local player with its flags; what the UI shows is written down as one line per message:
// "ToggleTooltip <text> <time>", "ToggleControlsTutorial <type>", "DisplayTutorial <type> <subtype>",
// "UnlockMinimap"; the flags the help sets as "SetFlag <id>".
class CharacterHelpTest : public CharacterUIWorldTest
{
protected:
    CharacterHelpTest() { GetKYNTranslator().LoadLocaleFile(u"fixtures/character_locale.xml", u"en_US"); }

    KYNCharacterComponent& Player(const KynNameValue* config = nullptr)
    {
        // Static, so the lambda below can name both messages without capturing them and they
        // outlive this call.
        static const SetFlag setFlag;
        static const GetInventoryList listing;
        ownerAnswers[SetFlag::kID] = [this](GameMessageBase& message)
        {
            // Adds the id to the line onHandle has just pushed, so "SetFlag" becomes "SetFlag 26".
            // Returning false leaves the message unanswered by the probe.
            owner.back() += " " + std::to_string(static_cast<SetFlag&>(message).iFlagID);
            return false;
        };
        ownerAnswers[GetInventoryList::kID] = [this](GameMessageBase& message)
        {
            auto& list = static_cast<GetInventoryList&>(message);
            // For another inventory type, or while inventoryAnswered is false, the probe declines
            // and leaves the list as it came.
            if (!inventoryAnswered || list.inventoryType != 8)
            {
                return false;
            }
            list.inventoryList = inventory;
            return true;
        };
        KYNCharacterComponent& character = AddCharacter(
            kPlayer, true,
            [this](TestComponent& probe)
            {
                probe.Listen(setFlag);
                probe.Listen(listing);
                probe.onHandle = [this](TestComponent&, GameMessageBase& message)
                {
                    // The name goes in before the answer runs, because the SetFlag answer writes
                    // to owner.back(). Both messages listened to here have their entry in
                    // ownerAnswers from above.
                    owner.push_back(message.getName());
                    return ownerAnswers[message.messageID](message);
                };
            },
            config);
        // Drops what setting up the character recorded, so a test's first look holds just its own
        // messages.
        ClearRecords();
        return character;
    }

    void Help(int32_t id)
    {
        ::Help help;
        help.iHelpID = id;
        player->iSendMessage(help);
    }

    bool Flag(int32_t id)
    {
        GetFlag flag;
        flag.iFlagID = id;
        player->iSendMessage(flag);
        // Whether anyone answered is not looked at: without an answer this is the value the
        // message started with.
        return flag.bFlag;
    }

    // The UI's messages since the last look, one line each.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> lines;
        // uiSends and uiArgs run in parallel, entry i of one belonging to entry i of the other,
        // which is why both are cleared together below. A message without a branch here, such as
        // UnlockMinimap, is listed by its name alone.
        for (size_t i = 0; i < uiSends.size(); ++i)
        {
            const GFxValue& args = uiArgs[i];
            std::string line = uiSends[i];
            if (uiSends[i] == "ToggleTooltip")
            {
                line += " " + Text(args, "strDialogText") + " " +
                        std::to_string(static_cast<int>(args.FindMember("iTime")->GetNumber()));
                // The image path is a wide text, as the tooltip's own text is.
                if (const GFxValue* image = args.FindMember("strImageName"))
                {
                    // A narrow path prints as <narrow>, which no expected line contains, so the
                    // comparison fails instead of accepting the wrong text type.
                    line += image->GetStringW() != nullptr ? " " + Text(args, "strImageName") : " <narrow>";
                }
            }
            else if (uiSends[i] == "ToggleControlsTutorial")
            {
                line += " " + Text(args, "type");
            }
            else if (uiSends[i] == "DisplayTutorial")
            {
                line += " " + Text(args, "type") + " " + Text(args, "subtype");
            }
            else if (uiSends[i] == "SendChat")
            {
                line += " " + std::to_string(static_cast<int>(args.FindMember("chatChannel")->GetNumber())) +
                        " " + Text(args, "chatVal");
            }
            lines.push_back(line);
        }
        uiSends.clear();
        uiArgs.clear();
        return lines;
    }

    // Keeps the lines that begin with "SetFlag" and drops the rest, such as inventory requests,
    // then empties the whole record.
    std::vector<std::string> Marked()
    {
        std::vector<std::string> marked;
        for (const std::string& line : owner)
        {
            if (line.rfind("SetFlag", 0) == 0)
            {
                marked.push_back(line);
            }
        }
        owner.clear();
        return marked;
    }

    // Read when the request arrives, so a test may fill it after Player().
    TMapItem inventory;
    bool inventoryAnswered = true;
};

TEST_F(CharacterHelpTest, EachFirstTimeHelpShowsOnceAndMarksItsFlag)
{
    struct Case
    {
        int32_t id;
        std::vector<std::string> shown;
        // Whether the help sets its flag, which also decides if a second request stays silent.
        bool marked;
    };
    const Case cases[] = {
        {2, {"ToggleTooltip The map is yours. 3000", "UnlockMinimap"}, true},
        {3,
         {"ToggleTooltip Out of time! Get Imagination to add time during Rebuilds. 5000 "
          "..\\textures\\ui\\tooltips\\imagination_time.tga"},
         true},
        {7, {"DisplayTutorial Passport 1st_smash"}, true},
        {9, {"ToggleTooltip Ouch! 5000"}, true},
        {22, {"ToggleTooltip PTMG_TUTORIAL_05 4000"}, true},
        {26, {"ToggleControlsTutorial Jumping"}, false},
        // Ids the client has nothing for are marked silently.
        {1, {}, true},
        {60, {}, true},
    };
    Player();
    for (const Case& c : cases)
    {
        Help(c.id);
        EXPECT_EQ(Shown(), c.shown) << c.id;
        EXPECT_EQ(Flag(c.id), c.marked) << c.id;
        // Empties the record of the first request, so the check at the end of the loop covers the
        // second alone.
        Marked();
        Help(c.id);
        // A marked help is silent the second time; 26 sets no flag by being shown and therefore
        // shows again.
        EXPECT_EQ(Shown().empty(), c.marked) << c.id;
        EXPECT_TRUE(Marked().empty()) << c.id;
    }
}

TEST_F(CharacterHelpTest, AHelpAlreadySeenShowsNothing)
{
    // Tooltip 8 was seen in an earlier session: its bit counts as shown and now sets the flag too.
    KynNameValue config;
    // Bit 8 alone is set, the value 256. The 64-bit one keeps the shift valid for bits above 31 as
    // well.
    config.SetInt64(u"tooltip_flags", int64_t{1} << 8);
    Player(&config);
    Help(8);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Flag(8));
    Marked();
    // A flag already set: nothing shown, nothing marked.
    Help(8);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Marked().empty());
}

TEST_F(CharacterHelpTest, TheWalkingTutorialShowsUntilTheMovieReportsItDone)
{
    KYNCharacterComponent& character = Player();
    Help(6);
    Help(6);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"ToggleControlsTutorial Walking", "ToggleControlsTutorial Walking"}));
    // Showing the walking tutorial does not set its flag, so both requests above were shown.
    EXPECT_FALSE(Flag(6));
    GFxValue done;
    done.GetOrCreateMember("sFlagName").SetString("WalkingTutorialDone");
    character.HandleSetTutorialFlagFromUI(done);
    // The report sets flag 6 and leads on to the next tutorial. Once the flag is set, neither the
    // help nor a repeated report shows anything.
    EXPECT_EQ(Shown(), std::vector<std::string>{"ToggleControlsTutorial Rotate"});
    EXPECT_TRUE(Flag(6));
    Help(6);
    character.HandleSetTutorialFlagFromUI(done);
    EXPECT_TRUE(Shown().empty());

    struct Case
    {
        const char* name;
        int32_t flag; // -1: none
    };
    // Names are matched with their case: "SmashTutorialDone" sets flag 30, its lower-case form
    // sets none.
    const Case reports[] = {{"JumpingTutorialDone", 26}, {"DoubleJumpTutorialDone", 27},
                            {"CameraTutorialDone", 28},  {"CameraRotateTutorialDone", 29},
                            {"SmashTutorialDone", 30},   {"smashtutorialdone", -1},
                            {"SomethingElse", -1}};
    for (const Case& c : reports)
    {
        // On the first round this drops the flag 6 record left from the walking part above.
        Marked();
        GFxValue report;
        report.GetOrCreateMember("sFlagName").SetString(c.name);
        character.HandleSetTutorialFlagFromUI(report);
        const std::vector<std::string> expected =
            c.flag < 0 ? std::vector<std::string>{}
                       : std::vector<std::string>{"SetFlag " + std::to_string(c.flag)};
        EXPECT_EQ(Marked(), expected) << c.name;
        EXPECT_TRUE(Shown().empty()) << c.name;
    }
    // A name that is no narrow text names nothing.
    GFxValue wide;
    wide.GetOrCreateMember("sFlagName").SetStringW(u"SmashTutorialDone");
    character.HandleSetTutorialFlagFromUI(wide);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(CharacterHelpTest, GMsHearOfPropertiesWaitingForApproval)
{
    Player();
    PropertyNeedsGMAttention attention;
    // This is 2^60 + 1, which a double cannot hold exactly, so the expected text proves that the
    // id is never rounded on its way to the chat line.
    attention.propertyID = 1152921504606846977ull;
    // The low 16 bits hold the map, 1150, and the upper 32 the clone, 42; the 3 between them must
    // not leak into the text. The clone is widened to 64 bits before the shift, since shifting a
    // 32-bit value by 32 is undefined.
    attention.zoneID = static_cast<int64_t>(1150u | (3u << 16) | (uint64_t{42} << 32));
    EXPECT_TRUE(player->iSendMessage(attention) > 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"SendChat 11 The owner of property 1152921504606846977 has "
                                                "requested approval on map 1150, clone 42"});
}

TEST_F(CharacterHelpTest, AReviewNoticeNamesThePropertyOfItsStatus)
{
    static const GetPropertyData data;
    // Object 900 supplies the name and template that the approval text is built from.
    Enter(900, "property", {&data});
    components[900]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        auto& asked = static_cast<GetPropertyData&>(message);
        asked.data.name = u"Pirate Cove";
        asked.data.templateName = u"Small Island";
        return true;
    };
    KYNCharacterComponent& character = Player();
    InventoryItem item;
    item.id = 900;
    // The notice carries property id 77, which is matched with the item's subkey; the item's own
    // id, 900, leads to the object asked for the names.
    item.subkey = 77;
    inventory[900] = item;
    PropertyVisibilityChanged changed;
    changed.propertyID = 77;
    for (int32_t status : {2, 6})
    {
        changed.newStatus = status;
        player->iSendMessage(changed);
        EXPECT_TRUE(Shown().empty()) << status;
        // A status that shows nothing also leaves the display time at 0.
        EXPECT_EQ(character.GetLastPropModDisplayTime(), 0) << status;
    }
    changed.newStatus = 4;
    // Taken before the send and compared with a second reading after it, so a clock tick in
    // between cannot fail the test.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    player->iSendMessage(changed);
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"ToggleTooltip Pirate Cove on Small Island was approved. 7000"});
    EXPECT_GE(character.GetLastPropModDisplayTime(), before);
    EXPECT_LE(character.GetLastPropModDisplayTime(), static_cast<int64_t>(std::time(nullptr)));
    // A phrase without a translation shows its key.
    changed.newStatus = 5;
    player->iSendMessage(changed);
    EXPECT_EQ(Shown(), std::vector<std::string>{"ToggleTooltip UGG_PM_NOTIFICATION_REJECTED 7000"});
    // Another property, or no inventory to look in: nothing.
    changed.propertyID = 78;
    // No item has subkey 78. This send and the one without an inventory share the check below.
    player->iSendMessage(changed);
    changed.propertyID = 77;
    inventoryAnswered = false;
    player->iSendMessage(changed);
    EXPECT_TRUE(Shown().empty());
    // The modular-build notices answer and show nothing.
    ModularBuildBegin begin;
    EXPECT_TRUE(player->iSendMessage(begin) > 0);
    EXPECT_TRUE(Shown().empty());
}
} // namespace
