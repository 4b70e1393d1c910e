#include "CharacterTestWorld.h"
#include "kynphysics/PeCharStateOnGround.h"
#include "kynphysics/PeCharacterProxy.h"
#include "kynresmgr2/AxisAlignedBox.h"
#include "kynutil/PerfProfiler.h"
#include "platform/physics/hkMonitorStream.h"
#include "platform/physics/hkpCharacterContext.h"
#include "platform/physics/hkpCharacterMovementUtil.h"
#include "platform/physics/hkpCharacterStateManager.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpShapeType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Keeps the last input the states asked with and answers the current velocity.
class RecordingMovementUtil : public hkpCharacterMovementUtil
{
public:
    // Echoing the current velocity keeps the ground and air states from accelerating or braking
    // the character, so a test sees just the velocity that other parts of the step add. The input
    // is copied, which lets it be inspected after the step has returned.
    void calculateMovement(const hkpMovementUtilInput& input, hkVector4& velocityOut) const override
    {
        last = input;
        ++calls;
        velocityOut = input.m_currentVelocity;
    }
    // Mutable because the overridden method is const yet has to record. It holds the input of the
    // latest call alone, so check calls before reading it.
    mutable hkpMovementUtilInput last;
    mutable int calls = 0;
};

using CharacterControllerTest = CharacterWorldFixture;

// Separates two uses of one turn input. The shown heading moves at a limited rate, while the
// direction given to the movement code and the reported spin both follow the full request.
TEST_F(CharacterControllerTest, ASmoothedTurnIsLimitedWhileTheMovementUsesTheWholeTurn)
{
    Floor();
    PeCharacterBase& c = Make();
    RecordingMovementUtil utility;
    c.setMovementUtil(&utility);
    for (int i = 0; i < 3; ++i)
        Step();
    c.setTimestep(1.0f / 60.0f);
    c.stepCharacter(owner.get(), 1.0f, 0.0f, 0.0f, 0.0f, false, false, 1.0f, false, true, false);
    // A request of 1 radian in one step is cut to the rate times the step: 8.97554 / 60 =
    // 0.1495923. The second check pins the same result as a plain number, so a changed rate can't
    // hide behind the formula.
    EXPECT_NEAR(c.getHeading(), 8.97554f * 0.016666668f, 1e-6f);
    EXPECT_NEAR(c.getHeading(), 0.1495923f, 1e-6f);
    ASSERT_GT(utility.calls, 0);
    // Heading 0 looks along +z, so a heading h gives forward (sin h, 0, cos h). Here h is the full
    // 1 radian and not the 0.15 that is shown.
    EXPECT_NEAR(utility.last.m_forward.x, std::sin(1.0f), 1e-5f);
    EXPECT_NEAR(utility.last.m_forward.z, std::cos(1.0f), 1e-5f);
    NiPoint3 spin;
    c.getAngularVelocity(spin);
    // The spin is the whole turn over the step, 1 / (1/60) = 60, and isn't reduced by the
    // smoothing.
    EXPECT_NEAR(spin.y, 60.0f, 1e-3f);

    // Unsmoothed at 1/30 s: the delta and two sixtieths' worth of the rate.
    const float before = c.getHeading();
    // The second turn argument is a rate per sixtieth of a second, so a step of 1/30 s applies it
    // twice: 0.1 + 2 * 0.05 = 0.2. The first argument is added once, whatever the step length.
    c.setTimestep(1.0f / 30.0f);
    c.stepCharacter(owner.get(), 0.1f, 0.05f, 0.0f, 0.0f, false, false, 1.0f, false, false, false);
    EXPECT_NEAR(c.getHeading() - before, 0.2f, 1e-6f);
}

// The flag marks an edge, not a condition. It needs a step with a forward or left wish directly
// before one with neither, so the idle first row and the second idle step in a row both give
// false.
TEST_F(CharacterControllerTest, MovementIsReleasedForExactlyTheStepTheWishesEnd)
{
    Floor();
    PeCharacterBase& c = Make();
    const struct
    {
        float forward;
        float left;
        bool released;
    } steps[] = {{0, 0, false}, {1, 0, false}, {0, 0, true}, {0, 0, false}, {0, 1, false}, {0, 0, true}};
    for (const auto& s : steps)
    {
        Step(s.forward, s.left);
        EXPECT_EQ(c.isMovementReleased(), s.released);
    }
}

