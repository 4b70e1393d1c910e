/*
 * Drives the physics interface the way other code reaches it, with messages sent through the
 * interface table, and checks both the returned flag and the fields the handler fills in. The
 * fixture registers an interface that is not yet started, so a test can first fill the
 * neighbouring config and data tables and then call Start. World settings are read at that point,
 * while later messages change the live world. A returned true often means just that the message
 * was accepted, so most tests also look at the reply or at the world itself. Most tests leave the
 * final Shutdown to the fixture.
 */
#include "kynphysics/KYNPhysicsInterface.h"
#include "PhysicsTestInterfaces.h"
#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeRayMemo.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsDebugTextMsg.h"
#include "kynphysics/PhysicsGetCollisionMaskMsg.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynphysics/PhysicsGetVisualDebugTextMsg.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsIsCollisionEnabledMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "kynphysics/PhysicsIsVisualDebuggerConnectedMsg.h"
#include "kynphysics/PhysicsQueryNavmeshMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsReloadWorldConfigMsg.h"
#include "kynphysics/PhysicsSetCanCollideMsg.h"
#include "kynphysics/PhysicsSetDebugColorMsg.h"
#include "kynphysics/PhysicsSetFixedTimestepForMapMsg.h"
#include "kynphysics/PhysicsSetVisualDebugRayCastsMsg.h"
#include "kynphysics/PhysicsSetVisualDebugTextMsg.h"
#include "kynphysics/PhysicsUpdateDebugCameraMsg.h"
#include "kynresmgr2/ResMgrDumpPhysicsResourcesMsg.h"
#include "kynutil/KynLogger.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkVisualDebugger.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps the texts logged at warning level; the logger keeps the reporter, the test shares its lines.
class WarningRecorder : public KynLogger::Reporter
{
public:
    // The list is shared because the logger takes ownership of the reporter and the test does not
    // remove it again. Lines logged after the test body has ended still land in a live vector.
    explicit WarningRecorder(std::shared_ptr<std::vector<std::u16string>> lines)
        : Reporter(3), m_lines(std::move(lines))
    {
    }
    // Keeps each text that reaches it and ignores the second argument, so filtering is left to the
    // base class.
    bool Log(const char16_t* text, int32_t) override
    {
        m_lines->emplace_back(text);
        return true;
    }

private:
    std::shared_ptr<std::vector<std::u16string>> m_lines;
};

// Registers the interface without starting it and stops it after the test. Tests that shut it down
// themselves are left alone by the IsStarted check.
struct InterfaceFixture : ::testing::Test
{
    void SetUp() override { GetKYNInterfaceTable().RegisterInterface(&physics); }
    void TearDown() override
    {
        // One Shutdown balances one Startup, so a test that starts twice has to bring the count
        // down itself.
        if (physics.IsStarted())
            physics.Shutdown();
    }
    // Both calls are needed before messages are accepted: after Startup alone the interface still
    // refuses them.
    void Start()
    {
        physics.Startup();
        physics.PostStartup();
    }
    // Goes through the table rather than calling the interface directly, so registration is
    // covered too. The result is the handler's own answer.
    bool Send(BaseMessage& message)
    {
        return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &message, KYN_MSG_SITE);
    }
    float GravityY()
    {
        PhysicsGetGravityMsg gravity;
        EXPECT_TRUE(Send(gravity));
        return gravity.gravity.y;
    }

    // Declared before the interface, so the neighbours are built first and destroyed last and are
    // there for the interface's whole life.
    PhysicsNeighbours neighbours;
    KYNPhysicsInterface physics;
};
} // namespace

