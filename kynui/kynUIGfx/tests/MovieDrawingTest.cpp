// What the movie layer draws, read back from Mesa: a rectangle and DejaVu text, a texture movie's texture,
// and a movie in the frame presented on a window made as the shell makes its main window.
#include "kynUIGfx/FxPlaybackManager.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiImageDecoder.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiRenderer.h"
#include "platform/system/ManualClock.h"
#include "platform/window/SDLWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
struct Pixel
{
    int r, g, b;
};

Pixel At(const std::vector<uint8_t>& pixels, unsigned int width, unsigned int x, unsigned int y)
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Pixels of the text's area that are bright: the glyphs were drawn.
int BrightPixels(const std::vector<uint8_t>& pixels, unsigned int width, unsigned int left,
                 unsigned int right, unsigned int height)
{
    int bright = 0;
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = left; x < right; ++x)
            bright += At(pixels, width, x, y).r > 200 && At(pixels, width, x, y).g > 200 ? 1 : 0;
    return bright;
}

struct Drawing : ::testing::Test
{
    Drawing() { table.RegisterInterface(&resources); }
    ~Drawing() override { table.Reset(); }

    void DrawScreenMovie(NiRenderer& renderer, FxPlaybackManager& player, const char* path)
    {
        FxPlayStreamPtr stream = player.CreatePlayStream(path, false, true);
        ASSERT_NE(nullptr, stream);
        renderer.SetBackgroundColor(NiColorA(0, 0, 1, 1));
        ASSERT_TRUE(renderer.BeginFrame());
        renderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        stream->Render(false, true);
        renderer.EndUsingRenderTargetGroup();
        renderer.EndFrame();
    }

    KYNInterfaceTable table;
    ResMgrFileDouble resources{"fixtures/"};
    ManualClock clock{1000, 0};
};
} // namespace

TEST_F(Drawing, ARectangleAndDejaVuTextReadBack)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 32);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/label.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    const Pixel red = At(pixels, 64, 8, 16);
    EXPECT_EQ(255, red.r);
    EXPECT_EQ(0, red.g);
    // The movie's black background covers the target's blue clear.
    const Pixel background = At(pixels, 64, 62, 30);
    EXPECT_EQ(0, background.b);
    // An unknown family is drawn with DejaVu Sans: "HI" at 28 pixels lights a good part of its area.
    EXPECT_GT(BrightPixels(pixels, 64, 20, 64, 32), 60);
    EXPECT_LT(BrightPixels(pixels, 64, 20, 64, 32), 44 * 32 / 2);
}

TEST_F(Drawing, AnImageOfTheDisplayListShowsItsFile)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 32);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/picture.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    // The fixture's 2 x 2 texels (red, green over blue, white), filtered as they are stretched: red leads at
    // the top left, green at the top right; the right half keeps the black background.
    const Pixel topLeft = At(pixels, 64, 3, 3);
    const Pixel topRight = At(pixels, 64, 28, 3);
    EXPECT_GT(topLeft.r, topLeft.g + 40);
    EXPECT_GT(topLeft.r, topLeft.b + 40);
    EXPECT_GT(topRight.g, topRight.r + 40);
    const Pixel outside = At(pixels, 64, 48, 16);
    EXPECT_EQ(0, outside.r + outside.g + outside.b);
}

TEST_F(Drawing, TheTextureMovieReadsBackFromItsTexture)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(32, 32);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    FxPlayStreamPtr sign = player.CreatePlayStream("ui/sign.lua", false, true);
    ASSERT_NE(nullptr, sign);
    ASSERT_TRUE(sign->SetRenderTexture(256, 128, false, false));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    sign->Render(true, true);
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(sign->GetRenderTarget(), pixels));
    renderer->DisplayFrame();
    ASSERT_EQ(256u * 128u * 4u, pixels.size());
    const Pixel square = At(pixels, 256, 64, 64);
    const Pixel rest = At(pixels, 256, 192, 64);
    EXPECT_EQ(255, square.r);
    EXPECT_EQ(0, square.g);
    EXPECT_EQ(0, rest.r);
    EXPECT_EQ(255, rest.g);
}

