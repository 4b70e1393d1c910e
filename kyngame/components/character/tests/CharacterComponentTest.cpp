/*
 * Drives character components through game messages, replicated bit streams and direct calls, and
 * checks both what they store and what they ask of their surroundings. Character builds the object
 * with a probe on it; the probe writes each message to heard and replies from answers, while the
 * UI and timer hooks fill uiSends, uiArgs and timers. Cases clear these lists right before the
 * step they measure, since earlier steps write to them too. Send goes to the whole object that
 * player points to, whereas a call on the character reference reaches that one component.
 */
#include "CharacterStreams.h"
#include "CharacterWorld.h"
#include "ReportTree.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5005.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/KYNMsg5031.h"
#include "kyngame/KYNTimerCallback.h"
#include "kyngame/components/character/KYNCharacterComponent.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIMsg14113.h"
#include "kynui/UIMsg14114.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/AddPendingCurrency.h"
#include "gamemessages/AdjustVotesLeft.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/CharacterUnserialized.h"
#include "gamemessages/CheckSmashchainOverride.h"
#include "gamemessages/Die.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetEmoteLockState.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPVPStatus.h"
#include "gamemessages/GetPhysicsColorForDebug.h"
#include "gamemessages/GetPlayerZoneStatistic.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetTimePlayed.h"
#include "gamemessages/GetTooltipFlag.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/GuildRenderName.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/MiniGameGetTeam.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/PVPRenderName.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayerExit.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetCurrentActivity.h"
#include "gamemessages/SetEmoteLockState.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetMaxCurrency.h"
#include "gamemessages/SetPhysicsColorForDebug.h"
#include "gamemessages/SetPlayerAllowedRespawn.h"
#include "gamemessages/SetPlayerTarget.h"
#include "gamemessages/SetPossessedObject.h"
#include "gamemessages/SetTooltipFlag.h"
#include "gamemessages/SmashedObject.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/UnHideEquipedWeapon.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynutil/GFxValue.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Cases hand the address of this prototype to Enter. As a function-local static it is built on the
// first call and stays the same object at the same address afterwards.
const GameMessageBase& ChangePossessionPrototype()
{
    static const ChangePossession prototype;
    return prototype;
}

