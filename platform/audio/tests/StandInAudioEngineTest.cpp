#include "StandInRig.h"

#include "platform/audio/AudioManifest.h"
#include "platform/audio/SoundFileDecoder.h"

#include <functional>

namespace
{
// OnEnd writes through this without a check and ignores its userData. A test points it at a live
// vector before an event with this callback can end, and clears it before the vector goes.
std::vector<int32_t>* g_ends = nullptr;

FMOD::Result OnEnd(FMOD::Event*, int32_t type, void*, void*, void*)
{
    g_ends->push_back(type);
    return FMOD::kOk;
}
} // namespace

TEST_F(StandInTest, A2DEventRendersAtItsLevelAndCategoriesScaleIt)
{
    Write("p.kvproj",
          Manifest(Event("full", 1, "mode=\"2d\" ending=\"loop\"") +
                   Event("half", 2, "mode=\"2d\" ending=\"loop\" volume=\"0.5\" category=\"sfx/steps\"")));
    Start({"p.fev"});
    FMOD::Event* full = Play("p/g/full");
    Render(0.5);
    const double level = Rms(0);
    // A loose floor. The checks after it are ratios to this level, so the exact gain of the output
    // does not matter to them.
    EXPECT_GT(level, 0.1) << "a tone of amplitude 0.5";
    EXPECT_NEAR(level, Rms(1), level * 0.01) << "a 2D sound in the middle";
    // The first loop has to be gone before the next one starts, or the following measurement would
    // hold both.
    full->stop(true);
    ASSERT_EQ(FMOD::kOk, eventSystem->update());

    Play("p/g/half");
    Render(0.5);
    EXPECT_NEAR(0.5, Rms(0) / level, 0.02) << "the event's volume";

    FMOD::EventCategory* master = nullptr;
    FMOD::EventCategory* sfx = nullptr;
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getCategoryByIndex(-1, &master));
    ASSERT_EQ(FMOD::kOk, master->getCategoryByIndex(0, &sfx));
    ASSERT_EQ(FMOD::kOk, sfx->getChannelGroup(&group));
    // The volume goes on sfx while the event sits in sfx/steps, so the factor has to come down one
    // level: 0.5 of the event times 0.5 of the parent is 0.25.
    group->setVolume(0.5f);
    Render(0.5);
    EXPECT_NEAR(0.25, Rms(0) / level, 0.02) << "the parent category's factor multiplies down";
    // The volume stays at 0.5 here, so the silence comes from the mute alone.
    group->setMute(true);
    Render(0.5);
    EXPECT_LT(Rms(0), 1e-4) << "a muted parent silences its children";
}

TEST_F(StandInTest, PositionRolloffAndMotionShapeA3DSound)
{
    Write("p.kvproj",
          Manifest(
              Event("still", 1, "rolloff=\"none\" ending=\"loop\"") +
              Event("fading", 2, "rolloff=\"linear\" minDistance=\"1\" maxDistance=\"20\" ending=\"loop\"") +
              Event("custom", 3, "rolloff=\"custom\" ending=\"loop\"", "tone.wav",
                    "<parameter name=\"(distance)\" min=\"2\" max=\"12\"/>")));
    Start({"p.fev"});
    // Ten units along +x. The first event has no rolloff, so distance takes nothing away and the
    // two channels differ by direction alone.
    FMOD::Vector right{10, 0, 0}, none{};
    FMOD::Event* still = Play("p/g/still");
    still->set3DAttributes(&right, &none, nullptr);
    Render(0.5);
    EXPECT_GT(Rms(1), 2.0 * Rms(0)) << "a source at +x is louder on the right";
    still->stop(true);

    // One distance with the bounds its level must keep. The bounds are wide because panning
    // changes the level too.
    struct Case
    {
        const char* event;
        float distance;
        double low, high;
    };
    // Linear from 1 to 20: at 20 the gain is 0, and at 10.5 it is (20 - 10.5) / 19 = 0.5. The
    // custom rolloff takes its range from the (distance) parameter, 2 to 12: at 12 it is silent,
    // and at 1, nearer than the minimum, it keeps its full level.
    const Case cases[] = {{"p/g/fading", 20.0f, 0.0, 1e-4},
                          {"p/g/fading", 10.5f, 0.04, 0.4},
                          {"p/g/custom", 12.0f, 0.0, 1e-4},
                          {"p/g/custom", 1.0f, 0.1, 1.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.event) + " at " + std::to_string(c.distance));
        FMOD::Vector at{c.distance, 0, 0};
        FMOD::Event* event = Play(c.event);
        event->set3DAttributes(&at, &none, nullptr);
        Render(0.5);
        // The source is off to the right, so the louder channel is the one that shows the distance
        // gain.
        const double level = std::max(Rms(0), Rms(1));
        EXPECT_GE(level, c.low);
        EXPECT_LE(level, c.high);
        // Stopped before the next case, so that no two sounds overlap in a measurement.
        event->stop(true);
        eventSystem->update();
    }

    // Approaching at a tenth of the speed of sound raises the pitch by c / (c - v).
    FMOD::Vector far{0, 0, 100}, closing{0, 0, -34.33f};
    // Uses the event without rolloff again, as one that fades with distance would be faint at 100
    // units. The source lies on +z and its velocity points back along -z, towards the listener.
    FMOD::Event* moving = Play("p/g/still");
    moving->set3DAttributes(&far, &closing, nullptr);
    Render(1.0);
    // With v = 0.1 c the factor is 1 / 0.9, so 440 Hz becomes about 488.9 Hz. The tolerance of 1
    // percent, about 4.9 Hz, stays far from the unshifted pitch.
    EXPECT_NEAR(440.0 / 0.9, Frequency(), 440.0 / 0.9 * 0.01);
}

