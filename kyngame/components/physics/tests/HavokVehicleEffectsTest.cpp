/*
 * The tests here put a car with a full set of sounds into the shared Havok test world, make
 * something happen to it, and compare the lines its game object was sent with the lines expected.
 * A car comes from SoundingCar, which also seats the driver, so each test starts from a possessed
 * car. Traffic gathers in carHeard, driverHeard, wheelHeard and serverLines, while audio
 * parameters land in the parameters map. Those recordings keep growing, so a test clears one just
 * before the step it wants to judge. Where order matters, the whole list is compared instead of a
 * count.
 */
#include "HavokVehicleWorld.h"

#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeHavokVehicleWheelCollide.h"
#include "kynphysics/PeUtilities.h"
#include "platform/physics/hkpRigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using Car = KYNHavokVehiclePhysicsComponent;
constexpr const char* kSkid = "{bbbbbbbb-0000-0000-0000-000000000001}";
constexpr const char* kLightLand = "{bbbbbbbb-0000-0000-0000-000000000002}";
constexpr const char* kHeavyLand = "{bbbbbbbb-0000-0000-0000-000000000003}";
constexpr const char* kHeavyHit = "{bbbbbbbb-0000-0000-0000-000000000004}";
constexpr const char* kLightHit = "{bbbbbbbb-0000-0000-0000-000000000005}";
constexpr const char* kPlastic = "{bbbbbbbb-0000-0000-0000-000000000006}";
constexpr const char* kConcrete = "{bbbbbbbb-0000-0000-0000-000000000007}";
constexpr const char* kStart = "{bbbbbbbb-0000-0000-0000-000000000008}";
constexpr const char* kEngine = "{bbbbbbbb-0000-0000-0000-000000000009}";

// Spells a recorded line as command, one space, event id, so an expected text has to keep exactly
// this form to match.
std::string Play(const char* event)
{
    return std::string("PlayKVAudioEmitter ") + event;
}
std::string Stop(const char* event)
{
    return std::string("StopKVAudioEmitter ") + event;
}

