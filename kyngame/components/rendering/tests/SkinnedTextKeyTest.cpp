/*
 * Checks how animation text keys are parsed and what a skinned render component does when it hears
 * them. The plain tests feed strings straight to the parsers and compare what is left in the
 * output, also after a refusal. The fixture tests run a walker whose sound, physics and level are
 * answered by the test, while a probe on its object turns audio and effect messages into lines of
 * text. Key() hands a key to the component, its messages come back through onOwnerMessage into
 * owner, and that list is compared with the expected lines. The last test leaves Key() out and
 * lets the playing animation deliver its own keys by the clock. The component remembers emitters
 * and the surface from key to key, so the order of the keys matters.
 */
#include "SkinnedWorld.h"

#include "kyngame/components/rendering/SkinnedTextKey.h"
#include "kyngame/testing/FakeSoundInterface.h"
#include "kynlevel/LevelMsg7024.h"
#include "kynphysics/PhysicsGetSurfaceTypeMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/MetaifyKVAudioEmitter.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "gamemessages/UnMetaifyKVAudioEmitter.h"
#include "kynutil/KynStringConvert.h"

#include <clocale>
#include <cmath>

namespace
{
constexpr KYNOBJID kWalker = 1;
// 38 characters with both braces. The refused keys below are built around that length: one is cut
// short, one has a '+' in place of a hyphen, and one drops the braces but is padded with "xx" to
// 38 again, so that its length alone cannot get it refused.
constexpr const char* kGuid = "{0B1D5C6A-7E2F-4A10-9C3B-5D6E7F801234}";

TEST(SkinnedTextKeyTest, KeysAreReadWithinTheirLengthAndMalformedOnesRefused)
{
    // The three strings are what the parser must leave in a fresh Audio. For a refused key all of
    // them are empty, so a refusal may not leave half of a key behind.
    struct Case
    {
        const char* what;
        std::string key;
        bool accepted;
        std::string guid;
        std::string meta;
        std::string node;
    };
    const std::string guid = kGuid;
    // A GUID has a fixed length, so a node may follow it with no space between. A meta event name
    // ends at its closing brace instead; without one the name runs to the end of the key and
    // swallows "AttachNode: X", which is why that case expects no node.
    const Case cases[] = {
        {"an event", "KVAE: " + guid, true, guid, "", ""},
        {"an event at a node", "KVAE: " + guid + " AttachNode: LFoot", true, guid, "", "LFoot"},
        {"a node right after the GUID", "KVAE: " + guid + "AttachNode: Head", true, guid, "", "Head"},
        {"a key too short for its GUID", "KVAE: {0B1D5C6A-7E2F}", false, "", "", ""},
        {"a GUID that does not parse", "KVAE: {0B1D5C6A-7E2F+4A10-9C3B-5D6E7F801234}", false, "", "", ""},
        {"a GUID without its braces", "KVAE: 0B1D5C6A-7E2F-4A10-9C3B-5D6E7F801234xx", false, "", "", ""},
        {"a meta event", "KVAME: {Footstep}", true, "", "Footstep", ""},
        {"a short meta event at a node", "KVAME: {Run} AttachNode: RFoot", true, "", "Run", "RFoot"},
        {"a meta event without its closing brace takes the rest and no node", "KVAME: {Jump AttachNode: X",
         true, "", "Jump AttachNode: X", ""},
        {"an unbraced meta event", "KVAME: Footstep", false, "", "", ""},
        {"nothing after the prefix", "KVAME: ", false, "", "", ""},
        {"an empty name", "KVAME: {}", true, "", "", ""},
    };
    for (const Case& c : cases)
    {
        SkinnedTextKey::Audio audio;
        EXPECT_EQ(SkinnedTextKey::ParseAudio(c.key, audio), c.accepted) << c.what;
        EXPECT_EQ(audio.eventGuid, c.guid) << c.what;
        EXPECT_EQ(audio.metaEventName, c.meta) << c.what;
        EXPECT_EQ(audio.attachNode, c.node) << c.what;
    }

    // A refused key and a malformed one are told apart: malformed is set for the key without an
    // opening brace, while seven fields or a first field other than Scale are refused with
    // malformed still false.
    struct ScaleCase
    {
        const char* what;
        std::string key;
        bool accepted;
        bool malformed;
        uint32_t timeline;
        double z;
    };
    // The second field selects the timeline: Squared gives 1, Cubic 2, and Linear or an unknown
    // word such as Wobbly 0. The last field is scaleZ, so checking it shows that the parser got
    // through all eight; with refused keys it stays 0.
    const ScaleCase scales[] = {
        {"eight fields, squared", "KVDS: {Scale,Squared,0.1,0.2,0.3,1,2,3}", true, false, 1, 3.0},
        {"cubic", "KVDS: {Scale,Cubic,0,0,0,1,1,1.5}", true, false, 2, 1.5},
        {"any other timeline is linear", "KVDS: {Scale,Wobbly,0,0,0,1,1,1}", true, false, 0, 1.0},
        {"no closing brace takes the rest", "KVDS: {Scale,Linear,0,0,0,1,1,4", true, false, 0, 4.0},
        {"seven fields", "KVDS: {Scale,Squared,0.1,0.2,0.3,1,2}", false, false, 0, 0.0},
        {"not a scale", "KVDS: {Spin,Squared,0.1,0.2,0.3,1,2,3}", false, false, 0, 0.0},
        {"unbraced", "KVDS: Scale,Squared,0.1,0.2,0.3,1,2,3", false, true, 0, 0.0},
        {"numbers as atof reads them", "KVDS: {Scale,Linear, 1.5x,+2,-3e1,abc,1,.5}", true, false, 0, 0.5},
    };
    for (const ScaleCase& c : scales)
    {
        SkinnedTextKey::Scale scale;
        bool malformed = false;
        EXPECT_EQ(SkinnedTextKey::ParseScale(c.key, scale, malformed), c.accepted) << c.what;
        EXPECT_EQ(malformed, c.malformed) << c.what;
        EXPECT_EQ(scale.timelineType, c.timeline) << c.what;
        EXPECT_DOUBLE_EQ(scale.scaleZ, c.z) << c.what;
    }
    // The table looks at scaleZ only, so the odd numbers are read once more here for the fields in
    // between. " 1.5x" skips the space and stops at the x to give 1.5, "-3e1" takes its exponent
    // and gives -30, and "abc" has no digits and gives 0 without the key being refused.
    SkinnedTextKey::Scale read;
    bool malformed = false;
    ASSERT_TRUE(SkinnedTextKey::ParseScale("KVDS: {Scale,Linear, 1.5x,+2,-3e1,abc,1,.5}", read, malformed));
    EXPECT_DOUBLE_EQ(read.fadeInTime, 1.5);
    EXPECT_DOUBLE_EQ(read.sustainTime, 2.0);
    EXPECT_DOUBLE_EQ(read.fadeOutTime, -30.0);
    EXPECT_DOUBLE_EQ(read.scaleX, 0.0);

    struct EffectCase
    {
        std::string key;
        bool accepted;
        int32_t id;
    };
    // Digits are read up to the first other character, so {12ab} gives 12, and a value too large
    // for 32 bits stops at 2147483647 rather than wrapping. Empty braces are accepted as 0, and a
    // missing closing brace does no harm, but a missing opening one refuses the key.
    const EffectCase effects[] = {{"KVFX: {123}", true, 123}, {"KVFX: {-4}", true, -4},
                                  {"KVFX: {12ab}", true, 12}, {"KVFX: {99999999999}", true, 2147483647},
                                  {"KVFX: {}", true, 0},      {"KVFX: 123", false, 0},
                                  {"KVFX: {77", true, 77},    {"KVFX:", false, 0}};
    for (const EffectCase& c : effects)
    {
        // Starts at -1 so that the 0 expected of a refused key proves that the parser wrote it;
        // the caller cannot count on its old value being kept.
        int32_t id = -1;
        EXPECT_EQ(SkinnedTextKey::ParseEffect(c.key, id), c.accepted) << c.key;
        EXPECT_EQ(id, c.id) << c.key;
    }
}

// A reader that followed the locale would stop at the dot under a decimal comma and return 2 for
// "2.5". Where the locale is not installed, setlocale returns null and changes nothing, so the
// test still runs but only shows the plain reading.
TEST(SkinnedTextKeyTest, NumbersIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, where the machine has one; the reading is the same either way.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_DOUBLE_EQ(SkinnedTextKey::ReadDouble("2.5"), 2.5)
        << (comma ? "with" : "without") << " a comma locale";
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // check above is an EXPECT, which lets a failure still reach this line.
    std::setlocale(LC_NUMERIC, "C");
}

// The walker with its model, the sound interface's fake and the messages its owner hears; the effect
// component's answers (emitters set up) come from the case.
class SkinnedTextKeyWorld : public SkinnedWorld
{
protected:
    SkinnedTextKeyWorld() : fakeSound(sound)
    {
        // Skinned() installs a probe that passes what it hears to this function. It both answers
        // the emitter set-up and writes the log, so the expected lines in the tests have to match
        // the formats built here, down to the spaces.
        onOwnerMessage = [this](GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case SetUpKVAudioEmitter::kID:
            {
                auto& setUp = static_cast<SetUpKVAudioEmitter&>(message);
                setUp.m_Result = emitterSetUps;
                // Must be filled in before the log line below, which moves the counter on. Only an
                // accepted set-up advances it: after a refusal at 41 the next success still gets
                // 41.
                setUp.m_KVAudioEmitterID = nextEmitter;
                owner.push_back("SetUp " + setUp.m_AttachNodeName +
                                (emitterSetUps ? " -> " + std::to_string(nextEmitter++) : " refused"));
                break;
            }
            case PlayKVAudioEmitter::kID:
            {
                const auto& play = static_cast<PlayKVAudioEmitter&>(message);
                // A play request is logged by its GUID if it has one and by its meta event name
                // otherwise, so "Play 0 " plus the GUID stands for a KVAE key and "Play 41 Cheer"
                // for a KVAME key.
                owner.push_back("Play " + std::to_string(play.m_KVAudioEmitterID) + " " +
                                (play.m_KVAudioEventGUID.empty() ? play.m_KVAudioMetaEventName
                                                                 : play.m_KVAudioEventGUID));
                playTimes.push_back(clock.NowMs());
                break;
            }
            case MetaifyKVAudioEmitter::kID:
            {
                const auto& metaify = static_cast<MetaifyKVAudioEmitter&>(message);
                owner.push_back("Metaify " + std::to_string(metaify.m_KVAudioEmitterID) + " " +
                                metaify.m_KVAudioMetaEventSetName);
                break;
            }
            case UnMetaifyKVAudioEmitter::kID:
            {
                const auto& unmetaify = static_cast<UnMetaifyKVAudioEmitter&>(message);
                owner.push_back("UnMetaify " + std::to_string(unmetaify.m_KVAudioEmitterID) + " " +
                                unmetaify.m_KVAudioMetaEventSetName);
                break;
            }
            case PlayFXEffect::kID:
            {
                const auto& effect = static_cast<PlayFXEffect&>(message);
                // std::to_string writes a float with six decimals, hence the "0.000000" for
                // priority 0 in the expected line.
                owner.push_back("FX " + std::to_string(effect.effectID) + " " +
                                WStringToString(effect.effectType) + " " + std::to_string(effect.priority));
                fxTimes.push_back(clock.NowMs());
                break;
            }
            default:
                break;
            }
            return true;
        };
        // Plays the ground under a footstep: it answers with the surface the case has set and
        // keeps the position asked about, so that a test can compare it with the foot's node.
        physics.Answer<PhysicsGetSurfaceTypeMsg>(
            [this](PhysicsGetSurfaceTypeMsg& ground)
            {
                ground.surfaceType = surface;
                footAt = NiPoint3(ground.x, ground.y, ground.z);
                return true;
            });
        // The level has a surface of its own to report, different from the physics answer, so a
        // test can tell which of the two the component used.
        level.Answer<LevelMsg7024>(
            [this](LevelMsg7024& terrain)
            {
                terrain.surfaceType = terrainSurface;
                return true;
            });
    }

