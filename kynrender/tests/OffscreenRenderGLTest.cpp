/*
 * Renders scenes and single nodes into textures through OffscreenRenderer and checks the bytes
 * that come back. The GL tests share a small hidden-window renderer and a temporary folder: they
 * build a scene, render it by message, read the target or the message's pixel data, and compare it
 * with expected colours or with a second rendering. The overdraw test instead draws straight to
 * the default target and lets the manager paint over it. The last test swaps the renderer for a
 * recording one with failing reads, which has to happen before the manager is made.
 */
#include "RenderManagerTestRig.h"

#include "kynrender/OffscreenRenderer.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynrender/VisibilitySet.h"

#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiDDSReader.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiImageDecoder.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace
{
using RGBA = std::array<int, 4>;

// The render manager over a GL renderer on a hidden window.
class OffscreenRenderGLTest : public RenderManagerFixture
{
protected:
    // 32 pixels give the overdraw test eight columns of four. Width and height differ, so an image
    // with its sides swapped does not compare equal.
    static constexpr unsigned int kWidth = 32;
    static constexpr unsigned int kHeight = 16;

    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        ASSERT_TRUE(UseGLRenderer(kWidth, kHeight)) << "no OpenGL 3.3 context";
        // The process id keeps test processes running side by side out of each other's files.
        folder =
            std::filesystem::temp_directory_path() / ("kynrender-offscreen-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        RenderManagerFixture::TearDown();
    }
    // The width is a parameter because the tests read both the 32-wide window size and 8-wide
    // targets.
    static RGBA At(const std::vector<uint8_t>& pixels, unsigned int width, unsigned int x, unsigned int y)
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return RGBA{p[0], p[1], p[2], p[3]};
    }
    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder;
};

void ExpectNear(const RGBA& got, const RGBA& want, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 2) << what << ", channel " << i;
}
} // namespace

TEST_F(OffscreenRenderGLTest, OverdrawCountsPaintTheirThresholdColours)
{
    RenderManager& manager = Make();
    // Eight columns drawn 1, 2, 4, 5, 6, 15, 16 and 0 times with the counting stencil over a grey scene.
    const int counts[] = {1, 2, 4, 5, 6, 15, 16, 0};
    // The test always passes and each pass adds one, so a pixel's stencil value ends up as the
    // number of quads drawn over it.
    NiStencilPropertyPtr counting = new NiStencilProperty;
    counting->SetStencilOn(true);
    counting->SetStencilFunction(NiStencilProperty::TEST_ALWAYS);
    counting->SetStencilPassAction(NiStencilProperty::ACTION_INCREMENT);
    // With depth testing on, repeated quads at one depth could be rejected and go uncounted.
    NiZBufferPropertyPtr noDepth = new NiZBufferProperty;
    noDepth->SetZBufferTest(false);
    noDepth->SetZBufferWrite(false);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->SetBackgroundColor(NiColorA(0.25f, 0.25f, 0.25f, 1.0f));
    // Clears the stencil as well as the colour, so the counts start from 0.
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    renderer->SetScreenSpaceCameraData(nullptr);
    for (int column = 0; column < 8; ++column)
    {
        NiScreenElementsPtr quad = new NiScreenElements(new NiScreenElementsData(false, false, 0));
        // Screen fractions: column 3 starts at 0.375 and is 0.125 wide, which is pixels 12 to 15.
        quad->SetRectangle(quad->Insert(4), column / 8.0f, 0.0f, 1.0f / 8.0f, 1.0f);
        NiMaterialPropertyPtr black = new NiMaterialProperty;
        black->SetDiffuseColor(NiColor(0, 0, 0));
        quad->AttachProperty(black);
        quad->AttachProperty(counting);
        quad->AttachProperty(noDepth);
        quad->UpdateProperties();
        for (int i = 0; i < counts[column]; ++i)
            renderer->RenderImmediate(quad);
    }
    // Has to run in the same frame, while the stencil still holds the counts of the quads.
    manager.DrawOverdrawDisplay();
    renderer->EndFrame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    // The quads' colour is their emissive colour over the half-grey diffuse material.
    const RGBA blue{128, 128, 255, 255}, green{128, 255, 128, 255}, yellow{255, 255, 128, 255},
        red{255, 128, 128, 255}, white{255, 255, 255, 255}, scene{64, 64, 64, 255};
    // Counts 4 and 5 share yellow and 6 and 15 share red, which pins the steps to red at 6 and to
    // white at 16. The undrawn column keeps the background.
    const RGBA expected[] = {blue, green, yellow, yellow, red, red, white, scene};
    // Samples inside each column, away from its left edge: column 3 is read at x = 14.
    for (unsigned int column = 0; column < 8; ++column)
        ExpectNear(At(pixels, kWidth, column * 4 + 2, kHeight / 2), expected[column],
                   "count " + std::to_string(counts[column]));
}

