#include <cfloat>
#include <cstring>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace
{
// A fresh Lua state with the standard libraries, closed with the test.
class LuaBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }

    lua_State* L = nullptr;
};
} // namespace

TEST_F(LuaBuildTest, NumbersAreSinglePrecisionFloats)
{
    static_assert(sizeof(lua_Number) == sizeof(float));
    // 2^24 + 1 is the first integer a float cannot hold; "%.14g" shows the float digits of 1/3.
    ASSERT_EQ(luaL_dostring(L, "return 16777217, 0.1 + 0.2, tostring(1/3)"), 0);
    EXPECT_EQ(lua_tonumber(L, 1), 16777216.0f);
    EXPECT_EQ(lua_tonumber(L, 2), 0.1f + 0.2f);
    EXPECT_STREQ(lua_tostring(L, 3), "0.33333334326744");
}

TEST_F(LuaBuildTest, CStackStopsAt2048Slots)
{
    EXPECT_EQ(lua_checkstack(L, 2048), 1);
    EXPECT_EQ(lua_checkstack(L, 2049), 0);
    for (int i = 0; i < 2048; ++i)
    {
        lua_pushinteger(L, i);
    }
    EXPECT_EQ(lua_gettop(L), 2048);
    EXPECT_EQ(lua_checkstack(L, 1), 0);
    lua_pop(L, 1);
    EXPECT_EQ(lua_checkstack(L, 1), 1);
}
