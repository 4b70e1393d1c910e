/*
 * Lets the volume's respawn and camera settings be inspected, edited and saved. Attributes pushed
 * in change the members directly, except the respawn flag, which goes through SetRespawnVolume so
 * that the visible placeholder keeps step with it. Moving the placeholder writes back to mRespawn,
 * and a pull for saving turns that into text under the keys LoadConfigData reads. The control list
 * is built from the same flags, so a push that touches one of them asks for a refresh. The object
 * report only reads this state.
 */
#include "kyngame/components/physics/KYNPhantomPhysComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"
#include "kynphysics/PePhantomBase.h"

#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiMatrix3.h"

#include <cstdio>
#include <string>

namespace Shapes = PhysicsComponentShapes;

namespace
{
// The default covers EFFECT_NONE as well as a number outside the list, so the report has text for
// whatever mEffectType holds.
const char* EffectName(int32_t type)
{
    switch (type)
    {
    case KYNPhantomPhysComponent::EFFECT_PUSH:
        return "Push Effect";
    case KYNPhantomPhysComponent::EFFECT_ATTRACT:
        return "Attract Effect";
    case KYNPhantomPhysComponent::EFFECT_REPULSE:
        return "Repulse Effect";
    case KYNPhantomPhysComponent::EFFECT_GRAVITY:
        return "Gravity Effect";
    case KYNPhantomPhysComponent::EFFECT_FRICTION:
        return "Friction Effect";
    default:
        return "Invalid Physics Effect Type";
    }
}

void WriteXYZ(GFxValue& value, const NiPoint3& point)
{
    value.GetOrCreateMember("X").SetNumber(point.x);
    value.GetOrCreateMember("Y").SetNumber(point.y);
    value.GetOrCreateMember("Z").SetNumber(point.z);
}

// Widens byte by byte, which is enough for the ASCII number text built below. The cast to unsigned
// char matters where char is signed: byte 0xE9 becomes 0x00E9 rather than 0xFFE9.
std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c)
    {
        wide.push_back(static_cast<unsigned char>(*c));
    }
    return wide;
}
} // namespace

// Without an owner, or while IsQMActive is false, only the flag changes and no placeholder is
// touched. The forced argument gets past the unchanged test, which Startup needs because the flag
// may have been set before there was an owner.
void KYNPhantomPhysComponent::SetRespawnVolume(bool on, bool forced)
{
    if (on == mRespawn.respawnVolume && !forced)
    {
        return;
    }
    mRespawn.respawnVolume = on;
    if (GetOwner() == nullptr || !KYNLevel::IsQMActive())
    {
        return;
    }
    if (!on)
    {
        if (mRespawnPlaceholder != nullptr)
        {
            mRespawnPlaceholder->SetVisible(false);
            DropRespawnPlaceholder();
        }
        return;
    }
    if (mRespawnPlaceholder == nullptr)
    {
        // A position read from the config is kept; otherwise the placeholder starts at the owner's
        // position. That value is stored in mRespawn, so ObjectEntered hands it out as the
        // checkpoint too.
        if (!mRespawnPositionSet)
        {
            ::GetPosition where;
            GetOwner()->iSendMessage(where);
            mRespawn.position = where.pos;
        }
        if (!mRespawnRotationSet)
        {
            mRespawn.rotation = NiQuaternion::IDENTITY;
        }
        mRespawnPlaceholder = new QMPlaceHolderObjectHandle(&Table());
        mRespawnPlaceholder->CreatePlaceHolderObject(mRespawn.position, kRespawnPlaceholderTemplate,
                                                     GetOwner()->GetObjectID(), mRespawn.rotation, 0);
    }
    mRespawnPlaceholder->SetVisible(true);
}

bool KYNPhantomPhysComponent::msgQMPlaceholderToggle(GameMessageBase& message)
{
    if (mRespawnPlaceholder != nullptr)
    {
        mRespawnPlaceholder->SetVisible(static_cast<QMPlaceholderToggle&>(message).show);
    }
    return true;
}

// The ID test keeps an update meant for another placeholder from moving this checkpoint. An
// accepted update becomes the transform that ObjectEntered sends and physQMAttributesPull saves.
bool KYNPhantomPhysComponent::msgQMPlaceholderUpdate(GameMessageBase& message)
{
    const auto& update = static_cast<QMPlaceholderUpdate&>(message);
    if (mRespawnPlaceholder != nullptr && mRespawnPlaceholder->GetObjectID() == update.placeholderID)
    {
        mRespawn.position = update.pos;
        mRespawn.rotation = update.rot;
    }
    return true;
}

