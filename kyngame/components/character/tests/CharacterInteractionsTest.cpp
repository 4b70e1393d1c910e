/*
 * Drives a local player through scans, clicks and interaction messages and checks which object it
 * selects, targets or interacts with. A test calls Player(), puts objects into a fake world with
 * Place() and lists in nearby the ids a scan is to find, then acts through Scan(), Pick(),
 * Interact() or Terminate(). What the objects heard gathers in told, what the player's object
 * heard in owner and the UI's messages in uiSends. These records grow until a test clears them, so
 * a check for an exact list needs a clear before the step it covers.
 */
#include "CharacterUIWorld.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNMsg5002.h"
#include "kynrender/RenderGetScreenSizeMsg.h"

#include "gamemessages/GetPetTamingMinigameActive.h"
#include "gamemessages/IsFriendMsg.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/PetTamingObjectPicked.h"
#include "gamemessages/SetPickingTarget.h"
#include "gamemessages/SetPlayerInteraction.h"
#include "gamemessages/SetSelectedPotentialInteraction.h"
#include "gamemessages/TerminateInteraction.h"
#include "kynutil/GFxValue.h"

#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kPlayer = 50;

class CharacterInteractionsTest : public CharacterUIWorldTest
{
protected:
    KYNCharacterComponent& Player()
    {
        // Static, because LocalPlayer is handed their addresses and the messages must outlive this
        // call.
        static const GetPetTamingMinigameActive taming;
        static const PetTamingObjectPicked picked;
        static const IsPlayerInIgnoreListMsg ignored;
        static const IsFriendMsg isFriend;
        return LocalPlayer(kPlayer, {&taming, &picked, &ignored, &isFriend});
    }

    // One object at a distance along x.
    Thing At(float x, int32_t pickType = 2)
    {
        // With the player at the origin the distance is the size of x, so 3 and -3 are equally
        // far. Pick type 2 is the plain usable object of these tests and 5 a player.
        Thing thing;
        thing.position = NiPoint3(x, 0.0f, 0.0f);
        thing.pickType = pickType;
        return thing;
    }

    void Scan(KYNCharacterComponent& character)
    {
        // A scan needs more than 500 milliseconds since the last one, so 501 is the smallest step
        // that lets each call through.
        scanAt += 501;
        character.CheckForInteractions(scanAt);
    }

    bool Terminate(int32_t type, KYNOBJID by)
    {
        TerminateInteraction end;
        // The cast lets a test send numbers outside the valid types, such as 3 and -1.
        end.type = static_cast<TerminateInteractionType>(type);
        end.ObjIDTerminator = by;
        // True when some listener answered, which for this message means it was refused: an
        // accepted end is left unanswered.
        return player->iSendMessage(end) > 0;
    }

    void Interact(KYNOBJID id)
    {
        SetPlayerInteraction start;
        start.interaction = id;
        player->iSendMessage(start);
    }

    void Pick(KYNOBJID id, int32_t kind)
    {
        SetPickingTarget pick;
        pick.targetID = id;
        // The tests use 1 for a mouse click and 3 for the interaction key, while 2 is the pick
        // that the taming game receives.
        pick.mouseInteraction = static_cast<MouseInteraction>(kind);
        player->iSendMessage(pick);
    }

    uint32_t scanAt = 0;
};

