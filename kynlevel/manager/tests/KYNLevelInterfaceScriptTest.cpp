/*
 * Runs small Lua chunks against the script functions of the level interface and checks what comes
 * back to Lua and which messages the calls produce. The fixture puts a recording level interface
 * and a render peer into one interface table and binds the script functions to a fresh Lua state.
 * A test first sets the hook if it needs one, then runs a chunk, then reads results from the Lua
 * stack or from the recorded messages. Messages sent directly pass the hook and may go on to the
 * real level code, while posted ones are only stored. The next chunk clears the stack, so results
 * have to be read before it.
 */
#include "EnvironmentTestSupport.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevelInterface.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynscript/KYNScriptObject.h"
#include "kynutil/LuaToString.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <optional>
#include <string>

namespace
{
// The level interface with a hook in front of its answers, keeping what is posted to it.
class ScriptedLevelInterface : public KYNLevelInterface
{
public:
    // The flag belongs to the caller and must outlive this object, because the destructor still
    // writes to it.
    ScriptedLevelInterface(KYNInterfaceTable& table, bool& alive) : KYNLevelInterface(table), m_alive(alive)
    {
        m_alive = true;
    }
    ~ScriptedLevelInterface() override { m_alive = false; }

    // Three outcomes are possible: the hook answers true, answers false, or returns nullopt, and
    // only nullopt lets the real level handle the message.
    bool iSendMessage(BaseMessage* message) override
    {
        // Recorded ahead of the hook, so the list also holds messages the hook answers itself.
        sent.push_back(message->msgID);
        if (answer)
        {
            // This tests whether an answer is present, not whether it is true. A hook that returns
            // false therefore ends the call here as not handled.
            if (const std::optional<bool> handled = answer(*message))
            {
                return *handled;
            }
        }
        return KYNLevelInterface::iSendMessage(message);
    }
    // Takes ownership and does not forward to the base class, so a posted message is never
    // delivered and stays readable until the test ends or clears the list. The priority goes in at
    // the same index as its message.
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        postedPriorities.push_back(priority);
        posted.push_back(std::move(message));
    }

    std::function<std::optional<bool>(BaseMessage&)> answer;
    std::vector<uint32_t> sent;
    std::vector<float> postedPriorities;
    std::vector<std::unique_ptr<BaseMessage>> posted;

private:
    bool& m_alive;
};

class LevelScriptTest : public ::testing::Test
{
protected:
    LevelScriptTest() : level(table, levelAlive)
    {
        // Both interfaces are in the table before the script functions are registered through it,
        // and the state already has its libraries and userdata table by then.
        table.RegisterInterface(&level);
        table.RegisterInterface(&render);
        L = luaL_newstate();
        luaL_openlibs(L);
        KYNScriptObject::CreateUserdataTable(L);
        table.RegisterScriptFunctionsAll(L);
    }
    ~LevelScriptTest() override
    {
        // Closing the state runs the finalizers of userdata still in it, so this happens while
        // both interfaces exist and are registered.
        lua_close(L);
        table.UnregisterInterface(&render);
        table.UnregisterInterface(&level);
    }

    // Runs the chunk; its results stay on the stack. Empty when it ran, else the error text.
    std::string Run(const std::string& chunk)
    {
        // Drops the results of the previous chunk, so index 1 is the first result of this one.
        lua_settop(L, 0);
        // A failed load skips the call. Either failure leaves one error value on top of the stack,
        // which index -1 reads.
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
        {
            // An error value without text must still give a non-empty string, since callers take
            // empty as success.
            return LuaToString(L, -1).empty() ? "error" : LuaToString(L, -1);
        }
        return {};
    }
    // Lua gives 0 for a value that is not convertible to a number, so a nil result reads the same
    // as a real 0.
    float Number(int index) { return static_cast<float>(lua_tonumber(L, index)); }

