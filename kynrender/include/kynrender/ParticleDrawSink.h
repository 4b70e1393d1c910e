#pragma once

#include "platform/particles/ParticleVector4.h"

#include <cstdint>

class Emitter;
struct Particle;
struct PsbLayer;

// The camera an emitter draws for: axis 0 the view direction, axis 1 up, axis 2 right, and its world
// position.
struct ParticleCamera
{
    ParticleVector4 axis[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    ParticleVector4 position;
};

// Where emitters find their texture sheets and hand over each living particle once a frame; the quad
// generation into the submit buffers fills it.
class ParticleDrawSink
{
public:
    virtual ~ParticleDrawSink() = default;
    // The sheet of a texture name as the emitter description gives it.
    virtual uint8_t GetTextureSheetID(const char* textureName) = 0;
    // The particle may change as it is drawn (a trail particle is released into world space).
    virtual void DrawParticle(Emitter& emitter, Particle& particle, const ParticleCamera& camera) = 0;
    // Several particles of one emitter in their order, each with the frame record it shows (the emitter's
    // frameRecord while it is drawn); one at a time unless the sink does better.
    virtual void DrawParticles(Emitter& emitter, Particle* const* particles, const PsbLayer* const* frames,
                               int32_t count, const ParticleCamera& camera);
};
