// The modular build's modules: used from the inventory and on slots, dropped, picked up, replaced and the
// finished model split back into its slots.
#include "ModularBuildWorld.h"

#include "PointNear.h"

#include "kynphysics/PhysicsGetCollisionMaskMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"

#include "gamemessages/ClientUse.h"
#include "gamemessages/ClientUseModuleOn.h"
#include "gamemessages/ModuleDropped.h"
#include "gamemessages/ModuleEquipped.h"
#include "gamemessages/ModulePickedUp.h"
#include "gamemessages/RequestUseItemOn.h"
#include "gamemessages/ResyncEquipment.h"
#include "gamemessages/UseItemOnClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using Build = KYNModularBuildComponent;
using Move = std::array<int32_t, 3>;

class ModularBuildModulesTest : public ModularBuildWorld
{
protected:
    std::vector<std::string> Tooltips() const { return registry.Lines("ToggleTooltip"); }
    static std::string TooltipOf(const char* key)
    {
        return std::string("ToggleTooltip{strDialogText=\"") + key + "\",iTime=5000,bShow=true}";
    }

    void UseOn(KYNOBJID target, ZIM module, KYNOBJID item = 4100)
    {
        GameMsgWrapper<ClientUseModuleOn> use(kStation);
        use.msg.playerID = kPlayer;
        use.msg.dropTarget = target;
        use.msg.droppedObjectID = item;
        use.msg.droppedZIM = module;
        Send(use);
    }
    // The player, standing at the point, puts down the module he carries (an object the case makes).
    void Drop(const NiPoint3& at, ZIM module, int32_t partCode, KYNOBJID carried = 4200)
    {
        things[kPlayer].position = at;
        loads.push_back({carried, 0, module, at, u""});
        MakeLoadedObjects();
        ModuleDropped dropped;
        dropped.iPartCode = partCode;
        dropped.templateID = module;
        dropped.placedPartID = carried;
        station->onModuleDropped(kPlayer, dropped);
    }
    void Frames(int count, float seconds = 0.1f)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame(seconds);
        }
    }
    bool PlayerHeard(uint32_t id) const
    {
        return std::find(sent.begin(), sent.end(), std::make_pair(kPlayer, id)) != sent.end();
    }
    // The station turned about y, its model turned about x (row 64), the module's placement about z and
    // the player about y again: no two of them commute, so a product in another order is another rotation.
    void TurnEverything()
    {
        stationRotation = kStationTurn;
        EnterIdleBuild(64);
        things[kPlayer].rotation = kPlayerTurn;
    }
    // Every rotation pair the flights ask the physics interface to interpolate, left unanswered.
    void RecordTurns()
    {
        physics.Answer<PhysicsSlerpMsg>(
            [this](PhysicsSlerpMsg& slerp)
            {
                turns.emplace_back(slerp.from, slerp.to);
                return false;
            });
    }
    void TearDown() override
    {
        physics.scripted.erase(PhysicsSlerpMsg::kID);
        ModularBuildWorld::TearDown();
    }

    inline static const NiQuaternion kStationTurn{std::cos(0.3f), 0.0f, std::sin(0.3f), 0.0f};
    inline static const NiQuaternion kModelTurn{0.98006658f, 0.19866933f, 0.0f, 0.0f};
    inline static const NiQuaternion kPlacementTurn{std::cos(0.15f), 0.0f, 0.0f, std::sin(0.15f)};
    inline static const NiQuaternion kPlayerTurn{std::cos(0.55f), 0.0f, std::sin(0.55f), 0.0f};
    std::vector<std::pair<NiQuaternion, NiQuaternion>> turns;
};
} // namespace

