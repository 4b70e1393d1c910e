#include "kyngame/components/physics/KYNSimplePhysComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/SimpleLaunchedCoolDownTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynlevel/QMControlManager.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "platform/physics/hkpKeyFrameUtility.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ApplyAngularImpulse.h"
#include "gamemessages/ApplyLinearImpulse.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPhysicsMotionState.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RotateToPoint.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetKeyFrameTransform.h"
#include "gamemessages/SetLaunchedState.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace Shapes = PhysicsComponentShapes;

namespace
{
constexpr float kReflectionTolerance = 0.00001f;
// Below this a reflected speed has no direction left to scale.
constexpr float kSmallestDeflectSpeed = 1e-5f;

template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

bool Differs(const NiPoint3& a, const NiPoint3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

bool Differs(const NiQuaternion& a, const NiQuaternion& b)
{
    return a.m_fW != b.m_fW || a.m_fX != b.m_fX || a.m_fY != b.m_fY || a.m_fZ != b.m_fZ;
}

// Turns a velocity off a surface moving at surfaceVelocity; false when the object does not move against it.
bool ReflectVelocityOffSurface(float factor, NiPoint3& velocity, const NiPoint3& surfaceVelocity,
                               const NiPoint3& normal)
{
    const NiPoint3 relative = velocity - surfaceVelocity;
    if (relative.Length() < kReflectionTolerance)
    {
        return false;
    }
    NiPoint3 unit = normal;
    unit.Unitize();
    const float d = relative.Dot(unit);
    if (d > 0.0f)
    {
        return false;
    }
    velocity = velocity - unit * (2.0f * factor * d);
    return true;
}

const char* MotionStateText(int32_t motionType)
{
    switch (motionType)
    {
    case 1:
        return "Dynamic | Object responds to collisions and gravity";
    case 2:
        return "Dynamic, using Sphere Inertia | Object responds to collisions and gravity";
    case 4:
        return "Key-framed | Object can move but doesn't respond to collisions or gravity";
    case 5:
        return "Fixed | Object cannot move";
    default:
        return "Other";
    }
}
} // namespace

void KYNSimplePhysComponent::Startup(KYNGameObject* owner)
{
    KYNBasePhysComponent::Startup(owner);
    RegisterMessage(&Prototype<AddedtoWorld>(), nullptr);
    RegisterMessage(&Prototype<SetPosition>(), nullptr);
    RegisterMessage(&Prototype<SetRotation>(), nullptr);
    RegisterMessage(&Prototype<SetLinearVelocity>(), nullptr);
    RegisterMessage(&Prototype<SetAngularVelocity>(), nullptr);
    RegisterMessage(&Prototype<ApplyLinearImpulse>(), nullptr);
    RegisterMessage(&Prototype<ApplyAngularImpulse>(), nullptr);
    RegisterMessage(&Prototype<::SetKeyFrameTransform>(), nullptr);
    RegisterMessage(&Prototype<::HKXLoaded>(), nullptr);
    RegisterMessage(&Prototype<::GetBoundingInfo>(), nullptr);
    RegisterMessage(&Prototype<SetCollisionGroup>(), nullptr);
    RegisterMessage(&Prototype<::GetCollisionGroup>(), nullptr);
    RegisterMessage(Prototype<RotateToPoint>(), &KYNSimplePhysComponent::OnRotateToPoint);
    RegisterMessage(&Prototype<ActivatePhysics>(), nullptr);
    RegisterMessage(&Prototype<::Deflect>(), nullptr);
    RegisterMessage(&Prototype<SetPhysicsMotionState>(), nullptr);
    RegisterMessage(&Prototype<GetPhysicsMotionState>(), nullptr);
    RegisterMessage(Prototype<SetLaunchedState>(), &KYNSimplePhysComponent::msgSetLaunchedState);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNSimplePhysComponent::OnGetObjectReportInfo);
}