// Two counts are at work: users of the interface and users of the kit. Two Startups give 2
// interface users but 1 kit user, because just the first user initialises the kit.
TEST_F(InterfaceFixture, KitStartsWithTheFirstUserAndStopsWithTheLast)
{
    physics.Startup();
    physics.Startup();
    EXPECT_EQ(KYNPhysicsInterface::GetInterfaceUseCount(), 2);
    EXPECT_EQ(KYNPhysicsInterface::GetKitUseCount(), 1);
    EXPECT_TRUE(hkBaseSystem::isInitialized());
    int released = 0;
    physics.SetPhysicsFileReleaseHook([&released] { ++released; });
    // Lowers the use count from 2 to 1. The kit has to stay up and no resource dump may be
    // requested yet.
    physics.Shutdown();
    EXPECT_TRUE(hkBaseSystem::isInitialized());
    EXPECT_EQ(neighbours.resources.Count(ResMgrDumpPhysicsResourcesMsg::kID), 0u);
    // The last user leaves: the kit quits, and the dump message and the release hook each run
    // once.
    physics.Shutdown();
    EXPECT_FALSE(hkBaseSystem::isInitialized());
    EXPECT_EQ(neighbours.resources.Count(ResMgrDumpPhysicsResourcesMsg::kID), 1u);
    EXPECT_EQ(released, 1);
    // A Shutdown with no user left changes nothing: the count stays 0 instead of going negative,
    // and no second dump is sent.
    physics.Shutdown();
    EXPECT_EQ(KYNPhysicsInterface::GetInterfaceUseCount(), 0);
    EXPECT_EQ(neighbours.resources.Count(ResMgrDumpPhysicsResourcesMsg::kID), 1u);

    // The kit can also be used directly and nests the same way: two inits need two quits, and the
    // third quit leaves the count at 0.
    KYNPhysicsInterface::InitPhysicsKit();
    KYNPhysicsInterface::InitPhysicsKit();
    KYNPhysicsInterface::QuitPhysicsKit();
    EXPECT_TRUE(hkBaseSystem::isInitialized());
    KYNPhysicsInterface::QuitPhysicsKit();
    EXPECT_FALSE(hkBaseSystem::isInitialized());
    KYNPhysicsInterface::QuitPhysicsKit();
    EXPECT_EQ(KYNPhysicsInterface::GetKitUseCount(), 0);
}

TEST_F(InterfaceFixture, MessagesAreRefusedOutsideTheStartedSpan)
{
    // A refused message keeps its defaults, so status stays 0 until the interface has finished
    // starting. After that the same query is answered with status 3 and an empty path.
    PhysicsQueryNavmeshMsg query;
    EXPECT_FALSE(Send(query));
    EXPECT_EQ(query.status, 0);
    physics.Startup();
    EXPECT_FALSE(Send(query));
    physics.PostStartup();
    EXPECT_TRUE(Send(query));
    EXPECT_EQ(query.status, 3);
    EXPECT_TRUE(query.path.empty());

    // Once started, the interface returns true even for bare messages with these ids, so the
    // return value alone does not show that anything was done.
    BaseMessage outside(9043);
    EXPECT_TRUE(Send(outside));
    BaseMessage unusedId(9031);
    EXPECT_TRUE(Send(unusedId));

    // Shutdown closes the span again: the request is refused and the world pointer stays null.
    physics.Shutdown();
    PhysicsGetWorldMsg get;
    EXPECT_FALSE(Send(get));
    EXPECT_EQ(get.world, nullptr);
}

TEST_F(InterfaceFixture, WorldSlotsPastTheTwoAreEmpty)
{
    Start();
    PhysicsGetWorldMsg get;
    EXPECT_TRUE(Send(get));
    ASSERT_NE(get.world, nullptr);
    // Index 1 is the second slot, which holds no world here, 2 is the first index past the end,
    // and 0xFFFFFFFF would become -1 if it were read as signed.
    for (uint32_t index : {1u, 2u, 7u, 0xFFFFFFFFu})
    {
        PhysicsGetWorldMsg other;
        other.worldIndex = index;
        // An empty slot is still answered with true, so callers have to check the pointer. The
        // bounds query differs: its return value is the answer, hence false.
        EXPECT_TRUE(Send(other));
        EXPECT_EQ(other.world, nullptr) << index;
        PhysicsIsPositionInBoundsMsg inside;
        inside.worldIndex = index;
        EXPECT_FALSE(Send(inside));
        PhysicsSetFixedTimestepForMapMsg step;
        step.worldIndex = index;
        step.mapId = 1000;
        EXPECT_TRUE(Send(step));
    }
}

