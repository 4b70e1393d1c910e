/*
 * Checks terrain height fields at two levels: the interpolation of a bare PeHeightFieldShape, then
 * the slots of a PeGameWorld as height queries and rays see them. The world tests first set the
 * slot count, then hand samples to SetHeightField, mostly through Fill, and read the result back
 * through GetHeight, Raycast or the slot list. Samples run along z first, so sample (x, z) is
 * element z + countZ * x. Bodies and shapes are reference counted: a test that looks at a body
 * after the world has dropped it must hold its own reference.
 */
#include "GameWorldFixture.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeHeightFieldShape.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiTransform.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSampledHeightFieldShape.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct TerrainFixture : GameWorldFixture
{
    // A fixed box of half size (0.5, half height, 0.5) whose top is at topY over (x, z).
    hkpRigidBody* AddBox(float x, float topY, float z, float halfHeight = 0.5f, uint32_t info = 1)
    {
        // The body's position is the box centre, so a top at 3 with half height 0.25 puts the
        // centre at 2.75 and the underside at 2.5.
        return AddBody(0, new hkpBoxShape(hkVector4(0.5f, halfHeight, 0.5f), 0.0f), x, topY - halfHeight, z,
                       info);
    }
    // One slot of countX x countZ samples, sample (x, z) = f(x, z).
    hkpRigidBody* Fill(uint32_t slot, float originX, float originZ, int32_t countX, int32_t countZ,
                       float spacing, float (*f)(int32_t, int32_t))
    {
        // These samples live only until Fill returns, so later queries depend on the world holding
        // its own copy.
        std::vector<float> heights(static_cast<size_t>(countX * countZ));
        // With countX 3 and countZ 2, i = 3 gives x = 3 / 2 = 1 and z = 3 % 2 = 1. Both operations
        // need countZ; using countX instead would go unnoticed on a square grid.
        for (int32_t i = 0; i < countX * countZ; ++i)
            heights[static_cast<size_t>(i)] = f(i / countZ, i % countZ);
        return world->SetHeightField(slot, heights.data(), originX, originZ, countX, countZ, spacing);
    }
    float Height(float x, float y, float z, bool useRay, bool fromHigh, int32_t* code = nullptr)
    {
        // Both results start at -1 so that a 0 seen by a test was written by GetHeight, which
        // reports 0 when it finds nothing.
        float height = -1.0f;
        int32_t surface = -1;
        world->GetHeight(x, y, z, useRay, fromHigh, height, surface);
        if (code != nullptr)
            *code = surface;
        return height;
    }
};

float Flat(int32_t, int32_t)
{
    return 2.0f;
}

// A shape over its own samples, for the interpolation alone.
struct LooseShape
{
    LooseShape(int32_t xRes, int32_t zRes, std::vector<float> values, float spacing = 1.0f,
               float yScale = 1.0f)
        : samples(std::move(values))
    {
        hkpSampledHeightFieldBaseCinfo info;
        info.m_xRes = xRes;
        info.m_zRes = zRes;
        info.m_scale.set(spacing, yScale, spacing);
        // The pointer goes to the member, since the move has already emptied values. The shape
        // reads through it, so samples must not be resized while the shape is in use.
        shape = new PeHeightFieldShape(info, samples.data());
    }
    // Members are destroyed after this body, so the reference is dropped while samples still
    // exists.
    ~LooseShape() { shape->removeReference(); }
    std::vector<float> samples;
    PeHeightFieldShape* shape;
};
} // namespace

