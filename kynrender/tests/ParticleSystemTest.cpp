// The particle system with recording neighbours (configuration, resource manager, physics, game objects) and
// a small node tree: starting, replacing, loading, removing, stopping and flushing effects, the frame's fixed
// steps, distance fades, culling, buckets, owners and the statistics.
#include "ParticleTestRig.h"
#include "RenderInterfaceRig.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/ClearFXSingleEffect.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynrender/ParticleEffectNodeInstance.h"
#include "kynrender/ParticleSubmitBuffer.h"
#include "kynrender/ParticleSystem.h"
#include "kynrender/RenderMsg10021.h"
#include "kynrender/RenderMsg10022.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynrender/RenderUpdateEffectPositionsMsg.h"
#include "kynrender/RenderUpdateEffectRotationsMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiVisibleArray.h"
#include "platform/particles/PsbWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>

namespace
{
// The system reaches its neighbours through the interface table, where SetUp places recorders.
// Resource requests, height questions and ended effects are kept in vectors, and Load plays the
// resource manager's answer by hand, so a test decides when files arrive.
class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is shared by the whole process, so entries left by another test are cleared
        // before the recorders are registered.
        GetKYNInterfaceTable().Reset();
        for (RenderRigNeighbour* n : {&config, &resources, &physics, &objects})
            GetKYNInterfaceTable().RegisterInterface(n);
        resources.answers[ResMgrRequestResourceMsg::kID] = [this](BaseMessage& message)
        {
            // The request is copied, which lets a test read its fields or run its completion after
            // the sender's message is gone.
            requests.push_back(static_cast<ResMgrRequestResourceMsg&>(message));
            return true;
        };
        physics.answers[PhysicsGetHeightMsg::kID] = [this](BaseMessage& message)
        {
            auto& ask = static_cast<PhysicsGetHeightMsg&>(message);
            heightAsks.push_back(ask.useRay);
            if (height)
                ask.y = *height;
            // An empty height stands for a question nobody answers: y is left alone and false goes
            // back to the system.
            return height.has_value();
        };
        objects.answers[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            // Kept as target first and effect second. The cast takes the wrapped message to be a
            // ClearFXSingleEffect without checking, so another kind of wrapped message would need
            // its own handling here.
            endings.emplace_back(
                wrapper.targetID,
                static_cast<ClearFXSingleEffect&>(wrapper.GetGameMessage()).particleEffectID);
            return true;
        };
        camera = new NiCamera;
        camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 1000.0f));
        camera->Update(0.0f);
    }
    void TearDown() override
    {
        // The system goes before the table is emptied, so that whatever it sends while shutting
        // down still finds its neighbours.
        system.reset();
        GetKYNInterfaceTable().Reset();
    }

    // Configuration values have to be set before this call, because Startup is where they are
    // read.
    ParticleSystem& Start()
    {
        system = std::make_unique<ParticleSystem>();
        // EXPECT rather than ASSERT, since an ASSERT returns without a value and cannot be used in
        // a function that returns a reference.
        EXPECT_TRUE(system->Startup());
        return *system;
    }

    // The files of an effect arriving as the resource manager posts them.
    bool Load(const std::string& name, const std::string& text, size_t emitters = 1,
              PsbFile description = ParticleTestRig::Description())
    {
        return Load(name, text, std::vector<PsbFile>(emitters, description));
    }

    // Emitter k is named name + k (the first plain name), with descriptions[k].
    bool Load(const std::string& name, const std::string& text, const std::vector<PsbFile>& descriptions)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = name;
        request.particleFiles = new ResMgrParticleFiles;
        // An empty text leaves the "C" file out altogether, which gives an effect whose emitters
        // have no section of their own.
        if (!text.empty())
            request.particleFiles->files.push_back(
                {"C", name, new ResMgrFileData(std::vector<uint8_t>(text.begin(), text.end()))});
        for (size_t k = 0; k < descriptions.size(); ++k)
        {
            // Three descriptions for "fx" become fx, fx1 and fx2. An EMITTER section in the text
            // has to use these names to reach its emitter.
            const std::string number = k == 0 ? "" : std::to_string(k);
            request.particleFiles->files.push_back({"E" + std::to_string(k), name + number,
                                                    new ResMgrFileData(PsbWriter::Write(descriptions[k]))});
        }
        RenderMsg10021 arrived(request);
        arrived.msgID = kRenderMsg10021ID;
        // The message goes straight into the system, so starts waiting for this name are carried
        // out before Load returns.
        return system->HandleMessage(&arrived);
    }

    static std::unique_ptr<RenderPlayParticleEffectMsg> Play(const std::string& name, KYNOBJID id,
                                                             int32_t group = 1)
    {
        auto play = std::make_unique<RenderPlayParticleEffectMsg>();
        play->SetEffectName(name.c_str());
        play->effectId = id;
        play->group = group;
        return play;
    }
    bool Send(BaseMessage& message) { return system->HandleMessage(&message); }
    // Runs group 1 unless told otherwise, the same group Play uses by default; an effect started
    // in another group stands still until that group is named here.
    void Frame(float dt = 1.0f / 60, std::vector<int32_t> groups = {1})
    {
        system->Update(dt, groups, camera);
    }
    // The id must belong to a running instance with at least one emitter; at(0) throws when the
    // list is empty.
    Emitter& FirstEmitter(KYNOBJID id)
    {
        ParticleEffectNodeInstance* instance = system->FindInstance(id);
        EXPECT_NE(instance, nullptr);
        return *instance->emitters.at(0);
    }

    // The particle effect requests among the resource requests, by name.
    std::vector<std::string> EffectRequests() const
    {
        // Texture requests land in the same vector, so they are filtered out by kind before
        // requests are counted.
        std::vector<std::string> names;
        for (const ResMgrRequestResourceMsg& request : requests)
            if (request.resourceKind == ResMgrRequestResourceMsg::kKindParticleEffect)
                names.push_back(request.fileName);
        return names;
    }

    // Declared ahead of the four neighbours, which are constructed with a reference to it.
    RenderTrace trace;
    RenderRigNeighbour config{KYN_INTERFACE_CONFIG, trace};
    RenderRigNeighbour resources{KYN_INTERFACE_RESMGR, trace};
    RenderRigNeighbour physics{KYN_INTERFACE_PHYSICS, trace};
    RenderRigNeighbour objects{KYN_INTERFACE_GAMEOBJ, trace};
    std::vector<ResMgrRequestResourceMsg> requests;
    std::optional<float> height;
    std::vector<bool> heightAsks;
    std::vector<std::pair<KYNOBJID, KYNOBJID>> endings;
    NiCameraPtr camera;
    // Declared last and therefore destroyed first, ahead of the neighbours and the camera it works
    // with.
    std::unique_ptr<ParticleSystem> system;
};
} // namespace

