/*
 * Turns the cursor position into an aim point for the owner's gun, marks it with reticule objects,
 * and handles firing and floating score text. HandleClientAim drives the aiming: a camera ray
 * through the cursor is cast into the physics world, UpdateSGParams judges the hit point, the
 * gun's sub-nodes are turned and UpdateReticuleEffect shows the result. Shooting shares state with
 * aiming, since Fire uses the mAimValid and reticule position that the last aim left behind. The
 * three reticules are created, moved and deleted as one set, and a zero in mReticules[0] means
 * that there is no set.
 */
#include "kyngame/components/activities/KYNShootingGalleryComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/NotifyClientShootingGalleryScore.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RenderFloatingText.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetShootingGalleryReticuleEffect.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShootingGalleryClientAimUpdate.h"
#include "gamemessages/ShootingGalleryFire.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6020.h"
#include "kyninput/InputMsg6033.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
// The input system's codes of the keys and buttons the gallery watches.
constexpr uint8_t kKeyT = 20;
constexpr uint8_t kKeyLeftShift = 42;
constexpr uint8_t kKeyRightShift = 54;
constexpr uint8_t kKeyF2 = 60;
constexpr uint8_t kKeyF3 = 61;
constexpr uint8_t kLeftButton = 223;
constexpr uint8_t kRightButton = 224;

// Added to the y of the hit point. The lifted point is also what the aim update and the shot
// carry, while the ballistic solution is computed for the unlifted hit.
constexpr float kReticuleLift = 0.2f;
constexpr float kDeletePriority = 1.0f;
constexpr float kScoreLift = 0.5f;

struct ReticuleEffect
{
    const char* name;
    int32_t effectID;
};
// The index ties three things together: the slot in mReticules, the value of mReticuleState and
// the entry in the types array of UpdateReticuleEffect. 0 is a valid aim, 1 an invalid one and 2
// the cooldown, so reordering one means reordering all.
constexpr ReticuleEffect kReticuleEffects[3] = {
    {"aimNormal", -1}, {"aimOutOfRange", -1}, {"aimCoolDown", 543}};

// A unit cross product, or the zero vector when the product is too short to point anywhere.
NiPoint3 UnitCross(const NiPoint3& a, const NiPoint3& b)
{
    NiPoint3 cross = a.Cross(b);
    const float length = cross.Length();
    // Parallel or zero-length inputs give a cross product near zero, and dividing by that length
    // would yield infinities or NaN.
    if (length <= 1.0e-6f)
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    return cross / length;
}

// The reticule lies on the surface: its up axis is the hit's normal.
NiQuaternion SurfaceRotation(const NiPoint3& normal)
{
    // On level ground the normal is (0, 1, 0), so a becomes (-1, 0, 0) and b becomes (0, 0, 1).
    // Together with the normal they form three perpendicular unit axes.
    const NiPoint3 a = UnitCross(NiPoint3::UNIT_Z, normal);
    const NiPoint3 b = UnitCross(normal, a);
    NiQuaternion rotation;
    rotation.FromRotation(NiMatrix3(b, normal, a));
    return rotation;
}

// Tenths of a second, truncated toward zero, as "2.5 sec" or "-0.5 sec"; nothing for a time that is no
// number. The tenths are the bonus's own: taking the whole seconds divided by 1000 as the figure after the
// point would show ".0" for every bonus under 1000 seconds, so 2.5 would read "2.0 sec" and -0.5 "0.0 sec".
std::u16string SecondsText(float seconds)
{
    if (!std::isfinite(seconds))
    {
        return {};
    }
    // The clamp keeps the conversion to int64_t within range, as converting a double that does not
    // fit is undefined. Multiplying as a double also keeps a huge float from overflowing to
    // infinity.
    const double tenths = std::trunc(std::clamp(static_cast<double>(seconds) * 10.0, -2.0e9, 2.0e9));
    const int64_t whole = static_cast<int64_t>(tenths);
    const int64_t magnitude = std::llabs(whole);
    // The sign is written apart from the digits because -5 tenths has whole seconds of 0, which
    // would lose the minus. A bonus of -0.05 truncates to 0 tenths and so reads "0.0 sec" without
    // a sign.
    const std::string text = (whole < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
                             std::to_string(magnitude % 10) + " sec";
    // The text holds nothing but ASCII characters, so widening it one char at a time gives valid
    // UTF-16.
    return std::u16string(text.begin(), text.end());
}
} // namespace

