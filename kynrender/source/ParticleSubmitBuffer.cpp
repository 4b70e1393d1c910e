/*
 * Sorts particle quads into vertex buffers by texture sheet and blend mode. Asking for a texture
 * creates its sheet with a set of buffers for each mode, and the sheet's slots stay closed until
 * the texture arrives through the resource manager's callback. In a frame, BeginFrame empties the
 * buffers and reopens ready slots, quads are then reserved for the caller to fill, and
 * CollectBuffers passes on the used buffers. The slot table holds, for each sheet and mode, the
 * buffer now being filled or a negative mark for a closed slot.
 */
#include "kynrender/ParticleSubmitBuffer.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/Emitter.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiVertexColorProperty.h"
#include "platform/engine/NiVisibleArray.h"
#include "platform/engine/NiZBufferProperty.h"

#include <algorithm>

// The row number is the blend index that callers pass. Row 3 shares its blend factors with row 0
// but is the one row with alpha test and depth write switched on.
const ParticleSubmitBuffer::BlendMode ParticleSubmitBuffer::kBlendModes[kBlendModeCount] = {
    {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA, false, false, 16, 66},
    {NiAlphaProperty::ALPHA_ONE, NiAlphaProperty::ALPHA_ONE, false, false, 16, 66},
    {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_ONE, false, false, 16, 66},
    {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA, true, true, 2, 66},
    {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA, false, false, 16, 67},
};

// A negative count wraps to a huge unsigned value and is cut to kMaxBuffersPerSlot, so -1 gives
// the maximum. m_buffersPerSheet reads m_buffersPerSlot, which therefore has to be declared first.
ParticleSubmitBuffer::ParticleSubmitBuffer(int32_t numBuffers)
    : m_buffersPerSlot(std::min(static_cast<uint32_t>(numBuffers), kMaxBuffersPerSlot)),
      m_buffersPerSheet(kBlendModeCount * m_buffersPerSlot)
{
}

ParticleSubmitBuffer::~ParticleSubmitBuffer()
{
    // A texture completion arriving after the buffer is gone would call into freed memory.
    if (!m_pendingTextures.empty())
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requester = this;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    }
}

std::string ParticleSubmitBuffer::TexturePath(std::string_view textureName)
{
    std::string path = "forkp\\textures\\dds\\";
    // Everything from the first dot on is dropped, so smoke.tga gives smoke.dds and a.b.tga gives
    // a.dds; a name without a dot is kept whole.
    path.append(textureName.substr(0, textureName.find('.')));
    path.append(".dds");
    return path;
}

uint8_t ParticleSubmitBuffer::GetTextureSheetID(const char* textureName)
{
    const std::string path = TexturePath(textureName == nullptr ? "" : textureName);
    auto known = m_sheets.find(path);
    if (known != m_sheets.end())
        return known->second;
    // A path still pending from before a Reset gets a sheet again, which its outstanding completion opens.
    const bool request = m_pendingTextures.count(path) == 0;
    // The sheet and the pending entry come first: a resource manager that completes at once re-enters here.
    const uint8_t sheet = static_cast<uint8_t>(AddSheet(path));
    m_sheets[path] = sheet;
    if (request)
    {
        // The entry stays until the completion arrives. While it is there the path is not
        // requested again, and the destructor knows that it has to cancel.
        m_pendingTextures.insert(path);
        ResMgrRequestResourceMsg message;
        message.fileName = path;
        message.completion = &ParticleSubmitBuffer::OnTextureLoadedCallback;
        message.completionContext = this;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &message, KYN_MSG_SITE);
    }
    return sheet;
}

ParticleQuadBufferPtr ParticleSubmitBuffer::MakeBuffer(uint32_t blend) const
{
    const BlendMode& mode = kBlendModes[blend];
    ParticleQuadBufferPtr buffer = new ParticleQuadBuffer;
    NiStencilProperty* stencil = new NiStencilProperty;
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    buffer->AttachProperty(stencil);
    NiVertexColorProperty* vertexColour = new NiVertexColorProperty;
    vertexColour->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColour->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    buffer->AttachProperty(vertexColour);
    NiZBufferProperty* depth = new NiZBufferProperty;
    depth->SetZBufferTest(true);
    depth->SetZBufferWrite(mode.depthWrite);
    buffer->AttachProperty(depth);
    NiAlphaProperty* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(mode.source);
    alpha->SetDestBlendMode(mode.destination);
    if (mode.alphaTest)
    {
        alpha->SetAlphaTesting(true);
        alpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
        alpha->SetTestRef(127);
    }
    buffer->AttachProperty(alpha);
    buffer->UpdateProperties();
    return buffer;
}

