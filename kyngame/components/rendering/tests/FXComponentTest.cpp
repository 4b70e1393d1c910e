/*
 * Plays effects on an object in a fake world and compares what the component asks of the particle,
 * sound, mesh, camera and render sides with lists of text lines. Effects builds an object with the
 * component, Play asks for an effect, and RunFrame moves time on so that emitters and mesh objects
 * follow their bones and run out. The tests then read the recorded lists along with the
 * component's own bookkeeping of active effects, instances and mesh objects. The lists grow until
 * cleared, and ids count up within a test, so the order of plays and clears decides the expected
 * numbers.
 */
#include "EffectsWorld.h"
#include "ReportTree.h"

#include "kyngame/KYNMsg5001.h"

#include "gamemessages/ActivateKVAudioMixerProgram.h"
#include "gamemessages/ActivateKVAudioMusicCue.h"
#include "gamemessages/AttachFlytoScreenPos.h"
#include "gamemessages/AttachMotionFXArc.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ClearFXAllCreateEffects.h"
#include "gamemessages/ClearFXSingleEffect.h"
#include "gamemessages/DeactivateKVAudioMixerProgram.h"
#include "gamemessages/DeactivateKVAudioMusicCue.h"
#include "gamemessages/Die.h"
#include "gamemessages/FlashKVAudioMusicCue.h"
#include "gamemessages/GetFXExistEffect.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "gamemessages/LoadEffects.h"
#include "gamemessages/MetaifyKVAudioEmitter.h"
#include "gamemessages/MetaifyKVAudioEmitters.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetKVAudioEmitterParameter.h"
#include "gamemessages/SetKVAudioListenerStance.h"
#include "gamemessages/SetKVAudioMusicParameter.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/StopKVAudioEmitterAll.h"
#include "gamemessages/UnMetaifyKVAudioEmitter.h"
#include "gamemessages/UnMetaifyKVAudioEmitters.h"
#include "gamemessages/UpdateFXAllCreateEffects.h"
#include "gamemessages/VisibilityChanged.h"

#include <algorithm>

namespace
{
const Guid kChime("{0a0a0a0a-0000-0000-0000-000000000001}");
// Compared as text with the "Play" lines of effect 20, so that effect's data must name the same
// GUID.
const std::string kChimeText = "{0a0a0a0a-0000-0000-0000-000000000001}";

// Holds the steps shared by the two tests that watch effect 20 follow its bones.
class FXComponentTest : public EffectsWorld
{
protected:
    // A frame of effect 20 played on two bones: its two emitters are placed and its two mesh objects moved.
    void RunAFrameOfTheBigEffectsFollowers(const std::vector<KYNOBJID>& moved)
    {
        // Drops the lines of the set-ups and plays, which hold positions as well.
        fakeSound.Clear();
        // A quarter of a second leaves the mesh objects of effect 20 alive; a second step of the
        // same length ends them.
        RunFrame(0.25f);
        EXPECT_EQ(fakeSound.Lines(true), (std::vector<std::string>{"Position 1 11,2,0", "Position 2 9,2,0"}));
        // The vector must be the one given to RecordMoves and empty on entry, as it is not cleared
        // here and a second call would find four entries.
        EXPECT_EQ(moved, (std::vector<KYNOBJID>{9000, 9001}));
    }

