// What moves a character from outside its own input: knockbacks, bounces, deflections, air movement and
// forced movement, and the collision records its movement status effects hear.
#include "kyngame/components/physics/KYNControllablePhysComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNStatusEffect.h"
#include "kyngame/MovementHitInfo.h"
#include "kyngame/components/physics/LaunchedCoolDownTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PhysicsGetCollisionMaskMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"

#include "gamemessages/BounceNotification.h"
#include "gamemessages/BouncePlayer.h"
#include "gamemessages/BounceSucceeded.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/ForceMovement.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/GetUpVector.h"
#include "gamemessages/Knockback.h"
#include "gamemessages/MovementStateChanged.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/SetAirMovement.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetLaunchedState.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynMotion.h"

#include <cmath>

namespace
{
const NiPoint3 kZero(0.0f, 0.0f, 0.0f);
// Knockback compares squared lengths, so the limit is a vector length of 5. A vector of exactly 5
// is not over it and still counts as a push along the ground.
constexpr float kThrowLengthSquared = 25.0f;
constexpr float kThrowLift = 0.5f;
constexpr float kThrowStep = 0.01f;
constexpr float kDeflectMinimumSpeed = 30.0f;
// The two effect types are what TellStatusEffects puts in its query, so each kind of movement
// reaches only the status effects returned for its own type.
constexpr int32_t kAirMovementEffectType = 56;
constexpr int32_t kForcedMovementEffectType = 40;

// A zero vector comes back as zero instead of being divided by its length, so a dot product taken
// with the result is 0 and not NaN.
NiPoint3 Normalised(const NiPoint3& v)
{
    const float length = v.Length();
    return length > 0.0f ? v / length : kZero;
}
} // namespace

// Asks the physics interface for a group's mask. Group 1 reads row 0 and group 5 reads row 4; zero
// and negative groups also read row 0, which keeps the unsigned index from wrapping.
uint32_t KYNControllablePhysComponent::CollisionFilterOfGroup(int32_t group) const
{
    PhysicsGetCollisionMaskMsg mask;
    mask.worldIndex = 0;
    // The rows start at group 1.
    mask.index = group > 0 ? static_cast<uint32_t>(group - 1) : 0u;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &mask, KYN_MSG_SITE);
    return mask.mask;
}

// Returns whether the physics interface reported a hit. The hit point is written only on true, so
// a caller must not read it after false; null is accepted when the point is not wanted.
bool KYNControllablePhysComponent::Ray(const NiPoint3& from, const NiPoint3& to, uint32_t filter,
                                       NiPoint3* hit) const
{
    PhysicsRaycastMsg ray;
    ray.worldIndex = 0;
    ray.from = from;
    ray.to = to;
    ray.collisionInfo = filter;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE))
    {
        return false;
    }
    if (hit != nullptr)
    {
        *hit = ray.hitPoint;
    }
    return true;
}

// Handles a knockback in one of two ways, by its length. A long vector becomes a launch velocity;
// a short one is a displacement, cut back at obstacles and then set on the ground. Both ways
// return true, as do the early exit and a refused push.
bool KYNControllablePhysComponent::msgKnockback(GameMessageBase& message)
{
    if (!IsActive() || mCharacter == nullptr || GetOwner() == nullptr)
    {
        return true;
    }
    KYNGameObject& owner = *GetOwner();
    const NiPoint3 vector = static_cast<Knockback&>(message).vector;
    if (vector.SqrLength() > kThrowLengthSquared)
    {
        // A throw: off the ground, one short step to leave it, then the flight.
        mCharacter->setMovementState(&owner, STATE_LAUNCHED);
        NiPoint3 position;
        mCharacter->getPosition(position);
        position.y += kThrowLift;
        mCharacter->setPosition(position);
        mCharacter->setTimestep(kThrowStep);
        // The step taken here is counted like any other character step, so the counter and the
        // stepCharacter call belong together.
        ++mStepCount;
        mCharacter->stepCharacter(&owner, 0.0f, 0.0f, 0.0f, 0.0f, false, false, GetGravityScale(), false,
                                  false, false);
        // The velocity is set after the short step, so the flight starts with the full knockback
        // vector and not with what the step left of it.
        mCharacter->setLinearVelocity(vector);
        return true;
    }
    const NiPoint3& position = GetPosition();
    const float half = mCharacter->getPlayerHeight() * 0.5f;
    const float radius = mCharacter->getPlayerRadius();
    const float length = vector.Length();
    NiPoint3 displacement = vector;
    if (length > 0.0f)
    {
        const NiPoint3 direction = vector / length;
        const NiPoint3 start = position + NiPoint3(0.0f, half, 0.0f);
        NiPoint3 hit;
        // The ray runs one radius past the displacement, so an obstacle the body would touch at
        // the end is found as well. With a vector of length 4 and a radius of 1, the ray is 5
        // long.
        if (Ray(start, start + direction * (length + radius), CollisionFilterOfGroup(mCollisionGroup), &hit))
        {
            // The reach is measured from the character's position, not from the raised ray start,
            // so the line to the hit slopes upward. With half the height at 4, a hit 3 away
            // horizontally gives a reach of 5; with radius 1 the displacement is 4 along that
            // line, which is 2.4 across and 3.2 up. The upward part is dropped when the ground
            // height replaces it.
            const NiPoint3 toHit = hit - position;
            const float reach = toHit.Length();
            displacement = reach > 0.0f ? toHit / reach * (reach - radius) : kZero;
        }
    }
    NiPoint3 target = position + displacement;
    float ground = 0.0f;
    // The ground is sought from half a height above the target and may lie up to that distance
    // above or below it. The comparison is written negated so that a NaN height also counts as no
    // ground.
    if (!GetGroundHeight(target.x, target.y + half, target.z, true, false, ground) ||
        !(std::fabs(target.y - ground) <= half))
    {
        // No ground within half the character's height: the character stays where it is.
        return true;
    }
    target.y = ground;
    SetPosition moved;
    moved.pos = target;
    owner.iSendMessage(moved);
    return true;
}