// Buffers lie in one flat list by sheet, then blend, then buffer number. With five modes and 8
// buffers per slot a sheet owns 40, so sheet 2, blend 3, buffer 1 sits at 80 + 24 + 1 = 105. The
// push order must match that sum, and m_blendModeCount must equal kBlendModeCount, which sizes
// m_buffersPerSheet.
uint32_t ParticleSubmitBuffer::AddSheet(const std::string&)
{
    const uint32_t sheet = m_sheetCount++;
    m_slotTable.resize(static_cast<size_t>(m_sheetCount) * m_blendModeCount, kSlotNotReady);
    m_buffers.reserve(static_cast<size_t>(m_sheetCount) * m_buffersPerSheet);
    for (uint32_t blend = 0; blend < m_blendModeCount; ++blend)
        for (uint32_t n = 0; n < m_buffersPerSlot; ++n)
            m_buffers.push_back(MakeBuffer(blend));
    return sheet;
}

void ParticleSubmitBuffer::OnTextureLoadedCallback(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
        return;
    static_cast<ParticleSubmitBuffer*>(request->completionContext)->OnTextureLoaded(*request);
}

void ParticleSubmitBuffer::OnTextureLoaded(const ResMgrRequestResourceMsg& request)
{
    // Erased before the lookup, so that a completion for a sheet dropped by Reset still clears its
    // pending mark.
    m_pendingTextures.erase(request.fileName);
    auto known = m_sheets.find(request.fileName);
    if (known == m_sheets.end())
        return;
    NiTexturingPropertyPtr texturing = request.texturingProperty;
    if (!texturing && request.texture)
        texturing = new NiTexturingProperty(request.texture);
    // A texture that did not load leaves its sheet undrawable, as one that never arrives.
    if (!texturing || texturing->GetBaseTexture() == nullptr)
        return;
    texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    const uint32_t sheet = known->second;
    // One texturing property is shared by all the sheet's buffers. The slots open last, so no quad
    // goes to a buffer without a texture.
    for (uint32_t i = 0; i < m_buffersPerSheet; ++i)
    {
        ParticleQuadBuffer* buffer = m_buffers[sheet * m_buffersPerSheet + i];
        buffer->AttachProperty(texturing);
        buffer->UpdateProperties();
        buffer->textured = true;
    }
    for (uint32_t blend = 0; blend < m_blendModeCount; ++blend)
        m_slotTable[sheet * m_blendModeCount + blend] = OpenSlotEntry();
}

void ParticleSubmitBuffer::BeginFrame()
{
    for (const ParticleQuadBufferPtr& buffer : m_buffers)
        buffer->Empty();
    // Full slots open again, while slots still waiting for a texture stay closed.
    for (int32_t& entry : m_slotTable)
        if (entry != kSlotNotReady)
            entry = OpenSlotEntry();
}

// Counts the particle even when it is refused. A sheet whose texture is not there yet raises the
// overflow flag just as a full one does.
bool ParticleSubmitBuffer::CanSubmit(uint8_t blend, uint8_t sheet)
{
    ++m_particlesOffered;
    if (GetSlotEntry(sheet, blend) < 0)
    {
        m_overflow = true;
        return false;
    }
    return true;
}

// Call CanSubmit first: this neither counts the offer nor reports a closed slot, in which case the
// returned quad points at no reserved vertices.
ParticleQuad ParticleSubmitBuffer::SubmitQuad(uint8_t blend, uint8_t sheet)
{
    ParticleQuad quad;
    TakeQuads(blend, sheet, 1, &quad);
    return quad;
}

uint32_t ParticleSubmitBuffer::SubmitQuads(uint8_t blend, uint8_t sheet, uint32_t count, ParticleQuad* quads)
{
    m_particlesOffered += count;
    const uint32_t taken = TakeQuads(blend, sheet, count, quads);
    if (taken < count)
        m_overflow = true;
    return taken;
}

