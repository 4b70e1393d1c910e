/*
 * Runs the renderer on a backend that records what it is told to do, so the tests can check call
 * order, targets, clears and the state carried by each draw without a real device. A test usually
 * begins a frame, puts a target group in use, renders, ends and displays the frame, and then reads
 * the trace, which covers the latest frame only. Geometry gets its properties through
 * UpdateProperties and its world data through Update before it is culled or drawn with them. The
 * later tests compare recorded states with freshly resolved ones, because drawn states are kept
 * between draws and shared between geometries.
 */
#include "TestShapes.h"

#include "platform/engine/NiAlphaAccumulator.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderClick.h"
#include "platform/engine/NiRenderStep.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiString2D.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using TestShapes::MakeCamera;
using TestShapes::MakeSquare;

namespace
{
// Owns a renderer together with a plain pointer to its backend, so a test can drive the one and
// inspect the other. Creating it also makes the renderer the current one, which
// NiRenderer::GetRenderer returns.
struct RecordingRenderer
{
    RecordingRenderer()
    {
        auto pkBackend = std::make_unique<NiRecordingBackend>(640, 480);
        // The pointer has to be taken before the move below, since the unique pointer is empty
        // afterwards.
        pkRecorder = pkBackend.get();
        pkRenderer = NiRenderer::Create(std::move(pkBackend));
    }
    // Not owned: it points into pkRenderer and is good only as long as that renderer lives.
    NiRecordingBackend* pkRecorder;
    std::unique_ptr<NiRenderer> pkRenderer;
};

// A square at a distance in front of the camera, with its properties.
struct PlacedSquare
{
    const char* m_pcName;
    // The position along x, which is the direction MakeCamera's camera looks in, so it also gives
    // the depth order.
    float m_fX;
    // Plain pointers, so the caller keeps its own references at least until CullSquares has
    // attached the properties.
    std::vector<NiProperty*> m_kProperties;
};

// The squares under one root, culled with the camera into the array in their order; the root keeps them.
NiNodePtr CullSquares(const std::vector<PlacedSquare>& kSquares, NiCamera* pkCamera, NiVisibleArray& kVisible)
{
    NiNodePtr spRoot = new NiNode;
    for (const PlacedSquare& kSquare : kSquares)
    {
        NiTriShapePtr sp = MakeSquare(kSquare.m_pcName);
        sp->SetTranslate(kSquare.m_fX, 0, 0);
        for (NiProperty* pkProperty : kSquare.m_kProperties)
        {
            sp->AttachProperty(pkProperty);
        }
        spRoot->AttachChild(sp);
    }
    // World bounds and property states have to be current before culling, because the squares have
    // only just been moved and attached.
    spRoot->Update(0.0f);
    spRoot->UpdateProperties();
    NiCullingProcess kCuller(&kVisible);
    kCuller.Process(pkCamera, spRoot, nullptr);
    // The caller holds on to the returned root for as long as it uses the array, even if it does
    // nothing else with it.
    return spRoot;
}
} // namespace

TEST(RecordingRenderer, FrameStepsOutOfOrderAreRefused)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    EXPECT_EQ(NiRenderer::GetRenderer(), &r);
    // Before a frame has begun, ending it, displaying it and starting on a target are refused.
    EXPECT_FALSE(r.EndFrame());
    EXPECT_FALSE(r.DisplayFrame());
    EXPECT_FALSE(r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(r.BeginFrame());
    // While a frame is open, neither kind of frame can begin, and the device can't be recreated at
    // another size.
    EXPECT_FALSE(r.BeginFrame());
    EXPECT_FALSE(r.BeginOffScreenFrame());
    EXPECT_FALSE(r.Recreate(800, 600));
    ASSERT_TRUE(r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // A group has to be released before another begins, even when it is the same group.
    EXPECT_FALSE(r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_TRUE(r.EndUsingRenderTargetGroup());
    EXPECT_TRUE(r.EndFrame());
    EXPECT_FALSE(r.EndFrame());
    // Displaying is accepted only now that the frame has ended. The refused call further up left
    // no mark, as the present count of 1 shows.
    EXPECT_TRUE(r.DisplayFrame());
    EXPECT_EQ(k.pkRecorder->GetPresentCount(), 1u);
    std::vector<uint8_t> kShown;
    ASSERT_TRUE(r.ReadFrontBuffer(kShown));
    // Four bytes for each pixel of the 640 by 480 back buffer.
    EXPECT_EQ(kShown.size(), 640u * 480u * 4u);
    // An off-screen frame is never presented.
    ASSERT_TRUE(r.BeginOffScreenFrame());
    // An off-screen frame has its own closing call, and the ordinary one is refused without ending
    // it.
    EXPECT_FALSE(r.EndFrame());
    EXPECT_TRUE(r.EndOffScreenFrame());
    EXPECT_FALSE(r.DisplayFrame());
    EXPECT_EQ(k.pkRecorder->GetPresentCount(), 1u);
}

TEST(RecordingRenderer, RenderedTextureReadsBackItsClearColour)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(8, 4, &r);
    NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);
    ASSERT_NE(spGroup, nullptr);
    // Without a texture there is nothing to draw into, so no group is made.
    EXPECT_EQ(NiRenderTargetGroup::Create(nullptr, &r), nullptr);
    r.SetBackgroundColor(NiColorA(1.0f, 0.5f, 0.0f, 1.0f));
    ASSERT_TRUE(r.BeginOffScreenFrame());
    ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL));
    // The right half cleared again in another colour.
    r.SetBackgroundColor(NiColorA(0.0f, 0.0f, 1.0f, 1.0f));
    // The edges come as left, right, top, bottom in fractions of the target, with y running
    // upwards: x from 0.5 to 1 over the full height.
    NiRect<float> kRight(0.5f, 1.0f, 1.0f, 0.0f);
    ASSERT_TRUE(r.ClearBuffer(&kRight, NiRenderer::CLEAR_BACKBUFFER));
    r.EndUsingRenderTargetGroup();
    r.EndOffScreenFrame();

    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(spGroup, kPixels));
    ASSERT_EQ(kPixels.size(), 8u * 4u * 4u);
    EXPECT_EQ(kPixels[0], 255);
    // A channel is scaled by 255 and rounded, so 0.5 becomes 127.5 and then 128.
    EXPECT_EQ(kPixels[1], 128);
    EXPECT_EQ(kPixels[2], 0);
    // The last pixel, in row 3 and column 7, is pixel 31 and starts at byte 124. Adding 2 reaches
    // its blue byte, which holds the second clear, while its red byte must have lost the first.
    EXPECT_EQ(kPixels[(3 * 8 + 7) * 4 + 2], 255);
    EXPECT_EQ(kPixels[(3 * 8 + 7) * 4 + 0], 0);
}

// The back buffer and the presented frame read what the clears and presents left, whether a clear covered the
// whole surface or part of it: a frame presented keeps its pixels while the next one is cleared.
TEST(RecordingRenderer, ThePresentedFrameAndTheBackBufferReadWhatTheClearsLeft)
{
    // The backend is used directly here, without a renderer, so the frame order that the renderer
    // enforces plays no part.
    NiRecordingBackend backend(8, 4);
    const NiRect<float> right(0.5f, 1.0f, 1.0f, 0.0f);
    // The depth value is the same for each clear, because only colour and stencil are read back.
    const auto clear =
        [&backend](unsigned int mode, const NiColorA& color, unsigned int stencil, const NiRect<float>* rect)
    { backend.Clear(mode, color, 1.0f, stencil, rect); };
    // The first byte of the left and right halves' pixels.
    const auto halves = [](const std::vector<uint8_t>& bytes, size_t pixelBytes, size_t channel)
    { return std::make_pair(bytes.at(channel), bytes.at((3 * 8 + 7) * pixelBytes + channel)); };
    using Halves = std::pair<uint8_t, uint8_t>;
    // The three buffers are filled by the reads below. Colour has four bytes a pixel and stencil
    // one, so the right-hand sample sits at byte 124 plus the channel for colour, and at byte 31
    // for stencil.
    std::vector<uint8_t> back;
    std::vector<uint8_t> front;
    std::vector<uint8_t> stencil;

    ASSERT_TRUE(backend.ReadFrontBuffer(front));
    EXPECT_EQ(front, std::vector<uint8_t>(8 * 4 * 4, 0)) << "nothing presented yet";
    // A null target selects the back buffer.
    ASSERT_TRUE(backend.SetRenderTarget(nullptr));
    // The first frame is red with stencil 3, and its right half is then overwritten with blue and
    // stencil 7. It is presented in that state.
    clear(NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_STENCIL, NiColorA(1, 0, 0, 1), 3, nullptr);
    clear(NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_STENCIL, NiColorA(0, 0, 1, 1), 7, &right);
    ASSERT_TRUE(backend.DisplayFrame());
    // This clear doesn't name the stencil, so the 0 passed for it has no effect and the halves
    // keep 3 and 7.
    clear(NiRenderer::CLEAR_BACKBUFFER, NiColorA(0, 1, 0, 1), 0, nullptr);
    ASSERT_TRUE(backend.ReadPixels(nullptr, back));
    ASSERT_TRUE(backend.ReadFrontBuffer(front));
    ASSERT_TRUE(backend.ReadStencil(nullptr, stencil));
    ASSERT_EQ(back.size(), 8u * 4u * 4u);
    EXPECT_EQ(halves(back, 4, 1), Halves(255, 255)) << "all green again";
    EXPECT_EQ(halves(front, 4, 0), Halves(255, 0)) << "red on the left as presented";
    EXPECT_EQ(halves(front, 4, 2), Halves(0, 255)) << "blue on the right as presented";
    EXPECT_EQ(halves(stencil, 1, 0), Halves(3, 7)) << "the stencil as last cleared";

    // A frame of one colour presented, then part of the back buffer cleared.
    ASSERT_TRUE(backend.DisplayFrame());
    // The presented frame is all green by now. Whitening the right half of the back buffer must
    // not reach it, so its red bytes stay 0 while the back buffer's right half reads 255.
    clear(NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_STENCIL, NiColorA(1, 1, 1, 1), 9, &right);
    ASSERT_TRUE(backend.ReadFrontBuffer(front));
    ASSERT_TRUE(backend.ReadPixels(nullptr, back));
    ASSERT_TRUE(backend.ReadStencil(nullptr, stencil));
    EXPECT_EQ(halves(front, 4, 0), Halves(0, 0));
    EXPECT_EQ(halves(front, 4, 1), Halves(255, 255)) << "green as presented";
    EXPECT_EQ(halves(back, 4, 0), Halves(0, 255)) << "white on the right only";
    EXPECT_EQ(halves(back, 4, 1), Halves(255, 255));
    EXPECT_EQ(halves(stencil, 1, 0), Halves(3, 9));
}

