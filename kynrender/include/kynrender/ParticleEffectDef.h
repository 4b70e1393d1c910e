#pragma once

#include "kynrender/EmitterDef.h"
#include "kynresmgr2/ResMgrParticleFiles.h"
#include "platform/particles/PsbFile.h"

#include <string>
#include <string_view>
#include <vector>

// One emitter of an effect: its definition, the lower-case name of its file, its own copy of the file's bytes
// and the description read from them.
struct ParticleEmitterPair
{
    EmitterDef def;
    std::string name;
    std::vector<uint8_t> bytes;
    PsbFile description;
    // The effect's text has a section for this emitter; otherwise def is the default one.
    bool hasSection = false;
};

// A particle effect as built from its files: the effect name and one pair per emitter file that read, in
// ascending order of the lower-case emitter name.
class ParticleEffectDef
{
public:
    // Emitter files that do not read give no emitter and one log line each; sections without a file are
    // dropped.
    static ParticleEffectDef Build(const std::string& effectName,
                                   const std::vector<ResMgrParticleFile>& files);

    // The pair of an emitter name, ignoring case; null for none.
    const ParticleEmitterPair* FindEmitter(std::string_view name) const;

    std::string name;
    std::vector<ParticleEmitterPair> emitters;
};
