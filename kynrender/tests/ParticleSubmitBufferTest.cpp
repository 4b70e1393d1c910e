// The submit buffers: texture sheets by path, the slots' chains of quad buffers, the frame's counters, the
// blend modes' render properties and a reset that leaves a texture request outstanding.
#include "RenderTestNeighbours.h"

#include "kynrender/ParticleSubmitBuffer.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiVertexColorProperty.h"
#include "platform/engine/NiVisibleArray.h"
#include "platform/engine/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Submits n quads of one slot as emitters do, answering how many the slot took.
uint32_t Fill(ParticleSubmitBuffer& submit, uint8_t blend, uint8_t sheet, uint32_t n)
{
    uint32_t taken = 0;
    // CanSubmit is asked for every quad, also after a refusal, because the asking itself counts as
    // an offer. Stopping at the first refusal would leave GetParticlesOffered short of n.
    for (uint32_t i = 0; i < n; ++i)
        if (submit.CanSubmit(blend, sheet))
        {
            // The returned quad is dropped, so the vertices stay unwritten; the callers look at
            // counts and not at geometry.
            submit.SubmitQuad(blend, sheet);
            ++taken;
        }
    return taken;
}

// The same n quads as the emitters' batched draw hands them over, seven at a time so that a batch straddles
// the end of a buffer; answers how many the slot took.
uint32_t FillInBatches(ParticleSubmitBuffer& submit, uint8_t blend, uint8_t sheet, uint32_t n)
{
    // Seven does not divide 1024. The batch starting at quad 1022 finds room for two quads in the
    // first buffer and has to continue in the next one, or lose the rest when the chain ends
    // there.
    constexpr uint32_t kBatch = 7;
    ParticleQuad quads[kBatch];
    uint32_t taken = 0;
    // The last batch is cut to what is left: for n = 1025 it starts at 1022 and asks for three
    // quads. That keeps the number offered equal to n and never asks for more quads than the array
    // holds.
    for (uint32_t first = 0; first < n; first += kBatch)
        taken += submit.SubmitQuads(blend, sheet, std::min(kBatch, n - first), quads);
    return taken;
}

// A buffer whose sheet "a" has its texture, ready for the frame.
struct TexturedSheet
{
    explicit TexturedSheet(int32_t numBuffers) : submit(numBuffers)
    {
        // The order matters: asking for the sheet issues the request, CompleteNext answers it, and
        // BeginFrame then opens the sheet's slots. Without the last call the slots would still
        // report not ready.
        sheet = submit.GetTextureSheetID("a.dds");
        neighbours.resources.CompleteNext();
        submit.BeginFrame();
    }
    // Declared before the submit buffer, so it is built first and destroyed last. The buffer sends
    // its requests to these neighbours and withdraws outstanding ones when it is destroyed.
    RenderNeighbours neighbours;
    ParticleSubmitBuffer submit;
    uint8_t sheet = 0;
};
} // namespace