TEST_F(ParticleSystemTest, StartupReadsItsThreeKeysOrDoesNotStart)
{
    config.values.SetInt32(u"R_PARTICLES_PRIO", 7);
    config.values.SetInt32(u"R_PARTICLES_NUMBUFF", 12);
    Start();
    EXPECT_EQ(system->GetMaxPriority(), 7);
    // The 12 asked for above comes out as eight buffers per slot.
    EXPECT_EQ(system->GetSubmitBuffer()->GetBuffersPerSlot(), 8u);
    EXPECT_EQ(system->GetSubmitBufferCount(), 5u);
    EXPECT_EQ(system->GetSubmitBufferPass(3), 2);
    EXPECT_EQ(system->GetSubmitBufferKind(4), 67);

    config.values.SetBool(u"R_PARTICLES_ON", false);
    // A second system, because the switch is read at startup and the one already running would not
    // notice it.
    ParticleSystem off;
    EXPECT_FALSE(off.Startup());
}

TEST_F(ParticleSystemTest, AStartWaitsForItsFilesRequestedOnceAndAnIdLivesInOneGroup)
{
    Start();
    // False means that nothing was started yet: the files are missing and the start is put on the
    // waiting list for that name.
    EXPECT_FALSE(Send(*Play("fx\\fire", 7, 1)));
    EXPECT_FALSE(Send(*Play("fx\\fire", 8, 3)));
    ASSERT_EQ(EffectRequests(), (std::vector<std::string>{"fx\\fire"}));
    // The fields are read before anything else is sent, as a further request could reallocate the
    // vector and leave this reference dangling.
    const ResMgrRequestResourceMsg& request = requests[0];
    EXPECT_EQ(request.sendCompletionMsg, 1);
    EXPECT_EQ(request.completionMsgID, 10021u);
    EXPECT_EQ(request.completionInterface, KYN_INTERFACE_RENDER);
    EXPECT_EQ(system->GetPendingCount("fx\\fire"), 2u);

    EXPECT_TRUE(Load("fx\\fire", "", 2));
    EXPECT_EQ(system->GetPendingCount("fx\\fire"), 0u);
    EXPECT_TRUE(system->IsCached("fx\\fire"));
    int32_t group = 0;
    ASSERT_NE(system->FindInstance(7, &group), nullptr);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(system->FindInstance(7)->emitters.size(), 2u);
    ASSERT_NE(system->FindInstance(8, &group), nullptr);
    EXPECT_EQ(group, 3);

    // The same id started in another group replaces the instance wherever it ran.
    EXPECT_TRUE(Send(*Play("fx\\fire", 7, 3)));
    EXPECT_EQ(system->GetInstanceCount(), 2u);
    system->FindInstance(7, &group);
    EXPECT_EQ(group, 3);
    // Two instances of two emitters each. Had the replaced instance kept its emitters, the pool
    // would count six.
    EXPECT_EQ(system->GetSubmitBuffer()->GetEmitterPool().GetInUseCount(), 4);
    EXPECT_EQ(EffectRequests().size(), 1u);
    // Files without a file map build nothing.
    RenderMsg10021 nothing;
    nothing.msgID = kRenderMsg10021ID;
    EXPECT_FALSE(Send(nothing));
}

