/*
 * Runs the projectile component through its life on the client: creation, launch state, flight,
 * impact, expiry and loading. The fixture puts a probe and the projectile on one object; the probe
 * supplies the owner's skills and records casts, echoes, effects and hiding, while handlers on the
 * interface record server requests, deletions and forgotten projectiles. A case fills a Launch,
 * adds the projectile, drives it by frames, touches or direct steps and compares the records.
 * Deletions are posted, so they show up only after a further frame. Cases that loop delete their
 * objects and clear the records between rounds.
 */
#include "PhysicsTestWorld.h"

#include "kyngame/components/physics/KYNProjectilePhysComponent.h"
#include "kyngame/components/physics/PhysicsComponentCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5043.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeProjectileBase.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/physics/hkBaseSystem.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CastLocalSkill.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/EchoLocalSkill.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RequestServerProjectileImpact.h"
#include "gamemessages/ServerImpactRequest.h"
#include "gamemessages/SetActiveProjectileSkill.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetProjectileParams.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kProjectile = 500;
constexpr KYNOBJID kCaster = 7;
constexpr KYNOBJID kTarget = 8;
constexpr KYNOBJID kRock = 9;

const SetVisible kSetVisible;
const PlayFXEffect kPlayFXEffect;
const CastLocalSkill kCastLocalSkill;
const EchoLocalSkill kEchoLocalSkill;
const GetSkills kGetSkills;
const IsDead kIsDead;
const ::GetPosition kGetPosition;
const GetBoundingInfo kGetBoundingInfo;
const ::GetCollisionGroup kGetCollisionGroup;

// What a skill message carried: the skill, originator, target and bit stream (local id in place of the
// skill for the server request).
struct SkillCall
{
    // Server requests put the projectile's local id here and leave the originator 0.
    KYNOBJID skillID;
    KYNOBJID originator;
    KYNOBJID target;
    std::string bits;
};

// The defaults describe a straight flight 5 above the ground at 10 units a second, far from
// landing, so a case changes only what it is about.
struct Launch
{
    NiPoint3 position{0.0f, 5.0f, 0.0f};
    NiPoint3 velocity{10.0f, 0.0f, 0.0f};
    int32_t type = KYNProjectilePhysComponent::kStraight;
    float lifetime = 10.0f;
    int32_t group = 0;
    KYNOBJID caster = kCaster;
    std::u16string path;
    KynNameValue config;
};