// A character on an object with the local player's flags (for the local one) and a probe that writes down
// what the character asks its owner; the level says the player is on map 1100, the UI's sends are kept.
class CharacterComponentTest : public CharacterWorldTest
{
protected:
    // The hooks go in before any character exists, because a character already asks for the zone
    // and registers with the UI while it starts up.
    CharacterComponentTest()
    {
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [this](LevelGetCurrentZoneIDMsg& zone)
            {
                // Read when the question arrives, so a case that sets currentMap to 1200 moves the
                // player to another map without installing a new answer.
                zone.zoneID.mapID = currentMap;
                return true;
            });
        ui.onMessage = [this](BaseMessage& message) { RecordUI(message); };
        // Timer requests are caught and not run. Delay and callback land at the same index of
        // their lists, so a case can check a delay and later fire the matching callback by hand,
        // without waiting.
        iface.answers[KYNMsg5019::kID] = [this](BaseMessage& message)
        {
            auto& add = static_cast<KYNMsg5019&>(message);
            timerDelays.push_back(add.delay);
            timers.emplace_back(add.callback);
            // timers owns the callback from here on; clearing the message's pointer leaves it with
            // that single owner.
            add.callback = nullptr;
            return true;
        };
    }

    // Names and arguments are stored at matching indexes: uiArgs[0] belongs to uiSends[0] as long
    // as a case that reads the arguments clears both lists together.
    void RecordUI(BaseMessage& message)
    {
        switch (message.msgID)
        {
        case UISendMessage::kID:
        {
            auto& send = static_cast<UISendMessage&>(message);
            uiSends.push_back(send.name.GetString());
            uiArgs.push_back(send.args);
            break;
        }
        case UIMsg14113::kID:
            uiLines.push_back(std::string("show ") + (static_cast<UIMsg14113&>(message).show ? "1" : "0"));
            break;
        case UIMsg14114::kID:
        {
            const auto& update = static_cast<UIMsg14114&>(message);
            // Progress is cut to two decimals to give a stable text: level 2 at 0.5 with 3 smashes
            // reads "level 2 0.50 3".
            char line[64];
            std::snprintf(line, sizeof(line), "level %d %.2f %d", update.level,
                          static_cast<double>(update.progress), update.smashCount);
            uiLines.push_back(line);
            break;
        }
        default:
            break;
        }
    }

    // The owner's probe hears these (beyond the character's own), writes each down by name and lets the
    // case answer it.
    void Hear(TestComponent& probe)
    {
        // Static prototypes exist until the program ends, however long the probe that listens for
        // them lives.
        static const ReRenderNameBillboard rerender;
        static const PlayFXEffect play;
        static const StopFXEffect stop;
        static const SetAnimationSet animationSet;
        static const SetIconAboveHead icon;
        static const CharacterUnserialized unserialized;
        static const GetAnimationTime animationTime;
        static const IsDead dead;
        static const GetPhysicsColorForDebug getColour;
        static const SetPhysicsColorForDebug setColour;
        static const UnHideEquipedWeapon unhide;
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &rerender, &play, &stop, &animationSet, &icon, &unserialized, &animationTime, &dead,
                 &getColour, &setColour, &unhide})
        {
            probe.Listen(*prototype);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            heard.push_back(Line(message));
            // Looked up anew for each message, so a case may add an answer after its character is
            // built, as the shutdown case does for IsDead. Without an answer the message is still
            // recorded, but the probe reports it as not handled.
            const auto answer = answers.find(message.messageID);
            return answer != answers.end() ? answer->second(message) : false;
        };
    }

    // Gives the text that cases compare: the message's name, then the fields that tell one use
    // from another. Icon 200 reads "SetIconAboveHead 200" when shown and "SetIconAboveHead 200
    // off" when taken away. Types without a branch give their name alone.
    static std::string Line(const GameMessageBase& message)
    {
        std::string line = message.getName();
        switch (message.messageID)
        {
        case SetIconAboveHead::kID:
        {
            const auto& icon = static_cast<const SetIconAboveHead&>(message);
            return line + " " + std::to_string(icon.iconType) + (icon.bIconOff ? " off" : "");
        }
        case SetAnimationSet::kID:
        {
            const auto& set = static_cast<const SetAnimationSet&>(message);
            // The quotes keep an empty set visible: clearing the animation set reads
            // "SetAnimationSet ''".
            return line + " '" + Narrow(set.strSet) + "'" + (set.bPush ? " push" : "");
        }
        case PlayFXEffect::kID:
            return line + " " + static_cast<const PlayFXEffect&>(message).name + " " +
                   Narrow(static_cast<const PlayFXEffect&>(message).effectType);
        case SetPhysicsColorForDebug::kID:
        {
            const auto& colour = static_cast<const SetPhysicsColorForDebug&>(message);
            return line + " " + std::to_string(colour.red) + " " + std::to_string(colour.green) + " " +
                   std::to_string(colour.blue) + " " + std::to_string(colour.alpha);
        }
        default:
            return line;
        }
    }

    // config seeds stored values such as the currency, and construction supplies the replicated
    // state the character starts from. Either may be null, which leaves that source out.
    KYNCharacterComponent& Character(KYNOBJID id, bool local, const KynNameValue* config = nullptr,
                                     BitStream* construction = nullptr)
    {
        return AddCharacter(
            id, local, [this](TestComponent& probe) { Hear(probe); }, config, construction);
    }

    // player is the object of the latest Character call. Cases that build one character per row
    // rely on this to reach the newest one.
    bool Send(GameMessageBase& message) { return player->iSendMessage(message); }

    // Keyed by message ID. An answer may fill in the message's fields, and its return value
    // becomes the probe's.
    std::map<int32_t, std::function<bool(GameMessageBase&)>> answers;
    std::vector<std::string> heard;
    std::vector<std::string> uiSends;
    std::vector<GFxValue> uiArgs;
    std::vector<std::string> uiLines;
    std::vector<float> timerDelays;
    std::vector<std::unique_ptr<KYNTimerCallback>> timers;
    uint16_t currentMap = 1100;
};

// Each ID is checked on both characters, so a message registered for the wrong kind of owner fails
// as surely as one that is not registered at all.
TEST_F(CharacterComponentTest, StartupRegistersTheGroupsOfItsOwnersKind)
{
    // A few ids of each group: every character, the local player only, other players only.
    const int32_t everyone[] = {1032, 115, 465, 466, 926, 341, 921, 1177, 60, 65};
    const int32_t localOnly[] = {458, 507, 227, 318, 1086, 967};
    const int32_t othersOnly[] = {537, 908};
    KYNCharacterComponent& local = Character(50, true);
    KYNCharacterComponent& remote = Character(51, false);
    for (int32_t id : everyone)
    {
        EXPECT_TRUE(local.IsMessageRegistered(id) && remote.IsMessageRegistered(id)) << id;
    }
    for (int32_t id : localOnly)
    {
        EXPECT_TRUE(local.IsMessageRegistered(id) && !remote.IsMessageRegistered(id)) << id;
    }
    for (int32_t id : othersOnly)
    {
        EXPECT_TRUE(!local.IsMessageRegistered(id) && remote.IsMessageRegistered(id)) << id;
    }
    EXPECT_TRUE(player->IsCharacter());
    EXPECT_NE(local.GetProximityQuery(), nullptr);
    EXPECT_EQ(local.GetProximityQuery()->radius, 30.0f);
    EXPECT_EQ(remote.GetProximityQuery(), nullptr);
    // Counted over both characters: the two handlers are all that the pair registers together.
    EXPECT_EQ(ui.Count(UIAddMessageHandlerMsg::kID), 2u);
    // The set holds the map that the fixture's level hook reports, so startup itself counts the
    // current map as visited.
    EXPECT_EQ(local.GetVisitedMaps(), std::set<uint16_t>{1100});
    EXPECT_EQ(local.GetBaseFloat(), 0.5f);
    EXPECT_EQ(local.GetAvatarGender(), 1);
    // The fixture's world settings give five votes a day.
    EXPECT_EQ(KYNCharacterComponent::GetVotesPerDay(), 5);
}

