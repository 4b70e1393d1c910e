// The sample particle effects drawn by the render manager on a GL renderer, over a grey wall: the additive
// blends only brighten, the alpha-tested debris has cut edges where plain alpha blending fades, and the
// overlay technique draws over an occluder that hides the same particles otherwise.
#include "RenderManagerTestRig.h"

#include "kynrender/ParticleSubmitBuffer.h"
#include "kynrender/ParticleSystem.h"
#include "kynrender/RenderMsg10021.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrParticleFiles.h"
#include "kynresmgr2/ResMgrParticleLoader.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/particles/PsbReader.h"
#include "platform/particles/PsbWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// The camera at the origin looks down +x through a 90 degree frustum.
class ParticleRenderUnderGL : public RenderManagerFixture
{
protected:
    static constexpr unsigned int kSize = 128;
    static constexpr KYNOBJID kEffectId = 41;

    using Image = std::vector<uint8_t>;

    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        ASSERT_TRUE(UseGLRenderer(kSize, kSize)) << "no OpenGL 3.3 context";
        RenderManager& manager = Make();
        manager.SetActiveEnvironment(1);
        camera = ShaderFixture::MakeCamera();
        manager.SetCamera(camera);
        ASSERT_NE(manager.GetParticleSystem(), nullptr);
        // A wall far behind everything fills the view.
        AddSquare("wall", 30.0f, 80.0f, 0.5f);
    }

    // An opaque grey square facing the camera at distance x, drawn by the fixed-function pass.
    void AddSquare(const char* name, float x, float scale, float grey)
    {
        NiNodePtr node = new NiNode;
        NiTriShapePtr square = ShaderFixture::MakeSquare(name, x);
        square->SetScale(scale);
        NiMaterialPropertyPtr material = new NiMaterialProperty;
        material->SetDiffuseColor(NiColor(grey, grey, grey));
        node->AttachProperty(material);
        node->AttachChild(square);
        node->UpdateProperties();
        node->Update(0.0f);
        SubmitToFixedFunction(node);
        keep.push_back(node);
    }

    // The effect's files as the resource manager reads them from the resource folder, with emitter 0's
    // blend number replaced when asked.
    void LoadEffect(const std::string& name, int32_t blend = -1)
    {
        ResMgrFileSource files(KYN_RESOURCE_FOLDER);
        ResMgrParticleLoader loader(files);
        ResMgrRequestResourceMsg request;
        request.fileName = name;
        ASSERT_TRUE(loader.LoadWithoutFile(request));
        ASSERT_NE(request.particleFiles, nullptr);
        ASSERT_GE(request.particleFiles->files.size(), 2u) << name;
        if (blend >= 0)
        {
            ResMgrParticleFile& emitter = request.particleFiles->files[1];
            PsbFile description;
            std::string error;
            ASSERT_TRUE(PsbReader::Read(emitter.data->GetBytes(), description, error)) << error;
            description.description.blend = blend;
            emitter.data = new ResMgrFileData(PsbWriter::Write(description));
        }
        RenderMsg10021 arrived(request);
        arrived.msgID = kRenderMsg10021ID;
        manager->iSendMessage(&arrived);
    }

    // Every texture the particle system asked for, read from the resource folder (the shader kinds' own
    // requests stay unanswered).
    void CompleteTextures()
    {
        ResMgrFileSource files(KYN_RESOURCE_FOLDER);
        for (; resources.completed < resources.requests.size(); ++resources.completed)
        {
            ResMgrRequestResourceMsg& request = resources.requests[resources.completed];
            if (request.completionContext != manager->GetParticleSystem()->GetSubmitBuffer())
                continue;
            std::string relative;
            ASSERT_TRUE(files.NormalisePath(request.fileName, relative));
            request.texture = NiSourceTexture::Create(files.HostPath(relative));
            ASSERT_NE(request.texture, nullptr) << request.fileName;
            request.completion(&request);
        }
    }

    void Play(const std::string& name, const NiPoint3& position)
    {
        RenderPlayParticleEffectMsg play;
        play.SetEffectName(name.c_str());
        play.effectId = kEffectId;
        play.group = 1;
        play.position = position;
        manager->iSendMessage(&play);
    }

    // Runs the effect for a second of frames (half a second of its own time) and draws the last frame.
    Image Run(int frames = 60)
    {
        for (int i = 0; i < frames; ++i)
        {
            manager->Update(1.0f / 60, true);
            CompleteTextures();
        }
        return Draw();
    }

    Image Draw()
    {
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        manager->RenderScene();
        renderer->EndFrame();
        Image pixels;
        EXPECT_TRUE(renderer->ReadPixels(nullptr, pixels));
        renderer->DisplayFrame();
        return pixels;
    }

    static int Channel(const Image& image, size_t pixel, int channel)
    {
        return image[pixel * 4 + static_cast<size_t>(channel)];
    }
    // How far a pixel moved from the wall, summed over red, green and blue (signed).
    static int Change(const Image& image, const Image& wall, size_t pixel)
    {
        int change = 0;
        for (int c = 0; c < 3; ++c)
            change += Channel(image, pixel, c) - Channel(wall, pixel, c);
        return change;
    }

    NiCameraPtr camera;
    std::vector<NiNodePtr> keep;
};
} // namespace

