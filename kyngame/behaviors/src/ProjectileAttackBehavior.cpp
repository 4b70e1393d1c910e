/*
 * Launches one projectile, or a horizontal fan of them, from the caster towards a target, a
 * clicked point or straight ahead. The cast reads its settings, passes the target id through the
 * stream, has AquireTarget turn the aim into a velocity, tilts or spreads that velocity and calls
 * LoadProjectile once per projectile. LoadProjectile passes one id through the stream and requests
 * the object. The stream thus holds the target first and then the projectile ids in launch order,
 * so writer and reader need the same parameters to stay in step.
 */
#include "kyngame/ProjectileAttackBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5042.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.1415927f;
// How far ahead of the launch point a shot without a target or click aims.
constexpr float kAimAhead = 1000.0f;
constexpr int32_t kBallistic = 1;
constexpr int32_t kStraight = 2;
constexpr int32_t kProjectileCollisionGroup = 5;
const NiPoint3 kUp(0.0f, 1.0f, 0.0f);

bool Flag(const KYNBehavior::Parameters& parameters, const char16_t* name, float defaultValue)
{
    return GetParameter(parameters, name, defaultValue) != 0.0f;
}

NiPoint3 UnitOf(NiPoint3 direction)
{
    direction.Unitize();
    return direction;
}

// A horizontal unit direction tilted upward by the angle, about itself crossed with the up axis.
NiPoint3 TiltUp(const NiPoint3& horizontal, float angle)
{
    // Cosine and sine weigh two perpendicular unit vectors, so the result keeps length one. The
    // angle is in radians: 0 stays level, a quarter turn points straight up.
    return horizontal * std::cos(angle) + kUp * std::sin(angle);
}

// Turned about the vertical axis by the angle in degrees.
NiPoint3 TurnAboutUp(const NiPoint3& v, float degrees)
{
    const float a = degrees * kRadiansPerDegree;
    // y is untouched, so speed and elevation are kept. A positive angle turns +x towards +z: (1,
    // 0, 0) at 90 degrees becomes (0, 0, 1).
    return NiPoint3(v.x * std::cos(a) - v.z * std::sin(a), v.y, v.x * std::sin(a) + v.z * std::cos(a));
}

} // namespace

