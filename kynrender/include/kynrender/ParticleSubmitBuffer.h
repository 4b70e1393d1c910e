#pragma once

#include "kynrender/EmitterPool.h"
#include "kynrender/ParticleDrawSink.h"
#include "kynrender/ParticlePool.h"
#include "kynrender/ParticleQuadBuffer.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class NiVisibleArray;
class ResMgrRequestResourceMsg;

// The four vertices of one quad in a quad buffer, in the order of the buffer's index pattern.
struct ParticleQuad
{
    NiPoint3* positions = nullptr;
    NiColorA* colours = nullptr;
    NiPoint2* uvs = nullptr;
};

// Everything that turns simulated particles into draw calls: the particle and emitter pools, one texture
// sheet per particle texture, and per sheet and blend mode a short chain of quad buffers that the emitters
// fill every frame and the render manager's passes draw.
class ParticleSubmitBuffer : public ParticleDrawSink
{
public:
    static constexpr uint32_t kBlendModeCount = 5;
    static constexpr uint32_t kMaxBuffersPerSlot = 8;
    // Slot entries other than the buffer being filled.
    static constexpr int32_t kSlotNotReady = -1;
    static constexpr int32_t kSlotFull = -2;

    // A blend mode's factors, extra state, render pass and shader kind.
    struct BlendMode
    {
        NiAlphaProperty::AlphaFunction source;
        NiAlphaProperty::AlphaFunction destination;
        bool alphaTest;
        bool depthWrite;
        int32_t pass;
        int32_t technique;
    };
    static const BlendMode kBlendModes[kBlendModeCount];

    // numBuffers is R_PARTICLES_NUMBUFF: taken as unsigned and held to at most 8 buffers a slot.
    explicit ParticleSubmitBuffer(int32_t numBuffers);
    ~ParticleSubmitBuffer() override;
    ParticleSubmitBuffer(const ParticleSubmitBuffer&) = delete;
    ParticleSubmitBuffer& operator=(const ParticleSubmitBuffer&) = delete;

    // "forkp\textures\dds\" + the name up to its first "." + ".dds".
    static std::string TexturePath(std::string_view textureName);

    // The sheet of a texture; an unknown one is requested once and its sheet handed out at once.
    uint8_t GetTextureSheetID(const char* textureName) override;
    void DrawParticle(Emitter& emitter, Particle& particle, const ParticleCamera& camera) override;
    void DrawParticles(Emitter& emitter, Particle* const* particles, const PsbLayer* const* frames,
                       int32_t count, const ParticleCamera& camera) override;
    uint32_t AddSheet(const std::string& path);
    // The resource manager's completion of a texture request.
    static void OnTextureLoadedCallback(ResMgrRequestResourceMsg* request);
    void OnTextureLoaded(const ResMgrRequestResourceMsg& request);

    // Before any emitter draws: every buffer empty, every open slot back at its first buffer.
    void BeginFrame();
    bool CanSubmit(uint8_t blend, uint8_t sheet);
    // Only after CanSubmit answered true for the same slot (a quad of null arrays otherwise).
    ParticleQuad SubmitQuad(uint8_t blend, uint8_t sheet);
    // CanSubmit and SubmitQuad for each of count particles in turn: the quads of the first ones while the
    // slot has room, their number answered.
    uint32_t SubmitQuads(uint8_t blend, uint8_t sheet, uint32_t count, ParticleQuad* quads);
    // Appends the blend's non-empty buffers, n outer and sheets inner; how many were added.
    uint32_t CollectBuffers(uint32_t blend, NiVisibleArray& array);
    // Every sheet and buffer goes; paths still pending stay pending.
    void Reset();
    void ResetFrameCounters();

    ParticlePool& GetParticlePool() { return m_particlePool; }
    EmitterPool& GetEmitterPool() { return m_emitterPool; }
    uint32_t GetBuffersPerSlot() const { return m_buffersPerSlot; }
    uint32_t GetSheetCount() const { return m_sheetCount; }
    int32_t GetSlotEntry(uint32_t sheet, uint32_t blend) const;
    // Null outside the sheets and buffers made.
    ParticleQuadBuffer* GetBuffer(uint32_t sheet, uint32_t blend, uint32_t n) const;
    bool IsPending(const std::string& path) const { return m_pendingTextures.count(path) != 0; }
    uint32_t GetParticlesOffered() const { return m_particlesOffered; }
    uint32_t GetQuadsWritten() const { return m_quadsWritten; }
    uint32_t GetBuffersDrawn() const { return m_buffersDrawn; }
    bool GetOverflow() const { return m_overflow; }

private:
    ParticleQuadBufferPtr MakeBuffer(uint32_t blend) const;
    // Up to count quads of an open slot, across its buffers; how many there was room for.
    uint32_t TakeQuads(uint8_t blend, uint8_t sheet, uint32_t count, ParticleQuad* quads);
    // What an open slot starts the frame with: its first buffer, or full when there are no buffers.
    int32_t OpenSlotEntry() const { return m_buffersPerSlot == 0 ? kSlotFull : 0; }

    const uint32_t m_blendModeCount = kBlendModeCount;
    uint32_t m_buffersPerSlot;
    uint32_t m_buffersPerSheet;
    ParticlePool m_particlePool;
    EmitterPool m_emitterPool;
    uint32_t m_sheetCount = 0;
    const std::string m_textureFolder = "forkp\\textures\\dds\\";
    std::set<std::string> m_pendingTextures;
    std::map<std::string, uint8_t> m_sheets;
    std::vector<int32_t> m_slotTable;
    std::vector<ParticleQuadBufferPtr> m_buffers;
    uint32_t m_particlesOffered = 0;
    uint32_t m_quadsWritten = 0;
    uint32_t m_buffersDrawn = 0;
    bool m_overflow = false;
};
