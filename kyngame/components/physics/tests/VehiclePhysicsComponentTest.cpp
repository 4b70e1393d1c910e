/*
 * Checks a vehicle's physics component against a world with flat ground: which motion parameters a
 * template gets, how messages reach its controller and when a frame moves it. The fixture builds
 * the world, answers the input-focus question from a flag and offers one way to add a vehicle. A
 * test then sends messages to the object by id, or calls the component directly, and reads the
 * outcome from the component or its controller. The loops that add a vehicle per case reuse one
 * object id, so each of their rounds ends by deleting its objects.
 */
#include "PhysicsTestWorld.h"

#include "kyngame/components/physics/KYNVehiclePhysicsComponent.h"

#include "kyncamera/CameraGhostUpdater.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputPollHandler.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeVehicleBase.h"
#include "kynutil/KynNameValue.h"
#include "platform/physics/hkBaseSystem.h"

#include "gamemessages/AllowLocalSpaceUpdate.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetDodgeInfo.h"
#include "gamemessages/GetIsSupported.h"
#include "gamemessages/GetMotionConfig.h"
#include "gamemessages/GetMotionState.h"
#include "gamemessages/GetRotSpeed.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetGravityScale.h"
#include "gamemessages/SetLootBuff.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/Teleport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr KYNOBJID kVehicle = 600;
constexpr KYNOBJID kDriver = 601;
// The probe components name the messages they listen for through these two instances; at namespace
// scope they stay valid for the whole of every test.
const SetPlayerControlScheme kSetPlayerControlScheme;
const IsDead kIsDead;

// The same bits, so that a value is the one the other piece writes and not merely close to it.
bool SameFloat(float a, float b)
{
    // Comparing bytes also tells 0.0 from -0.0, which == would call equal, and lets a NaN match
    // another NaN of the same bits.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// The stand-in physics world with ground at 5 under every point, a vehicle object of a template and a driver
// that hears the control scheme it is given.
class VehicleTest : public PhysicsTestWorld
{
protected:
    VehicleTest()
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(50.0f, 10000.0f);
        physicsAnswers.world = world.get();
        physicsAnswers.SetFlatGround(5.0f);
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& ask)
            {
                // Read when the question is asked, not when the answer is installed, so a test can
                // switch input off simply by changing the flag.
                ask.hasFocus = inputEnabled;
                return true;
            });
        Enter(kDriver, "driver", {&kSetPlayerControlScheme});
        // This probe was registered for the control scheme message alone, which is what makes the
        // unchecked cast below valid.
        components[kDriver]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            schemes.push_back(static_cast<SetPlayerControlScheme&>(message).iScheme);
            return true;
        };
    }
    // Members of this class are destroyed before those of its base, so the world would go before
    // objects the base still held. Deleting the objects here ends them while the world exists.
    void TearDown() override { DeleteAllObjects(); }

    // Builds the object outside the world, starts its components and only then enters it. The
    // default position is 15 above the ground at 5. The object owns the vehicle, so the returned
    // reference ends with DeleteAllObjects, and an id can be used again only after that.
    KYNVehiclePhysicsComponent& AddVehicle(ZIM templateID = 1, const NiPoint3& at = NiPoint3(0, 20, 0),
                                           KYNOBJID id = kVehicle, const KynNameValue& config = {})
    {
        auto object = Make(id, 0, templateID);
        TestComponent& probe = AddComponent(*object, "vehicle");
        // The vehicle's object answers whether it is dead from the fixture's flag, so a test can
        // kill it for the frame logic without sending a death message.
        probe.Listen(kIsDead);
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            static_cast<IsDead&>(message).bDead = dead;
            return true;
        };
        auto owned = std::make_unique<KYNVehiclePhysicsComponent>(1, at, 0.0f, 0.0f, 0.0f, 1.0f, &table);
        // Taken before the move below, after which the owning pointer is empty.
        KYNVehiclePhysicsComponent& vehicle = *owned;
        // The configuration has to be in place before StartComponent, because settings such as
        // create_physics decide what starting the vehicle sets up.
        vehicle.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&vehicle);
        Enter(std::move(object));
        return vehicle;
    }

    // Sends the vehicle a change of owner. An id of 0 means that the driver leaves.
    void Possess(KYNOBJID driver)
    {
        GameMsgWrapper<::ChangePossession> possession(kVehicle);
        possession.msg.ownerID = driver;
        Send(possession);
    }

    std::unique_ptr<PeGameWorld> world;
    std::vector<int32_t> schemes;
    bool inputEnabled = true;
    bool dead = false;
};
} // namespace

