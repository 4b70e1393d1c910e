/*
 * Checks the environment through the level interface instead of the manager alone. Scripts and
 * posted messages are queued and take effect on the next frame, while sent ones are answered at
 * once; the fixture's journal shows what reaches the neighbours. The second test makes sure that
 * the level's own editor state is what the environment asks for.
 */
#include "LevelTestSupport.h"

#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelResetEnvironmentMsg.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <string>

namespace
{
bool Contains(const Journal& journal, const std::string& line)
{
    return std::find(journal.begin(), journal.end(), line) != journal.end();
}

// The environment messages through the level interface: posted ones wait for the level's next run.
TEST(EnvironmentRoadTest, PostedDomesAndResetsReachTheEnvironmentOnTheNextRun)
{
    LevelFixture fixture;
    std::string requested;
    fixture.resmgr.answer = [&requested](BaseMessage& message)
    {
        // Records the file name and never completes the request, so no dome model arrives in this
        // test.
        requested = static_cast<ResMgrRequestResourceMsg&>(message).fileName;
        return true;
    };
    lua_State* L = luaL_newstate();
    fixture.table.RegisterScriptFunctionsAll(L);
    ASSERT_EQ(0, luaL_dostring(L, "LEVEL:SetSkyDome('sky/day.nif')"));
    EXPECT_TRUE(requested.empty());
    fixture.RunFrame();
    EXPECT_EQ("sky/day.nif", requested);
    lua_close(L);

    // Drops the lines of the dome request, so that a match below can only come from the reset.
    fixture.journal.clear();
    fixture.Post(std::make_unique<LevelResetEnvironmentMsg>());
    EXPECT_FALSE(Contains(fixture.journal, "post 15 10003 0.1"));
    fixture.RunFrame();
    EXPECT_TRUE(Contains(fixture.journal, "post 15 10003 0.1"));
    EXPECT_TRUE(Contains(fixture.journal, "send 15 10004"));
}

TEST(EnvironmentRoadTest, TheLightPositionFollowsItsTargetWhileTheLevelsEditorIsOn)
{
    LevelFixture fixture;
    LevelSetLightEnvDataMsg set;
    set.hasLightPosition = true;
    set.lightPosition = NiPoint3(0, 10, 0);
    fixture.Send(set);
    set.lightPosition = NiPoint3(10, 10, 0);
    fixture.Send(set);
    fixture.level.Run(5000, 5.0f);
    LevelGetLightEnvDataMsg showing;
    fixture.Send(showing);
    // Half of the ten seconds: x is half-way from 0 to 10.
    EXPECT_EQ(NiPoint3(5, 10, 0), showing.lightPosition);

    fixture.SwitchOn();
    ASSERT_TRUE(fixture.Manager().IsEditorActive());
    set.lightPosition = NiPoint3(0, 0, 0);
    fixture.Send(set);
    fixture.level.Run(6000, 1.0f);
    fixture.Send(showing);
    // One second of blending would have given (4.5, 9, 0); with the editor on the target itself is
    // shown.
    EXPECT_EQ(NiPoint3(0, 0, 0), showing.lightPosition);
}
} // namespace