// Outside the mode, a non-module and a module of another build type are refused with their tooltips; a
// fitting module lies where the player aimed, taken from his modules into the station's.
TEST_F(ModularBuildModulesTest, AModuleUsedFromTheInventory)
{
    const struct
    {
        bool inMode;
        ZIM item;
        const char* tooltip;
    } cases[] = {
        {false, 200, "UGG_MODBUILD_MUST_BE_IN_MODULAR_BUILD_MODE"},
        {true, 920, "UGG_MODBUILD_NOT_A_MODULE"},
        {true, 100, "UGG_MODBUILD_THAT_PART_DOESNT_GO_THERE"}, // its first module row is of build type 9
        {true, 200, nullptr},
    };
    for (const auto& c : cases)
    {
        if (c.inMode)
        {
            EnterIdleBuild();
        }
        else
        {
            Station(62);
        }
        registry.lines.clear();
        loads.clear();
        moves.clear();
        GameMsgWrapper<UseItemOnClient> use(kStation);
        use.msg.playerID = kPlayer;
        use.msg.itemToUse = 4100;
        use.msg.itemZIM = c.item;
        use.msg.targetPosition = NiPoint3(1.0f, 2.0f, 3.0f);
        Send(use);
        EXPECT_EQ(c.tooltip != nullptr ? std::vector<std::string>{TooltipOf(c.tooltip)}
                                       : std::vector<std::string>{},
                  Tooltips())
            << c.item;
        EXPECT_EQ(c.tooltip == nullptr, station->IsBusy()) << c.item;
        if (c.tooltip == nullptr)
        {
            ASSERT_EQ(1u, loads.size());
            EXPECT_EQ(200, loads[0].templateID);
            EXPECT_EQ(kStation, loads[0].spawner);
            EXPECT_EQ(NiPoint3(1.0f, 2.0f, 3.0f), loads[0].position);
            EXPECT_EQ(1u, station->GetDroppedModules().size());
            EXPECT_EQ((std::vector<Move>{{200, 5, 6}}), moves);
        }
        Restart();
    }
}

// A module used on a slot of another part code goes to the first slot of its own; replacing a filled slot
// gives the old module back to the player's modules and deletes it.
TEST_F(ModularBuildModulesTest, AModuleUsedOnASlot)
{
    EnterIdleBuild();
    UseOn(Slots()[0].GetInitialGhost(), 300); // slot 0 takes part 2; the engine (part 3) goes to slot 2
    EXPECT_EQ(2, station->GetTargetSlot());
    const KYNOBJID first = station->GetCurrentModule();
    EXPECT_EQ(first, Slots()[2].GetPlacedModule());
    EXPECT_TRUE(Slots()[2].IsFilled());
    EXPECT_FALSE(Slots()[0].IsFilled());
    EXPECT_EQ(SlotPosition(2), loads.back().position);
    MakeLoadedObjects();
    UseOn(Slots()[2].GetInitialGhost(), 300, 4101);
    EXPECT_EQ(station->GetCurrentModule(), Slots()[2].GetPlacedModule());
    EXPECT_NE(first, station->GetCurrentModule());
    EXPECT_EQ((std::vector<Move>{{300, 5, 6}, {300, 5, 6}, {300, 6, 5}}), moves)
        << "two taken, the first given back";
    EXPECT_EQ(std::vector<KYNOBJID>{first}, deleted);
}

// Dropped within 10 of a slot of its part code the module snaps into it; at 10 it flies 4.5 ahead of the
// player, or, that being blocked, where he stood (he steps back), or behind him when both are blocked.
TEST_F(ModularBuildModulesTest, ADroppedModuleSnapsOrLands)
{
    const struct
    {
        float distance;
        int blocked; // rays that hit, from the first
        bool snaps;
        NiPoint3 landing; // from the player
        NiPoint3 player;  // from where he stood
    } cases[] = {
        {9.9f, 0, true, {}, {}},
        {10.0f, 0, false, {0.0f, 0.0f, 4.5f}, {}},
        {10.0f, 1, false, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -4.5f}},
        {10.0f, 2, false, {0.0f, 0.0f, -4.5f}, {}},
    };
    for (const auto& c : cases)
    {
        EnterIdleBuild();
        int rays = 0;
        physics.Answer<PhysicsRaycastMsg>([&rays, &c](PhysicsRaycastMsg&) { return rays++ < c.blocked; });
        const NiPoint3 at = SlotPosition(0) + NiPoint3(c.distance, 0.0f, 0.0f);
        Drop(at, 200, 2);
        EXPECT_EQ(c.snaps ? &Build::SnappingModuleRS : &Build::DroppingModuleRS, station->GetRunState())
            << c.distance;
        MakeLoadedObjects();
        Frames(8);
        EXPECT_EQ(&Build::IdleRS, station->GetRunState()) << c.distance;
        const KYNOBJID module = station->GetCurrentModule();
        if (c.snaps)
        {
            EXPECT_EQ(module, Slots()[0].GetPlacedModule());
            EXPECT_TRUE(Slots()[0].IsFilled());
            ExpectNear(SlotPosition(0), things[module].position, "in the slot");
        }
        else
        {
            EXPECT_EQ(0u, Slots()[0].GetPlacedModule()) << c.distance;
            ExpectNear(at + c.landing, things[module].position, "on the ground");
            ExpectNear(at + c.player, things[kPlayer].position, "the player");
            EXPECT_EQ(module, station->GetPickUpCandidate());
        }
        physics.scripted.erase(PhysicsRaycastMsg::kID);
        Restart();
    }
}

