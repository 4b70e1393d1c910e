#include "FunctionNeighbour.h"
#include "RenderManagerTestRig.h"

#include "kynrender/RenderRunPickerMsg.h"
#include "kynrender/VisibilitySet.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6023.h"
#include "kynlevel/QMMsg7011.h"
#include "kynui/UIPickResult.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A neighbour that keeps what is posted to it.
class PostedNeighbour : public FunctionNeighbour
{
public:
    explicit PostedNeighbour(int32_t id) : FunctionNeighbour(id, [](BaseMessage&) { return false; }) {}
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        priorities.push_back(priority);
        posted.push_back(std::move(message));
    }
    std::vector<float> priorities;
    std::vector<std::unique_ptr<BaseMessage>> posted;
};
} // namespace

// Squares facing a camera at the origin that looks down +x through the middle of a 640 x 480 screen, with the
// cursor in the middle: a square at x is hit at distance x.
class PickingTest : public RenderManagerFixture
{
protected:
    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        for (KYNMainInterface* old : std::initializer_list<KYNMainInterface*>{&gameObjects, &level, &ui})
            GetKYNInterfaceTable().UnregisterInterface(old);
        for (KYNMainInterface* n :
             std::initializer_list<KYNMainInterface*>{&objects, &input, &levelPosts, &uiPosts})
            GetKYNInterfaceTable().RegisterInterface(n);
        Make();
        manager->SetActiveEnvironment(1);
        camera = ShaderFixture::MakeCamera();
        manager->SetCamera(camera);
    }

    bool AnswerObjects(BaseMessage& message)
    {
        if (message.msgID == KYNMsg5004::kID)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = player;
            return true;
        }
        if (message.msgID == GameMsgWrapperBase::kMessageID)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            if (wrapper.GetGameMessage().messageID == GetPosition::kID && wrapper.targetID == player)
            {
                static_cast<GetPosition&>(wrapper.GetGameMessage()).pos = playerPosition;
                return true;
            }
        }
        return gameObjects.iSendMessage(&message);
    }
    bool AnswerInput(BaseMessage& message)
    {
        if (message.msgID == InputMsg6010::kID)
        {
            static_cast<InputMsg6010&>(message).x = 320;
            static_cast<InputMsg6010&>(message).y = 240;
            return true;
        }
        if (message.msgID == InputMsg6023::kID)
        {
            picks.push_back(static_cast<InputMsg6023&>(message));
            return true;
        }
        return false;
    }

    // A square at x in a pick list, drawn in the last frame unless told otherwise.
    NiNodePtr Square(const char* name, float x, int32_t list, KYNOBJID owner = 0, bool drawn = true)
    {
        NiNodePtr node = MakeNode(name, x);
        node->SetName(name);
        RenderAddObjectMsg add;
        add.shaderType = 38;
        add.node = node;
        add.renderEnvironment = 1;
        add.pickListType = list;
        add.objectID = owner;
        manager->iSendMessage(&add);
        // The owner's render component writes its id into the record.
        ShaderObjectData::Get(node)->m_gameObjectId = owner;
        ShaderObjectData::Get(node)->SetCulledThisFrame(drawn);
        return node;
    }
    RenderRunPickerMsg Pick(int32_t list, int32_t mode)
    {
        RenderRunPickerMsg pick;
        pick.pickListType = list;
        pick.replyMode = mode;
        manager->iSendMessage(&pick);
        return pick;
    }

    FunctionNeighbour objects{KYN_INTERFACE_GAMEOBJ, [this](BaseMessage& m) { return AnswerObjects(m); }};
    FunctionNeighbour input{KYN_INTERFACE_INPUT, [this](BaseMessage& m) { return AnswerInput(m); }};
    PostedNeighbour levelPosts{KYN_INTERFACE_LEVEL};
    PostedNeighbour uiPosts{KYN_INTERFACE_UI};
    NiCameraPtr camera;
    KYNOBJID player = 0;
    NiPoint3 playerPosition;
    std::vector<InputMsg6023> picks;
};