TEST_F(ParticleSystemTest, RemovalCancelsAWaitingStartStopsGracefullyOrAtOnce)
{
    Start();
    Send(*Play("smoke", 9));
    RenderRemoveEffectMsg remove;
    remove.effectId = 9;
    // Cancelling a waiting start counts as a removal and answers true; the second attempt finds
    // neither a waiting start nor an instance.
    EXPECT_TRUE(Send(remove));
    EXPECT_EQ(system->GetPendingCount("smoke"), 0u);
    EXPECT_FALSE(Send(remove));
    // The files still arrive and are cached, but no start is left for them to carry out.
    Load("smoke", "");
    EXPECT_EQ(system->GetInstanceCount(), 0u);

    // A graceful stop lets the emitters finish; their particles go when they die.
    Send(*Play("smoke", 10));
    Frame();
    remove.effectId = 10;
    // A graceful stop answers false because the instance is still there afterwards. The immediate
    // removal further down answers true and takes the instance away without waiting for a frame.
    EXPECT_FALSE(Send(remove));
    EXPECT_TRUE(FirstEmitter(10).stopping);
    EXPECT_FALSE(FirstEmitter(10).finished);
    // An emitter whose particles live 100 s or more finishes at once.
    PsbFile longLived = ParticleTestRig::Description();
    // Sits exactly on the limit, so it also pins that 100 itself belongs to the long-lived side.
    longLived.description.lifeMin = 100;
    Load("embers", "", 1, longLived);
    Send(*Play("embers", 11));
    remove.effectId = 11;
    Send(remove);
    EXPECT_TRUE(FirstEmitter(11).finished);

    remove.effectId = 10;
    remove.immediate = true;
    EXPECT_TRUE(Send(remove));
    EXPECT_EQ(system->FindInstance(10), nullptr);
}

