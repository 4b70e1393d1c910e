/*
 * Checks what the factory hands out and how long it lives: interface queries, shared reference
 * counts, starting and stopping the kit, and worlds made or borrowed by a scene. The factory is
 * one shared object, and the kit's running state is global, so each test has to give back what it
 * took before the next one starts. The second half covers the timing statistics, which collect
 * samples, format them as text and pass that text to a trace hook. Their three switches are global
 * as well, and a fixture puts them back on after each test.
 */
#include "PhysicsTestKit.h"

#include "bricklib/HavokBrickPhysics.h"
#include "bricklib/HavokPhysicsGeometry.h"
#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsSnapshot.h"
#include "bricklib/TimingStatistic.h"
#include "bricklib/TraceHook.h"

#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

// Cuts each character down to a char, which is enough for the plain ASCII texts compared here;
// wider characters would be garbled.
std::string Narrow(const String& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.CharAt(i));
    return out;
}

// Every object answers exactly its own identifiers; every other leaves a null result and no reference.
TEST(BrickPhysicsObjects, QueryInterfaceAnswersOnlyEachObjectsOwnIdentifiers)
{
    BrickWorld world;
    PhysicsGeometryBox* box = world.Box(Vector3(0.5f, 0.5f, 0.5f));
    world.geometries.emplace_back(world.factory->CreateSphereGeometry(0.5f));
    IUnknown* sphere = world.geometries.back().get();
    HavokPhysicsPrimitiveElement* primitive = world.Primitive({{box, Matrix3D::Identity()}});
    HavokPhysicsRigidElement* rigid = world.Rigid({primitive}, Matrix3D::Identity());
    Held<PhysicsSnapshot> snapshot(world.scene->CreateSnapshot(nullptr, 0));

    // The order matters: position i in this table is letter i of the answers string in the rows
    // below.
    const InterfaceId* ids[] = {&BrickPhysicsInterfaceId(),          &PhysicsSceneInterfaceId(),
                                &PhysicsRigidElementInterfaceId(),   &PhysicsPrimitiveElementInterfaceId(),
                                &PhysicsGeometryInterfaceId(),       &PhysicsGeometryBoxInterfaceId(),
                                &PhysicsGeometrySphereInterfaceId(), &HavokPhysicsGeometryInterfaceId(),
                                &PhysicsSnapshotInterfaceId(),       &PhysicsHingeConnectionInterfaceId()};
    struct Row
    {
        const char* name;
        IUnknown* object;
        const char* answers; // one letter per identifier above
    };
    // The box, for example, has ones at positions 4, 5 and 7: the general geometry, the box and
    // the Havok geometry. A new identifier needs another letter in each row.
    const Row rows[] = {
        {"factory", world.factory.get(), "1000000000"},
        {"scene", world.scene.get(), "0100000000"},
        {"rigid", rigid, "0010000000"},
        {"primitive", primitive, "0001000000"},
        {"box", box, "0000110100"},
        {"sphere", sphere, "0000101100"},
        {"snapshot", snapshot.get(), "0000000010"},
    };
    for (const Row& row : rows)
    {
        for (size_t i = 0; i < std::size(ids); ++i)
        {
            SCOPED_TRACE(std::string(row.name) + " id " + std::to_string(i));
            // Starts as a non-null value, so that a refused query which leaves the result
            // untouched is noticed.
            void* out = reinterpret_cast<void*>(1);
            const bool expected = row.answers[i] == '1';
            EXPECT_EQ(row.object->QueryInterface(*ids[i], &out), expected ? IUnknown::kOk : IUnknown::kFail);
            EXPECT_EQ(out != nullptr, expected);
            // A successful query has added a reference, which is given back here to leave the
            // counts as they were.
            if (expected)
                static_cast<IUnknown*>(out)->Release();
        }
    }
}

// The box's two faces share one count: a reference taken through the kit face and released through the
// public one (or the other way round) leaves the count where it was.
TEST(BrickPhysicsObjects, GeometryFacesShareOneCount)
{
    BrickWorld world;
    PhysicsGeometryBox* box = world.Box(Vector3(0.5f, 0.5f, 0.5f));
    HavokPhysicsGeometry* face = nullptr;
    ASSERT_EQ(box->QueryInterface(HavokPhysicsGeometryInterfaceId(), reinterpret_cast<void**>(&face)),
              IUnknown::kOk);
    ASSERT_NE(face, nullptr);
    // Compared as plain addresses: the two faces are different base parts of one object, so their
    // pointers differ although the count is shared.
    EXPECT_NE(static_cast<void*>(face), static_cast<void*>(box));
    // The world holds one reference and the query added the second, so this is the third. The two
    // releases below go through different faces and leave the world's own, which keeps the face
    // usable on the last line.
    EXPECT_EQ(face->AddRef(), 3);
    EXPECT_EQ(box->Release(), 2);
    EXPECT_EQ(face->Release(), 1);
    EXPECT_NE(face->GetShape(), nullptr);
}