TEST_F(CharacterControllerTest, PositionsOfACapsuleAreItsFeetAndPrimitivesAreCapsulesButTheCylinder)
{
    // Kind 7 is passed on purpose: a kind other than the cylinder ends up as a capsule, which the
    // next check confirms.
    PeCharacterBase& capsule = Make(7, NiPoint3(0, 20, 0));
    EXPECT_EQ(capsule.getShapeKind(), PeCharacterBase::kCapsule);
    // Made one unit above the position asked for; the phantom carries the radius above the feet.
    EXPECT_FLOAT_EQ(capsule.getProxy()->getPosition().y, 21.0f);
    capsule.setPosition(NiPoint3(0, 10, 0));
    EXPECT_FLOAT_EQ(capsule.getProxy()->getPosition().y, 11.0f);
    EXPECT_FLOAT_EQ(Position().y, 10.0f);
    AxisAlignedBox box;
    capsule.getBoundingBox(box);
    // Feet at 10 put the phantom at 11, one radius up. The height of 4.4 less both radii leaves
    // 2.4 to the upper cap's centre, and one more radius gives the top: 14.4, which is feet plus
    // full height.
    EXPECT_NEAR(box.maxPoint.y, 11.0f + 4.4f - 2.0f + 1.0f, 1e-4f);
    EXPECT_NEAR(box.minPoint.y, 10.0f, 1e-4f);
    EXPECT_GT(box.maxPoint.x, box.minPoint.x);

    PeCharacterBase& cylinder = Make(PeCharacterBase::kCylinder, NiPoint3(0, 20, 0));
    cylinder.setPosition(NiPoint3(0, 10, 0));
    EXPECT_FLOAT_EQ(Position().y, 10.0f);
    cylinder.getBoundingBox(box);
    // The cylinder reaches the same top, feet 10 + height 4.4, so callers can treat both kinds
    // alike when they set a position and read the box.
    EXPECT_NEAR(box.maxPoint.y, 14.4f, 1e-3f);
}

// The limit of 300 applies to the length of the vector, not to each component. (0, 400, 300) has
// length 500, so it is scaled by 0.6 to (0, 240, 180) and keeps its direction; 299 is under the
// limit and stays untouched.
TEST_F(CharacterControllerTest, VelocitiesAreKeptWithinTheSpeedLimit)
{
    PeCharacterBase& c = Make();
    const struct
    {
        NiPoint3 set;
        NiPoint3 kept;
    } cases[] = {{NiPoint3(600, 0, 0), NiPoint3(300, 0, 0)},
                 {NiPoint3(299, 0, 0), NiPoint3(299, 0, 0)},
                 {NiPoint3(0, 400, 300), NiPoint3(0, 240, 180)}};
    for (const auto& s : cases)
    {
        c.setLinearVelocity(s.set);
        NiPoint3 got;
        c.getLinearVelocity(got);
        EXPECT_NEAR(got.x, s.kept.x, 1e-3f);
        EXPECT_NEAR(got.y, s.kept.y, 1e-3f);
        EXPECT_NEAR(got.z, s.kept.z, 1e-3f);
    }
}

// Calls the listener by hand, without a world step, to isolate how it judges a contact. The
// property alone isn't enough: the contact normal decides whether the surface counts as a ladder
// or as something to stand on.
TEST_F(CharacterControllerTest, ALadderIsAClimbableSurfaceThatIsNotAFloor)
{
    const struct
    {
        float normalY;
        bool atLadder;
    } cases[] = {{0.85f, false}, {0.5f, true}};
    for (const auto& c : cases)
    {
        hkpRigidBody* ladder = Box(hkVector4(0, 0, 5), hkVector4(1, 1, 1));
        ladder->addProperty(PeLadderListener::kClimbableProperty, 2);
        PeLadderListener listener;
        hkpRootCdPoint point;
        point.m_rootCollidableB = ladder->getCollidable();
        // Completes the normal to unit length, pointing toward -z. For a y of 0.5 this gives z =
        // -0.866, a steep face; for 0.85 it gives -0.527, flat enough to be taken as floor.
        const float z = -std::sqrt(1.0f - c.normalY * c.normalY);
        point.m_normal = hkVector4(0, c.normalY, z);
        listener.contactPointAddedCallback(nullptr, point);
        EXPECT_EQ(listener.IsAtLadder(), c.atLadder) << c.normalY;
        // The climb type is taken from the property in both rows, even where the surface isn't
        // accepted as a ladder. Read it together with IsAtLadder.
        EXPECT_EQ(listener.GetClimbType(), 2);
        listener.contactPointRemovedCallback(nullptr, point);
        EXPECT_FALSE(listener.IsAtLadder());
    }
}

