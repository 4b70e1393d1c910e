#pragma once

#include "kynresmgr2/ResMgrLoader.h"

class ResMgrFileSource;

// The loader of particle effects (kind 16): the request names the effect, and the loader reads its family of
// files itself, the definition text and the emitter descriptions up to the first missing number.
class ResMgrParticleLoader : public ResMgrLoader
{
public:
    static constexpr const char* kEffectFolder = "forkp\\effects\\";
    // Emitter 0 is the effect's own name, then the numbers 1 to this.
    static constexpr int32_t kLastEmitterNumber = 98;

    explicit ResMgrParticleLoader(const ResMgrFileSource& files) : m_files(files) {}

    bool LoadWithoutFile(ResMgrRequestResourceMsg& request) override;
    void Load(ResMgrRequestResourceMsg&, const NiPointer<ResMgrFileData>&) override {}

private:
    const ResMgrFileSource& m_files;
};