    // Copies each light message before the level takes it.
    void KeepLightMessages(std::optional<LevelSetLightEnvDataMsg>& seen)
    {
        // The hook holds a reference to the caller's optional, which must live as long as messages
        // can still arrive.
        level.answer = [&seen](BaseMessage& message) -> std::optional<bool>
        {
            if (message.msgID == LevelSetLightEnvDataMsg::kID)
            {
                // A copy is kept because the message belongs to its sender. Returning nullopt
                // afterwards lets the level still apply it.
                seen = static_cast<LevelSetLightEnvDataMsg&>(message);
            }
            return std::nullopt;
        };
    }
    // Answers the path queries with the path when the name matches.
    void OfferPath(const std::u16string& name, LevelPath& path)
    {
        // The name is copied into the hook but the path is held by reference, so the path must
        // outlive every query.
        level.answer = [name, &path](BaseMessage& message) -> std::optional<bool>
        {
            if (message.msgID != LevelGetPathByNameMsg::kID)
            {
                return std::nullopt;
            }
            auto& find = static_cast<LevelGetPathByNameMsg&>(message);
            // A name that does not match is answered with null and false, so the level's own
            // lookup is not asked.
            find.path = find.name == name ? &path : nullptr;
            return find.path != nullptr;
        };
    }

    // Declared before the level because members are initialised in this order. Placed after it,
    // this initialiser would reset the flag the level's constructor had just set.
    bool levelAlive = false;
    KYNInterfaceTable table;
    ScriptedLevelInterface level;
    EnvironmentPeer render{15};
    lua_State* L = nullptr;
};

// The 27 arguments of SetLights with the given text at one index (2-based, the userdata being 1).
std::string SetLightsCall(int badIndex = 0, const std::string& bad = "\"red\"")
{
    std::string call = "LEVEL:SetLights(";
    // Entry 0 is argument 2 and entry 26 is argument 28. The numbers 1 to 12 are all different, so
    // a swapped or shifted range value shows up in the checks.
    const std::string arguments[] = {"true",  "16744448",   "false", "0",    "false",
                                     "0",     "false",      "0",     "true", "{x = 1, y = 2, z = 3}",
                                     "false", "0",          "true",  "1",    "2",
                                     "3",     "4",          "5",     "6",    "7",
                                     "8",     "9",          "10",    "11",   "12",
                                     "true",  "\"sky.nif\""};
    for (int index = 2; index <= 28; ++index)
    {
        // The default index 0 matches no argument and leaves the call valid. The replacement may
        // also be a valid value, as in the colour number test.
        call += index == badIndex ? bad : arguments[index - 2];
        call += index < 28 ? ", " : ")";
    }
    return call;
}

TEST_F(LevelScriptTest, SetLightsReadsItsArgumentsInOrderAndSendsOneLightMessage)
{
    std::optional<LevelSetLightEnvDataMsg> seen;
    KeepLightMessages(seen);
    ASSERT_EQ("", Run(SetLightsCall()));
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->setAll);
    EXPECT_TRUE(seen->hasAmbient);
    // 16744448 is 0xFF8000: red 255, green 128 and blue 0, each divided by 255.
    EXPECT_FLOAT_EQ(1.0f, seen->ambient.r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, seen->ambient.g);
    EXPECT_FLOAT_EQ(0.0f, seen->ambient.b);
    EXPECT_FALSE(seen->hasLightColor);
    EXPECT_TRUE(seen->hasLightPosition);
    EXPECT_EQ(NiPoint3(1, 2, 3), seen->lightPosition);
    EXPECT_TRUE(seen->hasRanges);
    EXPECT_FLOAT_EQ(1.0f, seen->rangeMin.fogNear);
    EXPECT_FLOAT_EQ(2.0f, seen->rangeMax.fogNear);
    EXPECT_FLOAT_EQ(11.0f, seen->rangeMin.dynamicObjectCutoff);
    EXPECT_FLOAT_EQ(12.0f, seen->rangeMax.dynamicObjectCutoff);
    EXPECT_TRUE(seen->hasSkyDomeName);
    EXPECT_EQ(u"sky.nif", seen->skyDomeName);
    EXPECT_TRUE(seen->markSceneModified);
    EXPECT_FALSE(seen->replaceCullGroups);

    // The level's environment took it: the first ambient value shows at once.
    LevelGetLightEnvDataMsg showing;
    // The hook ignores this message type, so the level's own code fills in the answer.
    level.iSendMessage(&showing);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, showing.ambient.g);
}

