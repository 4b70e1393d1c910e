// The object render effects drawn by the render manager on a GL renderer: a glow, a grayscale blend, a
// fade-up reveal and a glint each change a brick's pixels; an attribute one object carries does not show on
// the next object drawn with the same program; and a trail's ribbon is drawn between two moving bones.
#include "RenderManagerTestRig.h"

#include "kynrender/EffectRandom.h"
#include "kynrender/EffectTrail.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/TrailEditor.h"

#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiStencilProperty.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Image = std::vector<uint8_t>;
// Side of the square picture in pixels. The tests derive their sample points from it, so the
// middle pixel is (32, 32).
constexpr unsigned int kSize = 64;
constexpr int32_t kBrickKind = 5;

class ObjectEffectsUnderGL : public RenderManagerFixture
{
protected:
    // Without a GL context the fatal assert returns from here; gtest then skips the test body but
    // still runs TearDown.
    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        ASSERT_TRUE(UseGLRenderer(kSize, kSize)) << "no OpenGL 3.3 context";
        // The brick kind, the kinds the effects switch it to, and the trail's.
        gameObjects.rows = {{kBrickKind, 1, u"brick"}, {27, 2, u"glow"},
                            {28, 3, u"grayscale"},     {50, 4, u"fade-up"},
                            {72, 5, u"glint"},         {EffectTrail::kRenderPass, 6, u"trail"}};
        Make().SetActiveEnvironment(1);
        camera = ShaderFixture::MakeCamera();
        manager->SetCamera(camera);
        // Pinned to 0, so an effect that asks for a random number gets the same one in every run
        // and the thresholds below stay meaningful.
        EffectRandom::SetSource([] { return 0u; });
    }
    // The random source and the trail templates are reached through statics and outlive the
    // fixture; left as they are, they would leak into the next test.
    void TearDown() override
    {
        EffectRandom::SetSource(nullptr);
        TrailEditor::GetState().ClearTemplates();
        RenderManagerFixture::TearDown();
    }

    // A green brick square of side 2 at distance 3, seen at (column, row) of the picture's middle.
    NiNodePtr AddBrick(float z)
    {
        // z is the picture's horizontal axis here: -2 puts the brick in the left half, 2 in the
        // right.
        NiNodePtr root = new NiNode;
        NiTriShapePtr square = ShaderFixture::MakeSquare("brick", 3.0f);
        square->SetScale(2.0f);
        square->SetTranslate(3.0f, 0.0f, z);
        NiMaterialPropertyPtr material = new NiMaterialProperty;
        // As bytes, 0.2 is 51 and 0.6 is 153, so the material's green stands 102 above its red,
        // well past the gap of 40 the grayscale case needs to start from.
        material->SetDiffuseColor(NiColor(0.2f, 0.6f, 0.2f));
        material->SetEmittance(NiColor(0.2f, 0.6f, 0.2f));
        root->AttachProperty(material);
        // Drawn from both sides, so the square's winding towards the camera does not matter.
        NiStencilPropertyPtr bothSides = new NiStencilProperty;
        bothSides->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        root->AttachProperty(bothSides);
        root->AttachChild(square);
        // The properties hang on the root and reach the square only through UpdateProperties, so
        // this has to follow the attaching.
        root->UpdateProperties();
        root->Update(0.0f);
        AddRoot(kBrickKind, root);
        keep.push_back(root);
        return root;
    }
    // fill runs after the type and the node are set, on a message that otherwise holds its
    // defaults, so a caller names just the fields its effect needs.
    void Effect(NiNode* node, int32_t type, const std::function<void(RenderNodeEffectMsg&)>& fill)
    {
        RenderNodeEffectMsg effect;
        effect.effectType = type;
        effect.node = node;
        fill(effect);
        manager->iSendMessage(&effect);
    }
    // Every texture asked for so far arrives white.
    void CompleteTextures()
    {
        // The counter lives in the rig, so this loop answers a request once however many frames
        // are drawn. The size is read again on each turn, which also covers requests added
        // meanwhile.
        for (; resources.completed < resources.requests.size(); ++resources.completed)
        {
            ResMgrRequestResourceMsg& request = resources.requests[resources.completed];
            NiPixelDataPtr white = new NiPixelData(1, 1);
            std::fill(white->GetPixels(), white->GetPixels() + 4, uint8_t{255});
            request.texture = NiSourceTexture::Create(white);
            if (request.completion != nullptr)
                request.completion(&request);
        }
    }
    // Textures requested by Update, or left over from an earlier frame, are completed before the
    // scene is drawn; one first requested while drawing waits for the next call.
    Image Frame(float frameTime = 0.5f)
    {
        manager->Update(frameTime, true);
        CompleteTextures();
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        manager->RenderScene();
        renderer->EndFrame();
        Image pixels;
        // Read before DisplayFrame, because a back buffer's contents are not guaranteed after the
        // swap.
        EXPECT_TRUE(renderer->ReadPixels(nullptr, pixels));
        renderer->DisplayFrame();
        return pixels;
    }
    // Rows are packed with four bytes a pixel: (32, 32), channel 1, is byte (32 * 64 + 32) * 4 + 1
    // = 8321.
    static int At(const Image& image, unsigned int x, unsigned int y, int channel)
    {
        return image[(static_cast<size_t>(y) * kSize + x) * 4 + static_cast<size_t>(channel)];
    }
    // Brightness without alpha, from 0 to 765.
    static int Sum(const Image& image, unsigned int x, unsigned int y)
    {
        return At(image, x, y, 0) + At(image, x, y, 1) + At(image, x, y, 2);
    }

    NiCameraPtr camera;
    std::vector<NiNodePtr> keep;
};
} // namespace

