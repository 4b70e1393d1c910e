/*
 * Times the join test and the snap of a small planar field against a large one, with a bare
 * table-lookup loop as the yardstick. Each benchmark builds its own PlateScene before the timed
 * loop, so creating the fields is not measured. The aligned and snap cases make their call once
 * untimed and skip with an error unless the bricks join, so that a rejected pair is not timed by
 * mistake.
 */
#include "bricklib/ConnectionFieldCreation.h"
#include "bricklib/ConnectionKindTables.h"
#include "bricklib/RefPointer.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace BRIK;

// A 2 x 4 underside (W 4, H 8) against a 16 x 16 plate (W = H = 32).
struct PlateScene
{
    RefPointer<ConnectionFieldPlanar> plate{CreatePlanarField(Matrix3D(), 3, 32, 32)};
    RefPointer<ConnectionFieldPlanar> brick{CreatePlanarField(Matrix3D(), 12, 4, 8)};
};

Matrix3D BrickOnPlate(float angle)
{
    // The translation is set after the rotation, so the brick's origin stays at (4.0, 0, 4.8) for
    // every angle: plate point (10, 12) at a spacing of 0.4.
    Matrix3D m = Matrix3D::RotationY(angle);
    m.SetTranslation(Vector3(0.4f * 10.0f, 0.0f, 0.4f * 12.0f));
    return m;
}

void TestConnectionAligned(benchmark::State& state)
{
    PlateScene scene;
    const Matrix3D placed = BrickOnPlate(0.0f);
    PointPairList pairs;
    pairs.reserve(64);
    if (scene.plate->TestConnection(Matrix3D(), *scene.brick, placed, &pairs) != ConnectionResult::Rigid)
        state.SkipWithError("the brick does not sit on the plate");
    for (auto _ : state)
    {
        // TestConnection appends, so the list would otherwise grow with each iteration. Clearing
        // keeps the reserved room, and 64 entries cover the 45 coinciding points.
        pairs.clear();
        benchmark::DoNotOptimize(scene.plate->TestConnection(Matrix3D(), *scene.brick, placed, &pairs));
    }
}
BENCHMARK(TestConnectionAligned);

// The floor the aligned test is measured against: one table lookup per coinciding point (5 x 9 of them).
void TableLookupsPerCoincidingPoint(benchmark::State& state)
{
    PlateScene scene;
    const auto& own = scene.plate->GetPoints();
    const auto& other = scene.brick->GetPoints();
    for (auto _ : state)
    {
        int sum = 0;
        // The bounds are inclusive because 4 x 8 cells have 5 x 9 points, as 32 cells have 33. The
        // first lookup pairs plate point 10 + 12 * 33 = 406 with brick point 0, the last 674 with
        // 44.
        for (uint32_t y = 0; y <= 8; ++y)
            for (uint32_t x = 0; x <= 4; ++x)
                sum += static_cast<int>(
                    PlanarKindValue(static_cast<uint32_t>(own[(10 + x) + (12 + y) * 33].kind),
                                    static_cast<uint32_t>(other[x + y * 5].kind)));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(TableLookupsPerCoincidingPoint);

void TestConnectionRotated(benchmark::State& state)
{
    PlateScene scene;
    // 30 degrees in radians, at the same origin as the aligned case.
    const Matrix3D placed = BrickOnPlate(0.5235988f);
    PointPairList pairs;
    pairs.reserve(64);
    for (auto _ : state)
    {
        pairs.clear();
        benchmark::DoNotOptimize(scene.plate->TestConnection(Matrix3D(), *scene.brick, placed, &pairs));
    }
}
BENCHMARK(TestConnectionRotated);

// One snap of a dragged brick onto the plate, as a drag frame makes for every field pair it tries.
void SnapPerPair(benchmark::State& state)
{
    PlateScene scene;
    Matrix3D dragged = Matrix3D::RotationY(0.1f);
    dragged.SetTranslation(Vector3(4.1f, 1.0f, 4.9f));
    const Vector3 eye(4.1f, 8.0f, 9.0f);
    float firstDistance = 0.0f;
    Matrix3D firstSnap;
    if (!IsJoined(scene.plate->Snap(Matrix3D(), *scene.brick, dragged, eye, Vector3(0.0f, -1.0f, 0.0f),
                                    1000.0f, firstDistance, firstSnap)))
        state.SkipWithError("the dragged brick does not snap");
    for (auto _ : state)
    {
        float distance = 0.0f;
        Matrix3D snapped;
        benchmark::DoNotOptimize(scene.plate->Snap(Matrix3D(), *scene.brick, dragged, eye,
                                                   Vector3(0.0f, -1.0f, 0.0f), 1000.0f, distance, snapped));
        // The matrix comes back through an argument, so it needs its own guard against being
        // optimized away.
        benchmark::DoNotOptimize(snapped);
    }
}
BENCHMARK(SnapPerPair);

} // namespace