TEST_F(LevelScriptTest, AColourNumberOutOfRangeIsBlack)
{
    std::optional<LevelSetLightEnvDataMsg> seen;
    KeepLightMessages(seen);
    for (const char* number : {"1e30", "-1e30", "0/0"})
    {
        SCOPED_TRACE(number);
        // Without the reset, the message of the previous round would satisfy the check below.
        seen.reset();
        ASSERT_EQ("", Run(SetLightsCall(3, number)));
        ASSERT_TRUE(seen);
        EXPECT_EQ(NiColor(0, 0, 0), seen->ambient);
    }
    // Negative numbers keep their low 24 bits, as the script library's conversion gives them.
    ASSERT_EQ("", Run(SetLightsCall(3, "-1")));
    // The low 24 bits of -1 are 0xFFFFFF, which is white. The rounds before left black, so this
    // value can only come from the new call.
    EXPECT_EQ(NiColor(1, 1, 1), seen->ambient);
}

TEST_F(LevelScriptTest, ABadArgumentRaisesBeforeAnythingIsSent)
{
    // Text for a number, a number for a boolean, a number for a table, text for the last range
    // value, and nil for a boolean. The late positions show that arguments already read do not
    // cause a partial send.
    const std::pair<int, std::string> cases[] = {
        {3, "\"red\""}, {2, "1"}, {11, "5"}, {26, "\"far\""}, {27, "nil"}};
    for (const auto& [index, bad] : cases)
    {
        SCOPED_TRACE(index);
        level.sent.clear();
        EXPECT_NE("", Run(SetLightsCall(index, bad)));
        EXPECT_TRUE(level.sent.empty());
    }
    // Text never fails: a table for the dome name is an empty name.
    EXPECT_EQ("", Run(SetLightsCall(28, "{}")));
}

TEST_F(LevelScriptTest, SetSkyDomePostsTheNamesText)
{
    ASSERT_EQ("", Run("LEVEL:SetSkyDome(42) LEVEL:SetSkyDome({}) LEVEL:SetSkyDome('sky/dusk.nif')"));
    ASSERT_EQ(3u, level.posted.size());
    const char* names[] = {"42", "", "sky/dusk.nif"};
    for (size_t index = 0; index < 3; ++index)
    {
        // The ID is asserted first because the cast below is valid only for this message type.
        ASSERT_EQ(LevelSetSkyDomeMsg::kID, level.posted[index]->msgID);
        const auto& dome = static_cast<const LevelSetSkyDomeMsg&>(*level.posted[index]);
        EXPECT_EQ(names[index], dome.skyDomeName);
        EXPECT_FALSE(dome.markSceneModified);
        EXPECT_FLOAT_EQ(1.0f, level.postedPriorities[index]);
    }
}

