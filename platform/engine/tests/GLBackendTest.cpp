/*
 * Draws small scenes through NiRenderer on an OpenGL backend without a visible window and checks
 * the pixels, stencil values and byte counts that come back. The fixture gives every test a new
 * backend and renderer, and the helpers make squares, a camera and whole frames. A frame is
 * opened, a target is begun with a clear, the camera is set, geometry is drawn and the frame is
 * ended before pixels are read. Screen frames are read before DisplayFrame, or after it through
 * the front buffer, and off-screen groups after EndOffScreenFrame. Row 0 of a read-back is the top
 * of the picture.
 */
#include "EffectTestSources.h"
#include "TestShapes.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiParticles.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiString2D.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using TestShapes::MakeSquare;

namespace
{
using RGB = std::array<int, 3>;
// Width and height differ, so swapped axes or a wrong row stride show up as a wrong pixel. The
// view spans -1 to 1 both ways at x = 1, so one unit there is 16 pixels across but 8 rows down.
constexpr unsigned int WIDTH = 32;
constexpr unsigned int HEIGHT = 16;

// A square of the material colour at x = fX facing the camera, drawn with the technique when one is named.
NiTriShapePtr MakeColouredSquare(float fSize, float fX, const NiColor& kColor,
                                 const char* pcTechnique = nullptr)
{
    NiTriShapePtr sp = MakeSquare("square", fSize);
    sp->SetTranslate(fX, 0, 0);
    NiMaterialPropertyPtr spMat = new NiMaterialProperty;
    spMat->SetDiffuseColor(kColor);
    sp->AttachProperty(spMat);
    if (pcTechnique)
    {
        sp->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(pcTechnique));
    }
    // Both updates come last, so that they take in the properties and the translation set above. A
    // caller that moves the square afterwards must call Update again.
    sp->UpdateProperties();
    sp->Update(0.0f);
    return sp;
}

// A GL renderer on a hidden window; the tests need Mesa (or a real driver) and fail without one.
class GLBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::unique_ptr<NiGLBackend> pkBackend = NiGLBackend::CreateOffscreen(WIDTH, HEIGHT);
        // A fatal failure in SetUp keeps the test body from running, so the tests use both members
        // without checking them.
        ASSERT_NE(pkBackend, nullptr) << "no OpenGL 3.3 context";
        // The plain pointer is taken before the move empties pkBackend. The renderer owns the
        // backend from then on, so m_pkGL is valid for as long as m_pkRenderer holds it.
        m_pkGL = pkBackend.get();
        m_pkRenderer = NiRenderer::Create(std::move(pkBackend));
    }

    // Rows follow each other without padding, four bytes a pixel: in a picture 32 wide, pixel (2,
    // 2) starts at byte (2 * 32 + 2) * 4 = 264. Alpha is dropped, and x and y must lie inside the
    // picture.
    RGB PixelAt(const std::vector<uint8_t>& k, unsigned int uiWidth, unsigned int x, unsigned int y) const
    {
        const uint8_t* p = &k[(static_cast<size_t>(y) * uiWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Camera at the origin looking down +x; a side-2 square at x = 1 fills the whole view.
    NiCameraPtr MakeCamera() const { return TestShapes::MakeCamera(0.5f, 10.0f); }

    // One frame: the group applied, then the geometry drawn in order; the colour at the centre.
    RGB DrawCentre(const NiRenderStateGroup* pkGroup, std::initializer_list<NiGeometry*> kGeometry)
    {
        NiRenderer& r = *m_pkRenderer;
        NiCameraPtr spCamera = MakeCamera();
        std::vector<uint8_t> kPixels;
        if (!r.BeginFrame())
        {
            // No pixel has a channel of -1, while black is a colour that some tests expect.
            return {-1, -1, -1};
        }
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        // The group is applied after the clear, so it decides how the geometry is drawn and not
        // how the target is cleared.
        r.ApplyRenderStateGroup(pkGroup);
        for (NiGeometry* p : kGeometry)
        {
            r.RenderImmediate(p);
        }
        r.EndFrame();
        // The pixels are read before the present, because GL leaves the back buffer's content
        // undefined after a swap.
        r.ReadPixels(nullptr, kPixels);
        r.DisplayFrame();
        return PixelAt(kPixels, WIDTH, WIDTH / 2, HEIGHT / 2);
    }

    // One frame of a side-2 square filling the view, showing the texture texel by texel; the frame's pixels.
    std::vector<uint8_t> DrawTexturedSquare(NiTexture* pkTexture)
    {
        NiRenderer& r = *m_pkRenderer;
        NiTriShapePtr spSquare = MakeSquare("square", 2.0f);
        spSquare->SetTranslate(1, 0, 0);
        NiTexturingPropertyPtr spTexturing = new NiTexturingProperty(pkTexture);
        // Nearest filtering keeps hard edges between texels, so exact colours can be compared; a
        // linear filter would mix neighbours.
        spTexturing->GetMap(NiTexturingProperty::BASE_INDEX)
            ->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
        spSquare->AttachProperty(spTexturing);
        spSquare->UpdateProperties();
        spSquare->Update(0.0f);
        NiCameraPtr spCamera = MakeCamera();
        std::vector<uint8_t> kPixels;
        if (!r.BeginFrame())
        {
            // An empty vector tells the caller that the frame could not begin, so callers check
            // the size before they index into it.
            return kPixels;
        }
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        r.RenderImmediate(spSquare);
        r.EndFrame();
        r.ReadPixels(nullptr, kPixels);
        r.DisplayFrame();
        return kPixels;
    }

    NiGLBackend* m_pkGL = nullptr;
    std::unique_ptr<NiRenderer> m_pkRenderer;
};
} // namespace

TEST_F(GLBackendTest, FrameIsClearedAndPresented)
{
    NiRenderer& r = *m_pkRenderer;
    EXPECT_STRNE(m_pkGL->GetDeviceName(), "");
    r.SetBackgroundColor(NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(r.BeginFrame());
    ASSERT_TRUE(r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    // The background colour is taken when a clear runs, so this leaves the green already laid down
    // and colours the partial clear below.
    r.SetBackgroundColor(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
    // The order is left, right, top, bottom, in fractions of the target with y running upwards.
    // This is the left half at full height, columns 0 to 15.
    NiRect<float> kLeft(0.0f, 0.5f, 1.0f, 0.0f);
    ASSERT_TRUE(r.ClearBuffer(&kLeft, NiRenderer::CLEAR_BACKBUFFER));
    ASSERT_TRUE(r.EndFrame());
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
    ASSERT_EQ(kPixels.size(), WIDTH * HEIGHT * 4);
    EXPECT_EQ(PixelAt(kPixels, WIDTH, 2, 2), (RGB{255, 0, 0}));
    EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH - 2, HEIGHT - 2), (RGB{0, 255, 0}));
    EXPECT_TRUE(r.DisplayFrame());
    // After the present the screen shows the frame.
    std::vector<uint8_t> kShown;
    ASSERT_TRUE(r.ReadFrontBuffer(kShown));
    EXPECT_EQ(PixelAt(kShown, WIDTH, 2, 2), (RGB{255, 0, 0}));
    EXPECT_EQ(PixelAt(kShown, WIDTH, WIDTH - 2, HEIGHT - 2), (RGB{0, 255, 0}));
}

// A hidden window's present waits for nothing: without fences, frame after frame would queue up behind the
// drawing, to be waited for all at once by the first upload or read that needs them.
TEST_F(GLBackendTest, PresentedFramesGetNoMoreThanTwoAheadOfTheDrawing)
{
    NiRenderer& r = *m_pkRenderer;
    NiTriShapePtr spSquare = MakeSquare("square", 2.0f);
    spSquare->SetTranslate(1, 0, 0);
    spSquare->UpdateProperties();
    spSquare->Update(0.0f);
    NiCameraPtr spCamera = MakeCamera();
    // Six frames go well past the limit of two; without a wait, three could be unfinished from the
    // third frame on.
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(r.BeginFrame());
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        r.RenderImmediate(spSquare);
        r.EndFrame();
        ASSERT_TRUE(r.DisplayFrame());
        // The lower bound shows that the frame just presented is counted, so the upper one can't
        // pass merely because nothing is tracked.
        EXPECT_GE(m_pkGL->GetFramesInFlight(), 1u) << "frame " << i;
        EXPECT_LE(m_pkGL->GetFramesInFlight(), 2u) << "frame " << i;
    }
}

TEST_F(GLBackendTest, RenderedTextureReadsBackItsClearColour)
{
    NiRenderer& r = *m_pkRenderer;
    // Both colour formats read back as 8-bit RGBA.
    for (NiRenderedTexture::PixelFormat eFormat :
         {NiRenderedTexture::FORMAT_RGBA8, NiRenderedTexture::FORMAT_RGBA16F})
    {
        NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(8, 8, &r, eFormat);
        NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);
        // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, and three different values also reveal
        // swapped channels. The tolerance of 1 below leaves room for rounding in the half-float
        // format.
        r.SetBackgroundColor(NiColorA(0.2f, 0.4f, 0.6f, 1.0f));
        ASSERT_TRUE(r.BeginOffScreenFrame());
        ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL));
        r.EndUsingRenderTargetGroup();
        r.EndOffScreenFrame();
        std::vector<uint8_t> kPixels;
        ASSERT_TRUE(r.ReadPixels(spGroup, kPixels));
        ASSERT_EQ(kPixels.size(), 8u * 8u * 4u);
        for (unsigned int i = 0; i < 64; ++i)
        {
            RGB k = PixelAt(kPixels, 8, i % 8, i / 8);
            ASSERT_NEAR(k[0], 51, 1) << i;
            ASSERT_NEAR(k[1], 102, 1) << i;
            ASSERT_NEAR(k[2], 153, 1) << i;
        }
    }
}

