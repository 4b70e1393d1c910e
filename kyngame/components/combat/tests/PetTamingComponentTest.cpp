// The pet-taming minigame: its start and end in order, the tutorial, the clock with the one exit asked of the
// server, the hidden bystanders, the grey bubble, the UI handlers, and the build puzzle: the grid, the pieces
// drawn from the model files, the picks, right and wrong builds with their delays and costs.
#include "TamingWorld.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kynrender/RenderAddObjectMsg.h"

#include "kynresmgr2/FadeoutVolumeGen.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynutil/KynRandom.h"
#include "kynutil/testing/KynLogCapture.h"

#include "gamemessages/ClientExitTamingMinigame.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetTamingMinigameActive.h"
#include "gamemessages/HitOrHealResult.h"
#include "gamemessages/NotifyTamingModelLoadedOnServer.h"
#include "gamemessages/OffCollisionPhantom.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// The tests drive the component from outside, through notifications, messages, frames and timers,
// and read its effects as trace lines. TakeTrace hands over the lines gathered since the last
// call, so a bare call drops the lines of the steps before it and keeps them out of the next
// check.
class PetTamingComponentTest : public TamingWorld
{
protected:
    // The hit goes to the player's object whoever the receiver is, so a hit that names the pet
    // reaches the component too and shows whether it looks at the receiver.
    void Hit(KYNOBJID receiver, int32_t damage)
    {
        HitOrHealResult hit;
        hit.receiver = receiver;
        hit.lifeDamageDealt = damage;
        SendTo(kPlayer, hit);
    }

    // Counts the exit requests in one stretch of the trace. A time out, damage and the exit button
    // all end in this same line, so a test can mix them and still expect one.
    size_t Exits(const Lines& lines) const { return CountOf(lines, "server:ClientExitTamingMinigame 1"); }
};

TEST_F(PetTamingComponentTest, TheStartFramesTheBuildAreaInOrder)
{
    // The player starts at the origin, so the way to the pet's destination is (50, 0, 60). The
    // camera, the area object and the build centre checked below all follow from that vector.
    Notify(NotifyPetTamingMinigameNotifyType::BEGIN, kPet, true, NiPoint3(50.0f, 0.0f, 60.0f));
    const Lines lines = TakeTrace();
    // The camera takes the two columns of a grid of four and the straight distance to the pet,
    // about 78.1 here.
    const std::string camera =
        "camera 7 " + Num(KYNPlayerPetTamingComponent::CameraDistance(2, std::hypot(50.0f, 60.0f)));
    // The build area, then the pieces, then the player, pet, camera, controls, cursor and HUD.
    EXPECT_TRUE(InOrder(lines, {"player:SetPosition 50,0,50", "create 7916", "player:SetTransparency 1",
                                "pet:SetTransparency 1", "server:DespawnPet 1", "pet:SetPetTamingModel 9100",
                                "pet:SetNameBillboardState off", camera, "player:SetPlayerControlScheme 7",
                                "cursor on", "ui:pushGameState", "ui:TogglePetTaming on 3"}))
        << ::testing::PrintToString(lines);
    EXPECT_EQ(std::count(created.begin(), created.end(), 7916), 1);
    EXPECT_EQ(taming->GetPieces().size(), 4u)
        << "three valid pieces of the lion rounded up to a grid of four";
    EXPECT_NE(taming->GetBuildAreaID(), 0u);
    const KynNameValue& area = configs[taming->GetBuildAreaID()];
    EXPECT_FALSE(area.GetBool(u"create_physics"));
    EXPECT_EQ(area.GetInt32(u"shader_override"), 81);
    // The area object stands to the side of the middle between player and pet, six times the horizontal
    // distance (the way to the pet crossed with the up axis), 4.5 below it.
    const NiPoint3& areaAt = positions[taming->GetBuildAreaID()];
    // The way (50, 0, 60) crossed with the up axis (0, 1, 0) is (-60, 0, 50). It is not brought to
    // length one, so six times it added to the middle (25, 30) gives x = -335 and z = 330.
    EXPECT_NEAR(areaAt.x, 25.0f - 6.0f * 60.0f, 1e-3f);
    EXPECT_NEAR(areaAt.y, -4.5f, 1e-4f);
    EXPECT_NEAR(areaAt.z, 30.0f + 6.0f * 50.0f, 1e-3f);
    EXPECT_NEAR(taming->GetBuildCentre().x, 25.0f, 1e-4f);
    EXPECT_NEAR(taming->GetBuildFocus().y, 3.5f, 1e-4f);
    EXPECT_EQ(taming->GetPetID(), kPet);
    // Other code learns whether a minigame runs by sending this query to the player's object,
    // which writes its answer into the message.
    GetPetTamingMinigameActive active;
    SendTo(kPlayer, active);
    EXPECT_TRUE(active.bActive);
}

