// The generated level messages: their defaults, the base's creation site and text form, and the creation
// function of a posted message.
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelGetTerrainNormalMsg.h"
#include "kynlevel/LevelMsg7100.h"
#include "kynlevel/LevelMsg7101.h"
#include "kynlevel/LevelMsg7178.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynlevel/QMMsg7192.h"
#include "kynlevel/QMSetBlendMapResolutionMsg.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
TEST(LevelMessagesTest, ConstructorsSetTheDefaultsOfTheirFields)
{
    const LevelMsg7178 failure;
    EXPECT_EQ(failure.errorKind, -1);
    EXPECT_EQ(failure.templateID, -1);
    EXPECT_EQ(failure.objectID, 0u);
    EXPECT_EQ(failure.scale, 1.0f);
    EXPECT_EQ(failure.rotation.m_fW, 1.0f);
    EXPECT_FALSE(failure.flag);

    const LevelGetTerrainNormalMsg normal;
    EXPECT_EQ(normal.normal, NiPoint3(0.0f, 1.0f, 0.0f));

    const LevelSetLightEnvDataMsg light;
    EXPECT_FALSE(light.setAll);
    EXPECT_FALSE(light.replaceCullGroups);
    EXPECT_EQ(light.rangeMin.fogNear, -1.0f);
    EXPECT_EQ(light.rangeMax.dynamicObjectCutoff, -1.0f);
    EXPECT_TRUE(light.cullGroups.empty());

    const QMMsg7192 flags;
    EXPECT_EQ(flags.flags, (std::array<bool, 8>{false, false, false, false, false, false, false, true}));

    const LevelAddSceneToZoneMsg scene;
    EXPECT_EQ(scene.sceneID, ~uint64_t{0});
    EXPECT_TRUE(scene.newScene);
    EXPECT_EQ(scene.revision, -1);
    EXPECT_FALSE(scene.triggerSet);
    EXPECT_EQ(scene.skyDome, nullptr);

    // The NPC edit start names the template and the whole 64-bit object id; the alias is the same class.
    static_assert(std::is_same_v<LevelMsg7100, QMMsg7100>);
    static_assert(std::is_same_v<LevelMsg7101, QMMsg7101>);
    LevelMsg7100 edit;
    EXPECT_EQ(edit.msgID, 7100u);
    EXPECT_EQ(edit.templateID, -1);
    EXPECT_EQ(edit.objectID, 0u);
    edit.objectID = KYNOBJID{0x1234567890abcdefull};
    EXPECT_EQ(edit.objectID, KYNOBJID{0x1234567890abcdefull});
    EXPECT_EQ(LevelMsg7101().msgID, 7101u);
}

TEST(LevelMessagesTest, TheBaseGivesTheCreationSiteAndTheTextForm)
{
    const LevelSetSkyDomeMsg dome;
    EXPECT_EQ(dome.skyDomeName, "(invalid)");
    EXPECT_EQ(dome.sourceLine, 125);
    EXPECT_STREQ(dome.sourceFunction, "BaseMessage::BaseMessage");
    EXPECT_EQ(dome.sourceFile, kBaseMessageDefaultFile);
    std::u16string text;
    dome.toString(text);
    EXPECT_EQ(text, u"MSGID:7004\n");
}

TEST(LevelMessagesTest, APostedMessageIsCreatedWithItsDefaults)
{
    const std::unique_ptr<QMSetBlendMapResolutionMsg> resize = QMSetBlendMapResolutionMsg::Create();
    ASSERT_NE(resize, nullptr);
    EXPECT_EQ(resize->msgID, 7131u);
    EXPECT_EQ(resize->blendMapSize, 512u);
    // A chunk the terrain does not answer for shows the default resolution in the texture panel.
    const QMGetTerrainChunkInfoMsg record;
    EXPECT_EQ(record.blendMapSize, 512u);
}
} // namespace