// A rendered texture holds its picture the way up a loaded texture does: read back, and drawn on a square
// whose top left has (0, 0), the picture's top is at the top.
TEST_F(GLBackendTest, RenderedTextureKeepsItsPictureTheRightWayUp)
{
    NiRenderer& r = *m_pkRenderer;
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(WIDTH, HEIGHT, &r);
    NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);
    ASSERT_NE(spGroup, nullptr);
    // Red, the bottom half cleared green, a blue square (culled as on screen) in the top half's middle and a
    // white screen rectangle in the top left corner.
    NiTriShapePtr spBlue = MakeColouredSquare(1.0f, 1.0f, NiColor(0.0f, 0.0f, 1.0f));
    // The side-1 square now spans y from 0 to 1 and z from -0.5 to 0.5, which is rows 0 to 7 and
    // columns 8 to 23. The helper has already updated it at its old place, so the move needs a new
    // Update.
    spBlue->SetTranslate(1.0f, 0.5f, 0.0f);
    spBlue->Update(0.0f);
    NiScreenElementsPtr spCorner = new NiScreenElements(new NiScreenElementsData(false, true, 0));
    int iRect = spCorner->Insert(4);
    // Screen rectangles are measured from the top left, unlike the clear rectangle below, whose y
    // runs upwards. This one covers columns 0 to 7 and rows 0 to 3.
    ASSERT_TRUE(spCorner->SetRectangle(iRect, 0.0f, 0.0f, 0.25f, 0.25f));
    ASSERT_TRUE(spCorner->SetColors(iRect, NiColorA(1.0f, 1.0f, 1.0f, 1.0f)));
    spCorner->UpdateProperties();
    spCorner->Update(0.0f);
    NiCameraPtr spCamera = MakeCamera();

    r.SetBackgroundColor(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(r.BeginOffScreenFrame());
    ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL));
    r.SetBackgroundColor(NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
    NiRect<float> kBottom(0.0f, 1.0f, 0.5f, 0.0f);
    ASSERT_TRUE(r.ClearBuffer(&kBottom, NiRenderer::CLEAR_BACKBUFFER));
    r.SetCameraData(spCamera);
    ASSERT_TRUE(r.RenderImmediate(spBlue));
    // The camera is switched between the two draws: the blue square needs the world camera, while
    // the rectangle's fractions of the target need the screen-space one.
    ASSERT_TRUE(r.SetScreenSpaceCameraData());
    ASSERT_TRUE(r.RenderImmediate(spCorner));
    r.EndUsingRenderTargetGroup();
    r.EndOffScreenFrame();

    // Checks the same pixels for both ways of looking at the texture. Upside down, the picture
    // would have green at (30, 1) and blue at (16, 12). A failed size check leaves the lambda and
    // not the test, so a short or empty read is reported without being indexed.
    auto ExpectPicture = [&](const std::vector<uint8_t>& k, const char* pcWhere)
    {
        ASSERT_EQ(k.size(), WIDTH * HEIGHT * 4) << pcWhere;
        EXPECT_EQ(PixelAt(k, WIDTH, 1, 1), (RGB{255, 255, 255})) << pcWhere;
        EXPECT_EQ(PixelAt(k, WIDTH, WIDTH - 2, 1), (RGB{255, 0, 0})) << pcWhere;
        EXPECT_EQ(PixelAt(k, WIDTH, WIDTH / 2, HEIGHT / 4), (RGB{0, 0, 255})) << pcWhere;
        EXPECT_EQ(PixelAt(k, WIDTH, 1, HEIGHT - 2), (RGB{0, 255, 0})) << pcWhere;
        EXPECT_EQ(PixelAt(k, WIDTH, WIDTH / 2, HEIGHT * 3 / 4), (RGB{0, 255, 0})) << pcWhere;
    };
    std::vector<uint8_t> kRead;
    ASSERT_TRUE(r.ReadPixels(spGroup, kRead));
    ExpectPicture(kRead, "read back");

    // The texture is as large as the view that the square fills, so one texel lands on one pixel
    // and the same coordinates hold.
    ExpectPicture(DrawTexturedSquare(spTexture), "drawn on a square");
}

