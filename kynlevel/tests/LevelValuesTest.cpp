// The level module's constants that other code depends on, read from their owners.
#include "kynlevel/LevelObjectGroups.h"
#include "kynlevel/LevelPath.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(LevelValues, TheTextsOthersReadAreSpeltAsTheyExpect)
{
    const std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {LevelPath::kBuildAreaTexture, u"textures/env/env_build_area_bounds.tga"},
        {kRespawnPointsGroup, u"RespawnPoints"},
    };
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(value, expected);
    }
}