TEST_F(LevelScriptTest, TheScreenEffectsArePostedToTheRenderer)
{
    // The fade takes four start components, four end components, the duration and the flag, so
    // this one goes from alpha 0 to alpha 1 in 2.
    ASSERT_EQ("", Run("LEVEL:FadeEffect(0, 0, 0, 0, 0, 0, 0, 1, 2, true)"
                      "LEVEL:CLUTEffect('sepia.dds', 1.5, 0, 0.75, false)"
                      "LEVEL:BlurEffect(3, 1, 0, true)"));
    EXPECT_EQ((std::vector<uint32_t>{10045, 10046, 10047}), render.IDs());
    for (const EnvironmentPeer::Entry& entry : render.entries)
    {
        EXPECT_FLOAT_EQ(0.05f, entry.priority);
    }
    const RenderMsg10045& fade = *render.Posted<RenderMsg10045>()[0];
    EXPECT_FLOAT_EQ(0.0f, fade.startColor.a);
    EXPECT_FLOAT_EQ(1.0f, fade.endColor.a);
    EXPECT_FLOAT_EQ(0.0f, fade.endColor.r);
    EXPECT_FLOAT_EQ(2.0f, fade.fadeDuration);
    EXPECT_TRUE(fade.onTopOfUI);
    const RenderMsg10046& lookUp = *render.Posted<RenderMsg10046>()[0];
    // The script gives only the bare file name; the folder is put in front of it on the way to the
    // renderer.
    EXPECT_EQ("textures/fx/sepia.dds", lookUp.filename);
    EXPECT_FLOAT_EQ(1.5f, lookUp.fadeDuration);
    EXPECT_FLOAT_EQ(0.75f, lookUp.endIntensity);
    EXPECT_FALSE(lookUp.onTopOfUI);
    const RenderMsg10047& blur = *render.Posted<RenderMsg10047>()[0];
    EXPECT_FLOAT_EQ(3.0f, blur.fadeDuration);
    EXPECT_FLOAT_EQ(1.0f, blur.startIntensity);
    EXPECT_TRUE(blur.onTopOfUI);

    // Emptied so that the last check sees only what the two failing calls might post: one passes 1
    // for a boolean, the other text for a number.
    render.Clear();
    EXPECT_NE("", Run("LEVEL:FadeEffect(0, 0, 0, 0, 0, 0, 0, 1, 2, 1)"));
    EXPECT_NE("", Run("LEVEL:CLUTEffect('sepia.dds', 'slow', 0, 1, false)"));
    EXPECT_TRUE(render.entries.empty());
}

TEST_F(LevelScriptTest, WaypointsComeBackAsTablesOfPositionAndRotation)
{
    LevelPath path;
    path.SetType(LevelPath::PATH_TYPE_CAMERA);
    for (int index = 0; index < 3; ++index)
    {
        path.GetWaypoints().emplace_back(NiPoint3(1.0f + index, 2.0f, 3.0f));
    }
    // Only the third waypoint gets a rotation. The first keeps its default, which the script must
    // see as w = 1.
    path.GetWaypoints()[2].SetRotation(NiQuaternion(0.5f, 0.1f, 0.2f, 0.3f));
    // The accented name checks that the script's narrow text reaches the query as the matching
    // UTF-16 name.
    OfferPath(u"caméra", path);

    // The keys are summed because 1 + 2 + 3 = 6 proves the table starts at 1, where keys from 0
    // would give 3. Counting the fields of rot shows it has exactly four.
    ASSERT_EQ("", Run("local w = LEVEL:GetPathWaypoints('caméra')\n"
                      "local keys = 0 for k in pairs(w) do keys = keys + k end\n"
                      "local rot = 0 for k in pairs(w[3].rot) do rot = rot + 1 end\n"
                      "return #w, keys, w[2].pos.x, w[3].pos.z, w[3].rot.w, w[3].rot.x, w[3].rot.z, rot,"
                      " w[1].rot.w"));
    EXPECT_FLOAT_EQ(3.0f, Number(1));
    EXPECT_FLOAT_EQ(6.0f, Number(2));
    EXPECT_FLOAT_EQ(2.0f, Number(3));
    EXPECT_FLOAT_EQ(3.0f, Number(4));
    EXPECT_FLOAT_EQ(0.5f, Number(5));
    EXPECT_FLOAT_EQ(0.1f, Number(6));
    EXPECT_FLOAT_EQ(0.3f, Number(7));
    EXPECT_FLOAT_EQ(4.0f, Number(8));
    EXPECT_FLOAT_EQ(1.0f, Number(9));

    ASSERT_EQ("", Run("return LEVEL:GetCinematicInfo('caméra')"));
    EXPECT_FLOAT_EQ(path.GetPathTime(), Number(1));
}

TEST_F(LevelScriptTest, UnknownPathsAndAnEmptyLevelAnswerNilMinusOneAndZero)
{
    // No zone: the level itself answers.
    ASSERT_EQ("", Run("return LEVEL:GetPathWaypoints('none') == nil, LEVEL:GetCinematicInfo('none') == nil,"
                      " LEVEL:GetSceneAtPos({x = 0, y = 0, z = 0}), LEVEL:GetCurrentZoneID()"));
    EXPECT_TRUE(lua_toboolean(L, 1));
    EXPECT_TRUE(lua_toboolean(L, 2));
    EXPECT_FLOAT_EQ(-1.0f, Number(3));
    EXPECT_FLOAT_EQ(0.0f, Number(4));
    EXPECT_NE("", Run("return LEVEL:GetSceneAtPos(5)"));
}