// The factory is shared: the second call adds a reference to the first object, the second release deletes
// it and stops the kit it started; a kit someone else started stays running.
TEST(BrickPhysicsFactory, IsSharedAndStopsOnlyTheKitItStarted)
{
    // The test needs a stopped kit, otherwise the factory would not be the one to start it.
    ASSERT_FALSE(hkBaseSystem::isInitialized());
    BrickPhysics* first = GetBrickPhysics();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(hkBaseSystem::isInitialized());
    EXPECT_TRUE(HavokBrickPhysics::StartedKit());
    BrickPhysics* second = GetBrickPhysics();
    EXPECT_EQ(second, first);
    EXPECT_EQ(static_cast<HavokBrickPhysics*>(first)->GetCount(), 2);
    // Release returns the remaining count. With one user left the kit must go on running; it stops
    // at zero.
    EXPECT_EQ(first->Release(), 1);
    EXPECT_TRUE(hkBaseSystem::isInitialized());
    EXPECT_EQ(second->Release(), 0);
    EXPECT_FALSE(hkBaseSystem::isInitialized());

    // The game started the kit: the factory neither starts nor stops it.
    ASSERT_TRUE(hkBaseSystem::init(nullptr));
    BrickPhysics* borrowed = GetBrickPhysics();
    ASSERT_NE(borrowed, nullptr);
    EXPECT_FALSE(HavokBrickPhysics::StartedKit());
    EXPECT_EQ(borrowed->Release(), 0);
    EXPECT_TRUE(hkBaseSystem::isInitialized());
    // The test started this kit itself, so it has to stop it, or later tests would find it
    // running.
    hkBaseSystem::quit();
}

// The kit's messages become timed trace lines; the three warnings stay silent.
TEST(BrickPhysicsFactory, KitMessagesBecomeTraceLines)
{
    // Held for the whole test, since the factory's presence is what routes kit messages to the
    // trace.
    Held<BrickPhysics> factory(GetBrickPhysics());
    ASSERT_TRUE(factory);
    testing::internal::CaptureStderr();
    // An ordinary id, to show that messages do get through; without it the silence checked below
    // would prove nothing.
    hkError::getInstance().report(7, "shape too small");
    for (uint32_t id : HavokBrickPhysics::kSilencedWarnings)
        hkError::getInstance().report(id, "silenced");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Havok: shape too small"), std::string::npos) << written;
    EXPECT_EQ(written.find("silenced"), std::string::npos) << written;
}

// A new world is weightless with 96 solver iterations and the scene's settings; a world handed in keeps
// its own settings and gains the scene's reference.
TEST(BrickPhysicsFactory, CreateSceneMakesOrTakesTheWorld)
{
    Held<BrickPhysics> factory(GetBrickPhysics());
    // Declared after the factory and therefore released before it, so the scene is gone by the
    // time the kit stops.
    Held<HavokPhysicsScene> own(static_cast<HavokPhysicsScene*>(factory->CreateScene(nullptr)));
    ASSERT_TRUE(own);
    const hkpWorld* world = own->GetWorld();
    EXPECT_EQ(world->getGravity(), hkVector4(0, 0, 0));
    EXPECT_EQ(world->getInfo().m_solverIterations, 96);
    EXPECT_EQ(world->getInfo().m_broadPhaseQuerySize, 4096);
    EXPECT_EQ(world->getInfo().m_sizeOfToiEventQueue, 2000);
    EXPECT_FLOAT_EQ(world->getInfo().m_collisionTolerance, 0.001f);
    EXPECT_FLOAT_EQ(world->getInfo().m_solverTau, 1.0f);
    EXPECT_FLOAT_EQ(world->getBroadPhaseAabb().m_max.x, 2000.0f);
    EXPECT_EQ(world->getInfo().m_simulationType, hkpWorldCinfo::SIMULATION_TYPE_CONTINUOUS);
    EXPECT_TRUE(world->areCollisionAgentsRegistered());
    EXPECT_EQ(world->getCollisionFilter(), own->GetCollisionFilter());
    EXPECT_EQ(own->GetNativeWorld(), world);

    hkpWorldCinfo info;
    // Differs from the 96 iterations of a world made by the scene, so an overwritten setting would
    // be seen.
    info.m_solverIterations = 8;
    auto* given = new hkpWorld(info);
    {
        // The inner block ends the scene's life while the world is still held here. The count goes
        // from 1 to 2 and back to 1, and the last reference is removed by the test.
        Held<PhysicsScene> taken(factory->CreateScene(given));
        ASSERT_TRUE(taken);
        EXPECT_EQ(given->getReferenceCount(), 2);
        EXPECT_EQ(given->getInfo().m_solverIterations, 8);
    }
    EXPECT_EQ(given->getReferenceCount(), 1);
    given->removeReference();
}