TEST_F(PetTamingComponentTest, EachGameSetsUpItsBuildFocusMarkerAtItsStartAndTakesItAwayAtItsEnd)
{
    // Finds the markers by template. created and loaded are read as parallel lists, with the
    // object made from created[i] standing at loaded[i], so they have to be cleared together or
    // the indexes no longer match.
    const auto markers = [this]
    {
        std::vector<KYNOBJID> ids;
        for (size_t i = 0; i < created.size(); ++i)
        {
            if (created[i] == BrickVisualization::kBuildFocusTemplate)
            {
                ids.push_back(loaded[i]);
            }
        }
        return ids;
    };
    // The second game is played elsewhere.
    for (const NiPoint3& start : {NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(30.0f, 0.0f, 0.0f)})
    {
        // Moving the player between the games moves the build centre, so a marker left from the
        // first game or placed by old values would fail the position check in the second.
        playerAt = start;
        created.clear();
        loaded.clear();
        StartBuilding();
        const std::vector<KYNOBJID> marker = markers();
        ASSERT_EQ(marker.size(), 1u) << "the marker stands over the build area while the pieces are picked";
        EXPECT_EQ(positions[marker[0]], taming->GetBuildCentre());
        AdvanceTimers(0.0f);
        for (KYNOBJID piece : Pieces(true))
        {
            Pick(piece);
        }
        RequestBuild();
        EXPECT_EQ(markers().size(), 1u) << "the build uses the marker the start made";
        // Emptied here so that the count below covers only what the end deletes. No timer is
        // advanced after SUCCESS, so the marker has to go at once, and once, even with a build
        // still playing.
        deleted.clear();
        Notify(NotifyPetTamingMinigameNotifyType::SUCCESS);
        EXPECT_EQ(std::count(deleted.begin(), deleted.end(), marker[0]), 1);
    }
}

TEST_F(PetTamingComponentTest, TheBuildCameraStandsFurtherBackForWiderGrids)
{
    // The bunny's seven pieces make a grid of three columns; the pet's destination is 10 away.
    AddPet(71, 9002);
    tutorialSeen = true;
    // The destination (6, 0, 8) is exactly 10 away, so the distance matches the direct call below.
    // At that distance a third column moves the camera back from 34.4 to 40.8.
    Notify(NotifyPetTamingMinigameNotifyType::BEGIN, 71, false, NiPoint3(6.0f, 0.0f, 8.0f));
    EXPECT_NEAR(cameraRadius, 40.8f, 1e-4f);
    // Seven pieces do not fit the grid of six, so the next size, three by three, is used.
    EXPECT_EQ(taming->GetPieces().size(), 9u);
    EXPECT_FLOAT_EQ(KYNPlayerPetTamingComponent::CameraDistance(2, 10.0f), 34.4f);
}

TEST_F(PetTamingComponentTest, WithoutTheTutorialFlagTheTutorialRunsFirst)
{
    Notify(NotifyPetTamingMinigameNotifyType::BEGIN);
    const Lines lines = TakeTrace();
    EXPECT_TRUE(InOrder(
        lines, {"ui:TogglePetTaming on 3", "player:Help 15", "ui:ToggleTooltip PTMG_TUTORIAL_01 8000"}))
        << ::testing::PrintToString(lines);
    // The tutorial's READY goes to the player's object, which starts the clock.
    EXPECT_EQ(taming->GetState(), KYNPlayerPetTamingComponent::kStateBuilding);
}

TEST_F(PetTamingComponentTest, ABeginWhileBuildingOrWithoutAPetIsIgnored)
{
    // Pet 0 stands for no pet. The start has to stop before its first visible effect, hence the
    // empty trace and not just the idle state.
    Notify(NotifyPetTamingMinigameNotifyType::BEGIN, 0);
    EXPECT_EQ(taming->GetState(), KYNPlayerPetTamingComponent::kStateIdle);
    EXPECT_TRUE(TakeTrace().empty());
    StartBuilding();
    AddPet(71, 9002);
    // A second start would replace the pet and build another area over the running game. Both the
    // pet's id and the single area object show that the first game is left alone.
    Notify(NotifyPetTamingMinigameNotifyType::BEGIN, 71);
    EXPECT_EQ(taming->GetPetID(), kPet);
    EXPECT_EQ(std::count(created.begin(), created.end(), 7916), 1);
}

TEST_F(PetTamingComponentTest, AStartWithoutAPuzzleAsksTheServerToEndOnce)
{
    // Two pets whose puzzles cannot be set up. 9004 has five valid pieces for a grid of four, as
    // the draw test further down shows.
    for (const ZIM pet : {9002 + 3, 9004})
    {
        // Gives each pet its own object: 9005 becomes 85 and 9004 becomes 84, clear of the pet of
        // the fixture.
        const KYNOBJID id = 80 + static_cast<KYNOBJID>(pet - 9000);
        AddPet(id, pet);
        Notify(NotifyPetTamingMinigameNotifyType::BEGIN, id);
        const Lines lines = TakeTrace();
        EXPECT_EQ(Exits(lines), 1u) << pet;
        EXPECT_TRUE(taming->GetPieces().empty()) << pet;
        // The HUD must not come up for a failed start, because the player would face a build
        // screen with no pieces in it.
        EXPECT_FALSE(taming->IsUIShown()) << pet;
        // The server's answer ends the attempt.
        Notify(NotifyPetTamingMinigameNotifyType::QUIT, id);
        TakeTrace();
    }
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Taming puzzle unable to load properly.", 3));
}