// A rendered texture is both sampled and drawn to, so both limits bear on it, and the target limit
// is expected to stay within the texture limit.
TEST_F(GLBackendTest, TheDevicesSizesBoundTexturesAndTheirBuffers)
{
    NiRenderer& r = *m_pkRenderer;
    const unsigned int uiTexture = m_pkGL->GetMaxTextureSize();
    const unsigned int uiTarget = m_pkGL->GetMaxRenderTargetSize();
    EXPECT_GE(uiTexture, 1024u);
    EXPECT_GE(uiTarget, 1024u);
    EXPECT_LE(uiTarget, uiTexture);
    NiRenderedTexturePtr spLarge = NiRenderedTexture::Create(1024, 1024, &r);
    EXPECT_NE(spLarge->GetBuffer(), nullptr);
    // One texel too many in a single dimension must be refused with a null pointer. Devices that
    // allow 16384 or more skip this check.
    if (uiTexture < 16384)
    {
        EXPECT_EQ(NiRenderedTexture::Create(uiTexture + 1, 1, &r), nullptr);
    }
}

// Shows an uncompressed and a block-compressed picture through the same draw. For the PNG, the
// three corners together tell a flipped or mirrored picture from an upright one.
TEST_F(GLBackendTest, TexturedSquareShowsItsTexels)
{
    struct Case
    {
        const char* pcTexture;
        RGB kTopLeft, kTopRight, kBottomLeft;
    };
    // The PNG holds red, green / blue, white; the DXT1 rows are red, blue, then the two blends.
    const Case akCases[] = {{"fixtures/tex.png", {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                            {"fixtures/tex_dxt1.dds", {255, 0, 0}, {255, 0, 0}, {85, 0, 170}}};
    // In DXT1 the blends lie at one and two thirds between a block's two colours. The last row is
    // 1/3 red and 2/3 blue, so 255 / 3 = 85 and 2 * 255 / 3 = 170. Pixel row 14 of 16 falls in the
    // last of the four texel rows.
    for (const Case& k : akCases)
    {
        NiSourceTexturePtr spTexture = NiSourceTexture::Create(k.pcTexture);
        ASSERT_NE(spTexture, nullptr);
        std::vector<uint8_t> kPixels = DrawTexturedSquare(spTexture);
        ASSERT_EQ(kPixels.size(), WIDTH * HEIGHT * 4) << k.pcTexture;
        EXPECT_EQ(PixelAt(kPixels, WIDTH, 1, 1), k.kTopLeft) << k.pcTexture;
        EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH - 2, 1), k.kTopRight) << k.pcTexture;
        EXPECT_EQ(PixelAt(kPixels, WIDTH, 1, HEIGHT - 2), k.kBottomLeft) << k.pcTexture;
    }
}

// The stencil and depth properties sit on the parent node, so the test also shows that they reach
// the squares drawn one by one.
TEST_F(GLBackendTest, StencilCountsOverlappingSquares)
{
    NiRenderer& r = *m_pkRenderer;
    NiCameraPtr spCamera = MakeCamera();
    NiNodePtr spRoot = new NiNode;
    NiStencilPropertyPtr spStencil = new NiStencilProperty;
    spStencil->SetStencilOn(true);
    spStencil->SetStencilFunction(NiStencilProperty::TEST_ALWAYS);
    spStencil->SetStencilPassAction(NiStencilProperty::ACTION_INCREMENT);
    spRoot->AttachProperty(spStencil);
    NiZBufferPropertyPtr spNoDepth = new NiZBufferProperty;
    // The squares share the plane x = 1, so a depth test could reject the later ones, and the pass
    // action counts just the pixels that pass.
    spNoDepth->SetZBufferTest(false);
    spNoDepth->SetZBufferWrite(false);
    spRoot->AttachProperty(spNoDepth);
    // Three squares: the first covers the view, the second its right half, the third its right quarter.
    const float afOffsets[3][2] = {{0.0f, 2.0f}, {0.5f, 1.0f}, {0.75f, 0.5f}};
    for (const auto& af : afOffsets)
    {
        NiTriShapePtr sp = MakeSquare("layer", af[1]);
        sp->SetTranslate(1, 0, af[0]);
        spRoot->AttachChild(sp);
    }
    // This has to follow the attaching, since it hands the root's properties down to the squares.
    spRoot->UpdateProperties();
    spRoot->Update(0.0f);

    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    r.SetCameraData(spCamera);
    for (unsigned int i = 0; i < spRoot->GetArrayCount(); ++i)
    {
        // The cast holds because the loop above attached nothing but NiTriShape objects to this
        // root.
        r.RenderImmediate(static_cast<NiGeometry*>(spRoot->GetAt(i)));
    }
    r.EndFrame();
    std::vector<uint8_t> kStencil;
    ASSERT_TRUE(r.ReadStencil(nullptr, kStencil));
    r.DisplayFrame();
    ASSERT_EQ(kStencil.size(), WIDTH * HEIGHT);
    unsigned int y = HEIGHT / 2;
    // In the middle row the second square covers columns 16 to 31 and the third 24 to 31. Columns
    // 2, 20 and 29 therefore lie under one, two and three squares, counted up from the cleared 0.
    EXPECT_EQ(kStencil[y * WIDTH + 2], 1);
    EXPECT_EQ(kStencil[y * WIDTH + 20], 2);
    EXPECT_EQ(kStencil[y * WIDTH + 29], 3);
}

// Technique passes that mark the stencil without colour and then draw only where it is marked.
TEST_F(GLBackendTest, StencilOfATechniquePassMasksLaterDraws)
{
    NiRenderer& r = *m_pkRenderer;
    const std::string kPrograms = std::string(EffectTestSources::COMMON_FXH) + R"(program MaterialFS fragment
#version 330 core
uniform vec4 uMaterial;
out vec4 oColor;
void main() { oColor = uMaterial; }
end
)";
    // Depth testing is off in all four techniques, so stencil and colour masks alone decide what
    // shows. The back-face technique also turns culling off; otherwise back faces would be dropped
    // before they could mark anything.
    const char* pcTechniques = R"(technique Technique_Mark
