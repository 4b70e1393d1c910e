/*
 * Runs the sound interface over a fake audio engine, with recorded camera, UI, chat and game
 * objects around it, and checks what start-up, messages and callbacks do to them. The tests that
 * start the audio store their settings and add the projects first, then call MakeSound and
 * PostStartup, which sets the audio up in its minimal form unless USEKVAUDIO is false. To reach
 * the full form a test sends 13001 to shut down and then 13000 with minimal false. Results are
 * read back through messages, the mixer and music statistics and the engine's recorded calls.
 */
#include "SoundInterfaceRig.h"

// Two results have to be told apart: the return value of iSendMessage says that the message was
// taken, the answer field says whether its operation worked. With the audio switched off even the
// foreign id 4242 is taken, while the mute's answer stays false. The state query still answers
// true, because "not set up" is a valid reply.
TEST_F(SoundInterfaceTest, WithoutUseKVAudioNothingIsSetUpAndEveryMessageButTheStateQueryIsAcceptedUntouched)
{
    config.stored.SetBool(u"USEKVAUDIO", false);
    AddAllProjects();
    MakeSound();
    sound->PostStartup();

    EXPECT_FALSE(sound->GetIsKVAudioSetUp());
    const SoundMsg13002 state = Send(SoundMsg13002());
    EXPECT_TRUE(state.answer);
    EXPECT_FALSE(state.isSetUp);
    SoundMsg13033 mute;
    mute.categoryName = "master";
    EXPECT_FALSE(Send(mute).answer);
    BaseMessage foreign(4242);
    EXPECT_TRUE(sound->iSendMessage(&foreign));
    EXPECT_EQ(0u, Loads());
    EXPECT_EQ(0u, CountGameMessages(742));
}

// The false given to MakeSound is the start without focus. Set-up still succeeds and is announced,
// but in the minimal form, with no music system and with master muted.
TEST_F(SoundInterfaceTest, AStartWithoutFocusSetsUpMinimallyAndMutesMaster)
{
    AddAllProjects();
    MakeSound(false);
    sound->PostStartup();

    ASSERT_TRUE(sound->GetIsKVAudioSetUp());
    EXPECT_TRUE(sound->GetIsKVAudioMinimal());
    // The four loads are the front-end projects that GetKVAudioCoreOptions lists for the minimal
    // form.
    EXPECT_EQ(4u, Loads());
    EXPECT_FALSE(KVAudio::CKVAudioMusic::GetInstance()->GetIsSetUp());
    const KVAudio::CKVAudioMixerStats stats = MixerStats();
    const auto* master = Category(stats, "master");
    ASSERT_NE(nullptr, master);
    EXPECT_TRUE(master->muted);
    // Music messages fail without the music.
    SoundMsg13039 cue;
    cue.cueName = "Battle";
    EXPECT_FALSE(Send(cue).answer);
    EXPECT_EQ(1u, CountGameMessages(742));
    EXPECT_EQ(std::vector<std::string>{"==== KVAudio is set up! ===="}, chat);
    const SoundMsg13002 state = Send(SoundMsg13002());
    EXPECT_TRUE(state.isSetUp);
    EXPECT_TRUE(state.isMinimal);
}

// MUTEKVAUDIO mutes master at set-up, and from then on the interface refuses to unmute that one
// name. Categories below it stay free: master/SFX can be muted and unmuted while the setting
// holds.
TEST_F(SoundInterfaceTest, TheMuteSettingKeepsExactlyMasterMuted)
{
    config.stored.SetBool(u"MUTEKVAUDIO", true);
    AddAllProjects();
    MakeSound();
    sound->PostStartup();
    ASSERT_TRUE(Category(MixerStats(), "master")->muted);

    SoundMsg13034 unmute;
    unmute.categoryName = "master";
    EXPECT_FALSE(Send(unmute).answer);
    EXPECT_TRUE(Category(MixerStats(), "master")->muted);
    // Any other spelling is the core's to judge: it knows no "Master".
    LoggedLines().clear();
    // Both refusals answer false, so the answer cannot tell them apart. The name found in the
    // freshly emptied log does: it shows that this request got past the interface's own check.
    unmute.categoryName = "Master";
    EXPECT_FALSE(Send(unmute).answer);
    EXPECT_NE(std::string::npos, AllTexts().find("Master"));
    SoundMsg13033 mute;
    mute.categoryName = "master/SFX";
    EXPECT_TRUE(Send(mute).answer);
    unmute.categoryName = "master/SFX";
    EXPECT_TRUE(Send(unmute).answer);
}

