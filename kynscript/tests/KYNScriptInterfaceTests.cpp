/*
 * Drives the script interface by sending it messages through the interface table, and checks what
 * reaches a script from the object world: error blocks, object proxies and arrival messages. The
 * fixture registers a fake world, a resource double and the script interface in one table, so that
 * the script system can load its files and look up objects. Scripts are fetched by file name, and
 * a function is called by pushing it, then its arguments, then calling with an object ID.
 */
#include "FakeGameObjects.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"

#include "gamemessages/Arrived.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "kyngame/KYNMsg5018.h"
#include "kyngame/ScriptMsg12002.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelPath.h"
#include "kynscript/KYNGameObjProxy.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptInterface.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynscript/ScriptMsg12001.h"
#include "kynscript/ScriptMsg12003.h"
#include "kynscript/ScriptMsg12004.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace
{
struct ScriptInterfaceFixture : ::testing::Test
{
    KYNInterfaceTable table;
    FakeGameObjects world;
    ResMgrFileDouble resources;
    KYNScriptInterface scripts{&table};

    ScriptInterfaceFixture()
    {
        table.RegisterInterface(&world);
        table.RegisterInterface(&resources);
        table.RegisterInterface(&scripts);
        // The log is shared by the whole process, so lines from an earlier test must not satisfy
        // the checks of this one.
        LogLines::Get().Clear();
    }
    // Scripts are shut down while the world, the resources and the table they were made with still
    // exist.
    ~ScriptInterfaceFixture() override { scripts.Shutdown(); }

    bool Send(BaseMessage& message)
    {
        // Going through the table also tests that the interface is registered under its ID, which
        // a direct call would not.
        return table.SendInterfaceMessage(KYN_INTERFACE_SCRIPT, &message, KYN_MSG_SITE);
    }
    bool Received(uint32_t id) const
    {
        return std::find(world.received.begin(), world.received.end(), id) != world.received.end();
    }
};
} // namespace

TEST_F(ScriptInterfaceFixture, MessagesReloadDeleteRunAndHandOutTheSystem)
{
    EXPECT_EQ(KYNScriptSystem::GetInstance(&table), &scripts.GetSystem());
    // This message carries its answer back in its own system field.
    ScriptMsg12004 ask;
    EXPECT_TRUE(Send(ask));
    EXPECT_EQ(ask.system, &scripts.GetSystem());

    KYNScriptSystem& system = scripts.GetSystem();
    KYNScript* before = system.GetScript(u"scripts/guard.lua", false);
    ASSERT_NE(before, nullptr);
    // The marker lives in the Lua state of this script. Finding it nil after the reload proves
    // that a new state was made. The old pointer must not be used once the reload has emptied the
    // system.
    lua_pushnumber(before->GetState(), 1);
    lua_setglobal(before->GetState(), "marker");
    ScriptMsg12001 reload;
    EXPECT_TRUE(Send(reload));
    EXPECT_TRUE(LogLines::Get().Contains(u"Reloading scripts", 1));
    EXPECT_EQ(system.GetScriptCount(), 0u);
    EXPECT_TRUE(Received(KYNMsg5018::kID));
    // Asked again, the script comes from its file anew.
    KYNScript* after = system.GetScript(u"scripts/guard.lua", false);
    ASSERT_NE(after, nullptr);
    lua_getglobal(after->GetState(), "marker");
    EXPECT_TRUE(lua_isnil(after->GetState(), -1));
    lua_pop(after->GetState(), 1);

    ScriptMsg12002 drop;
    EXPECT_TRUE(Send(drop));
    EXPECT_EQ(system.GetScriptCount(), 0u);

    ScriptMsg12003 run;
    run.fileName = u"scripts/guard.lua";
    EXPECT_TRUE(Send(run));
    EXPECT_EQ(system.GetScriptCount(), 1u);
    // Shutdown empties the system but leaves it usable, so the reference can still be asked for
    // its count.
    scripts.Shutdown();
    EXPECT_EQ(system.GetScriptCount(), 0u);

    // An ID the interface does not handle is answered with false.
    BaseMessage other(12005);
    EXPECT_FALSE(Send(other));
}

TEST(ScriptInterface, WithoutTheInterfaceThereIsNoSystem)
{
    KYNInterfaceTable table;
    EXPECT_EQ(KYNScriptSystem::GetInstance(&table), nullptr);
}

