/*
 * Checks which animation a controllable character picks from its speed, its input, its stuns and
 * the names its model has. The probe beside the component plays the model: it answers how long an
 * animation is and keeps the names of the blends it is asked for. One case asks
 * GetGroundMovementAnim directly; the others feed in a server state and then call
 * DoPredictedAnimations, so what counts there is the blend that was sent.
 */
#include "ControllablePhysWorld.h"

#include "kynphysics/PhysicsRaycastMsg.h"

#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "gamemessages/SetStunned.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
const GetAnimationTime kGetAnimationTime;
const BlendPrimaryAnimation kBlendPrimaryAnimation;

// A character whose model has the animations a case names; the blends it is asked for are kept.
class ControllableAnimationsTest : public ControllablePhysWorld
{
protected:
    ControllableAnimationsTest()
    {
        onProbe = [this](GameMessageBase& message)
        {
            if (message.messageID == GetAnimationTime::kID)
            {
                auto& asked = static_cast<GetAnimationTime&>(message);
                // A length of 0 is how the component learns that the model lacks an animation. The
                // 1 for a known name is arbitrary as long as it is above zero.
                asked.time = model.count(asked.animationID) != 0 ? 1.0f : 0.0f;
            }
            else if (message.messageID == BlendPrimaryAnimation::kID)
            {
                const auto& blend = static_cast<BlendPrimaryAnimation&>(message);
                // Copies character by character to a narrow string for readable failures, which is
                // correct only for plain ASCII names such as the ones used here.
                blends.push_back(std::string(blend.animationID.begin(), blend.animationID.end()));
                scales.push_back(blend.fScale);
            }
            return true;
        };
    }

    KYNControllablePhysComponent& Animated(KYNOBJID id, std::set<std::u16string> names)
    {
        // The model is set before the character is made, so questions asked while it starts
        // already get this case's answers.
        model = std::move(names);
        return Character(id, 1, NiPoint3(0.0f, 0.0f, 0.0f), {&kGetAnimationTime, &kBlendPrimaryAnimation});
    }

    std::set<std::u16string> model;
    std::vector<std::string> blends;
    std::vector<float> scales;
};

TEST_F(ControllableAnimationsTest, TheGroundAnimationFollowsSpeedInputAndModel)
{
    const std::set<std::u16string> walker = {u"walk", u"run", u"idle", u"turn-left", u"edgeforward"};
    // The scale is the rate of the animation less 1, with 10 as the full running speed. A run at
    // 15 gives 1.5 - 1 = 0.5, backwards at 8 gives 0.8 - 1 = -0.2, and the walk at 4 gives 0.4 /
    // 0.53 - 1, about -0.25. The sprint fits the speed of 15 and stays at 0.
    const struct
    {
        const char* what;
        std::set<std::u16string> model;
        float forward, left, turn;
        NiPoint3 velocity;
        int32_t runSpeed;
        bool groundAhead;
        bool stunned;
        int32_t expected;
        float scale;
    } cases[] = {
        {"walk at 40 %",
         walker,
         1.0f,
         0.0f,
         0.0f,
         {0.0f, 0.0f, 4.0f},
         500,
         true,
         false,
         0,
         0.4f / 0.53f - 1.0f},
        {"run without sprint", walker, 1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 15.0f}, 750, true, false, 1, 0.5f},
        {"sprint when the model has it",
         {u"run", u"sprint"},
         1.0f,
         0.0f,
         0.0f,
         {0.0f, 0.0f, 15.0f},
         750,
         true,
         false,
         15,
         0.0f},
        {"a ledge ahead", walker, 0.0f, 0.0f, 0.0f, {}, 500, false, false, 19, 0.0f},
        {"ground ahead", walker, 0.0f, 0.0f, 0.0f, {}, 500, true, false, 3, 0.0f},
        {"turning on the spot", walker, 0.0f, 0.0f, 0.5f, {}, 500, true, false, 16, 0.0f},
        {"a stun that stops moving", walker, 1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 8.0f}, 500, true, true, 3, 0.0f},
        {"walking back",
         {u"run", u"walk-back"},
         -1.0f,
         0.0f,
         0.0f,
         {0.0f, 0.0f, -8.0f},
         500,
         true,
         false,
         10,
         -0.2f},
    };
    KYNOBJID id = 500;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool ahead = c.groundAhead;
        // The ray answer stands for ground in front of the feet. A hit at the end of the ray is
        // ordinary ground; a miss is a ledge, which gives 19 where the same input over ground
        // gives 3.
        physicsAnswers.ray = [ahead](PhysicsRaycastMsg& ray)
        {
            ray.hitPoint = ray.to;
            return ahead;
        };
        KYNControllablePhysComponent& physics = Animated(id++, c.model);
        SetSkillRunSpeed run;
        run.Modifier = c.runSpeed;
        physics.iSendMessage(run);
        // The stun outweighs input and speed: at 8 units forward the character would run, but the
        // expected result is the one for standing.
        if (c.stunned)
        {
            SetStunned stun;
            stun.StateChangeType = StateChangeType::PUSH;
            stun.bCantMove = true;
            physics.msgSetStunned(stun);
        }
        float scale = 0.0f;
        EXPECT_EQ(physics.GetGroundMovementAnim(c.forward, c.left, c.velocity, c.turn, false, scale),
                  c.expected);
        EXPECT_NEAR(scale, c.scale, 1e-5f);
    }
}

