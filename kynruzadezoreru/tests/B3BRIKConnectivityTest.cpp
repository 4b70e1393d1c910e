/*
 * Follows a bridge from the request for its brick archive to the release of its library objects,
 * with the fixture answering the resource, terrain and camera messages. Delivering the archive
 * opens the database; initialize then takes the scene, click stick and hinge manipulator from it
 * and asks for the zone's terrain, and releaseLibraryObjects gives them back. The database
 * outlives a release, so a bridge can be initialised again until it is destroyed. The last test
 * checks how a screen point becomes a ray in the space of the root node.
 */
#include "BrickLibraryBridgeFixture.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
TEST_F(BrickLibraryBridgeTest, OpensTheDatabaseOnlyOverAnArchiveTheLibraryTakes)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> archive;
        bool fakeLibrary;
        bool opens;
    };
    // Only the 31-byte row runs without the fake library, so its refusal does not come from the
    // fake. The empty archive never gets as far as opening, even with the fake in place.
    const Case cases[] = {
        {"no archive", std::nullopt, true, false},
        {"empty archive", std::string(), true, false},
        {"31 bytes, too short for the library", std::string(31, 'z'), false, false},
        {"an archive", std::string(40, 'z'), true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The records are emptied for each case because each one builds a new bridge, and
        // requests[0] has to be the request of that bridge.
        requests.clear();
        opened.clear();
        terrainRequests.clear();
        MakeBridge(c.fakeLibrary);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].resourceKind, ResMgrRequestResourceMsg::kKindRawFile);
        EXPECT_TRUE(requests[0].fileName.ends_with("/brickdb.zip")) << requests[0].fileName;
        if (c.archive.has_value())
        {
            Deliver(*c.archive);
        }
        EXPECT_EQ(bridge->GetDatabase() != nullptr, c.opens);
        if (c.opens)
        {
            EXPECT_EQ(opened, std::vector<std::string>{*c.archive});
        }
        // Initialising succeeds even without a database: the bridge counts as initialised, but its
        // scene, stick, hinge manipulator and scratch list stay null, so callers have to check
        // those separately.
        bridge->initialize(root);
        EXPECT_TRUE(bridge->IsInitialized());
        EXPECT_EQ(bridge->GetScene() != nullptr, c.opens);
        EXPECT_EQ(bridge->GetClickStick() != nullptr, c.opens);
        EXPECT_EQ(bridge->GetHingeManipulator() != nullptr, c.opens);
        EXPECT_EQ(bridge->getScratchBrickList() != nullptr, c.opens);
        // Without a scene the zone's terrain is not asked for.
        EXPECT_EQ(terrainRequests.size(), c.opens ? 1u : 0u);
        bridge->releaseLibraryObjects();
        EXPECT_FALSE(bridge->IsInitialized());
        bridge.reset();
    }
}

TEST_F(BrickLibraryBridgeTest, AnArchiveArrivingAfterItsBridgeHasGoneIsDropped)
{
    MakeBridge();
    // The copy keeps the completion callable after the bridge is destroyed. Running it with a
    // 40-byte archive, which would otherwise open, must neither open a database nor touch the
    // bridge.
    ResMgrRequestResourceMsg late = requests[0];
    bridge.reset();
    late.fileData = new ResMgrFileData(std::vector<uint8_t>(40, 'z'));
    late.completion(&late);
    EXPECT_TRUE(opened.empty());
}

