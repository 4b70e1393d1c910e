/*
 * Turns key and mouse actions and camera messages into messages for the owner, other game objects,
 * the camera, the input system and the UI. Queries are answered inside the message itself: a
 * message is sent, then its fields are read back to choose the next step. Interactions run from
 * press or release through TryInteract, which picks a target and limits the rate, to
 * HandleInteractionAttemptWithObject, which does the work. Camera locking borrows the cinematic
 * camera and keeps the previous camera's index until the unlock.
 */
#include "kyngame/components/character/KYNUserControlComponent.h"

#include "kyngame/KYNControlScheme.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3004.h"
#include "kyncamera/CameraMsg3010.h"
#include "kyncamera/CameraMsg3012.h"
#include "kyncamera/CameraMsg3013.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninput/InputMsg6037.h"
#include "kyninterface/BaseCameraMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiQuaternion.h"

#include "gamemessages/AddCameraEffect.h"
#include "gamemessages/BeginPetInteraction.h"
#include "gamemessages/CastActiveSkill.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ClientUnuse.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/GetFactionSkill.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPlayerTarget.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSelectedPotentialInteraction.h"
#include "gamemessages/LockCameraNetworked.h"
#include "gamemessages/MoveCameraNetworked.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/ReleaseChargedSkill.h"
#include "gamemessages/RemoveAllCameraEffects.h"
#include "gamemessages/RemoveCameraEffect.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/SetPickingTarget.h"
#include "gamemessages/SetPlayerInteraction.h"
#include "gamemessages/SetUserCtrlCompPause.h"

namespace
{
// A cross product this short or shorter has no direction.
constexpr float kDegenerateCross = 0.000001f;

// Parallel or zero-length inputs give the zero vector, which CameraAxes tests for to pick another
// axis.
NiPoint3 UnitCrossOrZero(const NiPoint3& a, const NiPoint3& b)
{
    NiPoint3 cross = a.Cross(b);
    if (cross.Length() <= kDegenerateCross)
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    cross.Unitize();
    return cross;
}

// The mouse interaction SetPickingTarget names: a click, or a key.
constexpr int32_t kMouseInteraction = 1;
constexpr int32_t kKeyInteraction = 3;
} // namespace

// Returns true for the messages it handles and false for others, leaving those to the caller.
bool KYNUserControlComponent::HandleCameraRequest(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case PlayCinematic::kID:
    {
        auto& play = static_cast<PlayCinematic&>(message);
        // The create message comes first because the play message is addressed to the same camera
        // index.
        CameraCreateMsg create;
        SendToCamera(create, kCinematicCamera);
        CameraPlayCinematicMsg cinematic;
        cinematic.pathName = play.pathName;
        cinematic.leadIn = play.leadIn;
        // WAIT maps to 1 and every other behaviour to 0.
        cinematic.endBehavior = play.endBehavior == PlayCinematicEndBehavior::WAIT ? 1 : 0;
        cinematic.skipIfSamePath = play.skipIfSamePath;
        cinematic.lockPlayer = play.lockPlayer;
        cinematic.leavePlayerLockedWhenFinished = play.leavePlayerLockedWhenFinished;
        cinematic.hidePlayerDuringCine = play.hidePlayerDuringCine;
        cinematic.startTimeAdvance = play.startTimeAdvance;
        // The camera's answer is written back into the message, where the sender can read it.
        play.result = SendToCamera(cinematic, kCinematicCamera);
        return true;
    }
    case EndCinematic::kID:
    {
        const auto& end = static_cast<EndCinematic&>(message);
        CameraEndCinematicMsg stop;
        stop.leadOut = end.leadOut;
        stop.pathName = end.pathName;
        stop.leavePlayerLocked = end.leavePlayerLocked;
        SendToCamera(stop, kCinematicCamera);
        return true;
    }
    case AddCameraEffect::kID:
    {
        const auto& add = static_cast<AddCameraEffect&>(message);
        CameraMsg3004 effect;
        effect.effectType = add.effectType;
        effect.effectId = add.effectID;
        effect.duration = add.duration;
        effect.configData = add.configData;
        SendToCamera(effect, BaseCameraMessage::kActiveCamera);
        return true;
    }
    case RemoveCameraEffect::kID:
    {
        CameraMsg3013 remove;
        remove.name = static_cast<RemoveCameraEffect&>(message).effectID;
        SendToCamera(remove, BaseCameraMessage::kActiveCamera);
        return true;
    }
    case BeginPetInteraction::kID:
    {
        const auto& pet = static_cast<BeginPetInteraction&>(message);
        // Goes straight to the interaction, past the spacing check in TryInteract. The true
        // argument leaves out the wild pet emote.
        HandleInteractionAttemptWithObject(pet.bIsMouse, true, pet.petID);
        return true;
    }
    case RemoveAllCameraEffects::kID:
    {
        CameraMsg3012 removeAll;
        SendToCamera(removeAll, BaseCameraMessage::kActiveCamera);
        return true;
    }
    default:
        return false;
    }
}