    // The component's owner must listen to these five kinds for them to reach the log. The
    // prototypes are static because the list holds only their addresses, which thus stay valid
    // after the call. Animated() also fills in actor.
    KYNSkinnedRenderComponent& Walker()
    {
        static const SetUpKVAudioEmitter setUp;
        static const PlayKVAudioEmitter play;
        static const MetaifyKVAudioEmitter metaify;
        static const UnMetaifyKVAudioEmitter unmetaify;
        static const PlayFXEffect effect;
        return Animated(kWalker, actor, {&setUp, &play, &metaify, &unmetaify, &effect});
    }
    // A key of the primary's current sequence, as the actor manager hands it on.
    void Key(KYNSkinnedRenderComponent& skinned, const std::string& key)
    {
        // The component ignores keys of sequences that neither slot is playing. The tests
        // therefore run a frame before the first key, so that the primary slot has a sequence.
        skinned.TextKeyEvent(skinned.GetPrimarySlot().currentSequence, key);
    }

    FakeSoundInterface fakeSound;
    TestActorManagerPtr actor;
    // Messages the owner heard, in order and as text. Tests clear it before a key to see only what
    // that key caused; the two lists of times are not cleared along with it.
    std::vector<std::string> owner;
    std::vector<uint32_t> playTimes;
    std::vector<uint32_t> fxTimes;
    bool emitterSetUps = true;
    // The id handed to the next emitter that is set up. It starts well away from 0, the id that
    // keys without a node play on.
    uint32_t nextEmitter = 40;
    int32_t surface = 1;
    int32_t terrainSurface = 5;
    NiPoint3 footAt;
};