// Chooses where a launch begins: the other object's point, the ground at the character's x and z,
// or the character's own position. Directions are normalised first, so the choice depends on how
// closely each one lines up with up, not on distance. The result is always true; the chosen point
// comes back through start.
bool KYNControllablePhysComponent::FindStartPoint(const NiPoint3& other, const NiPoint3& up,
                                                  NiPoint3& start) const
{
    const NiPoint3& position = GetPosition();
    // Starting from the character's own height means that, if no ground height is written, the
    // ground point equals the position and its dot product is 0.
    float groundHeight = position.y;
    GetGroundHeight(position.x, position.y, position.z, false, false, groundHeight);
    const NiPoint3 ground(position.x, groundHeight, position.z);
    const float dg = Normalised(ground - position).Dot(up);
    const float db = Normalised(other - position).Dot(up);
    // The ground competes only when it lies on the up side of the character, and a tie goes to the
    // ground. Otherwise the other point wins if it is on the up side, and the position is kept if
    // not. With up at (0, 1, 0), a bouncer above a standing character gives the bouncer's point
    // and one below gives the character's position.
    if (dg > 0.0f)
    {
        start = dg < db ? other : ground;
    }
    else
    {
        start = db > 0.0f ? other : position;
    }
    return true;
}

// Launches the character along an arc from the bouncer to the requested destination. The outcome
// is returned in the message's bounceSuccess, cleared first so that each early exit reports
// failure; the return value is true either way.
bool KYNControllablePhysComponent::msgBouncePlayer(GameMessageBase& message)
{
    auto& bounce = static_cast<BouncePlayer&>(message);
    bounce.bounceSuccess = false;
    if (mLaunched || GetOwner() == nullptr)
    {
        return true;
    }
    KYNGameObject& owner = *GetOwner();
    // The global qualifier is needed because the component's own GetPosition method hides the
    // message type of the same name.
    GameMsgWrapper<::GetPosition> bouncerPosition(bounce.ObjIDBouncer);
    SendToGameObjects(&Table(), bouncerPosition);
    GameMsgWrapper<GetUpVector> bouncerUp(bounce.ObjIDBouncer);
    SendToGameObjects(&Table(), bouncerUp);
    const NiPoint3 up = bouncerUp.msg.niUpVector;
    NiPoint3 start;
    FindStartPoint(bouncerPosition.msg.pos, up, start);
    // The start is raised by one up vector before the arc is solved, and the character is later
    // moved to this same point. Changing one without the other would make the solved velocity miss
    // the destination.
    start += up;
    // The solver takes gravity as a magnitude, so the character's gravity scale has to be included
    // here for the arc to match its flight.
    const float gravity = (GetWorldGravity() * GetGravityScale()).Length();
    NiPoint3 velocity;
    float angle = 0.0f;
    // When no arc reaches the destination at this speed, the character is neither moved nor
    // notified, and bounceSuccess stays false.
    if (SolveBallisticLaunch(start, bounce.niDestPt, bounce.fSpeed, gravity, bounce.bUseHighArc, velocity,
                             angle))
    {
        // The character controller is optional here: without it the state changes are skipped,
        // while the position and velocity messages still go to the owner.
        if (mCharacter != nullptr)
        {
            mCharacter->setMovementState(&owner, STATE_LAUNCHED);
            mCharacter->setMovementDisabled(bounce.disableMovement);
            mCharacter->setStickLanding(bounce.bStickLanding);
        }
        GameMsgWrapper<BounceNotification> notice(bounce.ObjIDBouncer);
        notice.msg.ObjIDBounced = owner.GetObjectID();
        SendToGameObjects(&Table(), notice);
        PlayFXEffect effect;
        effect.effectType = u"onbounce";
        owner.iSendMessage(effect);
        SetPosition moved;
        moved.pos = start;
        owner.iSendMessage(moved);
        if (bounce.disableMovement)
        {
            const NiPoint3 toward = bounce.niDestPt - start;
            // Yaw is measured from the +z axis towards +x, then turned into a quaternion about y
            // using half the angle. With kQuarterTurn at 90 degrees, a destination along +z gives
            // yaw 0 and w = 1; one along +x gives 90 degrees, with w and y both about 0.707.
            const float yaw = kQuarterTurn - std::atan2(toward.z, toward.x);
            SetRotation facing;
            facing.w = std::cos(yaw * 0.5f);
            facing.x = 0.0f;
            facing.y = std::sin(yaw * 0.5f);
            facing.z = 0.0f;
            owner.iSendMessage(facing);
        }
        SetLinearVelocity launch;
        launch.linVelocity = velocity;
        owner.iSendMessage(launch);
        bounce.bounceSuccess = true;
        GameMsgWrapper<BounceSucceeded> succeeded(bounce.ObjIDBouncer);
        succeeded.msg.targetID = owner.GetObjectID();
        succeeded.msg.bEffectOnlyOnObject = bounce.bEffectOnlyOnObject;
        SendToGameObjects(&Table(), succeeded);
    }
    // Every attempt starts the cool-down, so a bouncer touched for several frames launches once.
    SetLaunchedState launched;
    launched.bLaunched = true;
    owner.iSendMessage(launched);
    return true;
}

