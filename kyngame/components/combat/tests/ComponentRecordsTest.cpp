/*
 * Pins down the starting values and the small decisions of plain records from several component
 * families. The defaults matter because they are what a record holds for any field that nobody
 * fills in. The animation request is also taken through Set and Reset to show which fields survive
 * each.
 */
#include "kyngame/BehaviorArgs.h"
#include "kyngame/components/character/GuildInviteAnswerPacket.h"
#include "kyngame/components/combat/TamingPieceChoiceRecord.h"
#include "kyngame/components/combat/TamingPuzzleRecord.h"
#include "kyngame/components/inventory/DeletionRestrictionRecord.h"
#include "kyngame/components/inventory/LootSourceName.h"
#include "kyngame/components/rendering/AnimationRequest.h"
#include "kyngame/components/rendering/NpcIconRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Source 11 is the last with a name. Both 12 and the largest unsigned value give "none", so any
// number may be passed without a check.
TEST(ComponentRecordsTest, LootSourcesBeyondBrickAreNone)
{
    const std::vector<std::pair<uint32_t, std::string>> cases = {
        {0, "none"},   {1, "chest"}, {7, "quickbuild"},   {10, "pickup"},
        {11, "brick"}, {12, "none"}, {0xFFFFFFFF, "none"}};
    for (const auto& [type, name] : cases)
    {
        EXPECT_EQ(LootSourceName(type), name) << type;
    }
}

TEST(ComponentRecordsTest, RecordsStartWithTheirRowDefaults)
{
    const NpcIconRecord icon;
    EXPECT_EQ(icon.scale, 1.0f);
    EXPECT_EQ(icon.offset, 5.0f);
    EXPECT_TRUE(icon.isClickable);
    EXPECT_FALSE(icon.rotateToFace);
    EXPECT_EQ(icon.ZIM, -1);
    EXPECT_EQ(icon.valid, 0);
    EXPECT_EQ(DeletionRestrictionRecord().checkType, 5);
    const BehaviorArgs cast;
    EXPECT_TRUE(cast.collectCooldown);
    // One check covers five flags: a single one that started as true would make the whole
    // expression true.
    EXPECT_FALSE(cast.isCaster || cast.usedMouse || cast.localOnly || cast.serializeOnly || cast.writeStream);
    EXPECT_EQ(cast.cooldown + cast.chargeTime + cast.casterLatency + cast.clickedPosition.x, 0.0f);
    EXPECT_EQ(cast.casterID + cast.originatorID + cast.targetID, 0u);
    EXPECT_EQ(cast.skillID + cast.skillInstanceID + cast.skillHandle, 0);
    const TamingPuzzleRecord puzzle;
    EXPECT_EQ(puzzle.PuzzleModelZim, -1);
    EXPECT_EQ(puzzle.NPCZim, -1);
    EXPECT_EQ(puzzle.Timelimit, 30);
    // Only the total of the three defaults is fixed here, at 5.
    EXPECT_EQ(puzzle.NumValidPieces + puzzle.TotalNumPieces + puzzle.imagCostPerBuild, 5);

    GuildInviteAnswerPacket answer(1);
    // The answer is the last of the sixteen bytes. The constructor puts 1 there, and SetAnswer
    // rewrites that byte in place.
    const uint8_t expected[GuildInviteAnswerPacket::kSize] = {2, 0, 22, 0, 0, 0, 0, 0,
                                                              0, 0, 0,  0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(answer.GetBytes(), expected, sizeof(expected)), 0);
    answer.SetAnswer(0);
    EXPECT_EQ(answer.GetBytes()[15], 0);
}

// Without the exclusive flag either wanted sequence will do; with it only the second satisfies the
// request, though playing the first still counts as playing.
TEST(ComponentRecordsTest, AnAnimationRequestComparesWhatIsWantedWithWhatPlays)
{
    AnimationRequest fresh;
    // Nothing plays and nothing is wanted, so there is nothing to change.
    EXPECT_FALSE(fresh.NeedsChange());
    EXPECT_FALSE(fresh.IsPlaying());
    EXPECT_EQ(fresh.untouched, -1.0f);

    struct Case
    {
        int32_t current, first, second, exclusive;
        bool needsChange, playing;
    };
    // The value -2 means no sequence. With 3 playing and 4 and 3 wanted no change is needed, since
    // the second matches; with 4 and 5 wanted neither does. In the exclusive case 3, 3, 5 the
    // request is playing and still needs a change, because 5 has to take over.
    const Case cases[] = {
        {3, -2, -2, 0, true, false}, // nothing wanted while something plays
        {3, 3, -2, 0, false, true},  {3, 4, 3, 0, false, true}, {3, 4, 5, 0, true, false},
        {3, 3, 5, 1, true, true},    {5, 3, 5, 1, false, true}, {-2, -2, -2, 1, false, false},
    };
    for (const Case& c : cases)
    {
        AnimationRequest request;
        request.currentSequence = c.current;
        request.firstWanted = c.first;
        request.secondWanted = c.second;
        request.exclusive = c.exclusive;
        EXPECT_EQ(request.NeedsChange(), c.needsChange) << c.current << " " << c.first << " " << c.second;
        EXPECT_EQ(request.IsPlaying(), c.playing) << c.current << " " << c.first << " " << c.second;
    }

    AnimationRequest request;
    request.currentSequence = 8;
    request.firstWanted = 8;
    request.exclusive = 1;
    request.queuedName = u"run";
    // Set takes over the new entry and drops what was wanted, the exclusive flag and the queued
    // name, but leaves the sequence that is playing now.
    request.Set({.animationName = u"walk", .length = 2.0f}, 0.5f, u"walk", true);
    EXPECT_EQ(request.currentSequence, 8);
    EXPECT_EQ(request.firstWanted, AnimationRequest::kNoSequence);
    EXPECT_EQ(request.exclusive, 0);
    EXPECT_TRUE(request.queuedName.empty());
    EXPECT_EQ(request.sequenceEntry.length, 2.0f);
    EXPECT_EQ(request.blendValue, 0.5f);
    // Reset empties the name and the entry and also keeps the current sequence, still 8, so the
    // request does not forget what is running.
    request.Reset();
    EXPECT_EQ(request.currentSequence, 8);
    EXPECT_TRUE(request.sequenceName.empty());
    EXPECT_EQ(request.sequenceEntry, AnimationRequest::SequenceEntry());
}

// Both IDs use -1 for no piece, and the rotation starts as the identity rather than as a zero
// quaternion, which would be no rotation at all.
TEST(ComponentRecordsTest, APieceChoiceStartsWithoutAPieceAtTheOrigin)
{
    const TamingPieceChoiceRecord choice;
    EXPECT_EQ(choice.pieceID, -1);
    EXPECT_EQ(choice.secondID, -1);
    EXPECT_EQ(choice.placement.value, 10);
    EXPECT_EQ(choice.placement.position, NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(choice.placement.rotation, NiQuaternion::IDENTITY);
}