// One component goes through all the cases, so each starts from the emitters and the surface that
// the earlier ones left. Moving, removing or inserting a case changes the emitter ids and the set
// names expected further down.
TEST_F(SkinnedTextKeyWorld, AudioKeysPlayOnOneEmitterPerNodeAndFootstepsFollowTheGround)
{
    KYNSkinnedRenderComponent& skinned = Walker();
    RunFrame(0.01f);
    // Without a current sequence Key() would pass kNoSequence and the keys would be ignored, so
    // there is no point in going on.
    ASSERT_NE(skinned.GetPrimarySlot().currentSequence, KYNSkinnedRenderComponent::kNoSequence);
    const std::string guid = kGuid;
    struct Case
    {
        const char* what;
        std::function<void()> before;
        std::string key;
        std::vector<std::string> sent;
    };
    // The surface last stepped on is remembered for the component, not for an emitter: the swap to
    // stone happens on emitter 42, yet the next footstep, on emitter 0, takes off Footsteps_Stone.
    // Physics answers 14 there, which sends the component to the level; its answer 5 gives
    // Footsteps_Sand. Surface 3 has no set, so the old set is taken off and nothing is put on.
    const Case cases[] = {
        {"an event on the default emitter", nullptr, "KVAE: " + guid, {"Play 0 " + guid}},
        {"an event at a node sets its emitter up",
         nullptr,
         "KVAE: " + guid + " AttachNode: Head",
         {"SetUp Head -> 40", "Play 40 " + guid}},
        {"the node's emitter is set up once",
         nullptr,
         "KVAE: " + guid + " AttachNode: Head",
         {"Play 40 " + guid}},
        {"a failed set-up plays nothing and is not kept",
         [this] { emitterSetUps = false; },
         "KVAME: {Cheer} AttachNode: Hand",
         {"SetUp Hand refused"}},
        {"so the next key tries again",
         [this] { emitterSetUps = true; },
         "KVAME: {Cheer} AttachNode: Hand",
         {"SetUp Hand -> 41", "Play 41 Cheer"}},
        {"a footstep on the same surface",
         nullptr,
         "KVAME: {Footstep} AttachNode: LFoot",
         {"SetUp LFoot -> 42", "Play 42 Footstep"}},
        {"a footstep on stone swaps the sets first",
         [this] { surface = 2; },
         "KVAME: {Footstep} AttachNode: LFoot",
         {"UnMetaify 42 Footsteps_Grass", "Metaify 42 Footsteps_Stone", "Play 42 Footstep"}},
        {"on the terrain the level tells the surface",
         [this] { surface = 14; },
         "KVAME: {Pet_Footstep}",
         {"UnMetaify 0 Footsteps_Stone", "Metaify 0 Footsteps_Sand", "Play 0 Pet_Footstep"}},
        {"to a surface without a set",
         [this] { surface = 3; },
         "KVAME: {Footstep}",
         {"UnMetaify 0 Footsteps_Sand", "Play 0 Footstep"}},
        {"a looping event plays nothing",
         [this] { fakeSound.loopingEvents.insert(Guid(kGuid)); },
         "KVAE: " + guid,
         {}},
        {"a malformed key plays nothing", nullptr, "KVAE: {nonsense}", {}},
    };
    for (const Case& c : cases)
    {
        if (c.before)
        {
            c.before();
        }
        // Cleared after the case's preparation and before its key, so that owner and the log hold
        // only what this key causes.
        owner.clear();
        LogCapture::Get().Clear();
        Key(skinned, c.key);
        EXPECT_EQ(owner, c.sent) << c.what;
    }
    // The log was cleared before the last key, so this finds the warning only while the malformed
    // key is the last case.
    EXPECT_TRUE(LogCapture::Get().Contains(u"Ignoring malformed animation text key", 3));
    // Surface 3 is remembered although it has no set.
    EXPECT_EQ(skinned.GetUnderfootSurface(), 3);
    // Head, Hand and LFoot. The refused attempt for Hand left no entry, and the default emitter 0
    // is not counted among the nodes.
    EXPECT_EQ(skinned.GetEmittersByNode().size(), 3u);

    // The foot's position is the node's in the world.
    surface = 1;
    // No frame runs between the key and the look at the node, so the foot cannot have moved and
    // the positions can be compared exactly.
    Key(skinned, "KVAME: {Footstep} AttachNode: LFoot");
    const NiPoint3 foot = skinned.GetMainNode()->GetObjectByName("LFoot")->GetWorldTranslate();
    EXPECT_EQ(footAt, foot);

    // The sound interface's shut-down forgets the emitters.
    GameMsgWrapper<KVAudioPreShutDown> shutDown(kWalker);
    Send(shutDown);
    EXPECT_TRUE(skinned.GetEmittersByNode().empty());
}

