/*
 * Runs a vehicle's step through its current state: the state may first change state, then writes
 * its movement to the output. With no state registered under the current id, the input velocity
 * passes through unchanged, and a change to an unregistered id is ignored.
 */
#include "kynphysics/PeVehicleContext.h"

#include "kynphysics/PeVehicleStateBase.h"
#include "kynphysics/VehicleStepInput.h"
#include "kynphysics/VehicleStepOutput.h"
#include "platform/physics/hkpCharacterStateManager.h"

PeVehicleContext::PeVehicleContext(hkpCharacterStateManager* manager, int32_t initialState)
    : hkpCharacterContext(manager, initialState), m_previousUpdateState(initialState)
{
}

void PeVehicleContext::Update(const VehicleStepInput& input, VehicleStepOutput& output)
{
    output.m_velocity = input.m_velocity;
    // Only the vehicle's own states are registered on its manager.
    auto* state = static_cast<PeVehicleStateBase*>(getStateManager()->getState(getState()));
    if (state != nullptr)
    {
        // The pointer was fetched before this call, so if Transition changes the state, the old
        // one still computes this step's movement.
        state->Transition(*this, input, output);
        state->CalcMovement(*this, input, output);
    }
    m_previousUpdateState = getState();
}

void PeVehicleContext::ChangeState(int32_t state, const VehicleStepInput& input, VehicleStepOutput& output)
{
    if (getStateManager()->getState(state) == nullptr)
        return;
    setState(state, input, output);
}
