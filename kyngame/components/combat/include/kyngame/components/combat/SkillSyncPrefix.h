#pragma once

#include <cstdint>

class BitStream;
struct BehaviorArgs;

// The prefix with which the server's sync stream of a waiting behaviour starts, by the behaviour's template:
// a charge time (43), or the follow-up behaviour and its target (56 keeps the stored target for 0, 40 takes
// any); other templates have none. Bits are read right-aligned, and never past the stream's end: a stream
// shorter than its prefix changes only what it holds in full.
class SkillSyncPrefix
{
public:
    static constexpr int32_t kChargeUpTemplate = 43;
    static constexpr int32_t kAirMovementTemplate = 56;
    static constexpr int32_t kForceMovementTemplate = 40;

    static void Read(int32_t templateID, BitStream& stream, int32_t& behaviorID, BehaviorArgs& args);
};