// Adds the effect-specific steps to the shared world: a car with sounds, a forced skid and a timed
// jump.
class HavokVehicleEffectsTest : public HavokVehicleWorld
{
protected:
    // The kit's car with every sound, possessed by the driver.
    Car& SoundingCar()
    {
        // The row has to be complete before SetRow, and SetRow has to come before AddCar, because
        // the car is set up from the stored row. Possession comes last, so the engine and start
        // events are already known when the driver gets in.
        KynNameValue row = KitRow();
        row.SetString(u"AudioEventSkid", kSkid);
        row.SetString(u"AudioEventLightLand", kLightLand);
        row.SetString(u"AudioEventHeavyLand", kHeavyLand);
        row.SetString(u"AudioEventHeavyHit", kHeavyHit);
        row.SetString(u"AudioEventLightHit", kLightHit);
        row.SetString(u"AudioEventTreadPlastic", kPlastic);
        row.SetString(u"AudioEventTreadConcrete", kConcrete);
        row.SetString(u"AudioEventStart", kStart);
        row.SetString(u"AudioEventEngine", kEngine);
        // The landing cases lie around these two limits: 0.2 s is silent, 0.4 s is a light landing
        // and 1.2 s a heavy one.
        row.SetFloat(u"AudioAirtimeForLightLand", 0.3f);
        row.SetFloat(u"AudioAirtimeForHeavyLand", 1.0f);
        // A hit at 20 is over the heavy threshold, one at 5 falls between the two, and one at 2 is
        // under both. The timeouts below are in seconds, the unit UpdateAudio is given.
        row.SetFloat(u"AudioSpeedThresholdHeavyHit", 10.0f);
        row.SetFloat(u"AudioSpeedThresholdLightHit", 3.0f);
        row.SetFloat(u"AudioTimeoutHeavyHit", 1.0f);
        row.SetFloat(u"AudioTimeoutLightHit", 0.5f);
        SetRow(row);
        Car& car = AddCar();
        Possess(kDriver);
        return car;
    }
    // Forces a skid without having to drive one. Every wheel gets the same density, so the result
    // does not depend on which wheel counts, and the frame at speed zero then lets the component
    // react to it.
    void SetSkid(Car& car, float skid)
    {
        for (hkpVehicleInstance::WheelInfo& wheel : car.GetVehicleBase()->GetVehicle()->m_wheelsInfo)
        {
            wheel.m_skidEnergyDensity = skid;
        }
        FrameAt(car, 0.0f);
    }
    // One step of the world and of the controller's contact reading, the frame left out.
    void StepWheels(Car& car)
    {
        // The world moves first and the controller reads afterwards; the other way round, the
        // contacts read would be those from before the step.
        world->getWorld()->stepDeltaTime(kStep);
        car.GetVehicleBase()->update();
    }
    // A jump of the settled car: off its wheels, in the air for the time, and back where it stood.
    void Jump(Car& car, float airtime)
    {
        // The fatal assertions below need a function returning void, and a failing one leaves only
        // this helper, not the test that called it.
        PeHavokVehicleBase& vehicle = *car.GetVehicleBase();
        // Kept as a value, since the chassis is moved on the next line and has to come back to
        // exactly this place.
        const NiPoint3 stood = PeUtilities::ConvertHkVector4ToNiPoint3(vehicle.GetChassis()->getPosition());
        vehicle.setNiPosition(stood + NiPoint3(0.0f, 30.0f, 0.0f));
        StepWheels(car);
        ASSERT_FALSE(car.AreWheelsSupported());
        // The first call shows the audio code the unsupported wheels with no time passing, and the
        // second adds the whole flight at once. The time in the air is therefore the airtime asked
        // for, whatever the length of a physics step.
        car.UpdateAudio(0.0f);
        car.UpdateAudio(airtime);
        vehicle.setNiPosition(stood);
        // Clears any speed picked up in the air, so the car stands again after one step instead of
        // bouncing or sinking.
        vehicle.setNiLinearVelocity(NiPoint3::ZERO);
        StepWheels(car);
        ASSERT_TRUE(car.AreWheelsSupported());
        // No time passes here; the call exists so that the audio code sees the wheels supported
        // again and can play the landing.
        car.UpdateAudio(0.0f);
    }
};

TEST_F(HavokVehicleEffectsTest, TheSkidSoundStartsAtFiveAndStopsBelowIt)
{
    // Each case is a crossing from one density to another, so both the start and the stop depend
    // on the previous frame as well as the current one.
    Car& car = SoundingCar();
    struct Case
    {
        float from;
        float to;
        int plays;
        int stops;
    };
    // Five itself already counts as skidding: 4.9 to 5.0 starts the sound, and 5.0 to 5.0 does not
    // start it again. From 4.0 to 4.9 nothing was playing, so no stop is expected either.
    for (const Case& c :
         {Case{4.9f, 5.0f, 1, 0}, Case{5.0f, 5.0f, 0, 0}, Case{5.1f, 4.9f, 0, 1}, Case{4.0f, 4.9f, 0, 0}})
    {
        SetSkid(car, c.from);
        // Cleared between the two skids, so lines caused by reaching the starting density are not
        // counted.
        carHeard.clear();
        SetSkid(car, c.to);
        EXPECT_EQ(Heard(carHeard, Play(kSkid)), c.plays) << c.from << " to " << c.to;
        EXPECT_EQ(Heard(carHeard, Stop(kSkid)), c.stops) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(parameters["SkidFactor"], c.to);
    }
}

TEST_F(HavokVehicleEffectsTest, ALandingSoundsByTheTimeInTheAir)
{
    Car& car = SoundingCar();
    // Lets the car settle on its wheels, because Jump takes its present place as the place to
    // land.
    Drive(1.0f);
    struct Case
    {
        float airtime;
        int light;
        int heavy;
    };
    // The 1.2 s flight is over both limits yet sounds only as heavy; the two landing sounds
    // exclude each other.
    for (const Case& c : {Case{0.4f, 1, 0}, Case{1.2f, 0, 1}, Case{0.2f, 0, 0}})
    {
        car.UpdateAudio(0.0f);
        carHeard.clear();
        Jump(car, c.airtime);
        EXPECT_EQ(Heard(carHeard, Play(kLightLand)), c.light) << c.airtime;
        EXPECT_EQ(Heard(carHeard, Play(kHeavyLand)), c.heavy) << c.airtime;
    }
}

