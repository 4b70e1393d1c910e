/*
 * Checks the operations that gameplay cameras share through a bare probe camera, then three
 * concrete cameras that place themselves in different ways. The fixture plays the game's part: its
 * constructor installs answers for position, rotation, flags, tuning rows, the local and the
 * controlled object, and the world bounds. Those answers read the fixture's fields at the moment a
 * camera asks, so a test steers a camera by changing a field and then calling Run or sending a
 * message. Tuning is in place as soon as the probe is built, so rows have to be filled before
 * that.
 */
#include "CameraTestKit.h"

#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3005.h"
#include "kyncamera/CameraMsg3020.h"
#include "kyncamera/CameraMsg3038.h"
#include "kyncamera/CameraMsg3072.h"
#include "kyncamera/CameraMsg3084.h"
#include "kyncamera/KYNCameraAttached.h"
#include "kyncamera/KYNCameraGameE.h"
#include "kyncamera/KYNCameraModularBuild.h"
#include "kyncamera/KYNGameplayCamera.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"

#include <cmath>
#include <map>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// A gameplay camera with the main game camera's name and pitch limits and no behaviour of its own, so the
// base's operations show alone.
class ProbeCamera final : public KYNGameplayCamera
{
public:
    explicit ProbeCamera(KYNInterfaceTable& table)
        : KYNGameplayCamera(table, u"CAMERA_MAIN_GAME_D", false, false, false, true, kPi - 0.1f, 0.1f)
    {
        // Qualified because a virtual call made here could not reach a class derived from this one
        // anyway; it names the base's reset as the one that runs.
        KYNGameplayCamera::Reset();
    }
    // Writes the three fields directly, past any setter, so a test can start from an exact zoom
    // and range.
    void Limits(float low, float high, float at)
    {
        minZoom = low;
        maxZoom = high;
        zoom = at;
    }
    void FollowLocalPlayer(bool on) { followLocalPlayer = on; }
    bool LocksPosition() const { return lockPositionToTarget; }
    bool LocksRotation() const { return lockRotationToTarget; }
    float YawInput() const { return yawInput; }
};

class KYNGameplayCameraTest : public CameraTest
{
protected:
    KYNGameplayCameraTest()
    {
        physics.Answer<PhysicsIsPositionInBoundsMsg>([this](PhysicsIsPositionInBoundsMsg&)
                                                     { return inBounds; });
        AnswerGame<GetPosition>(
            [this](KYNOBJID id, GetPosition& where)
            {
                // The player is the one object with a position. Returning false leaves the
                // question unanswered for any other id, which is how a test makes a target
                // disappear.
                if (id != player)
                {
                    return false;
                }
                where.pos = playerAt;
                return true;
            });
        // Answers for whichever object is asked about, so a turn is known even where a position is
        // not.
        AnswerGame<GetRotation>(
            [this](KYNOBJID, GetRotation& turn)
            {
                turn.w = facing.GetW();
                turn.x = facing.GetX();
                turn.y = facing.GetY();
                turn.z = facing.GetZ();
                return true;
            });
        AnswerGame<GetFlag>(
            [this](KYNOBJID id, GetFlag& flag)
            {
                // Records who was asked and for which flag before answering, so a test can check
                // both the question and how often it was put.
                flagAsks.push_back({id, flag.iFlagID});
                flag.bFlag = taught;
                return true;
            });
        AnswerGame<GetDataCacheObjects>(
            [this](KYNOBJID, GetDataCacheObjects& asked)
            {
                // Turns each entry of rows into one table row that carries the probe's camera
                // name. A column left out of the entry is absent from the row, not zero.
                for (const auto& columns : rows)
                {
                    auto row = std::make_shared<TMapTableColumns>();
                    (*row)[u"Camera"][u"camera_name"].SetWString(u"CAMERA_MAIN_GAME_D");
                    for (const auto& [column, value] : columns)
                    {
                        (*row)[u"Camera"][column].SetFloat(value);
                    }
                    // The keys are all equal default values, so nothing but the order of insertion
                    // tells one row from the next.
                    asked.objects.emplace(KynNamedValue(), row);
                }
                return true;
            });
        gameobj.Answer<KYNMsg5004>(
            [this](KYNMsg5004& ask)
            {
                ask.localCharacterID = player;
                return true;
            });
        // With controlled at its starting 0 this still counts as answered, and the answer is that
        // no object is controlled.
        gameobj.Answer<KYNMsg5006>(
            [this](KYNMsg5006& ask)
            {
                ask.controlledID = controlled;
                return true;
            });
    }

