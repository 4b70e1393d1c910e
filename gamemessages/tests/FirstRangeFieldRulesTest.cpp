#include "GameMessageTestLua.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/Die.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/Log.h"
#include "gamemessages/SetAttr.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetName.h"

#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <lua.hpp>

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