pass vertex=FlatVS fragment=MaterialFS ztest=off colorwrite=none stencil=on stencilref=1 stencilpass=replace
end
technique Technique_MarkBackFaces
pass vertex=FlatVS fragment=MaterialFS ztest=off cull=none colorwrite=none stencil=on stencilref=1 stencilpass=replace stencilfaces=back
end
technique Technique_Masked
pass vertex=FlatVS fragment=MaterialFS ztest=off stencil=on stencilfunc=equal stencilref=1
end
technique Technique_GreenOnly
pass vertex=FlatVS fragment=MaterialFS ztest=off colorwrite=ga
end
)";
    NiEffect kEffect;
    std::string kErrors;
    ASSERT_TRUE(kEffect.Parse(kPrograms + pcTechniques, {}, kErrors)) << kErrors;
    NiShaderLibrary kLibrary;
    // The library is given the serialized form, so the effect goes through Parse, Serialize and
    // the library's own loading before it is drawn.
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "stencil"));
    r.SetShaderLibrary(&kLibrary);
    struct Case
    {
        const char* pcMark;
        RGB kCentre, kCorner;
        uint8_t ucCentreStencil;
    };
    // A square over the middle half of the view marks it (writing no colour); a yellow square over the whole
    // view is drawn only where the mark is. Marking only back faces leaves the front-facing square unmarked.
    const Case akCases[] = {
        {"Technique_Mark", {255, 255, 0}, {0, 0, 0}, 1},
        {"Technique_MarkBackFaces", {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const Case& c : akCases)
    {
        SCOPED_TRACE(c.pcMark);
        // The mark has side 1 and covers columns 8 to 23 and rows 4 to 11. The centre (16, 8) is
        // inside it and the corner (1, 1) is not.
        NiTriShapePtr spMark = MakeColouredSquare(1.0f, 1.0f, NiColor(1, 0, 0), c.pcMark);
        NiTriShapePtr spMasked = MakeColouredSquare(4.0f, 1.0f, NiColor(1, 1, 0), "Technique_Masked");
        NiCameraPtr spCamera = MakeCamera();
        ASSERT_TRUE(r.BeginFrame());
        // The full clear also sets the stencil back to 0; otherwise the first case's mark would
        // let the second case's yellow square through.
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        r.RenderImmediate(spMark);
        r.RenderImmediate(spMasked);
        r.EndFrame();
        std::vector<uint8_t> kPixels, kStencil;
        ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
        ASSERT_TRUE(r.ReadStencil(nullptr, kStencil));
        r.DisplayFrame();
        EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH / 2, HEIGHT / 2), c.kCentre);
        EXPECT_EQ(PixelAt(kPixels, WIDTH, 1, 1), c.kCorner);
        ASSERT_EQ(kStencil.size(), WIDTH * HEIGHT);
        EXPECT_EQ(kStencil[(HEIGHT / 2) * WIDTH + WIDTH / 2], c.ucCentreStencil);
        EXPECT_EQ(kStencil[WIDTH + 1], 0);
    }
    // A pass's colour channels: white through green and alpha only.
    NiTriShapePtr spWhite = MakeColouredSquare(4.0f, 1.0f, NiColor(1, 1, 1), "Technique_GreenOnly");
    EXPECT_EQ(DrawCentre(nullptr, {spWhite}), (RGB{0, 255, 0}));
    // The library is a local that is destroyed before the fixture's renderer, so the renderer's
    // pointer to it is taken back.
    r.SetShaderLibrary(nullptr);
}

// Takes a model the whole way from loading through culling to the drawing of the visible array.
TEST_F(GLBackendTest, GlbQuadIsDrawnWithItsEmbeddedTexture)
{
    NiRenderer& r = *m_pkRenderer;
    NiNodePtr spModel = NiModelLoader::LoadModel("fixtures/quad.nif");
    ASSERT_NE(spModel, nullptr);
    spModel->SetTranslate(1, 0, 0);
    spModel->Update(0.0f);
    NiCameraPtr spCamera = MakeCamera();
    NiVisibleArray kVisible;
    NiCullingProcess kCuller(&kVisible);
    kCuller.Process(spCamera, spModel, nullptr);
    // With nothing visible the frame would stay empty, and the colour checks would fail without
    // saying why.
    ASSERT_EQ(kVisible.GetCount(), 1u);

    // The four corner colours expected below all differ from black, so a corner left undrawn can't
    // pass.
    r.SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(r.BeginFrame());
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    r.SetCameraData(spCamera);
    ASSERT_TRUE(r.RenderVisibleArray(kVisible));
    r.EndFrame();
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
    r.DisplayFrame();
    EXPECT_EQ(PixelAt(kPixels, WIDTH, 1, 1), (RGB{255, 0, 0}));
    EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH - 2, 1), (RGB{0, 255, 0}));
    EXPECT_EQ(PixelAt(kPixels, WIDTH, 1, HEIGHT - 2), (RGB{0, 0, 255}));
    EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH - 2, HEIGHT - 2), (RGB{255, 255, 255}));
}

// Half-covering white drawn over a transparent texture leaves half of its texels covered: alpha 0.5, not the
// square of it, and a second half-cover over that leaves three quarters.
TEST_F(GLBackendTest, BlendingOverATransparentTextureKeepsTheCoverInItsAlpha)
{
    NiRenderer& r = *m_pkRenderer;
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(8, 8, &r);
    NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);
    ASSERT_NE(spGroup, nullptr);
    NiScreenElementsPtr spHalf = new NiScreenElements(new NiScreenElementsData(false, true, 0));
    // The left half once, the top left quarter twice.
    const int iLeft = spHalf->Insert(4);
    ASSERT_TRUE(spHalf->SetRectangle(iLeft, 0.0f, 0.0f, 0.5f, 1.0f));
    ASSERT_TRUE(spHalf->SetColors(iLeft, NiColorA(1.0f, 1.0f, 1.0f, 0.5f)));
    const int iCorner = spHalf->Insert(4);
    ASSERT_TRUE(spHalf->SetRectangle(iCorner, 0.0f, 0.0f, 0.5f, 0.5f));
    ASSERT_TRUE(spHalf->SetColors(iCorner, NiColorA(1.0f, 1.0f, 1.0f, 0.5f)));
    NiAlphaPropertyPtr spBlend = new NiAlphaProperty;
    spBlend->SetAlphaBlending(true);
    spHalf->AttachProperty(spBlend);
    spHalf->UpdateProperties();
    spHalf->Update(0.0f);
    // The target starts fully transparent. Each cover should leave alpha + old * (1 - alpha): 0.5
    // over 0 gives 0.5, read as 128, and 0.5 over 0.5 gives 0.75, read as 191. Weighting the new
    // alpha by itself would leave 0.25, or 64, after the first cover.
    r.SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(r.BeginOffScreenFrame());
    ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL));
    ASSERT_TRUE(r.SetScreenSpaceCameraData());
    ASSERT_TRUE(r.RenderImmediate(spHalf));
    r.EndUsingRenderTargetGroup();
    r.EndOffScreenFrame();
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(spGroup, kPixels));
    ASSERT_EQ(kPixels.size(), 8u * 8u * 4u);
    const auto Alpha = [&](unsigned int x, unsigned int y) { return int(kPixels[(y * 8 + x) * 4 + 3]); };
    // Texel (1, 6) is covered once, (1, 1) twice and (6, 6) not at all.
    EXPECT_NEAR(Alpha(1, 6), 128, 2);
    EXPECT_NEAR(Alpha(1, 1), 191, 2);
    EXPECT_EQ(Alpha(6, 6), 0);
}

TEST_F(GLBackendTest, ScreenSpaceRectangleCoversItsPartOfTheScreen)
{
    NiRenderer& r = *m_pkRenderer;
    NiScreenElementsPtr spOverlay = new NiScreenElements(new NiScreenElementsData(false, true, 0));
    int iRect = spOverlay->Insert(4);
    // The top left quarter of the screen.
    ASSERT_TRUE(spOverlay->SetRectangle(iRect, 0.0f, 0.0f, 0.5f, 0.5f));
    ASSERT_TRUE(spOverlay->SetColors(iRect, NiColorA(0.0f, 0.0f, 1.0f, 1.0f)));
    spOverlay->UpdateProperties();
    spOverlay->Update(0.0f);
    r.SetBackgroundColor(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(r.BeginFrame());
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    ASSERT_TRUE(r.SetScreenSpaceCameraData());
    ASSERT_TRUE(r.RenderImmediate(spOverlay));
    r.EndFrame();
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
    r.DisplayFrame();
    // The rectangle covers columns 0 to 15 and rows 0 to 7. The four pixels lie on both sides of
    // its right and lower edges: (14, 6) is still blue, while (18, 2) and (2, 10) keep the
    // background.
    EXPECT_EQ(PixelAt(kPixels, WIDTH, 2, 2), (RGB{0, 0, 255}));
    EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH / 2 - 2, HEIGHT / 2 - 2), (RGB{0, 0, 255}));
    EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH / 2 + 2, 2), (RGB{255, 0, 0}));
    EXPECT_EQ(PixelAt(kPixels, WIDTH, 2, HEIGHT / 2 + 2), (RGB{255, 0, 0}));
}

