/*
 * Drives ImposterSystem through whole frames and checks how an object gives way to a textured quad
 * and comes back. The fixture's message handler plays the renderer's part: it notes the size and
 * camera of each picture request, then advances the same clock that the system measures its frame
 * budget with. The tests register objects and call UpdateImposters with chosen steps, because an
 * entry needs several frames to go from a new picture to a finished fade. The last test runs this
 * cycle through a real RenderManager.
 */
#include "RenderManagerTestRig.h"

#include "kynrender/ImposterSystem.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/RenderSetImposterParamsMsg.h"

#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The imposters of a recording renderer, with a clock that moves only when a picture is taken and a render
// interface that takes pictures by counting them.
class ImposterSystemTest : public ShaderFixture
{
protected:
    // Picture sizes follow from this width. A square of side 40 has a bounding radius of about 28,
    // so at distance 300 it covers 640 x 56.6 / 299, about 121 pixels, which rounds up to the 128
    // that several tests expect.
    static constexpr int32_t kScreenWidth = 640;

    void SetUp() override
    {
        ShaderFixture::SetUp();
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_RENDER);
        GetKYNInterfaceTable().RegisterInterface(&pictures);
        neighbours.config.bools[u"R_IMPOSTERS"] = true;
        camera = MakeCamera();
    }
    std::unique_ptr<ImposterSystem> Make()
    {
        auto system = std::make_unique<ImposterSystem>(kScreenWidth, 480, clock);
        system->SetCamera(camera);
        return system;
    }
    // A square of side `size` at (x, y, 0), facing the camera.
    NiNodePtr Object(float x, float size = 40.0f, float y = 0.0f)
    {
        NiNodePtr node = new NiNode;
        node->AttachChild(MakeSquare("square", 0.0f));
        node->SetTranslate(x, y, 0);
        node->SetScale(size);
        Refresh(node);
        // The list keeps the node alive, which lets the tests go on using the raw pointers they
        // take from the returned smart pointer.
        objects.push_back(node);
        return node;
    }
    // Index 0 is the object registered first, and the index must be below the number of entries.
    // The container holds pointers to the entries, so the reference serves from frame to frame
    // until the entry is removed.
    ImposterEntry& Entry(const ImposterSystem& system, size_t index)
    {
        auto it = system.GetEntries().begin();
        std::advance(it, index);
        return **it;
    }

    // One tick is a microsecond here: the budget test counts 3000 ticks as 3 ms.
    ManualClock clock{1000000};
    // Ticks each picture takes.
    int64_t pictureTicks = 1000;
    // Whether the pictures come with the entry's texture as their target.
    bool withTarget = true;
    std::vector<int32_t> pictureSizes;
    NiCameraPtr pictureCamera;
    // Answers true only for picture requests and leaves other messages unhandled. The clock
    // advances before the answer goes back, so the system finds the picture's cost already spent
    // when it decides whether to start the next one.
    FunctionNeighbour pictures{KYN_INTERFACE_RENDER, [this](BaseMessage& message)
                               {
                                   if (message.msgID != RenderSetEnvironmentDataMsg::kID)
                                       return false;
                                   const auto& picture = static_cast<RenderSetEnvironmentDataMsg&>(message);
                                   EXPECT_EQ(picture.width, picture.height);
                                   EXPECT_EQ(picture.target != nullptr, withTarget);
                                   // A new picture may be asked for while the object is hidden
                                   // behind its finished imposter, so the object has to be shown
                                   // again before the request is sent.
                                   EXPECT_FALSE(picture.node->GetAppCulled());
                                   pictureSizes.push_back(picture.width);
                                   pictureCamera = picture.camera;
                                   clock.Advance(pictureTicks);
                                   return true;
                               }};
    NiCameraPtr camera;
    std::vector<NiNodePtr> objects;
};
} // namespace

TEST_F(ImposterSystemTest, OffByConfigurationNothingIsRegistered)
{
    neighbours.config.bools[u"R_IMPOSTERS"] = false;
    std::unique_ptr<ImposterSystem> system = Make();
    EXPECT_FALSE(system->AddImposter(Object(300)));
    system->UpdateImposters(0.1f);
    EXPECT_TRUE(system->GetEntries().empty());
    EXPECT_TRUE(pictureSizes.empty());
}

