/*
 * Casts rays at small scenes of squares and checks which objects NiPick reports, in what order and
 * with which surface values. The squares stand across the x axis and most rays run along it, so
 * the expected distance is simply a square's x. A scene must be updated after its nodes are placed
 * and before a pick, and a new pick replaces the earlier results. The camera test covers the step
 * before a pick, turning a window point into a ray, and checks it by projecting back.
 */
#include "TestShapes.h"

#include "platform/engine/NiNode.h"
#include "platform/engine/NiPick.h"

#include <gtest/gtest.h>

#include <vector>

using TestShapes::MakeSquare;

namespace
{
// Builds a root with one side-2 square per entry, moved along x only. Children keep the order of
// the list, which is what the tie cases rely on.
NiNodePtr MakeRow(std::initializer_list<std::pair<const char*, float>> kSquares)
{
    NiNodePtr spRoot = new NiNode;
    for (const auto& [pcName, fX] : kSquares)
    {
        NiTriShapePtr sp = MakeSquare(pcName, 2.0f);
        sp->SetTranslate(fX, 0, 0);
        spRoot->AttachChild(sp);
    }
    // Carries the translations into the world transforms; without it the squares would not be
    // picked at their new places.
    spRoot->Update(0.0f);
    return spRoot;
}
} // namespace

TEST(Pick, NearestHitWinsAndTiesGoToTheFirstMet)
{
    struct Case
    {
        const char* pcWhat;
        NiNodePtr spScene;
        const char* pcExpected;
        float fDistance;
    };
    // The first two cases swap the list order, so taking simply the first or the last child would
    // fail one of them.
    const Case akCases[] = {
        {"nearer listed second", MakeRow({{"far", 12.0f}, {"near", 10.0f}}), "near", 10.0f},
        {"nearer listed first", MakeRow({{"near", 10.0f}, {"far", 12.0f}}), "near", 10.0f},
        {"equal distances", MakeRow({{"first", 10.0f}, {"second", 10.0f}}), "first", 10.0f},
    };
    for (const Case& k : akCases)
    {
        NiPick kPick;
        kPick.SetTarget(k.spScene);
        kPick.SetPickType(NiPick::FIND_FIRST);
        // FIND_FIRST has to return the nearest hit even with sorting off.
        kPick.SetSortType(NiPick::NO_SORT);
        ASSERT_TRUE(kPick.PickObjects(NiPoint3(0, 0.1f, 0.2f), NiPoint3(1, 0, 0))) << k.pcWhat;
        ASSERT_EQ(kPick.GetResults().size(), 1u) << k.pcWhat;
        EXPECT_EQ(kPick.GetResults()[0].GetAVObject()->GetName(), k.pcExpected) << k.pcWhat;
        EXPECT_NEAR(kPick.GetResults()[0].GetDistance(), k.fDistance, 1e-4f) << k.pcWhat;

        // Sorted FIND_ALL keeps every hit, nearest first and ties in the order met.
        kPick.SetPickType(NiPick::FIND_ALL);
        kPick.SetSortType(NiPick::SORT);
        ASSERT_TRUE(kPick.PickObjects(NiPoint3(0, 0.1f, 0.2f), NiPoint3(1, 0, 0)));
        // Two and not three: the earlier hit of the same kPick is gone.
        ASSERT_EQ(kPick.GetResults().size(), 2u);
        EXPECT_EQ(kPick.GetResults()[0].GetAVObject()->GetName(), k.pcExpected) << k.pcWhat;
    }
}

TEST(Pick, FrontFacesAppCullingAndSurfaceValues)
{
    NiNodePtr spScene = MakeRow({{"square", 10.0f}});
    NiPick kPick;
    kPick.SetTarget(spScene);
    kPick.SetReturnNormal(true);
    kPick.SetReturnTexture(true);
    // The direction has length 2 on purpose: the hit point must not depend on a unit direction.
    ASSERT_TRUE(kPick.PickObjects(NiPoint3(0, 0.5f, 0.5f), NiPoint3(2, 0, 0)));
    const NiPick::Record& kHit = kPick.GetResults()[0];
    EXPECT_NEAR(kHit.GetIntersection().x, 10.0f, 1e-4f);
    // The normal points back toward the ray's origin, which makes this the front face.
    EXPECT_NEAR(kHit.GetNormal().x, -1.0f, 1e-4f);
    // (y, z) = (0.5, 0.5) on a side-2 square: a quarter in from the top right corner.
    EXPECT_NEAR(kHit.GetTexture().x, 0.75f, 1e-4f);
    EXPECT_NEAR(kHit.GetTexture().y, 0.25f, 1e-4f);

    // From behind, only a two-sided pick finds it.
    EXPECT_FALSE(kPick.PickObjects(NiPoint3(20, 0, 0), NiPoint3(-1, 0, 0)));
    kPick.SetFrontOnly(false);
    EXPECT_TRUE(kPick.PickObjects(NiPoint3(20, 0, 0), NiPoint3(-1, 0, 0)));

    // Marking the square is not enough; the pick skips it only because the observe flag is set
    // too.
    spScene->GetAt(0)->SetAppCulled(true);
    kPick.SetObserveAppCullFlag(true);
    EXPECT_FALSE(kPick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0)));
    // Misses, no target and a zero direction find nothing.
    kPick.SetObserveAppCullFlag(false);
    // With the flag off again the square can be hit, so this miss is due to y = 5 lying outside
    // its -1 to 1.
    EXPECT_FALSE(kPick.PickObjects(NiPoint3(0, 5, 0), NiPoint3(1, 0, 0)));
    EXPECT_FALSE(kPick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(0, 0, 0)));
    kPick.SetTarget(nullptr);
    EXPECT_FALSE(kPick.PickObjects(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0)));
}

