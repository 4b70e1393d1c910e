#include "KVAudioCore/CKVAudioMusic.h"
#include "EventTestRig.h"
#include "KVAudioCore/CKVAudioMusicCue.h"
#include "KVAudioCore/CKVAudioMusicParameter.h"
#include "ReportCapture.h"
#include "StandInCoreRig.h"
#include "platform/audio/StandInAudioEngine.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using KVAudio::CKVAudioMusic;
using KVAudio::CKVAudioMusicStats;

// The music over the fake engine's music system: the cues "battle" (5) and "calm" (2), the parameters
// "tension" (9) and "depth" (4); the core set up over the fake project first.
class MusicTest : public EventCoreTest
{
protected:
    void SetUp() override
    {
        // The base prepares the engine and core first. Cues and parameters are registered before
        // any music set-up reads them, and with the higher ID first, so that a listing sorted by
        // ID can be told from one in the engine's order.
        EventCoreTest::SetUp();
        engine.Music().AddCue(5, "battle");
        engine.Music().AddCue(2, "calm");
        engine.Music().AddParameter(9, "tension", 0.25f);
        engine.Music().AddParameter(4, "depth", 0.5f);
        ASSERT_TRUE(CKVAudioMusic::CreateInstance());
        music = CKVAudioMusic::GetInstance();
    }
    void TearDown() override
    {
        // The music goes before the core it was set up over, the reverse of the order in SetUp.
        CKVAudioMusic::DestroyInstance();
        EventCoreTest::TearDown();
    }
    void SetUpMusic()
    {
        SetUpCore();
        ASSERT_TRUE(music->SetUp());
        // Setting up prepares a prompt for each cue and so leaves calls behind. Dropping them and
        // the reports lets a case count from zero.
        TakeCalls();
        ReportCapture::Reports().clear();
    }
    // Counts the calls for all cues together since the calls were last taken, so a case that uses
    // both cues has to add up their prompts.
    size_t Prompts(const std::string& what) { return CountCalls("MusicPrompt::" + what); }

    CKVAudioMusic* music = nullptr;
};

TEST_F(MusicTest, SetsUpOnlyOverASetUpCore)
{
    EXPECT_EQ(10, music->GetVersion());
    EXPECT_FALSE(CKVAudioMusic::CreateInstance()) << "one music";
    // The instance exists but the core is not yet set up. The refusal must leave the music able to
    // succeed later, as the same object does once the core is ready.
    EXPECT_FALSE(music->SetUp());
    EXPECT_EQ(std::vector<std::string>{"0 KVAudioCore is not set up!"}, Lines());
    EXPECT_FALSE(music->GetIsSetUp());

    SetUpCore();
    ASSERT_TRUE(music->SetUp());
    std::vector<std::string> names;
    ASSERT_TRUE(music->GetKVAudioMusicCueNames(names));
    EXPECT_EQ((std::vector<std::string>{"battle", "calm"}), names);
    std::vector<uint32_t> ids;
    ASSERT_TRUE(music->GetKVAudioMusicParameterIDs(ids));
    // The IDs come back ascending although 9 was registered before 4, while the prompts recorded
    // below are prepared in the order of registration.
    EXPECT_EQ((std::vector<uint32_t>{4, 9}), ids);
    EXPECT_EQ((std::vector<int32_t>{5, 2}), IntRecords("PREPCUE")) << "in the engine's order";
}

TEST_F(MusicTest, ADuplicateCueNameFailsTheWholeSetUp)
{
    // The ID 7 is new and only the name repeats, which is enough to fail, since names are keys of
    // their own. This cue comes after battle and calm, so both are already registered when the
    // failure happens and have to be dropped again.
    engine.Music().AddCue(7, "battle");
    SetUpCore();
    EXPECT_FALSE(music->SetUp());
    EXPECT_FALSE(music->GetIsSetUp());
    EXPECT_EQ((std::vector<std::string>{
                  "Attempted to add duplicate FMOD Music Cue battle to KVAudioMusicCueByName Registry!",
                  "Failed to set up and Register KVAudioMusicCue battle!",
                  "Failed to set up and register KVAudioMusicCues!"}),
              ReportCapture::Bodies());
    uint32_t id = 0;
    EXPECT_FALSE(music->GetKVAudioMusicCueID("calm", id)) << "nothing kept";
}

