// A modular build station's data: its row, its layout in the world and the module the player wears.
#include "ModelWorld.h"
#include "PointNear.h"

#include "kyngame/components/building/KYNModularBuildComponent.h"

#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/TextureOnTriStrip.h"

#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/UnEquipInventory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr KYNOBJID kStation = 810;
// The log text expected for a missing row contains this number, so the two must change together.
constexpr ZIM kStationTemplate = 920;
// The expected slot, border and outline positions start from this point; a layout offset is added
// to it.
const NiPoint3 kStationPosition(10.0f, 0.0f, 0.0f);

// Station() looks its row up in the game data that ModelWorld loads. Its stations all take the
// object id kStation, so a test that makes a second one must call DeleteAllObjects first.
class ModularBuildComponentTest : public ModelWorld
{
protected:
    // A station object standing at kStationPosition (its own components answer GetPosition) with the build
    // component of the row.
    KYNModularBuildComponent& Station(int32_t componentID, const KynNameValue& config = KynNameValue())
    {
        auto object = Make(kStation, 0, kStationTemplate);
        // This component goes in before the build component starts, so a GetPosition sent during
        // the start already finds an answer.
        TestComponent& place = AddComponent(*object, "place");
        static const GetPosition position;
        place.Listen(position);
        place.onHandle = [](TestComponent&, GameMessageBase& message)
        {
            static_cast<GetPosition&>(message).pos = kStationPosition;
            return true;
        };
        auto owned = std::make_unique<KYNModularBuildComponent>(componentID, &table);
        // The reference is taken before ownership moves to the object. It stays usable only until
        // the object is deleted, so callers must not touch it after DeleteAllObjects.
        KYNModularBuildComponent& station = *owned;
        // The configuration has to be in before StartComponent, so that the start already sees the
        // configured values.
        station.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&station);
        Enter(std::move(object));
        return station;
    }
};

} // namespace

TEST_F(ModularBuildComponentTest, TheRowGivesTheBuildTypeTheModelAndTheSlots)
{
    const struct
    {
        int32_t componentID;
        int32_t buildType;
        ZIM created;
        size_t slots;
        bool logged;
    } cases[] = {
        {60, 3, 7000, 3, false}, // build type 0 read as 3
        {61, 3, 6416, 0, false}, // build type 8 read as 3; no layout, no slots
        {99, 3, 6416, 0, true},  // no row at all
    };
    for (const auto& c : cases)
    {
        // The capture is emptied per case, so a message logged for an earlier row cannot satisfy
        // this one.
        KynLogCapture::Get().Clear();
        const KYNModularBuildComponent& station = Station(c.componentID);
        EXPECT_EQ(c.buildType, station.GetBuildType()) << c.componentID;
        EXPECT_EQ(c.created, station.GetCreatedModelTemplate()) << c.componentID;
        EXPECT_EQ(c.slots, station.GetLayout().slots.size()) << c.componentID;
        // The text names component 99, so the cases 60 and 61 check that this message is absent,
        // and the last case that it is logged at level 4.
        EXPECT_EQ(c.logged,
                  Logged(u"Object ZIM 920 couldn't find (Modular Build) ModularBuildComponent 99 in "
                         u"database\n",
                         4))
            << c.componentID;
        DeleteAllObjects();
    }
}

// The station at (10, 0, 0) anchors its model 2 ahead; slot 1 (module 100, placed 4, 5, 0 and turned half
// about y) hangs on slot 0 and slot 2 (module 300, no placement) on slot 1.
TEST_F(ModularBuildComponentTest, SlotsLieWhereTheirExamplePartsHangFromTheStation)
{
    const KYNModularBuildComponent& station = Station(60);
    ExpectNear(kStationPosition, station.GetBorderCentroid(), "the square border's middle");
    const std::vector<ModulePlacement> placements = station.ComputeModulePlacements();
    ASSERT_EQ(3u, placements.size());
    // The anchor is the station's position plus (0, 0, 2), and slot 0 lies exactly on it.
    const NiPoint3 anchor(10.0f, 0.0f, 2.0f);
    ExpectNear(anchor, placements[0].position, "slot 0");
    ExpectNear(anchor + NiPoint3(4.0f, 5.0f, 0.0f), placements[1].position, "slot 1");
    // Module 300 adds no offset of its own, so slot 2 shares slot 1's place at (14, 5, 2).
    ExpectNear(anchor + NiPoint3(4.0f, 5.0f, 0.0f), placements[2].position, "slot 2");
    EXPECT_EQ(100, placements[1].examplePartTemplate);
    // The components are in the order w, x, y, z. A half turn about y has w = cos 90° = 0 and y =
    // sin 90° = 1. Slot 2 hangs on this slot but keeps the identity, so a parent's turn is not
    // handed on in the rotation.
    EXPECT_EQ(NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f), placements[1].rotation);
    EXPECT_EQ(NiQuaternion::IDENTITY, placements[2].rotation);
}

