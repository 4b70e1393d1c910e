/*
 * Casts behaviors of two templates and checks where the target ends up or which way an object
 * turns: template 58 pulls a target to a point near the caster, and template 39 turns the caster
 * or the target. The fixture loads the parameter trees, places the objects and installs a listener
 * that copies the fields of three message types into vectors. Cast empties those vectors before it
 * runs a behavior, so afterwards they describe that one cast. The tests compare them, and the
 * message texts in the order sent, with expected results.
 */
#include "DeferredSkillWorld.h"

#include "gamemessages/AttachMotionFXArc.h"
#include "gamemessages/OrientToAngle.h"
#include "gamemessages/Teleport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

class PlacementTest : public DeferredSkillWorld
{
protected:
    PlacementTest()
    {
        // The key is the behavior ID given to Cast, and the first number of the value is the
        // template ID passed beside it. 3901 has no parameters, so its rows show the defaults.
        UseTrees({
            {5801, {58, 0, u"", {{u"distance_offset", 2.9f}}}},
            {5802, {58, 0, u"", {{u"distance_offset", 0.0f}, {u"arc_height", 4.0f}}}},
            {3901, {39, 0, u"", {}}},
            {3902, {39, 0, u"", {{u"orient_caster", 0.0f}}}},
            {3903, {39, 0, u"", {{u"to_point", 1.0f}}}},
            {3904,
             {39,
              0,
              u"",
              {{u"to_target", 0.0f}, {u"to_angle", 1.0f}, {u"angle", 90.0f}, {u"relative", 1.0f}}}},
            {3905, {39, 0, u"", {{u"to_target", 0.0f}, {u"to_angle", 0.5f}, {u"angle", 45.0f}}}},
        });
        // Object 3 makes the vector between caster and target zero long. Object 4 lies off both
        // axes at distance 5.
        Place(R"(
            1 pos 0 0 0      # the caster
            2 pos 0 0 10
            3 pos 0 0 0      # where the caster stands
            4 pos 3 0 4
        )");
        args.casterID = 1;
        args.originatorID = 1;
        args.isCaster = true;
        onHeard = [this](const GameMessageBase& message, KYNOBJID)
        {
            // static_cast does no check at run time, so each branch must compare the ID with the
            // same type it casts to.
            if (message.messageID == Teleport::kID)
            {
                const auto& teleport = static_cast<const Teleport&>(message);
                teleported.push_back({teleport.pos, teleport.bIgnoreY, teleport.bSetRotation});
            }
            else if (message.messageID == AttachMotionFXArc::kID)
            {
                const auto& arc = static_cast<const AttachMotionFXArc&>(message);
                arcs.push_back({arc.effectType, arc.effectID, arc.arcHeight, arc.origin, arc.destination});
            }
            else if (message.messageID == OrientToAngle::kID)
            {
                const auto& angle = static_cast<const OrientToAngle&>(message);
                angles.push_back({angle.fAngle, angle.bRelativeToCurrent});
            }
        };
    }

    int32_t Cast(int32_t behaviorID, int32_t templateID, KYNOBJID target)
    {
        // Only the target and the recordings are renewed here. The other args fields and the
        // stream carry over, so a flag set by a test holds for its later casts too.
        args.targetID = target;
        heard.clear();
        teleported.clear();
        arcs.clear();
        angles.clear();
        const std::unique_ptr<KYNBehavior> behavior = MakeBehavior(behaviorID, templateID);
        // The -1 sets a behavior that could not be made apart from a cast that ran and returned 0.
        return behavior != nullptr ? behavior->cast(&args, &stream) : -1;
    }

    // The fields of the heard placements.
    struct Teleported
    {
        NiPoint3 pos;
        bool bIgnoreY, bSetRotation;
    };
    struct Arc
    {
        std::u16string effectType;
        int32_t effectID;
        float arcHeight;
        NiPoint3 origin, destination;
    };
    struct Angle
    {
        float fAngle;
        bool bRelativeToCurrent;
    };

    BehaviorArgs args;
    BitStream stream;
    std::vector<Teleported> teleported;
    std::vector<Arc> arcs;
    std::vector<Angle> angles;
};