// The technique takes its colour from a library global and its strength from extra data on the
// geometry, so both routes into a program are covered by one pixel.
TEST_F(GLBackendTest, EffectTechniqueDrawsWithGlobalsAndAttributes)
{
    NiRenderer& r = *m_pkRenderer;
    NiEffect kEffect;
    std::string kErrors;
    std::string kText = std::string(EffectTestSources::COMMON_FXH) + EffectTestSources::BRICK_FX;
    // The include line is 19 characters long with its newline. It is cut out because the shared
    // text already stands in front.
    kText.erase(kText.find("include common.fxh\n"), 19);
    ASSERT_TRUE(kEffect.Parse(kText, {}, kErrors)) << kErrors;
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "brick"));
    const float afTint[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_TRUE(kLibrary.SetGlobalConstant("g_tint", 4, afTint));
    r.SetShaderLibrary(&kLibrary);

    NiTriShapePtr spSquare = MakeSquare("square", 2.0f);
    spSquare->SetTranslate(1, 0, 0);
    spSquare->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_Tint"));
    spSquare->AddExtraData("attr_fade", new NiFloatExtraData(0.5f));
    spSquare->UpdateProperties();
    spSquare->Update(0.0f);
    NiCameraPtr spCamera = MakeCamera();
    ASSERT_TRUE(r.BeginFrame());
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    r.SetCameraData(spCamera);
    r.RenderImmediate(spSquare);
    r.EndFrame();
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
    r.DisplayFrame();
    RGB kCentre = PixelAt(kPixels, WIDTH, WIDTH / 2, HEIGHT / 2);
    // A tint of (0, 1, 1) at a fade of 0.5 gives no red and 0.5 * 255 = 127.5 in green and blue,
    // which may round either way.
    EXPECT_EQ(kCentre[0], 0);
    EXPECT_NEAR(kCentre[1], 128, 1);
    EXPECT_NEAR(kCentre[2], 128, 1);
}

// A program's attribute a geometry lacks is drawn with the program's own value, not the last geometry's.
TEST_F(GLBackendTest, AnAttributeOfOneGeometryDoesNotReachTheNextDraw)
{
    NiRenderer& r = *m_pkRenderer;
    NiEffect kEffect;
    std::string kErrors;
    std::string kText = std::string(EffectTestSources::COMMON_FXH) + EffectTestSources::BRICK_FX;
    kText.erase(kText.find("include common.fxh\n"), 19);
    ASSERT_TRUE(kEffect.Parse(kText, {}, kErrors)) << kErrors;
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "brick"));
    const float afTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_TRUE(kLibrary.SetGlobalConstant("g_tint", 4, afTint));
    r.SetShaderLibrary(&kLibrary);

    // Left the faded square, right the plain one, drawn in that order.
    NiTriShapePtr spFaded = MakeSquare("faded", 1.0f);
    // At x = 2 the view is 4 units wide, so z = -1 and z = 1 come to columns 8 and 24, the two
    // that are read below.
    spFaded->SetTranslate(2, 0, -1);
    spFaded->AddExtraData("attr_fade", new NiFloatExtraData(0.25f));
    NiTriShapePtr spPlain = MakeSquare("plain", 1.0f);
    spPlain->SetTranslate(2, 0, 1);
    for (NiTriShape* pkSquare : {spFaded.data(), spPlain.data()})
    {
        pkSquare->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_Tint"));
        pkSquare->UpdateProperties();
        pkSquare->Update(0.0f);
    }
    NiCameraPtr spCamera = MakeCamera();
    ASSERT_TRUE(r.BeginFrame());
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    r.SetCameraData(spCamera);
    // The order matters: the plain square has no attr_fade, so a value left over from the faded
    // one would darken it from 255 to 0.25 * 255, about 64.
    r.RenderImmediate(spFaded);
    r.RenderImmediate(spPlain);
    r.EndFrame();
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
    r.DisplayFrame();
    const RGB kFaded = PixelAt(kPixels, WIDTH, WIDTH / 4, HEIGHT / 2);
    const RGB kPlain = PixelAt(kPixels, WIDTH, 3 * WIDTH / 4, HEIGHT / 2);
    EXPECT_NEAR(kFaded[0], 64, 1);
    EXPECT_EQ(kPlain[0], 255) << "the plain square takes the program's 1.0";
}

TEST_F(GLBackendTest, LightsDynamicTexturesLinesAndParticles)
{
    NiRenderer& r = *m_pkRenderer;
    NiCameraPtr spCamera = MakeCamera();
    NiNodePtr spRoot = new NiNode;
    // Left half: a lit square; a white light straight along the view shines fully on it, plus ambient.
    NiTriShapePtr spLit = MakeSquare("lit", 1.0f);
    spLit->SetTranslate(2, 0, -1);
    NiMaterialPropertyPtr spMaterial = new NiMaterialProperty;
    spMaterial->SetDiffuseColor(NiColor(1.0f, 0.0f, 0.0f));
    spLit->AttachProperty(spMaterial);
    NiNodePtr spLitGroup = new NiNode;
    spLitGroup->AttachChild(spLit);
    NiDirectionalLightPtr spSun = new NiDirectionalLight;
    spSun->SetDimmer(0.5f);
    spSun->SetAmbientColor(NiColor(0.25f, 0.25f, 0.25f));
    // The light is attached to this group and not to the root, so the textured square beside it is
    // expected to show its texel unchanged.
    spLitGroup->AttachEffect(spSun);
    spRoot->AttachChild(spLitGroup);
    // Right half: a square showing a dynamic texture written between Lock and UnLock.
    NiDynamicTexturePtr spDynamic = NiDynamicTexture::Create(1, 1);
    int iPitch = 0;
    uint8_t* puc = spDynamic->Lock(iPitch);
    // There is a single texel, so the pitch isn't needed. Its bytes are red, green, blue and
    // alpha, in that order.
    puc[0] = 0;
    puc[1] = 200;
    puc[2] = 100;
    puc[3] = 255;
    spDynamic->UnLock();
    NiTriShapePtr spPainted = MakeSquare("painted", 1.0f);
    spPainted->SetTranslate(2, 0, 1);
    spPainted->AttachProperty(new NiTexturingProperty(spDynamic));
    spRoot->AttachChild(spPainted);
    // A particle and a line in the top row.
    const NiPoint3 kParticle(2, 0.75f, -1);
    const NiColorA kYellow(1, 1, 0, 1);
    // At x = 2 this radius is 1.6 pixels across and 0.8 rows up and down. The particle's centre is
    // 0.75 / 2 * 8 = 3 rows above the middle, while the lit square ends 2 rows above it, so the
    // two don't overlap.
    const float fRadius = 0.2f;
    NiParticlesPtr spParticles = new NiParticles(new NiParticlesData(1, &kParticle, &kYellow, &fRadius));
    spRoot->AttachChild(spParticles);
    const NiPoint3 akLine[2] = {{2, 0.75f, 0.2f}, {2, 0.75f, 1.8f}};
    const NiColorA akLineColor[2] = {NiColorA(0, 0, 1, 1), NiColorA(0, 0, 1, 1)};
    const bool abFlags[2] = {true, false};
    NiLinesPtr spLine = new NiLines(2, akLine, akLineColor, nullptr, 0, abFlags);
    spRoot->AttachChild(spLine);
    // The light is attached as an effect and not as a child, so it gets its own update. The root's
    // updates wait until the graph is complete, so that nothing attached is left out.
    spSun->Update(0.0f);
    spRoot->UpdateProperties();
    spRoot->UpdateEffects();
    spRoot->Update(0.0f);

    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    r.SetCameraData(spCamera);
    r.RenderImmediate(spLit);
    r.RenderImmediate(spPainted);
    r.RenderImmediate(spParticles);
    r.RenderImmediate(spLine);
    r.EndFrame();
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
    r.DisplayFrame();
    // Red diffuse times the dimmed light: (ambient 0.25 + diffuse 1) * dimmer 0.5 = 0.625.
    RGB kLit = PixelAt(kPixels, WIDTH, WIDTH / 4, HEIGHT / 2);
    EXPECT_NEAR(kLit[0], 159, 2);
    EXPECT_EQ(kLit[1], 0);
    EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH * 3 / 4, HEIGHT / 2), (RGB{0, 200, 100}));
    // The particle sits at a quarter of the width, three-eighths up from the centre; the line across the
    // right.
    EXPECT_EQ(PixelAt(kPixels, WIDTH, WIDTH / 4, HEIGHT / 2 - 3), (RGB{255, 255, 0}));
    // The line's height falls exactly between rows 4 and 5, and which of them it lights can depend
    // on the device, so the upper half of column 24 is searched. The textured square there is (0,
    // 200, 100) and can't be taken for the line.
    bool bLineSeen = false;
    for (unsigned int y = 0; y < HEIGHT / 2; ++y)
    {
        bLineSeen = bLineSeen || PixelAt(kPixels, WIDTH, WIDTH * 3 / 4, y) == RGB{0, 0, 255};
    }
    EXPECT_TRUE(bLineSeen);
}