TEST(ParticleSubmitBufferTest, SheetsAreSharedByPathRequestedOnceAndDrawnFromTheFrameAfterTheTexture)
{
    RenderNeighbours neighbours;
    ParticleSubmitBuffer submit(8);
    // The name is cut at its first dot, not its last, and the dds extension is added afresh; a
    // name without a dot just gains the extension.
    EXPECT_EQ(ParticleSubmitBuffer::TexturePath("a.b.dds"), "forkp\\textures\\dds\\a.dds");
    EXPECT_EQ(ParticleSubmitBuffer::TexturePath("smoke"), "forkp\\textures\\dds\\smoke.dds");

    const uint8_t first = submit.GetTextureSheetID("a.b.dds");
    // Both names come down to the same path, so the sheet is found again and no request is added.
    // That is why three calls leave two sheets and two requests.
    EXPECT_EQ(submit.GetTextureSheetID("a.tga"), first);
    const uint8_t other = submit.GetTextureSheetID("b.tga");
    EXPECT_NE(other, first);
    EXPECT_EQ(submit.GetSheetCount(), 2u);
    ASSERT_EQ(neighbours.resources.requests.size(), 2u);
    EXPECT_EQ(neighbours.resources.requests[0].fileName, "forkp\\textures\\dds\\a.dds");
    EXPECT_EQ(neighbours.resources.requests[1].fileName, "forkp\\textures\\dds\\b.dds");
    EXPECT_TRUE(submit.IsPending("forkp\\textures\\dds\\a.dds"));

    // Before the texture: offered, not drawn, and the overflow says so.
    submit.BeginFrame();
    EXPECT_FALSE(submit.CanSubmit(0, first));
    EXPECT_TRUE(submit.GetOverflow());
    // GetSlotEntry and GetBuffer take the sheet first and the blend second, the reverse of
    // CanSubmit and SubmitQuad. Both are small integers, so swapped arguments would still compile.
    EXPECT_EQ(submit.GetSlotEntry(first, 0), ParticleSubmitBuffer::kSlotNotReady);

    ASSERT_TRUE(neighbours.resources.CompleteNext());
    EXPECT_FALSE(submit.IsPending("forkp\\textures\\dds\\a.dds"));
    // Clears the refused offer made above together with its overflow flag, so that the count of
    // offers below starts at zero.
    submit.ResetFrameCounters();
    submit.BeginFrame();
    for (uint8_t blend = 0; blend < ParticleSubmitBuffer::kBlendModeCount; ++blend)
    {
        EXPECT_TRUE(submit.CanSubmit(blend, first)) << int(blend);
        EXPECT_FALSE(submit.CanSubmit(blend, other)) << int(blend);
    }
    // Five blends times two sheets make ten offers, the five refused ones for the untextured sheet
    // included. The check has to stand before the next CanSubmit, which would add to the count.
    EXPECT_EQ(submit.GetParticlesOffered(), 10u);
    // A sheet never handed out draws nothing either.
    EXPECT_FALSE(submit.CanSubmit(0, 7));
    EXPECT_EQ(neighbours.resources.requests.size(), 2u);

    // A texture that did not load leaves its sheet closed.
    neighbours.resources.CompleteNext(false);
    // The slots take their state from the texture at the start of a frame, so the failed load is
    // looked at after another BeginFrame.
    submit.BeginFrame();
    EXPECT_EQ(submit.GetSlotEntry(other, 0), ParticleSubmitBuffer::kSlotNotReady);
}

TEST(ParticleSubmitBufferTest, SlotsChainTheirBuffersUpToTheNumberConfigured)
{
    struct Case
    {
        int32_t numBuffers;
        // 12 and -3 both come out as eight buffers, 1 stays as given, and 0 is kept as zero rather
        // than raised to a default.
        uint32_t buffersPerSlot;
        uint32_t offered;
        // The smaller of the offer and buffersPerSlot * 1024: with one buffer, 1025 offered quads
        // leave 1024 taken and one refused.
        uint32_t taken;
        // Set by a refusal, not by reaching a further buffer: 1025 quads in a chain of eight spill
        // into the second buffer and raise nothing.
        bool overflow;
    };
    // NUMBUFF 0 makes no buffers at all: every quad is refused rather than written into a buffer that is not
    // there.
    const Case cases[] = {
        {8, 8, 1025, 1025, false},
        {1, 1, 1025, 1024, true},
        {12, 8, 8 * 1024 + 1, 8 * 1024, true},
        {-3, 8, 8 * 1024 + 1, 8 * 1024, true},
        {0, 0, 5, 0, true},
    };
    // One particle at a time and in the emitters' batches: the same quads taken, counted and refused.
    for (const Case& c : cases)
        for (auto* fill : {&Fill, &FillInBatches})
        {
            SCOPED_TRACE(c.numBuffers);
            SCOPED_TRACE(fill == &Fill ? "one at a time" : "in batches");
            // A new fixture for each case and each way of filling, since counters and chains carry
            // on from one submit to the next.
            TexturedSheet t(c.numBuffers);
            EXPECT_EQ(t.submit.GetBuffersPerSlot(), c.buffersPerSlot);
            EXPECT_EQ(fill(t.submit, 1, t.sheet, c.offered), c.taken);
            EXPECT_EQ(t.submit.GetParticlesOffered(), c.offered);
            EXPECT_EQ(t.submit.GetQuadsWritten(), c.taken);
            EXPECT_EQ(t.submit.GetOverflow(), c.overflow);
            // The other blends of the sheet are untouched.
            EXPECT_EQ(t.submit.GetSlotEntry(t.sheet, 0),
                      c.buffersPerSlot == 0 ? ParticleSubmitBuffer::kSlotFull : 0);
            // The first two buffers are compared only where the quads reached the second. 1025
            // quads split into 1024 and 1, while 8192 fill both.
            if (c.taken > 1024 && c.buffersPerSlot > 1)
            {
                EXPECT_EQ(t.submit.GetBuffer(t.sheet, 1, 0)->quadCount, 1024);
                EXPECT_EQ(t.submit.GetBuffer(t.sheet, 1, 1)->quadCount, c.taken == 1025 ? 1 : 1024);
            }
            if (c.overflow)
            {
                EXPECT_EQ(t.submit.GetSlotEntry(t.sheet, 1), ParticleSubmitBuffer::kSlotFull);
            }
        }
}