TEST_F(CharacterControllerTest, AtALadderTheFigureFacesIt)
{
    Floor();
    // A wall ladder in front of the character (its face toward -z).
    hkpRigidBody* ladder = Box(hkVector4(0, 3, 2.5f), hkVector4(2, 3, 0.5f));
    ladder->addProperty(PeLadderListener::kClimbableProperty, 1);
    PeCharacterBase& c = Make();
    // A quaternion holds half the angle, so 0.25 here means a heading of 0.5 radians. Starting
    // turned away is what makes the final check meaningful, since a character already at heading 0
    // would pass without being turned.
    c.setRotation(NiQuaternion(std::cos(0.25f), 0, std::sin(0.25f), 0));
    for (int i = 0; i < 30; ++i)
        Step(1.0f);
    EXPECT_EQ(c.getMovementState(), 8);
    NiPoint3 normal;
    c.getClimbNormal(normal);
    // The normal points out of the ladder toward the character, hence -z for a ladder standing on
    // the +z side.
    EXPECT_NEAR(normal.z, -1.0f, 1e-3f);
    int64_t type = 0;
    c.getClimbType(type);
    EXPECT_EQ(type, 1);
    NiQuaternion shown;
    c.getRotation(shown);
    // Facing the ladder is the heading 0: the rotation is (nearly) none.
    EXPECT_NEAR(std::fabs(shown.GetW()), 1.0f, 1e-3f);
}

// The owner's velocity is requested only after the owner has answered the local space query. The
// counts add up over the whole test: three steps ask for the local space and the outside force
// three times each, and the velocity request first appears in the fourth step, once a platform
// velocity is set.
TEST_F(CharacterControllerTest, WithoutALocalSpaceAnswerNoCarriedVelocityIsAskedFor)
{
    Floor();
    PeCharacterBase& c = Make();
    owner->ownVelocity = NiPoint3(5, 0, 0);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(owner->Asked(GetLinearVelocity::kID), 0u);
    EXPECT_EQ(owner->Asked(GetLocalSpaceState::kID), 3u);
    EXPECT_EQ(owner->Asked(GetAppliedExternalForce::kID), 3u);
    owner->platformVelocity = NiPoint3(1, 0, 0);
    Step();
    EXPECT_EQ(owner->Asked(GetLinearVelocity::kID), 1u);
}

// The grip scales a base acceleration of 50, giving 75, 20 or 100. The override wins over the
// floor's friction, and that friction counts only when support is taken from contacts; otherwise
// 1.5 is used.
TEST_F(CharacterControllerTest, TheGroundGripIsTheOverrideOrTheFloorsFrictionFromContactsOr1Point5)
{
    const struct
    {
        const char* name;
        bool fromContacts;
        bool override;
        float expected;
    } cases[] = {{"neither", false, false, 1.5f * 50.0f},
                 {"from contacts", true, false, 0.4f * 50.0f},
                 {"override", false, true, 2.0f * 50.0f},
                 {"override before contacts", true, true, 2.0f * 50.0f}};
    hkpRigidBody* floor = Floor();
    floor->setFriction(0.4f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PeCharacterBase& ch = Make();
        ch.setSupportFromContacts(c.fromContacts);
        // The value 2.0 is handed over in all rows, so the rows without an override also show that
        // the flag, not the value, switches it on.
        ch.setFrictionOverride(c.override, 2.0f);
        for (int i = 0; i < 5; ++i)
            Step();
        // The steps before this are what bring the grip into the ground state; a character that
        // isn't standing would leave the comparison below without meaning, so the test stops here.
        ASSERT_TRUE(ch.isSupported());
        const auto* ground =
            static_cast<PeCharStateOnGround*>(ch.getStateManager()->getState(PeCharState::kOnGround));
        EXPECT_FLOAT_EQ(ground->GetMaxAcceleration(), c.expected);
    }
}