// The stand-in physics world, flat ground at 0, and a projectile object whose probe answers the owner's
// skills and the local cast and records what the projectile tells its own object; the target and a touched
// object answer as each case sets them.
class ProjectileTest : public PhysicsTestWorld
{
protected:
    ProjectileTest()
    {
        // The physics base system has to be up before a physics world is created, and the world
        // has to exist before the answers can point to it.
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(10.0f, 10000.0f);
        physicsAnswers.world = world.get();
        physicsAnswers.SetFlatGround(0.0f);
        iface.answers[DeleteObjectMsg::kID] = [this](BaseMessage& message)
        {
            deleted.push_back(static_cast<DeleteObjectMsg&>(message).objectID);
            return true;
        };
        iface.answers[KYNMsg5043::kID] = [this](BaseMessage& message)
        {
            // The key is the value configured as projectile_original_id, 77 for the skill
            // projectiles made here.
            forgotten.push_back(static_cast<KYNMsg5043&>(message).projectileKey);
            return true;
        };
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            // Other game messages pass by unrecorded, so the size of the list is the number of
            // impact requests.
            if (wrapper.GetGameMessage().messageID == RequestServerProjectileImpact::kID)
            {
                const auto& request = static_cast<RequestServerProjectileImpact&>(wrapper.GetGameMessage());
                requests.push_back({request.i64LocalID, 0, request.i64TargetID, request.sBitStream});
            }
        };
    }
    // Deleting a projectile can still send messages to the handlers above, so the objects go while
    // the records and the physics world exist, not in the fixture's destructor.
    void TearDown() override { DeleteAllObjects(); }

    // The projectiles' PhysicsComponent row, with the radius given.
    void AnswerPhysicsRow(float radius)
    {
        // The row is a member because the handler hands out its address, which must stay valid
        // after this function returns.
        physicsRow[u"PhysicsComponent"][u"playerRadius"].SetFloat(radius);
        iface.answers[KYNMsg5001::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5001&>(message).row = &physicsRow;
            return true;
        };
    }

    KYNProjectilePhysComponent& AddProjectile(const Launch& launch = Launch())
    {
        auto object = Make(kProjectile);
        // The probe is in place before the projectile starts, so that it also hears what the start
        // itself sends.
        TestComponent& probe = AddComponent(*object, "probe");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kSetVisible, &kPlayFXEffect, &kCastLocalSkill, &kEchoLocalSkill, &kGetSkills})
            probe.Listen(*heard);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetSkills::kID)
            {
                // Reads the list at the time of the question, so a case can change the owner's
                // skills while the projectile lives.
                for (int32_t id : ownerSkills)
                {
                    SkillInfo skill;
                    skill.skillID = id;
                    static_cast<GetSkills&>(message).skills.push_back(skill);
                }
            }
            else if (message.messageID == CastLocalSkill::kID)
            {
                auto& cast = static_cast<CastLocalSkill&>(message);
                casts.push_back(
                    {KYNOBJID(cast.skillID), cast.optionalOriginatorID, cast.optionalTargetID, ""});
                // The reply of the local cast. The projectile is expected to pass it on, and
                // finding it in the server request proves that cast came before request.
                cast.sOutBitStream = "cast bits";
            }
            else if (message.messageID == EchoLocalSkill::kID)
            {
                const auto& echo = static_cast<EchoLocalSkill&>(message);
                echoes.push_back({KYNOBJID(echo.skillID), echo.optionalOriginatorID, echo.optionalTargetID,
                                  echo.sBitStream});
            }
            else if (message.messageID == PlayFXEffect::kID)
                effects.push_back(static_cast<PlayFXEffect&>(message).effectType);
            else if (message.messageID == SetVisible::kID)
                hidden += static_cast<SetVisible&>(message).visible ? 0 : 1;
            return true;
        };
        // The four numbers after the position are the identity rotation with w first; the launch
        // state on the wire carries the same rotation with w last.
        auto owned = std::make_unique<KYNProjectilePhysComponent>(
            1, launch.position, 1.0f, 0.0f, 0.0f, 0.0f, launch.path, launch.velocity, launch.caster,
            launch.type, launch.lifetime, launch.group, &table);
        KYNProjectilePhysComponent& projectile = *owned;
        // The configuration is loaded before the component starts, since settings such as
        // create_physics decide what the start does.
        projectile.LoadConfigData(launch.config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&projectile);
        Enter(std::move(object));
        // The object now owns the projectile; the reference is good until the objects are deleted.
        return projectile;
    }

    // A skill projectile of this client's cast (or another's), flying.
    KYNProjectilePhysComponent& AddSkillProjectile(bool isCaster, Launch launch = Launch())
    {
        // The launch is taken by value, so these settings do not leak into the caller's copy,
        // which a loop may use again.
        launch.config.SetBool(u"projectile_skillcast", true);
        launch.config.SetBool(u"projectile_is_caster", isCaster);
        launch.config.SetInt64(u"projectile_original_id", 77);
        return AddProjectile(launch);
    }

    // An object that answers IsDead, GetPosition, GetBoundingInfo and GetCollisionGroup as set here.
    void AddOther(KYNOBJID id, const NiPoint3& position, bool dead = false, float height = 2.0f,
                  int32_t group = 1)
    {
        Enter(id, "other", {&kIsDead, &kGetPosition, &kGetBoundingInfo, &kGetCollisionGroup});
        // Captured by copy, because the handler is called long after the parameters are gone. The
        // last branch needs no test of the id: the object listens to just the four messages named
        // above.
        components[id]->onHandle = [=](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == IsDead::kID)
                static_cast<IsDead&>(message).bDead = dead;
            else if (message.messageID == ::GetPosition::kID)
                static_cast<::GetPosition&>(message).pos = position;
            else if (message.messageID == GetBoundingInfo::kID)
                static_cast<GetBoundingInfo&>(message).height = height;
            else
                static_cast<::GetCollisionGroup&>(message).colGroup = group;
            return true;
        };
    }

    void Touch(KYNOBJID what, KYNOBJID sender = kProjectile)
    {
        // The receiver is the projectile either way. The sender tells whose body reports the
        // touch, and by default that is the projectile's own.
        GameMsgWrapper<CollisionPhantom> touch(kProjectile);
        touch.msg.objectID = what;
        touch.msg.senderID = sender;
        Send(touch);
    }

    // The posted deletions reach the interface with the next frame.
    void ServePosts() { RunFrame(0.001f); }

    // The launch state as the server writes it.
    static void WriteState(BitStream& s, const NiPoint3& first, const NiPoint3& launchPosition,
                           const NiPoint3& firstVelocity, const NiPoint3& launchVelocity, KYNOBJID target,
                           float trackingRadius)
    {
        // A 1 bit announces the state. Then come the position and rotation as seven floats, the
        // caster, the type, nine floats and the target: 1 + 224 + 64 + 32 + 288 + 64 = 673 bits,
        // and 705 with a tracking radius.
        s.Write1();
        for (float v : {first.x, first.y, first.z, 0.0f, 0.0f, 0.0f, 1.0f})
            s.Write(v);
        s.Write(KYNOBJID(kCaster));
        // The type is fixed at 2, which flies straight.
        s.Write(int32_t(2));
        // The order on the wire differs from the order of the parameters: first velocity, launch
        // position, launch velocity.
        for (const NiPoint3* p : {&firstVelocity, &launchPosition, &launchVelocity})
        {
            s.Write(p->x);
            s.Write(p->y);
            s.Write(p->z);
        }
        s.Write(target);
        // The radius is present only with a target, so a reader must look at the target before it
        // knows the length of the state.
        if (target != 0)
            s.Write(trackingRadius);
    }

    std::unique_ptr<PeGameWorld> world;
    TMapTableColumns physicsRow;
    std::vector<int32_t> ownerSkills;
    std::vector<SkillCall> casts;
    std::vector<SkillCall> echoes;
    std::vector<std::u16string> effects;
    std::vector<SkillCall> requests;
    std::vector<KYNOBJID> deleted;
    std::vector<uint64_t> forgotten;
    int hidden = 0;
};

