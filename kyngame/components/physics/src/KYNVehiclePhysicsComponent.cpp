/*
 * Drives a vehicle through a PeVehicleBase controller and keeps the transform stored in the base
 * class in step with it. Messages that place or turn the vehicle are stored first and then passed
 * to the controller; in a frame, input goes into the controller, the result of its step is stored
 * back, and a move packet is sent. The controller comes from LoadDataFromTemplate or arrives
 * ready-made in an HKXVehicleLoaded message, and may be missing before that. Most messages are
 * answered directly in iSendMessage, a few through registered handlers. Possession decides whether
 * input is listened to, whether the vehicle steps and whether the camera ghost runs.
 */
#include "kyngame/components/physics/KYNVehiclePhysicsComponent.h"

#include "kyncamera/CameraGhostUpdater.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputPollHandler.h"
#include "kynphysics/PeVehicleBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AllowLocalSpaceUpdate.h"
#include "gamemessages/BouncePlayer.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/Die.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/FinishedLoadingScene.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetDodgeInfo.h"
#include "gamemessages/GetIsSupported.h"
#include "gamemessages/GetMotionConfig.h"
#include "gamemessages/GetMotionState.h"
#include "gamemessages/GetObjectRadius.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetRotSpeed.h"
#include "gamemessages/GetSpeed.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/HKXVehicleLoaded.h"
#include "gamemessages/HasCollided.h"
#include "gamemessages/ItemEquipped.h"
#include "gamemessages/Knockback.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetDodgeInfo.h"
#include "gamemessages/SetGhostReferencePosition.h"
#include "gamemessages/SetGravityScale.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetLocalSpaceState.h"
#include "gamemessages/SetLootBuff.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/ToggleGhostReferenceOverride.h"
#include "gamemessages/UpdateCollisionGroup.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>

namespace
{
// Action numbers that HeldAction looks up in the input handler. Strafing has two per side, and
// holding either one counts.
constexpr uint8_t FORWARD_DIR = 0;
constexpr uint8_t BACKWARD_DIR = 1;
constexpr uint8_t STRAFE_LEFT = 2;
constexpr uint8_t STRAFE_LEFT_ALTERNATE = 3;
constexpr uint8_t STRAFE_RIGHT = 4;
constexpr uint8_t STRAFE_RIGHT_ALTERNATE = 5;
constexpr uint8_t JUMP = 6;
constexpr uint8_t CAST_SKILL = 17;

bool HeldAction(InputPollHandler& sink, uint8_t action)
{
    return InputPollHandler::IsPressed(sink.FindAction(action));
}
} // namespace

// The messages in the order the component registers them (a null handler: answered by iSendMessage, or, for
// the six the vehicle leaves alone, by nobody); a member of the class reaches its handlers.
struct KYNVehiclePhysicsComponent::Registrations
{
    static const MessageRegistration<KYNVehiclePhysicsComponent> rows[];
};