TEST_F(StandInTest, AOneShotEndsInTheUpdateAfterItsLengthAFadeOutTakesItsTimeAndAStopIsAtOnce)
{
    // At 0.25 s the tone outlasts the first 0.2 s rendered but not the 0.3 s reached after the
    // second, so the end must fall between the two updates.
    ASSERT_TRUE(WriteTone(Path("short.wav"), 440.0, 0.25, 0.5));
    Write("p.kvproj", Manifest(Event("shot", 1, "mode=\"2d\"", "short.wav") +
                               Event("loop", 2, "mode=\"2d\" ending=\"loop\" fadeOut=\"0.5\"")));
    Start({"p.fev"});
    std::vector<int32_t> ends;
    // Set before the events play, because OnEnd writes through it.
    g_ends = &ends;
    FMOD::Event* shot = Play("p/g/shot");
    shot->setCallback(&OnEnd, nullptr);
    Render(0.2);
    ASSERT_EQ(FMOD::kOk, eventSystem->update());
    EXPECT_TRUE(ends.empty());
    Render(0.1);
    ASSERT_EQ(FMOD::kOk, eventSystem->update());
    EXPECT_EQ(std::vector<int32_t>{4}, ends);
    uint32_t state = 0;
    shot->getState(&state);
    EXPECT_EQ(0u, state & FMOD::kEventStatePlaying);

    ends.clear();
    FMOD::Event* loop = Play("p/g/loop");
    loop->setCallback(&OnEnd, nullptr);
    Render(0.3);
    eventSystem->update();
    // The level just before the stop is the measure for the fade, so the check does not depend on
    // the output's gain.
    const double before = Rms(0);
    loop->stop(false);
    Render(0.25);
    eventSystem->update();
    Render(0.1);
    // The update came 0.25 s into a fade of 0.5 s, which gives half the level. The further 0.1 s
    // is there to be measured and must hold that gain; had the fade gone on through it, the ratio
    // would be near 0.3.
    EXPECT_NEAR(0.5, Rms(0) / before, 0.05) << "half way through the fade";
    loop->getState(&state);
    // A fading instance still counts as playing, so its place in the pool is not free yet.
    EXPECT_NE(0u, state & FMOD::kEventStatePlaying);
    // Brings the time since the stop to 0.25 + 0.1 + 0.3 = 0.65 s, past the 0.5 s fade, so the
    // next update ends it.
    Render(0.3);
    eventSystem->update();
    loop->getState(&state);
    EXPECT_EQ(0u, state & FMOD::kEventStatePlaying);
    EXPECT_EQ(std::vector<int32_t>{4}, ends);

    // An immediate stop tells its end at once, and only once.
    ends.clear();
    loop = Play("p/g/loop");
    loop->setCallback(&OnEnd, nullptr);
    Render(0.1);
    eventSystem->update();
    loop->stop(true);
    // Checked before any update, so the callback must have run inside stop. The same check after
    // the update shows that the end is not told again.
    EXPECT_EQ(std::vector<int32_t>{4}, ends);
    Render(0.1);
    eventSystem->update();
    EXPECT_EQ(std::vector<int32_t>{4}, ends);
    g_ends = nullptr;
}

