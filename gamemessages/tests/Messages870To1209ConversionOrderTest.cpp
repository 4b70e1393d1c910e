#include "GameMessageTestSupport.h"
#include "gamemessages/KilledPlayer.h"
#include "gamemessages/VehicleGetMovementInputValues.h"

#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

using namespace GameMessageTestSupport;

namespace
{
std::vector<std::string> MemberNames(const GFxValue& value)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        names.push_back(value.GetMemberName(i));
    return names;
}

// The keys a fromLua looks up, in order; a key named in nested answers a table that records its own keys as
// "key.member".
std::vector<std::string> KeysInLookupOrder(LuaState& lua, GameMessageBase& m, const char* nested = "")
{
    lua_pushstring(lua.L, nested);
    lua_setglobal(lua.L, "nested");
    lua.Eval("looked = {}\n"
             "local function recorder(prefix)\n"
             "  return setmetatable({}, {__index = function(_, key)\n"
             "    looked[#looked + 1] = prefix .. key\n"
             "    if prefix == '' and key == nested then return recorder(key .. '.') end\n"
             "  end})\n"
             "end\n"
             "return recorder('')");
    m.fromLua(lua.L);
    lua_pop(lua.L, 1);
    std::vector<std::string> keys;
    lua_getglobal(lua.L, "looked");
    for (int i = 1; i <= static_cast<int>(lua_objlen(lua.L, -1)); ++i)
    {
        lua_rawgeti(lua.L, -1, i);
        keys.push_back(lua_tostring(lua.L, -1));
        lua_pop(lua.L, 1);
    }
    lua_pop(lua.L, 1);
    return keys;
}
} // namespace

// Scripts and movies see these classes' fields in their declaration order, not in the print (name) order: the
// order in which a reply's members are created and missing ones added, and in which a script's keys are read.
TEST(Messages870To1209ConversionOrder, FieldsConvertInDeclarationOrder)
{
    struct Case
    {
        int32_t id;
        std::vector<std::string> declared;
    };
    const std::vector<Case> cases = {
        {871, {"skill3", "skill2", "skill1", "skill5", "skill4", "teamID"}},
        {873, {"teamID", "score", "scoreType"}},
        {1041, {"effectType", "boxExtents", "effectID", "screenDestination", "bUseInitialScale"}},
        {1043, {"bBoost", "bPowerslide", "bReset", "fInputStateY", "fInputStateX"}},
        {1044, {"duration", "updateInterval", "name"}},
        {1045, {"timeRemaining", "name", "timeElapsed"}},
        {1050, {"strMessageName", "args"}},
        {1058, {"timeToAdd", "name"}},
        {1064, {"body", "selection", "clientVersion"}},
        {1072, {"optionalTargetID", "bNeeded", "skillID"}},
        {1073, {"componentType", "componentID", "objZIM"}},
        {1206, {"inventoryType", "groups"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto made = Make(c.id);
        ASSERT_NE(made, nullptr);
        GameMessageBase& m = made->GetGameMessage();

        GFxValue reply;
        m.toGFx(reply);
        EXPECT_EQ(MemberNames(reply), c.declared);

        GFxValue request;
        request.GetOrCreateMember("unrelated").SetNumber(1);
        m.fromGFx(request);
        std::vector<std::string> added = {"unrelated"};
        added.insert(added.end(), c.declared.begin(), c.declared.end());
        EXPECT_EQ(MemberNames(request), added);

        if (m.flags & GameMessageBase::kHasFromLua)
        {
            LuaState lua;
            EXPECT_EQ(KeysInLookupOrder(lua, m), c.declared);
        }
    }
}

// Points name their components "y", "x", "z" and quaternions "m_fW", "m_fZ", "m_fX", "m_fY", in that order.
TEST(Messages870To1209ConversionOrder, NestedValuesConvertTheirComponentsInTheirOwnOrder)
{
    KilledPlayer m;
    m.deathPos = NiPoint3(1, 2, 3);
    m.deathRot = NiQuaternion(4, 5, 6, 7);
    GFxValue reply;
    m.toGFx(reply);
    EXPECT_EQ(MemberNames(reply), (std::vector<std::string>{"deathPos", "deathRot", "killerID", "playerID"}));
    EXPECT_EQ(MemberNames(*reply.FindMember("deathPos")), (std::vector<std::string>{"y", "x", "z"}));
    EXPECT_EQ(MemberNames(*reply.FindMember("deathRot")),
              (std::vector<std::string>{"m_fW", "m_fZ", "m_fX", "m_fY"}));

    KilledPlayer back;
    back.fromGFx(reply);
    EXPECT_EQ(back.deathPos, NiPoint3(1, 2, 3));
    EXPECT_EQ(back.deathRot.m_fW, 4.0f);
    EXPECT_EQ(back.deathRot.m_fX, 5.0f);
    EXPECT_EQ(back.deathRot.m_fY, 6.0f);
    EXPECT_EQ(back.deathRot.m_fZ, 7.0f);

    LuaState lua;
    EXPECT_EQ(KeysInLookupOrder(lua, m, "deathPos"),
              (std::vector<std::string>{"deathPos", "deathPos.y", "deathPos.x", "deathPos.z", "deathRot",
                                        "killerID", "playerID"}));
    EXPECT_EQ(KeysInLookupOrder(lua, m, "deathRot"),
              (std::vector<std::string>{"deathPos", "deathRot", "deathRot.m_fW", "deathRot.m_fZ",
                                        "deathRot.m_fX", "deathRot.m_fY", "killerID", "playerID"}));
}

// fInputStateY comes before fInputStateX: a bad Y raises before X is read, so X keeps its value.
TEST(Messages870To1209ConversionOrder, TheFirstDeclaredBadValueRaisesBeforeLaterFieldsAreStored)
{
    VehicleGetMovementInputValues m;
    LuaState lua;
    lua.Eval("return {fInputStateX = 0.5, fInputStateY = {}}");
    EXPECT_NE(lua.FromLuaError(m), "");
    EXPECT_EQ(m.fInputStateX, 0.0f);
    EXPECT_EQ(m.fInputStateY, 0.0f);
}