void KYNUserControlComponent::ExitCinematic()
{
    CameraMsg3028 active;
    // The camera answers by filling in index. Unless the cinematic camera is the active one there
    // is nothing to leave, and neither the pause nor the UI state is touched.
    SendToCamera(active, BaseCameraMessage::kActiveCamera);
    if (active.index != kCinematicCamera)
    {
        return;
    }
    SetUserCtrlCompPause resume;
    resume.bPaused = false;
    SendToOwner(resume);
    GFxValue args;
    args.GetOrCreateMember("state").SetString("cinematic");
    SendUIMessage("popGameState", std::move(args));
    CameraEndCinematicMsg end;
    end.leadOut = -1.0f;
    end.leavePlayerLocked = false;
    SendToCamera(end, kCinematicCamera);
}

// A roll in progress blocks the cast entirely. Otherwise the cast goes to the owner, with object
// id 0 when no target is named.
void KYNUserControlComponent::OnCastSkillPressed(bool fromMouse)
{
    if (mScheme && mScheme->IsRollInProgress())
    {
        return;
    }
    // A click on an object within reach that offers an interaction uses it (on the button's release): the
    // same click does not attack it as well.
    if (fromMouse && mHasHoverTarget)
    {
        GameMsgWrapper<GetInteraction> interaction(mHoverTarget);
        if (SendTo(KYN_INTERFACE_GAMEOBJ, interaction))
        {
            return;
        }
    }
    CastActiveSkill cast;
    cast.i64ObjectID = 0;
    cast.bIsMouse = fromMouse;
    GetPlayerTarget target;
    SendToOwner(target);
    // Only a click aims at the player's target; a key casts at what the skill chooses.
    if (target.target != 0 && fromMouse)
    {
        cast.i64ObjectID = target.target;
    }
    SendToOwner(cast);
}

bool KYNUserControlComponent::OnCastSkillReleased()
{
    ReleaseChargedSkill release;
    return SendToOwner(release);
}

// Shares the release path of the ordinary cast, so letting go of the faction key releases a
// charged skill too.
void KYNUserControlComponent::OnFactionKeyReleased()
{
    OnCastSkillReleased();
}

void KYNUserControlComponent::OnInteractPressed(bool fromMouse, bool withPlayer)
{
    // A click interacts on its release.
    if (!fromMouse)
    {
        TryInteract(false, withPlayer);
    }
}

void KYNUserControlComponent::TryInteract(bool fromMouse, bool withPlayer)
{
    const uint32_t now = NowMs();
    // Unsigned subtraction stays right when the millisecond counter wraps: a last tick of
    // 0xFFFFFFF0 and a present one of 0x10 give 32 ms.
    if (now - LastInteractionTick() < kInteractionSpacingMs)
    {
        return;
    }
    KYNOBJID target = 0;
    if (fromMouse)
    {
        // With the mouse the hovered object is the target and withPlayer plays no part; with a key
        // it chooses between the selected player and the selected object.
        target = mHasHoverTarget ? mHoverTarget : 0;
    }
    else
    {
        GetSelectedPotentialInteraction selected;
        SendToOwner(selected);
        target = withPlayer ? selected.interactionPlayer : selected.interaction;
    }
    if (target == 0)
    {
        return;
    }
    // Stamped only once a target is known, so a press that finds nothing does not hold up the next
    // one. An attempt that is refused further on still counts.
    LastInteractionTick() = now;
    HandleInteractionAttemptWithObject(fromMouse, false, target);
}