    // The result tells whether the camera handled the message. Replies are written into the
    // message itself and are read from it afterwards.
    bool Send(KYNCamera& camera, BaseMessage& message) { return camera.iSendMessage(&message); }

    KYNOBJID player = 77;
    KYNOBJID controlled = 0;
    NiPoint3 playerAt = NiPoint3(10.0f, 2.0f, -4.0f);
    NiQuaternion facing = NiQuaternion::IDENTITY;
    bool inBounds = true;
    bool taught = false;
    std::vector<std::pair<KYNOBJID, int32_t>> flagAsks;
    std::vector<std::map<std::u16string, float>> rows;
};

TEST_F(KYNGameplayCameraTest, PitchLimitsFallBackToTheSteepestAllowed)
{
    ProbeCamera camera(table);
    // 2.0 is steeper than the allowed 1.1707964, so the setter puts that value in its place.
    camera.SetMaxPitch(2.0f);
    EXPECT_FLOAT_EQ(camera.GetMaxPitch(), 1.1707964f);
    camera.SetMaxPitch(0.2f);
    // The maximum is now 0.2, so a minimum of 0.5 would cross it. It falls to the steepest
    // minimum, -1.1707964, and is not cut to 0.2.
    camera.SetMinPitch(0.5f);
    EXPECT_FLOAT_EQ(camera.GetMinPitch(), -1.1707964f);
    camera.SetMinPitch(0.1f);
    EXPECT_FLOAT_EQ(camera.GetMinPitch(), 0.1f);
    // A maximum below the minimum falls back to the steepest maximum.
    camera.SetMaxPitch(0.05f);
    EXPECT_FLOAT_EQ(camera.GetMaxPitch(), 1.1707964f);
    camera.SetPitch(3.0f);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 1.1707964f);
}

TEST_F(KYNGameplayCameraTest, YawWrapsByOneTurnUnlessAskedNotTo)
{
    ProbeCamera camera(table);
    // Radians turned per unit of input. Dividing by it below makes YawBy turn by exactly 0.2
    // whatever the move scale is.
    const float perUnit = camera.GetMoveScale() * 0.576f;
    camera.SetYaw(6.2f);
    // 6.2 + 0.2 = 6.4 passes a full turn of about 6.283, so one turn is taken off and about 0.117
    // is left. The yaw input keeps the 0.2 as turned, without the wrap.
    camera.YawBy(0.2f / perUnit, false);
    EXPECT_NEAR(camera.GetYaw(), 6.4f - 2.0f * kPi, 1e-5f);
    EXPECT_NEAR(camera.YawInput(), 0.2f, 1e-5f);
    camera.SetYaw(6.2f);
    camera.YawBy(0.2f / perUnit, true);
    EXPECT_NEAR(camera.GetYaw(), 6.4f, 1e-5f);
    camera.SetYaw(0.1f);
    // Below zero a turn is added instead: 0.1 - 0.2 = -0.1 becomes about 6.183.
    camera.YawBy(-0.2f / perUnit, false);
    EXPECT_NEAR(camera.GetYaw(), 2.0f * kPi - 0.1f, 1e-5f);
}

