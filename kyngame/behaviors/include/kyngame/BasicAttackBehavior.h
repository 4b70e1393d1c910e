#pragma once

#include "gamemessages/StatusChangeInfo.h"
#include "kyngame/AbstractAggregateBehavior.h"

#include <cstdint>

// The basic damaging hit on the current target. Its decisions travel in one block of the stream that
// carries its own length, so that a replaying client that could not read all of it stays in step with the
// behaviours after it.
class BasicAttackBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;

    int32_t GetTemplateID() const override { return 1; }
    // Always 1, whatever happened inside.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    static constexpr uint8_t kOnSuccess = 1;
    static constexpr uint8_t kOnFailArmor = 2;
    static constexpr uint8_t kOnFailImmune = 3;

    // Deciding: where the block begins; replaying: where its body begins.
    uint32_t blockStart = 0;
    // The body length read back.
    uint16_t blockBits = 0;

private:
    struct Actions
    {
        int32_t onSuccess = 0;
        int32_t onFailArmor = 0;
        int32_t onFailImmune = 0;
        int32_t onFailBlocked = 0;
    };

    int32_t BasicAttackCast(BehaviorArgs* args, BitStream* stream);
    bool CheckPreReqs(const BehaviorArgs* args) const;
    bool HandleBlocking(BehaviorArgs* args, BitStream* stream);
    void PlayEffectFromResults(const BehaviorArgs* args, const StatusChangeInfo& results) const;
    int32_t CastActionFromResults(BehaviorArgs* args, BitStream* stream, const StatusChangeInfo& results,
                                  const Actions& actions);
    int32_t DoSerializeOnly(BehaviorArgs* args, BitStream* stream, StatusChangeInfo& change,
                            const Actions& actions);
    // 1 plus the child's result; a child id of 0 or below casts nothing.
    int32_t CastAction(int32_t action, BehaviorArgs* args, BitStream* stream);
};