TEST_F(StandInTest, PoolsBudgetsAndVirtualVoices)
{
    // Twelve seconds of 16-bit mono at 48000 Hz take 12 * 48000 * 2 = 1152000 bytes, more than the
    // whole pool of 1048576, so this load cannot fit whatever else is loaded.
    ASSERT_TRUE(WriteTone(Path("long.wav"), 440.0, 12.0, 0.5));
    Write("p.kvproj", Manifest(Event("two", 1, "mode=\"2d\" ending=\"loop\" maxPlaybacks=\"2\"") +
                               Event("big", 2, "", "long.wav")));
    char block[1048576];
    // The pool's size is the memory limit. It is set before Start so that the loads below are held
    // to it.
    ASSERT_EQ(FMOD::kOk, engine.MemoryInitialize(block, sizeof block, nullptr, nullptr, nullptr, ~0u));
    // The second argument leaves one software channel, so of two playing sounds one has to become
    // virtual.
    Start({"p.fev"}, 1);
    FMOD::Event* event = nullptr;
    Play("p/g/two");
    Play("p/g/two");
    // Both instances that maxPlaybacks allows are playing, so a third request is refused and does
    // not take one over.
    EXPECT_EQ(FMOD::kNoEventFree, eventSystem->getEvent("p/g/two", FMOD::kEventModeDefault, &event));

    int32_t playing = 0, audible = 0;
    // Asks for all 64 channel numbers. Those with no event behind them still answer kOk and report
    // that they are not playing.
    for (int32_t i = 0; i < 64; ++i)
    {
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD::kOk, system->getChannel(i, &channel));
        bool isPlaying = false, isVirtual = false;
        channel->isPlaying(&isPlaying);
        channel->isVirtual(&isVirtual);
        playing += isPlaying;
        audible += isPlaying && !isVirtual;
    }
    EXPECT_EQ(2, playing);
    EXPECT_EQ(1, audible) << "one software channel";
    FMOD::Channel* channel = nullptr;
    // The numbers run from 0 to 63, so 64 is the first one refused.
    EXPECT_NE(FMOD::kOk, system->getChannel(64, &channel));

    int32_t used = 0;
    engine.MemoryGetStats(&used, nullptr);
    // Two instances are playing, yet the samples count once, as they belong to the event and not
    // to the instance.
    EXPECT_EQ(2 * 48000 * 2, used) << "two seconds of 16-bit samples";
    FMOD::Event* loader = nullptr;
    // Starting the load succeeds. The refusal shows later, in the result and state of the loader
    // handle.
    ASSERT_EQ(FMOD::kOk, eventSystem->getEvent("p/g/big", FMOD::kEventModeNonBlocking, &loader));
    uint32_t state = FMOD::kEventStateLoading;
    FMOD::Result result = FMOD::kOk;
    // Waits at most about 10 s, 5000 polls of 2 ms, so a load that never ends fails the test and
    // does not hang it.
    for (int i = 0; i < 5000 && state == FMOD::kEventStateLoading; ++i)
    {
        result = loader->getState(&state);
        usleep(2000);
    }
    EXPECT_EQ(FMOD::kEventStateError, state);
    EXPECT_EQ(FMOD::kOutOfMemory, result) << "twelve seconds do not fit in the pool";
}

