#include "RenderManagerTestRig.h"

#include "kynrender/ProjectedTextureSystem.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderAddProjectorMsg.h"
#include "kynrender/RenderMsg10055.h"
#include "kynrender/RenderMsg10057.h"
#include "kynrender/RenderRemoveProjectorMsg.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynrender/RenderUpdateProjectorMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace
{
using Matrix = ProjectedTextureSystem::Matrix;

void ExpectMatrix(const float* got, const Matrix& want)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << "element " << i;
}

// The projectors of a render manager: a terrain tile and a kind-5 root (a brick's) in front of the camera.
class ProjectorTest : public RenderManagerFixture
{
protected:
    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        gameObjects.rows = {{5, 1, u"k5"}};
        Make();
        manager->SetActiveEnvironment(1);
        camera = ShaderFixture::MakeCamera();
        manager->SetCamera(camera);
        Add(98, "terrain");
        Add(5, "k5");
        system = manager->GetProjectedTextures();
        ASSERT_NE(system, nullptr);
        kindRequests = resources.requests.size();
    }
    void Add(int32_t kind, const char* name)
    {
        NiNodePtr node = MakeNode(name);
        RenderAddObjectMsg add;
        add.shaderType = kind;
        add.node = node;
        add.renderEnvironment = 1;
        manager->iSendMessage(&add);
        roots.push_back(node);
    }
    int32_t AddByName(const char16_t* name, bool terrainOnly)
    {
        RenderAddProjectorMsg add;
        add.frustum = NiFrustum(-1, 1, 1, -1, 0.5f, 100.0f);
        add.terrainOnly = terrainOnly;
        add.textureName = name;
        manager->iSendMessage(&add);
        return add.handle;
    }
    void Arrive(int32_t handle)
    {
        RenderMsg10055 arrived;
        arrived.msgID = kRenderMsg10055ID;
        arrived.callerValue = handle;
        arrived.texturingProperty = new NiTexturingProperty;
        manager->iSendMessage(&arrived);
    }
    // The geometry a frame projects onto, in order.
    std::vector<std::string> Projected()
    {
        std::vector<std::string> names;
        for (const NiRecordingBackend::Call* call : DrawFrame())
            if (std::string(call->m_pcTechnique) == "Technique_TextureProj" && call->m_uiTechniquePass == 0)
                names.push_back(call->m_pkGeometry->GetName());
        return names;
    }

    NiCameraPtr camera;
    std::vector<NiNodePtr> roots;
    ProjectedTextureSystem* system = nullptr;
    // The texture requests of the kinds themselves, before any projector's.
    size_t kindRequests = 0;
};
} // namespace

TEST_F(ProjectorTest, HandlesCountUpAndANamedTextureWaitsForItsCompletion)
{
    EXPECT_EQ(AddByName(u"textures/fx/ring.dds", true), 0);
    EXPECT_EQ(AddByName(u"textures/fx/ring.dds", true), 1);
    ASSERT_EQ(resources.requests.size(), kindRequests + 2);
    const ResMgrRequestResourceMsg& request = resources.requests.back();
    EXPECT_EQ(request.fileName, "textures/fx/ring.dds");
    EXPECT_EQ(request.callerValue, 1);
    EXPECT_EQ(request.sendCompletionMsg, 1);
    EXPECT_EQ(request.completionMsgID, 10055u);
    EXPECT_EQ(request.completionInterface, KYN_INTERFACE_RENDER);
    EXPECT_EQ(request.loadAsTexturingProperty, 1);

    // Nothing is projected before the texture arrives; then the terrain-only projector falls on the terrain.
    EXPECT_TRUE(Projected().empty());
    Arrive(0);
    EXPECT_EQ(Projected(), (std::vector<std::string>{"terrain"}));
    EXPECT_TRUE(system->GetReceivers().empty());

    // Removing the waiting one withdraws its request once; the removed handle is not given again.
    RenderRemoveProjectorMsg remove;
    remove.handle = 1;
    manager->iSendMessage(&remove);
    EXPECT_EQ(resources.Count(ResMgrCancelRequestMsg::kID), 1u);
    manager->iSendMessage(&remove);
    EXPECT_EQ(resources.Count(ResMgrCancelRequestMsg::kID), 1u);
    EXPECT_EQ(AddByName(u"textures/fx/ring.dds", false), 2);
    // Removing one whose texture arrived sends no cancel.
    remove.handle = 0;
    manager->iSendMessage(&remove);
    EXPECT_EQ(resources.Count(ResMgrCancelRequestMsg::kID), 1u);
    const NiTexturingPropertyPtr refused = new NiTexturingProperty;
    EXPECT_FALSE(system->SetProjectorTexture(0, refused));
    EXPECT_FALSE(system->UpdateProjector(7, camera));
    // With shadows off there is no shadow map to answer the terrain with.
    RenderMsg10057 ask;
    ask.shadowMap = NiSourceTexture::Create(new NiPixelData(1, 1));
    manager->iSendMessage(&ask);
    EXPECT_EQ(ask.shadowMap, nullptr);
}