TEST_F(ParticleSystemTest, AnEffectWithoutEmittersEndsAtTheNextUpdateAndTellsItsTarget)
{
    Start();
    Load("empty", "", 0);
    auto play = Play("empty", 12);
    play->notifyOnEnd = true;
    play->notifyTarget = 4242;
    EXPECT_TRUE(Send(*play));
    EXPECT_EQ(system->GetInstanceCount(), 1u);
    // Starting an effect without emitters succeeds and reports nothing; the end is noticed and
    // told during Update.
    EXPECT_TRUE(endings.empty());
    Frame();
    EXPECT_EQ(system->GetInstanceCount(), 0u);
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0], (std::pair<KYNOBJID, KYNOBJID>{4242, 12}));
}

TEST_F(ParticleSystemTest, FrameTimesBecomeFixedStepsAtHalfSpeed)
{
    Start();
    Load("fx", "");
    Send(*Play("fx", 1));
    // A hidden emitter is bucketed with its steps but does not simulate, so the steps stay readable.
    system->HideEffect(1);
    Emitter& emitter = FirstEmitter(1);
    struct Case
    {
        float dt;
        float stepCount;
        float stepLength;
    };
    // The cases share one emitter and build on each other. Half of 0.01 is 0.005, short of a 1/120
    // step; the second frame brings the sum to 0.01, enough for one, which is handed out as two of
    // 1/240. The ten-second frame is held to 300 steps, 2.5 seconds, and 0.05 gives 0.025, or
    // three steps.
    const Case cases[] = {
        {0.01f, 0, FLT_MIN}, {0.01f, 2, 1.0f / 240}, {10.0f, 300, 1.0f / 120}, {0.05f, 3, 1.0f / 120}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dt);
        Frame(c.dt);
        EXPECT_EQ(emitter.stepCount, c.stepCount);
        EXPECT_EQ(emitter.stepLength, c.stepLength);
    }
    EXPECT_EQ(system->GetBucketCount(1), 1);
}

TEST_F(ParticleSystemTest, DistanceFadesCullingAndTheMinimumDistance)
{
    Start();
    Load("far", "");
    Load("near", "EMITTER near\r\nDMIN 10\r\n");
    struct Case
    {
        const char* effect;
        float x;
        // The near plane is at 0.5, so x = -40 lies 40.5 behind it, within the cull radius of 50,
        // and stays; x = -60 lies 60.5 behind and is dropped. At 260 the emitter is still bucketed
        // while it fades, at 280 it is left out with its opacity untouched.
        bool bucketed;
        bool fading;
        // A fade moves by the frame time itself, not by the halved time of the simulation: one
        // frame of 1/60 takes 1/60 off.
        float opacity;
    };
    // The camera at the origin looks down +x; the default fade distance is 250.
    const Case cases[] = {
        {"far", 100, true, false, 1},
        {"far", 260, true, true, 1 - 1.0f / 60},
        {"far", 280, false, false, 1},
        {"near", 5, true, true, 1 - 1.0f / 60},
        // Behind the camera and clear of the near plane by more than the cull radius of 50.
        {"far", -60, false, false, 1},
        {"far", -40, true, false, 1},
    };
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.effect) + " at " + std::to_string(c.x));
        auto play = Play(c.effect, ++id);
        play->position = NiPoint3(c.x, 0, 0);
        Send(*play);
        system->HideEffect(id);
        Frame();
        EXPECT_EQ(system->GetBucketCount(1), c.bucketed ? 1 : 0);
        EXPECT_EQ(FirstEmitter(id).fading, c.fading);
        EXPECT_FLOAT_EQ(FirstEmitter(id).opacity, c.opacity);
        RenderRemoveEffectMsg remove;
        remove.effectId = id;
        // Removed at once, so that the next case's bucket count sees its own emitter and no
        // leftover from this one.
        remove.immediate = true;
        Send(remove);
    }

    // Fading on to nothing, the emitter is skipped, and fades back in once near again.
    auto play = Play("far", 500);
    play->position = NiPoint3(260, 0, 0);
    Send(*play);
    // Sixty frames of 1/60 add up to the whole fade; one more absorbs rounding. The opacity then
    // has to be exactly zero, so it is clamped and does not go negative.
    for (int i = 0; i < 61; ++i)
        Frame();
    EXPECT_EQ(FirstEmitter(500).opacity, 0.0f);
    EXPECT_EQ(system->GetBucketCount(1), 0);
    RenderUpdateEffectPositionsMsg move;
    move.effectId = 500;
    move.position = NiPoint3(100, 0, 0);
    Send(move);
    Frame();
    // The faded-out emitter restarted transparent and fades in.
    EXPECT_TRUE(FirstEmitter(500).fading);
    EXPECT_FLOAT_EQ(FirstEmitter(500).opacity, 1.0f / 60);
}

