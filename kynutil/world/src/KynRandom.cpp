#include "kynutil/KynRandom.h"

#include <chrono>
#include <ctime>

KynRandom& KynRandom::Get()
{
    static KynRandom generator;
    return generator;
}

KynRandom::KynRandom()
{
    const uint64_t wall = static_cast<uint64_t>(std::time(nullptr));
    const uint64_t clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t h = wall * 0x9E3779B97F4A7C15ull ^ clock;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    mEngine.seed(static_cast<uint32_t>(h ^ (h >> 32)));
}

uint32_t KynRandom::RandInt(uint32_t n)
{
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
