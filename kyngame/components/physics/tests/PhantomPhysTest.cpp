/*
 * Drives a phantom volume through the messages and replicated streams it reacts to, and compares
 * what it sends as lines of text. A case joins a volume, adds occupants, lets them enter or leave
 * and then reads two records: sent for the occupants, cameraLines for the camera. Effects reach
 * the volume through Unserialize; forces and directional camera changes need a further call that
 * stands for a frame. The handlers read positions, failedIDs and forward when a message arrives,
 * so a case must set these before the step that asks for them. Cases that loop over rows delete
 * the objects between rows, because ids are used again.
 */
#include "ReportTree.h"
#include "SimplePhysWorld.h"

#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3032.h"
#include "kyncamera/CameraMsg3072.h"
#include "kyncamera/CameraMsg3078.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/physics/KYNPhantomPhysComponent.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynphysics/PePhantomBase.h"

#include "gamemessages/ApplyExternalForce.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/OverrideFriction.h"
#include "gamemessages/PlayerReachedRespawnCheckpoint.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/SetGravityScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
const GetPosition kGetPosition;
const ApplyExternalForce kApplyExternalForce;
const SetGravityScale kSetGravityScale;
const OverrideFriction kOverrideFriction;
const CheckAllPreconditions kCheckAllPreconditions;
const NotifyClientFailedPrecondition kNotifyClientFailedPrecondition;
const PlayerReachedRespawnCheckpoint kPlayerReachedRespawnCheckpoint;
const GetPlayerForward kGetPlayerForward;

constexpr KYNOBJID kVolume = 900;

// A volume at the origin (row 15, a sphere) and objects that answer where they are, whether they pass the
// preconditions and whether they are characters, and note what they are sent.
class PhantomPhysTest : public SimplePhysWorld
{
protected:
    // Gives its volume the id that Enters and Leaves send to, so a case that needs a second volume
    // joins it by hand under another id, as 903 is.
    KYNPhantomPhysComponent& Volume(const KynNameValue& config = {}, bool primary = true)
    {
        return Join<KYNPhantomPhysComponent>(kVolume, config,
                                             [&]
                                             {
                                                 return std::make_unique<KYNPhantomPhysComponent>(
                                                     15, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f,
                                                     1.0f, u"", primary, &table);
                                             });
    }

