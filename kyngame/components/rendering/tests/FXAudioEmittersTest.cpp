/*
 * Drives the effects component's sound handling through game messages and checks both the answers
 * and the exact lines that a fake sound interface records. A test puts a component on an object,
 * sends a request with Send, reads the answered message, and compares fakeSound.Lines() with the
 * calls expected in order. Rows of a table share one object and one fake, so the default emitter,
 * the remembered sets and the emitter numbering carry over from row to row. Clearing the fake
 * empties the recorded lines, but the numbering goes on.
 */
#include "EffectsWorld.h"

#include "gamemessages/ActivateKVAudioMixerProgram.h"
#include "gamemessages/ActivateKVAudioMusicCue.h"
#include "gamemessages/DeactivateKVAudioMixerProgram.h"
#include "gamemessages/DeactivateKVAudioMusicCue.h"
#include "gamemessages/FlashKVAudioMusicCue.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/MetaifyKVAudioEmitter.h"
#include "gamemessages/MetaifyKVAudioEmitters.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetKVAudioEmitterParameter.h"
#include "gamemessages/SetKVAudioListenerStance.h"
#include "gamemessages/SetKVAudioMusicParameter.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitterAll.h"
#include "gamemessages/UnMetaifyKVAudioEmitter.h"
#include "gamemessages/UnMetaifyKVAudioEmitters.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/SoundMsg13022.h"
#include "kynaudio/SoundMsg13023.h"

#include <functional>

namespace
{
// Goes into requests as the event GUID and is also joined into the expected "Play" lines. Effect
// 28 must name the same GUID in its data, since its play is compared with this text too.
const std::string kChimeText = "{0a0a0a0a-0000-0000-0000-000000000001}";

// Owns every message it sends until the test ends, because Send hands out references into those
// messages.
class FXAudioEmittersTest : public EffectsWorld
{
public:
    // The message as it came back; it lives until the case ends.
    template <typename Message>
    Message& Send(const std::function<void(Message&)>& fill = {}, KYNOBJID target = kOwner)
    {
        // On the heap, so the message keeps its address when the wrapper is moved and when the
        // vector below grows.
        auto wrapper = std::make_unique<GameMsgWrapper<Message>>(target);
        // An empty std::function must not be called, as that throws; without a fill the message
        // goes out with its defaults.
        if (fill)
        {
            fill(wrapper->msg);
        }
        // The qualified name is needed because this class's Send hides the base's. True here means
        // that the message was handled; a refusal shows in m_Result, so a case expecting a false
        // result still passes this check.
        EXPECT_TRUE(EffectsWorld::Send(*wrapper)) << wrapper->msg.getName() << " answers true";
        // Taken before the move, after which wrapper is null.
        Message& answered = wrapper->msg;
        sent.push_back(std::move(wrapper));
        return answered;
    }