// The force acts as an acceleration: 60 / 60 = 1 along x and -120 / 60 = -2 along z for each step,
// reaching 3 and -6 after the third. The echoing utility is required, as real ground movement
// would brake the character toward its zero wish.
TEST_F(CharacterControllerTest, TheOutsideForceAddsItsStepsWorthOfVelocity)
{
    Floor();
    PeCharacterBase& c = Make();
    RecordingMovementUtil utility;
    c.setMovementUtil(&utility);
    for (int i = 0; i < 3; ++i)
        Step();
    owner->force = NiPoint3(60.0f, 0.0f, -120.0f);
    NiPoint3 velocity;
    for (int i = 1; i <= 3; ++i)
    {
        Step();
        c.getLinearVelocity(velocity);
        EXPECT_NEAR(velocity.x, 1.0f * i, 1e-3f) << i;
        EXPECT_NEAR(velocity.z, -2.0f * i, 1e-3f) << i;
    }
}

// Follows the carried velocity through its stages: asked for on the ground, stored at launch,
// reused without asking in the air, and dropped on landing. The query counts prove where the value
// comes from, and the desired velocity proves what it is.
TEST_F(CharacterControllerTest, AJumpOffAPlatformKeepsItsCarriedVelocityUntilItLands)
{
    Floor();
    PeCharacterBase& c = Make();
    RecordingMovementUtil utility;
    c.setMovementUtil(&utility);
    owner->platformVelocity = NiPoint3(1.0f, 5.0f, 1.0f);
    owner->ownVelocity = NiPoint3(3.0f, 7.0f, 4.0f);
    for (int i = 0; i < 3; ++i)
        Step();
    Step(0.0f, 0.0f, true);
    ASSERT_EQ(c.getMovementState(), 2);
    const size_t askedBefore = owner->Asked(GetLinearVelocity::kID);
    Step(); // the launch stores the platform's velocity, flat
    EXPECT_EQ(owner->Asked(GetLinearVelocity::kID), askedBefore + 2);
    // Changes the owner's answer while airborne. If the velocity were asked for again, the checks
    // in the loop would see 8 and 8 instead of 3 and 2.
    owner->ownVelocity = NiPoint3(9.0f, 0.0f, 9.0f);
    const size_t askedStored = owner->Asked(GetLinearVelocity::kID);
    int steps = 0;
    // The bound of 300 steps keeps a character that fails to land from hanging the test; the state
    // check after the loop then reports it.
    while (c.getMovementState() == 2 && steps++ < 300)
    {
        // Resetting the count ties last to this very step. The state is tested again after the
        // step because the one that lands has already left state 2.
        utility.calls = 0;
        Step();
        if (c.getMovementState() == 2 && utility.calls > 0)
        {
            // Movement coordinates: forward first, then left.
            EXPECT_FLOAT_EQ(utility.last.m_desiredVelocity.x, 3.0f);
            EXPECT_FLOAT_EQ(utility.last.m_desiredVelocity.y, 2.0f);
        }
    }
    ASSERT_EQ(c.getMovementState(), 1);
    EXPECT_EQ(owner->Asked(GetLinearVelocity::kID), askedStored);
    // Landed, it is forgotten: the platform is asked again.
    Step();
    EXPECT_EQ(owner->Asked(GetLinearVelocity::kID), askedStored + 1);
}

// A state change takes one of two routes. During a step it is queued as a message addressed to the
// character's id, and the owner isn't called; through setMovementState it goes straight to the
// owner and nothing is queued.
TEST_F(CharacterControllerTest, StateChangesArePostedFromTheStepAndHandedFromOutside)
{
    Floor();
    PeCharacterBase& c = Make();
    c.setReportMovementState(true);
    for (int i = 0; i < 5; ++i)
        Step();
    objects.sent.clear();
    // Drains what the first steps queued, so the next message fetched can only come from the jump.
    while (objects.GetNextMessage() != nullptr)
    {
    }
    Step(0.0f, 0.0f, true);
    std::unique_ptr<BaseMessage> posted = objects.GetNextMessage();
    ASSERT_NE(posted, nullptr);
    std::u16string text;
    static_cast<GameMsgWrapperBase&>(*posted).GetGameMessage().toString(text);
    EXPECT_EQ(std::string(text.begin(), text.end()), "MovementStateChanged{ iNewState=2; iOldState=1;  }");
    EXPECT_EQ(static_cast<GameMsgWrapperBase&>(*posted).targetID, kCharacter);
    EXPECT_TRUE(owner->handed.empty());

    c.setMovementState(owner.get(), 7);
    ASSERT_EQ(owner->handed.size(), 1u);
    // The pair is old state, then new state, the reverse of the order in the message text above.
    EXPECT_EQ(owner->handed[0], std::make_pair(2, 7));
    EXPECT_EQ(c.getMovementState(), 7);
    EXPECT_EQ(objects.GetNextMessage(), nullptr);
    // State 10 is refused and 7 stays. It is the number a character without a made body reports,
    // as ANewFilterInfoReachesThePhantom shows.
    c.setMovementState(owner.get(), 10);
    EXPECT_EQ(c.getMovementState(), 7);
}

