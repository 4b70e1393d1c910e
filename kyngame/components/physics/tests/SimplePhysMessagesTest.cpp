/*
 * Sends game messages and replica streams to simple physics components and checks the velocity,
 * transform, motion type, bounds and reports that come of them. Most cases build an object from a
 * template row, send to it by id and then read the component or the body beneath it. Some of them
 * change the body directly, behind the component's back, and step the frames to see when the
 * component notices. The replica cases write the bit stream by hand, so their order of writes has
 * to match the order in which Unserialize reads.
 */
#include "ReportTree.h"
#include "SimplePhysWorld.h"

#include "kynlevel/QMControlManager.h"
#include "kynphysics/PeGravityPhantom.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPhysicsMotionState.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RotateToPoint.h"
#include "gamemessages/SetKeyFrameTransform.h"
#include "gamemessages/SetPhysicsMotionState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
const SetPhysicsMotionState kSetPhysicsMotionState;

class SimplePhysMessagesTest : public SimplePhysWorld
{
protected:
    // A loose sphere of radius 1 (row 13) with no friction against anything.
    KYNSimplePhysComponent& Ball(KYNOBJID id, const NiPoint3& at = NiPoint3(0.0f, 0.0f, 0.0f))
    {
        // The listed messages are noted when they reach the object, and cases count them by names
        // such as "got5". A ball made by Simple alone notes none of these.
        return Simple(id, 13, KynNameValue(), true, u"", u"",
                      {&kSetPosition, &kSetRotation, &kSetLinearVelocity, &kSetAngularVelocity,
                       &kSetPhysicsMotionState},
                      at);
    }

    // Makes a new ball for each call, so the id must be unused. A ball deflected before would
    // still be cooling down and would ignore the message. The velocity is read back without a
    // step, so neither gravity nor contacts have touched it.
    NiPoint3 DeflectOnce(KYNOBJID id, const NiPoint3& velocity, float elasticity, float maxSpeed,
                         const NiPoint3& normal = NiPoint3(0.0f, 1.0f, 0.0f))
    {
        KYNSimplePhysComponent& ball = Simple(id, 13);
        ball.GetBody()->SetLinearVelocity(velocity);
        GameMsgWrapper<Deflect> deflect(id);
        deflect.msg.direction = normal;
        deflect.msg.elasticity = elasticity;
        deflect.msg.maxSpeed = maxSpeed;
        EXPECT_TRUE(Send(deflect));
        return ball.GetBody()->GetLinearVelocity();
    }
};

TEST_F(SimplePhysMessagesTest, DeflectReflectsScalesAndHoldsAtLeastTheMinimumSpeed)
{
    struct Case
    {
        NiPoint3 velocity;
        float elasticity;
        float maxSpeed;
        NiPoint3 expected;
    };
    // The normal part n of the velocity becomes n - 2 * factor * n, with factor 0.5 at elasticity
    // 0 and 1.0 at 100. In the first row n is -20 and becomes -20 + 40 = 20; in the second it
    // becomes -20 + 20 = 0 and only the sideways 20 is left. The minimum of 12 is judged by the
    // speed before the cap: 30 needs no raising and so ends at 8, while 10 is capped to 8 and
    // still raised by 12 / 10.
    const Case cases[] = {
        // Factor 1.0 reflects the normal part fully, factor 0.5 removes it.
        {NiPoint3(20.0f, -20.0f, 0.0f), 100.0f, 100.0f, NiPoint3(20.0f, 20.0f, 0.0f)},
        {NiPoint3(20.0f, -20.0f, 0.0f), 0.0f, 100.0f, NiPoint3(20.0f, 0.0f, 0.0f)},
        // 5 up to 12; 30 down to 8; 10 to 8 and then by 12 / 10 to 9.6.
        {NiPoint3(0.0f, -5.0f, 0.0f), 100.0f, 20.0f, NiPoint3(0.0f, 12.0f, 0.0f)},
        {NiPoint3(0.0f, -30.0f, 0.0f), 100.0f, 8.0f, NiPoint3(0.0f, 8.0f, 0.0f)},
        {NiPoint3(0.0f, -10.0f, 0.0f), 100.0f, 8.0f, NiPoint3(0.0f, 9.6f, 0.0f)},
        // Nothing left after the reflection: off along the normal at the minimum speed.
        {NiPoint3(0.0f, -5.0f, 0.0f), 0.0f, 20.0f, NiPoint3(0.0f, 12.0f, 0.0f)},
    };
    KYNOBJID id = 400;
    for (const Case& c : cases)
    {
        const NiPoint3 v = DeflectOnce(++id, c.velocity, c.elasticity, c.maxSpeed);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << id;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << id;
        // The last row has speed 0 after the reflection, and raising it by a ratio of speeds would
        // divide by zero.
        EXPECT_TRUE(std::isfinite(v.y)) << id;
    }
}