TEST_F(PetTamingComponentTest, TheClockRunsOnlyWhileBuildingAndTheTimeOutAsksOnce)
{
    StartBuilding();
    // One second leaves 29 on the display, so a build has 30 seconds.
    RunFrame(1.0f);
    EXPECT_TRUE(InOrder(TakeTrace(), {"ui:UpdateTamingTimer on 29"}));
    Notify(NotifyPetTamingMinigameNotifyType::NAMINGPET);
    RunFrame(1.0f);
    EXPECT_EQ(CountOf(TakeTrace(), "ui:UpdateTamingTimer on 28"), 0u) << "no clock in state 1";
    // The second spent in the naming step is not added to the build time, so READY goes on from 1
    // second instead of starting over.
    EXPECT_FLOAT_EQ(taming->GetBuildTime(), 1.0f);
    Notify(NotifyPetTamingMinigameNotifyType::READY);
    // With one second already used, 29 more frames spend the 30. The remaining frames of the loop
    // run past the limit, where a time out tested anew in each frame would ask again.
    for (int second = 0; second < 40; ++second)
    {
        RunFrame(1.0f);
    }
    const Lines lines = TakeTrace();
    EXPECT_EQ(CountOf(lines, "player:PetResponse 22"), 1u);
    EXPECT_EQ(Exits(lines), 1u) << "one exit, not one a frame";
    EXPECT_TRUE(InOrder(
        lines, {"ui:UpdateTamingTimer on 1", "player:PetResponse 22", "server:ClientExitTamingMinigame 1"}));
}

TEST_F(PetTamingComponentTest, DamageToThePlayerWhileBuildingAsksOnce)
{
    StartBuilding();
    // Neither a hit without damage nor a hit on someone else may end the game. The pet's hit is
    // sent to the player's object as well, so the receiver's id is what rules it out.
    Hit(kPlayer, 0);
    Hit(kPet, 5);
    EXPECT_EQ(Exits(TakeTrace()), 0u);
    // Two hits and the exit button share one request: whichever comes first asks the server, and
    // the later ones find that it was asked already.
    Hit(kPlayer, 3);
    Hit(kPlayer, 3);
    handlers.at("PetTamingExit").Invoke(GFxValue());
    EXPECT_EQ(Exits(TakeTrace()), 1u);
    // The next minigame may ask again.
    Notify(NotifyPetTamingMinigameNotifyType::QUIT);
    StartBuilding();
    Hit(kPlayer, 1);
    EXPECT_EQ(Exits(TakeTrace()), 1u);
}

TEST_F(PetTamingComponentTest, TheEndSendsThePetBackAndMovesThePlayerOnlyAfterATeleport)
{
    // teleport is what the start notice tells the component, movedBack whether the end has to undo
    // it. Without a teleport the player was not moved, so setting the position at the end would be
    // a needless jump.
    struct Case
    {
        const char* name;
        bool teleport;
        bool movedBack;
    };
    for (const Case& c : {Case{"without a teleport", false, false}, Case{"after a teleport", true, true}})
    {
        playerAt = NiPoint3(3.0f, 0.0f, 4.0f);
        tutorialSeen = true;
        Notify(NotifyPetTamingMinigameNotifyType::BEGIN, kPet, c.teleport);
        TakeTrace();
        // The id has to be read before the end, which sets it back to 0 at once while the object
        // itself lives on for a while.
        const KYNOBJID area = taming->GetBuildAreaID();
        AdvanceTimers(0.0f);
        Notify(NotifyPetTamingMinigameNotifyType::SUCCESS);
        const Lines lines = TakeTrace();
        EXPECT_EQ(CountOf(lines, "player:SetPosition 3,0,4"), c.movedBack ? 1u : 0u) << c.name;
        EXPECT_TRUE(InOrder(lines, {"ui:TogglePetTaming off 0", "ui:UpdateTamingTimer off", "ui:popGameState",
                                    "server:CommandPet 70 6 at 3,0,4", "player:PlayerToPreviousControlScheme",
                                    "object:SetVisible off 1"}))
            << c.name << ::testing::PrintToString(lines);
        EXPECT_EQ(taming->GetState(), KYNPlayerPetTamingComponent::kStateIdle);
        EXPECT_EQ(taming->GetBuildAreaID(), 0u);
        deleted.clear();
        // The area object outlives the game by more than 1.2 and at most 1.3 seconds, although the
        // component has already let go of its id. The two steps bracket that delay.
        AdvanceTimers(1.2f);
        EXPECT_TRUE(std::find(deleted.begin(), deleted.end(), area) == deleted.end()) << c.name;
        AdvanceTimers(0.1f);
        EXPECT_TRUE(std::find(deleted.begin(), deleted.end(), area) != deleted.end()) << c.name;
        deleted.clear();
    }
}

