/*
 * Gives a dropped object a box-shaped physics body, throws it in a random direction, and fades and
 * deletes it when its time is up. The constructor draws the lifetime and scales the throw ranges;
 * the body itself exists only after the model has loaded, because its box is measured from the
 * model's vertices. Until then the message switch answers position and rotation from the starting
 * values and ignores changes to the motion. Run compares the time since its first call with the
 * lifetime, asks the owner to fade shortly before the end, and then posts the deletion.
 */
#include "kyngame/components/rendering/KYNDropEffectComponent.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

#include "gamemessages/GetAngularVelocity.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/IsObjectStatic.h"
#include "gamemessages/NIFLoaded.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynRandom.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr float kDeletePriority = 1.0f;
// Compared with a squared length, so it stands for a distance of 0.01 from the model's origin.
constexpr float kSmallestOffsetSquared = 0.0001f;
constexpr int32_t kShapeBox = 1;

// The next draw of the program's generator as a fraction in [0, 1].
float NextFraction()
{
    // Divided in double because a float cannot hold 4294967295 exactly; only the finished fraction
    // is narrowed.
    return static_cast<float>(static_cast<double>(KynRandom::Get().Draw()) / 4294967295.0);
}

struct Box
{
    // The corners start inside out, so the first point added replaces both of them. Until then the
    // box has no usable size, which is what the empty flag tells.
    NiPoint3 minimum{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()};
    NiPoint3 maximum{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                     -std::numeric_limits<float>::max()};
    bool empty = true;

    void Add(const NiPoint3& point)
    {
        minimum = NiPoint3(std::min(minimum.x, point.x), std::min(minimum.y, point.y),
                           std::min(minimum.z, point.z));
        maximum = NiPoint3(std::max(maximum.x, point.x), std::max(maximum.y, point.y),
                           std::max(maximum.z, point.z));
        empty = false;
    }
};

// The box around every vertex below the model, in the model's own frame.
void AddGeometry(const NiAVObject* object, const NiTransform& toModel, Box& box)
{
    if (object == nullptr)
    {
        return;
    }
    // An object without vertices adds nothing, and one that is no geometry falls through to the
    // node test below.
    if (const auto* geometry = NiDynamicCast<NiGeometry>(object))
    {
        const NiPoint3* vertices = geometry->GetVertices();
        for (unsigned int i = 0; vertices != nullptr && i < geometry->GetVertexCount(); ++i)
        {
            box.Add(toModel * vertices[i]);
        }
    }
    if (const auto* node = NiDynamicCast<NiNode>(object))
    {
        for (unsigned int i = 0; i < node->GetChildCount(); ++i)
        {
            const NiAVObject* child = node->GetAt(i);
            if (child != nullptr)
            {
                // Each level multiplies its child's local transform on the right, so a vertex
                // passes through its own node first and the outer ones after. The root's own
                // transform is left out, as OnGfxLoaded starts with the identity.
                AddGeometry(child, toModel * child->GetLocalTransform(), box);
            }
        }
    }
}

// Compares exactly, without a tolerance, so even the smallest change of velocity reaches the body
// while an equal one is not written again.
bool Differs(const NiPoint3& a, const NiPoint3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

void SetPoint(GFxValue& value, const NiPoint3& point)
{
    value.GetOrCreateMember("X").SetNumber(point.x);
    value.GetOrCreateMember("Y").SetNumber(point.y);
    value.GetOrCreateMember("Z").SetNumber(point.z);
}

void SetQuaternion(GFxValue& value, const NiQuaternion& rotation)
{
    value.GetOrCreateMember("W").SetNumber(rotation.GetW());
    value.GetOrCreateMember("X").SetNumber(rotation.GetX());
    value.GetOrCreateMember("Y").SetNumber(rotation.GetY());
    value.GetOrCreateMember("Z").SetNumber(rotation.GetZ());
}

void SetVelocity(GFxValue& value, const NiPoint3& velocity)
{
    SetPoint(value, velocity);
    value.GetOrCreateMember("Magnitude").SetNumber(velocity.Length());
}
} // namespace

