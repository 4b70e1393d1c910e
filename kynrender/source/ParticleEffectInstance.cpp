/*
 * Takes emitters out of a running effect, releasing their particles and detaching them before they
 * go back to the runtime's pool, and restarts those that have faded out but should go on.
 */
#include "kynrender/ParticleEffectInstance.h"

#include "kynrender/Emitter.h"
#include "kynrender/ParticleRuntime.h"

ParticleEffectInstance::~ParticleEffectInstance()
{
    // RemoveEmitter erases the emitter from the list, so the loop ends.
    while (!emitters.empty())
        RemoveEmitter(emitters.back());
}

void ParticleEffectInstance::RemoveEmitter(Emitter* emitter)
{
    emitter->ReleaseParticles();
    emitter->DetachFromParticle();
    emitter->finished = true;
    m_runtime.emitters.Give(emitter);
    std::erase(emitters, emitter);
}

void ParticleEffectInstance::RemoveAndRestartEmitters()
{
    for (size_t i = 0; i < emitters.size();)
    {
        Emitter* emitter = emitters[i];
        bool remove = emitter->finished;
        if (!remove && emitter->fading && emitter->opacity <= 0)
        {
            // A faded emitter begins again if it loops or is not animated, unless it is stopping.
            if (!emitter->stopping && (emitter->loop || !emitter->animated))
                emitter->Restart();
            else
                remove = true;
        }
        if (!remove)
        {
            ++i;
            continue;
        }
        emitter->ReleaseParticles();
        emitter->DetachFromParticle();
        m_runtime.emitters.Give(emitter);
        // The next emitter moves into index i, so i is not advanced.
        emitters.erase(emitters.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