// The SFX factor starts at 0.5 from the configuration, is set to 0.25 by message and must still be
// 0.25 after the restart, so the kept state wins over the setting. The mute and the activation
// count are carried over in the same way.
TEST_F(SoundInterfaceTest, ARestartInFullKeepsTheMixerStateAgainstTheConfiguration)
{
    config.stored.SetFloat(u"KVAUDIO_CATEGORY_VOLUME_SFX", 0.5f);
    AddAllProjects();
    MakeSound();
    sound->PostStartup();
    EXPECT_FLOAT_EQ(0.5f, Category(MixerStats(), "master/SFX")->volumeFactor);
    CKVAudioSetMixerCategoryVolumeFactorMessage factor;
    factor.categoryName = "master/SFX";
    factor.volumeFactor = 0.25f;
    EXPECT_TRUE(Send(factor).answer);
    SoundMsg13033 mute;
    mute.categoryName = "master/music";
    EXPECT_TRUE(Send(mute).answer);
    // Activated twice so that the restart has to bring back the count of 2, not just the fact that
    // the program was active.
    EXPECT_TRUE(Activate("Battle"));
    EXPECT_TRUE(Activate("Battle"));

    // As the resource manager restarts it.
    const SoundMsg13002 state = Send(SoundMsg13002());
    // The interface comes up minimal, so the change to the full form goes through a complete
    // shut-down followed by a new set-up.
    ASSERT_TRUE(state.isSetUp && state.isMinimal);
    EXPECT_TRUE(Send(SoundMsg13001()).answer);
    EXPECT_FALSE(sound->GetIsKVAudioSetUp());
    SoundMsg13000 full;
    full.minimal = false;
    EXPECT_TRUE(Send(full).answer);

    EXPECT_FALSE(sound->GetIsKVAudioMinimal());
    // Loads counts across both set-ups: 4 for the minimal one and 27 for the full one, which loads
    // the four front-end projects again, 31 in all.
    EXPECT_EQ(4u + 27u, Loads());
    ASSERT_TRUE(KVAudio::CKVAudioMusic::GetInstance()->GetIsSetUp());
    const KVAudio::CKVAudioMixerStats stats = MixerStats();
    EXPECT_FLOAT_EQ(0.25f, Category(stats, "master/SFX")->volumeFactor);
    EXPECT_TRUE(Category(stats, "master/music")->muted);
    EXPECT_EQ(2u, Activations(stats, "Battle"));
    KVAudio::CKVAudioMusicStats music;
    ASSERT_TRUE(KVAudio::CKVAudioMusic::GetInstance()->GetKVAudioMusicStats(music));
    // The minimal form had no music, so this cue is not carried over: the full set-up itself
    // activates Silence, once.
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"Silence", 1}}), music.activeCues);
    // Message 742 goes out with a set-up and 743 with a shut-down, so set up, shut down, set up
    // gives 2 and 1. The UI is told to end its audio emitters once, with the single shut-down.
    EXPECT_EQ(2u, CountGameMessages(742));
    EXPECT_EQ(1u, CountGameMessages(743));
    EXPECT_EQ(1u, ui.Count(UIShutDownAudioEmitters::kID));
    EXPECT_EQ((std::vector<std::string>{"==== KVAudio is set up! ====", "==== KVAudio is shut down! ====",
                                        "==== KVAudio is set up! ===="}),
              chat);
}

// Silence is the persistent program here and Battle an ordinary one. After the flush Silence is
// back at its count of 2 and Battle is at 0. The audio is still minimal, so no music takes part.
TEST_F(SoundInterfaceTest, AFlushActivatesOnlyThePersistentProgramAgainAsOftenAsItWas)
{
    AddAllProjects();
    MakeSound();
    sound->PostStartup();
    EXPECT_TRUE(Activate("Silence"));
    EXPECT_TRUE(Activate("Silence"));
    EXPECT_TRUE(Activate("Battle"));

    EXPECT_TRUE(Send(SoundMsg13004()).answer);

    const KVAudio::CKVAudioMixerStats stats = MixerStats();
    EXPECT_EQ(2u, Activations(stats, "Silence"));
    EXPECT_EQ(0u, Activations(stats, "Battle"));
}