TEST(RecordingRenderer, ADeviceRefusesTexturesPastItsSizesAndBuffersPastItsTargets)
{
    RecordingRenderer k;
    // The first limit is for the side of a texture and the second for the side of a buffer that
    // can be drawn into. The sizes below fall past both, between the two, and within both.
    k.pkRecorder->SetMaxSizes(256, 64);
    NiRenderer& r = *k.pkRenderer;
    // A width of 512 is past the texture limit of 256, so there is no texture at all.
    EXPECT_EQ(NiRenderedTexture::Create(512, 8, &r), nullptr);
    // Held but not drawn into: no buffer, so no group over it.
    NiRenderedTexturePtr spHeld = NiRenderedTexture::Create(128, 128, &r);
    ASSERT_NE(spHeld, nullptr);
    EXPECT_EQ(spHeld->GetBuffer(), nullptr);
    EXPECT_EQ(NiRenderTargetGroup::Create(spHeld, &r), nullptr);
    // 64 is exactly the buffer limit and is still accepted.
    NiRenderedTexturePtr spTarget = NiRenderedTexture::Create(64, 32, &r);
    ASSERT_NE(spTarget->GetBuffer(), nullptr);
    EXPECT_EQ(spTarget->GetBuffer()->GetWidth(), 64u);
    EXPECT_EQ(spTarget->GetBuffer()->GetHeight(), 32u);
    const NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTarget, &r);
    EXPECT_NE(spGroup, nullptr);
    // The current renderer's sizes hold when none is named.
    NiRenderedTexturePtr spCurrent = NiRenderedTexture::Create(128, 128);
    // No renderer is passed, and the limit of 64 set on k's backend still applies, so the texture
    // comes without a buffer.
    EXPECT_EQ(spCurrent->GetBuffer(), nullptr);
}

TEST(RecordingRenderer, TraceHoldsTechniquePassAndState)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiNodePtr spRoot = new NiNode;
    NiTriShapePtr spOpaque = MakeSquare("opaque");
    NiTriShapePtr spWire = MakeSquare("wire");
    // The active material names the technique that the trace reports. The wire square is given
    // none, and its draw carries an empty name.
    spOpaque->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_Test_Opaque"));
    NiWireframePropertyPtr spWireProp = new NiWireframeProperty;
    spWireProp->SetWireframe(true);
    spWire->AttachProperty(spWireProp);
    NiStencilPropertyPtr spStencil = new NiStencilProperty;
    spStencil->SetStencilOn(true);
    spStencil->SetStencilReference(3);
    // The stencil property sits on the root only. Both squares receive it through
    // UpdateProperties, which therefore has to follow the attaching.
    spRoot->AttachProperty(spStencil);
    spRoot->AttachChild(spOpaque);
    spRoot->AttachChild(spWire);
    spRoot->UpdateProperties();
    spRoot->Update(0.0f);

    ASSERT_TRUE(r.BeginFrame());
    ASSERT_TRUE(r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    NiCameraPtr spCamera = MakeCamera();
    ASSERT_TRUE(r.SetCameraData(spCamera));
    // The second argument is the pass number and reaches the trace unchanged.
    EXPECT_TRUE(r.RenderImmediate(spOpaque, 2));
    EXPECT_TRUE(r.RenderImmediate(spWire));
    // A null geometry is refused and leaves no draw, which is why two draws are expected below and
    // not three.
    EXPECT_FALSE(r.RenderImmediate(nullptr));
    r.EndUsingRenderTargetGroup();
    r.EndFrame();
    r.DisplayFrame();

    auto kDraws = k.pkRecorder->GetDraws();
    ASSERT_EQ(kDraws.size(), 2u);
    EXPECT_STREQ(kDraws[0]->m_pcTechnique, "Technique_Test_Opaque");
    EXPECT_EQ(kDraws[0]->m_uiPass, 2u);
    EXPECT_EQ(kDraws[0]->m_uiTriangles, 2u);
    EXPECT_FALSE(kDraws[0]->m_kState.m_bWireframe);
    EXPECT_TRUE(kDraws[0]->m_kState.m_bStencil);
    EXPECT_EQ(kDraws[0]->m_kState.m_uiStencilRef, 3u);
    EXPECT_STREQ(kDraws[1]->m_pcTechnique, "");
    EXPECT_TRUE(kDraws[1]->m_kState.m_bWireframe);
    EXPECT_EQ(r.GetDrawCount(), 2u);

    // The renderer's fill mode draws everything as lines.
    r.SetFillMode(NiRenderer::FILL_WIREFRAME);
    // The trace starts over with the new frame, so the count below is 1 and not 3. The frame is
    // also ended with the default group still in use, which EndFrame accepts.
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
    r.RenderImmediate(spOpaque);
    r.EndFrame();
    r.DisplayFrame();
    ASSERT_EQ(k.pkRecorder->GetDraws().size(), 1u);
    // The opaque square has no wireframe property of its own, so the lines come from the
    // renderer's fill mode alone.
    EXPECT_TRUE(k.pkRecorder->GetDraws()[0]->m_kState.m_bWireframe);
}

TEST(RecordingRenderer, AlphaAccumulatorDrawsBlendedLastFarthestFirst)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiAlphaPropertyPtr spBlend = new NiAlphaProperty;
    spBlend->SetAlphaBlending(true);
    NiCameraPtr spCamera = MakeCamera();
    NiVisibleArray kVisible;
    // The array holds the squares in the order given, at depths 5, 30 and 20, so neither the array
    // order nor a plain depth sort gives the order expected below.
    const NiNodePtr spRoot = CullSquares(
        {{"glassNear", 5, {spBlend}}, {"wall", 30, {}}, {"glassFar", 20, {spBlend}}}, spCamera, kVisible);
    ASSERT_EQ(kVisible.GetCount(), 3u);

    NiAlphaAccumulatorPtr spSorter = new NiAlphaAccumulator;
    // The sorter is what puts blended geometry off until the opaque is drawn. Without one, blended
    // draws keep their places in the array, as the next test shows.
    r.SetSorter(spSorter);
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    ASSERT_TRUE(NiDrawVisibleArray(spCamera, kVisible));
    r.EndFrame();
    r.DisplayFrame();
    auto kDraws = k.pkRecorder->GetDraws();
    ASSERT_EQ(kDraws.size(), 3u);
    // The wall is drawn first although it is the farthest, because it is opaque. The two blended
    // squares follow from far to near, 20 before 5.
    EXPECT_EQ(kDraws[0]->m_pkGeometry->GetName(), "wall");
    EXPECT_EQ(kDraws[1]->m_pkGeometry->GetName(), "glassFar");
    EXPECT_EQ(kDraws[2]->m_pkGeometry->GetName(), "glassNear");
}

