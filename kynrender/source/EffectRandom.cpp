/*
 * Hands out random numbers from an installed source if there is one, otherwise from one shared
 * generator seeded at its first use.
 */
#include "kynrender/EffectRandom.h"

#include <random>

namespace
{
EffectRandom::Source& Override()
{
    static EffectRandom::Source s_kSource;
    return s_kSource;
}
} // namespace

uint32_t EffectRandom::Next()
{
    if (const Source& kSource = Override())
    {
        return kSource();
    }
    static std::minstd_rand s_kGenerator{std::random_device{}()};
    return static_cast<uint32_t>(s_kGenerator());
}

void EffectRandom::SetSource(Source kSource)
{
    Override() = std::move(kSource);
}