TEST_F(SkinnedTextKeyWorld, ScaleAndEffectKeysAttachTheirEffectsAndOtherSequencesAreIgnored)
{
    KYNSkinnedRenderComponent& skinned = Walker();
    RunFrame(0.01f);
    GameMsgWrapper<ShaderRenderMsgApplied> applied(kWalker);
    applied.msg.success = true;
    // The shader's answer comes first and the posts it may cause are cleared below, so the single
    // effect counted later can only come from the scale key.
    Send(applied);
    ASSERT_TRUE(skinned.IsShaderApplied());
    render.posts.clear();

    Key(skinned, "KVDS: {Scale,Squared,0.1,0.2,0.3,1,2,3}");
    const std::vector<RenderNodeEffectMsg*> effects = render.Posted<RenderNodeEffectMsg>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->effectType, 19);
    EXPECT_EQ(effects[0]->args.GetUInt32(u"timelineType"), 1u);
    EXPECT_DOUBLE_EQ(effects[0]->args.GetDouble(u"fadeInTime"), 0.1);
    EXPECT_DOUBLE_EQ(effects[0]->args.GetDouble(u"scaleZ"), 3.0);
    render.posts.clear();
    // The parser refuses seven fields without calling them malformed; here the same key must have
    // no effect on the renderer either.
    Key(skinned, "KVDS: {Scale,Squared,0.1,0.2,0.3,1,2}");
    EXPECT_TRUE(render.posts.empty()) << "seven fields";

    owner.clear();
    Key(skinned, "KVFX: {123}");
    EXPECT_EQ(owner, std::vector<std::string>{"FX 123 on-anim 0.000000"});

    // A sequence that is neither slot's (a transition of the actor manager) is not heard.
    owner.clear();
    skinned.TextKeyEvent(actor->IdOf("wave"), "KVFX: {5}");
    // kNoSequence is no way in either: a key that comes with it is dropped like that of a foreign
    // sequence.
    skinned.TextKeyEvent(KYNSkinnedRenderComponent::kNoSequence, "KVFX: {5}");
    EXPECT_TRUE(owner.empty());
}