TEST_F(HavokVehicleEffectsTest, HeavyHitsWithinTheirTimeoutSoundOnceAndLightOnesKeepTheirOwnTimer)
{
    // No time passes between these calls until UpdateAudio, which is what runs the timers down.
    Car& car = SoundingCar();
    // The second hit of the same strength falls inside the heavy timeout of 1.0 s and stays
    // silent.
    car.PlayCollisionAudio(20.0f);
    car.PlayCollisionAudio(20.0f);
    EXPECT_EQ(Heard(carHeard, Play(kHeavyHit)), 1);
    // A speed of 5 is a light hit, and it sounds although the heavy timer is still running.
    car.PlayCollisionAudio(5.0f);
    EXPECT_EQ(Heard(carHeard, Play(kLightHit)), 1) << "the light timer has not run";
    // The repeat is held back by the light timeout, while 2 is below the light threshold of 3 and
    // would be silent at any time.
    car.PlayCollisionAudio(5.0f);
    car.PlayCollisionAudio(2.0f);
    EXPECT_EQ(Heard(carHeard, Play(kLightHit)), 1);
    // 1.1 s is just over the heavy timeout, so the next hard hit sounds again. The recording was
    // not cleared, which makes the expected total 2.
    car.UpdateAudio(1.1f);
    car.PlayCollisionAudio(20.0f);
    EXPECT_EQ(Heard(carHeard, Play(kHeavyHit)), 2);
}

TEST_F(HavokVehicleEffectsTest, TheSurfaceChoosesTheTreadSoundAndTheDust)
{
    // The surface is a property of the floor body, and the car learns it through its wheel
    // contacts, so it is set before the car settles.
    floor->addProperty(PeGameWorld::kSurfaceTypeProperty, 5);
    Car& car = SoundingCar();
    carHeard.clear();
    Drive(1.0f);
    FrameAt(car, 5.0f);
    EXPECT_EQ(car.GetSurfaceType(), 5);
    EXPECT_EQ(Heard(carHeard, Play(kPlastic)), 1);
    // The two spaces belong to the expected line: the place where other lines carry an effect
    // name, such as boost1, is empty here.
    EXPECT_EQ(Heard(carHeard, "PlayFXEffect  onStartMoving"), 1) << "plastic has no dust but starts moving";
    EXPECT_EQ(std::count_if(carHeard.begin(), carHeard.end(),
                            [](const std::string& line)
                            { return line.find("driving_dust") != std::string::npos; }),
              0);

    floor->addProperty(PeGameWorld::kSurfaceTypeProperty, 1);
    // The new surface reaches the car with a fresh contact reading. Clearing the recording
    // afterwards leaves just the lines of the next frame to compare.
    StepWheels(car);
    carHeard.clear();
    FrameAt(car, 5.0f);
    // What belongs to the old surface ends before its replacement begins. The dust is stopped even
    // though plastic had started none.
    EXPECT_EQ(Told(carHeard), (std::vector<std::string>{"StopFXEffect driving_dust",
                                                        "PlayFXEffect driving_dust tiredustConcrete",
                                                        Stop(kPlastic), Play(kConcrete)}));
    carHeard.clear();
    // A speed of 0.5 counts as standing for the dust, which ends without a change of surface.
    FrameAt(car, 0.5f);
    EXPECT_EQ(Told(carHeard), std::vector<std::string>{"StopFXEffect driving_dust"})
        << "stopping ends the dust";
    EXPECT_STREQ(Car::GetTireDustEffectType(4), "tiredustDirt");
    // The comparison tells a null pointer from an empty string, so an unlisted surface has to give
    // a real, empty string.
    EXPECT_STREQ(Car::GetTireDustEffectType(9), "");
}

