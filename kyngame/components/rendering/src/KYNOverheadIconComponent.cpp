/*
 * Keeps an icon object placed over its parent object, which the code here calls the owner. Run
 * does the work of each frame: it advances a timed scaling, copies the owner's visibility, follows
 * its position, and then either turns the icon to the camera or spins it. Clicks, pick type and
 * use requirements are answered on the owner's behalf by asking the owner. The configuration has
 * to be loaded before Startup, because the clickable flag decides there whether the pick handler
 * is registered at all. Scaling is split in two: a message stores the target and rate, and later
 * frames carry it out.
 */
#include "kyngame/components/rendering/KYNOverheadIconComponent.h"

#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/DoesForwardTargetClicking.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetObjectScale.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetRequirementsForUse.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/ParentEnteredScope.h"
#include "gamemessages/ParentLeftScope.h"
#include "gamemessages/ParentRemoved.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetPickType.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TimedScaleFinished.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiQuaternion.h"

#include <cmath>
#include <memory>
#include <utility>

namespace
{
// Brick models draw with shader 5 and are never scaled over time.
constexpr int32_t kBrickShader = 5;
// The owner has moved when its position changed by more than about 0.0032 units.
constexpr float kMoveThresholdSquared = 0.00001f;
constexpr float kDeletePriority = 1.0f;
constexpr float kScopeFadeTime = 0.1f;

void SendRotation(KYNGameObject& icon, const NiQuaternion& rotation)
{
    SetRotation turn;
    turn.w = rotation.GetW();
    turn.x = rotation.GetX();
    turn.y = rotation.GetY();
    turn.z = rotation.GetZ();
    turn.bIgnoreDirtyFlags = true;
    icon.iSendMessage(turn);
}

void SendVisible(KYNGameObject& icon, bool visible, float fadeTime)
{
    SetVisible show;
    show.visible = visible;
    show.fadeTime = fadeTime;
    icon.iSendMessage(show);
}
} // namespace

KYNOverheadIconComponent::KYNOverheadIconComponent(KYNInterfaceTable* table) : mTable(table)
{
    Activate();
}

KYNInterfaceTable& KYNOverheadIconComponent::Table() const
{
    return TableOrProcess(mTable);
}

// The owner is the parent of the icon's game object, not the game object that holds this
// component. The result is 0 when there is no game object.
KYNOBJID KYNOverheadIconComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetParentID() : 0;
}

// Builds a turn about the y axis. An angle of 0 gives the identity; a quarter turn has c = 0 and s
// = 1, so the first column becomes (0, 0, 1) and the x axis is carried onto the z axis.
NiMatrix3 KYNOverheadIconComponent::RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    NiMatrix3 rotation;
    rotation.SetEntry(0, 0, c);
    rotation.SetEntry(0, 1, 0.0f);
    rotation.SetEntry(0, 2, -s);
    rotation.SetEntry(1, 0, 0.0f);
    rotation.SetEntry(1, 1, 1.0f);
    rotation.SetEntry(1, 2, 0.0f);
    rotation.SetEntry(2, 0, s);
    rotation.SetEntry(2, 1, 0.0f);
    rotation.SetEntry(2, 2, c);
    return rotation;
}

// A key that is absent leaves its field as it was, so a partial configuration changes only what it
// names.
bool KYNOverheadIconComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"PickType"))
    {
        mPickType = configData.GetInt32(u"PickType");
    }
    const std::pair<const char16_t*, bool*> flags[] = {
        {u"isClickable", &mIsClickable},
        {u"rotateToFace", &mRotateToFace},
        {u"alwaysRotates", &mAlwaysRotates},
        {u"forceClickable", &mForceClickable},
    };
    for (const auto& [key, field] : flags)
    {
        if (configData.HasKey(key))
        {
            *field = configData.GetBool(key);
        }
    }
    const std::pair<const char16_t*, float*> offsets[] = {
        {u"offset", &mVerticalOffset},
        {u"offset_secondary", &mHorizontalOffset},
    };
    for (const auto& [key, field] : offsets)
    {
        if (configData.HasKey(key))
        {
            *field = configData.GetFloat(key);
        }
    }
    // A spinning icon never turns to the camera as well.
    if (mAlwaysRotates)
    {
        mRotateToFace = false;
    }
    return true;
}

void KYNOverheadIconComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // The prototypes are static because some are registered by address, which has to stay valid
    // after Startup returns. Those registered with a null handler are dealt with by the switch in
    // iSendMessage.
    static const DoesForwardTargetClicking forwards;
    static const AddedtoWorld added;
    static const HasComponentType has;
    static const SetObjectScale scale;
    static const ParentEnteredScope entered;
    static const ParentLeftScope left;
    static const ParentRemoved removed;
    static const GetRequirementsForUse requirements;
    static const GetPriorityPickListType pick;
    static const GetObjectReportInfo report;
    RegisterMessage(&forwards, nullptr);
    RegisterMessage(&added, nullptr);
    RegisterMessage(&has, nullptr);
    RegisterMessage(scale, &KYNOverheadIconComponent::msgSetObjectScale);
    RegisterMessage(&entered, nullptr);
    RegisterMessage(&left, nullptr);
    RegisterMessage(&removed, nullptr);
    RegisterMessage(&requirements, nullptr);
    if (mIsClickable)
    {
        RegisterMessage(pick, &KYNOverheadIconComponent::msgGetPriorityPickListType);
    }
    RegisterMessage(report, &KYNOverheadIconComponent::msgGetObjectReportInfo);
}

bool KYNOverheadIconComponent::iSendMessage(GameMessageBase& message)
{
    KYNGameObject* icon = GetOwner();
    if (icon == nullptr)
    {
        return KYNComponent::iSendMessage(message);
    }
    switch (message.messageID)
    {
    case AddedtoWorld::kID:
    {
        SetUpdatable updatable;
        updatable.bUpdatable = true;
        icon->iSendMessage(updatable);
        return true;
    }
    // The deletion is posted and the message object is handed over with it, unlike the questions
    // elsewhere, which are sent from the stack and read back at once. It names the very icon whose
    // component is still running this case.
    case ParentRemoved::kID:
    {
        Deactivate();
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = icon->GetObjectID();
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
        return true;
    }
    // Run sets the visibility with no fade from the owner's answer, so the component is
    // deactivated before the fade-out is sent.
    case ParentLeftScope::kID:
        Deactivate();
        SendVisible(*icon, false, kScopeFadeTime);
        return true;
    case ParentEnteredScope::kID:
        Activate();
        SendVisible(*icon, true, kScopeFadeTime);
        return true;
    case DoesForwardTargetClicking::kID:
    {
        auto& forwards = static_cast<DoesForwardTargetClicking&>(message);
        forwards.bForwardsClick = true;
        forwards.objIDForwardedToObj = OwnerID();
        return true;
    }
    case HasComponentType::kID:
    {
        // The flag is only ever set to true, so a yes given by another component is not
        // overwritten.
        auto& has = static_cast<HasComponentType&>(message);
        if (has.iComponent == kComponentType)
        {
            has.bHasComponent = true;
        }
        return true;
    }
    // Copies the owner's imagination and bricks into the question. An icon without a parent leaves
    // the message as it came.
    case GetRequirementsForUse::kID:
    {
        if (OwnerID() == 0)
        {
            return true;
        }
        auto& asked = static_cast<GetRequirementsForUse&>(message);
        GameMsgWrapper<GetRequirementsForUse> owner(OwnerID());
        SendToGameObjects(mTable, owner);
        asked.imagination = owner.msg.imagination;
        asked.bricks = owner.msg.bricks;
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

void KYNOverheadIconComponent::Run(uint32_t, float frameTime)
{
    KYNGameObject* icon = GetOwner();
    if (icon == nullptr)
    {
        return;
    }
    // Scaling comes before the visibility test, so it goes on, and its callback still arrives,
    // while the owner is hidden.
    ProcessTimedScaling(frameTime);
    GameMsgWrapper<GetVisible> visible(OwnerID());
    SendToGameObjects(mTable, visible);
    if (!visible.msg.visible)
    {
        SendVisible(*icon, false, 0.0f);
        return;
    }
    SendVisible(*icon, true, 0.0f);
    GameMsgWrapper<GetPosition> position(OwnerID());
    SendToGameObjects(mTable, position);
    const NiPoint3 ownerPosition = position.msg.pos;
    // The comparison is with the last position that was followed, not with the last frame, so slow
    // drift adds up. A step of 0.003 gives 0.000009 and is ignored; a second one makes 0.006, or
    // 0.000036, and the icon moves.
    if ((ownerPosition - mLastOwnerPosition).SqrLength() > kMoveThresholdSquared)
    {
        mLastOwnerPosition = ownerPosition;
        SetPosition place;
        place.pos = ownerPosition;
        // With a horizontal offset the vertical one is not added here, because
        // UpdateHorizontalOffset computes the whole position from the owner's again.
        if (mHorizontalOffset == 0.0f)
        {
            place.pos.y += mVerticalOffset;
        }
        place.bIgnoreDirtyFlags = true;
        icon->iSendMessage(place);
    }
    // Asked only after the move, so an icon off screen still follows its owner and can come back
    // into view; just the turning and the sideways offset are skipped.
    GetOffscreen offscreen;
    icon->iSendMessage(offscreen);
    if (offscreen.isOffscreen)
    {
        return;
    }
    if (mRotateToFace)
    {
        RotateToFace();
    }
    else if (mAlwaysRotates)
    {
        RotateAroundY(frameTime);
    }
    // Runs even when the owner stood still, since the sideways direction depends on the camera.
    UpdateHorizontalOffset(ownerPosition);
}

// The wanted rotation is the camera's own, turned by a quarter about y. It is compared exactly
// with the current one, so a camera at rest causes no further rotation messages.
void KYNOverheadIconComponent::RotateToFace()
{
    GetRotation current;
    GetOwner()->iSendMessage(current);
    CameraGetTransformMsg camera;
    camera.cameraIndex = -1;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE);
    NiQuaternion facing;
    facing.FromRotation(camera.transform.m_Rotate * RotationY(kQuarterTurn));
    if (facing.GetW() != current.w || facing.GetX() != current.x || facing.GetY() != current.y ||
        facing.GetZ() != current.z)
    {
        SendRotation(*GetOwner(), facing);
    }
}

// Adds a small turn to the rotation the icon has now, so no angle is stored. Scaling by the frame
// time makes two frames of 0.02 seconds turn it as far as one of 0.04.
void KYNOverheadIconComponent::RotateAroundY(float frameTime)
{
    GetRotation current;
    GetOwner()->iSendMessage(current);
    NiMatrix3 rotation;
    NiQuaternion(current.w, current.x, current.y, current.z).ToRotation(rotation);
    NiQuaternion turned;
    turned.FromRotation(rotation * RotationY(kSpinRate * frameTime));
    SendRotation(*GetOwner(), turned);
}

// Shifts the icon along the camera's right axis. For an owner at (10, 5, 3), offsets of 2 sideways
// and 1 up, and a right axis of (0, 0, 1), the icon goes to (10, 6, 5). The axis's y part is left
// out, so a tilted camera does not change the height.
void KYNOverheadIconComponent::UpdateHorizontalOffset(const NiPoint3& ownerPosition)
{
    if (mHorizontalOffset == 0.0f)
    {
        return;
    }
    CameraMsg3025 axes;
    axes.cameraIndex = -1;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &axes, KYN_MSG_SITE);
    const NiPoint3& side = axes.right;
    SetPosition place;
    place.pos = NiPoint3(ownerPosition.x + mHorizontalOffset * side.x, ownerPosition.y + mVerticalOffset,
                         ownerPosition.z + mHorizontalOffset * side.z);
    place.bIgnoreDirtyFlags = false;
    GetOwner()->iSendMessage(place);
}

// Answers only when its priority is strictly higher than the one already in the message; a tie
// keeps the earlier answer. An owner that is not pickable counts as -1, which the icon's own pick
// type replaces if it is forced to be clickable.
bool KYNOverheadIconComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    if (kPickPriority <= pick.fCurrentPickTypePriority)
    {
        return true;
    }
    GameMsgWrapper<::GetPickType> owner(OwnerID());
    SendToGameObjects(mTable, owner);
    int32_t type = owner.msg.bIsPickable ? owner.msg.ePickType : -1;
    if (mForceClickable && type == -1)
    {
        type = mPickType;
    }
    pick.ePickType = type;
    pick.fCurrentPickTypePriority = kPickPriority;
    return true;
}

