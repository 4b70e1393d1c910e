/*
 * Reads the leading fields that three behaviour templates have in a skill stream: a 32-bit charge
 * time, or a 32-bit behaviour ID and a 64-bit target. Other templates consume no bits.
 */
#include "kyngame/components/combat/SkillSyncPrefix.h"

#include "kyngame/BehaviorArgs.h"

#include "gamemessages/BitStream.h"

#include <cstring>

void SkillSyncPrefix::Read(int32_t templateID, BitStream& stream, int32_t& behaviorID, BehaviorArgs& args)
{
    if (templateID == kChargeUpTemplate)
    {
        uint32_t bits = 0;
        if (stream.ReadBits(reinterpret_cast<uint8_t*>(&bits), 32, true))
        {
            std::memcpy(&args.chargeTime, &bits, sizeof bits);
        }
        return;
    }
    if (templateID != kAirMovementTemplate && templateID != kForceMovementTemplate)
    {
        return;
    }
    int32_t action = 0;
    if (!stream.ReadBits(reinterpret_cast<uint8_t*>(&action), 32, true))
    {
        return;
    }
    behaviorID = action;
    KYNOBJID target = 0;
    // A target of 0 overwrites args.targetID only for force movement; air movement keeps the
    // earlier target.
    if (stream.ReadBits(reinterpret_cast<uint8_t*>(&target), 64, true) &&
        (target != 0 || templateID == kForceMovementTemplate))
    {
        args.targetID = target;
    }
}