bool KYNSimplePhysComponent::iSendMessage(GameMessageBase& message)
{
    if (IsResting() && !IsTransformQuery(message.messageID))
    {
        // Anything but a question about the transform may change what the next run does.
        Wake();
    }
    switch (message.messageID)
    {
    case SetPosition::kID:
    {
        const NiPoint3& position = static_cast<SetPosition&>(message).pos;
        StorePosition(position);
        if (mBody != nullptr)
        {
            const NiPoint3 current = mBody->GetPosition();
            if (Differs(current, position))
            {
                if (mBoundsCached)
                {
                    mCachedMax = mCachedMax + (position - current);
                    mCachedMin = mCachedMin + (position - current);
                }
                mBody->SetPosition(position);
            }
        }
        return true;
    }
    case SetRotation::kID:
    {
        const auto& turn = static_cast<SetRotation&>(message);
        const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
        StoreRotation(rotation);
        if (mBody != nullptr && Differs(mBody->GetRotation(), rotation))
        {
            mBoundsCached = false;
            mBody->SetRotation(rotation);
        }
        return true;
    }
    case SetLinearVelocity::kID:
    {
        const NiPoint3& velocity = static_cast<SetLinearVelocity&>(message).linVelocity;
        SetLinearVelocityValue(velocity);
        if (mBody != nullptr && Differs(mBody->GetLinearVelocity(), velocity))
        {
            mBody->SetLinearVelocity(velocity);
        }
        return true;
    }
    case SetAngularVelocity::kID:
    {
        const NiPoint3& velocity = static_cast<SetAngularVelocity&>(message).angVelocity;
        SetAngularVelocityValue(velocity);
        if (mBody != nullptr && Differs(mBody->GetAngularVelocity(), velocity))
        {
            mBody->SetAngularVelocity(velocity);
        }
        return true;
    }
    case ::Deflect::kID:
        return Deflect(message);
    case ::HKXLoaded::kID:
        return HKXLoaded(message);
    case AddedtoWorld::kID:
        if (mBody != nullptr && mBody->GetBody() != nullptr && GetOwner() != nullptr)
        {
            AddToPhysicsWorld();
            Shapes::PostPhysicsReady(Table(), *GetOwner(), false);
        }
        return true;
    case ::GetBoundingInfo::kID:
        return GetBoundingInfo(message);
    case SetCollisionGroup::kID:
    {
        const int32_t group = static_cast<SetCollisionGroup&>(message).colGroup;
        if (group != mCollisionGroup)
        {
            mCollisionGroup = group;
            if (mBody != nullptr)
            {
                mBody->SetCollisionLayer(group, true);
            }
        }
        return true;
    }
    case ::GetCollisionGroup::kID:
        static_cast<::GetCollisionGroup&>(message).colGroup = mCollisionGroup;
        return true;
    case ActivatePhysics::kID:
    {
        const bool activate = static_cast<ActivatePhysics&>(message).bActivate;
        SetPhysicsActiveValue(activate);
        if (activate)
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
    }
    case SetPhysicsMotionState::kID:
        mMotionType = static_cast<SetPhysicsMotionState&>(message).motionType;
        if (mBody != nullptr)
        {
            mBody->SetMotionType(mMotionType);
        }
        return true;
    case GetPhysicsMotionState::kID:
        if (mBody != nullptr)
        {
            static_cast<GetPhysicsMotionState&>(message).motionType = mMotionType;
        }
        return true;
    case ApplyLinearImpulse::kID:
        if (mBody != nullptr)
        {
            mBody->ApplyLinearImpulse(static_cast<ApplyLinearImpulse&>(message).linImpulse);
        }
        return true;
    case ApplyAngularImpulse::kID:
        // Answered without touching the body, as the server's tuning of these objects expects.
        return true;
    case ::SetKeyFrameTransform::kID:
        return SetKeyFrameTransform(message);
    default:
        return KYNBasePhysComponent::iSendMessage(message);
    }
}

bool KYNSimplePhysComponent::Deflect(GameMessageBase& message)
{
    if (mLaunched)
    {
        return true;
    }
    auto& deflect = static_cast<::Deflect&>(message);
    if (mBody != nullptr && GetOwner() != nullptr)
    {
        NiPoint3 velocity = mBody->GetLinearVelocity();
        deflect.elasticity /= 100.0f;
        const float factor = (deflect.elasticity - 1.0f) * 0.5f + 1.0f;
        if (ReflectVelocityOffSurface(factor, velocity, deflect.velocity, deflect.direction))
        {
            const float speed = velocity.Length();
            if (speed < kSmallestDeflectSpeed)
            {
                // Nothing is left to scale: the object leaves along the surface's normal.
                NiPoint3 away = deflect.direction;
                away.Unitize();
                velocity = away * kDeflectMinimumSpeed;
            }
            else
            {
                if (speed > deflect.maxSpeed)
                {
                    velocity = velocity * (deflect.maxSpeed / speed);
                }
                if (speed < kDeflectMinimumSpeed)
                {
                    velocity = velocity * (kDeflectMinimumSpeed / speed);
                }
            }
            SetLinearVelocity linear;
            linear.linVelocity = velocity;
            GetOwner()->iSendMessage(linear);
        }
    }
    if (GetOwner() != nullptr)
    {
        SetLaunchedState launched;
        launched.bLaunched = true;
        GetOwner()->iSendMessage(launched);
    }
    return true;
}

bool KYNSimplePhysComponent::msgSetLaunchedState(GameMessageBase& message)
{
    mLaunched = static_cast<SetLaunchedState&>(message).bLaunched;
    if (mLaunched)
    {
        ComponentTimers::Start(NS_SimplePhys::SimpleLaunchedCoolDownTimer::kDelay,
                               std::make_unique<NS_SimplePhys::SimpleLaunchedCoolDownTimer>(
                                   Shapes::OwnerID(GetOwner()), &Table()),
                               &Table());
    }
    return true;
}

bool KYNSimplePhysComponent::OnRotateToPoint(GameMessageBase& message)
{
    if (GetOwner() == nullptr)
    {
        return true;
    }
    const NiQuaternion turn =
        Shapes::YawToward(GetPosition(), static_cast<RotateToPoint&>(message).targetPos);
    SetRotation rotation;
    rotation.w = turn.m_fW;
    rotation.x = turn.m_fX;
    rotation.y = turn.m_fY;
    rotation.z = turn.m_fZ;
    rotation.bIgnoreDirtyFlags = false;
    GetOwner()->iSendMessage(rotation);
    return true;
}

