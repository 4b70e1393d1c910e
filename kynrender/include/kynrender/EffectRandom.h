#pragma once

#include <cstdint>
#include <functional>

// The random whole numbers of the object render effects (random brick colours, the glint's starting phase):
// one source for the process, which a test replaces with its own.
class EffectRandom
{
public:
    using Source = std::function<uint32_t()>;

    // A uniform number from 0 up.
    static uint32_t Next();
    // An empty source brings back the process's own generator.
    static void SetSource(Source kSource);
};