int32_t ProjectileAttackBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"ProjectileAttackBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    Settings settings;
    settings.templateID = ParameterToInt32(GetRequiredParameter(parameters, u"ZIM_ID"));
    settings.useMousePosition = Flag(parameters, u"use_mouseposit", 0.0f);
    settings.trackTarget = Flag(parameters, u"track_target", 0.0f);
    settings.usePrediction = Flag(parameters, u"use_prediction", 0.0f);
    settings.unauthImpact = Flag(parameters, u"unauth_impact", 1.0f);
    settings.useHighArc = Flag(parameters, u"use_high_arc", 1.0f);
    settings.trackRadius = GetParameter(parameters, u"track_radius", 5.0f);
    const float maxDistance = GetParameter(parameters, u"max_distance", 150.0f);
    const NiPoint3 offset(GetParameter(parameters, u"offset_x", 0.0f),
                          GetParameter(parameters, u"offset_y", 3.0f),
                          GetParameter(parameters, u"offset_z", 0.0f));
    const float rotateX = GetParameter(parameters, u"rotate_x_degrees", 0.0f);
    settings.speed = GetRequiredParameter(parameters, u"projectile_speed");
    settings.type = ParameterToInt32(GetRequiredParameter(parameters, u"projectile_type"));
    int32_t spreadCount = ParameterToInt32(GetParameter(parameters, u"spread_count", 0.0f));
    // Each projectile of a spread is an object of its own with its own load: a count from a damaged row would
    // hold the client in this loop for minutes.
    constexpr int32_t kMaxSpreadCount = 256;
    // The cut depends on the parameter alone, so writer and reader still agree on how many ids the
    // stream holds.
    if (spreadCount > kMaxSpreadCount)
    {
        GetKynLogger().LogF(3, u"ProjectileAttackBehavior: a spread of %d projectiles is cut to %d\n", spreadCount,
                            kMaxSpreadCount);
        spreadCount = kMaxSpreadCount;
    }
    const float spreadAngle = GetParameter(parameters, u"spread_angle", 45.0f);
    const float spreadFudge = GetParameter(parameters, u"spread_z_load_fudge", 0.0f);

    // Has to come before the exchange below, so that the writer sends 0 and the aim falls back to
    // the click or straight ahead.
    if (Flag(parameters, u"clear_provided_target", 0.0f))
    {
        args->targetID = 0;
    }
    GameMsgWrapper<GetPosition> position(args->casterID);
    SendToObject(position);
    const NiQuaternion rotation = RotationOfObject(args->casterID);
    NiPoint3 launch = OffsetAlongRotation(position.msg.pos, rotation, offset);
    if (args->writeStream)
    {
        stream->Write(args->targetID);
    }
    else
    {
        KYNOBJID target = 0;
        stream->Read(target);
        // The writer's target replaces the reader's own. args belongs to the caller, so the change
        // is still there after this call.
        args->targetID = target;
    }
    // Stays zero if the type is neither straight nor ballistic and no lead is found.
    NiPoint3 velocity(0.0f, 0.0f, 0.0f);
    const bool acquired = AquireTarget(args, settings, launch, rotation, velocity);
    const float lifeSpan = LifeSpan(maxDistance, settings.speed);
    // Only shots without an acquired target are tilted, clicked ones included. The vertical part
    // is dropped first, so the angle is measured from the horizontal and replaces the elevation
    // from AquireTarget: 30 degrees at speed 100 gives about 86.6 ahead and 50 up.
    if (!acquired && rotateX != 0.0f)
    {
        NiPoint3 direction(velocity.x, 0.0f, velocity.z);
        direction.Unitize();
        NiPoint3 axis = direction.Cross(kUp);
        // About a zero axis (no direction to tilt) nothing turns.
        if (axis.Unitize() > 0.0f)
        {
            NiQuaternion tilt;
            tilt.FromAngleAxis(rotateX * kRadiansPerDegree, axis);
            direction = tilt.Rotate(direction);
        }
        velocity = direction * settings.speed;
    }
    if (spreadCount >= 1)
    {
        const float half = spreadAngle / 2.0f;
        // From three projectiles on, the fan fills the whole angle with one at each edge: 5 over
        // 45 degrees go from 22.5 down to -22.5 in steps of 11.25. Smaller counts take the full
        // angle as the step, which also avoids dividing by zero at a count of one.
        const float step = spreadCount >= 3 ? spreadAngle / static_cast<float>(spreadCount - 1) : spreadAngle;
        for (int32_t i = 0; i < spreadCount; ++i)
        {
            const NiPoint3 turned = TurnAboutUp(velocity, half - static_cast<float>(i) * step);
            if (spreadFudge != 0.0f)
            {
                // launch keeps its shift from one round to the next, so the shifts add up: with a
                // fudge of 1 the first three projectiles have moved 0, 1 and 3 in total, each step
                // along its own direction.
                launch += UnitOf(turned) * (static_cast<float>(i) * spreadFudge);
            }
            LoadProjectile(args, stream, settings, lifeSpan, launch, turned);
        }
    }
    else
    {
        LoadProjectile(args, stream, settings, lifeSpan, launch, velocity);
    }
    if (effectID != 0)
    {
        HandleShowEffectWithEquipment(args->casterID, args->targetID, effectID, effectHandle, u"cast", 1.07f);
    }
    return 1;
}

// Chooses the aim point and derives the velocity from it. A target other than the caster comes
// first, then the clicked point if the settings allow it, then a point straight ahead. If the
// target does not answer with a position, the shot goes straight ahead even after a click. The
// result says only whether a target was acquired, not whether velocity was set.
bool ProjectileAttackBehavior::AquireTarget(const BehaviorArgs* args, const Settings& settings,
                                            const NiPoint3& launch, const NiQuaternion& rotation,
                                            NiPoint3& velocity) const
{
    const NiPoint3 ahead = launch + rotation.Rotate(NiPoint3(0.0f, 0.0f, 1.0f)) * kAimAhead;
    NiPoint3 aim = ahead;
    bool acquired = false;
    if (args->targetID == 0 || args->targetID == args->casterID)
    {
        if (args->usedMouse && settings.useMousePosition)
        {
            aim = args->clickedPosition;
        }
    }
    else
    {
        GameMsgWrapper<GetPosition> target(args->targetID);
        if (SendToObject(target))
        {
            GameMsgWrapper<GetBoundingInfo> bounds(args->targetID);
            bounds.msg.bGetHeight = true;
            SendToObject(bounds);
            aim = target.msg.pos;
            // Raises the aim by half the target's height, so a height of 6 adds 3.
            aim.y += bounds.msg.height / 2.0f;
            acquired = true;
        }
    }
    if (acquired && settings.usePrediction)
    {
        GameMsgWrapper<GetLinearVelocity> moving(args->targetID);
        SendToObject(moving);
        NiPoint3 lead;
        // A target at rest needs no lead, and an unsolvable lead falls through to the plain aim. A
        // lead that is found returns at once for either projectile type, before any arc is worked
        // out.
        if (moving.msg.linVelocity != NiPoint3(0.0f, 0.0f, 0.0f) &&
            LeadDirection(launch, settings.speed, aim, moving.msg.linVelocity, lead))
        {
            velocity = lead * settings.speed;
            return acquired;
        }
    }
    if (settings.type == kStraight)
    {
        velocity = UnitOf(aim - launch) * settings.speed;
    }
    else if (settings.type == kBallistic)
    {
        velocity = DoBallisticProjectile(launch, aim, settings.speed, settings.useHighArc);
    }
    return acquired;
}