// Every row builds a fresh character from before and wallet, then compares what is stored with
// what the UI is told. Going from 10 to 150 with a wallet of 100 stores 100, but shows 150 - 10 =
// 140 and counts 140 coins as collected, not the 90 that fitted in.
TEST_F(CharacterComponentTest, CurrencyChangesClampToTheWalletAndShowTheFullDelta)
{
    struct Case
    {
        const char* name;
        int64_t before;
        int64_t wallet;
        int64_t set;
        int32_t source;
        bool force;
        bool projected;
        int64_t stored;
        const char* delta; // null: nothing sent to the UI
        const char* sourceName;
        int32_t coinsCollected;
    };
    // An unchanged amount is silent unless forced, and then it shows a delta of 0. A loss from 50
    // to 20 shows -30 and adds nothing to the coins collected. Source 40 has no name of its own
    // and reads "none".
    const Case cases[] = {
        {"above the wallet", 10, 100, 150, 2, false, false, 100, "140", "mission", 140},
        {"equal", 10, 100, 10, 2, false, false, 10, nullptr, "", 0},
        {"equal forced", 10, 100, 10, 2, true, false, 10, "0", "mission", 0},
        {"negative", 50, 100, 20, 6, false, false, 20, "-30", "trade", 0},
        {"pickup projected", 0, 100, 5, 11, false, true, 5, "5", "brick", 5},
        {"pickup unprojected", 0, 100, 5, 11, false, false, 5, "5", "brick", 5},
        {"unknown source", 0, 100, 5, 40, false, false, 5, "5", "none", 5},
    };
    KYNOBJID id = 60;
    for (const Case& c : cases)
    {
        // The camera's answer from an earlier row would otherwise still be there, and the
        // unprojected rows would get a starting point as well.
        camera.scripted.clear();
        if (c.projected)
        {
            camera.Answer<CameraWorldToScreenMsg>(
                [](CameraWorldToScreenMsg& project)
                {
                    project.x = 0.25f;
                    project.y = 0.75f;
                    return true;
                });
            render.Answer<RenderGetScreenSizeMsg>(
                [](RenderGetScreenSizeMsg& size)
                {
                    size.width = 800;
                    size.height = 600;
                    return true;
                });
        }
        KynNameValue config;
        config.SetInt64(u"currency", c.before);
        config.SetInt64(u"currencymax", c.wallet);
        KYNCharacterComponent& character = Character(id++, true, &config);
        // Anything the UI was sent while the character was being built is dropped, so the list
        // holds only what the change itself causes.
        uiSends.clear();
        uiArgs.clear();
        SetCurrency set;
        set.currency = c.set;
        set.source = c.source;
        if (c.force)
        {
            // Forcing is an argument of setCurrency, so this row calls the method directly instead
            // of going through the message.
            character.setCurrency(set, true);
        }
        else
        {
            Send(set);
        }
        EXPECT_EQ(character.GetCurrency(), c.stored) << c.name;
        // A row without a delta ends here, as there would be no uiArgs[0] to read below.
        if (c.delta == nullptr)
        {
            EXPECT_TRUE(uiSends.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(uiSends, std::vector<std::string>{"SetCurrency"}) << c.name;
        const GFxValue& args = uiArgs[0];
        EXPECT_STREQ(args.FindMember("currencyDelta")->GetString(), c.delta) << c.name;
        EXPECT_STREQ(args.FindMember("currency")->GetString(), std::to_string(c.stored).c_str()) << c.name;
        EXPECT_STREQ(args.FindMember("source")->GetString(), c.sourceName) << c.name;
        const GFxValue* start = args.FindMember("starting_point");
        EXPECT_EQ(start != nullptr, c.projected) << c.name;
        if (start != nullptr)
        {
            // The camera gives fractions with y rising from the bottom, while the UI gets pixels
            // counted from the top: x is 0.25 * 800 = 200 and y is (1 - 0.75) * 600 = 150.
            EXPECT_EQ(start->FindMember("x")->GetNumber(), 200.0);
            EXPECT_EQ(start->FindMember("y")->GetNumber(), 150.0);
        }
        // Coins are counted under the map the level reports, 1100, so the statistic is asked for
        // that map.
        GetPlayerZoneStatistic coins;
        coins.zoneID = 1100;
        coins.inName = u"CoinsCollected";
        Send(coins);
        EXPECT_EQ(coins.outValue, c.coinsCollected) << c.name;
    }
    // Another player's character stores the change and tells the UI nothing.
    KYNCharacterComponent& remote = Character(70, false);
    uiSends.clear();
    SetCurrency set;
    set.currency = 9;
    Send(set);
    EXPECT_EQ(remote.GetCurrency(), 9);
    EXPECT_TRUE(uiSends.empty());
}

// The delay is the length of the death animation if the owner knows it, else 4 seconds. The plain
// death gets no length and waits 4, the "electro" one waits 2.5. Since the answer returns false
// both times, the character has to go by the time written in the message and not by the return
// value.
TEST_F(CharacterComponentTest, DeathStartsTheRespawnTimerForTheLocalPlayerOnly)
{
    answers[GetAnimationTime::kID] = [](GameMessageBase& message)
    {
        auto& time = static_cast<GetAnimationTime&>(message);
        if (time.animationID != u"electro")
        {
            return false;
        }
        // The skinned render component writes the length and answers false.
        time.time = 2.5f;
        return false;
    };
    Character(80, true);
    Die die;
    Send(die);
    die.deathType = u"electro";
    Send(die);
    EXPECT_EQ(timerDelays, (std::vector<float>{4.0f, 2.5f}));

    // With the prompt off, a third death still sets the dead flag but asks for no timer, so the
    // count stays at two.
    SetPlayerAllowedRespawn quiet;
    quiet.dontPromptForRespawn = true;
    Send(quiet);
    // The cast is unchecked and relies on the character being the last component on its object.
    KYNCharacterComponent& local = *static_cast<KYNCharacterComponent*>(player->GetComponents().back().get());
    Send(die);
    EXPECT_TRUE(local.IsDeadFlagSet());
    EXPECT_EQ(timerDelays.size(), 2u);

    KYNCharacterComponent& remote = Character(81, false);
    // Called directly on another player's character: the false result and the unchanged count show
    // that no timer is asked for.
    EXPECT_FALSE(remote.SetupRespawn(nullptr));
    EXPECT_EQ(timerDelays.size(), 2u);

    // The timer offers the respawn dialog.
    uiSends.clear();
    // Fires the callback of the first death by hand. The options menu message has to come before
    // the one for the respawn dialog.
    timers[0]->timerCall();
    EXPECT_EQ(uiSends, (std::vector<std::string>{"ToggleOptionsMenu", "ToggleRespawnDialog"}));
}

// The first activity arrives with the construction state and the others in updates. A repeated
// value shows nothing. What the old activity displayed is taken down before the new one starts:
// going from 5 to 1 switches icon 200 off and only then plays the rebuild effect.
TEST_F(CharacterComponentTest, ReplicatedActivitiesRunTheirPresentationOnlyOnChange)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> activities; // the construction state's, then each update's
        std::vector<std::string> expected;
    };
    const std::string rebuild = "PlayFXEffect rebuild rebuild-idle";
    // The first state counts as a change even when it is 0, which resets the animation set. Going
    // from 1 to 0 stops the effect, while going from 1 to 2 only pushes an animation set and sends
    // no stop.
    const Case cases[] = {
        {"1 twice", {1, 1}, {rebuild}},
        {"2 after 1", {1, 2}, {rebuild, "SetAnimationSet 'activity-SG' push"}},
        {"0 after 1", {1, 0}, {rebuild, "SetAnimationSet ''", "StopFXEffect"}},
        {"1 after 5", {5, 1}, {"SetIconAboveHead 200", "SetIconAboveHead 200 off", rebuild}},
        {"5 at construction", {5}, {"SetIconAboveHead 200"}},
        {"0 at construction", {0}, {"SetAnimationSet ''"}},
    };
    KYNOBJID id = 90;
    for (const Case& c : cases)
    {
        // A bit stream is read back in the order it was written, so the parts must follow the
        // character's own reading order: GM state, activity, then guild.
        BitStream construction;
        CharacterStream::Construction(construction, {});
        CharacterStream::NoGM(construction);
        CharacterStream::Activity(construction, c.activities[0]);
        CharacterStream::NoGuild(construction);
        // Cleared before the character is built, not after, because what the construction state
        // shows is part of the expected lines.
        heard.clear();
        KYNCharacterComponent& character = Character(id++, false, nullptr, &construction);
        for (size_t i = 1; i < c.activities.size(); ++i)
        {
            BitStream update;
            CharacterStream::Update(update, c.activities[i]);
            character.Unserialize(update, false);
        }
        std::vector<std::string> shown;
        for (const std::string& line : heard)
        {
            // These three also arrive around a construction or an update but present no activity.
            // They have no branch in Line, so their text is the bare name and a plain comparison
            // finds them.
            if (line != "ReRenderNameBillboard" && line != "CharacterUnserialized" && line != "IsDead")
            {
                shown.push_back(line);
            }
        }
        EXPECT_EQ(shown, c.expected) << c.name;
    }
    // Setting the activity by message changes it without a presentation.
    KYNCharacterComponent& character = Character(99, true);
    heard.clear();
    SetCurrentActivity set;
    set.iActivity = 1;
    Send(set);
    EXPECT_EQ(character.GetCurrentActivity(), 1);
    EXPECT_TRUE(heard.empty());
}