TEST_F(ParticleSystemTest, BucketsTakeOneHundredTwentyEightAndSpillIntoLaterOnes)
{
    // Must be at least 7, or the emitter of "late" would not be created and the last bucket would
    // stay empty.
    config.values.SetInt32(u"R_PARTICLES_PRIO", 10);
    Start();
    Load("first", "EMITTER first\r\nPRIO 0\r\n");
    Load("late", "EMITTER late\r\nPRIO 7\r\n");
    // One more than a bucket holds. The first 128 fill bucket 0 in the order they were started,
    // and number 129 moves on to bucket 1.
    for (KYNOBJID id = 1; id <= 129; ++id)
        Send(*Play("first", id));
    Send(*Play("late", 1000));
    Frame();
    EXPECT_EQ(system->GetBucketCount(0), 128);
    EXPECT_EQ(system->GetBucketCount(1), 1);
    EXPECT_EQ(system->GetBucketEmitter(1, 0), &FirstEmitter(129));
    // Priorities above 4 share the last bucket.
    EXPECT_EQ(system->GetBucketCount(4), 1);
    EXPECT_EQ(system->GetBucketEmitter(4, 0), &FirstEmitter(1000));
    // Spilling over is not yet over budget, since the emitter still found a place in a later
    // bucket.
    EXPECT_FALSE(system->GetOverBudget());

    // Above R_PARTICLES_PRIO an emitter is not created at all.
    system.reset();
    config.values.SetInt32(u"R_PARTICLES_PRIO", 5);
    Start();
    Load("late", "EMITTER late\r\nPRIO 7\r\n");
    Send(*Play("late", 1));
    // The start itself goes through and the instance exists; it merely has no emitters.
    EXPECT_TRUE(system->FindInstance(1)->emitters.empty());
}

TEST_F(ParticleSystemTest, TheOverBudgetFlagTellsOfTheWholeFrame)
{
    config.values.SetInt32(u"R_PARTICLES_PRIO", 10);
    Start();
    Load("last", "EMITTER last\r\nPRIO 4\r\n");
    Load("first", "EMITTER first\r\nPRIO 0\r\n");
    // Priority 4 is the last bucket, so emitter 129 has no later one to spill into and is left out
    // of the frame.
    for (KYNOBJID id = 1; id <= 129; ++id)
        Send(*Play("last", id));
    // Placed after the overflow: an emitter that still finds room must not clear the flag.
    Send(*Play("first", 500));
    Frame();
    EXPECT_EQ(system->GetBucketCount(4), 128);
    EXPECT_EQ(system->GetBucketCount(0), 1);
    EXPECT_TRUE(system->GetOverBudget());
    ParticleStats stats;
    system->GetStats(stats);
    EXPECT_TRUE(stats.overBudget);
}

