/*
 * Drives a skinned render component through game messages and fixed frames, and checks which
 * animation its primary and secondary slots end up playing. PlayAnimation fills the secondary slot
 * and BlendPrimaryAnimation bids for the primary one; RunFrame then settles the bids and moves the
 * sequences on. Requests for sequence files are caught in `requests`, where a test acts as the
 * resource manager by calling their completion itself. Some effects show as soon as a message is
 * sent and others only after a frame, so the place of each Frames call between a message and its
 * check matters.
 */
#include "SkinnedWorld.h"

#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include "gamemessages/AnimationComplete.h"
#include "gamemessages/AnimationFinishedPreloading.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GetAnimationNames.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/HideEquipedWeapon.h"
#include "gamemessages/KFLoaded.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/ResetPrimaryAnimation.h"
#include "gamemessages/ResetSecondaryAnimation.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>

namespace
{
constexpr KYNOBJID kWalker = 1;
// Twenty frames make one second; the frame counts in the tests are chosen against the lengths of
// the animations.
constexpr float kFrame = 0.05f;

class SkinnedAnimationTest : public SkinnedWorld
{
protected:
    SkinnedAnimationTest()
    {
        // Each request is copied as it passes, together with its completion, so a test can finish
        // the load later or look at it after the sender is done.
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                requests.push_back(static_cast<ResMgrRequestResourceMsg&>(message));
            }
        };
    }

    // Builds the walker and leaves its model in `actor`, which is therefore usable only after this
    // call. `heard` lists the messages that are to reach onOwnerMessage.
    KYNSkinnedRenderComponent& Walker(std::initializer_list<const GameMessageBase*> heard = {})
    {
        return Animated(kWalker, actor, heard);
    }
    // The default priority of 0.4 makes two plain calls equal, so the later one replaces the
    // earlier. `trigger` asks for an AnimationComplete message when the animation ends or is cut
    // short.
    void Play(const std::u16string& type, float priority = 0.4f, bool trigger = false, KYNOBJID id = kWalker)
    {
        GameMsgWrapper<PlayAnimation> play(id);
        play.msg.animationID = type;
        play.msg.fPriority = priority;
        play.msg.bTriggerOnCompleteMsg = trigger;
        Send(play);
    }
    void Blend(const std::u16string& type, float priority, float scale = 0.0f)
    {
        GameMsgWrapper<BlendPrimaryAnimation> blend(kWalker);
        blend.msg.animationID = type;
        blend.msg.fPriority = priority;
        blend.msg.fScale = scale;
        Send(blend);
    }
    // Frames of kFrame seconds, each with the primary request a moving character sends.
    void Frames(int count, const std::u16string& primary = u"", float priority = 0.0f)
    {
        // The request is sent again before every frame because the primary's priority drops to 0
        // once a frame has run. With an empty name the frame runs without any request.
        for (int i = 0; i < count; ++i)
        {
            if (!primary.empty())
            {
                Blend(primary, priority);
            }
            RunFrame(kFrame);
        }
    }
    void ResetSecondary()
    {
        GameMsgWrapper<ResetSecondaryAnimation> reset(kWalker);
        Send(reset);
    }

    std::vector<std::pair<std::u16string, bool>> completions;
    TestActorManagerPtr actor;
    // Tests clear this just before the step they check, so that index 0 is that step's request. A
    // further request may move the elements, so a reference into the vector holds only until the
    // next one arrives.
    std::vector<ResMgrRequestResourceMsg> requests;
};

