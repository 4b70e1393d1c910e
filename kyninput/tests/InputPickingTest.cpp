/*
 * Checks how the input interface picks what is under the cursor and what it then shows, remembers
 * and tells others. Most tests stage hits and run a frame, in which the nearest render hit goes
 * through a sight ray and an offer to the UI before it can set the cursor and the hover. The click
 * tests depend on the hover such a frame leaves, so a frame has to come before the message. The
 * last two tests pick along a camera ray on request instead, without running a frame.
 */
#include "InputPickingSupport.h"

#include "kyninput/InputMsg6020.h"
#include "kyninput/InputMsg6023.h"
#include "kyninput/InputMsg6025.h"
#include "kyninput/InputMsg6026.h"
#include "kyninput/InputMsg6032.h"
#include "kyninput/InputMsg6033.h"
#include "kyninput/InputMsg6034.h"
#include "kyninput/InputMsg6036.h"
#include "kyninput/InputMsg6037.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/ShowCursorMsg.h"

#include "kyncamera/CameraMsg3088.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

namespace
{
// The ids reappear as text in expected lines. Most tests use the wall merely as an id that physics
// reports; the report test also puts it into the world, since there it has to act.
constexpr KYNOBJID kThing = 200;
constexpr KYNOBJID kOther = 201;
constexpr KYNOBJID kWall = 300;

// The same numbers name the render pick lists and the pickType of InputMsg6023. Their numeric
// order is not the order in which a frame asks the lists.
constexpr int32_t kTypeInteractive = 1;
constexpr int32_t kTypeVendor = 3;
constexpr int32_t kTypeGeneric = 4;
constexpr int32_t kTypePvP = 5;
constexpr int32_t kTypeEnemy = 7;
constexpr int32_t kTypePet = 12;

// Copies each text into its own string, so the c_str() of a temporary may be passed as long as it
// lives to the end of the full expression.
std::vector<std::string> Lines(std::initializer_list<const char*> lines)
{
    return {lines.begin(), lines.end()};
}
} // namespace

TEST_F(InputPickingTest, ReachAndTheGreyBandChooseTheCursor)
{
    AddObject(kThing, "thing");
    struct Case
    {
        float distance;
        int32_t cursor;
        KYNOBJID hover;
        bool inRange;
    };
    // Reach 10 and no extra radius: in reach below 10, grey up to 10 + 75, nothing beyond.
    const Case cases[] = {
        {9.9f, 2, kThing, true}, {10.0f, 3, kThing, false}, {85.0f, 3, kThing, false}, {85.01f, 0, 0, false}};
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.distance);
        // The cases share one interface, so the last one also shows that a distance beyond 85
        // drops the hover that the 85.0 case left behind.
        Hit(kTypeInteractive, kThing, entry.distance);
        Frame();
        EXPECT_EQ(Cursor(), entry.cursor);
        EXPECT_EQ(Hover(), std::make_pair(entry.hover, entry.inRange));
    }
}

TEST_F(InputPickingTest, ExtraInteractionRadiusWidensTheReach)
{
    AddObject(kThing, "thing").extraRadius = 2.5f;
    // The reach becomes 10 + 2.5 = 12.5, so 12 is inside it. Without the extra radius it would
    // fall into the grey band and give cursor 3.
    Hit(kTypeInteractive, kThing, 12.0f);
    Frame();
    EXPECT_EQ(Cursor(), 2);
    EXPECT_EQ(Hover(), std::make_pair(kThing, true));
}

TEST_F(InputPickingTest, StunnedPlayerOverAVendorInReachGetsTheGreyVendorCursor)
{
    // The stun question goes to the player, not to the vendor. At distance 5 the vendor is well
    // within reach, so this answer alone turns cursor 11 into its grey partner 12.
    responders[kPlayer].canInteract = false;
    AddObject(kThing, "vendor");
    Hit(kTypeVendor, kThing, 5.0f);
    Frame();
    EXPECT_EQ(Cursor(), 12);
    // The vendor is still hovered; being stunned takes away only the in-range mark.
    EXPECT_EQ(Hover(), std::make_pair(kThing, false));
}