// The controller's block of 19 floats, slot by slot, for the ground template and the flying one.
TEST_F(VehicleTest, BothParameterBlocksHoldTheAgreedValuesInOrder)
{
    // 50 and 30 degrees in radians, written with enough digits to give the exact float that the
    // bitwise comparison needs.
    const float fifty = 0.87266463f;
    const float thirty = 0.52359879f;
    struct Case
    {
        ZIM templateID;
        float block[VehicleMotionParams::kCount];
        int32_t mode;
    };
    // The two rows differ in three slots: slot 6 is 0 on the ground and -50 in the air, slot 14 is
    // 1.25 and 0, and slot 18 is 1.0 and 0.025.
    const Case cases[] = {
        {1,
         {fifty, fifty, 0, 0, 0, 50, 0, 5, 2, thirty, thirty, 3, 1000, 1000, 1.25f, 0, 0, 0, 1.0f},
         PeVehicleBase::kModeGround},
        {4627,
         {fifty, fifty, 0, 0, 0, 50, -50, 5, 2, thirty, thirty, 3, 1000, 1000, 0.0f, 0, 0, 0, 0.025f},
         PeVehicleBase::kModeAir},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.templateID);
        const VehicleMotionParams m = KYNVehiclePhysicsComponent::MotionParamsFor(c.templateID);
        float block[VehicleMotionParams::kCount];
        // Copying the structure into an array allows a check by slot number. It relies on the
        // structure being laid out as consecutive floats: 19 of them make 76 bytes, and a field
        // added, removed or moved shifts the slots after it.
        std::memcpy(block, &m, sizeof block);
        for (int i = 0; i < VehicleMotionParams::kCount; ++i)
            EXPECT_TRUE(SameFloat(block[i], c.block[i])) << "slot " << i << ": " << block[i];

        KYNVehiclePhysicsComponent& vehicle = AddVehicle(c.templateID);
        ASSERT_NE(vehicle.GetController(), nullptr);
        // The block above came from the static function. Slot 18, the air gain, is read back from
        // a live controller to show that the parameters also arrive there.
        EXPECT_TRUE(SameFloat(vehicle.GetController()->GetMotion().airGain, c.block[18]));
        GameMsgWrapper<GetMotionState> state(kVehicle);
        Send(state);
        EXPECT_EQ(state.msg.state, c.mode);
        DeleteAllObjects();
    }
}

// Without a shape the controller still answers the mode it was given, never a value outside 1 to 3.
TEST_F(VehicleTest, AVehicleWithoutPhysicsAnswersItsMotionMode)
{
    KynNameValue config;
    // Must reach the vehicle through AddVehicle's config argument, as that is loaded before the
    // component starts.
    config.SetBool(u"create_physics", false);
    for (const auto& [templateID, mode] : {std::pair<ZIM, int32_t>{1, 1}, std::pair<ZIM, int32_t>{4627, 2}})
    {
        SCOPED_TRACE(templateID);
        AddVehicle(templateID, NiPoint3(0, 20, 0), kVehicle, config);
        GameMsgWrapper<GetMotionState> state(kVehicle);
        Send(state);
        EXPECT_EQ(state.msg.state, mode);
        DeleteAllObjects();
    }
}