// Finds the time t at which a projectile of the given speed meets a target of constant velocity,
// from |d + velocity * t| = speed * t, squared into a * t^2 + b * t + c = 0. A target 40 ahead
// moving sideways at 30, against speed 50, gives a = -1600, b = 0, c = 1600 and t = 1, so the
// direction is 0.6 sideways and 0.8 ahead. False means there is no such time, and direction is
// then left alone.
bool ProjectileAttackBehavior::LeadDirection(const NiPoint3& start, float speed, const NiPoint3& target,
                                             const NiPoint3& velocity, NiPoint3& direction)
{
    const NiPoint3 d = target - start;
    const float a = velocity.Dot(velocity) - speed * speed;
    const float b = 2.0f * velocity.Dot(d);
    const float c = d.Dot(d);
    float t = 0.0f;
    // Target and projectile are about equally fast, so the squared term vanishes and dividing by
    // it would blow up; b * t + c = 0 remains. If b vanishes too, t = 0 aims at the current
    // position.
    if (std::fabs(a) < 0.0001f)
    {
        t = std::fabs(b) >= 0.0001f ? -c / b : 0.0f;
    }
    else
    {
        const float discriminant = b * b - 4.0f * a * c;
        if (discriminant < 0.0f)
        {
            return false;
        }
        const float root = std::sqrt(discriminant);
        // For a faster projectile a is negative and this is the root that is not below zero; for a
        // faster target it is the earlier of the two meetings.
        t = (-b - root) / (2.0f * a);
        if (t < 0.0f)
        {
            t = (root - b) / (2.0f * a);
        }
    }
    if (t < 0.0f)
    {
        return false;
    }
    direction = velocity * t + d;
    if (direction.SqrLength() >= 0.0001f)
    {
        direction.Unitize();
    }
    return true;
}

// Gives the velocity whose arc under gravity passes through the aim, using tan(elevation) = (v^2
// +- sqrt(v^4 - g * (g * x^2 + 2 * y * v^2))) / (g * x), with x the horizontal distance and y the
// height difference. Plus is the high arc, minus the low one.
NiPoint3 ProjectileAttackBehavior::DoBallisticProjectile(const NiPoint3& start, const NiPoint3& aim,
                                                         float speed, bool highArc)
{
    PhysicsGetGravityMsg gravity;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &gravity, KYN_MSG_SITE);
    // Gravity points down along y, so the sign is turned to make g positive.
    const float g = -gravity.gravity.y;
    const NiPoint3 d = aim - start;
    NiPoint3 horizontal(d.x, 0.0f, d.z);
    // Unitize returns the length from before normalising, here the horizontal distance.
    const float x = horizontal.Unitize();
    // Dividing all lengths by 100 leaves the tangent unchanged, as numerator and denominator
    // shrink alike, but keeps the fourth power of the speed small for a float.
    const float v = speed / 100.0f;
    const float gs = g / 100.0f;
    const float xs = x / 100.0f;
    const float ys = d.y / 100.0f;
    // Without gravity, or with the aim straight above or below, the straight line is the exact solution.
    if (gs * xs == 0.0f)
    {
        return UnitOf(d) * speed;
    }
    // Speed 100, gravity 50 and a level aim 100 away give v = 1, gs = 0.5, xs = 1 and w = 0.75,
    // hence elevations of about 75 degrees for the high arc and 15 for the low one.
    const float w = v * v * v * v - gs * (gs * xs * xs + 2.0f * ys * v * v);
    // The aim is out of reach at this speed, so the shot leaves at 45 degrees, the angle that
    // carries farthest on level ground.
    if (w < 0.0f)
    {
        return TiltUp(horizontal, kPi / 4.0f) * speed;
    }
    const float root = std::sqrt(w);
    const float elevation = std::atan((v * v + (highArc ? root : -root)) / (gs * xs));
    return TiltUp(horizontal, elevation) * speed;
}