// Works like a bounce, but the launch velocity comes from reflecting the incoming one and not from
// a destination. It shares the mLaunched guard, the start point choice and the cool-down with
// msgBouncePlayer, and also requires a character controller.
bool KYNControllablePhysComponent::msgDeflect(GameMessageBase& message)
{
    auto& deflect = static_cast<Deflect&>(message);
    deflect.bounceSuccess = false;
    if (mLaunched || mCharacter == nullptr || GetOwner() == nullptr)
    {
        return true;
    }
    KYNGameObject& owner = *GetOwner();
    NiPoint3 velocity = deflect.playerVelocity;
    // Elasticity arrives as a percentage and is converted in the message itself, so it holds a
    // fraction afterwards. The factor k then moves half as far from 1 as the fraction does: 100
    // gives 1.0, 0 gives 0.5 and 200 gives 1.5.
    deflect.elasticity /= 100.0f;
    const float k = (deflect.elasticity - 1.0f) * 0.5f + 1.0f;
    ReflectionPlane surface;
    surface.normal = deflect.direction;
    surface.largestCosine = 0.0f;
    surface.capCosine = -0.25f;
    surface.allowOnPlane = true;
    if (ReflectPointLimited(k, velocity, deflect.velocity, surface))
    {
        mCharacter->setMovementState(&owner, STATE_LAUNCHED);
        GameMsgWrapper<BounceNotification> notice(deflect.ObjIDBouncer);
        notice.msg.ObjIDBounced = owner.GetObjectID();
        SendToGameObjects(&Table(), notice);
        // The speed is measured once, before either limit is applied. With a maximum of 40, a
        // reflected speed of 50 is scaled by 0.8 to 40; a speed of 20 is scaled by 1.5 up to 30.
        const float speed = velocity.Length();
        if (speed > deflect.maxSpeed && speed > 1.0f)
        {
            velocity = velocity * (deflect.maxSpeed / speed);
        }
        if (speed < kDeflectMinimumSpeed)
        {
            // Below a speed of 1 the reflected heading is not used and the deflect direction
            // replaces it, which also avoids dividing by a speed near or equal to zero.
            velocity = speed >= 1.0f ? velocity * (kDeflectMinimumSpeed / speed)
                                     : deflect.direction * kDeflectMinimumSpeed;
        }
        GameMsgWrapper<::GetPosition> bouncerPosition(deflect.ObjIDBouncer);
        SendToGameObjects(&Table(), bouncerPosition);
        NiPoint3 start;
        FindStartPoint(bouncerPosition.msg.pos, deflect.direction, start);
        SetPosition moved;
        moved.pos = start + deflect.direction;
        owner.iSendMessage(moved);
        SetLinearVelocity launch;
        launch.linVelocity = velocity;
        owner.iSendMessage(launch);
        deflect.bounceSuccess = true;
        GameMsgWrapper<BounceSucceeded> succeeded(deflect.ObjIDBouncer);
        succeeded.msg.targetID = owner.GetObjectID();
        SendToGameObjects(&Table(), succeeded);
    }
    // This runs whether or not the reflection succeeded; only the early exit above skips it.
    SetLaunchedState launched;
    launched.bLaunched = true;
    owner.iSendMessage(launched);
    return true;
}