// The column holds gravity as a positive size and the world applies it downwards, so 20 in the
// table reads back as -20 on y.
TEST_F(InterfaceFixture, WorldSettingsComeFromWorldConfigWithDefaults)
{
    Start();
    EXPECT_FLOAT_EQ(GravityY(), -31.36f);
    PhysicsGetWorldMsg get;
    Send(get);
    EXPECT_FLOAT_EQ(get.world->GetBroadPhaseSize(), 10000.0f);
    // The settings are read when the world is made, so the interface is stopped, the row filled in
    // and the interface started again. The old world pointer in the message is replaced by the
    // next Send.
    physics.Shutdown();

    neighbours.objects.SetFloat(u"WorldConfig", -1, u"pegravityvalue", 20.0f);
    neighbours.objects.SetFloat(u"WorldConfig", -1, u"pebroadphaseworldsize", 4000.0f);
    Start();
    EXPECT_FLOAT_EQ(GravityY(), -20.0f);
    Send(get);
    EXPECT_FLOAT_EQ(get.world->GetBroadPhaseSize(), 4000.0f);
    // The size is the full edge length around the origin: 4000 gives 2000 to each side. The border
    // itself counts as inside, so 2000 passes and 2001 does not.
    PhysicsIsPositionInBoundsMsg inside;
    inside.position = NiPoint3(0, 2000, 0);
    EXPECT_TRUE(Send(inside));
    inside.position = NiPoint3(0, 2001, 0);
    EXPECT_FALSE(Send(inside));
}

TEST_F(InterfaceFixture, ReloadWithoutTheColumnAppliesItsOwnDefault)
{
    Start();
    // The reload changes gravity on the running world, with no restart between the three sends.
    PhysicsReloadWorldConfigMsg reload;
    // No row at all: nothing changes.
    EXPECT_TRUE(Send(reload));
    EXPECT_FLOAT_EQ(GravityY(), -31.36f);
    // A row without the column: the reload's default of 9.8, not the 31.36 the world was made with.
    neighbours.objects.SetFloat(u"WorldConfig", -1, u"pebroadphaseworldsize", 10000.0f);
    EXPECT_TRUE(Send(reload));
    EXPECT_FLOAT_EQ(GravityY(), -9.8f);
    neighbours.objects.SetFloat(u"WorldConfig", -1, u"pegravityvalue", 9.0f);
    EXPECT_TRUE(Send(reload));
    EXPECT_FLOAT_EQ(GravityY(), -9.0f);
    EXPECT_EQ(neighbours.objects.queries.back(), u"WorldConfig/id/r");
}

TEST_F(InterfaceFixture, ZoneRateSetsTheFixedStep)
{
    // The padded, capitalised text has to be read as the high rate, so blanks and case do not
    // matter.
    neighbours.objects.SetText(u"ZoneTable", 1000, u"clientPhysicsFramerate", u" High ");
    neighbours.objects.SetText(u"ZoneTable", 1001, u"clientPhysicsFramerate", u"low");
    neighbours.objects.SetText(u"ZoneTable", 1002, u"clientPhysicsFramerate", u"medium");
    neighbours.objects.SetText(u"ZoneTable", 1003, u"clientPhysicsFramerate", u"");
    neighbours.objects.SetText(u"ZoneTable", 1004, u"zoneName", u"no rate");
    Start();
    PhysicsGetWorldMsg get;
    // Fetched once for all cases: changing the rate has to alter this world, not replace it.
    Send(get);
    struct Case
    {
        uint32_t map;
        float step;
    };
    // Low is 15, medium 30 and high 60 steps a second. Map 1000 returns after 1002 so that the
    // step has to rise again from 1/30 s. Empty text, a row without the column, a missing row and
    // map 0 all expect 1/60 s.
    const Case cases[] = {
        {1000, 1.0f / 60.0f}, {1001, 1.0f / 15.0f}, {1002, 1.0f / 30.0f}, {1000, 1.0f / 60.0f},
        {1003, 1.0f / 60.0f}, {1004, 1.0f / 60.0f}, {1999, 1.0f / 60.0f}, {0, 1.0f / 60.0f},
    };
    for (const Case& c : cases)
    {
        PhysicsSetFixedTimestepForMapMsg step;
        step.mapId = c.map;
        EXPECT_TRUE(Send(step));
        // Compared exactly, so the world has to hold the very float that the division gives.
        EXPECT_EQ(get.world->GetFixedStep(), c.step) << c.map;
        EXPECT_TRUE(get.world->IsUsingFixedStep());
    }
    EXPECT_EQ(neighbours.objects.queries.back(), u"ZoneTable/zoneID/-");
}