// One character carries its state through all the steps, so their order matters. The coins picked
// up early on, for instance, decide the order of the zone statistics checked much later.
TEST_F(CharacterComponentTest, StateMessagesAnswerAndChangeTheCharacter)
{
    KYNCharacterComponent& character = Character(100, true);
    Enter(101, "possessed A", {&ChangePossessionPrototype()});
    Enter(102, "possessed B", {&ChangePossessionPrototype()});
    std::vector<std::string> possession;
    for (KYNOBJID target : {KYNOBJID{101}, KYNOBJID{102}})
    {
        components[target]->onHandle = [&possession, target](TestComponent&, GameMessageBase& message)
        {
            // Each target notes the owner it is told; owner 0 means that it has been released.
            possession.push_back(std::to_string(target) + " owner " +
                                 std::to_string(static_cast<ChangePossession&>(message).ownerID));
            return true;
        };
    }
    // Default and current colours differ on purpose, so the text of a restored colour reveals
    // which of the two was used.
    answers[GetPhysicsColorForDebug::kID] = [](GameMessageBase& message)
    {
        auto& colour = static_cast<GetPhysicsColorForDebug&>(message);
        colour.red = colour.requestDefaults ? 10 : 1;
        colour.green = colour.requestDefaults ? 20 : 2;
        colour.blue = colour.requestDefaults ? 30 : 3;
        colour.alpha = colour.requestDefaults ? 40 : 0;
        return true;
    };

    // Coins pending and picked up.
    AddPendingCurrency pending;
    // Coins can be picked up only if that many are pending. 50 against 40 is refused outright, not
    // reduced to 40. With 20 more there are 60 pending, so the second try adds 50 to the currency
    // and leaves 10 pending.
    pending.currency = 40;
    Send(pending);
    // The pick-up goes to the server when sent to the object, so it is handed to the character as the
    // server's copy would be.
    PickupCurrency pickup;
    pickup.currency = 50;
    character.iSendMessage(pickup);
    EXPECT_EQ(character.GetCurrency(), 0);
    pending.currency = 20;
    Send(pending);
    character.iSendMessage(pickup);
    EXPECT_EQ(character.GetCurrency(), 50);
    EXPECT_EQ(character.GetPendingCurrency(), 10);
    SetMaxCurrency wallet;
    // Shrinking the wallet to 30 does not cut the 50 coins already held.
    wallet.walletSize = 30;
    Send(wallet);
    EXPECT_EQ(character.GetCurrency(), 50);

    // Votes clamp to 0 and the day's allowance (5 in the fixture).
    struct Votes
    {
        int32_t adjust;
        int32_t expected;
    };
    // The adjustments add up across rows: 2, then 2 - 5 clamped to 0, then 1, then 1 + 5 = 6
    // clamped to 5. The last row checks that the lowest 32-bit value still ends at 0.
    for (const Votes& v : {Votes{2, 2}, Votes{-5, 0}, Votes{1, 1}, Votes{5, 5}, Votes{INT32_MIN, 0}})
    {
        AdjustVotesLeft adjust;
        adjust.numVotes = v.adjust;
        Send(adjust);
        GetVotesLeft left;
        Send(left);
        EXPECT_EQ(left.votesLeft, v.expected) << v.adjust;
        EXPECT_EQ(left.totalVotes, 5);
    }

    // Tooltips: bits 0-63 of the tooltip flags and the player flags; other ids reach the player flags only.
    struct Tooltip
    {
        int32_t id;
        uint64_t bits;
        bool playerFlag;
    };
    // Shifting a 64-bit value by 64 or by a negative count is undefined in C++, so IDs 64 and -1
    // must not reach the bit field, which keeps only bit 40. ID 64 still sets its player flag; -1
    // sets neither.
    for (const Tooltip& t : {Tooltip{40, uint64_t{1} << 40, true}, Tooltip{64, uint64_t{1} << 40, true},
                             Tooltip{-1, uint64_t{1} << 40, false}})
    {
        SetTooltipFlag set;
        set.iToolTip = t.id;
        set.bFlag = true;
        Send(set);
        EXPECT_EQ(character.GetTooltipFlags(), t.bits) << t.id;
        EXPECT_EQ(playerFlags->GetFlagValue(t.id), t.playerFlag) << t.id;
    }
    // A tooltip bit whose player flag is clear answers true and sets the flag.
    playerFlags->SetFlagValue(40, false);
    GetTooltipFlag tooltip;
    tooltip.iToolTip = 40;
    Send(tooltip);
    EXPECT_TRUE(tooltip.bFlag);
    EXPECT_TRUE(playerFlags->GetFlagValue(40));
    // ID 64 has no tooltip bit, so the true comes from the player flag set in the loop above.
    // bFlag is cleared first so that an old value cannot pass for the answer.
    tooltip.iToolTip = 64;
    tooltip.bFlag = false;
    Send(tooltip);
    EXPECT_TRUE(tooltip.bFlag);
    // bFlag still holds true from the question before, so a false here proves that the character
    // writes the result for a negative ID too.
    tooltip.iToolTip = -1;
    Send(tooltip);
    EXPECT_FALSE(tooltip.bFlag);

    // Emotes: the first unlock shows the tutorial once.
    uiSends.clear();
    uiArgs.clear();
    SetEmoteLockState unlock;
    unlock.emoteID = 7;
    unlock.bLock = false;
    // Unlocking 7 again and then 8 for the first time both stay quiet, so the single tutorial
    // carries emote 7. Player flag 23 is set by then.
    Send(unlock);
    Send(unlock);
    unlock.emoteID = 8;
    Send(unlock);
    ASSERT_EQ(uiSends, std::vector<std::string>{"DisplayTutorial"});
    EXPECT_STREQ(uiArgs[0].FindMember("subtype")->GetString(), "1st_emote");
    EXPECT_EQ(uiArgs[0].FindMember("emote_id")->GetNumber(), 7.0);
    EXPECT_TRUE(playerFlags->GetFlagValue(23));
    GetEmoteLockState locked;
    locked.emoteID = 9;
    Send(locked);
    EXPECT_TRUE(locked.bLocked);
    // The message is reused and still says locked from emote 9, which was never unlocked, so the
    // character has to write false over it.
    locked.emoteID = 7;
    Send(locked);
    EXPECT_FALSE(locked.bLocked);

    // Zone statistics add up and put the current map in front.
    currentMap = 1200;
    // The value goes to the zone named in the message, 3 + 3 = 6 for map 1100, while the list of
    // maps puts the player's current map, 1200, in front. The second round does not list 1200
    // again.
    for (int i = 0; i < 2; ++i)
    {
        ModifyPlayerZoneStatistic smashed;
        smashed.zoneID = 1100;
        smashed.statName = u"EnemiesSmashed";
        smashed.statValue = 3;
        Send(smashed);
    }
    GetPlayerZoneStatistic stat;
    stat.zoneID = 1100;
    stat.inName = u"EnemiesSmashed";
    Send(stat);
    EXPECT_EQ(stat.outValue, 6);
    // The coins picked up above put 1100 in front first.
    EXPECT_EQ(character.GetZoneStatMaps(), (std::list<uint16_t>{1200, 1100}));

    // Possession: A, then B, then the owner itself, which touches no debug colour.
    heard.clear();
    SetPossessedObject possess;
    possess.objToPossess = 101;
    Send(possess);
    possess.objToPossess = 102;
    Send(possess);
    possess.objToPossess = 100;
    Send(possess);
    // The old target is released before the new one is told its owner, so the character never
    // holds two objects at once. Possessing itself releases B and sends nothing to A or B beyond
    // that.
    EXPECT_EQ(possession,
              (std::vector<std::string>{"101 owner 100", "101 owner 0", "102 owner 100", "102 owner 0"}));
    std::vector<std::string> colours;
    for (const std::string& line : heard)
    {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("SetPhysicsColorForDebug", 0) == 0)
        {
            colours.push_back(line);
        }
    }
    // Taking an object sets the tint and releasing it restores the defaults, 10 20 30 40, not the
    // current 1 2 3 0. The switch from A to B therefore gives a restore followed by a new tint,
    // and the last step only restores.
    EXPECT_EQ(colours, (std::vector<std::string>{"SetPhysicsColorForDebug 255 178 178 255",
                                                 "SetPhysicsColorForDebug 10 20 30 40",
                                                 "SetPhysicsColorForDebug 255 178 178 255",
                                                 "SetPhysicsColorForDebug 10 20 30 40"}));
    EXPECT_EQ(character.GetPossessedObject(), 100u);

    // The pick type of a human player, unless a stronger one asked first.
    GetPriorityPickListType pick;
    // The character offers type 5 at priority 0.5. An earlier 0.7 beats that and keeps its type 3;
    // at 0.2 the character wins and writes its priority along with the type, so that whoever is
    // asked next compares against 0.5.
    pick.fCurrentPickTypePriority = 0.7f;
    pick.ePickType = 3;
    Send(pick);
    EXPECT_EQ(pick.ePickType, 3);
    pick.fCurrentPickTypePriority = 0.2f;
    Send(pick);
    EXPECT_EQ(pick.ePickType, 5);
    EXPECT_EQ(pick.fCurrentPickTypePriority, 0.5f);
}