// A module bound for a slot turns from the player's rotation times its placement to the station's rotation
// times the model's extra rotation times its placement; one dropped on the ground turns from the first to
// none; one used on a slot is turned at once to the second.
TEST_F(ModularBuildModulesTest, ModulesTurnFromThePlayerToTheirSlot)
{
    const NiQuaternion inHand = kPlayerTurn * kPlacementTurn;
    const NiQuaternion inSlot = kStationTurn * kModelTurn * kPlacementTurn;
    {
        SCOPED_TRACE("snapped");
        TurnEverything();
        RecordTurns();
        Drop(SlotPosition(0) + NiPoint3(1.0f, 0.0f, 0.0f), 200, 2);
        MakeLoadedObjects();
        things[station->GetCurrentModule()].placement = kPlacementTurn;
        Frame();
        Frame();
        ASSERT_FALSE(turns.empty());
        ExpectSameRotation(inHand, turns.front().first, "start");
        ExpectSameRotation(inSlot, turns.front().second, "end");
        Restart();
    }
    {
        SCOPED_TRACE("dropped");
        TurnEverything();
        turns.clear();
        Drop(SlotPosition(0) + NiPoint3(12.0f, 0.0f, 0.0f), 200, 2);
        MakeLoadedObjects();
        things[station->GetCurrentModule()].placement = kPlacementTurn;
        Frame();
        Frame();
        ASSERT_FALSE(turns.empty());
        ExpectSameRotation(inHand, turns.front().first, "start");
        ExpectSameRotation(NiQuaternion::IDENTITY, turns.front().second, "end");
        Restart();
    }
    {
        SCOPED_TRACE("used on a slot");
        TurnEverything();
        UseOn(Slots()[0].GetInitialGhost(), 200);
        const KYNOBJID module = station->GetCurrentModule();
        MakeLoadedObjects();
        things[module].placement = kPlacementTurn;
        Frame();
        ExpectSameRotation(inSlot, things[module].rotation, "turned");
    }
}

// The rays that look for room to drop a module on the ground carry the filter the physics interface answers.
TEST_F(ModularBuildModulesTest, TheDropRaysUseThePhysicsFilter)
{
    EnterIdleBuild();
    constexpr uint32_t kFilter = 0x5A;
    physics.Answer<PhysicsGetCollisionMaskMsg>(
        [](PhysicsGetCollisionMaskMsg& query)
        {
            query.mask = kFilter;
            return true;
        });
    std::vector<uint32_t> filters;
    physics.Answer<PhysicsRaycastMsg>(
        [&filters](PhysicsRaycastMsg& ray)
        {
            filters.push_back(ray.collisionInfo);
            return true; // blocked both ways, so both rays are cast
        });
    Drop(SlotPosition(0) + NiPoint3(10.0f, 0.0f, 0.0f), 200, 2);
    MakeLoadedObjects();
    Frame();
    EXPECT_EQ((std::vector<uint32_t>{kFilter, kFilter}), filters);
    physics.scripted.erase(PhysicsRaycastMsg::kID);
    physics.scripted.erase(PhysicsGetCollisionMaskMsg::kID);
}

// A module lying at the station comes within reach below 10: it becomes the one to pick up and both markers
// show; at 10 they go again. While the player carries a module the drop marker stays hidden.
TEST_F(ModularBuildModulesTest, ALyingModuleIsInReachBelowTen)
{
    EnterIdleBuild();
    const NiPoint3 lying(40.0f, 0.0f, 0.0f);
    GameMsgWrapper<UseItemOnClient> use(kStation);
    use.msg.playerID = kPlayer;
    use.msg.itemToUse = 4100;
    use.msg.itemZIM = 200;
    use.msg.targetPosition = lying;
    Send(use);
    MakeLoadedObjects();
    const KYNOBJID module = station->GetCurrentModule();
    const struct
    {
        float distance;
        bool carrying;
        bool inReach;
    } steps[] = {
        {10.0f, false, false}, {9.9f, false, true}, {10.0f, false, false},
        {9.9f, false, true},   {9.9f, true, true},
    };
    for (const auto& step : steps)
    {
        if (step.carrying)
        {
            ModuleEquipped equipped;
            equipped.iPartCode = 1;
            equipped.bIsEquipped = true;
            station->onModuleEquipped(kPlayer, equipped);
        }
        things[kPlayer].position = lying + NiPoint3(step.distance, 0.0f, 0.0f);
        Frame();
        EXPECT_EQ(step.inReach ? module : 0u, station->GetPickUpCandidate()) << step.distance;
        EXPECT_EQ(step.inReach, station->IsPlayerMarkerShown()) << step.distance;
        EXPECT_EQ(step.inReach && !step.carrying, station->IsDropMarkerShown()) << step.distance;
    }
}