TEST_F(SkinnedAnimationTest, PlayAnimationTakesTheSecondarySlotByPriority)
{
    struct Case
    {
        const char* what;
        std::u16string first;
        float firstPriority;
        std::u16string second;
        float secondPriority;
        std::u16string playing;
    };
    const Case cases[] = {
        {"a lower priority is ignored", u"wave", 0.4f, u"cheer", 0.3f, u"wave"},
        {"an equal priority replaces", u"wave", 0.4f, u"cheer", 0.4f, u"cheer"},
        {"a higher priority replaces", u"wave", 0.4f, u"cheer", 0.9f, u"cheer"},
        {"the default priority under a busier one", u"cheer", 0.5f, u"wave", 0.4f, u"cheer"},
    };
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        // Each case has its own object and model, so a sequence left running by one case cannot
        // affect the next.
        TestActorManagerPtr model;
        KYNSkinnedRenderComponent& skinned = Animated(id, model);
        Play(c.first, c.firstPriority, false, id);
        Frames(2);
        Play(c.second, c.secondPriority, false, id);
        Frames(2);
        EXPECT_EQ(skinned.GetSecondarySlot().sequenceName, c.playing) << c.what;
        EXPECT_EQ(skinned.GetSecondarySlot().currentSequence, model->IdOf(WStringToString(c.playing)))
            << c.what;
        // Only the playing one is an extra sequence of the actor.
        EXPECT_EQ(model->GetSequence(model->IdOf(WStringToString(c.playing)))->GetState(),
                  NiControllerSequence::ANIMATING)
            << c.what;
        ++id;
    }

    // The same restartable type starts over; another type of the same row would not.
    KYNSkinnedRenderComponent& skinned = Walker();
    Play(u"wave");
    // Six frames are 0.3 s, enough to carry the sequence past 0.2 and make the restart below
    // visible.
    Frames(6);
    NiControllerSequence* wave = actor->GetSequence(actor->IdOf("wave"));
    ASSERT_GT(wave->GetLastScaledTime(), 0.2f);
    Play(u"wave");
    // The restart shows before any frame has run, so it happens while the message is handled.
    EXPECT_EQ(wave->GetLastScaledTime(), 0.0f);
    Frames(1);
    // A frame lasts 0.05 s, yet the time stays under 0.01: the first frame after a restart starts
    // the sequence without advancing it.
    EXPECT_LT(wave->GetLastScaledTime(), 0.01f);
    EXPECT_EQ(skinned.GetSecondarySlot().currentSequence, actor->IdOf("wave"));
}

TEST_F(SkinnedAnimationTest, ABusyPrimaryLeavesTheUpperBodyOrStopsTheSecondary)
{
    KYNSkinnedRenderComponent& skinned = Walker();
    Play(u"wave");
    Frames(6);
    NiControllerSequence* full = actor->GetSequence(actor->IdOf("wave"));
    // Read before the switch, because the full-body sequence is stopped by it. The variant must
    // take over this same offset, or the wave would jump when the character starts to walk.
    const float offset = full->GetOffset();
    // Walking at 0.7: the upper-body variant plays on in the full one's phase.
    Frames(1, u"walk", 0.7f);
    EXPECT_EQ(skinned.GetPrimarySlot().sequenceName, u"walk");
    // `exclusive` is 1 while the slot plays the upper-body variant; sequenceName still holds the
    // requested type, so the sequence id is what tells the two apart.
    EXPECT_EQ(skinned.GetSecondarySlot().exclusive, 1);
    ASSERT_EQ(skinned.GetSecondarySlot().currentSequence, actor->IdOf("wave-upperbody"));
    EXPECT_EQ(actor->GetSequence(actor->IdOf("wave-upperbody"))->GetOffset(), offset);
    EXPECT_EQ(full->GetState(), NiControllerSequence::INACTIVE);

    // A row without the variant stops, with the level-2 line.
    LogCapture::Get().Clear();
    // At 0.9 cheer outranks the walk's 0.7 and is stopped all the same: a secondary's own priority
    // does not spare it from needing a variant.
    Play(u"cheer", 0.9f);
    Frames(1, u"walk", 0.7f);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Object 40 could not find upper animation for cheer", 2));
    EXPECT_TRUE(skinned.GetSecondarySlot().sequenceName.empty());

    // From 1.08 on the secondary stops altogether.
    Play(u"wave", 0.9f);
    Frames(1, u"walk", 0.7f);
    // Shows that 0.7 leaves the wave in its slot, so that the empty slot after the next frame can
    // only come from the 1.08 request.
    ASSERT_EQ(skinned.GetSecondarySlot().sequenceName, u"wave");
    Frames(1, u"walk", 1.08f);
    EXPECT_TRUE(skinned.GetSecondarySlot().sequenceName.empty());
}