// The leading :: on names such as Teleport and ChangePossession picks the message type; without
// it, lookup in this class's scope would find the method of the same name.
const MessageRegistration<KYNVehiclePhysicsComponent> KYNVehiclePhysicsComponent::Registrations::rows[] = {
    {&MessagePrototype<GetMotionConfig>, nullptr},
    {&MessagePrototype<GetMotionState>, nullptr},
    {&MessagePrototype<::Teleport>, nullptr},
    {&MessagePrototype<GetPlayerForward>, nullptr},
    {&MessagePrototype<SetRotation>, nullptr},
    {&MessagePrototype<SetPosition>, nullptr},
    {&MessagePrototype<SetLinearVelocity>, nullptr},
    {&MessagePrototype<SetAngularVelocity>, nullptr},
    {&MessagePrototype<GetSpeed>, nullptr},
    {&MessagePrototype<GetRotSpeed>, nullptr},
    {&MessagePrototype<SetStunned>, &KYNVehiclePhysicsComponent::msgAnsweredOnly},
    {&MessagePrototype<GetStunned>, &KYNVehiclePhysicsComponent::msgAnsweredOnly},
    {&MessagePrototype<Knockback>, &KYNVehiclePhysicsComponent::msgAnsweredOnly},
    {&MessagePrototype<SetDodgeInfo>, nullptr},
    {&MessagePrototype<GetDodgeInfo>, nullptr},
    {&MessagePrototype<Die>, nullptr},
    {&MessagePrototype<SetGravityScale>, nullptr},
    {&MessagePrototype<SetSkillRunSpeed>, nullptr},
    {&MessagePrototype<SetPhysicsActiveState>, nullptr},
    {&MessagePrototype<UpdateCollisionGroup>, &KYNVehiclePhysicsComponent::msgUpdateCollisionGroup},
    {&MessagePrototype<::SetCollisionGroup>, &KYNVehiclePhysicsComponent::msgSetCollisionGroup},
    {&MessagePrototype<AllowLocalSpaceUpdate>, &KYNVehiclePhysicsComponent::msgAllowLocalSpaceUpdate},
    {&MessagePrototype<GetBoundingInfo>, nullptr},
    {&MessagePrototype<AddedtoWorld>, nullptr},
    {&MessagePrototype<GetObjectRadius>, nullptr},
    {&MessagePrototype<::GetCollisionGroup>, nullptr},
    {&MessagePrototype<EnterStandbyMode>, nullptr},
    {&MessagePrototype<LeaveStandbyMode>, nullptr},
    {&MessagePrototype<::ChangePossession>, nullptr},
    {&MessagePrototype<HKXVehicleLoaded>, nullptr},
    {&MessagePrototype<ActivatePhysics>, nullptr},
    {&MessagePrototype<BouncePlayer>, nullptr},
    {&MessagePrototype<Deflect>, nullptr},
    {&MessagePrototype<HasCollided>, nullptr},
    {&MessagePrototype<FinishedLoadingScene>, nullptr},
    {&MessagePrototype<SetLocalSpaceState>, nullptr},
    {&MessagePrototype<GetIsSupported>, nullptr},
    {&MessagePrototype<ToggleGhostReferenceOverride>,
     &KYNVehiclePhysicsComponent::msgToggleGhostReferenceOverride},
    {&MessagePrototype<SetGhostReferencePosition>, &KYNVehiclePhysicsComponent::msgSetGhostReferencePosition},
    {&MessagePrototype<ItemEquipped>, &KYNVehiclePhysicsComponent::msgItemEquipped},
    {&MessagePrototype<SetLootBuff>, nullptr},
};

// Reads the same rows that Startup registers from, so the reported order cannot drift from the
// real one.
std::vector<int32_t> KYNVehiclePhysicsComponent::RegistrationOrder()
{
    return RegisteredMessageIDs(Registrations::rows);
}

// mController stays empty here until LoadDataFromTemplate or TakeController fills it, so code that
// can run earlier has to test it for null.
KYNVehiclePhysicsComponent::KYNVehiclePhysicsComponent(int32_t componentID, const NiPoint3& position,
                                                       float rotationX, float rotationY, float rotationZ,
                                                       float rotationW, KYNInterfaceTable* table)
    : KYNBasePhysComponent(componentID, position, rotationX, rotationY, rotationZ, rotationW, true, table),
      mCameraGhost(std::make_unique<CameraGhostUpdater>(TableOrProcess(table))),
      mInputSink(std::make_unique<InputPollHandler>())
{
    Activate();
}

KYNVehiclePhysicsComponent::~KYNVehiclePhysicsComponent()
{
    // Resetting by hand fixes the order, controller before input handler, whatever the order of
    // the fields in the class, and does so before the base destructor runs.
    mController.reset();
    mInputSink.reset();
}

// A missing key keeps the present value of mCreatePhysics. The flag is read in
// LoadDataFromTemplate, so the config has to be loaded before that.
bool KYNVehiclePhysicsComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"create_physics"))
        mCreatePhysics = configData.GetBool(u"create_physics");
    return true;
}