TEST_F(ParticleRenderUnderGL, AdditiveEffectsOnlyBrightenWhatLiesBehindThem)
{
    const Image wall = Draw();
    EXPECT_NEAR(Channel(wall, kSize * kSize / 2 + kSize / 2, 0), 128, 3);
    // The sparkle adds by its alpha, the fire (with its sparks) adds its colour as it stands.
    for (const char* effect : {"sparkle", "fire"})
    {
        SCOPED_TRACE(effect);
        manager->GetParticleSystem()->ClearAll();
        LoadEffect(effect);
        Play(effect, NiPoint3(4, 0, 0));
        const Image drawn = Run();
        size_t brighter = 0, darker = 0;
        for (size_t p = 0; p < kSize * kSize; ++p)
        {
            for (int c = 0; c < 3; ++c)
                darker += Channel(drawn, p, c) < Channel(wall, p, c) - 1 ? 1 : 0;
            brighter += Change(drawn, wall, p) > 30 ? 1 : 0;
        }
        EXPECT_EQ(darker, 0u);
        EXPECT_GT(brighter, 40u);
    }
}

TEST_F(ParticleRenderUnderGL, AlphaTestedDebrisHasCutEdgesWherePlainBlendingFades)
{
    const Image wall = Draw();
    // The same debris drawn by its own blend (alpha-tested at 127, depth written, in pass 2) and by plain
    // alpha blending (blend number 3): the tested one changes a pixel by at least about half of what a full
    // cover does, or leaves it alone; the blended one leaves faint edges.
    auto faintAndCovered = [&](int32_t blend)
    {
        manager->GetParticleSystem()->ClearAll();
        LoadEffect("debris", blend);
        Play("debris", NiPoint3(2, 0, 0));
        const Image drawn = Run(40);
        int full = 0;
        for (size_t p = 0; p < kSize * kSize; ++p)
            full = std::max(full, std::abs(Change(drawn, wall, p)));
        size_t faint = 0, covered = 0;
        for (size_t p = 0; p < kSize * kSize; ++p)
        {
            const int change = std::abs(Change(drawn, wall, p));
            faint += change > 6 && change < full * 2 / 5 ? 1 : 0;
            covered += change >= full * 2 / 5 ? 1 : 0;
        }
        return std::pair<size_t, size_t>(faint, covered);
    };
    const auto [testedFaint, testedCovered] = faintAndCovered(-1);
    const auto [blendedFaint, blendedCovered] = faintAndCovered(3);
    EXPECT_GT(testedCovered, 80u);
    EXPECT_GT(blendedCovered, 80u);
    EXPECT_LE(testedFaint, testedCovered / 50);
    EXPECT_GE(blendedFaint, blendedCovered / 20);
}

TEST_F(ParticleRenderUnderGL, TheOverlayTechniqueDrawsOverAnOccluder)
{
    // A darker square at 2 hides everything within 0.75 of the view's middle at 4.
    AddSquare("occluder", 2.0f, 1.5f, 0.25f);
    const Image occluded = Draw();
    const size_t middle = kSize * kSize / 2 + kSize / 2;
    EXPECT_NEAR(Channel(occluded, middle, 0), 64, 3);
    // The sparkle's stars within a sphere of 1 about (4, 0, 0) lie behind the occluder: drawn with
    // Technique_Particle_FX_Basic (blend number 3) they are hidden, with Technique_Particle_FX_Overlay
    // (blend number 2) they show over it.
    auto changedInside = [&](int32_t blend)
    {
        manager->GetParticleSystem()->ClearAll();
        LoadEffect("sparkle", blend);
        Play("sparkle", NiPoint3(4, 0, 0));
        const Image drawn = Run();
        size_t changed = 0;
        for (unsigned int y = kSize / 2 - 20; y < kSize / 2 + 20; ++y)
            for (unsigned int x = kSize / 2 - 20; x < kSize / 2 + 20; ++x)
                changed += std::abs(Change(drawn, occluded, y * kSize + x)) > 30 ? 1 : 0;
        return changed;
    };
    EXPECT_EQ(changedInside(3), 0u);
    EXPECT_GT(changedInside(2), 40u);
}