TEST_F(ProjectorTest, ReceiversByKindAndProjectionBit)
{
    // A projector with its texture, not terrain-only: both roots; terrain-only skips the kind-5 root.
    RenderAddProjectorMsg add;
    add.frustum = NiFrustum(-1, 1, 1, -1, 0.5f, 100.0f);
    add.terrainOnly = false;
    // The sender's own property, with its settings: the projector draws with it as it is.
    add.texture = new NiTexturingProperty(NiSourceTexture::Create(new NiPixelData(1, 1)));
    add.texture->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    manager->iSendMessage(&add);
    EXPECT_EQ(add.handle, 0);
    EXPECT_EQ(system->GetProjectors().at(0)->texture, add.texture);
    EXPECT_EQ(system->GetProjectors().at(0)->texture->GetApplyMode(), NiTexturingProperty::APPLY_REPLACE);
    EXPECT_EQ(resources.requests.size(), kindRequests);
    EXPECT_EQ(Projected(), (std::vector<std::string>{"k5", "terrain"}));
    // A root whose record has the projection bit clear is left alone.
    ShaderObjectData::Get(roots[1])->SetProjectionBit(false);
    EXPECT_EQ(Projected(), (std::vector<std::string>{"terrain"}));
    // A node without a render record is projected onto; one outside the projector's frustum is not.
    NiNodePtr plain = MakeNode("plain");
    NiNodePtr behind = MakeNode("behind", -5.0f);
    manager->Update(0.016f, false);
    system->AddReceiver(plain);
    system->AddReceiver(behind);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    recorder->ClearTrace();
    system->RenderProjections(camera);
    renderer->EndFrame();
    renderer->DisplayFrame();
    ASSERT_EQ(recorder->GetDraws().size(), 1u);
    EXPECT_EQ(recorder->GetDraws()[0]->m_pkGeometry->GetName(), "plain");
}

TEST_F(ProjectorTest, UpdateTakesTheCameraTransformWithAPositiveScale)
{
    ASSERT_EQ(AddByName(u"a.dds", true), 0);
    RenderUpdateProjectorMsg update;
    update.handle = 0;
    update.camera->SetTranslate(1, 2, 3);
    update.camera->SetScale(-2.0f);
    manager->iSendMessage(&update);
    const NiCamera& own = *system->GetProjectors().at(0)->camera;
    EXPECT_EQ(own.GetTranslate(), NiPoint3(1, 2, 3));
    EXPECT_EQ(own.GetScale(), 2.0f);
    EXPECT_EQ(own.GetWorldTranslate(), NiPoint3(1, 2, 3));
}

TEST_F(ProjectorTest, AProjectorNameReachesFilesOnlyThroughTheResourceManagersCheck)
{
    // A name from a game message is handed on as it is; the resource manager refuses names outside its
    // folder.
    for (const char16_t* name : {u"../../secret.dds", u"/etc/passwd"})
    {
        AddByName(name, true);
        std::string relative;
        EXPECT_FALSE(ResMgrFileSource().NormalisePath(resources.requests.back().fileName, relative));
    }
}

TEST(ProjectorMatrices, OrthographicAndPerspectiveAsTheEffectsReadThem)
{
    NiCameraPtr camera = new NiCamera;
    camera->SetTranslate(1, 2, 3);
    camera->SetViewFrustum(NiFrustum(-2, 2, 1, -1, 1, 5, true));
    camera->Update(0.0f);
    ExpectMatrix(ProjectedTextureSystem::ComputeViewProjection(*camera).data(),
                 {0, 0, 0.25f, 0, 0, 1, 0, 0, -0.5f, 0, 0, 0, 1.5f, -2, -0.5f, 1});
    camera->SetViewFrustum(NiFrustum(-2, 2, 1, -1, 1, 5, false));
    camera->Update(0.0f);
    const Matrix perspective = ProjectedTextureSystem::ComputeViewProjection(*camera);
    ExpectMatrix(perspective.data(), {0, 0, 1.25f, 1, 0, 1, 0, 0, -0.5f, 0, 0, 0, 1.5f, -2, -2.5f, -1});
    // A point 3 in front of the camera projects to the centre at the depth of its place between the planes.
    const float point[4] = {4, 2, 3, 1};
    float clip[4] = {};
    for (int column = 0; column < 4; ++column)
        for (int k = 0; k < 4; ++k)
            clip[column] += point[k] * perspective[k * 4 + column];
    EXPECT_NEAR(clip[0] / clip[3], 0.0f, 1e-6f);
    EXPECT_NEAR(clip[2] / clip[3], 5.0f * 2.0f / (3.0f * 4.0f), 1e-6f);
}