TEST_F(OffscreenRenderGLTest, ReadBackEqualsTheDrawnTargetAndSavesDecodableFiles)
{
    // The scene kind draws every kind of the order but its first.
    gameObjects.rows = {{2, 1, u"first"}, {13, 2, u"scrolling"}};
    RenderManager& manager = Make();
    manager.SetActiveEnvironment(1);
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    manager.SetCamera(camera);
    NiNodePtr node = MakeNode("square");
    node->SetScale(8.0f);
    node->Update(0.0f);
    RenderAddObjectMsg add;
    add.shaderType = 13;
    add.node = node;
    add.renderEnvironment = 1;
    manager.iSendMessage(&add);
    // This test never calls Update, so visibility for the camera is worked out here, once the
    // object has been added.
    manager.GetVisibilitySet()->Process(camera);

    // The scene drawn into a target of the test's own, read back directly.
    NiRenderTargetGroupPtr direct = NiRenderTargetGroup::Create(NiRenderedTexture::Create(kWidth, kHeight));
    RenderToTextureMsg draw;
    draw.camera = camera;
    // Leaves the picture in the target, where the test reads it itself; this becomes the reference
    // for the copies below.
    draw.copyToPixels = false;
    draw.targetGroup = direct;
    draw.kind = 7;
    OffscreenRenderer::RenderSceneToTexture(*renderer, &manager, draw);
    std::vector<uint8_t> fixture;
    ASSERT_TRUE(renderer->ReadPixels(direct, fixture));
    // Something is drawn in the middle, the corner keeps the transparent clear colour.
    EXPECT_EQ(At(fixture, kWidth, 0, 0), (RGBA{0, 0, 0, 0}));
    EXPECT_NE(At(fixture, kWidth, kWidth / 2, kHeight / 2), (RGBA{0, 0, 0, 0}));

    // The same scene copied into pixel data and saved in each format.
    const std::pair<int32_t, const char*> formats[] = {
        {0, "scene.bmp"}, {1, "scene.dds"}, {2, "scene.png"}, {3, "scene.tga"}};
    for (const auto& [format, name] : formats)
    {
        SCOPED_TRACE(name);
        RenderToTextureMsg copy;
        copy.camera = camera;
        copy.kind = 7;
        // New pixel data for each format, so a copy that did not happen cannot pass on the bytes
        // of the previous one.
        copy.pixels = new NiPixelData(kWidth, kHeight);
        copy.saveToFile = true;
        copy.fileFormat = format;
        copy.fileName = UTF8ToWString((folder / name).string());
        OffscreenRenderer::RenderSceneToTexture(*renderer, &manager, copy);
        const std::vector<uint8_t> copied(copy.pixels->GetPixels(0),
                                          copy.pixels->GetPixels(0) + copy.pixels->GetSizeInBytes(0));
        // Compared without tolerance, since both are renderings of the same scene; the vector
        // comparison also covers the size, 32 * 16 * 4 = 2048 bytes.
        EXPECT_EQ(copied, fixture);
        if (format == 3)
        {
            // Format 3 still fills the pixel data but writes no file, so there is nothing to
            // decode.
            EXPECT_FALSE(std::filesystem::exists(folder / name));
            continue;
        }
        const std::vector<uint8_t> bytes = ReadFile(folder / name);
        const char* why = nullptr;
        // DDS has a reader of its own; BMP and PNG go through the image decoder.
        NiPixelDataPtr decoded = format == 1 ? NiDDSReader::Read(bytes.data(), bytes.size())
                                             : NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(decoded->GetWidth(), kWidth);
        ASSERT_EQ(decoded->GetHeight(), kHeight);
        // BMP keeps no alpha worth comparing here; the colour of every pixel comes back.
        for (unsigned int i = 0; i < kWidth * kHeight * 4; ++i)
            if (i % 4 != 3 || format != 0)
                ASSERT_EQ(decoded->GetPixels(0)[i], fixture[i]) << "byte " << i;
    }

    // Rows padded as a device pitches them copy back to the same image.
    const size_t pitch = kWidth * 4 + 64;
    std::vector<uint8_t> padded(pitch * kHeight, 0xAB);
    OffscreenRenderer::CopyRows(fixture.data(), kWidth * 4, padded.data(), pitch, kHeight);
    std::vector<uint8_t> back(fixture.size());
    OffscreenRenderer::CopyRows(padded.data(), pitch, back.data(), kWidth * 4, kHeight);
    EXPECT_EQ(back, fixture);
    // Byte 128 is the first one past row 0's pixels. It keeps the filler, so the copy wrote the
    // row's length and not the pitch.
    EXPECT_EQ(padded[kWidth * 4], 0xAB);
}