TEST_F(BrickLibraryBridgeTest, InitialisingHandsTheSceneTheZonesTerrainInTheRootsSpaceOnce)
{
    // A new Havok object starts with one reference, which belongs to this test. The bridge and the
    // scene add and drop their own around it, so the count of 1 further down shows that the bridge
    // kept none.
    terrain = new hkpPhysicsSystem();
    // Scale, position and turn all differ from the defaults, so a transform that lost one of them
    // on its way into the request would not compare equal.
    const NiTransform placement = Placement(2.0f, NiPoint3(10.0f, 0.0f, -4.0f), 0.5f);
    Activate(placement);
    ASSERT_NE(bridge->GetScene(), nullptr);
    EXPECT_EQ(bridge->GetRootNode(), root.data());
    ASSERT_EQ(terrainRequests.size(), 1u);
    EXPECT_EQ(terrainRequests[0].world, 0u);
    EXPECT_EQ(terrainRequests[0].flags, 1u);
    ASSERT_TRUE(terrainRequests[0].transform.has_value());
    EXPECT_EQ(*terrainRequests[0].transform, placement);
    EXPECT_EQ(counts->attachedSystem, terrain);
    EXPECT_EQ(counts->listener, bridge.get());
    EXPECT_EQ(counts->gridHeight, 0.0f);
    EXPECT_FALSE(counts->repeat);
    // The bridge gave its own reference of the copy back; only ours is left.
    EXPECT_EQ(terrain->getReferenceCount(), 1);

    // A second initialise in the same activation asks for nothing.
    bridge->initialize(root);
    EXPECT_EQ(terrainRequests.size(), 1u);
    // The whole record is compared, so it also proves that the second initialise made no further
    // library calls. The listener is set first and the terrain last.
    EXPECT_EQ(counts->calls, (std::vector<std::string>{"Scene.SetListener", "ClickStick.SetGridHeight",
                                                       "ClickStick.SetRepeat", "Scene.SetAttachedSystem"}));

    bridge->releaseLibraryObjects();
    EXPECT_EQ(counts->attachedSystem, nullptr);
    EXPECT_EQ(counts->listener, nullptr);
}

TEST_F(BrickLibraryBridgeTest, ARefusedTerrainCopyLeavesTheSceneWithoutOne)
{
    Activate(Placement(1.0f));
    ASSERT_EQ(terrainRequests.size(), 1u);
    // The fixture has no terrain to give here, and the bridge passes the null on to the scene.
    EXPECT_EQ(counts->calls.back(), "Scene.SetAttachedSystem(null)");
    // Without a root no transform goes with the request.
    bridge->setRootTransformNode(nullptr);
    ASSERT_EQ(terrainRequests.size(), 2u);
    EXPECT_FALSE(terrainRequests[1].transform.has_value());
    bridge->releaseLibraryObjects();
}

TEST_F(BrickLibraryBridgeTest, EveryActivationGivesBackWhatItTook)
{
    Activate(Placement(1.0f));
    for (int activation = 0; activation < 3; ++activation)
    {
        SCOPED_TRACE(activation);
        // Activate has already initialised the bridge for the first round, so only later rounds
        // call initialize themselves.
        if (activation > 0)
        {
            bridge->initialize(root);
        }
        // One reference is the database's own and the other the bridge's. The release must bring
        // each back to 1; a reference lost or kept would show as drift over the three rounds.
        EXPECT_EQ(database->GetOwnScene().References(), 2);
        EXPECT_EQ(database->GetOwnClickStick().References(), 2);
        EXPECT_EQ(database->GetOwnHingeManipulator().References(), 2);
        bridge->releaseLibraryObjects();
        EXPECT_EQ(database->GetOwnScene().References(), 1);
        EXPECT_EQ(database->GetOwnClickStick().References(), 1);
        EXPECT_EQ(database->GetOwnHingeManipulator().References(), 1);
        EXPECT_EQ(bridge->GetScene(), nullptr);
    }
    // The database goes with the bridge (checked by the fixture with every list).
    bridge.reset();
    // Three releases of the library objects left the one database open, and only destroying the
    // bridge released it.
    EXPECT_EQ(counts->databasesReleased, 1);
}