// The two inputs differ: a mouse release starts an interaction, while a key release ends the one
// that the press began, if the owner still reports one.
void KYNUserControlComponent::OnInteractReleased(bool fromMouse, bool withPlayer)
{
    if (fromMouse)
    {
        // Sent on every mouse release, whether or not anything is hovered.
        InputMsg6037 outOfReach;
        SendTo(KYN_INTERFACE_INPUT, outOfReach);
        if (mHasHoverTarget)
        {
            TryInteract(true, withPlayer);
        }
        return;
    }
    GetPlayerInteraction current;
    SendToOwner(current);
    if (current.interaction != 0 && GetOwner() != nullptr)
    {
        GameMsgWrapper<ClientUnuse> unuse(current.interaction);
        unuse.msg.user = GetOwner()->GetObjectID();
        SendTo(KYN_INTERFACE_GAMEOBJ, unuse);
    }
}

// Asks the target whether it may be used, lets it redirect the use, then tells the owner the final
// target and requests the use. A missing or dead owner, a refusal or a target of 0 ends the
// attempt before the owner is told anything.
void KYNUserControlComponent::HandleInteractionAttemptWithObject(bool fromMouse, bool petInteraction,
                                                                 KYNOBJID target)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr || owner->IsDead())
    {
        return;
    }
    const KYNOBJID user = owner->GetObjectID();
    GameMsgWrapper<CheckUseRequirements> requirements(target);
    requirements.msg.objIDUser = user;
    requirements.msg.useType = CheckUseRequirementsUseType::USE_DIRECT;
    SendTo(KYN_INTERFACE_GAMEOBJ, requirements);
    if (!requirements.msg.bCanUse)
    {
        return;
    }
    GameMsgWrapper<ClientUse> use(target);
    use.msg.user = user;
    // Starts out equal to the target, so a different value after sending means a redirection. If
    // object 10 writes 20, a second ClientUse goes to 20 with 10 as its original target; if 20
    // then writes 30, 30 is used without being asked.
    use.msg.targetObject = target;
    use.msg.originalTarget = target;
    SendTo(KYN_INTERFACE_GAMEOBJ, use);
    if (use.msg.targetObject != target)
    {
        const KYNOBJID first = target;
        target = use.msg.targetObject;
        if (target != 0)
        {
            // One redirection is followed; where the second object points is taken as it stands.
            GameMsgWrapper<ClientUse> redirected(target);
            redirected.msg.user = user;
            redirected.msg.targetObject = target;
            redirected.msg.originalTarget = first;
            SendTo(KYN_INTERFACE_GAMEOBJ, redirected);
            target = redirected.msg.targetObject;
        }
    }
    if (target == 0)
    {
        return;
    }
    if (!petInteraction)
    {
        GameMsgWrapper<GetIsPet> pet(target);
        SendTo(KYN_INTERFACE_GAMEOBJ, pet);
        // Both flags are needed: a tame pet gets no emote.
        if (pet.msg.bIsPet && pet.msg.bIsWild)
        {
            PlayEmote emote;
            emote.emoteID = kWildPetEmote;
            emote.targetID = target;
            SendToOwner(emote);
        }
    }
    SetPickingTarget picking;
    picking.targetID = target;
    picking.mouseInteraction = static_cast<MouseInteraction>(fromMouse ? kMouseInteraction : kKeyInteraction);
    SendToOwner(picking);
    // Read back because the receiver may put another target in the message; the two messages below
    // must agree on it.
    target = picking.targetID;
    SetPlayerInteraction interaction;
    interaction.interaction = target;
    SendToOwner(interaction);
    RequestUse request;
    request.object = target;
    request.secondary = false;
    SendToOwner(request);
}

// Casts through the local character, whose id is fetched first, and not through the owner as the
// ordinary cast does. A faction skill id of -1 means that there is none to cast.
void KYNUserControlComponent::OnFactionKeyPressed()
{
    KYNMsg5004 player;
    SendTo(KYN_INTERFACE_GAMEOBJ, player);
    if (mScheme && mScheme->IsRollInProgress())
    {
        return;
    }
    GameMsgWrapper<GetFactionSkill> faction(player.localCharacterID);
    SendTo(KYN_INTERFACE_GAMEOBJ, faction);
    if (faction.msg.skillID == -1)
    {
        return;
    }
    GameMsgWrapper<CastSkill> cast(player.localCharacterID);
    cast.msg.skillID = faction.msg.skillID;
    // The skill id also travels, widened, as the originator: the skill code may tell a faction cast by it.
    cast.msg.optionalOriginatorID = static_cast<KYNOBJID>(static_cast<int64_t>(faction.msg.skillID));
    SendTo(KYN_INTERFACE_GAMEOBJ, cast);
}