TEST_F(SkinnedAnimationTest, RowsLoopAsTheirLoopCountsSay)
{
    KYNSkinnedRenderComponent& skinned = Walker();
    // Min loops 0: one pass, then the slot is empty.
    Play(u"wave");
    // Ten frames are 0.5 s, still within the single pass; the next 16 bring it to 1.3 s, past its
    // end.
    Frames(10);
    EXPECT_EQ(skinned.GetSecondarySlot().sequenceName, u"wave");
    Frames(16);
    EXPECT_TRUE(skinned.GetSecondarySlot().sequenceName.empty());
    // The slot is already empty here, but the sequence itself is given one more frame to become
    // inactive.
    Frames(1);
    EXPECT_EQ(actor->GetSequence(actor->IdOf("wave"))->GetState(), NiControllerSequence::INACTIVE);

    // Min loops -1 plays for ever.
    Play(u"spin");
    // 70 frames are 3.5 s, long enough for the counter to record at least two finished passes.
    Frames(70);
    EXPECT_EQ(skinned.GetSecondarySlot().sequenceName, u"spin");
    EXPECT_GE(skinned.GetSecondarySlot().counter, 2);
    // The animation would never leave the slot by itself, so it is removed before the next part.
    ResetSecondary();

    // Min 2, max 3: a new row after two passes (the same allowed), another one for sure after three.
    Play(u"dance");
    Frames(1);
    // One type can have several rows. sequenceName stays "dance" throughout, and only the row's
    // animationName shows which of them was picked.
    const std::u16string first = skinned.GetSecondarySlot().sequenceEntry.animationName;
    // 31 frames, 1.55 s, come before the second pass is over, so the row may not have changed yet.
    // The 35 after them make 3.3 s, past the third pass, where a different row is certain.
    // Checking between those points would depend on the random pick.
    Frames(30);
    EXPECT_EQ(skinned.GetSecondarySlot().sequenceEntry.animationName, first);
    Frames(35);
    EXPECT_EQ(skinned.GetSecondarySlot().sequenceName, u"dance");
    EXPECT_NE(skinned.GetSecondarySlot().sequenceEntry.animationName, first);
}

TEST_F(SkinnedAnimationTest, OneAnimationCompleteTellsWhetherTheWatchedAnimationPlayedToItsEnd)
{
    onOwnerMessage = [this](GameMessageBase& message)
    {
        const auto& complete = static_cast<AnimationComplete&>(message);
        completions.emplace_back(complete.animationID, complete.bPlayed);
        return true;
    };
    static const AnimationComplete complete;
    KYNSkinnedRenderComponent& skinned = Walker({&complete});
    struct Case
    {
        const char* what;
        std::function<void()> interrupt;
        bool played;
    };
    // Each interruption runs while the wave is still playing, 0.2 s after its latest frames began.
    // The report names the watched wave even when cheer has taken its place, and bPlayed is false
    // for both ways of cutting it short.
    const Case cases[] = {
        {"played to its end", [] {}, true},
        {"replaced by an equal priority", [this] { Play(u"cheer", 0.4f); }, false},
        {"stopped by ResetSecondaryAnimation", [this] { ResetSecondary(); }, false},
    };
    for (const Case& c : cases)
    {
        completions.clear();
        Play(u"wave", 0.4f, true);
        // Puts the second request in the middle of the pass, so it restarts a running sequence.
        // That restart must not count as an interruption: just one completion is expected at the
        // end.
        Frames(4);
        // A second request of the watched sequence adds no second watch.
        Play(u"wave", 0.4f, true);
        EXPECT_EQ(skinned.GetCompletionWatchCount(), 1u) << c.what;
        c.interrupt();
        // 30 frames are 1.5 s, which lets the uninterrupted wave reach its end as well.
        Frames(30);
        ASSERT_EQ(completions.size(), 1u) << c.what;
        EXPECT_EQ(completions[0], std::make_pair(std::u16string(u"wave"), c.played)) << c.what;
        EXPECT_EQ(skinned.GetCompletionWatchCount(), 0u) << c.what;
        // Cheer may still hold the slot after the second case; emptying it gives every case the
        // same start.
        ResetSecondary();
        Frames(1);
    }
}