// Opaque draws of an array go grouped by their drawn state, the groups in the order their first draws came;
// a blended draw, or one that does not test depth, keeps its place and the draws on either side of it stay
// on their side.
TEST(RecordingRenderer, OpaqueDrawsOfAnArrayGoGroupedByStateAndOthersKeepTheirPlaces)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiMaterialPropertyPtr spRed = new NiMaterialProperty;
    spRed->SetDiffuseColor(NiColor(1, 0, 0));
    NiMaterialPropertyPtr spBlue = new NiMaterialProperty;
    spBlue->SetDiffuseColor(NiColor(0, 0, 1));
    NiAlphaPropertyPtr spBlend = new NiAlphaProperty;
    spBlend->SetAlphaBlending(true);
    // With its depth test off, a square covers whatever was drawn before it, so its place in the
    // order shows on screen and must be kept.
    NiZBufferPropertyPtr spNoDepth = new NiZBufferProperty;
    spNoDepth->SetZBufferTest(false);
    // The glass and the flat square cut the array into three runs. In the first, red1, blue1, red2
    // becomes red1, red2, blue1; in the second, blue2, red3, blue3 becomes blue2, blue3, red3. In
    // the last, red4 stands alone and must not move forward to join the other reds.
    const std::vector<PlacedSquare> kSquares = {
        {"red1", 5, {spRed}},    {"blue1", 6, {spBlue}},           {"red2", 7, {spRed}},
        {"glass", 8, {spBlend}}, {"blue2", 9, {spBlue}},           {"red3", 10, {spRed}},
        {"blue3", 11, {spBlue}}, {"flat", 12, {spRed, spNoDepth}}, {"red4", 13, {spRed}}};
    NiCameraPtr spCamera = MakeCamera();
    NiVisibleArray kVisible;
    const NiNodePtr spRoot = CullSquares(kSquares, spCamera, kVisible);
    ASSERT_EQ(kVisible.GetCount(), kSquares.size());

    // No sorter is set, so the order recorded is the one that NiDrawVisibleArray chooses itself.
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    ASSERT_TRUE(NiDrawVisibleArray(spCamera, kVisible));
    r.EndFrame();
    r.DisplayFrame();
    // Names are compared instead of states, since the two blue draws of a run would look the same
    // by state.
    std::vector<std::string> kOrder;
    for (const NiRecordingBackend::Call* pkDraw : k.pkRecorder->GetDraws())
    {
        kOrder.push_back(pkDraw->m_pkGeometry->GetName());
    }
    EXPECT_EQ(kOrder, (std::vector<std::string>{"red1", "red2", "blue1", "glass", "blue2", "blue3", "red3",
                                                "flat", "red4"}));
}

TEST(RecordingRenderer, DeviceResetNotifiesAndResizes)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    // Filled by the callback, which gets this vector as its user pointer.
    std::vector<bool> kCalls;
    // The function captures nothing, so it converts to the plain function pointer that the
    // renderer takes, and its data travels separately through pv.
    auto pfn = [](bool bBefore, void* pv)
    {
        static_cast<std::vector<bool>*>(pv)->push_back(bBefore);
        return true;
    };
    r.AddResetNotificationFunc(pfn, &kCalls);
    ASSERT_TRUE(r.Recreate(320, 200));
    // One successful reset calls the function twice, with true before the device changes and false
    // after.
    EXPECT_EQ(kCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.GetDefaultRenderTargetGroup()->GetWidth(), 320u);
    // A zero side is refused.
    EXPECT_FALSE(r.Recreate(0, 200));
    // The function and its data are passed together, the same pair that was registered.
    r.RemoveResetNotificationFunc(pfn, &kCalls);
    r.Recreate(640, 480);
    // Still the two calls of the first reset: neither the refused size nor the reset after the
    // removal reached the function.
    EXPECT_EQ(kCalls.size(), 2u);
    std::vector<NiDisplayMode> kModes;
    r.GetDisplayModes(kModes);
    EXPECT_FALSE(kModes.empty());
}

namespace
{
// A step that draws one geometry.
class OneDrawStep : public NiRenderStep
{
public:
    // The step keeps a counted reference to the geometry, so the caller may drop its own.
    explicit OneDrawStep(NiGeometry* pkGeometry) : m_spGeometry(pkGeometry) {}

protected:
    // Called through Render for an active step. Its result becomes the result of Render, and the
    // inherited count it sets is what GetNumObjectsDrawn returns.
    bool DoRender(NiRenderer& kRenderer) override
    {
        // A refused draw counts as 0, so the step reports failure and doesn't keep the count of an
        // earlier run.
        m_uiObjectsDrawn = kRenderer.RenderImmediate(m_spGeometry) ? 1u : 0u;
        return m_uiObjectsDrawn == 1;
    }

private:
    NiGeometryPtr m_spGeometry;
};
} // namespace

TEST(RecordingRenderer, RenderStepsAndTypeRecords)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiTriShapePtr spSquare = MakeSquare("step");
    NiRenderStepPtr spStep = new OneDrawStep(spSquare);
    spStep->SetName("HDRScene");
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
    EXPECT_TRUE(spStep->Render(r));
    EXPECT_EQ(spStep->GetNumObjectsDrawn(), 1u);
    // An inactive step returns false from Render without reaching DoRender, so the frame still
    // holds one draw below.
    spStep->SetActive(false);
    EXPECT_FALSE(spStep->Render(r));
    r.EndFrame();
    r.DisplayFrame();
    EXPECT_EQ(k.pkRecorder->GetDraws().size(), 1u);

    // Type records answer by name along the class chain.
    EXPECT_STREQ(spSquare->GetRTTI()->GetName(), "NiTriShape");
    EXPECT_TRUE(spSquare->IsKindOf("NiGeometry"));
    EXPECT_TRUE(spSquare->IsKindOf("NiAVObject"));
    EXPECT_FALSE(spSquare->IsKindOf("NiNode"));
    EXPECT_TRUE(spStep->IsKindOf("NiRenderStep"));
    NiAlphaAccumulatorPtr spSorter = new NiAlphaAccumulator;
    // The same question asked with a type record in place of a name: the alpha accumulator
    // descends from NiAccumulator.
    EXPECT_TRUE(spSorter->GetRTTI()->IsKindOf(NiAccumulator::ms_RTTI));
}

TEST(RecordingRenderer, ScreenTextBuildsGlyphQuadsAtItsPosition)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiFontPtr spFont = NiFont::Create(&r, "fonts/Arial_16.nff");
    // The height comes from the number at the end of the file name, 16 for Arial_16. A name
    // without one gets 10, as the next check shows.
    EXPECT_FLOAT_EQ(spFont->GetHeight(), 16.0f);
    EXPECT_FLOAT_EQ(NiFontPtr(NiFont::Create(&r, "fonts/plain.nff"))->GetHeight(), 10.0f);
    // The 4 is the most characters the text holds, so "FPS: 60" is cut to "FPS:". The last two
    // numbers are its position in pixels.
    NiString2DPtr spText =
        new NiString2D(spFont, NiString2D::COLORED, 4, u"FPS: 60", NiColorA(1, 1, 0, 1), 32, 48);
    EXPECT_EQ(spText->GetText(), "FPS:");
    // Drawing is refused until a frame is open with a target in use.
    EXPECT_FALSE(spText->Draw(&r));
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
    ASSERT_TRUE(spText->Draw(&r));
    r.EndFrame();
    r.DisplayFrame();
    auto kDraws = k.pkRecorder->GetDraws();
    ASSERT_EQ(kDraws.size(), 1u);
    // Text is blended over what is already there and doesn't test depth, so scene geometry can't
    // hide it.
    EXPECT_TRUE(kDraws[0]->m_kState.m_bAlphaBlend);
    EXPECT_FALSE(kDraws[0]->m_kState.m_bZTest);
    // Every glyph vertex lies in the text's box, given in 0..1 of the 640x480 back buffer.
    const NiTriShape* pkShape = spText->GetGeometry();
    ASSERT_GT(pkShape->GetVertexCount(), 0u);
    float fW = 0, fH = 0;
    // The extent is measured for the four characters kept, not for the whole string passed in,
    // because only those have quads.
    spFont->GetTextExtent("FPS:", fW, fH);
    for (unsigned short us = 0; us < pkShape->GetVertexCount(); ++us)
    {
        // Scaling by 640 and 480 turns the vertex back into pixels. The text starts at (32, 48)
        // and may reach 32 + fW and 48 + fH, with a small tolerance for the rounding of the
        // division.
        const NiPoint3& p = pkShape->GetVertices()[us];
        EXPECT_GE(p.x * 640.0f, 32.0f - 1e-3f);
        EXPECT_LE(p.x * 640.0f, 32.0f + fW + 1e-3f);
        EXPECT_GE(p.y * 480.0f, 48.0f - 1e-3f);
        EXPECT_LE(p.y * 480.0f, 48.0f + fH + 1e-3f);
    }
    // Characters outside printable ASCII show as '?'.
    spText->SetText(u"\u00e9\u4e2d");
    // The two characters given become one '?' each, so the text keeps its length.
    EXPECT_EQ(spText->GetText(), "??");
}

namespace
{
// A click that draws one geometry.
class OneDrawClick : public NiRenderClick
{
public:
    // Holds a counted reference, so the tests can hand over a freshly made square without keeping
    // it themselves.
    explicit OneDrawClick(NiGeometry* pkGeometry) : m_spGeometry(pkGeometry) {}

protected:
    // Called by Render with the click's target group already in use and cleared as asked, so
    // nothing but the draw is left to do here.
    bool PerformRendering(NiRenderer& kRenderer) override
    {
        // The inherited count is set to 0 or 1 on each run and is what GetNumObjectsDrawn reports.
        m_uiObjectsDrawn = kRenderer.RenderImmediate(m_spGeometry) ? 1u : 0u;
        return m_uiObjectsDrawn == 1;
    }

private:
    NiGeometryPtr m_spGeometry;
};
} // namespace

