#include "GameMessageTestLua.h"
#include "gamemessages/AddSkill.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/Die.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/Log.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/SendPicoMessageToServer.h"
#include "gamemessages/SetAttr.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetName.h"

#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

// Field rules shared by the first message range that the per-class rows cannot show: unsigned attribute
// values, UI text taken byte by byte, strings cut short on the wire, and script members of the wrong kind.

namespace
{
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

std::vector<uint8_t> Serialized(const GameMessageBase& m)
{
    BitStream s;
    m.serialize(s);
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

TEST(FirstRangeFieldRules, AttributeValuesAreUnsignedInEveryForm)
{
    SetAttr set;
    set.value = 4294967295u;
    EXPECT_NE(Printed(set).find("value=4294967295;"), std::string::npos) << Printed(set);

    LuaState lua;
    set.toLua(lua.L);
    lua_getfield(lua.L, -1, "value");
    EXPECT_EQ(lua_tonumber(lua.L, -1), static_cast<lua_Number>(4294967295.0));
    lua_settop(lua.L, 0);

    GFxValue ui;
    set.toGFx(ui);
    EXPECT_EQ(ui.FindMember("value")->GetNumber(), 4294967295.0);

    GFxValue big;
    big.GetOrCreateMember("value").SetNumber(3000000000.0);
    SetAttr fromUi;
    fromUi.fromGFx(big);
    EXPECT_EQ(fromUi.value, 3000000000u);
    EXPECT_NE(Printed(fromUi).find("value=3000000000;"), std::string::npos) << Printed(fromUi);
}

// A count that the rest of the data cannot hold fails the read with the read-error flag set and reserves
// nothing: a new message's text stays empty, and one already holding text keeps it.
TEST(FirstRangeFieldRules, StringCutShortOnTheWireFailsTheRead)
{
    SetName sent;
    sent.name = u"Mannik";
    const std::vector<uint8_t> bytes = Serialized(sent);
    ASSERT_EQ(bytes.size(), 4u + 12u);

    for (size_t kept : {size_t(4), size_t(5), size_t(15)})
    {
        BitStream fresh(bytes.data(), kept, true);
        SetName a;
        EXPECT_FALSE(a.unserialize(fresh)) << kept;
        EXPECT_TRUE(fresh.GetReadError()) << kept;
        EXPECT_EQ(a.name, u"") << kept;

        BitStream again(bytes.data(), kept, true);
        SetName b;
        b.name = u"old";
        EXPECT_FALSE(b.unserialize(again)) << kept;
        EXPECT_EQ(b.name, u"old") << kept;
    }

    BitStream whole(bytes.data(), bytes.size(), true);
    SetName back;
    ASSERT_TRUE(back.unserialize(whole));
    EXPECT_EQ(back.name, u"Mannik");
    EXPECT_FALSE(whole.GetReadError());
}

TEST(FirstRangeFieldRules, ScriptMembersOfTheWrongKindRaiseLuaErrors)
{
    LuaState lua;
    // Points and quaternions are indexed as Lua indexes any value.
    const struct
    {
        const char* table;
        const char* error;
    } points[] = {
        {"return {target = 5}", "attempt to index a number value"},
        {"return {heading = true}", "attempt to index a boolean value"},
        {"return {target = print}", "attempt to index a function value"},
    };
    for (const auto& c : points)
    {
        lua.Eval(c.table);
        GoTo go;
        EXPECT_NE(lua.FromLuaError(go).find(c.error), std::string::npos) << c.table;
    }
    lua.Eval("return {position = 1}");
    SetCurrency currency;
    EXPECT_NE(lua.FromLuaError(currency).find("attempt to index a number value"), std::string::npos);
    lua.Eval("return {originatorRot = false}");
    CastSkill cast;
    EXPECT_NE(lua.FromLuaError(cast).find("attempt to index a boolean value"), std::string::npos);

    lua.Eval("return {target = {x = 1, z = 3}}");
    GoTo go;
    go.target.y = 7.0f;
    EXPECT_EQ(lua.FromLuaError(go), "");
    EXPECT_EQ(go.target.x, 1.0f);
    EXPECT_EQ(go.target.y, 7.0f) << "a missing component keeps its value";
    EXPECT_EQ(go.target.z, 3.0f);

    // An enum member that is neither a string nor a number has an empty text.
    for (const char* table : {"return {killType = true}", "return {killType = {}}"})
    {
        lua.Eval(table);
        Die die;
        const std::string error = lua.FromLuaError(die);
        EXPECT_TRUE(EndsWith(error, "Unknown enum value: ")) << table << ": " << error;
    }
    lua.Eval("return {killType = 1}");
    Die numbered;
    EXPECT_TRUE(EndsWith(lua.FromLuaError(numbered), "Unknown enum value: 1"));
}

TEST(FirstRangeFieldRules, FieldsReachScriptsTheUiAndTheWireAsNamed)
{
    LuaState lua;
    PlayAnimation().toLua(lua.L);
    lua_getfield(lua.L, -1, "fPriority");
    EXPECT_EQ(lua_tonumber(lua.L, -1), static_cast<lua_Number>(0.4f));
    lua_settop(lua.L, 0);

    Die silent;
    silent.killType = KillType::SILENT;
    silent.toLua(lua.L);
    lua_getfield(lua.L, -1, "killType");
    ASSERT_TRUE(lua_isstring(lua.L, -1));
    EXPECT_STREQ(lua_tostring(lua.L, -1), "SILENT");
    lua_settop(lua.L, 0);

    GoTo().toLua(lua.L);
    lua_getfield(lua.L, -1, "speed");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 1.0f);
    lua_getfield(lua.L, -2, "timeout");
    EXPECT_TRUE(std::isinf(lua_tonumber(lua.L, -1)));
    lua_settop(lua.L, 0);

    Deflect deflect;
    deflect.ObjIDBouncer = 12;
    GFxValue ui;
    deflect.toGFx(ui);
    ASSERT_NE(ui.FindMember("ObjIDBouncer"), nullptr);
    EXPECT_STREQ(ui.FindMember("ObjIDBouncer")->GetString(), "12");

    // The UI value leads the payload: a new one is the AMF3 false marker.
    const std::vector<uint8_t> pico = Serialized(SendPicoMessageToServer());
    ASSERT_FALSE(pico.empty());
    EXPECT_EQ(pico[0], 0x02);

    // The two flags close the payload in name order: temporary, then temporaryReplaceAttack.
    BitStream skill;
    AddSkill().serialize(skill);
    ASSERT_EQ(skill.GetNumberOfBitsUsed(), 98u);
    skill.SetReadOffset(96);
    bool temporary = true;
    bool replace = false;
    ASSERT_TRUE(skill.ReadBool(temporary));
    ASSERT_TRUE(skill.ReadBool(replace));
    EXPECT_FALSE(temporary);
    EXPECT_TRUE(replace);
}