TEST_F(InputPickingTest, EqualDistancesGoToTheEarlierTypeOfTheHoverOrder)
{
    AddObject(kThing, "generic");
    AddObject(kOther, "vendor");
    Hit(kTypeVendor, kOther, 6.0f);
    Hit(kTypeGeneric, kThing, 6.0f);
    Frame();
    // List 4 is asked before list 3, so at equal distance the generic object keeps its place and
    // the vendor's cursor 11 does not appear.
    EXPECT_EQ(Cursor(), 2);
    EXPECT_EQ(Hover().first, kThing);
    // Eighteen lists are asked, and the order is part of the rule because it settles ties. Lists
    // 0, 6, 10, 15 and 20 are left out of the hover search.
    EXPECT_EQ(pickedLists,
              (std::vector<int32_t>{1, 8, 4, 3, 9, 5, 2, 11, 12, 13, 14, 16, 17, 18, 7, 19, 21, 22}));
    // A nearer vendor wins all the same.
    Hit(kTypeVendor, kOther, 5.99f);
    Frame();
    EXPECT_EQ(Cursor(), 11);
    EXPECT_EQ(Hover().first, kOther);
}

TEST_F(InputPickingTest, OneFrameAsksRenderThenTheSightRayThenTheUI)
{
    AddObject(kThing, "thing");
    Hit(kTypeInteractive, kThing, 4.0f);
    // Adding the object happened before this point, so the log below holds the sends of the frame
    // and nothing else.
    log.Clear();
    Frame();
    // One request goes out for each of the eighteen lists, even though the first already finds the
    // object. A single sight ray and a single UI offer follow, for the nearest hit alone.
    std::vector<std::string> expected(18, "15 send 10035");
    expected.push_back("4 send 9012");
    expected.push_back("14 send 14135");
    EXPECT_EQ(log.Lines(), expected);
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_EQ(rays[0].collisionInfo, 0x04000441u);
    EXPECT_EQ(rays[0].from, rayOrigin);
    // The ray ends at the rendered hit point, here from (1, 2, 3) to (1, 2, 7), so something
    // behind the object cannot hide it.
    EXPECT_EQ(rays[0].to, renderHits[kTypeInteractive].hitPoint);
    // The UI is offered the picker's record of the hit and its scene node.
    EXPECT_EQ(uiOffers, (std::vector<const NiAVObject*>{ListNode(kTypeInteractive)}));
    EXPECT_EQ(uiNodes, (std::vector<NiNodePtr>{ListNode(kTypeInteractive)}));
}

TEST_F(InputPickingTest, ObjectBehindAnotherIsHiddenAndNothingIsHovered)
{
    AddObject(kThing, "thing");
    Hit(kTypeInteractive, kThing, 4.0f);
    struct Case
    {
        const char* what;
        std::optional<std::pair<KYNOBJID, NiPoint3>> ray;
        KYNOBJID hover;
    };
    // The object is rendered 4 units out, at (1, 2, 7). A different object met at (1, 2, 5), two
    // units out, hides it; meeting the object itself or nothing at all leaves it visible.
    const Case cases[] = {{"a wall in between", std::make_pair(kWall, NiPoint3(1, 2, 5)), 0},
                          {"the ray reaches the object", std::make_pair(kThing, NiPoint3(1, 2, 7)), kThing},
                          {"nothing on the ray", std::nullopt, kThing}};
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        physicsHit = entry.ray;
        // Offers pile up over frames, and the comparison below expects just the one made in this
        // case.
        uiOffers.clear();
        Frame();
        EXPECT_EQ(Hover().first, entry.hover);
        EXPECT_EQ(Cursor(), entry.hover != 0 ? 2 : 0);
        // Hidden, the UI is told to clear its own hover, with no record.
        EXPECT_EQ(uiOffers,
                  (std::vector<const NiAVObject*>{entry.hover != 0 ? ListNode(kTypeInteractive) : nullptr}));
    }
}

