/*
 * Drives the player's user control component through interactions, skill casts, cinematics, camera
 * effects, the camera lock and moved cameras, and checks what it sends out. The fixture scripts
 * the answers of the player's owner and of a few usable objects from plain fields, and turns the
 * resulting messages into short text lines. Object, owner and server messages share one list, so
 * an expectation checks their order across receivers as well as their content. Camera traffic is
 * checked apart from it. A test sets the fields, calls the component or messages the player, then
 * takes the lines, which empties the list for the next step.
 */
#include "UserControlWorld.h"

#include "kyngame/KYNMsg5004.h"

#include "gamemessages/AddCameraEffect.h"
#include "gamemessages/BeginPetInteraction.h"
#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ClientUnuse.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/GetFactionSkill.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPlayerTarget.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSelectedPotentialInteraction.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/LockCameraNetworked.h"
#include "gamemessages/MoveCameraNetworked.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/ReleaseChargedSkill.h"
#include "gamemessages/RemoveAllCameraEffects.h"
#include "gamemessages/RemoveCameraEffect.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/SetPickingTarget.h"
#include "gamemessages/SetPlayerInteraction.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "kyninput/InputMsg6037.h"

#include <map>

namespace
{
// The player and the objects it may use (200 to 203): each used object answers ClientUse with the object
// redirects names (none: itself), and every request the player's owner gets is written into requests.
class UserControlActionsTest : public UserControlWorldTest
{
protected:
    // The answers are lambdas that read the fixture's fields when a message arrives, so a test
    // only changes a field such as ownerDead and registers nothing again. The fields have their
    // initial values before this body runs.
    UserControlActionsTest()
    {
        Player();
        OwnerAnswers<GetSelectedPotentialInteraction>(
            [this](GetSelectedPotentialInteraction& selected)
            {
                selected.interaction = selectedObject;
                selected.interactionPlayer = selectedPlayer;
            });
        OwnerAnswers<IsDead>([this](IsDead& dead) { dead.bDead = ownerDead; });
        OwnerAnswers<SetPickingTarget>(
            [this](SetPickingTarget& picking)
            {
                // The second number is the raw mouseInteraction value. In these tests a click
                // gives 1 and a key gives 3, so "pick 200 3" is object 200 picked by key.
                requests.push_back("pick " + std::to_string(picking.targetID) + " " +
                                   std::to_string(static_cast<int>(picking.mouseInteraction)));
            });
        OwnerAnswers<SetPlayerInteraction>(
            [this](SetPlayerInteraction& set)
            { requests.push_back("interaction " + std::to_string(set.interaction)); });
        // The use request and the emote go to the server only.
        network.onMessage = [this](BaseMessage& message)
        {
            // The cast below is valid for this one kind of network message, so others have to
            // leave first.
            if (message.msgID != NetworkSendGameMessageMsg::kID)
            {
                return;
            }
            const GameMessageBase& sent = *static_cast<NetworkSendGameMessageMsg&>(message).message;
            if (sent.messageID == RequestUse::kID)
            {
                const auto& use = static_cast<const RequestUse&>(sent);
                // The suffix is written only when the flag is set, so a plain "use 200" in an
                // expectation also asserts that the use is not secondary.
                requests.push_back("use " + std::to_string(use.object) + (use.secondary ? " secondary" : ""));
            }
            else if (sent.messageID == PlayEmote::kID)
            {
                const auto& emote = static_cast<const PlayEmote&>(sent);
                requests.push_back("emote " + std::to_string(emote.emoteID) + " at " +
                                   std::to_string(emote.targetID));
            }
        };
        for (KYNOBJID id = 200; id <= 203; ++id)
        {
            // These are static so that the addresses handed to Enter stay valid after the loop
            // body ends; one set serves all four objects.
            static const CheckUseRequirements check;
            static const ClientUse use;
            static const GetIsPet pet;
            static const ClientUnuse unuse;
            static const GetInteraction interaction;
            // This list is what makes the objects usable: listening for GetInteraction is what
            // tells them from the crate in the click test. A message added here needs its own case
            // in the handler below, because the default case casts whatever is left to
            // ClientUnuse.
            Enter(id, "used", {&check, &use, &pet, &unuse, &interaction});
            components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
            {
                switch (message.messageID)
                {
                case CheckUseRequirements::kID:
                {
                    auto& check = static_cast<CheckUseRequirements&>(message);
                    requests.push_back("check " + std::to_string(id) + " by " +
                                       std::to_string(check.objIDUser));
                    check.bCanUse = usable;
                    break;
                }
                case ClientUse::kID:
                {
                    auto& use = static_cast<ClientUse&>(message);
                    requests.push_back("client use " + std::to_string(id) + " from " +
                                       std::to_string(use.originalTarget));
                    // The lookup uses find because operator[] would insert a 0 for an unknown
                    // object, and 0 is a meaningful entry: it redirects the use to nothing.
                    // Without an entry the message keeps the target it came with.
                    if (const auto next = redirects.find(id); next != redirects.end())
                    {
                        use.targetObject = next->second;
                    }
                    break;
                }
                // Handled, so that the object counts as offering an interaction, but without a
                // line, so that the question does not show up in the expected lists.
                case GetInteraction::kID:
                    break;
                case GetIsPet::kID:
                {
                    auto& pet = static_cast<GetIsPet&>(message);
                    // A wild pet answers true to both questions: petKind 2 gives a pet that is
                    // wild, 1 a pet that is not, and 0 gives false for both.
                    pet.bIsPet = petKind != 0;
                    pet.bIsWild = petKind == 2;
                    break;
                }
                default:
                    requests.push_back("unuse " + std::to_string(id) + " by " +
                                       std::to_string(static_cast<ClientUnuse&>(message).user));
                    break;
                }
                return true;
            };
        }
        // A crate offers no interaction: a click on it is an attack.
        static const GetPosition position;
        Enter(kCrate, "crate", {&position});
        // Drops whatever the setup itself caused, so that a test's first expectation starts from
        // an empty list.
        requests.clear();
    }