// A target is valid only if both sides have PVP on, it is not the asker itself and the two do not
// share a team. Team 0 means no team, so two players with 0 are not teammates and may fight, while
// 4 and 4 may not.
TEST_F(CharacterComponentTest, PVPTargetsAreValidOutsideTheAskersMinigameTeam)
{
    struct Case
    {
        const char* name;
        bool myPVP;
        bool theirPVP;
        uint32_t myTeam;
        uint32_t theirTeam;
        bool self;
        bool valid;
    };
    const Case cases[] = {
        {"same team", true, true, 4, 4, false, false},      {"other team", true, true, 4, 5, false, true},
        {"no team", true, true, 0, 0, false, true},         {"my PVP off", false, true, 0, 0, false, false},
        {"their PVP off", true, false, 0, 0, false, false}, {"self", true, true, 0, 0, true, false},
    };
    KYNOBJID id = 110;
    for (const Case& c : cases)
    {
        iface.answers.erase(KYNMsg5019::kID);
        // Askers use IDs 110 to 115 and targets 160 to 165, so the two ranges never meet.
        const KYNOBJID target = id + 50;
        static const GetPVPStatus status;
        Enter(target, "target", {&status});
        components[target]->onHandle = [&c](TestComponent&, GameMessageBase& message)
        {
            static_cast<GetPVPStatus&>(message).bOn = c.theirPVP;
            return true;
        };
        static const MiniGameGetTeam team;
        Enter(KYNGameObjInterface::kZoneControlID, "zone control", {&team});
        components[KYNGameObjInterface::kZoneControlID]->onHandle =
            [&c, target](TestComponent&, GameMessageBase& message)
        {
            auto& asked = static_cast<MiniGameGetTeam&>(message);
            // One handler answers for both players: the target's ID gets the target's team and any
            // other ID gets the asker's.
            asked.teamID = asked.playerID == target ? c.theirTeam : c.myTeam;
            return true;
        };
        BitStream construction;
        CharacterStream::Construction(construction, {});
        // The asker's own PVP state comes in with the GM part of the construction stream, whereas
        // the target's is asked for by message and answered above.
        CharacterStream::GM(construction, {c.myPVP, false, 0, false, 0});
        CharacterStream::NoActivity(construction);
        CharacterStream::NoGuild(construction);
        Character(id, false, nullptr, &construction);
        IsValidPVPTarget valid;
        valid.targetID = c.self ? id : target;
        Send(valid);
        EXPECT_EQ(valid.bValid, c.valid) << c.name;
        // Each round clears out its objects, because the next one enters zone control again under
        // the same ID.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        ++id;
    }
}