TEST_F(CharacterInteractionsTest, TheScanRunsOnlyMoreThanHalfASecondAfterTheLast)
{
    KYNCharacterComponent& character = Player();
    playerPosition = NiPoint3(1.0f, 2.0f, 3.0f);
    // Counted from 0, 500 is not yet more than 500, while 501 is.
    character.CheckForInteractions(500);
    EXPECT_TRUE(queriedAt.empty());
    character.CheckForInteractions(501);
    ASSERT_EQ(queriedAt.size(), 1u);
    EXPECT_EQ(queriedAt[0], playerPosition);
    EXPECT_EQ(character.GetProximityQuery()->radius, 30.0f);
    // The last scan ran at 501, not at 500: 1001 is 500 later and is skipped, 1002 is 501 later
    // and runs.
    character.CheckForInteractions(1001);
    EXPECT_EQ(queriedAt.size(), 1u);
    character.CheckForInteractions(1002);
    EXPECT_EQ(queriedAt.size(), 2u);
    // The millisecond clock wraps: the distance is taken in unsigned 32-bit arithmetic.
    character.CheckForInteractions(1002u - 400u);
    // 602 - 1002 wraps to 4294966896, far above 500, so the scan runs. In signed arithmetic it
    // would be -400 and scanning would stop until the clock caught up.
    EXPECT_EQ(queriedAt.size(), 3u);
}

TEST_F(CharacterInteractionsTest, TheScanChoosesAmongTheObjectsThePlayerMayUse)
{
    struct Case
    {
        const char* name;
        Thing thing;
        bool asObject;
        bool asPlayer;
    };
    // Builds an object 5 units away and lets the case change it, so a row states just what sets it
    // apart.
    auto thing = [this](int32_t pickType, auto change)
    {
        Thing made = At(5.0f, pickType);
        change(made);
        return made;
    };
    auto none = [](Thing&) {};
    // The pet rows share pick type 12 and differ in owner and state. In the two reach rows the
    // object stands 5 away: a reach of 4.9 leaves it out and 5.0 takes it in, so the limit itself
    // counts as within reach.
    const Case cases[] = {
        {"an NPC", thing(2, none), true, false},
        {"a smashable", thing(6, none), false, false},
        {"an enemy", thing(7, none), false, false},
        {"not pickable", thing(2, [](Thing& t) { t.pickable = false; }), false, false},
        {"a player", thing(5, none), false, true},
        {"a wild pet", thing(12, [](Thing& t) { t.wild = true; }), true, false},
        {"someone else's pet", thing(12, [](Thing& t) { t.petOwner = 99; }), false, false},
        {"the player's idle pet", thing(12, [](Thing& t) { t.petOwner = kPlayer; }), false, false},
        {"the player's pet using an ability",
         thing(12,
               [](Thing& t)
               {
                   t.petOwner = kPlayer;
                   t.usingAbility = true;
               }),
         true, false},
        {"a forwarding object", thing(2, [](Thing& t) { t.forwards = true; }), false, false},
        {"beyond its reach", thing(2, [](Thing& t) { t.reach = 4.9f; }), false, false},
        {"at its reach", thing(2, [](Thing& t) { t.reach = 5.0f; }), true, false},
    };
    KYNCharacterComponent& character = Player();
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        // A fresh id for each case keeps an earlier selection from passing as the new one, and
        // replacing nearby leaves a single candidate. Where 0 is expected, the selection of the
        // case before must have been dropped too.
        Place(id, c.thing);
        nearby = {id};
        Scan(character);
        EXPECT_EQ(character.GetSelectedPotentialInteraction(), c.asObject ? id : 0) << c.name;
        EXPECT_EQ(character.GetSelectedInteractionPlayer(), c.asPlayer ? id : 0) << c.name;
        ++id;
    }
}

TEST_F(CharacterInteractionsTest, TheNearestOfEachKindIsSelectedAndTheFirstOfEqualsWins)
{
    KYNCharacterComponent& character = Player();
    Place(200, At(8.0f));
    // 201 and 202 are both 3 away; 201 comes first in nearby and keeps the selection.
    Place(201, At(3.0f));
    Place(202, At(-3.0f));
    Place(210, At(4.0f, 5));
    // Nearer than any object, yet it does not displace 201: players and objects are chosen
    // separately, 211 at 2 winning over 210 at 4.
    Place(211, At(2.0f, 5));
    nearby = {200, 201, 202, 210, 211, kPlayer};
    Scan(character);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 201u);
    EXPECT_EQ(character.GetSelectedInteractionPlayer(), 211u);
    // The selection shows the object's icon above its head and the player's billboard icon.
    EXPECT_NE(std::find(told.begin(), told.end(), "201 icon 1 69 on"), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), "211 billboard on"), told.end());
    // The player's own object is never told it is near itself.
    EXPECT_EQ(character.GetProximitySet().count(kPlayer), 0u);
}