TEST_F(SkinnedAnimationTest, ThePrimaryTakesTheBestRequestOfTheFrame)
{
    KYNSkinnedRenderComponent& skinned = Walker();
    // With no request in the frame, the primary falls back to idle.
    Frames(1);
    EXPECT_EQ(skinned.GetPrimarySlot().sequenceName, u"idle");
    EXPECT_EQ(actor->GetCurrentAnimation(), static_cast<NiActorManager::SequenceID>(actor->IdOf("idle")));

    // Of two requests of equal priority the later wins.
    Blend(u"walk", 1.0f);
    Blend(u"spin", 1.0f);
    // Asked before the frame runs, so the answer comes from the winning request and not from what
    // the actor is playing yet.
    GameMsgWrapper<GetCurrentAnimation> current(kWalker);
    Send(current);
    EXPECT_EQ(current.msg.primaryAnimationID, u"spin");
    Frames(1);
    EXPECT_EQ(skinned.GetPrimarySlot().sequenceName, u"spin");
    EXPECT_EQ(actor->GetTargetAnimation(), static_cast<NiActorManager::SequenceID>(actor->IdOf("spin")));
    // The priority falls back to 0 after each frame.
    EXPECT_EQ(skinned.GetPrimarySlot().blendValue, 0.0f);

    // A row whose sequence the model lacks brings the previous animation back.
    LogCapture::Get().Clear();
    Blend(u"fly", 0.5f);
    Frames(1);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Object 40 missing primary group fly", 3));
    EXPECT_EQ(skinned.GetPrimarySlot().sequenceName, u"spin");

    // The same sequence in both slots: the secondary gives way.
    LogCapture::Get().Clear();
    // The secondary gives way although its 0.4 is above the primary's 0.3; for the same sequence
    // in both slots priority does not decide.
    Play(u"spin", 0.4f);
    Frames(1, u"spin", 0.3f);
    EXPECT_TRUE(LogCapture::Get().Contains(u"trying to play the same animation twice (", 3));
    EXPECT_TRUE(skinned.GetSecondarySlot().sequenceName.empty());

    // No frame follows: the reset empties the slot and its sequence id at once.
    GameMsgWrapper<ResetPrimaryAnimation> reset(kWalker);
    Send(reset);
    EXPECT_TRUE(skinned.GetPrimarySlot().sequenceName.empty());
    EXPECT_EQ(skinned.GetPrimarySlot().currentSequence, KYNSkinnedRenderComponent::kNoSequence);
}

TEST_F(SkinnedAnimationTest, ASecondaryPassLastsItsRowsLength)
{
    KYNSkinnedRenderComponent& skinned = Walker();
    // "slow-walk" plays the one-second walk over two seconds.
    Play(u"slow-walk");
    Frames(2);
    // The speed offset is the sequence length over the row length, less one: 1 s / 2 s - 1 = -0.5.
    // Added to the normal speed of 1 it gives the frequency of 0.5 checked next.
    EXPECT_FLOAT_EQ(skinned.GetSecondarySlot().SpeedOffset(), -0.5f);
    EXPECT_FLOAT_EQ(actor->GetSequence(actor->IdOf("walk"))->GetFrequency(), 0.5f);

    GameMsgWrapper<GetAnimationTime> time(kWalker);
    time.msg.animationID = u"slow-walk";
    Send(time);
    EXPECT_EQ(time.msg.time, 2.0f);
    time.msg.animationID = u"missing";
    // A value no lookup would yield here: finding it unchanged shows that an unknown type leaves
    // the field as the sender set it.
    time.msg.time = 7.0f;
    Send(time);
    EXPECT_EQ(time.msg.time, 7.0f);

    GameMsgWrapper<GetAnimationNames> names(kWalker);
    Send(names);
    EXPECT_EQ(names.msg.animationNames.size(), 9u);
}