TEST_F(MusicTest, ActivationsAreCountedAndThePromptBeginsAndEndsOnce)
{
    SetUpMusic();
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    // ID 5 is battle, so this raises the same count to 2 and begins no second prompt. The first
    // deactivation below brings it to 1 and must send nothing; the next one reaches 0 and ends the
    // prompt.
    ASSERT_TRUE(music->ActivateKVAudioMusicCue(5, -1.0f));
    ASSERT_TRUE(music->DeactivateKVAudioMusicCue("battle", false));
    EXPECT_EQ(1u, Prompts("begin"));
    EXPECT_EQ(0u, Prompts("end"));
    ASSERT_TRUE(music->DeactivateKVAudioMusicCue(5, false));
    EXPECT_EQ(1u, Prompts("end"));
    EXPECT_EQ(std::vector<int32_t>{5}, IntRecords("BEGPRMPT"));
    EXPECT_EQ(std::vector<int32_t>{5}, IntRecords("ENDPRMPT"));

    // A forced end of a triple activation ends the prompt once and leaves nothing to undo.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(music->ActivateKVAudioMusicCue("calm", -1.0f));
    ASSERT_TRUE(music->DeactivateKVAudioMusicCue("calm", true));
    // Deactivating a cue that is not active succeeds and does nothing. The two ends counted
    // afterwards are one for battle and one for calm.
    ASSERT_TRUE(music->DeactivateKVAudioMusicCue("calm", false));
    EXPECT_EQ(2u, Prompts("end"));
    CKVAudioMusicStats stats;
    ASSERT_TRUE(music->GetKVAudioMusicStats(stats));
    EXPECT_TRUE(stats.activeCues.empty());

    EXPECT_FALSE(music->ActivateKVAudioMusicCue("nope", 1.0f));
    EXPECT_FALSE(music->DeactivateKVAudioMusicCue(77, false));
    EXPECT_EQ((std::vector<std::string>{"Failed to find KVAudioMusicCue nope!",
                                        "Failed to find KVAudioMusicCue 77!"}),
              ReportCapture::Bodies());
}

TEST_F(MusicTest, TheBoredomTimeOfTheLatestActivationEndsTheCue)
{
    SetUpMusic();
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", 5.0f));
    ASSERT_TRUE(music->Update(2.0f));
    ASSERT_TRUE(music->Update(2.0f));
    EXPECT_EQ(0u, Prompts("end"));
    // The first two updates make 4 seconds, short of the 5 given; the third makes 6 and ends the
    // cue.
    ASSERT_TRUE(music->Update(2.0f));
    EXPECT_EQ(1u, Prompts("end")) << "bored in the third update";

    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", 5.0f));
    // The second activation replaces the time set by the first. Had the 5 seconds been kept, the
    // 20 seconds of updates below would have ended the cue and raised the count to 2.
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(music->Update(2.0f));
    EXPECT_EQ(1u, Prompts("end")) << "-1.0 never ends";

    // Time cannot run backwards: a negative step is refused with a report, not subtracted from the
    // time a cue has been active.
    EXPECT_FALSE(music->Update(-0.5f));
    EXPECT_EQ(std::vector<std::string>{"Negative time delta (-0.500000)!"}, ReportCapture::Bodies());
}

