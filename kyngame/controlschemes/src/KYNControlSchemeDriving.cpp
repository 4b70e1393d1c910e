/*
 * Turns the driving keys into strafe and forward outputs each step, and fires the vehicle's first
 * skill when a cast key is pressed. The step refreshes the camera-unlock state before the camera
 * movement that reads it. Firing is a chain of messages whose replies come back in the message
 * objects, so each query must be answered before the next line uses it.
 */
#include "kyngame/KYNControlSchemeDriving.h"

#include "kyngame/KYNUserControlServices.h"

#include "gamemessages/CastSkill.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetSkillCooldownRemaining.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/VehicleImaginationAdjust.h"
#include "gamemessages/VehicleImaginationGetCurrent.h"
#include "gamemessages/VehicleSkillCostGetCurrent.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceIds.h"

KYNControlSchemeDriving::KYNControlSchemeDriving(KYNGameObject* controlledObject,
                                                 KYNUserControlServices* userControl)
    : KYNControlScheme(controlledObject, userControl)
{
    // During construction a call resolves to this class's own version, so the base constructor
    // could not register these actions for it.
    RegisterActions();
}

KYNControlSchemeDriving::~KYNControlSchemeDriving() = default;

void KYNControlSchemeDriving::RegisterActions()
{
    using namespace ControlAction;
    for (uint8_t action :
         {DRIVING_VEHICLE_RIGHT, DRIVING_VEHICLE_LEFT, DRIVING_VEHICLE_ACCELERATE, DRIVING_VEHICLE_DECELERATE,
          DRIVING_VEHICLE_BOOST, DRIVING_VEHICLE_POWERSLIDE, DRIVING_VEHICLE_FIRE, DRIVING_VEHICLE_RESET,
          DRIVING_VEHICLE_JUMP, DRIVING_VEHICLE_FILL_IMAGINATION})
    {
        RegisterAction(action);
    }
    RegisterVehicleCameraActions();
    KYNControlScheme::RegisterActions();
}

void KYNControlSchemeDriving::VirtualActionPressed(uint8_t action, bool)
{
    // Presses other than the two cast actions end here; they are not handed to the base class.
    if (mUserControl != nullptr &&
        (action == ControlAction::CAST_SKILL || action == ControlAction::CAST_SKILL_MOUSE))
    {
        OnActionPressed();
    }
}

void KYNControlSchemeDriving::ProcessControlScheme(float dt)
{
    using namespace ControlAction;
    UpdateRollTimer(dt);
    mMouseLook = false;
    // Each pressed key adds its value, so both keys of a pair give 0.
    mOutputs.strafeVelocity += Pressed(DRIVING_VEHICLE_RIGHT) ? 1.0f : 0.0f;
    mOutputs.strafeVelocity -= Pressed(DRIVING_VEHICLE_LEFT) ? 1.0f : 0.0f;
    mOutputs.forwardVelocity += Pressed(DRIVING_VEHICLE_ACCELERATE) ? 1.0f : 0.0f;
    mOutputs.forwardVelocity -= Pressed(DRIVING_VEHICLE_DECELERATE) ? 1.0f : 0.0f;
    UpdateCameraUnlockKeys();
    HandleMouseAndCursor();
    ProcessActions();
    ProcessJump();
    HandleCameraMovement(dt);
}

void KYNControlSchemeDriving::UpdateCameraUnlockKeys()
{
    mMouseLook = UpdateVehicleCameraUnlockKeys();
}

void KYNControlSchemeDriving::HandleCameraMovement(float dt)
{
    HandleVehicleCameraMovement(dt, mMouseLook);
}

void KYNControlSchemeDriving::HandleMouseAndCursor()
{
    if (mUserControl != nullptr)
    {
        mUserControl->SetCursorVisible(true);
    }
}

void KYNControlSchemeDriving::OnActionPressed()
{
    KYNMsg5006 controlled;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, controlled);
    // The vehicle, not the avatar, is the target of the messages that follow.
    const KYNOBJID vehicle = controlled.controlledID;

    GameMsgWrapper<GetSkills> skills(vehicle);
    SendToInterface(KYN_INTERFACE_GAMEOBJ, skills);
    // Only the first skill is ever cast. A vehicle without skills leaves here before anything is
    // spent.
    if (skills.msg.skills.empty())
    {
        return;
    }
    const int32_t skill = skills.msg.skills.front().skillID;
    GameMsgWrapper<GetSkillCooldownRemaining> cooldown(vehicle);
    cooldown.msg.inSkillID = skill;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, cooldown);
    if (cooldown.msg.outCooldown > 0.0f)
    {
        return;
    }
    GameMsgWrapper<VehicleSkillCostGetCurrent> cost(vehicle);
    SendToInterface(KYN_INTERFACE_GAMEOBJ, cost);
    GameMsgWrapper<VehicleImaginationGetCurrent> imagination(vehicle);
    SendToInterface(KYN_INTERFACE_GAMEOBJ, imagination);
    // Having exactly the cost is enough: with a cost of 5, an imagination of 5 passes and 4
    // returns.
    if (imagination.msg.iImagination < cost.msg.iCost)
    {
        return;
    }
    // Payment is a negative adjustment. It comes after the last check because nothing below gives
    // it back.
    GameMsgWrapper<VehicleImaginationAdjust> pay(vehicle);
    pay.msg.iAmount = -cost.msg.iCost;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, pay);
    GameMsgWrapper<CastSkill> cast(vehicle);
    cast.msg.skillID = skill;
    cast.msg.bUsedMouse = false;
    SendToInterface(KYN_INTERFACE_GAMEOBJ, cast);
}
