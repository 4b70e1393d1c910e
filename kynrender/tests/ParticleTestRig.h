#pragma once

#include "kynrender/Emitter.h"
#include "kynrender/ParticleEffectDef.h"
#include "kynrender/ParticleEffectInstance.h"
#include "kynrender/ParticleRuntime.h"

#include <string>
#include <vector>

// A draw sink that records each drawn particle (a copy) and each texture sheet asked for.
class RecordingParticleSink : public ParticleDrawSink
{
public:
    uint8_t GetTextureSheetID(const char* textureName) override
    {
        textures.emplace_back(textureName);
        return static_cast<uint8_t>(textures.size());
    }
    void DrawParticle(Emitter& emitter, Particle& particle, const ParticleCamera&) override
    {
        drawn.push_back(particle);
        frames.push_back(emitter.frameRecord);
    }
    void Clear()
    {
        drawn.clear();
        frames.clear();
    }

    std::vector<std::string> textures;
    std::vector<Particle> drawn;
    std::vector<const PsbLayer*> frames;
};

// Pools, seeded random sequences, a recording sink and one instance: what an emitter test runs in.
struct ParticleTestRig
{
    explicit ParticleTestRig(int32_t particleCapacity = ParticlePool::kCapacity,
                             int32_t emitterCapacity = EmitterPool::kCapacity)
        : particles(particleCapacity), emitters(emitterCapacity), random(7, 11)
    {
        // Emitters point into the effect's pairs: adding one later must not move the others.
        effect.emitters.reserve(8);
    }

    // A description that emits several particles per sub-step of 1/120 s and keeps them for ten seconds.
    static PsbFile Description()
    {
        PsbFile file;
        PsbDescription& d = file.description;
        d.lifeMin = d.lifeMax = 10;
        d.rate = 1000;
        d.maxParticles = 1000;
        d.timeScale = 1;
        d.colourTime1 = 0.25f;
        d.colourTime2 = 0.75f;
        d.sizeKeyTime = 0.5f;
        return file;
    }

    void AddEmitter(const std::string& name, const PsbFile& file, EmitterDef def = {})
    {
        ParticleEmitterPair pair;
        pair.name = name;
        pair.def = def;
        pair.description = file;
        effect.emitters.push_back(std::move(pair));
    }

    Emitter& Start(size_t index = 0)
    {
        Emitter* emitter = emitters.Take();
        emitter->Init(&instance, &effect, &effect.emitters[index], &runtime);
        instance.emitters.push_back(emitter);
        return *emitter;
    }

    void Frame(Emitter& emitter, float stepLength, float steps = 1)
    {
        emitter.stepLength = stepLength;
        emitter.stepCount = steps;
        emitter.Process(camera);
    }

    ParticlePool particles;
    EmitterPool emitters;
    ParticleRandom random;
    RecordingParticleSink sink;
    ParticleRuntime runtime{particles, emitters, random, sink};
    ParticleEffectDef effect;
    ParticleEffectInstance instance{runtime};
    ParticleCamera camera;
};