bool KYNVehiclePhysicsComponent::LoadDataFromTemplate(bool)
{
    // The old controller goes before the new one is built, so a reload does not have two
    // controllers for one vehicle at the same time.
    mController.reset();
    const int32_t templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
    mSpecialTemplate = templateID == kFlyingTemplate;
    const KYNOBJID ownerID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    // The controller needs its physics world at construction, so the world is fetched first with a
    // message that is answered on the spot.
    PhysicsGetWorldMsg zone;
    zone.worldIndex = 0;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &zone, KYN_MSG_SITE);
    mController = std::make_unique<PeVehicleBase>(zone.world, PeVehicleBase::kBox, kCollisionGroup,
                                                  MotionParamsFor(templateID), ownerID);
    // The flag governs the phantom and the ready message; the controller itself is built either
    // way.
    if (mCreatePhysics)
    {
        mController->CreatePhantom(ownerID, GetPosition());
        if (GetOwner() != nullptr)
        {
            PhysicsComponentReady ready;
            ready.bPhantomPhysics = false;
            GetOwner()->iSendMessage(ready);
        }
    }
    const NiQuaternion& q = GetRotation();
    // This is the squared length, which is 1 for a valid rotation. An all-zero quaternion gives 0,
    // and |0 - 1| = 1 is not below 0.001, so the controller's own rotation is stored instead. The
    // negated test also catches NaN, for which the comparison is false.
    const float norm = q.m_fW * q.m_fW + q.m_fX * q.m_fX + q.m_fY * q.m_fY + q.m_fZ * q.m_fZ;
    if (!(std::fabs(norm - 1.0f) < 0.001f))
        StoreRotation(mController->GetRotation());
    mController->SetRotation(GetRotation());
    mController->SetMode(mSpecialTemplate ? PeVehicleBase::kModeAir : PeVehicleBase::kModeGround);
    return true;
}

// If the object was lifted, the controller has to follow, because StepVehicle later overwrites the
// stored position with the controller's and the lift would be lost.
void KYNVehiclePhysicsComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    // Objects this client made itself start above ground.
    if (LiftClientMadeObject(kLift, false) && mController != nullptr)
        PlaceController(GetPosition());
    RegisterMessages(*this, Registrations::rows);
    WatchInputs();
}

// Does nothing without a controller. TakeController calls it again when one arrives, provided the
// vehicle may be in the physics world.
void KYNVehiclePhysicsComponent::AddToPhysicsWorld()
{
    if (mController != nullptr)
        mController->AddToWorld();
}

void KYNVehiclePhysicsComponent::RemoveFromPhysicsWorld()
{
    if (mController != nullptr)
        mController->RemoveFromWorld();
}

// While the ghost override is on, physics is given the reference position from the messages
// instead of the vehicle's own.
const NiPoint3& KYNVehiclePhysicsComponent::GetPhysicsPosition() const
{
    return mGhostOverride ? mGhostReferencePosition : GetPosition();
}

// Stores the message in the base first and then hands the controller the stored value, so the two
// hold the same one. If the base does not take the message, the controller is left alone as well.
bool KYNVehiclePhysicsComponent::HandleTransform(GameMessageBase& message)
{
    if (!StoreTransformMessage(message) || mController == nullptr)
        return true;
    switch (message.messageID)
    {
    case SetPosition::kID:
        PlaceController(GetPosition());
        break;
    case SetRotation::kID:
        mController->SetRotation(GetRotation());
        break;
    case SetLinearVelocity::kID:
        mController->SetLinearVelocity(GetLinearVelocity());
        break;
    // This is SetAngularVelocity, the last of the four IDs that iSendMessage sends here. A fifth
    // one would need its own case, or it would end up setting the spin.
    default:
        mController->SetAngularVelocity(GetAngularVelocity());
        break;
    }
    return true;
}

