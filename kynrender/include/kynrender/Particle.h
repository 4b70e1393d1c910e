#pragma once

#include "platform/particles/ParticleVector4.h"

#include <cstdint>

class Emitter;

// One living particle of an emitter, a 128-byte record of the particle pool.
struct alignas(128) Particle
{
    enum Flag : uint32_t
    {
        kWorldSpace = 0x2,
        kWorldAxesStored = 0x4,
        kMirrored = 0x8,
    };

    Particle* next = nullptr;
    uint32_t flags = 0;
    float life = 0;
    float age = 0;
    ParticleVector4 position;
    ParticleVector4 velocity;
    ParticleVector4 colour;
    float sizeBirth = 0;
    float sizeKey = 0;
    float sizeDeath = 0;
    float size = 0;
    float angle = 0;
    float rotationSpeed = 0;
    int32_t startFrame = 0;
    int32_t currentFrame = 0;
    ParticleVector4 jitter; // path-riding jitter, or the world axes stored when the particle left its emitter
    Emitter* subEmitter = nullptr;
};
static_assert(sizeof(Particle) == 128, "a particle is one 128-byte record of the pool");