TEST(RecordingRenderer, RenderClickUsesItsTargetAndClear)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(16, 16, &r, NiRenderedTexture::FORMAT_RGBA16F);
    ASSERT_NE(spTexture, nullptr);
    // A side of 20000 is past the limit that the backend has when no sizes are set on it.
    EXPECT_EQ(NiRenderedTexture::Create(20000, 4, &r), nullptr);
    NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);
    NiRenderClickPtr spClick = new OneDrawClick(MakeSquare("pass"));
    spClick->SetRenderTargetGroup(spGroup);
    spClick->SetClearMode(NiRenderer::CLEAR_ALL);

    // Locks nest: two are taken here, rendering goes on under them, and two are given back.
    r.LockRenderer();
    r.LockRenderer();
    r.BeginFrame();
    // The default group is put in use without a clear, so it adds a target call to the trace but
    // no clear call.
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
    ASSERT_TRUE(spClick->Render(r));
    // The click took the place of the default group and released its own group afterwards. It
    // doesn't put the earlier one back, so no group is in use here.
    EXPECT_FALSE(r.IsRenderTargetGroupActive());
    spClick->SetActive(false);
    EXPECT_FALSE(spClick->Render(r));
    r.EndFrame();
    r.DisplayFrame();
    r.UnlockRenderer();
    r.UnlockRenderer();

    // The trace is copied down to its kinds, so that the whole sequence can be compared at once.
    const auto& kTrace = k.pkRecorder->GetTrace();
    std::vector<NiRecordingBackend::CallKind> kKinds;
    for (const auto& kCall : kTrace)
    {
        kKinds.push_back(kCall.m_eKind);
    }
    using K = NiRecordingBackend;
    // The first target call is the default group's and the second the click's, followed by its
    // clear and draw. The skipped render of the inactive click adds nothing.
    EXPECT_EQ(kKinds,
              (std::vector<K::CallKind>{K::CALL_BEGIN_FRAME, K::CALL_SET_TARGET, K::CALL_SET_TARGET,
                                        K::CALL_CLEAR, K::CALL_DRAW, K::CALL_END_FRAME, K::CALL_DISPLAY}));
    // Entry 4, counting from 0, is the draw, and it must carry the click's group and not the
    // default one.
    EXPECT_EQ(kTrace[4].m_pkTarget, spGroup.data());
    // The count is still that of the run that drew, so the skipped render did not reset it.
    EXPECT_EQ(spClick->GetNumObjectsDrawn(), 1u);
}

TEST(RecordingRenderer, ClicksMayOnlyClearAGroupInUseAndKeepItAndDrawsCarryTheScissor)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(16, 16, &r);
    NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);
    NiRenderClickPtr spClick = new OneDrawClick(MakeSquare("pass"));
    spClick->SetRenderTargetGroup(spGroup);
    spClick->SetClearMode(NiRenderer::CLEAR_ALL);
    // With this switch, a click that finds its group already in use clears it and doesn't begin it
    // again. The next switch leaves the group in use after the click.
    spClick->SetClearOnlyWhenInUse(true);
    spClick->SetKeepTargetInUse(true);
    using K = NiRecordingBackend;
    // Reads the trace at the time of the call, not when the lambda is made, so it is called after
    // the frame is complete.
    auto Kinds = [&]
    {
        std::vector<K::CallKind> kKinds;
        for (const auto& kCall : k.pkRecorder->GetTrace())
        {
            kKinds.push_back(kCall.m_eKind);
        }
        return kKinds;
    };

    ASSERT_TRUE(r.BeginFrame());
    // Not in use yet: begun with its clear, and left in use.
    ASSERT_TRUE(spClick->Render(r));
    EXPECT_EQ(r.GetCurrentRenderTargetGroup(), spGroup.data());
    // In use: only cleared, and still in use.
    const NiScissorRect kInset{1, 1, 15, 15};
    // The scissor is set after the first draw and taken away before the third, so only the middle
    // draw may carry it.
    r.SetScissorRect(&kInset);
    ASSERT_TRUE(spClick->Render(r));
    EXPECT_EQ(r.GetCurrentRenderTargetGroup(), spGroup.data());
    r.SetScissorRect(nullptr);
    // A click without the two switches begins its group again and releases it.
    NiRenderClickPtr spPlain = new OneDrawClick(MakeSquare("plain"));
    spPlain->SetRenderTargetGroup(spGroup);
    // The click was given no clear mode, so its group is set again and drawn into without a clear.
    ASSERT_TRUE(spPlain->Render(r));
    EXPECT_FALSE(r.IsRenderTargetGroupActive());
    r.EndFrame();
    r.DisplayFrame();

    // The first click gives target, clear, draw. The second gives only clear and draw, as the
    // group was still in use. The plain click gives target and draw.
    EXPECT_EQ(Kinds(),
              (std::vector<K::CallKind>{K::CALL_BEGIN_FRAME, K::CALL_SET_TARGET, K::CALL_CLEAR, K::CALL_DRAW,
                                        K::CALL_CLEAR, K::CALL_DRAW, K::CALL_SET_TARGET, K::CALL_DRAW,
                                        K::CALL_END_FRAME, K::CALL_DISPLAY}));
    std::vector<const K::Call*> kDraws = k.pkRecorder->GetDraws();
    ASSERT_EQ(kDraws.size(), 3u);
    EXPECT_FALSE(kDraws[0]->m_bScissor);
    EXPECT_TRUE(kDraws[1]->m_bScissor);
    // The rectangle is recorded with the draw itself, so setting the renderer's scissor back to
    // null later doesn't change it.
    EXPECT_EQ(kDraws[1]->m_kScissor, kInset);
    EXPECT_FALSE(kDraws[2]->m_bScissor);
}

TEST(RecordingRenderer, MissingCapabilitiesAnswerTheFormatQueriesAndRefuseSharedDepth)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    using T = NiRenderedTexture;
    NiRenderedTexturePtr spSmall = T::Create(160, 120, &r, T::FORMAT_R32F);
    // One pixel wider than the 640 by 480 back buffer, the smallest excess that must rule out
    // sharing its depth.
    NiRenderedTexturePtr spLarge = T::Create(641, 480, &r);
    ASSERT_NE(spSmall, nullptr);
    ASSERT_NE(spSmall->GetBuffer(), nullptr);

    // A full device: blending and filtering of 16-bit floats, and the default group's depth shared with
    // groups no larger than the back buffer.
    EXPECT_TRUE(r.IsRenderTargetFormatSupported(T::FORMAT_RGBA16F, true));
    EXPECT_TRUE(r.IsTextureFilteringSupported(T::FORMAT_RGBA16F));
    EXPECT_TRUE(r.HasCapability(NiRenderer::CAP_MULTIPLE_TARGET_BLENDING));
    NiRenderTargetGroupPtr spShared = NiRenderTargetGroup::CreateSharingDepthStencil(spSmall, r);
    ASSERT_NE(spShared, nullptr);
    EXPECT_TRUE(spShared->SharesDefaultDepthStencil());
    EXPECT_EQ(NiRenderTargetGroup::CreateSharingDepthStencil(spLarge, r), nullptr);
    // A group made in the ordinary way doesn't share the default depth, even over a texture small
    // enough to do so. The smart pointer around it releases the group at the end of the
    // expression.
    EXPECT_FALSE(
        NiRenderTargetGroupPtr(NiRenderTargetGroup::Create(spSmall, &r))->SharesDefaultDepthStencil());

    // The argument is a mask of what the device lacks. Capabilities that it doesn't name stay
    // available, as the check of multiple target blending below shows.
    r.SetMissingCapabilities(NiRenderer::CAP_FLOAT_TARGET_BLENDING | NiRenderer::CAP_FLOAT_FILTERING |
                             NiRenderer::CAP_DEPTH_SHARING);
    // Only blending into 16-bit floats is lost: the same format without blending and the 8-bit
    // format with it are still supported.
    EXPECT_FALSE(r.IsRenderTargetFormatSupported(T::FORMAT_RGBA16F, true));
    EXPECT_TRUE(r.IsRenderTargetFormatSupported(T::FORMAT_RGBA16F, false));
    EXPECT_TRUE(r.IsRenderTargetFormatSupported(T::FORMAT_RGBA8, true));
    EXPECT_FALSE(r.IsTextureFilteringSupported(T::FORMAT_RGBA16F));
    EXPECT_TRUE(r.IsTextureFilteringSupported(T::FORMAT_RGBA8));
    EXPECT_TRUE(r.HasCapability(NiRenderer::CAP_MULTIPLE_TARGET_BLENDING));
    // The same texture was accepted further up, so the refusal comes from the missing capability
    // and not from its size.
    EXPECT_EQ(NiRenderTargetGroup::CreateSharingDepthStencil(spSmall, r), nullptr);
}