TEST_F(OffscreenRenderGLTest, ANodeRenderClearsToItsBackgroundAndDrawsNothingWithoutACamera)
{
    RenderManager& manager = Make();
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    NiRenderedTexturePtr target = NiRenderedTexture::Create(8, 8, renderer.get());
    // A second handle on the same texture, so the test can read the picture after the render has
    // finished.
    NiRenderTargetGroupPtr readBack = NiRenderTargetGroup::Create(target, renderer.get());
    auto centre = [&]
    {
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer->ReadPixels(readBack, pixels));
        // A read of the wrong size yields all zeros, which fails the checks below because each
        // expects an alpha of 255.
        return pixels.size() == 8u * 8u * 4u ? At(pixels, 8, 4, 4) : RGBA{};
    };
    // One message serves all three renders; each step changes only what it tests and keeps the
    // target.
    RenderSetEnvironmentDataMsg message;
    message.target = target;
    // The direct path with no node: the target is cleared to the background and nothing else.
    message.camera = camera;
    message.background = NiColorA(1.0f, 0.0f, 0.0f, 1.0f);
    OffscreenRenderer::RenderNodeToTexture(*renderer, &manager, message);
    ExpectNear(centre(), RGBA{255, 0, 0, 255}, "cleared");
    // A grey square filling the view.
    NiNodePtr node = MakeNode("square");
    node->GetAt(0)->SetScale(8.0f);
    NiMaterialPropertyPtr grey = new NiMaterialProperty;
    grey->SetDiffuseColor(NiColor(0.5f, 0.5f, 0.5f));
    node->AttachProperty(grey);
    node->UpdateProperties();
    node->Update(0.0f);
    message.node = node;
    // The background is still red, so grey in the centre means the square was drawn over the
    // clear.
    OffscreenRenderer::RenderNodeToTexture(*renderer, &manager, message);
    ExpectNear(centre(), RGBA{128, 128, 128, 255}, "drawn");
    // Without a camera the target keeps its picture.
    message.camera = nullptr;
    // Blue differs from the grey already there, so a clear without a camera would show.
    message.background = NiColorA(0.0f, 0.0f, 1.0f, 1.0f);
    OffscreenRenderer::RenderNodeToTexture(*renderer, &manager, message);
    ExpectNear(centre(), RGBA{128, 128, 128, 255}, "without a camera");
}