TEST_F(CharacterControllerTest, TheStepWritesItsMonitorEntriesAndIsRefusedWithoutOwnerOrTime)
{
    Floor();
    PeCharacterBase& c = Make();
    hkMonitorStream::getInstance().resize(4096);
    // The stream is shared by the whole process, so it is emptied here; otherwise the positions
    // checked below would depend on earlier steps.
    hkMonitorStream::getInstance().reset();
    EXPECT_FALSE(c.stepCharacter(nullptr, 0, 0, 0, 0, false, false, 1, false, false, false));
    Step();
    const std::vector<const char*>& entries = hkMonitorStream::getInstance().getEntries();
    ASSERT_GE(entries.size(), 4u);
    EXPECT_STREQ(entries.front(), "Ttupdate character state");
    EXPECT_STREQ(entries[1], "Et");
    EXPECT_STREQ(entries[2], "Ttsimulate character");
    // Timers come as a begin entry followed by Et. Further entries may lie between the simulate
    // timer and its end, which is why the last entry is checked and not the fourth.
    EXPECT_STREQ(entries.back(), "Et");
}

// The grounded time decides for both values. At 7 or 0 it is rejected and the pair falls back to
// 0.6 and 5, although the speed of 9 is the same one the first row accepts.
TEST_F(CharacterControllerTest, WorldConfigGivesTheStatesTheirValuesAndAnOutlandishGraceFallsBack)
{
    const struct
    {
        float groundedTime;
        float groundedSpeed;
        float wantTime;
        float wantSpeed;
    } cases[] = {{2.0f, 9.0f, 2.0f, 9.0f}, {7.0f, 9.0f, 0.6f, 5.0f}, {0.0f, 9.0f, 0.6f, 5.0f}};
    for (const auto& row : cases)
    {
        PhysicsTestNeighbour data{KYN_INTERFACE_GAMEOBJ};
        data.SetFloat(u"WorldConfig", -1, u"characterGroundedTime", row.groundedTime);
        data.SetFloat(u"WorldConfig", -1, u"characterGroundedSpeed", row.groundedSpeed);
        // The configuration must be in place before Make, because the states are checked without a
        // single step. The fixture's own interface leaves the slot first and is put back at the
        // end of each pass.
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
        GetKYNInterfaceTable().RegisterInterface(&data);
        PeCharacterBase& c = Make();
        const auto* ground =
            static_cast<const PeCharStateOnGround*>(c.getStateManager()->getState(PeCharState::kOnGround));
        EXPECT_FLOAT_EQ(ground->GetGroundedTime(), row.wantTime);
        EXPECT_FLOAT_EQ(ground->GetGroundedSpeed(), row.wantSpeed);
        // This is the plain base before a step has applied a grip, the 50 that the grip test
        // multiplies.
        EXPECT_FLOAT_EQ(ground->GetMaxAcceleration(), 50.0f);
        // The character goes before data does, since data is local to this pass. The checks above
        // are EXPECTs so that a failure still reaches this cleanup and the table isn't left
        // pointing at a dead object.
        character.reset();
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
        GetKYNInterfaceTable().RegisterInterface(&objects);
    }
}
TEST_F(CharacterControllerTest, ACharacterFromASystemWrapsItsShapesAndLettingGoEndsItsContacts)
{
    auto* system = new hkpPhysicsSystem();
    auto* shape = new hkpBoxShape(hkVector4(0.5f, 1.0f, 0.5f), 0.0f);
    for (const hkVector4& at : {hkVector4(0, 0, 0), hkVector4(0, 2, 0)})
    {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        auto* body = new hkpRigidBody(info);
        system->addRigidBody(body);
        // The system holds its own reference to the body, so the creating one is given up here.
        // The shape is released the same way once both bodies hold it.
        body->removeReference();
    }
    shape->removeReference();
    character = std::make_unique<PeCharacterBase>(world.get(), 10.0f, 8.0f, 4.0f, 5.0f, 25.0f, 4.4f, 1.0f,
                                                  1.0471976f, PeCharacterBase::kCylinder, 0u, kCharacter);
    auto* asset = new hkpPhysicsSystem();
    ASSERT_TRUE(character->createCharacterFromSystem(asset, system, NiPoint3(0, 5, 0), NiQuaternion(), 1.0f,
                                                     false, true));
    // One reference belongs to this test and one to the character, which keeps the asset but not
    // the system that supplied the bodies. Destroying the character brings the count back to 1.
    EXPECT_EQ(asset->getReferenceCount(), 2);
    const hkpShape* made = character->getCollidable()->getShape();
    ASSERT_EQ(made->getType(), hkpShapeType::MOPP);
    const auto* list = static_cast<const hkpShapeCollection*>(
        static_cast<const hkpMoppBvTreeShape*>(made)->getShapeCollection());
    ASSERT_EQ(list->getNumChildShapes(), 2);
    // The body at the origin keeps its own shape; the raised one is placed by a transform shape.
    EXPECT_EQ(list->getChildShape(0)->getType(), hkpShapeType::BOX);
    EXPECT_EQ(list->getChildShape(1)->getType(), hkpShapeType::TRANSFORM);
    // Here the phantom sits at the position asked for, without the one-unit lift a capsule gets.
    EXPECT_FLOAT_EQ(character->getProxy()->getPosition().y, 5.0f);
    // Without bodies nothing is made.
    auto* empty = new hkpPhysicsSystem();
    EXPECT_FALSE(character->createCharacterFromSystem(nullptr, empty, NiPoint3(0, 5, 0), NiQuaternion(), 1.0f,
                                                      false, true));
    empty->removeReference();
    system->removeReference();
    character.reset();
    EXPECT_EQ(asset->getReferenceCount(), 1);
    asset->removeReference();
}

