/*
 * Drives the conversation between the player and a mission giver from both ends, with game
 * messages sent to the player's object and calls made on the mission window's registered handlers.
 * What happens is read back as ordered "object:message" entries in trace, as UI calls in
 * registry.lines and as object ids in network.sentToServer. Each test calls Start() first, then
 * sets interaction to choose whom the player is talking to, since the same call gives different
 * results for different partners. These records grow until cleared, so a test empties them just
 * before the step it compares.
 */
#include "MissionWorld.h"

#include "gamemessages/CanReceiveAllRewards.h"
#include "gamemessages/GetMissionAnimation.h"
#include "gamemessages/GetMissionAudio.h"
#include "gamemessages/GetMissionChat.h"
#include "gamemessages/OfferMission.h"

namespace
{
class MissionDialogueTest : public MissionWorld
{
protected:
    // The giver is passed separately from interaction, so a test can send an offer from an object
    // the player is not talking to.
    void Offer(int32_t missionID, KYNOBJID giver)
    {
        ToPlayer<OfferMission>(
            [&](OfferMission& offer)
            {
                offer.missionID = missionID;
                offer.offerer = giver;
            });
    }
    // Makes a held mission ready to hand in.
    void Ready(int32_t missionID, std::vector<float> updates)
    {
        Notify(missionID, 2);
        // Bit 1 of the mask selects the first task and bit 2 the second. Mission 10 has two tasks,
        // so it takes mask 6 and one value for each, such as {3, 2}; the other missions used here
        // take mask 2 and a single value.
        NotifyTask(missionID, missionID == 10 ? 6 : 2, std::move(updates));
        // Accepting and progressing leave entries of their own. Dropping them here lets a caller
        // compare just what follows.
        trace.clear();
        registry.lines.clear();
    }
    // With a null item the member is left out of the arguments altogether, which is a different
    // input from a member that holds something other than a number: the first is answered with
    // item -1, the second with item 0.
    void Confirm(int32_t missionID, const GFxValue* item = nullptr)
    {
        GFxValue arguments = Arguments({{"iMissionID", missionID}});
        if (item != nullptr)
        {
            arguments.GetOrCreateMember("iItemID") = *item;
        }
        EXPECT_TRUE(registry.Call("MissionWindowOK", arguments));
    }
};

// The ending of a refused confirmation: partner first, then the player, then the cinematic, with
// no RespondToMission before them. It names the captain, so it fits only while interaction is
// kCaptain.
const std::vector<std::string> kAborted = {"captain:TerminateInteraction", "player:TerminateInteraction",
                                           "player:EndCinematic"};

TEST_F(MissionDialogueTest, AnOfferOpensTheWindowOnlyForTheCurrentPartner)
{
    Start();
    interaction = kMailbox;
    Offer(10, kCaptain);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(registry.lines.empty());

    interaction = kCaptain;
    Offer(10, kCaptain);
    EXPECT_EQ(trace, (std::vector<std::string>{"captain:NotifyMission 10 1", "captain:PlayAnimation wave"}));
    ASSERT_EQ(registry.lines.size(), 1u);
    // A result of 0 means the line starts with this text; what follows is left open apart from the
    // mission text checked next. The giver's id travels to the window as text, "2" for the
    // captain.
    EXPECT_EQ(registry.lines[0].find(R"(ToggleMissionWindow{iMissionID=10,MissionGiverID="2",)"
                                     R"(__UI_OPTIONS__={release_input=true},bShow=true,id=10,offerStatus=1,)"),
              0u);
    EXPECT_NE(registry.lines[0].find(R"(missionText="Find three crates for me")"), std::string::npos);
}

TEST_F(MissionDialogueTest, ConfirmingTracesReachTheGiver)
{
    Start();
    interaction = kCaptain;
    GFxValue sword;
    sword.SetNumber(600);
    GFxValue text;
    text.SetString("600");
    const struct
    {
        const char* name;
        const GFxValue* item;
        std::vector<std::string> trace;
    } cases[] = {
        // Accepting: the answer goes to the server and, kept local, to the giver; no item picked is -1.
        {"accept",
         nullptr,
         {"player:RespondToMission 10 -1", "captain:RespondToMission 10 -1 local", "captain:MissionDialogueOK 10 1",
          "player:PlayCinematic cine\\accept10 0.5", "captain:TerminateInteraction", "player:TerminateInteraction"}},
        {"picked item",
         &sword,
         {"player:RespondToMission 10 600", "captain:RespondToMission 10 600 local", "captain:MissionDialogueOK 10 1",
          "player:PlayCinematic cine\\accept10 0.5", "captain:TerminateInteraction", "player:TerminateInteraction"}},
        // An item member that is no number picks item 0.
        {"item as text",
         &text,
         {"player:RespondToMission 10 0", "captain:RespondToMission 10 0 local", "captain:MissionDialogueOK 10 1",
          "player:PlayCinematic cine\\accept10 0.5", "captain:TerminateInteraction", "player:TerminateInteraction"}},
    };
    // Confirming sends the answer but does not put the mission in the book, so 10 is still in
    // state 1 for each case and the cases can run one after another.
    for (const auto& c : cases)
    {
        trace.clear();
        network.sentToServer.clear();
        Confirm(10, c.item);
        EXPECT_EQ(trace, c.trace) << c.name;
        // The answer and the giver's dialogue result reach the server; the local copy does not.
        EXPECT_EQ(network.sentToServer, (std::vector<KYNOBJID>{kPlayer, kCaptain})) << c.name;
    }

    // Accepting at an object that is not the giver ends the conversation without an answer.
    interaction = kMailbox;
    trace.clear();
    Confirm(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"mailbox:TerminateInteraction", "player:TerminateInteraction",
                                               "player:EndCinematic"}));
}