TEST_F(ParticleSystemTest, OwnersKeepAutoRemovedEffectsAliveAndGiveThemTheirOpacity)
{
    Start();
    Load("aura", "");
    NiNodePtr root = new NiNode;
    NiNodePtr hand = new NiNode;
    root->AttachChild(hand);
    // Kept as a plain pointer so the fade can be changed between frames. The root holds the record
    // until it is replaced below, and after that the pointer is not used again.
    auto* record = new ShaderObjectData;
    root->SetRenderRecord(record);
    root->SetTranslate(3, 0, 0);
    // Run after attaching and moving, so that the hand's world position takes over the root's x of
    // 3. The anchor checked below comes from that world transform.
    root->Update(0);
    {
        // The block ends both messages before references are counted, so nothing they hold can
        // keep the nodes alive later on.
        auto play = Play("aura", 20);
        play->attachNode = hand;
        play->notifyOnEnd = true;
        play->notifyTarget = 77;
        Send(*play);
        auto own = Play("aura", 21);
        own->attachNode = root;
        Send(*own);
    }
    ParticleEffectNodeInstance* onHand = system->FindInstance(20);
    ASSERT_NE(onHand, nullptr);
    EXPECT_EQ(onHand->ownerRoot, root);
    EXPECT_TRUE(onHand->autoRemove);
    // One for the hand's instance, two for the root's own.
    EXPECT_EQ(system->GetOwnerRootRefs(root), 3);
    EXPECT_FLOAT_EQ(FirstEmitter(20).anchorPosition.x, 3);

    record->m_fFade = 0.5f;
    Frame();
    EXPECT_FLOAT_EQ(FirstEmitter(20).opacity, 0.5f);
    record->m_fFade = 0;
    // Hidden emitters are still bucketed, as the step test shows, so the empty bucket comes from
    // the owner's zero fade and not from the hiding.
    system->HideEffect(20);
    Frame();
    EXPECT_EQ(system->GetBucketCount(1), 0);
    record->m_fFade = 1;

    // Without the fade record the attach node's material alpha is the owner opacity.
    NiMaterialProperty* material = new NiMaterialProperty;
    material->SetAlpha(0.25f);
    // Put on the hand and not on the root, because it is the node the effect is attached to whose
    // material counts.
    hand->AttachProperty(material);
    root->SetRenderRecord(nullptr);
    // The owner walk stopped at the top: without a record the root is still the owner.
    Frame();
    EXPECT_FLOAT_EQ(FirstEmitter(20).opacity, 0.25f);

    // Once only the instances hold the root: killed at the next update, ended at the one after.
    hand = nullptr;
    // The hand is released before the root, but the root still holds it as a child, so both live
    // on through the instances' references.
    root = nullptr;
    Frame();
    EXPECT_TRUE(FirstEmitter(20).finished);
    EXPECT_TRUE(endings.empty());
    Frame();
    EXPECT_EQ(system->GetInstanceCount(), 0u);
    // Effect 21 ends in the same update but never asked to be told, so there is a single entry.
    EXPECT_EQ(endings, (std::vector<std::pair<KYNOBJID, KYNOBJID>>{{77, 20}}));
}

TEST_F(ParticleSystemTest, AFlushKeepsRunningEffectsAndTheNextStartLoadsAnew)
{
    Start();
    Send(*Play("spark", 1));
    Load("spark", "");
    RenderMsg10022 flush;
    flush.all = false;
    Send(flush);
    // Without the all flag a definition that an instance is using stays cached under its name.
    EXPECT_TRUE(system->IsCached("spark"));
    flush.all = true;
    Send(flush);
    EXPECT_FALSE(system->IsCached("spark"));
    // The definition can no longer be found by name, yet it is still counted, because instance 1
    // goes on running from it.
    EXPECT_EQ(system->GetCacheSize(), 1u);
    // Twice within a second keeps both definitions.
    Send(*Play("spark", 2));
    Load("spark", "");
    Send(flush);
    Send(flush);
    EXPECT_EQ(system->GetCacheSize(), 2u);
    Frame();
    EXPECT_NE(system->FindInstance(1), nullptr);
    // One emitter from the flushed definition and one from the newly loaded definition run side by
    // side.
    EXPECT_EQ(system->GetBucketCount(1), 2);
    // One request for the first start and one for the start after the flush.
    EXPECT_EQ(EffectRequests().size(), 2u);
}

TEST_F(ParticleSystemTest, GroupsNotRunKeepTheirState)
{
    Start();
    Load("fx", "");
    Send(*Play("fx", 1, 3));
    Frame(0.05f, {3});
    Emitter& emitter = FirstEmitter(1);
    // A copy and not a reference, since the emitter's own count is what must not move. The check
    // that it is above zero keeps the comparison below from passing on an emitter that never ran.
    const int32_t live = emitter.liveCount;
    EXPECT_GT(live, 0);
    for (int i = 0; i < 5; ++i)
        Frame(1.0f / 60, {1});
    EXPECT_EQ(emitter.liveCount, live);
    // Buckets are filled anew in each update, so an emitter whose group is not run is missing from
    // them even though it still has particles.
    EXPECT_EQ(system->GetBucketCount(1), 0);
}