namespace
{
// The shadow map between a camera interface with an active camera, a level with a light and a render
// interface that keeps the render requests.
class ShadowMapTest : public ShaderFixture
{
protected:
    void SetUp() override
    {
        ShaderFixture::SetUp();
        GetKYNInterfaceTable().RegisterInterface(&cameras);
        GetKYNInterfaceTable().RegisterInterface(&level);
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_RENDER);
        GetKYNInterfaceTable().RegisterInterface(&renders);
        active = new KYNCameraFreeLook(GetKYNInterfaceTable(), u"test", false);
        active->SetTranslate(10, 0, 0);
        active->Update(0.0f);
    }
    std::unique_ptr<ProjectedTextureSystem> Make(float range)
    {
        neighbours.config.floats[u"R_USE_DYNAMIC_SHADOW"] = range;
        return std::make_unique<ProjectedTextureSystem>(&culler, &visible);
    }

    KYNCameraPtr active;
    NiPoint3 light{0, 0, 1};
    std::vector<RenderToTextureMsg> requests;
    FunctionNeighbour cameras{KYN_INTERFACE_CAMERA, [this](BaseMessage& message)
                              {
                                  if (message.msgID != CameraMsg3023::kID)
                                      return false;
                                  static_cast<CameraMsg3023&>(message).camera = active;
                                  return active != nullptr;
                              }};
    FunctionNeighbour level{KYN_INTERFACE_LEVEL, [this](BaseMessage& message)
                            {
                                if (message.msgID != LevelGetLightEnvDataMsg::kID)
                                    return false;
                                static_cast<LevelGetLightEnvDataMsg&>(message).lightPosition = light;
                                return true;
                            }};
    FunctionNeighbour renders{KYN_INTERFACE_RENDER, [this](BaseMessage& message)
                              {
                                  if (message.msgID == RenderToTextureMsg::kID)
                                      requests.push_back(static_cast<RenderToTextureMsg&>(message));
                                  return true;
                              }};
};
} // namespace