TEST_F(SimplePhysMessagesTest, AFailedReflectionStillStartsTheCoolDownWhichEndsAfterItsTime)
{
    KYNSimplePhysComponent& ball = Simple(420, 13);
    ball.GetBody()->SetLinearVelocity(NiPoint3(0.0f, 5.0f, 0.0f));
    GameMsgWrapper<Deflect> deflect(420);
    deflect.msg.direction = NiPoint3(0.0f, 1.0f, 0.0f);
    deflect.msg.elasticity = 100.0f;
    deflect.msg.maxSpeed = 50.0f;
    AdvanceTimers(0.0f);
    // Moving away from the surface: no reflection, but the object is launched.
    ASSERT_TRUE(Send(deflect));
    // The velocity points along the normal already, 5 upwards, so reflecting it would drive the
    // ball into the surface.
    EXPECT_EQ(ball.GetBody()->GetLinearVelocity().y, 5.0f);
    EXPECT_TRUE(ball.IsLaunched());

    // 0.1 s later a second deflection is ignored; 0.2 s after the first one is applied.
    ball.GetBody()->SetLinearVelocity(NiPoint3(0.0f, -20.0f, 0.0f));
    AdvanceTimers(0.1f);
    GameMsgWrapper<Deflect> again(420);
    again.msg.direction = NiPoint3(0.0f, 1.0f, 0.0f);
    again.msg.elasticity = 100.0f;
    again.msg.maxSpeed = 50.0f;
    // Send still answers true: the message counts as handled even when the cool-down keeps it from
    // doing anything.
    ASSERT_TRUE(Send(again));
    EXPECT_EQ(ball.GetBody()->GetLinearVelocity().y, -20.0f);
    // Twice 0.1 s makes up the cool-down of 0.2 s, counted from the first deflection. The ignored
    // one in between did not start it anew.
    AdvanceTimers(0.1f);
    EXPECT_FALSE(ball.IsLaunched());
    GameMsgWrapper<Deflect> third(420);
    third.msg.direction = NiPoint3(0.0f, 1.0f, 0.0f);
    third.msg.elasticity = 100.0f;
    third.msg.maxSpeed = 50.0f;
    ASSERT_TRUE(Send(third));
    // The -20 set before the ignored message is still there and is now reflected in full. It lies
    // between the minimum and the cap of 50, so it is not scaled.
    EXPECT_NEAR(ball.GetBody()->GetLinearVelocity().y, 20.0f, 1e-4f);
}

TEST_F(SimplePhysMessagesTest, RotateToPointTurnsAboutTheVerticalOnly)
{
    KYNSimplePhysComponent& ball = Ball(430);
    struct Case
    {
        NiPoint3 target;
        float yawDegrees;
    };
    // The first target is straight above the ball and gives no direction in the plane; 90 degrees
    // is what is expected for it. The targets' heights play no part in the others. The same ball
    // takes all the turns, so the 0 after 90 also shows that a turn sets the heading and does not
    // add to it.
    const Case cases[] = {{NiPoint3(0.0f, 5.0f, 0.0f), 90.0f},
                          {NiPoint3(0.0f, 3.0f, 10.0f), 0.0f},
                          {NiPoint3(10.0f, -3.0f, 0.0f), 90.0f},
                          {NiPoint3(-10.0f, 0.0f, 0.0f), -90.0f}};
    for (const Case& c : cases)
    {
        GameMsgWrapper<RotateToPoint> turn(430);
        turn.msg.targetPos = c.target;
        ASSERT_TRUE(Send(turn));
        const NiQuaternion& q = ball.GetRotation();
        // A turn by a about the vertical has w = cos(a / 2) and y = sin(a / 2), so twice the arc
        // tangent gives a back. For 90 degrees both are about 0.707, the arc tangent is 45 and the
        // sign of y tells left from right. It holds only while x and z are zero, as checked next.
        EXPECT_NEAR(2.0f * std::atan2(q.m_fY, q.m_fW) * 180.0f / 3.14159265f, c.yawDegrees, 1e-3f);
        EXPECT_EQ(q.m_fX, 0.0f);
        EXPECT_EQ(q.m_fZ, 0.0f);
    }
}

