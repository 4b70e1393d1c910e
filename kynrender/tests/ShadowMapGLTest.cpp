#include "FunctionNeighbour.h"
#include "RenderManagerTestRig.h"

#include "kynrender/OffscreenRenderer.h"
#include "kynrender/ProjectedTextureSystem.h"
#include "kynrender/RenderMsg10057.h"
#include "kynrender/RenderToTextureMsg.h"

#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

namespace
{
// A flat square of the given side in the plane y = height, centred on (x, height, z), seen from both sides.
NiNodePtr MakeFloor(const char* name, float x, float height, float z, float side)
{
    const NiPoint3 verts[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    const NiPoint3 normals[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    const NiPoint2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const unsigned short tris[6] = {0, 2, 1, 0, 3, 2};
    NiTriShapePtr square = new NiTriShape(new NiTriShapeData(4, verts, normals, nullptr, uv, 1, 2, tris));
    square->SetName(name);
    square->SetScale(side);
    NiStencilPropertyPtr bothSides = new NiStencilProperty;
    bothSides->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    square->AttachProperty(bothSides);
    // Where the terrain keeps its shadow map.
    square->AttachProperty(new NiTexturingProperty);
    NiNodePtr node = new NiNode;
    node->SetTranslate(x, height, z);
    node->AttachChild(square);
    node->UpdateProperties();
    node->Update(0.0f);
    return node;
}

// The dynamic shadow on a GL renderer: the active camera at the origin looks down +x, so the shadow map
// covers the slice around (25.6, 0, 0); a 4-unit caster floats there at height 1, lit from nearly straight
// above, over a terrain floor of 16 units at height -2. The render interface's off-screen renders are the
// real handler's.
class ShadowUnderGL : public RenderManagerFixture
{
protected:
    static constexpr unsigned int kSize = 64;
    static constexpr float kCentreX = 25.6f;

    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        ASSERT_TRUE(UseGLRenderer(kSize, kSize)) << "no OpenGL 3.3 context";
        GetKYNInterfaceTable().RegisterInterface(&cameras);
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_RENDER);
        GetKYNInterfaceTable().RegisterInterface(&renders);
        config.floats[u"R_USE_DYNAMIC_SHADOW"] = 10.0f;
        // Nearly overhead the map spans the range over the sine of the light's angle from the vertical, some
        // 90 units either way: a fine map keeps the caster's shadow sharp-edged.
        config.uints[u"R_SHADOWMAPPING_RES"] = 2048u;
        level.environment.lightPosition = NiPoint3(0.1f, -1.0f, 0.05f);
        gameObjects.rows = {{13, 1, u"k13"}};
        Make();
        manager->SetActiveEnvironment(1);
        active = new KYNCameraFreeLook(GetKYNInterfaceTable(), u"test", false);
        active->Update(0.0f);
        manager->SetCamera(active);
        caster = MakeFloor("caster", kCentreX, 1.0f, 0.0f, 4.0f);
        AddRoot(13, caster);
        above = new NiCamera;
        above->SetTranslate(kCentreX, 50.0f, 0.0f);
        above->SetRotate(NiMatrix3(NiPoint3(0, -1, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 1)));
        above->SetViewFrustum(NiFrustum(-8.0f, 8.0f, 8.0f, -8.0f, 1.0f, 100.0f, true));
        above->Update(0.0f);
    }
    // The terrain takes the shadow map there is when it arrives.
    void AddTerrain()
    {
        terrain = MakeFloor("terrain", kCentreX, -2.0f, 0.0f, 16.0f);
        AddRoot(98, terrain);
    }
    // The terrain from straight above, its 16 units filling the picture, through the terrain-shadow kind with
    // the shadow map as shader map 0 of the message's texturing.
    std::vector<uint8_t> TerrainShadow()
    {
        ProjectedTextureSystem& shadows = *manager->GetProjectedTextures();
        NiTexturingPropertyPtr shadowMap = new NiTexturingProperty;
        shadowMap->SetShaderMap(0, std::make_unique<NiTexturingProperty::Map>(shadows.GetShadowMap()));
        RenderToTextureMsg bake;
        bake.camera = above;
        bake.kind = 2;
        bake.lightCamera = shadows.GetShadowCamera();
        bake.dynamicEffect = shadowMap;
        NiPixelDataPtr pixels = new NiPixelData(kSize, kSize);
        bake.pixels = pixels;
        OffscreenRenderer::RenderSceneToTexture(*renderer, manager.get(), bake);
        const uint8_t* level0 = pixels->GetPixels(0);
        return std::vector<uint8_t>(level0, level0 + static_cast<size_t>(kSize) * kSize * 4);
    }
    static int Grey(const std::vector<uint8_t>& pixels, unsigned int x, unsigned int y)
    {
        return pixels[(static_cast<size_t>(y) * kSize + x) * 4];
    }

    KYNCameraPtr active;
    NiCameraPtr above;
    NiNodePtr caster;
    NiNodePtr terrain;
    FunctionNeighbour cameras{KYN_INTERFACE_CAMERA, [this](BaseMessage& message)
                              {
                                  if (message.msgID != CameraMsg3023::kID)
                                      return false;
                                  static_cast<CameraMsg3023&>(message).camera = active;
                                  return true;
                              }};
    FunctionNeighbour renders{KYN_INTERFACE_RENDER, [this](BaseMessage& message)
                              {
                                  if (message.msgID == RenderToTextureMsg::kID)
                                  {
                                      OffscreenRenderer::RenderSceneToTexture(
                                          *renderer, manager.get(),
                                          static_cast<RenderToTextureMsg&>(message));
                                      return true;
                                  }
                                  if (message.msgID == RenderMsg10057::kID)
                                      return manager->iSendMessage(&message);
                                  return render.iSendMessage(&message);
                              }};
};
} // namespace