TEST_F(MissionDialogueTest, TurningInChecksTheObjectAndTheRoomForRewards)
{
    Start();
    interaction = kCaptain;
    // Handed in at the mailbox, not at the captain.
    Ready(11, {1});
    Confirm(11);
    EXPECT_EQ(trace, kAborted);

    // A full wallet: the tooltip, and the conversation ends.
    Ready(10, {3, 2});
    currency = walletSize;
    Confirm(10);
    // No CanPickup entry appears, because the wallet is checked before the inventory is asked.
    EXPECT_EQ(trace, kAborted);
    EXPECT_EQ(registry.lines, (std::vector<std::string>{R"(ToggleTooltip{strDialogText="TOOLTIP_INV_NOT_ENOUGH_ROOM_FOR_REWARD",)"
                                                        R"(iTime=3000,bShow=true})"}));
    // No room in the inventory.
    currency = 0;
    // A limit this large takes money out of the question, so the refusal that follows comes from
    // the inventory. The shift needs the 64-bit type, as 1 << 40 does not fit a 32-bit int.
    walletSize = int64_t{1} << 40;
    room = false;
    trace.clear();
    Confirm(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"player:CanPickup 1", kAborted[0], kAborted[1], kAborted[2]}));
    const auto room10 = [](CanReceiveAllRewards& can) { can.iMissionID = 10; };
    EXPECT_FALSE(ToPlayer<CanReceiveAllRewards>(room10)) << "asked as a message, the same answer";

    // Room: the giver is asked for a follow-up; an offered one keeps the conversation open.
    room = true;
    EXPECT_TRUE(ToPlayer<CanReceiveAllRewards>(room10));
    EXPECT_FALSE(ToPlayer<CanReceiveAllRewards>([](CanReceiveAllRewards& can) { can.iMissionID = 99; }))
        << "a mission not held";
    linkedOffer = true;
    // The two queries above may leave CanPickup entries of their own, so they are dropped before
    // confirming.
    trace.clear();
    Confirm(10);
    // The trace stops at the request for a follow-up: no cinematic and no TerminateInteraction.
    // The mission also stays held and finished, so the same confirmation can be repeated below
    // without an offer.
    EXPECT_EQ(trace, (std::vector<std::string>{"player:CanPickup 1", "player:RespondToMission 10 -1",
                                               "captain:RespondToMission 10 -1 local",
                                               "captain:MissionDialogueOK 10 4 complete",
                                               "captain:RequestLinkedMission"}));
    linkedOffer = false;
    trace.clear();
    Confirm(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"player:CanPickup 1", "player:RespondToMission 10 -1",
                                               "captain:RespondToMission 10 -1 local",
                                               "captain:MissionDialogueOK 10 4 complete", "captain:RequestLinkedMission",
                                               "player:PlayCinematic cine\\done10 1.5", "captain:TerminateInteraction",
                                               "player:TerminateInteraction"}));
}