TEST_F(CharacterInteractionsTest, ObjectsAreToldWhenTheyComeNearAndWhenTheyGo)
{
    KYNCharacterComponent& character = Player();
    Place(300, At(5.0f));
    // Pick type 6 is never selected but is still told that the player is near, so being near and
    // being usable are separate matters.
    Place(301, At(6.0f, 6));
    nearby = {300, 301};
    Scan(character);
    // The near notices come first, in the order of nearby, and the icon follows once the choice is
    // made.
    EXPECT_EQ(told, (std::vector<std::string>{"300 near", "301 near", "300 icon 1 69 on"}));
    told.clear();
    Scan(character);
    // Only changes are told: a second scan with the same objects sends nothing.
    EXPECT_TRUE(told.empty());
    nearby = {301};
    Scan(character);
    // Leaving mirrors arriving: first the notice, then the icon of the lost selection goes off.
    EXPECT_EQ(told, (std::vector<std::string>{"300 gone", "300 icon 1 69 off"}));
    EXPECT_EQ(character.GetProximitySet().size(), 1u);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 0u);
}

TEST_F(CharacterInteractionsTest, DuringAnInteractionThereIsNoScanAndWalkingAwayEndsIt)
{
    KYNCharacterComponent& character = Player();
    Place(400, At(5.0f));
    nearby = {400};
    Scan(character);
    Interact(400);
    EXPECT_EQ(character.GetCurrentInteraction(), 400u);
    // Cleared so that the checks below cover just the call made during the interaction, which
    // neither queries the world nor tells the object anything.
    queriedAt.clear();
    told.clear();
    Scan(character);
    EXPECT_TRUE(queriedAt.empty());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(character.GetCurrentInteraction(), 400u);

    // Out of reach: the object and the player's own object hear the end by range.
    playerPosition = NiPoint3(20.0f, 0.0f, 0.0f);
    // The object stands at x = 5, now 15 away. This call ends the interaction with type 0, range,
    // in the player's name.
    Scan(character);
    EXPECT_EQ(told, (std::vector<std::string>{"400 terminate 0 by 50"}));
    EXPECT_EQ(character.GetCurrentInteraction(), 0u);
    // Ended by the player, the selection stays until the next scan finds the object out of reach.
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 400u);
    Scan(character);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 0u);

    // An object without a scene node has no place to measure from and counts as out of reach.
    Thing nodeless = At(1.0f);
    nodeless.hasNode = false;
    Place(401, nodeless);
    EXPECT_FALSE(character.IsInteractionWithinRange(401));
    // Id 0 stands for no interaction and is never within range.
    EXPECT_FALSE(character.IsInteractionWithinRange(0));
    playerPosition = NiPoint3();
    // Object 400 is 5 away again, so the range depends on the current positions and not on the
    // earlier end.
    EXPECT_TRUE(character.IsInteractionWithinRange(400));
}

TEST_F(CharacterInteractionsTest, AnotherInteractionEndsTheCurrentOneByTheUser)
{
    KYNCharacterComponent& character = Player();
    Place(500, At(2.0f));
    Place(501, At(3.0f));
    Interact(500);
    Interact(500);
    // Starting the interaction that is already running must not end it, so 500 hears nothing.
    EXPECT_TRUE(told.empty());
    Interact(501);
    // The old object hears the end with type 1, user, and the player as terminator.
    EXPECT_EQ(told, (std::vector<std::string>{"500 terminate 1 by 50"}));
    EXPECT_EQ(character.GetCurrentInteraction(), 501u);
}