    // Growing it moves the pointers and not the messages, so references from earlier Send calls
    // stay valid.
    std::vector<std::unique_ptr<GameMsgWrapperBase>> sent;
    // Returns the id that the handler wrote into the message. With an empty node name the emitter
    // is placed at 10,0,0, the same place as for a bone that is not found.
    uint32_t SetUp(const std::string& node = "")
    {
        return Send<SetUpKVAudioEmitter>([&node](SetUpKVAudioEmitter& setUp)
                                         { setUp.m_AttachNodeName = node; })
            .m_KVAudioEmitterID;
    }
};

// The rows must stay in this order. The first three need a component without a default emitter,
// the fourth creates emitter 1, the next ones reuse it, and the last two shut it down and get
// emitter 2.
TEST_F(FXAudioEmittersTest, EmitterZeroMeansTheDefaultEmitter)
{
    // The request is a function so that it runs inside the loop, after the fake is cleared. It
    // takes the fixture as an argument because the lambdas capture nothing.
    struct Case
    {
        const char* what;
        std::function<bool(FXAudioEmittersTest&)> request;
        bool result;
        // Compared as a whole list, so an empty one demands that nothing reaches the sound
        // interface.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"stop on an object that never had a default emitter sends nothing",
         [](FXAudioEmittersTest& t)
         {
             // The result is still true: having nothing to stop counts as success, and no emitter
             // is set up just to be stopped.
             return t
                 .Send<StopKVAudioEmitter>([](StopKVAudioEmitter& s) { s.m_KVAudioEventGUID = kChimeText; })
                 .m_Result;
         },
         true,
         {}},
        {"unmetaify sends nothing either",
         [](FXAudioEmittersTest& t)
         {
             return t
                 .Send<UnMetaifyKVAudioEmitter>([](UnMetaifyKVAudioEmitter& u)
                                                { u.m_KVAudioMetaEventSetName = "cave"; })
                 .m_Result;
         },
         true,
         {}},
        {"stop-all names the default emitter whatever it is",
         [](FXAudioEmittersTest& t) { return t.Send<StopKVAudioEmitterAll>().m_Result; },
         true,
         {"StopAll 0 fade"}},
        {"play sets the default emitter up first",
         [](FXAudioEmittersTest& t)
         {
             // With no default emitter yet, the one request becomes two calls, the set-up that
             // yields id 1 and the play on it.
             return t
                 .Send<PlayKVAudioEmitter>([](PlayKVAudioEmitter& p) { p.m_KVAudioEventGUID = kChimeText; })
                 .m_Result;
         },
         true,
         {"SetUp -> 1", "Play 1 " + kChimeText + " target 0"}},
        {"and the next request reuses it",
         [](FXAudioEmittersTest& t)
         {
             // Names a meta event instead of a GUID, which the recorded line shows as "meta
             // steps". The missing "SetUp" line is the proof of reuse.
             return t
                 .Send<PlayKVAudioEmitter>([](PlayKVAudioEmitter& p) { p.m_KVAudioMetaEventName = "steps"; })
                 .m_Result;
         },
         true,
         {"Play 1 meta steps target 0"}},
        {"metaify one",
         [](FXAudioEmittersTest& t)
         {
             return t
                 .Send<MetaifyKVAudioEmitter>([](MetaifyKVAudioEmitter& m)
                                              { m.m_KVAudioMetaEventSetName = "cave"; })
                 .m_Result;
         },
         true,
         {"Metaify 1 cave"}},
        {"a parameter",
         [](FXAudioEmittersTest& t)
         {
             return t
                 .Send<SetKVAudioEmitterParameter>(
                     [](SetKVAudioEmitterParameter& p)
                     {
                         p.m_ParameterName = "speed";
                         p.m_ParameterValue = 0.5f;
                     })
                 .m_Result;
         },
         true,
         {"Parameter 1 speed=0.5"}},
        {"stop by meta event name",
         [](FXAudioEmittersTest& t)
         {
             return t
                 .Send<StopKVAudioEmitter>(
                     [](StopKVAudioEmitter& s)
                     {
                         s.m_KVAudioMetaEventName = "steps";
                         // With the fade-out off the line ends at the name, while the stop-all
                         // row, sent with its defaults, ends in "fade".
                         s.m_AllowNativeFadeOut = false;
                     })
                 .m_Result;
         },
         true,
         {"Stop 1 meta steps"}},
        {"shutting the default emitter down",
         [](FXAudioEmittersTest& t)
         {
             // Uses the real id 1 and not 0. The component has to recognise its default emitter by
             // that id and forget it, or the next row would play on an emitter already shut down.
             return t
                 .Send<ShutDownKVAudioEmitter>([](ShutDownKVAudioEmitter& s) { s.m_KVAudioEmitterID = 1; })
                 .m_Result;
         },
         true,
         {"ShutDown 1 finish fade"}},
        {"makes the next emitter-0 request set up a new one",
         [](FXAudioEmittersTest& t)
         {
             return t
                 .Send<PlayKVAudioEmitter>([](PlayKVAudioEmitter& p) { p.m_KVAudioEventGUID = kChimeText; })
                 .m_Result;
         },
         true,
         {"SetUp -> 2", "Play 2 " + kChimeText + " target 0"}},
    };
    KYNFXComponent& effects = Effects(kOwner, 301);
    for (const Case& c : cases)
    {
        fakeSound.Clear();
        EXPECT_EQ(c.request(*this), c.result) << c.what;
        EXPECT_EQ(fakeSound.Lines(), c.lines) << c.what;
    }
    // The id from the last row: 1 was shut down, and its number is not given out again.
    EXPECT_EQ(effects.GetDefaultEmitter(), 2u);

    // A default emitter the sound interface refuses: logged, and nothing is played.
    Effects(8, 301);
    fakeSound.Clear();
    fakeSound.Refuse(CKVAudioSetUpEmitterMessage::kID);
    // Object 8 has a component of its own. The one on kOwner already holds emitter 2 and would
    // play without asking for a set-up, so the refusal would never be met.
    EXPECT_FALSE(Send<PlayKVAudioEmitter>([](PlayKVAudioEmitter& p) { p.m_KVAudioEventGUID = kChimeText; }, 8)
                     .m_Result);
    EXPECT_EQ(fakeSound.Lines(), std::vector<std::string>{"SetUp refused"});
    EXPECT_TRUE(LogCapture::Get().Contains(u"Failed to set up default KVAudioEmitter!", 3));
}