TEST_F(ModularBuildComponentTest, ReadsTheCinematicOnlyWhenConfigured)
{
    KynNameValue config;
    config.SetWString(u"modular_build_cinematic", u"RocketLaunch");
    config.SetFloat(u"modular_build_cinematic_lead_in", 1.5f);
    const KYNModularBuildComponent& configured = Station(61, config);
    EXPECT_EQ(u"RocketLaunch", configured.GetCinematic());
    EXPECT_FLOAT_EQ(1.5f, configured.GetCinematicLeadIn());
    DeleteAllObjects();
    // The row is the same as above but comes without a configuration, which shows that both values
    // come from the configuration and not from the row. The text is then empty and the lead-in 0.
    const KYNModularBuildComponent& plain = Station(61);
    EXPECT_TRUE(plain.GetCinematic().empty());
    EXPECT_FLOAT_EQ(0.0f, plain.GetCinematicLeadIn());
}

// Only a module worn in "Extra_1" is taken off, by its own item id.
TEST_F(ModularBuildComponentTest, UnequipsOnlyTheWornModule)
{
    const struct
    {
        const char16_t* location;
        bool unequipped;
    } cases[] = {{u"Extra_1", true}, {u"hair", false}};
    for (const auto& c : cases)
    {
        KYNModularBuildComponent& station = Station(60);
        auto player = Make(kPlayer);
        TestComponent& inventory = AddComponent(*player, "inventory");
        static const GetEquippedItems equipped;
        static const UnEquipInventory unequip;
        inventory.Listen(equipped);
        inventory.Listen(unequip);
        std::vector<KYNOBJID> takenOff;
        // The handler plays the player's inventory: UnequipModule first asks for the worn items by
        // location, then may send back the id to take off. It captures locals by reference, so the
        // player has to be deleted before the loop body ends.
        inventory.onHandle = [&](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetEquippedItems::kID)
            {
                InventoryItem item;
                item.id = 4711;
                static_cast<GetEquippedItems&>(message).equippedList[c.location] = item;
            }
            else
            {
                // The component listens to two messages only, so whatever is not GetEquippedItems
                // must be UnEquipInventory and the cast holds.
                takenOff.push_back(static_cast<UnEquipInventory&>(message).itemtounequip);
            }
            return true;
        };
        Enter(std::move(player));
        station.UnequipModule(kPlayer);
        // Worn in "Extra_1", the item gives one request with its own id 4711; worn in "hair", it
        // gives no request at all.
        EXPECT_EQ(c.unequipped ? std::vector<KYNOBJID>{4711} : std::vector<KYNOBJID>{}, takenOff);
        DeleteAllObjects();
    }
}

// The shipped sample station: the three sample rocket modules in three slots, building the sample rocket.
TEST_F(ModularBuildComponentTest, TheSampleGameDataHasAThreeSlotStation)
{
    // The fixture's constructor has already loaded its own data. Changing the setting is not
    // enough: CreateDataCache has to run again, and before Station(), so that row 7020 is looked
    // up in the sample data.
    settings.SetWString(u"DBFILE", KYN_SAMPLE_GAME_DATA);
    KYNDataCacheService::Environment environment;
    environment.table = &table;
    environment.exitProcess = [](int) { ADD_FAILURE() << "the sample game data did not load"; };
    GetKYNDataCacheService().CreateDataCache(environment);
    const KYNModularBuildComponent& station = Station(7020);
    // Type 1 is kept as it stands, unlike the 0 and 8 that are read as 3.
    EXPECT_EQ(1, station.GetBuildType());
    EXPECT_EQ(7010, station.GetCreatedModelTemplate());
    ASSERT_EQ(3u, station.GetLayout().slots.size());
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        // Part codes count from 1 and slots from 0, so slot 2 has part code 3 and example part
        // 7003.
        EXPECT_EQ(slot + 1, station.GetLayout().slots[static_cast<size_t>(slot)].partCode);
        EXPECT_EQ(7001 + slot, station.GetLayout().slots[static_cast<size_t>(slot)].examplePartTemplate);
    }
    EXPECT_EQ(2u, station.GetLayout().topology.size());
    EXPECT_EQ(4u, station.GetLayout().border.GetPoints().size());
}