// The message ID decides which type the message is cast to, so a case label and its cast must
// agree. Cases that read from the controller still return true without one and leave the message's
// field as the sender had it. IDs not listed go to the base class.
bool KYNVehiclePhysicsComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetPlayerForward::kID:
        QuatGetZAxis(static_cast<GetPlayerForward&>(message).fwd, GetRotation());
        return true;
    case SetPosition::kID:
    case SetRotation::kID:
    case SetLinearVelocity::kID:
    case SetAngularVelocity::kID:
        return HandleTransform(message);
    // These are answered with no action, which also keeps them from reaching the base class.
    case Deflect::kID:
    case GetBoundingInfo::kID:
    case GetObjectRadius::kID:
    case BouncePlayer::kID:
    case 429: // GetPosUpdateStats: answered, though the vehicle does not register it
    case SetPhysicsActiveState::kID:
    case FinishedLoadingScene::kID:
        return true;
    case ::Teleport::kID:
        if (mController != nullptr)
            Teleport(message);
        return true;
    case GetSpeed::kID:
        if (mController != nullptr)
            static_cast<GetSpeed&>(message).speed = mController->GetSpeed();
        return true;
    case GetRotSpeed::kID:
        if (mController != nullptr)
            static_cast<GetRotSpeed&>(message).rotSpeed = mController->rotationSpeed;
        return true;
    case Die::kID:
    {
        const NiPoint3& position = GetPosition();
        // Starts at the present height, so the vehicle keeps its height if GetGroundHeight finds
        // nothing to write.
        float ground = position.y;
        GetGroundHeight(position.x, position.y, position.z, false, false, ground);
        if (mController != nullptr)
            PlaceController(NiPoint3(position.x, ground, position.z));
        return true;
    }
    case AddedtoWorld::kID:
        if (GetOwner() != nullptr)
        {
            SetUpdatable updatable;
            updatable.bUpdatable = true;
            GetOwner()->iSendMessage(updatable);
        }
        return true;
    case ::GetCollisionGroup::kID:
        static_cast<::GetCollisionGroup&>(message).colGroup = mCollisionGroup;
        return true;
    // World membership and the active state change together here, so a deactivated vehicle does
    // not stay behind in the physics world.
    case ActivatePhysics::kID:
        if (static_cast<ActivatePhysics&>(message).bActivate)
        {
            AddToPhysicsWorld();
            Activate();
        }
        else
        {
            RemoveFromPhysicsWorld();
            Deactivate();
        }
        return true;
    case HasCollided::kID:
        if (mController != nullptr)
            static_cast<HasCollided&>(message).collisions =
                static_cast<uint32_t>(mController->GetCollisionCount());
        return true;
    case SetGravityScale::kID:
    {
        const float scale = static_cast<SetGravityScale&>(message).scale;
        // The vehicle's gravity is its controller's; the base's own scale stays as it is.
        if (mController != nullptr && scale != mController->gravityScale)
        {
            mController->gravityScale = scale;
            SetScaleChanged(true);
        }
        return true;
    }
    case GetMotionState::kID:
        if (mController != nullptr)
            static_cast<GetMotionState&>(message).state = mController->GetMode();
        return true;
    case GetMotionConfig::kID:
        if (mController != nullptr)
            static_cast<GetMotionConfig&>(message).jumpHeight = mController->GetJumpHeight();
        return true;
    case GetIsSupported::kID:
        if (mController != nullptr)
            static_cast<GetIsSupported&>(message).isSupported = mController->supported;
        return true;
    case HKXVehicleLoaded::kID:
    {
        auto& loaded = static_cast<HKXVehicleLoaded&>(message);
        TakeController(loaded.objNode);
        // mController owns the controller from here on; clearing the pointer in the message keeps
        // anyone else from using or freeing it.
        loaded.objNode = nullptr;
        return true;
    }
    case ::ChangePossession::kID:
        ChangePossession(static_cast<::ChangePossession&>(message).ownerID);
        return true;
    default:
        return KYNBasePhysComponent::iSendMessage(message);
    }
}

// Takes ownership of the controller and destroys the previous one; a null argument just leaves the
// vehicle without any. Position, rotation and collision filter are set before the controller
// enters the world, so it does not show up there with the state it arrived in.
void KYNVehiclePhysicsComponent::TakeController(PeVehicleBase* controller)
{
    mController.reset(controller);
    if (mController == nullptr)
        return;
    PlaceController(GetPosition());
    mController->SetRotation(GetRotation());
    mController->SetCollisionFilterInfo(static_cast<uint32_t>(mCollisionGroup));
    if (CanBeInPhysicsWorld())
        AddToPhysicsWorld();
}

// The controller's contacts still hold the ground it stood on before it was put somewhere else, until a step
// has moved it: its first step there must not take on the velocity of that ground (a lift or platform left
// behind would otherwise fling the vehicle along).
void KYNVehiclePhysicsComponent::PlaceController(const NiPoint3& position)
{
    // Does not test mController; callers have to do that first.
    mController->SetPosition(position);
    mController->ignoreSurfaceVelocityOnce = true;
}

