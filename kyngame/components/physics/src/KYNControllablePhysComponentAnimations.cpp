// The movement animations of characters: chosen from the controller's state and the input for stepped
// characters, from the server's velocity for emulated ones.
#include "kyngame/components/physics/KYNControllablePhysComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/BubbleHelper.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PeLadderListener.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/PlayFXEffect.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynMath.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/engine/NiMatrix3.h"

#include <cmath>

namespace
{
// Input values closer to 0 than this count as no input in the choices below.
constexpr float kInputEpsilon = 0.001f;
// While the last jump frame is less than this many milliseconds old, an unsupported character
// keeps its jump animation.
constexpr uint32_t kJumpGraceMs = 50;
// A character that stays unsupported this long is handed over to the falling state; until then it
// keeps its ground animation, so a small step down does not look like a fall.
constexpr uint32_t kUnsupportedFallMs = 500;
// Share of the ground speed below which a character walks. With a ground speed of 10, a speed of 5
// walks and 6 runs.
constexpr float kWalkFraction = 0.53f;
constexpr float kEdgeLookAhead = 1.5f;
// Measured along the slanted ray and not straight down. With a player height of 3 the ray passes
// 1.5 ahead at foot level and ends about 4 ahead and 5 below the feet, so a shallower drop does
// not count as an edge.
constexpr float kEdgeRayLength = 9.0f;
constexpr uint32_t kEdgeRayFilter = 0x4000449u;
constexpr int32_t kDoubleJumpTaughtFlag = 27;
// Cosine of about 37 degrees: a climbed surface whose normal is closer than that to straight down
// is one the character hangs from.
constexpr float kHangingCosine = 0.8f;

// The values are indexes into kAnimationNames and mHasAnimation, so they must keep step with that
// array. 4 and 9 are left out because the code here never picks "build-loop" or "landhard".
enum Animation : int32_t
{
    WALK = 0,
    RUN = 1,
    JUMP = 2,
    IDLE = 3,
    DOUBLEJUMP = 5,
    JUMPFLIP = 6,
    FALL = 7,
    LAND = 8,
    WALK_BACK = 10,
    STRAFE_LEFT = 11,
    STRAFE_RIGHT = 12,
    BACKJUMPFLIP = 13,
    BACKJUMP = 14,
    SPRINT = 15,
    TURN_LEFT = 16,
    TURN_RIGHT = 17,
    PUSH = 18,
    EDGEFORWARD = 19,
    EDGEBACK = 20,
    JETPACK_IDLE = 21,
    JETPACK_BACK = 22,
    JETPACK_STRAFE_LEFT = 23,
    JETPACK_STRAFE_RIGHT = 24,
    JETPACK_TURN_LEFT = 25,
    JETPACK_TURN_RIGHT = 26,
    LADDER_IDLE = 27,
    LADDER_UP = 28,
    LADDER_DOWN = 29,
    CLIMB_IDLE = 30,
    CLIMB_LEFT = 31,
    CLIMB_RIGHT = 32,
    CLIMB_UP = 33,
    CLIMB_DOWN = 34,
    SWING_IDLE = 35,
    SWING_FORWARD = 36,
    ROLL_BACKWARD = 37,
    ROLL_FORWARD = 38,
    ROLL_LEFT = 39,
    ROLL_RIGHT = 40,
};
} // namespace

// The position of a name is its Animation value. Inserting or moving an entry shifts the later
// ones, and the wrong clips would be looked up and played without any error.
const char16_t* const KYNControllablePhysComponent::kAnimationNames[kAnimationCount] = {
    u"walk",
    u"run",
    u"jump",
    u"idle",
    u"build-loop",
    u"doublejump",
    u"jumpflip",
    u"fall",
    u"land",
    u"landhard",
    u"walk-back",
    u"strafe-left",
    u"strafe-right",
    u"backjumpflip",
    u"backjump",
    u"sprint",
    u"turn-left",
    u"turn-right",
    u"push",
    u"edgeforward",
    u"edgeback",
    u"jetpack-idle",
    u"jetpack-back",
    u"jetpack-strafe-left",
    u"jetpack-strafe-right",
    u"jetpack-turn-left",
    u"jetpack-turn-right",
    u"ladder-idle",
    u"ladder-up",
    u"ladder-down",
    u"climb-idle",
    u"climb-left",
    u"climb-right",
    u"climb-up",
    u"climb-down",
    u"swing-idle",
    u"swing-forward",
    u"roll-backward",
    u"roll-forward",
    u"roll-left",
    u"roll-right",
};