TEST_F(PlacementTest, PullToPointTeleportsTheTargetAWholeDistanceFromTheCasterWithAnArc)
{
    // With distance_offset 2.9 the fraction is dropped, so a target pulled from z 10 lands at z 2,
    // not 2.9. 5801 gives no arc_height and is expected to use 10, while 5802 brings its own 4.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        NiPoint3 origin, destination;
        float arcHeight;
    } cases[] = {
        {"2.9 is 2 units", 5801, 2, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 2.0f}, 10.0f},
        {"0 is onto the caster", 5802, 4, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f}, 4.0f},
        {"one shared point stays there", 5801, 3, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 10.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Cast(c.behaviorID, 58, c.target), 1) << c.label;
        // This has to be a fatal check, because arcs[0] is read below and would be out of bounds
        // in an empty vector.
        ASSERT_EQ(arcs.size(), 1u) << c.label;
        ASSERT_EQ(teleported.size(), 1u) << c.label;
        EXPECT_EQ(arcs[0].effectType, u"pulltopoint") << c.label;
        EXPECT_EQ(arcs[0].effectID, 1338) << c.label;
        EXPECT_FLOAT_EQ(arcs[0].arcHeight, c.arcHeight) << c.label;
        ExpectNear(arcs[0].origin, c.origin, c.label);
        ExpectNear(arcs[0].destination, c.destination, c.label);
        const NiPoint3& at = teleported[0].pos;
        // Normalising a direction of zero length can give NaN, so the row with the shared point
        // needs this check on every coordinate.
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << c.label;
        ExpectNear(at, c.destination, c.label);
        // The teleport's other fields stay at their defaults.
        EXPECT_TRUE(teleported[0].bIgnoreY) << c.label;
        EXPECT_FALSE(teleported[0].bSetRotation) << c.label;
        const std::vector<std::string> sent = Sent();
        ASSERT_EQ(sent.size(), 2u) << c.label;
        // Searching backwards from position 0 can match only at the front, so a result of 0 means
        // that the text starts with this prefix. The arc has to go out before the teleport, and
        // both go to the target.
        EXPECT_EQ(sent[0].rfind(std::to_string(c.target) + " AttachMotionFXArc{", 0), 0u) << c.label;
        EXPECT_EQ(sent[1].rfind(std::to_string(c.target) + " Teleport{", 0), 0u) << c.label;
        EXPECT_EQ(Unmarked(), (std::vector<std::string>{"GetPosition", "GetPosition"})) << c.label;
    }
}

TEST_F(PlacementTest, ChangeOrientationTakesTheFirstWayThatApplies)
{
    // The rows fix an order of precedence: a usable target comes first, and the clicked point
    // counts only with to_point and the mouse. Where neither applies, or the target is the caster
    // itself, the result is 0 and nothing is sent.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        bool usedMouse;
        int32_t result;
        std::vector<std::string> sent;
    } cases[] = {
        {"defaults: the caster faces the target", 3901, 2, false, 1, {"1 OrientToObject{ objID=2;  }"}},
        {"orient_caster 0: the target faces the caster",
         3902,
         2,
         false,
         1,
         {"2 OrientToObject{ objID=1;  }"}},
        {"to_point without a target, by the mouse",
         3903,
         0,
         true,
         1,
         {"1 OrientToPosition{ ni3Posit=NiPoint3{ x=4; y=0; z=-2;  };  }"}},
        {"to_point without the mouse", 3903, 0, false, 0, {}},
        {"to_target wins over to_point", 3903, 2, true, 1, {"1 OrientToObject{ objID=2;  }"}},
        {"no target and nothing else", 3901, 0, true, 0, {}},
        {"a self-target", 3901, 1, false, 0, {}},
        {"nothing to turn", 3902, 0, false, 0, {}},
    };
    args.clickedPosition = NiPoint3(4.0f, 0.0f, -2.0f);
    for (const auto& c : cases)
    {
        args.usedMouse = c.usedMouse;
        EXPECT_EQ(Cast(c.behaviorID, 39, c.target), c.result) << c.label;
        EXPECT_EQ(Sent(), c.sent) << c.label;
        EXPECT_TRUE(Unmarked().empty()) << c.label;
    }

    // Both trees switch to_target off, so the angle is used although a target is given. The
    // parameter is in degrees and the message in radians: 90 becomes 1.5707964.
    EXPECT_EQ(Cast(3904, 39, 2), 1);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_EQ(angles[0].fAngle, 1.5707964f);
    EXPECT_TRUE(angles[0].bRelativeToCurrent);
    // A to_angle of 0.5 still counts as set, and without "relative" the angle is absolute.
    EXPECT_EQ(Cast(3905, 39, 2), 1);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_EQ(angles[0].fAngle, 45.0f * 3.1415927f / 180.0f);
    EXPECT_FALSE(angles[0].bRelativeToCurrent);

    // With this flag the cast reports success but turns nothing. It stays set in args, so casts
    // that should send messages belong above it.
    args.serializeOnly = true;
    EXPECT_EQ(Cast(3901, 39, 2), 1);
    EXPECT_TRUE(Sent().empty());
}

} // namespace