// Only records a timed scaling; ProcessTimedScaling moves the scale later. Its steps come as the
// same message type but set neither a time nor a callback.
bool KYNOverheadIconComponent::msgSetObjectScale(GameMessageBase& message)
{
    const auto& scale = static_cast<SetObjectScale&>(message);
    KYNGameObject* icon = GetOwner();
    GetShaderID shader;
    icon->iSendMessage(shader);
    if (shader.shaderID != kBrickShader && scale.scalingTime > 0.0f)
    {
        GetObjectScale current;
        icon->iSendMessage(current);
        if (scale.scale != current.scale)
        {
            mScalingTimeLeft = scale.scalingTime;
            // Scale units per second: going from 1 to 3 in 2 seconds gives a rate of 1.
            mScalingRate = (scale.scale - current.scale) / scale.scalingTime;
            mScalingCallback = scale.callbackIDForScalingFinished;
            mScalingTarget = scale.scale;
            return true;
        }
    }
    // Nothing is left to run over time here, so a waiting caller is told at once instead of never.
    if (scale.callbackIDForScalingFinished != 0)
    {
        FinishScaling(scale.scale, scale.callbackIDForScalingFinished);
    }
    return true;
}

void KYNOverheadIconComponent::FinishScaling(float scale, KYNOBJID callback)
{
    if (callback != 0)
    {
        GameMsgWrapper<TimedScaleFinished> finished(callback);
        finished.msg.finishedScale = scale;
        finished.msg.objIDScaled = GetOwner()->GetObjectID();
        SendToGameObjects(mTable, finished);
    }
    if (mIsClickable)
    {
        SetPickType pick;
        // An icon shrunk below the pickable scale gets -1, and one grown back gets its configured
        // type again.
        pick.ePickType = scale < kPickableScale ? -1 : mPickType;
        GetOwner()->iSendMessage(pick);
    }
}