TEST_F(InterfaceFixture, ZoneRateWithoutWorldMapOrRowSaysWhy)
{
    auto lines = std::make_shared<std::vector<std::u16string>>();
    // Added before the sends, since the reporter sees just what is logged after it is registered.
    GetKynLogger().AddReporter(std::make_unique<WarningRecorder>(lines));
    const std::vector<std::u16string>& warnings = *lines;
    Start();
    // Searches the whole list, so other warnings logged in between do not disturb the check.
    const auto logged = [&warnings](const std::u16string& text)
    { return std::find(warnings.begin(), warnings.end(), text) != warnings.end(); };
    // The message is reused and one cause is removed at a time. World 1 is empty while the map
    // number is usable, so the missing world is reported first; then map 0; then a map without a
    // row.
    PhysicsSetFixedTimestepForMapMsg step;
    step.worldIndex = 1;
    step.mapId = 1000;
    Send(step);
    EXPECT_TRUE(logged(u"Attempting to setFixedWorldTimestepForMap without a valid world"));
    step.worldIndex = 0;
    step.mapId = 0;
    Send(step);
    EXPECT_TRUE(logged(u"Attempting to setFixedWorldTimestepForMap with KYNMAPID_INVALID"));
    step.mapId = 4242;
    Send(step);
    EXPECT_TRUE(logged(u"setFixedWorldTimestepForMap could not find data for map 4242"));
}

TEST_F(InterfaceFixture, MessagesUnderTheWorldLockReachPhysicsAgain)
{
    Start();
    PhysicsGetWorldMsg get;
    Send(get);
    hkpWorld* kit = get.world->getWorld();
    // The handler runs while this thread already holds the world lock, as when a message is sent
    // from inside a locked section. It has to finish without waiting for that lock.
    kit->lock();
    PhysicsSetCanCollideMsg set;
    set.groupA = 2;
    set.groupB = 9;
    set.canCollide = true;
    EXPECT_TRUE(Send(set));
    // Depth 1 shows that any locking done by the handler was balanced and the caller still holds
    // its own lock.
    EXPECT_EQ(kit->getLockDepth(), 1);
    kit->unlock();
    // Set as (2, 9) and asked as (9, 2), so the table has to be symmetric.
    EXPECT_TRUE(get.world->GetGroupFilter()->IsCollisionEnabled(9, 2));
}

TEST_F(InterfaceFixture, FilterMessagesReachWorldZeroOnly)
{
    Start();
    PhysicsIsCollisionEnabledMsg query;
    query.infoA = 7;
    query.infoB = 7;
    EXPECT_TRUE(Send(query));
    EXPECT_TRUE(query.enabled);
    PhysicsGetCollisionMaskMsg mask;
    mask.index = 8;
    EXPECT_TRUE(Send(mask));
    // The reply is a bit mask: for index 8 just bit 4 is set, which is the value 16.
    EXPECT_EQ(mask.mask, 1u << 4);

    PhysicsSetCanCollideMsg set;
    set.groupA = 3;
    set.groupB = 12;
    set.canCollide = true;
    EXPECT_TRUE(Send(set));
    query.infoA = 12;
    query.infoB = 3;
    EXPECT_TRUE(Send(query));
    EXPECT_TRUE(query.enabled);

    // The pair (7, 7) collides in world 0. In the empty slot 1 the message is still accepted, but
    // the reply keeps its false.
    PhysicsIsCollisionEnabledMsg elsewhere;
    elsewhere.worldIndex = 1;
    elsewhere.infoA = 7;
    elsewhere.infoB = 7;
    EXPECT_TRUE(Send(elsewhere));
    EXPECT_FALSE(elsewhere.enabled);
}