// A name billboard's text, drawn into a transparent texture off the pixel grid: the quad that shows the
// texture keeps only texels whose alpha passes 127, so every letter must keep both of its stems there. Below
// their arches six letters "n" are twelve stems: a row with twelve runs of texels that pass.
TEST_F(Drawing, ATextInATransparentTextureKeepsItsStemsForTheAlphaTest)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(32, 32);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    FxPlayStreamPtr name = player.CreatePlayStream("ui/nametag.lua", false, true);
    ASSERT_NE(nullptr, name);
    ASSERT_TRUE(name->SetRenderTexture(128, 32, false, true));
    ASSERT_TRUE(renderer->BeginFrame());
    name->Render(true, true);
    renderer->EndFrame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(name->GetRenderTarget(), pixels));
    ASSERT_EQ(128u * 32u * 4u, pixels.size());
    int stems = 0;
    for (unsigned int y = 0; y < 32; ++y)
    {
        int runs = 0;
        bool inRun = false;
        for (unsigned int x = 0; x < 128; ++x)
        {
            const bool passes = pixels[(static_cast<size_t>(y) * 128 + x) * 4 + 3] > 127;
            runs += passes && !inRun ? 1 : 0;
            inRun = passes;
        }
        stems = std::max(stems, runs);
    }
    EXPECT_EQ(12, stems);
}

// A line feed starts a new line under the first, at the text's left: "H", a line feed and "H" light one
// column of letters over two bands of rows with a gap between them.
TEST_F(Drawing, ALineFeedStartsTheNextLineUnderTheFirst)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 64);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/lines.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    unsigned int right = 0;
    std::vector<bool> litRows(64, false);
    for (unsigned int y = 0; y < 64; ++y)
        for (unsigned int x = 0; x < 64; ++x)
            if (At(pixels, 64, x, y).r > 128)
            {
                right = std::max(right, x);
                litRows[y] = true;
            }
    EXPECT_LT(right, 20u) << "the second letter lies beside the first";
    int bands = 0;
    for (unsigned int y = 0; y < 64; ++y)
        bands += litRows[y] && (y == 0 || !litRows[y - 1]) ? 1 : 0;
    EXPECT_EQ(2, bands);
}

// A text lies at the left of its width, in its middle or at its right as it asks: the letter's lit columns
// begin near the left edge, centre on the middle or end near the right edge.
TEST_F(Drawing, ATextLiesAtTheLeftInTheMiddleOrAtTheRightOfItsWidth)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 48);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/aligned.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    const auto litColumns = [&](unsigned int top)
    {
        unsigned int first = 64, last = 0;
        for (unsigned int y = top; y < top + 16; ++y)
            for (unsigned int x = 0; x < 64; ++x)
                if (At(pixels, 64, x, y).r > 128)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const auto [leftFirst, leftLast] = litColumns(0);
    const auto [middleFirst, middleLast] = litColumns(16);
    const auto [rightFirst, rightLast] = litColumns(32);
    ASSERT_LT(leftFirst, leftLast);
    EXPECT_LE(leftFirst, 3u);
    EXPECT_NEAR((middleFirst + middleLast) / 2.0, 32.0, 2.5);
    EXPECT_GE(rightLast, 59u);
    // The letter keeps its width wherever it lies.
    EXPECT_EQ(leftLast - leftFirst, middleLast - middleFirst);
    EXPECT_EQ(leftLast - leftFirst, rightLast - rightFirst);
}

// A wrapped text breaks between its words where a line would run past its width: the three words stand in
// three bands of rows, none lit beyond the width.
TEST_F(Drawing, AWrappedTextBreaksBetweenWordsWithinItsWidth)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 64);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/wrapped.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    unsigned int right = 0;
    std::vector<bool> litRows(64, false);
    for (unsigned int y = 0; y < 64; ++y)
        for (unsigned int x = 0; x < 64; ++x)
            if (At(pixels, 64, x, y).r > 128)
            {
                right = std::max(right, x);
                litRows[y] = true;
            }
    EXPECT_LE(right, 32u) << "a line runs past the text's width";
    int bands = 0;
    for (unsigned int y = 0; y < 64; ++y)
        bands += litRows[y] && (y == 0 || !litRows[y - 1]) ? 1 : 0;
    EXPECT_EQ(3, bands);
}