// Each slot of the layout is made with its part code and gets its two ghosts where it lies.
TEST_F(ModularBuildComponentTest, SlotGhostsAreMadeWhereTheSlotsLie)
{
    KYNOBJID lastID = 7000;
    iface.answers[KYNGetNewObjectIDMsg::kID] = [&lastID](BaseMessage& message)
    {
        // The counter is raised before it is handed out, so the first new object gets 7001.
        static_cast<KYNGetNewObjectIDMsg&>(message).newID = ++lastID;
        return true;
    };
    // Load requests are recorded in the order they are sent, which the indices below rely on.
    std::vector<std::pair<ZIM, NiPoint3>> made;
    resources.onMessage = [&made](BaseMessage& message)
    {
        if (message.msgID == ResMgrLoadObjectMsg::kID)
        {
            const auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
            EXPECT_EQ(kStation, load.spawnerID);
            made.emplace_back(load.objectID, load.position);
        }
    };
    KYNModularBuildComponent& station = Station(60);
    ASSERT_EQ(3u, station.GetPlacements().size());
    // The codes are listed in slot order and are not sorted: slot 0 takes part code 2 and slot 1
    // takes part code 1.
    const int32_t partCodes[] = {2, 1, 3};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(station.GetPlacements()[i].HasPartCode(partCodes[i])) << i;
        EXPECT_EQ(PlacementHelper::kOutsideBuild, station.GetPlacements()[i].GetState()) << i;
    }
    station.InitSlotGhosts();
    // Three slots with two ghosts each make six loads, slot by slot: entries 0 and 1 belong to
    // slot 0, and entry 2 is the first of slot 1.
    ASSERT_EQ(6u, made.size());
    const NiPoint3 anchor(10.0f, 0.0f, 2.0f);
    ExpectNear(anchor, made[0].second, "slot 0's ghosts");
    ExpectNear(anchor + NiPoint3(4.0f, 5.0f, 0.0f), made[2].second, "slot 1's ghosts");
    // Slot 0 uses up the ids 7001 and 7002, so slot 1's first ghost gets 7003.
    EXPECT_EQ(7003, station.GetPlacements()[1].GetInitialGhost());
    // Both handlers refer to locals of this test, while TearDown deletes the objects only after
    // the body has ended. They are taken off here so that no late message reaches a dead variable.
    resources.onMessage = nullptr;
    iface.answers.erase(KYNGetNewObjectIDMsg::kID);
}

// The world editor is on while the case runs: the process's level interface says so.
class ModularBuildEditorTest : public ModularBuildComponentTest
{
protected:
    // The interface is registered before a test body can make a station, so a station finds the
    // editor on from its start.
    ModularBuildEditorTest()
    {
        editorLevel.Answer<LevelIsQMActiveMsg>([](LevelIsQMActiveMsg&) { return true; });
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    }
    // The table was given the address of a member, so it must be unregistered before that member
    // is destroyed. The objects go first, while the interface can still answer them.
    ~ModularBuildEditorTest() override
    {
        DeleteAllObjects();
        GetKYNInterfaceTable().UnregisterInterface(&editorLevel);
    }
    RecordingInterface editorLevel{8};
};

TEST_F(ModularBuildComponentTest, OutsideTheEditorTheStationRuns)
{
    EXPECT_TRUE(Station(60).IsActive());
}