TEST_F(PetTamingComponentTest, BystandersAreHiddenOnceAndOnlyOursShownAgain)
{
    // The bystanders differ in one respect at a time where it matters: 400 and 402 only in the
    // first flag, 403 and 404 only in the last. Of the five, 400 and 404 are the ones the start
    // hides.
    AddBystander(400, 9201, true, true, false);
    AddBystander(401, 9200, true, false, false);
    AddBystander(402, 9201, false, true, false);
    AddBystander(403, 9202, true, false, true);
    AddBystander(404, 9202, true, false, false);
    enemies = {403, 404};
    // The player and the pet stand in the area too and must not be hidden with the rest, since the
    // game is played with them.
    inArea = {kPlayer, kPet, 400, 401, 402, 403, 404};
    StartBuilding();
    EXPECT_EQ(taming->GetHiddenObjects(), (std::set<KYNOBJID>{400, 404}));
    // Entering the area again while hidden, and a character coming in.
    AddBystander(405, 9201, true, true, false);
    // Brings in one already hidden (400), one new (405), two that do not qualify (402, 401), and
    // the player (1) and pet (70). Only 405 may join the set.
    for (KYNOBJID who : {400u, 405u, 402u, 401u, 1u, 70u})
    {
        CollisionPhantom enter;
        enter.objectID = who;
        SendTo(kPlayer, enter);
    }
    EXPECT_EQ(taming->GetHiddenObjects(), (std::set<KYNOBJID>{400, 404, 405}));
    const Lines entered = TakeTrace();
    EXPECT_EQ(CountOf(entered, "bystander 400:SetVisible off 1"), 0u) << "hidden once";
    EXPECT_EQ(CountOf(entered, "bystander 405:SetVisible off 1"), 1u);
    // 405 leaves while hidden by the game and 402 leaves without having been hidden. The trace is
    // not taken until after the end, so the count of one for 405 also proves that it is not shown
    // a second time there.
    for (KYNOBJID who : {405u, 402u})
    {
        OffCollisionPhantom leave;
        leave.objectID = who;
        SendTo(kPlayer, leave);
    }
    Notify(NotifyPetTamingMinigameNotifyType::QUIT);
    const Lines shown = TakeTrace();
    for (const char* line :
         {"bystander 405:SetVisible on 1", "bystander 400:SetVisible on 1", "bystander 404:SetVisible on 1"})
    {
        EXPECT_EQ(CountOf(shown, line), 1u) << line;
    }
    EXPECT_EQ(CountOf(shown, "bystander 402:SetVisible on 1"), 0u) << "never hidden by us";
    EXPECT_TRUE(taming->GetHiddenObjects().empty());
}

TEST_F(PetTamingComponentTest, TheGreyBubbleRisesBlendsAndFades)
{
    StartBuilding();
    ASSERT_NE(taming->GetFadeVolume(), nullptr);
    EXPECT_TRUE(taming->GetFadeVolume()->IsShown());
    EXPECT_EQ(taming->GetFadeVolume()->GetRenderPass(), 71);
    EXPECT_EQ(taming->GetFadeVolume()->GetRenderMode(), 1);
    // The bubble waits before it rises: after a quarter of a second its alpha is still zero. Half
    // the first alpha at 0.625 s puts the full value at 1 s, as 0.625 is the middle between 0.25
    // and 1.
    RunFrame(0.25f);
    EXPECT_FLOAT_EQ(taming->GetBubbleColour()[3], 0.0f);
    const GrayBubbleTimeline::Settings& bubble = KYNPlayerPetTamingComponent::kBubbleTimeline;
    RunFrame(0.375f);
    EXPECT_NEAR(taming->GetBubbleColour()[3], bubble.first[3] * 0.5f, 1e-4f) << "half way up at 0.625 s";
    // Brings the time to 6.125 s, past the end of the blend, so the colour has settled and the
    // fade below starts from a known value.
    RunFrame(5.5f);
    EXPECT_NEAR(taming->GetBubbleColour()[0], bubble.end[0], 1e-4f) << "the end colour after 5.75 s";
    Notify(NotifyPetTamingMinigameNotifyType::QUIT);
    // The fade out takes one second and runs down to zero: half the end colour is left after 0.5
    // s, and at 1.1 s the volume is hidden altogether.
    RunFrame(0.5f);
    EXPECT_NEAR(taming->GetBubbleColour()[0], bubble.end[0] * 0.5f, 1e-4f);
    RunFrame(0.6f);
    EXPECT_FALSE(taming->GetFadeVolume()->IsShown());
}

// A game that ends while the bubble still rises fades out from the end colour, not from where the rise was.
TEST_F(PetTamingComponentTest, TheGreyBubbleFadesOutFromTheEndColourWhenTheGameEndsEarly)
{
    StartBuilding();
    // The same 0.625 s as in the test before, taken in one frame instead of two, so the colour
    // depends on the time passed and not on the number of frames.
    RunFrame(0.625f);
    const GrayBubbleTimeline::Settings& bubble = KYNPlayerPetTamingComponent::kBubbleTimeline;
    ASSERT_NEAR(taming->GetBubbleColour()[3], bubble.first[3] * 0.5f, 1e-4f);
    Notify(NotifyPetTamingMinigameNotifyType::QUIT);
    // Checked before another frame runs: the end notice itself sets all the components to the end
    // colour, even though the alpha had reached only half of its first value.
    for (size_t i = 0; i < bubble.end.size(); ++i)
    {
        EXPECT_FLOAT_EQ(taming->GetBubbleColour()[i], bubble.end[i]) << i;
    }
    RunFrame(0.5f);
    EXPECT_NEAR(taming->GetBubbleColour()[3], bubble.end[3] * 0.5f, 1e-4f);
}

