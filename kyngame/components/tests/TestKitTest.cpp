#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/BBBMsg2003.h"
#include "kyngame/CameraMsg3020.h"
#include "kynrender/RenderRemoveObjectMsg.h"

// The kit's neighbours put sends and posts of every interface into one log, and answer by script per id.
class TestKitTest : public GameObjWorldTest
{
};

TEST_F(TestKitTest, SendsAndPostsOfEveryNeighbourAreLoggedInOrderAndScriptsAnswerPerId)
{
    camera.Answer<CameraMsg3020>(
        [](CameraMsg3020& asked)
        {
            asked.field1 = asked.cameraID == BaseCameraMessage::kActiveCamera ? 7.5f : 0.0f;
            return true;
        });
    CameraMsg3020 distance;
    distance.cameraID = BaseCameraMessage::kActiveCamera;
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &distance, KYN_MSG_SITE));
    EXPECT_FLOAT_EQ(distance.field1, 7.5f);

    // Without a script the preset answer holds and the message keeps its defaults.
    BBBMsg2003 building;
    EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_BBB, &building, KYN_MSG_SITE));
    EXPECT_FALSE(building.field1);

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
