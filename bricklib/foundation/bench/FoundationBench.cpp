/*
 * Times string copying and matrix arithmetic, with std::u16string as the yardstick for String.
 * Inputs are built before each timed loop, so only the copy, product or inversion is measured.
 */
#include "bricklib/Matrix3D.h"
#include "bricklib/String.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

void StringCopy(benchmark::State& state)
{
    BRIK::String source;
    source.Append(1000u, u'b');
    for (auto _ : state)
    {
        BRIK::String copy(source);
        // Marks the buffer as used, so the compiler cannot drop a copy that nothing else reads.
        benchmark::DoNotOptimize(copy.GetBuffer());
    }
}
BENCHMARK(StringCopy);

void StdU16StringCopy(benchmark::State& state)
{
    const std::u16string source(1000, u'b');
    for (auto _ : state)
    {
        std::u16string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(StdU16StringCopy);

// A rotation plus a translation, which keeps the matrix affine.
BRIK::Matrix3D Sample()
{
    BRIK::Matrix3D m = BRIK::Matrix3D::RotationAxisAngle(BRIK::Vector3(1, 2, 3), 0.7f);
    m.SetTranslation(BRIK::Vector3(4, -5, 6));
    return m;
}

void MatrixMultiply(benchmark::State& state)
{
    const BRIK::Matrix3D a = Sample();
    const BRIK::Matrix3D b = BRIK::Matrix3D::RotationZ(0.3f);
    BRIK::Matrix3D result;
    for (auto _ : state)
    {
        BRIK::Matrix3D::Multiply(result, a, b);
        benchmark::DoNotOptimize(result.m);
    }
}
BENCHMARK(MatrixMultiply);

void MatrixInvertAffine(benchmark::State& state)
{
    const BRIK::Matrix3D a = Sample();
    BRIK::Matrix3D result;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(result.Invert(a));
        benchmark::DoNotOptimize(result.m);
    }
}
BENCHMARK(MatrixInvertAffine);

void MatrixInvertGeneral(benchmark::State& state)
{
    BRIK::Matrix3D a = Sample();
    // A non-zero element in the fourth column makes the matrix no longer affine, so this input
    // differs in kind from the one of MatrixInvertAffine.
    a.m[3] = 0.25f;
    BRIK::Matrix3D result;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(result.Invert(a));
        benchmark::DoNotOptimize(result.m);
    }
}
BENCHMARK(MatrixInvertGeneral);

} // namespace