TEST_F(StandInTest, InfoHandlesCarryTheManifestsProperties)
{
    Write("p.kvproj", Manifest(Event("e", 1,
                                     "mode=\"3d\" rolloff=\"linear\" minDistance=\"2\" maxDistance=\"30\" "
                                     "ending=\"unknown\" category=\"sfx\"")));
    Start({"p.fev"});
    FMOD::Event* info = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getEvent("p/g/e", FMOD::kEventModeInfoOnly, &info));
    // getPropertyByIndex writes through an untyped pointer, so each variable must have the
    // property's type: an integer for mode, rolloff and ending, a float for the distances.
    int32_t mode = 0, rolloff = 0, ending = 0;
    float minimum = 0, maximum = 0;
    info->getPropertyByIndex(FMOD::kEventPropertyMode, &mode);
    info->getPropertyByIndex(FMOD::kEventPropertyRolloffFlags, &rolloff);
    info->getPropertyByIndex(FMOD::kEventPropertyMinDistance, &minimum);
    info->getPropertyByIndex(FMOD::kEventPropertyMaxDistance, &maximum);
    info->getPropertyByIndex(FMOD::kEventPropertyWillTerminate, &ending);
    EXPECT_EQ(0x10, mode);
    EXPECT_EQ(0x200000, rolloff);
    EXPECT_EQ(2.0f, minimum);
    EXPECT_EQ(30.0f, maximum);
    EXPECT_EQ(2, ending);
    // Starts at 1 so that the 0 below has to come from the call.
    uint32_t bytes = 1;
    info->getMemoryInfo(0, 0, &bytes);
    EXPECT_EQ(0u, bytes) << "an information handle holds no data";
    FMOD::EngineGuid guid;
    FMOD::EventInfo details;
    // The details carry a pointer for the GUID, which must be set before getInfo fills it.
    details.guid = &guid;
    const char* name = nullptr;
    info->getInfo(&name, &details);
    EXPECT_STREQ("e", name);
    EXPECT_EQ(1u, guid.data1);
    FMOD::Event* byGuid = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getEventByGUID(&guid, FMOD::kEventModeInfoOnly, &byGuid));
    // The same pointer, not an equal handle: an event has one information handle, whether it is
    // asked for by name or by GUID.
    EXPECT_EQ(info, byGuid);
}

TEST_F(StandInTest, HostileManifestsAreRefused)
{
    // Twenty groups one inside another, closed properly, so the text is valid XML and the depth is
    // the one thing left to refuse.
    std::string deep = "<project name=\"p\">";
    for (int i = 0; i < 20; ++i)
        deep += "<group name=\"g\">";
    for (int i = 0; i < 20; ++i)
        deep += "</group>";
    deep += "</project>";
    // Each entry differs from a usable manifest in one respect, so a refusal points at one rule.
    // In the climbing path, sub goes down one folder and the two steps back go up two, which ends
    // one above the start. The last entry gives two events the same GUID.
    const std::pair<const char*, std::string> cases[] = {
        {"not XML", "<project name=\"p\"><group"},
        {"not a project", "<bank name=\"p\"/>"},
        {"bad GUID",
         "<project name=\"p\"><group name=\"g\"><event name=\"e\" guid=\"{1234}\" sound=\"tone.wav\"/>"
         "</group></project>"},
        {"absurd playbacks", Manifest(Event("e", 1, "maxPlaybacks=\"100000\""))},
        {"distances reversed", Manifest(Event("e", 1, "minDistance=\"5\" maxDistance=\"1\""))},
        {"not a number", Manifest(Event("e", 1, "volume=\"loud\""))},
        {"too deep", deep},
        {"absolute sound", Manifest(Event("e", 1, "", "/etc/passwd"))},
        {"climbing sound", Manifest(Event("e", 1, "", "sub/../../x.wav"))},
        {"unknown element", Manifest("<bank/>")},
        {"duplicate GUID", Manifest(Event("a", 1, "") + Event("b", 1, ""))},
    };
    // No project is loaded here, so the loads below are the first ones this system sees.
    Start({});
    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE(name);
        // Writes each text to the same file. The load asks for bad.fev, which is read from
        // bad.kvproj beside the media.
        Write("bad.kvproj", text);
        FMOD::EventProject* project = nullptr;
        EXPECT_EQ(FMOD::kFailed, eventSystem->load("bad.fev", nullptr, &project));
    }
    FMOD::EventProject* project = nullptr;
    EXPECT_EQ(FMOD::kFailed, eventSystem->load("missing.fev", nullptr, &project));
}