// The explode factor scales all the throw limits alike: 2 doubles the range, and 0 leaves just the
// starting velocity. The horizontal range is symmetric about zero, so a drop can fly to either
// side.
KYNDropEffectComponent::KYNDropEffectComponent(const Settings& settings, KYNInterfaceTable* table)
    : mTable(table), mStartPosition(settings.startPosition), mStartRotation(settings.startRotation),
      mStartVelocity(settings.startVelocity), mMoveable(settings.moveable), mStatic(settings.isStatic),
      mCollisionGroupOverride(settings.collisionGroupOverride),
      mHorizontalMaximum(kHorizontalThrow * settings.explodeFactor),
      mHorizontalMinimum(-kHorizontalThrow * settings.explodeFactor),
      mVerticalMaximum(kVerticalThrowMaximum * settings.explodeFactor),
      mVerticalMinimum(kVerticalThrowMinimum * settings.explodeFactor)
{
    // Only a drop with an end is activated here and given a lifetime. The fraction picks a point
    // between the limits: from 5 to 8 seconds, a draw of 0.5 gives 6.5.
    if (!settings.lastsForever)
    {
        Activate();
        mLifetime =
            settings.minimumLifetime + (settings.maximumLifetime - settings.minimumLifetime) * NextFraction();
    }
}

KYNDropEffectComponent::~KYNDropEffectComponent() = default;

KYNInterfaceTable& KYNDropEffectComponent::Table() const
{
    return TableOrProcess(mTable);
}

// The mere presence of the key marks an effect drop; its value is not looked at.
bool KYNDropEffectComponent::IsEffectDrop(const KynNameValue& configData)
{
    return configData.HasKey(u"dropeffect");
}

KYNDropEffectComponent::Settings KYNDropEffectComponent::SettingsFrom(const KynNameValue& configData,
                                                                      const NiPoint3& position,
                                                                      const float rotation[4],
                                                                      const NiPoint3& velocity)
{
    Settings settings;
    // The lifetime limits are not read from the configuration, so they keep the defaults of
    // Settings.
    settings.startPosition = position;
    // The load request keeps x, y, z, w.
    settings.startRotation = NiQuaternion(rotation[3], rotation[0], rotation[1], rotation[2]);
    settings.startVelocity = velocity;
    settings.explodeFactor =
        configData.HasKey(u"explode_factor") ? configData.GetFloat(u"explode_factor") : 1.0f;
    settings.moveable = configData.GetBool(u"dropeffect.moveable");
    settings.isStatic = configData.GetBool(u"dropeffect_static");
    // Without the key, -1 stands for no override, and GetCollisionGroup then chooses by whether
    // the drop is moveable.
    settings.collisionGroupOverride =
        configData.HasKey(u"CollisionGroupID") ? configData.GetInt32(u"CollisionGroupID") : -1;
    settings.lastsForever = configData.GetBool(u"dropeffect.lastforever");
    return settings;
}

void KYNDropEffectComponent::Startup(KYNGameObject* owner)
{
    GetPerfProfiler().PushScope("KYNDropEffectComponent::Startup");
    KYNComponent::Startup(owner);
    static const GetPosition getPosition;
    static const SetPosition setPosition;
    static const GetRotation getRotation;
    static const ::SetRotation setRotation;
    static const SetLinearVelocity setLinearVelocity;
    static const GetLinearVelocity getLinearVelocity;
    static const SetAngularVelocity setAngularVelocity;
    static const GetAngularVelocity getAngularVelocity;
    static const NIFLoaded nifLoaded;
    static const IsObjectStatic isObjectStatic;
    static const GetBoundingInfo boundingInfo;
    static const SetPhysicsMotionState motionState;
    static const SetCollisionGroup collisionGroup;
    static const GetObjectReportInfo report;
    for (const GameMessageBase* prototype : {static_cast<const GameMessageBase*>(&getPosition),
                                             static_cast<const GameMessageBase*>(&setPosition),
                                             static_cast<const GameMessageBase*>(&getRotation),
                                             static_cast<const GameMessageBase*>(&setRotation),
                                             static_cast<const GameMessageBase*>(&setLinearVelocity),
                                             static_cast<const GameMessageBase*>(&getLinearVelocity),
                                             static_cast<const GameMessageBase*>(&setAngularVelocity),
                                             static_cast<const GameMessageBase*>(&getAngularVelocity),
                                             static_cast<const GameMessageBase*>(&nifLoaded),
                                             static_cast<const GameMessageBase*>(&isObjectStatic),
                                             static_cast<const GameMessageBase*>(&boundingInfo),
                                             static_cast<const GameMessageBase*>(&motionState),
                                             static_cast<const GameMessageBase*>(&collisionGroup)})
    {
        // These go in without a handler because iSendMessage answers them in its switch. A message
        // added to the list needs a case there as well, or it ends up with the base class.
        RegisterMessage(prototype, nullptr);
    }
    // The report is the exception: it has a handler of its own and no case in the switch, so it
    // travels through the base class.
    RegisterMessage(report, &KYNDropEffectComponent::msgGetObjectReportInfo);
    // Closes the scope pushed at the top; an early return added to this method would have to pop
    // it too.
    GetPerfProfiler().PopScope();
}

