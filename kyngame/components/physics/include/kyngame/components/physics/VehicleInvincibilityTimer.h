#pragma once

#include "kyngame/KYNTimerCallback.h"

class KYNInterfaceTable;

// Ends a vehicle's invincibility: its collision group returns and its glow goes.
class VehicleInvincibilityTimer : public KYNTimerCallback
{
public:
    static constexpr float kDelay = 5.0f;

    // Null table: the process's table.
    VehicleInvincibilityTimer(KYNOBJID vehicleID, int32_t collisionGroup, KYNInterfaceTable* table = nullptr);

    int32_t timerCall() override;

private:
    KYNOBJID mVehicleID;
    int32_t mCollisionGroup;
    KYNInterfaceTable* mTable;
};
