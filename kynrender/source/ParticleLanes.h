#pragma once

#include "platform/particles/ParticleVector4.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One float for each of eight particles, worked on together so that the square roots and divisions of
// several particles overlap instead of waiting on each other. Every operation is the single IEEE operation
// the one-particle code does, lane by lane and in the same order, so each lane holds that code's result bit
// for bit. SSE2, which every x86-64 has, works four lanes an instruction; elsewhere a plain loop. The helpers
// are always inlined: called apart, each would cost more than the instructions it stands for.
struct ParticleLanes
{
    static constexpr int32_t kCount = 8;

#if defined(__SSE2__)
    using Part = __m128;
    static constexpr int32_t kPartWidth = 4;
    [[gnu::always_inline]] static Part AddParts(Part a, Part b)
    {
        return _mm_add_ps(a, b);
    }
    [[gnu::always_inline]] static Part SubtractParts(Part a, Part b)
    {
        return _mm_sub_ps(a, b);
    }
    [[gnu::always_inline]] static Part MultiplyParts(Part a, Part b)
    {
        return _mm_mul_ps(a, b);
    }
    [[gnu::always_inline]] static Part LoadPart(const float* values)
    {
        return _mm_loadu_ps(values);
    }
    [[gnu::always_inline]] static Part FillPart(float value)
    {
        return _mm_set1_ps(value);
    }
    [[gnu::always_inline]] static void StorePart(Part a, float* values)
    {
        _mm_storeu_ps(values, a);
    }
    // a / length where length > 0, else 0 (a NaN length too).
    [[gnu::always_inline]] static Part DividePartWherePositive(Part a, Part length)
    {
        return _mm_and_ps(_mm_cmpgt_ps(length, _mm_setzero_ps()), _mm_div_ps(a, length));
    }
    [[gnu::always_inline]] static Part SqrtPart(Part a)
    {
        return _mm_sqrt_ps(a);
    }
#else
    using Part = float;
    static constexpr int32_t kPartWidth = 1;
    [[gnu::always_inline]] static Part AddParts(Part a, Part b)
    {
        return a + b;
    }
    [[gnu::always_inline]] static Part SubtractParts(Part a, Part b)
    {
        return a - b;
    }
    [[gnu::always_inline]] static Part MultiplyParts(Part a, Part b)
    {
        return a * b;
    }
    [[gnu::always_inline]] static Part LoadPart(const float* values)
    {
        return *values;
    }
    [[gnu::always_inline]] static Part FillPart(float value)
    {
        return value;
    }
    [[gnu::always_inline]] static void StorePart(Part a, float* values)
    {
        *values = a;
    }
    [[gnu::always_inline]] static Part DividePartWherePositive(Part a, Part length)
    {
        return length > 0 ? a / length : 0.0f;
    }
    [[gnu::always_inline]] static Part SqrtPart(Part a)
    {
        return std::sqrt(a);
    }
#endif
    static constexpr int32_t kParts = kCount / kPartWidth;

    Part part[kParts];

    [[gnu::always_inline]] static ParticleLanes Load(const float (&values)[kCount])
    {
        ParticleLanes r;
        for (int32_t i = 0; i < kParts; ++i)
            r.part[i] = LoadPart(values + i * kPartWidth);
        return r;
    }
    [[gnu::always_inline]] static ParticleLanes Fill(float value)
    {
        ParticleLanes r;
        for (Part& p : r.part)
            p = FillPart(value);
        return r;
    }
    [[gnu::always_inline]] void Store(float (&values)[kCount]) const
    {
        for (int32_t i = 0; i < kParts; ++i)
            StorePart(part[i], values + i * kPartWidth);
    }

    [[gnu::always_inline]] ParticleLanes operator+(const ParticleLanes& o) const
    {
        ParticleLanes r;
        for (int32_t i = 0; i < kParts; ++i)
            r.part[i] = AddParts(part[i], o.part[i]);
        return r;
    }
    [[gnu::always_inline]] ParticleLanes operator-(const ParticleLanes& o) const
    {
        ParticleLanes r;
        for (int32_t i = 0; i < kParts; ++i)
            r.part[i] = SubtractParts(part[i], o.part[i]);
        return r;
    }
    [[gnu::always_inline]] ParticleLanes operator*(const ParticleLanes& o) const
    {
        ParticleLanes r;
        for (int32_t i = 0; i < kParts; ++i)
            r.part[i] = MultiplyParts(part[i], o.part[i]);
        return r;
    }
    [[gnu::always_inline]] ParticleLanes Sqrt() const
    {
        ParticleLanes r;
        for (int32_t i = 0; i < kParts; ++i)
            r.part[i] = SqrtPart(part[i]);
        return r;
    }
    [[gnu::always_inline]] ParticleLanes DividedWherePositive(const ParticleLanes& length) const
    {
        ParticleLanes r;
        for (int32_t i = 0; i < kParts; ++i)
            r.part[i] = DividePartWherePositive(part[i], length.part[i]);
        return r;
    }
};

// x, y and z of a vector for each of the lanes' particles, with ParticleVector4's operations.
struct ParticleLanes3
{
    using Values = float[3][ParticleLanes::kCount];

    ParticleLanes x, y, z;

    [[gnu::always_inline]] static ParticleLanes3 Load(const Values& values)
    {
        return {ParticleLanes::Load(values[0]), ParticleLanes::Load(values[1]),
                ParticleLanes::Load(values[2])};
    }
    [[gnu::always_inline]] static ParticleLanes3 Fill(const ParticleVector4& v)
    {
        return {ParticleLanes::Fill(v.x), ParticleLanes::Fill(v.y), ParticleLanes::Fill(v.z)};
    }
    [[gnu::always_inline]] void Store(Values& values) const
    {
        x.Store(values[0]);
        y.Store(values[1]);
        z.Store(values[2]);
    }

    [[gnu::always_inline]] ParticleLanes3 operator+(const ParticleLanes3& o) const
    {
        return {x + o.x, y + o.y, z + o.z};
    }
    [[gnu::always_inline]] ParticleLanes3 operator-(const ParticleLanes3& o) const
    {
        return {x - o.x, y - o.y, z - o.z};
    }
    [[gnu::always_inline]] ParticleLanes3 operator*(const ParticleLanes& s) const
    {
        return {x * s, y * s, z * s};
    }
    [[gnu::always_inline]] ParticleLanes Dot3(const ParticleLanes3& o) const
    {
        return x * o.x + y * o.y + z * o.z;
    }
    [[gnu::always_inline]] ParticleLanes3 Cross(const ParticleLanes3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    // The unit vector; a zero vector stays zero.
    [[gnu::always_inline]] ParticleLanes3 Normalised3() const
    {
        const ParticleLanes length = Dot3(*this).Sqrt();
        return {x.DividedWherePositive(length), y.DividedWherePositive(length),
                z.DividedWherePositive(length)};
    }
};