TEST_F(InterfaceFixture, ScriptSetCanCollideDisablesBothWays)
{
    Start();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    KYNScriptObject::CreateUserdataTable(L);
    // Has to come before the scripts below, which reach the function through PHYSICS.
    physics.RegisterScriptFunctions(L);
    PhysicsGetWorldMsg get;
    Send(get);
    // The pair is switched on first, so that the script's false has something to undo.
    PhysicsSetCanCollideMsg enable;
    enable.groupA = 3;
    enable.groupB = 12;
    enable.canCollide = true;
    Send(enable);

    ASSERT_EQ(luaL_dostring(L, "return PHYSICS:SetCanCollide(3, 12, false)"), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    // Clears the result so that each call starts from an empty Lua stack.
    lua_settop(L, 0);
    PhysicsIsCollisionEnabledMsg query;
    for (auto [a, b] : {std::pair<uint32_t, uint32_t>{3, 12}, {12, 3}})
    {
        query.infoA = a;
        query.infoB = b;
        Send(query);
        EXPECT_FALSE(query.enabled) << a << " " << b;
    }

    // Each call has one bad argument and has to raise a Lua error: a table as group, text that is
    // no number, a number where a boolean is required, and a missing third argument.
    const char* refused[] = {
        "PHYSICS:SetCanCollide({}, 12, false)",
        "PHYSICS:SetCanCollide(3, 'twelve', false)",
        "PHYSICS:SetCanCollide(3, 12, 1)",
        "PHYSICS:SetCanCollide(3, 12)",
    };
    for (const char* code : refused)
    {
        EXPECT_NE(luaL_dostring(L, code), 0) << code;
        lua_settop(L, 0);
    }
    // Groups outside the table are refused by the filter; the script still learns the message was sent.
    uint32_t rows[26];
    // All 26 rows are copied before the call, so a write to any group, not just to group 0, would
    // show up afterwards.
    for (int i = 0; i < 26; ++i)
        rows[i] = get.world->GetGroupFilter()->GetGroupRow(i);
    ASSERT_EQ(luaL_dostring(L, "return PHYSICS:SetCanCollide(0, 99, true)"), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(get.world->GetGroupFilter()->GetGroupRow(i), rows[i]);
    // Numeric text reads as an integer, as luaL_checkinteger reads it.
    ASSERT_EQ(luaL_dostring(L, "return PHYSICS:SetCanCollide('3', 12.0, true)"), 0) << lua_tostring(L, -1);
    // The pair was disabled by the first script, so finding it enabled shows that both converted
    // arguments arrived as 3 and 12.
    query.infoA = 3;
    query.infoB = 12;
    Send(query);
    EXPECT_TRUE(query.enabled);
    lua_close(L);
}

TEST_F(InterfaceFixture, DebuggerMessagesWithTheDebuggerOn)
{
    // Set before Start, because the world gets its debugger while it is being made.
    neighbours.config.bools[PeWorld::kVisualDebuggerSetting] = true;
    Start();
    PhysicsGetWorldMsg get;
    Send(get);
    hkVisualDebugger* debugger = get.world->GetVisualDebugger();
    ASSERT_NE(debugger, nullptr);

    PhysicsIsVisualDebuggerConnectedMsg connected;
    EXPECT_TRUE(Send(connected));
    EXPECT_FALSE(connected.connected);
    // A frame is run between setting the client count and asking again.
    debugger->setNumClients(1);
    physics.Run(0, 0.05f);
    EXPECT_TRUE(Send(connected));
    EXPECT_TRUE(connected.connected);

    // Each channel is clamped to 0..255 and packed as alpha, red, green, blue: 255, 300 cut to
    // 255, 128 and -5 raised to 0 give FF, FF, 80, 00.
    PhysicsSetDebugColorMsg color;
    color.red = 300;
    color.blue = -5;
    color.green = 128;
    color.alpha = 255;
    color.geometryId = 77;
    EXPECT_TRUE(Send(color));
    EXPECT_EQ(debugger->getGeometryColor(77), 0xFFFF8000u);

    PhysicsDebugTextMsg text;
    text.red = 10;
    text.text = "hello";
    text.position = NiPoint3(1, 2, 3);
    EXPECT_TRUE(Send(text));
    ASSERT_EQ(debugger->getTexts().size(), 1u);
    EXPECT_EQ(debugger->getTexts().back().text, "hello");
    // Red 10 is 0x0A in bits 16 to 23. The channels left at their defaults, alpha included, add
    // nothing.
    EXPECT_EQ(debugger->getTexts().back().color, 0x000A0000u);

    // Just the eye position is given; the name and the far plane of 1000 have to be filled in
    // without the caller.
    PhysicsUpdateDebugCameraMsg camera;
    camera.from = NiPoint3(0, 5, 0);
    EXPECT_TRUE(Send(camera));
    EXPECT_EQ(debugger->getCamera().name, "defaultUserCam");
    EXPECT_EQ(debugger->getCamera().from, hkVector4(0, 5, 0));
    EXPECT_FLOAT_EQ(debugger->getCamera().farPlane, 1000.0f);

    // Debug rays: the ray red, a hit as a white star of size 2 and the normal as an arrow, all id 0 and tag
    // 0.
    const size_t drawn = debugger->getDrawings().size();
    // Sent with ray drawing off at first: the miss may not add a drawing. With it on, the same
    // miss adds a single line and still returns false.
    PhysicsRaycastMsg miss;
    miss.from = NiPoint3(3000, 100, 0);
    miss.to = NiPoint3(3000, 90, 0);
    EXPECT_FALSE(Send(miss));
    EXPECT_EQ(debugger->getDrawings().size(), drawn);
    PhysicsSetVisualDebugRayCastsMsg rays;
    rays.enabled = true;
    EXPECT_TRUE(Send(rays));
    EXPECT_FALSE(Send(miss));
    ASSERT_EQ(debugger->getDrawings().size(), drawn + 1);
    EXPECT_EQ(debugger->getDrawings().back().kind, hkVisualDebugger::Drawing::LINE);
    EXPECT_EQ(debugger->getDrawings().back().color, 0xFFFF0000u);
    PhysicsRaycastMsg down;
    down.from = NiPoint3(0, 100, 0);
    down.to = NiPoint3(0, -6000, 0);
    down.collisionInfo = 0x4000449u;
    ASSERT_TRUE(Send(down));
    // One line from the miss plus a line, a star and an arrow from this hit make 4, so the star is
    // at offset 2 and the arrow at offset 3.
    ASSERT_EQ(debugger->getDrawings().size(), drawn + 4);
    const auto& star = debugger->getDrawings()[drawn + 2];
    EXPECT_EQ(star.kind, hkVisualDebugger::Drawing::STAR);
    EXPECT_EQ(star.color, 0xFFFFFFFFu);
    EXPECT_EQ(star.size, 2.0f);
    EXPECT_EQ(star.a, hkVector4(down.hitPoint.x, down.hitPoint.y, down.hitPoint.z));
    const auto& arrow = debugger->getDrawings()[drawn + 3];
    EXPECT_EQ(arrow.kind, hkVisualDebugger::Drawing::ARROW);
    EXPECT_EQ(arrow.color, 0xFFFFFFFFu);
    EXPECT_EQ(arrow.id, 0);
    EXPECT_EQ(arrow.tag, 0);

    // Index 9 names no world, yet the switch takes effect and is read back with the default index:
    // the setting does not depend on the world.
    PhysicsSetVisualDebugTextMsg setText;
    setText.enabled = true;
    setText.worldIndex = 9;
    EXPECT_TRUE(Send(setText));
    PhysicsGetVisualDebugTextMsg getText;
    EXPECT_TRUE(Send(getText));
    EXPECT_TRUE(getText.enabled);
}

// A ray sent with a memo answers as a fresh ray does: a platform under it placed anew, or moved by the
// world's step, takes the hit along; a debugged ray is drawn each time it is sent.
TEST_F(InterfaceFixture, RememberedRaysFollowWhatMovesUnderThem)
{
    neighbours.config.bools[PeWorld::kVisualDebuggerSetting] = true;
    Start();
    PhysicsGetWorldMsg get;
    Send(get);
    hkpWorld* kit = get.world->getWorld();
    // Half a height of 0.25 around a centre at y = 2 puts the top at 2.25, the first height
    // expected below.
    auto* box = new hkpBoxShape(hkVector4(1.0f, 0.25f, 1.0f), 0.0f);
    hkpRigidBodyCinfo cinfo;
    cinfo.m_shape = box;
    cinfo.m_position = hkVector4(10.0f, 2.0f, 10.0f);
    cinfo.m_motionType = hkpMotion::MOTION_KEYFRAMED;
    cinfo.m_collisionFilterInfo = 1;
    auto* platform = new hkpRigidBody(cinfo);
    kit->addEntity(platform);
    box->removeReference();

    // One memo serves all the rays of the test, so it carries what it remembers across each move
    // of the platform.
    PeRayMemo memo;
    const auto down = [&](float& height)
    {
        PhysicsRaycastMsg ray;
        ray.from = NiPoint3(10.0f, 20.0f, 10.0f);
        ray.to = NiPoint3(10.0f, -20.0f, 10.0f);
        ray.collisionInfo = 1;
        ray.memo = &memo;
        const bool hit = Send(ray);
        height = ray.hitPoint.y;
        // The same ray is sent again without the memo as the reference answer, so each call of the
        // lambda casts two rays and compares their results.
        PhysicsRaycastMsg fresh = ray;
        fresh.memo = nullptr;
        EXPECT_EQ(Send(fresh), hit);
        EXPECT_EQ(fresh.hitPoint, ray.hitPoint);
        return hit;
    };
    float height = 0.0f;
    ASSERT_TRUE(down(height));
    EXPECT_FLOAT_EQ(height, 2.25f);
    // Nothing has moved since the first ray, so the remembered answer has to hold.
    ASSERT_TRUE(down(height));
    EXPECT_FLOAT_EQ(height, 2.25f);
    // Moved directly, with no world step in between: the memo has to notice this as well, and the
    // top is now at 3.25.
    platform->setPosition(hkVector4(10.0f, 3.0f, 10.0f));
    ASSERT_TRUE(down(height));
    EXPECT_FLOAT_EQ(height, 3.25f);
    platform->setLinearVelocity(hkVector4(0, 3.0f, 0));
    physics.Run(0, 0.1f);
    ASSERT_TRUE(down(height));
    // At 3 units a second for 0.1 s the platform can rise about 0.3. How many fixed steps fit in
    // is left open, so just a rise is required.
    EXPECT_GT(height, 3.25f);

    hkVisualDebugger* debugger = get.world->GetVisualDebugger();
    ASSERT_NE(debugger, nullptr);
    PhysicsSetVisualDebugRayCastsMsg rays;
    rays.enabled = true;
    EXPECT_TRUE(Send(rays));
    const size_t drawn = debugger->getDrawings().size();
    ASSERT_TRUE(down(height));
    // The remembered ray and the fresh one, each a line, a star and an arrow.
    EXPECT_EQ(debugger->getDrawings().size(), drawn + 6);
    // The test created the platform, so it takes it out of the world and drops its own reference
    // before the fixture shuts the world down.
    kit->removeEntity(platform);
    platform->removeReference();
}