TEST_F(SkinnedAnimationTest, PreloadsAreAnsweredOnceTheirSequenceFileHasArrived)
{
    static const AnimationFinishedPreloading finished;
    std::vector<std::pair<std::u16string, int32_t>> answers;
    Enter(99, "responder", {&finished});
    // Each answer is kept with the token from its userData, which shows that the requester's data
    // comes back with it.
    components[99]->onHandle = [&answers](TestComponent&, GameMessageBase& message)
    {
        const auto& done = static_cast<AnimationFinishedPreloading&>(message);
        answers.emplace_back(done.animationID, done.userData.GetInt32(u"token"));
        EXPECT_EQ(done.animObjID, kWalker);
        return true;
    };
    KYNSkinnedRenderComponent& skinned = Walker();
    // The returned pointer keeps the sequence so that the test can hand it back later as the
    // loaded file.
    NiControllerSequencePtr cheer = actor->Unload("cheer");
    NiControllerSequencePtr bow = actor->Unload("bow");
    const auto preload = [this](const std::u16string& type, KYNOBJID respond)
    {
        GameMsgWrapper<PreloadAnimation> request(kWalker);
        request.msg.animationID = type;
        request.msg.respondObjID = respond;
        request.msg.userData.SetInt32(u"token", 5);
        Send(request);
        // The message is marked as handled in each of the three situations, so `handled` does not
        // tell whether the sequence is there; only the answer does.
        EXPECT_TRUE(request.msg.handled);
    };

    // Loaded already: at once.
    preload(u"wave", 99);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(std::u16string(u"wave"), 5));
    // No one to answer: nothing is sent, the file is asked for all the same.
    preload(u"bow", 0);
    EXPECT_EQ(answers.size(), 1u);
    // Not loaded: its file is asked for, the answer waits for it.
    requests.clear();
    preload(u"cheer", 99);
    EXPECT_EQ(answers.size(), 1u);
    ASSERT_EQ(requests.size(), 1u);
    ResMgrRequestResourceMsg& load = requests[0];
    EXPECT_EQ(load.fileName, "mesh/walker_cheer.kf");
    EXPECT_EQ(load.resourceKind, 10);
    EXPECT_FLOAT_EQ(load.priority, 2.0f);
    // The sequence id travels with the request, so the completion can tell which sequence has
    // arrived.
    EXPECT_EQ(load.callerValue, actor->IdOf("cheer"));
    EXPECT_EQ(skinned.GetPendingPreloadCount(), 1u);
    // Plays the resource manager's part: put the sequence into the message, then call its
    // completion. The waiting preload is answered within that call, with no frame in between.
    load.animation = cheer.data();
    load.completion(&load);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::make_pair(std::u16string(u"cheer"), 5));
    EXPECT_EQ(skinned.GetPendingPreloadCount(), 0u);
    EXPECT_NE(actor->GetSequence(actor->IdOf("cheer")), nullptr);
}

// A model whose header names a sequence it does not hold, as the resource manager hands it over: the
// animation of that sequence asks for its file, and once the file has arrived it plays.
TEST_F(SkinnedAnimationTest, ASequenceTheModelDeclaresLoadsWhenItsAnimationIsAskedForAndPlays)
{
    NiModelLoader::Scene scene;
    ASSERT_TRUE(NiModelLoader::Load("fixtures/walker.glb", scene));
    // The requested file name is built from this path: "mesh/walker.kfm" and the cheer sequence
    // give "mesh/walker_cheer.kf".
    scene.m_kPath = "mesh/walker.kfm";
    const auto held = std::find_if(scene.m_kSequences.begin(), scene.m_kSequences.end(),
                                   [](const NiControllerSequencePtr& s) { return s->GetName() == "cheer"; });
    ASSERT_NE(held, scene.m_kSequences.end());
    // Copied before the erase, which invalidates the iterator and drops the scene's own reference
    // to the sequence.
    const NiControllerSequencePtr cheer = *held;
    scene.m_kSequences.erase(held);
    // With the sequence gone, this header is what still declares it. Its id of 40 comes back as
    // the request's callerValue and as the key for GetSequence.
    scene.m_kSequenceHeader = "    {\n    CHEER = 40,\n    }\n";
    const NiActorManagerPtr loaded = NiActorManager::Create(scene);
    ASSERT_NE(loaded, nullptr);
    const KYNActorManagerPtr model = KYNActorManager::CreateOver(*loaded);
    ASSERT_NE(model, nullptr);

    KYNSkinnedRenderComponent& skinned = Skinned(kWalker);
    GiveModel(kWalker, model.data());
    // Cleared after the model is given, so that only loads caused by Play are counted.
    requests.clear();
    Play(u"cheer");
    ASSERT_EQ(requests.size(), 1u);
    ResMgrRequestResourceMsg& load = requests[0];
    EXPECT_EQ(load.fileName, "mesh/walker_cheer.kf");
    EXPECT_EQ(load.resourceKind, 10);
    EXPECT_EQ(load.callerValue, 40);
    Frames(2);
    EXPECT_EQ(model->GetSequence(40), nullptr);
    EXPECT_EQ(skinned.GetSecondarySlot().currentSequence, KYNActorManager::kNoSequence)
        << "waits for the file";

    load.animation = cheer.data();
    load.completion(&load);
    ASSERT_EQ(model->GetSequence(40), cheer.data());
    // The completion only adds the sequence to the model; the slot takes it up in the frames that
    // follow.
    Frames(2);
    EXPECT_EQ(skinned.GetSecondarySlot().currentSequence, 40);
    EXPECT_EQ(cheer->GetState(), NiControllerSequence::ANIMATING);
}