    // The objects each SetPosition goes to, in order.
    void RecordMoves(std::vector<KYNOBJID>& moved)
    {
        // The hook keeps a reference to the caller's vector, so a test must reset onGameMessage
        // before that vector goes out of scope.
        iface.onGameMessage = [&moved](GameMsgWrapperBase& wrapper)
        {
            // Other messages pass through the same hook and would spoil the list.
            if (wrapper.GetGameMessage().messageID == SetPosition::kID)
            {
                moved.push_back(wrapper.targetID);
            }
        };
    }
};

// Looks at the registrations from inside the template read, the one moment at which those made
// before and after it can be told apart.
TEST_F(FXComponentTest, StartupRegistersItsThirtyThreeMessagesWithTheTemplateReadBetweenThirtyAndThirtyOne)
{
    // The registrations in their order.
    const int32_t order[] = {742,  743, 744, 745, 746, 747, 748,  749,  750,  751, 752,
                             753,  755, 754, 756, 757, 758, 759,  1041, 1160, 765, 766,
                             1095, 31,  132, 133, 128, 129, 1054, 365,  926,  130, 131};
    // Null until the component exists, so the hook below ignores reads that come before it.
    KYNFXComponent* starting = nullptr;
    std::vector<bool> registeredAtRead;
    // Stands in front of every database read, notes the state for the RenderComponent table alone,
    // and then lets the read go on.
    iface.answers[KYNMsg5001::kID] = [&](BaseMessage& message)
    {
        if (starting != nullptr && static_cast<KYNMsg5001&>(message).tableName == u"RenderComponent")
        {
            for (int32_t id : order)
            {
                registeredAtRead.push_back(starting->IsMessageRegistered(id));
            }
        }
        // The qualified call skips virtual dispatch and reaches the base's own handling, so the
        // component still gets its row.
        return iface.KYNGameObjInterface::iSendMessage(&message);
    };
    // Built by hand, because the hook needs the component's pointer before the start, when the row
    // is read.
    auto object = Make(kOwner, 0, 40);
    auto owned = std::make_unique<KYNFXComponent>(300, &table, &cache);
    // The pointer and the reference below are taken before the move, which leaves owned null.
    starting = owned.get();
    KYNFXComponent& effects = *owned;
    object->AddComponent(std::move(owned));
    object->StartComponent(&effects);
    // Exactly 33 also proves that the row was read once; two reads would have left 66 entries. It
    // is an ASSERT because the loop indexes the vector.
    ASSERT_EQ(registeredAtRead.size(), 33u);
    for (size_t i = 0; i < 33; ++i)
    {
        EXPECT_EQ(registeredAtRead[i], i < 30) << "order " << i + 1 << ", message " << order[i];
        // By now the start is over, so the last three are registered too, and none twice.
        EXPECT_EQ(effects.CountOwnerListeners(order[i]), 1) << order[i];
    }
    EXPECT_EQ(effects.GetEmbeddedEffects(), (std::vector<int32_t>{10, 11})) << "the zero columns are skipped";
    EXPECT_TRUE(effects.IsActive()) << "on the run list from construction on";
    Enter(std::move(object));

    starting = nullptr;
    // The hook captures locals of this test by reference and would go on answering for the next
    // component.
    iface.answers.erase(KYNMsg5001::kID);
    // There is no row 999, so the start must log the template and the row it looked for.
    Effects(7, 999);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Object ZIM 40 couldn't find (base) RenderComponent 999 in database\n", 4));
}

// The rows build on each other: nothing is stopped in between, so the count of active effects goes
// 0, 1, 1, 1, 2, 3.
TEST_F(FXComponentTest, NamedAndUnnamedPlaysWithTheEmbeddedEffects)
{
    KYNFXComponent& effects = Effects();
    struct Case
    {
        const char* what;
        std::string name;
        int32_t effectID;
        std::u16string type;
        bool answer;
        std::vector<std::string> particles;
        size_t active;
    };
    const std::string sparks = " at 10,0,0 group 3";
    // Particle requests of named plays end in " owner 5", those of unnamed ones do not. With the
    // type "hit" the embedded effect 10 is shown after the effect asked for, while embedded effect
    // 11 shows nothing.
    const Case cases[] = {
        {"unnamed: not remembered",
         "",
         27,
         u"hit",
         true,
         {"particle fx/missing on root" + sparks, "particle fx/embedded10 free" + sparks},
         0},
        {"named",
         "boom",
         27,
         u"hit",
         true,
         {"particle fx/missing on root" + sparks + " owner 5",
          "particle fx/embedded10 free" + sparks + " owner 5"},
         1},
        {"the same name again is refused", "boom", 27, u"hit", false, {}, 1},
        {"effect -1 shows the embedded effects of the type alone",
         "",
         -1,
         u"create",
         true,
         {"particle fx/create10 free" + sparks},
         1},
        {"an embedded id shows once",
         "twice",
         10,
         u"hit",
         true,
         {"particle fx/embedded10 free" + sparks + " owner 5"},
         2},
        {"no record of the type: a named effect without instances", "nothing", 27, u"nope", true, {}, 3},
    };
    for (const Case& c : cases)
    {
        // Only the particles are cleared; the active effects must stay for the row that repeats
        // "boom".
        particles.clear();
        EXPECT_EQ(Play(c.name, c.effectID, c.type), c.answer) << c.what;
        EXPECT_EQ(particles, c.particles) << c.what;
        EXPECT_EQ(effects.GetActiveEffects().size(), c.active) << c.what;
    }
    EXPECT_TRUE(LogCapture::Get().Contains(u"FX name=boom already exist", 3));
    // Comes from the "twice" row, which asks for embedded effect 10 directly. The misuse is
    // logged, but the play is answered true and shown once, not twice.
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Trying to play an embedded effect (10:hit) incorrectly for Objects_40_name(40)", 4));
    const KYNFXComponent::ActiveEffect& boom = effects.GetActiveEffects().at("boom");
    // One instance for effect 27 and one for embedded effect 10, both kept under the name "boom"
    // and the id 27.
    ASSERT_EQ(boom.instances.size(), 2u);
    EXPECT_EQ(boom.effectID, 27);
    // The way back from a particle effect id to the name, needed when the render side reports an
    // end by id alone.
    EXPECT_EQ(effects.GetEffectNamesByInstance().count(boom.instances[0].particleEffectID), 1u);
    // The name is taken even though nothing was shown, so a second play of it would be refused.
    EXPECT_TRUE(effects.GetActiveEffects().at("nothing").instances.empty());
}

// Particles, emitters and mesh objects come once for each bone; the node effects and the animation
// come once for the play.
TEST_F(FXComponentTest, TwoBonesGiveTwoInstancesEmittersAndMeshObjectsAndTheRestHappensOnce)
{
    // Row 301 adds no embedded effects, so everything recorded comes from effect 20 itself.
    KYNFXComponent& effects = Effects(kOwner, 301);
    EXPECT_TRUE(Play("big", 20, u"hit"));
    EXPECT_EQ(particles,
              (std::vector<std::string>{"particle fx/sparks on hand_l at 10,0,0 group 3 owner 5",
                                        "particle fx/sparks on hand_r at 10,0,0 group 3 owner 5"}));
    // Each emitter is placed before it plays. The particles above are requested at the object's
    // 10,0,0 together with a bone name, while the emitters get the bones' own positions.
    EXPECT_EQ(
        fakeSound.Lines(true),
        (std::vector<std::string>{"SetUp -> 1", "Position 1 11,2,0", "Play 1 " + kChimeText + " target 5",
                                  "SetUp -> 2", "Position 2 9,2,0", "Play 2 " + kChimeText + " target 5"}));
    EXPECT_EQ(meshes,
              (std::vector<std::string>{"9000 zim 500 at 10,0,0 spawner 5 delayed display unclickable",
                                        "9001 zim 500 at 10,0,0 spawner 5 delayed display unclickable"}));
    const KYNFXComponent::ActiveEffect& big = effects.GetActiveEffects().at("big");
    ASSERT_EQ(big.instances.size(), 2u);
    // Particle effect ids start at 700 and emitter ids at 1, so the second instance pairs 701 with
    // emitter 2.
    EXPECT_EQ(big.instances[0].particleEffectID, 700);
    EXPECT_EQ(big.instances[1].emitterID, 2u);
    EXPECT_EQ(
        NodeEffects(),
        (std::vector<std::string>{
            "effect 16 at 0.65 time 0 0-0 delay 0 alpha 0 colour 0,0,0,0 shader 0 trail 7 args 0",
            "effect 3 at 0.65 time 2 0.25-1 delay 0.5 alpha 0.75 colour 1,0,0,1 shader 77 trail 0 args 0",
            "effect 18 at 0.65 time 1.5 0-0 delay 0 alpha 0 colour 0,0,0,0 shader 0 trail 0 args 9"}));
    // The text above gives the arguments only as "args 9"; this opens the last post, the one for
    // effect 18, to read three of them by name.
    const auto motion = render.Posted<RenderNodeEffectMsg>().back();
    EXPECT_EQ(motion->args.GetInt64(u"fxObject"), kOwner);
    EXPECT_EQ(motion->args.GetInt32(u"motionID"), 1);
    EXPECT_EQ(motion->args.GetWString(u"destGroupName"), u"ground");
    EXPECT_EQ(heard, (std::vector<std::string>{"animation flinch at 0"}));
    EXPECT_TRUE(shakes.empty()) << "not the local player's object";

    // The emitters follow their bones every frame; the mesh objects follow theirs until their time is up.
    std::vector<KYNOBJID> moved;
    RecordMoves(moved);
    RunAFrameOfTheBigEffectsFollowers(moved);
    EXPECT_EQ(effects.GetMeshObjects().size(), 2u);
    // Now half a second has passed in all, and both mesh objects run out.
    RunFrame(0.25f);
    EXPECT_TRUE(effects.GetMeshObjects().empty());
    // Cancelled here, and again by the deletion itself.
    EXPECT_EQ(resources.Count(ResMgrMsg11022::kID), 4u);
    iface.onGameMessage = nullptr;
}

// The name prefix decides how a particle starts. "SMASHFX_" makes it free at the bone's position
// 11,2,0; the lower-case spelling leaves it attached to hand_l and requested at 10,0,0, so a
// comparison that ignored case would fail the second row.
TEST_F(FXComponentTest, SmashEffectsStartFreeAtTheBoneOnlyInTheirExactCase)
{
    Effects(kOwner, 301);
    struct Case
    {
        int32_t effectID;
        const char* particle;
    };
    const Case cases[] = {
        {21, "particle SMASHFX_debris free at 11,2,0 group 3"},
        {22, "particle smashfx_debris on hand_l at 10,0,0 group 3"},
        {27, "particle fx/missing on root at 10,0,0 group 3"},
    };
    for (const Case& c : cases)
    {
        particles.clear();
        // Unnamed, so nothing is remembered from one row to the next.
        Play("", c.effectID, u"hit");
        EXPECT_EQ(particles, std::vector<std::string>{c.particle}) << c.effectID;
    }
}

// The first row is neither local nor controlled, the second is the controlled object, and the last
// two are the local player's. Effect 23 in the third row shows that the right object is not
// enough, since its shake is of another type.
TEST_F(FXComponentTest, TheCameraShakesForTheLocalOrControlledObjectAndTypeOneOnly)
{
    Effects(20, 301);
    Effects(21, 301);
    Effects(22, 301, true);
    struct Case
    {
        KYNOBJID id;
        KYNOBJID controlledID;
        int32_t effectID;
        size_t shakes;
    };
    const Case cases[] = {
        {20, 0, 20, 0},
        {21, 21, 20, 1},
        {22, 0, 23, 0},
        {22, 0, 20, 1},
    };
    for (const Case& c : cases)
    {
        shakes.clear();
        // Set anew for each row, so that object 21 does not stay controlled for the rows after it.
        controlled = c.controlledID;
        Play("", c.effectID, u"hit", 0, c.id);
        EXPECT_EQ(shakes.size(), c.shakes) << c.id << " " << c.effectID;
    }
    // Holds just the last row's shake, as the list is cleared at the start of each round.
    EXPECT_EQ(shakes, std::vector<std::string>{"shake -1 20hit kind 1 at 10,0,0 0.4 10 5 1 2 3 4 5 6"});
}

// Plays one effect three times: without a secondary, with an id that no object has, and with an
// object that answers for its model.
TEST_F(FXComponentTest, AnEffectWithASecondaryNeedsTheSecondarysModel)
{
    Effects(kOwner, 301);
    // Answered true although nothing is shown, so the answer does not tell a caller whether a
    // particle started.
    EXPECT_TRUE(Play("", 24, u"hit"));
    EXPECT_TRUE(Play("", 24, u"hit", 77));
    EXPECT_TRUE(particles.empty()) << "no secondary, or one that is not there";
    auto target = Make(kTarget);
    TestComponent& probe = AddComponent(*target, "target");
    static const GetNode node;
    probe.Listen(node);
    // The smart pointer is copied into the handler below, which keeps the node alive as long as
    // the probe can be asked for it.
    NiNodePtr targetNode = new NiNode;
    targetNode->SetName("target model");
    // Plays the part of a render component: it answers GetNode with the node that the effect needs
    // as its target.
    probe.onHandle = [targetNode](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetNode&>(message).rnode = targetNode;
        return true;
    };
    // The target must be in the world before the play, which finds it by its id.
    Enter(std::move(target));
    Play("", 24, u"hit", kTarget);
    // The closing "target model" is the name given to the probe's node, which shows that this very
    // node was handed over.
    EXPECT_EQ(particles,
              std::vector<std::string>{"particle fx/beam free at 10,0,0 group 3 target target model"});
}

// The particle request has limited room for a file name. A longer one costs just the particle, not
// the whole effect.
TEST_F(FXComponentTest, AFileNameTooLongForTheParticleRequestStartsNoParticle)
{
    KYNFXComponent& effects = Effects(kOwner, 301);
    EXPECT_TRUE(Play("long", 25, u"hit"));
    EXPECT_TRUE(particles.empty());
    EXPECT_EQ(meshes.size(), 1u) << "the rest of the row still happens";
    // The instance is kept without a particle, so the name can still be stopped later.
    EXPECT_EQ(effects.GetActiveEffects().at("long").instances.size(), 1u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"too long for a particle effect", 3));
}