    // Whether the checks pass is fixed per occupant when it is made, while its position and the
    // failed ids are looked up at the time of the message.
    void Occupant(KYNOBJID id, const NiPoint3& at, bool passes = true, bool character = false)
    {
        positions[id] = at;
        KYNGameObject* object =
            Enter(id, "occupant",
                  {&kGetPosition, &kApplyExternalForce, &kSetGravityScale, &kOverrideFriction,
                   &kCheckAllPreconditions, &kNotifyClientFailedPrecondition,
                   &kPlayerReachedRespawnCheckpoint, &kGetPlayerForward});
        // The object answers whether it is a character itself.
        object->SetIsCharacter(character);
        // Returns true for messages the switch does not know as well, so the sender sees them as
        // handled.
        components[id]->onHandle = [this, id, passes](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case GetPosition::kID:
                static_cast<GetPosition&>(message).pos = positions[id];
                break;
            case ApplyExternalForce::kID:
                sent.push_back(Line(id, "force", static_cast<ApplyExternalForce&>(message).niForce));
                break;
            case SetGravityScale::kID:
                sent.push_back(std::to_string(id) + " gravity " +
                               Number(static_cast<SetGravityScale&>(message).scale));
                break;
            case OverrideFriction::kID:
            {
                const auto& friction = static_cast<OverrideFriction&>(message);
                sent.push_back(std::to_string(id) + " friction " +
                               (friction.bEnableOverride ? "on " : "off ") + Number(friction.fFriction));
                break;
            }
            case CheckAllPreconditions::kID:
            {
                auto& check = static_cast<CheckAllPreconditions&>(message);
                check.bPass = passes;
                // Copied even when the check passes or the list is empty; with an empty list the
                // volume has no id to put into its notice.
                check.iFailedPreconditionIDs = failedIDs;
                break;
            }
            case NotifyClientFailedPrecondition::kID:
                sent.push_back(
                    std::to_string(id) + " failed " +
                    std::to_string(static_cast<NotifyClientFailedPrecondition&>(message).PreconditionID));
                break;
            case PlayerReachedRespawnCheckpoint::kID:
                sent.push_back(
                    Line(id, "checkpoint", static_cast<PlayerReachedRespawnCheckpoint&>(message).pos));
                break;
            case GetPlayerForward::kID:
                // One direction shared by the occupants, so a case sets it for the player it is
                // about to test.
                static_cast<GetPlayerForward&>(message).fwd = forward;
                break;
            default:
                break;
            }
            return true;
        };
    }

    // The entering object is named both as the object and as the sender. The result says whether
    // the message was handled, not whether the occupant was new: a repeated entry returns true as
    // well.
    bool Enters(KYNOBJID id)
    {
        GameMsgWrapper<CollisionPhantom> entered(kVolume);
        entered.msg.objectID = id;
        entered.msg.senderID = id;
        return Send(entered);
    }

    bool Leaves(KYNOBJID id)
    {
        GameMsgWrapper<OffCollisionPhantom> left(kVolume);
        left.msg.objectID = id;
        left.msg.senderID = id;
        return Send(left);
    }

    // The replicated effect block after an absent transform.
    static void WriteEffect(BitStream& stream, int32_t type, float amount, bool distance, float minimum,
                            float maximum, bool direction, const NiPoint3& push = NiPoint3(0.0f, 0.0f, 0.0f))
    {
        // The three leading bits are: no transform, effect block present, effect active. The
        // stream carries no field names, so the order of the writes must match the order in which
        // the volume reads.
        stream.Write(false);
        stream.Write(true);
        stream.Write(true);
        stream.Write(type);
        stream.Write(amount);
        stream.Write(distance);
        // The two distances follow only a set flag. Writing them after a false one would shift the
        // fields behind them, and the push direction would be read from the wrong bits.
        if (distance)
        {
            stream.Write(minimum);
            stream.Write(maximum);
        }
        stream.Write(direction);
        if (direction)
        {
            stream.Write(push.x);
            stream.Write(push.y);
            stream.Write(push.z);
        }
    }

    static std::string Number(float value)
    {
        char text[32];
        // %g drops trailing zeros and keeps six digits, so 0.2f prints as 0.2 and 10 as 10.
        // Negative zero prints as -0, so a force with such a component would not match an expected
        // 0.
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    static std::string Line(KYNOBJID id, const char* what, const NiPoint3& v)
    {
        return std::to_string(id) + " " + what + " " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z);
    }

    void AnswerCamera(const NiPoint3& view)
    {
        camera.Answer<CameraMsg3032>(
            [](CameraMsg3032& asked)
            {
                // The camera index answered here is the 2 at the start of the expected camera
                // lines, which shows that the volume passes on the index it was given.
                asked.index = 2;
                return true;
            });
        camera.Answer<CameraMsg3025>(
            [view](CameraMsg3025& asked)
            {
                asked.forward = view;
                return true;
            });
        camera.Answer<CameraMsg3072>(
            [this](CameraMsg3072& limits)
            {
                // Flags add a word only when set, so an expected line without "reset" or
                // "directional" also checks that the flag was off.
                cameraLines.push_back(
                    std::to_string(limits.cameraIndex) + " min " + Number(limits.valueA) + " max " +
                    Number(limits.valueB) + " blend " + Number(limits.blend) + (limits.useA ? " up" : "") +
                    (limits.blendToCentre ? " directional" : "") + (limits.reset ? " reset" : ""));
                return true;
            });
        camera.Answer<CameraMsg3078>(
            [this](CameraMsg3078& yaw)
            {
                cameraLines.push_back(std::to_string(yaw.cameraIndex) + " yaw " + Number(yaw.factor));
                return true;
            });
    }

    // Camera behaviour follows the character named here, so a case sets it before that character
    // enters.
    void SetLocalPlayer(KYNOBJID id)
    {
        iface.answers[KYNMsg5004::kID] = [id](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = id;
            return true;
        };
    }

    std::map<KYNOBJID, NiPoint3> positions;
    std::vector<std::string> sent;
    std::vector<std::string> cameraLines;
    // Empty at first, which stands for a failed check that names no precondition.
    std::list<int32_t> failedIDs;
    NiPoint3 forward = NiPoint3(0.0f, 0.0f, 1.0f);
};