// Records held keys for ButtonPressed, which tests slot 0 together with slot 1 or 2. T and both
// shift keys share slot 0, so the latest event of any of the three decides its value.
void KYNShootingGalleryComponent::KeyPressed(uint8_t key)
{
    if (key == kKeyT || key == kKeyLeftShift || key == kKeyRightShift)
    {
        mHeldKeys[0] = true;
    }
    else if (key == kKeyF2)
    {
        mHeldKeys[1] = true;
    }
    else if (key == kKeyF3)
    {
        mHeldKeys[2] = true;
    }
}

void KYNShootingGalleryComponent::KeyReleased(uint8_t key)
{
    if (key == kKeyT || key == kKeyLeftShift || key == kKeyRightShift)
    {
        mHeldKeys[0] = false;
    }
    else if (key == kKeyF2)
    {
        mHeldKeys[1] = false;
    }
    else if (key == kKeyF3)
    {
        mHeldKeys[2] = false;
    }
}

// Runs one aiming step. When paused or without a camera ray it returns before touching any state,
// so the previous aim stays in force.
void KYNShootingGalleryComponent::HandleClientAim()
{
    if (mPaused)
    {
        return;
    }
    InputMsg6010 cursor;
    SendToInterface(KYN_INTERFACE_INPUT, cursor);
    CameraMsg3088 ray;
    ray.cameraIndex = -1;
    ray.x = cursor.x;
    ray.y = cursor.y;
    if (!SendToInterface(KYN_INTERFACE_CAMERA, ray))
    {
        return;
    }
    PhysicsRaycastMsg cast;
    cast.from = ray.origin;
    cast.to = ray.origin + ray.direction * kRayLength;
    cast.collisionInfo = kRayMask;
    // When the ray hits nothing the normal cursor comes back, and mAimValid and the reticules keep
    // their values from the last hit.
    if (!SendToInterface(KYN_INTERFACE_PHYSICS, cast))
    {
        m_cursorVisible = true;
        return;
    }
    // This has to come first: it refreshes the muzzle position and passes mAngle to the solver,
    // and the steps below depend on the resulting mAimValid.
    mAimValid = UpdateSGParams(cast.hitPoint);
    NiPoint3 reticule = cast.hitPoint;
    reticule.y += kReticuleLift;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    bool moved = false;
    NiPoint3 shown;
    // If the position lookup fails, moved stays false and the rotation stays the identity.
    // UpdateReticuleEffect then still runs and creates the reticules at this point if there are
    // none.
    if (ObjectPosition(mReticules[0], shown))
    {
        // The comparison is exact on purpose of sending less: an unchanged hit point causes no aim
        // update and no move messages. UpdateReticuleEffect is still called, so a change of
        // cooldown shows under a resting cursor.
        if (shown.x != reticule.x || shown.y != reticule.y || shown.z != reticule.z)
        {
            moved = true;
            rotation = SurfaceRotation(cast.hitNormal);
            if (mAimValid)
            {
                // The order matters, because UpdateCannonOrientation reads the mFacing that
                // UpdateSGForward writes.
                UpdateSGForward();
                UpdateCannonOrientation();
                ShootingGalleryClientAimUpdate aim;
                aim.aimPos = reticule;
                SendToOwner(aim);
            }
        }
        m_cursorVisible = false;
    }
    UpdateReticuleEffect(moved, reticule, rotation);
}

// Returns whether the target can be hit: the ballistic solver must find a launch and the target
// must lie beyond the minimum distance. The solver runs even when the target is too close.
bool KYNShootingGalleryComponent::UpdateSGParams(const NiPoint3& target)
{
    GetSubNodePosition muzzle;
    muzzle.subNodeName = u"FX_NODE";
    SendToOwner(muzzle);
    mMuzzlePosition = muzzle.pos;
    const float dx = target.x - mMuzzlePosition.x;
    const float dz = target.z - mMuzzlePosition.z;
    // Height is left out of the distance. With the muzzle at (0, 5, 0) and the target at (3, 0, 4)
    // it is 5, and a minimum distance of 5 still counts as too close.
    const bool tooClose = static_cast<double>(std::sqrt(dx * dx + dz * dz)) <= mMinimumDistance;
    PhysicsGetWorldMsg world;
    world.worldIndex = 0;
    // Gravity stays 0 when the physics world cannot be had. Otherwise the solver receives the
    // strength alone, so a pull of (0, -9.8, 0) is passed as 9.8.
    float gravity = 0.0f;
    if (SendToInterface(KYN_INTERFACE_PHYSICS, world) && world.world != nullptr)
    {
        NiPoint3 pull;
        world.world->GetGravity(pull);
        gravity = pull.Length();
    }
    NiPoint3 velocity;
    // The server's speed is a double; one beyond the float range aims as the largest float does.
    const double speed =
        std::clamp(mProjectileVelocity, static_cast<double>(-std::numeric_limits<float>::max()),
                   static_cast<double>(std::numeric_limits<float>::max()));
    const bool solved = SolveBallisticLaunch(mMuzzlePosition, target, static_cast<float>(speed), gravity,
                                             false, velocity, mAngle);
    return solved && !tooClose;
}