// The answers that come from the controller: its gravity scale, jump, turn rate and local-space flag.
TEST_F(VehicleTest, TheControllerHoldsWhatTheMessagesSetAndAsk)
{
    KYNVehiclePhysicsComponent& car = AddVehicle();
    PeVehicleBase& controller = *car.GetController();
    GameMsgWrapper<GetMotionConfig> config(kVehicle);
    Send(config);
    // Kept as the reference for the second reading, so the test depends on the ratio of the two
    // heights and not on a fixed jump height.
    const float jump = config.msg.jumpHeight;
    EXPECT_GT(jump, 0.0f);

    GameMsgWrapper<SetGravityScale> gravity(kVehicle);
    gravity.msg.scale = 0.5f;
    Send(gravity);
    // The new scale goes to the controller, while the component only notes that a change was made
    // and keeps answering 1.0 for its own scale.
    EXPECT_EQ(controller.gravityScale, 0.5f);
    EXPECT_TRUE(car.IsScaleChanged());
    EXPECT_EQ(car.GetGravityScale(), 1.0f) << "the base's own prediction keeps its scale";
    Send(config);
    // At a fixed take-off speed v the height is v * v / (2 * g), so going from g to g / 2 doubles
    // it. The tolerance allows for rounding.
    EXPECT_NEAR(config.msg.jumpHeight, 2.0f * jump, 1e-3f) << "half the gravity, twice the height";

    GameMsgWrapper<AllowLocalSpaceUpdate> allow(kVehicle);
    EXPECT_TRUE(Send(allow));
    EXPECT_TRUE(controller.localSpaceAllowed);
    // Ends the car, so neither car nor controller may be used below. The flying vehicle takes the
    // same id, which is why the config message can be sent again unchanged.
    DeleteAllObjects();

    KYNVehiclePhysicsComponent& plane = AddVehicle(4627);
    Send(config);
    EXPECT_EQ(config.msg.jumpHeight, 0.0f) << "a flying vehicle has no jump";
    GameMsgWrapper<GetRotSpeed> turn(kVehicle);
    Send(turn);
    // A vehicle that has not been stepped yet does not turn.
    EXPECT_EQ(turn.msg.rotSpeed, 0.0f);
    // The controller is stepped directly, without a frame, a driver or a controlled object. Three
    // steps of 0.1 build up a turn rate, and the message must then report exactly the controller's
    // own figure.
    plane.GetController()->SetTimestep(0.1f);
    for (int step = 0; step < 3; ++step)
        plane.GetController()->stepCharacter(1.0f, 0.0f, -1.0f, 0.0f, false, false);
    Send(turn);
    EXPECT_GT(turn.msg.rotSpeed, 0.0f);
    EXPECT_EQ(turn.msg.rotSpeed, plane.GetController()->rotationSpeed);
}

TEST_F(VehicleTest, RegistersItsMessagesInOrderAndLeavesSixUnanswered)
{
    // The comparison covers order as well as content, so a message added, dropped or moved in the
    // registration has to be changed here too.
    const std::vector<int32_t> expected = {510, 509, 15,  4,   7,   5,   8,   9,   28,  29,  171,
                                           172, 175, 486, 487, 31,  480, 491, 217, 238, 307, 446,
                                           236, 227, 309, 308, 367, 368, 784, 783, 399, 401, 10,
                                           405, 422, 443, 540, 698, 699, 945, 492};
    EXPECT_EQ(KYNVehiclePhysicsComponent::RegistrationOrder(), expected);
    KYNVehiclePhysicsComponent& vehicle = AddVehicle();
    for (int32_t id : expected)
        EXPECT_TRUE(vehicle.IsMessageRegistered(id)) << id;
    // Sent straight to the component. A false result means that it did not answer, which for these
    // two messages is the expected behaviour.
    GetDodgeInfo dodge;
    EXPECT_FALSE(vehicle.iSendMessage(dodge));
    SetLootBuff loot;
    EXPECT_FALSE(vehicle.iSendMessage(loot));
}

// The results fit one rule with the ground at 5: the higher of ground and given height, plus 8, or
// the ground plus 8 when the height is ignored. A given 3 ends at 5 + 8 = 13, a given 9 at 9 + 8 =
// 17, and an ignored 13 at 13 again.
TEST_F(VehicleTest, TeleportsLandEightAboveTheGroundOrTheGivenHeight)
{
    struct Case
    {
        float y;
        bool ignoreY;
        float endY;
    };
    KYNVehiclePhysicsComponent& vehicle = AddVehicle();
    for (const Case& c : {Case{3.0f, false, 13.0f}, Case{3.0f, true, 13.0f}, Case{9.0f, false, 17.0f},
                          Case{13.0f, true, 13.0f}})
    {
        GameMsgWrapper<::Teleport> teleport(kVehicle);
        teleport.msg.pos = NiPoint3(2.0f, c.y, 4.0f);
        teleport.msg.bIgnoreY = c.ignoreY;
        Send(teleport);
        EXPECT_EQ(vehicle.GetPosition(), NiPoint3(2.0f, c.endY, 4.0f)) << c.y << " " << c.ignoreY;
        // Component and controller each hold a position, and a teleport has to move both, or the
        // next step would start from the old place.
        EXPECT_EQ(vehicle.GetController()->GetPosition().y, c.endY);
    }
}