TEST_F(ParticleSystemTest, TransformsRotationsAndTheTerrain)
{
    Start();
    Load("ground", "EMITTER ground\r\nMT 1\r\n");
    Load("still", "EMITTER still\r\nROT 0\r\n");
    auto play = Play("ground", 1);
    play->position = NiPoint3(4, 9, 5);
    // A quarter turn about y, which the level keeps.
    NiMatrix3 turn;
    turn.MakeYRotation(1.5707964f);
    play->rotation = turn;
    // Set before the start, because the height is asked for while the start is handled. The answer
    // replaces y, 9 becoming 2.5, and leaves x and z as sent.
    height = 2.5f;
    Send(*play);
    ASSERT_EQ(heightAsks, std::vector<bool>{true});
    Emitter& ground = FirstEmitter(1);
    EXPECT_FLOAT_EQ(ground.anchorPosition.x, 4);
    EXPECT_FLOAT_EQ(ground.anchorPosition.y, 2.5f);
    EXPECT_FLOAT_EQ(ground.anchorPosition.z, 5);
    EXPECT_NEAR(ground.anchorRotation.row[1].y, 1, 1e-6f);
    EXPECT_NEAR(ground.anchorRotation.row[0].x, turn.GetEntry(0, 0), 1e-6f);
    // The anchor keeps the rotation transposed: its row 0, column z equals the matrix entry at row
    // 2, column 0. Comparing the same indices would get the opposite sign for a quarter turn.
    EXPECT_NEAR(ground.anchorRotation.row[0].z, turn.GetEntry(2, 0), 1e-6f);
    // Nobody answering leaves the height as sent.
    height.reset();
    // The same message is sent again under a new id, so that the missing height answer is the only
    // other thing that differs.
    play->effectId = 2;
    Send(*play);
    EXPECT_FLOAT_EQ(FirstEmitter(2).anchorPosition.y, 9);

    // Rotations reach only rotating emitters: w, x, y, z of a half turn about y.
    auto still = Play("still", 3);
    Send(*still);
    RenderUpdateEffectRotationsMsg rotate;
    // A half turn has the cosine of 90 degrees in w, which is 0, and the sine, 1, on the y axis.
    // It takes x to -x, hence the -1 expected for the rotating emitter.
    rotate.w = 0;
    rotate.y = 1;
    for (KYNOBJID id : {KYNOBJID(1), KYNOBJID(3)})
    {
        rotate.effectId = id;
        // Both answer true: the result tells that the instance was found, not that an emitter
        // turned.
        EXPECT_TRUE(Send(rotate));
    }
    EXPECT_NEAR(FirstEmitter(1).anchorRotation.row[0].x, -1, 1e-6f);
    EXPECT_NEAR(FirstEmitter(3).anchorRotation.row[0].x, 1, 1e-6f);
    RenderUpdateEffectPositionsMsg move;
    move.effectId = 3;
    move.position = NiPoint3(1, 2, 3);
    EXPECT_TRUE(Send(move));
    EXPECT_FLOAT_EQ(FirstEmitter(3).anchorPosition.z, 3);
    move.effectId = 99;
    EXPECT_FALSE(Send(move));
    EXPECT_FALSE(system->HideEffect(99));
}

