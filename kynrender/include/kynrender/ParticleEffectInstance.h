#pragma once

#include <vector>

class Emitter;
class ParticleEffectDef;
struct ParticleRuntime;

// One playing particle effect: the emitters it runs, its sub-emitters appended as they are spawned.
class ParticleEffectInstance
{
public:
    explicit ParticleEffectInstance(ParticleRuntime& runtime) : m_runtime(runtime) { emitters.reserve(64); }
    ~ParticleEffectInstance();
    ParticleEffectInstance(const ParticleEffectInstance&) = delete;
    ParticleEffectInstance& operator=(const ParticleEffectInstance&) = delete;

    // The start of each update: finished emitters go back to the pool; faded-out ones restart when they loop
    // or have no keyframes and go back otherwise.
    void RemoveAndRestartEmitters();
    // Gives one emitter back: its particles, both sides of its parent link, its pool slot.
    void RemoveEmitter(Emitter* emitter);

    std::vector<Emitter*> emitters;

private:
    ParticleRuntime& m_runtime;
};