// The target height is the ground under the target or the requested height, whichever is greater,
// plus kLift. With ground at 12, a request for 10 gives 12 + kLift and one for 30 gives 30 +
// kLift; with bIgnoreY set, both give 12 + kLift.
void KYNVehiclePhysicsComponent::Teleport(GameMessageBase& message)
{
    const auto& teleport = static_cast<::Teleport&>(message);
    // The present height is the fallback if no ground is found, and also the height the search
    // below is given, not the height asked for.
    float ground = GetPosition().y;
    GetGroundHeight(teleport.pos.x, GetPosition().y, teleport.pos.z, false, false, ground);
    const float y = teleport.bIgnoreY ? ground : std::max(teleport.pos.y, ground);
    SetPosition move;
    move.pos = NiPoint3(teleport.pos.x, y + kLift, teleport.pos.z);
    // Going through iSendMessage updates both the stored position and the controller, and makes
    // the next step ignore the velocity of the ground left behind.
    iSendMessage(move);
    if (teleport.bSetRotation)
    {
        SetRotation turn;
        turn.w = teleport.w;
        turn.x = teleport.x;
        turn.y = teleport.y;
        turn.z = teleport.z;
        iSendMessage(turn);
    }
}

// An owner of 0 means nobody drives. The vehicle then stops listening to input, and StepVehicle
// holds it at zero velocity until someone takes it over.
void KYNVehiclePhysicsComponent::ChangePossession(KYNOBJID owner)
{
    mPossessor = owner;
    if (owner == 0)
    {
        mUnpossessed = true;
        mInputSink->UnregisterSelf();
        mCameraGhost->Stop();
        return;
    }
    mUnpossessed = false;
    // Releasing everything before registering again keeps a key held during the last drive from
    // counting as pressed for the new driver.
    mInputSink->ReleaseAll();
    mInputSink->RegisterSelf();
    // The control scheme goes to the possessing object, not to the vehicle.
    GameMsgWrapper<SetPlayerControlScheme> scheme(owner);
    scheme.msg.iScheme = kControlScheme;
    scheme.msg.bSwitchCam = true;
    SendToGameObjects(&Table(), scheme);
    mCameraGhost->Start(GetPosition());
}

// Switching on applies the fixed kCollisionGroup; switching off goes back to the vehicle's own
// mCollisionGroup, which is not changed here.
bool KYNVehiclePhysicsComponent::msgUpdateCollisionGroup(GameMessageBase& message)
{
    if (mController != nullptr)
        mController->SetCollisionFilterInfo(static_cast<uint32_t>(
            static_cast<UpdateCollisionGroup&>(message).bToggle ? kCollisionGroup : mCollisionGroup));
    return true;
}

bool KYNVehiclePhysicsComponent::msgSetCollisionGroup(GameMessageBase& message)
{
    if (mController != nullptr)
        mController->SetCollisionFilterInfo(
            static_cast<uint32_t>(static_cast<::SetCollisionGroup&>(message).colGroup));
    return true;
}

// Unlike its neighbours it reports false without a controller, since there is nowhere to keep the
// permission.
bool KYNVehiclePhysicsComponent::msgAllowLocalSpaceUpdate(GameMessageBase&)
{
    if (mController == nullptr)
        return false;
    mController->localSpaceAllowed = true;
    return true;
}

bool KYNVehiclePhysicsComponent::msgToggleGhostReferenceOverride(GameMessageBase& message)
{
    const bool on = static_cast<ToggleGhostReferenceOverride&>(message).override;
    // A real change starts the reference at the vehicle's present position. Repeating the same
    // state does nothing, so a second "on" keeps a position that msgSetGhostReferencePosition has
    // set meanwhile.
    if (on != mGhostOverride)
    {
        mGhostOverride = on;
        mGhostReferencePosition = GetPosition();
    }
    return true;
}

// Has to come after the override is switched on, because the switch overwrites the reference
// position with the vehicle's own.
bool KYNVehiclePhysicsComponent::msgSetGhostReferencePosition(GameMessageBase& message)
{
    mGhostReferencePosition = static_cast<SetGhostReferencePosition&>(message).pos;
    return true;
}

bool KYNVehiclePhysicsComponent::msgItemEquipped(GameMessageBase&)
{
    // Equipping changes nothing on the vehicle.
    return true;
}

// Shared by SetStunned, GetStunned and Knockback: the sender gets an answer, and neither the
// message nor the vehicle changes.
bool KYNVehiclePhysicsComponent::msgAnsweredOnly(GameMessageBase&)
{
    return true;
}

// Registers the buttons and actions that HandleInput later looks up. A new action read there has
// to be in kWatchedActions too.
void KYNVehiclePhysicsComponent::WatchInputs()
{
    mInputSink->RegisterButton(kMouseLeft);
    mInputSink->RegisterButton(kMouseRight);
    for (uint8_t action : kWatchedActions)
        mInputSink->RegisterAction(action);
}