TEST(RecordingRenderer, ADeviceStateBlockPutsTargetCameraAndClearValuesBack)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiCameraPtr spCamera = MakeCamera(0.5f, 10.0f);
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(16, 16, &r);
    NiRenderTargetGroupPtr spTarget = NiRenderTargetGroup::Create(spTexture, &r);
    ASSERT_TRUE(r.BeginFrame());
    ASSERT_TRUE(r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(r.SetCameraData(spCamera));
    r.SetBackgroundColor(NiColorA(0.25f, 0.5f, 0.75f, 1.0f));
    // Taken inside the frame, with the default group, the camera, solid fill and the background
    // colour in place. This is the state that the restore below has to bring back.
    const NiRenderer::DeviceState kSaved = r.CaptureDeviceState();
    // A pass of its own: another target, the screen-space camera, wireframe and another clear colour.
    r.EndUsingRenderTargetGroup();
    ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spTarget, NiRenderer::CLEAR_NONE));
    ASSERT_TRUE(r.SetScreenSpaceCameraData());
    r.SetFillMode(NiRenderer::FILL_WIREFRAME);
    r.SetBackgroundColor(NiColorA(0, 0, 0, 0));
    NiRenderStateGroupPtr spFog = new NiRenderStateGroup;
    spFog->SetRenderState(NiRenderStateGroup::RS_FOGENABLE, 1);
    r.ApplyRenderStateGroup(spFog);
    // The pass leaves its own group in use, so the restore has to release that group before it can
    // put the default one back.
    ASSERT_TRUE(r.RestoreDeviceState(kSaved));
    // Render states applied through a group are part of the saved state too, not just target,
    // camera, fill mode and clear colour.
    EXPECT_EQ(0u, r.GetRenderState(NiRenderStateGroup::RS_FOGENABLE));
    EXPECT_EQ(r.GetDefaultRenderTargetGroup(), r.GetCurrentRenderTargetGroup());
    EXPECT_EQ(spCamera, r.GetCurrentCamera());
    EXPECT_EQ(NiRenderer::FILL_SOLID, r.GetFillMode());
    // One channel stands for the whole colour. 0.5 is exact in a float, so an exact comparison is
    // fine.
    EXPECT_EQ(0.5f, r.GetBackgroundColor().g);
    r.EndUsingRenderTargetGroup();
    r.EndFrame();
    // Outside a frame the saved target cannot be made current again.
    EXPECT_FALSE(r.RestoreDeviceState(kSaved));
    r.DisplayFrame();
}

TEST(RecordingRenderer, RenderStateGroupsAreTheBaseOfEveryDraw)
{
    using G = NiRenderStateGroup;
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    EXPECT_FALSE(r.ApplyRenderStateGroup(nullptr));
    // A fresh device: back faces culled, depth test and write on, no fog, solid.
    EXPECT_EQ(unsigned(G::CULL_CW), r.GetRenderState(G::RS_CULLMODE));
    EXPECT_EQ(1u, r.GetRenderState(G::RS_ZENABLE));
    EXPECT_EQ(0u, r.GetRenderState(G::RS_FOGENABLE));
    EXPECT_EQ(unsigned(G::FILL_SOLID), r.GetRenderState(G::RS_FILLMODE));

    NiRenderStateGroupPtr spGroup = new G;
    spGroup->SetRenderState(G::RS_CULLMODE, G::CULL_NONE);
    spGroup->SetRenderState(G::RS_ZENABLE, 0);
    spGroup->SetRenderState(G::RS_ZWRITEENABLE, 0);
    spGroup->SetRenderState(G::RS_FOGENABLE, 1);
    spGroup->SetRenderState(G::RS_RANGEFOGENABLE, 1);
    // The colour is packed as alpha, red, green, blue, one byte each: FF, BF, E0, E8. The drawn
    // state is checked below against 191, 224 and 232 out of 255.
    spGroup->SetRenderState(G::RS_FOGCOLOR, 0xFFBFE0E8u);
    spGroup->SetRenderState(G::RS_FOGVERTEXMODE, G::FOG_LINEAR);
    // States are unsigned integers, so a float is stored by its bit pattern and not converted to a
    // whole number.
    spGroup->SetRenderState(G::RS_FOGSTART, G::FloatBits(50.0f));
    spGroup->SetRenderState(G::RS_FOGEND, G::FloatBits(800.0f));
    spGroup->SetRenderState(G::RS_FILLMODE, G::FILL_WIREFRAME);
    spGroup->SetRenderState(999, 5); // not a state the device knows: kept, not applied
    // A second value replaces the first in its place.
    spGroup->SetRenderState(G::RS_CULLMODE, G::CULL_CCW);
    // Ten known states and the unknown 999 make eleven. The second cull value took over the first
    // entry, so it adds none and the cull mode stays at index 0.
    ASSERT_EQ(11u, spGroup->GetStates().size());
    EXPECT_EQ(unsigned(G::RS_CULLMODE), spGroup->GetStates()[0].first);
    unsigned int uiValue = 0;
    ASSERT_TRUE(spGroup->GetRenderState(G::RS_CULLMODE, uiValue));
    EXPECT_EQ(unsigned(G::CULL_CCW), uiValue);
    ASSERT_TRUE(r.ApplyRenderStateGroup(spGroup));
    // The fill state and the renderer's fill mode are one setting, so applying the group changes
    // what GetFillMode answers.
    EXPECT_EQ(NiRenderer::FILL_WIREFRAME, r.GetFillMode());
    EXPECT_EQ(0xFFBFE0E8u, r.GetRenderState(G::RS_FOGCOLOR));
    EXPECT_EQ(G::FloatBits(800.0f), r.GetRenderState(G::RS_FOGEND));
    // The unknown state stays in the group, but the device reads 0 for it.
    EXPECT_EQ(0u, r.GetRenderState(999));

    NiTriShapePtr spPlain = MakeSquare("plain");
    NiTriShapePtr spOwn = MakeSquare("own");
    // Properties a node set win over the device; the shared defaults do not.
    NiZBufferPropertyPtr spZ = new NiZBufferProperty;
    spOwn->AttachProperty(spZ);
    NiStencilPropertyPtr spStencil = new NiStencilProperty;
    spStencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    spOwn->AttachProperty(spStencil);
    // A default fog property has fog off, which must win over the device's fog in the same way.
    NiFogPropertyPtr spFogProperty = new NiFogProperty;
    spOwn->AttachProperty(spFogProperty);
    for (NiTriShape* p : {spPlain.data(), spOwn.data()})
    {
        p->UpdateProperties();
        p->Update(0.0f);
    }
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
    r.RenderImmediate(spPlain);
    r.RenderImmediate(spOwn);
    r.EndFrame();
    r.DisplayFrame();
    auto kDraws = k.pkRecorder->GetDraws();
    ASSERT_EQ(2u, kDraws.size());
    const NiRenderState& kPlain = kDraws[0]->m_kState;
    // The device culls counter-clockwise faces, which leaves the clockwise ones to be drawn, so
    // the two constants name opposite windings.
    EXPECT_EQ(NiStencilProperty::DRAW_CW, kPlain.m_ucDrawMode);
    EXPECT_FALSE(kPlain.m_bZTest);
    EXPECT_FALSE(kPlain.m_bZWrite);
    EXPECT_TRUE(kPlain.m_bFog);
    // Marks the fog as coming from the device states and not from a fog property.
    EXPECT_TRUE(kPlain.m_bDeviceFog);
    EXPECT_TRUE(kPlain.m_bRangeFog);
    EXPECT_EQ(50.0f, kPlain.m_fFogStart);
    EXPECT_EQ(800.0f, kPlain.m_fFogEnd);
    // Red is the byte BF, or 191, scaled to 191 / 255. Green and blue follow from E0 and E8 in the
    // same way.
    EXPECT_NEAR(191.0f / 255.0f, kPlain.m_kFogColor.r, 1e-6f);
    EXPECT_NEAR(224.0f / 255.0f, kPlain.m_kFogColor.g, 1e-6f);
    EXPECT_NEAR(232.0f / 255.0f, kPlain.m_kFogColor.b, 1e-6f);
    EXPECT_TRUE(kPlain.m_bWireframe);
    const NiRenderState& kOwn = kDraws[1]->m_kState;
    EXPECT_EQ(NiStencilProperty::DRAW_BOTH, kOwn.m_ucDrawMode);
    EXPECT_TRUE(kOwn.m_bZTest);
    EXPECT_TRUE(kOwn.m_bZWrite);
    EXPECT_FALSE(kOwn.m_bFog);

    // Fog needs the linear mode; removing a state from a group leaves the device's value alone.
    NiRenderStateGroupPtr spNoMode = new G;
    // Fog stays enabled on the device, since this group doesn't touch RS_FOGENABLE. The
    // exponential mode alone has to be enough to leave the draw without fog.
    spNoMode->SetRenderState(G::RS_FOGVERTEXMODE, G::FOG_EXP);
    spNoMode->SetRenderState(G::RS_FILLMODE, G::FILL_POINT);
    // The fill state is removed again before the group is applied, so the wireframe mode set by
    // the earlier group is still there afterwards.
    spNoMode->RemoveRenderState(G::RS_FILLMODE);
    EXPECT_EQ(1u, spNoMode->GetStates().size());
    r.ApplyRenderStateGroup(spNoMode);
    EXPECT_EQ(NiRenderer::FILL_WIREFRAME, r.GetFillMode());
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
    r.RenderImmediate(spPlain);
    r.EndFrame();
    r.DisplayFrame();
    EXPECT_FALSE(k.pkRecorder->GetDraws()[0]->m_kState.m_bFog);
}