TEST_F(PickingTest, TheNearestHitWinsAndATieGoesToTheFirstTested)
{
    NiNodePtr far = Square("far", 12.0f, 3);
    NiNodePtr near = Square("near", 10.0f, 5);
    NiNodePtr tie = Square("tie", 10.0f, 5);
    NiPoint3 normal;
    RenderRunPickerMsg pick;
    pick.pickListType = 24;
    pick.replyMode = 0;
    pick.normalDestination = &normal;
    manager->iSendMessage(&pick);
    EXPECT_EQ(pick.pickedNode, near);
    EXPECT_NEAR(pick.hitPoint.x, 10.0f, 1e-4f);
    EXPECT_EQ(normal, NiPoint3(-1, 0, 0));
    EXPECT_EQ(pick.rayOrigin, NiPoint3(0, 0, 0));
    EXPECT_NEAR(pick.rayDirection.x, 1.0f, 1e-2f);

    // One list only.
    EXPECT_EQ(Pick(3, 0).pickedNode, far);
    // A list that does not exist, and the type that picks nothing.
    EXPECT_EQ(Pick(23, 0).pickedNode, nullptr);
    RenderRunPickerMsg none = Pick(-1, 0);
    EXPECT_EQ(none.rayDirection, NiPoint3(0, 0, 0));
}

TEST_F(PickingTest, OnlyNodesDrawnInTheLastFrameOrFlaggedArePickable)
{
    NiNodePtr hidden = Square("hidden", 10.0f, 5, 0, false);
    NiNodePtr behind = Square("behind", 12.0f, 5);
    EXPECT_EQ(Pick(5, 0).pickedNode, behind);
    ShaderObjectData::Get(hidden)->m_ucFlags2 |= 0x01;
    EXPECT_EQ(Pick(5, 0).pickedNode, hidden);
}

// What the last frame's cull drew decides, not what the ray meets: before any frame nothing is pickable, a
// frame looking away leaves both squares undrawn, and only a frame that draws them makes them pickable.
TEST_F(PickingTest, APickFollowsTheLastFramesCull)
{
    gameObjects.rows = {{38, 1, u"plain"}};
    Make();
    manager->SetActiveEnvironment(1);
    manager->SetCamera(camera);
    NiNodePtr near = Square("near", 10.0f, 5, 0, false);
    NiNodePtr far = Square("far", 12.0f, 5, 0, false);
    for (NiNode* node : std::initializer_list<NiNode*>{near, far})
        ShaderObjectData::Get(node)->SetExcludedInRestrictedMode(false);
    EXPECT_EQ(Pick(5, 0).pickedNode, nullptr);
    EXPECT_EQ(DrawFrame().size(), 2u);
    EXPECT_EQ(Pick(5, 0).pickedNode, near);

    NiMatrix3 away;
    away.MakeZRotation(3.14159265f);
    camera->SetRotate(away);
    camera->Update(0.0f);
    EXPECT_EQ(DrawFrame().size(), 0u);
    camera->SetRotate(NiMatrix3::IDENTITY);
    camera->Update(0.0f);
    EXPECT_EQ(Pick(5, 0).pickedNode, nullptr);
    DrawFrame();
    EXPECT_EQ(Pick(5, 0).pickedNode, near);
}

// The pick ray is cast through the screen as it is now: after a resize the cursor's pixel is read on the new
// size, or the player would pick what lies under another point of the picture.
TEST_F(PickingTest, AfterAResizeTheCursorIsReadOnTheNewScreen)
{
    NiNodePtr centre = Square("centre", 10.0f, 5);
    // A square up and to the left of the centre, where pixel (320, 240) lies on a 1280 x 960 screen (the
    // camera's up is +y, its right +z).
    NiNodePtr corner = MakeNode("corner", 10.0f);
    corner->SetTranslate(0.0f, 5.0f, -5.0f);
    corner->Update(0.0f);
    RenderAddObjectMsg add;
    add.shaderType = 38;
    add.node = corner;
    add.renderEnvironment = 1;
    add.pickListType = 5;
    manager->iSendMessage(&add);
    ShaderObjectData::Get(corner)->SetCulledThisFrame(true);
    EXPECT_EQ(Pick(5, 0).pickedNode, centre);
    manager->OnScreenResize(1280, 960);
    EXPECT_EQ(Pick(5, 0).pickedNode, corner);
}

