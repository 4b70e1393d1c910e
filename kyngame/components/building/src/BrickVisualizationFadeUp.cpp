/*
 * Keeps a pile of loose bricks hopping while idle and, once running, releases them one after
 * another to fly to their places in the model. DoBrickVisualization drives each frame: it counts
 * the released bricks, sends those below that index to DoFadeUpVisualization and lets the others
 * hop. Flights begin at the shared focus point or at the brick's own resting pose, depending on
 * mFadeFromFocus. Resting poses and landed flags sit in mFades by object id, while launch times
 * sit in the helper's brick list, so pausing, resuming and adding bricks have to mind both.
 */
#include "kyngame/components/building/BrickVisualizationFadeUp.h"

#include "BrickMessages.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/building/BrickVisualizationSettings.h"
#include "kyngame/components/building/KynQBXMLHelper.h"

#include "gamemessages/GetNode.h"
#include "gamemessages/NotifyFadeUpVisComplete.h"
#include "gamemessages/SetCollisionGroup.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynWorldUtils.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kLandedMotionType = 5;
// Beyond 30 units fewer bricks hop, beyond 120 only one.
constexpr float kFullIdleDistanceSquared = 900.0f;
constexpr float kSingleIdleDistanceSquared = 14400.0f;

float Draw()
{
    return BrickMessages::RandomUnitFloat();
}
} // namespace

const BrickVisualizationFadeUp::FadeRecord*
BrickVisualizationFadeUp::FindFadeRecord(KYNOBJID brickObject) const
{
    const auto fade = mFades.find(brickObject);
    return fade != mFades.end() ? &fade->second : nullptr;
}

bool BrickVisualizationFadeUp::IsDone(const BrickInfo& brick) const
{
    const FadeRecord* fade = FindFadeRecord(brick.spawnedObject);
    return fade != nullptr && fade->done;
}

