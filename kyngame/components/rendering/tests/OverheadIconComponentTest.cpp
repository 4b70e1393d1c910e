/*
 * Runs the overhead icon component in a small world: an owner object and, as its child, an icon
 * object that carries the real component beside a probe. The tests build this world from config
 * values, run frames or send messages to the icon, and then read what the probe and the owner
 * recorded. The probe hands back the rotation and scale it was last given, so the component works
 * against the results of its own earlier messages. Camera answers have to be set before the frame
 * that asks for them.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyngame/components/rendering/KYNOverheadIconComponent.h"

#include "gamemessages/DoesForwardTargetClicking.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetObjectScale.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRequirementsForUse.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/ParentEnteredScope.h"
#include "gamemessages/ParentLeftScope.h"
#include "gamemessages/ParentRemoved.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetPickType.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TimedScaleFinished.h"
#include "kynutil/GFxValue.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
// An owner (10) that answers for itself and an icon object (20) over it whose probe plays its render
// component: it keeps the rotation, scale and visibility it is given and records what it is told.
class OverheadIconComponentTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kOwner = 10;
    static constexpr KYNOBJID kIcon = 20;

    // One SetPosition as it reached the probe. The flag is kept because the tests expect true for
    // the place straight above the owner and false for the side placement.
    struct Placed
    {
        NiPoint3 pos;
        bool bIgnoreDirtyFlags;
    };
    struct Turned
    {
        float w, x, y, z;
        bool bIgnoreDirtyFlags;
    };
    // The render state that the probe plays. The single values are answers a test may change
    // between frames, and the vectors keep what arrived, in order. The scale starts below 0.015,
    // where an icon is not pickable, so growing to 1 crosses that limit.
    struct Icon
    {
        NiQuaternion rotation;
        float scale = 0.0001f;
        int32_t shader = 18;
        bool offscreen = false;
        std::vector<Placed> positions;
        std::vector<Turned> rotations;
        std::vector<std::pair<bool, float>> visibility;
        std::vector<float> scales;
        std::vector<int32_t> pickTypes;
        bool updatable = false;
    };
    struct Owner
    {
        bool visible = true;
        NiPoint3 position{1.0f, 2.0f, 3.0f};
        bool pickable = true;
        int32_t pickType = 7;
        std::vector<std::pair<float, KYNOBJID>> finished;
    };

    // Builds the owner first, then the icon as its child, and returns the component under test.
    // The owner can already answer when the icon enters, the config is loaded before the component
    // starts, and the log is cleared last so that a test finds no entries from the setup.
    KYNOverheadIconComponent& Make(const KynNameValue& configData)
    {
        static const GetVisible visible;
        static const GetPosition position;
        static const GetPickType pick;
        static const GetRequirementsForUse requirements;
        static const TimedScaleFinished finished;
        Enter(kOwner, "owner", {&visible, &position, &pick, &requirements, &finished});
        components[kOwner]->onHandle = [this](TestComponent&, GameMessageBase& message)
        { return AnswerAsOwner(message); };

        auto object = GameObjWorldTest::Make(kIcon, kOwner);
        TestComponent& probe = AddComponent(*object, "icon");
        static const GetRotation getRotation;
        static const SetRotation setRotation;
        static const GetObjectScale getScale;
        static const SetObjectScale setScale;
        static const GetShaderID shader;
        static const GetOffscreen offscreen;
        static const SetPosition setPosition;
        static const SetVisible setVisible;
        static const SetPickType setPick;
        static const SetUpdatable updatable;
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &getRotation, &setRotation, &getScale, &setScale, &shader, &offscreen, &setPosition,
                 &setVisible, &setPick, &updatable})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerAsIcon(message); };
        auto owned = std::make_unique<KYNOverheadIconComponent>(&table);
        // The object takes ownership further down. This reference stays good, because moving the
        // unique_ptr moves the pointer and not the component.
        KYNOverheadIconComponent& component = *owned;
        component.LoadConfigData(configData);
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        Enter(std::move(object), kOwner);
        log.Clear();
        return component;
    }

    bool AnswerAsOwner(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetVisible::kID:
            static_cast<GetVisible&>(message).visible = owner.visible;
            return true;
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = owner.position;
            return true;
        case GetPickType::kID:
            static_cast<GetPickType&>(message).bIsPickable = owner.pickable;
            static_cast<GetPickType&>(message).ePickType = owner.pickType;
            return true;
        case GetRequirementsForUse::kID:
            static_cast<GetRequirementsForUse&>(message).imagination = 6;
            static_cast<GetRequirementsForUse&>(message).bricks = 9;
            // The owner answers false while the test expects true from the icon, so the flag is
            // known not to be copied. Imagination and bricks are expected unchanged.
            static_cast<GetRequirementsForUse&>(message).bCanUse = false;
            return true;
        case TimedScaleFinished::kID:
            owner.finished.emplace_back(static_cast<TimedScaleFinished&>(message).finishedScale,
                                        static_cast<TimedScaleFinished&>(message).objIDScaled);
            return true;
        }
        return false;
    }

    bool AnswerAsIcon(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetRotation::kID:
        {
            auto& rotation = static_cast<GetRotation&>(message);
            rotation.w = icon.rotation.GetW();
            rotation.x = icon.rotation.GetX();
            rotation.y = icon.rotation.GetY();
            rotation.z = icon.rotation.GetZ();
            return true;
        }
        case SetRotation::kID:
        {
            const auto& rotation = static_cast<SetRotation&>(message);
            icon.rotations.push_back(
                {rotation.w, rotation.x, rotation.y, rotation.z, rotation.bIgnoreDirtyFlags});
            // Kept for the next GetRotation, so that a test can see whether a rotation the icon
            // already has is sent again.
            icon.rotation = NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
            return true;
        }
        case GetObjectScale::kID:
            static_cast<GetObjectScale&>(message).scale = icon.scale;
            return true;
        case SetObjectScale::kID:
            // The render component scales at once only what is not timed.
            if (static_cast<SetObjectScale&>(message).scalingTime <= 0.0f)
            {
                // A timed request changes nothing here, so growth over several frames shows up
                // only as the component's own untimed steps.
                icon.scale = static_cast<SetObjectScale&>(message).scale;
                icon.scales.push_back(icon.scale);
            }
            return true;
        case GetShaderID::kID:
            static_cast<GetShaderID&>(message).shaderID = icon.shader;
            return true;
        case GetOffscreen::kID:
            static_cast<GetOffscreen&>(message).isOffscreen = icon.offscreen;
            return true;
        case SetPosition::kID:
            icon.positions.push_back({static_cast<SetPosition&>(message).pos,
                                      static_cast<SetPosition&>(message).bIgnoreDirtyFlags});
            return true;
        case SetVisible::kID:
            icon.visibility.emplace_back(static_cast<SetVisible&>(message).visible,
                                         static_cast<SetVisible&>(message).fadeTime);
            return true;
        case SetPickType::kID:
            icon.pickTypes.push_back(static_cast<SetPickType&>(message).ePickType);
            return true;
        case SetUpdatable::kID:
            icon.updatable = static_cast<SetUpdatable&>(message).bUpdatable;
            return true;
        }
        return false;
    }

    void Scale(float scale, float time, KYNOBJID callback)
    {
        GameMsgWrapper<SetObjectScale> request(kIcon);
        request.msg.scale = scale;
        request.msg.scalingTime = time;
        request.msg.callbackIDForScalingFinished = callback;
        Send(request);
    }

    // Compares a sent quaternion with a rotation matrix. The matrix becomes a quaternion whose
    // sign is matched to the sent one through the dot product: for a sent q and a wanted -q the
    // product is -1, so the wanted one is negated before the components are compared.
    static void ExpectRotation(const Turned& sent, const NiMatrix3& expected)
    {
        NiQuaternion want;
        want.FromRotation(expected);
        // q and -q are the same rotation.
        const float sign =
            (want.GetW() * sent.w + want.GetX() * sent.x + want.GetY() * sent.y + want.GetZ() * sent.z) < 0.0f
                ? -1.0f
                : 1.0f;
        EXPECT_NEAR(sent.w, sign * want.GetW(), 1e-5f);
        EXPECT_NEAR(sent.x, sign * want.GetX(), 1e-5f);
        EXPECT_NEAR(sent.y, sign * want.GetY(), 1e-5f);
        EXPECT_NEAR(sent.z, sign * want.GetZ(), 1e-5f);
    }

    Icon icon;
    Owner owner;
};

// With both keys set alwaysRotates wins, so RotatesToFace is false and the camera is not asked for
// its transform in either frame. The two frames add up to 1.0, after which the icon has to stand
// at 1.1780972 about y, three eighths of pi or 67.5 degrees.
TEST_F(OverheadIconComponentTest, AnIconThatAlwaysRotatesOnlySpinsAndOneThatFacesTurnsToTheCamera)
{
    KynNameValue spinning;
    spinning.SetBool(u"rotateToFace", true);
    spinning.SetBool(u"alwaysRotates", true);
    KYNOverheadIconComponent& spinner = Make(spinning);
    EXPECT_FALSE(spinner.RotatesToFace());
    EXPECT_TRUE(icon.updatable);
    RunFrame(0.5f);
    RunFrame(0.5f);
    EXPECT_EQ(camera.Count(CameraGetTransformMsg::kID), 0u);
    ASSERT_EQ(icon.rotations.size(), 2u);
    ExpectRotation(icon.rotations[1], KYNOverheadIconComponent::RotationY(1.1780972f));
    EXPECT_TRUE(icon.rotations[1].bIgnoreDirtyFlags);
}

// The expected rotation is the camera's times a quarter turn about y. The order of the product
// matters: this view turns about z, and swapping the factors would give another rotation.
TEST_F(OverheadIconComponentTest, AFacingIconTakesTheCamerasRotationTurnedAQuarterAndSendsOnlyChanges)
{
    NiMatrix3 view;
    view.MakeZRotation(0.3f);
    // The view is captured by reference, so changing it later in the test changes what the camera
    // answers in the next frame.
    camera.Answer<CameraGetTransformMsg>(
        [&view](CameraGetTransformMsg& asked)
        {
            EXPECT_EQ(asked.cameraIndex, -1);
            asked.transform.m_Rotate = view;
            return true;
        });
    KynNameValue facing;
    facing.SetBool(u"rotateToFace", true);
    Make(facing);
    RunFrame(0.1f);
    ASSERT_EQ(icon.rotations.size(), 1u);
    ExpectRotation(icon.rotations[0], view * KYNOverheadIconComponent::RotationY(1.5707964f));
    RunFrame(0.1f);
    EXPECT_EQ(icon.rotations.size(), 1u);
    // Off screen it does not turn.
    view.MakeZRotation(0.6f);
    // The view has just turned from 0.3 to 0.6, which would bring a second rotation on screen. The
    // unchanged count is therefore due to the offscreen answer.
    icon.offscreen = true;
    RunFrame(0.1f);
    EXPECT_EQ(icon.rotations.size(), 1u);
}

TEST_F(OverheadIconComponentTest, TheIconStaysAboveOrBesideItsOwner)
{
    KynNameValue above;
    above.SetFloat(u"offset", 3.0f);
    Make(above);
    RunFrame(0.1f);
    ASSERT_EQ(icon.positions.size(), 1u);
    EXPECT_EQ(icon.positions[0].pos, NiPoint3(1.0f, 5.0f, 3.0f));
    EXPECT_TRUE(icon.positions[0].bIgnoreDirtyFlags);
    // Moves below about 0.0032 units are not followed.
    owner.position.x += 0.003f;
    RunFrame(0.1f);
    EXPECT_EQ(icon.positions.size(), 1u);
    // This step is smaller than the one before, yet the icon follows. The distance counts from the
    // last place sent, so 0.003 plus 0.001 makes 0.004 and passes the limit; a slowly moving owner
    // does not leave its icon behind.
    owner.position.x += 0.001f;
    RunFrame(0.1f);
    EXPECT_EQ(icon.positions.size(), 2u);
    // Hidden with its owner, at once.
    owner.visible = false;
    RunFrame(0.1f);
    EXPECT_EQ(icon.visibility.back(), std::make_pair(false, 0.0f));
    EXPECT_EQ(icon.positions.size(), 2u);
}

// The side placement is the owner's position, plus the offset on y, plus the secondary offset
// along the camera's right vector: (1, 2, 3) + (0, 3, 0) + 2 * (0, 0, -1) = (1, 5, 1).
TEST_F(OverheadIconComponentTest, ASideOffsetPlacesTheIconAlongTheCamerasSecondAxisEveryFrame)
{
    camera.Answer<CameraMsg3025>(
        [](CameraMsg3025& asked)
        {
            asked.right = NiPoint3(0.0f, 0.0f, -1.0f);
            return true;
        });
    KynNameValue beside;
    beside.SetFloat(u"offset", 3.0f);
    beside.SetFloat(u"offset_secondary", 2.0f);
    Make(beside);
    RunFrame(0.1f);
    RunFrame(0.1f);
    // Three positions from two frames: the first frame sends the move and the side placement, the
    // second only the side placement. That one is repeated although the owner stands still, so a
    // turning camera is followed too.
    ASSERT_EQ(icon.positions.size(), 3u);
    // The move itself goes to the owner's own place; the side placement follows it.
    EXPECT_EQ(icon.positions[0].pos, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(icon.positions[1].pos, NiPoint3(1.0f, 5.0f, 1.0f));
    EXPECT_FALSE(icon.positions[1].bIgnoreDirtyFlags);
    EXPECT_EQ(icon.positions[2].pos, NiPoint3(1.0f, 5.0f, 1.0f));
}

TEST_F(OverheadIconComponentTest, TimedScalingEndsOnTheTargetWithItsCallbackAndPickType)
{
    KynNameValue clickable;
    clickable.SetInt32(u"PickType", 4);
    KYNOverheadIconComponent& component = Make(clickable);
    Scale(1.0f, 0.2f, kOwner);
    EXPECT_TRUE(component.IsScaling());
    RunFrame(0.05f);
    // Growth is linear: 0.9999 over 0.2 is a rate of 4.9995, so a frame of 0.05 adds about 0.25
    // and ends near 0.2501.
    EXPECT_NEAR(icon.scale, 0.0001f + 0.9999f / 0.2f * 0.05f, 1e-5f);
    // Frames of 0.07 lead to about 0.600, 0.950 and then 1.300, which has to be cut to exactly 1.
    // The limit of five frames ends the loop even if the scaling does not.
    for (int frame = 0; frame < 5 && component.IsScaling(); ++frame)
    {
        RunFrame(0.07f);
    }
    EXPECT_FALSE(component.IsScaling());
    EXPECT_EQ(icon.scale, 1.0f);
    // The whole scaling brings one callback, not one for each step, and the configured pick type
    // is likewise set a single time.
    EXPECT_EQ(owner.finished, (std::vector<std::pair<float, KYNOBJID>>{{1.0f, kIcon}}));
    EXPECT_EQ(icon.pickTypes, std::vector<int32_t>{4});

    // Shrunk below 0.015: not pickable.
    Scale(0.0001f, 0.1f, kOwner);
    RunFrame(0.2f);
    EXPECT_EQ(icon.scale, 0.0001f);
    EXPECT_EQ(icon.pickTypes.back(), -1);

    // The scale it already has, or a brick icon: answered at once.
    Scale(0.0001f, 0.3f, kOwner);
    EXPECT_FALSE(component.IsScaling());
    // One callback from growing, one from shrinking and one from the request just made, which
    // needed no frame.
    EXPECT_EQ(owner.finished.size(), 3u);
    icon.shader = 5;
    Scale(2.0f, 0.3f, kOwner);
    EXPECT_FALSE(component.IsScaling());
    EXPECT_EQ(owner.finished.back(), std::make_pair(2.0f, kIcon));
}

TEST_F(OverheadIconComponentTest, ClicksPicksAndUseGoToTheOwner)
{
    KynNameValue forced;
    forced.SetBool(u"forceClickable", true);
    forced.SetInt32(u"PickType", 12);
    Make(forced);
    struct Case
    {
        bool pickable;
        float currentPriority;
        int32_t type;
        float priority;
    };
    // A pickable owner lends its own type 7. When it is not pickable, the icon, set to
    // forceClickable, answers with its configured 12. Both raise the priority from 0 to 0.1. In
    // the third case 0.5 is already higher, so type and priority stay at -1 and 0.5.
    const Case cases[] = {{true, 0.0f, 7, 0.1f}, {false, 0.0f, 12, 0.1f}, {true, 0.5f, -1, 0.5f}};
    for (const Case& c : cases)
    {
        owner.pickable = c.pickable;
        GameMsgWrapper<GetPriorityPickListType> pick(kIcon);
        pick.msg.fCurrentPickTypePriority = c.currentPriority;
        Send(pick);
        EXPECT_EQ(pick.msg.ePickType, c.type);
        EXPECT_EQ(pick.msg.fCurrentPickTypePriority, c.priority);
    }
    GameMsgWrapper<DoesForwardTargetClicking> forwards(kIcon);
    Send(forwards);
    EXPECT_TRUE(forwards.msg.bForwardsClick);
    EXPECT_EQ(forwards.msg.objIDForwardedToObj, kOwner);
    GameMsgWrapper<GetRequirementsForUse> use(kIcon);
    Send(use);
    EXPECT_EQ(use.msg.imagination, 6);
    EXPECT_EQ(use.msg.bricks, 9);
    EXPECT_TRUE(use.msg.bCanUse);
    GameMsgWrapper<HasComponentType> has(kIcon);
    has.msg.iComponent = 33;
    Send(has);
    EXPECT_TRUE(has.msg.bHasComponent);

    GFxValue root;
    root.SetObject();
    GameMsgWrapper<GetObjectReportInfo> report(kIcon);
    report.msg.info = &root;
    Send(report);
    const GFxValue* section = root.FindMember("Overhead Icon");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->FindMember("Component ID")->GetNumber(), 33);
    // No offset was configured, so 5 is the component's default.
    EXPECT_EQ(section->FindMember("Vertical Offset")->GetNumber(), 5.0);
    EXPECT_TRUE(section->FindMember("Is Clickable")->GetBool());
}

// With isClickable false the pick request keeps its type of -1. Reaching scale 1 sets a pick type
// in the timed scaling test but none here, although the icon is then well above the 0.015 limit.
TEST_F(OverheadIconComponentTest, AnIconThatIsNotClickableTakesNoPickRequests)
{
    KynNameValue plain;
    plain.SetBool(u"isClickable", false);
    Make(plain);
    GameMsgWrapper<GetPriorityPickListType> pick(kIcon);
    Send(pick);
    EXPECT_EQ(pick.msg.ePickType, -1);
    Scale(1.0f, 0.0f, kOwner);
    EXPECT_TRUE(icon.pickTypes.empty());
}

TEST_F(OverheadIconComponentTest, TheIconFollowsItsOwnersScopeAndGoesWithIt)
{
    KYNOverheadIconComponent& component = Make(KynNameValue());
    GameMsgWrapper<ParentLeftScope> left(kIcon);
    Send(left);
    EXPECT_FALSE(component.IsActive());
    EXPECT_EQ(icon.visibility.back(), std::make_pair(false, 0.1f));
    GameMsgWrapper<ParentEnteredScope> entered(kIcon);
    Send(entered);
    EXPECT_TRUE(component.IsActive());
    EXPECT_EQ(icon.visibility.back(), std::make_pair(true, 0.1f));
    GameMsgWrapper<ParentRemoved> removed(kIcon);
    Send(removed);
    EXPECT_FALSE(component.IsActive());
    // The shutdown is looked for after a frame has run. Only the event list is read from here on,
    // as the component may no longer exist.
    RunFrame(0.1f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "icon:shutdown"), 1);
}
} // namespace
