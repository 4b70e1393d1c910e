/*
 * Fires the components' one-shot timers and checks what each sends to its object. Most tests call
 * timerCall directly and read the messages from a list that the fixture's target fills as text.
 * The last two go through ComponentTimers: one starts a timer on the world's timer manager and
 * runs the clock, the other asks objects for the length of an animation. The recorded texts keep
 * their order, so the tests also fix the sequence of messages within one timer.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNTimer.h"
#include "kyngame/components/character/RespawnTimer.h"
#include "kyngame/components/combat/PetIconTimer.h"
#include "kyngame/components/combat/SpecialDeathSmashTimer.h"
#include "kyngame/components/physics/LaunchedCoolDownTimer.h"
#include "kyngame/components/physics/PlatformResetCoolDownTimer.h"
#include "kyngame/components/physics/SimpleLaunchedCoolDownTimer.h"
#include "kyngame/components/physics/VehicleInvincibilityTimer.h"
#include "kyngame/components/rendering/PCreateTimer.h"
#include "kyngame/components/shared/ComponentTimers.h"

#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/PCreateEffectFinished.h"
#include "gamemessages/PerformSpecialDeath.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetLaunchedState.h"
#include "gamemessages/SetPlatformRecalcCooldown.h"

#include <functional>

namespace
{
// One object whose component records every game message that a timer sends it, with the fields as text.
class ComponentTimersTest : public GameObjWorldTest
{
protected:
    ComponentTimersTest()
    {
        // Enter is given the addresses of these messages, and static storage keeps them valid for
        // the whole run.
        static const SetLaunchedState launched;
        static const PerformSpecialDeath death;
        static const PCreateEffectFinished created;
        static const SetCollisionGroup group;
        static const DetachRenderEffect detach;
        static const GetIconAboveHeadState iconState;
        static const SetIconAboveHead icon;
        static const SetPlatformRecalcCooldown cooldown;
        Enter(kTarget, "target",
              {&launched, &death, &created, &group, &detach, &iconState, &icon, &cooldown});
        // The handler captures the fixture and returns true, so every recorded message also counts
        // as answered.
        components[kTarget]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            heard.push_back(Describe(message));
            return true;
        };
    }

    std::string Describe(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case SetLaunchedState::kID:
            return "launched " + std::to_string(static_cast<SetLaunchedState&>(message).bLaunched);
        case PerformSpecialDeath::kID:
        {
            auto& death = static_cast<PerformSpecialDeath&>(message);
            return "death " + std::to_string(death.ID) + " " + std::to_string(death.action);
        }
        case PCreateEffectFinished::kID:
            return "created";
        case SetCollisionGroup::kID:
            return "group " + std::to_string(static_cast<SetCollisionGroup&>(message).colGroup);
        case DetachRenderEffect::kID:
        {
            auto& detach = static_cast<DetachRenderEffect&>(message);
            // The two flags are written without a space between them, so "00" means that both are
            // false.
            return "detach " + std::to_string(detach.effectType) + " " +
                   std::to_string(detach.bAffectEquipment) + std::to_string(detach.bAffectIcons);
        }
        case GetIconAboveHeadState::kID:
            // Answers with the state that the test chose in iconShown.
            static_cast<GetIconAboveHeadState&>(message).iIconState = iconShown;
            return "icon?";
        case SetIconAboveHead::kID:
        {
            auto& icon = static_cast<SetIconAboveHead&>(message);
            return "icon " + std::to_string(icon.iconType) + " " + std::to_string(icon.overrideIconZIM);
        }
        case SetPlatformRecalcCooldown::kID:
            return "cooldown " +
                   std::to_string(static_cast<SetPlatformRecalcCooldown&>(message).bCooldownState);
        default:
            return "other";
        }
    }

    static constexpr KYNOBJID kTarget = 21;
    std::vector<std::string> heard;
    // Matches the state given to the pet icon timer in the table of cases, so that there the icon
    // is taken down; a test that wants it kept sets another value.
    int32_t iconShown = 109;
};

// Every timer returns 1 both when it fires and when it is cancelled.
TEST_F(ComponentTimersTest, EachTimerSendsItsMessagesToItsObject)
{
    struct Case
    {
        const char* name;
        // A factory rather than a finished timer, so that each timer is made inside the loop with
        // the fixture's table.
        std::function<std::unique_ptr<KYNTimerCallback>(KYNInterfaceTable*)> make;
        std::vector<std::string> expected;
    };
    // The vehicle timer sends two messages, and the group has to come before the detach to match.
    // The pet icon timer asks first and then sends icon type 0; the -1 after it is the message's
    // own default, since the timer sets only the type.
    const std::vector<Case> cases = {
        {"launched",
         [](auto* t) { return std::make_unique<LaunchedCoolDownTimer>(kTarget, t); },
         {"launched 0"}},
        {"simple",
         [](auto* t) { return std::make_unique<SimpleLaunchedCoolDownTimer>(kTarget, t); },
         {"launched 0"}},
        {"simple phys",
         [](auto* t) { return std::make_unique<NS_SimplePhys::SimpleLaunchedCoolDownTimer>(kTarget, t); },
         {"launched 0"}},
        {"death",
         [](auto* t) { return std::make_unique<SpecialDeathSmashTimer>(kTarget, 3, t); },
         {"death 21 3"}},
        {"pcreate", [](auto* t) { return std::make_unique<PCreateTimer>(kTarget, t); }, {"created"}},
        {"vehicle",
         [](auto* t) { return std::make_unique<VehicleInvincibilityTimer>(kTarget, 12, t); },
         {"group 12", "detach 4 00"}},
        {"pet icon",
         [](auto* t) { return std::make_unique<PetIconTimer>(kTarget, 109, t); },
         {"icon?", "icon 0 -1"}},
        {"platform",
         [](auto* t) { return std::make_unique<PlatformResetCoolDownTimer>(kTarget, t); },
         {"cooldown 0"}},
    };
    for (const Case& c : cases)
    {
        // Removes the texts of the previous case, since the comparison below is with the whole
        // list.
        heard.clear();
        std::unique_ptr<KYNTimerCallback> timer = c.make(&table);
        EXPECT_EQ(timer->timerCall(), 1) << c.name;
        EXPECT_EQ(heard, c.expected) << c.name;
        EXPECT_EQ(timer->timerCancelled(), 1) << c.name;
    }
}

// The object shows 7 and not the state that the timer was made for, so the question goes out and
// no change follows it.
TEST_F(ComponentTimersTest, ThePetIconStaysWhenThePlayerChangedIt)
{
    iconShown = 7;
    PetIconTimer timer(kTarget, PetIconTimer::kAnswerIconState, &table);
    timer.timerCall();
    EXPECT_EQ(heard, (std::vector<std::string>{"icon?"}));
}

TEST_F(ComponentTimersTest, OnlyTheDeathTimerIsKnownByItsObjectAndByItsName)
{
    // A resurrection cancels the death timer by its name.
    SpecialDeathSmashTimer death(kTarget, 1, &table);
    PCreateTimer created(kTarget, &table);
    EXPECT_EQ(death.objectID, kTarget);
    // This timer is made for the same target but leaves the base class's object ID at 0, so a
    // search by object would not find it.
    EXPECT_EQ(created.objectID, 0u);
    EXPECT_TRUE(death.IsNamed());
    EXPECT_EQ(death.name, "SpecialDeathSmashTimer");
    EXPECT_FALSE(created.IsNamed());
}
} // namespace

namespace
{
// Counts through a reference, so the counter has to live at least as long as the timer that holds
// this callback.
class CountingCallback : public KYNTimerCallback
{
public:
    explicit CountingCallback(int& fired) : mFired(fired) {}
    int32_t timerCall() override
    {
        ++mFired;
        return 1;
    }

private:
    int& mFired;
};

// The delay of 0.25 seconds is 250 ms: after the run to 100 nothing has fired, and the run with
// 400 is past it.
TEST_F(ComponentTimersTest, AStartedTimerFiresOnceItsDelayHasPassed)
{
    int fired = 0;
    EXPECT_TRUE(ComponentTimers::Start(0.25f, std::make_unique<CountingCallback>(fired), &table));
    iface.GetTimer()->Run(100);
    EXPECT_EQ(fired, 0);
    iface.GetTimer()->Run(400);
    EXPECT_EQ(fired, 1);

    // A table with nothing set in it offers no timer manager, so Start reports false and the count
    // stays as it was.
    KYNInterfaceTable empty;
    EXPECT_FALSE(ComponentTimers::Start(0.25f, std::make_unique<CountingCallback>(fired), &empty));
}

// The default passed in is the respawn timer's own, 4.0 seconds. It comes back when no object or
// no answer supplies a length.
TEST_F(ComponentTimersTest, TheRespawnDelayIsTheDeathAnimationsLengthOrFourSeconds)
{
    static const GetAnimationTime asked;
    // 22 answers true, 24 writes the length and answers false as the skinned render component does, 25 knows
    // no such animation and leaves the time alone; 23 does not exist.
    Enter(22, "answers", {&asked});
    Enter(24, "passes on", {&asked});
    Enter(25, "unknown", {&asked});
    const auto writeLength = [](bool answer)
    {
        // The answer is captured by value because the returned handler is kept in the component
        // and runs after this call is over.
        return [answer](TestComponent&, GameMessageBase& message)
        {
            auto& length = static_cast<GetAnimationTime&>(message);
            // Only the right animation name gets a length, so a result of 2.5 also shows that the
            // name reached the object.
            if (length.animationID == u"death")
            {
                length.time = 2.5f;
            }
            return answer;
        };
    };
    components[22]->onHandle = writeLength(true);
    components[24]->onHandle = writeLength(false);
    components[25]->onHandle = [](TestComponent&, GameMessageBase&) { return false; };
    // Object 24 writes 2.5 and still answers false, and 2.5 is expected: the length counts by
    // whether it was written, not by the return value. Object 25 writes nothing and 23 is missing,
    // so both fall back to 4.0.
    const struct
    {
        KYNOBJID object;
        float delay;
    } cases[] = {{22, 2.5f}, {24, 2.5f}, {25, 4.0f}, {23, 4.0f}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(
            ComponentTimers::AnimationLength(c.object, u"death", RespawnTimer::kDefaultDelay, &table),
            c.delay)
            << c.object;
    }
}
} // namespace