TEST_F(PhantomPhysTest, SizesAndShapesAreClampedAndTheConfigurationWins)
{
    KynNameValue config;
    config.SetFloat(u"objHeight", 0.4f);
    config.SetFloat(u"objRadius", 1250.0f);
    KYNPhantomPhysComponent& volume = Volume(config);
    // The configured height of 0.4 is too small and comes back as 2, whereas the radius of 1250 is
    // taken as it is.
    EXPECT_EQ(volume.GetHeight(), 2.0f);
    EXPECT_EQ(volume.GetRadius(), 1250.0f);
    // No shapeType is configured, so the type comes from what the volume was built with. It is
    // built from its sizes, which is why no file is requested.
    EXPECT_EQ(volume.GetShapeType(), 3);
    EXPECT_NE(volume.GetPhantom(), nullptr);
    EXPECT_TRUE(requests.empty());
}

// A box volume reaches its radius from the centre in every axis, as its report and bounds say.
TEST_F(PhantomPhysTest, ABoxVolumesHalfExtentIsItsRadius)
{
    KynNameValue config;
    config.SetInt32(u"shapeType", 1);
    config.SetFloat(u"objRadius", 2.0f);
    KYNPhantomPhysComponent& volume = Volume(config);
    ASSERT_NE(volume.GetPhantom(), nullptr);
    // The first three values are the upper corner and the last three the lower one. A radius of 2
    // plus the skin of 0.05 gives 2.05 on each side; were the radius taken as the full width, 1.05
    // would come out.
    float corners[6];
    volume.GetPhantom()->GetBoundingCorners(corners);
    // The kit's boxes carry a convex skin of 0.05 beyond their extents.
    const float expected[6] = {2.05f, 2.05f, 2.05f, -2.05f, -2.05f, -2.05f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(corners[i], expected[i], 1e-4f) << "corner value " << i;
}

TEST_F(PhantomPhysTest, AFileVolumeIsRequestedAsKindSeventeenAndNoPhysicsGivesNone)
{
    KynNameValue file;
    file.SetInt32(u"shapeType", 6);
    auto& noAsset = Join<KYNPhantomPhysComponent>(901, file,
                                                  [&]
                                                  {
                                                      return std::make_unique<KYNPhantomPhysComponent>(
                                                          11, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f,
                                                          0.0f, 1.0f, u"NO_PHYSICS", true, &table);
                                                  });
    // The shape type reads 0 although 6 was configured. The name came in as the constructor's
    // asset and is requested like a file name, with "physics/" put in front.
    EXPECT_EQ(noAsset.GetShapeType(), 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "physics/NO_PHYSICS");
    EXPECT_EQ(requests[0].resourceKind, 17);
    KynNameValue none;
    // Here the marker stands in the configuration while the constructor names door.hkx. No request
    // may follow, so the configured name wins over the constructor's.
    none.SetWString(u"hkx_name", u"NO_PHYSICS");
    none.SetInt32(u"shapeType", 0);
    // Drops the request of the first volume, so that the check for emptiness speaks of the second
    // one alone.
    requests.clear();
    Join<KYNPhantomPhysComponent>(902, none,
                                  [&]
                                  {
                                      return std::make_unique<KYNPhantomPhysComponent>(
                                          11, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                          u"door.hkx", true, &table);
                                  });
    EXPECT_TRUE(requests.empty());
}

TEST_F(PhantomPhysTest, OccupantsAreHeldOnceAndUnknownLeavesAreIgnored)
{
    KYNPhantomPhysComponent& volume = Volume();
    Occupant(10, NiPoint3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Enters(10));
    ASSERT_TRUE(Enters(10));
    EXPECT_EQ(volume.GetOccupants(), (std::set<KYNOBJID>{10}));
    // Object 11 never entered: the message still counts as handled, and the occupant already
    // inside must stay.
    ASSERT_TRUE(Leaves(11));
    EXPECT_EQ(volume.GetOccupants().size(), 1u);
    ASSERT_TRUE(Leaves(10));
    EXPECT_TRUE(volume.GetOccupants().empty());
}

TEST_F(PhantomPhysTest, AFailedCheckStillCountsAndStartsTheCameraButSendsNoCheckpoint)
{
    // One volume carries three duties, so the case can show which of them a failed check stops:
    // the checkpoint is withheld, while the occupant list and the camera go on.
    KynNameValue config;
    config.SetBool(u"respawnVol", true);
    config.SetWString(u"CheckPrecondition", u"12;14");
    config.SetBool(u"camBehaviorPitch", true);
    config.SetFloat(u"camPitchAngleDown", 30.0f);
    config.SetFloat(u"camPitchAngleUp", 10.0f);
    KYNPhantomPhysComponent& volume = Volume(config);
    AnswerCamera(NiPoint3(0.0f, 0.0f, 1.0f));
    SetLocalPlayer(20);
    Occupant(20, NiPoint3(0.0f, 0.0f, 0.0f), false, true);
    // No failed id listed: the notice keeps its default.
    ASSERT_TRUE(Enters(20));
    // Changed between the two entries, because the list is read when the check is asked. Object 20
    // met an empty list and reports 0; object 21 reports 14, the first entry, not the lowest.
    failedIDs = {14, 12};
    Occupant(21, NiPoint3(0.0f, 0.0f, 0.0f), false, true);
    ASSERT_TRUE(Enters(21));
    Occupant(22, NiPoint3(0.0f, 0.0f, 0.0f), true, true);
    ASSERT_TRUE(Enters(22));
    // Passes the check but is no character, so it joins the occupants without getting a
    // checkpoint.
    Occupant(23, NiPoint3(0.0f, 0.0f, 0.0f), true, false);
    ASSERT_TRUE(Enters(23));
    EXPECT_EQ(volume.GetOccupants(), (std::set<KYNOBJID>{20, 21, 22, 23}));
    EXPECT_EQ(sent, (std::vector<std::string>{"20 failed 0", "21 failed 14", "22 checkpoint 0 0 0"}));
    // The angle up becomes the minimum and the angle down the maximum. One line for four entries
    // shows that only the local player, 20, starts the camera, even though its check failed.
    EXPECT_EQ(cameraLines, (std::vector<std::string>{"2 min 10 max 30 blend 0"}));
    ASSERT_TRUE(Leaves(20));
    EXPECT_EQ(cameraLines.back(), "2 min 0 max 0 blend 0 reset");
    ASSERT_TRUE(Leaves(22));
    // Still two lines: the leaving of 22, who is not the local player, must not reset the camera
    // again.
    EXPECT_EQ(cameraLines.size(), 2u);
}

TEST_F(PhantomPhysTest, TheForceEffectsSendOncePerOccupantAsATable)
{
    struct Case
    {
        const char* name;
        int32_t type;
        float amount;
        bool distance;
        NiPoint3 direction;
        NiPoint3 at;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"attract halfway",
         1,
         4.0f,
         true,
         NiPoint3(0, 0, 0),
         NiPoint3(5.5f, 0.0f, 0.0f),
         {"30 force -2 0 0"}},
        {"attract inside the minimum", 1, 4.0f, true, NiPoint3(0, 0, 0), NiPoint3(0.8f, 0.0f, 0.0f), {}},
        {"repulse far", 2, 3.0f, false, NiPoint3(0, 0, 0), NiPoint3(0.0f, 50.0f, 0.0f), {"30 force 0 3 0"}},
        {"repulse too near", 2, 3.0f, false, NiPoint3(0, 0, 0), NiPoint3(0.05f, 0.0f, 0.0f), {}},
        {"push", 0, 99.0f, false, NiPoint3(0, 10, 0), NiPoint3(3.0f, 0.0f, 0.0f), {"30 force 0 10 0"}},
    };
    // For the first row, 5.5 lies midway between the distances 1 and 10, so the factor is (10 -
    // 5.5) / 9 = 0.5 and the pull is 4 * 0.5 = 2 towards the origin. The repulsion without
    // distances keeps its full 3 at 50 away, and the push sends its direction unchanged, ignoring
    // the amount of 99.
    for (const Case& c : cases)
    {
        KYNPhantomPhysComponent& volume = Volume();
        Occupant(30, c.at);
        // The occupant enters before the effect arrives, so the force must come from the
        // processing step and cannot depend on an entry under a running effect.
        ASSERT_TRUE(Enters(30));
        BitStream stream;
        WriteEffect(stream, c.type, c.amount, c.distance, 1.0f, 10.0f, true, c.direction);
        volume.Unserialize(stream, false);
        ASSERT_TRUE(volume.IsEffectActive()) << c.name;
        sent.clear();
        // A single step. The expected forces are not multiplied by the step length: the repulsion
        // of 3 arrives as 3.
        volume.ProcessPhysicsEffects(1.0f / 60.0f);
        EXPECT_EQ(sent, c.expected) << c.name;
        // The next row uses the ids 900 and 30 again, so both the objects and the entries for
        // their components must be gone first.
        DeleteAllObjects();
        components.clear();
    }
}