TEST_F(ImposterSystemTest, TheSizeTable)
{
    // The result is the next power of two, held between 2 and 1024: 33 goes up to 64, an exact 256
    // stays, 5000 is cut to 1024, and zero or a negative extent gives 2.
    const std::pair<int32_t, int32_t> sizes[] = {
        {-5, 2},  {0, 2},     {2, 2},     {3, 4},     {5, 8},     {16, 16},    {17, 32},    {32, 32},
        {33, 64}, {100, 128}, {256, 256}, {511, 512}, {512, 512}, {513, 1024}, {5000, 1024}};
    for (const auto& [extent, size] : sizes)
        EXPECT_EQ(ImposterSystem::RoundTextureSize(extent), size) << extent;
}

TEST_F(ImposterSystemTest, FromObjectToImposterAndBack)
{
    std::unique_ptr<ImposterSystem> system = Make();
    NiNode* near = Object(200);
    NiNode* far = Object(300);
    ASSERT_TRUE(system->AddImposter(near));
    ASSERT_TRUE(system->AddImposter(far));
    ImposterEntry& atNear = Entry(*system, 0);
    ImposterEntry& beyond = Entry(*system, 1);

    // Exactly at the near distance counts as near; beyond it a new entry is queued at 1000 and taken at once.
    system->UpdateImposters(0.1f);
    EXPECT_EQ(atNear.state, ImposterState::Off);
    EXPECT_FALSE(atNear.queued);
    EXPECT_EQ(beyond.state, ImposterState::Rendered);
    EXPECT_EQ(beyond.priority, 1000.0f);
    EXPECT_TRUE(beyond.valid);
    EXPECT_EQ(pictureSizes, (std::vector<int32_t>{128}));
    EXPECT_EQ(beyond.textureSize, 128);
    // Far to near.
    ASSERT_EQ(system->GetVisibleEntries().size(), 2u);
    EXPECT_EQ(system->GetVisibleEntries()[0], &beyond);

    // The cross-fade: the imposter shows from the first fading frame, the object hides when it is complete.
    system->UpdateImposters(0.1f);
    EXPECT_EQ(beyond.state, ImposterState::FadingIn);
    system->UpdateImposters(0.5f);
    EXPECT_FLOAT_EQ(beyond.alpha, 0.5f);
    EXPECT_FALSE(beyond.imposterNode->GetAppCulled());
    EXPECT_FALSE(far->GetAppCulled());
    system->UpdateImposters(0.5f);
    EXPECT_EQ(beyond.state, ImposterState::Shown);
    EXPECT_FLOAT_EQ(beyond.alpha, 1.0f);
    EXPECT_TRUE(far->GetAppCulled());

    // A view that turned to a cosine of exactly 0.958 asks for a new picture, weighted by age and the turn.
    const float sine = std::sqrt(1.0f - 0.958f * 0.958f);
    // The stored direction runs from the object to the camera, at present (-1, 0, 0). Its product
    // with this unit vector is 0.958, since y and z meet zeros, so the test sits right on the
    // threshold, which counts as turned.
    beyond.viewDirection = NiPoint3(-0.958f, sine, 0.0f);
    beyond.age = 2.0f;
    // Pictures now take no time, so the budget cannot hold one back, and the step of 0 leaves the
    // age at the value set by hand.
    pictureTicks = 0;
    system->UpdateImposters(0.0f);
    // 5 x 2 is 10 for the age and 100 x 0.042 is 4.2 for the turn, together 14.2. The entry drops
    // from Shown to Rendered and has to fade in again.
    EXPECT_NEAR(beyond.priority, 5.0f * 2.0f + 100.0f * (1.0f - 0.958f), 1e-4f);
    EXPECT_EQ(beyond.state, ImposterState::Rendered);
    EXPECT_EQ(pictureSizes.size(), 2u);

    // Coming near ends Shown in a fade-out, which advances only while beyond the near distance again.
    system->UpdateImposters(0.0f);
    system->UpdateImposters(1.0f);
    system->UpdateImposters(0.0f);
    ASSERT_EQ(beyond.state, ImposterState::Shown);
    // Moving the limit to 400 makes the unmoved object at 300 near, and the next frame starts the
    // fade-out. Putting the limit back at 200 is what lets the later steps carry alpha down from
    // 1.
    system->SetNearDistance(400.0f);
    system->UpdateImposters(0.0f);
    EXPECT_EQ(beyond.state, ImposterState::FadingOut);
    system->SetNearDistance(200.0f);
    system->UpdateImposters(0.5f);
    EXPECT_FLOAT_EQ(beyond.alpha, 0.5f);
    system->UpdateImposters(0.5f);
    EXPECT_EQ(beyond.state, ImposterState::Off);
    EXPECT_FALSE(far->GetAppCulled());
    EXPECT_TRUE(beyond.imposterNode->GetAppCulled());

    // From Off with a picture that is still valid: a cosine of exactly 0.958 queues at 10 age + 100 (1 - c).
    beyond.viewDirection = NiPoint3(-0.958f, sine, 0.0f);
    beyond.age = 1.0f;
    const size_t taken = pictureSizes.size();
    system->UpdateImposters(0.0f);
    EXPECT_NEAR(beyond.priority, 10.0f * 1.0f + 100.0f * (1.0f - 0.958f), 1e-4f);
    EXPECT_EQ(pictureSizes.size(), taken + 1);
}