TEST_F(ShadowUnderGL, TheCasterDarkensTheTerrainUnderItAndNothingElse)
{
    AddTerrain();
    // The frame's shadow-map step draws the caster's depth from the light.
    ProjectedTextureSystem& shadows = *manager->GetProjectedTextures();
    shadows.UpdateShadowMap();
    ASSERT_NE(shadows.GetShadowMap(), nullptr);

    const std::vector<uint8_t> baked = TerrainShadow();
    // Under the caster the terrain keeps the shadow's light, 0 while the terrain shadow is baked; around it
    // the light reaches the terrain in full.
    EXPECT_LE(Grey(baked, kSize / 2, kSize / 2), 2);
    EXPECT_LE(Grey(baked, kSize / 2 + 5, kSize / 2 - 5), 2);
    EXPECT_GE(Grey(baked, 3, 3), 253);
    EXPECT_GE(Grey(baked, kSize - 4, kSize / 2), 253);
    EXPECT_GE(Grey(baked, kSize / 2, kSize - 4), 253);
    // The caster's shadow is its own size: 4 of the picture's 16 units, a quarter of the width.
    int shadowed = 0;
    for (unsigned int x = 0; x < kSize; ++x)
        shadowed += Grey(baked, x, kSize / 2) < 128 ? 1 : 0;
    EXPECT_NEAR(shadowed, static_cast<int>(kSize / 4), 2);
}

TEST_F(ShadowUnderGL, WithoutACasterInTheMapTheTerrainIsLit)
{
    AddTerrain();
    ProjectedTextureSystem& shadows = *manager->GetProjectedTextures();
    caster->SetAppCulled(true);
    shadows.UpdateShadowMap();
    const std::vector<uint8_t> baked = TerrainShadow();
    EXPECT_GE(Grey(baked, kSize / 2, kSize / 2), 253);
    EXPECT_GE(Grey(baked, 3, 3), 253);
}

TEST_F(ShadowUnderGL, InTheFrameTheShadowedTerrainHasHalfItsLightUnderTheCaster)
{
    // The first frame with shadows makes the map, which the terrain loaded after it takes.
    manager->Update(0.016f, true);
    AddTerrain();
    // The caster's kind is off in the frame, so its shadow shows from above; the depth render names its kinds
    // whatever their switch, so it still casts.
    manager->SetKindEnabled(13, false);
    manager->SetCamera(above);
    manager->Update(0.016f, true);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    manager->RenderScene();
    renderer->EndFrame();
    std::vector<uint8_t> frame;
    ASSERT_TRUE(renderer->ReadPixels(nullptr, frame));
    renderer->DisplayFrame();
    const int lit = Grey(frame, 3, 3);
    ASSERT_GT(lit, 60);
    EXPECT_NEAR(Grey(frame, kSize - 4, kSize / 2), lit, 2);
    // "g_shadowAmbient" keeps half the light in a shadow.
    EXPECT_NEAR(Grey(frame, kSize / 2, kSize / 2), lit / 2, 3);
    EXPECT_NEAR(Grey(frame, kSize / 2 + 5, kSize / 2 - 5), lit / 2, 3);
}