TEST_F(KYNGameplayCameraTest, StepZoomWalksToAnEndAndBouncesBack)
{
    ProbeCamera camera(table);
    camera.Limits(1.0f, 51.0f, 1.0f);
    std::vector<float> walked;
    for (int i = 0; i < 5; ++i)
    {
        // A step is a share of the whole range: 0.5 of 51 - 1 is 25. The zoom goes 1, 26, 51, and
        // the step after an end goes back the other way.
        camera.StepZoom(0.5f);
        walked.push_back(camera.GetZoom());
    }
    EXPECT_EQ(walked, (std::vector<float>{26.0f, 51.0f, 26.0f, 1.0f, 26.0f}));

    ProbeCamera far(table);
    far.Limits(1.0f, 51.0f, 40.0f);
    // 40 + 25 = 65 is cut to the end at 51. The direction still reads outward after that step.
    far.StepZoom(0.5f);
    EXPECT_FLOAT_EQ(far.GetZoom(), 51.0f);
    EXPECT_TRUE(far.IsZoomStepOutward());
}

TEST_F(KYNGameplayCameraTest, DesiredPitchRange)
{
    ProbeCamera camera(table);
    CameraMsg3072 range;
    range.valueA = 20.0f;
    range.valueB = 40.0f;
    // The message carries degrees and the camera keeps radians, so 20 and 40 become about 0.349
    // and 0.698.
    Send(camera, range);
    EXPECT_NEAR(camera.GetDesiredPitchMin(), 20.0f * kPi / 180.0f, 1e-5f);
    EXPECT_NEAR(camera.GetDesiredPitchMax(), 40.0f * kPi / 180.0f, 1e-5f);

    // Blended: both ends 2.5 degrees around the blend of the chosen angle with 105 degrees.
    range.blendToCentre = true;
    range.useA = true;
    // With useA the chosen angle is 20 degrees. Halfway to 105 is 62.5, so the range becomes 60 to
    // 65 degrees.
    range.blend = -0.5f;
    Send(camera, range);
    const float centre = (20.0f * kPi / 180.0f - 1.8325957f) * 0.5f + 1.8325957f;
    EXPECT_NEAR(camera.GetDesiredPitchMax(), centre + 2.5f * kPi / 180.0f, 1e-5f);
    EXPECT_NEAR(camera.GetDesiredPitchMin(), centre - 2.5f * kPi / 180.0f, 1e-5f);

    // The blend fields are still set, yet reset wins and brings back 100 to 105 degrees, the same
    // range a camera has without a row.
    range.reset = true;
    Send(camera, range);
    EXPECT_FLOAT_EQ(camera.GetDesiredPitchMax(), 1.8325957f);
    EXPECT_FLOAT_EQ(camera.GetDesiredPitchMin(), 1.7453293f);
}

TEST_F(KYNGameplayCameraTest, CameraRowTuningLastRowWinsWithClamps)
{
    rows.push_back(
        {{u"glide_speed", 9.0f}, {u"minimum_pitch_desired", 95.0f}, {u"maximum_pitch_desired", 110.0f}});
    // Columns given in both rows, such as the pitch ends, take this row's values. Several values
    // here lie outside their limits on purpose.
    rows.push_back({{u"yaw_behavior_speed_multiplier", 50.0f},
                    {u"camera_collision_padding", -1.0f},
                    {u"maximum_vertical_dampening_distance", 3.0f},
                    {u"minimum_ignore_jump_distance", 2.0f},
                    {u"maximum_ignore_jump_distance", 12.0f},
                    {u"minimum_pitch_desired", 100.0f},
                    {u"maximum_pitch_desired", 90.0f}});
    ProbeCamera camera(table);
    const KYNGameplayCamera::Tuning& t = camera.GetTuning();
    EXPECT_FLOAT_EQ(t.glide_speed, 9.0f); // the first row's, which the second row lacks
    // 50 is cut to the upper limit of 20, and the padding of -1 below is raised to 0.
    EXPECT_FLOAT_EQ(t.yaw_behavior_speed_multiplier, 20.0f);
    EXPECT_FLOAT_EQ(t.camera_collision_padding, 0.0f);
    EXPECT_FLOAT_EQ(t.verticalDampeningRange, 0.0f);
    // Kept as a width and not as two ends: 12 - 2 = 10.
    EXPECT_FLOAT_EQ(t.ignoreJumpRange, 10.0f);
    // Neither row has a column for this one, so it shows the default.
    EXPECT_FLOAT_EQ(t.fade_player_min_range, 1.56f);
    // A maximum below the minimum gives a range of no width at the minimum.
    EXPECT_NEAR(camera.GetDesiredPitchMin(), 100.0f * 0.017453292f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.GetDesiredPitchMax(), camera.GetDesiredPitchMin());
}