    static constexpr KYNOBJID kCrate = 210;

    // Hands over the lines and leaves the list empty in one step, so each expectation covers only
    // what happened since the previous call. Calling it without using the result is how a test
    // discards lines.
    std::vector<std::string> TakeRequests()
    {
        std::vector<std::string> taken;
        taken.swap(requests);
        return taken;
    }

    // The two selections differ so that the lines tell which one a key used: "use 200" comes from
    // the object key, "use 201" from the player key.
    KYNOBJID selectedObject = 200;
    KYNOBJID selectedPlayer = 201;
    bool ownerDead = false;
    bool usable = true;
    // 0 no pet, 1 a tame pet, 2 a wild pet.
    int petKind = 0;
    // Read only by the answer that SkillAndFactionKeys registers; there -1 stands for having no
    // faction skill.
    int32_t factionSkill = 0;
    // Maps a used object to the object its ClientUse answer names. Entries can be chained, as in
    // 200 to 201 to 202, which lets a test see how far the component follows them.
    std::map<KYNOBJID, KYNOBJID> redirects;
    std::vector<std::string> requests;
};

// A second key interaction counts only when more than 1000 milliseconds have passed since the last
// one: a gap of exactly 1000 sends nothing, 1001 sends the full sequence. The rows at 600 and 5000
// lie well on either side of that limit.
TEST_F(UserControlActionsTest, KeyInteractionsAreAtLeast1001MillisecondsApart)
{
    for (const auto& [gap, secondGoes] :
         std::initializer_list<std::pair<int, bool>>{{600, false}, {1000, false}, {1001, true}, {5000, true}})
    {
        SCOPED_TRACE(gap);
        // The spacing carries over from one row to the next, so the clock first moves past it.
        // Otherwise the first request of a row could be refused because of the last request of the
        // row before.
        tick.Advance(2000);
        component->RequestInteraction(false, false);
        ASSERT_EQ(TakeRequests(), (std::vector<std::string>{"check 200 by 100", "client use 200 from 200",
                                                            "pick 200 3", "interaction 200", "use 200"}));
        // The start of the spacing is the tick of this very request, kept as 32 bits, which is why
        // the counter is narrowed before the comparison.
        EXPECT_EQ(KYNUserControlComponent::GetLastInteractionTick(),
                  static_cast<uint32_t>(tick.ReadCounter()));
        tick.Advance(gap);
        component->RequestInteraction(false, false);
        // A request that goes through sends the same five lines as the first one, so their number
        // is enough here; a refused one does not even ask the object for its requirements.
        EXPECT_EQ(TakeRequests().size(), secondGoes ? 5u : 0u);
    }
    // The player key uses the selected player; nothing selected starts nothing and keeps the spacing free.
    tick.Advance(2000);
    component->RequestInteraction(false, true);
    EXPECT_EQ(TakeRequests().back(), "use 201");
    tick.Advance(2000);
    selectedObject = 0;
    // The tick is read before the empty request and compared after it. If a key press with nothing
    // selected stored the new tick, it would block a real interaction during the next second.
    const uint32_t last = KYNUserControlComponent::GetLastInteractionTick();
    component->RequestInteraction(false, false);
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_EQ(KYNUserControlComponent::GetLastInteractionTick(), last);
}

// The press of the mouse button does nothing; the release acts, and on the hovered object 202
// rather than the selected 200. The key is the other way round: its press interacts, and its
// release ends the interaction that the owner reports.
TEST_F(UserControlActionsTest, AClickInteractsOnItsReleaseWithTheHoveredObject)
{
    component->RequestInteraction(true, false);
    EXPECT_TRUE(TakeRequests().empty());
    // Nothing hovered: only the out-of-reach click.
    input.received.clear();
    component->OnInteractReleased(true, false);
    EXPECT_EQ(input.Count(InputMsg6037::kID), 1u);
    EXPECT_TRUE(TakeRequests().empty());

    hoverObject = 202;
    hoverInRange = true;
    // A new hover target reaches the component during a frame, so without this call the release
    // would still see nothing hovered.
    Frame();
    component->OnInteractReleased(true, false);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"check 202 by 100", "client use 202 from 202",
                                                        "pick 202 1", "interaction 202", "use 202"}));
    // The count runs on from the clear above, so 2 means that the click which found an object sent
    // this input message as well, once, just like the click which found none.
    EXPECT_EQ(input.Count(InputMsg6037::kID), 2u);

    // A key release ends the current interaction.
    OwnerAnswers<GetPlayerInteraction>([](GetPlayerInteraction& current) { current.interaction = 203; });
    component->OnInteractReleased(false, false);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"unuse 203 by 100"}));
    OwnerAnswers<GetPlayerInteraction>([](GetPlayerInteraction& current) { current.interaction = 0; });
    component->OnInteractReleased(false, false);
    EXPECT_TRUE(TakeRequests().empty());
}

