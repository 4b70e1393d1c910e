// The 3D scene inside a Flash scene: requested by "gbro", the Flash calls and commands kept meanwhile, then
// taken over with its camera, its texture movies, its "cp_" nodes and its two lights, and clicked into.
#include "FlashScene3DTestKit.h"

#include "kynUISystem/KVUIHooks.h"

#include "kyncamera/CameraMsg3056.h"
#include "kyngame/testing/RecordedRenderRoots.h"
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
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"

#include <algorithm>

namespace
{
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
    scene.CommandHandler(manager.get(), Command("gbro", "ui\\frontend\\stage.nif"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "ui\\frontend\\stage.nif");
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
    Deliver(scene, 8);
    EXPECT_TRUE(scene.IsLoading3DScene());
    Deliver(scene, 7);
    EXPECT_FALSE(scene.IsLoading3DScene());
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(scene.GetSceneRoot(), Root());
    EXPECT_EQ(scene.GetActorManager(), nullptr);
    EXPECT_EQ(scene.GetSceneCamera(), Find<NiCamera>(Root(), "cam_Main"));
    EXPECT_EQ(RenderPosts<RenderSubmitObjectToFFMsg>(), 1u);
    // Both geometries show one movie, at half its size; nothing under the "cp_" node is looked at.
    NiTriShape* screen0 = Find<NiTriShape>(Root(), "obj_Screen__lod0");
    FxPlayStream* movie = scene.GetTextureMovie(screen0);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(scene.GetTextureMovie(Find<NiTriShape>(Root(), "obj_Screen__lod1")), movie);
    EXPECT_TRUE(movie->RendersToTexture());
    ASSERT_NE(movie->GetRenderTexture(), nullptr);
    EXPECT_EQ(movie->GetRenderTexture()->GetWidth(), 256u);
    EXPECT_EQ(movie->GetRenderTexture()->GetHeight(), 128u);
    auto* texturing = static_cast<NiTexturingProperty*>(screen0->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing->GetBaseTexture(), movie->GetRenderTexture());
    EXPECT_EQ(scene.GetMovies().size(), 2u);
    EXPECT_EQ(scene.GetMovies().count("ui\\frontend\\Hidden"), 0u);
    EXPECT_EQ(scene.FindNamedNode("cp_Hand"), Find<NiNode>(Root(), "cp_Hand"));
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
    scene.CommandHandler(manager.get(), Command("gbro", "stage.nif"));
    Deliver(scene, 7);
    auto* sun = Find<NiDirectionalLight>(Root(), "Sun__key");
    auto* fill = Find<NiAmbientLight>(Root(), "Fill");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(fill, nullptr);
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
    EXPECT_EQ(attached, Find<NiNode>(Root(), "cp_Hand"));

    // The end takes both lights and the scene out of the world.
    render.posts.clear();
    scene.SceneEnd(manager.get(), "Lights");
    EXPECT_EQ(RenderPosts<RenderRemoveLightMsg>(), 2u);
    ASSERT_EQ(RenderPosts<RenderRemoveObjectMsg>(), 1u);
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>()[0]->node, Root());
    EXPECT_EQ(scene.GetSceneRoot(), nullptr);
}

TEST_F(FlashScene3DTest, MessagesWaitingForASceneThatNeverComesAreCapped)
{
    KVUIScaleformScene& scene = Start("Waiting", 31, "");
    scene.CommandHandler(manager.get(), Command("gbro", "stage.nif"));
    KynLogCapture::Get().Clear();
    UIInvokeFlash invoke;
    for (size_t i = 0; i < KVUIScaleformScene::kMaxDeferredMessages + 10; ++i)
        scene.iSendMessage(manager.get(), &invoke);
    EXPECT_EQ(scene.GetDeferredCount(), KVUIScaleformScene::kMaxDeferredMessages);
    EXPECT_EQ(KynLogCapture::Get().lines.size(), 1u);
    // An answer without a scene ends the wait all the same.
    Deliver(scene, 7, false);
    EXPECT_FALSE(scene.IsLoading3DScene());
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    EXPECT_EQ(scene.GetDeferredCount(), 0u);
}

