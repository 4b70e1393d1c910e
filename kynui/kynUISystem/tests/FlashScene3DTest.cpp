// The 3D scene inside a Flash scene: requested by "gbro", the Flash calls and commands kept meanwhile, then
// taken over with its camera, its texture movies, its "cp_" nodes and its two lights.
#include "FlashSceneTestKit.h"

#include "kyncamera/CameraMsg3056.h"
#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10002.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveLightMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIMsg14070.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiAmbientLight.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

namespace
{
template <typename Object> NiPointer<Object> Named(const char* name, NiNode* parent)
{
    NiPointer<Object> made = new Object();
    made->SetName(name);
    parent->AttachChild(made);
    return made;
}

NiPointer<NiTriShape> Geometry(const char* name, NiNode* parent)
{
    NiPointer<NiTriShape> made = new NiTriShape(new NiTriShapeData());
    made->SetName(name);
    parent->AttachChild(made);
    return made;
}

class FlashScene3DTest : public FlashSceneTest
{
protected:
    FlashScene3DTest() : level(8, nullptr, &log)
    {
        table.RegisterInterface(&level);
        files.insert("ui\\frontend\\Screen.gfx");
        files.insert("ui\\frontend\\Hidden.gfx");
        sources["ui\\frontend\\Screen.gfx"] = "movie = {width = 512, height = 256}\n";
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                requests.push_back(request);
                request.requestID = 7;
                return true;
            });
        root = new NiNode();
        root->SetName("scene");
        eye = Named<NiCamera>("cam_Main", root);
        screen0 = Geometry("obj_Screen__lod0", root);
        NiNodePtr group = Named<NiNode>("group", root);
        screen1 = Geometry("obj_Screen__lod1", group);
        hand = Named<NiNode>("cp_Hand", root);
        Named<NiCamera>("cam_InHand", hand);
        Geometry("obj_Hidden", hand);
        sun = Named<NiDirectionalLight>("Sun__key", group);
        fill = Named<NiAmbientLight>("Fill", root);
        root->Update(0.0f);
    }

    // The resource manager's answer to the scene's request.
    void Deliver(KVUIScaleformScene& scene, int32_t requestID, NiAVObject* model)
    {
        ResMgrRequestResourceMsg done(KVUIScaleformScene::kGamebryoSceneLoadedID, requests.back());
        done.requestID = requestID;
        done.model = model;
        scene.iSendMessage(manager.get(), &done);
    }

    template <typename Message> size_t RenderPosts() const { return render.Posted<Message>().size(); }

    RecordingInterface level;
    std::vector<ResMgrRequestResourceMsg> requests;
    NiNodePtr root;
    NiPointer<NiCamera> eye;
    NiPointer<NiTriShape> screen0;
    NiPointer<NiTriShape> screen1;
    NiNodePtr hand;
    NiPointer<NiDirectionalLight> sun;
    NiPointer<NiAmbientLight> fill;
};

UISceneCommand Command(const char* verb, const char* arguments)
{
    UISceneCommand command;
    command.SetCommand(verb);
    command.SetArguments(arguments);
    return command;
}
} // namespace

