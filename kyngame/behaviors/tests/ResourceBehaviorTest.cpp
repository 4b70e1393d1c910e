/*
 * Checks behaviors that restore or change a target's health, armor and imagination, using
 * templates 5, 22 and 13. The fixture places targets that are short of a resource, full, dead or
 * immune, and Cast runs a new behavior's cast and uncast against one of them. Cast clears the
 * heard messages first, so the texts compared afterwards belong to the latest call. IsNeeded asks,
 * without casting, whether a target could use the behavior.
 */
#include "kyngame/testing/SkillWorldFixture.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/OnHit.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class ResourceBehaviorTest : public SkillWorldTest
{
protected:
    ResourceBehaviorTest()
    {
        // Object 2 is short of all three resources and object 4 of none. Object 5 states no
        // values, only the immunity that is the opposite of object 4's.
        Place(R"(
            1 health 50/100                     # the caster
            2 health 99/100 armor 4/5 imagination 3/10
            3 dead health 0/100 armor 0/5 imagination 0/10
            4 health 100/100 armor 5/5 imagination 10/10 immune ImaginationLoss
            5 immune ImaginationGain
        )");
        args.casterID = 1;
    }

    int32_t Cast(int32_t behaviorID, KYNOBJID target, int32_t templateID)
    {
        heard.clear();
        args.targetID = target;
        const std::unique_ptr<KYNBehavior> behavior = MakeBehavior(behaviorID, templateID);
        if (behavior == nullptr)
        {
            return -1;
        }
        const int32_t result = behavior->cast(&args, &stream);
        // The result is stored before this call, so a test sees what cast returned. The messages
        // of both calls end up in heard.
        behavior->uncast(&args);
        return result;
    }

    bool IsNeeded(int32_t behaviorID, KYNOBJID target)
    {
        args.targetID = target;
        // The new behavior is used at once, so the ID must be one that CreateBehavior knows.
        return KYNBehavior::CreateBehavior(behaviorID)->IsNeeded(&args);
    }

    BehaviorArgs args;
    BitStream stream;
};

// Both texts fit only a cast by object 1 on object 2: each of the two plays its effect with the
// other as the secondary object.
const std::string kCastEffect =
    "1 PlayFXEffect{ effectID=40; effectType=cast; name=sparkle; priority=1.07; secondary=2;  }";
const std::string kHitEffect =
    "2 PlayFXEffect{ effectID=40; effectType=onhit; name=sparkle; priority=1.08; secondary=1;  }";

TEST_F(ResourceBehaviorTest, AHealTravelsInOnHitTruncatedAndSkipsTheDead)
{
    // The printed OnHit shows none of the fields of its status change, so the listener copies the
    // struct out for the checks below.
    StatusChangeInfo info;
    onHeard = [&info](const GameMessageBase& message, KYNOBJID)
    {
        if (message.messageID == OnHit::kID)
        {
            info = static_cast<const OnHit&>(message).statusChangeInfo;
        }
    };
    EXPECT_EQ(Cast(501, 2, 5), 1);
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"2 OnHit{ attacker=1; bClientHit=false; directionRelative_AngleXZ=0; "
                                        "directionRelative_AngleY=0; directionRelative_Force=0; "
                                        "statusChangeInfo=StatusChangeInfo (];  }",
                                        kCastEffect, kHitEffect}));
    // Object 2 lacks only 1 health, yet the message carries the full 25. The heal is not cut down
    // to the missing amount.
    EXPECT_EQ(info.healing, 25);
    EXPECT_EQ(info.changeType, 1);
    EXPECT_EQ(info.damage, 0);
    EXPECT_TRUE(Unmarked().empty());

    // A dead target stops the whole cast: it returns 0, and not even the caster's effect is
    // played.
    EXPECT_EQ(Cast(501, 3, 5), 0);
    EXPECT_TRUE(Sent().empty());

    // Without "health" the heal of 0 is still sent.
    info = StatusChangeInfo();
    // info was reset just before, so the 25 of the first cast cannot be mistaken for this one's
    // value.
    EXPECT_EQ(Cast(502, 2, 5), 1);
    EXPECT_EQ(HeardOf("OnHit").size(), 1u);
    EXPECT_EQ(info.healing, 0);
    EXPECT_EQ(info.changeType, 1);
}