// The slots of the other geometry and joint kinds make nothing.
TEST(BrickPhysicsFactory, UnsupportedKindsMakeNothing)
{
    Held<BrickPhysics> factory(GetBrickPhysics());
    EXPECT_EQ(factory->CreateOtherGeometryA(nullptr), nullptr);
    EXPECT_EQ(factory->CreateOtherGeometryB(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(factory->CreateOtherGeometryC(nullptr), nullptr);
    EXPECT_EQ(factory->CreateConnectionKind3(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr),
              nullptr);
}

// Gives the tests a trace hook that collects its entries in a vector, so that a report can be read
// back as text.
class TimingStatistics : public testing::Test
{
protected:
    TimingStatistics()
        : trace(new TraceHook(TraceHook::kDebuggerOutput, nullptr,
                              [this](const std::string& entry) { lines.push_back(entry); }))
    {
    }
    // The tests switch these off as they need and do not restore them. Being global, they would
    // otherwise affect whatever runs next.
    ~TimingStatistics() override
    {
        SetTimingSampling(true);
        SetTimingReport(true);
        SetTimingList(true);
    }
    RefPointer<TraceHook> trace;
    std::vector<std::string> lines;
};

TEST_F(TimingStatistics, ReportsAverageTotalCountAndExtremesWithGroupedDigits)
{
    TimingStatistic statistic("Scene::Insert", true, trace.Get());
    // The sum is 5 + 1500 + 1234567 = 1236072, and a third of it is exactly 412024, so no rounding
    // is involved.
    for (uint64_t sample : {5ull, 1500ull, 1234567ull})
        statistic.AddSample(sample);
    const std::string summary =
        "Scene::Insert: Avg(412.024) Total(1.236.072) Samples(3) Min(5) Max(1.234.567)";
    // The listed times are written without grouping, one to a line; the figures in the summary are
    // grouped.
    EXPECT_EQ(Narrow(statistic.BuildReportText()), summary + " Times(\r\n5\r\n1500\r\n1234567\r\n)");
    SetTimingList(false);
    EXPECT_EQ(Narrow(statistic.BuildReportText()), summary);
    // Reporting also empties the samples, so the destructor has nothing left to write a second
    // time.
    statistic.Report();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(summary), std::string::npos);
    EXPECT_TRUE(statistic.GetSamples().empty());
}

// At most three dots are set, counted from the right, and whatever remains stays together in
// front: 12345678901234567 becomes 12345678.901.234.567.
TEST_F(TimingStatistics, GroupsAtMostThreeTimes)
{
    const std::pair<uint64_t, const char*> cases[] = {{0, "0"},
                                                      {999, "999"},
                                                      {1000, "1.000"},
                                                      {412024, "412.024"},
                                                      {1234567, "1.234.567"},
                                                      {1234567890123ull, "1234.567.890.123"},
                                                      {12345678901234567ull, "12345678.901.234.567"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Narrow(TimingStatistic::FormatGrouped(value)), text);
}

TEST_F(TimingStatistics, NoSamplesWritesNothingAndSamplingOffRecordsNothing)
{
    {
        TimingStatistic statistic("HavokPhysicsScene::HitTest", true, trace.Get());
        EXPECT_EQ(Narrow(statistic.BuildReportText()),
                  "HavokPhysicsScene::HitTest: There are no sampled times");
        // With no samples this call must add no line, although the text built above does say that
        // there are none.
        statistic.Report();
        SetTimingSampling(false);
        statistic.Start();
        statistic.Stop();
        EXPECT_TRUE(statistic.GetSamples().empty());
        SetTimingSampling(true);
        statistic.Start();
        statistic.Stop();
        EXPECT_EQ(statistic.GetSamples().size(), 1u);
        // One sample is now recorded, so the destructor would have something to report. Switching
        // reports off before the block ends is what keeps the lines empty.
        SetTimingReport(false);
    }
    // The destructor's report was switched off.
    EXPECT_TRUE(lines.empty());
}

// Reads the names of three of the statistics, which are looked up by constant and belong to the
// library, not to the test.
TEST_F(TimingStatistics, TheLibraryKeepsItsEightStatistics)
{
    EXPECT_EQ(Narrow(TimingStatistic::Get(TimingStatistic::kSceneCanConnect).GetName()), "Scene::CanConnect");
    EXPECT_EQ(Narrow(TimingStatistic::Get(TimingStatistic::kSceneRemove).GetName()),
              "Scene::Remove(Brick/Bricks)");
    EXPECT_EQ(Narrow(TimingStatistic::Get(TimingStatistic::kPhysicsHitTest).GetName()),
              "HavokPhysicsScene::HitTest");
}

} // namespace