TEST_F(FlashScene3DTest, AClickOnASurfaceReachesItsMovieAtTheTexturePoint)
{
    // Each screen pixel over the square is one pixel of its 512 x 256 movie from (384, 232), and over the
    // tilted triangle one of its 200 x 100 movie from (140, 360). At half resolution the texture point is
    // half as far in, and the movie takes it back to its own size.
    const struct
    {
        const char* what;
        int32_t x, y;
        bool lowResolution;
        const char* movie;
        const char* heard;
    } cases[] = {
        {"square", 484, 432, false, "ui\\frontend\\Screen", "down 100 200 0"},
        {"square at half resolution", 484, 432, true, "ui\\frontend\\Screen", "down 100 200 0"},
        {"square's corner", 384, 232, false, "ui\\frontend\\Screen", "down 0 0 0"},
        // Its plane y + z = -1 gives no weights from the x equation with the sum of the others.
        {"tilted triangle", 190, 435, false, "ui\\frontend\\Slant", "down 50 75 0"},
        {"beside the triangle", 260, 365, false, nullptr, nullptr},
        {"beside every surface", 10, 10, false, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings.SetBool(u"R_UILOWRES", c.lowResolution);
        KVUIScaleformScene& scene = Start("Clicks", 31, "");
        scene.CommandHandler(manager.get(), Command("gbro", "stage.nif"));
        Deliver(scene, 7);
        cursorX = c.x;
        cursorY = c.y;
        scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
        FxPlayStream* hover = scene.GetHoverMovie();
        if (c.movie == nullptr)
        {
            EXPECT_EQ(hover, nullptr);
            continue;
        }
        ASSERT_NE(hover, nullptr);
        ASSERT_EQ(hover, scene.GetMovies().at(c.movie).movie.data());
        KVUIInputRecord press;
        press.kind = 4;
        press.code = 223;
        EXPECT_EQ(scene.InputHandler(manager.get(), press), 1);
        std::vector<std::string> heard = Calls(hover);
        heard.erase(std::remove_if(heard.begin(), heard.end(),
                                   [](const std::string& line) { return line.rfind("down", 0) != 0; }),
                    heard.end());
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        scene.SceneEnd(manager.get(), "Clicks");
    }
}

// A screen whose texture was tiled or shifted shows its movie the same way: the movie's map keeps the old
// map's texture transform with its clamp, filter and coordinate set.
TEST_F(FlashScene3DTest, ATextureMovieKeepsTheOldBaseMapsSampling)
{
    KVUIScaleformScene& scene = Start("ThreeD", 31, "");
    scene.CommandHandler(manager.get(), Command("gbro", "stage.nif"));
    NiTriShape* screen = Find<NiTriShape>(Root(), "obj_Screen__lod0");
    ASSERT_NE(screen, nullptr);
    if (NiProperty* loaded = screen->GetProperty(NiProperty::TEXTURING))
        screen->DetachProperty(loaded);
    auto* own = new NiTexturingProperty(nullptr);
    NiTexturingProperty::Map* ownBase = own->GetMap(NiTexturingProperty::BASE_INDEX);
    ownBase->SetClampMode(NiTexturingProperty::CLAMP_S_WRAP_T);
    ownBase->SetFilterMode(NiTexturingProperty::FILTER_TRILERP);
    ownBase->SetTextureIndex(1);
    const NiTextureTransform tiled(0.25f, 0.5f, 2.0f, 1.0f, 0.0f, 0.5f);
    ownBase->SetTextureTransform(&tiled);
    screen->AttachProperty(own);
    Deliver(scene, 7);

    auto* texturing = static_cast<NiTexturingProperty*>(screen->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    ASSERT_NE(texturing, own);
    const NiTexturingProperty::Map* base = texturing->GetMap(NiTexturingProperty::BASE_INDEX);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetClampMode(), NiTexturingProperty::CLAMP_S_WRAP_T);
    EXPECT_EQ(base->GetFilterMode(), NiTexturingProperty::FILTER_TRILERP);
    EXPECT_EQ(base->GetTextureIndex(), 1u);
    ASSERT_NE(base->GetTextureTransform(), nullptr);
    EXPECT_EQ(*base->GetTextureTransform(), tiled);
}

TEST_F(FlashScene3DTest, APlayStreamTextureReplacesAGeometrysTexturing)
{
    KVUIScaleformScene& scene = Start("Wheel", 31, "");
    scene.CommandHandler(manager.get(), Command("gbro", "stage.nif"));
    Deliver(scene, 7);
    // The hidden geometry under "cp_" kept its own texturing; a texture movie's texture takes its place.
    NiTriShape* hidden = Find<NiTriShape>(Root(), "obj_Hidden");
    FxPlayStream* movie = scene.GetMovies().at("ui\\frontend\\Screen").movie;
    ASSERT_NE(hidden, nullptr);
    NiPointer<NiTexturingProperty> own = new NiTexturingProperty(nullptr);
    hidden->AttachProperty(own);
    KVUIScaleformScene::AttachPlayStreamTexture(hidden, movie);
    // Either one missing changes nothing.
    KVUIScaleformScene::AttachPlayStreamTexture(hidden, nullptr);
    KVUIScaleformScene::AttachPlayStreamTexture(nullptr, movie);
    auto* texturing = static_cast<NiTexturingProperty*>(hidden->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_NE(texturing, own.data());
    ASSERT_NE(movie->GetRenderTexture(), nullptr);
    EXPECT_EQ(texturing->GetBaseTexture(), movie->GetRenderTexture());
}

TEST_F(FlashScene3DTest, OneScreensBackdropIsDrawnAtATimeAsTheScreensHandOver)
{
    GetKVUIHooks().createScaleformScene = [] { return std::make_unique<KVUIScaleformScene>(); };
    for (const char* name : {"CharacterSelection", "CharacterCreation", "FaceCreate"})
        files.insert(std::string("ui/frontend/") + name + ".gfx");
    auto screen = [this](const char* name)
    { return dynamic_cast<KVUIScaleformScene*>(manager->FindScene(name)); };
    auto askBackdrop = [this](KVUIScaleformScene& scene)
    {
        scene.CommandHandler(manager.get(), Command("gbro", "stage.nif"));
        return NiDynamicCast<NiNode>(Root());
    };
    using Roots = std::vector<NiNode*>;

    ASSERT_EQ(manager->LoadScene("CharacterSelection"), 2);
    ASSERT_NE(screen("CharacterSelection"), nullptr);
    NiNode* turntable = askBackdrop(*screen("CharacterSelection"));
    EXPECT_EQ(FixedFunctionRoots(render), Roots{}) << "nothing is drawn before it has come";
    Deliver(*screen("CharacterSelection"), 7);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{turntable});

    // Creation takes the selection's backdrop over and draws it until its own has come in its place.
    ASSERT_EQ(manager->LoadScene("CharacterCreation"), 2);
    ASSERT_EQ(screen("CharacterSelection"), nullptr);
    KVUIScaleformScene* creation = screen("CharacterCreation");
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{turntable});
    NiNode* platform = askBackdrop(*creation);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{turntable})
        << "the screen went without a backdrop while it loaded";
    Deliver(*creation, 7);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{platform});
    EXPECT_EQ(creation->GetDrawnRoot(), platform);

    // Face create shows creation's backdrop and hands it back; creation asking for it again draws the new one
    // alone, its anchors the new one's; the same root handed in again is not drawn twice.
    ASSERT_EQ(manager->LoadScene("FaceCreate"), 2);
    ASSERT_NE(screen("FaceCreate"), nullptr);
    EXPECT_EQ(screen("FaceCreate")->GetDrawnRoot(), platform);
    ASSERT_EQ(manager->LoadScene("CharacterCreation"), 2);
    creation = screen("CharacterCreation");
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{platform});
    NiNode* again = askBackdrop(*creation);
    EXPECT_EQ(creation->FindNamedNode("cp_Hand"), Find<NiNode>(platform, "cp_Hand"));
    Deliver(*creation, 7);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{again});
    EXPECT_EQ(creation->FindNamedNode("cp_Hand"), Find<NiNode>(again, "cp_Hand"));
    creation->CommandHandler(manager.get(), Command("gbro", "stage.nif"));
    creation->OnGamebryoSceneLoaded(manager.get(), nullptr, again);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{again});

    // Back in the selection its own backdrop takes creation's place.
    ASSERT_EQ(manager->LoadScene("CharacterSelection"), 2);
    KVUIScaleformScene* selection = screen("CharacterSelection");
    ASSERT_NE(selection, nullptr);
    NiNode* turntableAgain = askBackdrop(*selection);
    Deliver(*selection, 7);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{turntableAgain});

    // An answer without a scene leaves none drawn; a screen that ends while its next one loads takes the one
    // it drew along.
    askBackdrop(*selection);
    Deliver(*selection, 7, false);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{});
    NiNode* last = askBackdrop(*selection);
    Deliver(*selection, 7);
    askBackdrop(*selection);
    EXPECT_EQ(FixedFunctionRoots(render), Roots{last});
    manager->UnloadScene("CharacterSelection");
    EXPECT_EQ(FixedFunctionRoots(render), Roots{});
}

// Without a front-end camera to take the lens from, the UI camera is left as it was until the scene's update.
TEST_F(FlashScene3DTest, AnUnansweredFrontEndCameraLeavesTheUICameraAsItWas)
{
    KVUIScaleformScene& scene = Start("ThreeD", 31, "");
    NiCamera* ui = manager->GetUICamera();
    ASSERT_NE(ui, nullptr);
    camera.Answer<CameraMsg3023>([](CameraMsg3023&) { return false; });
    const NiPoint3 before = ui->GetTranslate();
    scene.CommandHandler(manager.get(), Command("gbro", "ui\\frontend\\stage.nif"));
    Deliver(scene, 7);
    ASSERT_NE(scene.GetSceneCamera(), nullptr);
    ASSERT_FALSE(scene.GetSceneCamera()->GetWorldTranslate() == before);
    EXPECT_TRUE(ui->GetTranslate() == before);
}