TEST_F(PetTamingComponentTest, TheGreyBubbleIsDrawnForNoObjectSoThePlayerStaysDrawn)
{
    StartBuilding();
    const std::vector<RenderAddObjectMsg*> added = render.Posted<RenderAddObjectMsg>();
    // Without this check an empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(added.empty()) << "the bubble enters the render pipe";
    for (const RenderAddObjectMsg* add : added)
    {
        // The object named here hears that its node was drawn anew, which fades the avatar out for good.
        EXPECT_EQ(add->objectID, 0u);
    }
}

// The puzzle ------------------------------------------------------------------------------------------------

TEST_F(PetTamingComponentTest, GridSizesColumnsRowsAndOffsets)
{
    // total is the number of pieces asked for, grid the slots made for it. The last two fields are
    // the offsets of the grid's last slot; the first slot lies at minus lastHorizontal, so the
    // columns are centred on the player.
    struct Case
    {
        int32_t total;
        int32_t grid;
        int32_t columns;
        int32_t rows;
        float lastHorizontal;
        float lastVertical;
    };
    // The sizes step through 4, 6, 9, 12 and 16. No pieces still give 4 slots, and 17 stay at 16,
    // so the grid is bounded at both ends. For 7 pieces the grid is 9: three columns from -3.1 to
    // 3.1, with the last row at 8.5 + 6.2 = 14.7 above.
    const Case cases[] = {
        {0, 4, 2, 2, 1.55f, 10.8f},   {3, 4, 2, 2, 1.55f, 10.8f},   {4, 4, 2, 2, 1.55f, 10.8f},
        {5, 6, 3, 2, 3.1f, 11.6f},    {6, 6, 3, 2, 3.1f, 11.6f},    {7, 9, 3, 3, 3.1f, 14.7f},
        {8, 9, 3, 3, 3.1f, 14.7f},    {10, 12, 4, 3, 4.65f, 16.3f}, {11, 12, 4, 3, 4.65f, 16.3f},
        {13, 16, 4, 4, 4.65f, 17.8f}, {16, 16, 4, 4, 4.65f, 17.8f}, {17, 16, 4, 4, 4.65f, 17.8f},
    };
    for (const Case& c : cases)
    {
        const int32_t grid = KYNPlayerPetTamingComponent::GridSize(c.total);
        EXPECT_EQ(grid, c.grid) << c.total;
        EXPECT_EQ(KYNPlayerPetTamingComponent::GridColumns(grid), c.columns) << c.total;
        EXPECT_EQ(KYNPlayerPetTamingComponent::GridRows(grid), c.rows) << c.total;
        float horizontal = 0.0f;
        float vertical = 0.0f;
        KYNPlayerPetTamingComponent::SlotOffsets(0, grid, horizontal, vertical);
        EXPECT_NEAR(horizontal, -c.lastHorizontal, 1e-4f) << c.total;
        EXPECT_NEAR(vertical, 8.5f, 1e-4f) << c.total;
        KYNPlayerPetTamingComponent::SlotOffsets(grid - 1, grid, horizontal, vertical);
        EXPECT_NEAR(horizontal, c.lastHorizontal, 1e-4f) << c.total;
        EXPECT_NEAR(vertical, c.lastVertical, 1e-4f) << c.total;
        // Both variables still hold the last slot's positive offsets from the call before, so a
        // sum of zero shows that the call writes zeros for a slot outside the grid and does not
        // leave its outputs untouched.
        KYNPlayerPetTamingComponent::SlotOffsets(grid, grid, horizontal, vertical);
        EXPECT_EQ(horizontal + vertical, 0.0f) << c.total << ": a slot beyond the grid";
    }
}

TEST_F(PetTamingComponentTest, EveryDrawFillsTheGridWithTheValidPiecesTheModelNeeds)
{
    // valid and decoys add up to the grid, so the decoys fill just the slots the valid pieces
    // leave: 4 valid pieces in a grid of 9 leave 5.
    struct Case
    {
        const char* name;
        ZIM pet;
        size_t valid;
        size_t decoys;
    };
    const Case cases[] = {
        {"three of four", 9001, 3, 1},
        {"four of four", 9003, 4, 0},
        {"four of nine", 9002, 4, 5},
    };
    KYNOBJID id = 500;
    for (const Case& c : cases)
    {
        // The draw is random, so one lucky seed proves little. Seeding before each start makes a
        // draw repeatable, and the seed in the message tells which one failed.
        for (uint32_t seed = 1; seed <= 25; ++seed)
        {
            KynRandom::Get().Seed(seed);
            AddPet(++id, c.pet);
            tutorialSeen = true;
            Notify(NotifyPetTamingMinigameNotifyType::BEGIN, id);
            ASSERT_EQ(Pieces(true).size(), c.valid) << c.name << " seed " << seed;
            ASSERT_EQ(Pieces(false).size(), c.decoys) << c.name << " seed " << seed;
            // Each game has to be ended before the next begins, since a start while building is
            // ignored and the pieces counted would be those of the old game.
            Notify(NotifyPetTamingMinigameNotifyType::QUIT, id);
        }
    }
    // Five valid pieces cannot go into a grid of four.
    AddPet(++id, 9004);
    Notify(NotifyPetTamingMinigameNotifyType::BEGIN, id);
    EXPECT_TRUE(taming->GetPieces().empty());
}