TEST(ParticleSubmitBufferTest, QuadsAreWrittenInPlaceAndEachFrameStartsEmpty)
{
    TexturedSheet t(2);
    // SubmitQuad is called without CanSubmit here, which holds because the fixture has opened the
    // sheet and the chain is still empty.
    ParticleQuad first = t.submit.SubmitQuad(2, t.sheet);
    ParticleQuad second = t.submit.SubmitQuad(2, t.sheet);
    ParticleQuadBuffer* buffer = t.submit.GetBuffer(t.sheet, 2, 0);
    EXPECT_EQ(first.positions, buffer->GetData()->GetVertices());
    // A quad takes four vertices, so the second one starts at vertex 4 in the colour and texture
    // coordinate arrays alike.
    EXPECT_EQ(second.colours, buffer->GetData()->GetColors() + 4);
    EXPECT_EQ(second.uvs, buffer->GetData()->GetTextures() + 4);
    EXPECT_EQ(buffer->vertexCount, 8);
    // Two buffers hold 2048 quads and two are already taken, so 2046 of the 3000 still fit.
    EXPECT_EQ(Fill(t.submit, 2, t.sheet, 3000), 2 * 1024 - 2);
    EXPECT_EQ(t.submit.GetSlotEntry(t.sheet, 2), ParticleSubmitBuffer::kSlotFull);

    // Read before BeginFrame so that the two revisions can be compared. The pointer to the buffer
    // stays in use across the frame: the buffer is emptied and reused, not replaced.
    const unsigned int revision = buffer->GetData()->GetRevisionID();
    t.submit.BeginFrame();
    EXPECT_EQ(t.submit.GetSlotEntry(t.sheet, 2), 0);
    EXPECT_EQ(buffer->quadCount, 0);
    EXPECT_EQ(buffer->vertexCount, 0);
    EXPECT_EQ(buffer->GetData()->GetActiveVertexCount(), 0);
    EXPECT_EQ(buffer->GetData()->GetActiveTriangleCount(), 0);
    EXPECT_NE(buffer->GetData()->GetRevisionID(), revision);
}