void ExpectNear(const NiPoint3& actual, const NiPoint3& expected)
{
    // Each axis is checked by itself, so a failure names the one that is off.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

TEST_F(ProjectileTest, ThePhysicsRowsRadiusChoosesBetweenASphereAndTheFile)
{
    struct Case
    {
        float radius;
        bool sphere;
    };
    // The border is strict: a radius of exactly 0.1 still takes the file, 0.11 makes a sphere.
    for (const Case& c : {Case{0.1f, false}, Case{0.11f, true}})
    {
        AnswerPhysicsRow(c.radius);
        // Drops the requests of the round before, so that the count is this projectile's own.
        resources.received.clear();
        Launch launch;
        launch.path = u"rock.hkx";
        // Marks the launch as complete, which lets a body be made without a state from the server.
        launch.config.SetBool(u"projectile_skillcast", true);
        KYNProjectilePhysComponent& projectile = AddProjectile(launch);
        EXPECT_EQ(projectile.GetPhysicsPath(), u"physics/rock.hkx");
        // With the file the body is still missing at this point: its resource has been asked for
        // but not delivered. The sphere needs no resource, so it exists at once and no request
        // goes out.
        EXPECT_EQ(projectile.GetBody() != nullptr, c.sphere) << c.radius;
        EXPECT_EQ(projectile.IsShapeFromFile(), !c.sphere) << c.radius;
        EXPECT_EQ(resources.Count(ResMgrRequestResourceMsg::kID), c.sphere ? 0u : 1u) << c.radius;
        DeleteAllObjects();
    }
}

TEST_F(ProjectileTest, CollisionGroupsOfTwentyAndAboveAreStoredButNotGivenToTheBody)
{
    AnswerPhysicsRow(0.5f);
    Launch launch;
    launch.group = 3;
    launch.config.SetBool(u"projectile_skillcast", true);
    KYNProjectilePhysComponent& projectile = AddProjectile(launch);
    ASSERT_NE(projectile.GetBody(), nullptr);
    GameMsgWrapper<::SetCollisionGroup> set(kProjectile);
    // The component reports 25 from now on, while the body keeps the 3 it was made with.
    set.msg.colGroup = 25;
    Send(set);
    EXPECT_EQ(projectile.GetCollisionGroup(), 25);
    EXPECT_EQ(projectile.GetBody()->GetCollisionGroup(), 3);
}

TEST_F(ProjectileTest, OnlyAProjectileWithABodyAnswersItsSize)
{
    AnswerPhysicsRow(0.5f);
    // Without the skill setting the projectile waits for a launch state, and none is sent here, so
    // it has no body.
    for (bool skill : {false, true})
    {
        Launch launch;
        launch.config.SetBool(u"projectile_skillcast", skill);
        KYNProjectilePhysComponent& projectile = AddProjectile(launch);
        EXPECT_EQ(projectile.GetBody() != nullptr, skill) << "a body once the launch is complete";
        GameMsgWrapper<GetBoundingInfo> bounds(kProjectile);
        // A mark that no answer would produce: if the projectile stays silent, the 7 is still
        // there afterwards. A body answers its radius of 0.5 for both radius and height.
        bounds.msg.radius = 7.0f;
        Send(bounds);
        EXPECT_EQ(bounds.msg.radius, skill ? 0.5f : 7.0f);
        EXPECT_EQ(bounds.msg.height, skill ? 0.5f : 0.0f);
        DeleteAllObjects();
    }
}

TEST_F(ProjectileTest, ASkillTheOwnerLacksSelectsItsFirst)
{
    ownerSkills = {40, 41};
    KYNProjectilePhysComponent& projectile = AddProjectile();
    GameMsgWrapper<SetActiveProjectileSkill> select(kProjectile);
    select.msg.skillID = 41;
    Send(select);
    EXPECT_EQ(projectile.GetActiveSkill(), 41);
    // Skill 99 is not in the list, so the choice falls on its first entry, 40, and not on the 41
    // selected before.
    select.msg.skillID = 99;
    Send(select);
    EXPECT_EQ(projectile.GetActiveSkill(), 40);
    // The projectile exists already, so the 0 below shows that the skills are asked for at each
    // selection and not remembered from the start.
    ownerSkills.clear();
    Send(select);
    EXPECT_EQ(projectile.GetActiveSkill(), 0);
}

TEST_F(ProjectileTest, APositionOutsideTheWorldIsIgnored)
{
    // Sets the upper corner of the world. An x of 500 lies beyond it, so the whole move is dropped
    // and not clamped to 100; an x of 50 is accepted.
    physicsAnswers.extentsMax = NiPoint3(100.0f, 100.0f, 100.0f);
    KYNProjectilePhysComponent& projectile = AddProjectile();
    GameMsgWrapper<SetPosition> move(kProjectile);
    move.msg.pos = NiPoint3(500.0f, 1.0f, 0.0f);
    Send(move);
    ExpectNear(projectile.GetPosition(), NiPoint3(0.0f, 5.0f, 0.0f));
    move.msg.pos = NiPoint3(50.0f, 1.0f, 0.0f);
    Send(move);
    ExpectNear(projectile.GetPosition(), NiPoint3(50.0f, 1.0f, 0.0f));
}

TEST_F(ProjectileTest, TheLaunchStateWinsOverTheFirstValuesAndWritesBackTheSame)
{
    Launch launch;
    launch.config.SetBool(u"create_physics", false);
    KYNProjectilePhysComponent& projectile = AddProjectile(launch);
    BitStream state;
    // Each vector gets different numbers, so a mix-up of the first values with the launch values
    // would show in the checks below.
    WriteState(state, NiPoint3(1, 1, 1), NiPoint3(2, 6, 2), NiPoint3(3, 3, 3), NiPoint3(4, 0, 4), 0, 5.0f);
    EXPECT_EQ(state.GetNumberOfBitsUsed(), 1u + 7 * 32 + 64 + 32 + 9 * 32 + 64) << "no tracking radius";
    projectile.Unserialize(state, true);
    EXPECT_TRUE(projectile.IsLaunchReady());
    // Both positions were in the stream, (1, 1, 1) and (2, 6, 2); the launch position is read
    // later and stays.
    ExpectNear(projectile.GetPosition(), NiPoint3(2, 6, 2));
    ExpectNear(projectile.GetVelocity(), NiPoint3(4, 0, 4));
    EXPECT_EQ(projectile.GetProjectileType(), 2);

    // The writer's layout is the reader's: a construction with dirty bit 0 writes the whole state, and a
    // projectile that reads it takes the same values; without the bit only the 0 bit goes.
    BitStream written;
    projectile.Serialize(written, true, 1);
    // The copy belongs to no object and starts with other values, so what it holds after reading
    // can come only from the stream.
    KYNProjectilePhysComponent copy(2, NiPoint3(), 1, 0, 0, 0, u"", NiPoint3(), 0, 0, 1.0f, 0, &table);
    copy.Unserialize(written, true);
    // The copy ends up at the launch position of the first projectile, (0, 5, 0), and not at its
    // present one, (2, 6, 2), because the launch values win in this reading too.
    ExpectNear(copy.GetPosition(), projectile.GetLaunchPosition());
    ExpectNear(copy.GetVelocity(), projectile.GetLaunchVelocity());
    EXPECT_EQ(copy.GetCaster(), kCaster);
    // Bit for bit the server's layout: the owner's position, the stored rotation, then the launch values.
    BitStream golden;
    // Reading the state moved the projectile but left its stored launch values alone. So the
    // present (2, 6, 2) and (4, 0, 4) go into the first fields, and the constructor's (0, 5, 0)
    // and (10, 0, 0) into the launch fields.
    WriteState(golden, NiPoint3(2, 6, 2), NiPoint3(0, 5, 0), NiPoint3(4, 0, 4), NiPoint3(10, 0, 0), 0, 0.0f);
    EXPECT_EQ(written.GetNumberOfBitsUsed(), golden.GetNumberOfBitsUsed());
    // Compares 85 whole bytes for the 673 bits, so the unused bits of the last byte have to agree
    // as well.
    EXPECT_EQ(std::memcmp(written.GetData(), golden.GetData(), golden.GetNumberOfBytesUsed()), 0);
    BitStream clean;
    projectile.Serialize(clean, true, 0);
    // No dirty bit, or no construction as in the next check, leaves a single bit and no state
    // behind it.
    EXPECT_EQ(clean.GetNumberOfBitsUsed(), 1u);
    BitStream update;
    projectile.Serialize(update, false, 1);
    EXPECT_EQ(update.GetNumberOfBitsUsed(), 1u);

    // With a target the tracking radius follows.
    BitStream aimed;
    WriteState(aimed, NiPoint3(), NiPoint3(0, 6, 0), NiPoint3(), NiPoint3(1, 0, 0), kTarget, 2.5f);
    // Read as an update, and the state is still taken: the reader goes by the leading bit, not by
    // the construction flag.
    projectile.Unserialize(aimed, false);
    EXPECT_EQ(projectile.GetTarget(), kTarget);
    EXPECT_EQ(projectile.GetTrackingRadius(), 2.5f);
}

TEST_F(ProjectileTest, ALaunchStateThatIsNotAllNumbersIsNotApplied)
{
    KYNProjectilePhysComponent& projectile = AddProjectile();
    BitStream state;
    // One bad coordinate among good ones. The good values must not be applied either, so the
    // projectile stays at (0, 5, 0) and is not ready for launch.
    WriteState(state, NiPoint3(), NiPoint3(NAN, 1, 1), NiPoint3(), NiPoint3(1, 0, 0), 0, 0.0f);
    KynLogCapture::Get().Clear();
    projectile.Unserialize(state, true);
    EXPECT_FALSE(projectile.IsLaunchReady());
    ExpectNear(projectile.GetPosition(), NiPoint3(0, 5, 0));
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"not a number", 3));
}