TEST_F(ControllableAnimationsTest, AnAnimationSetIsUsedOnlyWhereTheModelHasIt)
{
    const struct
    {
        std::set<std::u16string> model;
        const char* expected;
    } cases[] = {{{u"run", u"run-S"}, "run-S"}, {{u"run"}, "run"}};
    KYNOBJID id = 520;
    for (const auto& c : cases)
    {
        KYNControllablePhysComponent& physics = Animated(id++, c.model);
        SetAnimationSet set;
        set.bPush = true;
        set.strSet = u"S";
        // Pushing the same set twice leaves a single entry above the empty one at the bottom.
        physics.iSendMessage(set);
        physics.iSendMessage(set);
        EXPECT_EQ(physics.GetAnimationSetStack(), (std::vector<std::u16string>{u"", u"S"}));
        PhysFrameStats moving;
        moving.position = NiPoint3(1.0f, 0.0f, 0.0f);
        moving.linearVelocity = NiPoint3(0.0f, 0.0f, 9.0f);
        physics.ApplyServerState(moving, 0.0f);
        // Leaves only the blends of the call below to be compared, not those from making the
        // character or applying the state.
        blends.clear();
        physics.DoPredictedAnimations();
        EXPECT_EQ(blends, (std::vector<std::string>{c.expected}));
        // Popping leaves the empty bottom entry.
        set.bPush = false;
        physics.iSendMessage(set);
        physics.iSendMessage(set);
        EXPECT_EQ(physics.GetAnimationSetStack(), (std::vector<std::u16string>{u""}));
    }
}

TEST_F(ControllableAnimationsTest, PredictedAnimationsRiseIntoJumpsAndFall)
{
    KYNControllablePhysComponent& physics = Animated(530, {u"jump", u"jumpflip", u"fall", u"run"});
    // The frames run in order on one character, because the choice depends on the state before.
    // Falling at 2 after a flip keeps the flip, while falling at 3 from the ground gives the fall.
    // Rising at 5 from the ground is a jump, but rising again in the air is a flip, even out of a
    // fall. Idle is blended although this model does not list it.
    const struct
    {
        float up;
        bool supported;
        const char* expected;
        int32_t state;
    } frames[] = {
        {5.0f, false, "jump", 2}, {8.0f, false, "jumpflip", 4}, {-2.0f, false, "jumpflip", 4},
        {0.0f, true, "idle", 1},  {-3.0f, false, "fall", 5},    {2.0f, false, "jumpflip", 4},
    };
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.expected);
        PhysFrameStats state;
        state.position = NiPoint3(1.0f, 0.0f, 0.0f);
        state.linearVelocity = NiPoint3(0.0f, f.up, 0.0f);
        state.supported = f.supported;
        physics.ApplyServerState(state, 0.0f);
        blends.clear();
        physics.DoPredictedAnimations();
        EXPECT_EQ(blends, (std::vector<std::string>{f.expected}));
        EXPECT_EQ(physics.GetAnimationState(), f.state);
    }
}
} // namespace