TEST_F(MusicTest, AFlushEndsEveryCueAndResetsTheEngine)
{
    SetUpMusic();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    // Battle has begun once and calm, flashed, begins and ends: two beginnings and one end so far.
    // The flush therefore adds exactly one end, for battle, despite its three activations.
    ASSERT_TRUE(music->FlashKVAudioMusicCue("calm"));
    EXPECT_EQ(2u, Prompts("begin"));
    EXPECT_EQ(1u, Prompts("end")) << "a flash begins and ends at once";
    ASSERT_TRUE(music->Flush());
    EXPECT_EQ(2u, Prompts("end"));
    EXPECT_TRUE(Called("MusicSystem::reset()"));
    EXPECT_EQ(1u, Records("MUSRESET").size());
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    // This shows that the flush put the count back to 0. With the old 3 still there, the
    // activation would begin no prompt and a single deactivation would not end it.
    ASSERT_TRUE(music->DeactivateKVAudioMusicCue("battle", false));
    EXPECT_EQ(3u, Prompts("end")) << "one activation sounds it again, one deactivation ends it";
}

TEST_F(MusicTest, ParametersAreSetInTheEngineAndListedByName)
{
    SetUpMusic();
    ASSERT_TRUE(music->SetKVAudioMusicParameter("tension", 0.75f));
    ASSERT_TRUE(music->SetKVAudioMusicParameter(4, 0.125f));
    EXPECT_EQ(0.75f, engine.Music().ParameterValue(9));
    // The tag ends with its zero byte: two records, the id and the value, for each.
    const std::string log = m_folder.Contents("FMODDiagnosticLog.bin");
    size_t records = 0;
    // The length of 8 is given because the tag contains a zero byte; built from the literal alone,
    // the string would stop before it. Two parameters were set, with two records each, so four
    // tags are expected.
    for (size_t at = log.find(std::string("SETMUSP\0", 8)); at != std::string::npos;
         at = log.find(std::string("SETMUSP\0", 8), at + 1))
        ++records;
    EXPECT_EQ(4u, records);
    EXPECT_FALSE(music->SetKVAudioMusicParameter("nope", 1.0f));
    EXPECT_EQ(std::vector<std::string>{"Failed to find KVAudioMusicParameter nope!"},
              ReportCapture::Bodies());

    ASSERT_TRUE(music->ActivateKVAudioMusicCue("calm", -1.0f));
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("calm", -1.0f));
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    CKVAudioMusicStats stats;
    ASSERT_TRUE(music->GetKVAudioMusicStats(stats));
    CKVAudioMusicStats expected;
    expected.numCues = 2;
    expected.numParameters = 2;
    // The number beside each cue is its activation count. Battle is listed first although calm was
    // activated before it, so the order is that of the names.
    expected.activeCues = {{"battle", 1}, {"calm", 2}};
    expected.parameters = {{"depth", 0.125f}, {"tension", 0.75f}};
    EXPECT_TRUE(expected == stats);
    uint32_t id = 0;
    ASSERT_TRUE(music->GetKVAudioMusicParameterID("depth", id));
    EXPECT_EQ(4u, id);
    std::string name;
    ASSERT_TRUE(music->GetKVAudioMusicCueName(5, name));
    EXPECT_EQ("battle", name);
}

TEST_F(MusicTest, TheDumpListsTheActiveCuesAndCountsThemAll)
{
    SetUpMusic();
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    ReportCapture::Reports().clear();
    ASSERT_TRUE(music->Dump());
    // Battle is active twice but counts as one active cue, and calm appears only in the total. The
    // parameter values are the ones registered with the engine, as nothing has set them since.
    const std::vector<std::string> expected = {
        "0 ======================================== KVAUDIO CORE DUMP BEGIN "
        "========================================",
        "0 ========== KVAUDIOMUSICCUES =====",
        "0      battle:  ACTIVE, reference count 2",
        "0 ========== KVAUDIOMUSICCUE SUMMARY ========",
        "0 Total KVAudioMusicCues:           2",
        "0 Total KVAudioMusicCues active:       1",
        "0 ========== KVAUDIOMUSICPARAMETERS =====",
        "0      depth:  0.50",
        "0      tension:  0.25",
        "0 ========== KVAUDIOMUSICPARAMETER SUMMARY ========",
        "0 Total KVAudioMusicParameters:           2",
        "0 ======================================== KVAUDIO CORE DUMP END "
        "========================================",
    };
    EXPECT_EQ(expected, Lines());
}