TEST(Pick, CameraRayThroughTheWindowCentreHitsWhatIsAhead)
{
    NiCameraPtr spCamera = TestShapes::MakeCamera();
    NiPoint3 kOrigin, kDir;
    // Pixel 50 of 101 has its centre at 50.5 / 101 = 0.5, exactly the middle; an even size would
    // have no such pixel.
    ASSERT_TRUE(spCamera->WindowPointToRay(50, 50, kOrigin, kDir, 101, 101));
    EXPECT_NEAR(kDir.x, 1.0f, 1e-5f);
    // The top left pixel looks up and to the left (y up, z right).
    ASSERT_TRUE(spCamera->WindowPointToRay(0, 0, kOrigin, kDir, 101, 101));
    EXPECT_GT(kDir.y, 0.5f);
    EXPECT_LT(kDir.z, -0.5f);
    float fX = 0, fY = 0;
    // The way back must give the same pixel's centre. Screen y grows upward while window y grows
    // downward, hence the 1 - 0.5 / 101.
    ASSERT_TRUE(spCamera->WorldPtToScreenPt(kOrigin + kDir * 5.0f, fX, fY));
    EXPECT_NEAR(fX, 0.5f / 101.0f, 1e-4f);
    EXPECT_NEAR(fY, 1.0f - 0.5f / 101.0f, 1e-4f);
    // A point against the view direction has no screen position and is refused.
    EXPECT_FALSE(spCamera->WorldPtToScreenPt(NiPoint3(-1, 0, 0), fX, fY));
}

TEST(Pick, ModelCoordinatesGiveTheHitInTheGeometrysOwnSpaceWithItsTriangle)
{
    // A square of side 2 scaled by 2 and moved to x = 10: the world point (10, 0.5, 1.5) is the model point
    // (0, 0.25, 0.75), inside the second triangle (vertices 0, 3, 2).
    NiNodePtr spScene = new NiNode;
    NiTriShapePtr spSquare = TestShapes::MakeSquare("square", 2.0f);
    spSquare->SetTranslate(10, 0, 0);
    spSquare->SetScale(2.0f);
    spScene->AttachChild(spSquare);
    spScene->Update(0.0f);
    NiPick kPick;
    kPick.SetTarget(spScene);
    kPick.SetPickType(NiPick::FIND_FIRST);
    for (NiPick::CoordinateType eType : {NiPick::WORLD_COORDINATES, NiPick::MODEL_COORDINATES})
    {
        kPick.SetCoordinateType(eType);
        // The world ray is the same for both types; only the reported intersection changes space.
        ASSERT_TRUE(kPick.PickObjects(NiPoint3(0, 0.5f, 1.5f), NiPoint3(1, 0, 0)));
        const NiPick::Record& kHit = kPick.GetResults()[0];
        const NiPoint3 kExpected =
            eType == NiPick::MODEL_COORDINATES ? NiPoint3(0, 0.25f, 0.75f) : NiPoint3(10, 0.5f, 1.5f);
        EXPECT_NEAR((kHit.GetIntersection() - kExpected).Length(), 0.0f, 1e-4f);
        // Distance stays in world units: measured in the model's space, at scale 2, it would be 5.
        EXPECT_NEAR(kHit.GetDistance(), 10.0f, 1e-4f);
        unsigned short aus[3];
        kHit.GetVertexIndices(aus[0], aus[1], aus[2]);
        EXPECT_EQ(kHit.GetTriangleIndex(), 1u);
        // The order counts as well: the indices come back as the triangle lists them, not sorted.
        EXPECT_EQ((std::vector<unsigned short>{aus[0], aus[1], aus[2]}),
                  (std::vector<unsigned short>{0, 3, 2}));
    }
}