TEST_F(PhantomPhysTest, GravityAndFrictionActOnEntryAndExitInAscendingOrder)
{
    KYNPhantomPhysComponent& volume = Volume();
    BitStream gravity;
    // Type 3 acts without a processing step: entry sends the scale 0.2, and leaving sends 1, the
    // normal scale.
    WriteEffect(gravity, 3, 0.2f, false, 0.0f, 0.0f, false);
    volume.Unserialize(gravity, false);
    Occupant(41, NiPoint3(0, 0, 0));
    Occupant(40, NiPoint3(0, 0, 0));
    ASSERT_TRUE(Enters(41));
    ASSERT_TRUE(Leaves(41));
    EXPECT_EQ(sent, (std::vector<std::string>{"41 gravity 0.2", "41 gravity 1"}));

    sent.clear();
    BitStream friction;
    WriteEffect(friction, 4, 0.3f, false, 0.0f, 0.0f, false);
    volume.Unserialize(friction, false);
    // Entered as 41 and then 40, against their numeric order. The switch-off lines come as 40 and
    // then 41, which shows that the volume goes through its occupants by id and not by arrival.
    ASSERT_TRUE(Enters(41));
    ASSERT_TRUE(Enters(40));
    BitStream off;
    // No transform, an effect block, not active. The block ends there, without a type or an
    // amount.
    off.Write(false);
    off.Write(true);
    off.Write(false);
    volume.Unserialize(off, false);
    EXPECT_FALSE(volume.IsEffectActive());
    EXPECT_EQ(sent, (std::vector<std::string>{"41 friction on 0.3", "40 friction on 0.3", "40 friction off 0",
                                              "41 friction off 0"}));
}