// Gives an empty string for an index outside the table, so callers need no range check of their
// own.
std::u16string KYNControllablePhysComponent::AnimationName(int32_t index) const
{
    if (index < 0 || index >= kAnimationCount)
    {
        return std::u16string();
    }
    // A bubble with special animations replaces the whole name table but keeps the same indexes,
    // so the code that chooses an animation need not know about bubbles.
    if (mBubble != nullptr && mBubble->UsesSpecialAnimations())
    {
        return BubbleHelper::GetSpecialAnimationName(index);
    }
    return kAnimationNames[index];
}

// Adds the animation set on top of the stack to the name, as in "walk-" plus the set, and falls
// back to the plain name if the object has no such clip.
std::u16string KYNControllablePhysComponent::NameWithAnimationSet(int32_t index) const
{
    std::u16string name = AnimationName(index);
    // The bottom entry of the stack is an empty string that stands for no set, so the entry must
    // be tested as well as the stack.
    if (mAnimationSets.empty() || mAnimationSets.back().empty() || GetOwner() == nullptr)
    {
        return name;
    }
    GetAnimationTime time;
    time.animationID = name + u"-" + mAnimationSets.back();
    GetOwner()->iSendMessage(time);
    // A time above 0 is the sign that the clip exists. It is asked again on each call, since
    // mHasAnimation covers only the plain names.
    return time.time > 0.0f ? time.animationID : name;
}

// Does nothing for kNoAnimation, so a caller can pass on a choice that came out empty. In this
// file idle uses priority 0, ground movement and climbing 0.5, jumps, falls and the jet pack 1.
void KYNControllablePhysComponent::PlayControlledAnimation(int32_t index, float priority, float scale)
{
    if (GetOwner() == nullptr || index == kNoAnimation)
    {
        return;
    }
    BlendPrimaryAnimation blend;
    blend.animationID = NameWithAnimationSet(index);
    blend.fPriority = priority;
    blend.fScale = scale;
    GetOwner()->iSendMessage(blend);
}

void KYNControllablePhysComponent::PlayAnimationEffect(int32_t index)
{
    if (GetOwner() == nullptr)
    {
        return;
    }
    PlayFXEffect effect;
    // The effect is named after the plain or bubble animation, without the animation set, so
    // changing the set does not change the effects.
    effect.effectType = AnimationName(index);
    GetOwner()->iSendMessage(effect);
}

// Later tests override earlier ones: a turn beats a strafe, a strafe beats flying backwards, and
// the idle clip is what remains. It also has a side effect, as a character with a bubble asks the
// server to pop it.
int32_t KYNControllablePhysComponent::JetPackAnimation(float forward, float left, float turn)
{
    if (mBubble != nullptr)
    {
        mBubble->SendServerMsgToPopTheBubble();
    }
    int32_t animation = forward < -kInputEpsilon && HasAnimation(JETPACK_BACK) ? JETPACK_BACK : JETPACK_IDLE;
    // Sideways wins only if it is strictly the stronger input. With forward -0.7 and left 0.7 the
    // backward clip stays.
    if (std::fabs(left) > std::fabs(forward))
    {
        if (left > kInputEpsilon && HasAnimation(JETPACK_STRAFE_LEFT))
        {
            animation = JETPACK_STRAFE_LEFT;
        }
        else if (left < -kInputEpsilon && HasAnimation(JETPACK_STRAFE_RIGHT))
        {
            animation = JETPACK_STRAFE_RIGHT;
        }
    }
    if (turn > 0.0f && HasAnimation(JETPACK_TURN_LEFT))
    {
        return JETPACK_TURN_LEFT;
    }
    if (turn < 0.0f && HasAnimation(JETPACK_TURN_RIGHT))
    {
        return JETPACK_TURN_RIGHT;
    }
    return animation;
}

