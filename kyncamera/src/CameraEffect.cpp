/*
 * Keeps an effect's clock: Restart rewinds it and calls Initialize last, so Initialize has the
 * final say, and AdvanceTime stops the effect once elapsed passes a positive duration.
 */
#include "kyncamera/CameraEffect.h"

#include <utility>

CameraEffect::CameraEffect(KYNInterfaceTable& interfaces, std::u16string effectName, float effectDuration)
    : table(interfaces), name(std::move(effectName)), duration(effectDuration)
{
}

void CameraEffect::Restart()
{
    elapsed = 0.0f;
    alive = true;
    Initialize();
}

void CameraEffect::AdvanceTime(float dt)
{
    elapsed += dt;
    if (duration > 0.0f && duration < elapsed)
    {
        Stop();
    }
}
