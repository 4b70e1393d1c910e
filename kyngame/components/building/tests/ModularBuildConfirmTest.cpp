// The modular build's confirm panel, its actions and the completion of a model.
#include "ModularBuildWorld.h"

#include "PointNear.h"

#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyninput/InputMsg6020.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"

#include "gamemessages/AttachItem.h"
#include "gamemessages/ClientUseModuleOn.h"
#include "gamemessages/ModularBuildFinish.h"
#include "gamemessages/ModuleEquipped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using Build = KYNModularBuildComponent;

class ModularBuildConfirmTest : public ModularBuildWorld
{
protected:
    // Each slot gets the module of its part code.
    void FillSlots()
    {
        const ZIM modules[] = {400, 200, 300};
        for (size_t i = 0; i < Slots().size(); ++i)
        {
            GameMsgWrapper<ClientUseModuleOn> use(kStation);
            use.msg.playerID = kPlayer;
            use.msg.dropTarget = Slots()[i].GetInitialGhost();
            use.msg.droppedObjectID = 4100 + static_cast<KYNOBJID>(i);
            use.msg.droppedZIM = modules[Slots()[i].GetPartCode() - 1];
            Send(use);
        }
        MakeLoadedObjects();
    }
    void Confirmed(const GFxValue& value)
    {
        GFxValue args;
        args.SetObject();
        args.GetOrCreateMember("confirmed") = value;
        registry.Call("ModBuildConfirmed", args);
    }
    // Frames until the completion is back in IdleRS.
    void Complete()
    {
        for (int i = 0; i < 40 && station->GetRunState() != &Build::IdleRS; ++i)
        {
            Frame(0.1f);
            MakeLoadedObjects();
        }
    }
    size_t Count(KYNOBJID target, uint32_t id) const
    {
        return static_cast<size_t>(std::count(sent.begin(), sent.end(), std::make_pair(target, id)));
    }
};

GFxValue Number(double n)
{
    GFxValue v;
    v.SetNumber(n);
    return v;
}
GFxValue Flag(bool b)
{
    GFxValue v;
    v.SetBoolean(b);
    return v;
}
} // namespace

// The panel hears of each change once; a full module inventory disables it even with every slot filled,
// and the button's sounds and help play only on the change to enabled.
TEST_F(ModularBuildConfirmTest, TheEnableStateFollowsTheSlotsAndTheInventory)
{
    EnterIdleBuild();
    FillSlots();
    EXPECT_TRUE(station->GetButtonState());
    EXPECT_EQ(
        (std::vector<std::string>{
            "ModBuildEnableCheck{enable=false,tooltip=\"UGG_MODBUILD_Place_modules_on_all_the_spaces\"}",
            "ModBuildEnableCheck{enable=true,tooltip=\"\"}"}),
        registry.Lines("ModBuildEnableCheck"))
        << "the second module changes nothing";
    EXPECT_TRUE(station->UpdateEnableCheck());
    EXPECT_EQ(2u, registry.Lines("ModBuildEnableCheck").size()) << "the same state is not sent again";
    heldModuleRoom = 0;
    EXPECT_FALSE(station->UpdateEnableCheck());
    EXPECT_EQ("ModBuildEnableCheck{enable=false,tooltip=\"UGG_MODBUILD_Your_inventory_is_full\"}",
              registry.Lines("ModBuildEnableCheck").back());
    details.clear();
    station->UpdateButtonState(true);
    EXPECT_TRUE(details.empty()) << "already enabled";
    station->UpdateButtonState(false);
    EXPECT_TRUE(details.empty()) << "disabled";
    station->UpdateButtonState(true);
    EXPECT_EQ(
        (std::vector<std::string>{"player help 38", "player sound {b598faa1-9f61-48bb-a3f6-eab8ba5ce883}",
                                  "station sound {19762853-f69b-4025-85b9-b94269ac19f3}"}),
        details);
}

// "confirmed" as a number above 0 or true confirms; 0 or false cancels and empties the slots.
TEST_F(ModularBuildConfirmTest, TheConfirmationIsABoolOrANumber)
{
    const struct
    {
        GFxValue value;
        bool confirms;
    } cases[] = {{Number(0), false}, {Number(2), true}, {Flag(true), true}, {Flag(false), false}};
    for (const auto& c : cases)
    {
        EnterIdleBuild();
        FillSlots();
        Confirmed(c.value);
        EXPECT_EQ(c.confirms ? &Build::BuildingRS : &Build::IdleRS, station->GetRunState());
        EXPECT_FALSE(station->IsInBuildMode()) << "the panel closes either way";
        if (!c.confirms)
        {
            EXPECT_FALSE(Slots()[0].IsFilled());
        }
        registry.DrainPosts();
        Restart();
    }
}