// An attempt runs through fixed stages, and a row shows where it stops: a dead player asks
// nothing, a refusal stops after the check, and a redirection to 0 stops after the client use.
// Only an attempt that keeps a target picks it, stores it as the interaction and tells the server.
// The requirements are asked of the first object alone; a redirected object gets just the client
// use, with 200 still named as the original target.
TEST_F(UserControlActionsTest, AnAttemptFollowsOneRedirectionAndChecksItsTarget)
{
    struct Case
    {
        const char* name;
        std::map<KYNOBJID, KYNOBJID> redirects;
        bool dead;
        bool usable;
        int petKind;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"plain",
         {},
         false,
         true,
         0,
         {"check 200 by 100", "client use 200 from 200", "pick 200 3", "interaction 200", "use 200"}},
        {"one redirection",
         {{200, 201}},
         false,
         true,
         0,
         {"check 200 by 100", "client use 200 from 200", "client use 201 from 200", "pick 201 3",
          "interaction 201", "use 201"}},
        // The second object's own redirection is taken as the target, but never asked.
        {"two redirections",
         {{200, 201}, {201, 202}, {202, 203}},
         false,
         true,
         0,
         {"check 200 by 100", "client use 200 from 200", "client use 201 from 200", "pick 202 3",
          "interaction 202", "use 202"}},
        {"redirected to nothing",
         {{200, 0}},
         false,
         true,
         0,
         {"check 200 by 100", "client use 200 from 200"}},
        {"dead", {}, true, true, 0, {}},
        {"refused", {}, false, false, 0, {"check 200 by 100"}},
        {"wild pet",
         {},
         false,
         true,
         2,
         {"check 200 by 100", "client use 200 from 200", "emote 115 at 200", "pick 200 3", "interaction 200",
          "use 200"}},
        {"tame pet",
         {},
         false,
         true,
         1,
         {"check 200 by 100", "client use 200 from 200", "pick 200 3", "interaction 200", "use 200"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        redirects = c.redirects;
        ownerDead = c.dead;
        usable = c.usable;
        petKind = c.petKind;
        // Rows that succeed start the spacing, so the clock has to pass it before the next one;
        // otherwise an empty list could come from the spacing instead of from the row's own
        // condition.
        tick.Advance(2000);
        component->RequestInteraction(false, false);
        EXPECT_EQ(TakeRequests(), c.requests);
    }

    // The server's pet interaction never plays the emote, and is not spaced.
    redirects.clear();
    ownerDead = false;
    usable = true;
    // A wild pet would get the emote from a key interaction, so this value is what makes the
    // missing emote line meaningful. The clock also stands still from here on, so both messages
    // arrive with a gap of 0 to the last interaction and still go through.
    petKind = 2;
    for (bool mouse : {true, false})
    {
        BeginPetInteraction pet;
        pet.petID = 201;
        pet.bIsMouse = mouse;
        EXPECT_TRUE(player->iSendMessage(pet));
        EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"check 201 by 100", "client use 201 from 201",
                                                            std::string("pick 201 ") + (mouse ? "1" : "3"),
                                                            "interaction 201", "use 201"}));
    }
}