bool KYNSimplePhysComponent::IsStationary() const
{
    if (mBody == nullptr)
    {
        return false;
    }
    const int32_t type = mBody->GetMotionType();
    const NiPoint3 zero(0.0f, 0.0f, 0.0f);
    return type == kMotionFixed || (type == kMotionKeyframed && !Differs(mBody->GetLinearVelocity(), zero) &&
                                    !Differs(mBody->GetAngularVelocity(), zero));
}

bool KYNSimplePhysComponent::GetBoundingInfo(GameMessageBase& message)
{
    if (mBody == nullptr)
    {
        return false;
    }
    auto& bounds = static_cast<::GetBoundingInfo&>(message);
    if (bounds.bGetRadius)
    {
        bounds.radius = mBody->GetObjectRadius();
    }
    if (bounds.bGetCorners || bounds.bGetHeight)
    {
        const bool stationary = IsStationary();
        if (!stationary || !mBoundsCached)
        {
            float box[6] = {};
            mBody->GetAabb(true, box);
            mCachedMax = NiPoint3(box[0], box[1], box[2]);
            mCachedMin = NiPoint3(box[3], box[4], box[5]);
            mBoundsCached = stationary;
        }
        bounds.botCorner = mCachedMin;
        bounds.topCorner = mCachedMax;
        bounds.height = mCachedMax.y - mCachedMin.y;
    }
    return true;
}

bool KYNSimplePhysComponent::SetKeyFrameTransform(GameMessageBase& message)
{
    if (mBody == nullptr || mBody->GetBody() == nullptr || mMotionType != kMotionKeyframed)
    {
        return true;
    }
    const auto& frame = static_cast<::SetKeyFrameTransform&>(message);
    hkpKeyFrameUtility::ApplyHardKeyFrame(
        hkVector4(frame.pos.x, frame.pos.y, frame.pos.z),
        hkQuaternion(frame.rot.m_fX, frame.rot.m_fY, frame.rot.m_fZ, frame.rot.m_fW), frame.inverseDeltaTime,
        mBody->GetBody());
    return true;
}

bool KYNSimplePhysComponent::OnGetObjectReportInfo(GameMessageBase& message)
{
    msgGetObjectReportInfo(message, false);
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Simple Physics");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Scale").SetNumber(mScale);
    report.GetOrCreateMember("Friction").SetNumber(mFriction);
    report.GetOrCreateMember("Current Collision Group").SetNumber(mCollisionGroup);
    if (mBody != nullptr)
    {
        report.GetOrCreateMember("Motion State").SetString(MotionStateText(mBody->GetMotionType()));
    }
    GFxValue& shape = report.GetOrCreateMember("Shape information");
    if (mNoPathGiven)
    {
        shape.GetOrCreateMember(Shapes::kWarningMember)
            .SetString("No path was given for an HKX Shape to load. Default was used.");
    }
    else if (mBody == nullptr || !mBody->IsAssetLoaded())
    {
        char text[512];
        std::snprintf(text, sizeof text, "HKX Asset (%s), did not properly load, using default shape.",
                      WStringToString(mPhysicsPath).c_str());
        shape.GetOrCreateMember(Shapes::kWarningMember).SetString(text);
    }
    if (mShapeType == 0)
    {
        Shapes::WriteMeasuredShape(shape, GetOwner(), mScale, true);
    }
    else
    {
        Shapes::WritePrimitiveShape(shape, mShapeType, mHeight, mRadius, mScale);
    }
    report.GetOrCreateMember("Is User-generated").SetBoolean(mUserGenerated);
    return true;
}

void KYNSimplePhysComponent::physQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(u"friction"))
    {
        mFriction = attributes.GetFloat(u"friction");
    }
    if (attributes.HasKey(u"surfaceType"))
    {
        mSurfaceType = attributes.GetInt32(u"surfaceType");
    }
}

void KYNSimplePhysComponent::physQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetFloat(u"friction", mFriction);
    attributes.SetInt32(u"surfaceType", mSurfaceType);
}

void KYNSimplePhysComponent::physQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr || controls->HasControlGroup(u"Simple Physics"))
    {
        return;
    }
    controls->AddFloatControl(u"Simple Physics", u"friction", u"Friction", true, 0.1f, true, 10.0f);
    std::vector<std::u16string> names;
    std::vector<int32_t> values;
    for (int32_t i = 0; i < kSurfaceTypeCount; ++i)
    {
        std::string name;
        GetDBValueString(GameDataRow(&Table(), u"SurfaceType", i), u"SurfaceType", u"Name", name);
        std::u16string wide;
        for (const char c : name)
        {
            wide.push_back(static_cast<unsigned char>(c));
        }
        names.push_back(wide);
        values.push_back(i);
    }
    controls->AddRadioControl(u"Simple Physics", u"surfaceType", u"Surface Type (racing)", names, values);
}