// Draws one letter at (2, 2) and counts the lit pixels inside and outside a box of 6 by 9, which
// catches text that is missing, misplaced or scaled.
TEST_F(GLBackendTest, ScreenTextLightsPixelsOnlyInItsBox)
{
    NiRenderer& r = *m_pkRenderer;
    NiFontPtr spFont = NiFont::Create(&r, "fonts/LucidaConsole_12.nff");
    NiString2DPtr spText = new NiString2D(spFont, NiString2D::COLORED, 8, u"H", NiColorA(1, 1, 1, 1), 2, 2);
    r.SetBackgroundColor(NiColorA(0, 0, 0, 1));
    r.BeginFrame();
    r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    ASSERT_TRUE(spText->Draw(&r));
    r.EndFrame();
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(nullptr, kPixels));
    r.DisplayFrame();
    unsigned int uiInside = 0, uiOutside = 0;
    for (unsigned int y = 0; y < HEIGHT; ++y)
    {
        for (unsigned int x = 0; x < WIDTH; ++x)
        {
            // The text is white on black, so red alone is enough to judge by. Pixels at 128 or
            // below count as dark, which leaves out faint edges.
            bool bLit = PixelAt(kPixels, WIDTH, x, y)[0] > 128;
            bool bInBox = x >= 2 && x < 8 && y >= 2 && y < 11;
            (bInBox ? uiInside : uiOutside) += bLit ? 1u : 0u;
        }
    }
    // Asking for 10 of the box's 54 pixels shows that a letter was drawn without tying the test to
    // its exact shape.
    EXPECT_GE(uiInside, 10u);
    EXPECT_EQ(uiOutside, 0u);
}

// Draws one white square under a list of state groups. A case names just the states it changes,
// and the centre pixel shows their effect.
TEST_F(GLBackendTest, RenderStateGroupsReachTheDraws)
{
    using G = NiRenderStateGroup;
    using States = std::vector<std::pair<unsigned int, unsigned int>>;
    struct Case
    {
        const char* pcName;
        States kStates;
        RGB kCentre;
    };
    // A white square one unit in front of the camera on black; blue fog.
    const unsigned int uiBlue = 0xFF0000FFu;
    // Linear fog keeps (end - distance) / (end - start) of the square's colour, held between 0 and
    // 1, and the distance is 1. From 5 to 10 that is 1.8, so no fog; from 0 to 0.5 it is -1, so
    // nothing but fog; from 0 to 2 it is 0.5, which mixes white and blue to (128, 128, 255).
    auto LinearFog = [&](float fStart, float fEnd)
    {
        // State values are unsigned integers, so the two distances are passed as the bit patterns
        // of their floats.
        return States{{G::RS_FOGENABLE, 1},
                      {G::RS_FOGVERTEXMODE, G::FOG_LINEAR},
                      {G::RS_FOGCOLOR, uiBlue},
                      {G::RS_FOGSTART, G::FloatBits(fStart)},
                      {G::RS_FOGEND, G::FloatBits(fEnd)}};
    };
    const Case akCases[] = {
        {"defaults", {}, {255, 255, 255}},
        {"fog on, no mode: not fogged", {{G::RS_FOGENABLE, 1}, {G::RS_FOGCOLOR, uiBlue}}, {255, 255, 255}},
        {"linear fog past the square", LinearFog(5.0f, 10.0f), {255, 255, 255}},
        {"linear fog before the square", LinearFog(0.0f, 0.5f), {0, 0, 255}},
        {"halfway", LinearFog(0.0f, 2.0f), {128, 128, 255}},
        {"fog switched off again",
         {{G::RS_FOGENABLE, 0}, {G::RS_FOGVERTEXMODE, G::FOG_LINEAR}},
         {255, 255, 255}},
        {"front faces culled", {{G::RS_CULLMODE, G::CULL_CCW}}, {0, 0, 0}},
        {"no culling", {{G::RS_CULLMODE, G::CULL_NONE}}, {255, 255, 255}},
        {"wireframe leaves the centre empty", {{G::RS_FILLMODE, G::FILL_WIREFRAME}}, {0, 0, 0}},
        {"red channel only", {{G::RS_COLORWRITEENABLE, NiRenderState::COLOR_WRITE_RED}}, {255, 0, 0}},
        {"no channel", {{G::RS_COLORWRITEENABLE, 0}}, {0, 0, 0}},
        {"stencil on alone passes everything", {{G::RS_STENCILENABLE, 1}}, {255, 255, 255}},
    };
    NiTriShapePtr spSquare = MakeSquare("square", 2.0f);
    spSquare->SetTranslate(1, 0, 0);
    spSquare->UpdateProperties();
    spSquare->Update(0.0f);
    for (const Case& k : akCases)
    {
        // Every case starts from the device's first states.
        NiRenderStateGroupPtr spReset = new NiRenderStateGroup;
        // States stay set from one group to the next. Without this reset the wireframe case would
        // leave the centre empty in the red channel case after it. Fog colour and range are not
        // reset, since they have no effect while fog is off or has no mode.
        spReset->SetRenderState(G::RS_FOGENABLE, 0);
        spReset->SetRenderState(G::RS_CULLMODE, G::CULL_CW);
        spReset->SetRenderState(G::RS_FILLMODE, G::FILL_SOLID);
        spReset->SetRenderState(G::RS_FOGVERTEXMODE, G::FOG_NONE);
        spReset->SetRenderState(G::RS_COLORWRITEENABLE, NiRenderState::COLOR_WRITE_ALL);
        spReset->SetRenderState(G::RS_STENCILENABLE, 0);
        m_pkRenderer->ApplyRenderStateGroup(spReset);
        NiRenderStateGroupPtr spGroup = new NiRenderStateGroup;
        for (const auto& [uiState, uiValue] : k.kStates)
        {
            spGroup->SetRenderState(uiState, uiValue);
        }
        RGB kGot = DrawCentre(spGroup, {spSquare});
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(kGot[i], k.kCentre[i], 2) << k.pcName << " channel " << i;
        }
    }
}