TEST_F(CharacterInteractionsTest, TerminateInteractionIsCheckedBeforeItEndsTheInteraction)
{
    struct Case
    {
        const char* name;
        int32_t type;
        KYNOBJID by;
        const char16_t* logged; // null: accepted
    };
    // Types 0 and 1 need the player as terminator and type 2 the current interaction. 602 is
    // refused because the interaction is with 601, and 3 and -1 lie just outside the valid range
    // on either side.
    const Case cases[] = {
        {"no terminator", 1, 0, u"TerminateInteraction message requires a terminating object ID."},
        {"type 3", 3, kPlayer, u"TerminateInteraction message's 'type' was invalid."},
        {"type -1", -1, kPlayer, u"TerminateInteraction message's 'type' was invalid."},
        {"range by another", 0, 601,
         u"TerminateInteraction message with 'user' or 'range' as type requires terminating object ID be the "
         u"local character."},
        {"user by another", 1, 601,
         u"TerminateInteraction message with 'user' or 'range' as type requires terminating object ID be the "
         u"local character."},
        {"from another interaction", 2, 602,
         u"TerminateInteraction message with 'fromInteraction' as type requires terminating object ID be the "
         u"local character's current interaction."},
        {"from the interaction", 2, 601, nullptr},
        {"by the user", 1, kPlayer, nullptr},
        {"by range", 0, kPlayer, nullptr},
    };
    KYNCharacterComponent& character = Player();
    Place(601, At(2.0f));
    for (const Case& c : cases)
    {
        // An accepted end leaves no interaction, so it is started anew for each case; after a
        // refusal it is still running.
        Interact(601);
        // Cleared after Interact(), so the lines checked below come from Terminate() alone.
        LogCapture::Get().Clear();
        const bool answered = Terminate(c.type, c.by);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(LogCapture::Get().Contains(c.logged, 3)) << c.name;
            // A refusal counts as an answer, although the interaction goes on.
            EXPECT_TRUE(answered) << c.name;
            EXPECT_EQ(character.GetCurrentInteraction(), 601u) << c.name;
        }
        else
        {
            // Accepted, the end is left for the other listeners to answer.
            EXPECT_TRUE(LogCapture::Get().lines.empty()) << c.name;
            EXPECT_FALSE(answered) << c.name;
            EXPECT_EQ(character.GetCurrentInteraction(), 0u) << c.name;
        }
    }
    // An accepted end by the selected object clears the selection too.
    nearby = {601};
    // The last case left no interaction, without which this scan would not run and 601 would not
    // become selected.
    Scan(character);
    ASSERT_EQ(character.GetSelectedPotentialInteraction(), 601u);
    Interact(601);
    Terminate(2, 601);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 0u);
    EXPECT_EQ(character.GetInteractionTarget(), 0u);
}

TEST_F(CharacterInteractionsTest, ClicksSelectOnceAndTargetZeroOnlyClears)
{
    KYNCharacterComponent& character = Player();
    Place(700, At(2.0f));
    Place(701, At(3.0f));
    // A click sets both the selection and the interaction target; the steps below show them
    // parting.
    Pick(700, 1);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 700u);
    EXPECT_EQ(character.GetInteractionTarget(), 700u);
    // The same object again: nothing is asked of it.
    told.clear();
    // With interacting forbidden, the repeated click still keeps its target.
    canInteract = false;
    Pick(700, 1);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(character.GetInteractionTarget(), 700u);
    // Target 0 clears the target and does nothing else.
    Pick(0, 2);
    EXPECT_EQ(character.GetInteractionTarget(), 0u);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 700u);
    EXPECT_TRUE(told.empty());
    // A stunned player selects nothing by clicking.
    Pick(701, 1);
    // The refused click leaves the earlier selection in place instead of clearing it.
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 700u);
    canInteract = true;
    Pick(701, 1);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 701u);
    // An object that forwards its clicks hands the selection on.
    Thing forwarding = At(4.0f);
    forwarding.forwards = true;
    forwarding.forwardTo = 700;
    Place(702, forwarding);
    // Sent by hand rather than through Pick(), because the test reads the message back: its target
    // is rewritten from 702 to 700. The selection was 701 before, so 700 shows a real change.
    SetPickingTarget pick;
    pick.targetID = 702;
    pick.mouseInteraction = MouseInteraction::MOUSE_INTERACT_INTERACTION;
    player->iSendMessage(pick);
    EXPECT_EQ(pick.targetID, 700u);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 700u);
}

