#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/rendering/KYNQMLightDirectionGadgetComponent.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynui/UILightDirectionChanged.h"

#include "gamemessages/SetRotation.h"
#include "platform/engine/NiQuaternion.h"

namespace
{
// A gadget object (5) whose probe records the rotation it is given; the level answers the light direction.
class LightDirectionGadgetTest : public GameObjWorldTest
{
protected:
    LightDirectionGadgetTest()
    {
        // The handler reads direction when the message arrives, so a test picks the light by
        // setting the member before it calls Gadget.
        level.Answer<LevelMsg7141>(
            [this](LevelMsg7141& light)
            {
                light.lightPosition = direction;
                return true;
            });
        level.Answer<LevelSetLightEnvDataMsg>(
            [this](LevelSetLightEnvDataMsg& set)
            {
                EXPECT_TRUE(set.hasLightPosition);
                EXPECT_FALSE(set.setAll || set.hasAmbient || set.hasLightColor || set.hasFogColor);
                written.push_back(set.lightPosition);
                return true;
            });
    }
    // The interface table holds a pointer to editorLevel, a member of this fixture, so the entry
    // is taken out before the member is destroyed.
    ~LightDirectionGadgetTest() override { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL); }

    KYNQMLightDirectionGadgetComponent& Gadget(KYNOBJID id, bool editor)
    {
        editorLevel.answer = editor;
        // Gadget runs several times in one test, so the entry of the round before is cleared
        // before editorLevel is registered again.
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
        auto object = Make(id);
        TestComponent& probe = AddComponent(*object, "probe");
        static const SetRotation turned;
        // The probe must be listening before StartComponent runs below, or the rotation sent at
        // the gadget's start would go unrecorded.
        probe.Listen(turned);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            const auto& turned = static_cast<SetRotation&>(message);
            rotations.emplace_back(turned.w, turned.x, turned.y, turned.z);
            return true;
        };
        auto owned = std::make_unique<KYNQMLightDirectionGadgetComponent>(-1, &table);
        // The reference is taken before the pointer is moved; from then on the object owns the
        // gadget, and the caller may use it while the world keeps that object.
        KYNQMLightDirectionGadgetComponent& gadget = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&gadget);
        Enter(std::move(object));
        return gadget;
    }

    RecordingInterface editorLevel{KYN_INTERFACE_LEVEL};
    NiPoint3 direction;
    std::vector<NiQuaternion> rotations;
    std::vector<NiPoint3> written;
};

TEST_F(LightDirectionGadgetTest, TheStartRotationFedBackGivesTheLightDirectionAgain)
{
    // The directions are mostly not unit length and include both ways along Y, and Z itself. The
    // first has length 1.5, so it comes back as about (0.667, -0.667, 0.333).
    const NiPoint3 cases[] = {
        {1.0f, -1.0f, 0.5f}, {0.3f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
    };
    KYNOBJID id = 5;
    for (const NiPoint3& light : cases)
    {
        direction = light;
        rotations.clear();
        written.clear();
        KYNQMLightDirectionGadgetComponent& gadget = Gadget(id++, true);
        ASSERT_EQ(rotations.size(), 1u);
        SetRotation back;
        back.w = rotations[0].GetW();
        back.x = rotations[0].GetX();
        back.y = rotations[0].GetY();
        back.z = rotations[0].GetZ();
        // Clears what the start may have sent, so that the check below counts the notice of this
        // one rotation only.
        ui.received.clear();
        EXPECT_TRUE(gadget.OnSetRotation(back));
        ASSERT_EQ(written.size(), 1u);
        const NiPoint3 unit = light / light.Length();
        EXPECT_NEAR(written[0].x, unit.x, 1e-5f);
        EXPECT_NEAR(written[0].y, unit.y, 1e-5f);
        EXPECT_NEAR(written[0].z, unit.z, 1e-5f);
        EXPECT_EQ(ui.received, std::vector<uint32_t>{UILightDirectionChanged::kID});
        // The start rotation is a rotation: its axes are unit and at right angles.
        const NiMatrix3 start = KYNQMLightDirectionGadgetComponent::RotationAlong(unit);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(start.GetCol(a).Length(), 1.0f, 1e-5f);
            EXPECT_NEAR(start.GetCol(a).Dot(start.GetCol((a + 1) % 3)), 0.0f, 1e-5f);
        }
        // Turning the gadget by hand writes its new +Z axis.
        GameMsgWrapper<SetRotation> turn(id - 1);
        // Gadget was called with id++, so id - 1 is the gadget of this round. With w alone set the
        // quaternion is the identity, and its +Z axis is (0, 0, 1).
        turn.msg.w = 1.0f;
        Send(turn);
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[1], NiPoint3(0.0f, 0.0f, 1.0f));
    }
    // A zero vector has no direction to turn to, so it gives the identity and not a division by
    // its length.
    EXPECT_EQ(KYNQMLightDirectionGadgetComponent::RotationAlong(NiPoint3(0.0f, 0.0f, 0.0f)),
              NiMatrix3::IDENTITY);
}

TEST_F(LightDirectionGadgetTest, WithTheEditorOffTheGadgetDoesNothing)
{
    direction = NiPoint3(1.0f, -1.0f, 0.0f);
    Gadget(9, false);
    EXPECT_TRUE(rotations.empty());
    // The gadget does not even ask for the light direction, so the check is made before it could
    // act on an answer.
    EXPECT_EQ(level.Count(LevelMsg7141::kID), 0u);
    GameMsgWrapper<SetRotation> turn(9);
    turn.msg.w = 1.0f;
    Send(turn);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(ui.received.empty());
}
} // namespace