TEST_F(InputPickingTest, CursorTableByPickTypeInReachAndOutOfIt)
{
    AddObject(kThing, "thing");
    struct Case
    {
        int32_t type;
        int32_t inRange;
        int32_t grey;
        bool accepted;
    };
    // 0 is the frame's own default image: types without images keep it.
    const Case cases[] = {{0, 0, 0, true},    {1, 2, 3, true},    {2, 0, 0, true},    {3, 11, 12, true},
                          {4, 2, 3, true},    {5, 15, 15, true},  {8, 0, 0, false},   {9, 13, 14, true},
                          {13, 2, 3, true},   {14, 15, 16, true}, {16, 15, 16, true}, {17, 15, 16, true},
                          {18, 15, 16, true}, {19, 15, 16, true}, {20, 0, 0, true},   {21, 15, 16, true},
                          {22, 0, 0, true}};
    for (const Case& entry : cases)
    {
        for (const bool near : {true, false})
        {
            SCOPED_TRACE(std::to_string(entry.type) + (near ? " near" : " far"));
            // A frame with nothing under the cursor shows image 0 and forgets the hover.
            Frame();
            // Sending the pick directly leaves out the render search, so a type can be tested that
            // a frame does not ask for, such as 0 or 20.
            InputMsg6023 picked;
            picked.pickType = entry.type;
            picked.object = kThing;
            // With a reach of 10, a distance of 5 is inside it and 50 lies in the grey band that
            // ends at 85.
            picked.distance = near ? 5.0f : 50.0f;
            // True is also the answer for type 8, whose object is not taken, so the result does
            // not tell whether a pick was accepted.
            EXPECT_TRUE(SendInputMessage(picked));
            if (entry.type == kTypePvP && !near)
            {
                // A player that may be fought is in reach at any distance.
                EXPECT_EQ(Cursor(), entry.inRange);
                // The hover check below would expect out of range for every far pick, which does
                // not hold for this type.
                continue;
            }
            EXPECT_EQ(Cursor(), near ? entry.inRange : entry.grey);
            // Having no image and being refused are separate things: types 2, 20 and 22 keep
            // cursor 0 yet take the hover, while type 8 does neither.
            EXPECT_EQ(Hover(), std::make_pair(entry.accepted ? kThing : KYNOBJID{0}, entry.accepted && near));
        }
    }
}

TEST_F(InputPickingTest, OnlyTheFirstPickOfAFrameCounts)
{
    AddObject(kThing, "thing");
    AddObject(kOther, "vendor");
    // Running an empty frame first leaves no hover and opens the one pick for which the two
    // messages below compete.
    Frame();
    InputMsg6023 first;
    first.pickType = kTypeInteractive;
    first.object = kThing;
    first.distance = 5.0f;
    SendInputMessage(first);
    InputMsg6023 second;
    second.pickType = kTypeVendor;
    second.object = kOther;
    // Nearer than the first pick and of a type with another image. If the nearest won here as it
    // does within a frame, the cursor would be 11.
    second.distance = 1.0f;
    SendInputMessage(second);
    EXPECT_EQ(Cursor(), 2);
    EXPECT_EQ(Hover().first, kThing);
}

TEST_F(InputPickingTest, PetRule)
{
    struct Case
    {
        const char* what;
        bool wild;
        KYNOBJID owner;
        bool usingAbility;
        int32_t cursor;
    };
    // A pet can be used when it is wild, or when the local player owns it and it is using an
    // ability. The two refused cases each fail one half of that second condition.
    const Case cases[] = {{"wild", true, 0, false, 2},
                          {"the player's, using an ability", false, kPlayer, true, 2},
                          {"the player's, idle", false, kPlayer, false, 0},
                          {"another's, using an ability", false, kOther, true, 0}};
    // The reference stays valid through the loop, so writing to it changes how the pet answers in
    // the next frame.
    Responder& pet = AddObject(kThing, "pet");
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        pet.wild = entry.wild;
        pet.owner = entry.owner;
        pet.usingAbility = entry.usingAbility;
        Hit(kTypePet, kThing, 5.0f);
        Frame();
        EXPECT_EQ(Cursor(), entry.cursor);
        // A refused pet is not hovered at all, unlike an object out of reach, which is hovered but
        // grey.
        EXPECT_EQ(Hover().first, entry.cursor != 0 ? kThing : 0);
        // Grey when out of reach, on the same rule.
        Hit(kTypePet, kThing, 20.0f);
        Frame();
        EXPECT_EQ(Cursor(), entry.cursor != 0 ? 3 : 0);
    }
}