void BrickVisualizationFadeUp::DoBrickVisualization(float)
{
    PerfProfileScope scope("BrickVisualizationFadeUp::DoBrickVisualization");
    if (mState == kStateStopped || mHelper == nullptr)
    {
        return;
    }
    const float now = Now();
    // A run entered from idle starts a new release schedule, while one resumed from pause keeps
    // its stamp and count. mPreviousState is the state at the last frame handled here.
    if (mPreviousState != kStateRunning && mPreviousState != kStatePaused && mState == kStateRunning)
    {
        mStartStamp = now;
        mReleasedCount = 0;
    }
    mPreviousState = mState;
    // Idle hops only read the bricks; a fade stamps them, so it works on the helper's own list from the
    // start.
    const BrickInfoList& bricks = mState == kStateIdle ? mHelper->GetBrickList() : mHelper->EditBrickList();
    const auto count = mState == kStateIdle ? static_cast<uint32_t>(mHelper->CountSpawnedBricks())
                                            : static_cast<uint32_t>(bricks.size());

    NiPoint3 player = NiPoint3::ZERO;
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    if (local.localCharacterID != 0)
    {
        GetObjectPosition(local.localCharacterID, player);
    }

    if (mState == kStateIdle)
    {
        uint32_t idleCount = count;
        if (mHelper->GetOwnerObject() != 0)
        {
            NiPoint3 owner = NiPoint3::ZERO;
            GetObjectPosition(mHelper->GetOwnerObject(), owner);
            const float d2 = (player - owner).SqrLength();
            if (d2 > kFullIdleDistanceSquared)
            {
                const float share = 1.0f - (d2 - kFullIdleDistanceSquared) /
                                               (kSingleIdleDistanceSquared - kFullIdleDistanceSquared);
                // The number of hopping bricks falls linearly with the squared distance. With 21
                // bricks and the player 75 units away, d2 is 5625, share is 0.65 and hopping is
                // 13.5, so 13 hop. The signed cast keeps a count of 0 from wrapping round when 1
                // is taken off.
                const float hopping = static_cast<float>(static_cast<int32_t>(count) - 1) * share + 0.5f;
                idleCount =
                    d2 >= kSingleIdleDistanceSquared ? 1 : static_cast<uint32_t>(std::max(0.0f, hopping));
            }
        }
        for (uint32_t i = 0; i < idleCount && i < bricks.size(); ++i)
        {
            DoIdleVisualization(i, player, now);
        }
        return;
    }

    // A flight takes twice an even share of the duration, so neighbours overlap, and the spacing
    // makes the last one finish on time. For 10 bricks in 9 seconds, a flight lasts 1.8 and
    // releases are 0.8 apart: the last goes at 7.2 and lands at 9.
    const float perBrickTime = count > 0 ? mDuration / static_cast<float>(count) * 2.0f : 0.0f;
    const float spacing = count > 1 ? (mDuration - perBrickTime) / static_cast<float>(count - 1) : 0.0f;
    bool replenish = false;
    if (mState == kStateRunning)
    {
        const float elapsed = now - mStartStamp;
        // With no spacing every frame after the first releases one more (the first one's 0 / 0 is no number).
        const bool due =
            spacing != 0.0f ? elapsed / spacing > static_cast<float>(mReleasedCount) : elapsed > 0.0f;
        if (due)
        {
            // At most one brick is released per frame, so after a long frame the schedule catches
            // up over the next ones.
            ++mReleasedCount;
            // Bricks spawned but not yet released form the waiting pile. With 12 spawned, 8
            // released and mKeptCount 5, 4 remain and another must be spawned.
            if (mHelper->CountSpawnedBricks() - mReleasedCount < mKeptCount)
            {
                replenish = true;
            }
        }
    }
    const auto released = static_cast<uint32_t>(std::max(0, mReleasedCount));

    if (mFadeFromFocus)
    {
        bool spawnNext = false;
        for (uint32_t i = 0; i < count && i < bricks.size(); ++i)
        {
            if (IsDone(bricks[i]))
            {
                continue;
            }
            if (i < released)
            {
                if (mState != kStateRunning)
                {
                    continue;
                }
                // If the brick just released already exists, the replacement is the first
                // unspawned brick further on; if not, DoFadeUpVisualization spawns the released
                // one itself and clears replenish.
                if (replenish && i == released - 1 && bricks[i].spawned)
                {
                    spawnNext = true;
                }
                DoFadeUpVisualization(i, now, perBrickTime, replenish);
                continue;
            }
            if (spawnNext && !bricks[i].spawned)
            {
                spawnNext = false;
                mHelper->SpawnOne(i, true, NiPoint3::ZERO, 0.0f, true, false);
                break;
            }
            DoIdleVisualization(i, player, now);
        }
        return;
    }

    // Set when a released brick still had to be moved this frame. The frame in which the last one
    // lands sets it too, so the completion notice follows a frame later.
    bool faded = false;
    for (uint32_t i = 0; i < count && i < bricks.size(); ++i)
    {
        if (i < released)
        {
            if (!IsDone(bricks[i]))
            {
                faded = true;
                DoFadeUpVisualization(i, now, perBrickTime, replenish);
            }
            continue;
        }
        DoIdleVisualization(i, player, now);
    }
    // The owner answers the notice by stopping; until then it comes every frame.
    if (released >= count && !faded)
    {
        GameMsgWrapper<NotifyFadeUpVisComplete> complete(mNotifyTarget);
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &complete, KYN_MSG_SITE);
    }
}