TEST_F(ImposterSystemTest, APictureOfSize32IsDrawn)
{
    std::unique_ptr<ImposterSystem> system = Make();
    // 640 x 2r / sqrt(d^2 - r^2) of about 25 rounds up to 32.
    NiNode* object = Object(300, 8.0f);
    ASSERT_TRUE(system->AddImposter(object));
    ImposterEntry& entry = Entry(*system, 0);
    // The four steps take the picture, start the fade, complete it with a full second and add one
    // settled frame.
    for (float step : {0.1f, 0.1f, 1.0f, 0.0f})
        system->UpdateImposters(step);
    ASSERT_EQ(entry.textureSize, 32);
    ASSERT_EQ(entry.state, ImposterState::Shown);
    EXPECT_TRUE(object->GetAppCulled());
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    renderer->SetCameraData(camera);
    recorder->ClearTrace();
    system->RenderImposters();
    renderer->EndFrame();
    renderer->DisplayFrame();
    ASSERT_EQ(recorder->GetDraws().size(), 1u);
    EXPECT_EQ(recorder->GetDraws()[0]->m_pkGeometry, entry.quad);
    EXPECT_STREQ(recorder->GetDraws()[0]->m_pcTechnique, "Technique_AlphaAsAlpha_NoLighting");

    // Any value but 0 is on, for drawing as for updating.
    system->SetEnabled(2);
    for (float step : {0.1f, 0.1f, 1.0f, 0.0f})
        system->UpdateImposters(step);
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    recorder->ClearTrace();
    system->RenderImposters();
    renderer->EndFrame();
    renderer->DisplayFrame();
    EXPECT_EQ(recorder->GetDraws().size(), 1u);
}

TEST_F(ImposterSystemTest, TooSmallAPictureFallsBackAndIsAskedAgain)
{
    std::unique_ptr<ImposterSystem> system = Make();
    // Side 2 at distance 300 covers about 640 x 2.83 / 300 = 6 pixels, which rounds up to 8. No
    // picture is taken at that size, while 32 is accepted in the test above; where the limit lies
    // between them is not settled here.
    ASSERT_TRUE(system->AddImposter(Object(300, 2.0f)));
    ImposterEntry& entry = Entry(*system, 0);
    system->UpdateImposters(0.1f);
    EXPECT_EQ(entry.state, ImposterState::Off);
    EXPECT_FALSE(entry.valid);
    EXPECT_EQ(entry.textureSize, 8);
    EXPECT_TRUE(pictureSizes.empty());
    system->UpdateImposters(0.1f);
    EXPECT_EQ(entry.priority, 1000.0f);
}

TEST_F(ImposterSystemTest, TheBudgetTakesAtLeastOnePictureAFrame)
{
    std::unique_ptr<ImposterSystem> system = Make();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(system->AddImposter(Object(300.0f + 20.0f * i)));
    // 3 ms a picture: two fit in 4 ms.
    pictureTicks = 3000;
    // The limit is tested when a picture starts, not when it ends: the first starts at 0 ms, the
    // second at 3 ms and ends at 6 ms, and the third would start past 4 ms, so it waits for the
    // next frame.
    system->UpdateImposters(0.1f);
    EXPECT_EQ(pictureSizes.size(), 2u);
    // 10 ms a picture: still one a frame.
    pictureTicks = 10000;
    system->UpdateImposters(0.1f);
    EXPECT_EQ(pictureSizes.size(), 3u);
    system->UpdateImposters(0.1f);
    EXPECT_EQ(pictureSizes.size(), 4u);
    EXPECT_EQ(system->GetQueueSize(), 0u);
}

