/*
 * Checks how a car comes into being and goes away: reading and converting its tuning row, asking
 * for its physics file, building the controller and wheels when that file arrives, and undoing it
 * on shutdown. The order runs through all of it: SetRow supplies the row, AddCar loads the car
 * from it, and the controller exists only once the file has been delivered. Several tests stop
 * partway or break a step, with a missing row, no physics world or a file of another id, to show
 * what the car is left with. The last tests cover message registration, the component registry,
 * the sample game data and the audio timer.
 */
#include "HavokVehicleWorld.h"

#include "kyngame/components/physics/HavokVehicleTuningTable.h"
#include "kyngame/components/physics/PhysicsComponentCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"

#include "kyngame/KYNObjectExistsMsg.h"

#include "gamemessages/ChangePossession.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
using Car = KYNHavokVehiclePhysicsComponent;

// Adds nothing to the shared world; it only gives these tests a suite name of their own.
class HavokVehicleCreationTest : public HavokVehicleWorld
{
};

TEST_F(HavokVehicleCreationTest, TheTuningRowIsKeptConvertedAndTheDerivedValuesFollowIt)
{
    // The row function changes a nearly empty row before the car is loaded, and the check function
    // then looks at the finished car.
    struct Case
    {
        const char* what;
        std::function<void(KynNameValue&)> row;
        std::function<void(const Car&)> check;
    };
    const Case cases[] = {
        {"a top speed past the cap", [](KynNameValue& r) { r.SetFloat(u"fMaxSpeed", 500.0f); },
         [](const Car& car)
         {
             // The cap of 300 is written back into the kept tuning, so later readers see 300 and
             // not 500. The game speed is 4/7 of it: 300 * 4 / 7 = 171.43.
             EXPECT_EQ(car.GetTuning().GetFloat(u"fMaxSpeed"), 300.0f);
             EXPECT_FLOAT_EQ(car.GetMaxGameSpeed(), 171.42857f);
             EXPECT_EQ(car.GetVehicleBase()->GetMaxSpeed(), 300.0f);
         }},
        {"the boost at the default top speed", [](KynNameValue& r) { r.SetFloat(u"fBoostTopSpeed", 1.2f); },
         [](const Car& car) { EXPECT_FLOAT_EQ(car.GetMaxGameSpeedWithBoost(), 82.285713f); }},
        {"a boost past the cap",
         [](KynNameValue& r)
         {
             // Uncapped this would be 300 * 4 / 7 * 3, about 514, so the boosted game speed is
             // held to 300 as well.
             r.SetFloat(u"fBoostTopSpeed", 3.0f);
             r.SetFloat(u"fMaxSpeed", 300.0f);
         },
         [](const Car& car) { EXPECT_EQ(car.GetMaxGameSpeedWithBoost(), 300.0f); }},
        {"a wreck speed of base and share",
         [](KynNameValue& r)
         {
             // The share is taken from the span between the base and the top speed: 20 + 50% of
             // (120 - 20) = 70. Half of the full 120 would have given 80.
             r.SetFloat(u"fWreckSpeedBase", 20.0f);
             r.SetFloat(u"fWreckSpeedPercent", 50.0f);
             r.SetFloat(u"fMaxSpeed", 120.0f);
         },
         [](const Car& car) { EXPECT_FLOAT_EQ(car.GetWreckSpeed(), 70.0f); }},
        {"a wreck angle of 60 degrees", [](KynNameValue& r) { r.SetFloat(u"fWreckMinAngle", 60.0f); },
         [](const Car& car) { EXPECT_NEAR(car.GetWreckCosMinAngle(), 0.5f, 1e-6f); }},
        {"the defaults", [](KynNameValue&) {},
         [](const Car& car)
         {
             EXPECT_EQ(car.GetWreckSpeed(), 0.0f);
             // A cosine of 1 is an angle of 0 degrees, which no contact can beat, so a car with
             // default tuning does not wreck from collisions even though its wreck speed is 0.
             EXPECT_EQ(car.GetWreckCosMinAngle(), 1.0f);
             EXPECT_FLOAT_EQ(car.GetSpawnHeight(), 2.3f);
             EXPECT_EQ(car.GetChassisCollisionGroup(), 23);
             EXPECT_FLOAT_EQ(car.GetTuning().GetFloat(u"fGravityScale"), 0.8f);
             EXPECT_FLOAT_EQ(car.GetGravityScale(), 0.8f);
             EXPECT_EQ(car.GetTuning().GetInt32(u"iPowerslideNumTorqueApplications"), 10);
         }},
        {"negative amounts kept positive",
         [](KynNameValue& r)
         {
             // For these columns only the size of the number counts. The sign is dropped as the
             // row is read, so the kept tuning and the values handed to the controller agree.
             r.SetFloat(u"fSkillCost", -20.0f);
             r.SetInt32(u"iChassisCollisionGroup", -7);
             r.SetFloat(u"fImaginationTankSize", -45.0f);
             r.SetFloat(u"fBoostCostPerSecond", -3.0f);
             r.SetInt32(u"iPowerslideNumTorqueApplications", -4);
         },
         [](const Car& car)
         {
             EXPECT_EQ(car.GetTuning().GetFloat(u"fSkillCost"), 20.0f);
             EXPECT_EQ(car.GetVehicleBase()->skillCost, 20);
             EXPECT_EQ(car.GetChassisCollisionGroup(), 7);
             EXPECT_EQ(car.GetVehicleBase()->imaginationTankSize, 45.0f);
             EXPECT_EQ(car.GetTuning().GetFloat(u"fBoostCostPerSecond"), 3.0f);
             EXPECT_EQ(car.GetTuning().GetInt32(u"iPowerslideNumTorqueApplications"), 4);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KynNameValue row;
        // The file name is the one column each case needs, since without it there would be no
        // controller to check. The other columns stay at their defaults unless the case sets them.
        row.SetWString(u"hkxFilename", u"racecar.hkx");
        c.row(row);
        SetRow(row);
        const Car& car = AddCar();
        ASSERT_NE(car.GetVehicleBase(), nullptr);
        c.check(car);
        // Each round adds its car under the same id, so the last one has to go first. That also
        // removes the driver probe, which is why it is added again for the next round.
        DeleteAllObjects();
        components.clear();
        AddProbeObject(kDriver, "driver", driverHeard);
    }
}

TEST_F(HavokVehicleCreationTest, EveryTuningColumnIsKeptUnderItsOwnName)
{
    size_t count = 0;
    const HavokVehicleTuningTable::Column* columns = HavokVehicleTuningTable::Columns(count);
    EXPECT_EQ(count, 74u) << "the file name is read apart";
    KynNameValue tuning;
    // Reading with no row at all still stores a value for each column, so the tuning is complete
    // and later lookups find the defaults.
    HavokVehicleTuningTable::Read(nullptr, tuning);
    EXPECT_EQ(tuning.Size(), count);
    EXPECT_EQ(std::u16string(columns[0].name), u"fGravityScale");
    EXPECT_EQ(std::u16string(columns[count - 1].name), u"fWreckMinAngle");
    EXPECT_EQ(tuning.GetInt32(u"iChassisCollisionGroup"), 23);
    EXPECT_FLOAT_EQ(tuning.GetFloat(u"fCenterOfMassFwd"), -0.057f);
    // The smallest 32-bit integer, -2147483648, has no positive partner, and negating it would
    // overflow. The conversion gives the largest value, 2147483647, instead.
    EXPECT_EQ(HavokVehicleTuningTable::Convert(HavokVehicleTuningTable::Conversion::Absolute, INT32_MIN),
              INT32_MAX);
}

TEST_F(HavokVehicleCreationTest, SoundEventsAreReadAsGuidsAndBadTextLeavesNone)
{
    constexpr const char* kStart = "{01234567-89ab-cdef-0123-456789abcdef}";
    constexpr const char* kSand = "{11111111-2222-3333-4444-555555555555}";
    KynNameValue row = KitRow();
    row.SetString(u"AudioEventStart", kStart);
    // The same kind of GUID without its braces is refused, as is the text that is too short below.
    // Both leave a null event and do not stop the rest of the row from loading.
    row.SetString(u"AudioEventEngine", "01234567-89ab-cdef-0123-456789abcdef");
    row.SetString(u"AudioEventTreadSand", kSand);
    row.SetString(u"AudioEventTreadLeaves", "{0123}");
    row.SetFloat(u"AudioSpeedThresholdHeavyHit", 12.0f);
    row.SetFloat(u"AudioTimeoutHeavyHit", 0.75f);
    row.SetFloat(u"AudioAirtimeForLightLand", 0.3f);
    SetRow(row);
    Car& car = AddCar(false);
    EXPECT_STREQ(car.GetStartEvent().ToString(), kStart);
    EXPECT_TRUE(car.GetEngineEvent().IsNull());
    // Tread events are looked up by surface number: 2 is sand, 13 is leaves, and 4 has no column
    // behind it.
    EXPECT_STREQ(car.GetTreadEvent(2).ToString(), kSand);
    EXPECT_TRUE(car.GetTreadEvent(13).IsNull());
    EXPECT_TRUE(car.GetTreadEvent(4).IsNull()) << "dirt has no tread sound";
    EXPECT_EQ(car.GetHeavyHitSpeed(), 12.0f);
    EXPECT_EQ(car.GetHeavyHitTimer().GetDuration(), 0.75f);
    EXPECT_EQ(car.GetLightLandTimer().GetDuration(), 0.3f);
    // Loading sets only the duration. Because the timer already counts as expired, the first heavy
    // hit does not have to wait out 0.75 seconds.
    EXPECT_TRUE(car.GetHeavyHitTimer().IsExpired()) << "a new timer has not run";

    // Starts from a car that already has a valid start sound, so a reload that merely skipped bad
    // text would be noticed.
    row.SetString(u"AudioEventStart", "not a guid");
    SetRow(row);
    car.LoadDataFromTemplate(true);
    EXPECT_TRUE(car.GetStartEvent().IsNull()) << "a reload's bad text leaves no sound, not the old one";
}

TEST_F(HavokVehicleCreationTest, AReloadDeletesTheControllerFirstAndAsksForTheFileAgain)
{
    SetRow(KitRow());
    Car& car = AddCar();
    ASSERT_NE(car.GetVehicleBase(), nullptr);
    EXPECT_EQ(fileRequests, std::vector<std::string>{"physics/racecar.hkx"});
    // The load succeeds before the file is there. Between this call and LoadFile the car has no
    // controller, so code that runs in between must expect a null vehicle base.
    EXPECT_TRUE(car.LoadDataFromTemplate(true));
    EXPECT_EQ(car.GetVehicleBase(), nullptr);
    EXPECT_EQ(fileRequests.size(), 2u);
    LoadFile();
    EXPECT_NE(car.GetVehicleBase(), nullptr);
}

TEST_F(HavokVehicleCreationTest, WithoutARowOrAFileTheCarLogsAndNeverGetsAController)
{
    // Asks for row 77, which was not set. With no row there is no file name either, so both
    // problems are logged and no file is requested.
    Car& car = AddCar(false, kCar, NiPoint3(0, 1, 0), 77);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"couldn't find VehiclePhysics 77 in database", 4));
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"No HKX filename found for Object ZIM -1", 4));
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_FALSE(car.LoadDataFromTemplate(false));
    // The height stays at 2.0 because the column defaults were not applied; a row that leaves the
    // column out gives 2.3.
    EXPECT_FLOAT_EQ(car.GetSpawnHeight(), 2.0f);
    EXPECT_EQ(car.GetVehicleBase(), nullptr);
}