// A set given to the whole object is also remembered for emitters set up later, but only if no
// emitter refused it. "rain" is given while there are none and reaches 1 to 5 or not according to
// whether it is still remembered; "cave" fails and is not kept.
TEST_F(FXAudioEmittersTest, MetaEventSetsGoToEveryEmitterOrToNone)
{
    KYNFXComponent& effects = Effects(kOwner, 301);
    auto all = [this](const char* set)
    {
        return Send<MetaifyKVAudioEmitters>([set](MetaifyKVAudioEmitters& m)
                                            { m.m_KVAudioMetaEventSetName = set; })
            .m_Result;
    };
    // With no emitter to refuse it the set takes, and it is remembered: each set-up below is
    // followed by a "Metaify" with "rain".
    EXPECT_TRUE(all("rain")) << "no emitters at all";
    fakeSound.Clear();
    EXPECT_EQ(SetUp(), 1u);
    EXPECT_EQ(SetUp("hand_l"), 2u);
    // An unknown bone is logged but does not fail the set-up; emitter 3 still gets an id and the
    // position 10,0,0.
    EXPECT_EQ(SetUp("nope"), 3u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"SetUpKVAudioEmitter:  Failed to find attach node nope!", 3));
    // Passing true includes the "Position" lines, which plain Lines() leaves out. The order is
    // set-up, position, then the remembered sets.
    EXPECT_EQ(fakeSound.Lines(true),
              (std::vector<std::string>{"SetUp -> 1", "Position 1 10,0,0", "Metaify 1 rain", "SetUp -> 2",
                                        "Position 2 11,2,0", "Metaify 2 rain", "SetUp -> 3",
                                        "Position 3 10,0,0", "Metaify 3 rain"}));

    // The second refuses: the first gives the set up again, the third is never asked.
    fakeSound.Clear();
    // The 2 picks the second request of this kind, so emitter 1 has already taken "cave" when the
    // refusal comes.
    fakeSound.Refuse(SoundMsg13022::kID, 2);
    EXPECT_FALSE(all("cave"));
    // A refused request is recorded too. Emitter 2 gets no "UnMetaify", as it never took the set.
    EXPECT_EQ(fakeSound.Lines(),
              (std::vector<std::string>{"Metaify 1 cave", "Metaify 2 cave", "UnMetaify 1 cave"}));
    fakeSound.Clear();
    SetUp();
    EXPECT_EQ(fakeSound.Lines(), (std::vector<std::string>{"SetUp -> 4", "Metaify 4 rain"}))
        << "a later emitter gets the sets that took";

    fakeSound.Clear();
    fakeSound.Refuse(SoundMsg13023::kID, 3);
    // Removal differs from adding: the result is false because the third refuses, yet nothing is
    // rolled back.
    EXPECT_FALSE(Send<UnMetaifyKVAudioEmitters>([](UnMetaifyKVAudioEmitters& u)
                                                { u.m_KVAudioMetaEventSetName = "rain"; })
                     .m_Result);
    EXPECT_EQ(fakeSound.Lines(), (std::vector<std::string>{"UnMetaify 1 rain", "UnMetaify 2 rain",
                                                           "UnMetaify 3 rain", "UnMetaify 4 rain"}))
        << "a refusal does not stop the others";
    fakeSound.Clear();
    SetUp();
    // No "Metaify 5 rain" follows, so the set was forgotten despite the refusal.
    EXPECT_EQ(fakeSound.Lines(), std::vector<std::string>{"SetUp -> 5"});

    // The audio going down takes every emitter without playing out or fading.
    fakeSound.Clear();
    FakeSoundInterface::DeliverPreShutDown(table);
    // A shutdown on request reads "ShutDown 1 finish fade"; here both words are missing.
    EXPECT_EQ(fakeSound.Lines(), (std::vector<std::string>{"ShutDown 1", "ShutDown 2", "ShutDown 3",
                                                           "ShutDown 4", "ShutDown 5"}));
    EXPECT_TRUE(effects.GetEmitters().empty());
}