// Works by overwriting: a base clip is chosen from the speed, then backward, sideways and turning
// input replace it where a matching clip exists. The scale is the speed relative to the clip's
// reference speed minus 1, so 0 is normal pace and speed 5 at a ground speed of 10 gives -0.5. The
// early returns leave the scale untouched, so the caller must set it first.
int32_t KYNControllablePhysComponent::GetGroundMovementAnim(float forward, float left,
                                                            const NiPoint3& velocity, float turn,
                                                            bool rolling, float& scale)
{
    if (std::fabs(forward) < kInputEpsilon && std::fabs(left) < kInputEpsilon &&
        std::fabs(turn) <= kInputEpsilon)
    {
        // Standing still: a ledge ahead or behind shows in the stance.
        const NiPoint3& position = GetPosition();
        // The ray starts at the top of the character and slants down through a point just ahead of
        // the feet, so it reaches the ground in front and not the ground underfoot.
        const NiPoint3 start = position + NiPoint3(0.0f, mPlayerHeight, 0.0f);
        NiPoint3 ahead;
        QuatGetZAxis(ahead, GetRotation());
        NiPoint3 along = position + ahead * kEdgeLookAhead - start;
        along.Unitize();
        // No hit means that there is no ground within reach in that direction.
        if (!Ray(start, start + along * kEdgeRayLength, kEdgeRayFilter, nullptr) && HasAnimation(EDGEFORWARD))
        {
            return EDGEFORWARD;
        }
        // The same slanted ray mirrored in x and z; y keeps its downward sign.
        const NiPoint3 behind(-along.x, along.y, -along.z);
        if (!Ray(start, start + behind * kEdgeRayLength, kEdgeRayFilter, nullptr) && HasAnimation(EDGEBACK))
        {
            return EDGEBACK;
        }
        return IDLE;
    }
    // Comes after the standing case, so a character that cannot move still shows the edge stance
    // when there is no input, but does not walk on the spot when there is some.
    if (mStuns[STUN_MOVE] > 0)
    {
        return IDLE;
    }
    const float speed = velocity.Length();
    const float groundSpeed = mCharacter != nullptr ? mCharacter->getSpeed() : kDefaultSpeed;
    int32_t result = IDLE;
    // At speed 0 the scale keeps the caller's value, unless the walk case below sets it.
    if (speed > 0.0f)
    {
        scale = speed / groundSpeed - 1.0f;
    }
    if (GetVelocityScale() > 1.0f && HasAnimation(SPRINT))
    {
        // A sped-up character is measured against its raised speed. With ground speed 10 and
        // velocity scale 1.5, a speed of 15 gives 0, so the sprint clip plays at its normal pace.
        scale = speed / (groundSpeed * GetVelocityScale()) - 1.0f;
        result = SPRINT;
    }
    else if (rolling)
    {
        result = ROLL_FORWARD;
        scale = 0.0f;
    }
    else if (HasAnimation(RUN))
    {
        result = RUN;
    }
    // Slow movement turns into a walk whatever was chosen above, with the scale measured against
    // the walking speed. At ground speed 10 that is 5.3, so a speed of 2.65 gives -0.5.
    if (HasAnimation(WALK))
    {
        const float walk = groundSpeed * kWalkFraction;
        if (speed < walk)
        {
            result = WALK;
            scale = speed / walk - 1.0f;
        }
    }
    // Only the clip changes from here on; the scale worked out for forward movement also serves
    // moving backwards and sideways.
    if (forward < -kInputEpsilon)
    {
        if (rolling && HasAnimation(ROLL_BACKWARD))
        {
            result = ROLL_BACKWARD;
        }
        else if (HasAnimation(WALK_BACK))
        {
            result = WALK_BACK;
        }
    }
    if (std::fabs(left) > std::fabs(forward))
    {
        if (left > kInputEpsilon)
        {
            if (rolling && HasAnimation(ROLL_LEFT))
            {
                result = ROLL_LEFT;
            }
            else if (HasAnimation(STRAFE_LEFT))
            {
                result = STRAFE_LEFT;
            }
        }
        else if (left < -kInputEpsilon)
        {
            if (rolling && HasAnimation(ROLL_RIGHT))
            {
                result = ROLL_RIGHT;
            }
            else if (HasAnimation(STRAFE_RIGHT))
            {
                result = STRAFE_RIGHT;
            }
        }
    }
    // Turning on the spot. The scale must be reset, because at speed 0 the walk case above has set
    // it to -1.
    if (std::fabs(turn) > kInputEpsilon && std::fabs(forward) < kInputEpsilon &&
        std::fabs(left) < kInputEpsilon)
    {
        scale = 0.0f;
        if (turn > kInputEpsilon)
        {
            if (HasAnimation(TURN_LEFT))
            {
                result = TURN_LEFT;
            }
        }
        else if (HasAnimation(TURN_RIGHT))
        {
            result = TURN_RIGHT;
        }
    }
    return result;
}