void BrickVisualizationFadeUp::DoIdleVisualization(uint32_t index, const NiPoint3& player, float now)
{
    PerfProfileScope scope("DoIdleVisualization");
    const BrickInfo& brick = mHelper->GetBrickList()[index];
    const KYNOBJID object = brick.spawnedObject;
    NiPoint3 position;
    if (object == 0 || !GetObjectPosition(object, position))
    {
        return;
    }
    FadeRecord& fade = mFades[object];
    // A zero rest position means not recorded yet, so the first sighting fills it.
    if (fade.restPosition == NiPoint3::ZERO)
    {
        fade.restPosition = position;
    }
    const BrickVisualizationSettings& settings = BrickVisualizationSettings::QuickBuild();
    const float dist = (player - mStartPosition).Length();
    // c is 1 within 10 units of the pile and 0 from 30 on, which makes hops more frequent and
    // higher for a near player. At 20 units c is 0.5; draws of 0.5 then give an interval of 3.5
    // seconds and a hop speed of 17.5.
    const float c = (30.0f - std::clamp(dist, 10.0f, 30.0f)) / 20.0f;
    const float interval = (5.0f + 4.0f * Draw()) * (1.0f - std::clamp(c, 0.0f, 0.6f));
    if (!(now - fade.lastHopTime > interval))
    {
        return;
    }
    // A player on the pile itself always passes (5 / 0 is infinite).
    if (dist > 0.0f && !(5.0f / dist > Draw()))
    {
        return;
    }
    fade.hopSpeed = (10.0f + 15.0f * Draw()) * (std::clamp(c, 0.0f, 0.75f) + 0.5f);
    // Stamped before the drift check, so being put back on the pile counts as a hop and waits out
    // the interval too.
    fade.lastHopTime = now;
    NiPoint3 drift = mStartPosition - position;
    if (drift.Length() > settings.idleRadius * 2.0f)
    {
        SendPosition(object, mStartPosition + NiPoint3(0.0f, 2.0f, 0.0f));
        return;
    }
    const float vx = 10.0f * (Draw() - 0.5f);
    const float vz = 10.0f * (Draw() - 0.5f);
    NiPoint3 velocity(vx, fade.hopSpeed, vz);
    drift.Unitize();
    NiPoint3 direction = velocity;
    direction.Unitize();
    // A hop leading away from the pile has its horizontal part reversed, then gets a pull of 2
    // towards the pile. With drift (1, 0, 0), velocity (-3, 12, 1) becomes (3, 12, -1) and then
    // (5, 12, -1).
    if (direction.Dot(drift) < 0.0f)
    {
        velocity.x = -velocity.x;
        velocity.z = -velocity.z;
    }
    velocity.x += 2.0f * drift.x;
    velocity.z += 2.0f * drift.z;
    SendVelocity(object, velocity);
}

void BrickVisualizationFadeUp::DoFadeUpVisualization(uint32_t index, float now, float perBrickTime,
                                                     bool& replenish)
{
    PerfProfileScope scope("DoFadeUpVisualization");
    BrickInfo& brick = mHelper->EditBrickList()[index];
    // Clearing replenish through the reference limits the frame to one spawn; the new brick begins
    // its flight on a later frame.
    if (!brick.spawned && replenish)
    {
        mHelper->SpawnOne(index, true, NiPoint3::ZERO, 0.0f, true, false);
        replenish = false;
        return;
    }
    const KYNOBJID object = brick.spawnedObject;
    FadeRecord& fade = mFades[object];
    if (object == 0)
    {
        // Fading from rest, a brick without an object counts as in its place.
        if (!mFadeFromFocus)
        {
            fade.done = true;
            ++mLandedCount;
        }
        return;
    }
    GameMsgWrapper<GetNode> node(object);
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &node, KYN_MSG_SITE) ||
        node.msg.rnode == nullptr)
    {
        return;
    }
    const bool launch = brick.spawnTime == 0.0f;
    if (launch)
    {
        brick.spawnTime = now;
    }
    const BrickVisualizationSettings& settings = BrickVisualizationSettings::QuickBuild();
    const float t =
        perBrickTime > 0.0f ? std::clamp((now - brick.spawnTime) / perBrickTime, 0.0f, 1.0f) : 1.0f;
    const float e = Gain(settings.flightGain, t);
    NiPoint3 position;
    LerpVec3(position, mFadeFromFocus ? mFocusPosition : fade.restPosition, PlaceOf(brick), e);
    position.y += BumpCurve(e, settings.arcHeight, settings.arcPower);
    SendPosition(object, position);
    if (launch)
    {
        PlayLaunchSoundAndEffects(object);
    }
    NiQuaternion rotation;
    KynWorldUtils::Slerp(rotation, fade.startRotation, FinalRotationOf(brick), e);
    SendRotation(object, rotation);
    if (e >= 1.0f && !fade.done)
    {
        fade.done = true;
        ++mLandedCount;
        PlayLandingSoundAndEffect(object);
        // A group of -1 leaves the collision group as it is.
        if (mLandingCollisionGroup != -1)
        {
            const int32_t group = mLandingCollisionGroup;
            BrickMessages::SendTo<SetCollisionGroup>(
                Table(), object, [group](SetCollisionGroup& set) { set.colGroup = group; });
        }
        SendMotionState(object, kLandedMotionType);
    }
}