// A render target's colour and stencil and each texture drawn with count as held until they are dropped.
TEST(RecordingRenderer, HeldTexturesAreCountedAndDropped)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(8, 4, &r);
    NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);
    NiSourceTexturePtr spImage = NiSourceTexture::Create(new NiPixelData(2, 2));
    NiTriShapePtr spSquare = MakeSquare("square");
    // The texture is held by the property as well as by spImage. Both references matter further
    // down, where the texture is meant to go away.
    spSquare->AttachProperty(new NiTexturingProperty(spImage));
    spSquare->UpdateProperties();
    spSquare->Update(0.0f);
    ASSERT_TRUE(r.BeginOffScreenFrame());
    ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL));
    r.SetCameraData(MakeCamera());
    ASSERT_TRUE(r.RenderImmediate(spSquare));
    r.EndUsingRenderTargetGroup();
    r.EndOffScreenFrame();
    // The 8 by 4 target counts 4 colour bytes and 1 stencil byte per pixel, 160 in all, and the 2
    // by 2 texture counts 16, which makes 176.
    EXPECT_EQ(k.pkRecorder->GetResourceBytes(), 8u * 4u * 5u + 2u * 2u * 4u);
    k.pkRecorder->ReleaseAllResources();
    EXPECT_EQ(k.pkRecorder->GetResourceBytes(), 0u);

    // Draws after the drop hold their textures again, each once however often and in whatever order it is
    // drawn; a texture released leaves the count, and a new one (made in the released one's place where the
    // heap gives it that) is counted when drawn.
    NiSourceTexturePtr spOther = NiSourceTexture::Create(new NiPixelData(4, 4));
    NiTriShapePtr spOtherSquare = MakeSquare("other");
    spOtherSquare->AttachProperty(new NiTexturingProperty(spOther));
    spOtherSquare->UpdateProperties();
    spOtherSquare->Update(0.0f);
    // Returns nothing, as the ASSERT macros need in a function that uses them. A failed one leaves
    // only this lambda, not the test.
    auto DrawInTurn = [&](std::initializer_list<NiTriShape*> kShapes) {
        ASSERT_TRUE(r.BeginOffScreenFrame());
        // The target is begun without a clear, so its own bytes do not come back into the count
        // and the sums below are those of the textures alone.
        ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_NONE));
        r.SetCameraData(MakeCamera());
        for (NiTriShape* pk : kShapes)
        {
            ASSERT_TRUE(r.RenderImmediate(pk));
        }
        r.EndUsingRenderTargetGroup();
        r.EndOffScreenFrame();
    };
    DrawInTurn({spSquare, spSquare});
    // Drawn twice and counted once: 2 * 2 * 4 = 16.
    EXPECT_EQ(k.pkRecorder->GetResourceBytes(), 2u * 2u * 4u);
    DrawInTurn({spOtherSquare, spSquare, spOtherSquare});
    // The other texture adds 4 * 4 * 4 = 64 to the 16, although it was drawn both first and last.
    EXPECT_EQ(k.pkRecorder->GetResourceBytes(), 2u * 2u * 4u + 4u * 4u * 4u);
    DrawInTurn({spSquare});
    // The square's property has to go first. While the property or the property state still holds
    // the texture, clearing spImage alone would not release it.
    spSquare->RemoveAllProperties();
    spSquare->UpdateProperties();
    spImage = nullptr;
    // The count falls by itself when the texture goes, with no call to the recorder.
    EXPECT_EQ(k.pkRecorder->GetResourceBytes(), 4u * 4u * 4u);
    // The same size as the texture just released, and possibly at the same address, so the count
    // must not take it for one that it already knows or has dropped.
    spImage = NiSourceTexture::Create(new NiPixelData(2, 2));
    spSquare->AttachProperty(new NiTexturingProperty(spImage));
    spSquare->UpdateProperties();
    DrawInTurn({spSquare});
    EXPECT_EQ(k.pkRecorder->GetResourceBytes(), 2u * 2u * 4u + 4u * 4u * 4u);
    // After the drop, only what is drawn again counts. The other texture is still alive but isn't
    // drawn, so it adds nothing.
    k.pkRecorder->ReleaseAllResources();
    DrawInTurn({spSquare});
    EXPECT_EQ(k.pkRecorder->GetResourceBytes(), 2u * 2u * 4u);
    spSquare = nullptr;
    spImage = nullptr;
}

// A group's stencil switch and colour channels reach every draw; a geometry's own stencil property and then a
// technique pass each say more.
TEST(RecordingRenderer, StencilAndColourWriteOfGroupsPropertiesAndPasses)
{
    using G = NiRenderStateGroup;
    using S = NiRenderState;
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    EXPECT_EQ(0u, r.GetRenderState(G::RS_STENCILENABLE));
    // 15 has the four channel bits set, so red, green, blue and alpha are all written.
    EXPECT_EQ(15u, r.GetRenderState(G::RS_COLORWRITEENABLE));

    NiEffect kEffect;
    std::string kErrors;
    // The technique's single pass turns off the colour channels and sets its own stencil, so its
    // draw can be told apart from the other two whatever the device states are.
    ASSERT_TRUE(kEffect.Parse("program V vertex\nend\nprogram F fragment\nend\n"
                              "technique Technique_Mark\npass vertex=V fragment=F colorwrite=none stencil=on "
                              "stencilfunc=always stencilref=1 stencilpass=replace stencilfaces=back\nend\n",
                              {}, kErrors))
        << kErrors;
    NiShaderLibrary kLibrary;
    // The effect goes into the library as text, so the pass settings have to survive being written
    // out and read again.
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "mark"));
    r.SetShaderLibrary(&kLibrary);

    NiTriShapePtr spPlain = MakeSquare("plain");
    NiTriShapePtr spOwn = MakeSquare("own");
    NiStencilPropertyPtr spStencil = new NiStencilProperty;
    // The stencil is switched off explicitly. The property must win over a group that turns it on,
    // so this square's column stays false in each case.
    spStencil->SetStencilOn(false);
    spStencil->SetStencilReference(4);
    spOwn->AttachProperty(spStencil);
    NiTriShapePtr spMarked = MakeSquare("marked");
    spMarked->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_Mark"));
    for (NiTriShape* p : {spPlain.data(), spOwn.data(), spMarked.data()})
    {
        p->UpdateProperties();
        p->Update(0.0f);
    }
    struct Case
    {
        const char* pcName;
        // The states are applied on top of what the earlier cases left on the device, as pairs of
        // state and value.
        std::vector<std::pair<unsigned int, unsigned int>> kStates;
        // plain, own property, technique pass
        bool abStencil[3];
        unsigned char aucColorWrite[3];
    };
    // The cases depend on their order, because device states last from one to the next. The third
    // sets no stencil state, yet the plain square still draws with stencil on, left over from the
    // second. The value 9 is red, 1, plus alpha, 8, and 0xF0 has none of the four channel bits, so
    // it becomes 0. The marked square shows stencil on and no colour throughout, as its pass
    // decides last.
    const Case akCases[] = {
        {"fresh device", {}, {false, false, true}, {15, 15, 0}},
        {"stencil on, red and alpha only",
         {{G::RS_STENCILENABLE, 1}, {G::RS_COLORWRITEENABLE, S::COLOR_WRITE_RED | S::COLOR_WRITE_ALPHA}},
         {true, false, true},
         {9, 9, 0}},
        {"no channel; the bits past the four dropped",
         {{G::RS_COLORWRITEENABLE, 0xF0}},
         {true, false, true},
         {0, 0, 0}},
        {"the bubble's reset",
         {{G::RS_STENCILENABLE, 0}, {G::RS_COLORWRITEENABLE, 15}},
         {false, false, true},
         {15, 15, 0}},
    };
    for (const Case& c : akCases)
    {
        SCOPED_TRACE(c.pcName);
        NiRenderStateGroupPtr spGroup = new G;
        for (const auto& [uiState, uiValue] : c.kStates)
        {
            spGroup->SetRenderState(uiState, uiValue);
        }
        // The first case applies a group without states, which is accepted and changes nothing.
        ASSERT_TRUE(r.ApplyRenderStateGroup(spGroup));
        r.BeginFrame();
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
        for (NiTriShape* p : {spPlain.data(), spOwn.data(), spMarked.data()})
        {
            r.RenderImmediate(p);
        }
        r.EndFrame();
        r.DisplayFrame();
        auto kDraws = k.pkRecorder->GetDraws();
        ASSERT_EQ(3u, kDraws.size());
        for (int i = 0; i < 3; ++i)
        {
            // The index follows the order of drawing, which is also the order of the columns:
            // plain, own property, technique pass.
            EXPECT_EQ(kDraws[i]->m_kState.m_bStencil, c.abStencil[i]) << i;
            EXPECT_EQ(kDraws[i]->m_kState.m_ucColorWrite, c.aucColorWrite[i]) << i;
        }
        // The reference comes from the square's property and is recorded even though its stencil
        // is off.
        EXPECT_EQ(kDraws[1]->m_kState.m_uiStencilRef, 4u);
        const S& kMark = kDraws[2]->m_kState;
        // The remaining settings of the pass must reach the draw unchanged, whichever group is on
        // the device.
        EXPECT_EQ(kMark.m_ucStencilFunc, NiStencilProperty::TEST_ALWAYS);
        EXPECT_EQ(kMark.m_uiStencilRef, 1u);
        EXPECT_EQ(kMark.m_ucStencilPass, NiStencilProperty::ACTION_REPLACE);
        EXPECT_EQ(kMark.m_ucStencilFaces, S::STENCIL_FACES_BACK);
    }
    EXPECT_EQ(0u, r.GetRenderState(G::RS_STENCILENABLE));
    EXPECT_EQ(15u, r.GetRenderState(G::RS_COLORWRITEENABLE));
    // The library is a local made after the renderer and so is destroyed before it. Clearing the
    // pointer keeps the renderer from holding on to a library that is gone.
    r.SetShaderLibrary(nullptr);
}