// mCameraLocked makes repeated requests harmless to the saved index. Without it a second lock
// would record the cinematic camera as the one to return to, and the unlock would never leave it.
bool KYNUserControlComponent::msgLockCameraNetworked(GameMessageBase& message)
{
    const bool lock = static_cast<LockCameraNetworked&>(message).bLock;
    if (lock && !mCameraLocked)
    {
        CameraMsg3028 active;
        // The index has to be read before the cinematic camera is activated below.
        SendToCamera(active, BaseCameraMessage::kActiveCamera);
        mSavedCameraIndex = active.index;
        CameraCreateMsg create;
        SendToCamera(create, kCinematicCamera);
        CameraMsg3010 copyView;
        // The copy takes the view of whichever camera is active, so it must precede the
        // activation; afterwards the cinematic camera would be copying itself.
        copyView.sourceIndex = BaseCameraMessage::kActiveCamera;
        SendToCamera(copyView, kCinematicCamera);
        CameraSetActiveMsg activate;
        SendToCamera(activate, kCinematicCamera);
        mCameraLocked = true;
    }
    else if (!lock && mCameraLocked)
    {
        CameraSetActiveMsg restore;
        SendToCamera(restore, mSavedCameraIndex);
        mSavedCameraIndex = -1;
        mCameraLocked = false;
    }
    return true;
}

// Builds three perpendicular unit axes. From (0,0,0) looking at (0,0,5), forward is (0,0,1), side
// is (-1,0,0) and up is (0,1,0). Looking straight up, forward is (0,1,0), the fallback gives side
// (1,0,0), and up becomes (0,0,1).
void KYNUserControlComponent::CameraAxes(const NiPoint3& pos, const NiPoint3& lookat, NiPoint3& forward,
                                         NiPoint3& side, NiPoint3& up)
{
    forward = lookat - pos;
    // The limit applies to the squared length, so points closer than about 0.003 units count as
    // the same and the view falls back to the z axis.
    if (forward.SqrLength() < 0.00001f)
    {
        forward = NiPoint3(0.0f, 0.0f, 1.0f);
    }
    else
    {
        forward.Unitize();
    }
    side = UnitCrossOrZero(forward, NiPoint3(0.0f, 1.0f, 0.0f));
    if (side.SqrLength() == 0.0f)
    {
        // Straight up or down the world's up axis gives no side: the z axis does.
        side = UnitCrossOrZero(forward, NiPoint3(0.0f, 0.0f, 1.0f));
    }
    up = UnitCrossOrZero(side, forward);
}

// Position and look-at point can each be given in world space or relative to an object. Both are
// brought into world space before the axes are worked out, since their difference means nothing
// across two frames.
bool KYNUserControlComponent::msgMoveCameraNetworked(GameMessageBase& message)
{
    const auto& move = static_cast<MoveCameraNetworked&>(message);
    NiPoint3 pos = move.pos;
    NiPoint3 lookat = move.lookat;
    if (move.bPosRelative || move.bLookatRelative)
    {
        GameMsgWrapper<GetPosition> position(move.objRelative);
        SendTo(KYN_INTERFACE_GAMEOBJ, position);
        GameMsgWrapper<GetRotation> rotation(move.objRelative);
        SendTo(KYN_INTERFACE_GAMEOBJ, rotation);
        NiMatrix3 turn;
        // The quaternion takes w first, ahead of x, y and z.
        NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z).ToRotation(turn);
        if (move.bLookatRelative)
        {
            // Turning comes before adding the position, because the offset is given in the
            // object's own frame. With an unturned object at (10,0,0), an offset of (0,2,-5)
            // becomes (10,2,-5).
            lookat = turn * lookat + position.msg.pos;
        }
        if (move.bPosRelative)
        {
            pos = turn * pos + position.msg.pos;
        }
    }
    CameraMsg3056 view;
    view.position = pos;
    CameraAxes(pos, lookat, view.forward, view.right, view.up);
    SendToCamera(view, BaseCameraMessage::kActiveCamera);
    return true;
}