TEST_F(StandInTest, HostileSoundFilesFailTheirLoad)
{
    // Starts from a good file, so that each case below is broken by its one change.
    std::ifstream in(Path("tone.wav"), std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), {});
    // Overwrites the lowest bytes of value at an offset in a copy. It relies on a little-endian
    // machine, which matches the byte order of WAV: 300 in two bytes becomes 2C 01.
    auto patched = [&](size_t at, uint32_t value, size_t bytes)
    {
        std::string copy = wav;
        std::memcpy(&copy[at], &value, bytes);
        return copy;
    };
    // The data chunk has no fixed place, as other chunks may come before it, so it is searched
    // for. Its size field follows the four letters, hence data + 4 below.
    const size_t data = wav.find("data");
    ASSERT_NE(std::string::npos, data);
    // In a WAV file the RIFF size is at offset 4 and the channel count at offset 22. Thirty bytes
    // end inside the format chunk, and half a file leaves a data size larger than what is there.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", wav.substr(0, wav.size() / 2)},
        {"header only", wav.substr(0, 30)},
        {"data chunk past the end", patched(data + 4, 0x7FFFFFF0u, 4)},
        {"RIFF size past the end", patched(4, 0xFFFFFFF0u, 4).substr(0, wav.size() / 3)},
        {"absurd channels", patched(22, 300, 2)},
        {"no channels", patched(22, 0, 2)},
        {"not a sound", std::string(400, 'x')},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        DecodedSound sound;
        std::string error;
        EXPECT_FALSE(
            DecodeSoundFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound, error));
        // A failed decode must give a reason and leave no samples behind, so no caller can play
        // half a sound.
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(sound.samples.empty());
    }

    // The same kind of damage met through the engine. A default request waits for the data, so its
    // own result carries the failure, and a missing file answers the same as a broken one.
    Write("cut.wav", wav.substr(0, wav.size() / 2));
    Write("p.kvproj", Manifest(Event("cut", 1, "", "cut.wav") + Event("gone", 2, "", "gone.wav")));
    Start({"p.fev"});
    for (const char* name : {"p/g/cut", "p/g/gone"})
    {
        SCOPED_TRACE(name);
        FMOD::Event* event = nullptr;
        EXPECT_EQ(FMOD::kFailed, eventSystem->getEvent(name, FMOD::kEventModeDefault, &event));
    }
}

TEST_F(StandInTest, OggVorbisPlaysLikeWav)
{
    ASSERT_TRUE(WriteTone(Path("tone.ogg"), 440.0, 1.0, 0.5, 2, true));
    DecodedSound sound;
    std::string error;
    ASSERT_TRUE(ReadSoundFile(Path("tone.ogg"), sound, error)) << error;
    // The tone is written with two channels, and Frames counts per channel: one second at 48000 Hz
    // is 48000 frames, not 96000.
    EXPECT_EQ(2, sound.channels);
    EXPECT_NEAR(48000.0, double(sound.Frames()), 100.0);
    // A folder under a sound's name is a sound file that does not open, not one past the size bound.
    std::filesystem::create_directories(Path("folder.ogg"));
    DecodedSound none;
    EXPECT_FALSE(ReadSoundFile(Path("folder.ogg"), none, error));
    EXPECT_EQ(error, Path("folder.ogg") + ": the sound file cannot be opened");
    Write("p.kvproj", Manifest(Event("ogg", 1, "mode=\"2d\"", "tone.ogg")));
    Start({"p.fev"});
    Play("p/g/ogg");
    Render(0.5);
    EXPECT_GT(Rms(0), 0.1);
    // One percent of 440 Hz, enough to catch a sound played at the wrong rate or with its channels
    // misread.
    EXPECT_NEAR(440.0, Frequency(), 4.4);
}

TEST(AudioManifest, ProjectNamesBecomeManifestPathsBesideTheMedia)
{
    // The extension is replaced, a slash at the end of the folder is not doubled, a backslash
    // becomes a slash, and an empty folder adds no leading slash. In the last case the dot belongs
    // to a folder name, so nothing is cut off and the extension is added.
    EXPECT_EQ("media/base.kvproj", AudioManifestPathFor("media", "base.fev"));
    EXPECT_EQ("media/music/hub.kvproj", AudioManifestPathFor("media/", "music\\hub.fev"));
    EXPECT_EQ("base.kvproj", AudioManifestPathFor("", "base.fev"));
    EXPECT_EQ("a.b/base.kvproj", AudioManifestPathFor("", "a.b/base"));
}

TEST_F(StandInTest, TheInitFlagsDecideTheHandednessOfTheCoordinates)
{
    Write("p.kvproj", Manifest(Event("still", 1, "rolloff=\"none\" ending=\"loop\"")));
    // The listener looks along +z with +y up: left-handed, +x is on the right; right-handed, on the left.
    for (const auto& [flags, rightLouder] : {std::pair<uint32_t, bool>{128, true}, {130, false}})
    {
        SCOPED_TRACE(flags);
        Start({"p.fev"}, 32, flags);
        FMOD::Vector at{10, 0, 0}, none{};
        FMOD::Event* event = Play("p/g/still");
        event->set3DAttributes(&at, &none, nullptr);
        Render(0.3);
        EXPECT_EQ(rightLouder, Rms(1) > Rms(0));
        // Each round starts a new system, so the old one is released first.
        eventSystem->release();
    }
    // The last system is already released, so the pointer must not be used again.
    eventSystem = nullptr;
}