// A click casts at the owner's target, the key casts with target 0, and releasing either the skill
// key or the faction key releases a charged skill. The faction key casts the skill that the owner
// names, and does nothing when that is -1.
TEST_F(UserControlActionsTest, SkillAndFactionKeys)
{
    OwnerAnswers<GetPlayerTarget>([](GetPlayerTarget& target) { target.target = 300; });
    OwnerAnswers<CastActiveSkill>(
        [this](CastActiveSkill& cast) {
            requests.push_back("cast at " + std::to_string(cast.i64ObjectID) +
                               (cast.bIsMouse ? " mouse" : ""));
        });
    OwnerAnswers<ReleaseChargedSkill>([this](ReleaseChargedSkill&) { requests.push_back("release"); });
    OwnerAnswers<GetFactionSkill>([this](GetFactionSkill& faction) { faction.skillID = factionSkill; });
    OwnerAnswers<CastSkill>(
        [this](CastSkill& cast)
        {
            requests.push_back("skill " + std::to_string(cast.skillID) + " from " +
                               std::to_string(cast.optionalOriginatorID));
        });
    iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
        return true;
    };
    // The player's target only for a click.
    component->RequestSkillCast(true);
    component->RequestSkillCast(false);
    component->OnSkillKeyReleased();
    component->OnFactionKeyReleased();
    EXPECT_EQ(TakeRequests(),
              (std::vector<std::string>{"cast at 300 mouse", "cast at 0", "release", "release"}));

    factionSkill = -1;
    component->OnFactionKeyPressed(false);
    EXPECT_TRUE(TakeRequests().empty());
    factionSkill = 42;
    component->OnFactionKeyPressed(false);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"skill 42 from 42"}));

    // A forced movement blocks both.
    Scheme()->SetRolling(true);
    // The request list alone would miss a question such as GetPlayerTarget, whose answer writes no
    // line. Demanding that the owner heard nothing shows that both calls stop before they ask it.
    ownerHeard.clear();
    component->RequestSkillCast(true);
    component->OnFactionKeyPressed(false);
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_TRUE(ownerHeard.empty());

    // Released skill-bar keys pick the active skill.
    for (uint8_t action : {54, 55, 59, 64, 65})
    {
        component->HandleSkillSelection(action);
    }
    EXPECT_EQ(uiLines, (std::vector<std::string>{"SetActiveSkill skillIndex=0", "SetActiveSkill skillIndex=4",
                                                 "SetActiveSkill skillIndex=9"}));
}

// A click on an object within reach that offers an interaction is its use (made on the release): it casts
// nothing at it. A click on anything else, or beyond reach, and the skill key, cast as before.
TEST_F(UserControlActionsTest, AClickOnAnObjectOfferingAnInteractionUsesItWithoutAttacking)
{
    OwnerAnswers<CastActiveSkill>([this](CastActiveSkill& cast)
                                  { requests.push_back(cast.bIsMouse ? "cast mouse" : "cast key"); });
    const struct
    {
        KYNOBJID hovered;
        bool inRange;
        bool mouse;
        const char* heard;
    } kCases[] = {
        {0, false, true, "cast mouse"},     {202, true, true, nullptr},     {202, false, true, "cast mouse"},
        {kCrate, true, true, "cast mouse"}, {202, true, false, "cast key"},
    };
    // Each row sets both hover fields, so nothing carries over from the row before. The frame
    // passes them to the component, and the lines taken right after it are thrown away so that
    // only the cast is judged.
    for (const auto& c : kCases)
    {
        hoverObject = c.hovered;
        hoverInRange = c.inRange;
        Frame();
        TakeRequests();
        component->RequestSkillCast(c.mouse);
        // A null text means that no line is expected. It has to be turned into an empty list
        // first, because a std::string must not be built from a null pointer.
        EXPECT_EQ(TakeRequests(), c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{})
            << c.hovered << (c.inRange ? " in reach" : " beyond reach")
            << (c.mouse ? " by click" : " by key");
    }
}