int32_t KYNDropEffectComponent::GetCollisionGroup() const
{
    if (mCollisionGroupOverride != -1)
    {
        return mCollisionGroupOverride;
    }
    return mMoveable ? kMoveableGroup : kFixedGroup;
}

// Messages that need the body are still reported as handled while there is none. Setters then have
// no effect, and the velocity getters leave the message as it came, so a sender cannot tell from
// the return value whether a body was there.
bool KYNDropEffectComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetPosition::kID:
        // Before the model has loaded, the starting position serves as the answer, so the owner
        // has a place from the beginning.
        static_cast<GetPosition&>(message).pos = mBody ? mBody->GetPosition() : mStartPosition;
        return true;
    case SetPosition::kID:
        if (mBody)
        {
            // The starting position is not touched, so a move sent before the body exists does not
            // change where the body is created.
            mBody->SetPosition(static_cast<SetPosition&>(message).pos);
        }
        return true;
    case GetRotation::kID:
    {
        auto& rotation = static_cast<GetRotation&>(message);
        const NiQuaternion turn = mBody ? mBody->GetRotation() : mStartRotation;
        rotation.w = turn.GetW();
        rotation.x = turn.GetX();
        rotation.y = turn.GetY();
        rotation.z = turn.GetZ();
        return true;
    }
    case ::SetRotation::kID:
        if (mBody)
        {
            const auto& rotation = static_cast<::SetRotation&>(message);
            mBody->SetRotation(NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z));
        }
        return true;
    case SetLinearVelocity::kID:
        if (mBody &&
            Differs(static_cast<SetLinearVelocity&>(message).linVelocity, mBody->GetLinearVelocity()))
        {
            mBody->SetLinearVelocity(static_cast<SetLinearVelocity&>(message).linVelocity);
        }
        return true;
    case GetLinearVelocity::kID:
        if (mBody)
        {
            static_cast<GetLinearVelocity&>(message).linVelocity = mBody->GetLinearVelocity();
        }
        return true;
    case SetAngularVelocity::kID:
        if (mBody &&
            Differs(static_cast<SetAngularVelocity&>(message).angVelocity, mBody->GetAngularVelocity()))
        {
            mBody->SetAngularVelocity(static_cast<SetAngularVelocity&>(message).angVelocity);
        }
        return true;
    case GetAngularVelocity::kID:
        if (mBody)
        {
            static_cast<GetAngularVelocity&>(message).angVelocity = mBody->GetAngularVelocity();
        }
        return true;
    case NIFLoaded::kID:
        // This is the step that creates the body; the cases that test mBody begin to take effect
        // from here on.
        OnGfxLoaded(static_cast<NIFLoaded&>(message).objNode);
        return true;
    case IsObjectStatic::kID:
        static_cast<IsObjectStatic&>(message).bIsStaticObject = false;
        return true;
    case GetBoundingInfo::kID:
    {
        auto& bounds = static_cast<GetBoundingInfo&>(message);
        if (mBody)
        {
            if (bounds.bGetRadius)
            {
                bounds.radius = mBody->GetObjectRadius();
            }
            // Height and corners come from the same box, so asking for either fills in both.
            // Height is the difference in y: a top of 3 and a bottom of 1 give 2.
            if (bounds.bGetHeight || bounds.bGetCorners)
            {
                float box[6];
                mBody->GetAabb(true, box);
                bounds.topCorner = NiPoint3(box[0], box[1], box[2]);
                bounds.botCorner = NiPoint3(box[3], box[4], box[5]);
                bounds.height = box[1] - box[4];
            }
        }
        return true;
    }
    case SetPhysicsMotionState::kID:
        if (mBody)
        {
            mBody->SetMotionType(static_cast<SetPhysicsMotionState&>(message).motionType);
        }
        return true;
    case SetCollisionGroup::kID:
    {
        const int32_t group = static_cast<SetCollisionGroup&>(message).colGroup;
        if (group != mCollisionGroupOverride)
        {
            // Kept even without a body, since OnGfxLoaded reads it through GetCollisionGroup when
            // it creates one. An existing body is moved to the new layer straight away.
            mCollisionGroupOverride = group;
            if (mBody)
            {
                mBody->SetCollisionLayer(group, true);
            }
        }
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

void KYNDropEffectComponent::OnGfxLoaded(NiNode* model)
{
    if (model == nullptr)
    {
        return;
    }
    Box box;
    NiTransform identity;
    identity.MakeIdentity();
    AddGeometry(model, identity, box);
    if (box.empty)
    {
        // A model without vertices gets a box of no size at its origin. Without this point the
        // inside-out corners would give infinite extents.
        box.Add(NiPoint3(0.0f, 0.0f, 0.0f));
    }
    // Corners at (-1, 0, -1) and (1, 4, 1) give half extents of (1, 2, 1) and a centre of (0, 2,
    // 0), which lies far enough from the origin to be passed on as an offset.
    const NiPoint3 halfExtents = (box.maximum - box.minimum) * 0.5f;
    const NiPoint3 centre = box.minimum + halfExtents;

    // A model loaded later replaces the body, and the new one begins at the starting position
    // again.
    mBody = std::make_unique<PeRigidBodyBase>();
    PhysicsGetWorldMsg world;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &world, KYN_MSG_SITE);
    KYNGameObject* owner = GetOwner();
    mBody->Init(world.world, owner != nullptr ? owner->GetObjectID() : 0);
    const bool offset = centre.SqrLength() > kSmallestOffsetSquared;
    // The shape takes half extents, not full sizes. The offset shifts the box to where the
    // vertices really are, for models whose origin lies elsewhere, such as at their feet.
    mBody->createRigidBodyFromShapeKind(mStartPosition, halfExtents, mStartRotation,
                                        static_cast<uint32_t>(GetCollisionGroup()), mStatic, true, kShapeBox,
                                        true, offset ? &centre : nullptr);
    if (owner != nullptr)
    {
        // Sent once the body is complete, so that whoever reacts can already query it, and before
        // the static check, so that fixed drops announce themselves too.
        PhysicsComponentReady ready;
        ready.bPhantomPhysics = false;
        owner->iSendMessage(ready);
    }
    if (mStatic)
    {
        return;
    }
    // Each draw gets its own variable, which fixes the order. Inside the constructor's argument
    // list the compiler could make the calls in any order.
    const float r1 = NextFraction();
    const float r2 = NextFraction();
    const float r3 = NextFraction();
    // A draw of 0 gives the minimum and 1 the maximum; one half gives no sideways throw at all.
    // The velocity the drop starts with is added on top and is not scaled.
    const NiPoint3 thrown(mHorizontalMinimum + (mHorizontalMaximum - mHorizontalMinimum) * r1,
                          mVerticalMinimum + (mVerticalMaximum - mVerticalMinimum) * r2,
                          mHorizontalMinimum + (mHorizontalMaximum - mHorizontalMinimum) * r3);
    mBody->SetLinearVelocity(thrown + mStartVelocity);
    const float r4 = NextFraction();
    const float r5 = NextFraction();
    const float r6 = NextFraction();
    const float r7 = NextFraction();
    // Maps each draw from 0 to 1 onto -1 to 1, so the spin axis can point any way. Its length is
    // divided out below, which leaves the speed to the last draw alone.
    NiPoint3 spin(2.0f * r4 - 1.0f, 2.0f * r5 - 1.0f, 2.0f * r6 - 1.0f);
    const float length = spin.Length();
    // Three draws of exactly one half leave no direction: any axis will do.
    spin = length > 0.0f ? spin / length : NiPoint3(0.0f, 1.0f, 0.0f);
    // The axis has length one, so the speed lies between 1 and 3: a draw of 0.5 gives 2.
    mBody->SetAngularVelocity(spin * (1.0f + 2.0f * r7));
}