TEST_F(SkinnedAnimationTest, ALoadThatBringsNoSequenceIsAFailureNotAWaitForEver)
{
    static const AnimationFinishedPreloading finished;
    int answers = 0;
    Enter(99, "responder", {&finished});
    components[99]->onHandle = [&answers](TestComponent&, GameMessageBase&)
    {
        ++answers;
        return true;
    };
    KYNSkinnedRenderComponent& skinned = Walker();
    actor->Unload("cheer");
    requests.clear();
    Play(u"cheer");
    GameMsgWrapper<PreloadAnimation> preload(kWalker);
    preload.msg.animationID = u"cheer";
    preload.msg.respondObjID = 99;
    Send(preload);
    // Play and the preload each ask for the file; a load that is already under way is not shared.
    ASSERT_EQ(requests.size(), 2u);
    // flag1 is set while the slot waits for its file, which keeps the animation in the slot
    // although nothing can play yet.
    EXPECT_TRUE(skinned.GetSecondarySlot().flag1);
    Frames(3);
    EXPECT_EQ(skinned.GetSecondarySlot().sequenceName, u"cheer") << "waits for its file";

    // Both loads complete without a sequence: the preload is answered, the slot stops waiting.
    LogCapture::Get().Clear();
    for (ResMgrRequestResourceMsg& load : requests)
    {
        // `animation` is left as it was in the request, which is how a load that found nothing
        // looks to the completion.
        load.completion(&load);
    }
    // Only the preload named a responder, hence one answer for two loads. It is sent on failure
    // too, so receiving it does not prove that the sequence is loaded.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(skinned.GetPendingPreloadCount(), 0u);
    EXPECT_FALSE(skinned.GetSecondarySlot().flag1);
    EXPECT_TRUE(skinned.GetSecondarySlot().sequenceName.empty());
    EXPECT_TRUE(LogCapture::Get().Contains(u"could not load animation cheer", 3));
    // The next request of the animation asks for its file again.
    requests.clear();
    // The failure is not remembered, so a file that turns up later can still be loaded.
    Play(u"cheer");
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(SkinnedAnimationTest, AnimatedItemsRepeatTheWearersRequests)
{
    static const PlayAnimation play;
    static const BlendPrimaryAnimation blend;
    static const ResetSecondaryAnimation reset;
    std::vector<std::u16string> repeated;
    Enter(77, "item", {&play, &blend, &reset});
    components[77]->onHandle = [&repeated](TestComponent&, GameMessageBase& message)
    {
        // A play is recorded by its animation and the other two by a fixed word, so one list shows
        // both the kind of each message and the order.
        repeated.push_back(
            message.messageID == PlayAnimation::kID
                ? static_cast<PlayAnimation&>(message).animationID
                : std::u16string(message.messageID == BlendPrimaryAnimation::kID ? u"blend" : u"reset"));
        return true;
    };
    KYNSkinnedRenderComponent& skinned = Walker();
    NiNodePtr item =
        AnimatedItem("Sword", 77, ShaderObjectData::kSkinned | ShaderObjectData::kReceivesProjections);
    const ShaderObjectData* record = ShaderObjectData::Get(item);
    GameMsgWrapper<AttachItem> attach(kWalker);
    attach.msg.equiplocation = u"Hip";
    attach.msg.rnode = item;
    Send(attach);
    EXPECT_EQ(skinned.GetFollowerCount(), 1u);
    // Attaching changes the item's own record: the projection flag it was created with is gone
    // once it is worn.
    EXPECT_EQ(record->m_usObjectFlags & ShaderObjectData::kReceivesProjections, 0);

    Play(u"wave");
    Blend(u"walk", 0.5f);
    ResetSecondary();
    // No frame has run since the three messages, so the item gets each one, once and in order,
    // while the wearer handles it.
    EXPECT_EQ(repeated, (std::vector<std::u16string>{u"wave", u"blend", u"reset"}));
}
} // namespace