// Sets the flag that makes msgBouncePlayer and msgDeflect refuse. Setting it also starts a
// cool-down timer for the owner, identified by object ID; clearing it starts nothing.
bool KYNControllablePhysComponent::msgSetLaunchedState(GameMessageBase& message)
{
    mLaunched = static_cast<SetLaunchedState&>(message).bLaunched;
    if (mLaunched && GetOwner() != nullptr)
    {
        ComponentTimers::Start(LaunchedCoolDownTimer::kDelay,
                               std::make_unique<LaunchedCoolDownTimer>(GetOwner()->GetObjectID(), &Table()),
                               &Table());
    }
    return true;
}

// Puts the character into air movement with the given velocity and turns movement state reporting
// on. The gravity scale changes only when the message asks for it; otherwise the current one
// stays.
bool KYNControllablePhysComponent::msgSetAirMovement(GameMessageBase& message)
{
    if (!IsActive() || mCharacter == nullptr || GetOwner() == nullptr)
    {
        return true;
    }
    const auto& air = static_cast<SetAirMovement&>(message);
    mCharacter->setReportMovementState(true);
    mCharacter->setMovementState(GetOwner(), STATE_AIR_MOVEMENT);
    if (air.bUseGravityScale)
    {
        mCharacter->setGravityScale(air.fGravityScale);
    }
    mCharacter->setLinearVelocity(air.ni3Vector);
    return true;
}

bool KYNControllablePhysComponent::msgCancelAirMovement(GameMessageBase&)
{
    if (mCharacter == nullptr)
    {
        return false;
    }
    // In any other state the request changes nothing and still returns true, so a late cancel does
    // not disturb a character that has already landed or been launched.
    if (mCharacter->getMovementState() == STATE_AIR_MOVEMENT)
    {
        mCharacter->setReportMovementState(false);
        mCharacter->setMovementState(GetOwner(), STATE_FALLING);
        mCharacter->setLinearVelocity(kZero);
    }
    return true;
}

// Cleans up when air movement ends. Leaving that state turns reporting off, tells the air movement
// effects which state followed, with no hit, and stops the owner's linear and angular motion.
// Other changes that do not enter air movement only turn reporting off. Entering air movement does
// nothing here, so the reporting enabled by msgSetAirMovement survives.
bool KYNControllablePhysComponent::msgMovementStateChanged(GameMessageBase& message)
{
    const auto& change = static_cast<MovementStateChanged&>(message);
    if (change.iOldState == STATE_AIR_MOVEMENT && change.iOldState != change.iNewState)
    {
        if (mCharacter != nullptr)
        {
            mCharacter->setReportMovementState(false);
        }
        TellStatusEffects(kAirMovementEffectType, {.hit = false, .movementState = change.iNewState});
        if (GetOwner() != nullptr)
        {
            SetLinearVelocity stop;
            stop.linVelocity = kZero;
            GetOwner()->iSendMessage(stop);
            SetAngularVelocity still;
            still.angVelocity = kZero;
            GetOwner()->iSendMessage(still);
        }
    }
    else if (change.iNewState != STATE_AIR_MOVEMENT && mCharacter != nullptr)
    {
        mCharacter->setReportMovementState(false);
    }
    return true;
}