// Sets mFacing to the horizontal direction from the owner to the reticule, or to the owner's own
// forward direction when the aim is invalid.
void KYNShootingGalleryComponent::UpdateSGForward()
{
    NiPoint3 direction;
    NiPoint3 reticule;
    if (mAimValid)
    {
        ObjectPosition(mReticules[0], reticule);
        direction = reticule - OwnerPosition();
    }
    else
    {
        direction = OwnerForward();
    }
    // The height is dropped before the vector is scaled, so the result has unit length in the
    // ground plane: (3, 7, 4) becomes (3, 0, 4) and then (0.6, 0, 0.8).
    direction.y = 0.0f;
    direction.Unitize();
    mFacing = direction;
}

// Splits the aim over two sub-nodes: one turns about the y axis by the yaw between mFacing and the
// owner's forward, the other about the x axis by mAngle. Both angles are in radians. An angle of 0
// gives the identity matrix, so a gun facing straight ahead has no yaw.
void KYNShootingGalleryComponent::UpdateCannonOrientation()
{
    const NiPoint3 forward = OwnerForward();
    // A zero vector has no direction to measure an angle from, so the yaw is then taken between
    // fixed axes and the owner's forward.
    const bool noFacing = mFacing.x == 0.0f && mFacing.y == 0.0f && mFacing.z == 0.0f;
    const float yaw = noFacing ? SignedAngle3(forward, NiPoint3::UNIT_X, NiPoint3::UNIT_Z)
                               : SignedAngle3(mFacing, forward, forward.Cross(NiPoint3::UNIT_Y));
    RotateSubNode barrel;
    barrel.subNodeName = "BARREL_LOD_0";
    barrel.numSubNodes = 1;
    barrel.rotation.SetRow(0, NiPoint3(std::cos(yaw), 0.0f, -std::sin(yaw)));
    barrel.rotation.SetRow(1, NiPoint3(0.0f, 1.0f, 0.0f));
    barrel.rotation.SetRow(2, NiPoint3(std::sin(yaw), 0.0f, std::cos(yaw)));
    SendToOwner(barrel);
    RotateSubNode cannon;
    cannon.subNodeName = "CANNON_LOD_0";
    cannon.numSubNodes = 1;
    cannon.rotation.SetRow(0, NiPoint3(1.0f, 0.0f, 0.0f));
    cannon.rotation.SetRow(1, NiPoint3(0.0f, std::cos(mAngle), std::sin(mAngle)));
    cannon.rotation.SetRow(2, NiPoint3(0.0f, -std::sin(mAngle), std::cos(mAngle)));
    SendToOwner(cannon);
}

// Creates the three reticules at the given place, all from one template. It does nothing while a
// set exists, so repeated calls do not leave extra objects behind.
void KYNShootingGalleryComponent::SetupAiming(const NiPoint3& position, const NiQuaternion& rotation)
{
    if (mReticules[0] != 0)
    {
        return;
    }
    for (KYNOBJID& reticule : mReticules)
    {
        // The ID is obtained before the load request, which carries it. Storing that same ID lets
        // later messages address the object.
        KYNGetNewObjectIDMsg id;
        SendToInterface(KYN_INTERFACE_GAMEOBJ, id);
        ResMgrLoadObjectMsg load;
        load.objectID = id.newID;
        load.templateID = kReticuleTemplate;
        load.position = position;
        load.rotation[0] = rotation.m_fX;
        load.rotation[1] = rotation.m_fY;
        load.rotation[2] = rotation.m_fZ;
        load.rotation[3] = rotation.m_fW;
        load.spawnerID = OwnerID();
        SendToInterface(KYN_INTERFACE_RESMGR, load);
        reticule = id.newID;
    }
}