// The base adds its part first, even when there is no info object to fill here. A null info still
// counts as handled.
bool KYNPhantomPhysComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    KYNBasePhysComponent::msgGetObjectReportInfo(message, true);
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Phantom Physics");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Scale").SetNumber(mScale);
    GFxValue& shape = report.GetOrCreateMember("Shape information");
    if (mPhantom != nullptr && !mShapeLoaded)
    {
        shape.GetOrCreateMember(Shapes::kWarningMember)
            .SetString("HKX Asset did not properly load, using default shape.");
    }
    // Type 0 has no primitive to describe, so its size comes from a bounds query. The other types
    // are reported from the configured height, radius and scale.
    if (mShapeType == 0)
    {
        // The volume measures itself: a volume attached to a body would otherwise report the body's size.
        Shapes::WriteMeasuredShape(
            shape, [this](GameMessageBase& bounds) { iSendMessage(bounds); }, mScale, false);
    }
    else
    {
        Shapes::WritePrimitiveShape(shape, mShapeType, mHeight, mRadius, mScale);
    }
    report.GetOrCreateMember("Connected to a rigid body").SetBoolean(!IsPrimary());
    WriteXYZ(report.GetOrCreateMember("Phantom Position Offset"), mPositionOffset);
    GFxValue& offset = report.GetOrCreateMember("Phantom Rotational Offset");
    GFxValue& quaternion = offset.GetOrCreateMember("Quaternion");
    quaternion.GetOrCreateMember("W").SetNumber(mRotationOffset.m_fW);
    quaternion.GetOrCreateMember("X").SetNumber(mRotationOffset.m_fX);
    quaternion.GetOrCreateMember("Y").SetNumber(mRotationOffset.m_fY);
    quaternion.GetOrCreateMember("Z").SetNumber(mRotationOffset.m_fZ);
    NiMatrix3 matrix;
    mRotationOffset.ToRotation(matrix);
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    matrix.ToEulerAnglesXYZ(pitch, yaw, roll);
    GFxValue& euler = offset.GetOrCreateMember("Euler Angles");
    euler.GetOrCreateMember("X (Pitch)").SetNumber(pitch);
    euler.GetOrCreateMember("Y (Yaw)  ").SetNumber(yaw);
    euler.GetOrCreateMember("Z (Roll) ").SetNumber(roll);
    if (!mOccupants.empty())
    {
        GFxValue& inside = report.GetOrCreateMember("Objects within phantom's physics");
        // The ID is part of the member name, so object 42 appears as "ID: 42" and occupants do not
        // overwrite one another.
        for (const KYNOBJID id : mOccupants)
        {
            inside.GetOrCreateMember(("ID: " + std::to_string(id)).c_str()).SetString("");
        }
    }
    if (mEffectActive)
    {
        GFxValue& effect = report.GetOrCreateMember("Physics Effect Info");
        effect.GetOrCreateMember("Effect Type").SetString(EffectName(mEffectType));
        effect.GetOrCreateMember("Amount").SetNumber(mEffectAmount);
        WriteXYZ(effect.GetOrCreateMember("Impulse Velocity"), mEffectDirection);
        effect.GetOrCreateMember("Distance Effect distance based").SetBoolean(mDistanceBased);
        if (mDistanceBased)
        {
            effect.GetOrCreateMember("Minimum Distance for Effect").SetNumber(mMinDistance);
            effect.GetOrCreateMember("Maximum Distance for Effect").SetNumber(mMaxDistance);
        }
    }
    if (mCameraBehaviorActive)
    {
        GFxValue& camera = report.GetOrCreateMember("Camera Behavior Effect Info");
        camera.GetOrCreateMember("Affects Pitch").SetBoolean(mCameraPitch);
        if (mCameraPitch)
        {
            // The same two angles are reported either way; only the label depends on whether the
            // volume is directional.
            camera
                .GetOrCreateMember(mCameraDirectional ? "Pitch Angle while walking down slope"
                                                      : "Maximum Pitch Angle")
                .SetNumber(mPitchAngleDown);
            camera
                .GetOrCreateMember(mCameraDirectional ? "Pitch Up while walking up slope"
                                                      : "Minimum Pitch Angle")
                .SetNumber(mPitchAngleUp);
        }
        camera.GetOrCreateMember("Affects Yaw").SetBoolean(mCameraYaw);
        camera.GetOrCreateMember("Effect is directional").SetBoolean(mCameraDirectional);
    }
    return true;
}