// In full form the flush also ends the music: the persistent cue comes back when the music's flush succeeds;
// when it fails the answer is false, the persistent programs still come back, the cue does not.
TEST_F(SoundInterfaceTest, AFullFlushBringsThePersistentCueBackOnlyWhenTheMusicFlushed)
{
    // The rows differ in the cues alone, because the persistent mixer program has to return
    // whether or not the music could be flushed.
    struct Case
    {
        const char* name;
        bool musicFlushes;
        std::vector<std::pair<std::string, int32_t>> cuesAfter;
    };
    const Case cases[] = {
        {"music flushed", true, {{"Silence", 1}}},
        {"music flush failed", false, {}},
    };
    AddAllProjects();
    MakeSound();
    sound->PostStartup();
    EXPECT_TRUE(Send(SoundMsg13001()).answer);
    SoundMsg13000 full;
    full.minimal = false;
    ASSERT_TRUE(Send(full).answer);
    ASSERT_FALSE(sound->GetIsKVAudioMinimal());
    KVAudio::CKVAudioMusic* music = KVAudio::CKVAudioMusic::GetInstance();
    // Both rounds run on the same interface, so what the first flush brings back is still active
    // when the second round begins.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The names exist twice: Activate raises the mixer programs, while 13039 below activates
        // the music cue that is also called Battle.
        EXPECT_TRUE(Activate("Silence"));
        EXPECT_TRUE(Activate("Battle"));
        SoundMsg13039 cue;
        cue.cueName = "Battle";
        ASSERT_TRUE(Send(cue).answer);
        // The failure is queued after the cue was activated, so that it is the flush's own reset
        // that meets it.
        if (!c.musicFlushes)
            engine.QueueResult("MusicSystem::reset", FMOD::kFailed);
        // Silence keeps its activation through the first flush, so this count is 1 in the first
        // round and 2 in the second. A fixed number would fit one round only.
        const uint32_t silence = Activations(MixerStats(), "Silence");

        EXPECT_EQ(c.musicFlushes, Send(SoundMsg13004()).answer);

        KVAudio::CKVAudioMusicStats cues;
        ASSERT_TRUE(music->GetKVAudioMusicStats(cues));
        EXPECT_EQ(c.cuesAfter, cues.activeCues);
        const KVAudio::CKVAudioMixerStats stats = MixerStats();
        EXPECT_EQ(silence, Activations(stats, "Silence"));
        EXPECT_EQ(0u, Activations(stats, "Battle"));
    }
}

// Camera indices 0 and 2 put the listener at the controlled object, here 77 at (10, 20, 30). With
// camera 3, or with a controlled ID of 0, it stands at the camera's own position (1, 2, 3). The up
// and forward axes come from the camera in all four cases.
TEST_F(SoundInterfaceTest, TheListenerStandsAtTheControlledObjectOnlyForGameplayCameras)
{
    struct Case
    {
        int32_t cameraIndex;
        KYNOBJID controlled;
        NiPoint3 expected;
    };
    const Case cases[] = {
        {2, 77, NiPoint3(10.0f, 20.0f, 30.0f)},
        {0, 77, NiPoint3(10.0f, 20.0f, 30.0f)},
        {3, 77, NiPoint3(1.0f, 2.0f, 3.0f)},
        {2, 0, NiPoint3(1.0f, 2.0f, 3.0f)},
    };
    AddAllProjects();
    MakeSound();
    sound->PostStartup();
    // The camera and object answers are installed again in each round, because their lambdas refer
    // to that round's row.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cameraIndex);
        SCOPED_TRACE(c.controlled);
        camera.Answer<CameraGetTransformMsg>(
            [](CameraGetTransformMsg& transform)
            {
                transform.transform.m_Translate = NiPoint3(1.0f, 2.0f, 3.0f);
                return true;
            });
        camera.Answer<CameraMsg3028>(
            [&c](CameraMsg3028& active)
            {
                active.index = c.cameraIndex;
                return true;
            });
        camera.Answer<CameraMsg3025>(
            [](CameraMsg3025& axes)
            {
                // These axes have lengths 2 and 4, while the listener reports 1 for both, so
                // UpdateKVAudioListener has to normalize them: up (0, 4, 0) becomes (0, 1, 0).
                axes.forward = NiPoint3(0.0f, 0.0f, 2.0f);
                axes.up = NiPoint3(0.0f, 4.0f, 0.0f);
                return true;
            });
        gameObjects.Answer<KYNMsg5006>(
            [&c](KYNMsg5006& controlled)
            {
                controlled.controlledID = c.controlled;
                return true;
            });
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            // Id 0 is the position query. The cast below is valid only after this check, since the
            // wrapper's real type depends on the message it carries. Objects other than 77 get no
            // position.
            if (wrapper.GetGameMessage().messageID != 0 || wrapper.targetID != 77)
                return false;
            static_cast<GameMsgWrapper<GetPosition>&>(wrapper).msg.pos = NiPoint3(10.0f, 20.0f, 30.0f);
            return true;
        };

        sound->UpdateKVAudioListener();

        // The listener is read back through the core's statistics, so the checks cover the whole
        // way from the camera to the core.
        const SoundMsg13009 stats = Send(SoundMsg13009());
        ASSERT_TRUE(stats.answer);
        EXPECT_FLOAT_EQ(c.expected.x, stats.listenerPositionX);
        EXPECT_FLOAT_EQ(c.expected.y, stats.listenerPositionY);
        EXPECT_FLOAT_EQ(c.expected.z, stats.listenerPositionZ);
        EXPECT_FLOAT_EQ(1.0f, stats.listenerUpY);
        EXPECT_FLOAT_EQ(1.0f, stats.listenerForwardZ);
    }
}

