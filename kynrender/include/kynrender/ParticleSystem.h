#pragma once

#include <cstdint>
#include <vector>

class BaseMessage;
class NiCamera;
class NiVisibleArray;

// The particle system as the render manager drives it: the particle messages, the per-frame update and the
// submit buffers that the frame draws with their shader kinds. This one holds no effects and does not start,
// so the render manager runs without it.
class ParticleSystem
{
public:
    ParticleSystem() = default;
    ~ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    bool Startup() { return false; }
    // The particle messages 10021 to 10030.
    bool HandleMessage(BaseMessage*) { return false; }
    void ReleaseAllEffects() {}
    void Update(float, const std::vector<int32_t>&, NiCamera*) {}

    uint32_t GetSubmitBufferCount() const { return 0; }
    int32_t GetSubmitBufferPass(uint32_t) const { return 0; }
    int32_t GetSubmitBufferKind(uint32_t) const { return 0; }
    // Appends the buffer's geometry; how many entries were added.
    uint32_t AddSubmitBufferToVisibleArray(uint32_t, NiVisibleArray&) { return 0; }
};
