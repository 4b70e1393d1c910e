/*
 * Throws the node upwards and lets it drop back to its rest height, then tells the game object
 * that the motion is complete. The velocities come from one tuning record shared by all slams. The
 * end is decided by height, not by time, so the base gets a duration of -1 and Advance is not
 * used.
 */
#include "kynrender/MotionEffectSlam.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/MotionEffectComplete.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"

#include <algorithm>
#include <cmath>

namespace
{
struct SlamTuning
{
    float initialVelocity = MotionEffectSlam::kDefaultInitialVelocity;
    float velocityAdd = MotionEffectSlam::kDefaultVelocityAdd;
};

SlamTuning& Tuning()
{
    static SlamTuning s_kTuning;
    return s_kTuning;
}
} // namespace

MotionEffectSlam::MotionEffectSlam(NiNode* pkNode, KYNOBJID objectID, int32_t iMotionID, bool, float, float)
    : MotionEffect(pkNode, objectID, iMotionID, -1.0f)
{
}

void MotionEffectSlam::SetSlamParams(float fInitialVelocity, float fVelocityAdd)
{
    // Both values must be finite or neither is taken, so the pair stays consistent.
    if (std::isfinite(fInitialVelocity) && std::isfinite(fVelocityAdd))
    {
        Tuning() = SlamTuning{fInitialVelocity, fVelocityAdd};
    }
}

float MotionEffectSlam::GetInitialVelocity()
{
    return Tuning().initialVelocity;
}

float MotionEffectSlam::GetVelocityAdd()
{
    return Tuning().velocityAdd;
}

void MotionEffectSlam::Update(float fFrameTime, NiPoint3& kOffset, NiQuaternion&)
{
    if (!active)
    {
        return;
    }
    if (started == 0)
    {
        restHeight = height;
        // Zero marks a slam that has not begun, so a timer reading of 0 is stored as 1.
        started = std::max<uint32_t>(GetKynFrameTimer().GetTimeMs(), 1u);
        velocity = GetInitialVelocity();
    }
    // Height moves by the old velocity before the velocity changes. From rest 0 with velocity 8,
    // an add of -32 and frames of 0.125, the heights are 1, 1.5, 1.5, 1 and 0, which lands.
    height += velocity * fFrameTime;
    velocity += GetVelocityAdd() * fFrameTime;
    // Written as a negation so that a height of no number also ends the slam.
    if (!(height > restHeight))
    {
        height = restHeight;
        started = 0;
        velocity = GetInitialVelocity();
        active = false;
        // The state is reset before sending, so a receiver that looks at this effect finds it
        // already ended.
        GameMsgWrapper<MotionEffectComplete> complete(objectID);
        complete.msg.effectID = motionID;
        complete.msg.effectType = 0;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &complete, KYN_MSG_SITE);
    }
    kOffset = NiPoint3(0.0f, height, 0.0f);
}