// Playing first creates camera 10 and then plays on it, and ending goes to the same camera, while
// effects are sent with index -1. The lead-in and the start advance reach the camera in
// milliseconds, 1.5 becoming 1500, but the lead-out stays as it was given, 2.
TEST_F(UserControlActionsTest, CinematicsAndCameraEffectsGoToTheirCameras)
{
    TakeCameraLines();
    PlayCinematic play;
    play.pathName = u"intro";
    play.endBehavior = PlayCinematicEndBehavior::WAIT;
    play.hidePlayerDuringCine = true;
    play.leadIn = 1.5f;
    play.startTimeAdvance = 0.25f;
    play.skipIfSamePath = true;
    play.leavePlayerLockedWhenFinished = true;
    EXPECT_TRUE(player->iSendMessage(play));
    // The return value above only tells that the message was handled; result carries what the
    // camera answered. The second play shows the difference: the camera refuses it, result turns
    // false, and its "play" line is still written.
    EXPECT_TRUE(play.result);
    play.endBehavior = PlayCinematicEndBehavior::RETURN;
    play.lockPlayer = false;
    play.hidePlayerDuringCine = false;
    // A negative lead-in is passed on scaled like any other, so -1 arrives as -1000.
    play.leadIn = -1.0f;
    play.startTimeAdvance = 0.0f;
    play.skipIfSamePath = false;
    play.leavePlayerLockedWhenFinished = false;
    camera.scripted[CameraPlayCinematicMsg::kID] = [](BaseMessage&) { return false; };
    player->iSendMessage(play);
    EXPECT_FALSE(play.result);
    EndCinematic end;
    end.pathName = u"intro";
    end.leadOut = 2.0f;
    player->iSendMessage(end);
    AddCameraEffect add;
    add.effectType = u"shake";
    add.effectID = u"boom";
    add.duration = 3.0f;
    player->iSendMessage(add);
    RemoveCameraEffect remove;
    remove.effectID = u"boom";
    player->iSendMessage(remove);
    RemoveAllCameraEffects removeAll;
    player->iSendMessage(removeAll);
    EXPECT_EQ(TakeCameraLines(),
              (std::vector<std::string>{
                  "create 10", "play 10 intro end 1 lock hide lead-in 1500 advance 250 skip same stay locked",
                  "create 10", "play 10 intro end 0 lead-in -1000 advance 0", "end 10 intro lead-out 2",
                  "effect -1 shake boom 3", "remove -1 boom", "remove all -1"}));

    // The developer's exit key ends only a cinematic that is on.
    int32_t active = 0;
    camera.Answer<CameraMsg3028>(
        [&active](CameraMsg3028& asked)
        {
            asked.index = active;
            return true;
        });
    component->VirtualActionPressed(129, false);
    // The key first asks which camera is on. The answer 0 is not the cinematic's camera 10, so
    // nothing is ended and no UI state is popped.
    EXPECT_EQ(TakeCameraLines(), (std::vector<std::string>{"which -1"}));
    EXPECT_TRUE(uiLines.empty());
    active = 10;
    SetUserCtrlCompPause pause;
    pause.bPaused = true;
    // The component is paused before the key is pressed, so being active at the end can only come
    // from the resume that the key sends.
    player->iSendMessage(pause);
    component->VirtualActionPressed(129, false);
    EXPECT_EQ(TakeCameraLines(), (std::vector<std::string>{"which -1", "end 10  lead-out -1"}));
    EXPECT_EQ(uiLines, (std::vector<std::string>{"popGameState state=cinematic"}));
    // The resume went to the player's object, and so to the component.
    EXPECT_TRUE(component->IsActive());
}