TEST_F(SkinnedTextKeyWorld, OnTheEngineStandInTheModelAnimatesAndItsKeysArriveOnTime)
{
    KYNSkinnedRenderComponent& skinned = Walker();
    NiAVObject* knee = skinned.GetMainNode()->GetObjectByName("Knee");
    ASSERT_NE(knee, nullptr);
    // Walking from 0.1 s on: the footstep at 0.25 s into the walk, the event at 0.75 s, each frame 0.05 s.
    const auto walkFrame = [this]
    {
        // The walk is asked for again in every frame, as a moving object would. The keys below can
        // only arrive on time if a repeated request lets the running walk go on instead of
        // starting it over.
        GameMsgWrapper<BlendPrimaryAnimation> blend(kWalker);
        blend.msg.animationID = u"walk";
        blend.msg.fPriority = 0.6f;
        Send(blend);
        RunFrame(0.05f);
    };
    RunFrame(0.1f);
    const NiMatrix3 before = knee->GetRotate();
    // Twenty frames of 0.05 s after the first 0.1 s end at 1.1 s, well past the second key at 0.90
    // s.
    for (int i = 0; i < 20; ++i)
    {
        walkFrame();
    }
    EXPECT_FALSE(knee->GetRotate() == before) << "the knee turns";
    ASSERT_EQ(skinned.GetPrimarySlot().sequenceName, u"walk");
    // The walk starts at the update of its first frame (0.15 s): its keys come at 0.40 s and 0.90 s.
    ASSERT_GE(playTimes.size(), 2u);
    // Safe to index: a play adds to playTimes and owner together, and two plays were asserted
    // above.
    EXPECT_EQ(owner[0], "SetUp LFoot -> 40");
    EXPECT_EQ(owner[1], "Play 40 Footstep");
    // Each in the frame at or just after its time.
    EXPECT_GE(playTimes[0], 400u);
    // The upper bound allows one frame of 0.05 s, since a key that falls between two updates is
    // delivered by the later one.
    EXPECT_LE(playTimes[0], 450u);
    EXPECT_GE(playTimes[1], 900u);
    EXPECT_LE(playTimes[1], 950u);
    // The idle's effect key at 0.5 s never came: the walk took over before it.
    EXPECT_TRUE(fxTimes.empty());
}
} // namespace