// Within two seconds of a drop the next is ignored; an object without a scene node is not dropped but the
// equipment resent.
TEST_F(ModularBuildModulesTest, DropsWaitAndNeedAnEquippedModule)
{
    EnterIdleBuild();
    Drop(SlotPosition(0), 200, 2);
    const size_t made = loads.size();
    Frame(1.0f);
    Drop(SlotPosition(0), 200, 2, 4201);
    EXPECT_EQ(made + 1, loads.size()) << "only the carried object the case made";
    Frames(11, 0.1f);
    EXPECT_FALSE(station->IsBusy());
    things[4202] = Thing{200};
    things[4202].hasNode = false;
    ModuleDropped dropped;
    dropped.iPartCode = 2;
    dropped.templateID = 200;
    dropped.placedPartID = 4202;
    station->onModuleDropped(kPlayer, dropped);
    EXPECT_TRUE(PlayerHeard(ResyncEquipment::kID));
}

// A module lying at the station is picked up from below 10 only: its slot is cleared and the station asks
// the server to equip it.
TEST_F(ModularBuildModulesTest, PickUpsReachTen)
{
    for (const float distance : {9.9f, 10.0f})
    {
        EnterIdleBuild();
        UseOn(Slots()[0].GetInitialGhost(), 200);
        MakeLoadedObjects();
        Frame(3.0f);
        const KYNOBJID module = Slots()[0].GetPlacedModule();
        things[kPlayer].position = things[module].position + NiPoint3(distance, 0.0f, 0.0f);
        ModulePickedUp picked;
        picked.moduleID = module;
        station->onModulePickedUp(kPlayer, picked);
        const bool taken = distance < 10.0f;
        EXPECT_EQ(taken, station->GetDroppedModules().empty()) << distance;
        EXPECT_EQ(taken ? 0u : module, Slots()[0].GetPlacedModule()) << distance;
        EXPECT_EQ(taken,
                  std::find(sent.begin(), sent.end(), std::make_pair(kStation, uint32_t{968})) != sent.end())
            << distance;
        EXPECT_EQ(taken ? std::vector<KYNOBJID>{module} : std::vector<KYNOBJID>{}, deleted) << distance;
        Restart();
        sent.clear();
        deleted.clear();
    }
}

// The finished model used on the station splits: each part flies from the player into the slot of its
// index, turned to the slot, and fills it.
TEST_F(ModularBuildModulesTest, AFinishedModelSplitsIntoItsSlots)
{
    TurnEverything();
    things[kPlayer].position = NiPoint3(20.0f, 0.0f, 0.0f);
    modelParts.zims = {200, 400, 300};
    modelParts.poss = {NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 2.0f, 0.0f), NiPoint3(0.0f, 3.0f, 0.0f)};
    modelParts.rots = {NiQuaternion::IDENTITY, NiQuaternion::IDENTITY, NiQuaternion::IDENTITY};
    loads.push_back({5000, 0, 7000, NiPoint3::ZERO, u"", false});
    MakeLoadedObjects();
    UseOn(kStation, 7000, 5000);
    EXPECT_EQ(&Build::DroppingModelRS, station->GetRunState());
    Frame();
    EXPECT_EQ(&Build::DroppingModel2RS, station->GetRunState());
    ASSERT_EQ(3u, station->GetModelPartFlights().size());
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), std::make_pair(kStation, uint32_t{1022})) != sent.end());
    Frame();
    EXPECT_EQ(&Build::DroppingModel2RS, station->GetRunState()) << "the parts do not exist yet";
    MakeLoadedObjects();
    const NiQuaternion placements[] = {kPlacementTurn, kPlacementTurn * kPlacementTurn, kPlayerTurn};
    for (size_t i = 0; i < 3; ++i)
    {
        things[station->GetModelPartFlights()[i].id].placement = placements[i];
    }
    StartTrace();
    Frames(13);
    EXPECT_EQ(&Build::IdleRS, station->GetRunState());
    for (size_t i = 0; i < 3; ++i)
    {
        const KYNOBJID part = station->GetModelPartFlights()[i].id;
        EXPECT_EQ(part, Slots()[i].GetPlacedModule()) << i;
        EXPECT_TRUE(Slots()[i].IsFilled()) << i;
        // The flight ends once its eased progress passes 0.99.
        EXPECT_LT((SlotPosition(i) - things[part].position).Length(), 0.05f) << i;
        ExpectSameRotation(kStationTurn * kModelTurn * placements[i],
                           station->GetModelPartFlights()[i].endRotation, "turned to the slot");
    }
    // Per slot: the slot's sound to the player, then the slot's two events (player near, placed), each of
    // which shows or hides its ghost.
    std::vector<std::string> landing;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(landing),
                 [](const std::string& line)
                 { return line == "player 751" || (line.rfind("ghost", 0) == 0 && line.ends_with(" 176")); });
    landing.resize(std::min<size_t>(landing.size(), 9));
    EXPECT_EQ((std::vector<std::string>{"player 751", "ghost0 176", "ghost0 176", "player 751", "ghost1 176",
                                        "ghost1 176", "player 751", "ghost2 176", "ghost2 176"}),
              landing);
}

