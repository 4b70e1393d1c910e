/*
 * Records the stream a caster writes for several behaviour trees, then replays every shorter
 * prefix of it and checks that the reader stops within the bits it was given.
 */
#include "SkillStreamWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0 enemies 2,3,4,5 motion 2 imagination 5/10   # the caster, jumping
    2 pos 0 0 8 height 2 destroyable health 10/10
    3 pos 0 0 2 height 2 destroyable health 10/10 armor 2/2
    4 pos 1 0 5 height 2 destroyable health 10/10
    5 pos -1 0 3 height 2 destroyable health 10/10 blocks 1
)";

class HostileStreamTest : public SkillStreamWorld
{
protected:
    HostileStreamTest() { Place(kWorld); }
};

// Every cut of a recorded stream ends the replay inside what is left: no read past the end, no loop.
TEST_F(HostileStreamTest, EveryTruncationOfARecordedStreamEndsWithinIt)
{
    const struct
    {
        int32_t behaviorID;
        KYNOBJID target;
    } trees[] = {{103, 3}, {103, 5}, {202, 0}, {701, 0}, {301, 3}, {2903, 2}, {601, 0}};
    for (const auto& tree : trees)
    {
        const Role decided = Decide(tree.behaviorID, 1, tree.target);
        // An empty recording would leave the loop below nothing to cut, and the tree would pass
        // without being tested.
        ASSERT_FALSE(decided.bits.empty()) << tree.behaviorID;
        // Starts at no bits at all and stops one short of the whole, so a 3-bit recording is
        // replayed with 0, 1 and 2 bits.
        for (size_t length = 0; length < decided.bits.size(); ++length)
        {
            const std::unique_ptr<BitStream> cut = StreamOfBits(decided.bits.substr(0, length));
            const uint32_t end = cut->GetNumberOfBitsUsed();
            const Role replayed = ReplayStream(tree.behaviorID, 1, tree.target, *cut);
            EXPECT_LE(replayed.readOffset, end) << tree.behaviorID << " cut at " << length;
        }
    }
}

} // namespace