TEST_F(StandInTest, LoadsRunOnTheLoaderThreadOrAtTheNextStateQuery)
{
    Write("p.kvproj", Manifest(Event("e", 1, "")));
    // Returns the last state seen. It sleeps only while the load is still going on, and with polls
    // at 1 it makes a single query, so the load must be finished by that one call.
    auto waitReady = [](FMOD::Event* loader, int polls)
    {
        uint32_t state = FMOD::kEventStateLoading;
        for (int i = 0; i < polls && state == FMOD::kEventStateLoading; ++i)
        {
            loader->getState(&state);
            if (state == FMOD::kEventStateLoading)
                usleep(2000);
        }
        return state;
    };
    Start({"p.fev"});
    FMOD::Event* loader = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getEvent("p/g/e", FMOD::kEventModeNonBlocking, &loader));
    EXPECT_EQ(FMOD::kEventStateReady, waitReady(loader, 5000)) << "on the loader thread";
    uint32_t bytes = 0;
    loader->getMemoryInfo(0, 0, &bytes);
    EXPECT_EQ(uint32_t(2 * 48000 * 2), bytes);
    FMOD::EventGroup* group = nullptr;
    loader->getParentGroup(&group);
    // With waiting on, the data is gone when the call returns, so the memory count can be checked
    // straight away.
    ASSERT_EQ(FMOD::kOk, group->freeEventData(loader, true));
    // Starts at -1, so the 0 has to be written by the call.
    int32_t used = -1;
    engine.MemoryGetStats(&used, nullptr);
    EXPECT_EQ(0, used);
    eventSystem->release();
    eventSystem = nullptr;

    // A second engine with other settings, under which the load is done by the state query itself.
    // One query must therefore see Ready, with no time given to another thread.
    StandInAudioEngine immediate(StandInAudioEngine::Settings{true, false});
    FMOD::EventSystem* system2 = nullptr;
    FMOD::System* low = nullptr;
    immediate.EventSystemCreate(&system2);
    system2->getSystemObject(&low);
    // The output is chosen before init, and the media path is set before the load that needs it.
    low->setOutput(2);
    ASSERT_EQ(FMOD::kOk, system2->init(32, 128, nullptr, 32));
    system2->setMediaPath(folder.c_str());
    FMOD::EventProject* project = nullptr;
    ASSERT_EQ(FMOD::kOk, system2->load("p.fev", nullptr, &project));
    ASSERT_EQ(FMOD::kOk, system2->getEvent("p/g/e", FMOD::kEventModeNonBlocking, &loader));
    EXPECT_EQ(FMOD::kEventStateReady, waitReady(loader, 1)) << "at the first state query";
    project->release();
    // The event is no longer found under its name. The old loader handle went with the project and
    // must not be used.
    EXPECT_EQ(FMOD::kNotFound, system2->getEvent("p/g/e", FMOD::kEventModeInfoOnly, &loader));
    immediate.MemoryGetStats(&used, nullptr);
    EXPECT_EQ(0, used) << "a released project's data goes with it";
    system2->release();
}