TEST_F(SimplePhysMessagesTest, KeyFramingMovesOnlyAKeyFramedBody)
{
    KYNSimplePhysComponent& door = Simple(440, 10, KynNameValue(), true);
    door.AddToPhysicsWorld();
    GameMsgWrapper<SetKeyFrameTransform> frame(440);
    frame.msg.pos = NiPoint3(3.0f, 0.0f, 0.0f);
    frame.msg.rot = NiQuaternion::IDENTITY;
    // Three units in a sixtieth of a second would need a speed of 180, so a velocity of 0 after
    // the message shows plainly that the frame was refused.
    frame.msg.inverseDeltaTime = 60.0f;
    // The template's static row keeps the fixed motion type 5 of an unmoving placement only for files; this
    // movable box is dynamic until told to be key-framed, and motion type 5 refuses the frame.
    GameMsgWrapper<SetPhysicsMotionState> fixed(440);
    fixed.msg.motionType = 5;
    ASSERT_TRUE(Send(fixed));
    ASSERT_TRUE(Send(frame));
    EXPECT_EQ(door.GetBody()->GetLinearVelocity().x, 0.0f);

    GameMsgWrapper<SetPhysicsMotionState> keyframed(440);
    keyframed.msg.motionType = 4;
    ASSERT_TRUE(Send(keyframed));
    for (int i = 0; i < 30; ++i)
    {
        GameMsgWrapper<SetKeyFrameTransform> step(440);
        step.msg.pos = frame.msg.pos;
        step.msg.rot = frame.msg.rot;
        // Each message asks for the target in the time that is left: 0.5 s at first, then less by
        // one frame each time, down to 1/60 s. The speed stays at about 3 / 0.5 = 6, or 0.1 a
        // frame, and the door arrives with the last step. A constant inverse of 60 would make it
        // jump there in the first one.
        step.msg.inverseDeltaTime = 1.0f / ((30 - i) / 60.0f);
        ASSERT_TRUE(Send(step));
        Step(1);
    }
    EXPECT_NEAR(door.GetPosition().x, 3.0f, 1e-3f);
    GameMsgWrapper<GetPhysicsMotionState> asked(440);
    ASSERT_TRUE(Send(asked));
    EXPECT_EQ(asked.msg.motionType, 4);
}

TEST_F(SimplePhysMessagesTest, ALooseSphereIsPulledByTheLocalGravityOfAFixedBody)
{
    world->getWorld()->setGravity(hkVector4(0.0f, -10.0f, 0.0f));
    KynNameValue planet;
    // Configuring this is what gives the fixed rock the gravity phantom asserted below; the ball
    // is drawn in through it.
    planet.SetFloat(u"localGravity", 2.0f);
    KYNSimplePhysComponent& rock = Simple(450, 10, planet, false);
    rock.AddToPhysicsWorld();
    ASSERT_NE(rock.GetGravityPhantom(), nullptr);
    KYNSimplePhysComponent& ball = Ball(451, NiPoint3(2.5f, 0.0f, 0.0f));
    ball.AddToPhysicsWorld();
    // The world pulls down, the rock sideways towards itself.
    Step(10);
    // The world's gravity has no x part, so a loss in x can only be the rock's doing.
    EXPECT_LT(ball.GetPosition().x, 2.5f);
    EXPECT_LT(ball.GetLinearVelocity().x, 0.0f);
}

