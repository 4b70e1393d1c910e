#include "bricklib/BrickConnect.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/SyntheticPrimitive.h"
#include "bricklib/TestBrickPhysics.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace BRIK;

// A 16 x 16 plate (knob field W = H = 32, 256 knob volumes) over the physics double.
struct PlateFactory
{
    PlateFactory() : physics(new Testing::TestBrickPhysics())
    {
        physics->Release();
        connect = new BrickConnect(physics.Get());
        plate = Testing::SyntheticPrimitive::Plate(1, 16, 16).Build();
    }

    RefPointer<Testing::TestBrickPhysics> physics;
    RefPointer<BrickConnect> connect;
    RefPointer<Primitive> plate;
};

void BuildPlateElement(benchmark::State& state)
{
    PlateFactory f;
    for (auto _ : state)
    {
        RefPointer<PrimitiveElement> element(f.connect->CreatePrimitiveElement(f.plate.Get(), 0, Matrix3D()));
        benchmark::DoNotOptimize(element.Get());
    }
}
BENCHMARK(BuildPlateElement);

// The reference the element build is measured against: one cache lookup per knob volume.
void GeometryCacheLookupsPerKnob(benchmark::State& state)
{
    PlateFactory f;
    const Vector3 size(0.17f, 0.088f, 0.17f);
    f.connect->GetBoxGeometry(size);
    for (auto _ : state)
        for (int knob = 0; knob < 256; ++knob)
            benchmark::DoNotOptimize(f.connect->GetBoxGeometry(size));
}
BENCHMARK(GeometryCacheLookupsPerKnob);

} // namespace