TEST_F(InputPickingTest, EnemiesAndPlayersThatMayBeFoughtShowTheEnemyCursorAndKeepTheHover)
{
    AddObject(kThing, "thing");
    AddObject(kOther, "rival");
    // The local player answers whether it may fight the object.
    responders[kPlayer].validPvP = true;
    // This frame sets up the hover on 200 that all the cases below must leave untouched.
    Hit(kTypeInteractive, kThing, 5.0f);
    Frame();
    ASSERT_EQ(Hover().first, kThing);
    renderHits.clear();
    struct Case
    {
        const char* what;
        int32_t type;
        bool enemyCursor;
        int32_t cursor;
    };
    const Case cases[] = {{"enemy", kTypeEnemy, true, 13},
                          {"valid PvP target", kTypePvP, true, 13},
                          {"valid PvP target, enemy cursor off", kTypePvP, false, 0},
                          {"enemy, enemy cursor off", kTypeEnemy, false, 0}};
    // InputMsg6034 flips the setting instead of carrying a value, so the test tracks the current
    // state and sends it only on a difference. Over the four cases that happens once, before the
    // third.
    bool enemyCursor = true;
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        if (enemyCursor != entry.enemyCursor)
        {
            InputMsg6034 toggle;
            EXPECT_TRUE(SendInputMessage(toggle));
            enemyCursor = entry.enemyCursor;
        }
        renderHits.clear();
        Hit(entry.type, kOther, 3.0f);
        // Cleared before the frame, not before the click, because the PvP question asked during
        // the frame belongs to the expected lines.
        said.clear();
        Frame();
        EXPECT_EQ(Cursor(), entry.cursor);
        // The hover is neither taken nor forgotten; the target is what the cursor is over.
        EXPECT_EQ(Hover().first, kThing);
        // The click uses two different objects: the picking target is the remembered hover, 200,
        // and the player target is the object now under the cursor, 201.
        InputMsg6032 click;
        SendInputMessage(click);
        // Whether a fight is allowed is asked for type 5 alone; an enemy gets its cursor without a
        // question.
        const std::string asked = entry.type == kTypePvP ? "player IsValidPVPTarget 201" : "";
        std::vector<std::string> expected = {"player SetPickingTarget 200 2", "player SetPlayerTarget 201"};
        if (!asked.empty())
        {
            // The question comes first since the frame runs before the click is sent.
            expected.insert(expected.begin(), asked);
        }
        EXPECT_EQ(said, expected);
    }
}

TEST_F(InputPickingTest, PlayerThatMayNotBeFoughtIsPickedWithoutTheUI)
{
    AddObject(kOther, "bystander");
    // Responders are no valid PvP target by default, so this player may not be fought. A distance
    // of 50 is far past the reach of 10, yet the hover below counts as in range.
    Hit(kTypePvP, kOther, 50.0f);
    Frame();
    EXPECT_EQ(Cursor(), 15);
    EXPECT_EQ(Hover(), std::make_pair(kOther, true));
    // Not offered to the UI: the UI only hears that there is nothing for it.
    EXPECT_EQ(uiOffers, (std::vector<const NiAVObject*>{nullptr}));
}