TEST_F(StandInTest, TheMusicPlaysItsCuesAndKeepsItsParameters)
{
    Write(
        "p.kvproj",
        Manifest(
            Event("hub", 1, "mode=\"2d\" ending=\"loop\""),
            "<cue id=\"7\" name=\"hub\" event=\"p/g/hub\"/><cue id=\"8\" name=\"battle\" event=\"p/g/hub\"/>"
            "<musicParameter id=\"3\" name=\"intensity\" default=\"0.25\"/>"));
    Start({"p.fev"});
    FMOD::MusicSystem* music = nullptr;
    ASSERT_EQ(FMOD::kOk, eventSystem->getMusicSystem(&music));
    std::vector<std::string> cues;
    FMOD::MusicIterator it;
    for (music->getCues(&it, nullptr); it.value; music->getNextCue(&it))
        cues.push_back(std::string(it.value->name) + "=" + std::to_string(it.value->id));
    EXPECT_EQ((std::vector<std::string>{"hub=7", "battle=8"}), cues);
    // The filter matches battle and passes over hub, so the first hit is the second cue of the
    // manifest.
    music->getCues(&it, "bat");
    ASSERT_NE(nullptr, it.value);
    EXPECT_EQ(8u, it.value->id);

    FMOD::MusicPrompt* prompt = nullptr;
    ASSERT_EQ(FMOD::kOk, music->prepareCue(7, &prompt));
    EXPECT_EQ(FMOD::kNotFound, music->prepareCue(9, &prompt));
    // Prepared again because the refused call for cue 9 was given the same variable. Preparing one
    // cue twice is allowed.
    ASSERT_EQ(FMOD::kOk, music->prepareCue(7, &prompt));
    ASSERT_EQ(FMOD::kOk, prompt->begin());
    Render(0.3);
    EXPECT_GT(Rms(0), 0.1);
    prompt->end();
    Render(0.3);
    // Ending the prompt stops the looping event it started, which would otherwise play on.
    EXPECT_LT(Rms(0), 1e-4);

    float value = 0.0f;
    ASSERT_EQ(FMOD::kOk, music->getParameterValue(3, &value));
    // 0.25 and 0.75 are exact in a float, so comparing without a tolerance is sound.
    EXPECT_EQ(0.25f, value);
    ASSERT_EQ(FMOD::kOk, music->setParameterValue(3, 0.75f));
    music->getParameterValue(3, &value);
    EXPECT_EQ(0.75f, value);
    // An id the manifest does not declare is refused and does not create a new parameter.
    EXPECT_EQ(FMOD::kNotFound, music->setParameterValue(4, 1.0f));
    music->reset();
    music->getParameterValue(3, &value);
    // Reset brings back the manifest's default, not the value set last.
    EXPECT_EQ(0.25f, value);
}

TEST_F(StandInTest, WithoutAnOutputTheUpdateRendersTheTimeElapsedIntoTheCapture)
{
    ASSERT_TRUE(WriteTone(Path("short.wav"), 440.0, 0.05, 0.5));
    Write("p.kvproj", Manifest(Event("shot", 1, "mode=\"2d\"", "short.wav")));
    const std::string capture = Path("capture.wav");
    ::setenv("KYN_AUDIO_CAPTURE", capture.c_str(), 1);
    // Built and initialised while the variable is set. It is removed right after, so engines made
    // later do not write to the same file.
    StandInAudioEngine timed;
    FMOD::EventSystem* system2 = nullptr;
    timed.EventSystemCreate(&system2);
    ASSERT_EQ(FMOD::kOk, system2->init(32, 128, nullptr, 32));
    ::unsetenv("KYN_AUDIO_CAPTURE");
    EXPECT_TRUE(timed.GetIsLoopback()) << "a capture asks for the loopback device";
    system2->setMediaPath(folder.c_str());
    FMOD::EventProject* project = nullptr;
    ASSERT_EQ(FMOD::kOk, system2->load("p.fev", nullptr, &project));
    FMOD::Event* shot = nullptr;
    ASSERT_EQ(FMOD::kOk, system2->getEvent("p/g/shot", FMOD::kEventModeDefault, &shot));
    std::vector<int32_t> ends;
    g_ends = &ends;
    shot->setCallback(&OnEnd, nullptr);
    shot->start();
    // The update renders the time that has really passed, so the loop must sleep for the sound to
    // move on. It gives up after about 10 s, 2000 rounds of 5 ms.
    for (int i = 0; i < 2000 && ends.empty(); ++i)
    {
        usleep(5000);
        system2->update();
    }
    EXPECT_EQ(std::vector<int32_t>{4}, ends) << "the sound advanced and ended without a device";
    g_ends = nullptr;
    // Released before the file is opened, so that the capture is complete when it is read.
    system2->release();

    // libsndfile wants the structure zeroed before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(capture.c_str(), SFM_READ, &info);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(2, info.channels);
    // Two floats for each frame, because the read below counts in frames and the file is stereo.
    std::vector<float> samples(size_t(info.frames) * 2);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    // The tone lasts 0.05 s, which is 2400 frames at 48000 Hz, and the loop ran until its end was
    // told.
    EXPECT_GE(info.frames, 2400) << "at least the sound's length";
    // The length alone could be silence; the peak shows that the tone itself was written.
    EXPECT_GT(peak, 0.1f);
}