TEST_F(VehicleTest, AVehicleThisClientMadeStartsAboveTheGround)
{
    // Bit 58 of the id marks an object made by this client. Such a vehicle starts 8 above the
    // ground, at 5 + 8 = 13, whatever height it was given, here 2. The plain id 600 lacks the bit
    // and keeps its 2.
    const KYNOBJID clientMade = (KYNOBJID(1) << 58) | 5;
    KYNVehiclePhysicsComponent& made = AddVehicle(1, NiPoint3(1, 2, 3), clientMade);
    EXPECT_EQ(made.GetPosition(), NiPoint3(1, 13, 3));
    EXPECT_EQ(made.GetController()->GetPosition().y, 13.0f);
    KYNVehiclePhysicsComponent& served = AddVehicle(1, NiPoint3(1, 2, 3), kVehicle);
    EXPECT_EQ(served.GetPosition(), NiPoint3(1, 2, 3)) << "the server places its own objects";
}

TEST_F(VehicleTest, ATeleportsRotationWithoutALengthKeepsTheVehiclesRotation)
{
    KYNVehiclePhysicsComponent& vehicle = AddVehicle();
    const NiQuaternion before = vehicle.GetRotation();
    // None of these can be normalised: a zero length, a NaN and an infinite length would each put
    // a NaN into the rotation. The rotation must therefore stay exactly as it was, while the
    // message is still accepted as a teleport.
    for (float w : {0.0f, NAN, INFINITY})
    {
        GameMsgWrapper<::Teleport> teleport(kVehicle);
        teleport.msg.pos = NiPoint3(0, 0, 0);
        teleport.msg.bSetRotation = true;
        teleport.msg.w = w;
        teleport.msg.x = teleport.msg.y = teleport.msg.z = 0.0f;
        Send(teleport);
        EXPECT_EQ(vehicle.GetRotation(), before) << w;
    }
    // A quaternion with a length is normalised.
    GameMsgWrapper<::Teleport> turn(kVehicle);
    turn.msg.bSetRotation = true;
    turn.msg.w = 0.0f;
    // The length is 2, so normalising gives y = 2 / 2 = 1.
    turn.msg.y = 2.0f;
    Send(turn);
    EXPECT_NEAR(vehicle.GetRotation().m_fY, 1.0f, 1e-6f);
}

TEST_F(VehicleTest, PossessionTakesTheInputAndTheCameraGhostAndGivesThemBack)
{
    KYNVehiclePhysicsComponent& vehicle = AddVehicle();
    EXPECT_FALSE(vehicle.GetInputSink().IsRegistered()) << "watched from Startup, registered with a driver";
    Possess(kDriver);
    EXPECT_TRUE(vehicle.GetInputSink().IsRegistered());
    // The driver is told once to use scheme 6; a second message would add an entry and fail the
    // comparison.
    EXPECT_EQ(schemes, std::vector<int32_t>{6});
    EXPECT_TRUE(vehicle.GetCameraGhost().IsActive());
    EXPECT_EQ(vehicle.GetPossessor(), kDriver);
    EXPECT_FALSE(vehicle.IsUnpossessed());
    // Releasing has to undo both the input registration and the camera ghost, otherwise a vehicle
    // without a driver would go on receiving keys.
    Possess(0);
    EXPECT_FALSE(vehicle.GetInputSink().IsRegistered());
    EXPECT_FALSE(vehicle.GetCameraGhost().IsActive());
    EXPECT_TRUE(vehicle.IsUnpossessed());
}