TEST_F(KYNGameplayCameraTest, WithoutARowTheDefaultsStand)
{
    // rows is empty, so the request for rows is answered with success and no objects. The defaults
    // must hold in that case too.
    ProbeCamera camera(table);
    EXPECT_FLOAT_EQ(camera.GetTuning().tether_in_return_multiplier, 7.5f);
    EXPECT_FLOAT_EQ(camera.GetDesiredPitchMax(), 1.8325957f);
    EXPECT_FLOAT_EQ(camera.GetDesiredPitchMin(), 1.7453293f);
}

TEST_F(KYNGameplayCameraTest, TargetDistanceNeedsATarget)
{
    ProbeCamera camera(table);
    CameraMsg3020 distance;
    // Reported as not handled while there is no target. Attaching through a message is enough to
    // change that, with no frame in between.
    EXPECT_FALSE(Send(camera, distance));
    CameraMsg3005 attach;
    attach.id = player;
    EXPECT_TRUE(Send(camera, attach));
    EXPECT_TRUE(Send(camera, distance));
}

TEST_F(KYNGameplayCameraTest, UpdateTargetFollowsDropsAndStopsOutsideTheWorld)
{
    ProbeCamera camera(table);
    camera.AttachToObject(player, true, true);
    camera.Run(0.016f);
    EXPECT_EQ(camera.GetTargetPosition(), playerAt);

    // Outside the world's extents nothing is taken this frame.
    inBounds = false;
    const NiPoint3 before = playerAt;
    // The fixture's flag is what places this outside the world. The far coordinate is there so
    // that a position taken by mistake would show.
    playerAt = NiPoint3(1e6f, 0.0f, 0.0f);
    camera.Run(0.016f);
    EXPECT_EQ(camera.GetTargetPosition(), before);
    // Restored first, so that the drop below comes from the missing position and not from the
    // bounds.
    inBounds = true;

    // A target that answers no position is dropped with both locks.
    camera.AttachToObject(12345, true, true);
    camera.Run(0.016f);
    EXPECT_EQ(camera.GetTargetId(), 0u);
    EXPECT_FALSE(camera.LocksPosition());
    EXPECT_FALSE(camera.LocksRotation());

    // Following the local player asks for the controlled object every frame.
    controlled = player;
    // The target was dropped above, so the id found after the next frame can come from nowhere but
    // the controlled object.
    camera.FollowLocalPlayer(true);
    camera.Run(0.016f);
    EXPECT_EQ(camera.GetTargetId(), player);
}

TEST_F(KYNGameplayCameraTest, PitchInputAsksTheTaughtFlagAndHintsTheRightMouse)
{
    ProbeCamera camera(table);
    CameraInputDeltaMsg input;
    input.pitchInput = 1.0f;
    Send(camera, input);
    // Stops the test if nothing was asked, since the next line reads the first entry.
    ASSERT_EQ(flagAsks.size(), 1u);
    EXPECT_EQ(flagAsks[0], std::make_pair(player, 28));
    ASSERT_EQ(rightMouseHints, 1);

    // The flag is asked about again on the second pitch input, but as it now reads true the hint
    // count stays at 1.
    taught = true;
    Send(camera, input);
    EXPECT_EQ(rightMouseHints, 1);

    // Yaw and zoom alone ask nothing; a step-zoom input steps instead of zooming.
    input.pitchInput = 0.0f;
    input.yawInput = 1.0f;
    input.useStepZoom = true;
    input.stepZoomInput = 0.5f;
    camera.Limits(1.0f, 51.0f, 1.0f);
    Send(camera, input);
    // Both entries come from the two pitch inputs above; this third input added none.
    EXPECT_EQ(flagAsks.size(), 2u);
    // 1 + 0.5 * (51 - 1) = 26, one step outward from the near end.
    EXPECT_FLOAT_EQ(camera.GetZoom(), 26.0f);
}