// Player target and interaction get different IDs, 555 and 777, so each row shows which of the two
// it came from.
TEST_F(CharacterComponentTest, TheReportListsTheCharactersRowsWithBothTargets)
{
    KYNCharacterComponent& character = Character(120, true);
    SetPlayerTarget target;
    target.target = 555;
    Send(target);
    // The interaction target has a row of the same label, after the player target's.
    character.SetInteraction(777);
    GFxValue root;
    // Two of the expected rows share one label, so the list has to keep both, in the order they
    // were added.
    root.SetPairList(true);
    GetObjectReportInfo report;
    report.info = &root;
    Send(report);
    std::vector<std::string> lines;
    DumpReport(root, "", lines);
    // Compared as a whole, so a new, missing or moved row fails the case. The single visited
    // location, 1100, is the map that the fixture's level hook reports.
    const std::vector<std::string> expected = {
        "Character/Component ID = 4",
        "Character/Character's account ID = \"0\"",
        "Character/Last log out time = \"0\"",
        "Character/Last property moderation display time = \"0\"",
        "Character/Seconds played this session = 0",
        "Character/Total number of seconds played = 0",
        "Character/Number of votes remaining today = 0",
        "Character/Total currency = \"0\"",
        "Character/Currency able to be picked up = \"0\"",
        "Character/Tooltip flags value = \"0\"",
        "Character/Visited Location/Locations 1 = 1100",
        "Character/Is a GM = false",
        "Character/Editor enabled = false",
        "Character/Has tooltips disabled = false",
        "Character/Has PVP flag turned on = false",
        "Character/Minigame Team = 0",
        "Character/GM Level = 0",
        "Character/Editor Level = 0",
        "Character/Current Selected Interaction Object ID = \"777\"",
        "Character/Current Target Object ID = \"555\"",
        "Character/Current Target Object ID = \"777\"",
        "Character/Reputation = \"0\"",
        "Character/Current Activity Type = 0",
    };
    std::vector<std::string> character_lines;
    for (const std::string& line : lines)
    {
        // Rows outside the Character branch are left out, so what other components report about
        // the same object does not affect the comparison.
        if (line.rfind("Character/", 0) == 0)
        {
            character_lines.push_back(line);
        }
    }
    EXPECT_EQ(character_lines, expected);
}