// A geometry's drawn state is kept between draws: every edit of one of its properties (of each kind, a texture
// map's too, an assignment over one), a property attached, replaced or detached, a property shared with
// another geometry, the device states and the fill mode: the next draw carries the new state, and a draw after
// nothing changed (or after an edit of a property the geometry does not use) the same one.
TEST(RecordingRenderer, EachDrawCarriesTheStateOfThePropertiesAsTheyAreNow)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    NiNodePtr spRoot = new NiNode;
    NiTriShapePtr spShape = MakeSquare("shape");
    NiTriShapePtr spOther = MakeSquare("other");
    spRoot->AttachChild(spShape);
    spRoot->AttachChild(spOther);
    NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
    NiFogPropertyPtr spFog = new NiFogProperty;
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    NiStencilPropertyPtr spStencil = new NiStencilProperty;
    NiSourceTexturePtr spFirst = NiSourceTexture::Create(new NiPixelData(2, 2));
    NiSourceTexturePtr spSecond = NiSourceTexture::Create(new NiPixelData(4, 4));
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty(spFirst);
    NiVertexColorPropertyPtr spVertexColor = new NiVertexColorProperty;
    NiWireframePropertyPtr spWire = new NiWireframeProperty;
    NiZBufferPropertyPtr spZ = new NiZBufferProperty;
    // The stencil property sits on the parent, shared by both shapes.
    spRoot->AttachProperty(spStencil);
    for (NiProperty* p : {static_cast<NiProperty*>(spAlpha.data()), static_cast<NiProperty*>(spFog.data()),
                          static_cast<NiProperty*>(spMaterial.data()), static_cast<NiProperty*>(spTexturing.data()),
                          static_cast<NiProperty*>(spVertexColor.data()), static_cast<NiProperty*>(spWire.data()),
                          static_cast<NiProperty*>(spZ.data())})
    {
        spShape->AttachProperty(p);
    }
    // Attached to nothing, so its edits must not alter a draw. It serves to fill the edit log with
    // changes that don't concern either shape.
    NiMaterialPropertyPtr spUnused = new NiMaterialProperty;
    // Set by one step and edited by a later one, so it has to outlive both lambdas.
    NiTexturingPropertyPtr spCopy;
    spRoot->UpdateProperties();
    spRoot->Update(0.0f);

    // Draws both shapes and returns the shape's state; each draw must be the state resolved afresh.
    auto Draw = [&]() {
        r.BeginFrame();
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
        r.RenderImmediate(spShape);
        r.RenderImmediate(spOther);
        r.EndFrame();
        r.DisplayFrame();
        auto kDraws = k.pkRecorder->GetDraws();
        EXPECT_EQ(2u, kDraws.size());
        // The fill mode is passed to the resolution separately, because it can force lines on a
        // geometry whose properties ask for none.
        const bool bWire = r.GetFillMode() == NiRenderer::FILL_WIREFRAME;
        // Resolving from scratch gives the reference value. A kept state that missed an edit would
        // differ from it, even in a step where the expected change is only roughly known.
        EXPECT_EQ(kDraws[0]->m_kState, NiRenderState::Resolve(spShape->GetPropertyState(),
                                                               r.GetDeviceRenderStates(), bWire));
        EXPECT_EQ(kDraws[1]->m_kState, NiRenderState::Resolve(spOther->GetPropertyState(),
                                                               r.GetDeviceRenderStates(), bWire));
        // Returned as copies, since the next frame replaces the trace these states are read from.
        return std::make_pair(kDraws[0]->m_kState, kDraws[1]->m_kState);
    };
    struct Step
    {
        const char* pcWhat;
        std::function<void()> kEdit;
        // Whether the shape's state should differ from the one after the step before. The next
        // field asks the same of the other shape.
        bool bShapeChanges;
        bool bOtherChanges;
    };
    // The steps build on each other and can't be reordered freely: an edit counts as a change only
    // against the value left by an earlier step. Setting the material's alpha to 0.5 a second
    // time, for instance, must change nothing only because an earlier step already did so.
    const Step akSteps[] = {
        {"nothing", [] {}, false, false},
        {"alpha blending", [&] { spAlpha->SetAlphaBlending(true); }, true, false},
        {"alpha test reference", [&] { spAlpha->SetTestRef(90); }, true, false},
        {"fog", [&] { spFog->SetFog(true); }, true, false},
        {"fog depth", [&] { spFog->SetDepth(0.25f); }, true, false},
        {"material alpha", [&] { spMaterial->SetAlpha(0.5f); }, true, false},
        {"material diffuse", [&] { spMaterial->SetDiffuseColor(NiColor(0.1f, 0.2f, 0.3f)); }, true, false},
        {"the same material alpha again", [&] { spMaterial->SetAlpha(0.5f); }, false, false},
        {"a material nobody draws", [&] { spUnused->SetAlpha(0.1f); }, false, false},
        {"more edits of a material nobody draws than the edit log holds",
         [&] {
             // Running up to and including EDIT_LOG_SIZE makes one edit more than the log holds.
             // The values alternate between 0.3 and 0.2, so each pass is a real change of value.
             for (uint64_t ui = 0; ui <= NiProperty::EDIT_LOG_SIZE; ++ui)
             {
                 spUnused->SetAlpha(ui % 2 ? 0.2f : 0.3f);
             }
         },
         false, false},
        {"the material edited, then more edits of another than the log holds",
         [&] {
             // This edit is the oldest, so the ones after it push it out of the log. The next draw
             // must still show 0.75, even though the log no longer tells of the change.
             spMaterial->SetAlpha(0.75f);
             for (uint64_t ui = 0; ui <= NiProperty::EDIT_LOG_SIZE; ++ui)
             {
                 spUnused->SetAlpha(ui % 2 ? 0.2f : 0.3f);
             }
         },
         true, false},
        {"shared stencil reference", [&] { spStencil->SetStencilReference(7); }, true, true},
        {"shared stencil draw mode", [&] { spStencil->SetDrawMode(NiStencilProperty::DRAW_BOTH); }, true, true},
        {"base map's texture", [&] { spTexturing->GetMap(NiTexturingProperty::BASE_INDEX)->SetTexture(spSecond); },
         true, false},
        {"base map's clamping",
         [&] { spTexturing->GetMap(NiTexturingProperty::BASE_INDEX)->SetClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T); },
         true, false},
        {"base map's filter",
         [&] { spTexturing->GetMap(NiTexturingProperty::BASE_INDEX)->SetFilterMode(NiTexturingProperty::FILTER_NEAREST); },
         true, false},
        {"a map assigned over the base map",
         [&] { *spTexturing->GetMap(NiTexturingProperty::BASE_INDEX) = NiTexturingProperty::Map(spFirst); }, true,
         false},
        {"a dark map set", [&] { spTexturing->SetMap(NiTexturingProperty::DARK_INDEX,
                                                     std::make_unique<NiTexturingProperty::Map>(spSecond)); },
         true, false},
        {"a shader map set",
         [&] { spTexturing->SetShaderMap(2, std::make_unique<NiTexturingProperty::Map>(spSecond)); }, true, false},
        {"a shader map replaced", [&] {
             // The slot already holds a map from the step before, so this covers replacing a map
             // where that one covered adding it.
             spTexturing->SetShaderMap(2, std::make_unique<NiTexturingProperty::Map>(spFirst));
         }, true, false},
        {"vertex colours ignored",
         [&] { spVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE); }, true, false},
        {"wireframe", [&] { spWire->SetWireframe(true); }, true, false},
        {"depth write", [&] { spZ->SetZBufferWrite(false); }, true, false},
        {"depth function", [&] { spZ->SetTestFunction(NiZBufferProperty::TEST_ALWAYS); }, true, false},
        {"a material assigned over the material",
         [&] {
             // A default material differs from the edited one in alpha and diffuse colour, so
             // assigning it over the attached object must count as an edit of that object.
             NiMaterialProperty kOpaque;
             *spMaterial = kOpaque;
         },
         true, false},
        {"a copy of the texturing property attached, then its base map edited",
         [&] {
             // The clone has maps of its own, so changing its base texture leaves the original
             // property as it was. Attaching it puts it in the place of the original, which
             // explains why the next step's edit of the original changes nothing.
             spCopy = NiDynamicCast<NiTexturingProperty>(spTexturing->Clone());
             spCopy->GetMap(NiTexturingProperty::BASE_INDEX)->SetTexture(spSecond);
             spShape->AttachProperty(spCopy);
             spRoot->UpdateProperties();
         },
         true, false},
        {"the first texturing property edited while not drawn",
         [&] { spTexturing->GetMap(NiTexturingProperty::BASE_INDEX)->SetTexture(nullptr); }, false, false},
        {"the copy's base map edited",
         [&] { spCopy->GetMap(NiTexturingProperty::BASE_INDEX)->SetClampMode(NiTexturingProperty::WRAP_S_CLAMP_T); },
         true, false},
        {"the fog detached", [&] {
             // Detaching alone does not reach the property state that draws use, so
             // UpdateProperties has to follow, as it does after attaching.
             spShape->DetachProperty(spFog);
             spRoot->UpdateProperties();
         }, true, false},
        {"a stencil of its own attached",
         [&] {
             // The shape had the stencil property of its parent until now. One of its own hides
             // that for this shape only, and the other shape keeps the shared one.
             NiStencilPropertyPtr spOwn = new NiStencilProperty;
             spOwn->SetStencilOn(true);
             spShape->AttachProperty(spOwn);
             spRoot->UpdateProperties();
         },
         true, false},
        {"the device states", [&] {
             NiRenderStateGroupPtr spGroup = new NiRenderStateGroup;
             // The shape has a depth property of its own, which wins over the device. The other
             // has none, so only its state changes.
             spGroup->SetRenderState(NiRenderStateGroup::RS_ZWRITEENABLE, 0);
             r.ApplyRenderStateGroup(spGroup);
         }, false, true},
        {"the fill mode", [&] {
             // The shape was drawn as lines because of its property and is now drawn as lines
             // because of the fill mode, so its state stays equal. The other changes from solid to
             // lines.
             spWire->SetWireframe(false);
             r.SetFillMode(NiRenderer::FILL_WIREFRAME);
         }, false, true},
    };
    // The first draw gives the state that the first step is compared with.
    auto kBefore = Draw();
    for (const Step& kStep : akSteps)
    {
        SCOPED_TRACE(kStep.pcWhat);
        kStep.kEdit();
        const auto kAfter = Draw();
        // The comparison is exact in both directions: an edit without effect fails here, and so
        // does a change that the step didn't announce.
        EXPECT_EQ(kStep.bShapeChanges, !(kAfter.first == kBefore.first));
        EXPECT_EQ(kStep.bOtherChanges, !(kAfter.second == kBefore.second));
        // Moves the reference on, so each step is measured against the one just before it.
        kBefore = kAfter;
    }
}