// Covers reading the list, holding it back until the model is ready, and replacing it with a later
// initial update.
TEST_F(FXComponentTest, TheReplicatedListPlaysOnceTheModelIsReadyAndTrustsNoCountItCannotHold)
{
    // Writes one entry in the layout that Unserialize reads: a length byte and the name, a 32-bit
    // effect id, a length byte and the type in 16-bit units, a float and a 64-bit value. For "a"
    // with the type "hit" that is 1+1+4+1+6+4+8 = 25 bytes.
    auto entry = [](BitStream& stream, const std::string& name, int32_t effectID, const std::u16string& type)
    {
        stream.Write(static_cast<uint8_t>(name.size()));
        stream.WriteBytes(name.data(), static_cast<uint32_t>(name.size()));
        // With no name the length byte is the whole entry; the reader must not look for an id
        // after it.
        if (name.empty())
        {
            return;
        }
        stream.Write(effectID);
        stream.Write(static_cast<uint8_t>(type.size()));
        for (char16_t unit : type)
        {
            stream.Write(static_cast<uint16_t>(unit));
        }
        stream.Write(1.0f);
        stream.Write(uint64_t{0});
    };
    KYNFXComponent& effects = Effects(kOwner, 301);

    // A count of 3 with 2 bytes left.
    BitStream overcounted;
    // Even the shortest entry takes one byte, so three cannot fit into two, and the whole list is
    // refused.
    overcounted.Write(uint32_t{3});
    overcounted.Write(uint16_t{0});
    effects.Unserialize(overcounted, true);
    EXPECT_EQ(effects.GetPendingEffectCount(), 0u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Bad FX Unserialize For Object 40!  Restart Server to Fix", 4));

    // A zero-length entry is one byte; a cut entry and what follows it are dropped.
    BitStream stream;
    // Counts the empty entry, "a", "b" and the cut "c". The stream has more than four bytes left,
    // so the count passes and the cut is met while reading.
    stream.Write(uint32_t{4});
    entry(stream, "", 0, u"");
    entry(stream, "a", 27, u"hit");
    entry(stream, "b", 21, u"hit");
    stream.Write(uint8_t{1});
    stream.Write('c');
    // Two bytes where the effect id needs four.
    stream.Write(uint16_t{27});
    BitStream later;
    entry(later, "z", 27, u"hit");
    // With false the call is an update and not the initial one, and it must leave the stream for
    // others to read.
    effects.Unserialize(later, false);
    EXPECT_EQ(later.GetReadOffset(), 0u) << "a later update reads nothing";
    effects.Unserialize(stream, true);
    // "a" and "b" wait; the empty entry and the cut one are not among them.
    EXPECT_EQ(effects.GetPendingEffectCount(), 2u);
    EXPECT_TRUE(particles.empty());

    GameMsgWrapper<RenderComponentReady> ready(kOwner);
    // The waiting entries play in the order of the stream, as named effects, hence the "owner 5"
    // in both lines.
    Send(ready);
    EXPECT_EQ(particles,
              (std::vector<std::string>{"particle fx/missing on root at 10,0,0 group 3 owner 5",
                                        "particle SMASHFX_debris free at 11,2,0 group 3 owner 5"}));
    EXPECT_EQ(effects.GetActiveEffects().size(), 2u);
    particles.clear();
    Send(ready);
    EXPECT_TRUE(particles.empty()) << "a second ready plays nothing";

    // A new initial update clears what runs at once, then plays its own list.
    BitStream again;
    again.Write(uint32_t{1});
    entry(again, "c", 22, u"hit");
    // The model is ready by now, so "c" plays straight away without another RenderComponentReady.
    effects.Unserialize(again, true);
    // These removals read "immediate"; those of a StopFXEffect do not.
    EXPECT_EQ(NodeEffects(),
              (std::vector<std::string>{"remove 700 at 0.35 immediate", "remove 701 at 0.35 immediate"}));
    ASSERT_EQ(effects.GetActiveEffects().size(), 1u);
    EXPECT_EQ(effects.GetActiveEffects().count("c"), 1u);
}

// Goes through the three ways in which an effect ends: a stop by name, an end reported for an
// instance, and clearing everything.
TEST_F(FXComponentTest, StoppingAndClearingGiveBackEveryInstanceAndEmitter)
{
    KYNFXComponent& effects = Effects(kOwner, 301);
    Play("big", 20, u"hit");
    Play("chime", 28, u"hit");
    // Drops the node effects posted by the plays, so that NodeEffects() below shows the removals
    // alone.
    render.posts.clear();
    fakeSound.Clear();
    // One message serves all three stops; the first goes out with its name still empty.
    GameMsgWrapper<StopFXEffect> stop(kOwner);
    EXPECT_FALSE(Send(stop));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Trying to Stop an FX without a name", 4));
    stop.msg.name = "gone";
    EXPECT_FALSE(Send(stop));
    EXPECT_TRUE(LogCapture::Get().Contains(u"FX name=gone doesn't exist anymore", 3));
    stop.msg.name = "big";
    EXPECT_TRUE(Send(stop));
    EXPECT_EQ(fakeSound.Lines(),
              (std::vector<std::string>{"ShutDown 1 finish fade", "ShutDown 2 finish fade"}));
    EXPECT_EQ(NodeEffects(), (std::vector<std::string>{"remove 700 at 0.35", "remove 701 at 0.35"}));
    EXPECT_EQ(effects.GetActiveEffects().count("big"), 0u);
    // "chime" was not stopped, but it adds nothing here, since the map is keyed by particle effect
    // ids.
    EXPECT_TRUE(effects.GetEffectNamesByInstance().empty());

    // The render side's end of the last instance ends a named effect; an id no effect owns is refused.
    Play("one", 27, u"hit");
    GameMsgWrapper<ClearFXSingleEffect> ended(kOwner);
    ended.msg.particleEffectID = 12345;
    EXPECT_FALSE(Send(ended));
    // Read while the effect still exists. It has one instance, so the report of that instance's
    // end is also the end of the name.
    ended.msg.particleEffectID = effects.GetActiveEffects().at("one").instances[0].particleEffectID;
    EXPECT_TRUE(Send(ended));
    EXPECT_EQ(effects.GetActiveEffects().count("one"), 0u);

    // Clearing everything also takes the mesh objects, their delayed loads first.
    Play("meshes", 20, u"hit");
    // Leaves only what the clearing itself posts and sends, in one list that shows the order
    // between them.
    log.Clear();
    effects.ClearAllEffects(false);
    EXPECT_TRUE(effects.GetActiveEffects().empty());
    EXPECT_TRUE(effects.GetMeshObjects().empty());
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
    {
        // rfind with position 0 tests the start of the line only, so this drops lines that begin
        // with "7 " and keeps the order of the rest.
        if (line.rfind("7 ", 0) != 0)
        {
            lines.push_back(line);
        }
    }
    // The mesh objects of both plays of effect 20, none having run out.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"15 post 10024 at 0.35", "15 post 10024 at 0.35", "1 send 11022",
                                        "1 send 11022", "1 send 11022", "1 send 11022"}));
}

