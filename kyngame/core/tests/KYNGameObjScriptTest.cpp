/*
 * Runs Lua chunks against the GAMEOBJ table over a live fixture world and compares what they leave
 * in a global, or the error they end with. A chunk goes in through one shared Lua state, reaches
 * the world through the script interface, and its effects show in the world's objects, the
 * recorded events or the captured log. Work that a chunk only schedules, such as a deletion or a
 * timer, needs frames of the world to be run before it can be checked. Globals set by one chunk
 * stay for the next, so later steps of a test lean on earlier ones.
 */
#include "../../../kynscript/tests/LuaChunk.h"
#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingConfig.h"

#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNTimer.h"

#include "gamemessages/TimerDone.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynscript/KYNScriptInterface.h"
#include "kynscript/KYNScriptObject.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynutil/LuaToString.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace
{
// A script state with the game-object interface's table, over the running world of the fixture.
class GameObjScriptTest : public GameObjWorldTest
{
protected:
    // The fixture's own script interface gives up its place in the table before the real one takes
    // it, and the destructor makes the same swap backwards, so the base class finds its
    // registration as it left it.
    GameObjScriptTest()
    {
        table.UnregisterInterface(&script);
        table.RegisterInterface(&scripts);
        L = luaL_newstate();
        luaL_openlibs(L);
        KYNScriptObject::CreateUserdataTable(L);
        iface.RegisterScriptFunctions(L);
    }
    ~GameObjScriptTest() override
    {
        // One test closes the state itself and sets the pointer to null; without this check that
        // state would be closed twice.
        if (L != nullptr)
            lua_close(L);
        // Done in the destructor's body because the cache was given the address of dataTable, a
        // member that is destroyed only after the body ends. It also runs for tests that never
        // opened any game data.
        GetKYNDataCacheService().DeleteDataCache();
        table.UnregisterInterface(&scripts);
        table.RegisterInterface(&script);
    }

    // Gives the error text of the chunk, so an empty string stands for success and anything else
    // for a refusal.
    std::string Run(const std::string& chunk) { return RunChunk(L, chunk); }
    // Gives, as text, what the chunk assigned to the global named result; a nil comes back as
    // "nil".
    std::string Text(const std::string& chunk) { return ChunkResult(L, chunk); }
    // Game data of one generated file; the cache is deleted with the fixture.
    void OpenGameData(const std::string& tables)
    {
        // The process id keeps test processes that run side by side from writing over each other's
        // file.
        dataFile = std::filesystem::temp_directory_path() /
                   ("kyn_gameobj_script_" + std::to_string(::getpid()) + ".xml");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the cache is created from the file.
        std::ofstream(dataFile) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<database>\n"
                                << tables << "</database>\n";
        dataConfig.stored.SetWString(u"DBFILE", dataFile.u16string());
        dataConfig.stored.SetBool(u"LOADQVPDB", false);
        dataTable.RegisterInterface(&dataConfig);
        KYNDataCacheService::Environment environment;
        environment.table = &dataTable;
        // ASSERT_TRUE leaves the function with a plain return, which is why this helper has to
        // return void.
        ASSERT_TRUE(GetKYNDataCacheService().CreateDataCache(environment));
        // The tests query their tables after this point, so the cache has to answer without
        // opening the file by its path again.
        std::filesystem::remove(dataFile);
    }

    KYNScriptInterface scripts{&table};
    // Apart from the fixture's table, so the database settings are seen only by the cache that is
    // created over it.
    KYNInterfaceTable dataTable;
    RecordingConfig dataConfig;
    std::filesystem::path dataFile;
    // Null once a test has closed the state itself.
    lua_State* L = nullptr;
};
} // namespace