// A remaining time of 0 or less means that no scaling is running. From 1 to 3 in 2 seconds with
// frames of 0.5, the calls set 1.5, 2.0 and 2.5; the fourth finds no time left and sets 3.
void KYNOverheadIconComponent::ProcessTimedScaling(float frameTime)
{
    if (mScalingTimeLeft <= 0.0f)
    {
        return;
    }
    mScalingTimeLeft -= frameTime;
    KYNGameObject* icon = GetOwner();
    GetObjectScale current;
    icon->iSendMessage(current);
    SetObjectScale step;
    if (std::fabs(current.scale - mScalingTarget) < 0.01f || mScalingTimeLeft <= 0.0f)
    {
        // Always ends exactly on the target, however the steps fell.
        step.scale = mScalingTarget;
        icon->iSendMessage(step);
        FinishScaling(mScalingTarget, mScalingCallback);
        mScalingTimeLeft = 0.0f;
        mScalingRate = 0.0f;
        mScalingTarget = 0.0f;
        return;
    }
    step.scale = current.scale + mScalingRate * frameTime;
    icon->iSendMessage(step);
}

bool KYNOverheadIconComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Overhead Icon");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Is Clickable").SetBoolean(mIsClickable);
    report.GetOrCreateMember("Vertical Offset").SetNumber(mVerticalOffset);
    report.GetOrCreateMember("Horizontal Offset").SetNumber(mHorizontalOffset);
    report.GetOrCreateMember("Rotates to face camera").SetBoolean(mRotateToFace);
    report.GetOrCreateMember("Always rotates").SetBoolean(mAlwaysRotates);
    return true;
}