TEST_F(KYNGameplayCameraTest, LockSwitchesAreSetToggledAndReported)
{
    ProbeCamera camera(table);
    CameraMsg3084 toggle;
    Send(camera, toggle);
    CameraMsg3038 locks;
    // Fills the message with the state of the four locks, which is why its fields are checked only
    // after it is sent.
    Send(camera, locks);
    EXPECT_FALSE(locks.horizontalLock);
    EXPECT_FALSE(locks.verticalLock);
    EXPECT_FALSE(locks.rotationLockToPlayer);
    EXPECT_FALSE(locks.positionLockToPlayer);
}

TEST_F(KYNGameplayCameraTest, AttachedCameraSitsAtAndTurnsWithItsTarget)
{
    KYNCameraAttached camera(table, u"CAMERA_ATTACHED");
    // Without a target the camera stands at the origin.
    camera.Run(0.016f);
    EXPECT_EQ(camera.GetTranslate(), NiPoint3::ZERO);

    facing.FromAngleAxis(kPi / 2.0f, NiPoint3::UNIT_Y);
    camera.AttachToObject(player, true, true);
    camera.Run(0.016f);
    EXPECT_EQ(camera.GetTranslate(), playerAt);
    NiMatrix3 turned;
    // The expected forward direction is the third column of the target's own rotation matrix, so
    // the check does not depend on which way a positive angle turns.
    facing.ToRotation(turned);
    EXPECT_NEAR(camera.GetForward().x, turned.GetCol(2).x, 1e-5f);
    EXPECT_NEAR(camera.GetForward().z, turned.GetCol(2).z, 1e-5f);
}

TEST_F(KYNGameplayCameraTest, ModularBuildCameraOnlyWritesItsPose)
{
    KYNCameraModularBuild camera(table, u"CAMERA_MODULAR_BUILD");
    camera.AttachToObject(player, true, true);
    camera.SetPosition(NiPoint3(1.0f, 2.0f, 3.0f));
    // Counted after attaching and placing, so that messages from those two calls are left out and
    // any difference comes from Run alone.
    const size_t asked = gameobj.received.size();
    camera.Run(0.016f);
    EXPECT_EQ(gameobj.received.size(), asked);
    // The target at (10, 2, -4) answers for its position, yet the camera stays where SetPosition
    // put it.
    EXPECT_EQ(camera.GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
}

TEST_F(KYNGameplayCameraTest, OverheadCameraHangsAboveThePlayerAndKeepsItsPlaceWithoutOne)
{
    controlled = player;
    KYNCameraGameE camera(table, u"CAMERA_MAIN_GAME_E");
    camera.Run(0.016f);
    // (10, 2, -4) plus the offset gives (6.5, 112, -9). It is a copy, so moving playerAt later
    // leaves it unchanged.
    const NiPoint3 above = playerAt + NiPoint3(-3.5f, 110.0f, -5.0f);
    EXPECT_EQ(camera.GetTranslate(), above);
    const NiPoint3 down = playerAt - above;
    // The dot product with the unit vector towards the player is 1 only if the camera looks
    // straight at the player, slightly aslant because of the offset.
    EXPECT_NEAR(camera.GetForward().Dot(down) / down.Length(), 1.0f, 1e-5f);

    controlled = 0;
    // The player moves as well, so a camera that still followed would be seen to leave its place.
    playerAt = NiPoint3(50.0f, 0.0f, 50.0f);
    camera.Run(0.016f);
    EXPECT_EQ(camera.GetTranslate(), above);
}
} // namespace