TEST_F(PhantomPhysTest, TheReplicasEffectRulesAndTheFalloffAtEqualDistances)
{
    KYNPhantomPhysComponent& volume = Volume();
    BitStream on;
    // The minimum of 4 lies above the maximum of 2, so it is not kept: it reads back as 1 while
    // the maximum stays 2.
    WriteEffect(on, 1, 2.0f, true, 4.0f, 2.0f, false);
    volume.Unserialize(on, false);
    EXPECT_EQ(volume.GetMinDistance(), 1.0f);
    EXPECT_EQ(volume.GetMaxDistance(), 2.0f);
    // An absent effect block keeps the running effect.
    BitStream nothing;
    // Both blocks are absent here, unlike the switch-off stream, whose effect block is present and
    // says inactive.
    nothing.Write(false);
    nothing.Write(false);
    volume.Unserialize(nothing, false);
    EXPECT_TRUE(volume.IsEffectActive());
    // Type -1 cannot be switched on.
    KYNPhantomPhysComponent& other = Join<KYNPhantomPhysComponent>(
        903, {},
        [&]
        {
            return std::make_unique<KYNPhantomPhysComponent>(15, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f,
                                                             0.0f, 1.0f, u"", true, &table);
        });
    other.SetEffectActive(true);
    EXPECT_FALSE(other.IsEffectActive());

    BitStream equal;
    // With equal distances the span is zero, so a plain linear falloff would divide zero by zero
    // at 0.5. The factor is a step instead: 1 up to and including 0.5, and 0 beyond it.
    WriteEffect(equal, 1, 2.0f, true, 0.5f, 0.5f, false);
    volume.Unserialize(equal, false);
    EXPECT_EQ(volume.DistanceFactor(0.2f), 1.0f);
    EXPECT_EQ(volume.DistanceFactor(0.5f), 1.0f);
    EXPECT_EQ(volume.DistanceFactor(0.7f), 0.0f);
}

