// The actor of a Flash scene's 3D scene: sequences by channel, their audio text keys and their end.
#include "FlashScene3DTestKit.h"

#include "kynaudio/CKVAudioGetEventIsLoopingMessage.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiControllerSequence.h"
#include "platform/engine/NiTextKeyExtraData.h"
#include "platform/engine/NiTriShape.h"

namespace
{
constexpr const char* kGuid = "{01234567-89ab-cdef-0123-456789abcdef}";

// The actor of the stage fixture, from its ".kfm" name: sequences "armWave", "armPoint" and "sndOpen"
// clamped, "legKick" looping, one second each; "sndOpen" carries the audio text keys.
class FlashSceneAnimationTest : public FlashScene3DTest
{
protected:
    FlashSceneAnimationTest()
    {
        sound.Answer<CKVAudioSetUpEmitterMessage>(
            [](CKVAudioSetUpEmitterMessage& asked)
            {
                asked.answer = true;
                asked.emitterID = 3;
                return true;
            });
        sound.Answer<CKVAudioPlayEmitterMessage>(
            [this](CKVAudioPlayEmitterMessage& asked)
            {
                played.push_back(asked.metaEventName.empty() ? asked.event.ToString() : asked.metaEventName);
                asked.answer = true;
                return true;
            });
        sound.Answer<CKVAudioGetEventIsLoopingMessage>(
            [this](CKVAudioGetEventIsLoopingMessage& asked)
            {
                asked.isLooping = looping;
                return true;
            });
    }

    KVUIScaleformScene& WithActor()
    {
        KVUIScaleformScene& scene = Start("Actor", 31, "");
        UISceneCommand load;
        load.SetCommand("gbro");
        load.SetArguments("ui\\frontend\\stage.kfm");
        scene.CommandHandler(manager.get(), load);
        Deliver(scene, 7);
        actor = requests.back().actorManager;
        EXPECT_NE(actor, nullptr);
        return scene;
    }

    NiPointer<NiActorManager> actor;
    std::vector<std::string> played;
    bool looping = false;
};
} // namespace

TEST_F(FlashSceneAnimationTest, OneSequencePlaysPerChannel)
{
    KVUIScaleformScene& scene = WithActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(scene.GetActorManager(), actor);
    EXPECT_EQ(scene.GetSceneRoot(), actor->GetNIFRoot());
    EXPECT_NE(scene.GetTextureMovie(Find<NiTriShape>(actor->GetNIFRoot(), "obj_Screen__lod0")), nullptr);
    scene.PlaySequence("armWave", 1.0f);
    scene.PlaySequence("legKick", 1.0f);
    EXPECT_TRUE(scene.IsSequencePlaying("armWave"));
    EXPECT_TRUE(scene.IsSequencePlaying("legKick"));
    // The same channel: the arm's second sequence replaces the first.
    scene.PlaySequence("armPoint", 1.0f);
    EXPECT_FALSE(scene.IsSequencePlaying("armWave"));
    EXPECT_TRUE(scene.IsSequencePlaying("armPoint"));
    // Stopping a sequence that is not its channel's changes nothing.
    scene.StopSequence("armWave");
    EXPECT_TRUE(scene.IsSequencePlaying("armPoint"));
    scene.StopSequence("armPoint");
    EXPECT_FALSE(scene.IsSequencePlaying("armPoint"));
    scene.PlaySequence("noSuchSequence", 1.0f);
    EXPECT_FALSE(scene.IsSequencePlaying("noSuchSequence"));
}

TEST_F(FlashSceneAnimationTest, AudioTextKeysPlayOnTheUIEmitterAndTheEndIsReported)
{
    KVUIScaleformScene& scene = WithActor();
    KynLogCapture::Get().Clear();
    scene.CommandHandler(manager.get(),
                         []
                         {
                             UISceneCommand command;
                             command.SetCommand("plsq");
                             command.SetArguments("sndOpen");
                             return command;
                         }());
    // The sequence starts at the first update after it was asked for.
    const float start = GetKynFrameTimer().GetTimeSeconds();
    scene.SceneUpdate(manager.get(), start, 0.0f);
    scene.SceneUpdate(manager.get(), start + 2.0f, 2.0f);
    // A GUID cut short and a meta event without braces are logged and play nothing.
    EXPECT_EQ(played, (std::vector<std::string>{kGuid, "Footstep"}));
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"names no audio event GUID", 3));
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"names no meta event in braces", 3));
    // The finished sequence is stopped through a scene command and reported to the movie.
    ASSERT_EQ(ui.Posted<UISceneCommand>().size(), 1u);
    EXPECT_STREQ(ui.Posted<UISceneCommand>()[0]->command, "stsq");
    EXPECT_STREQ(ui.Posted<UISceneCommand>()[0]->arguments, "sndOpen");
    ASSERT_EQ(ui.Posted<UIInvokeFlash>().size(), 1u);
    EXPECT_STREQ(ui.Posted<UIInvokeFlash>()[0]->functionPath, "_root.onEndOfSequence");
    EXPECT_EQ(std::u16string(ui.Posted<UIInvokeFlash>()[0]->argument), u"sndOpen");
    scene.iSendMessage(manager.get(), ui.Posted<UISceneCommand>()[0]);
    EXPECT_FALSE(scene.IsSequencePlaying("sndOpen"));
}

TEST_F(FlashSceneAnimationTest, ALoopingAudioEventIsRefused)
{
    looping = true;
    KVUIScaleformScene& scene = WithActor();
    KynLogCapture::Get().Clear();
    scene.PlaySequence("sndOpen", 1.0f);
    const float start = GetKynFrameTimer().GetTimeSeconds();
    scene.SceneUpdate(manager.get(), start, 0.0f);
    scene.SceneUpdate(manager.get(), start + 0.15f, 0.15f);
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"cannot be played via animation ETK!", 4));
}