TEST_F(ImposterSystemTest, ResizeAndSwitchingOffForgetThePicturesButKeepTheTextures)
{
    std::unique_ptr<ImposterSystem> system = Make();
    NiNode* object = Object(300);
    ASSERT_TRUE(system->AddImposter(object));
    ImposterEntry& entry = Entry(*system, 0);
    for (float step : {0.1f, 0.1f, 1.0f, 0.0f})
        system->UpdateImposters(step);
    ASSERT_EQ(entry.state, ImposterState::Shown);
    for (int reset = 0; reset < 2; ++reset)
    {
        // Read anew in each round: at a width of 800 the object covers about 151 pixels and its
        // next picture needs 256 texels, so the first round's texture need not be the one in use.
        NiTexture* texture = entry.texturing->GetBaseTexture();
        ASSERT_NE(texture, nullptr);
        if (reset == 0)
            system->SetScreenSize(800, 600);
        else
            system->SetEnabled(0);
        EXPECT_EQ(entry.state, ImposterState::Off);
        EXPECT_FALSE(entry.valid);
        EXPECT_FALSE(object->GetAppCulled());
        EXPECT_TRUE(entry.imposterNode->GetAppCulled());
        EXPECT_EQ(entry.texturing->GetBaseTexture(), texture);
        // The second round has to start from Shown as well, so the resize round ends by running
        // the entry through its whole cycle again.
        if (reset == 0)
            for (float step : {0.1f, 0.1f, 1.0f, 0.0f})
                system->UpdateImposters(step);
    }
    // Off: no update, no drawing, no registration.
    const size_t taken = pictureSizes.size();
    system->UpdateImposters(0.1f);
    EXPECT_EQ(pictureSizes.size(), taken);
    EXPECT_FALSE(system->AddImposter(Object(300)));
}

TEST_F(ImposterSystemTest, AnObjectRemovedWhileQueuedGetsNoPicture)
{
    std::unique_ptr<ImposterSystem> system = Make();
    NiNode* first = Object(300);
    NiNode* second = Object(320);
    ASSERT_TRUE(system->AddImposter(first));
    ASSERT_TRUE(system->AddImposter(second));
    // One picture a frame: the second waits in the queue.
    pictureTicks = 10000;
    system->UpdateImposters(0.1f);
    ASSERT_EQ(pictureSizes.size(), 1u);
    ASSERT_EQ(system->GetQueueSize(), 1u);
    // Both entries were new and the first was served. The second must leave the queue together
    // with the entries, or the next update would take a picture for an entry that is gone. A
    // repeated removal finds nothing and answers false.
    EXPECT_TRUE(system->RemoveImposter(second));
    EXPECT_FALSE(system->RemoveImposter(second));
    EXPECT_EQ(system->GetEntries().size(), 1u);
    system->UpdateImposters(0.1f);
    EXPECT_EQ(pictureSizes.size(), 1u);
    EXPECT_EQ(system->GetQueueSize(), 0u);
    system->ClearImposters();
    EXPECT_TRUE(system->GetEntries().empty());
    EXPECT_FALSE(first->GetAppCulled());
}

TEST_F(ImposterSystemTest, ATextureTheDeviceRefusesLeavesTheObjectAndIsAskedForAgain)
{
    std::unique_ptr<ImposterSystem> system = Make();
    NiNode* object = Object(300);
    object->SetName("tower");
    ASSERT_TRUE(system->AddImposter(object));
    ImposterEntry& entry = Entry(*system, 0);
    // The picture needs 128 texels a side: refused outright, then held but not drawable into.
    withTarget = false;
    // The first round is refused the texture itself; the second may have 1024 texels but only 64
    // as a render target, so 128 fails there too. In both the request still goes out with no
    // target, which the handler checks through withTarget.
    for (const auto& [texture, target] : {std::pair{64u, 64u}, std::pair{1024u, 64u}})
    {
        recorder->SetMaxSizes(texture, target);
        const size_t logged = KynLogCapture::Get().lines.size();
        system->UpdateImposters(0.1f);
        EXPECT_EQ(entry.state, ImposterState::Off);
        EXPECT_FALSE(entry.valid);
        // The size is recorded although no texture exists. A later request for 128 must therefore
        // look for the texture too and not take the matching size as proof of one.
        EXPECT_EQ(entry.textureSize, 128);
        EXPECT_EQ(entry.texturing->GetBaseTexture(), nullptr);
        EXPECT_TRUE(entry.imposterNode->GetAppCulled());
        EXPECT_FALSE(object->GetAppCulled());
        ASSERT_EQ(KynLogCapture::Get().lines.size(), logged + 1);
        EXPECT_EQ(KynLogCapture::Get().lines.back(),
                  (std::pair<int32_t, std::u16string>{3, u"Failed to get imposter texture for tower"}));
    }
    EXPECT_EQ(pictureSizes, (std::vector<int32_t>{128, 128}));

    // Once the device has room the same size is made and the picture taken.
    recorder->SetMaxSizes(1024, 1024);
    withTarget = true;
    system->UpdateImposters(0.1f);
    EXPECT_EQ(entry.state, ImposterState::Rendered);
    EXPECT_TRUE(entry.valid);
    ASSERT_NE(entry.texturing->GetBaseTexture(), nullptr);
    EXPECT_EQ(entry.texturing->GetBaseTexture()->GetWidth(), 128u);
}