// No object is added to the scene, so the centre pixel shows the clear colour itself.
TEST_F(OffscreenRenderGLTest, TheClearColourFollowsTheKind)
{
    RenderManager& manager = Make();
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    manager.SetCamera(camera);
    for (const auto& [kind, colour] :
         {std::pair{0, RGBA{255, 255, 255, 255}}, std::pair{1, RGBA{255, 255, 255, 255}},
          std::pair{2, RGBA{0, 0, 0, 0}}, std::pair{5, RGBA{0, 0, 0, 0}}})
    {
        RenderToTextureMsg copy;
        copy.camera = camera;
        copy.kind = kind;
        copy.pixels = new NiPixelData(8, 8);
        OffscreenRenderer::RenderSceneToTexture(*renderer, &manager, copy);
        const std::vector<uint8_t> pixels(copy.pixels->GetPixels(0),
                                          copy.pixels->GetPixels(0) + copy.pixels->GetSizeInBytes(0));
        ExpectNear(At(pixels, 8, 4, 4), colour, "kind " + std::to_string(kind));
    }
}

namespace
{
// A device whose read-back fails a given number of times, as a lost device does.
class FailingReadBackend : public NiRecordingBackend
{
public:
    // Counts every call, failed or not, and uses up one failure at a time before reads reach the
    // recording device.
    bool ReadPixels(const NiRenderTargetGroup* target, std::vector<uint8_t>& rgba) override
    {
        ++reads;
        if (failures > 0)
        {
            --failures;
            return false;
        }
        return NiRecordingBackend::ReadPixels(target, rgba);
    }
    int failures = 0;
    int reads = 0;
};
} // namespace

using OffscreenReadBackTest = RenderManagerFixture;

TEST_F(OffscreenReadBackTest, ALostDeviceDropsTheRenderAfterAFewReads)
{
    // The rig's renderer is released before its replacement is created, and both steps come before
    // Make(), so the manager is built with the failing device in place.
    renderer.reset();
    auto backend = std::make_unique<FailingReadBackend>();
    // The renderer takes ownership of the backend; this plain pointer lets the test set and read
    // the counters while the renderer lives.
    FailingReadBackend* device = backend.get();
    renderer = NiRenderer::Create(std::move(backend));
    RenderManager& manager = Make();
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    struct Case
    {
        int failures;
        int reads;
        uint8_t firstByte;
    };
    // Kind 0 clears to white: a read that works brings 255; a dropped render leaves the 7s.
    for (const Case& c : {Case{2, 3, 255}, Case{3, 3, 7}, Case{100, 3, 7}})
    {
        SCOPED_TRACE(c.failures);
        // With 2 failures the third read succeeds and brings 255. With 3 the render gives up after
        // the third, and with 100 it also stops at 3, leaving 97 that this line overwrites.
        device->failures = c.failures;
        device->reads = 0;
        RenderToTextureMsg copy;
        copy.camera = camera;
        copy.kind = 0;
        copy.pixels = new NiPixelData(4, 4);
        // 7 marks bytes that were never written, distinct from the 255 of the clear.
        std::fill(copy.pixels->GetPixels(0), copy.pixels->GetPixels(0) + copy.pixels->GetSizeInBytes(0), 7);
        OffscreenRenderer::RenderSceneToTexture(*renderer, &manager, copy);
        EXPECT_EQ(device->reads, c.reads);
        EXPECT_EQ(copy.pixels->GetPixels(0)[0], c.firstByte);
        // A dropped render must close its frame too, or the next one could not begin.
        EXPECT_EQ(renderer->GetFrameState(), NiRenderer::FRAMESTATE_OUTSIDE_FRAME);
    }
}