// Before anything is smashed the question goes unanswered and the loot stays 0. One smashed object
// of template 1000 is enough to reach a level, and the answer then carries that level's four
// values, 11 to 14.
TEST_F(CharacterComponentTest, CheckSmashchainOverrideGivesTheCurrentLevelsLoot)
{
    Character(130, true);
    CheckSmashchainOverride check;
    EXPECT_FALSE(Send(check));
    EXPECT_EQ(check.lootMatrixID, 0);
    SmashedObject smashed;
    smashed.templateID = 1000;
    Send(smashed);
    EXPECT_TRUE(Send(check));
    EXPECT_EQ(check.lootMatrixID, 11);
    EXPECT_EQ(check.rarityTableIndex, 12);
    EXPECT_EQ(check.currencyIndex, 13);
    EXPECT_EQ(check.currencyLevel, 14);
}

TEST_F(CharacterComponentTest, ShutdownReleasesThePossessionAndLeavesTheTables)
{
    static const PlayerExit exit;
    // Zone control sits at ID 4000 here, and the answer to KYNMsg5005 below tells the character
    // so. PlayerExit can reach this object only if the character asks for that ID.
    Enter(KYNOBJID{4000}, "zone control", {&exit});
    // Shared with the handlers, which the fixture's end runs again after the case's locals are gone.
    const auto zone = std::make_shared<std::vector<std::string>>();
    components[4000]->onHandle = [zone](TestComponent&, GameMessageBase& message)
    {
        zone->push_back("PlayerExit " + std::to_string(static_cast<PlayerExit&>(message).playerID));
        return true;
    };
    iface.answers[KYNMsg5005::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5005&>(message).zoneControlID = 4000;
        return true;
    };
    Enter(KYNOBJID{141}, "possessed", {&ChangePossessionPrototype()});
    // Records the owners in the order they are told, so that taking the object and letting it go
    // can be checked as one sequence.
    const auto owners = std::make_shared<std::vector<KYNOBJID>>();
    components[141]->onHandle = [owners](TestComponent&, GameMessageBase& message)
    {
        owners->push_back(static_cast<ChangePossession&>(message).ownerID);
        return true;
    };
    KYNCharacterComponent& character = Character(140, true);
    SetPossessedObject possess;
    possess.objToPossess = 141;
    Send(possess);

    // A death is settled once the owner says it lives again; leaving scope stops the rebuild effect.
    answers[IsDead::kID] = [](GameMessageBase&) { return true; };
    Die die;
    SetPlayerAllowedRespawn quiet;
    // With the prompt off the death sets the dead flag without starting a respawn timer, which
    // leaves the settling to the next frame.
    quiet.dontPromptForRespawn = true;
    Send(quiet);
    Send(die);
    heard.clear();
    // A single frame is enough: the character asks IsDead, clears its flag and brings the weapon
    // back, in that order. The answer only reports the question as handled and leaves the
    // message's fields as they were.
    RunFrame(0.1f);
    EXPECT_FALSE(character.IsDeadFlagSet());
    EXPECT_EQ(heard, (std::vector<std::string>{"IsDead", "UnHideEquipedWeapon"}));
    BitStream update;
    // Activity 1 starts the rebuild effect, so that leaving scope has something to stop.
    CharacterStream::Update(update, 1);
    character.Unserialize(update, false);
    heard.clear();
    player->OnLeaveScope();
    EXPECT_FALSE(character.IsRebuildEffectPlaying());
    EXPECT_EQ(heard, std::vector<std::string>{"StopFXEffect"});

    // Earlier posts are dropped, so the removals counted below come from Shutdown alone.
    ui.posts.clear();
    character.Shutdown();
    // 140 was recorded when the object was possessed and 0 comes from Shutdown, which must release
    // it so that it does not keep an owner that is gone.
    EXPECT_EQ(*owners, (std::vector<KYNOBJID>{140, 0}));
    EXPECT_EQ(character.GetPossessedObject(), 0u);
    EXPECT_EQ(*zone, std::vector<std::string>{"PlayerExit 140"});
    // Asserted, because the lines below index both entries. Shutdown posts one removal for each of
    // the two handlers added at startup, and the case also fixes their order and their priority of
    // 1.0.
    ASSERT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>().size(), 2u);
    EXPECT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>()[0]->name, "SetTutorialFlagFromUI");
    EXPECT_EQ(ui.Posted<UIRemoveMessageHandlerMsg>()[1]->name, "RequestPlayerContextMenu");
    EXPECT_EQ(ui.PostPriorities(), (std::vector<float>{1.0f, 1.0f}));
}
} // namespace