TEST_F(HavokVehicleEffectsTest, OutOfScopeNoEventsPlayButTheFiveParametersAreSent)
{
    Car& car = SoundingCar();
    // Scope is lost after possession, so the car is occupied and would otherwise make its sounds.
    inScope = false;
    Drive(1.0f);
    carHeard.clear();
    SetSkid(car, 6.0f);
    car.PlayCollisionAudio(20.0f);
    FrameAt(car, 5.0f);
    for (const std::string& line : carHeard)
    {
        // Searching backwards from position 0 can match only at the start of the line, so this
        // reads as "does not begin with".
        EXPECT_EQ(line.rfind("PlayKVAudioEmitter", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("PlayFXEffect", 0), std::string::npos) << line;
    }
    // Presence is tested with count before any use of the index operator, which would itself
    // insert a missing name with the value 0.
    for (const char* name : {"RPM", "ThrottleFactor", "WheelsSupported", "SpeedFactor", "SkidFactor"})
    {
        EXPECT_EQ(parameters.count(name), 1u) << name;
    }
    EXPECT_EQ(parameters["WheelsSupported"], 1.0f);
    // The 6.0 was set after scope was lost, so the value proves the parameter is still being sent.
    EXPECT_EQ(parameters["SkidFactor"], 6.0f);
}

TEST_F(HavokVehicleEffectsTest, TheBoostShowsItsThreeEffectsWhileItRuns)
{
    Car& car = SoundingCar();
    // The local input below steers this car only once it is the controlled object.
    SetControlledObject(kCar);
    Drive(1.0f);
    // Boosting uses up imagination, so the tank is filled directly before the button is pressed.
    car.GetVehicleBase()->imagination = 10.0f;
    carHeard.clear();
    input.bBoost = true;
    input.fInputStateY = 1.0f;
    Drive(0.2f);
    ASSERT_TRUE(car.GetVehicleBase()->IsBoosting());
    EXPECT_TRUE(car.IsBoostEffectOn());
    // Keeps the boost lines in their order and drops the rest, since engine, tread and dust lines
    // may come in between.
    std::vector<std::string> effects;
    for (const std::string& line : carHeard)
    {
        if (line.find("boost") != std::string::npos)
        {
            effects.push_back(line);
        }
    }
    EXPECT_EQ(effects,
              (std::vector<std::string>{"PlayFXEffect boost1 onBoost", "PlayFXEffect boost2 onBoost2",
                                        "PlayFXEffect boost3 onBoost3"}));
    input.bBoost = false;
    Drive(0.1f);
    EXPECT_FALSE(car.IsBoostEffectOn());
    EXPECT_EQ(Heard(carHeard, "StopFXEffect boost3"), 1);
}

TEST_F(HavokVehicleEffectsTest, ARemoteCarSeatsItsDriverWithoutControlSchemes)
{
    // The car is not made the controlled object, so it counts as driven by someone else and the
    // control scheme stays untouched.
    SoundingCar();
    EXPECT_EQ(Heard(driverHeard, "GetPlayerControlScheme"), 0);
    EXPECT_EQ(Heard(driverHeard, "SetPlayerControlScheme 5"), 0);
    // The event log is reduced to the five messages whose relative order matters; others may stand
    // between them.
    std::vector<std::string> order;
    for (const std::string& event : events)
    {
        if (event == "driver:got38" || event == "driver:got217" || event == "driver:got211" ||
            event == "car:got909" || event == "driver:got229")
        {
            order.push_back(event);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"driver:got38", "driver:got217", "driver:got211", "car:got909",
                                               "driver:got229"}));
    EXPECT_EQ(Heard(carHeard, "AttachObject 701 mannik_attach_point"), 1);
    EXPECT_EQ(Heard(driverHeard, "PlayAnimation idle"), 1);
    EXPECT_EQ(Heard(driverHeard, "SetPhysicsActiveState 0"), 1);
    EXPECT_EQ(Told(carHeard).back(), Play(kEngine));
    // The driver's node sits exactly on the attach point, with no offset of its own.
    EXPECT_EQ(driverNode->GetTranslate(), NiPoint3::ZERO);
}