void BrickVisualizationFadeUp::SetVisualizationState(int32_t state)
{
    if (mHelper != nullptr && state == kStateRunning && !mFadeFromFocus)
    {
        const float now = Now();
        for (BrickInfo& brick : mHelper->EditBrickList())
        {
            FadeRecord& fade = mFades[brick.spawnedObject];
            GetObjectPosition(brick.spawnedObject, fade.restPosition);
            GetObjectRotation(brick.spawnedObject, fade.startRotation);
            fade.done = false;
            if (brick.spawnTime == 0.0f)
            {
                brick.spawnTime = now;
            }
        }
    }
    if (state == kStatePaused)
    {
        // Bricks released but still in flight go back to waiting: with 6 released and 4 landed the
        // count drops to 4, and after resuming the schedule releases the other two again.
        mReleasedCount = mLandedCount;
    }
    BrickVisualization::SetVisualizationState(state);
}

void BrickVisualizationFadeUp::PrepareVisualization()
{
    if (mHelper == nullptr)
    {
        return;
    }
    for (const BrickInfo& brick : mHelper->GetBrickList())
    {
        if (brick.spawnedObject == 0)
        {
            continue;
        }
        FadeRecord& fade = mFades[brick.spawnedObject];
        // Fills gaps and leaves recorded values alone: a zero position or an identity rotation
        // means not recorded. If the position can't be read, the rotation isn't tried either.
        if (fade.restPosition == NiPoint3::ZERO && !GetObjectPosition(brick.spawnedObject, fade.restPosition))
        {
            continue;
        }
        if (fade.startRotation == NiQuaternion::IDENTITY)
        {
            GetObjectRotation(brick.spawnedObject, fade.startRotation);
        }
    }
}

void BrickVisualizationFadeUp::RecalcPositionInfoForAllSpawnedBricks()
{
    if (mHelper == nullptr)
    {
        return;
    }
    for (const BrickInfo& brick : mHelper->GetBrickList())
    {
        if (!brick.spawned)
        {
            continue;
        }
        FadeRecord& fade = mFades[brick.spawnedObject];
        NiPoint3 position;
        // Hops have moved the waiting bricks, so their start is read again. Landed bricks keep
        // theirs, and a zero reading is ignored because zero stands for not recorded.
        if (!fade.done && GetObjectPosition(brick.spawnedObject, position) && position != NiPoint3::ZERO)
        {
            fade.restPosition = position;
        }
    }
}

void BrickVisualizationFadeUp::Resume()
{
    // Owners resume after every interruption whether or not they paused first (quick build does so at the end
    // of each incomplete period); without a pause stamp the shift would push the bricks' launch into the
    // future and freeze them at their start pose.
    const float paused = Now() - mPauseStamp;
    // Shifts launch times by the pause: launched at 10, paused at 12 and resumed at 20, a brick
    // gets 18 and is still 2 seconds into its flight. This must come before the base Resume, which
    // changes the state and clears the pause stamp.
    if (mState == kStatePaused && mHelper != nullptr)
    {
        for (BrickInfo& brick : mHelper->EditBrickList())
        {
            if (brick.spawned && brick.spawnTime != 0.0f)
            {
                brick.spawnTime += paused;
            }
        }
    }
    RecalcPositionInfoForAllSpawnedBricks();
    BrickVisualization::Resume();
}

void BrickVisualizationFadeUp::AddBrickInfo(KYNOBJID brickObject, const NiPoint3& position,
                                            const NiQuaternion& rotation, float delay, float, bool)
{
    // An existing record is kept as it is, though the launch time below is set again. The duration
    // is unused, since flight time comes from mDuration.
    mFades.try_emplace(brickObject, FadeRecord{0.0f, 0.0f, false, position, rotation});
    if (mHelper == nullptr)
    {
        return;
    }
    for (BrickInfo& brick : mHelper->EditBrickList())
    {
        if (brick.spawnedObject == brickObject)
        {
            // With a delay of 2 the stamp lies 2 seconds ahead, and t stays clamped at 0 until
            // then.
            brick.spawnTime = Now() + delay;
            break;
        }
    }
}