// In the editor the station does not run; it offers its two cinematic rows once and keeps what is pushed.
TEST_F(ModularBuildEditorTest, TheEditorEditsTheCinematic)
{
    const KYNModularBuildComponent& station = Station(60);
    EXPECT_FALSE(station.IsActive());
    QMControlManager controls;
    // Both pulls fill the same control manager. The second finds the group already there and must
    // add nothing, yet it still sets wantsSpawned.
    for (int i = 0; i < 2; ++i)
    {
        GameMsgWrapper<QMControlsPull> pull(kStation);
        pull.msg.controls = &controls;
        Send(pull);
        EXPECT_TRUE(pull.msg.wantsSpawned);
    }
    ASSERT_TRUE(controls.HasControlGroup(u"Modular Build"));
    EXPECT_EQ(2u, controls.GetGroups().at(u"Modular Build").size()) << "the group is offered once";

    GameMsgWrapper<QMAttributesPush> push(kStation);
    push.msg.attributes.SetWString(u"modular_build_cinematic", u"Launch");
    push.msg.attributes.SetFloat(u"modular_build_cinematic_lead_in", 2.5f);
    Send(push);
    // The pull is a new message with attributes of its own, so the values read below can only have
    // come through the station.
    GameMsgWrapper<QMAttributesPull> pull(kStation);
    Send(pull);
    EXPECT_TRUE(pull.msg.wantsSpawned);
    EXPECT_EQ(u"Launch", pull.msg.attributes.GetWString(u"modular_build_cinematic"));
    EXPECT_FLOAT_EQ(2.5f, pull.msg.attributes.GetFloat(u"modular_build_cinematic_lead_in"));
}

// The editor draws the build area's outline where the station stands and keeps it with the station as it is
// moved and turned; outside the editor, and for a station without a border, there is no outline to move.
TEST_F(ModularBuildEditorTest, TheBorderRibbonFollowsTheStation)
{
    KYNModularBuildComponent& station = Station(60);
    const TextureOnTriStrip* ribbon = station.GetLayout().border.GetRibbon();
    ASSERT_NE(nullptr, ribbon);
    ASSERT_TRUE(ribbon->IsBuilt());
    EXPECT_FALSE(ribbon->IsHidden());
    // The strip is compared with the vertices the border computes, by their number and by the last
    // one, which closes the outline.
    const std::vector<NiPoint3> vertices = station.GetLayout().border.RibbonVertices();
    ASSERT_EQ(vertices.size(), ribbon->GetStrip()->GetVertexCount());
    ExpectNear(vertices.back(), ribbon->GetStrip()->GetVertices()[vertices.size() - 1], "the closing edge");
    // The station's place is in the node's translation, so a later move shows up there.
    ExpectNear(kStationPosition, ribbon->GetNode()->GetTranslate(), "drawn at the station");

    GameMsgWrapper<SetPosition> move(kStation);
    move.msg.pos = NiPoint3(-3.0f, 1.0f, 8.0f);
    Send(move);
    ExpectNear(move.msg.pos, ribbon->GetNode()->GetTranslate(), "moved with the station");
    GameMsgWrapper<SetRotation> turn(kStation);
    turn.msg.w = 0.0f;
    turn.msg.y = 1.0f;
    Send(turn);
    NiQuaternion turned;
    ribbon->GetNode()->GetRotate(turned);
    // A quaternion and its negative are the same rotation, and reading it back from the node may
    // give either, so only the size of y is compared.
    EXPECT_NEAR(1.0f, std::fabs(turned.GetY()), 1e-5f) << "turned half about y with the station";
    // This ends the life of the ribbon and the first station, and frees the object id for the next
    // one.
    DeleteAllObjects();

    KYNModularBuildComponent& bare = Station(61);
    EXPECT_EQ(nullptr, bare.GetLayout().border.GetRibbon()) << "no border, no outline";
    // The earlier move is sent again to a station that has no ribbon. No result is compared; the
    // handler has to get through without one.
    Send(move);
}

TEST_F(ModularBuildComponentTest, OnlyTheEditorDrawsTheBorder)
{
    KYNModularBuildComponent& station = Station(60);
    // The editor test above gets a ribbon from this same row, so the null here comes from the
    // editor being off and not from a missing border.
    EXPECT_EQ(nullptr, station.GetLayout().border.GetRibbon());
    GameMsgWrapper<SetPosition> move(kStation);
    move.msg.pos = NiPoint3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(Send(move)) << "the station still takes the move";
}