// The camera ghost is updated after the step so that it gets the new position and does not trail
// by a frame. The server-state mark is cleared last, and stays set while the vehicle is out of the
// world or has no controller.
void KYNVehiclePhysicsComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNVehiclePhysicsComponent::Run");
    KYNBasePhysComponent::Run(timeMs, frameTime);
    if (CanBeInPhysicsWorld() && mController != nullptr)
    {
        StepVehicle(frameTime);
        mCameraGhost->Update(GetPosition());
        ClearServerStateReceived();
    }
}

void KYNVehiclePhysicsComponent::StepVehicle(float frameTime)
{
    // Vehicles not controlled by this client are neither stepped nor reported from here.
    if (GetOwner() == nullptr || !GetOwner()->isControlledObject() || mController == nullptr)
        return;
    VehicleInput input;
    // Input is handled even if the vehicle is dead or unpossessed; the result is then not used.
    HandleInput(input);
    if (GetOwner()->IsDead() || mUnpossessed)
    {
        // Both the stored velocities and the controller's are zeroed, so no old speed is sent in
        // the packet or left over for the next step.
        SetLinearVelocityValue(NiPoint3::ZERO);
        SetAngularVelocityValue(NiPoint3::ZERO);
        mController->SetLinearVelocity(NiPoint3::ZERO);
        mController->SetAngularVelocity(NiPoint3::ZERO);
    }
    else
    {
        PerfProfileScope step("Step Character");
        // The timestep must be set before stepCharacter, which is not passed the frame time.
        mController->SetTimestep(frameTime);
        mController->stepCharacter(input.firstAxis, input.secondAxis, input.thirdAxis, 0.0f, input.jump,
                                   input.skill);
        // After the step the controller is the authority: its results replace the stored values,
        // the reverse of HandleTransform.
        StorePosition(mController->GetPosition());
        StoreRotation(mController->GetRotation());
        SetLinearVelocityValue(mController->GetLinearVelocity());
        SetAngularVelocityValue(mController->GetAngularVelocity());
        SetSupportedValue(mController->GetMode() == PeVehicleBase::kModeGround);
    }
    PerfProfileScope send("Send packet");
    // Sent last and for both branches, so a vehicle held still goes on reporting its zero
    // velocity.
    SendMovePacket(false);
}

// Turns held keys into axis values. Without input focus it returns early and leaves the input as
// the caller built it, and the vehicle is still stepped with that.
void KYNVehiclePhysicsComponent::HandleInput(VehicleInput& input)
{
    PerfProfileScope scope("Handle input");
    InputMsg6006 focus;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE) || !focus.hasFocus)
        return;
    InputPollHandler& sink = *mInputSink;
    sink.PollDevices();
    bool forward = HeldAction(sink, FORWARD_DIR);
    bool backward = HeldAction(sink, BACKWARD_DIR);
    bool left = HeldAction(sink, STRAFE_LEFT_ALTERNATE) || HeldAction(sink, STRAFE_LEFT);
    bool right = HeldAction(sink, STRAFE_RIGHT_ALTERNATE) || HeldAction(sink, STRAFE_RIGHT);
    // Opposite directions held together cancel out and count as neither.
    if (forward && backward)
        forward = backward = false;
    if (left && right)
        left = right = false;
    // Left gives 1, right gives -1, and both or none give 0. Driving has its own signs: forward is
    // -1, backward is 1.
    input.firstAxis = left ? 1.0f : (right ? -1.0f : 0.0f);
    const float drive = forward ? -1.0f : (backward ? 1.0f : 0.0f);
    // The flying template puts the drive on the second axis and takes the third from the mouse
    // buttons, the left one winning if both are held. Forward with the left button gives -1 on
    // both axes. Jump and skill are not read in this case.
    if (mSpecialTemplate)
    {
        input.secondAxis = drive;
        input.thirdAxis = InputPollHandler::IsPressed(sink.FindButton(kMouseLeft))
                              ? -1.0f
                              : (InputPollHandler::IsPressed(sink.FindButton(kMouseRight)) ? 1.0f : 0.0f);
        return;
    }
    // On the ground the drive goes to the third axis, and the second keeps the value the caller
    // gave it.
    input.thirdAxis = drive;
    input.jump = HeldAction(sink, JUMP);
    input.skill = HeldAction(sink, CAST_SKILL);
}