// Run keeps what it read of a fixed body while nothing placed it; every way of changing the body is seen at
// the next frame, and a fixed body turned loose falls with the world's steps.
TEST_F(SimplePhysMessagesTest, AFixedBodysReadStateFollowsEveryChangeOfTheBody)
{
    world->getWorld()->setGravity(hkVector4(0.0f, -10.0f, 0.0f));
    KYNSimplePhysComponent& rock = Simple(470, 10, KynNameValue(), false, u"", u"", {},
                                          NiPoint3(1.0f, 2.0f, 3.0f));
    rock.AddToPhysicsWorld();
    ASSERT_EQ(rock.GetBody()->GetMotionType(), 5);
    // Another fixed body of the world is placed too: the first one's state still stands.
    KYNSimplePhysComponent& other = Simple(471, 10, KynNameValue(), false);
    other.AddToPhysicsWorld();
    Step(2);
    EXPECT_EQ(rock.GetPosition(), NiPoint3(1.0f, 2.0f, 3.0f));
    // Set on the body and not through the component, which is told nothing and has to find out at
    // its next frame. The rock must then still show its own place, not the one of the body that
    // moved.
    other.GetBody()->SetPosition(NiPoint3(9.0f, 0.0f, 0.0f));
    Step(1);
    EXPECT_EQ(rock.GetPosition(), NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(other.GetPosition(), NiPoint3(9.0f, 0.0f, 0.0f));

    rock.GetBody()->SetPosition(NiPoint3(4.0f, 5.0f, 6.0f));
    Step(1);
    EXPECT_EQ(rock.GetPosition(), NiPoint3(4.0f, 5.0f, 6.0f));
    // Half of a right angle is 45 degrees, whose sine and cosine are both the root of 0.5: a
    // quarter turn about the vertical, with w given first.
    const NiQuaternion turned(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), 0.0f);
    rock.GetBody()->SetRotation(turned);
    Step(1);
    EXPECT_NEAR(rock.GetRotation().m_fY, turned.m_fY, 1e-6f);
    EXPECT_NEAR(rock.GetRotation().m_fW, turned.m_fW, 1e-6f);
    // A velocity set by hand on the fixed body is read back as a fresh read finds it.
    rock.GetBody()->GetBody()->setAngularVelocity(hkVector4(0.0f, 1.0f, 0.0f));
    Step(1);
    EXPECT_EQ(rock.GetAngularVelocity(), NiPoint3(0.0f, 1.0f, 0.0f));

    // Loose, it falls with each step, read anew every frame.
    rock.GetBody()->SetMotionType(1);
    // The platform does not simulate a body that is asleep, so a body just turned loose is woken
    // by hand before the steps.
    rock.GetBody()->GetBody()->activate();
    Step(10);
    const float fallen = rock.GetPosition().y;
    // The 5 is the height the rock was given by hand above, from where it starts to fall.
    EXPECT_LT(fallen, 5.0f);
    Step(5);
    EXPECT_LT(rock.GetPosition().y, fallen);
    EXPECT_LT(rock.GetLinearVelocity().y, 0.0f);
    // Fixed again where it fell, it stays there.
    rock.GetBody()->SetMotionType(5);
    Step(1);
    const NiPoint3 rest = rock.GetPosition();
    Step(5);
    EXPECT_EQ(rock.GetPosition(), rest);
    // Fixing the body also ends its fall: the velocity read before must not linger in the
    // component.
    EXPECT_EQ(rock.GetLinearVelocity(), NiPoint3(0.0f, 0.0f, 0.0f));
}