TEST_F(CharacterControllerTest, LeavingTheWorldEndsTheContactsOfEverythingStillTouched)
{
    Floor();
    objects.existing.insert(77);
    Body(77, 0x40000000u, hkVector4(0, 0.5f, 1.2f));
    PeCharacterBase& c = Make();
    Step();
    ASSERT_EQ(objects.sent.size(), 1u);
    // The removal further down has to send the matching end message by itself: no step runs after
    // it that could notice the lost contact.
    EXPECT_EQ(objects.sent[0], Phantom(77, "CollisionPhantom", kCharacter));
    c.removeFromWorld();
    ASSERT_EQ(objects.sent.size(), 2u);
    EXPECT_EQ(objects.sent[1], Phantom(77, "OffCollisionPhantom", kCharacter));
    // Leaving the world detaches the phantom but doesn't destroy it, so the collidable can still
    // be read and addToWorld can put it back.
    EXPECT_EQ(c.getCollidable()->getOwner()->getWorld(), nullptr);
    c.addToWorld();
    EXPECT_NE(c.getCollidable()->getOwner()->getWorld(), nullptr);
}

// The movement skills act on what the character ran into: the report names the object whose contact began,
// and none for a body the character only passes through.
TEST_F(CharacterControllerTest, TheCollisionReportNamesTheObjectThatStoppedTheCharacter)
{
    // Bodies from earlier rows stay in the world, so each row walks in its own lane, 10 apart. The
    // second row still raises a report, but with object 0, which means that nothing stopped the
    // character.
    const struct
    {
        const char* what;
        KYNOBJID body;
        uint32_t info;
        float lane;
        KYNOBJID named;
    } cases[] = {
        {"a body that stops the character", 77, 0u, 0.0f, 77},
        {"a body it is told of but walks through", 78, 0x40000000u, 10.0f, 0},
    };
    Floor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        objects.existing.insert(c.body);
        Body(c.body, c.info, hkVector4(c.lane, 0.5f, 3.0f));
        PeCharacterBase& walker = Make(PeCharacterBase::kCapsule, NiPoint3(c.lane, 0.0f, 0.0f));
        walker.clearCollisionReport();
        // Stops at the first pending report, so the id belongs to the first contact; 120 steps, or
        // two seconds, is the limit.
        for (int step = 0; step < 120 && !walker.getCollisionReport().pending; ++step)
            Step(1.0f);
        ASSERT_TRUE(walker.getCollisionReport().pending);
        EXPECT_EQ(walker.getCollisionReport().hitObjectId, c.named);
    }
}