TEST_F(PhantomPhysTest, DirectionalCameraVolumesBlendEveryFrameAndGiveTheYawFactor)
{
    struct Case
    {
        NiPoint3 view;
        NiPoint3 playerForward;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {NiPoint3(0.0f, 0.0f, -1.0f),
         NiPoint3(1.0f, 0.0f, 0.0f),
         {"2 min 10 max 30 blend -1 directional", "2 yaw 0"}},
        {NiPoint3(0.0f, 0.0f, 1.0f),
         NiPoint3(0.0f, 0.0f, -1.0f),
         {"2 min 10 max 30 blend 1 directional", "2 yaw 1"}},
    };
    // The blend follows the view along z: looking to -z gives -1, to +z gives 1. For the yaw, a
    // player facing across the view gives 0, and one facing straight against it gives 1, not -1.
    for (const Case& c : cases)
    {
        KynNameValue config;
        config.SetBool(u"camBehaviorPitch", true);
        config.SetFloat(u"camPitchAngleDown", 30.0f);
        config.SetFloat(u"camPitchAngleUp", 10.0f);
        config.SetBool(u"camBehaviorDirectional", true);
        config.SetBool(u"camBehaviorYaw", true);
        KYNPhantomPhysComponent& volume = Volume(config);
        AnswerCamera(c.view);
        SetLocalPlayer(50);
        forward = c.playerForward;
        Occupant(50, NiPoint3(0, 0, 0));
        Occupant(51, NiPoint3(0, 0, 0));
        ASSERT_TRUE(Enters(51));
        // Object 51 is inside but is not the local player, so a frame must leave the camera alone.
        volume.ProcessCameraBehavior();
        EXPECT_TRUE(cameraLines.empty());
        ASSERT_TRUE(Enters(50));
        EXPECT_TRUE(volume.IsCameraBehaviorActive());
        volume.ProcessCameraBehavior();
        // The record covers the entry and one frame together, so two lines in total mean that the
        // entry sends no camera message beyond those of the frame.
        EXPECT_EQ(cameraLines, c.expected);
        // The next row expects an empty record before its player enters.
        cameraLines.clear();
        DeleteAllObjects();
        components.clear();
    }
}

TEST_F(PhantomPhysTest, TheUiPullLeavesOutTheRespawnPoint)
{
    // The answer is the same point whatever the text, so the position checked below shows that the
    // volume takes it from the level's answer.
    level.Answer<LevelParsePoint3Msg>(
        [](LevelParsePoint3Msg& parse)
        {
            parse.point = NiPoint3(1.0f, 2.0f, 3.0f);
            return true;
        });
    KynNameValue config;
    config.SetBool(u"respawnVol", true);
    // The literal is split after each separator because a hex escape takes in all hex digits that
    // follow: written in one piece, \x1f2 would be read as a single character.
    config.SetWString(u"rspPos", u"1\x1f"
                                 u"2\x1f"
                                 u"3");
    KYNPhantomPhysComponent& volume = Volume(config);
    EXPECT_EQ(volume.GetRespawnInfo().position, NiPoint3(1.0f, 2.0f, 3.0f));
    struct Case
    {
        QMPullType type;
        // Holds for both the position and the rotation: they are written together or left out
        // together.
        bool hasPoint;
    };
    for (const Case c :
         {Case{QMPullType::SAVE, true}, Case{QMPullType::COPY, true}, Case{QMPullType::UI, false}})
    {
        // A new pull for each type, so that keys written for SAVE or COPY cannot make the UI row
        // look wrong.
        QMAttributesPull pull;
        pull.pullType = c.type;
        volume.physQMAttributesPull(pull);
        EXPECT_EQ(pull.attributes.HasKey(u"rspPos"), c.hasPoint);
        EXPECT_EQ(pull.attributes.HasKey(u"rspRot"), c.hasPoint);
        if (c.hasPoint)
        {
            EXPECT_EQ(pull.attributes.GetWString(u"rspPos"), u"1.0000\x1f"
                                                             u"2.0000\x1f"
                                                             u"3.0000");
            // The rotation has spaces around its separators, unlike the position. No rotation was
            // configured, so it comes out as 1, 0, 0, 0.
            EXPECT_EQ(pull.attributes.GetWString(u"rspRot"), u"1.0000 \x1f 0.0000 \x1f 0.0000 \x1f 0.0000");
        }
        // The flag itself is written for the UI as well; leaving out the point does not hide that
        // this is a respawn volume.
        EXPECT_TRUE(pull.attributes.GetBool(u"respawnVol"));
    }
}
} // namespace
