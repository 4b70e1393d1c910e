/*
 * Drives the effect component that EffectsWorld builds through the game messages it answers, then
 * compares the lines the fixture recorded with the expected ones. The first test walks the create
 * effects through a create pass, a pcreate pass, a delayed pass, an unload and a death. The second
 * ties one looping effect to visibility, and the third reads the values of two posted motion
 * requests. Instance ids come from the fixture's counter, so 700 is the first particle started and
 * 701 the second. The steps of a test build on each other: a later expectation holds only with the
 * earlier sends in place.
 */
#include "EffectsWorld.h"

#include "gamemessages/AttachFlytoScreenPos.h"
#include "gamemessages/AttachMotionFXArc.h"
#include "gamemessages/ClearFXAllCreateEffects.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetFXExistEffect.h"
#include "gamemessages/LoadEffects.h"
#include "gamemessages/UpdateFXAllCreateEffects.h"
#include "gamemessages/VisibilityChanged.h"

namespace
{
using CreateEffectsTest = EffectsWorld;

TEST_F(CreateEffectsTest, TheCreatePassesShowTheEmbeddedEffectsAndThePCreateTimerTakesTheShortest)
{
    KYNFXComponent& effects = Effects();
    // The timer manager's clock starts with its first frame.
    RunFrame(0.01f);
    // The message is kept and sent again with other flags further down, so each step changes only
    // the field it is about.
    GameMsgWrapper<UpdateFXAllCreateEffects> update(kOwner);
    EXPECT_TRUE(Send(update));
    EXPECT_EQ(particles, std::vector<std::string>{"particle fx/create10 free at 10,0,0 group 3"});
    EXPECT_EQ(effects.GetCreateEffects(), std::vector<KYNOBJID>{700});

    // pcreate: 10's row lasts 2.5 s and 11's 1.0 s; 11's row starts no particle, and its instance of 0 is
    // kept with the rest.
    particles.clear();
    update.msg.bpCreate = true;
    Send(update);
    // The pass removes the instances of the pass before it, here 700, and then stores its own. The
    // list holds one entry per embedded effect, so 11 adds a 0 beside 10's 701.
    EXPECT_EQ(NodeEffects(), std::vector<std::string>{"remove 700 at 0.35"});
    EXPECT_EQ(particles, std::vector<std::string>{"particle fx/pcreate10 free at 10,0,0 group 3"});
    EXPECT_EQ(effects.GetCreateEffects(), (std::vector<KYNOBJID>{701, 0}));
    EXPECT_FLOAT_EQ(effects.GetShortestPCreateDuration(), 1.0f);
    // The shortest duration is 1.0 s: 0.9 s leaves the timer pending, and 0.2 s more brings the
    // total to 1.1 s, past it.
    RunFrame(0.9f);
    EXPECT_TRUE(heard.empty());
    RunFrame(0.2f);
    EXPECT_EQ(heard, std::vector<std::string>{"pcreate finished"});

    // Another component holding the create effects back: the old ones go and nothing new shows.
    render.posts.clear();
    // Both recorders are emptied first, since posts and particles pile up over the whole test and
    // the next expectations compare complete lists.
    particles.clear();
    delayCreate = true;
    Send(update);
    EXPECT_EQ(NodeEffects(), (std::vector<std::string>{"remove 701 at 0.35", "remove 0 at 0.35"}));
    EXPECT_TRUE(particles.empty());
    EXPECT_TRUE(effects.GetCreateEffects().empty());

    // Without embedded effects there is nothing to create, and no pcreate row gives the largest float.
    delayCreate = false;
    // The effects list is left empty here, so loading it takes away the embedded effects the
    // component started with.
    GameMsgWrapper<LoadEffects> none(kOwner);
    Send(none);
    EXPECT_TRUE(effects.GetEmbeddedEffects().empty());
    Send(update);
    EXPECT_TRUE(particles.empty());
    EXPECT_EQ(effects.GetShortestPCreateDuration(), KYNFXComponent::kLargestPCreateDuration);
    GameMsgWrapper<LoadEffects> again(kOwner);
    // One embedded effect comes back so that the death below has an instance to clear. The size is
    // asserted first, as an empty list at the end would otherwise prove nothing.
    again.msg.effects = {10};
    Send(again);
    update.msg.bpCreate = false;
    Send(update);
    ASSERT_EQ(effects.GetCreateEffects().size(), 1u);
    GameMsgWrapper<Die> die(kOwner);
    Send(die);
    EXPECT_TRUE(effects.GetCreateEffects().empty());
}

TEST_F(CreateEffectsTest, TheVisibleEffectFollowsVisibilityOnceTheModelIsLoaded)
{
    KYNFXComponent& effects = Effects();
    GameMsgWrapper<VisibilityChanged> changed(kOwner);
    changed.msg.isVisible = true;
    modelLoaded = false;
    Send(changed);
    EXPECT_FALSE(effects.IsVisibleEffectOn()) << "nothing before the model is loaded";
    modelLoaded = true;
    Send(changed);
    // The repeated send must not start a second particle: the list below still holds a single
    // line, and the effect is counted once.
    Send(changed);
    EXPECT_EQ(particles, std::vector<std::string>{"particle fx/visible11 free at 10,0,0 group 3 owner 5"});
    EXPECT_EQ(effects.GetActiveEffects().count("Visible"), 1u);
    changed.msg.isVisible = false;
    Send(changed);
    EXPECT_EQ(effects.GetActiveEffects().count("Visible"), 0u);
    EXPECT_FALSE(effects.IsVisibleEffectOn());
    EXPECT_EQ(NodeEffects(), std::vector<std::string>{"remove 700 at 0.35"});

    // Whether an embedded effect has a type only ever says yes.
    GameMsgWrapper<GetFXExistEffect> exist(kOwner);
    // The same message goes out three times without being rebuilt. An unknown name leaves outExist
    // at whatever it held, true after the first send and false once the test has set it so.
    exist.msg.effectName = u"Visible";
    Send(exist);
    EXPECT_TRUE(exist.msg.outExist);
    exist.msg.effectName = u"nope";
    Send(exist);
    EXPECT_TRUE(exist.msg.outExist) << "left as the sender set it";
    exist.msg.outExist = false;
    Send(exist);
    EXPECT_FALSE(exist.msg.outExist);
}

TEST_F(CreateEffectsTest, MotionRequestsCarryTheMotionValuesAndTheirOwnArguments)
{
    Effects();
    // The scale of 2 on the root shows up as startScale 2 in the request that sets
    // bUseInitialScale, while the arc request is expected to carry 1.
    root->SetScale(2.0f);
    GameMsgWrapper<AttachFlytoScreenPos> fly(kOwner);
    fly.msg.effectID = 20;
    fly.msg.effectType = u"nope";
    Send(fly);
    EXPECT_TRUE(render.posts.empty()) << "no record, no motion";
    fly.msg.effectType = u"hit";
    fly.msg.screenDestination = NiPoint2(0.25f, 0.75f);
    fly.msg.boxExtents = 3.0f;
    fly.msg.bUseInitialScale = true;
    Send(fly);
    GameMsgWrapper<AttachMotionFXArc> arc(kOwner);
    arc.msg.effectID = 20;
    arc.msg.effectType = u"hit";
    arc.msg.origin = NiPoint3(1.0f, 2.0f, 3.0f);
    arc.msg.destination = NiPoint3(4.0f, 5.0f, 6.0f);
    arc.msg.arcHeight = 7.0f;
    Send(arc);
    const auto motions = render.Posted<RenderNodeEffectMsg>();
    // The size is asserted because motions[0] and motions[1] are read below. They stand in the
    // order sent, the fly request first and then the arc.
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_EQ(render.PostPriorities(), (std::vector<float>{0.65f, 0.65f}));
    const KynNameValue& flown = motions[0]->args;
    EXPECT_EQ(motions[0]->effectType, 18);
    EXPECT_FLOAT_EQ(motions[0]->effectTime, 1.5f);
    EXPECT_FLOAT_EQ(flown.GetFloat(u"startScale"), 2.0f);
    EXPECT_FLOAT_EQ(flown.GetFloat(u"posY"), 0.75f);
    EXPECT_FLOAT_EQ(flown.GetFloat(u"boxExtents"), 3.0f);
    // Object ids are read back as 64-bit values, and points arrive as one float per axis, so the
    // origin (1, 2, 3) gives originZ 3.
    EXPECT_EQ(flown.GetInt64(u"fxObject"), kOwner);
    const KynNameValue& arced = motions[1]->args;
    EXPECT_FLOAT_EQ(arced.GetFloat(u"startScale"), 1.0f);
    EXPECT_FLOAT_EQ(arced.GetFloat(u"arcHeight"), 7.0f);
    EXPECT_FLOAT_EQ(arced.GetFloat(u"originZ"), 3.0f);
    EXPECT_FLOAT_EQ(arced.GetFloat(u"destX"), 4.0f);
    EXPECT_EQ(arced.GetInt32(u"motionID"), 1);
}
} // namespace