TEST(PeHeightFieldShapeTest, GetHeightAtInterpolatesOverOneDiagonal)
{
    // 3 x 3 samples, sample (x, z) = element z + 3 x; spacing 2, y scale 0.5.
    LooseShape grid(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 9}, 2.0f, 0.5f);
    struct Case
    {
        const char* name;
        float x, z;
        float expected;
    };
    // Coordinates are divided by the spacing first. (1, 0.5) falls in cell (0, 0) with fx = 0.5
    // and fz = 0.25, giving 0 + 0.25 * (1 - 0) + 0.5 * (3 - 0) = 1.75, times the y scale 0.875.
    // (6, 4) stays in the last cell (1, 1) with fx = 2 and fz = 1, and the far triangle gives 7 +
    // 1 * (9 - 7) + (2 - 1) * (9 - 5) = 13, times the y scale 6.5.
    const Case cases[] = {
        {"a vertex gives its sample times the y scale", 2.0f, 4.0f, 5.0f * 0.5f},
        {"the last vertex", 4.0f, 4.0f, 9.0f * 0.5f},
        {"the near triangle", 1.0f, 0.5f, (0.0f + 0.25f * 1.0f + 0.5f * 3.0f) * 0.5f},
        {"the diagonal, from the near side", 3.0f, 3.0f, (4.0f + 0.5f * 1.0f + 0.5f * 3.0f) * 0.5f},
        {"a negative coordinate extends cell 0", -2.0f, 0.0f, -3.0f * 0.5f},
        {"beyond the far edge extends the last cell", 6.0f, 4.0f, (7.0f + 1.0f * 2.0f + 1.0f * 4.0f) * 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(grid.shape->GetHeightAt(c.x, c.z), c.expected, 1e-5f);
    }
    // On the diagonal fx + fz = 1 both triangles give the same height.
    LooseShape bent(2, 2, {0, 7, 3, 1});
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        const float near = bent.shape->GetHeightAt(t, 1.0f - t);
        // The small shift on both axes crosses into the far triangle, which slopes by -6 along x
        // and -2 along z. The height may therefore drop by 8e-4, which is why the bound below is
        // looser than the one for near.
        const float far = bent.shape->GetHeightAt(t + 1e-4f, 1.0f - t + 1e-4f);
        EXPECT_NEAR(near, 7.0f * (1.0f - t) + 3.0f * t, 1e-4f) << t;
        EXPECT_NEAR(far, near, 2e-3f) << t;
    }
    // A 2 x 2 grid is one cell: every point in it, and the extrapolation around it, uses the same four
    // samples.
    EXPECT_NEAR(bent.shape->GetHeightAt(0.9f, 0.9f),
                3.0f + 0.9f * (1.0f - 3.0f) + (0.9f - 1.0f) * (1.0f - 7.0f), 1e-5f);
    EXPECT_NEAR(bent.shape->GetHeightAt(1.0f, 1.0f), 1.0f, 1e-5f);
    // fx + fz = 2 selects the far triangle outside the cell too: 3 + 1 * (1 - 7) = -3, where the
    // near triangle would give 2 * 3 = 6.
    EXPECT_NEAR(bent.shape->GetHeightAt(2.0f, 0.0f), 3.0f + (2.0f - 1.0f) * (1.0f - 7.0f), 1e-5f);
}

TEST_F(TerrainFixture, RaysDownARandomGridHitTheInterpolatedSurface)
{
    world->SetHeightFieldCount(1);
    // The constant seed repeats the same heights and rays on the next run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> lift(-3.0f, 8.0f);
    std::vector<float> heights(65 * 65);
    for (float& h : heights)
        h = lift(random);
    ASSERT_NE(world->SetHeightField(0, heights.data(), -40.0f, 10.0f, 65, 65, 1.25f), nullptr);
    const PeHeightFieldShape& shape = *world->GetHeightFieldSlots()[0].shape;
    // 65 samples span 64 cells, 80 units a side. Stopping there keeps the rays over real samples,
    // away from the extrapolated strip between the last sample and the slot's end.
    std::uniform_real_distribution<float> across(0.0f, 64.0f * 1.25f);
    for (int i = 0; i < 200; ++i)
    {
        const float x = -40.0f + across(random);
        const float z = 10.0f + across(random);
        const NiPoint3 from(x, 100.0f, z);
        const NiPoint3 to(x, -100.0f, z);
        NiPoint3 point, normal;
        float fraction = 0.0f;
        // Starts at 1 so that the 0 expected for terrain must come from Raycast.
        KYNOBJID object = 1;
        uint32_t info = 0;
        // The end point is passed before the start point. The mask 0x4000449 is a set of groups:
        // bits 0, 3, 6 and 10 stand for groups 1, 4, 7 and 11. Running from 100 down to -100, the
        // ray crosses the whole height range of -3 to 8.
        ASSERT_TRUE(world->Raycast(to, from, point, normal, fraction, object, info, 0x4000449u))
            << x << " " << z;
        // The shape measures from its own first sample, so the slot's origin (-40, 10) is
        // subtracted from the world position.
        EXPECT_NEAR(point.y, shape.GetHeightAt(x + 40.0f, z - 10.0f), 1e-4f) << x << " " << z;
        EXPECT_EQ(info, PeGameWorld::kTerrainInfo);
        EXPECT_EQ(object, 0u);
    }
}