// Zero duration does not mean no object: it is made, is there after the play, and goes in the
// first frame however short that is.
TEST_F(FXComponentTest, AMeshObjectOfNoDurationGoesInTheNextRun)
{
    KYNFXComponent& effects = Effects(kOwner, 301);
    Play("", 26, u"hit");
    ASSERT_EQ(effects.GetMeshObjects().size(), 1u);
    log.Clear();
    RunFrame(0.016f);
    EXPECT_TRUE(effects.GetMeshObjects().empty());
    // Its delayed load is cancelled, then the deletion (which cancels it again) runs in the same frame.
    ASSERT_FALSE(log.Lines().empty());
    // The cancel has to come before anything else in the frame, ahead of the deletion.
    EXPECT_EQ(log.Lines().front(), "1 send 11022");
    EXPECT_EQ(resources.Count(ResMgrMsg11022::kID), 2u);
}

// With no emitter to place and no mesh object to count down the component rests out of its object's frame
// walk; an emitter or a mesh object wakes it, it places and counts them down every frame as before, and it
// rests again once they are gone.
TEST_F(FXComponentTest, AComponentWithNothingToFollowRestsAndEachEmitterOrMeshObjectWakesIt)
{
    KYNFXComponent& effects = Effects(kOwner, 301);
    // The component starts on the run list and rests after a run that finds nothing to follow, so
    // one frame has to pass first.
    RunFrame(0.016f);
    EXPECT_TRUE(effects.IsResting());

    // Emitters and mesh objects: both follow their bones from the next frame on.
    Play("big", 20, u"hit");
    // The play itself wakes it; waiting for the next frame would not do, as a resting component is
    // not run.
    EXPECT_FALSE(effects.IsResting());
    std::vector<KYNOBJID> moved;
    RecordMoves(moved);
    RunAFrameOfTheBigEffectsFollowers(moved);
    RunFrame(0.25f);
    EXPECT_TRUE(effects.GetMeshObjects().empty());
    // The emitters still follow.
    EXPECT_FALSE(effects.IsResting());
    fakeSound.Clear();
    RunFrame(0.25f);
    EXPECT_EQ(fakeSound.Lines(true), (std::vector<std::string>{"Position 1 11,2,0", "Position 2 9,2,0"}));
    GameMsgWrapper<StopFXEffect> stop(kOwner);
    stop.msg.name = "big";
    EXPECT_TRUE(Send(stop));
    // Stopping takes the emitters at once, but resting again needs one more run.
    RunFrame(0.25f);
    EXPECT_TRUE(effects.IsResting());

    // A mesh object alone wakes it too, and it goes in the next run as before.
    Play("", 26, u"hit");
    ASSERT_EQ(effects.GetMeshObjects().size(), 1u);
    EXPECT_FALSE(effects.IsResting());
    RunFrame(0.016f);
    EXPECT_TRUE(effects.GetMeshObjects().empty());
    // The run that removes the last mesh object also puts the component to rest, without an extra
    // frame.
    EXPECT_TRUE(effects.IsResting());
    // The hook still refers to moved, which ends with this test.
    iface.onGameMessage = nullptr;
}

