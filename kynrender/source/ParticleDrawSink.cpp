/*
 * Draws particles one by one in the order given, setting the emitter's frameRecord to each
 * particle's own frame before its DrawParticle call.
 */
#include "kynrender/ParticleDrawSink.h"

#include "kynrender/Emitter.h"

void ParticleDrawSink::DrawParticles(Emitter& emitter, Particle* const* particles,
                                     const PsbLayer* const* frames, int32_t count,
                                     const ParticleCamera& camera)
{
    for (int32_t i = 0; i < count; ++i)
    {
        emitter.frameRecord = frames[i];
        DrawParticle(emitter, *particles[i], camera);
    }
}