// Copies the request into an object the component owns, created on first use and reused later. A
// new request overwrites all five values, so it replaces a movement in progress and does not add
// to it.
bool KYNControllablePhysComponent::msgForceMovement(GameMessageBase& message)
{
    if (!IsActive() || mCharacter == nullptr)
    {
        return true;
    }
    if (mForcedMovement == nullptr)
    {
        mForcedMovement = std::make_unique<ForceMovement>();
    }
    const auto& forced = static_cast<ForceMovement&>(message);
    mForcedMovement->fDuration = forced.fDuration;
    mForcedMovement->fRotationYaw = forced.fRotationYaw;
    mForcedMovement->fRotationYawAbs = forced.fRotationYawAbs;
    mForcedMovement->fVelocityForward = forced.fVelocityForward;
    mForcedMovement->fVelocityLeft = forced.fVelocityLeft;
    mCharacter->setMovementState(GetOwner(), STATE_GROUND);
    return true;
}

// Needs a character controller, which the message handler checks before calling. The stored
// request is kept, and its zero duration is what marks it as finished to HandleMovementCollision.
void KYNControllablePhysComponent::CancelForcedMovement()
{
    mCharacter->setReportMovementState(false);
    mCharacter->setMovementState(GetOwner(), STATE_GROUND);
    mCharacter->setLinearVelocity(kZero);
    if (mForcedMovement != nullptr)
    {
        mForcedMovement->fDuration = 0.0f;
    }
}

bool KYNControllablePhysComponent::msgCancelForceMovement(GameMessageBase&)
{
    if (mCharacter == nullptr)
    {
        return false;
    }
    CancelForcedMovement();
    return true;
}

// Fetches the owner's status effects of one type and passes each the hit record. Callers build
// that record as a temporary, so an effect must not keep the pointer after OnMovementHit returns.
void KYNControllablePhysComponent::TellStatusEffects(int32_t effectType, const MovementHitInfo& hit)
{
    if (GetOwner() == nullptr)
    {
        return;
    }
    GetStatusEffectsByType effects;
    effects.lEffectType = effectType;
    GetOwner()->iSendMessage(effects);
    for (const auto& [type, effect] : effects.results)
    {
        if (effect == nullptr)
        {
            continue;
        }
        effect->OnMovementHit(&hit);
        // Told, the effect runs at its component's next update.
        effect->intervalMS = 0;
    }
}

// Turns the character's collision report into a notification for the effects driving its current
// movement. The caller must ensure that the character controller exists.
void KYNControllablePhysComponent::HandleMovementCollision()
{
    // The report is copied, so the state and velocity changes below cannot alter what the effects
    // are told.
    const PeCharacterBase::CollisionReport report = mCharacter->getCollisionReport();
    const bool inAir = mCharacter->getMovementState() == STATE_AIR_MOVEMENT;
    const bool forced = mForcedMovement != nullptr && mForcedMovement->fDuration > 0.0f;
    if (report.pending && (inAir || forced))
    {
        // Air movement takes precedence when both kinds are active. It ends on a pending report
        // even with no contacts: no contacts puts the character on the ground and reports 1, while
        // any contact makes it fall and reports 0.
        if (inAir)
        {
            const bool free = report.contactCount == 0 && report.otherContactCount == 0;
            mCharacter->setMovementState(GetOwner(), free ? STATE_GROUND : STATE_FALLING);
            mCharacter->setLinearVelocity(kZero);
            // The component's own velocity value is zeroed along with the character's, so the two
            // agree.
            SetLinearVelocityValue(kZero);
            TellStatusEffects(kAirMovementEffectType, {.hit = report.pending,
                                                       .movementState = free ? 1 : 0,
                                                       .contactCount = report.contactCount,
                                                       .otherContactCount = report.otherContactCount,
                                                       .remainingMS = 0,
                                                       .hitObjectID = report.hitObjectId});
        }
        else if (report.contactCount != 0 || report.otherContactCount != 0)
        {
            // Reaching this branch means forced movement is active, so the stored request is not
            // null. The movement is left running, and the effects receive the time left in whole
            // milliseconds: 1.5 seconds becomes 1500, with fractions cut off.
            TellStatusEffects(kForcedMovementEffectType,
                              {.hit = report.pending,
                               .movementState = 0,
                               .contactCount = report.contactCount,
                               .otherContactCount = report.otherContactCount,
                               .remainingMS = static_cast<int32_t>(mForcedMovement->fDuration * 1000.0f),
                               .hitObjectID = report.hitObjectId});
        }
    }
    // The report is cleared even when nobody was told, so contacts from ordinary movement are not
    // mistaken for a hit in a later air or forced movement.
    mCharacter->clearCollisionReport();
}