// Picks the state, creates or moves the reticules, attaches their effects once and then shows just
// the one that matches the state.
void KYNShootingGalleryComponent::UpdateReticuleEffect(bool moved, const NiPoint3& position,
                                                       const NiQuaternion& rotation)
{
    // An invalid aim wins over the cooldown, so an unreachable target shows state 1 even while the
    // gun is cooling down.
    mReticuleState = !mAimValid ? 1 : (mCoolingDown ? 2 : 0);
    if (mReticules[0] == 0)
    {
        SetupAiming(position, rotation);
    }
    else if (moved)
    {
        // Hidden reticules are moved too. A change of state then needs nothing but a visibility
        // switch, and Fire can read its target from reticule 0 whichever one is showing.
        for (KYNOBJID reticule : mReticules)
        {
            GameMsgWrapper<SetPosition> place(reticule);
            place.msg.pos = position;
            SendWrapped(place);
            GameMsgWrapper<SetRotation> turn(reticule);
            turn.msg.w = rotation.m_fW;
            turn.msg.x = rotation.m_fX;
            turn.msg.y = rotation.m_fY;
            turn.msg.z = rotation.m_fZ;
            SendWrapped(turn);
        }
    }
    // -1 means that this set has no effects yet. Every reticule must report its graphics before
    // the first effect is played; returning early leaves -1 in place, so the next aiming step
    // tries again without playing an effect twice.
    if (mAppliedReticuleState == -1)
    {
        for (KYNOBJID reticule : mReticules)
        {
            GameMsgWrapper<AreGfxLoaded> loaded(reticule);
            SendWrapped(loaded);
            if (!loaded.msg.bGfxExist)
            {
                return;
            }
        }
        const std::u16string types[3] = {mInRangeEffectType, u"outOfRange", mCooldownEffectType};
        for (size_t index = 0; index < mReticules.size(); ++index)
        {
            GameMsgWrapper<PlayFXEffect> play(mReticules[index]);
            play.msg.name = kReticuleEffects[index].name;
            play.msg.effectType = types[index];
            play.msg.effectID = kReticuleEffects[index].effectID;
            SendWrapped(play);
        }
    }
    // Visibility is sent when the state changes and not on each aiming step. Recording the applied
    // state afterwards also ends the attaching phase above.
    if (mReticuleState != mAppliedReticuleState || mAppliedReticuleState == -1)
    {
        for (size_t index = 0; index < mReticules.size(); ++index)
        {
            GameMsgWrapper<SetVisible> visible(mReticules[index]);
            visible.msg.visible = static_cast<int32_t>(index) == mReticuleState;
            visible.msg.fadeTime = 0.0f;
            SendWrapped(visible);
        }
        mAppliedReticuleState = mReticuleState;
    }
}

// Deletes the reticules and returns the aiming state to its start. Clearing the IDs at once lets
// the next aiming step create a new set without waiting for the posted deletions.
void KYNShootingGalleryComponent::RemoveAiming()
{
    if (mReticules[0] != 0)
    {
        for (KYNOBJID& reticule : mReticules)
        {
            auto remove = std::make_unique<DeleteObjectMsg>();
            remove->objectID = reticule;
            // Ownership of the message passes to the interface table here, so it must not be used
            // afterwards.
            Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove),
                                         KYN_MSG_SITE);
            reticule = 0;
        }
    }
    // An angle of 0 makes the pitch matrix the identity, and the call to UpdateCannonOrientation
    // below applies it.
    mAngle = 0.0f;
    UpdateSGForward();
    UpdateCannonOrientation();
    mReticuleState = -1;
    mAppliedReticuleState = -1;
}

// Stores the new effect types and drops the current reticules, since effects are attached just
// once per set. The next aiming step creates a set that plays the new types. Outside activity mode
// the message changes nothing.
bool KYNShootingGalleryComponent::msgSetShootingGalleryReticuleEffect(GameMessageBase& message)
{
    if (InActivityMode())
    {
        const auto& effect = static_cast<SetShootingGalleryReticuleEffect&>(message);
        mInRangeEffectType = effect.inRangeType;
        mCooldownEffectType = effect.cooldownType;
        RemoveAiming();
    }
    return true;
}

