/*
 * Casts at a small text-described world and compares the exact bits that the deciding role writes
 * with hand-built strings, so a change of field order or width fails here. The base class supplies
 * the world, the recorded arc queries and the answers of physics and the interface. Later tests
 * swap the world, hide targets behind walls or replace the arc answer, and the last feeds damaged
 * bits to the replaying role.
 */
#include "SkillStreamWorld.h"

#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

// The caster looks along +z; its arc of 90 degrees and 10 units holds 2-6, nearest first 3, 5, 4, 2, 6.
const char* const kWorld = R"(
    1 pos 0 0 0 enemies 2,3,4,5,6,8 motion 2   # the caster
    2 pos 0 0 8 height 2 priority 1
    3 pos 0 0 2 height 2 priority 5
    4 pos 1 0 5 height 2 priority 1
    5 pos -1 0 3 height 2 priority 5
    6 pos 0 0 9 height 2
    7 pos 0 0 -4 height 2   # behind
    8 pos 0 0 -6 height 2   # behind, an enemy
)";

const char* const kEmpty = R"(
    1 pos 0 0 0 forward 0 0 1
)";

class TacArcTest : public SkillStreamWorld
{
protected:
    TacArcTest() { Place(kWorld); }

    // The environment hides the listed objects: a ray to them hits a wall (object 99); every other ray
    // hits nothing.
    void Walls(std::set<KYNOBJID> hidden, bool blockAhead = false)
    {
        // The answer runs after Walls has returned, so it holds copies of both arguments.
        // Positions are looked up when a ray is asked, from the world in place by then.
        physics.Answer<PhysicsRaycastMsg>(
            [this, hidden, blockAhead](PhysicsRaycastMsg& ray)
            {
                rays.push_back(ray.collisionInfo);
                for (const KYNOBJID id : hidden)
                {
                    const NiPoint3& at = probes[id]->probe.position;
                    // Only x and z are compared, so the height at which a ray ends does not
                    // matter.
                    if (ray.to.x == at.x && ray.to.z == at.z)
                    {
                        ray.hitObject = 99;
                        return true;
                    }
                }
                if (blockAhead)
                {
                    ray.hitObject = 99;
                    return true;
                }
                return false;
            });
    }

    // Gathers over the whole test, since nothing empties it.
    std::vector<uint32_t> rays;
};

TEST_F(TacArcTest, TheStreamSaysHitOrMissAndTheTargetsInOrder)
{
    const std::string child = U32(2); // the action's movement switch: the caster is jumping
    const Role five = Decide(202, 1, 0);
    // The count is 5, all that the arc holds, but only three targets follow, each with its child's
    // bits. 1 + 32 + 3 * (64 + 32) = 321 bits, and seven zeros fill the last byte to 328.
    EXPECT_EQ(five.bits, "1" + U32(5) + U64(3) + child + U64(5) + child + U64(4) + child + "0000000");
    EXPECT_EQ(five.result, 0); // 601's jump action 802 answers 0
    ExpectBothRolesAgree(kWorld, 202, 1, 0, "five under three");
    ASSERT_FALSE(arcQueries.empty());
    EXPECT_TRUE(arcQueries.back().flat);
    EXPECT_FLOAT_EQ(arcQueries.back().arc, 3.1415927f / 2.0f);
    EXPECT_FLOAT_EQ(arcQueries.back().minTop, 0.4f);
    EXPECT_FLOAT_EQ(arcQueries.back().maxBottom, 4.4f);

    Replace(kEmpty);
    const Role miss = Decide(202, 1, 0);
    EXPECT_EQ(miss.bits, "00000000");
    EXPECT_EQ(miss.result, 1); // the miss action
    EXPECT_EQ(HeardOf("PlayFXEffect").back(),
              "1 PlayFXEffect{ effectID=40; effectType=miss; name=; priority=1.07; secondary=0;  }");

    Walls({});
    const Role clear = Decide(203, 1, 0);
    EXPECT_EQ(clear.bits, "00000000"); // miss, not blocked
    ExpectBothRolesAgree(kEmpty, 203, 1, 0, "a miss in the open");
    // Exact total for the cast and the role comparison together, so one more ray in either fails.
    EXPECT_EQ(rays, (std::vector<uint32_t>{0x4000041u, 0x4000041u}));

    Walls({}, true);
    const Role wall = Decide(203, 1, 0);
    EXPECT_EQ(wall.bits, "01000000"); // miss, blocked
    EXPECT_EQ(HeardOf("PlayFXEffect").back(),
              "1 PlayFXEffect{ effectID=40; effectType=blocked; name=; priority=1.07; secondary=0;  }");
}