// A fixed body whose read state holds rests out of its object's frame walk, its clock carried on as its runs
// would; each thing that can change what a run stores wakes it and is seen at the next frame, a question
// about its transform does not, and it rests again once the body holds still.
TEST_F(SimplePhysMessagesTest, AFixedBodyRestsUntilSomethingCanChangeItsRun)
{
    KYNSimplePhysComponent& rock =
        Simple(480, 10, KynNameValue(), false, u"", u"", {}, NiPoint3(1.0f, 2.0f, 3.0f));
    rock.AddToPhysicsWorld();
    KYNGameObject* owner = FindObject(480);
    ASSERT_NE(owner, nullptr);
    constexpr float kFrame = 1.0f / 60.0f;
    Step(1);
    // Read after a first step, so the case need not know what the clock stood at before. From here
    // on every frame has to go through the lambda below, or the two clocks part.
    float clock = rock.GetClock();
    const auto step = [&](int frames)
    {
        Step(frames, kFrame);
        for (int i = 0; i < frames; ++i)
        {
            // Added frame by frame and not as frames * kFrame: the clocks are compared for
            // equality, and float sums match only when they are rounded in the same order.
            clock += kFrame;
        }
    };
    step(2);
    ASSERT_TRUE(rock.IsResting());
    EXPECT_EQ(rock.GetClock(), clock);

    GameMsgWrapper<GetPosition> where(480);
    ASSERT_TRUE(Send(where));
    EXPECT_EQ(where.msg.pos, NiPoint3(1.0f, 2.0f, 3.0f));
    GameMsgWrapper<GetRotation> facing(480);
    ASSERT_TRUE(Send(facing));
    // Both questions were answered from the state that was kept, without waking the component.
    EXPECT_TRUE(rock.IsResting());

    // The message sent to the rock with `set` applied.
    const auto sendToRock = [this](auto prototype, auto set)
    {
        // The prototype serves only to name the message type; what is sent is a new message,
        // filled in by the second argument.
        GameMsgWrapper<decltype(prototype)> wrapper(480);
        set(wrapper.msg);
        Send(wrapper);
    };
    struct Case
    {
        const char* what;
        std::function<void()> change;
        NiPoint3 position;
        // Woken by the change itself rather than by the fixed-state epoch at its place in the next walk.
        bool wokenAtOnce = true;
    };
    // The cases run in this order on one rock and each starts from where the one before left it.
    // The second and those after the third expect a position set earlier, so a case moved or put
    // in between changes what the later ones must expect.
    const std::vector<Case> cases = {
        {"the body placed by hand", [&] { rock.GetBody()->SetPosition(NiPoint3(4.0f, 5.0f, 6.0f)); },
         NiPoint3(4.0f, 5.0f, 6.0f), false},
        {"another fixed body placed",
         [&]
         {
             KYNSimplePhysComponent& other = Simple(481, 10, KynNameValue(), false);
             other.AddToPhysicsWorld();
             // The rock itself is not touched, yet it has to look again, as the placing of any
             // fixed body is announced to all of them. It reads the same position and goes back to
             // rest.
             other.GetBody()->SetPosition(NiPoint3(9.0f, 0.0f, 0.0f));
         },
         NiPoint3(4.0f, 5.0f, 6.0f), false},
        {"a move by message",
         [&] {
             sendToRock(SetPosition(), [](SetPosition& m) { m.pos = {7.0f, 8.0f, 9.0f}; });
         },
         NiPoint3(7.0f, 8.0f, 9.0f)},
        {"a velocity by message",
         [&] {
             sendToRock(SetLinearVelocity(),
                        [](SetLinearVelocity& m) {
                            // Zero is what the fixed body has already. The message wakes the
                            // component even so, since being told is enough and the value is not
                            // weighed.
                            m.linVelocity = {0.0f, 0.0f, 0.0f};
                        });
         },
         NiPoint3(7.0f, 8.0f, 9.0f)},
        {"taken out of the world and back",
         [&]
         {
             rock.RemoveFromPhysicsWorld();
             rock.AddToPhysicsWorld();
         },
         NiPoint3(7.0f, 8.0f, 9.0f)},
        {"the object's scope left and entered",
         [&]
         {
             owner->OnLeaveScope();
             EXPECT_FALSE(rock.IsResting());
             // A frame out of scope still counts for the expected clock, and the comparison at the
             // end of this case shows that the component has not lost it.
             step(1);
             EXPECT_FALSE(rock.IsResting());
             owner->OnEnterScope();
         },
         NiPoint3(7.0f, 8.0f, 9.0f)},
        {"loose and falling, then fixed again",
         [&]
         {
             world->getWorld()->setGravity(hkVector4(0.0f, -10.0f, 0.0f));
             rock.GetBody()->SetMotionType(1);
             rock.GetBody()->GetBody()->activate();
             step(1);
             const float from = rock.GetPosition().y;
             step(5);
             EXPECT_FALSE(rock.IsResting());
             EXPECT_LT(rock.GetPosition().y, from);
             rock.GetBody()->SetMotionType(5);
             // Gravity goes back to nothing so that no later step is pulled by it. The height
             // reached is not known beforehand, which is why the y of 0 in this row is never
             // compared.
             world->getWorld()->setGravity(hkVector4(0.0f, 0.0f, 0.0f));
         },
         NiPoint3(7.0f, 0.0f, 9.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change();
        // The two must be opposite: a change that wakes at once leaves the rock not resting, while
        // one made on the body alone finds it resting until the next frame.
        EXPECT_NE(rock.IsResting(), c.wokenAtOnce);
        step(1);
        // The branch is picked by a word in the case's description, so rewording that text changes
        // which checks are run.
        if (std::string(c.what).find("falling") != std::string::npos)
        {
            EXPECT_EQ(rock.GetPosition().x, c.position.x);
            // The fall began at 8, the height given by the move by message.
            EXPECT_LT(rock.GetPosition().y, 8.0f);
            EXPECT_EQ(rock.GetPosition().z, c.position.z);
        }
        else
        {
            EXPECT_EQ(rock.GetPosition(), c.position);
        }
        // The frame before took in the change; this one finds nothing new and lets the rock rest.
        step(1);
        EXPECT_TRUE(rock.IsResting());
        const NiPoint3 held = rock.GetPosition();
        step(3);
        EXPECT_EQ(rock.GetPosition(), held);
        EXPECT_EQ(rock.GetBody()->GetPosition(), held);
        // The rock ran none of these last three frames itself, yet its clock must equal the sum to
        // the last bit.
        EXPECT_EQ(rock.GetClock(), clock);
        EXPECT_EQ(rock.GetClockMs(), static_cast<uint32_t>(clock * 1000.0f));
    }
    rock.Wake();
    EXPECT_FALSE(rock.IsResting());
    // Waking settles the time spent at rest and must not count any of it twice.
    EXPECT_EQ(rock.GetClock(), clock);
}

TEST_F(SimplePhysMessagesTest, BoundsAreCachedWhileTheBodyRestsAndDroppedByATurn)
{
    KYNSimplePhysComponent& box = Simple(460, 10, KynNameValue(), false);
    GameMsgWrapper<GetBoundingInfo> bounds(460);
    ASSERT_TRUE(Send(bounds));
    EXPECT_TRUE(box.AreBoundsCached());
    EXPECT_NEAR(bounds.msg.height, 3.0f, 0.2f);
    GameMsgWrapper<SetPosition> move(460);
    move.msg.pos = NiPoint3(0.0f, 10.0f, 0.0f);
    ASSERT_TRUE(Send(move));
    GameMsgWrapper<GetBoundingInfo> moved(460);
    ASSERT_TRUE(Send(moved));
    // Moving the body shifts the bounds by as much as the body: 10 up for the position, 10 up for
    // the lower corner. Bounds kept from the first question and handed out unshifted would fail
    // here.
    EXPECT_NEAR(moved.msg.botCorner.y, bounds.msg.botCorner.y + 10.0f, 1e-4f);
    GameMsgWrapper<SetRotation> turn(460);
    turn.msg.w = std::sqrt(0.5f);
    // A quarter turn about the vertical. The bounds lie along the world's axes, so a turn can
    // change their extent and no shift can mend them; they have to be worked out again.
    turn.msg.y = std::sqrt(0.5f);
    ASSERT_TRUE(Send(turn));
    EXPECT_FALSE(box.AreBoundsCached());
}

class SimplePhysReplicaTest : public SimplePhysMessagesTest
{
protected:
    // Writes an update with every part present, in the order in which Unserialize reads: on an
    // initial one a set bit and climb type 2, then a set bit and motion type 4, then a set bit and
    // six floats, then a set bit and seven. The last float is 1 whatever the value is, so the
    // closing four do not depend on the value alone.
    static void WriteFull(BitStream& stream, bool initial, float value)
    {
        if (initial)
        {
            stream.Write(true);
            stream.Write(int32_t{2});
        }
        stream.Write(true);
        stream.Write(int32_t{4});
        stream.Write(true);
        for (int i = 0; i < 6; ++i)
            stream.Write(value);
        stream.Write(true);
        for (int i = 0; i < 7; ++i)
            stream.Write(i == 6 ? 1.0f : value);
    }
};

TEST_F(SimplePhysReplicaTest, AnUpdateOfNothingIsThreeBitsAndTheInitialOneHas33More)
{
    KYNSimplePhysComponent& ball = Ball(500);
    // The plain update comes first, so the climb type checked after the loop can only stem from
    // the initial one. Its set bit and 32 bits of climb type are the 33 that make 36 out of 3.
    for (const bool initial : {false, true})
    {
        BitStream stream;
        if (initial)
        {
            stream.Write(true);
            stream.Write(int32_t{3});
        }
        stream.Write(false);
        stream.Write(false);
        stream.Write(false);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), initial ? 36u : 3u);
        ball.Unserialize(stream, initial);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u) << initial;
    }
    EXPECT_TRUE(ball.IsClimbable());
    EXPECT_EQ(ball.GetClimbType(), 3);
}