TEST(ParticleSubmitBufferTest, CollectBuffersTakesEachChainPositionAcrossTheSheetsInTurn)
{
    RenderNeighbours neighbours;
    ParticleSubmitBuffer submit(8);
    const uint8_t a = submit.GetTextureSheetID("a");
    const uint8_t b = submit.GetTextureSheetID("b");
    const uint8_t c = submit.GetTextureSheetID("c");
    // Two completions for three requests: sheets a and b get their textures and c stays closed.
    // The quad offered to c below is refused, so c adds no buffer but does set the overflow flag.
    neighbours.resources.CompleteNext();
    neighbours.resources.CompleteNext();
    submit.BeginFrame();
    Fill(submit, 0, a, 1025);
    Fill(submit, 0, b, 3);
    Fill(submit, 4, b, 1);
    Fill(submit, 0, c, 1);

    NiVisibleArray array;
    ASSERT_EQ(submit.CollectBuffers(0, array), 3u);
    // The first buffers of the sheets come before any second buffer, so the one quad that spilled
    // over from sheet a is collected after sheet b.
    const ParticleQuadBuffer* expected[] = {submit.GetBuffer(a, 0, 0), submit.GetBuffer(b, 0, 0),
                                            submit.GetBuffer(a, 0, 1)};
    // Two triangles and four vertices per quad: 1024 quads give 2048 and 4096, three give 6 and
    // 12, one gives 2 and 4.
    const unsigned short triangles[] = {2048, 6, 2};
    const unsigned short vertices[] = {4096, 12, 4};
    for (unsigned int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(&array.GetAt(i), expected[i]) << i;
        auto* data = static_cast<const NiTriShapeData*>(array.GetAt(i).GetModelData());
        EXPECT_EQ(data->GetActiveTriangleCount(), triangles[i]) << i;
        EXPECT_EQ(data->GetActiveVertexCount(), vertices[i]) << i;
    }
    NiVisibleArray overlay;
    EXPECT_EQ(submit.CollectBuffers(4, overlay), 1u);
    // The counter runs over both calls, three buffers for blend 0 and one for blend 4.
    EXPECT_EQ(submit.GetBuffersDrawn(), 4u);
    submit.ResetFrameCounters();
    EXPECT_EQ(submit.GetBuffersDrawn(), 0u);
    EXPECT_EQ(submit.GetParticlesOffered(), 0u);
    EXPECT_FALSE(submit.GetOverflow());
}

TEST(ParticleSubmitBufferTest, EachBlendDrawsWithItsOwnPropertiesPassAndKind)
{
    struct Row
    {
        NiAlphaProperty::AlphaFunction source, destination;
        bool alphaTest, depthWrite;
        int32_t pass, technique;
    };
    // Indexed by blend mode, so the order of the rows must follow kBlendModes. Blend 3 alone tests
    // alpha, writes depth and has pass 2; blend 4 differs from blend 0 in its technique alone.
    const Row rows[ParticleSubmitBuffer::kBlendModeCount] = {
        {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA, false, false, 16, 66},
        {NiAlphaProperty::ALPHA_ONE, NiAlphaProperty::ALPHA_ONE, false, false, 16, 66},
        {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_ONE, false, false, 16, 66},
        {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA, true, true, 2, 66},
        {NiAlphaProperty::ALPHA_SRCALPHA, NiAlphaProperty::ALPHA_INVSRCALPHA, false, false, 16, 67},
    };
    TexturedSheet t(1);
    for (uint32_t blend = 0; blend < ParticleSubmitBuffer::kBlendModeCount; ++blend)
    {
        SCOPED_TRACE(blend);
        const Row& row = rows[blend];
        EXPECT_EQ(ParticleSubmitBuffer::kBlendModes[blend].pass, row.pass);
        EXPECT_EQ(ParticleSubmitBuffer::kBlendModes[blend].technique, row.technique);
        // No quad has been submitted: the properties and the texture already hang on the buffer
        // once its sheet is open.
        ParticleQuadBuffer* buffer = t.submit.GetBuffer(t.sheet, blend, 0);
        auto* alpha = static_cast<NiAlphaProperty*>(buffer->GetProperty(NiProperty::ALPHA));
        ASSERT_NE(alpha, nullptr);
        EXPECT_TRUE(alpha->GetAlphaBlending());
        EXPECT_EQ(alpha->GetSrcBlendMode(), row.source);
        EXPECT_EQ(alpha->GetDestBlendMode(), row.destination);
        EXPECT_EQ(alpha->GetAlphaTesting(), row.alphaTest);
        if (row.alphaTest)
        {
            // With a strict comparison an alpha of 127 is dropped and 128 is drawn. Mode and
            // reference are compared only where the test is switched on.
            EXPECT_EQ(alpha->GetTestMode(), NiAlphaProperty::TEST_GREATER);
            EXPECT_EQ(alpha->GetTestRef(), 127);
        }
        auto* depth = static_cast<NiZBufferProperty*>(buffer->GetProperty(NiProperty::ZBUFFER));
        ASSERT_NE(depth, nullptr);
        EXPECT_TRUE(depth->GetZBufferTest());
        EXPECT_EQ(depth->GetZBufferWrite(), row.depthWrite);
        auto* stencil = static_cast<NiStencilProperty*>(buffer->GetProperty(NiProperty::STENCIL));
        ASSERT_NE(stencil, nullptr);
        EXPECT_EQ(stencil->GetDrawMode(), NiStencilProperty::DRAW_BOTH);
        auto* colour = static_cast<NiVertexColorProperty*>(buffer->GetProperty(NiProperty::VERTEX_COLOR));
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE);
        EXPECT_EQ(colour->GetLightingMode(), NiVertexColorProperty::LIGHTING_E);
        auto* texturing = static_cast<NiTexturingProperty*>(buffer->GetProperty(NiProperty::TEXTURING));
        ASSERT_NE(texturing, nullptr);
        EXPECT_EQ(texturing->GetApplyMode(), NiTexturingProperty::APPLY_REPLACE);
        EXPECT_NE(texturing->GetBaseTexture(), nullptr);
        EXPECT_TRUE(buffer->textured);
    }
}