TEST_F(GLBackendTest, DepthStatesOfAGroupDecideWhichSquareShows)
{
    using G = NiRenderStateGroup;
    // At side 4 both squares cover the whole view, even the far one at x = 2, where the view is 4
    // units wide. The depth states alone therefore decide the centre's colour.
    NiTriShapePtr spNear = MakeColouredSquare(4.0f, 1.0f, NiColor(1, 0, 0));
    NiTriShapePtr spFar = MakeColouredSquare(4.0f, 2.0f, NiColor(0, 1, 0));
    struct Case
    {
        unsigned int uiZEnable, uiZWrite;
        RGB kCentre;
    };
    // Near drawn first, then far: the depth test keeps near; without test or without the near square's
    // depth the far one is drawn over it.
    const Case akCases[] = {{1, 1, {255, 0, 0}}, {0, 1, {0, 255, 0}}, {1, 0, {0, 255, 0}}};
    for (const Case& k : akCases)
    {
        // The group is applied before both draws, so its two states hold for the near and the far
        // square alike.
        NiRenderStateGroupPtr spGroup = new NiRenderStateGroup;
        spGroup->SetRenderState(G::RS_ZENABLE, k.uiZEnable);
        spGroup->SetRenderState(G::RS_ZWRITEENABLE, k.uiZWrite);
        EXPECT_EQ(DrawCentre(spGroup, {spNear, spFar}), k.kCentre) << k.uiZEnable << k.uiZWrite;
    }
}

// What the device holds is counted, and once dropped it is made again by the next draw.
TEST_F(GLBackendTest, HeldTexturesAndBuffersAreCountedAndDropped)
{
    NiRenderer& r = *m_pkRenderer;
    NiCameraPtr spCamera = MakeCamera();
    NiTriShapePtr spSquare = MakeSquare("square", 2.0f);
    spSquare->SetTranslate(1, 0, 0);
    NiSourceTexturePtr spTexture = NiSourceTexture::Create("fixtures/tex.png");
    ASSERT_NE(spTexture, nullptr);
    spSquare->AttachProperty(new NiTexturingProperty(spTexture));
    spSquare->UpdateProperties();
    spSquare->Update(0.0f);
    // The assertions in here leave just the lambda, so after a failed draw the test still goes on
    // to compare the byte counts.
    auto Draw = [&]
    {
        ASSERT_TRUE(r.BeginFrame());
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        ASSERT_TRUE(r.RenderImmediate(spSquare));
        r.EndFrame();
        r.DisplayFrame();
    };
    // Making the texture and the square takes no device memory; that happens when they are first
    // drawn.
    EXPECT_EQ(m_pkGL->GetResourceBytes(), 0u);
    Draw();
    // The 2 x 2 texture's texels, four positions, normals and texture coordinates, and six indices.
    const size_t uiExpected = 2 * 2 * 4 + 4 * (12 + 12 + 8) + 6 * 2;
    // The sum is 16 + 128 + 12 = 156 bytes. It is a lower bound, so the device may hold more than
    // these arrays.
    EXPECT_GE(m_pkGL->GetResourceBytes(), uiExpected);
    // This drops what the device holds and not the square or its texture, so the second draw can
    // upload them again.
    m_pkGL->ReleaseAllResources();
    EXPECT_EQ(m_pkGL->GetResourceBytes(), 0u);
    Draw();
    EXPECT_GE(m_pkGL->GetResourceBytes(), uiExpected);
    std::vector<uint8_t> kPixels;
    // The frame has already been presented, so the front buffer is read. No filter mode is set
    // here, so the check asks for something other than black and not for an exact colour.
    ASSERT_TRUE(r.ReadFrontBuffer(kPixels));
    EXPECT_NE(PixelAt(kPixels, WIDTH, 1, 1), (RGB{0, 0, 0}));
}

namespace
{
// A screen pass reading its tap arrays, a one-channel float shader map 1 and a 2 x 1 shader map 0 (black,
// then white) at u = 0.4 and u = 1.3: clamped and nearest, that is black and white, half of each in green.
const char* const SCREEN_PASS_FX = R"(global gakSampleOffsets float2[16]
global gakSampleWeights float4[16]
program ScreenVS vertex
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUV;
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUV;
void main() { vUV = aUV; gl_Position = uProj * uView * uWorld * vec4(aPos, 1.0); }
end
program ScreenPassFS fragment
#version 330 core
in vec2 vUV;
uniform sampler2D uShaderMap0;
uniform sampler2D uShaderMap1;
uniform vec2 gakSampleOffsets[16];
uniform vec4 gakSampleWeights[16];
out vec4 oColor;
void main()
{
    float fMap0 = 0.5 * texture(uShaderMap0, vec2(0.4, 0.5)).r + 0.5 * texture(uShaderMap0, vec2(1.3, 0.5)).r;
    oColor = vec4(texture(uShaderMap1, vUV).r, fMap0, gakSampleOffsets[15].y + gakSampleWeights[15].w, 1.0);
}
end
technique Technique_ScreenPass
pass vertex=ScreenVS fragment=ScreenPassFS blend=off ztest=off zwrite=off
end
)";
} // namespace