TEST_F(InputPickingTest, UITakesTheHoverOfItsSurfaces)
{
    AddObject(kThing, "thing");
    // The object would otherwise be an ordinary hover with cursor 2. Once the UI handles the
    // offer, the pick ends there.
    uiHandles = true;
    Hit(kTypeInteractive, kThing, 5.0f);
    Frame();
    EXPECT_EQ(Cursor(), 0);
    EXPECT_EQ(Hover().first, 0u);
    EXPECT_EQ(uiOffers, (std::vector<const NiAVObject*>{ListNode(kTypeInteractive)}));
    // The object under the surface does not even hear CursorOn.
    EXPECT_TRUE(said.empty());
}

TEST_F(InputPickingTest, TheUIIsOfferedTheNearestListsRecordNotTheLastOneAsked)
{
    // The nearer hit comes from a list asked early, the farther from one asked late in the hover order.
    AddObject(kThing, "thing");
    AddObject(kOther, "other");
    // List 1 is asked first and list 7 fifteenth. The nearer record has to survive the later hit,
    // or the UI would be given the node of list 7 while the hover names the thing.
    Hit(kTypeInteractive, kThing, 3.0f);
    Hit(kTypeEnemy, kOther, 8.0f);
    Frame();
    EXPECT_EQ(uiOffers, (std::vector<const NiAVObject*>{ListNode(kTypeInteractive)}));
    EXPECT_EQ(uiNodes, (std::vector<NiNodePtr>{ListNode(kTypeInteractive)}));
    EXPECT_EQ(Hover().first, kThing);
}

TEST_F(InputPickingTest, CursorOnAndOffAsTheHoverMoves)
{
    AddObject(kThing, "thing");
    AddObject(kOther, "other");
    struct Case
    {
        const char* what;
        KYNOBJID object;
        std::vector<std::string> said;
    };
    // The cases build on each other: each starts from the hover that the one before it left, so
    // their order matters.
    const Case cases[] = {
        {"onto the thing", kThing, Lines({"thing CursorOn 5.000000"})},
        {"still on it", kThing, {}},
        {"onto the other", kOther, Lines({"thing CursorOff", "other CursorOn 5.000000"})},
        // Leaving for empty space only forgets the object.
        {"into empty space", 0, {}},
        {"back onto the other", kOther, Lines({"other CursorOn 5.000000"})},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Removes the previous case's object; otherwise moving into empty space would still find a
        // hit.
        renderHits.clear();
        if (entry.object != 0)
        {
            Hit(kTypeInteractive, entry.object, 5.0f);
        }
        // Leaves just this frame's notifications, which is how a frame that stays on the same
        // object can be seen to send nothing.
        said.clear();
        Frame();
        EXPECT_EQ(said, entry.said);
    }
}

TEST_F(InputPickingTest, NoPickWhileOverriddenHiddenBlockedOrStopped)
{
    AddObject(kThing, "thing");
    Hit(kTypeInteractive, kThing, 5.0f);
    struct Case
    {
        const char* what;
        std::function<void()> set;
        std::function<void()> unset;
        bool picks;
        bool uiCleared;
    };
    // Takes the message by value because SendInputMessage needs a modifiable lvalue, and so
    // temporaries can be passed as well. Anything written into the reply is lost with the copy.
    const auto send = [this](auto message) { SendInputMessage(message); };
    OverrideCursorMsg override;
    override.override = true;
    // A ShowCursorMsg with no field set hides the cursor, so showing it again needs show set to
    // true. The override and block messages work the other way round: their defaults lift the
    // state.
    ShowCursorMsg hide;
    InputMsg6025 block;
    block.block = true;
    const Case cases[] = {
        {"overridden", [&] { send(override); }, [&] { send(OverrideCursorMsg()); }, false, false},
        {"hidden", [&] { send(hide); },
         [&]
         {
             ShowCursorMsg show;
             show.show = true;
             send(show);
         },
         false, false},
        {"blocked", [&] { send(block); }, [&] { send(InputMsg6025()); }, false, false},
        // A pending stop request skips the pick but still chooses the default cursor and clears the UI.
        {"stop requested", [&] { send(InputMsg6020()); },
         [&]
         {
             // The next event's distribution ends the request.
             InputEventMsg event;
             event.eventType = 0;
             send(event);
         },
         false, true},
    };
    // Each state is lifted before the next case sets its own, so a case tests one cause at a time.
    // The second frame proves that picking resumes with all eighteen lists.
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        entry.set();
        uiOffers.clear();
        Frame();
        EXPECT_TRUE(pickedLists.empty());
        // A stopped frame makes one offer to the UI, while the other three states make none, so
        // the UI is not told to clear its hover.
        EXPECT_EQ(uiOffers.size(), entry.uiCleared ? 1u : 0u);
        entry.unset();
        Frame();
        EXPECT_EQ(pickedLists.size(), 18u);
        EXPECT_EQ(Hover().first, kThing);
    }
}