TEST_F(SimplePhysReplicaTest, TheControlledObjectsValuesAreConsumedButOnlyTheMotionIsApplied)
{
    KYNSimplePhysComponent& ball = Ball(510);
    SetControlledObject(510);
    BitStream stream;
    WriteFull(stream, true, 7.0f);
    ball.Unserialize(stream, true);
    // Skipping the values without reading them would leave bits behind, and whatever follows in
    // the same stream would be read from the wrong place.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    EXPECT_EQ(Count("got819"), 1);
    EXPECT_EQ(Count("got5"), 0);
    EXPECT_EQ(Count("got8"), 0);
    EXPECT_EQ(ball.GetMotionType(), 4);

    SetControlledObject(0);
    BitStream other;
    WriteFull(other, false, 7.0f);
    ball.Unserialize(other, false);
    // Counts of exactly 1 after two updates also show that the first one sent none of these four
    // messages.
    EXPECT_EQ(Count("got5"), 1);
    EXPECT_EQ(Count("got7"), 1);
    EXPECT_EQ(Count("got8"), 1);
    EXPECT_EQ(Count("got9"), 1);
    EXPECT_EQ(ball.GetPosition().x, 7.0f);
}

TEST_F(SimplePhysReplicaTest, ValuesThatAreNotNumbersAreReadButNotApplied)
{
    KYNSimplePhysComponent& ball = Ball(520);
    BitStream stream;
    WriteFull(stream, false, std::numeric_limits<float>::quiet_NaN());
    // A bit of the next reader's, so to speak: it must be left over, neither swallowed nor joined
    // by unread floats.
    stream.Write(true);
    ball.Unserialize(stream, false);
    // The stream stays in step: only the bit written after the block is left.
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 1u);
    EXPECT_EQ(Count("got5"), 0);
    EXPECT_EQ(Count("got8"), 0);
    EXPECT_EQ(ball.GetPosition().x, 0.0f);
}