TEST_F(GameObjScriptTest, ObjectsAreFoundAsProxiesAndIdsAsTexts)
{
    // Both objects are needed by the proximity rows, which expect 123 at index 0 and 124 at index
    // 1.
    Enter(123, "crate");
    Enter(124, "barrel");
    const struct
    {
        // Ids are read from the leading digits of a text: '123abc' gives 123 and 'abc' gives 0.
        // The text ' -5' skips its blank and wraps around in 64 bits, 18446744073709551616 - 5 =
        // 18446744073709551611.
        const char* chunk;
        // Compared as text because a Lua number is a double and could not hold an id such as
        // 18446744073709551611 exactly. In the proximity row #t is 1 for two objects, since the
        // list starts at index 0 and Lua's length counts from 1.
        const char* result;
    } cases[] = {
        {"result = GAMEOBJ:GetObjectByID('123abc'):GetID()", "123"},
        {"result = GAMEOBJ:GetObjectByID('123abc'):Exists()", "true"},
        {"result = GAMEOBJ:GetObjectByID(' -5'):GetID()", "18446744073709551611"},
        {"result = GAMEOBJ:GetObjectByID('abc'):GetID()", "0"},
        {"result = GAMEOBJ:GetObjectByID('abc'):Exists()", "false"},
        // A plain function: called with a dot, the text in argument 1 is not read.
        {"result = GAMEOBJ.GetObjectByID('123'):GetID()", "0"},
        {"result = type(GAMEOBJ:GetLocalCharID())", "string"},
        {"result = GAMEOBJ:GetLocalCharID()", "0"},
        {"result = GAMEOBJ:GenerateSpawnedID()", "0"},
        {"result = GAMEOBJ:GetZoneControlID():Exists()", "false"},
        {"result = GAMEOBJ:GetControlledID():GetID()", "0"},
        {"local t = GAMEOBJ:GetObjectsByProximity(1000, {x = 0, y = 0, z = 0}, false) "
         "result = t[0]:GetID() .. ',' .. t[1]:GetID() .. ',' .. #t",
         "123,124,1"},
        {"result = next(GAMEOBJ:GetObjectsByProximity(10, {x = 0, y = 0, z = 0}, true)) == nil", "true"},
        // The position is read field by field as any value that has fields: a text has none and is the
        // origin.
        {"result = GAMEOBJ:GetObjectsByProximity(1000, 'far away', false)[0]:GetID()", "123"},
        {"local ms, frame = GAMEOBJ:GetSystemTime() result = type(ms) .. type(frame)", "numbernumber"},
        {"result = type(GAMEOBJ:RollLoot(4, GAMEOBJ:GetObjectByID('123')))", "table"},
        {"result = GAMEOBJ:RollCurrency(1, 2)", "0"},
        // Numbers beyond the 32 bits of a table id or level name no table.
        {"result = type(GAMEOBJ:RollLoot(1e20, GAMEOBJ:GetObjectByID('123')))", "table"},
        {"result = GAMEOBJ:RollCurrency(1e20, -1e20)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.chunk), c.result) << c.chunk;

    // The last argument of the proximity call must be a real boolean, so 1 is refused, and a
    // number or nil has no fields to read a position from. The others fail on a text that is no
    // number, a missing second argument and a table that is not an object proxy.
    const char* refused[] = {
        "GAMEOBJ:GetObjectsByProximity(1000, {x = 0, y = 0, z = 0}, 1)",
        "GAMEOBJ:GetObjectsByProximity(1000, 5, false)",
        "GAMEOBJ:GetObjectsByProximity(1000, nil, false)",
        "GAMEOBJ:RollLoot('four', GAMEOBJ:GetObjectByID('123'))",
        "GAMEOBJ:RollCurrency(1)",
        "GAMEOBJ:DeleteObject(GAMEOBJ)",
    };
    // Only the presence of an error is checked, not its wording.
    for (const char* chunk : refused)
        EXPECT_NE(Run(chunk), "") << chunk;
}

TEST_F(GameObjScriptTest, DeleteObjectIsPostedAndAGoneProxyDeletesNothing)
{
    Enter(123, "crate");
    Enter(124, "barrel");
    // The proxy is kept in a Lua global so that the later chunks can use it after its object has
    // gone.
    EXPECT_EQ(Run("crate = GAMEOBJ:GetObjectByID('123') GAMEOBJ:DeleteObject(crate)"), "");
    // The deletion has only been posted, so the object stays in the world until the next frame
    // handles it.
    EXPECT_EQ(iface.GetWorldObjects().count(123), 1u);
    iface.Run(0, 0.1f);
    EXPECT_EQ(iface.GetWorldObjects().count(123), 0u);
    EXPECT_EQ(Text("result = crate:Exists()"), "false");
    // Deleting through a proxy whose object is gone raises no error; the count for 124 below shows
    // that no other object is hit in its place.
    EXPECT_EQ(Run("GAMEOBJ:DeleteObject(crate)"), "");
    iface.Run(10, 0.1f);
    EXPECT_EQ(iface.GetWorldObjects().count(124), 1u);
}

TEST_F(GameObjScriptTest, GetDBTableGivesOneTablePerRowAndRefusesWhatDoesNotFit)
{
    std::string many;
    // Every row shares the key 7, so a single query matches all 2100 of them and would have to
    // return 2100 values.
    for (int i = 0; i < 2100; ++i)
        many += "<row id=\"7\" n=\"" + std::to_string(i) + "\"/>\n";
    // The second row leaves out weight and big, and the third one rare as well, so that absent
    // columns can be told from false or zero.
    OpenGameData(
        "<table name=\"Loot\"><columns><column name=\"id\" type=\"int\"/>"
        "<column name=\"name\" type=\"nvarchar\"/><column name=\"rare\" type=\"bit\"/>"
        "<column name=\"weight\" type=\"real\"/><column name=\"big\" type=\"bigint\"/></columns><rows>"
        "<row id=\"1\" name=\"cup\" rare=\"1\" weight=\"0.5\" big=\"123456\"/>"
        "<row id=\"1\" name=\"box\" rare=\"0\"/><row id=\"2\" name=\"other\"/></rows></table>"
        "<table name=\"Many\"><columns><column name=\"id\" type=\"int\"/><column name=\"n\" type=\"int\"/>"
        "</columns><rows>" +
        many + "</rows></table>");

    // Two rows have id 1, so c is nil. The row a gives cup, true, 0.5 and 123456; b gives box,
    // false and nil for its absent weight; the last nil is c.
    EXPECT_EQ(
        Text("local a, b, c = GAMEOBJ:GetDBTable({table = 'Loot', keyname = 'id', key = 1}) "
             "result = a.name .. tostring(a.rare) .. a.weight .. a.big .. b.name .. tostring(b.rare) .. "
             "tostring(b.weight) .. tostring(c)"),
        "cuptrue0.5123456boxfalsenilnil");
    // select('#') counts the returned values, so 0 means that nothing at all came back, not even a
    // single nil.
    EXPECT_EQ(Text("result = select('#', GAMEOBJ:GetDBTable({table = 'Loot', keyname = 'id', key = 5}))"),
              "0");
    // Without a key name and key the whole table is returned, one value for each of its three
    // rows.
    EXPECT_EQ(Text("result = select('#', GAMEOBJ:GetDBTable({table = 'Loot'}))"), "3");
    // A key beyond the range of the int column matches no row instead of being cut down to some
    // other key.
    EXPECT_EQ(Text("result = select('#', GAMEOBJ:GetDBTable({table = 'Loot', keyname = 'id', key = 1e20}))"),
              "0");
    const std::string error = Run("GAMEOBJ:GetDBTable({table = 'Many', keyname = 'id', key = 7})");
    EXPECT_NE(error.find("2100 rows of Many do not fit"), std::string::npos) << error;
    // The refused query must leave nothing behind on the stack of the state.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GameObjScriptTest, ScriptTimersCallBackTellTheirObjectAndCanBeCancelled)
{
    // Serves as the prototype that makes the component of object 7 listen for TimerDone, whose
    // arrival is recorded as "me:got275".
    TimerDone done;
    Enter(7, "me", {&done});
    // Sets up one named timer that rings, one that is cancelled at once, and three delayed calls:
    // a plain one, one tied to the object and one that raises an error.
    EXPECT_EQ(Run("timer = GAMEOBJ:GetTimer() me = GAMEOBJ:GetObjectByID('7') fired = {} "
                  "timer:AddTimerWithCancel(1, 'ring', me) "
                  "timer:AddTimerWithCancel(1, 'quiet', me) timer:CancelTimer('quiet', me) "
                  "timer:AddTimerWithDelay(0.5, function() fired[#fired + 1] = 'plain' end) "
                  "timer:AddTimerWithDelay(0.5, function() fired[#fired + 1] = 'for me' end, me) "
                  "timer:AddTimerWithDelay(0.5, function() error('late') end)"),
              "");
    // No frame has run yet, so the full second is left; a cancelled timer reports 0.
    EXPECT_EQ(Text("result = timer:GetTime('ring', me)"), "1");
    EXPECT_EQ(Text("result = timer:GetTime('quiet', me)"), "0");
    EXPECT_EQ(Text("result = rawequal(timer, GAMEOBJ:GetTimer())"), "true");
    events.clear();
    iface.Run(0, 0.1f);
    // The two frames lie 1000 ms apart, which covers the delayed calls at 0.5 s as well as the
    // named timer at 1 s.
    iface.Run(1000, 0.1f);
    // Calls with the same delay run in the order they were added, and the error in the third does
    // not undo the first two.
    EXPECT_EQ(Text("result = table.concat(fired, ',')"), "plain,for me");
    EXPECT_TRUE(LogCapture::Get().Contains(u"Lua error: [string \"timer = GAMEOBJ:GetTimer() me", 3));
    // Exactly one arrival: 'ring' was delivered and 'quiet' was not.
    EXPECT_EQ(std::count(events.begin(), events.end(), "me:got275"), 1);

    // The object's delayed calls do nothing once it is gone; its named timers go with it.
    EXPECT_EQ(Run("fired = {} timer:AddTimerWithDelay(0.5, function() fired[#fired + 1] = 'gone' end, me) "
                  "timer:AddTimerWithCancel(1, 'ring', me)"),
              "");
    DeleteObjectMsg remove;
    remove.objectID = 7;
    // Sent straight to the interface, this takes the object away at once; the named timer already
    // reads 0 on the next line, before another frame has run.
    iface.iSendMessage(&remove);
    EXPECT_EQ(Text("result = timer:GetTime('ring', me)"), "0");
    // Two seconds after the previous frame, so the delayed call is well past due and would have
    // added its entry.
    iface.Run(3000, 0.1f);
    EXPECT_EQ(Text("result = #fired"), "0");

    // An empty table or a number does not pass for an object. An explicit nil as the object is
    // refused too, although leaving that argument out is accepted.
    const char* refused[] = {
        "timer:AddTimerWithCancel(1, 'x', {})",
        "timer:AddTimerWithDelay(1, print, nil)",
        "timer:GetTime('x', 5)",
        "GAMEOBJ.GetTimer():CancelAllTimers(me)",
    };
    for (const char* chunk : refused)
        EXPECT_NE(Run(chunk), "") << chunk;
}

TEST_F(GameObjScriptTest, ADelayedCallWithNothingToCallFailsOnlyWhenItComesDue)
{
    // The missing function is not noticed when the timer is added, so the chunk succeeds; the call
    // of a nil value fails later, inside a frame, and reaches only the log.
    EXPECT_EQ(Run("GAMEOBJ:GetTimer():AddTimerWithDelay(0.5)"), "");
    iface.Run(0, 0.1f);
    iface.Run(1000, 0.1f);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Lua error: attempt to call a nil value", 3));
}

TEST_F(GameObjScriptTest, AShortNamedTimerWarnsTheScript)
{
    Enter(7, "me");
    KYNScriptSystem& system = scripts.GetSystem();
    // Makes object 7 and this state the current script context while the timer is added, so the
    // warning has a script to go to; popped again below to keep the pushes and pops balanced.
    system.PushContext(7, L);
    EXPECT_EQ(Run("GAMEOBJ:GetTimer():AddTimerWithCancel(0.05, 'soon', GAMEOBJ:GetObjectByID('7'))"), "");
    system.FlushWarnings();
    system.PopContext();
    // The warning reaches the script's last error as well as the log. The time 0.05 is printed
    // with six decimals, and it is below the limit of 0.1.
    EXPECT_NE(system.GetLastError().find("Timer named soon set with time 0.050000"), std::string::npos)
        << system.GetLastError();
    EXPECT_TRUE(LogCapture::Get().Contains(u"Added a timer that's shorter than 0.100000 seconds.", 3));
}

TEST_F(GameObjScriptTest, DelayedCallsOfAClosedStateAreDroppedUnseen)
{
    // Deleting all scripts closes their states while their delayed calls are still pending.
    EXPECT_EQ(Run("GAMEOBJ:GetTimer():AddTimerWithDelay(0.5, function() error('must not run') end)"), "");
    lua_close(L);
    // Keeps the fixture's destructor from closing the same state a second time.
    L = nullptr;
    iface.Run(0, 0.1f);
    iface.Run(1000, 0.1f);
    // The due call has left the queue although its state no longer exists, so it is dropped and
    // not kept for a later frame.
    EXPECT_EQ(iface.GetTimer()->GetPendingCount(), 0u);
    EXPECT_FALSE(LogCapture::Get().Contains(u"must not run", 3));
}

TEST_F(GameObjScriptTest, ADelayedCallFromACoroutineRunsOnTheMainThread)
{
    // The coroutine waits, suspended, while the timer fires, and finishes its own work afterwards.
    EXPECT_EQ(Run("fired = false "
                  "waiting = coroutine.create(function() "
                  "  GAMEOBJ:GetTimer():AddTimerWithDelay(0.5, function() fired = true end) "
                  "  local a, b = coroutine.yield(1) return a + b end) "
                  "assert(select(2, coroutine.resume(waiting)) == 1)"),
              "");
    iface.Run(0, 0.1f);
    iface.Run(1000, 0.1f);
    // The delayed call has run while the coroutine that asked for it is still parked at its yield,
    // so it cannot have needed that coroutine to resume. The resume below passes in 2 and 3 and
    // gets 5, which shows that the coroutine's own values were left alone.
    EXPECT_EQ(Text("result = tostring(fired) .. ',' .. coroutine.status(waiting)"), "true,suspended");
    EXPECT_EQ(
        Text("local ok, sum = coroutine.resume(waiting, 2, 3) result = tostring(ok) .. ',' .. tostring(sum)"),
        "true,5");
}

TEST_F(GameObjScriptTest, WaypointPositionsCountFromOneAndEndWithThePath)
{
    LevelPath ridge;
    ridge.SetName(u"ridge");
    ridge.AddWaypoint({1, 2, 3});
    ridge.AddWaypoint({4, 5, 6});
    ridge.AddWaypoint({7, 8.5f, -9});
    std::vector<std::u16string> asked;
    // Answers in place of the level: notes the name asked for and gives the address of the local
    // path, which lives until the test ends, or null for another name.
    level.onMessage = [&](BaseMessage& message)
    {
        if (message.msgID != LevelGetPathByNameMsg::kID)
            return;
        auto& ask = static_cast<LevelGetPathByNameMsg&>(message);
        asked.push_back(ask.name);
        ask.path = ask.name == ridge.GetName() ? &ridge : nullptr;
    };

    const struct
    {
        const char* call;
        const char* result;
        // How often the level is asked. Positions 0 and -1 give nil without asking; position 4 has
        // to ask, because only the path can tell that it has three waypoints. A fraction is cut
        // off, so 2.9 reads the second point, 4,5,6.
        size_t asks;
    } cases[] = {
        {"GAMEOBJ:GetWaypointPos('ridge', 1)", "1,2,3", 1},
        {"GAMEOBJ:GetWaypointPos('ridge', 3)", "7,8.5,-9", 1},
        {"GAMEOBJ:GetWaypointPos('ridge', 2.9)", "4,5,6", 1},
        {"GAMEOBJ:GetWaypointPos('ridge', 4)", "nil", 1},
        {"GAMEOBJ:GetWaypointPos('ridge', 0)", "nil", 0},
        {"GAMEOBJ:GetWaypointPos('ridge', -1)", "nil", 0},
        {"GAMEOBJ:GetWaypointPos('', 1)", "nil", 0},
        {"GAMEOBJ:GetWaypointPos('valley', 1)", "nil", 1},
    };
    for (const auto& c : cases)
    {
        asked.clear();
        // The "p and ... or nil" keeps a missing position from raising an error when its fields
        // are read, so it shows up as "nil".
        const std::string chunk =
            std::string("local p = ") + c.call + " result = p and (p.x .. ',' .. p.y .. ',' .. p.z) or nil";
        EXPECT_EQ(Text(chunk), c.result) << c.call;
        EXPECT_EQ(asked.size(), c.asks) << c.call;
    }
    asked.clear();
    EXPECT_EQ(Text("result = GAMEOBJ:GetWaypointPos('ridge', 1) and 1"), "1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"ridge");

    // A position that is no number, or is left out, is an error, unlike a number outside the path,
    // which gives nil.
    for (const char* refused :
         {"GAMEOBJ:GetWaypointPos('ridge', 'first')", "GAMEOBJ:GetWaypointPos('ridge')"})
        EXPECT_NE(Run(refused), "") << refused;
}