// Reserves vertices and returns pointers to them; the caller writes the contents. A request may
// span buffers: with room for 4 quads left, a count of 10 takes 4, moves the slot on and takes 6
// from the next. Fewer than count are taken when the slot's last buffer fills.
uint32_t ParticleSubmitBuffer::TakeQuads(uint8_t blend, uint8_t sheet, uint32_t count, ParticleQuad* quads)
{
    if (GetSlotEntry(sheet, blend) < 0)
        return 0;
    int32_t& entry = m_slotTable[static_cast<size_t>(sheet) * m_blendModeCount + blend];
    uint32_t taken = 0;
    while (taken < count && entry >= 0)
    {
        ParticleQuadBuffer* buffer = m_buffers[sheet * m_buffersPerSheet + blend * m_buffersPerSlot + entry];
        NiTriShapeData* data = buffer->GetData();
        NiPoint3* const vertices = data->GetVertices();
        NiColorA* const colours = data->GetColors();
        NiPoint2* const uvs = data->GetTextures();
        const uint32_t n =
            std::min<uint32_t>(count - taken, ParticleQuadBuffer::kQuadCapacity - buffer->quadCount);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint32_t first = buffer->vertexCount + 4 * i;
            quads[taken + i] = {vertices + first, colours + first, uvs + first};
        }
        buffer->vertexCount = static_cast<uint16_t>(buffer->vertexCount + 4 * n);
        buffer->quadCount = static_cast<uint16_t>(buffer->quadCount + n);
        m_quadsWritten += n;
        taken += n;
        // Moving on as soon as a buffer fills keeps the rule that an open slot has room, so each
        // pass of the loop gains at least one quad.
        if (buffer->quadCount == ParticleQuadBuffer::kQuadCapacity)
        {
            ++entry;
            if (static_cast<uint32_t>(entry) == m_buffersPerSlot)
                entry = kSlotFull;
        }
    }
    return taken;
}

uint32_t ParticleSubmitBuffer::CollectBuffers(uint32_t blend, NiVisibleArray& array)
{
    uint32_t added = 0;
    // The first buffers of all sheets go in before any second buffer, and empty ones are left out.
    for (uint32_t n = 0; n < m_buffersPerSlot; ++n)
        for (uint32_t sheet = 0; sheet < m_sheetCount; ++sheet)
        {
            ParticleQuadBuffer* buffer = GetBuffer(sheet, blend, n);
            if (buffer == nullptr || buffer->quadCount == 0)
                continue;
            buffer->Activate();
            array.Add(*buffer);
            ++m_buffersDrawn;
            ++added;
        }
    return added;
}

// End the instances first, since the particle pool refuses to rebuild while particles are out.
// m_pendingTextures stays, because those requests are still outstanding and their completions
// still come here.
void ParticleSubmitBuffer::Reset()
{
    m_buffers.clear();
    m_slotTable.clear();
    m_sheets.clear();
    m_sheetCount = 0;
    m_particlePool.RebuildFreeList();
    m_emitterPool.RebuildFreeList();
}

void ParticleSubmitBuffer::ResetFrameCounters()
{
    m_particlesOffered = 0;
    m_quadsWritten = 0;
    m_buffersDrawn = 0;
    m_overflow = false;
}

int32_t ParticleSubmitBuffer::GetSlotEntry(uint32_t sheet, uint32_t blend) const
{
    // A sheet never made (an emitter without a texture layer before any sheet exists) draws nothing.
    if (sheet >= m_sheetCount || blend >= m_blendModeCount)
        return kSlotNotReady;
    return m_slotTable[sheet * m_blendModeCount + blend];
}

ParticleQuadBuffer* ParticleSubmitBuffer::GetBuffer(uint32_t sheet, uint32_t blend, uint32_t n) const
{
    if (sheet >= m_sheetCount || blend >= m_blendModeCount || n >= m_buffersPerSlot)
        return nullptr;
    return m_buffers[sheet * m_buffersPerSheet + blend * m_buffersPerSlot + n];
}

void ParticleSubmitBuffer::DrawParticle(Emitter& emitter, Particle& particle, const ParticleCamera& camera)
{
    emitter.DrawParticle(particle, camera, *this);
}

void ParticleSubmitBuffer::DrawParticles(Emitter& emitter, Particle* const* particles,
                                         const PsbLayer* const* frames, int32_t count,
                                         const ParticleCamera& camera)
{
    emitter.DrawParticles(particles, frames, count, camera, *this);
}