TEST_F(SimplePhysMessagesTest, TheReportShowsTheSimplePhysicsSection)
{
    struct Case
    {
        int32_t componentID;
        KynNameValue config;
        float scale;
        std::vector<std::string> expected;
    };
    KynNameValue capsule;
    capsule.SetInt32(u"shapeType", 4);
    KynNameValue file;
    file.SetBool(u"physicsUserGen", true);
    // The capsule is scaled by 2, so its height of 4 is shown as 8 and its radius of 3 as 6. The
    // second object asks for a file that no one delivers in this case: hence the warning and
    // corners that are all zero.
    const Case cases[] = {
        {10,
         capsule,
         2.0f,
         {"/Simple Physics/Component ID = 3", "/Simple Physics/Scale = 2", "/Simple Physics/Friction = 0.5",
          "/Simple Physics/Current Collision Group = 12",
          "/Simple Physics/Motion State = \"Dynamic | Object responds to collisions and gravity\"",
          "/Simple Physics/Shape information/Shape Type = \"Capsule\"",
          "/Simple Physics/Shape information/Height = 4",
          "/Simple Physics/Shape information/Height (after scaling) = 8",
          "/Simple Physics/Shape information/Radius = 3",
          "/Simple Physics/Shape information/Radius (after scaling) = 6",
          "/Simple Physics/Is User-generated = false"}},
        {11,
         file,
         1.0f,
         {"/Simple Physics/Component ID = 3", "/Simple Physics/Scale = 1", "/Simple Physics/Friction = 0.8",
          "/Simple Physics/Current Collision Group = 7",
          "/Simple Physics/Shape information/<font color='#FF0000'>WARNING</font> = \"HKX Asset "
          "(physics/door.hkx), did not properly load, using default shape.\"",
          "/Simple Physics/Shape information/Shape Type = \"HKX Shape (non-simple shape)\"",
          "/Simple Physics/Shape information/Height = 0", "/Simple Physics/Shape information/Radius = 0",
          "/Simple Physics/Shape information/Minimum Corner/X = 0",
          "/Simple Physics/Shape information/Minimum Corner/Y = 0",
          "/Simple Physics/Shape information/Minimum Corner/Z = 0",
          "/Simple Physics/Shape information/Maximum Corner/X = 0",
          "/Simple Physics/Shape information/Maximum Corner/Y = 0",
          "/Simple Physics/Shape information/Maximum Corner/Z = 0",
          "/Simple Physics/Is User-generated = true"}},
    };
    KYNOBJID id = 600;
    for (const Case& c : cases)
    {
        Simple(++id, c.componentID, c.config, true, u"door.hkx", u"", {}, NiPoint3(0.0f, 0.0f, 0.0f),
               c.scale);
        GFxValue tree;
        tree.SetObject();
        GameMsgWrapper<GetObjectReportInfo> report(id);
        // The message only borrows the tree, which has to be an object already and to live until
        // the lines are dumped.
        report.msg.info = &tree;
        ASSERT_TRUE(Send(report));
        std::vector<std::string> lines;
        DumpReport(tree, "", lines);
        std::vector<std::string> simple;
        for (const std::string& line : lines)
        {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the line begins with the section's name. Lines of other sections are left
            // out, and the order of the rest counts in the comparison.
            if (line.rfind("/Simple Physics/", 0) == 0)
                simple.push_back(line);
        }
        EXPECT_EQ(simple, c.expected) << id;
    }
}