TEST_F(SoundInterfaceTest, ReportLevelsBecomeLogLevelsAndLevelZeroAlsoAChatLine)
{
    MakeSound();
    struct Case
    {
        int32_t level;
        int32_t logLevel;
        bool chatted;
    };
    // Levels 1 and 2 share one log level, and -1, which lies outside the range 0 to 4, lands on
    // the same log level as 4 instead of being dropped.
    const Case cases[] = {{0, 2, true},  {1, 3, false}, {2, 3, false},
                          {3, 4, false}, {4, 5, false}, {-1, 5, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        // Log and chat are emptied in each round, since the checks expect exactly one log line and
        // a chat that holds nothing but this report.
        LoggedLines().clear();
        chat.clear();
        KYNSoundInterface::ReportKVAudioText(c.level, u"report text");
        ASSERT_EQ(1u, LoggedLines().size());
        EXPECT_EQ(c.logLevel, LoggedLines()[0].first);
        EXPECT_EQ(u"report text", LoggedLines()[0].second);
        EXPECT_EQ(c.chatted ? std::vector<std::string>{"report text"} : std::vector<std::string>{}, chat);
    }
}

TEST_F(SoundInterfaceTest, EventCallbacksReachTheirTargetAsGameMessage755)
{
    MakeSound();
    struct Case
    {
        int32_t kind;
        KVAudioCallbackType type;
    };
    // Kind 7 has no callback type of its own and is reported as an error like kind 2, so an
    // unknown kind still reaches the target.
    const Case cases[] = {{0, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_PLAYING},
                          {1, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_FINISHED},
                          {2, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_ERROR},
                          {3, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE},
                          {7, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_ERROR}};
    const Guid event("{0a1b2c3d-0000-0000-0000-000000000001}");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The expectations sit inside the handler, so without this flag a callback that sends
        // nothing would pass unnoticed.
        bool seen = false;
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [&](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapper<KVAudioCallback>&>(message);
            EXPECT_EQ(755, wrapper.msg.messageID);
            EXPECT_EQ(42u, wrapper.targetID);
            EXPECT_EQ(c.type, wrapper.msg.m_KVAudioCallbackType);
            EXPECT_EQ(std::string(event.ToString()), wrapper.msg.m_KVAudioEventGUID);
            EXPECT_EQ(5u, wrapper.msg.m_KVAudioEmitterID);
            EXPECT_EQ(-9, wrapper.msg.m_Data);
            seen = true;
            return true;
        };
        // After the event come the emitter 5, the target object 42 and the caller's data -9, whose
        // sign must survive the trip into the game message.
        KYNSoundInterface::KVAudioCallback(c.kind, event, 5, 42, -9);
        EXPECT_TRUE(seen);
    }
}

// The key has to reach the engine with each project load and turn up in none of the collected
// texts. Minimal and full set-up both run, so the loads of either form are covered.
TEST_F(SoundInterfaceTest, TheProjectKeyComesFromItsSettingAndAppearsInNoText)
{
    config.stored.SetInt32(u"KVAUDIO_PROJECT_KEY", 918273645);
    config.stored.SetBool(u"KVAUDIO_DIAGNOSTIC_LOGGING", true);
    config.stored.SetInt32(u"KVAUDIO_NUM_OUTPUT_VOICES", 16);
    AddAllProjects();
    MakeSound();
    sound->PostStartup();
    SoundMsg13001 shutDown;
    Send(shutDown);
    SoundMsg13000 full;
    // Built without arguments, 13000 asks for the full form, and the 27 loads counted below depend
    // on that.
    Send(full);
    ASSERT_TRUE(sound->GetIsKVAudioSetUp());

    // Counts the load calls that carry the key; rfind with position 0 matches only at the start of
    // the call's text. 4 + 27 equals the number of loads made by the two set-ups, so no load goes
    // without the key.
    size_t keyed = 0;
    for (const std::string& call : engine.calls)
        keyed +=
            call.rfind("EventSystem::load", 0) == 0 && call.find("918273645") != std::string::npos ? 1 : 0;
    EXPECT_EQ(4u + 27u, keyed);
    // A diagnostic log with content shows that the setting took effect, so the search below is
    // made with that logging switched on.
    EXPECT_FALSE(m_folder.Contents("FMODDiagnosticLog.bin").empty());
    EXPECT_EQ(std::string::npos, AllTexts().find("918273645"));
}