TEST(ParticleSubmitBufferTest, QuadBuffersAreVolatileWithTheFixedIndexPattern)
{
    ParticleQuadBuffer buffer;
    const NiTriShapeData* data = buffer.GetData();
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::VOLATILE);
    EXPECT_EQ(data->GetVertexCount(), 4096);
    // 1024 quads of two triangles make 6144 indices, built once for the whole buffer; a frame
    // changes how many of them are active.
    EXPECT_EQ(data->GetTriListLength(), 6144u);
    EXPECT_EQ(data->GetNormals(), nullptr);
    EXPECT_EQ(data->GetTextureSets(), 1);
    EXPECT_EQ(data->GetColors()[0].a, 0.0f);
    const unsigned short* indices = data->GetTriList();
    // The two triangles of a quad share the edge between vertices 1 and 2. The last quad is number
    // 1023, so its vertices start at 4092 and its indices at 6138.
    const unsigned short first[6] = {0, 2, 1, 1, 2, 3};
    const unsigned short last[6] = {4092, 4094, 4093, 4093, 4094, 4095};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(indices[i], first[i]) << i;
        EXPECT_EQ(indices[6138 + i], last[i]) << i;
    }
}

TEST(ParticleSubmitBufferTest, ResetDropsEverySheetAndAPendingPathWaitsForItsOutstandingTexture)
{
    RenderNeighbours neighbours;
    // Held by pointer so that the test can destroy it while the neighbours still live and look at
    // what they recorded.
    auto submit = std::make_unique<ParticleSubmitBuffer>(8);
    submit->GetTextureSheetID("ready");
    neighbours.resources.CompleteNext();
    // Left unanswered on purpose: at the reset one texture has arrived and this one is still on
    // its way.
    submit->GetTextureSheetID("slow");
    Emitter* emitter = submit->GetEmitterPool().Take();
    submit->Reset();
    EXPECT_EQ(submit->GetSheetCount(), 0u);
    EXPECT_EQ(submit->GetBuffer(0, 0, 0), nullptr);
    EXPECT_TRUE(submit->IsPending("forkp\\textures\\dds\\slow.dds"));
    // The pools keep what is still taken.
    EXPECT_EQ(submit->GetEmitterPool().GetInUseCount(), 1);
    submit->GetEmitterPool().Give(emitter);

    // Asked again, the pending path gets a sheet without a second request, and its completion opens it.
    const uint8_t sheet = submit->GetTextureSheetID("slow.png");
    EXPECT_EQ(neighbours.resources.requests.size(), 2u);
    ASSERT_TRUE(neighbours.resources.CompleteNext());
    submit->BeginFrame();
    EXPECT_TRUE(submit->CanSubmit(0, sheet));
    // The ready texture is asked for again.
    submit->GetTextureSheetID("ready");
    EXPECT_EQ(neighbours.resources.requests.size(), 3u);

    // A buffer that goes with a request outstanding withdraws it.
    const void* requester = submit.get();
    submit.reset();
    ASSERT_EQ(neighbours.resources.cancelled.size(), 1u);
    EXPECT_EQ(neighbours.resources.cancelled[0], requester);
}