// Nobody answering is no refusal: an unanswered GetStunned lets the player interact and an unanswered
// WantsInteractionIcon shows the icon, as both messages' fields start out true.
TEST_F(CharacterInteractionsTest, QueriesNobodyAnswersKeepTheirDefaultsAndGrant)
{
    playerAnswersStun = false;
    KYNCharacterComponent& character = Player();
    Thing silent = At(2.0f);
    // The query comes back with the field as it started, true, and the icon is shown.
    silent.answersIcon = false;
    Place(800, silent);
    Thing silentPlayer = At(3.0f, 5);
    silentPlayer.answersIcon = false;
    Place(801, silentPlayer);
    Place(802, At(4.0f));
    nearby = {800, 801, kPlayer};
    Scan(character);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 800u);
    EXPECT_EQ(character.GetSelectedInteractionPlayer(), 801u);
    EXPECT_NE(std::find(told.begin(), told.end(), "800 icon 1 69 on"), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), "801 billboard on"), told.end());
    // A click asks the unanswered stun query as well.
    Pick(802, 1);
    EXPECT_EQ(character.GetSelectedPotentialInteraction(), 802u);
}

TEST_F(CharacterInteractionsTest, APickDuringAPetInteractionGoesToTheTamingGame)
{
    Player();
    Thing pet = At(2.0f, 12);
    // It is this interaction type, and not the pick type, that sends later picks to the taming
    // game.
    pet.interaction = InteractionType::PET;
    Place(800, pet);
    Place(801, At(3.0f));
    bool active = false;
    // Captures active by reference, so the test can switch the game on later without a new answer.
    ownerAnswers[GetPetTamingMinigameActive::kID] = [&active](GameMessageBase& message)
    {
        static_cast<GetPetTamingMinigameActive&>(message).bActive = active;
        return true;
    };
    ownerAnswers[PetTamingObjectPicked::kID] = [this](GameMessageBase& message)
    {
        owner.back() += " " + std::to_string(static_cast<PetTamingObjectPicked&>(message).pickedObjID);
        return true;
    };
    Pick(801, 2);
    // Without an interaction the taming game is not even asked about.
    EXPECT_TRUE(owner.empty());
    Interact(800);
    Pick(801, 2);
    // The inactive game is asked, and the pick goes no further.
    EXPECT_EQ(owner, (std::vector<std::string>{"GetPetTamingMinigameActive"}));
    active = true;
    Pick(801, 2);
    // owner holds the queries as well, so just the last line is compared; it names the picked
    // object, not the pet.
    EXPECT_EQ(owner.back(), "PetTamingObjectPicked 801");
    // Without a pet interaction the pick is ignored.
    Interact(801);
    owner.clear();
    Pick(800, 2);
    EXPECT_TRUE(owner.empty());
}