// Row 300 is used for its embedded effects, so that both parts of the report have something in
// them.
TEST_F(FXComponentTest, TheReportListsTheEmbeddedAndActiveEffects)
{
    Effects();
    Play("boom", 27, u"hit");
    GFxValue info;
    // The report adds named entries to this value, so it must be a pair list before the message
    // goes out.
    info.SetPairList(true);
    GameMsgWrapper<GetObjectReportInfo> report(kOwner);
    // The message borrows the address, so info has to outlive the send.
    report.msg.info = &info;
    Send(report);
    std::vector<std::string> lines;
    DumpReport(info, "", lines);
    // The particle effect ids appear twice, once under "boom" and once in the list by instance.
    // They are written as strings, hence the quotes, while component and effect ids are numbers.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"FX/Component ID = 44", "FX/Embedded Effects/Effect ID = 10",
                                        "FX/Embedded Effects/Effect ID = 11",
                                        "FX/Active Effects/Effect Info/Name = \"boom\"",
                                        "FX/Active Effects/Effect Info/ID = 27",
                                        "FX/Active Effects/Effect Info/Particle Effect IDs/ID = \"700\"",
                                        "FX/Active Effects/Effect Info/Particle Effect IDs/ID = \"701\"",
                                        "FX/Active Effects/Effect Info/Effect Type = \"hit\"",
                                        "FX/Active Effects/Particle Effects/Particle Effect ID: = \"700\"",
                                        "FX/Active Effects/Particle Effects/Particle Effect ID: = \"701\""}));
}
} // namespace