TEST_F(MusicTest, TheDebugLogNamesTheCueAndTheParameter)
{
    SetUpMusic();
    ASSERT_TRUE(music->ToggleDebugLogging());
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("battle", -1.0f));
    ASSERT_TRUE(music->SetKVAudioMusicParameter("tension", 0.5f));
    // The second toggle turns the log off, so the deactivation after it must add no line; the
    // expected list closes with the end marker.
    ASSERT_TRUE(music->ToggleDebugLogging());
    ASSERT_TRUE(music->DeactivateKVAudioMusicCue("battle", false));
    EXPECT_EQ(
        (std::vector<std::string>{
            "0 KVAudioDebugLog:  ==================== KVAUDIOMUSIC DEBUG LOGGING BEGIN ====================",
            "0 KVAudioDebugLog:  battle:  Activated!", "0 KVAudioDebugLog:  tension:  Set to 0.50!",
            "0 KVAudioDebugLog:  ==================== KVAUDIOMUSIC DEBUG LOGGING END ===================="}),
        Lines());
}

namespace
{
// A cue whose reference count a case can set.
class CountedCue : public KVAudio::CKVAudioMusicCue
{
public:
    // Reaching the largest count by activating would take over four billion calls, so the derived
    // class writes the protected member directly.
    void SetCount(uint32_t count) { m_referenceCount = count; }
};
} // namespace