TEST_F(BrickLibraryBridgeTest, RaysGoIntoTheRootsSpaceWithAUnitDirection)
{
    struct Case
    {
        const char* name;
        NiTransform root;
        bool cameraAnswers;
        NiPoint3 origin;
        NiPoint3 direction;
        bool converts;
        BRIK::Vector3 libraryOrigin;
        BRIK::Vector3 libraryDirection;
    };
    const float half = std::sqrt(0.5f);
    // An origin is moved back, turned back and divided by the scale: with scale 2, (4, 6, -8)
    // becomes (2, 3, -4). In the turned case (10, 0, 5) less the root's place is (0, 0, 5), which
    // the quarter turn takes to (-5, 0, 0). Directions are only turned and then normalised, so (0,
    // -3, 3) ends as about (0, -0.707, 0.707). Scale 0 has no inverse.
    const Case cases[] = {
        {"scale 2 halves the origin",
         Placement(2.0f),
         true,
         {4.0f, 6.0f, -8.0f},
         {0.0f, 0.0f, -1.0f},
         true,
         {2.0f, 3.0f, -4.0f},
         {0.0f, 0.0f, -1.0f}},
        {"a long direction comes back unit",
         Placement(2.0f),
         true,
         {0.0f, 0.0f, 0.0f},
         {0.0f, -3.0f, 3.0f},
         true,
         {0.0f, 0.0f, 0.0f},
         {0.0f, -half, half}},
        {"moved and turned a quarter about y",
         Placement(1.0f, {10.0f, 0.0f, 0.0f}, 1.5707964f),
         true,
         {10.0f, 0.0f, 5.0f},
         {1.0f, 0.0f, 0.0f},
         true,
         {-5.0f, 0.0f, 0.0f},
         {0.0f, 0.0f, 1.0f}},
        {"beyond 1e7 is refused",
         Placement(1.0f),
         true,
         {2.0e7f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f},
         false,
         {},
         {}},
        {"a root of scale 0 is refused",
         Placement(0.0f),
         true,
         {1.0f, 0.0f, 0.0f},
         {1.0f, 0.0f, 0.0f},
         false,
         {},
         {}},
        {"no build camera", Placement(1.0f), false, {}, {}, false, {}, {}},
    };
    Activate(Placement(1.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        root->SetWorldTransform(c.root);
        std::vector<int32_t> asked;
        // The answer is installed for each case because it captures that case's values and its own
        // list of asked cameras.
        camera.Answer<CameraMsg3088>(
            [&](CameraMsg3088& ray)
            {
                asked.push_back(ray.cameraIndex);
                EXPECT_EQ(ray.x, 320);
                EXPECT_EQ(ray.y, 200);
                ray.origin = c.origin;
                ray.direction = c.direction;
                return c.cameraAnswers;
            });
        // The sevens match no expected result, so a refused conversion that wrote to its outputs
        // would be noticed.
        BRIK::Vector3 origin(7.0f, 7.0f, 7.0f);
        BRIK::Vector3 direction(7.0f, 7.0f, 7.0f);
        EXPECT_EQ(bridge->convertToQVRay(320, 200, origin, direction), c.converts);
        // The build camera, index 3, is asked exactly once, even in the cases that are refused
        // afterwards.
        EXPECT_EQ(asked, std::vector<int32_t>{3});
        if (c.converts)
        {
            EXPECT_NEAR(origin.x, c.libraryOrigin.x, 1e-5f);
            EXPECT_NEAR(origin.y, c.libraryOrigin.y, 1e-5f);
            EXPECT_NEAR(origin.z, c.libraryOrigin.z, 1e-5f);
            EXPECT_NEAR(direction.x, c.libraryDirection.x, 1e-5f);
            EXPECT_NEAR(direction.y, c.libraryDirection.y, 1e-5f);
            EXPECT_NEAR(direction.z, c.libraryDirection.z, 1e-5f);
        }
        else
        {
            // The outputs are left as they were.
            EXPECT_EQ(origin.x, 7.0f);
            EXPECT_EQ(direction.x, 7.0f);
        }
    }
    bridge->releaseLibraryObjects();
}
} // namespace
