#include "GameMessageTestSupport.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/AttachToBuildAssembly.h"
#include "gamemessages/ChatboxIsInit.h"
#include "gamemessages/GameMessageCatalogue.h"
#include "gamemessages/ModularBuildFinish.h"
#include "gamemessages/ModuleDropped.h"
#include "gamemessages/ModulePickedUp.h"
#include "gamemessages/MotionEffectComplete.h"
#include "gamemessages/NotifyMissionTask.h"
#include "gamemessages/SetBuildMode.h"
#include "gamemessages/UpdateInventoryGroup.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

using namespace GameMessageTestSupport;

// The Part's bit layouts, with a distinct value in every field so that two swapped fields show.
TEST(Messages870To1209Wire, BuildMessagesWriteTheirFieldsInTheirOwnPlaces)
{
    SetBuildMode build;
    build.bStart = true;
    build.playerID = 0x1122334455667788ull;
    build.startPos = NiPoint3(1, 2, 3);
    BitStream expected;
    expected.Write(true);
    expected.Write(KYNOBJID(0x1122334455667788ull));
    for (float f : {1.0f, 2.0f, 3.0f})
        expected.Write(f);

    ModuleDropped dropped;
    dropped.iBuildType = 1;
    dropped.iPartCode = 2;
    dropped.placedPartID = 0x1122334455667788ull;
    dropped.templateID = 3;

    ModulePickedUp picked;
    picked.iPartCode = 2;
    picked.moduleID = 0x1122334455667788ull;
    picked.playerPosition = NiPoint3(1, 2, 3);
    picked.templateID = 3;

    AttachToBuildAssembly attach;
    attach.expectedTotalPieces = 5;

    struct Case
    {
        const GameMessageBase& message;
        uint32_t bits;
        std::string hex;
    };
    const Case cases[] = {
        {build, 161, Hex(expected)},
        // The 64-bit id third, after the build type and the part code.
        {dropped, 160,
         "01000000"
         "02000000"
         "8877665544332211"
         "03000000"},
        // The 64-bit id second, between the part code and the position.
        {picked, 224,
         "02000000"
         "8877665544332211"
         "0000803f"
         "00000040"
         "00004040"
         "03000000"},
        {attach, 64,
         "05000000"
         "ffffffff"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message.getName());
        BitStream out;
        c.message.serialize(out);
        EXPECT_EQ(out.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(Hex(out), c.hex);
    }
}

// A count the stream holds but whose units it does not leaves the string empty; a cut inside the count
// leaves it as it was.
TEST(Messages870To1209Wire, AStringCutInsideItsUnitsReadsEmpty)
{
    UpdateInventoryGroup sent;
    sent.action = "ADD";
    sent.groupID = "g1";
    sent.groupName = u"Nm";
    sent.inventoryType = 5;
    BitStream full;
    sent.serialize(full);

    struct Case
    {
        const char* what;
        uint32_t bits;
        const char* action;
        const char* groupID;
        const char16_t* groupName;
    };
    const Case cases[] = {
        {"inside the first count", 16, "old", "old", u"old"},
        {"inside the first bytes", 32 + 8, "", "old", u"old"},
        {"inside the second bytes", 32 + 24 + 32 + 8, "ADD", "", u"old"},
        {"inside the wide units", 32 + 24 + 32 + 16 + 32 + 8, "ADD", "g1", u""},
        {"inside the wide count", 32 + 24 + 32 + 16 + 8, "ADD", "g1", u"old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UpdateInventoryGroup read;
        read.action = "old";
        read.groupID = "old";
        read.groupName = u"old";
        auto cut = Prefix(full, c.bits);
        EXPECT_FALSE(read.unserialize(*cut));
        EXPECT_TRUE(cut->GetReadError());
        EXPECT_EQ(read.action, c.action);
        EXPECT_EQ(read.groupID, c.groupID);
        EXPECT_EQ(read.groupName, c.groupName);
    }
}

// A list cut short keeps the entries that arrived, and room is set aside only for what the stream holds.
TEST(Messages870To1209Wire, AModuleListCutShortKeepsTheEntriesThatArrived)
{
    BitStream three;
    three.Write(uint8_t{3});
    for (int32_t zim : {10, 20})
        three.Write(zim);
    three.Write(uint16_t{30});
    ModularBuildFinish cut;
    EXPECT_FALSE(cut.unserialize(three));
    EXPECT_EQ(cut.vModuleTemplateIDs, (std::vector<ZIM>{10, 20}));

    BitStream huge;
    huge.Write(uint8_t{255});
    huge.Write(int32_t{1});
    ModularBuildFinish bounded;
    EXPECT_FALSE(bounded.unserialize(huge));
    EXPECT_EQ(bounded.vModuleTemplateIDs, (std::vector<ZIM>{1}));
    EXPECT_LT(bounded.vModuleTemplateIDs.capacity(), 255u);
}

// An 8-bit count says at most 255: a longer list is no list the server could read back.
TEST(Messages870To1209Wire, ListsBehindAnEightBitCountFitOnlyUpTo255Entries)
{
    ModularBuildFinish finish;
    finish.vModuleTemplateIDs.assign(255, 7);
    EXPECT_TRUE(GameMessageCatalogue::CountsFit(finish));
    finish.vModuleTemplateIDs.push_back(7);
    EXPECT_FALSE(GameMessageCatalogue::CountsFit(finish));

    NotifyMissionTask task;
    task.updates.assign(256, 1.0f);
    EXPECT_FALSE(GameMessageCatalogue::CountsFit(task));
    task.updates.pop_back();
    EXPECT_TRUE(GameMessageCatalogue::CountsFit(task));

    EXPECT_TRUE(GameMessageCatalogue::CountsFit(ChatboxIsInit()));
}

TEST(Messages870To1209Wire, MotionEffectIdsAreUnsigned)
{
    MotionEffectComplete m;
    m.effectID = 4294967295u;
    EXPECT_EQ(Printed(m), "MotionEffectComplete{ effectID=4294967295; effectType=0;  }");
}

TEST(Messages870To1209Wire, AMessageWithoutFieldsPushesAnEmptyTable)
{
    LuaState lua;
    ChatboxIsInit m;
    m.toLua(lua.L);
    ASSERT_EQ(lua_gettop(lua.L), 1);
    ASSERT_TRUE(lua_istable(lua.L, -1));
    lua_pushnil(lua.L);
    EXPECT_EQ(lua_next(lua.L, -2), 0);
}

// userData comes from a script as a list of {name, value} pairs and goes back keyed by name.
TEST(Messages870To1209Wire, PreloadedAnimationsCarryTheirUserDataThroughScripts)
{
    LuaState lua;
    AnimationFinishedPreloading m;
    lua.Eval("return {animationID = 'wave', userData = {{'speed', 2}, {'tag', 'x'}}}");
    ASSERT_EQ(lua.FromLuaError(m), "");
    EXPECT_EQ(m.animationID, u"wave");
    EXPECT_TRUE(m.userData.HasKey(u"speed"));
    EXPECT_TRUE(m.userData.HasKey(u"tag"));

    lua_settop(lua.L, 0);
    m.toLua(lua.L);
    lua_getfield(lua.L, -1, "animationID");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "wave");
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "userData");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    lua_getfield(lua.L, -1, "speed");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 2.0);
    lua_getfield(lua.L, -2, "tag");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "x");
}