TEST_F(ObjectEffectsUnderGL, GlowGrayscaleFadeUpAndGlintChangeTheBricksPixels)
{
    const unsigned int c = kSize / 2;
    struct Case
    {
        const char* what;
        int32_t type;
        std::function<void(RenderNodeEffectMsg&)> fill;
        std::function<bool(const Image& before, const Image& after)> changed;
    };
    const Case cases[] = {
        {"glow", 4,
         [](RenderNodeEffectMsg& m)
         {
             m.effectTime = 1.0f;
             m.color = NiColorA(1.0f, 0.0f, 0.0f, 1.0f);
             m.fadeStart = 1.0f;
             m.fadeEnd = 1.0f;
         },
         [c](const Image& before, const Image& after)
         { return At(after, c, c, 0) > At(before, c, c, 0) + 60; }},
        {"grayscale", 3,
         [](RenderNodeEffectMsg& m)
         {
             m.fadeStart = 1.0f;
             m.fadeEnd = 1.0f;
             m.alpha = 1.0f;
         },
         [c](const Image& before, const Image& after)
         {
             // The first half keeps a brick that was grey from the start from passing; the second
             // wants red and green to have met.
             return std::abs(At(before, c, c, 1) - At(before, c, c, 0)) > 40 &&
                    std::abs(At(after, c, c, 1) - At(after, c, c, 0)) < 8;
         }},
        {"fade-up", 7, [](RenderNodeEffectMsg& m) { m.effectTime = 1000.0f; },
         [c](const Image& before, const Image& after) { return Sum(after, c, c) < Sum(before, c, c) - 60; }},
        {"glint", 9,
         [](RenderNodeEffectMsg& m)
         {
             m.effectTime = 1.0f;
             m.delayTime = 5.0f;
             m.color = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
             m.alpha = 1.0f;
             m.fadeStart = 100.0f;
             m.fadeEnd = 200.0f;
         },
         [c](const Image& before, const Image& after) { return Sum(after, c, c) > Sum(before, c, c) + 60; }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        NiNodePtr brick = AddBrick(0.0f);
        // Its textures arrive in the first frame.
        Frame();
        // Taken from the second frame, so that the arrival of the textures is not mistaken for the
        // effect.
        const Image before = Frame();
        // Guards the comparisons: against an unseen brick, a darkening could not show.
        ASSERT_GT(At(before, c, c, 1), 60)
            << "the brick is seen: " << At(before, c, c, 0) << " " << At(before, c, c, 1) << " "
            << At(before, c, c, 2) << " " << At(before, c, c, 3);
        Effect(brick, k.type, k.fill);
        const Image after = Frame();
        EXPECT_TRUE(k.changed(before, after))
            << "centre before " << Sum(before, c, c) << " after " << Sum(after, c, c);
        // Effect, object and reference all go before the next case, so its brick stands alone at
        // the same place.
        Effect(brick, k.type, [](RenderNodeEffectMsg& m) { m.remove = true; });
        manager->RemoveObject(brick);
        keep.clear();
    }
}

TEST_F(ObjectEffectsUnderGL, OneObjectsGlowDoesNotShowOnTheNextObjectOfItsProgram)
{
    NiNodePtr left = AddBrick(-2.0f);
    NiNodePtr right = AddBrick(2.0f);
    // Both draw with the glow kind; only the left one carries a glow.
    Effect(right, 6, [](RenderNodeEffectMsg& m) { m.shaderID = 27; });
    Frame();
    // The right brick already uses the glow kind in this picture, so the left one's glow is the
    // only thing that changes before the next.
    const Image plain = Frame();
    Effect(left, 4,
           [](RenderNodeEffectMsg& m)
           {
               m.effectTime = 1.0f;
               m.color = NiColorA(1.0f, 0.0f, 0.0f, 1.0f);
               m.fadeStart = 1.0f;
               m.fadeEnd = 1.0f;
           });
    const Image glowing = Frame();
    // The columns are 64 / 4 - 2 = 14 and 192 / 4 + 2 = 50, each 18 pixels from the middle.
    const unsigned int leftX = kSize / 4 - 2, rightX = 3 * kSize / 4 + 2, y = kSize / 2;
    EXPECT_GT(At(glowing, leftX, y, 0), At(plain, leftX, y, 0) + 60);
    EXPECT_NEAR(At(glowing, rightX, y, 0), At(plain, rightX, y, 0), 2);
}

TEST_F(ObjectEffectsUnderGL, ATrailRibbonIsDrawnBetweenItsMovingBones)
{
    NiNodePtr object = new NiNode;
    NiNodePtr bone1 = new NiNode;
    bone1->SetName("b1");
    NiNodePtr bone2 = new NiNode;
    bone2->SetName("b2");
    object->AttachChild(bone1);
    object->AttachChild(bone2);
    TrailTemplate row;
    row.bone1 = "b1";
    row.bone2 = "b2";
    row.max_particles = 32;
    row.cardlifetime = -1.0f;
    row.colorlifetime = 100.0f;
    // A section of no width is spent as soon as it is taken.
    row.texWidth = 0.01f;
    row.textureName = "textures/trails/white.dds";
    TrailEditor::GetState().CacheTemplate(5, row);
    // The sweep: the bones stand 2 units apart up and down at distance 3 and move from left to right.
    auto place = [&](float z)
    {
        bone1->SetTranslate(3.0f, -1.0f, z);
        bone2->SetTranslate(3.0f, 1.0f, z);
        object->Update(0.0f);
    };
    place(-1.5f);
    // Built after the template is cached under 5 and the bones stand at the left end, so that the
    // sweep begins there.
    EffectTrail trail(object, 5);
    ASSERT_TRUE(trail.IsActive());
    // A white texture arrives; the ribbon is drawn with the trail kind.
    ASSERT_FALSE(resources.requests.empty());
    // The trail was constructed just above, so the last request is taken as its texture.
    ResMgrRequestResourceMsg& request = resources.requests.back();
    NiPixelDataPtr white = new NiPixelData(1, 1);
    std::fill(white->GetPixels(), white->GetPixels() + 4, uint8_t{255});
    request.texture = NiSourceTexture::Create(white);
    request.completion(&request);
    AddRoot(EffectTrail::kRenderPass, trail.trailNode);
    // A frame time of 0 keeps the manager from advancing anything; the trail moves on only through
    // Run below.
    const Image empty = Frame(0.0f);
    // Steps of 0.25 are exact in binary, so the sweep visits 13 places, both ends included. At
    // 0.05 each that is 0.65 of trail time, far below the colour lifetime of 100.
    for (float z = -1.5f; z <= 1.5f; z += 0.25f)
    {
        place(z);
        trail.Run(0.05f);
        trail.PreProcess();
    }
    const Image swept = Frame(0.0f);
    // Counts the columns of the middle row, which lies between the bones, that brightened by more
    // than 200 of 765. Each half of 32 columns needs at least 9, so a ribbon covering one side
    // alone fails.
    size_t changedLeft = 0, changedRight = 0;
    for (unsigned int x = 0; x < kSize; ++x)
        (x < kSize / 2 ? changedLeft : changedRight) +=
            Sum(swept, x, kSize / 2) > Sum(empty, x, kSize / 2) + 200 ? 1 : 0;
    EXPECT_GT(changedLeft, 8u);
    EXPECT_GT(changedRight, 8u);
    EXPECT_EQ(Sum(swept, kSize / 2, 1), Sum(empty, kSize / 2, 1)) << "nothing above the bones";
    // The trail is destroyed at the end of this body, before TearDown, so its node leaves the
    // manager first.
    manager->RemoveObject(trail.trailNode);
}