// Mission 16 pays 100 and widens the wallet by 50: a purse that holds 1000 takes the pay up to 950 held.
TEST_F(MissionDialogueTest, AWalletRewardOfTheSameMissionCountsTowardsTheLimit)
{
    Start();
    Ready(16, {1});
    const struct
    {
        int64_t held;
        // At 950 held the pay makes 1050, exactly the widened limit of 1000 + 50, so reaching the
        // limit is allowed; 951 makes 1051 and is refused. Without the widening, 950 would fail
        // too, while 900 would just fit.
        bool fits;
    } cases[] = {{0, true}, {900, true}, {950, true}, {951, false}};
    for (const auto& c : cases)
    {
        currency = c.held;
        EXPECT_EQ(ToPlayer<CanReceiveAllRewards>([](CanReceiveAllRewards& can) { can.iMissionID = 16; }),
                  c.fits)
            << c.held;
    }
}

TEST_F(MissionDialogueTest, CancelAndAnimationDone)
{
    Start();
    // Without a partner a cancel does nothing.
    EXPECT_TRUE(registry.Call("MissionWindowCancel", Arguments({{"iMissionID", 10}})));
    EXPECT_TRUE(trace.empty());
    interaction = kCaptain;
    registry.Call("MissionWindowCancel", Arguments({{"iMissionID", 10}}));
    EXPECT_EQ(trace, (std::vector<std::string>{"captain:MissionDialogueCancelled 1", "captain:TerminateInteraction",
                                               "player:TerminateInteraction"}));

    // The window's animation ends: the giver named by the window hears the result.
    GFxValue done = Arguments({{"iMissionID", 10}});
    // The partner is still the captain, yet the mailbox is the one that hears the result: the id
    // given by the window decides, not interaction.
    done.GetOrCreateMember("MissionGiverID").SetString("3");
    trace.clear();
    registry.Call("MissionAnimationDone", done);
    EXPECT_EQ(trace, (std::vector<std::string>{"mailbox:MissionDialogueOK 10 1", "player:PlayCinematic cine\\accept10 0.5",
                                               "mailbox:TerminateInteraction", "player:TerminateInteraction"}));
    // A giver that is no text, or no usable id: nothing.
    trace.clear();
    // The same id as before, now as a number, so the type of the value is all that differs from
    // the call that worked.
    done.GetOrCreateMember("MissionGiverID").SetNumber(3);
    registry.Call("MissionAnimationDone", done);
    registry.Call("MissionWindowOK", Arguments({{"iMissionID", 0}}));
    EXPECT_TRUE(trace.empty());
}