void KYNDropEffectComponent::Run(uint32_t timeMs, float)
{
    // Zero stands for not started, so the clock begins with the first Run and not with
    // construction; time spent before that does not count against the lifetime.
    if (mStartTime == 0)
    {
        mStartTime = timeMs;
    }
    // The unsigned difference stays right even if the millisecond counter wraps around. A start at
    // 1000 and a time of 3500 give 2.5 seconds.
    const float elapsed = static_cast<float>(timeMs - mStartTime) / 1000.0f;
    KYNGameObject* owner = GetOwner();
    if (mLifetime > 0.0f && elapsed > mLifetime)
    {
        if (owner != nullptr)
        {
            auto deletion = std::make_unique<DeleteObjectMsg>();
            deletion->objectID = owner->GetObjectID();
            Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(deletion),
                                         KYN_MSG_SITE);
        }
        // A lifetime of zero fails the test above, so later calls do not post the deletion again
        // while the first is still waiting.
        mLifetime = 0.0f;
    }
    else if (!mFadeRequested && elapsed > mLifetime - kFadeTime - kFadeLead)
    {
        if (owner != nullptr)
        {
            SetVisible fade;
            fade.visible = false;
            fade.fadeTime = kFadeTime;
            owner->iSendMessage(fade);
        }
        mFadeRequested = true;
    }
}