TEST_F(FlashScene3DTest, CallsWaitForTheSceneAndTheSceneIsTakenOver)
{
    settings.SetBool(u"R_UILOWRES", true);
    // The mouse is tracked every frame while a 3D scene is loaded: here it is over no movie.
    cursorX = cursorY = 5000;
    KVUIScaleformScene& scene = Start("ThreeD", 31, "");
    scene.CommandHandler(manager.get(), Command("gbro", "ui\\frontend\\room.nif"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "ui\\frontend\\room.nif");
    EXPECT_EQ(requests[0].completionMsgID, KVUIScaleformScene::kGamebryoSceneLoadedID);
    EXPECT_EQ(requests[0].completionInterface, 14);
    ASSERT_TRUE(scene.IsLoading3DScene());

    // Calls and commands wait, in order; the count of scenes still loading counts this one.
    UIInvokeFlash invoke;
    invoke.SetFunctionPath("_root.show");
    invoke.SetArgument(u"first");
    scene.iSendMessage(manager.get(), &invoke);
    UISceneCommand later = Command("invk", "_root.show:second");
    scene.iSendMessage(manager.get(), &later);
    EXPECT_EQ(scene.GetDeferredCount(), 2u);
    EXPECT_TRUE(Calls(scene.GetMainMovie()).empty());
    UIMsg14070 loading;
    scene.iSendMessage(manager.get(), &loading);
    EXPECT_EQ(loading.pendingCount, 1);

    // Another request's answer is not this scene's.
    Deliver(scene, 8, root);
    EXPECT_TRUE(scene.IsLoading3DScene());
    Deliver(scene, 7, root);
    EXPECT_FALSE(scene.IsLoading3DScene());
    EXPECT_EQ(scene.GetSceneRoot(), root);
    EXPECT_EQ(scene.GetSceneCamera(), eye);
    EXPECT_EQ(RenderPosts<RenderSubmitObjectToFFMsg>(), 1u);
    // Both geometries show one movie, at half its size; nothing under the "cp_" node is looked at.
    FxPlayStream* movie = scene.GetTextureMovie(screen0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(scene.GetTextureMovie(screen1), movie);
    EXPECT_TRUE(movie->RendersToTexture());
    ASSERT_NE(movie->GetRenderTexture(), nullptr);
    EXPECT_EQ(movie->GetRenderTexture()->GetWidth(), 256u);
    EXPECT_EQ(movie->GetRenderTexture()->GetHeight(), 128u);
    auto* texturing = static_cast<NiTexturingProperty*>(screen0->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing->GetBaseTexture(), movie->GetRenderTexture());
    EXPECT_EQ(scene.GetMovies().size(), 1u);
    EXPECT_EQ(scene.FindNamedNode("cp_Hand"), hand);
    EXPECT_EQ(scene.FindNamedNode("Hand"), nullptr);

    // The next update hands the waiting messages on in order.
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    EXPECT_EQ(scene.GetDeferredCount(), 0u);
    EXPECT_EQ(Calls(scene.GetMainMovie()), std::vector<std::string>{"show first"});
    ASSERT_EQ(ui.Posted<UIInvokeFlash>().size(), 1u);
    EXPECT_STREQ(ui.Posted<UIInvokeFlash>()[0]->functionPath, "_root.show");
}

TEST_F(FlashScene3DTest, TheScenesLightsAndCameraReachTheWorld)
{
    KVUIScaleformScene& scene = Start("Lights", 31, "");
    scene.CommandHandler(manager.get(), Command("gbro", "room.nif"));
    Deliver(scene, 7, root);
    // By the name before "__"; the same light twice is taken out and put in again.
    scene.CommandHandler(manager.get(), Command("addl", "Sun"));
    scene.CommandHandler(manager.get(), Command("addl", "Sun"));
    scene.CommandHandler(manager.get(), Command("addl", "Fill"));
    scene.CommandHandler(manager.get(), Command("addl", "NoSuchLight"));
    const auto added = render.Posted<RenderMsg10000>();
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0]->lightKind, 0);
    EXPECT_EQ(added[2]->lightKind, 7);
    EXPECT_EQ(RenderPosts<RenderRemoveLightMsg>(), 1u);
    EXPECT_EQ(scene.GetDirectionalLight(), sun);
    EXPECT_EQ(scene.GetAmbientLight(), fill);
    // Removal compares the whole name.
    scene.CommandHandler(manager.get(), Command("reml", "Sun"));
    EXPECT_EQ(scene.GetDirectionalLight(), sun);

    // A turned sun reaches the world's light environment; the camera is followed.
    std::vector<NiPoint3> followed;
    camera.Answer<CameraMsg3056>(
        [&followed](CameraMsg3056& asked)
        {
            EXPECT_EQ(asked.cameraIndex, -1);
            followed.push_back(asked.forward);
            return true;
        });
    NiMatrix3 turned;
    turned.MakeZRotation(0.5f);
    sun->SetRotate(turned);
    scene.SceneUpdate(manager.get(), 1.0f, 0.1f);
    ASSERT_EQ(render.Posted<RenderMsg10002>().size(), 1u);
    const RenderMsg10002& direction = *render.Posted<RenderMsg10002>()[0];
    EXPECT_FLOAT_EQ(direction.x, -sun->GetWorldDirection().x);
    EXPECT_FLOAT_EQ(direction.y, -sun->GetWorldDirection().y);
    EXPECT_EQ(followed.size(), 1u);
    // Nothing changed: nothing more is posted.
    scene.SceneUpdate(manager.get(), 1.0f, 0.1f);
    EXPECT_EQ(render.Posted<RenderMsg10002>().size(), 1u);

    // A particle effect at the "cp_" node, attached to it.
    NiNodePtr attached;
    render.Answer<RenderPlayParticleEffectMsg>(
        [&attached](RenderPlayParticleEffectMsg& asked)
        {
            attached = asked.attachNode;
            return true;
        });
    scene.CommandHandler(manager.get(), Command("plfx", "sparkle:true:cp_Hand"));
    EXPECT_EQ(attached, hand);

    // The end takes both lights and the scene out of the world.
    render.posts.clear();
    scene.SceneEnd(manager.get(), "Lights");
    EXPECT_EQ(RenderPosts<RenderRemoveLightMsg>(), 2u);
    ASSERT_EQ(RenderPosts<RenderRemoveObjectMsg>(), 1u);
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>()[0]->node, root);
    EXPECT_EQ(scene.GetSceneRoot(), nullptr);
}

TEST_F(FlashScene3DTest, MessagesWaitingForASceneThatNeverComesAreCapped)
{
    KVUIScaleformScene& scene = Start("Waiting", 31, "");
    scene.CommandHandler(manager.get(), Command("gbro", "room.nif"));
    KynLogCapture::Get().Clear();
    UIInvokeFlash invoke;
    for (size_t i = 0; i < KVUIScaleformScene::kMaxDeferredMessages + 10; ++i)
        scene.iSendMessage(manager.get(), &invoke);
    EXPECT_EQ(scene.GetDeferredCount(), KVUIScaleformScene::kMaxDeferredMessages);
    EXPECT_EQ(KynLogCapture::Get().lines.size(), 1u);
    // An answer without a scene ends the wait all the same.
    Deliver(scene, 7, nullptr);
    EXPECT_FALSE(scene.IsLoading3DScene());
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    EXPECT_EQ(scene.GetDeferredCount(), 0u);
}