TEST_F(InputPickingTest, TargetClickAndClearTarget)
{
    AddObject(kThing, "thing");
    Hit(kTypeInteractive, kThing, 5.0f);
    // The click acts on what the last frame found, so one has to run before it.
    Frame();
    said.clear();
    InputMsg6032 click;
    EXPECT_TRUE(SendInputMessage(click));
    EXPECT_EQ(said, Lines({"player SetPickingTarget 200 2", "player SetPlayerTarget 200"}));
    said.clear();
    InputMsg6026 clear;
    // The clear answers false although it does its work: the player's picking target becomes 0
    // with interaction 0. The player target is not touched.
    EXPECT_FALSE(SendInputMessage(clear));
    EXPECT_EQ(said, Lines({"player SetPickingTarget 0 0"}));

    // Without a local player the clear goes nowhere and still answers false.
    GameMsgWrapper<SetActiveLocalCharacterID> none(0);
    // Sent with its playerID left at the default, this takes away the local player that the
    // constructor had set.
    Send(none);
    said.clear();
    EXPECT_FALSE(SendInputMessage(clear));
    EXPECT_TRUE(said.empty());
}

TEST_F(InputPickingTest, OutOfRangeClicksReportAtTheFirstSecondAndFourth)
{
    AddObject(kThing, "thing");
    Hit(kTypeInteractive, kThing, 50.0f);
    Frame();
    // At 50 the thing is hovered but grey, the state in which an out-of-range click has something
    // to report.
    ASSERT_EQ(Hover(), std::make_pair(kThing, false));
    std::vector<std::string> tips;
    ui.Answer<UISendMessage>(
        [&tips](UISendMessage& message)
        {
            const GFxValue& args = message.args;
            tips.push_back(std::string(message.name.GetString()) + " " +
                           args.FindMember("strDialogText")->GetString() + " " +
                           std::to_string(args.FindMember("iTime")->GetNumber()) + " " +
                           (args.FindMember("bShow")->GetBool() ? "true" : "false"));
            return true;
        });
    // Clicks are counted here from 1, while the reports carry a count of their own.
    std::vector<size_t> reportedAt;
    for (size_t click = 1; click <= 5; ++click)
    {
        said.clear();
        InputMsg6037 outOfRange;
        // A click that reports nothing is still answered with true.
        EXPECT_TRUE(SendInputMessage(outOfRange));
        if (!said.empty())
        {
            reportedAt.push_back(click);
            // The last number counts reports, not clicks, so the one made at click 4 ends in 3.
            EXPECT_EQ(said, Lines({("thing InteractionAttemptFromOutOfRange 100 " +
                                    std::to_string(reportedAt.size()))
                                       .c_str()}));
        }
    }
    EXPECT_EQ(reportedAt, (std::vector<size_t>{1, 2, 4}));
    // Each of the three reports brought one tooltip, as the object left the attempt unhandled.
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0], "ToggleTooltip You'll need to get closer to interact with that. 5000.000000 true");

    // An object that handles the attempt itself gets no tooltip; the threshold is 3 by now.
    responders[kThing].attemptHandled = true;
    tips.clear();
    // Click 5 was silent, so the three further clicks are enough to bring the fourth report.
    for (int click = 0; click < 3; ++click)
    {
        InputMsg6037 outOfRange;
        SendInputMessage(outOfRange);
    }
    // This loop does not clear said, so the report stays readable whichever of the three clicks
    // caused it.
    EXPECT_EQ(said.back(), "thing InteractionAttemptFromOutOfRange 100 4");
    EXPECT_TRUE(tips.empty());
}