TEST_F(PickingTest, EachReplyModeAnswersWhereItShould)
{
    NiNodePtr node = Square("crate", 10.0f, 2, 77);
    player = 5;
    playerPosition = NiPoint3(10, 0, 4);

    // 1: the level gets the node, the caller's flag and the found flag.
    RenderRunPickerMsg toLevel;
    toLevel.pickListType = 24;
    toLevel.replyMode = 1;
    toLevel.levelFlag = true;
    manager->iSendMessage(&toLevel);
    ASSERT_EQ(levelPosts.posted.size(), 1u);
    const auto& level = static_cast<const QMMsg7011&>(*levelPosts.posted[0]);
    EXPECT_EQ(level.node, node);
    EXPECT_TRUE(level.add);
    EXPECT_TRUE(level.picked);
    EXPECT_EQ(levelPosts.priorities[0], 1.0f);

    // 2: the UI gets the node and the geometry that was hit.
    Pick(24, 2);
    ASSERT_EQ(uiPosts.posted.size(), 1u);
    const auto& hit = static_cast<const UIPickResult&>(*uiPosts.posted[0]);
    EXPECT_EQ(hit.picked, node);
    EXPECT_EQ(hit.hitObject, node->GetAt(0));
    EXPECT_TRUE(hit.hit);

    // 3 with fill: the owner, the distance from the player to the node and the hit record.
    RenderRunPickerMsg filled;
    filled.pickListType = 24;
    filled.replyMode = 3;
    filled.fill = true;
    manager->iSendMessage(&filled);
    EXPECT_EQ(filled.objectID, 77);
    EXPECT_EQ(filled.pickedNode, node);
    EXPECT_FLOAT_EQ(filled.distance, std::sqrt(100.0f + 16.0f));
    EXPECT_EQ(filled.pickRecord.GetAVObject(), node->GetAt(0));
    EXPECT_TRUE(picks.empty());

    // 3 without fill: the input interface is told the list, the owner and the distance; zeros for no hit.
    Pick(2, 3);
    Pick(4, 3);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].pickType, 2);
    EXPECT_EQ(picks[0].object, 77);
    EXPECT_FLOAT_EQ(picks[0].distance, std::sqrt(116.0f));
    EXPECT_EQ(picks[1].pickType, 0);
    EXPECT_EQ(picks[1].object, 0);
    EXPECT_EQ(picks[1].distance, 0.0f);

    // Other modes answer nothing.
    RenderRunPickerMsg other = Pick(24, 9);
    EXPECT_EQ(other.pickedNode, nullptr);
}

TEST_F(PickingTest, EachFilledReplyKeepsTheRecordOfItsOwnHit)
{
    NiNodePtr far = Square("far", 12.0f, 3, 78);
    NiNodePtr near = Square("near", 10.0f, 5, 77);
    RenderRunPickerMsg nearer;
    nearer.pickListType = 5;
    nearer.replyMode = 3;
    nearer.fill = true;
    manager->iSendMessage(&nearer);
    // A later pick of another list, as the hover makes one per list, leaves the first answer as it was.
    RenderRunPickerMsg farther;
    farther.pickListType = 3;
    farther.replyMode = 3;
    farther.fill = true;
    manager->iSendMessage(&farther);
    EXPECT_EQ(nearer.pickRecord.GetAVObject(), near->GetAt(0));
    EXPECT_EQ(farther.pickRecord.GetAVObject(), far->GetAt(0));
}

TEST_F(PickingTest, NoHitStillReplies)
{
    Pick(24, 2);
    ASSERT_EQ(uiPosts.posted.size(), 1u);
    const auto& result = static_cast<const UIPickResult&>(*uiPosts.posted[0]);
    EXPECT_EQ(result.picked, nullptr);
    EXPECT_FALSE(result.hit);
    Pick(24, 1);
    ASSERT_EQ(levelPosts.posted.size(), 1u);
    EXPECT_EQ(static_cast<const QMMsg7011&>(*levelPosts.posted[0]).node, nullptr);
    EXPECT_FALSE(static_cast<const QMMsg7011&>(*levelPosts.posted[0]).picked);
}

TEST_F(PickingTest, ANodeHeldOnlyByItsListIsLoggedAndStillTested)
{
    // Left in its list after the shader path and the visible set let it go.
    NiNodePtr node = Square("lonely", 10.0f, 6);
    manager->GetShaderManager().RemoveObject(node);
    manager->GetVisibilitySet()->RemoveRoot(node);
    NiNode* listed = node;
    node = nullptr;
    ASSERT_EQ(listed->GetRefCount(), 1u);
    KynLogCapture::Get().Clear();
    RenderRunPickerMsg pick = Pick(6, 0);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Orphaned Node in m_pickList! (lonely)", 4));
    ASSERT_NE(pick.pickedNode, nullptr);
    EXPECT_EQ(pick.pickedNode->GetName(), "lonely");
}