TEST_F(ScriptInterfaceFixture, ErrorBlocksNameTheObjectOfTheCall)
{
    FakeGameObjects::Object& crate = world.Add(77);
    crate.templateID = 4321;
    crate.name = u"crate";
    crate.position = {1.5f, -2.0f, 3.25f};
    world.Add(78).templateID = 12;

    KYNScriptSystem& system = scripts.GetSystem();
    KYNScript* script = system.GetScript(u"scripts/guard.lua", false);
    ASSERT_NE(script, nullptr);
    // Object 78 has neither name nor position, so its block shows NONE and zeros. ID 0 stands for
    // no object and drops the object lines altogether.
    const struct
    {
        KYNOBJID id;
        const char* expected;
    } cases[] = {
        {77, "SCRIPT ERROR --------------------------------\nKYNOBJID: 77\nZIM: 4321\nName: crate\n"
             "Position: 1.5, -2, 3.25\nTemplate file: scripts/guard.lua\n"},
        {78, "SCRIPT ERROR --------------------------------\nKYNOBJID: 78\nZIM: 12\nName: NONE\n"
             "Position: 0, 0, 0\nTemplate file: scripts/guard.lua\n"},
        // A call for no object: the header, the text and the footer only.
        {0, "SCRIPT ERROR --------------------------------\nTemplate file: scripts/guard.lua\n"},
    };
    for (const auto& c : cases)
    {
        // Passing true loads the script anew, so the failure of the case before cannot carry over.
        script = system.GetScript(u"scripts/guard.lua", true);
        ASSERT_NE(script, nullptr);
        script->PushFunction("fail");
        lua_pushstring(script->GetState(), "broken");
        EXPECT_FALSE(script->Call(c.id, nullptr, nullptr, false));
        const std::string& block = system.GetLastError();
        EXPECT_EQ(block.rfind(c.expected, 0), 0u) << block;
        EXPECT_NE(block.find("broken\n---------------------------------------------\n"), std::string::npos);
    }
}

TEST_F(ScriptInterfaceFixture, ObjectIdsInGameMessagesReachScriptsAsProxies)
{
    world.Add(77);
    KYNScript* script = scripts.GetSystem().GetScript(u"scripts/guard.lua", false);
    ASSERT_NE(script, nullptr);
    lua_State* L = script->GetState();
    // The type is registered in this state before a proxy is pushed, so that the method calls on
    // obj below find their methods.
    KYNGameObjProxy::RegisterType(L);
    const GameMessageScriptBridge& bridge = GameMessageScriptBridge::Get();
    bridge.PushObjectID(L, 77);
    lua_setglobal(L, "obj");
    // The ID comes back as text because a Lua number is a double, which cannot hold every 64-bit
    // ID exactly.
    ASSERT_EQ(luaL_dostring(L, "assert(obj:Exists() and obj:GetID() == '77')"), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "obj");
    EXPECT_EQ(bridge.CheckObjectID(L, -1), 77u);
    lua_pop(L, 1);
    world.zoneControl = 88;
    EXPECT_EQ(bridge.ResolveObjectName("zoneControl"), 88u);
}

TEST_F(ScriptInterfaceFixture, ArrivalsNameThePathAndTellTheLastPoint)
{
    LevelPath path;
    path.SetName(u"ridge");
    for (int i = 0; i < 3; ++i)
        path.AddWaypoint({0, 0, 0});
    path.GetWaypoint(2)->AddAction(u"turn", u"90");
    lua_State* L = luaL_newstate();
    // With waypoints 0 to 2, waypoint 2 is the last and brings its action with "90" turned into a
    // number. Waypoint 3 does not exist: the path name and number still arrive, but isLastPoint
    // stays nil.
    const struct
    {
        uint32_t wayPoint;
        const char* check;
    } cases[] = {
        {2,
         "return t.pathName == 'ridge' and t.wayPoint == 2 and t.isLastPoint and t.actions[1].value == 90"},
        {1, "return t.pathName == 'ridge' and t.isLastPoint == false and t.actions == nil"},
        {3, "return t.pathName == 'ridge' and t.wayPoint == 3 and t.isLastPoint == nil"},
    };
    for (const auto& c : cases)
    {
        Arrived arrived;
        arrived.pathType = u"npc";
        arrived.wayPoint = c.wayPoint;
        arrived.wayPointPath = &path;
        // The message leaves its table on the stack, and setting the global takes it off again.
        // The checks use operators only, so this state needs no libraries.
        arrived.toLua(L);
        lua_setglobal(L, "t");
        ASSERT_EQ(luaL_dostring(L, c.check), 0) << lua_tostring(L, -1);
        EXPECT_TRUE(lua_toboolean(L, -1)) << c.check;
        lua_settop(L, 0);
    }
    lua_close(L);
}