// A fitted text wider than its width is drawn smaller, so both of its ends lie inside the width rather than
// past the edges of the target, where a centred long name lost its first and last letters.
TEST_F(Drawing, AFittedTextKeepsBothEndsInsideItsWidth)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 32);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/fitted.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    unsigned int first = 64, last = 0;
    for (unsigned int y = 0; y < 32; ++y)
        for (unsigned int x = 0; x < 64; ++x)
            if (At(pixels, 64, x, y).r > 128)
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_LT(first, last) << "nothing drawn";
    EXPECT_GT(first, 0u);
    EXPECT_LT(last, 63u);
    // Smaller, not gone: the name still takes most of the width.
    EXPECT_GE(last - first, 48u);
}

// A family named with a style ("DejaVu Sans:bold") draws that style of the family: its stems are wider than
// the regular face's, so the same letters light more pixels.
TEST_F(Drawing, AStyleAfterTheFamilyDrawsThatFaceOfIt)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 32);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/bold.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    int regular = 0, bold = 0;
    for (unsigned int y = 0; y < 32; ++y)
        for (unsigned int x = 0; x < 64; ++x)
            (y < 16 ? regular : bold) += At(pixels, 64, x, y).r > 128 ? 1 : 0;
    ASSERT_GT(regular, 0);
    EXPECT_GT(bold * 10, regular * 14);
}

// A text's spacing adds its pixels after each letter: four letters spaced by two pixels span six more
// columns than the same letters drawn close.
TEST_F(Drawing, ASpacedTextSpreadsItsLettersApart)
{
    std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 32);
    ASSERT_NE(nullptr, backend) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
    FxPlaybackManager player(table, clock);
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    DrawScreenMovie(*renderer, player, "ui/spaced.lua");
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    const auto span = [&](unsigned int top)
    {
        unsigned int first = 64, last = 0;
        for (unsigned int y = top; y < top + 16; ++y)
            for (unsigned int x = 0; x < 64; ++x)
                if (At(pixels, 64, x, y).r > 128)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last - first;
    };
    EXPECT_EQ(span(16), span(0) + 6);
}

TEST_F(Drawing, AMovieShowsInThePresentedFrameOfTheMainWindow)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    std::string error;
    ASSERT_TRUE(SDLWindow::InitialiseVideo(error)) << error;
    {
        SDLWindow window;
        SDLWindow::Geometry geometry;
        geometry.width = 64;
        geometry.height = 32;
        ASSERT_TRUE(window.Create("Tessar", geometry, 32, 16));
        std::unique_ptr<NiGLBackend> backend =
            NiGLBackend::CreateForWindow(window.GetSdlWindow(), window.GetGLContext());
        ASSERT_NE(nullptr, backend);
        std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
        FxPlaybackManager player(table, clock);
        ASSERT_TRUE(player.Init(renderer.get(), window.GetSdlWindow()));
        DrawScreenMovie(*renderer, player, "ui/label.lua");
        ASSERT_TRUE(renderer->DisplayFrame());
        std::vector<uint8_t> presented;
        ASSERT_TRUE(renderer->ReadFrontBuffer(presented));
        ASSERT_EQ(64u * 32u * 4u, presented.size());
        const std::string png = ::testing::TempDir() + "movie_frame.png";
        ASSERT_TRUE(NiImageFile::Save(png, NiImageFile::FORMAT_PNG, 64, 32, presented));
        std::ifstream in(png, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const char* why = nullptr;
        NiPixelDataPtr image = NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
        ASSERT_NE(nullptr, image) << (why != nullptr ? why : "");
        const std::vector<uint8_t> saved(image->GetPixels(), image->GetPixels() + image->GetSizeInBytes());
        EXPECT_EQ(255, At(saved, 64, 8, 16).r);
        EXPECT_EQ(0, At(saved, 64, 8, 16).g);
        EXPECT_GT(BrightPixels(saved, 64, 20, 64, 32), 60);
        player.Shutdown();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