TEST_F(SimplePhysMessagesTest, TheSurfaceRadioAlwaysHasFifteenChoices)
{
    KYNSimplePhysComponent& body = Simple(700, 10);
    QMControlManager controls;
    QMControlsPull pull;
    pull.controls = &controls;
    body.physQMControlsPull(pull);
    const auto& groups = controls.GetGroups();
    ASSERT_EQ(groups.count(u"Simple Physics"), 1u);
    const QMControlManager::Rows& rows = groups.at(u"Simple Physics");
    ASSERT_EQ(rows.size(), 2u);
    // "RADIO", key, label, then name and value of every choice, each pair and its parts apart by 30.
    const std::u16string& radio = rows[1];
    // A hex escape takes in every hex digit that follows it. It ends here because the next letters
    // are s and S; a label starting with a digit or with a letter from a to f would be drawn into
    // the separator.
    const std::u16string head = u"RADIO\x1fsurfaceType\x1fSurface Type (racing)\x1f";
    // Has to hold before the rest is cut off below: substr throws when the row is shorter than the
    // head.
    ASSERT_EQ(radio.rfind(head, 0), 0u);
    // Starts with one part, so that n separators give n + 1 parts. Two separators in a row leave a
    // part without characters in its place, and choice k always has its name at 2k and its value
    // at 2k + 1. Fifteen choices make 30 parts, and the last value, at 29, is that of choice 14.
    std::vector<std::u16string> parts(1);
    for (const char16_t c : radio.substr(head.size()))
    {
        if (c == 30)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    ASSERT_EQ(parts.size(), 30u);
    EXPECT_EQ(parts[2], u"Asphalt");
    EXPECT_EQ(parts[4], u"");
    EXPECT_EQ(parts[6], u"Ice");
    EXPECT_EQ(parts[28], u"");
    EXPECT_EQ(parts[29], u"14");
    // A second pull adds nothing.
    body.physQMControlsPull(pull);
    EXPECT_EQ(controls.GetGroups().at(u"Simple Physics").size(), 2u);
}
} // namespace