// Rotation that turns +z onto the direction of flight: pitch about x first, then yaw about the up
// axis, with no roll.
NiQuaternion ProjectileAttackBehavior::FacingRotation(const NiPoint3& velocity)
{
    const float length = velocity.Length();
    // A projectile without speed has no direction to face and gets the identity; this also keeps
    // the division below away from zero.
    if (length < 0.000001f)
    {
        return NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const NiPoint3 d = velocity / length;
    NiQuaternion yaw;
    yaw.FromAngleAxis(std::atan2(d.x, d.z), kUp);
    NiQuaternion pitch;
    // Rounding can push d.y slightly past 1, where asin would return NaN. The minus is needed
    // because a positive turn about x tips +z downward.
    pitch.FromAngleAxis(-std::asin(std::clamp(d.y, -1.0f, 1.0f)), NiPoint3(1.0f, 0.0f, 0.0f));
    return yaw * pitch;
}

float ProjectileAttackBehavior::LifeSpan(float maxDistance, float speed)
{
    const float span = maxDistance / speed;
    // No speed (and no range either) flies for the longest time.
    if (speed == 0.0f || std::isnan(span))
    {
        return 10.0f;
    }
    // With the default range of 150, speed 30 gives 5, speed 100 gives 1.5 raised to 3, and speed
    // 10 gives 15 cut to 10.
    return std::clamp(span, 3.0f, 10.0f);
}

void ProjectileAttackBehavior::LoadProjectile(const BehaviorArgs* args, BitStream* stream,
                                              const Settings& settings, float lifeSpan,
                                              const NiPoint3& launch, const NiPoint3& velocity) const
{
    KYNGetNewObjectIDMsg newID;
    newID.kind = 0;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    // Two ids from here on: newID.newID names the object created here, projectileID is the one
    // shared through the stream. They are equal on the writing side; the reading side overwrites
    // only projectileID.
    KYNOBJID projectileID = newID.newID;
    if (args->writeStream)
    {
        stream->Write(projectileID);
    }
    else
    {
        stream->Read(projectileID);
    }
    // Comes after the exchange on purpose: the id has to pass through the stream even when nothing
    // is loaded, or later reads would be out of step.
    if (args->serializeOnly)
    {
        return;
    }
    // For somebody else's projectile, the shared id is reported together with the local one, so
    // that the object can be matched to the id its caster uses.
    if (!args->isCaster)
    {
        KYNMsg5042 known;
        known.ownerID = args->casterID;
        known.projectileKey = projectileID;
        known.projectileID = newID.newID;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &known, KYN_MSG_SITE);
    }
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.spawnerID = args->casterID;
    load.templateID = settings.templateID;
    load.position = launch;
    const NiQuaternion facing = FacingRotation(velocity);
    load.rotation[0] = facing.GetX();
    load.rotation[1] = facing.GetY();
    load.rotation[2] = facing.GetZ();
    load.rotation[3] = facing.GetW();
    load.velocity = velocity;
    load.stampRequest = true;
    load.configData.SetInt32(u"CollisionGroupID", kProjectileCollisionGroup);
    load.configData.SetFloat(u"LifeSpan", lifeSpan);
    load.configData.SetInt32(u"projectile_type", settings.type);
    load.configData.SetBool(u"projectile_skillcast", true);
    load.configData.SetUInt64(u"projectile_original_id", projectileID);
    if (args->isCaster)
    {
        load.configData.SetBool(u"projectile_is_caster", true);
    }
    if (settings.unauthImpact)
    {
        load.configData.SetBool(u"projectile_unauth_impact", true);
    }
    // The target entry is written in both cases, with 0 when the projectile does not track; the
    // radius goes along only with tracking.
    load.configData.SetUInt64(u"projectile_target", settings.trackTarget ? args->targetID : 0);
    if (settings.trackTarget)
    {
        load.configData.SetFloat(u"projectile_tracking_radius", settings.trackRadius);
    }
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}