TEST_F(PetTamingComponentTest, ThePiecesFloatAboveThePlayerAsClickableBricks)
{
    // A place away from the origin, so that pieces set at their bare offsets, without the player's
    // position added, are caught.
    playerAt = NiPoint3(10.0f, 2.0f, 0.0f);
    StartBuilding();
    const auto& pieces = taming->GetPieces();
    ASSERT_EQ(pieces.size(), 4u);
    for (size_t slot = 0; slot < pieces.size(); ++slot)
    {
        const auto& piece = pieces[slot];
        EXPECT_EQ(piece.choice.pieceID, 100000 + piece.brick.designID);
        const NiPoint3& at = positions[piece.objectID];
        // choice.second is the offset across and choice.first the offset up. Offsets of -1.55 and
        // 8.5, the first slot of a grid of four, would put a piece at x = 8.45 and y = 10.5 here.
        EXPECT_NEAR(at.x, 10.0f + piece.choice.second, 1e-4f);
        EXPECT_NEAR(at.y, 2.0f + piece.choice.first, 1e-4f);
        const KynNameValue& config = configs[piece.objectID];
        EXPECT_TRUE(config.GetBool(u"isClickable"));
        EXPECT_EQ(config.GetInt32(u"PickType"), 2);
        EXPECT_EQ(config.GetInt32(u"shader_override"), 82);
        EXPECT_FALSE(config.GetBool(u"create_physics"));
        // Icons of the player's: an object without the icon's component is never drawn nor kept over the
        // player.
        ASSERT_EQ(iconsOver.count(piece.objectID), 1u);
        EXPECT_EQ(iconsOver[piece.objectID], kPlayer);
    }
}

// A piece kept over the player by its icon answers neither where it is nor how it is turned: its copy starts
// where the piece was made, at its offsets from the player, turned the way the player faces (a copy made from
// the blank answers stood at the world's origin with a turn of no length, which the physics cannot place).
TEST_F(PetTamingComponentTest, ACopyOfAPieceThatDoesNotAnswerStartsWhereThePieceWasMade)
{
    // Makes the icons leave questions about their place and turn unanswered, so the component has
    // to fall back on what it knew when it made them.
    iconsAnswerWhere = false;
    playerAt = NiPoint3(10.0f, 2.0f, 5.0f);
    StartBuilding();
    const std::vector<KYNOBJID> valid = Pieces(true);
    ASSERT_FALSE(valid.empty());
    const NiPoint3 made = positions[valid[0]];
    const size_t before = created.size();
    Pick(valid[0]);
    ASSERT_EQ(created.size(), before + 1);
    // The pick made exactly one object, as checked above, so the last one loaded is the copy.
    const KYNOBJID copy = loaded.back();
    EXPECT_NEAR((positions[copy] - made).Length(), 0.0f, 1e-4f);
    const NiQuaternion& turn = rotations[copy];
    // A W of 1 is a turn of unit length that turns nothing, which matches the way the player faces
    // here. A blank answer would leave W at 0.
    EXPECT_FLOAT_EQ(turn.GetW(), 1.0f);
}

TEST_F(PetTamingComponentTest, PicksSelectUpToTheValidCountAndDeselectAgain)
{
    StartBuilding();
    const std::vector<KYNOBJID> valid = Pieces(true);
    const std::vector<KYNOBJID> decoys = Pieces(false);
    ASSERT_EQ(valid.size(), 3u);
    // The limit is the number of valid pieces, three here, and a decoy counts towards it like any
    // other, so two right picks and a wrong one fill the selection without telling the player
    // which is which.
    Pick(valid[0]);
    Pick(valid[1]);
    Pick(decoys[0]);
    const Lines lines = TakeTrace();
    EXPECT_TRUE(InOrder(lines, {"object:SetTransparency 0.2", "ui:SetNumSelected 1",
                                "player:PlayAnimation rebuild-drop-once", "ui:SetNumSelected 3",
                                "player:Help 22", "player:PlayAnimation rebuild-drop-once"}))
        << ::testing::PrintToString(lines);
    Pick(valid[2]);
    EXPECT_EQ(taming->GetSelectedPieces().size(), 3u) << "a fourth pick is refused";
    EXPECT_TRUE(TakeTrace().empty());
    // Picking a selected piece again takes it out and makes it opaque once more. That frees the
    // place that valid[2] was refused a moment ago, and it joins at the end of the list.
    Pick(decoys[0]);
    Pick(valid[2]);
    EXPECT_EQ(taming->GetSelectedPieces(), (std::vector<KYNOBJID>{valid[0], valid[1], valid[2]}));
    EXPECT_TRUE(
        InOrder(TakeTrace(), {"object:SetTransparency 1", "ui:SetNumSelected 2", "ui:SetNumSelected 3"}));
    Pick(12345);
    EXPECT_TRUE(TakeTrace().empty()) << "not a piece";
}