// Needs a character, which DoControlledAnimations has checked. It reads the previous
// mAnimationState to tell a landing, so on the ground it must run before the new state is entered.
void KYNControllablePhysComponent::PlayGroundAnimation(float forward, float left, float turn, bool rolling)
{
    if (mAnimationState == STATE_FALLING || mAnimationState == STATE_DOUBLE_JUMP ||
        mAnimationState == STATE_JET_PACK)
    {
        PlayAnimationEffect(LAND);
    }
    NiPoint3 velocity;
    mCharacter->getLinearVelocity(velocity);
    float scale = 0.0f;
    const int32_t index = GetGroundMovementAnim(forward, left, velocity, turn, rolling, scale);
    PlayControlledAnimation(index, index == IDLE ? 0.0f : 0.5f, scale);
}

// Called with the current input for a stepped character. The character's movement state picks the
// branch, and mAnimationState remembers the last one, so that one-time effects play on entry and
// not on each call.
void KYNControllablePhysComponent::DoControlledAnimations(float forward, float left, float turn, bool rolling)
{
    if (mCharacter == nullptr || GetOwner() == nullptr)
    {
        return;
    }
    PerfProfileScope scope("Animations");
    const uint32_t now = GetKynFrameTimer().GetTimeMs();
    // Renews the time even if the state stays the same, so for a jump the time is that of the last
    // frame that still reported it and not that of the take-off.
    const auto enter = [&](int32_t state)
    {
        mAnimationState = state;
        mAnimationStateTime = now;
    };
    const int32_t state = mCharacter->getMovementState();
    switch (state)
    {
    case STATE_JUMP:
        if (mAnimationState != STATE_JUMP)
        {
            // Fixed at take-off, so changing the input in the air does not swap the clip.
            mJumpedBackwards = forward < 0.0f;
            PlayAnimationEffect(JUMP);
            if (mJumpedBackwards && HasAnimation(BACKJUMP))
            {
                PlayControlledAnimation(BACKJUMP, 1.0f, 0.0f);
            }
            else if (HasAnimation(JUMP))
            {
                PlayControlledAnimation(JUMP, 1.0f, 0.0f);
            }
        }
        enter(STATE_JUMP);
        return;
    case STATE_JET_PACK:
        PlayControlledAnimation(JetPackAnimation(forward, left, 0.0f), 1.0f, 0.0f);
        enter(STATE_JET_PACK);
        return;
    case STATE_DOUBLE_JUMP:
        if (mAnimationState != STATE_DOUBLE_JUMP)
        {
            mJumpedBackwards = forward < 0.0f;
            PlayAnimationEffect(DOUBLEJUMP);
            GetFlag taught;
            taught.iFlagID = kDoubleJumpTaughtFlag;
            GetOwner()->iSendMessage(taught);
            // Until the owner's flag is set, each new double jump is reported to the interface as
            // a pressed control.
            if (!taught.bFlag)
            {
                UISendMessage pressed;
                pressed.FromServiceName("ControlInputPressed");
                pressed.args.SetObject();
                pressed.args.GetOrCreateMember("key").SetStringW(u"DOUBLEJUMP");
                Table().SendInterfaceMessage(KYN_INTERFACE_UI, &pressed, KYN_MSG_SITE);
            }
            if (mJumpedBackwards && HasAnimation(BACKJUMPFLIP))
            {
                PlayControlledAnimation(BACKJUMPFLIP, 1.0f, 0.0f);
            }
            else if (HasAnimation(JUMPFLIP))
            {
                PlayControlledAnimation(JUMPFLIP, 1.0f, 0.0f);
            }
        }
        enter(STATE_DOUBLE_JUMP);
        return;
    case STATE_FALLING:
        if (mAnimationState != STATE_FALLING)
        {
            PlayAnimationEffect(FALL);
        }
        // Unlike the effect, the clip is requested on each call in this state.
        if (HasAnimation(FALL))
        {
            PlayControlledAnimation(FALL, 1.0f, 0.0f);
        }
        enter(STATE_FALLING);
        return;
    case STATE_UNSUPPORTED:
    {
        // Unsigned subtraction stays right when the millisecond counter wraps around.
        const uint32_t elapsed = now - mAnimationStateTime;
        if ((mAnimationState == STATE_JUMP || mAnimationState == STATE_DOUBLE_JUMP) && elapsed < kJumpGraceMs)
        {
            // Leaves without entering a new state, so the time keeps counting from the last jump
            // frame and the grace period can run out.
            return;
        }
        if (mAnimationState != STATE_UNSUPPORTED)
        {
            // Entered before the animation is played, so the previous state no longer looks like a
            // fall and no landing effect is heard in mid-air.
            enter(STATE_UNSUPPORTED);
            PlayGroundAnimation(forward, left, turn, rolling);
        }
        else if (elapsed < kUnsupportedFallMs)
        {
            PlayGroundAnimation(forward, left, turn, rolling);
        }
        else
        {
            // Only the movement state changes here. The falling branch plays the clip once a later
            // call reads that state.
            mCharacter->setMovementState(GetOwner(), STATE_FALLING);
        }
        return;
    }
    case STATE_CLIMBING:
    {
        int64_t kind = 0;
        mCharacter->getClimbType(kind);
        int32_t animation = kNoAnimation;
        if (kind == PeLadderListener::kClimbLadder)
        {
            animation = forward > kInputEpsilon    ? LADDER_UP
                        : forward < -kInputEpsilon ? LADDER_DOWN
                                                   : LADDER_IDLE;
        }
        else if (kind == PeLadderListener::kClimbWall)
        {
            NiPoint3 normal;
            mCharacter->getClimbNormal(normal);
            // Compares the surface normal with straight down. A ceiling gives 1 and the character
            // swings; an upright wall gives 0 and it climbs.
            if (normal.Dot(NiPoint3(0.0f, -1.0f, 0.0f)) > kHangingCosine)
            {
                animation = forward > kInputEpsilon ? SWING_FORWARD : SWING_IDLE;
            }
            else
            {
                animation = CLIMB_IDLE;
                if (std::fabs(left) > std::fabs(forward))
                {
                    if (left > kInputEpsilon)
                    {
                        animation = CLIMB_LEFT;
                    }
                    else if (left < -kInputEpsilon)
                    {
                        animation = CLIMB_RIGHT;
                    }
                }
                else if (forward > kInputEpsilon)
                {
                    animation = CLIMB_UP;
                }
                else if (forward < -kInputEpsilon)
                {
                    animation = CLIMB_DOWN;
                }
            }
        }
        else if (kind == PeLadderListener::kClimbWallStick)
        {
            PlayControlledAnimation(PUSH, 1.0f, 0.0f);
            return;
        }
        // If the clip is missing, no request is sent and the current animation goes on.
        if (animation != kNoAnimation && HasAnimation(animation))
        {
            PlayControlledAnimation(animation, 0.5f, 0.0f);
        }
        return;
    }
    case STATE_GROUND:
        // The order matters: the landing effect depends on the state from before this call.
        PlayGroundAnimation(forward, left, turn, rolling);
        enter(STATE_GROUND);
        return;
    default:
        return;
    }
}