TEST_F(LevelScriptTest, ZoneIDsGoThroughTheScriptsSingleFloats)
{
    KynZoneID zoneID;
    // The zone ID is captured by reference, so the changes made further down are answered without
    // setting a new hook.
    level.answer = [&zoneID](BaseMessage& message) -> std::optional<bool>
    {
        if (message.msgID != LevelGetCurrentZoneIDMsg::kID)
        {
            return std::nullopt;
        }
        static_cast<LevelGetCurrentZoneIDMsg&>(message).zoneID = zoneID;
        return true;
    };
    zoneID.mapID = 1200;
    ASSERT_EQ("", Run("return LEVEL:GetCurrentZoneID()"));
    EXPECT_FLOAT_EQ(1200.0f, Number(1));
    // 1200 + 3 x 65536 + 2^32 has no single float of its own: the nearest one comes back.
    zoneID.instanceID = 3;
    zoneID.cloneID = 1;
    ASSERT_EQ("", Run("return LEVEL:GetCurrentZoneID()"));
    // At this size single floats are 512 apart, so 4295165104 becomes 4295164928.
    EXPECT_EQ(static_cast<float>(4295165104.0), Number(1));
    EXPECT_NE(4295165104.0, static_cast<double>(Number(1)));
}

TEST_F(LevelScriptTest, CollectingLevelNeverDeletesTheInterface)
{
    // Lua runs a userdata's finalizer in one collection and frees its memory in a later one, hence
    // two full passes.
    ASSERT_EQ("", Run("LEVEL = nil collectgarbage('collect') collectgarbage('collect')"));
    EXPECT_TRUE(levelAlive);
    lua_close(L);
    EXPECT_TRUE(levelAlive);
    // The fixture's destructor closes L again, so it needs a valid state in place of the closed
    // one.
    L = luaL_newstate();
}
// Argument 1 is never looked at: a dot call reads its arguments from index 2 like a colon call, and LEVEL
// may be reassigned after its methods were taken.
TEST_F(LevelScriptTest, DotCallsAndCallsWithoutLevelReachTheInterface)
{
    KynZoneID zoneID;
    zoneID.mapID = 1300;
    level.answer = [&zoneID](BaseMessage& message) -> std::optional<bool>
    {
        if (message.msgID != LevelGetCurrentZoneIDMsg::kID)
        {
            return std::nullopt;
        }
        static_cast<LevelGetCurrentZoneIDMsg&>(message).zoneID = zoneID;
        return true;
    };
    // A dot call with no arguments leaves even index 1 empty, yet the zone ID still comes back.
    ASSERT_EQ("", Run("return LEVEL.GetCurrentZoneID()"));
    EXPECT_FLOAT_EQ(1300.0f, Number(1));
    // The local keeps the function after LEVEL is gone, and the 5 takes the place where the
    // userdata would be.
    ASSERT_EQ("", Run("local get = LEVEL.GetCurrentZoneID LEVEL = nil return get(5)"));
    EXPECT_FLOAT_EQ(1300.0f, Number(1));
    level.posted.clear();
    // LEVEL is nil in this state by now, so the methods are taken from the registry table. In the
    // first call index 2 holds 'dusk.nif'; in the second nothing is at index 2, which posts an
    // empty name.
    ASSERT_EQ("", Run("local m = debug.getregistry()['KYNLevelInterface'] m.SetSkyDome('ignored', 'dusk.nif')"
                      " m.SetSkyDome('only')"));
    ASSERT_EQ(2u, level.posted.size());
    EXPECT_EQ(LevelSetSkyDomeMsg::kID, level.posted[0]->msgID);
    EXPECT_EQ("dusk.nif", static_cast<LevelSetSkyDomeMsg&>(*level.posted[0]).skyDomeName);
    EXPECT_EQ("", static_cast<LevelSetSkyDomeMsg&>(*level.posted[1]).skyDomeName);
}
} // namespace