// The confirm action with an empty slot only updates the panel; both actions end the input event.
TEST_F(ModularBuildConfirmTest, TheActionsConfirmOnlyAFullBuild)
{
    EnterIdleBuild();
    const size_t consumed = input.Count(InputMsg6020::kID);
    station->VirtualActionReleased(Build::kConfirmAction);
    EXPECT_EQ(&Build::IdleRS, station->GetRunState());
    EXPECT_TRUE(station->IsInBuildMode());
    EXPECT_EQ(
        std::vector<std::string>{
            "ModBuildEnableCheck{enable=false,tooltip=\"UGG_MODBUILD_Place_modules_on_all_the_spaces\"}"},
        registry.Lines("ModBuildEnableCheck"));
    EXPECT_EQ(consumed + 1, input.Count(InputMsg6020::kID));
    station->VirtualActionReleased(7);
    EXPECT_EQ(consumed + 1, input.Count(InputMsg6020::kID)) << "not the build's action";
    FillSlots();
    station->VirtualActionReleased(Build::kConfirmAction);
    EXPECT_EQ(&Build::BuildingRS, station->GetRunState());
    EXPECT_EQ(consumed + 2, input.Count(InputMsg6020::kID));
}

// The completion loads the model with its blob of the slots' templates, lifts it from the second slot,
// tells the server the modules used and makes the slots empty again.
TEST_F(ModularBuildConfirmTest, TheCompletionSendsTheBlobAndTheModules)
{
    settings.SetWString(u"MODULAR_BUILD_HEADGEAR_ITEM_KEY", u"4242");
    EnterIdleBuild();
    FillSlots();
    station->VirtualActionReleased(Build::kConfirmAction);
    loads.clear();
    Frame();
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ(7000, loads[0].templateID);
    EXPECT_EQ(u"1:200,1:400,1:300", loads[0].assembly);
    EXPECT_FALSE(loads[0].showsAtOnce) << "the model's blob is its only configuration";
    EXPECT_EQ(SlotPosition(1), loads[0].position);
    const KYNOBJID model = loads[0].id;
    Complete();
    EXPECT_EQ(&Build::IdleRS, station->GetRunState());
    EXPECT_TRUE(station->IsModelBuilt());
    // The turns hop a little on their last frames.
    EXPECT_NEAR(SlotPosition(1).x, things[model].position.x, 1e-4f);
    EXPECT_NEAR(SlotPosition(1).y + 4.0f, things[model].position.y, 0.01f);
    EXPECT_EQ((std::vector<ZIM>{200, 400, 300}), finished);
    EXPECT_EQ(std::vector<std::string>{"ItemUnequipped{key=\"4242\"}"}, registry.Lines("ItemUnequipped"));
    EXPECT_NE(deleted.end(), std::find(deleted.begin(), deleted.end(), model));
    EXPECT_TRUE(station->GetDroppedModules().empty());
}

// Confirming celebrates (the player's animation, the station's two sounds); the rising model then turns
// twice by 0.35 about the vertical, each turn put before the rotation it turns.
TEST_F(ModularBuildConfirmTest, TheCompletionCelebratesAndTurnsTheModelTwice)
{
    const NiQuaternion station0(std::cos(0.25f), std::sin(0.25f), 0.0f, 0.0f); // about x, so order matters
    const NiQuaternion turn(std::cos(0.175f), 0.0f, std::sin(0.175f), 0.0f);
    stationRotation = station0;
    EnterIdleBuild();
    FillSlots();
    details.clear();
    station->ConfirmModBuild();
    EXPECT_EQ((std::vector<std::string>{"player animation rebuild-celebrate 1.07",
                                        "station sound {f4b818fa-23e3-4c96-bf1e-f029a82ec1b2}",
                                        "station sound {a63084ee-87d0-4f4b-a6a7-f894b98ed77a}"}),
              details);
    const struct
    {
        Build::RunState until;
        NiQuaternion start, end;
        const char* what;
    } stages[] = {
        {&Build::Building2RS, station0, station0, "rising"},
        {&Build::Building3RS, station0, turn * station0, "first turn"},
        {&Build::Building4RS, turn * station0, turn * (turn * station0), "second turn"},
    };
    for (const auto& stage : stages)
    {
        for (int i = 0; i < 20 && station->GetRunState() != stage.until; ++i)
        {
            Frame(0.1f);
            MakeLoadedObjects();
        }
        ASSERT_EQ(stage.until, station->GetRunState()) << stage.what;
        ExpectSameRotation(stage.start, station->GetModelFlight().startRotation, stage.what);
        ExpectSameRotation(stage.end, station->GetModelFlight().endRotation, stage.what);
    }
}