TEST_F(HavokVehicleEffectsTest, TheDrivenCarSwitchesTheSchemeAndGivesItBackOnRelease)
{
    Car& car = SoundingCar();
    SetControlledObject(kCar);
    // SoundingCar seated the driver while the car was still a remote one. Leaving and entering
    // again runs the possession as the locally driven car.
    Possess(0);
    Possess(kDriver);
    // The scheme in use before, 2, is remembered here and must be the one given back on release
    // below.
    EXPECT_EQ(car.GetSavedControlScheme(), 2);
    EXPECT_EQ(Heard(driverHeard, "SetPlayerControlScheme 5"), 1);
    // The gauge value is reset on entering, so the next frame differs from it and sends the gauge
    // again.
    EXPECT_EQ(car.GetLastGaugeSpeed(), Car::kNoGauge);
    EXPECT_FALSE(car.IsInputLocked());
    FrameAt(car, 0.0f);
    // Cleared after the frame, so the wheel lock line expected below comes from the release
    // itself.
    serverLines.clear();
    driverHeard.clear();
    Possess(0);
    EXPECT_TRUE(car.IsUnoccupied());
    EXPECT_TRUE(car.IsInputLocked());
    EXPECT_EQ(serverLines, std::vector<std::string>{"VehicleSetWheelLockState 1 1"});
    EXPECT_EQ(driverHeard,
              (std::vector<std::string>{"SetPlayerControlScheme 2", "DetachObject", "SetPhysicsActiveState 1",
                                        "SetVisible 1 0", "PlayAnimation idle", "UnHideEquipedWeapon"}));
}

TEST_F(HavokVehicleEffectsTest, ReleasingACarNotDrivenHereOnlyDetachesTheDriver)
{
    SoundingCar();
    driverHeard.clear();
    Possess(0);
    // The recording was not cleared before, so possession and release together must have sent
    // nothing to the server.
    EXPECT_TRUE(serverLines.empty());
    EXPECT_EQ(driverHeard,
              (std::vector<std::string>{"DetachObject", "SetPhysicsActiveState 1", "SetVisible 1 0",
                                        "PlayAnimation idle", "UnHideEquipedWeapon"}));
    EXPECT_EQ(Heard(carHeard, Stop(kEngine)), 1);
}

TEST_F(HavokVehicleEffectsTest, APossessionOutOfScopeSeatsTheDriverOnEnteringWithTheEngineOnly)
{
    // Both are set before the car exists, since SoundingCar possesses it at once and that has to
    // happen out of scope without a node.
    inScope = false;
    driverNode = nullptr;
    Car& car = SoundingCar();
    EXPECT_EQ(Heard(carHeard, "AttachObject 701 mannik_attach_point"), 0);
    EXPECT_EQ(Heard(carHeard, Play(kStart)), 0);
    // The possession itself counts at once; only seating the driver waits for the car to come into
    // scope.
    EXPECT_FALSE(car.IsUnoccupied());
    inScope = true;
    carHeard.clear();
    car.OnEnterScope();
    // The start sound is absent from the list: someone who comes across a car already in use hears
    // its engine run, not start.
    EXPECT_EQ(Told(carHeard),
              (std::vector<std::string>{Play(kEngine), "AttachObject 701 mannik_attach_point"}))
        << "a driver without a node is attached all the same";
    for (KYNOBJID wheel : car.GetWheelIDs())
    {
        EXPECT_EQ(wheelHeard[wheel].back(), "SetVisible 1 1");
    }
    driverHeard.clear();
    car.OnLeaveScope();
    // The driver is detached before anything else is sent to him.
    EXPECT_EQ(driverHeard.front(), "DetachObject");
    EXPECT_EQ(Heard(carHeard, Stop(kEngine)), 1);
    for (KYNOBJID wheel : car.GetWheelIDs())
    {
        EXPECT_EQ(wheelHeard[wheel].back(), "SetVisible 0 1");
    }
}
} // namespace