TEST_F(MissionDialogueTest, CinematicsByState)
{
    Start();
    // Completing 13 once beforehand puts this repeatable mission in state 9; accepting and
    // finishing it again in a later case gives 12.
    Notify(13, 1);
    Notify(13, 8);
    const struct
    {
        const char* name;
        std::function<void()> act;
        int32_t mission;
        bool plays;
        std::vector<std::string> trace;
    } cases[] = {
        {"state 1", [] {}, 10, true, {"player:PlayCinematic cine\\accept10 0.5"}},
        {"state 4", [this] { Ready(10, {3, 2}); }, 10, true, {"player:PlayCinematic cine\\done10 1.5"}},
        {"state 9", [] {}, 13, true, {"player:PlayCinematic cine\\again13 0.25"}},
        {"state 12", [this] { Ready(13, {1}); }, 13, true, {"player:PlayCinematic cine\\swept13 2"}},
        {"refused", [] {}, 13, false, {"player:PlayCinematic cine\\swept13 2", "player:EndCinematic"}},
        {"no row", [] {}, 11, true, {"player:EndCinematic"}},
    };
    for (const auto& c : cases)
    {
        // The cases build on each other and must keep their order: "refused" relies on 13 still
        // being in state 12. The trace is cleared after the step, so just the cinematic call is
        // compared.
        c.act();
        cinematicPlays = c.plays;
        trace.clear();
        Book().HandleMissionCinematic(c.mission);
        EXPECT_EQ(trace, c.trace) << c.name;
    }
}

TEST_F(MissionDialogueTest, ChatAnimationAndAudioTexts)
{
    Start();
    // The text is preset to "kept", so a query that writes nothing can be told from one that
    // writes an empty text.
    const auto chat = [this](int32_t mission, int32_t state, bool offerer, bool accepted)
    {
        GetMissionChat get;
        get.missionID = mission;
        get.missionState = state;
        get.bMissionOfferer = offerer;
        get.bMissionJustAccepted = accepted;
        get.wsChat = u"kept";
        player->iSendMessage(get);
        return WStringToUTF8(get.wsChat);
    };
    // The just-accepted flag wins over the state: state 4 would otherwise ask for a different
    // text.
    EXPECT_EQ(chat(10, 4, true, true), "Off you go");
    EXPECT_EQ(chat(10, 0, true, false), "kept");
    EXPECT_EQ(chat(10, 4, false, false), "Hand it in");
    EXPECT_EQ(chat(10, 8, true, false), "Thanks again");
    // Without a row the text stays.
    EXPECT_EQ(chat(11, 1, true, false), "kept");

    const auto animation = [this](int32_t mission, int32_t state, bool offerer)
    {
        GetMissionAnimation get;
        get.missionID = mission;
        get.missionState = state;
        get.bMissionOfferer = offerer;
        get.wsAnim = u"kept";
        player->iSendMessage(get);
        return WStringToUTF8(get.wsAnim);
    };
    EXPECT_EQ(animation(10, 1, true), "wave");
    // Mission 13 has a row but no animation text for these states, so a name is built instead. Its
    // number is not the state itself: 4 gives missionState3turnin when asked of an object that is
    // not the offerer, and 8 gives missionState4.
    EXPECT_EQ(animation(13, 4, false), "missionState3turnin");
    EXPECT_EQ(animation(13, 8, true), "missionState4");
    EXPECT_EQ(animation(11, 1, true), "kept");
    // A held mission without texts falls back to the names as well.
    Notify(11, 2);
    EXPECT_EQ(animation(11, 2, true), "missionState2");
    // Unlike the animation, the chat has no fallback name: the held record overwrites "kept" with
    // an empty text.
    EXPECT_EQ(chat(11, 2, true, false), "");

    const auto audio = [this](int32_t mission, int32_t type)
    {
        GetMissionAudio get;
        get.m_MissionID = mission;
        get.m_MissionAudioEventType = type;
        get.m_KVAudioEventGUID = "kept";
        player->iSendMessage(get);
        return get.m_KVAudioEventGUID;
    };
    EXPECT_EQ(audio(10, 3), "{P10}");
    // Neither 7 nor -1 selects a sound, so the preset value stays even though mission 10 has a
    // row.
    EXPECT_EQ(audio(10, 7), "kept");
    EXPECT_EQ(audio(10, -1), "kept");
    // 11 has no texts: its record answers in the frame of its completion, the missing row afterwards.
    Notify(11, 8);
    EXPECT_EQ(audio(11, 4), "");
    RunFrame(0.1f);
    EXPECT_EQ(audio(11, 4), "kept");
}
} // namespace
