/*
 * Plays a tone through the whole chain, from project and mixer file through core and event
 * instance to the rendered samples, and judges the mixer by the measured level. Engine, core and
 * instance are brought up in that order and taken down in reverse.
 */
#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioEventInstance.h"
#include "KVAudioCore/CKVAudioMixer.h"
#include "MixerTestRig.h"
#include "StandInCoreRig.h"
#include "kynutil/Guid.h"
#include "platform/audio/StandInAudioEngine.h"

using KVAudio::CKVAudioCore;

// A program with a -20 dB preset on "master/SFX" makes a playing event audibly quieter over its one-second
// fade-in, heard on the stand-in's loopback device, and the level comes back when it is deactivated.
TEST(CKVAudioMixerOverTheStandIn, AProgramFadesAPlayingEventDownByItsPreset)
{
    ReportCapture reports;
    TempFolder folder;
    WriteTone(folder.Path("tone.wav"), 4.0);
    std::ofstream(folder.Path("p.kvproj"))
        << "<project name=\"p\"><category name=\"SFX\"/><group name=\"g\"><event name=\"tone\" "
           "guid=\"{40000000-0000-0000-0000-000000000001}\" mode=\"2d\" category=\"SFX\" sound=\"tone.wav\"/>"
           "</group></project>";
    MixerFileBytes mixerFile;
    // The preset is tied to its program by the ID 2, which the program record below carries too.
    mixerFile.U32(1).U32(1).VolumeCategory("master/SFX", {{2, -20.0f}});
    mixerFile.U32(1).Program("quiet", 2, 10, 1.0f, 0.5f);
    std::ofstream(folder.Path("KVAudioMixer.dat"), std::ios::binary) << mixerFile.Bytes();

    StandInAudioEngine engine{StandInAudioEngine::Settings{true, false}};
    CKVAudioCore* core = SetUpCoreOverTheStandIn(engine, folder.Path(""));
    ASSERT_NE(nullptr, core) << (ReportCapture::Bodies().empty() ? "" : ReportCapture::Bodies()[0]);

    const Guid guid("{40000000-0000-0000-0000-000000000001}");
    ASSERT_TRUE(core->CaptureKVAudioEvent(guid));
    ASSERT_TRUE(core->Update(0.0f));
    KVAudio::CKVAudioEventInstance instance;
    ASSERT_TRUE(instance.SetUp(core->FindKVAudioEvent(guid), 1, nullptr, 0, 0));
    ASSERT_TRUE(instance.Play());
    ASSERT_TRUE(instance.Update(0.0f));
    ASSERT_TRUE(instance.Update(0.0f));
    ASSERT_TRUE(instance.GetIsPlaying());

    // One tenth of a second per frame: render it, then update the core and the instance.
    std::vector<float> frames(size_t(engine.GetOutputRate() / 10) * 2);
    // Rendering comes before the updates, so a change made by an update is first heard in the next
    // frame.
    auto frame = [&]()
    {
        EXPECT_TRUE(engine.RenderLoopback(frames.data(), int32_t(frames.size() / 2)));
        EXPECT_TRUE(core->Update(0.1f));
        EXPECT_TRUE(instance.Update(0.1f));
        return Rms(frames);
    };
    // The first frame is left out of the measurement; the second gives the reference level.
    frame();
    const double full = frame();
    ASSERT_GT(full, 0.05) << "heard at full level";

    ASSERT_TRUE(core->ActivateKVAudioMixerProgram("quiet"));
    std::vector<double> fading;
    // 13 frames are 1.3 s, so the last ones lie past the one-second fade-in. The first is rendered
    // before the core's next update and is still at full level.
    for (int i = 0; i < 13; ++i)
        fading.push_back(frame());
    for (size_t i = 2; i < 11; ++i)
        EXPECT_LT(fading[i], fading[i - 1]) << "quieter frame by frame over the fade-in, frame " << i;
    // 10^(-20/20) = 0.1.
    EXPECT_NEAR(0.1, fading.back() / full, 0.02) << "-20 dB is a tenth of the level";

    ASSERT_TRUE(core->DeactivateKVAudioMixerProgram("quiet", false));
    // 0.8 s pass before measuring, more than the fade-out of 0.5 s.
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_NEAR(1.0, frame() / full, 0.05) << "back at full level after the half-second fade-out";

    ASSERT_TRUE(instance.Stop(false));
    // Waits at most ten frames, so a stop that does not finish fails the test instead of hanging
    // it.
    for (int i = 0; i < 10 && !instance.GetIsStopped(); ++i)
        frame();
    EXPECT_TRUE(instance.GetIsStopped());
    instance.ShutDown();
    core->ShutDown();
    // No report was expected at any point, so each one becomes a failure with its text.
    for (const std::string& body : ReportCapture::Bodies())
        ADD_FAILURE() << body;
    CKVAudioCore::DestroyInstance();
    // The engine is a local object, so it is uninstalled before it goes out of scope, and after
    // the core that used it is destroyed.
    AudioEngine::Install(nullptr);
}