TEST_F(ImposterSystemTest, OnlyObjectsInsideTheViewAreTaken)
{
    std::unique_ptr<ImposterSystem> system = Make();
    // Ahead; behind the camera; off to the side (53 degrees, the view is 90 wide); past the far plane.
    NiNode* ahead = Object(300);
    // The object at (300, 400) is clear of the view with its whole bound: it lies 100 / 1.414,
    // about 71 units, outside the side plane, against a radius of about 28. Registration accepts
    // all four, because the view is tested only in the update.
    for (NiNode* object : {ahead, Object(-300).data(), Object(300, 40.0f, 400).data(), Object(1100).data()})
        ASSERT_TRUE(system->AddImposter(object));
    system->UpdateImposters(0.1f);
    ASSERT_EQ(system->GetVisibleEntries().size(), 1u);
    EXPECT_EQ(system->GetVisibleEntries()[0]->object, ahead);
    EXPECT_EQ(pictureSizes.size(), 1u);
    for (size_t i = 1; i < 4; ++i)
    {
        EXPECT_FALSE(Entry(*system, i).queued) << i;
        EXPECT_EQ(Entry(*system, i).state, ImposterState::Off) << i;
    }
}

TEST_F(ImposterSystemTest, ThePictureIsTakenAlongTheViewAndTheQuadFacesTheCamera)
{
    std::unique_ptr<ImposterSystem> system = Make();
    NiNode* object = Object(300, 40.0f, 30.0f);
    ASSERT_TRUE(system->AddImposter(object));
    ImposterEntry& entry = Entry(*system, 0);
    system->UpdateImposters(0.1f);
    ASSERT_EQ(entry.state, ImposterState::Rendered);
    ASSERT_NE(pictureCamera, nullptr);

    // From the camera's place towards the centre, the frustum just holding the bounding sphere.
    const float r = entry.radius;
    // d is about 301.5. With r about 28.3 the frustum's half-width per unit of distance is 0.094,
    // which makes it exactly r at the centre, and the near and far planes touch the sphere at
    // about 273 and 330.
    const float d = std::sqrt(300.0f * 300.0f + 30.0f * 30.0f);
    const NiPoint3 toObject(300.0f / d, 30.0f / d, 0.0f);
    const NiPoint3 position = pictureCamera->GetWorldLocation();
    EXPECT_NEAR(position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(position.z, 0.0f, 1e-4f);
    EXPECT_NEAR(pictureCamera->GetWorldDirection() * toObject, 1.0f, 1e-5f);
    const NiFrustum& frustum = pictureCamera->GetViewFrustum();
    EXPECT_FALSE(frustum.m_bOrtho);
    EXPECT_NEAR(frustum.m_fRight, r / d, 1e-5f);
    EXPECT_NEAR(frustum.m_fLeft, -r / d, 1e-5f);
    EXPECT_NEAR(frustum.m_fTop, r / d, 1e-5f);
    EXPECT_NEAR(frustum.m_fBottom, -r / d, 1e-5f);
    EXPECT_NEAR(frustum.m_fNear, d - r, 1e-3f);
    EXPECT_NEAR(frustum.m_fFar, d + r, 1e-3f);

    // The camera's up and up x toward-the-camera (as it comes, not made unit) span the quad, about the
    // centre.
    const NiPoint3 U(0, 1, 0);
    // (0, 1, 0) x (-300/d, -30/d, 0) is (0, 0, 300/d), about 0.995 long, so the quad comes out
    // slightly narrower than it is high. The first two corners form the -R edge and the last two
    // the +R edge, top before bottom in each.
    const NiPoint3 R(0, 0, 300.0f / d);
    const NiPoint3 expected[4] = {(U - R) * r, (-R - U) * r, (R + U) * r, (R - U) * r};
    const NiPoint3* corners = entry.quad->GetModelData()->GetVertices();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-4f) << i;
        EXPECT_NEAR(corners[i].z, expected[i].z, 1e-4f) << i;
    }
    // The corners above are offsets, so the node's translation has to carry the centre.
    EXPECT_EQ(entry.imposterNode->GetTranslate(), entry.center);
    EXPECT_EQ(entry.imposterNode->GetProperty(NiProperty::TEXTURING), entry.texturing.data());
}