TEST_F(HavokVehicleCreationTest, TheFileMakesTheControllerFourWheelsAndTheReadyNotice)
{
    SetRow(KitRow());
    Car& car = AddCar();
    ASSERT_NE(car.GetVehicleBase(), nullptr);
    EXPECT_EQ(car.GetCollidable(), car.GetVehicleBase()->GetChassis()->getCollidable());
    // The templates alternate in the order the wheels are made, so a wheel's place in the list
    // decides which of the two it gets.
    EXPECT_EQ(wheelTemplates, (std::vector<int32_t>{6898, 6899, 6898, 6899}));
    const std::vector<KYNOBJID> wheels = car.GetWheelIDs();
    ASSERT_EQ(wheels.size(), 4u);
    // A set drops duplicates, so a size of 4 proves that the wheels are four separate objects.
    EXPECT_EQ(std::set<KYNOBJID>(wheels.begin(), wheels.end()).size(), 4u);
    // Asking for wheels again must be harmless, or the car would end up with eight.
    car.CreateAllWheels(4, false);
    EXPECT_EQ(wheelTemplates.size(), 4u) << "four wheels are there already";

    // A wheel whose physics is ready follows the kit's wheel, once.
    for (int round = 0; round < 2; ++round)
    {
        GameMsgWrapper<PhysicsComponentReady> wheelReady(wheels[1]);
        Send(wheelReady);
    }
    // The count is taken after both rounds, so the second notice added nothing, and wheel 0 shows
    // that one wheel's notice does not touch another.
    EXPECT_EQ(Heard(wheelHeard[wheels[1]], "SetPhysicsMotionState 4"), 1);
    EXPECT_EQ(Heard(wheelHeard[wheels[0]], "SetPhysicsMotionState 4"), 0);
}

