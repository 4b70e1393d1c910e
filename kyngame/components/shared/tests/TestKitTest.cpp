#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyncamera/CameraMsg3020.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kyngame/KYNMsg5001.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "kynutil/KynRandom.h"

// The kit's neighbours put sends and posts of every interface into one log, and answer by script per id.
class TestKitTest : public GameObjWorldTest
{
};

TEST_F(TestKitTest, SendsAndPostsOfEveryNeighbourAreLoggedInOrderAndScriptsAnswerPerId)
{
    camera.Answer<CameraMsg3020>(
        [](CameraMsg3020& asked)
        {
            asked.distanceSquared = asked.cameraIndex == BaseCameraMessage::kActiveCamera ? 7.5f : 0.0f;
            return true;
        });
    CameraMsg3020 distance;
    distance.cameraIndex = BaseCameraMessage::kActiveCamera;
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &distance, KYN_MSG_SITE));
    EXPECT_FLOAT_EQ(distance.distanceSquared, 7.5f);

    // Without a script the preset answer holds and the message keeps its defaults.
    BBBMsg2003 building;
    EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_BBB, &building, KYN_MSG_SITE));
    EXPECT_FALSE(building.active);

    auto removal = std::make_unique<RenderRemoveObjectMsg>();
    NiNodePtr node = new NiNode();
    removal->node = node;
    table.PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(removal), KYN_MSG_SITE);

    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"6 send 3020", "13 send 2003", "15 post 10020 at 1.00"}));
    ASSERT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>()[0]->node, node);
    EXPECT_EQ(render.PostPriorities(), std::vector<float>{1.0f});
}

TEST_F(TestKitTest, SettingsClockSeedAndGameDataAreTheCasesOwn)
{
    // Settings answer what is asked and leave the rest at the asker's defaults.
    settings.SetBool(u"R_CAST_SHADOW", false);
    GetCfgDataMsg asked;
    asked.cfgData.SetBool(u"R_CAST_SHADOW", true);
    asked.cfgData.SetBool(u"TURN_OFF_ICONS", true);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &asked, KYN_MSG_SITE);
    EXPECT_FALSE(asked.cfgData.GetBool(u"R_CAST_SHADOW"));
    EXPECT_TRUE(asked.cfgData.GetBool(u"TURN_OFF_ICONS"));

    // The clock starts at 0 and the process frame timer reads it.
    EXPECT_EQ(GetKynFrameTimer().GetTimeMs(), 0u);
    RunFrame(0.25f);
    RunFrame(0.1f);
    EXPECT_EQ(clock.NowMs(), 350u);
    EXPECT_EQ(GetKynFrameTimer().GetTimeMs(), 350u);
    // An object's time since its creation on the server comes with its configuration and runs with the
    // frames.
    KynNameValue created;
    created.SetUInt32(u"time_since_created_on_server", 2500u);
    KYNGameObject* object = Enter(Make(5, 0, -1, created));
    ASSERT_NE(object, nullptr);
    // Its first frame starts the count.
    RunFrame(0.1f);
    RunFrame(0.4f);
    EXPECT_EQ(object->GetTimeSinceCreated(), 2900u);

    // The random draws start at the kit's seed, whatever the interface seeded them with.
    std::vector<uint32_t> draws;
    for (int i = 0; i < 3; ++i)
    {
        draws.push_back(KynRandom::Get().Draw());
    }
    ResetComponentProcessValues(clock);
    EXPECT_EQ(clock.NowMs(), 0u);
    for (uint32_t draw : draws)
    {
        EXPECT_EQ(KynRandom::Get().Draw(), draw);
    }

    // The kit's game data answers row queries once loaded.
    LoadGameData();
    KYNMsg5001 row;
    row.tableName = u"Objects";
    row.key = 1;
    ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE));
    std::u16string name;
    GetDBValueWString(row.row, u"Objects", u"name", name);
    EXPECT_EQ(name, u"Door");
}
