/*
 * Exercises the grey bubble and its ghost twice over: against a recording backend, where each
 * draw's technique and stencil state is compared with a table, and on an offscreen GL renderer,
 * where the blended colours are read back. The bubble kind keeps state between calls: a call for
 * pass 128 that has a root to draw renders one half, back faces or front faces, and flips
 * frontFacePhase. The halves therefore have to be drawn in pairs, back first, because the front
 * half builds on the stencil values the back half left. A test that stops after an odd number of
 * halves leaves the next call starting in the front half.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/GrayBubbleGhostShader.h"
#include "kynrender/GrayBubbleShader.h"

#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiStencilProperty.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using GrayBubble = ShaderFixture;

namespace
{
constexpr int32_t kBubble = ShaderManager::kGrayBubbleKind;
constexpr int32_t kGhost = 79;

// A closed box of half-size h around (x, 0, 0), its faces wound counter-clockwise seen from outside.
NiTriShapePtr MakeBox(float x, float h)
{
    // The axes are in cyclic order, so axes[i + 1] x axes[i + 2] = axes[i] with indices taken
    // modulo 3. For x that is y x z = x, and swapping the two factors gives -x, which is why u and
    // v trade places for the negative faces below.
    const NiPoint3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<NiPoint3> verts, normals;
    std::vector<unsigned short> tris;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float sign : {1.0f, -1.0f})
        {
            const NiPoint3 n = axes[axis] * sign;
            // u x v = n, so the corners -u-v, u-v, u+v, -u+v run counter-clockwise around n.
            const NiPoint3 u = sign > 0 ? axes[(axis + 1) % 3] : axes[(axis + 2) % 3];
            const NiPoint3 v = sign > 0 ? axes[(axis + 2) % 3] : axes[(axis + 1) % 3];
            // Taken before the four corners are pushed, so it is the index of this face's first
            // corner. Faces share no vertices, because each corner carries its own face's normal:
            // 6 faces give 24 vertices and 12 triangles.
            const auto first = static_cast<unsigned short>(verts.size());
            // Only the first element names std::pair: the element type of the list is deduced from
            // it, and the bare braces after it convert to that type.
            for (const auto& [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            {
                // With x = 5 and h = 1, the corner -u-v of the +x face is (5, 0, 0) + (1, -1, -1)
                // = (6, -1, -1).
                verts.push_back(NiPoint3(x, 0, 0) + (n + u * su + v * sv) * h);
                normals.push_back(n);
            }
            // Both triangles start at corner 0 and go round in the order of the corners, so they
            // keep the face's counter-clockwise winding. The bubble's stencil passes tell front
            // from back by that winding.
            for (unsigned short i : {0, 1, 2, 0, 2, 3})
                tris.push_back(static_cast<unsigned short>(first + i));
        }
    }
    NiTriShapePtr box = new NiTriShape(
        new NiTriShapeData(static_cast<unsigned short>(verts.size()), verts.data(), normals.data(), nullptr,
                           nullptr, 0, static_cast<unsigned short>(tris.size() / 3), tris.data()));
    box->SetName("bubble");
    return box;
}

std::string TechniqueOf(const NiRecordingBackend::Call& call)
{
    // A std::string must not be built from a null pointer, so a call without a technique gives an
    // empty string. Returning a string also makes the tests compare the text and not the pointer.
    return call.m_pcTechnique ? call.m_pcTechnique : "";
}

GrayBubbleShader& Bubble(ShaderManager& manager)
{
    // The cast is to a reference, so a kind of another class throws std::bad_cast and fails the
    // test there. GetKind must not return null, as its result is dereferenced first.
    return dynamic_cast<GrayBubbleShader&>(*manager.GetKind(kBubble));
}
} // namespace

TEST_F(GrayBubble, DefaultsMaterialsStateGroupAndScreenQuad)
{
    GrayBubbleShader& bubble = Bubble(*manager);
    EXPECT_EQ(bubble.kindIndex, kBubble);
    // 0x80000080 does not fit a positive int32_t, so the cast compares the bit pattern. Its low
    // set bit, 0x80, is the pass 128 that the other tests draw with.
    EXPECT_EQ(bubble.supportedPasses, static_cast<int32_t>(0x80000080u));
    EXPECT_EQ(bubble.enabledPasses, static_cast<int32_t>(0x80000080u));
    const std::pair<const NiMaterialPtr*, const char*> named[] = {
        {&bubble.stencilClearMaterial, "Technique_GrayBubble_FullscreenStencilClear"},
        {&bubble.backFaceStencilMaterial, "Technique_GrayBubble_ObjectBackFacesStencil"},
        {&bubble.backFaceGrayOutMaterial, "Technique_GrayBubble_BackFacesGrayOut"},
        {&bubble.frontFaceStencilMaterial, "Technique_GrayBubble_ObjectFrontFacesStencil"},
        {&bubble.frontFaceGrayOutMaterial, "Technique_GrayBubble_FrontFacesGrayOut"},
    };
    for (const auto& [material, name] : named)
    {
        // Fatal on purpose: the next line dereferences the material.
        ASSERT_NE(*material, nullptr) << name;
        EXPECT_EQ((*material)->GetName(), name);
        EXPECT_NE(manager->GetLibrary().GetTechnique(name), nullptr) << name;
    }
    // Entry 0 is the material a geometry gets when its root is added, as the next test sees on the
    // near square.
    EXPECT_EQ(bubble.materials[0], bubble.backFaceStencilMaterial);
    EXPECT_NE(manager->GetLibrary().GetTechnique("Technique_GrayBubble_Ghost"), nullptr);

    using G = NiRenderStateGroup;
    ASSERT_NE(bubble.stateResetGroup, nullptr);
    const std::vector<std::pair<unsigned int, unsigned int>> states = {
        {G::RS_ALPHATESTENABLE, 0},   {G::RS_ALPHABLENDENABLE, 0}, {G::RS_STENCILENABLE, 0},
        {G::RS_COLORWRITEENABLE, 15}, {G::RS_ZENABLE, 1},          {G::RS_ZWRITEENABLE, 1},
        {G::RS_FOGENABLE, 0}};
    // Vectors are compared element by element, so the order in which the group's states were set
    // counts as well as their values.
    EXPECT_EQ(bubble.stateResetGroup->GetStates(), states);
    ASSERT_NE(bubble.screenQuad, nullptr);
    EXPECT_EQ(bubble.screenQuad->GetVertexCount(), 4u);
    EXPECT_EQ(bubble.screenQuad->GetTriangleCount(), 2u);
    // The same quad is also drawn with both grey-out techniques, as the draw tables of the next
    // test show; the clear material is the one it starts with.
    EXPECT_EQ(bubble.screenQuad->GetActiveMaterial(), bubble.stencilClearMaterial);
    EXPECT_FALSE(bubble.frontFacePhase);

    // A reload makes the materials and the quad again and keeps the group.
    const NiRenderStateGroup* group = bubble.stateResetGroup;
    const NiScreenElements* quad = bubble.screenQuad;
    manager->ReloadShaders();
    EXPECT_EQ(bubble.stateResetGroup, group);
    EXPECT_NE(bubble.screenQuad, quad);
    EXPECT_EQ(bubble.materials[0], bubble.backFaceStencilMaterial);
}

// The draws of each call: the back-face half (clear, mark, grey-out), then the front-face half (mark,
// grey-out), and again; every pass with the stencil state its technique sets.
TEST_F(GrayBubble, HalvesAlternateWithTheirStencilPasses)
{
    NiCameraPtr camera = MakeCamera();
    GrayBubbleShader& bubble = Bubble(*manager);
    DrawKind(kBubble, {1}, {128}, camera);
    EXPECT_TRUE(recorder->GetDraws().empty());
    EXPECT_FALSE(bubble.frontFacePhase) << "no root: no flip";

    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("near", 5));
    NiNodePtr inner = new NiNode;
    inner->AttachChild(MakeSquare("far", 6));
    root->AttachChild(inner);
    Refresh(root);
    ASSERT_TRUE(Add(root, kBubble, 1));
    // The near square was attached first, so it is child 0; the root keeps it alive for as long as
    // this raw pointer is used.
    const auto* nearSquare = static_cast<NiGeometry*>(root->GetAt(0));
    EXPECT_EQ(nearSquare->GetActiveMaterial(), bubble.backFaceStencilMaterial);

    // The frame's own passes draw nothing of the bubble.
    DrawKind(kBubble, {1}, {1, 2, 16}, camera);
    EXPECT_TRUE(recorder->GetDraws().empty());

    // One expected draw. quad tells whether the geometry is the bubble's screen quad or a square
    // of the root; the remaining fields are compared with the render state recorded for the draw.
    struct Draw
    {
        const char* technique;
        bool quad;
        unsigned char colorWrite, drawMode, func;
        unsigned int ref;
        unsigned char pass;
    };
    using P = NiStencilProperty;
    // Replacing with reference 0 under a test that always passes sets the stencil to 0 over the
    // whole screen, whatever an earlier frame left there.
    const Draw clear{"Technique_GrayBubble_FullscreenStencilClear",
                     true,
                     0,
                     P::DRAW_BOTH,
                     P::TEST_ALWAYS,
                     0,
                     P::ACTION_REPLACE};
    // DRAW_CW keeps the faces that appear clockwise, which are the back faces of a shape wound
    // counter-clockwise. Where they pass, the stencil becomes 1, and the grey-out after them
    // colours just the pixels equal to 1.
    const Draw backMark{"Technique_GrayBubble_ObjectBackFacesStencil",
                        false,
                        0,
                        P::DRAW_CW,
                        P::TEST_ALWAYS,
                        1,
                        P::ACTION_REPLACE};
    const Draw backGray{
        "Technique_GrayBubble_BackFacesGrayOut", true, 15, P::DRAW_BOTH, P::TEST_EQUAL, 1, P::ACTION_KEEP};
    // The front half has no clear, since it counts on from the back half's result. A pixel already
    // greyed goes from 1 to 2 and fails the grey-out's test for 1; a pixel at 0 becomes 1 and is
    // greyed now. No pixel of a simple closed shape is thus greyed twice.
    const Draw frontMark{"Technique_GrayBubble_ObjectFrontFacesStencil",
                         false,
                         0,
                         P::DRAW_CCW,
                         P::TEST_ALWAYS,
                         0,
                         P::ACTION_INCREMENT};
    const Draw frontGray{
        "Technique_GrayBubble_FrontFacesGrayOut", true, 15, P::DRAW_BOTH, P::TEST_EQUAL, 1, P::ACTION_KEEP};
    const std::vector<Draw> backHalf = {clear, backMark, backMark, backGray};
    const std::vector<Draw> frontHalf = {frontMark, frontMark, frontGray};
    using G = NiRenderStateGroup;
    for (const std::vector<Draw>* expected : {&backHalf, &frontHalf, &backHalf, &frontHalf})
    {
        // The halves are told apart by address, so the list above must point at the two vectors
        // themselves and not at copies.
        const bool front = expected == &frontHalf;
        SCOPED_TRACE(front ? "front half" : "back half");
        EXPECT_EQ(bubble.frontFacePhase, front);
        // What the front half's reset undoes.
        NiRenderStateGroupPtr dirty = new G;
        dirty->SetRenderState(G::RS_STENCILENABLE, 1);
        dirty->SetRenderState(G::RS_COLORWRITEENABLE, 0);
        renderer->ApplyRenderStateGroup(dirty);
        // Cleared after the dirty states are applied, so the trace holds this one call and the
        // draw and camera counts below are exact.
        recorder->ClearTrace();
        DrawKind(kBubble, {1}, {128}, camera);
        auto draws = recorder->GetDraws();
        ASSERT_EQ(draws.size(), expected->size());
        for (size_t i = 0; i < draws.size(); ++i)
        {
            const Draw& want = (*expected)[i];
            const NiRenderState& state = draws[i]->m_kState;
            SCOPED_TRACE(i);
            EXPECT_EQ(TechniqueOf(*draws[i]), want.technique);
            EXPECT_EQ(draws[i]->m_pkGeometry == bubble.screenQuad, want.quad);
            EXPECT_TRUE(state.m_bStencil);
            EXPECT_EQ(state.m_ucColorWrite, want.colorWrite);
            EXPECT_EQ(state.m_ucDrawMode, want.drawMode);
            EXPECT_EQ(state.m_ucStencilFunc, want.func);
            EXPECT_EQ(state.m_uiStencilRef, want.ref);
            EXPECT_EQ(state.m_ucStencilPass, want.pass);
            // Depth stays as the scene left it, so the front half tests its faces against the same
            // depths as the back half did.
            EXPECT_FALSE(state.m_bZWrite);
        }
        // Both squares of the root, the one below the inner node too, in the root's order.
        EXPECT_EQ(draws[front ? 0 : 1]->m_pkGeometry, nearSquare);
        ASSERT_EQ(bubble.visibleRoots.size(), 1u);
        EXPECT_EQ(bubble.visibleRoots[0].root, root);
        EXPECT_EQ(bubble.visibleRoots[0].geometryCount, 2u);
        // Two squares of four vertices each.
        EXPECT_EQ(bubble.visibleRoots[0].vertexCount, 8u);
        // Each quad is drawn in screen space and the camera is given back after it.
        std::vector<const NiCamera*> cameras;
        for (const NiRecordingBackend::Call& call : recorder->GetTrace())
            if (call.m_eKind == NiRecordingBackend::CALL_SET_CAMERA)
                cameras.push_back(call.m_pkCamera);
        ASSERT_FALSE(cameras.empty());
        EXPECT_EQ(cameras.back(), camera);
        // A null camera stands for screen space. The back half sets it twice, for the clear and
        // the grey-out, and the front half once, for its grey-out.
        EXPECT_EQ(std::count(cameras.begin(), cameras.end(), nullptr), front ? 1 : 2);
        // Only the front half ends by applying the reset group. After the back half the renderer
        // still reports the dirty values set above, 1 and 0.
        EXPECT_EQ(renderer->GetRenderState(G::RS_STENCILENABLE), front ? 0u : 1u);
        EXPECT_EQ(renderer->GetRenderState(G::RS_COLORWRITEENABLE), front ? 15u : 0u);
    }

    // A disabled kind draws nothing and keeps its phase.
    bubble.enabled = false;
    recorder->ClearTrace();
    DrawKind(kBubble, {1}, {128}, camera);
    EXPECT_TRUE(recorder->GetDraws().empty());
    // Four halves ended with the phase at false, and a drawn half would have turned it to true, so
    // false shows that the call was skipped.
    EXPECT_FALSE(bubble.frontFacePhase);
}

TEST_F(GrayBubble, TheGhostDrawsEveryRootWithItsOwnMaterials)
{
    NiCameraPtr camera = MakeCamera();
    ASSERT_NE(dynamic_cast<GrayBubbleGhostShader*>(manager->GetKind(kGhost)), nullptr);
    DrawKind(kGhost, {1}, {128}, camera);
    EXPECT_TRUE(recorder->GetDraws().empty());

    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("ghost", 5));
    NiTriShapePtr own = MakeSquare("own", 6);
    root->AttachChild(own);
    Refresh(root);
    ASSERT_TRUE(Add(root, kGhost, 1));
    // Set after Add, which gives the geometries their ghost material, as the untouched first
    // square shows. The ghost must then draw with whatever material is active on each geometry.
    own->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_Skydome"));
    recorder->ClearTrace();
    DrawKind(kGhost, {1}, {128}, camera);
    auto draws = recorder->GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(TechniqueOf(*draws[0]), "Technique_GrayBubble_Ghost");
    EXPECT_EQ(TechniqueOf(*draws[1]), "Technique_Skydome");
    EXPECT_TRUE(draws[0]->m_kState.m_bStencil);
    EXPECT_EQ(draws[0]->m_kState.m_ucStencilPass, NiStencilProperty::ACTION_REPLACE);
    ASSERT_EQ(manager->GetKind(kGhost)->visibleRoots.size(), 1u);
    EXPECT_EQ(manager->GetKind(kGhost)->visibleRoots[0].geometryCount, 2u);
}

namespace
{
// The bubble on a GL renderer over a hidden window: a red wall at some depth behind, inside or in front of a
// box-shaped bubble, both halves drawn, the colour read back.
class GrayBubbleUnderGL : public ::testing::Test
{
protected:
    static constexpr unsigned int kWidth = 32;
    static constexpr unsigned int kHeight = 16;

    void SetUp() override
    {
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(kWidth, kHeight);
        // A fatal failure in SetUp skips the test body but still runs TearDown, which copes
        // because resetting an empty unique_ptr does nothing.
        ASSERT_NE(backend, nullptr) << "no OpenGL 3.3 context";
        renderer = NiRenderer::Create(std::move(backend));
        manager = std::make_unique<ShaderManager>(&culler, &visible, BuildLibrarySettings());
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the manager was made while the renderer existed
        // and goes before it. The folder is removed last, when no manager is left to use it.
        manager.reset();
        renderer.reset();
        std::filesystem::remove_all(BuildLibrarySettings().precompiledFolder);
    }

    RenderNeighbours neighbours;
    std::unique_ptr<NiRenderer> renderer;
    NiVisibleArray visible{64};
    // The culler is given the address of visible, so visible has to be declared before it.
    KVCuller culler{&visible};
    std::unique_ptr<ShaderManager> manager;
};
} // namespace

TEST_F(GrayBubbleUnderGL, GreysWhatLiesBehindAndInsideTheBubble)
{
    // The bubble spans x 4 to 6 and covers the middle of the view; the corner sees past it.
    NiNodePtr bubbleRoot = new NiNode;
    bubbleRoot->AttachChild(MakeBox(5.0f, 1.0f));
    bubbleRoot->UpdateProperties();
    bubbleRoot->Update(0.0f);
    ShaderAddObjectRequest request;
    request.kind = kBubble;
    request.shadedRoot = bubbleRoot;
    request.environmentId = 1;
    ASSERT_TRUE(manager->AddObject(&request));
    NiCameraPtr camera = ShaderFixture::MakeCamera();

    using RGB = std::array<int, 3>;
    const RGB red{255, 0, 0};
    // Grey at three quarters over red: 0.75 x 0.5 + 0.25 x (1, 0, 0).
    const RGB grey{159, 96, 96};
    struct Case
    {
        float wallX;
        RGB centre;
    };
    // At 2 the wall hides both sets of faces, the stencil stays 0 and the centre stays red. At 5
    // it hides the back faces at 6 but not the front faces at 4: 0 becomes 1, and the front half
    // greys. At 10 both sets show: the back half greys at 1, then 1 becomes 2 and the front half
    // leaves the pixel alone. Greyed twice, red would come out near 135, not 159.
    const Case cases[] = {{2.0f, red}, {5.0f, grey}, {10.0f, grey}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wallX);
        NiTriShapePtr wall = ShaderFixture::MakeSquare("wall", c.wallX);
        // The scale is proportional to the distance, 8, 20 and 40 for the three cases, so seen
        // from x = 0 the wall fills the same part of the view each time.
        wall->SetScale(4.0f * c.wallX);
        NiMaterialPropertyPtr colour = new NiMaterialProperty;
        colour->SetDiffuseColor(NiColor(1, 0, 0));
        wall->AttachProperty(colour);
        wall->UpdateProperties();
        wall->Update(0.0f);
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        renderer->SetCameraData(camera);
        // The wall goes first, because the bubble's faces are tested against its depth and the
        // grey is blended over its colour.
        renderer->RenderImmediate(wall);
        // Both halves, as the two bubble entries of the render order draw them.
        manager->RenderKind(kBubble, 128, camera);
        // The second call draws the front half and brings the phase back, so the next case starts
        // with the back half again.
        manager->RenderKind(kBubble, 128, camera);
        renderer->EndFrame();
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
        renderer->DisplayFrame();
        auto At = [&](unsigned int x, unsigned int y)
        {
            // Rows of kWidth pixels, four bytes each: the centre (16, 8) starts at byte (8 x 32 +
            // 16) x 4 = 1088.
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            return RGB{p[0], p[1], p[2]};
        };
        for (int i = 0; i < 3; ++i)
        {
            // The exact values are 159.375 and 95.625, so the tolerance of 2 takes up rounding
            // while a second greying would still fail.
            EXPECT_NEAR(At(kWidth / 2, kHeight / 2)[i], c.centre[i], 2) << "centre, channel " << i;
            EXPECT_NEAR(At(1, 1)[i], red[i], 2) << "corner, channel " << i;
        }
    }
    // Three cases of two halves make six flips, an even number.
    EXPECT_FALSE(Bubble(*manager).frontFacePhase);
}