// A second physics file of the object (its boundary) answers with generic id 1: it is left to the next
// handler of the object, and the car is not rebuilt from it.
TEST_F(HavokVehicleCreationTest, AFileOfAnotherGenericIdIsLeftForTheNextHandler)
{
    SetRow(KitRow());
    Car& car = AddCar();
    // Kept to compare addresses later: a rebuilt controller would be a different object.
    const PeHavokVehicleBase* built = car.GetVehicleBase();
    ASSERT_NE(built, nullptr);
    auto* boundary = new PeRigidBodyBase();
    boundary->Init(world.get(), kCar);
    boundary->createRigidBodyFromShape(new hkpBoxShape(hkVector4(5.0f, 5.0f, 5.0f), 0.0f), NiPoint3::ZERO, 12,
                                       false, false, NiQuaternion::IDENTITY);
    GameMsgWrapper<HKXLoaded> loaded(kCar);
    loaded.msg.genericID = 1;
    loaded.msg.objNode = boundary;
    // Calls the car directly to see its own answer. False tells the sender that the message was
    // not handled and may go on to the next handler.
    EXPECT_FALSE(car.iSendMessage(loaded.msg));
    EXPECT_EQ(loaded.msg.objNode, boundary) << "the body stays with the message";
    EXPECT_EQ(car.GetVehicleBase(), built);
    // The car left the body in the message, so it still belongs to the test and has to be deleted
    // here.
    delete loaded.msg.objNode;
}