bool KYNDropEffectComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    // Nothing can be written without a target, but the message still counts as handled.
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Drop Effect");
    report.GetOrCreateMember("Component ID").SetNumber(kReportComponentID);
    GFxValue& physics = report.GetOrCreateMember("Physics info");
    // The report names the group the drop's kind gives, whatever overrides it.
    physics.GetOrCreateMember("Collision Group")
        .SetString(std::to_string(mMoveable ? kMoveableGroup : kFixedGroup).c_str());
    // Without a body the physics part holds just the collision group, while the starting values
    // further down are reported in either case.
    if (mBody)
    {
        SetPoint(physics.GetOrCreateMember("Position"), mBody->GetPosition());
        const NiQuaternion rotation = mBody->GetRotation();
        SetQuaternion(physics.GetOrCreateMember("Rotation"), rotation);
        NiMatrix3 axes;
        rotation.ToRotation(axes);
        NiPoint3 columns[3];
        for (int column = 0; column < 3; ++column)
        {
            columns[column] = axes.GetCol(column);
        }
        GFxValue& heading = physics.GetOrCreateMember("Heading Info");
        // The headings are the columns of the rotation matrix: the third is forward, the second
        // up, and the first left, so right is its negative. An unturned drop faces (0, 0, 1) and
        // has its right at (-1, 0, 0).
        SetPoint(heading.GetOrCreateMember("Forward"), columns[2]);
        SetPoint(heading.GetOrCreateMember("Backward"), -columns[2]);
        SetPoint(heading.GetOrCreateMember("Up"), columns[1]);
        SetPoint(heading.GetOrCreateMember("Down"), -columns[1]);
        SetPoint(heading.GetOrCreateMember("Right"), -columns[0]);
        SetPoint(heading.GetOrCreateMember("Left"), columns[0]);
        SetVelocity(physics.GetOrCreateMember("Linear Velocity"), mBody->GetLinearVelocity());
        SetVelocity(physics.GetOrCreateMember("Angular Velocity"), mBody->GetAngularVelocity());
    }
    // These are the values the drop was created with, not its present ones, so they can be
    // compared with the physics part above to see how far it has moved.
    SetPoint(report.GetOrCreateMember("Starting Position"), mStartPosition);
    SetQuaternion(report.GetOrCreateMember("Starting Rotation"), mStartRotation);
    SetPoint(report.GetOrCreateMember("Starting Linear Velocity"), mStartVelocity);
    report.GetOrCreateMember("Is movable").SetBoolean(mMoveable);
    report.GetOrCreateMember("Is static").SetBoolean(mStatic);
    return true;
}