TEST_F(ProjectileTest, WithoutConfiguredValuesTheProjectileWaitsForAFlyingType)
{
    Launch launch;
    launch.type = 0;
    launch.config.SetBool(u"create_physics", false);
    launch.config.SetBool(u"projectile_skillcast", true);
    KYNProjectilePhysComponent& projectile = AddProjectile(launch);
    // Half a second at the default speed of 10 would carry it to x = 5; type 0 keeps it where it
    // is.
    RunFrame(0.5f);
    ExpectNear(projectile.GetPosition(), NiPoint3(0, 5, 0));
    GameMsgWrapper<SetProjectileParams> params(kProjectile);
    params.msg.iProjectileType = 2;
    params.msg.initVel = NiPoint3(10, 0, 0);
    params.msg.fLifeTime = 10.0f;
    params.msg.owner = kCaster;
    // The parameters bring a flying type. The next half second at 10 units a second gives x = 5,
    // counted from now and not from creation.
    Send(params);
    RunFrame(0.5f);
    ExpectNear(projectile.GetPosition(), NiPoint3(5, 5, 0));
}

// One step of flight from a start over flat ground at 0, with gravity (0, -10, 0) for the ballistic type.
TEST_F(ProjectileTest, FlightSteps)
{
    struct Case
    {
        const char* name;
        int32_t type;
        NiPoint3 position;
        NiPoint3 velocity;
        float dt;
        NiPoint3 endPosition;
        NiPoint3 endVelocity;
    };
    // The ballistic row fixes the order of the step: the velocity changes first, 0 - 10 * 0.1 =
    // -1, and the new velocity moves the position, 5 - 1 * 0.1 = 4.9; the mean velocity would give
    // 4.95. The long frame of 2 s is cut to 1 s, so speed 1 gives x = 1. The landing row ends at x
    // = 0 because the step stops at the ground instead of travelling 0.5.
    const Case cases[] = {
        {"straight", 2, {0, 5, 0}, {10, 0, 0}, 0.5f, {5, 5, 0}, {10, 0, 0}},
        {"ballistic", 1, {0, 5, 0}, {0, 0, 0}, 0.1f, {0, 4.9f, 0}, {0, -1, 0}},
        {"a long frame moves as far as a second", 2, {0, 5, 0}, {1, 0, 0}, 2.0f, {1, 5, 0}, {1, 0, 0}},
        {"just above the ground lands on it", 2, {0, 0.05f, 0}, {1, 0, 0}, 0.5f, {0, 0, 0}, {0, 0, 0}},
        {"other types do not fly", 3, {0, 5, 0}, {1, 0, 0}, 0.5f, {0, 5, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Launch launch;
        launch.type = c.type;
        launch.position = c.position;
        launch.velocity = c.velocity;
        launch.config.SetBool(u"create_physics", false);
        launch.config.SetBool(u"projectile_skillcast", true);
        launch.config.SetBool(u"projectile_is_caster", true);
        KYNProjectilePhysComponent& projectile = AddProjectile(launch);
        // Called directly so that one step has exactly this length, with no frame loop around it.
        projectile.StepProjectile(c.dt);
        ExpectNear(projectile.GetPosition(), c.endPosition);
        ExpectNear(projectile.GetVelocity(), c.endVelocity);
        DeleteAllObjects();
        effects.clear();
    }
    // No frame is run in this case, so the posts are not served.
    EXPECT_TRUE(deleted.empty());
}

TEST_F(ProjectileTest, HomingTurnsOntoTheTargetUntilItIsNearDeadOrSilent)
{
    struct Case
    {
        const char* name;
        NiPoint3 target;
        bool dead;
        bool present;
        bool homes;
    };
    // The projectile starts at (0, 5, 0) with a tracking radius of 5. The far target is 20 away
    // and is followed; the near one is 4 away and is given up.
    const Case cases[] = {
        {"far", {0, 5, 20}, false, true, true},
        {"within the tracking radius", {4, 5, 0}, false, true, false},
        {"dead", {0, 5, 20}, true, true, false},
        {"silent", {0, 5, 20}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The silent target is an id without an object, so the questions about its life and
        // position get no answer. The height of 0 keeps the target's size out of the expected
        // direction.
        if (c.present)
            AddOther(kTarget, c.target, c.dead, 0.0f);
        Launch launch;
        launch.config.SetBool(u"create_physics", false);
        launch.config.SetInt64(u"projectile_target", kTarget);
        launch.config.SetFloat(u"projectile_tracking_radius", 5.0f);
        KYNProjectilePhysComponent& projectile = AddProjectile(launch);
        projectile.StepProjectile(0.1f);
        // A target given up is set to 0, so later steps do not take up the chase again.
        EXPECT_EQ(projectile.GetTarget(), c.homes ? kTarget : 0);
        // The speed is kept; only a homing step turns it onto the target.
        ExpectNear(projectile.GetVelocity(), c.homes ? NiPoint3(0, 0, 10) : NiPoint3(10, 0, 0));
        DeleteAllObjects();
    }
}

TEST_F(ProjectileTest, TouchesTellWaterFromTerrainAndObjects)
{
    struct Case
    {
        const char* name;
        KYNOBJID touched;
        KYNOBJID sender;
        int32_t group;
        float touchedY;
        std::vector<std::u16string> effects;
    };
    // Group 9 counts as water, but only when the touched object lies more than 1.0 above the
    // ground at 0: 1.5 is water, exactly 1.0 is terrain. In the last two rows the touch is
    // ignored, first because of what was touched, then because of who reports it.
    const Case cases[] = {
        {"water more than 1.0 above the ground", kRock, kProjectile, 9, 1.5f, {u"onhitWater"}},
        {"water at 1.0 counts as terrain", kRock, kProjectile, 9, 1.0f, {u"onhitTerrain"}},
        {"another object", kRock, kProjectile, 1, 0.0f, {u"onhitObject"}},
        {"the caster itself", kCaster, kProjectile, 1, 0.0f, {}},
        {"another body's report", kRock, kRock, 1, 0.0f, {}},
    };
    AnswerPhysicsRow(0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AddOther(kRock, NiPoint3(0, c.touchedY, 0), false, 0.0f, c.group);
        // The caster exists in each round, so its row is silent because it is the caster, not
        // because the object is absent.
        AddOther(kCaster, NiPoint3(), false, 0.0f, 1);
        // A projectile of this client's own cast, whose touches lead to an effect at once without
        // word from the server.
        AddSkillProjectile(true);
        Touch(c.touched, c.sender);
        EXPECT_EQ(effects, c.effects);
        // The ids are used again in the next round, so the objects must be gone first.
        DeleteAllObjects();
        effects.clear();
    }
}

// Only the three hit kinds play an effect: kind 0 and the kinds beyond the table stay silent.
TEST_F(ProjectileTest, OnlyTheThreeHitKindsPlayAnEffect)
{
    const std::pair<int32_t, std::vector<std::u16string>> cases[] = {
        {0, {}}, {1, {u"onhitTerrain"}}, {2, {u"onhitWater"}}, {3, {u"onhitObject"}}, {4, {}}, {-1, {}},
    };
    // One projectile serves for the whole table, so an effect must not depend on an earlier one;
    // -1 and 4 test both ends of the range.
    KYNProjectilePhysComponent& projectile = AddSkillProjectile(true);
    for (const auto& [kind, expected] : cases)
    {
        SCOPED_TRACE(kind);
        effects.clear();
        projectile.PlayImpactEffect(kind);
        EXPECT_EQ(effects, expected);
    }
}

TEST_F(ProjectileTest, TheCasterRunsTheSkillAsksTheServerAndDeletesTheProjectile)
{
    for (bool withSkill : {true, false})
    {
        SCOPED_TRACE(withSkill ? "with an active skill" : "without one");
        ownerSkills = withSkill ? std::vector<int32_t>{40} : std::vector<int32_t>{};
        Launch launch;
        // Just above the ground at 0, so the first frame ends in an impact.
        launch.position = NiPoint3(0, 0.05f, 0);
        launch.config.SetBool(u"create_physics", false);
        KYNProjectilePhysComponent& projectile = AddSkillProjectile(true, launch);
        GameMsgWrapper<SetActiveProjectileSkill> select(kProjectile);
        // The message names no particular skill, so the owner's first is chosen, 40, or 0 when the
        // list is empty.
        Send(select);
        RunFrame(0.1f);
        // The projectile can still be asked after its impact because its deletion is only posted
        // and takes place after this frame.
        EXPECT_TRUE(projectile.IsImpacted());
        ExpectNear(projectile.GetVelocity(), NiPoint3());
        EXPECT_EQ(hidden, 1);
        ASSERT_EQ(casts.size(), withSkill ? 1u : 0u);
        if (withSkill)
        {
            EXPECT_EQ(casts[0].skillID, 40u);
            EXPECT_EQ(casts[0].originator, kCaster);
        }
        // The server is asked in both rounds. Without an active skill there is no local cast, so
        // the request goes out with nothing to carry.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].skillID, kProjectile);
        EXPECT_EQ(requests[0].bits, withSkill ? "cast bits" : "");
        EXPECT_EQ(effects, std::vector<std::u16string>{u"onhitTerrain"});
        // Until this frame the deletion is waiting; only now does the interface hear of it.
        ServePosts();
        EXPECT_EQ(deleted, std::vector<KYNOBJID>{kProjectile});
        DeleteAllObjects();
        casts.clear();
        requests.clear();
        effects.clear();
        deleted.clear();
        // The records belong to the fixture and live through both rounds, so each must be reset or
        // the second round would count the first.
        hidden = 0;
    }
}

TEST_F(ProjectileTest, OtherClientsStopAndHideUntilTheServersOutcome)
{
    ownerSkills = {40};
    Launch launch;
    launch.position = NiPoint3(0, 0.05f, 0);
    launch.config.SetBool(u"create_physics", false);
    KYNProjectilePhysComponent& projectile = AddSkillProjectile(false, launch);
    GameMsgWrapper<SetActiveProjectileSkill> select(kProjectile);
    Send(select);
    // The same landing as on the caster's client, but here it only stops and hides the projectile.
    // No skill is run, no request is sent, and the impact is not yet marked as done.
    RunFrame(0.1f);
    ExpectNear(projectile.GetVelocity(), NiPoint3());
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(projectile.IsImpacted());
    EXPECT_TRUE(requests.empty());
    ServePosts();
    EXPECT_TRUE(deleted.empty()) << "the object waits for the server";

    // The server's word completes the impact: the active skill is echoed with the server's target
    // and bits instead of being cast locally, and the object is then deleted.
    GameMsgWrapper<ServerImpactRequest> outcome(kProjectile);
    outcome.msg.i64TargetID = kTarget;
    outcome.msg.sBitStream = "server bits";
    Send(outcome);
    EXPECT_TRUE(projectile.IsImpacted());
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0].skillID, 40u);
    EXPECT_EQ(echoes[0].target, kTarget);
    EXPECT_EQ(echoes[0].bits, "server bits");
    ServePosts();
    EXPECT_EQ(deleted, std::vector<KYNOBJID>{kProjectile});
    // The interface only records deletions, so the object is still there to receive the message
    // again. The impact already marked as done keeps it from echoing twice.
    Send(outcome);
    EXPECT_EQ(echoes.size(), 1u) << "a second outcome is ignored";
}

TEST_F(ProjectileTest, ASkillProjectileExpiresWithItsLifetime)
{
    Launch launch;
    launch.lifetime = 1.0f;
    launch.config.SetBool(u"create_physics", false);
    AddSkillProjectile(false, launch);
    // The lifetime counts from the first frame the projectile runs.
    RunFrame(0.5f);
    // The first frame starts the count, so the age is now 0.9 s. Counted from creation it would be
    // 1.4 s, more than the lifetime of 1 s. The next 0.2 s bring it to 1.1 s and end it.
    RunFrame(0.9f);
    EXPECT_TRUE(deleted.empty());
    RunFrame(0.2f);
    ServePosts();
    EXPECT_FALSE(deleted.empty());
}

TEST_F(ProjectileTest, OnlyNonCastingClientsForgetTheOutstandingProjectile)
{
    for (bool isCaster : {true, false})
    {
        Launch launch;
        launch.config.SetBool(u"create_physics", false);
        AddSkillProjectile(isCaster, launch);
        // The message under test is sent when the projectile goes away, so the deletion is the
        // action here and not just cleaning up.
        DeleteAllObjects();
        EXPECT_EQ(forgotten, isCaster ? std::vector<uint64_t>{} : std::vector<uint64_t>{77}) << isCaster;
        forgotten.clear();
    }
}

// The client leaves such a projectile to the server: its impacts change nothing, at the ground or against
// an object in the air, and are logged once.
TEST_F(ProjectileTest, AProjectileOfNoSkillFliesOnThroughItsImpactsAndSaysSoOnce)
{
    struct Case
    {
        const char* name;
        float height;
        bool againstAnObject;
    };
    AnswerPhysicsRow(0.5f);
    for (const Case& c : {Case{"along the ground", 0.0f, false}, Case{"against a rock", 5.0f, true}})
    {
        SCOPED_TRACE(c.name);
        AddOther(kRock, NiPoint3(0, c.height, 0), false, 0.0f, 1);
        Launch launch;
        launch.position = NiPoint3(0, c.height, 0);
        // Only the round with the rock needs a body; along the ground the frames alone bring about
        // the impact.
        launch.config.SetBool(u"create_physics", c.againstAnObject);
        KYNProjectilePhysComponent& projectile = AddProjectile(launch);
        BitStream state;
        WriteState(state, launch.position, launch.position, NiPoint3(), NiPoint3(10, 0, 0), 0, 0.0f);
        // Without the skill setting the projectile is launched by this state, which gives it a
        // velocity of 10 along x.
        projectile.Unserialize(state, true);
        // Cleared after the launch, so that the lines counted below come from the impacts.
        KynLogCapture::Get().Clear();
        if (c.againstAnObject)
        {
            // Two touches, or three frames along the ground in the other round, give several
            // impacts, while the log may hold one line.
            Touch(kRock);
            Touch(kRock);
        }
        else
        {
            for (int frame = 0; frame < 3; ++frame)
                RunFrame(0.1f);
        }
        int lines = 0;
        // Counts the lines that hold the phrase; looking for its presence alone would not notice a
        // repetition.
        for (const auto& line : KynLogCapture::Get().lines)
            lines += line.second.find(u"projectile impact anymore") != std::u16string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1);
        // Nothing has stopped it: the velocity is that of the launch, whereas a skill projectile
        // would be at rest after its impact.
        ExpectNear(projectile.GetVelocity(), NiPoint3(10, 0, 0));
        EXPECT_FALSE(projectile.IsImpacted());
        EXPECT_EQ(hidden, 0) << "it stays visible until the server deletes it";
        EXPECT_TRUE(effects.empty());
        ServePosts();
        EXPECT_TRUE(deleted.empty());
        DeleteAllObjects();
    }
}