// Locking saves the index of the camera that is on, makes camera 10 a copy of the current view and
// activates it; unlocking activates the saved one and sets the saved index back to -1. Both act
// only on a change of state.
TEST_F(UserControlActionsTest, TheCameraLockRestoresTheSavedCameraOnce)
{
    camera.Answer<CameraMsg3028>(
        [](CameraMsg3028& asked)
        {
            asked.index = 3;
            return true;
        });
    TakeCameraLines();
    LockCameraNetworked lock;
    // Unlocking without a lock does nothing.
    lock.bLock = false;
    EXPECT_TRUE(player->iSendMessage(lock));
    EXPECT_TRUE(TakeCameraLines().empty());
    lock.bLock = true;
    player->iSendMessage(lock);
    // The scripted answer stays 3, so the saved index could not reveal a lock that ran twice. The
    // camera lines do: a repeat would add a second "which" and "create".
    player->iSendMessage(lock);
    EXPECT_EQ(TakeCameraLines(),
              (std::vector<std::string>{"which -1", "create 10", "copy 10 from -1", "active 10"}));
    EXPECT_TRUE(component->IsCameraLocked());
    EXPECT_EQ(component->GetSavedCameraIndex(), 3);
    lock.bLock = false;
    player->iSendMessage(lock);
    player->iSendMessage(lock);
    EXPECT_EQ(TakeCameraLines(), (std::vector<std::string>{"active 3"}));
    EXPECT_FALSE(component->IsCameraLocked());
    EXPECT_EQ(component->GetSavedCameraIndex(), -1);
}

// The anchor's answers move and turn the relative points, and the camera message is copied out for
// comparison. In all rows the expected side is the cross product of forward and up: for "ahead",
// (0, 0, 1) and (0, 1, 0) give (-1, 0, 0).
TEST_F(UserControlActionsTest, MovedCamerasLookFromTheirPositionWithASideAndUpEvenStraightUp)
{
    // Object 203 stands at (10, 0, 0), turned half round the up axis.
    static const GetPosition position;
    static const GetRotation rotation;
    KYNGameObject* anchor = Enter(204, "anchor", {&position, &rotation});
    ASSERT_NE(anchor, nullptr);
    components[204]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == GetPosition::kID)
        {
            static_cast<GetPosition&>(message).pos = NiPoint3(10.0f, 0.0f, 0.0f);
        }
        else
        {
            auto& turn = static_cast<GetRotation&>(message);
            // With w 0 and y 1 the quaternion turns by 180 degrees about y, so a relative point
            // (x, y, z) becomes (-x, y, -z) before the anchor's position is added.
            turn.w = 0.0f;
            turn.x = 0.0f;
            turn.y = 1.0f;
            turn.z = 0.0f;
        }
        return true;
    };
    CameraMsg3056 view;
    camera.Answer<CameraMsg3056>(
        [&view](CameraMsg3056& sent)
        {
            view.cameraIndex = sent.cameraIndex;
            view.position = sent.position;
            view.forward = sent.forward;
            view.right = sent.right;
            view.up = sent.up;
            return true;
        });
    struct Case
    {
        const char* name;
        NiPoint3 pos;
        NiPoint3 lookat;
        bool posRelative;
        bool lookatRelative;
        NiPoint3 position;
        NiPoint3 forward;
        NiPoint3 side;
        NiPoint3 up;
    };
    const NiPoint3 o(0.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"ahead", o, {0, 0, 5}, false, false, o, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {"on the spot", {1, 2, 3}, {1, 2, 3}, false, false, {1, 2, 3}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {"straight up", o, {0, 3, 0}, false, false, o, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {"straight down", o, {0, -3, 0}, false, false, o, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"both relative", o, {0, 0, 2}, true, true, {10, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {"position relative",
         {0, 0, 4},
         {10, 0, 0},
         true,
         false,
         {10, 0, -4},
         {0, 0, 1},
         {-1, 0, 0},
         {0, 1, 0}},
        {"look-at relative",
         {10, 0, 2},
         {0, 0, 2},
         false,
         true,
         {10, 0, 2},
         {0, 0, -1},
         {1, 0, 0},
         {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MoveCameraNetworked move;
        move.pos = c.pos;
        move.lookat = c.lookat;
        move.bPosRelative = c.posRelative;
        move.bLookatRelative = c.lookatRelative;
        // Set in the rows with absolute points too, which shows that naming an object shifts
        // nothing unless one of the relative flags is set.
        move.objRelative = 204;
        EXPECT_TRUE(player->iSendMessage(move));
        EXPECT_EQ(view.cameraIndex, -1);
        for (const auto& [got, want] :
             std::initializer_list<std::pair<NiPoint3, NiPoint3>>{{view.position, c.position},
                                                                  {view.forward, c.forward},
                                                                  {view.right, c.side},
                                                                  {view.up, c.up}})
        {
            EXPECT_NEAR(got.x, want.x, 1e-5f);
            EXPECT_NEAR(got.y, want.y, 1e-5f);
            EXPECT_NEAR(got.z, want.z, 1e-5f);
        }
    }
}
} // namespace