TEST_F(InputPickingTest, OutOfRangeClickInReachOrOverNothingDoesNothing)
{
    AddObject(kThing, "thing");
    // At 5 the thing is hovered within reach; 100 lies beyond the grey band, which ends at 85, so
    // nothing is hovered. In neither case is there an out-of-range object to report on.
    for (const float distance : {5.0f, 100.0f})
    {
        SCOPED_TRACE(distance);
        Hit(kTypeInteractive, kThing, distance);
        Frame();
        said.clear();
        InputMsg6037 outOfRange;
        SendInputMessage(outOfRange);
        EXPECT_TRUE(said.empty());
    }
}

TEST_F(InputPickingTest, RawObjectPickTakesTheNearerOfRenderAndPhysics)
{
    AddObject(kThing, "thing");
    std::vector<CameraMsg3088> cameraAsks;
    bool cameraAnswers = true;
    camera.Answer<CameraMsg3088>(
        [&](CameraMsg3088& ray)
        {
            // Copied before the ray is filled in, so the checks at the end see the camera index
            // and position as they were asked.
            cameraAsks.push_back(ray);
            ray.origin = rayOrigin;
            ray.direction = NiPoint3(0.0f, 0.0f, 1.0f);
            // Captured by reference, so each case decides whether the camera provides a ray.
            return cameraAnswers;
        });
    // The wall is met 6 units along the ray, the distance against which the rendered distances 5,
    // 6 and 7 are weighed.
    const NiPoint3 ahead = rayOrigin + NiPoint3(0.0f, 0.0f, 6.0f);
    struct Case
    {
        const char* what;
        std::optional<float> render;
        std::optional<std::pair<KYNOBJID, NiPoint3>> physics;
        bool camera;
        KYNOBJID picked;
    };
    // The rendered object wins only when it is strictly nearer: 5 beats the wall at 6, while 6 and
    // 7 lose to it. A physics hit that carries no object yields 0.
    const Case cases[] = {
        {"a wall and nothing rendered", std::nullopt, std::make_pair(kWall, ahead), true, kWall},
        {"rendered only", 8.0f, std::nullopt, true, kThing},
        {"rendered nearer than the wall", 5.0f, std::make_pair(kWall, ahead), true, kThing},
        {"the wall nearer", 7.0f, std::make_pair(kWall, ahead), true, kWall},
        {"equally near", 6.0f, std::make_pair(kWall, ahead), true, kWall},
        {"a hit without an object", std::nullopt, std::make_pair(KYNOBJID{0}, ahead), true, 0},
        {"nothing", std::nullopt, std::nullopt, true, 0},
        {"no camera", 5.0f, std::make_pair(kWall, ahead), false, 0},
    };
    inputInterface.SetCursorPosition(320, 240);
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        renderHits.clear();
        if (entry.render.has_value())
        {
            // The render distance is measured from the player, not along the ray: only the hit points count.
            Hit(kTypeGeneric, kThing, 100.0f - *entry.render);
            // Hit placed the point at its own distance, so it is moved here. For a render value of
            // 5 the reported distance is 95 while the point lies 5 units ahead; comparing 95 with
            // 6 would wrongly choose the wall.
            renderHits[kTypeGeneric].hitPoint = rayOrigin + NiPoint3(0.0f, 0.0f, *entry.render);
        }
        physicsHit = entry.physics;
        cameraAnswers = entry.camera;
        // These picks do not go through Frame, so nothing else empties the recordings between
        // cases.
        rays.clear();
        pickedLists.clear();
        InputMsg6036 pick;
        // The answer is true even when nothing was found or no camera replied; the outcome is in
        // the object field.
        EXPECT_TRUE(SendInputMessage(pick));
        EXPECT_EQ(pick.object, entry.picked);
        if (entry.camera)
        {
            ASSERT_EQ(rays.size(), 1u);
            // The ray runs 2000 units along the camera's direction and does not stop at the
            // rendered hit, unlike the sight ray of a frame.
            EXPECT_EQ(rays[0].to, rayOrigin + NiPoint3(0.0f, 0.0f, 2000.0f));
            EXPECT_EQ(rays[0].collisionInfo, 0x456E1F67u);
            // This search asks 23 lists, five more than the hover search of a frame.
            EXPECT_EQ(pickedLists.size(), 23u);
        }
        else
        {
            // Without a camera ray the pick gives up before it asks physics or render, so even the
            // object rendered at 5 is not found.
            EXPECT_TRUE(rays.empty() && pickedLists.empty());
        }
    }
    ASSERT_FALSE(cameraAsks.empty());
    EXPECT_EQ(cameraAsks[0].cameraIndex, -1);
    EXPECT_EQ(cameraAsks[0].x, 320);
    EXPECT_EQ(cameraAsks[0].y, 240);

    // Without bit 30 the ray passes through what carries it.
    cameraAnswers = true;
    rays.clear();
    InputMsg6036 ignoring;
    ignoring.ignoreGroup30 = 1;
    SendInputMessage(ignoring);
    ASSERT_EQ(rays.size(), 1u);
    // 0x456E1F67 less bit 30, which is 0x40000000, leaves this value; all other bits stay the
    // same.
    EXPECT_EQ(rays[0].collisionInfo, 0x056E1F67u);
}