// Each colour channel of the pass comes from a different input: red from shader map 1, green from
// shader map 0 and blue from the two arrays. A wrong channel therefore tells which input failed.
TEST_F(GLBackendTest, AScreenPassReadsItsArraysAndShaderMapsInsideItsScissor)
{
    NiRenderer& r = *m_pkRenderer;
    NiEffect kEffect;
    std::string kErrors;
    ASSERT_TRUE(kEffect.Parse(SCREEN_PASS_FX, {}, kErrors)) << kErrors;
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "screen"));
    // Sixteen float2 are 32 floats and sixteen float4 are 64. Just the last float of each is set,
    // element 15's y and w, so blue becomes 0.25 + 0.5 = 0.75 only when the arrays arrive at full
    // length.
    std::vector<float> kOffsets(32, 0.0f), kWeights(64, 0.0f);
    kOffsets[31] = 0.25f;
    kWeights[63] = 0.5f;
    ASSERT_TRUE(kLibrary.SetGlobalConstant("gakSampleOffsets", 32, kOffsets.data()));
    ASSERT_TRUE(kLibrary.SetGlobalConstant("gakSampleWeights", 64, kWeights.data()));
    r.SetShaderLibrary(&kLibrary);

    NiRenderedTexturePtr spLuminance = NiRenderedTexture::Create(1, 1, &r, NiRenderedTexture::FORMAT_R32F);
    NiRenderTargetGroupPtr spLuminanceGroup = NiRenderTargetGroup::Create(spLuminance, &r);
    ASSERT_NE(spLuminanceGroup, nullptr);
    NiPixelData* pkStrip = new NiPixelData(2, 1);
    // A texel takes four bytes, so bytes 4 to 7 are the second one, which becomes white.
    std::fill(pkStrip->GetPixels() + 4, pkStrip->GetPixels() + 8, uint8_t{255});
    NiSourceTexturePtr spStrip = NiSourceTexture::Create(pkStrip);
    NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(8, 8, &r);
    NiRenderTargetGroupPtr spGroup = NiRenderTargetGroup::Create(spTexture, &r);

    NiScreenElementsPtr spQuad = new NiScreenElements(new NiScreenElementsData(false, false, 1));
    int iRect = spQuad->Insert(4);
    spQuad->SetRectangle(iRect, 0.0f, 0.0f, 1.0f, 1.0f);
    spQuad->SetTextures(iRect, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    // The shader's two coordinates check both modes. With wrapping, u = 1.3 would become 0.3 and
    // hit the black texel, leaving green at 0. With linear filtering, u = 0.4 would already mix in
    // 0.3 of white, raising green to 0.65.
    spTexturing->SetShaderMap(
        0, std::make_unique<NiTexturingProperty::Map>(spStrip, 0, NiTexturingProperty::CLAMP_S_CLAMP_T,
                                                      NiTexturingProperty::FILTER_NEAREST));
    spTexturing->SetShaderMap(
        1, std::make_unique<NiTexturingProperty::Map>(spLuminance, 0, NiTexturingProperty::CLAMP_S_CLAMP_T,
                                                      NiTexturingProperty::FILTER_NEAREST));
    spQuad->AttachProperty(spTexturing);
    spQuad->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_ScreenPass"));
    spQuad->UpdateProperties();
    spQuad->Update(0.0f);

    ASSERT_TRUE(r.BeginOffScreenFrame());
    // The luminance is a clear of the one-channel target: its red.
    r.SetBackgroundColor(NiColorA(0.5f, 0.9f, 0.9f, 1.0f));
    // The one-channel target keeps the 0.5 from red. Had another channel been stored, its 0.9
    // would show as about 230 instead of 128.
    ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spLuminanceGroup, NiRenderer::CLEAR_ALL));
    // The luminance target is ended before the pass samples it, because GL leaves reading a
    // texture that is being drawn to undefined.
    r.EndUsingRenderTargetGroup();
    r.SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL));
    const NiScissorRect kInset{1, 1, 7, 7};
    // The scissor is set after the clear and lets through columns and rows 1 to 6. The quad covers
    // the whole target, so the outer ring stays black only if the scissor holds the draw back.
    r.SetScissorRect(&kInset);
    ASSERT_TRUE(r.SetScreenSpaceCameraData());
    ASSERT_TRUE(r.RenderImmediate(spQuad));
    r.SetScissorRect(nullptr);
    r.EndUsingRenderTargetGroup();
    r.EndOffScreenFrame();

    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(r.ReadPixels(spGroup, kPixels));
    for (unsigned int y = 0; y < 8; ++y)
    {
        for (unsigned int x = 0; x < 8; ++x)
        {
            const bool bInside = x >= 1 && x < 7 && y >= 1 && y < 7;
            const RGB kPixel = PixelAt(kPixels, 8, x, y);
            if (!bInside)
            {
                ASSERT_EQ(kPixel, (RGB{0, 0, 0})) << x << "," << y;
                continue;
            }
            ASSERT_NEAR(kPixel[0], 128, 1) << x << "," << y;
            ASSERT_NEAR(kPixel[1], 128, 1) << x << "," << y;
            ASSERT_NEAR(kPixel[2], 191, 1) << x << "," << y;
        }
    }
}

// Two groups sharing the default group's depth and stencil see each other's depth; where the device refuses
// the sharing, each has its own.
TEST_F(GLBackendTest, GroupsSharingTheDefaultDepthStencilSeeEachOthersDepth)
{
    NiRenderer& r = *m_pkRenderer;
    NiCameraPtr spCamera = MakeCamera();
    NiTriShapePtr spNear = MakeColouredSquare(2.0f, 1.0f, NiColor(1.0f, 0.0f, 0.0f));
    NiTriShapePtr spFar = MakeColouredSquare(4.0f, 2.0f, NiColor(0.0f, 1.0f, 0.0f));
    for (bool bShared : {true, false})
    {
        SCOPED_TRACE(bShared ? "shared" : "own");
        // Reporting the capability as missing makes the same device take both paths, so the
        // fallback is tested even where sharing works.
        r.SetMissingCapabilities(bShared ? 0u : static_cast<unsigned int>(NiRenderer::CAP_DEPTH_SHARING));
        NiRenderTargetGroupPtr aspGroups[2];
        for (NiRenderTargetGroupPtr& sp : aspGroups)
        {
            NiRenderedTexturePtr spTexture = NiRenderedTexture::Create(WIDTH / 2, HEIGHT / 2, &r);
            sp = NiRenderTargetGroup::CreateSharingDepthStencil(spTexture, r);
            ASSERT_EQ(sp != nullptr, bShared);
            if (!sp)
            {
                sp = NiRenderTargetGroup::Create(spTexture, &r);
            }
        }
        r.SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
        ASSERT_TRUE(r.BeginOffScreenFrame());
        // This group is cleared in full first because its later use clears the colour alone. With
        // a depth buffer of its own, the far square would otherwise be tested against depths that
        // were never set.
        ASSERT_TRUE(r.BeginUsingRenderTargetGroup(aspGroups[1], NiRenderer::CLEAR_ALL));
        r.EndUsingRenderTargetGroup();
        ASSERT_TRUE(r.BeginUsingRenderTargetGroup(aspGroups[0], NiRenderer::CLEAR_ALL));
        r.SetCameraData(spCamera);
        ASSERT_TRUE(r.RenderImmediate(spNear));
        r.EndUsingRenderTargetGroup();
        // Only the colour is cleared: the far square is hidden by the near one's depth when shared.
        ASSERT_TRUE(r.BeginUsingRenderTargetGroup(aspGroups[1], NiRenderer::CLEAR_BACKBUFFER));
        r.SetCameraData(spCamera);
        ASSERT_TRUE(r.RenderImmediate(spFar));
        r.EndUsingRenderTargetGroup();
        r.EndOffScreenFrame();
        std::vector<uint8_t> kPixels;
        ASSERT_TRUE(r.ReadPixels(aspGroups[1], kPixels));
        // Both squares fill the view at their distances, so the centre shows the depth test's
        // result: the far square at x = 2 fails against a shared depth from x = 1, leaving black,
        // and passes against a separate cleared one, giving green.
        EXPECT_EQ(PixelAt(kPixels, WIDTH / 2, WIDTH / 4, HEIGHT / 4),
                  bShared ? (RGB{0, 0, 0}) : (RGB{0, 255, 0}));
    }
}
