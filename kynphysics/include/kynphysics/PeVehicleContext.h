#pragma once

#include "platform/physics/hkpCharacterContext.h"

struct VehicleStepInput;
struct VehicleStepOutput;

// The vehicle's state machine on the kit's character context: each step the current state's transition hook
// and CalcMovement with the vehicle's step records, and nothing of the kit's filtering.
class PeVehicleContext : public hkpCharacterContext
{
public:
    PeVehicleContext(hkpCharacterStateManager* manager, int32_t initialState);

    void Update(const VehicleStepInput& input, VehicleStepOutput& output);
    // The kit's leave and enter hooks around the switch; an id without a registered state changes nothing.
    void ChangeState(int32_t state, const VehicleStepInput& input, VehicleStepOutput& output);

protected:
    ~PeVehicleContext() override = default;

private:
    int32_t m_previousUpdateState;
};