// The callback rows run in order on one emitter: the first two must leave emitter 1 alone, the
// third takes it down, and the fourth finds nothing left to do.
TEST_F(FXAudioEmittersTest, AnEffectsEmitterGoesOnItsOwnDoneOnly)
{
    KYNFXComponent& effects = Effects(kOwner, 301);
    KYNFXComponent& other = Effects(9, 301);
    // Both components use row 301, so the callback data has to tell component instances apart and
    // not just their templates.
    EXPECT_NE(effects.GetCallbackData(), other.GetCallbackData());
    Play("chime", 28, u"hit");
    ASSERT_EQ(effects.GetActiveEffects().at("chime").instances[0].emitterID, 1u);
    // The play must carry the value by which a callback is later matched to this component.
    EXPECT_EQ(fakeSound.lastCallbackData, effects.GetCallbackData());
    const Guid chime(kChimeText.c_str());
    struct Case
    {
        const char* what;
        KVAudioCallbackType type;
        int64_t data;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"finished", KVAudioCallbackType::KVAUDIOCALLBACKTYPE_FINISHED, effects.GetCallbackData(), {}},
        {"another instance's done",
         KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE,
         other.GetCallbackData(),
         {}},
        {"its own done",
         KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE,
         effects.GetCallbackData(),
         {"ShutDown 1"}},
        {"a late second done", KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE, effects.GetCallbackData(), {}},
    };
    for (const Case& c : cases)
    {
        fakeSound.Clear();
        // Emitter id, GUID and target are the same for each row, so only the type and the callback
        // data can make the difference.
        FakeSoundInterface::DeliverCallback(table, kOwner, c.type, 1, chime, c.data);
        EXPECT_EQ(fakeSound.Lines(), c.lines) << c.what;
    }
    EXPECT_EQ(effects.GetActiveEffects().at("chime").instances[0].emitterID, 0u) << "the instance forgets it";

    // A play the sound interface refuses takes its new emitter down at once.
    fakeSound.Clear();
    fakeSound.Refuse(CKVAudioPlayEmitterMessage::kID);
    Play("refused", 28, u"hit");
    // The play is recorded although it was refused, and the shutdown follows in the same request
    // without waiting for a callback.
    EXPECT_EQ(fakeSound.Lines(),
              (std::vector<std::string>{"SetUp -> 2", "Play 2 " + kChimeText + " target 5", "ShutDown 2"}));
    // The effect stays active by name, with its instance holding 0 for no emitter.
    EXPECT_EQ(effects.GetActiveEffects().at("refused").instances[0].emitterID, 0u);
    EXPECT_TRUE(effects.GetEmitters().empty());
}

// The same six requests go to two objects, and only the one made with true as its third argument
// may pass them on.
TEST_F(FXAudioEmittersTest, MusicAndMixerRequestsAreTheLocalPlayersAlone)
{
    Effects(kOwner, 301);
    Effects(9, 301, true);
    struct Case
    {
        KYNOBJID target;
        std::vector<std::string> lines;
    };
    // Requests that set no id show up as -1 for cues and the music parameter and as 0 for the
    // mixer activation; the mixer deactivation sets 3.
    const Case cases[] = {
        {kOwner, {}},
        {9,
         {"Cue+ -1 battle boredom 5", "Cue- -1 battle force", "CueFlash -1 sting",
          "MusicParameter -1 tension=0.5", "Mixer+ 0 quiet", "Mixer- 3 quiet force"}},
    };
    for (const Case& c : cases)
    {
        fakeSound.Clear();
        // The result is kept for the check after the loop's requests, which compares it with
        // whether lines were expected.
        const bool activated = Send<ActivateKVAudioMusicCue>(
                                   [](ActivateKVAudioMusicCue& cue)
                                   {
                                       cue.m_KVAudioMusicCueName = "battle";
                                       cue.m_BoredomTime = 5.0f;
                                   },
                                   c.target)
                                   .m_Result;
        Send<DeactivateKVAudioMusicCue>(
            [](DeactivateKVAudioMusicCue& cue)
            {
                cue.m_KVAudioMusicCueName = "battle";
                cue.m_Force = true;
            },
            c.target);
        Send<FlashKVAudioMusicCue>([](FlashKVAudioMusicCue& cue) { cue.m_KVAudioMusicCueName = "sting"; },
                                   c.target);
        Send<SetKVAudioMusicParameter>(
            [](SetKVAudioMusicParameter& set)
            {
                set.m_KVAudioMusicParameterName = "tension";
                set.m_Value = 0.5f;
            },
            c.target);
        Send<ActivateKVAudioMixerProgram>([](ActivateKVAudioMixerProgram& program)
                                          { program.m_KVAudioMixerProgramName = "quiet"; },
                                          c.target);
        Send<DeactivateKVAudioMixerProgram>(
            [](DeactivateKVAudioMixerProgram& program)
            {
                program.m_KVAudioMixerProgramID = 3;
                program.m_KVAudioMixerProgramName = "quiet";
                program.m_Force = true;
            },
            c.target);
        EXPECT_EQ(fakeSound.Lines(), c.lines) << c.target;
        // The other object answers false, so a sender can tell that its cue was not started.
        EXPECT_EQ(activated, !c.lines.empty()) << c.target;
    }
    fakeSound.Clear();
    // Goes to kOwner, which was just denied the music and mixer requests, yet it gets through: the
    // listener is not tied to the local player. Fields left unset come out as 0.
    Send<SetKVAudioListenerStance>(
        [](SetKVAudioListenerStance& stance)
        {
            stance.m_PositionX = 1.0f;
            stance.m_UpY = 1.0f;
            stance.m_ForwardZ = -1.0f;
        });
    EXPECT_EQ(fakeSound.Lines(), std::vector<std::string>{"Listener 1,0,0 up 0,1,0 forward 0,0,-1"});
}
} // namespace