TEST_F(TerrainFixture, GetHeightCases)
{
    world->SetHeightFieldCount(3);
    // Slot 0: flat at 2 over x 0..8, z 0..8 (8 x 8 samples, spacing 1: the last sample at 7, the slot to 8).
    Fill(0, 0.0f, 0.0f, 8, 8, 1.0f, &Flat);
    // Slot 1 starts where slot 0 ends in x: flat at 6.
    Fill(1, 8.0f, 0.0f, 4, 4, 1.0f, [](int32_t, int32_t) { return 6.0f; });
    // Slot 2: a 3 x 2 grid (x over 3 samples, z over 2), sample (x, z) = 10 x + z, spacing 1.
    Fill(2, 100.0f, 100.0f, 3, 2, 1.0f,
         [](int32_t x, int32_t z) { return 10.0f * static_cast<float>(x + 0) + static_cast<float>(z); });
    // Two boxes on slot 0: a table at 3 over (2, 2) and a roof at 9 above it; a marked block at 5 over (5,
    // 5).
    AddBox(2.0f, 3.0f, 2.0f, 0.25f);
    AddBox(2.0f, 9.0f, 2.0f, 0.25f);
    hkpRigidBody* marked = AddBox(5.0f, 5.0f, 5.0f, 0.25f);
    // The low 32 bits are 7; the 0x12345 above them must not reach the surface code.
    marked->addProperty(PeGameWorld::kSurfaceTypeProperty, 0x1234500000007ull);
    hkpRigidBody* unmarked = AddBox(6.0f, 4.0f, 1.0f, 0.25f);
    unmarked->addProperty(PeGameWorld::kSurfaceTypeProperty, 0);
    // Outside every slot: a floor box at 20 over (-50, -50).
    AddBox(-50.0f, 20.0f, -50.0f, 0.5f);

    struct Case
    {
        const char* name;
        float x, y, z;
        bool useRay, fromHigh;
        float height;
        int32_t code;
    };
    // Code 14 means terrain, 5 an object without a surface value of its own, 0 nothing found. x =
    // 7.99 lies past the last sample at 7, so its height is extrapolated. From high, the start
    // ignores y: the query at y = 0 still finds the roof at 9. The 3 x 2 grid exposes swapped
    // axes: (1, 1) is element 1 + 2 * 1 = 3, value 11, while 1 + 3 * 1 = 4 would read 20. Its last
    // case is 10 + 0.5 * 1 + 0.5 * 10 = 15.5.
    const Case cases[] = {
        {"the upper bound belongs to the next slot", 8.0f, 0.0f, 1.0f, false, false, 6.0f, 14},
        {"just below it is still slot 0", 7.99f, 0.0f, 1.0f, false, false, 2.0f, 14},
        {"no ray: the terrain under an object", 2.0f, 10.0f, 2.0f, false, false, 2.0f, 14},
        {"a ray from just above the table finds the table", 2.0f, 3.5f, 2.0f, true, false, 3.0f, 5},
        {"from high finds the top object", 2.0f, 0.0f, 2.0f, true, true, 9.0f, 5},
        {"within 0.5 of the terrain no ray is cast", 2.0f, 2.4f, 2.0f, true, false, 2.0f, 14},
        {"property 2001 gives its low 32 bits", 5.0f, 6.0f, 5.0f, true, false, 5.0f, 7},
        {"property 2001 of 0 gives 5", 6.0f, 5.0f, 1.0f, true, false, 4.0f, 5},
        {"outside the slots the ray finds an object: 5", -50.0f, 25.0f, -50.0f, true, false, 20.0f, 5},
        {"outside the slots from too low: nothing", -50.0f, 10.0f, -50.0f, true, false, 0.0f, 0},
        {"outside the slots without a ray: nothing", -50.0f, 25.0f, -50.0f, false, false, 0.0f, 0},
        {"a 3 x 2 grid reads sample (1, 1)", 101.0f, 0.0f, 101.0f, false, false, 11.0f, 14},
        {"a 3 x 2 grid reads sample (2, 0)", 102.0f, 0.0f, 100.0f, false, false, 20.0f, 14},
        {"a 3 x 2 grid between (1, 0) and (2, 1)", 101.5f, 0.0f, 100.5f, false, false, 15.5f, 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t code = -1;
        EXPECT_NEAR(Height(c.x, c.y, c.z, c.useRay, c.fromHigh, &code), c.height, 1e-3f);
        EXPECT_EQ(code, c.code);
    }
}

TEST_F(TerrainFixture, SameGridUpdatesInPlaceAndANewSpacingRebuilds)
{
    world->SetHeightFieldCount(1);
    hkpRigidBody* first = Fill(0, 0.0f, 0.0f, 5, 5, 1.0f, &Flat);
    ASSERT_NE(first, nullptr);
    const PeHeightFieldShape* shape = world->GetHeightFieldSlots()[0].shape;
    EXPECT_NEAR(Height(2.0f, 50.0f, 2.0f, true, true), 2.0f, 1e-4f);

    // Same counts and spacing: the heights change in place, the body is the same, and rays see the new
    // heights, above the range the field was made with.
    hkpRigidBody* again = Fill(0, 0.0f, 0.0f, 5, 5, 1.0f, [](int32_t, int32_t) { return 30.0f; });
    EXPECT_EQ(again, first);
    EXPECT_EQ(world->GetHeightFieldSlots()[0].shape, shape);
    EXPECT_EQ(first->getWorld(), world->getWorld());
    NiPoint3 point, normal;
    float fraction = 0.0f;
    KYNOBJID object = 0;
    uint32_t info = 0;
    ASSERT_TRUE(world->Raycast(NiPoint3(2, -10, 2), NiPoint3(2, 100, 2), point, normal, fraction, object,
                               info, 0x4000449u));
    EXPECT_NEAR(point.y, 30.0f, 1e-4f);

    // A new spacing: a new shape and body, the old body out of the world.
    first->addReference();
    hkpRigidBody* rebuilt = Fill(0, 0.0f, 0.0f, 5, 5, 2.0f, &Flat);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(first->getWorld(), nullptr);
    first->removeReference();
    EXPECT_EQ(rebuilt->getCollisionFilterInfo(), PeGameWorld::kTerrainInfo);
    EXPECT_FLOAT_EQ(rebuilt->getFriction(), 1.5f);
    // (9, 9) is inside the slot only at the new spacing: it now reaches 5 * 2 = 10, where it
    // reached 5 before.
    EXPECT_NEAR(Height(9.0f, 0.0f, 9.0f, false, false), 2.0f, 1e-4f);
}

TEST_F(TerrainFixture, ClearingRemovesEveryFieldAndUndoesSetCanCollide)
{
    world->SetHeightFieldCount(2);
    hkpRigidBody* a = Fill(0, 0.0f, 0.0f, 4, 4, 1.0f, &Flat);
    hkpRigidBody* b = Fill(1, 4.0f, 0.0f, 4, 4, 1.0f, &Flat);
    a->addReference();
    b->addReference();
    // Counted with both fields in place, so a drop of exactly 2 also shows that no other entity
    // was removed.
    const int32_t withTerrain = world->getWorld()->getNumEntities();
    // The default table keeps 3 and 12 apart. One call must open the pair in both directions, and
    // the reset below must close both again.
    world->SetCanCollide(3, 12, true);
    ASSERT_TRUE(world->IsCollisionEnabled(3, 12));
    ASSERT_TRUE(world->IsCollisionEnabled(12, 3));

    world->ClearHeightFields();
    world->ResetCollisionFilter();
    EXPECT_EQ(world->getWorld()->getNumEntities(), withTerrain - 2);
    EXPECT_EQ(a->getWorld(), nullptr);
    EXPECT_EQ(b->getWorld(), nullptr);
    // The slot list empties while the slot count stays 2, so the count is no valid bound for
    // indexing the list after a clear.
    EXPECT_TRUE(world->GetHeightFieldSlots().empty());
    EXPECT_EQ(world->GetHeightFieldSlotCount(), 2u);
    EXPECT_FALSE(world->IsCollisionEnabled(3, 12));
    EXPECT_FALSE(world->IsCollisionEnabled(12, 3));
    // The same point read 2 while slot 0 was filled; 0 is the answer for no terrain.
    EXPECT_EQ(Height(1.0f, 0.0f, 1.0f, false, false), 0.0f);
    a->removeReference();
    b->removeReference();
}

// Terrain grids come from zone files: what would read outside the samples or mis-size the copy is refused
// with one line, and the slot stays as it was.
TEST_F(TerrainFixture, SetHeightFieldRefusesGridsItCannotHold)
{
    world->SetHeightFieldCount(2);
    std::vector<float> heights(64, 1.0f);
    struct Case
    {
        const char* name;
        uint32_t slot;
        const float* heights;
        int32_t countX, countZ;
        float spacing;
        bool logged;
    };
    // Several cases get past a careless test: -4 * -4 is a positive 16, 65536 * 65536 wraps to 0
    // in 32 bits, and a spacing that is no number fails every ordered comparison, so a check for
    // spacing <= 0 lets it through. Slot 2 is the first index past a count of 2. The first two
    // cases are refused without a log line.
    const Case cases[] = {
        {"no heights", 0, nullptr, 4, 4, 1.0f, false},
        {"a slot past the count", 2, heights.data(), 4, 4, 1.0f, false},
        {"one sample along x", 0, heights.data(), 1, 8, 1.0f, true},
        {"one sample along z", 0, heights.data(), 8, 1, 1.0f, true},
        {"a negative count", 0, heights.data(), -4, -4, 1.0f, true},
        {"a product past the limit", 0, heights.data(), 65536, 65536, 1.0f, true},
        {"a product that overflows 32 bits", 0, heights.data(), 0x7FFFFFFF, 3, 1.0f, true},
        {"a spacing of 0", 0, heights.data(), 4, 4, 0.0f, true},
        {"a negative spacing", 0, heights.data(), 4, 4, -1.0f, true},
        {"an infinite spacing", 0, heights.data(), 4, 4, std::numeric_limits<float>::infinity(), true},
        {"a spacing that is no number", 0, heights.data(), 4, 4, std::numeric_limits<float>::quiet_NaN(),
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the line count below belongs to this call alone.
        KynLogCapture::Get().Clear();
        EXPECT_EQ(world->SetHeightField(c.slot, c.heights, 0.0f, 0.0f, c.countX, c.countZ, c.spacing),
                  nullptr);
        EXPECT_EQ(KynLogCapture::Get().lines.size(), c.logged ? 1u : 0u);
        if (c.logged)
        {
            EXPECT_TRUE(KynLogCapture::Get().Contains(u"PeGameWorld::SetHeightField refused", 3));
        }
        EXPECT_EQ(world->GetHeightFieldSlots()[0].shape, nullptr);
    }
    // 2 x 2 is the smallest grid with a full cell, and taking it shows that the refusals left slot
    // 0 usable.
    EXPECT_NE(world->SetHeightField(0, heights.data(), 0.0f, 0.0f, 2, 2, 0.5f), nullptr);
}

TEST_F(TerrainFixture, TheHeightFieldSystemHoldsCopiesMovedByTheInverse)
{
    world->SetHeightFieldCount(2);
    hkpRigidBody* a = Fill(0, 10.0f, 20.0f, 4, 4, 1.0f, &Flat);
    Fill(1, 14.0f, 20.0f, 4, 4, 1.0f, &Flat);

    // With 2 as the second argument the result is an empty system, not null, and the caller still
    // has to release it.
    hkpPhysicsSystem* none = world->GetHeightFieldSystem(true, 2, nullptr);
    EXPECT_TRUE(none->getRigidBodies().empty());
    none->removeReference();

    NiTransform moved;
    moved.m_Rotate.MakeIdentity();
    // With no rotation and a scale of 1, the inverse is a plain subtraction: slot 0 goes from (10,
    // 20) to (0, 0), and slot 1 from x = 14 to 4.
    moved.m_Translate = NiPoint3(10.0f, 0.0f, 20.0f);
    moved.m_fScale = 1.0f;
    hkpPhysicsSystem* system = world->GetHeightFieldSystem(true, 3, &moved);
    ASSERT_EQ(system->getRigidBodies().size(), 2u);
    EXPECT_NE(system->getRigidBodies()[0], a);
    EXPECT_EQ(system->getRigidBodies()[0]->getWorld(), nullptr);
    EXPECT_NEAR(system->getRigidBodies()[0]->getPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(system->getRigidBodies()[0]->getPosition().z, 0.0f, 1e-5f);
    EXPECT_NEAR(system->getRigidBodies()[1]->getPosition().x, 4.0f, 1e-5f);
    // The move applies to the copy; the world's own body stays at the slot's origin.
    EXPECT_NEAR(a->getPosition().x, 10.0f, 1e-5f);
    // The copies keep their heights after the terrain goes.
    world->ClearHeightFields();
    const auto* copy =
        static_cast<const hkpSampledHeightFieldShape*>(system->getRigidBodies()[0]->getShape());
    // Reads the last of the 4 x 4 samples by index, after the source field is gone, so the copy
    // cannot depend on the slot's storage.
    EXPECT_EQ(copy->getHeightAtImpl(3, 3), 2.0f);
    system->removeReference();
}