// Changes only the attributes present in the message. The pitch, directional and respawn flags
// decide which controls physQMControlsPull offers, so touching one requests a refresh. The angles,
// yaw and name change no control's presence and need none.
void KYNPhantomPhysComponent::physQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    if (attributes.HasKey(u"camBehaviorPitch"))
    {
        mCameraPitch = attributes.GetBool(u"camBehaviorPitch");
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"camPitchAngleDown"))
    {
        mPitchAngleDown = attributes.GetFloat(u"camPitchAngleDown");
    }
    if (attributes.HasKey(u"camPitchAngleUp"))
    {
        mPitchAngleUp = attributes.GetFloat(u"camPitchAngleUp");
    }
    if (attributes.HasKey(u"camBehaviorDirectional"))
    {
        mCameraDirectional = attributes.GetBool(u"camBehaviorDirectional");
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"camBehaviorYaw"))
    {
        mCameraYaw = attributes.GetBool(u"camBehaviorYaw");
    }
    if (attributes.HasKey(u"respawnVol"))
    {
        // Setting mRespawn.respawnVolume directly would leave the placeholder missing or still on
        // show.
        SetRespawnVolume(attributes.GetBool(u"respawnVol"), false);
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"respawnVolName"))
    {
        mRespawn.name = attributes.GetWString(u"respawnVolName");
    }
}

// The keys match those read by LoadConfigData and physQMAttributesPush, so a rename has to be made
// in all three. The respawn transform is added only for SAVE and COPY.
void KYNPhantomPhysComponent::physQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    KynNameValue& attributes = pull.attributes;
    attributes.SetBool(u"camBehaviorPitch", mCameraPitch);
    attributes.SetFloat(u"camPitchAngleDown", mPitchAngleDown);
    attributes.SetFloat(u"camPitchAngleUp", mPitchAngleUp);
    attributes.SetBool(u"camBehaviorDirectional", mCameraDirectional);
    attributes.SetBool(u"camBehaviorYaw", mCameraYaw);
    attributes.SetBool(u"respawnVol", mRespawn.respawnVolume);
    attributes.SetWString(u"respawnVolName", mRespawn.name);
    if (pull.pullType == QMPullType::SAVE || pull.pullType == QMPullType::COPY)
    {
        char text[160];
        // Position (1.5, 0, -2) becomes 1.5000, 0.0000 and -2.0000 with the character 0x1f between
        // them, so anything past four decimals is rounded away. Take care when editing the format:
        // a hex digit placed straight after \x1f would be read as part of the escape.
        std::snprintf(text, sizeof text, "%.4f\x1f%.4f\x1f%.4f", mRespawn.position.x, mRespawn.position.y,
                      mRespawn.position.z);
        attributes.SetWString(u"rspPos", Widen(text));
        // W goes first because LoadConfigData passes the parsed values to the quaternion in that
        // order.
        std::snprintf(text, sizeof text, "%.4f \x1f %.4f \x1f %.4f \x1f %.4f", mRespawn.rotation.m_fW,
                      mRespawn.rotation.m_fX, mRespawn.rotation.m_fY, mRespawn.rotation.m_fZ);
        attributes.SetWString(u"rspRot", Widen(text));
    }
}

void KYNPhantomPhysComponent::physQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr)
    {
        return;
    }
    // Both groups are removed before being rebuilt, so a repeated pull does not pile up duplicates
    // and controls whose flag is now off disappear.
    controls->RemoveControlGroup(u"Camera Behavior");
    controls->RemoveControlGroup(u"Respawn Volume");
    controls->AddBoolControl(u"Camera Behavior", u"camBehaviorPitch", u"Affects camera pitch");
    if (mCameraPitch)
    {
        controls->AddFloatControl(u"Camera Behavior", u"camPitchAngleDown", u"Pitch angle down (degrees)",
                                  true, 1.0f, true, 179.0f);
        controls->AddFloatControl(u"Camera Behavior", u"camPitchAngleUp", u"Pitch angle up (degrees)", true,
                                  1.0f, true, 179.0f);
    }
    controls->AddBoolControl(u"Camera Behavior", u"camBehaviorDirectional", u"Camera volume is directional");
    if (mCameraDirectional)
    {
        controls->AddBoolControl(u"Camera Behavior", u"camBehaviorYaw", u"Affects camera yaw");
    }
    // Control keys must equal the attribute keys in physQMAttributesPush, or an edit would not
    // reach its member.
    controls->AddBoolControl(u"Respawn Volume", u"respawnVol", u"Is Respawn Checkpoint");
    if (mRespawn.respawnVolume)
    {
        controls->AddStringControl(u"Respawn Volume", u"respawnVolName", u"Name", 127);
    }
}
