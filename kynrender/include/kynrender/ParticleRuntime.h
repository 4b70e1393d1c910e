#pragma once

#include "kynrender/EmitterPool.h"
#include "kynrender/ParticleDrawSink.h"
#include "kynrender/ParticlePool.h"
#include "platform/particles/ParticleRandom.h"

// What every emitter of the particle system shares: the two pools, the random sequences and the draw sink.
struct ParticleRuntime
{
    ParticlePool& particles;
    EmitterPool& emitters;
    ParticleRandom& random;
    ParticleDrawSink& sink;
};