// Without input to go by, the choice rests on the server's velocity and on whether the server
// reports ground support. The last name and priority are kept in members, because some cases
// choose nothing new and repeat them.
void KYNControllablePhysComponent::DoPredictedAnimations()
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    GetOffscreen offscreen;
    owner->iSendMessage(offscreen);
    if (offscreen.isOffscreen)
    {
        return;
    }
    const PhysFrameStats& server = GetServerStats();
    const NiPoint3 velocity = server.inLocalSpace ? server.localLinearVelocity : server.linearVelocity;
    NiMatrix3 rotation;
    GetRotation().ToRotation(rotation);
    NiMatrix3 transposed;
    for (int row = 0; row < 3; ++row)
    {
        // The transpose of a rotation is its inverse, so it takes the velocity into the
        // character's own axes, with z ahead and x to the left. A character facing along world x
        // and moving along it gets a positive local z and counts as moving forward.
        for (int col = 0; col < 3; ++col)
        {
            transposed.SetEntry(row, col, rotation.GetEntry(col, row));
        }
    }
    const NiPoint3 local = transposed * velocity;
    float scale = 0.0f;
    if (local.SqrLength() > 0.0f)
    {
        if (server.supported)
        {
            // Only the length of the velocity is used there, so the unrotated one will do; the
            // direction comes from local.z and local.x, which stand in for the input.
            const int32_t index = GetGroundMovementAnim(local.z, local.x, velocity, 0.0f, false, scale);
            mLastAnimationName = NameWithAnimationSet(index);
            mLastAnimationPriority = index == IDLE ? 0.0f : 0.5f;
            mAnimationState = STATE_GROUND;
            mLastVerticalVelocity = 0.0f;
        }
        else
        {
            // In free flight the vertical velocity drops, so a rise means a new push upwards. From
            // the ground, 12 after 0 is a jump; 10 and 8 then change nothing; 15 after 8 is a
            // double jump. The same value repeated is not a rise.
            if (local.y > mLastVerticalVelocity)
            {
                mJumpedBackwards = local.z < 0.0f;
                mAnimationState = mAnimationState == STATE_JUMP || mAnimationState == STATE_FALLING ||
                                          mAnimationState == STATE_DOUBLE_JUMP
                                      ? STATE_DOUBLE_JUMP
                                      : STATE_JUMP;
            }
            else if (mAnimationState != STATE_JUMP && mAnimationState != STATE_DOUBLE_JUMP && local.y < 0.0f)
            {
                mAnimationState = STATE_FALLING;
            }
            // Stored after the comparison above, which needs the value of the previous call.
            mLastVerticalVelocity = local.y;
            int32_t picked = kNoAnimation;
            if (mAnimationState == STATE_DOUBLE_JUMP)
            {
                picked = mJumpedBackwards && HasAnimation(BACKJUMPFLIP) ? BACKJUMPFLIP : JUMPFLIP;
            }
            else if (mAnimationState == STATE_FALLING)
            {
                picked = FALL;
            }
            else if (mAnimationState == STATE_JUMP)
            {
                picked = mJumpedBackwards && HasAnimation(BACKJUMP) ? BACKJUMP : JUMP;
            }
            if (picked != kNoAnimation)
            {
                mLastAnimationName = NameWithAnimationSet(picked);
                mLastAnimationPriority = 1.0f;
            }
        }
    }
    else if (server.supported)
    {
        int32_t index = IDLE;
        // With no linear velocity, turning is the only movement left, so the clip comes from the
        // server's spin about y.
        if (server.angularVelocity != NiPoint3(0.0f, 0.0f, 0.0f))
        {
            index = GetGroundMovementAnim(local.z, local.x, velocity, server.angularVelocity.y, false, scale);
        }
        mLastAnimationName = NameWithAnimationSet(index);
        mLastAnimationPriority = 0.0f;
        mAnimationState = STATE_GROUND;
        mLastVerticalVelocity = 0.0f;
    }
    // Sent on each call that gets here. An unsupported character with no velocity has chosen
    // nothing above, so its last animation is repeated with scale 0.
    BlendPrimaryAnimation blend;
    blend.animationID = mLastAnimationName;
    blend.fPriority = mLastAnimationPriority;
    blend.fScale = scale;
    owner->iSendMessage(blend);
}