TEST_F(HavokVehicleCreationTest, TheCarPostsItsReadyNoticeOnlyWhenTheControllerWasMade)
{
    SetRow(KitRow());
    AddCar();
    // The notice is posted rather than sent at once, so a frame has to run before it can be heard.
    RunFrame(kStep);
    EXPECT_EQ(Heard(carHeard, "PhysicsComponentReady"), 1);
    // From here on there is no physics world to build in, so the second car's file cannot become a
    // controller, and without one it gets neither wheels nor a notice.
    physicsAnswers.world = nullptr;
    // The second car has its own row number, 31, which must match the last argument of AddCar
    // below.
    SetRow(KitRow(), 31);
    Car& other = AddCar(true, 702, NiPoint3(5, 1, 5), 31);
    RunFrame(kStep);
    EXPECT_EQ(other.GetVehicleBase(), nullptr) << "no zone world, no vehicle";
    EXPECT_TRUE(other.GetWheelIDs().empty());
    EXPECT_EQ(Heard(carHeard, "PhysicsComponentReady"), 1);
}

TEST_F(HavokVehicleCreationTest, ShutdownDeletesTheWheelsAndGivesTheDriverBackTheScheme)
{
    SetRow(KitRow());
    Car& car = AddCar();
    // Copied before shutdown, because the car's own list is empty afterwards and there would be no
    // ids left to look up.
    const std::vector<KYNOBJID> wheels = car.GetWheelIDs();
    SetControlledObject(kCar);
    GameMsgWrapper<ChangePossession> possess(kCar);
    possess.msg.ownerID = kDriver;
    Send(possess);
    // Possession stores the driver's scheme, 2, in the car. Shutdown needs this saved value to
    // give the same scheme back.
    EXPECT_EQ(car.GetSavedControlScheme(), 2);
    driverHeard.clear();
    car.Shutdown();
    for (KYNOBJID wheel : wheels)
    {
        KYNObjectExistsMsg exists;
        exists.objectID = wheel;
        // No object answers for the id any more, so the wheels were really deleted and not just
        // dropped from the car's list.
        EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE));
    }
    EXPECT_TRUE(car.GetWheelIDs().empty());
    EXPECT_EQ(Heard(driverHeard, "SetPlayerControlScheme 2"), 1);
}

TEST_F(HavokVehicleCreationTest, ACarThisClientMadeStartsAtItsSpawnHeightAboveTheGround)
{
    physicsAnswers.SetFlatGround(5.0f);
    SetRow(KitRow());
    // The mark of an id made by this client is bit 0x04000000 of its upper half, and the 9 in the
    // lower half is just a running number.
    const KYNOBJID clientMade = (KYNOBJID(0x04000000) << 32) | 9;
    Car& made = AddCar(false, clientMade, NiPoint3(1, 2, 3));
    // Only the height changes: the car ends at 7, two above the ground at 5, while x and z stay as
    // given.
    EXPECT_EQ(made.GetPosition(), NiPoint3(1, 7, 3));
    const KYNOBJID otherBits = (KYNOBJID(0x04000000 | 0x3FFF) << 32) | 9;
    EXPECT_EQ(AddCar(false, otherBits, NiPoint3(1, 2, 3)).GetPosition(), NiPoint3(1, 7, 3))
        << "the low 14 bits of the upper half are not tested";
    // An id without the mark keeps its given place, even at height 2 under ground that lies at 5.
    EXPECT_EQ(AddCar(false, 703, NiPoint3(1, 2, 3)).GetPosition(), NiPoint3(1, 2, 3));
    EXPECT_EQ(AddCar(false, 704, NiPoint3(1, 9, 3)).GetPosition(), NiPoint3(1, 9, 3));
}