TEST_F(ImposterSystemTest, ReapplyingTheMaterialPutsItBackOnEveryQuad)
{
    std::unique_ptr<ImposterSystem> system = Make();
    ASSERT_TRUE(system->AddImposter(Object(300)));
    ASSERT_TRUE(system->AddImposter(Object(320)));
    // One quad lost its material, the other shows another.
    Entry(*system, 0).quad->RemoveMaterial(Entry(*system, 0).quad->GetActiveMaterial());
    Entry(*system, 1)
        .quad->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_Basic_NoLighting"));
    system->ReapplyMaterial();
    for (size_t i = 0; i < 2; ++i)
    {
        const NiMaterial* active = Entry(*system, i).quad->GetActiveMaterial();
        ASSERT_NE(active, nullptr) << i;
        EXPECT_EQ(active->GetName(), "Technique_AlphaAsAlpha_NoLighting") << i;
    }
}

namespace
{
using ImposterFrameTest = RenderManagerFixture;
} // namespace

// Here the manager's own Update and RenderScene drive the imposter system, without the
// picture-counting handler used above. The switch is set in the configuration before Make().
TEST_F(ImposterFrameTest, TheRenderManagerUpdatesDrawsAndForgetsItsImposters)
{
    config.bools[u"R_IMPOSTERS"] = true;
    RenderManager& manager = Make();
    NiCameraPtr camera = ShaderFixture::MakeCamera();
    manager.SetCamera(camera);
    ImposterSystem& imposters = *manager.GetImposters();
    NiNodePtr object = new NiNode;
    object->AttachChild(ShaderFixture::MakeSquare("square", 0.0f));
    object->SetTranslate(300, 0, 0);
    object->SetScale(40.0f);
    object->UpdateProperties();
    object->Update(0.0f);
    ASSERT_TRUE(imposters.AddImposter(object));
    // Runs one whole frame and returns how many draws used the quad of the first entry, leaving
    // other geometry uncounted. It reads front(), so it needs a registered entry and cannot be
    // called after the removal at the end.
    auto frame = [&](float step)
    {
        recorder->ClearTrace();
        manager.Update(step, true);
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        manager.RenderScene();
        renderer->EndFrame();
        renderer->DisplayFrame();
        size_t quads = 0;
        for (const NiRecordingBackend::Call* call : recorder->GetDraws())
            quads += call->m_pkGeometry == imposters.GetEntries().front()->quad ? 1 : 0;
        return quads;
    };
    for (float step : {0.1f, 0.1f, 1.0f})
        frame(step);
    EXPECT_EQ(frame(0.0f), 1u);
    EXPECT_EQ(imposters.GetEntries().front()->state, ImposterState::Shown);
    // Without the imposters' feature bit nothing is drawn.
    manager.SetFeatureEnabled(RenderManager::FEATURE_IMPOSTERS, false);
    EXPECT_EQ(frame(0.0f), 0u);
    manager.SetFeatureEnabled(RenderManager::FEATURE_IMPOSTERS, true);

    // The parameters message: switched off, every object is itself again; the near distance is taken.
    RenderSetImposterParamsMsg params;
    params.impostersOn = 0;
    params.setDistance = true;
    params.nearDistance = 250.0f;
    manager.SetImposterParams(params);
    EXPECT_FALSE(imposters.IsEnabled());
    EXPECT_EQ(imposters.GetNearDistance(), 250.0f);
    EXPECT_FALSE(object->GetAppCulled());
    // A node leaving the render pipe stops being an imposter.
    RenderRemoveObjectMsg remove;
    remove.node = object;
    // Imposters are switched off by now and the entry is still there to be removed: switching off
    // resets entries without dropping them.
    manager.iSendMessage(&remove);
    EXPECT_TRUE(imposters.GetEntries().empty());
}