// The loader's defaults unless the configuration gives a lifetime above 0.00001 and neither group nor type
// is -1; the caster is always the creation record's owner.
TEST_F(ProjectileTest, TheObjectLoaderTakesTheConfiguredLaunchOnlyWhenComplete)
{
    struct Case
    {
        float lifetime;
        int32_t group;
        int32_t type;
        bool taken;
    };
    // The creator is fetched through the registry, as the loader would do it, so the case also
    // covers the registration under the component's type.
    ObjectComponentRegistry registry;
    PhysicsComponentCreators::Register(registry, &table);
    const auto* creators = registry.Find(KYNProjectilePhysComponent::kComponentType);
    ASSERT_NE(creators, nullptr);
    auto object = Make(kProjectile);
    // The first row is complete; each of the others spoils one value. A lifetime of exactly
    // 0.00001 is not above the limit, so that row falls back as well.
    for (const Case& c : {Case{3.0f, 4, 1, true}, Case{0.00001f, 4, 1, false}, Case{3.0f, -1, 1, false},
                          Case{3.0f, 4, -1, false}})
    {
        ResMgrLoadObjectMsg request;
        request.velocity = NiPoint3(1, 2, 3);
        request.spawnerID = kCaster;
        request.configData.SetFloat(u"LifeSpan", c.lifetime);
        request.configData.SetInt32(u"CollisionGroupID", c.group);
        request.configData.SetInt32(u"projectile_type", c.type);
        // The new component is not added to the object. The pointer owns it and destroys it at the
        // end of the round, before the object it was made for.
        std::unique_ptr<KYNComponent> made = creators->front()({*object, request, 4});
        auto* projectile = dynamic_cast<KYNProjectilePhysComponent*>(made.get());
        ASSERT_NE(projectile, nullptr);
        // The three values are taken together or not at all: a single unusable one also discards
        // the two good ones, giving lifetime 10, group 0 and type 0.
        EXPECT_EQ(projectile->GetLifetime(), c.taken ? 3.0f : 10.0f) << c.lifetime;
        EXPECT_EQ(projectile->GetCollisionGroup(), c.taken ? 4 : 0);
        EXPECT_EQ(projectile->GetProjectileType(), c.taken ? 1 : 0);
        // Velocity and caster come from the request itself, so they are the same in the complete
        // and the incomplete rows.
        EXPECT_EQ(projectile->GetVelocity(), request.velocity);
        EXPECT_EQ(projectile->GetCaster(), kCaster) << "the creation record's owner";
    }
    EXPECT_NE(registry.Find(46), nullptr) << "the character-style vehicle";
}