void KYNShootingGalleryComponent::ButtonPressed(uint8_t button, bool)
{
    // The right button has no action here, but its click is consumed. Buttons other than left and
    // right are left alone.
    if (button == kRightButton)
    {
        InputMsg6020 consumed;
        SendToInterface(KYN_INTERFACE_INPUT, consumed);
        return;
    }
    if (button != kLeftButton)
    {
        return;
    }
    if (mHeldKeys[0] && (mHeldKeys[1] || mHeldKeys[2]))
    {
        // The object-information request of privileged users; the click goes on to the other sinks.
        InputMsg6033 info;
        info.ignoreGroup30 = mHeldKeys[2] ? 1 : 0;
        SendToInterface(KYN_INTERFACE_INPUT, info);
        return;
    }
    const uint32_t now = Tick();
    // The comparison is strict: with a cooldown of 500 and a shot at tick 1000, tick 1500 is
    // refused and tick 1501 fires.
    if (static_cast<double>(now - mLastShotTick) > mCooldown)
    {
        // Fire fails only when paused or out of activity mode, and then no cooldown starts. After
        // a success mCoolingDown makes UpdateReticuleEffect choose state 2 for a valid aim; a
        // cooldown of 0 never sets it.
        if (Fire())
        {
            mLastShotTick = now;
            if (mCooldown != 0.0)
            {
                mCoolingDown = true;
            }
        }
        else
        {
            PlayOwnerEffect(u"cantFire");
        }
    }
    else
    {
        PlayOwnerEffect(u"cantFire");
    }
    InputMsg6020 consumed;
    SendToInterface(KYN_INTERFACE_INPUT, consumed);
}

bool KYNShootingGalleryComponent::Fire()
{
    if (!InActivityMode() || mPaused)
    {
        return false;
    }
    if (mAimValid)
    {
        ShootingGalleryFire fire;
        // The target is where reticule 0 stands, which includes the lift above the surface.
        ObjectPosition(mReticules[0], fire.targetPos);
        fire.rotation = OwnerRotation();
        SendToOwner(fire);
        PlayOwnerEffect(u"onfire");
        PlayOwnerEffect(u"onfire2");
        GameMsgWrapper<PlayFXEffect> shooter(mCurrentUser);
        shooter.msg.effectType = u"SG-fire";
        SendWrapped(shooter);
    }
    // An invalid aim still counts as a shot, so that it starts the cooldown.
    InputMsg6020 consumed;
    SendToInterface(KYN_INTERFACE_INPUT, consumed);
    return true;
}

// Shows score and bonus time above the target. If the target object cannot be found, the position
// carried by the message serves instead.
bool KYNShootingGalleryComponent::msgNotifyClientShootingGalleryScore(GameMessageBase& message)
{
    const auto& score = static_cast<NotifyClientShootingGalleryScore&>(message);
    NiPoint3 position = score.targetPos;
    if (ObjectPosition(score.target, position))
    {
        GameMsgWrapper<GetNiBound> bound(score.target);
        if (SendWrapped(bound))
        {
            // Puts the text at the top of the bounding sphere: a centre at height 4 with radius
            // 1.5 gives 5.5, and the lift below makes it 6.
            position.y = bound.msg.bound.GetCenter().y + bound.msg.bound.GetRadius();
        }
    }
    position.y += kScoreLift;
    std::u16string text;
    // One gain is enough for the good colour: a score of -5 with 2.5 seconds added reads "-5" over
    // "2.5 sec" in white. Zero parts are left out, and with no text at all nothing is shown.
    bool good = false;
    if (score.score != 0)
    {
        good = good || score.score >= 0;
        const std::string line = std::to_string(score.score) + "\n";
        text += std::u16string(line.begin(), line.end());
    }
    if (score.addTime != 0.0f)
    {
        good = good || score.addTime >= 0.0f;
        text += SecondsText(score.addTime);
    }
    if (!text.empty())
    {
        DisplayFloatingText(text, position, good ? 0 : 1);
    }
    return true;
}

// Draws the text in the world for the local player, who is both receiver and sender of the
// message. Colour 0 is white and any other value is red.
void KYNShootingGalleryComponent::DisplayFloatingText(const std::u16string& text, const NiPoint3& position,
                                                      int32_t colour) const
{
    const KYNOBJID local = LocalPlayer();
    GameMsgWrapper<RenderFloatingText> floating(local);
    RenderFloatingText& show = floating.msg;
    show.iFontSize = 5;
    show.wsText = text;
    show.niTextColor.r = colour == 0 ? 1.0f : 0.9f;
    show.niTextColor.g = colour == 0 ? 1.0f : 0.0f;
    show.niTextColor.b = colour == 0 ? 1.0f : 0.05f;
    show.niTextColor.a = 0.0f;
    show.ni3WorldCoord = position;
    show.ni2ElementSize = NiPoint2(0.16f, 0.2f);
    show.fFloatAmount = 1.0f;
    show.uiFloatSpeed = 10;
    show.uiTextureWidth = 200;
    show.uiTextureHeight = 200;
    show.i64Sender = local;
    show.fStartFade = 0.5f;
    show.fTotalFade = 1.0f;
    SendWrapped(floating);
}