// Equal drawn states are one shared record: geometries whose properties resolve alike share it, an edit of
// one's property gives that one a state of its own and leaves the others' as they were, the edit undone
// shares again, a copy of a property state shares its original's until its own property changes, and the
// records go with the last state that holds them. Edits between two draws of one frame, and geometries last
// drawn at different edits, still find what was edited since their own last draw.
TEST(RecordingRenderer, EqualDrawnStatesAreSharedAndEachEditReachesOnlyItsOwnGeometry)
{
    RecordingRenderer k;
    NiRenderer& r = *k.pkRenderer;
    // The count is shared by the whole process and may not start at zero, so the checks below use
    // only the difference from this value.
    const size_t uiBefore = NiPropertyState::GetSharedRenderStateCount();
    {
        NiNodePtr spRoot = new NiNode;
        std::vector<NiTriShapePtr> kShapes;
        std::vector<NiMaterialPropertyPtr> kMaterials;
        for (int i = 0; i < 4; ++i)
        {
            kShapes.push_back(MakeSquare("shape"));
            // Each shape has its own material object. The four are equal only in value, which
            // shows that sharing goes by the resolved state and not by the property's identity.
            kMaterials.push_back(new NiMaterialProperty);
            kMaterials.back()->SetAlpha(0.5f);
            kShapes.back()->AttachProperty(kMaterials.back());
            spRoot->AttachChild(kShapes.back());
        }
        NiMaterialPropertyPtr spUnused = new NiMaterialProperty;
        spRoot->UpdateProperties();
        spRoot->Update(0.0f);
        // The wireframe argument is fixed to false, because the fill mode is left alone in this
        // test.
        auto Fresh = [&](const NiPropertyState* pkState) {
            return NiRenderState::Resolve(pkState, r.GetDeviceRenderStates(), false);
        };
        auto Check = [&](const NiRecordingBackend::Call* pkDraw) {
            EXPECT_EQ(pkDraw->m_kState, Fresh(pkDraw->m_pkGeometry->GetPropertyState()));
        };
        // Draws the shapes named in one frame, with the edits given between two draws, and checks each draw
        // against a fresh resolution.
        auto Draw = [&](std::initializer_list<size_t> kWhich, size_t uiEditBefore = ~size_t(0),
                        std::function<void()> kEdit = {}) {
            r.BeginFrame();
            r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_NONE);
            // Counts the position in the list, which is not the number of the shape: with {0, 3},
            // position 1 is shape 3.
            size_t uiAt = 0;
            for (size_t ui : kWhich)
            {
                // The edit runs just before the draw at that position. The default is the largest
                // size_t, a position the short lists here do not reach, so the empty function is
                // not called.
                if (uiAt++ == uiEditBefore)
                {
                    kEdit();
                }
                r.RenderImmediate(kShapes[ui]);
            }
            r.EndFrame();
            r.DisplayFrame();
            const auto kDraws = k.pkRecorder->GetDraws();
            EXPECT_EQ(kDraws.size(), kWhich.size());
            for (const NiRecordingBackend::Call* pk : kDraws)
            {
                Check(pk);
            }
            // The pointers lead into the recorder's trace, so what they show has to be read before
            // the next frame begins.
            return kDraws;
        };
        auto Alpha = [](const NiRecordingBackend::Call* pk) { return pk->m_kState.m_kMaterialColor.a; };

        Draw({0, 1, 2, 3});
        // Four shapes with equal states add a single record.
        EXPECT_EQ(NiPropertyState::GetSharedRenderStateCount(), uiBefore + 1);
        kMaterials[1]->SetAlpha(0.25f);
        auto kDraws = Draw({0, 1, 2, 3});
        EXPECT_EQ(Alpha(kDraws[1]), 0.25f);
        EXPECT_EQ(Alpha(kDraws[0]), 0.5f);
        EXPECT_EQ(Alpha(kDraws[2]), 0.5f);
        // The edited shape now has a record of its own, while the other three still share the
        // first.
        EXPECT_EQ(NiPropertyState::GetSharedRenderStateCount(), uiBefore + 2);
        kMaterials[1]->SetAlpha(0.5f);
        kDraws = Draw({0, 1, 2, 3});
        EXPECT_EQ(Alpha(kDraws[1]), 0.5f);
        // With the edit undone the shape goes back to the common record, and the one it had alone
        // is dropped with its last holder.
        EXPECT_EQ(NiPropertyState::GetSharedRenderStateCount(), uiBefore + 1);

        // A copy shares the original's record, and follows an edit of the property both hold.
        NiPropertyStatePtr spCopy = new NiPropertyState(*kShapes[2]->GetPropertyState());
        // The addresses are compared, not the values: both must return the very same record.
        EXPECT_EQ(&spCopy->GetRenderState(r.GetDeviceRenderStates(), false),
                  &kShapes[2]->GetPropertyState()->GetRenderState(r.GetDeviceRenderStates(), false));
        // The copy holds the same material object as shape 2, so both must follow this edit,
        // although the copy isn't drawn and is only asked for its state.
        kMaterials[2]->SetAlpha(0.75f);
        EXPECT_EQ(spCopy->GetRenderState(r.GetDeviceRenderStates(), false), Fresh(spCopy));
        EXPECT_EQ(spCopy->GetRenderState(r.GetDeviceRenderStates(), false).m_kMaterialColor.a, 0.75f);
        // Shape 2 is drawn first here, so the first entry is the edited one and the second is
        // shape 0, still at 0.5.
        kDraws = Draw({2, 0});
        EXPECT_EQ(Alpha(kDraws[0]), 0.75f);
        EXPECT_EQ(Alpha(kDraws[1]), 0.5f);

        // An edit between two draws of one frame, after an edit of a property nobody draws.
        spUnused->SetAlpha(0.1f);
        // Shape 0 is drawn before the edit and shape 3 after it, so the edit must be found in the
        // middle of a frame, although an edit of the unused material came before it.
        kDraws = Draw({0, 3}, 1, [&] { kMaterials[3]->SetAlpha(0.125f); });
        EXPECT_EQ(Alpha(kDraws[1]), 0.125f);
        spUnused->SetAlpha(0.15f);
        // The same pattern in the other direction, back to 0.5, after another edit that concerns
        // nobody drawn.
        kDraws = Draw({0, 3}, 1, [&] { kMaterials[3]->SetAlpha(0.5f); });
        EXPECT_EQ(Alpha(kDraws[1]), 0.5f);

        // Shape 0 edited and left out of a frame, then drawn after a shape last drawn later.
        kMaterials[0]->SetAlpha(0.625f);
        // Brings shapes 1, 2 and 3 up to date while shape 0 keeps its state from before its edit,
        // so the shapes now differ in how far back their last draw lies.
        Draw({1, 2, 3});
        spUnused->SetAlpha(0.2f);
        // Shape 1 comes first and is already past the edit of shape 0. Shape 0 must look back to
        // its own last draw and not to that of the shape before it, and so still find 0.625.
        kDraws = Draw({1, 0, 2, 3});
        EXPECT_EQ(Alpha(kDraws[1]), 0.625f);
        // Entry 2 is shape 2, which keeps the 0.75 set earlier.
        EXPECT_EQ(Alpha(kDraws[2]), 0.75f);
    }
    // The shapes, the materials and the copy went with the scope above, so their records must be
    // gone as well, even though the renderer is still alive.
    EXPECT_EQ(NiPropertyState::GetSharedRenderStateCount(), uiBefore);
}