TEST_F(ShadowMapTest, TheLightCameraFitsTheNearViewAndRendersTheDepthKind)
{
    std::unique_ptr<ProjectedTextureSystem> shadows = Make(40.0f);
    shadows->UpdateShadowMap();
    ASSERT_EQ(requests.size(), 1u);
    const RenderToTextureMsg& render = requests[0];
    EXPECT_EQ(render.camera, shadows->GetShadowCamera());
    EXPECT_EQ(render.targetGroup, shadows->GetShadowTarget());
    EXPECT_FALSE(render.copyToPixels);
    EXPECT_EQ(render.kind, 0);
    EXPECT_FALSE(render.saveToFile);
    EXPECT_EQ(render.fileName, u"shadowMap.bmp");
    ASSERT_NE(shadows->GetShadowMap(), nullptr);
    EXPECT_EQ(shadows->GetShadowMap()->GetWidth(), 512u);

    // 80 x 80 units, from 160 to 240 along the light; 200 units up the light from 25.6 in front of the
    // camera.
    const NiCamera& lightCamera = *shadows->GetShadowCamera();
    EXPECT_EQ(lightCamera.GetViewFrustum(), NiFrustum(-40, 40, 40, -40, 160, 240, true));
    const NiPoint3 position = lightCamera.GetWorldTranslate();
    EXPECT_NEAR(position.x, 35.6f, 1e-4f);
    EXPECT_NEAR(position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(position.z, -200.0f, 1e-4f);
    EXPECT_EQ(lightCamera.GetWorldDirection(), NiPoint3(0, 0, 1));

    unsigned int count = 0;
    const float* offset = manager->GetLibrary().GetGlobalConstant("g_shadowMapOffsetAmt", count);
    ASSERT_NE(offset, nullptr);
    EXPECT_FLOAT_EQ(*offset, 0.0078125f);
    const float* matrix = manager->GetLibrary().GetGlobalConstant("gm_lightViewProj", count);
    ASSERT_NE(matrix, nullptr);
    ExpectMatrix(matrix, ProjectedTextureSystem::ComputeViewProjection(lightCamera));

    // The map and its target are made once.
    NiTexture* map = shadows->GetShadowMap();
    shadows->UpdateShadowMap();
    EXPECT_EQ(shadows->GetShadowMap(), map);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(ShadowMapTest, OnAboveOneTenthOnly)
{
    Make(0.1f)->UpdateShadowMap();
    EXPECT_TRUE(requests.empty());
    std::unique_ptr<ProjectedTextureSystem> shadows = Make(0.11f);
    shadows->UpdateShadowMap();
    ASSERT_EQ(requests.size(), 1u);
    const NiFrustum& frustum = shadows->GetShadowCamera()->GetViewFrustum();
    EXPECT_NEAR(frustum.m_fRight - frustum.m_fLeft, 0.22f, 1e-6f);
    // Without an active camera the frame is skipped.
    active = nullptr;
    shadows->UpdateShadowMap();
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(ShadowMapTest, AMapTheDeviceCannotDrawIntoIsTriedAgainNextFrame)
{
    std::unique_ptr<ProjectedTextureSystem> shadows = Make(40.0f);
    // The 512-texel map is refused, then held without a buffer: no target, no render, nothing kept.
    for (const auto& [texture, target] : {std::pair{256u, 256u}, std::pair{1024u, 256u}})
    {
        recorder->SetMaxSizes(texture, target);
        shadows->UpdateShadowMap();
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(shadows->GetShadowMap(), nullptr);
        EXPECT_EQ(shadows->GetShadowTarget(), nullptr);
    }
    recorder->SetMaxSizes(1024, 1024);
    shadows->UpdateShadowMap();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(shadows->GetShadowMap(), nullptr);
    EXPECT_EQ(requests[0].targetGroup, shadows->GetShadowTarget());
}

TEST_F(ShadowMapTest, AnOverheadLightKeepsSoundAxesAndAZeroLightIsSkipped)
{
    std::unique_ptr<ProjectedTextureSystem> shadows = Make(40.0f);
    // Straight overhead the world x axis stands in for the vertical, giving unit axes; nearly overhead the
    // axes stay at right angles, as long as the sine of the light's angle from the vertical.
    struct Case
    {
        NiPoint3 light;
        float sine;
    };
    const NiPoint3 nearly(0.1f, -1.0f, 0.05f);
    const Case cases[] = {{NiPoint3(0, 5, 0), 1.0f},
                          {nearly, std::sqrt(0.1f * 0.1f + 0.05f * 0.05f) / std::sqrt(nearly * nearly)}};
    for (const Case& c : cases)
    {
        light = c.light;
        shadows->UpdateShadowMap();
        const NiMatrix3& rotation = shadows->GetShadowCamera()->GetWorldRotate();
        for (int column = 0; column < 3; ++column)
        {
            const NiPoint3 axis = rotation.GetCol(column);
            EXPECT_NEAR(std::sqrt(axis * axis), column == 0 ? 1.0f : c.sine, 1e-5f) << column;
            EXPECT_NEAR(axis * rotation.GetCol((column + 1) % 3), 0.0f, 1e-6f) << column;
        }
    }
    ASSERT_EQ(requests.size(), 2u);
    unsigned int count = 0;
    const float* matrix = manager->GetLibrary().GetGlobalConstant("gm_lightViewProj", count);
    ASSERT_NE(matrix, nullptr);
    for (unsigned int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(matrix[i])) << i;

    light = NiPoint3(0, 0, 0);
    shadows->UpdateShadowMap();
    EXPECT_EQ(requests.size(), 2u);
}

// The light camera's axes are the bare cross products: a light standing at an angle from the vertical makes
// the map reach the range divided by that angle's sine across the light.
TEST_F(ShadowMapTest, ATiltedLightWidensTheMapByTheSineOfItsAngle)
{
    std::unique_ptr<ProjectedTextureSystem> shadows = Make(40.0f);
    light = NiPoint3(0, -1, 1);
    shadows->UpdateShadowMap();
    ASSERT_EQ(requests.size(), 1u);
    unsigned int count = 0;
    const float* matrix = manager->GetLibrary().GetGlobalConstant("gm_lightViewProj", count);
    ASSERT_NE(matrix, nullptr);

    const float sine = std::sqrt(0.5f);
    const float reach = 40.0f / sine;
    const NiPoint3 centre(35.6f, 0, 0);
    // Across the light (its right axis) and along the ground under it (its up axis).
    const NiPoint3 across(1, 0, 0);
    const NiPoint3 along(0, -std::sqrt(0.5f), -std::sqrt(0.5f));
    auto project = [&](const NiPoint3& world)
    {
        const float point[4] = {world.x, world.y, world.z, 1};
        std::array<float, 4> clip{};
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                clip[static_cast<size_t>(column)] += point[k] * matrix[k * 4 + column];
        return clip;
    };
    const std::array<float, 4> middle = project(centre);
    EXPECT_NEAR(middle[0], 0.0f, 1e-4f);
    EXPECT_NEAR(middle[1], 0.0f, 1e-4f);
    EXPECT_NEAR(middle[2], 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(project(centre + across * reach)[0]), 1.0f, 1e-4f);
    EXPECT_NEAR(project(centre + across * reach)[1], 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(project(centre + along * reach)[1]), 1.0f, 1e-4f);
    EXPECT_NEAR(project(centre + along * reach)[0], 0.0f, 1e-4f);
}