// Only a path of type 3 plays as the cinematic.
TEST_F(ModularBuildConfirmTest, TheCinematicNeedsACameraPath)
{
    for (const int32_t type : {3, 1, -1})
    {
        LevelPath path;
        path.SetType(type == -1 ? 3 : type);
        level.Answer<LevelGetPathByNameMsg>(
            [&path, type](LevelGetPathByNameMsg& get)
            {
                get.path = type == -1 ? nullptr : &path;
                return type != -1;
            });
        KynNameValue config;
        config.SetWString(u"modular_build_cinematic", u"Launch");
        config.SetFloat(u"modular_build_cinematic_lead_in", 2.5f);
        Station(62, config);
        Frame();
        MakeLoadedObjects();
        Frame();
        SetBuildMode(true);
        FillSlots();
        std::vector<std::string> shots;
        camera.onMessage = [&shots](BaseMessage& message)
        {
            if (message.msgID == CameraCreateMsg::kID)
            {
                shots.push_back("create " +
                                std::to_string(static_cast<CameraCreateMsg&>(message).cameraIndex));
            }
            else if (message.msgID == CameraPlayCinematicMsg::kID)
            {
                const auto& play = static_cast<CameraPlayCinematicMsg&>(message);
                char leadIn[16];
                std::snprintf(leadIn, sizeof(leadIn), "%.2f", play.leadIn);
                shots.push_back("play " + std::to_string(play.cameraIndex) + " " +
                                std::string(play.pathName.begin(), play.pathName.end()) + " " + leadIn);
            }
        };
        station->ConfirmModBuild();
        const std::vector<std::string> played = {"create 10", "play 10 Launch 2.50"};
        EXPECT_EQ(type == 3 ? played : std::vector<std::string>(), shots) << type;
        camera.onMessage = nullptr;
        Restart();
    }
}

// A station with one slot enters, completes from its own position and leaves without a second slot.
TEST_F(ModularBuildConfirmTest, AOneSlotStationBuildsAndLeaves)
{
    EnterIdleBuild(63);
    ASSERT_EQ(1u, Slots().size());
    // Attaching the finished model lights no second slot; the player's marker shows all the same.
    loads.push_back({5000, 0, 7000, NiPoint3::ZERO, u"", false});
    MakeLoadedObjects();
    AttachItem attach;
    attach.itemToAttach = 5000;
    station->onAttachItem(kPlayer, attach);
    EXPECT_TRUE(station->IsPlayerMarkerShown());
    EXPECT_EQ(1, station->GetCarriedPartCode());
    ModuleEquipped off;
    off.iPartCode = 1;
    off.bIsEquipped = false;
    station->onModuleEquipped(kPlayer, off);
    FillSlots();
    station->ConfirmModBuild();
    loads.clear();
    Frame();
    ASSERT_EQ(1u, loads.size());
    EXPECT_EQ(kStationPosition, loads[0].position) << "the model rises from the station";
    EXPECT_EQ(kStationPosition, station->GetModelFlight().start);
    Complete();
    EXPECT_EQ((std::vector<ZIM>{200}), finished);
    const size_t stops = Count(Slots()[0].GetInitialGhost(), 131);
    SetBuildMode(false);
    EXPECT_EQ(stops, Count(Slots()[0].GetInitialGhost(), 131));
    EXPECT_FALSE(station->GetBuildState());
}

// Cancel closes the confirm panel alone: the bag stays while the server keeps the build mode on and closes
// when it ends the mode; a model built leaves the bag open to show it, with the help that sends the player to
// launch it instead.
TEST_F(ModularBuildConfirmTest, TheBagClosesWhenTheModeEndsUnlessAModelWasBuilt)
{
    const struct
    {
        bool confirms;
        size_t closedAfterAnswer, closedAfterMode;
    } cases[] = {{false, 0, 1}, {true, 0, 0}};
    for (const auto& c : cases)
    {
        EnterIdleBuild();
        FillSlots();
        const auto closings = [this]()
        {
            const std::vector<std::string> lines = registry.Lines("ToggleBrikBag");
            return static_cast<size_t>(std::count_if(
                lines.begin(), lines.end(),
                [](const std::string& line) { return line.find("visible=false") != std::string::npos; }));
        };
        const size_t before = closings();
        Confirmed(Flag(c.confirms));
        Complete();
        EXPECT_FALSE(station->IsInBuildMode()) << c.confirms;
        EXPECT_EQ(before + c.closedAfterAnswer, closings()) << c.confirms;
        const size_t helps = Count(kPlayer, 416);
        SetBuildMode(false);
        EXPECT_EQ(before + c.closedAfterMode, closings()) << c.confirms;
        EXPECT_EQ(helps + (c.confirms ? 1u : 0u), Count(kPlayer, 416)) << "the launch help, " << c.confirms;
        registry.DrainPosts();
        Restart();
    }
}

// A station going away with its panel open takes its confirmation handler off at once.
TEST_F(ModularBuildConfirmTest, ADestroyedStationRemovesItsHandlerAtOnce)
{
    EnterIdleBuild();
    ASSERT_TRUE(station->IsInBuildMode());
    ui.posts.clear();
    const size_t removals = ui.Count(UIRemoveMessageHandlerMsg::kID);
    DeleteAllObjects();
    station = nullptr;
    EXPECT_EQ(removals + 1, ui.Count(UIRemoveMessageHandlerMsg::kID));
    EXPECT_TRUE(ui.Posted<UIRemoveMessageHandlerMsg>().empty());
}
