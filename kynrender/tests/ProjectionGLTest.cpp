#include "RenderManagerTestRig.h"

#include "kynrender/ProjectedTextureSystem.h"

#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// The projected-texture technique on a GL renderer: a grey wall and a red projector narrower than the wall.
class ProjectionUnderGL : public RenderManagerFixture
{
protected:
    static constexpr unsigned int kSize = 64;

    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        ASSERT_TRUE(UseGLRenderer(kSize, kSize)) << "no OpenGL 3.3 context";
    }
};
} // namespace

TEST_F(ProjectionUnderGL, TheTextureFallsWhereTheProjectorsFrustumMeetsTheReceiver)
{
    RenderManager& manager = Make();
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    manager.SetCamera(camera);
    // The wall spans 8 units at 5 in front of the camera, the projector 4 of them.
    NiNodePtr wall = new NiNode;
    NiTriShapePtr square = ShaderFixture::MakeSquare("wall", 5.0f);
    square->SetScale(8.0f);
    NiMaterialPropertyPtr grey = new NiMaterialProperty;
    grey->SetDiffuseColor(NiColor(0.5f, 0.5f, 0.5f));
    square->AttachProperty(grey);
    wall->AttachChild(square);
    wall->UpdateProperties();
    wall->Update(0.0f);
    NiPixelData* red = new NiPixelData(1, 1);
    red->GetPixels(0)[0] = 255;
    red->GetPixels(0)[3] = 255;
    ProjectedTextureSystem& projectors = *manager.GetProjectedTextures();
    ASSERT_EQ(projectors.AddProjectorWithTexture(new NiTexturingProperty(NiSourceTexture::Create(red)),
                                                 NiFrustum(-0.2f, 0.2f, 0.2f, -0.2f, 0.5f, 100.0f), false),
              0);

    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    renderer->SetCameraData(camera);
    renderer->RenderImmediate(square);
    projectors.AddReceiver(wall);
    projectors.RenderProjections(camera);
    renderer->EndFrame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
    renderer->DisplayFrame();
    auto at = [&](unsigned int x, unsigned int y)
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> centre = at(kSize / 2, kSize / 2);
    EXPECT_NEAR(centre[0], 255, 2);
    EXPECT_NEAR(centre[1], 0, 2);
    // A quarter of the way out the wall is still grey, and beyond the wall is the clear colour.
    const std::array<int, 3> beside = at(kSize / 2 + 10, kSize / 2);
    EXPECT_NEAR(beside[0], 128, 2);
    EXPECT_NEAR(beside[1], 128, 2);
    EXPECT_EQ(at(1, 1), (std::array<int, 3>{0, 0, 0}));
}