TEST_F(InputPickingTest, ObjectReportOnlyForGameMastersAboveLevelFive)
{
    // Here the wall has to exist as an object, because the report comes from the picked object
    // itself.
    AddObject(kWall, "wall");
    camera.Answer<CameraMsg3088>(
        [this](CameraMsg3088& ray)
        {
            ray.origin = rayOrigin;
            ray.direction = NiPoint3(0.0f, 0.0f, 1.0f);
            return true;
        });
    // The render picker is given no hit, so physics alone supplies the wall in every case.
    physicsHit = std::make_pair(kWall, rayOrigin + NiPoint3(0.0f, 0.0f, 3.0f));
    // The object shows its report through the UI, and asks the server for its side unless skipped.
    std::vector<std::string> reports;
    ui.Answer<UISendMessage>(
        [&reports](UISendMessage& message)
        {
            reports.push_back(std::string(message.name.GetString()) + " " +
                              message.args.FindMember("objectID")->GetString());
            return true;
        });
    struct Case
    {
        // Held wider than the responder's uint8_t, which SCOPED_TRACE would print as a character
        // instead of a number.
        int32_t level;
        uint8_t skip;
        std::vector<std::string> reports;
        size_t serverSends;
    };
    // Level 5 is still refused and 6 is the first to pass. The skip flag in the third case
    // suppresses the server request but not the UI report; the last case gets both.
    const Case cases[] = {{0, 0, {}, 0},
                          {5, 0, {}, 0},
                          {6, 1, Lines({"ToggleObjectDebugger 300"}), 0},
                          {255, 0, Lines({"ToggleObjectDebugger 300"}), 1}};
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.level);
        responders[kPlayer].gmLevel = static_cast<uint8_t>(entry.level);
        reports.clear();
        network.received.clear();
        InputMsg6033 report;
        report.skipServerInfoRequest = entry.skip;
        // A player whose level is too low gets true as well, so the refusal shows only in the
        // missing report and server request.
        EXPECT_TRUE(SendInputMessage(report));
        EXPECT_EQ(reports, entry.reports);
        EXPECT_EQ(network.sentToServer.size(), entry.serverSends);
        // Sends to the server accumulate, so they are dropped after the check to let the next case
        // count from zero.
        network.sentToServer.clear();
    }
}