// What the held actions and mouse buttons give each variant.
TEST_F(VehicleTest, InputAxes)
{
    struct Case
    {
        const char* name;
        ZIM templateID;
        std::vector<uint8_t> actions;
        std::vector<uint8_t> buttons;
        bool enabled;
        VehicleInput expected;
    };
    // The expected values are the first, second and third axis, then jump and skill. On the
    // ground, left and right drive the first axis as +1 and -1, and forward and backward the third
    // as -1 and +1. In the air, forward and backward move to the second axis, and the mouse
    // buttons take the third.
    const Case cases[] = {
        {"forward", 1, {0}, {}, true, {0, 0, -1, false, false}},
        {"forward and backward cancel", 1, {0, 1}, {}, true, {0, 0, 0, false, false}},
        {"left and the alternate right cancel", 1, {2, 5}, {}, true, {0, 0, 0, false, false}},
        {"alternate left, jump and skill", 1, {3, 6, 17}, {}, true, {1, 0, 0, true, true}},
        {"right and backward", 1, {4, 1}, {}, true, {-1, 0, 1, false, false}},
        {"disabled input", 1, {0, 3, 6}, {}, false, {0, 0, 0, false, false}},
        {"flying forward, jump ignored", 4627, {0, 6}, {}, true, {0, -1, 0, false, false}},
        {"flying on the left button", 4627, {1}, {223}, true, {0, 1, -1, false, false}},
        {"flying on the right button", 4627, {}, {224}, true, {0, 0, 1, false, false}},
        {"mouse buttons do not drive a ground vehicle", 1, {}, {223}, true, {0, 0, 0, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the input is read, since HandleInput must give zeroes for held keys when
        // input is off.
        inputEnabled = c.enabled;
        KYNVehiclePhysicsComponent& vehicle = AddVehicle(c.templateID);
        InputPollHandler& sink = vehicle.GetInputSink();
        // Actions are pressed and never released, so all those of a case are held together when
        // the axes are read. Opposite ones then add up to 0.
        for (uint8_t action : c.actions)
            sink.VirtualActionPressed(action, false);
        for (uint8_t button : c.buttons)
            sink.ButtonPressed(button, true);
        VehicleInput got;
        vehicle.HandleInput(got);
        EXPECT_EQ(got.firstAxis, c.expected.firstAxis);
        EXPECT_EQ(got.secondAxis, c.expected.secondAxis);
        EXPECT_EQ(got.thirdAxis, c.expected.thirdAxis);
        EXPECT_EQ(got.jump, c.expected.jump);
        EXPECT_EQ(got.skill, c.expected.skill);
        DeleteAllObjects();
    }
}

TEST_F(VehicleTest, OnlyTheControlledVehicleStepsAndItsPacketsGoOnWhileUnpossessed)
{
    struct Case
    {
        const char* name;
        bool controlled;
        bool possessed;
        bool dead;
        bool input;
        bool steps;
        bool sends;
    };
    // The columns after the name are controlled, possessed, dead, input, steps and sends. Stepping
    // needs control, a driver and a living vehicle, but not input. Sending needs control only.
    const Case cases[] = {
        {"someone else's", false, true, false, true, false, false},
        {"driven", true, true, false, true, true, true},
        {"driven with input off", true, true, false, false, true, true},
        {"left by its driver", true, false, false, true, false, true},
        {"its owner dead", true, true, true, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // When the vehicle is not the controlled object the driver is, so there is still a
        // controlled object, just not this one.
        SetControlledObject(c.controlled ? kVehicle : kDriver);
        inputEnabled = c.input;
        dead = c.dead;
        KYNVehiclePhysicsComponent& vehicle = AddVehicle();
        Possess(c.possessed ? kDriver : 0);
        GameMsgWrapper<SetLinearVelocity> push(kVehicle);
        // Gives the vehicle something to move with, so a position that stays the same after the
        // frame shows that no step was made.
        push.msg.linVelocity = NiPoint3(3, 0, 0);
        push.msg.bIgnoreDirtyFlags = true;
        Send(push);
        // Packets caused by adding, possessing and pushing are dropped, so that the count below
        // belongs to the frame alone.
        network.received.clear();
        const NiPoint3 before = vehicle.GetPosition();
        RunFrame(0.5f);
        EXPECT_EQ(vehicle.GetPosition() != before, c.steps);
        EXPECT_EQ(network.Count(NetworkSendPacketMsg::kID) > 0, c.sends);
        // A controlled vehicle that may not step is stopped, which removes the push of 3. For
        // someone else's vehicle nothing is claimed about the velocity.
        if (c.controlled && (!c.possessed || c.dead))
        {
            EXPECT_EQ(vehicle.GetLinearVelocity(), NiPoint3(0, 0, 0));
        }
        DeleteAllObjects();
    }
}

TEST_F(VehicleTest, OnlyAMoveThatChangesThePositionRebasesThePrediction)
{
    KYNVehiclePhysicsComponent& vehicle = AddVehicle();
    GameMsgWrapper<SetPosition> move(kVehicle);
    move.msg.pos = NiPoint3(1, 2, 3);
    // With the dirty flags ignored the vehicle moves, but the stats last sent stay as they were.
    move.msg.bIgnoreDirtyFlags = true;
    Send(move);
    EXPECT_EQ(vehicle.GetPosition(), NiPoint3(1, 2, 3));
    EXPECT_NE(vehicle.GetSentStats().position, NiPoint3(1, 2, 3));
    move.msg.bIgnoreDirtyFlags = false;
    // The vehicle is already at (1, 2, 3), so even without the ignore flag this is no change and
    // the prediction keeps its old base.
    Send(move);
    EXPECT_NE(vehicle.GetSentStats().position, NiPoint3(1, 2, 3)) << "the same position changes nothing";
    move.msg.pos = NiPoint3(4, 5, 6);
    Send(move);
    EXPECT_EQ(vehicle.GetSentStats().position, NiPoint3(4, 5, 6));
    EXPECT_EQ(vehicle.GetController()->GetPosition(), NiPoint3(4, 5, 6));
}

// A vehicle put somewhere else leaves the ground it stood on behind: its next step takes no velocity from it.
TEST_F(VehicleTest, APlacedVehicleIgnoresTheGroundsVelocityForItsNextStep)
{
    struct Case
    {
        const char* name;
        std::function<void(KYNVehiclePhysicsComponent&)> place;
        bool ignores;
    };
    const auto moveTo = [this](const NiPoint3& to)
    {
        // A new message for each move, as the case entries below run later and against different
        // vehicles.
        GameMsgWrapper<SetPosition> move(kVehicle);
        move.msg.pos = to;
        Send(move);
    };
    const Case cases[] = {
        {"moved", [&](KYNVehiclePhysicsComponent&) { moveTo(NiPoint3(1, 7, 3)); }, true},
        {"moved where it is", [&](KYNVehiclePhysicsComponent& v) { moveTo(v.GetPosition()); }, false},
        {"teleported",
         [this](KYNVehiclePhysicsComponent&)
         {
             GameMsgWrapper<::Teleport> teleport(kVehicle);
             teleport.msg.pos = NiPoint3(2, 3, 4);
             Send(teleport);
         },
         true},
        {"dead",
         [this](KYNVehiclePhysicsComponent&)
         {
             GameMsgWrapper<::Die> die(kVehicle);
             Send(die);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KYNVehiclePhysicsComponent& vehicle = AddVehicle();
        // Adding a vehicle must leave the flag clear, or the cases expecting true would pass
        // without the placement doing anything.
        ASSERT_FALSE(vehicle.GetController()->ignoreSurfaceVelocityOnce);
        c.place(vehicle);
        EXPECT_EQ(vehicle.GetController()->ignoreSurfaceVelocityOnce, c.ignores);
        DeleteAllObjects();
    }

    // Only a controlled vehicle with a driver steps, and it is the step that uses up the flag.
    SetControlledObject(kVehicle);
    KYNVehiclePhysicsComponent& driven = AddVehicle();
    Possess(kDriver);
    moveTo(NiPoint3(1, 7, 3));
    RunFrame(0.5f);
    EXPECT_FALSE(driven.GetController()->ignoreSurfaceVelocityOnce) << "one step only";
}

// The ground mode is the vehicle's driving mode, not contact: the answer is the last support check's.
TEST_F(VehicleTest, GetIsSupportedAnswersTheControllersSupportCheck)
{
    KYNVehiclePhysicsComponent& vehicle = AddVehicle();
    ASSERT_EQ(vehicle.GetController()->GetMode(), PeVehicleBase::kModeGround);
    for (bool supported : {false, true})
    {
        vehicle.GetController()->supported = supported;
        GetIsSupported ask;
        // Starts as the opposite of the expected answer, so a handler that returns true without
        // writing the field fails.
        ask.isSupported = !supported;
        EXPECT_TRUE(vehicle.iSendMessage(ask));
        EXPECT_EQ(ask.isSupported, supported);
    }
}