TEST_F(PetTamingComponentTest, ARightBuildPlaysTheModelAndTellsTheServerAfterItsTime)
{
    StartBuilding();
    AdvanceTimers(0.0f);
    // All the valid pieces and no decoy: the one selection that counts as right.
    for (KYNOBJID piece : Pieces(true))
    {
        Pick(piece);
    }
    TakeTrace();
    network.sentToServer.clear();
    RequestBuild();
    const Lines built = TakeTrace();
    EXPECT_TRUE(InOrder(built, {"server:PlayEmote 1 204", "ui:UpdateTamingTimer off",
                                "ui:DisplayBuildButton off", "server:ModifyImagination 1"}))
        << ::testing::PrintToString(built);
    EXPECT_EQ(taming->GetState(), KYNPlayerPetTamingComponent::kStatePaused);
    // The selection has already been judged at this point, so the floating pieces can go while the
    // model plays from the copies.
    EXPECT_TRUE(taming->GetPieces().empty()) << "the floating pieces go";
    EXPECT_NE(taming->GetPendingBuildTimer(), nullptr);
    // The full model's fourth brick has no copy yet: one more brick is made; four bricks play in 1.9 s.
    EXPECT_EQ(std::count(created.begin(), created.end(), 100000 + 3004), 1);
    RequestBuild();
    EXPECT_TRUE(TakeTrace().empty()) << "a second request while the build plays";
    // Just short of the moment the success is sent. The server hears nothing until the timer has
    // run, between 3.8 and 4 seconds after the request.
    AdvanceTimers(3.8f);
    EXPECT_TRUE(TakeTrace().empty());
    AdvanceTimers(0.2f);
    EXPECT_TRUE(InOrder(TakeTrace(), {"ui:TogglePetTaming off 0", "server:NotifyTamingBuildSuccess 1"}));
    EXPECT_EQ(taming->GetPendingBuildTimer(), nullptr);
    // The timer is gone by now, so something other than a pending build has to refuse this
    // request; otherwise the success could be reported twice.
    RequestBuild();
    EXPECT_TRUE(TakeTrace().empty()) << "after a right build";
}

TEST_F(PetTamingComponentTest, AWrongBuildFailsAfterThreeSecondsAndKeepsTheGameWhileImaginationLasts)
{
    // failed holds the lines expected in order once the delay is over, and exit whether the game
    // asks the server to end. The order differs between the cases: the tooltip comes before the
    // cleared count when the game goes on and after it when it ends.
    struct Case
    {
        const char* name;
        int32_t imagination;
        Lines failed;
        bool exit;
    };
    const Case cases[] = {
        {"with imagination",
         10,
         {"server:PlayEmote 70 205", "ui:ToggleTooltip PTMG_FAIL 5000", "ui:ClearNumSelected",
          "ui:DisplayBuildButton on"},
         false},
        {"without",
         1,
         {"ui:ClearNumSelected",
          "ui:ToggleTooltip PTMG_YOU_DONT_HAVE_ENOUGH_IMAGINATION_TO_CONTINUE_THE_MINIGAME. 5000"},
         true},
    };
    for (const Case& c : cases)
    {
        imagination = c.imagination;
        StartBuilding();
        AdvanceTimers(0.0f);
        // One right piece and one decoy of the three needed, so the build is wrong both in number
        // and in content.
        Pick(Pieces(true)[0]);
        Pick(Pieces(false)[0]);
        TakeTrace();
        RequestBuild();
        EXPECT_TRUE(InOrder(TakeTrace(), {"server:PlayEmote 1 211", "ui:DisplayBuildButton off"})) << c.name;
        EXPECT_TRUE(taming->IsBuildPending()) << c.name;
        RequestBuild();
        Pick(Pieces(true)[1]);
        EXPECT_TRUE(TakeTrace().empty()) << c.name << ": a build pending takes no picks and no second build";
        // The steps to 2.9 and 3.1 seconds bracket the three second delay, and nothing may show
        // before it is over.
        AdvanceTimers(2.9f);
        EXPECT_TRUE(TakeTrace().empty()) << c.name;
        AdvanceTimers(0.2f);
        const Lines failed = TakeTrace();
        EXPECT_TRUE(InOrder(failed, c.failed)) << c.name << ::testing::PrintToString(failed);
        EXPECT_EQ(Exits(failed), c.exit ? 1u : 0u) << c.name;
        EXPECT_FALSE(taming->IsBuildPending()) << c.name;
        // The selection is emptied in both cases, but the pieces stay when the game goes on, so
        // the player can pick afresh from the same grid.
        EXPECT_TRUE(taming->GetSelectedPieces().empty()) << c.name;
        EXPECT_EQ(taming->GetPieces().empty(), c.exit) << c.name;
        // Only a game that goes on shows its Build button again, for the next try.
        EXPECT_EQ(CountOf(failed, "ui:DisplayBuildButton on"), c.exit ? 0u : 1u) << c.name;
        // Ends the game so that the next case can start; the component ignores a start while it is
        // building.
        Notify(NotifyPetTamingMinigameNotifyType::QUIT);
        TakeTrace();
    }
}