TEST_F(CharacterInteractionsTest, ThePlayersContextMenuOpensWhereThePlayerStandsOnScreen)
{
    KYNCharacterComponent& character = Player();
    camera.Answer<CameraWorldToScreenMsg>(
        [](CameraWorldToScreenMsg& project)
        {
            EXPECT_EQ(project.cameraIndex, -1);
            // The point projected is where the other player stands, not the local one, which would
            // give x = 0.
            EXPECT_EQ(project.point, NiPoint3(4.0f, 0.0f, 0.0f));
            project.x = 0.2505f;
            project.y = 0.7499f;
            return true;
        });
    render.Answer<RenderGetScreenSizeMsg>(
        [](RenderGetScreenSizeMsg& size)
        {
            size.width = 1024;
            size.height = 768;
            return true;
        });
    ownerAnswers[IsFriendMsg::kID] = [](GameMessageBase& message)
    {
        auto& asked = static_cast<IsFriendMsg&>(message);
        // Says yes to this one name, so isFriend is true only if the menu asked with the right
        // one.
        asked.bFriend = asked.wsName == u"Brickbeard";
        return true;
    };
    Thing other = At(4.0f, 5);
    other.isCharacter = true;
    other.name = u"Brickbeard";
    Place(900, other);
    nearby = {900};
    Scan(character);
    ASSERT_EQ(character.GetSelectedInteractionPlayer(), 900u);
    // The interaction key on the selected player opens the menu, on another player nothing.
    Pick(901, 3);
    EXPECT_EQ(LastUI("OpenPlayerContextMenu"), nullptr);
    Pick(900, 3);
    const GFxValue* menu = LastUI("OpenPlayerContextMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Text(*menu, "playerID"), "900");
    // 1024 x 0.2505 = 256.5 and 768 - 768 x 0.7499 = 192.08, their fractions dropped.
    EXPECT_EQ(menu->FindMember("mouseX")->GetNumber(), 256.0);
    EXPECT_EQ(menu->FindMember("mouseY")->GetNumber(), 192.0);
    EXPECT_TRUE(menu->FindMember("isGhosted")->GetBool());
    EXPECT_FALSE(menu->FindMember("isIgnored")->GetBool());
    EXPECT_TRUE(menu->FindMember("isFriend")->GetBool());
    EXPECT_EQ(Text(*menu, "playerName"), "Brickbeard");

    // Clicking another character by mouse opens its menu too.
    uiSends.clear();
    Pick(900, 1);
    EXPECT_NE(LastUI("OpenPlayerContextMenu"), nullptr);
}

TEST_F(CharacterInteractionsTest, TheMoviesMenuRequestNamesAPlayerOrOpensNothing)
{
    KYNCharacterComponent& character = Player();
    GFxValue named;
    named.GetOrCreateMember("playerName").SetString("Brickbeard");
    character.OnRequestPlayerContextMenu(named);
    const GFxValue* menu = LastUI("OpenPlayerContextMenu");
    ASSERT_NE(menu, nullptr);
    // A request by name has no object behind it, so the id is 0, and isGhosted is false where the
    // selected player's menu had it true.
    EXPECT_EQ(Text(*menu, "playerID"), "0");
    EXPECT_FALSE(menu->FindMember("isGhosted")->GetBool());
    EXPECT_EQ(Text(*menu, "playerName"), "Brickbeard");
    // The fake screen's defaults: 100 x 100, the projection unanswered at (0, 0).
    EXPECT_EQ(menu->FindMember("mouseX")->GetNumber(), 0.0);
    // The height runs the other way: 100 - 100 x 0 = 100, while x is 100 x 0 = 0.
    EXPECT_EQ(menu->FindMember("mouseY")->GetNumber(), 100.0);

    // The wide text spells the name that opened the menu above as narrow text, so the text type
    // alone makes the difference.
    for (GFxValue unnamed : {GFxValue(), GFxValue::FromString(""), GFxValue::FromStringW(u"Brickbeard")})
    {
        uiSends.clear();
        GFxValue arguments;
        // The undefined value stands for a request without the member, so none is created for it.
        if (unnamed.GetType() != GFxValue::VT_Undefined)
        {
            arguments.GetOrCreateMember("playerName") = unnamed;
        }
        character.OnRequestPlayerContextMenu(arguments);
        EXPECT_TRUE(uiSends.empty());
    }
}
} // namespace