TEST_F(TacArcTest, TheEnvironmentHidesCandidatesWhichStillCountAsEntries)
{
    Replace(R"(
        1 pos 0 0 0 enemies 2,3 motion 2
        2 pos 0 0 3 height 2
        3 pos 0 0 6 height 2
    )");
    Walls({2});
    const Role oneHidden = Decide(203, 1, 0);
    // After the hit bit and a clear blocked bit, the count stays 2: hidden object 2 leaves an id
    // of 0 without child bits, then 3 follows with its own.
    EXPECT_EQ(oneHidden.bits, "1"
                              "0" +
                                  U32(2) + U64(0) + U64(3) + U32(2) + "000000");
    Walls({2, 3});
    const Role bothHidden = Decide(203, 1, 0);
    EXPECT_EQ(bothHidden.bits, "11000000");
    EXPECT_EQ(bothHidden.result, 1); // the blocked action
}

TEST_F(TacArcTest, OrdersByPriorityOrWeightAndTakesAPickedTargetAlone)
{
    Decide(205, 1, 0); // priority 1: 4 then 2; priority 5: 3 then 5; then 6
    // Skips the hit bit, then takes the count and the first id.
    EXPECT_EQ(Decide(205, 1, 0).bits.substr(1, 32 + 64), U32(5) + U64(4));

    // Weighted: nearness and centredness; 3 (near, on the line) first.
    EXPECT_EQ(Decide(206, 1, 0).bits.substr(33, 64), U64(3));

    // Emptied so that the check below sees only queries of the picked cast. Its target 8 stands
    // behind the caster, outside the arc.
    arcQueries.clear();
    const Role picked = Decide(204, 1, 8);
    EXPECT_EQ(picked.bits, U32(2)); // only the action's own bits
    EXPECT_TRUE(arcQueries.empty());
}

TEST_F(TacArcTest, ObjectsWithoutDetailsAreSkippedWithALine)
{
    iface.answers[KYNMsg5007::kID] = [](BaseMessage& message)
    {
        auto& arc = static_cast<KYNMsg5007&>(message);
        arc.candidates = {3, 5};
        // Only 5 gets details. Unlike a hidden candidate, 3 then leaves no entry, so the count is
        // 1.
        arc.results[5] = {0.0f, 3.0f};
        return true;
    };
    LogCapture::Get().Clear();
    EXPECT_EQ(Decide(202, 1, 0).bits.substr(0, 1 + 32 + 64), "1" + U32(1) + U64(5));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Tacarc Behavior: no details for object! 3", 3));
}

TEST_F(TacArcTest, AForgedCountEndsAtTheStreamsEnd)
{
    // Reading stops at the first field that does not fit, and the offset stays before it. In the
    // first case 1 + 32 bits are read and the 7 left cannot hold an id; in the second two zero ids
    // add 128, giving 161.
    const struct
    {
        const char* label;
        std::string bits;
        uint32_t readOffset;
    } cases[] = {
        {"0xFFFFFFFF in 40 bits", "1" + U32(0xFFFFFFFFu) + "0000000", 33},
        {"empty ids to the end", "1" + U32(0xFFFFFFFFu) + U64(0) + U64(0), 161},
        {"a cut count", "1" + U16(5), 1},
        {"nothing at all", "", 0},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<BitStream> stream = StreamOfBits(c.bits);
        const Role replayed = ReplayStream(202, 1, 0, *stream);
        EXPECT_EQ(replayed.readOffset, c.readOffset) << c.label;
        EXPECT_EQ(replayed.result, c.bits.empty() ? 1 : 0) << c.label; // an empty stream reads as a miss
    }
}

} // namespace