TEST_F(PetTamingComponentTest, AFewerPiecesBuildIsWrongAndTheFailureTextTakesOnlyItsCounts)
{
    // With the locale loaded the tooltip shows the translated text instead of the bare key
    // PTMG_FAIL seen in the other tests. The text has percent signs that are not the counts'
    // places, and they have to come out unchanged.
    translator.LoadLocaleFile(u"fixtures/pets_locale.xml", u"en_US");
    StartBuilding();
    AdvanceTimers(0.0f);
    Pick(Pieces(true)[0]);
    Pick(Pieces(true)[1]);
    RequestBuild();
    TakeTrace();
    AdvanceTimers(3.1f);
    EXPECT_EQ(CountOf(TakeTrace(), "ui:ToggleTooltip You got 2 of 3 right %s%n 100% 5000"), 1u)
        << "two right pieces of three are wrong, and only the counts go into the text";
    // The count of right pieces was 2 for the text and is back at 0 afterwards, so it cannot carry
    // over into the next try.
    EXPECT_EQ(taming->GetCorrectCount(), 0);
}

TEST_F(PetTamingComponentTest, TheNamingStepSwitchesOffAPendingBuild)
{
    StartBuilding();
    AdvanceTimers(0.0f);
    // A single decoy is enough for a wrong build, which leaves the three second failure timer
    // running when the naming step comes.
    Pick(Pieces(false)[0]);
    RequestBuild();
    Notify(NotifyPetTamingMinigameNotifyType::NAMINGPET);
    EXPECT_EQ(taming->GetPendingBuildTimer(), nullptr);
    TakeTrace();
    // Goes past the three seconds at which the failure would have come; had the timer stayed
    // alive, its tooltip would break into the naming step.
    AdvanceTimers(3.5f);
    EXPECT_EQ(CountOf(TakeTrace(), "ui:ToggleTooltip PTMG_FAIL 5000"), 0u);
}

TEST_F(PetTamingComponentTest, TheServersModelNoticeEndsTheGameThroughThePet)
{
    StartBuilding();
    NotifyTamingModelLoadedOnServer loaded;
    SendTo(kPlayer, loaded);
    // The component only passes the result on to the server. It stays in the building state,
    // because the end itself comes as a notification like SUCCESS or QUIT.
    EXPECT_TRUE(InOrder(TakeTrace(), {"server:PetTamingMinigameResult 70"}));
    EXPECT_EQ(taming->GetState(), KYNPlayerPetTamingComponent::kStateBuilding);
}

TEST_F(PetTamingComponentTest, TheFlashHandlersComeAndGoWithTheComponent)
{
    StartBuilding();
    ASSERT_EQ(handlers.count("PetTamingBuild"), 1u);
    Pick(Pieces(false)[0]);
    // Calls the handler the way the movie's button would, so this checks the path from the
    // registered name to the build and not just the build.
    handlers.at("PetTamingBuild").Invoke(GFxValue());
    EXPECT_TRUE(taming->IsBuildPending());
    std::vector<std::string> removed;
    ui.onMessage = [&removed](BaseMessage& message)
    {
        if (message.msgID == UIRemoveMessageHandlerMsg::kID)
        {
            // The cast relies on the id tested above, which tells the message's real type.
            removed.push_back(static_cast<UIRemoveMessageHandlerMsg&>(message).name);
        }
    };
    // Copied before the objects go, so there is still a delegate to ask once the component and its
    // registration are gone.
    const UIDelegate exit = handlers.at("PetTamingExit");
    DeleteAllObjects();
    EXPECT_EQ(removed, (std::vector<std::string>{"PetTamingBuild", "PetTamingExit"}));
    EXPECT_FALSE(exit.IsAlive()) << "a late call from the movie finds the component gone";
    // The build started above still had its timer running when the component was deleted. Going
    // past its three seconds shows that it no longer reaches the component; getting through the
    // call is the check.
    AdvanceTimers(5.0f);
}

TEST_F(PetTamingComponentTest, TheReportShowsThePuzzle)
{
    StartBuilding();
    GFxValue info;
    // The component adds its rows to the caller's value through the pointer in the message, so the
    // value has to be an object that can take members and has to outlive the send.
    info.SetObject();
    GetObjectReportInfo report;
    report.info = &info;
    SendTo(kPlayer, report);
    const GFxValue* rows = info.FindMember("Pet Taming");
    ASSERT_NE(rows, nullptr);
    const GFxValue& puzzle = *rows->FindMember("Current Puzzle Info");
    EXPECT_EQ(puzzle.FindMember("ZIM ID")->GetNumber(), 9100);
    EXPECT_EQ(puzzle.FindMember("Total number of pieces")->GetNumber(), 4);
    EXPECT_EQ(rows->FindMember("Correct Brick List Info")->FindMember("Number of bricks")->GetNumber(), 0);
    // The incorrect list holds two bricks although the grid shows a single decoy: it counts the
    // bricks decoys can come from, while the grid of four has one slot left beside three valid
    // pieces.
    EXPECT_EQ(rows->FindMember("Incorrect Brick List Info")->FindMember("Number of bricks")->GetNumber(), 2);
}
} // namespace