// Until the equip names its part, a module just picked up counts as a part no slot takes, even when its id's
// low bits equal a slot's part code (client ids count up from a fixed high word).
TEST_F(ModularBuildModulesTest, APickedUpModuleCarriesNoSlotsPart)
{
    EnterIdleBuild();
    lastID = 0x0400000000000001; // the module made next is ...02, and slot 0 takes part 2
    UseOn(Slots()[0].GetInitialGhost(), 200);
    MakeLoadedObjects();
    Frame(3.0f);
    const KYNOBJID module = Slots()[0].GetPlacedModule();
    ASSERT_EQ(2u, module & 0xFFFFFFFFu);
    things[kPlayer].position = things[module].position;
    ModulePickedUp picked;
    picked.moduleID = module;
    station->onModulePickedUp(kPlayer, picked);
    const int32_t carried = station->GetCarriedPartCode();
    EXPECT_NE(-1, carried);
    for (const PlacementHelper& slot : Slots())
    {
        EXPECT_FALSE(slot.HasPartCode(carried)) << carried;
    }
}

// Used outside the mode, the station asks to use the player's first build starter on him; without one the
// state of mission 173, else of 308, explains what to do.
TEST_F(ModularBuildModulesTest, TheStationStartsWithTheStarterOrAHint)
{
    const struct
    {
        bool starter;
        std::map<int32_t, int32_t> missions;
        const char* hint;
    } cases[] = {
        {true, {}, nullptr},
        {false, {{173, 1}}, "UGG_MOD_BUILD_TALK_TO_KESTA"},
        {false, {{173, 2}, {308, 1}}, "UGG_MOD_BUILD_COMPLETE_KESTAS_MISSION"},
        {false, {{308, 1}}, "UGG_MOD_BUILD_TALK_TO_DURIM"},
        {false, {{308, 4}}, "UGG_MOD_BUILD_COMPLETE_DURIMS_MISSION"},
        {false, {}, nullptr},
    };
    for (const auto& c : cases)
    {
        Station(62);
        playerItems.clear();
        playerItems[4300].templateID = 200;
        if (c.starter)
        {
            playerItems[4301].templateID = 500;
        }
        missionStates = c.missions;
        registry.lines.clear();
        sent.clear();
        GameMsgWrapper<ClientUse> use(kStation);
        use.msg.user = kPlayer;
        use.msg.targetObject = kStation;
        Send(use);
        EXPECT_EQ(c.starter, PlayerHeard(RequestUseItemOn::kID));
        EXPECT_EQ(c.hint != nullptr ? std::vector<std::string>{TooltipOf(c.hint)}
                                    : std::vector<std::string>{},
                  Tooltips());
        Restart();
    }
}

// Equipping a module lights the slots of its part code and shows the player's marker; taking it off hides
// the marker and forgets the part.
TEST_F(ModularBuildModulesTest, EquippingAModuleLightsItsSlots)
{
    EnterIdleBuild();
    ModuleEquipped equipped;
    equipped.iPartCode = 2;
    equipped.bIsEquipped = true;
    station->onModuleEquipped(kPlayer, equipped);
    EXPECT_EQ(2, station->GetCarriedPartCode());
    EXPECT_TRUE(station->IsPlayerMarkerShown());
    EXPECT_TRUE(Slots()[0].IsMarkerActive());
    EXPECT_FALSE(Slots()[1].IsMarkerActive());
    equipped.bIsEquipped = false;
    station->onModuleEquipped(kPlayer, equipped);
    EXPECT_EQ(-1, station->GetCarriedPartCode());
    EXPECT_FALSE(station->IsPlayerMarkerShown());
}
