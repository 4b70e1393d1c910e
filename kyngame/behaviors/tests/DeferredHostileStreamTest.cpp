/*
 * Replays hand-written bit streams that may stop at an arbitrary bit. A table pairs seven
 * behaviour trees with a stream each, and every prefix, from empty to whole, is replayed by object
 * 1 at object 2. The fixture's constructor loads the trees, places the world and names the local
 * character before the test body runs.
 */
#include "DeferredSkillWorld.h"

#include "kyngame/KYNMsg5004.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const char* const kWorld = R"(
    1 pos 0 0 0 enemies 2                    # the caster
    2 pos 0 0 4 destroyable health 9/9       # its target, the local character
)";

class DeferredHostileStreamTest : public DeferredSkillWorld
{
protected:
    DeferredHostileStreamTest()
    {
        // The first seven trees are the ones replayed; 101 is the leaf they name as their action.
        UseTrees({
            {5601, {56, 0, u"", {{u"ground_action", 101}}}},
            {1801, {18, 0, u"", {{u"delay", 0.5f}, {u"action", 101}, {u"num_intervals", 3}}}},
            {3801, {38, 0, u"", {{u"behavior 1", 101}, {u"behavior 2", 101}}}},
            {4001, {40, 0, u"", {{u"hit_action", 101}, {u"duration", 1}}}},
            {4301, {43, 0, u"", {{u"action", 101}}}},
            {4401, {44, 0, u"", {{u"distance_to_target", 1}, {u"behavior 1", 101}, {u"value 1", 9}}}},
            {5401, {54, 0, u"", {{u"action", 101}}}},
            {101, {1, 0, u"", {{u"min damage", 1}}}},
        });
        Place(kWorld);
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = 2;
            return true;
        };
    }
};

// Every cut of a recorded stream ends the replay inside what is left, and nothing waits for more than one
// handle per handle the cut still holds.
TEST_F(DeferredHostileStreamTest, EveryTruncationOfARecordedStreamEndsWithinIt)
{
    // The handles are 32-bit values, so the stream of 1801 has 96 bits and gives 97 cuts, counting
    // the empty one.
    const struct
    {
        int32_t behaviorID;
        std::string bits;
    } trees[] = {
        {5601, U32(7)},
        {1801, U32(1) + U32(2) + U32(3)},
        {3801, U32(2) + "00000000" + U16(10) + "01" + U8(1)},
        {4001, U32(9)},
        {4301, U32(4)},
        {4401, U32(0x40800000u) + "00000000" + U16(10) + "01" + U8(1)},
        {5401, U32(9) + "00" + "000000" + U16(10) + "01" + U8(1)},
    };
    for (const auto& tree : trees)
    {
        for (size_t length = 0; length <= tree.bits.size(); ++length)
        {
            // A new world for each cut, so handles left waiting by one replay don't count towards
            // the next.
            Replace(kWorld);
            const std::unique_ptr<BitStream> cut = StreamOfBits(tree.bits.substr(0, length));
            const uint32_t end = cut->GetNumberOfBitsUsed();
            const Role replayed = ReplayStream(tree.behaviorID, 1, 2, *cut);
            EXPECT_LE(replayed.readOffset, end) << tree.behaviorID << " cut at " << length;
            // One bound serves the whole table: 3 is the largest number of handles, reached by
            // 1801 with its three intervals.
            EXPECT_LE(skills[1]->outstanding.size(), 3u) << tree.behaviorID << " cut at " << length;
        }
    }
}

} // namespace