TEST_F(MusicTest, NoCueOrParameterSetsUpWithTheIDThatMeansNone)
{
    SetUpMusic();
    KVAudio::CKVAudioMusicCue cue;
    KVAudio::CKVAudioMusicParameter parameter;
    struct Case
    {
        const char* name;
        // Cue and parameter are different types, so each case wraps its calls in functions and one
        // loop can check both.
        std::function<bool()> setUp;
        std::function<bool()> isSetUp;
        std::function<uint32_t()> id;
    };
    const Case cases[] = {
        {"cue", [&] { return cue.SetUp(0xFFFFFFFF, "x"); }, [&] { return cue.GetIsSetUp(); },
         [&] { return cue.GetID(); }},
        {"parameter", [&] { return parameter.SetUp(0xFFFFFFFF, "x"); },
         [&] { return parameter.GetIsSetUp(); }, [&] { return parameter.GetID(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReportCapture::Reports().clear();
        // 0xFFFFFFFF is the value an object without an ID returns, so accepting it would make a
        // set-up object look like one that never was. The report shows it as -1, the same 32 bits
        // read as a signed number.
        EXPECT_FALSE(c.setUp());
        EXPECT_FALSE(c.isSetUp());
        EXPECT_EQ(0xFFFFFFFFu, c.id());
        EXPECT_EQ((std::vector<std::string>{"x:  Cannot set ID to none!", "x:  Failed to set ID to -1!"}),
                  ReportCapture::Bodies());
    }
    EXPECT_EQ(0u, CountCalls("MusicSystem::prepareCue")) << "no prompt for a cue without an id";
}

TEST_F(MusicTest, ACueWhoseCountIsAtItsLargestRefusesAnotherActivation)
{
    SetUpMusic();
    CountedCue cue;
    ASSERT_TRUE(cue.SetUp(5, "battle"));
    // A real activation comes first so that the prompt has begun and the cue is active; only then
    // is the count raised. Taking the calls afterwards leaves the refused activation to be judged
    // alone.
    ASSERT_TRUE(cue.Activate(-1.0f));
    TakeCalls();
    cue.SetCount(0xFFFFFFFF);
    // One more would wrap the 32-bit count to 0, the value of an inactive cue, while its prompt
    // went on playing. The refusal must leave count, prompt and active state as they were.
    EXPECT_FALSE(cue.Activate(-1.0f));
    EXPECT_EQ(0xFFFFFFFFu, cue.GetReferenceCount()) << "not wrapped to 0";
    EXPECT_EQ(std::vector<std::string>{"battle:  Cannot increment reference count!"},
              ReportCapture::Bodies());
    EXPECT_EQ(0u, Prompts("begin") + Prompts("end"));
    bool active = false;
    ASSERT_TRUE(cue.GetIsActive(active));
    EXPECT_TRUE(active);
    cue.ShutDown();
}

// On the engine stand-in a cue's prompt plays the event its manifest names, heard on the loopback device.
TEST(CKVAudioMusicOverTheStandIn, APromptPlaysItsCuesEvent)
{
    ReportCapture reports;
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kvaudiomusic-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string folder = pattern;
    WriteTone(folder + "/theme.wav", 1.0);
    // The stream is a temporary that closes at the end of the statement, so the project is
    // complete on disk before the core reads it. It ties cue hub to event p/music/theme, which
    // loops theme.wav, so the prompt keeps sounding until it is ended.
    std::ofstream(folder + "/p.kvproj")
        << "<project name=\"p\"><category name=\"music\"/><group name=\"music\"><event name=\"theme\" "
           "guid=\"{30000000-0000-0000-0000-000000000009}\" mode=\"2d\" category=\"music\" ending=\"loop\" "
           "sound=\"theme.wav\"/></group><cue id=\"1\" name=\"hub\" event=\"p/music/theme\"/></project>";
    StandInAudioEngine engine{StandInAudioEngine::Settings{true, false}};
    KVAudio::CKVAudioCore* core = SetUpCoreOverTheStandIn(engine, folder);
    ASSERT_NE(nullptr, core) << (ReportCapture::Bodies().empty() ? "" : ReportCapture::Bodies()[0]);
    ASSERT_TRUE(CKVAudioMusic::CreateInstance());
    CKVAudioMusic* music = CKVAudioMusic::GetInstance();
    ASSERT_TRUE(music->SetUp()) << (ReportCapture::Bodies().empty() ? "" : ReportCapture::Bodies()[0]);

    auto frame = [&]
    {
        // A tenth of a second of stereo: at a rate of 48000, for instance, 4800 frames and 9600
        // floats, which is why the length is halved again for the render call.
        std::vector<float> frames(size_t(engine.GetOutputRate() / 10) * 2);
        // Sound is rendered before the two updates, so a change made between frames may be heard
        // only in a later one. The checks therefore allow a few frames before they judge.
        EXPECT_TRUE(engine.RenderLoopback(frames.data(), int32_t(frames.size() / 2)));
        EXPECT_TRUE(core->Update(0.1f));
        EXPECT_TRUE(music->Update(0.1f));
        return Rms(frames);
    };
    frame();
    EXPECT_LT(frame(), 0.001) << "silent before the prompt";
    ASSERT_TRUE(music->ActivateKVAudioMusicCue("hub", -1.0f));
    double loudest = 0.0;
    // The loudest of four frames is taken, as the first may still be silent while the prompt
    // starts.
    for (int i = 0; i < 4; ++i)
        loudest = std::max(loudest, frame());
    EXPECT_GT(loudest, 0.05) << "the theme is heard";
    ASSERT_TRUE(music->DeactivateKVAudioMusicCue("hub", false));
    // Two frames are let pass so that the ending can take effect before the silence is measured.
    frame();
    frame();
    EXPECT_LT(frame(), 0.001) << "and ends with the prompt";
    EXPECT_TRUE(ReportCapture::Reports().empty()) << ReportCapture::Bodies()[0];
    // The music goes first, then the core beneath it, then the installed engine pointer, which
    // must not outlive the local engine, and last the folder whose files they were using.
    CKVAudioMusic::DestroyInstance();
    KVAudio::CKVAudioCore::DestroyInstance();
    AudioEngine::Install(nullptr);
    std::filesystem::remove_all(folder);
}