TEST_F(CharacterControllerTest, TheStepOpensItsProfilerScopes)
{
    Floor();
    Make();
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.SetEnabled(true);
    profiler.BeginFrame();
    Step();
    PerfNode* step = FindPerfNode(profiler.GetRoot(), "PeCharacterBase::stepCharacter", true);
    ASSERT_NE(step, nullptr);
    for (const char* stage : {"check_support", "input", "update state", "simulate"})
        EXPECT_NE(FindPerfNode(step, stage, true), nullptr) << stage;
    // The profiler is shared between tests, so it is switched off and given a fresh frame to leave
    // no nodes from this step behind.
    profiler.SetEnabled(false);
    profiler.BeginFrame();
}

TEST_F(CharacterControllerTest, AProximityPhantomIsReportedAsProximityAndWalkedThrough)
{
    Floor();
    objects.existing.insert(90);
    auto* sphere = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    auto* proximity = new hkpSimpleShapePhantom(
        sphere, hkTransform(hkQuaternion::getIdentity(), hkVector4(0, 1, 4)), 0x44000A04u);
    sphere->removeReference();
    // The phantom carries just the address of this record, so the record has to outlive it. Its 90
    // becomes the receiver of the messages and its 3 the proximityIndex in their text.
    PeUserData record{PeUserData::kProximity, 90, 3};
    proximity->setUserData(reinterpret_cast<uintptr_t>(&record));
    world->getWorld()->addPhantom(proximity);
    PeCharacterBase& c = Make();
    for (int i = 0; i < 150; ++i)
        Step(1.0f);
    // The box covers z from 3 to 5, so passing 8 means the character went in and came out again,
    // giving one message for each.
    EXPECT_GT(Position().z, 8.0f);
    const std::string on = "90 <- CollisionProximity{ objectID=600; proximityIndex=3; senderID=600;  }";
    const std::string off = "90 <- OffCollisionProximity{ objectID=600; proximityIndex=3; senderID=600;  }";
    ASSERT_EQ(objects.sent.size(), 2u);
    EXPECT_EQ(objects.sent[0], on);
    EXPECT_EQ(objects.sent[1], off);
    // The character is destroyed first, while the phantom it may still refer to exists; the
    // phantom is then taken out of the world and released.
    character.reset();
    world->getWorld()->removePhantom(proximity);
    proximity->removeReference();
    (void)c;
}

TEST_F(CharacterControllerTest, ANewFilterInfoReachesThePhantom)
{
    PeCharacterBase& c = Make();
    c.setCollisionFilterInfo(0x20u, true);
    EXPECT_EQ(c.getCollidable()->getCollisionFilterInfo(), 0x20u);
    character.reset();
    // Constructed but never given a body. Calls on it must still work: there is no collidable, the
    // position is written as zero over the caller's value, and a step returns true, unlike the
    // step without an owner, which returns false.
    PeCharacterBase unmade(world.get(), 10, 8, 4, 5, 25, 4.4f, 1, 1, 4, 0, 1);
    unmade.setCollisionFilterInfo(0x30u, true);
    EXPECT_EQ(unmade.getCollidable(), nullptr);
    NiPoint3 at(1, 2, 3);
    unmade.getPosition(at);
    EXPECT_EQ(at, NiPoint3(0, 0, 0));
    EXPECT_TRUE(unmade.stepCharacter(owner.get(), 0, 0, 0, 0, false, false, 1, false, false, false));
    EXPECT_EQ(unmade.getMovementState(), 10);
}

// The angles include a negative one and one close to half a turn, where a wrong sign or a lost
// quadrant would show. W is compared without its sign because both signs describe the same
// rotation.
TEST_F(CharacterControllerTest, TheHeadingIsTheTurnAboutTheVerticalOfASetRotation)
{
    PeCharacterBase& c = Make();
    for (float angle : {0.7f, -2.0f, 3.0f})
    {
        c.setRotation(NiQuaternion(std::cos(angle * 0.5f), 0, std::sin(angle * 0.5f), 0));
        EXPECT_NEAR(c.getHeading(), angle, 1e-5f);
        NiQuaternion back;
        c.getRotation(back);
        EXPECT_NEAR(std::fabs(back.GetW()), std::fabs(std::cos(angle * 0.5f)), 1e-5f);
    }
}

} // namespace