// A loaded effect asks at once only for the textures of the emitters its text names; an emitter without a
// section asks when one is created.
TEST_F(ParticleSystemTest, TexturesAreAskedForAtLoadOnlyForEmittersWithASection)
{
    auto textured = [](const char* name)
    {
        PsbFile file = ParticleTestRig::Description();
        file.layers.resize(1);
        file.layers[0].type = 1;
        // snprintf cuts a name that is too long and still terminates it within the layer's fixed
        // array.
        std::snprintf(file.layers[0].texture, sizeof(file.layers[0].texture), "%s", name);
        return file;
    };
    auto textureRequests = [this]
    {
        std::vector<std::string> names;
        for (const ResMgrRequestResourceMsg& request : requests)
            if (request.resourceKind != ResMgrRequestResourceMsg::kKindParticleEffect)
                names.push_back(request.fileName);
        return names;
    };
    Start();
    // The section matches the first emitter, "pair". The second is called "pair1" and has none, so
    // its texture is not asked for until the start below creates it.
    Load("pair", "EMITTER pair\r\n", {textured("named.dds"), textured("plain.dds")});
    EXPECT_EQ(textureRequests(), (std::vector<std::string>{"forkp\\textures\\dds\\named.dds"}));
    Send(*Play("pair", 1));
    EXPECT_EQ(textureRequests(), (std::vector<std::string>{"forkp\\textures\\dds\\named.dds",
                                                           "forkp\\textures\\dds\\plain.dds"}));
}

TEST_F(ParticleSystemTest, StatisticsCountTheFrameAndResetTheirCounters)
{
    PsbFile textured = ParticleTestRig::Description();
    textured.layers.resize(1);
    textured.layers[0].type = 1;
    std::snprintf(textured.layers[0].texture, sizeof(textured.layers[0].texture), "%s", "puff.dds");
    Start();
    Load("puff", "", 2, textured);
    Send(*Play("puff", 1));
    Send(*Play("puff", 2));
    // The texture arrives and the next frame draws.
    ResMgrRequestResourceMsg& texture = requests.back();
    EXPECT_EQ(texture.fileName, "forkp\\textures\\dds\\puff.dds");
    texture.texture = NiSourceTexture::Create(new NiPixelData(1, 1));
    // Runs the callback the request carried, as the resource manager would, which hands the
    // texture to the waiting sheet before the next frame opens it.
    texture.completion(&texture);
    Frame(0.05f);
    ParticleStats stats;
    system->GetStats(stats);
    EXPECT_EQ(stats.cachedEffects, 1);
    EXPECT_EQ(stats.instances, 2);
    EXPECT_EQ(stats.textureSheets, 1);
    EXPECT_EQ(stats.emittersTotal, 4);
    EXPECT_EQ(stats.emittersActive, 4);
    EXPECT_GT(stats.particlesTotal, 0);
    EXPECT_EQ(stats.particlesActive, stats.particlesTotal);
    EXPECT_EQ(stats.particlesDrawn, stats.particlesTotal);
    EXPECT_FALSE(stats.submitOverflow);
    EXPECT_EQ(stats.details, (std::vector<std::string>{"puff", "puff1", "puff", "puff1"}));
    NiVisibleArray array;
    // The four emitters share sheet and blend, so their quads go into the same chain and fit into
    // one buffer.
    EXPECT_EQ(system->AddSubmitBufferToVisibleArray(0, array), 1u);
    // Reading the statistics resets the frame's counters. The buffer was collected after the first
    // reading, so it shows up in this second one and is gone in the third.
    system->GetStats(stats);
    EXPECT_EQ(stats.emittersActive, 0);
    EXPECT_EQ(stats.particlesDrawn, 0);
    EXPECT_EQ(stats.buffersDrawn, 1);
    system->GetStats(stats);
    EXPECT_EQ(stats.buffersDrawn, 0);

    // Clearing keeps waiting starts and asks for the texture again on next use.
    Send(*Play("other", 3));
    system->ClearAll();
    EXPECT_EQ(system->GetInstanceCount(), 0u);
    EXPECT_EQ(system->GetCacheSize(), 0u);
    EXPECT_EQ(system->GetPendingCount("other"), 1u);
    // Both pools must be back to zero: clearing returns the emitters of the running instances and
    // their live particles too.
    EXPECT_EQ(system->GetSubmitBuffer()->GetEmitterPool().GetInUseCount(), 0);
    EXPECT_EQ(system->GetSubmitBuffer()->GetParticlePool().GetInUseCount(), 0);
}