TEST_F(ResourceBehaviorTest, ARepairOnlyShowsItsEffects)
{
    EXPECT_EQ(Cast(2201, 2, 22), 1);
    // The same two effects as for a heal, but no message that carries an amount.
    EXPECT_EQ(Sent(), (std::vector<std::string>{kCastEffect, kHitEffect}));
    EXPECT_EQ(Cast(2201, 3, 22), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ResourceBehaviorTest, ImaginationChangesOnlyWhereNoImmunityForbidsIt)
{
    const std::string hit =
        "PlayFXEffect{ effectID=40; effectType=onhit; name=sparkle; priority=1.08; secondary=1;  }";
    // Each immunity blocks one sign only: ImaginationLoss stops -3 but lets 4 through, and
    // ImaginationGain does the reverse. The amount is cut to a whole number first, so 0.7 becomes
    // 0 and the cast fails without a message.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        int32_t result;
        std::vector<std::string> sent;
    } cases[] = {
        {"-3, immune to loss", 1301, 4, 0, {}},
        {"-3, immune only to gain", 1301, 5, 1, {"5 " + hit, "5 ModifyImagination{ amount=-3;  }"}},
        {"-3 on an ordinary target", 1301, 2, 1, {"2 " + hit, "2 ModifyImagination{ amount=-3;  }"}},
        {"4, immune to gain", 1303, 5, 0, {}},
        {"4, immune only to loss", 1303, 4, 1, {"4 ModifyImagination{ amount=4;  }"}},
        {"0.7 is 0, which never applies", 1302, 2, 0, {}},
        {"a dead target", 1301, 3, 0, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Cast(c.behaviorID, c.target, 13), c.result) << c.label;
        EXPECT_EQ(Sent(), c.sent) << c.label;
        EXPECT_TRUE(Unmarked().empty()) << c.label;
    }
    // Kept local, the server-bound change reaches neither the object nor the server.
    for (const Heard& entry : heard)
    {
        EXPECT_FALSE(entry.name == "ModifyImagination" && entry.handled);
    }
    EXPECT_TRUE(network.sentToServer.empty());
}

TEST_F(ResourceBehaviorTest, EachIsNeededWhileItsResourceIsShort)
{
    // Needed means that the current value is below the maximum, as with armor 4 of 5 or
    // imagination 3 of 10. An object that does not exist reports 0 of 0, which counts as full.
    const struct
    {
        int32_t behaviorID;
        KYNOBJID target;
        bool needed;
    } cases[] = {
        {501, 2, true},  {501, 4, false},  {501, 7, false}, // 99 of 100, full, no object (0 of 0)
        {2201, 2, true}, {2201, 4, false}, {2201, 7, false},
        {1301, 2, true}, {1301, 4, false}, {1301, 7, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsNeeded(c.behaviorID, c.target), c.needed) << c.behaviorID << " on " << c.target;
    }
}

TEST_F(ResourceBehaviorTest, ACastThatOnlyReadsItsStreamSucceedsUntouched)
{
    args.serializeOnly = true;
    for (const int32_t behaviorID : {501, 2201, 1301})
    {
        // Object 3 is dead and would otherwise give 0, so the 1 shows that the target is not
        // examined. The check on heard is stricter than one on Sent, because it rules out queries
        // as well.
        EXPECT_EQ(Cast(behaviorID, 3, KYNBehavior::CreateBehavior(behaviorID)->GetTemplateID()), 1)
            << behaviorID;
        EXPECT_TRUE(heard.empty()) << behaviorID;
    }
}

} // namespace