// The event projects the core is asked to load: the four front-end projects alone for a reduced set-up; for a
// full one the same four first, then the general ambience, the nine world, zone and activity ambience
// projects and the thirteen others, 27 in all, with nothing read from the media folder.
TEST_F(SoundInterfaceTest, TheCoreLoadsTheFourFrontEndProjectsThenTheFullListInOrder)
{
    // PostStartup is left out on purpose of the check: GetKVAudioCoreOptions just fills in the
    // options, so the lists can be compared without setting up any audio.
    MakeSound();
    const std::vector<std::string> frontEnd = {"Emotes\\Emotes.fev", "Min_Install\\Min_Install.fev",
                                               "Music\\Music_Front_End\\Music_Front_End.fev", "UI\\UI.fev"};
    std::vector<std::string> full = frontEnd;
    full.push_back("Ambience\\Ambience.fev");
    for (const char* zone : kZones)
        full.push_back(std::string("Ambience\\Ambience_") + zone + "\\Ambience_" + zone + ".fev");
    for (const char* project :
         {"Cinematics\\Cinematics.fev", "Creatures\\Creatures_Mechanical\\Creatures_Mechanical.fev",
          "Creatures\\Creatures_Organic\\Creatures_Organic.fev",
          "Creatures\\Creatures_Pets\\Creatures_Pets.fev", "Destructibles\\Destructibles.fev",
          "Foley\\Foley.fev", "Footsteps\\Footsteps.fev", "Interacts\\Interacts.fev",
          "Missions\\Missions.fev", "Weapons\\Weapons.fev", "Vehicles\\Vehicles.fev", "Dialog\\Dialog.fev",
          "Music\\Music_Global\\Music_Global.fev"})
        full.push_back(project);
    // Guards the expected list itself: kZones is defined elsewhere, and a changed number of zones
    // stops the test here instead of appearing as a long list difference.
    ASSERT_EQ(27u, full.size());
    const std::string mediaPath = std::filesystem::current_path().string() + "\\audio\\KVAudio\\";
    for (const bool minimal : {true, false})
    {
        SCOPED_TRACE(minimal ? "reduced" : "full");
        KVAudio::KVAudioCoreOptions options;
        // An entry from earlier shows that the list is replaced. Appending to it would give 5 or
        // 28 entries instead of 4 or 27.
        options.eventFiles = {"left over"};
        sound->GetKVAudioCoreOptions(minimal, options);
        EXPECT_EQ(options.eventFiles, minimal ? frontEnd : full);
        EXPECT_EQ(options.mediaPath, mediaPath);
    }
}

// The four factors all differ, so a setting that reaches another setting's category shows up as a
// wrong number. They are stored together and read from one set of statistics, which also catches
// one setting overwriting another.
TEST_F(SoundInterfaceTest, EachCategoryVolumeSettingSetsItsOwnCategory)
{
    const struct
    {
        const char16_t* setting;
        const char* category;
        float factor;
    } cases[] = {
        {u"KVAUDIO_CATEGORY_VOLUME_MUSIC", "master/music", 0.1f},
        {u"KVAUDIO_CATEGORY_VOLUME_SFX", "master/SFX", 0.2f},
        {u"KVAUDIO_CATEGORY_VOLUME_DIALOG", "master/Dialog", 0.3f},
        {u"KVAUDIO_CATEGORY_VOLUME_AMBIENCE", "master/Ambience", 0.4f},
    };
    for (const auto& row : cases)
        config.stored.SetFloat(row.setting, row.factor);
    AddAllProjects();
    MakeSound();
    sound->PostStartup();
    const KVAudio::CKVAudioMixerStats stats = MixerStats();
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.category);
        ASSERT_NE(nullptr, Category(stats, row.category));
        EXPECT_FLOAT_EQ(row.factor, Category(stats, row.category)->volumeFactor);
    }
}
