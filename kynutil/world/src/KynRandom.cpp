/*
 * Generates random numbers with a Mersenne Twister and shapes them into ranges, signs and jitter.
 * The free functions share the one generator from Get, so an extra draw in one shifts the results
 * of the others. mIndex carries the state: below the size words remain, at the size a Twist is
 * due, above it the state is unseeded.
 */
#include "kynutil/KynRandom.h"

#include <chrono>
#include <ctime>

KynRandom& KynRandom::Get()
{
    static KynRandom generator;
    return generator;
}

KynRandom::KynRandom() : mState(kDefaultStateWords), mIndex(kDefaultStateWords + 1)
{
    const uint64_t wall = static_cast<uint64_t>(std::time(nullptr));
    const uint64_t clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Mixes both clocks so that small differences in either spread over the 32 bits kept as seed.
    uint64_t h = wall * 0x9E3779B97F4A7C15ull ^ clock;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    Seed(static_cast<uint32_t>(h ^ (h >> 32)));
}

void KynRandom::SetStateSize(size_t words)
{
    // Twist needs a neighbouring word, hence at least two. The index one past the size makes the
    // next Draw seed the zeroed state, which would otherwise yield nothing but zeros.
    mState.assign(words < 2 ? 2 : words, 0);
    mIndex = mState.size() + 1;
}

void KynRandom::Seed(uint32_t seed)
{
    mState[0] = seed;
    for (size_t i = 1; i < mState.size(); ++i)
    {
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    mIndex = mState.size();
}

void KynRandom::Twist()
{
    constexpr size_t kMiddle = 397;
    const size_t n = mState.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Joins the top bit of one word with the low 31 bits of the next; the modulo wraps indices
        // for small states too.
        const uint32_t y = (mState[i] & 0x80000000u) | (mState[(i + 1) % n] & 0x7FFFFFFFu);
        mState[i] = mState[(i + kMiddle) % n] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908B0DFu : 0u);
    }
    mIndex = 0;
}

uint32_t KynRandom::Draw()
{
    if (mIndex >= mState.size())
    {
        // A state that was never seeded starts from the classic default seed.
        if (mIndex > mState.size())
        {
            Seed(5489u);
        }
        Twist();
    }
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t KynRandom::RandInt(uint32_t n)
{
    // Smears the highest set bit downwards to get the smallest all-ones mask covering n. For n = 5
    // the mask is 7, and draws of 6 or 7 are repeated, which avoids the bias of a modulo. The
    // result includes n.
    uint32_t mask = n;
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    uint32_t value;
    do
        value = Draw() & mask;
    while (value > n);
    return value;
}

int32_t RandomInt(int32_t min, int32_t max)
{
    // Unsigned arithmetic keeps the full int32_t range free of signed overflow; -3 to 4 gives a
    // span of 7. Requires min <= max, which RandomIntRange checks first.
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    return static_cast<int32_t>(static_cast<uint32_t>(min) + KynRandom::Get().RandInt(span));
}

int32_t RandomIntRange(int32_t min, int32_t max)
{
    if (min < max)
        return RandomInt(min, max);
    return min == max ? min : 0;
}

float RandomFloat(float min, float max)
{
    if (min == max)
        return min;
    if (min > max)
        return 0.0f;
    // The divisor is the largest draw, so u reaches 1 and max itself can come out.
    const double u = static_cast<double>(KynRandom::Get().Draw()) / 4294967295.0;
    return static_cast<float>(min + (max - min) * u);
}

int32_t RandomSign()
{
    return KynRandom::Get().RandInt(1) == 0 ? 1 : -1;
}

void RandomJitterXZ(NiPoint3& out, const NiPoint3& in, float amount)
{
    out = in;
    if (amount <= 0.0f)
        return;
    out.x += RandomFloat(-amount, amount);
    out.z += RandomFloat(-amount, amount);
}