TEST_F(HavokVehicleCreationTest, RegistersItsMessagesInOrderAndTheLoaderMakesType30)
{
    const std::vector<int32_t> expected = {
        15,   4,    7,    5,    8,    9,    929,  930,  142,  31,   136,  480,  217,  307,  820,  236,
        308,  367,  368,  784,  399,  422,  540,  1118, 1042, 1074, 1075, 1076, 1077, 1078, 1079, 1080,
        1136, 1143, 1101, 1102, 1100, 1111, 1112, 1132, 1133, 1139, 1144, 1149, 227,  1163, 1195};
    // Compares the full list, so an added, missing or moved message id fails the test; a new
    // message has to be entered here at its exact place.
    EXPECT_EQ(Car::RegistrationOrder(), expected);
    SetRow(KitRow());
    Car& car = AddCar(false);
    // The list alone proves little, so each id is also checked on a loaded car.
    for (int32_t id : expected)
    {
        EXPECT_TRUE(car.IsMessageRegistered(id)) << id;
    }

    ObjectComponentRegistry registry;
    PhysicsComponentCreators::Register(registry, &table);
    auto object = Make(990);
    ResMgrLoadObjectMsg request;
    request.position = NiPoint3(1, 2, 3);
    // Looks up the creators stored for the car's component type and calls the first with the
    // object, the load request and the row number. The cast below then proves that it made this
    // very class.
    auto made = registry.Find(Car::kComponentType)->front()({*object, request, kRowID});
    auto* racer = dynamic_cast<Car*>(made.get());
    ASSERT_NE(racer, nullptr);
    EXPECT_EQ(racer->GetPosition(), NiPoint3(1, 2, 3));
    EXPECT_EQ(racer->GetComponentID(), kRowID);
}

TEST_F(HavokVehicleCreationTest, TheSampleGameDataHoldsARacingCar)
{
    // Takes away the fixture's prepared answer to this message, so that the car's tuning can come
    // from the sample data.
    iface.answers.erase(KYNMsg5001::kID);
    // The settings come before CreateDataCache, which is to open the sample file they name.
    settings.SetBool(u"USEDB", false);
    settings.SetWString(u"DBFILE", KYN_SAMPLE_GAME_DATA);
    settings.SetBool(u"LOADQVPDB", false);
    KYNDataCacheService::Environment environment;
    environment.table = &table;
    // A failed load would normally end the process; here it is turned into a test failure, so the
    // other tests still run.
    environment.exitProcess = [](int) { ADD_FAILURE() << "the sample game data did not load"; };
    GetKYNDataCacheService().CreateDataCache(environment);
    Car& car = AddCar(true, kCar, NiPoint3(0, 1.2f, 0), 1);
    // The name in the data has a backslash, and the car puts its folder in front without changing
    // it, so both kinds of slash appear in the request.
    EXPECT_EQ(fileRequests, std::vector<std::string>{"physics/vehicles\\racecar.hkx"});
    ASSERT_NE(car.GetVehicleBase(), nullptr);
    EXPECT_FLOAT_EQ(car.GetMaxGameSpeed(), 110.0f * Car::kGameSpeedFactor);
    EXPECT_FLOAT_EQ(car.GetWreckSpeed(), 72.5f);
    // This is the cosine of 45 degrees.
    EXPECT_NEAR(car.GetWreckCosMinAngle(), 0.70710677f, 1e-6f);
    EXPECT_EQ(car.GetHeavyHitSpeed(), 25.0f);
    EXPECT_FLOAT_EQ(car.GetSpawnHeight(), 2.3f);
}

TEST_F(HavokVehicleCreationTest, AnAudioTimerRunsDownOnlyOnceStarted)
{
    AudioTimer timer;
    EXPECT_TRUE(timer.IsExpired());
    timer.SetDuration(1.0f);
    timer.Tick(0.5f);
    // Setting a duration does not start the timer. It stays at -1, its expired state, and Tick
    // leaves that value alone.
    EXPECT_EQ(timer.GetRemaining(), -1.0f) << "an expired timer does not tick";
    timer.Restart();
    timer.Tick(0.6f);
    EXPECT_FALSE(timer.IsExpired());
    // Restart set it to 1.0 and the first tick left 0.4, so this one takes it below zero and it
    // expires.
    timer.Tick(0.6f);
    EXPECT_TRUE(timer.IsExpired());
}
} // namespace
