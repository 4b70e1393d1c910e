/*
 * Finds targets in an arc before the caster and runs a child action on them, or a miss or blocked
 * action when none qualifies. The deciding client queries the game, fills and orders candidates
 * and writes the outcome; a replaying client follows the stream in DoUnserializeBS. Both must keep
 * one order: hit bit, blocked bit if the environment is checked, count, then each id followed by
 * its child's data. args->targetID is overwritten on the way and carries the current target into
 * each child.
 */
#include "kyngame/TacArcBehavior.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetAttackPriority.h"
#include "gamemessages/GetPlayerForward.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/ShowAttack.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNMsg5007.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynLogger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace
{

constexpr uint32_t kEnvironmentMask = 0x4000041;
constexpr float kCastEffectPriority = 1.07f;

bool Flag(const KYNBehavior::Parameters& parameters, const char16_t* name)
{
    return GetParameter(parameters, name, 0.0f) != 0.0f;
}

void ShowAttackTo(KYNOBJID casterID, KYNOBJID targetID)
{
    GameMsgWrapper<ShowAttack> show(casterID);
    show.msg.targetID = targetID;
    SendToObject(show);
}

} // namespace

TacArcBehavior::~TacArcBehavior()
{
    candidates.clear();
}

int32_t TacArcBehavior::cast(BehaviorArgs* args, BitStream* stream)
{
    SkillTrace(args, u"TacArcBehavior--> %d", behaviorID);
    Parameters parameters;
    getParameters(parameters);
    Settings settings;
    settings.maxRange = GetRequiredParameter(parameters, u"max range");
    settings.minRange = GetParameter(parameters, u"min range", 0.0f);
    settings.angle = GetParameter(parameters, u"angle", 45.0f);
    settings.height = GetParameter(parameters, u"height", 2.2f);
    settings.offset =
        NiPoint3(GetParameter(parameters, u"offset_x", 0.0f), GetParameter(parameters, u"offset_y", 0.0f),
                 GetParameter(parameters, u"offset_z", 0.0f));
    settings.method = ParameterToInt32(GetParameter(parameters, u"method", 1.0f));
    upperBound = GetParameter(parameters, u"upper_bound", 4.4f);
    lowerBound = GetParameter(parameters, u"lower_bound", 0.4f);
    settings.distanceWeight = GetParameter(parameters, u"distance_weight", 0.0f);
    settings.angleWeight = GetParameter(parameters, u"angle_weight", 0.0f);
    settings.usePickedTarget = Flag(parameters, u"use_picked_target");
    settings.useTargetPosition = Flag(parameters, u"use_target_position");
    settings.checkEnv = Flag(parameters, u"check_env");
    settings.useAttackPriority = Flag(parameters, u"use_attack_priority");
    settings.action = ParameterToInt32(GetParameter(parameters, u"action", 0.0f));
    settings.blockedAction = ParameterToInt32(GetParameter(parameters, u"blocked action", 0.0f));
    settings.missAction = ParameterToInt32(GetParameter(parameters, u"miss action", 0.0f));
    settings.maxTargets = MaxTargetsParameter(parameters);

    // A picked target that survives the filter is acted on at once, with no arc test and no bit
    // written here, so a replaying client must take this same branch to stay in step.
    if (settings.usePickedTarget && args->targetID != 0)
    {
        std::set<KYNOBJID> picked{args->targetID};
        filterTargets(picked, parameters, args->originatorID);
        if (!picked.empty())
        {
            return CastChild(settings.action, args, stream);
        }
    }
    // From here on there is no target until a hit sets one, so the miss and blocked actions start
    // with target 0.
    args->targetID = 0;
    if (!args->writeStream)
    {
        return DoUnserializeBS(args, stream, settings);
    }
    // What the server expects of an arc around the target is not settled; the deciding client writes nothing.
    if (settings.useTargetPosition)
    {
        return 0;
    }
    NiPoint3 forward;
    const NiPoint3 origin = Origin(args, settings, &forward);
    KYNMsg5007 arc;
    arc.origin = origin;
    arc.direction = forward;
    // The message takes radians: the default 45 degrees becomes about 0.785.
    arc.arc = settings.angle * kRadiansPerDegree;
    arc.minDistance = settings.minRange;
    arc.maxDistance = settings.maxRange;
    arc.distanceOffset = 0.0f;
    // Only method 1 sets the height limits: with origin.y at 10 and the default bounds, minTop is
    // 10.4 and maxBottom 14.4.
    if (settings.method == 1)
    {
        arc.flat = true;
        arc.checkHeight = true;
        arc.minTop = origin.y + lowerBound;
        arc.maxBottom = origin.y + upperBound;
    }
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &arc, KYN_MSG_SITE);
    std::set<KYNOBJID> found = arc.candidates;
    filterTargets(found, parameters, args->originatorID);
    // The vector is a field, so entries left from an earlier cast must go before it is filled.
    candidates.clear();
    for (const KYNOBJID id : found)
    {
        const auto details = arc.results.find(id);
        if (details == arc.results.end())
        {
            GetKynLogger().LogF(3, u"Tacarc Behavior: no details for object! %I64d",
                                static_cast<int64_t>(id));
            continue;
        }
        candidates.push_back({details->second.second, details->second.first, 0.0f, id});
    }
    if (candidates.empty())
    {
        return DoMiss(args, stream, settings, origin);
    }
    // Tells a replaying client that something was found; DoMiss writes a 0 in this place.
    stream->Write1();
    if (!args->serializeOnly)
    {
        PlayCast(args);
    }
    if (settings.distanceWeight != 0.0f || settings.angleWeight != 0.0f)
    {
        for (Candidate& candidate : candidates)
        {
            // Scales the angle's distance from 180 degrees to the range 0 to 1: 0 and 360 give 1,
            // 90 and 270 give 0.5, and 180 gives 0.
            const float centred = candidate.angle > 180.0f ? (candidate.angle - 180.0f) / 180.0f
                                                           : (180.0f - candidate.angle) / 180.0f;
            // Nearer scores higher: with a maxRange of 10 and both weights 1, distance 2 and angle
            // 90 give 0.8 + 0.5 = 1.3.
            candidate.weight =
                settings.distanceWeight * (settings.maxRange - candidate.distance) / settings.maxRange +
                settings.angleWeight * centred;
            // A weight of no number (a range of 0) would break the order the sort relies on.
            if (std::isnan(candidate.weight))
            {
                candidate.weight = -std::numeric_limits<float>::infinity();
            }
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.weight > b.weight; });
    }
    else
    {
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    }
    if (settings.useAttackPriority)
    {
        SortByAttackPriority();
    }
    if (settings.checkEnv)
    {
        int32_t result = 0;
        // DoCheckEnv writes the blocked bit either way; true means it has also run the blocked
        // action, so DoHit must not follow.
        if (DoCheckEnv(args, stream, settings, origin, result))
        {
            return result;
        }
    }
    return DoHit(args, stream, settings);
}

// Gives the point the arc starts from: the caster's position shifted by the offset along its
// rotation. forward may be null; otherwise it receives the caster's rotated z axis.
NiPoint3 TacArcBehavior::Origin(const BehaviorArgs* args, const Settings& settings, NiPoint3* forward) const
{
    GameMsgWrapper<GetPosition> position(args->casterID);
    SendToObject(position);
    const NiQuaternion rotation = RotationOfObject(args->casterID);
    if (forward != nullptr)
    {
        *forward = rotation.Rotate(NiPoint3(0.0f, 0.0f, 1.0f));
    }
    return OffsetAlongRotation(position.msg.pos, rotation, settings.offset);
}

void TacArcBehavior::PlayCast(const BehaviorArgs* args) const
{
    if (effectID != 0)
    {
        HandleShowEffectWithEquipment(args->casterID, args->casterID, effectID, effectHandle, u"cast",
                                      kCastEffectPriority);
    }
    ShowAttackTo(args->casterID, args->targetID);
}

// Writes 0 for "nothing found" and, if the environment is checked, a second bit saying whether a
// ray straight ahead over maxRange hit something. That bit picks the blocked action over the miss
// action. Both bits must precede the child's data, since DoUnserializeBS reads them first.
int32_t TacArcBehavior::DoMiss(BehaviorArgs* args, BitStream* stream, const Settings& settings,
                               const NiPoint3& origin)
{
    stream->Write0();
    SkillTrace(args, u"TacArcBehavior::DoMiss--> %d", behaviorID);
    if (settings.checkEnv)
    {
        GameMsgWrapper<GetPlayerForward> forward(args->casterID);
        SendToObject(forward);
        const NiPoint3 eye(origin.x, origin.y + settings.height, origin.z);
        KYNOBJID hitObject = 0;
        if (DoEnvRaycast(eye, eye + forward.msg.fwd * settings.maxRange, hitObject))
        {
            stream->Write1();
            return RunFailAction(args, stream, settings.blockedAction, u"blocked");
        }
        stream->Write0();
    }
    return RunFailAction(args, stream, settings.missAction, u"miss");
}

// Writes the number of entries, then each id followed directly by whatever its child writes.
// Entries zeroed by DoCheckEnv are written too, but they cast nothing and do not use up
// maxTargets.
int32_t TacArcBehavior::DoHit(BehaviorArgs* args, BitStream* stream, const Settings& settings)
{
    SkillTrace(args, u"TacArcBehavior::DoHit--> %d", behaviorID);
    const auto count = static_cast<uint32_t>(candidates.size());
    const uint32_t most = std::min(settings.maxTargets, count);
    // This is the number of entries, not of hits, because the reader must step over zeroed ones.
    // With ids 7, 0, 9, 4 and a maxTargets of 2, the stream holds the count 4 and then 7, 0, 9;
    // both sides stop after the second hit.
    stream->Write(count);
    int32_t total = 0;
    uint32_t hit = 0;
    for (size_t i = 0; i < candidates.size() && hit < most; ++i)
    {
        const KYNOBJID id = candidates[i].objectID;
        stream->Write(id);
        if (id != 0)
        {
            ++hit;
            args->targetID = id;
            total += CastChild(settings.action, args, stream);
        }
    }
    return total;
}

// Casts a ray from above the origin to above each candidate and zeroes the ids that are hidden,
// which keeps the remaining ones in their sorted order. If none is left it writes 1, runs the
// blocked action and hands its value back in result; otherwise it writes 0 and the caller goes on
// to DoHit.
bool TacArcBehavior::DoCheckEnv(BehaviorArgs* args, BitStream* stream, const Settings& settings,
                                const NiPoint3& origin, int32_t& result)
{
    const NiPoint3 eye(origin.x, origin.y + settings.height, origin.z);
    // Collected before any id is zeroed, so a ray stopped by another candidate, even a hidden one,
    // does not count as blocked.
    std::set<KYNOBJID> inArc;
    for (const Candidate& candidate : candidates)
    {
        inArc.insert(candidate.objectID);
    }
    bool anyVisible = false;
    for (Candidate& candidate : candidates)
    {
        GameMsgWrapper<GetPosition> position(candidate.objectID);
        SendToObject(position);
        NiPoint3 at = position.msg.pos;
        at.y += settings.height;
        KYNOBJID hitObject = 0;
        if (DoEnvRaycast(eye, at, hitObject) && inArc.count(hitObject) == 0)
        {
            candidate.objectID = 0;
        }
        anyVisible = anyVisible || candidate.objectID != 0;
    }
    if (!anyVisible)
    {
        stream->Write1();
        result = RunFailAction(args, stream, settings.blockedAction, u"blocked");
        return true;
    }
    stream->Write0();
    return false;
}

bool TacArcBehavior::DoEnvRaycast(const NiPoint3& from, const NiPoint3& to, KYNOBJID& hitObject)
{
    PhysicsRaycastMsg ray;
    ray.from = from;
    ray.to = to;
    ray.collisionInfo = kEnvironmentMask;
    const bool hit = GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE);
    hitObject = hit ? ray.hitObject : 0;
    return hit;
}

// Used by both roles. The child runs first and its result is returned; the effect and the shown
// attack then use args->targetID as the child left it.
int32_t TacArcBehavior::RunFailAction(BehaviorArgs* args, BitStream* stream, int32_t action,
                                      const char16_t* effectType)
{
    const int32_t result = CastChild(action, args, stream);
    if (effectID != 0)
    {
        GameMsgWrapper<PlayFXEffect> play(args->casterID);
        play.msg.effectID = effectID;
        play.msg.effectType = effectType;
        play.msg.secondary = args->targetID;
        play.msg.priority = kCastEffectPriority;
        SendToObject(play);
    }
    ShowAttackTo(args->casterID, args->targetID);
    return result;
}

// Regroups the candidates through a map, which iterates from the lowest priority number up, so
// priority 1 comes before 2. Within a group the earlier order holds, so this must run after the
// sort by weight or distance.
void TacArcBehavior::SortByAttackPriority()
{
    std::map<int32_t, std::vector<Candidate>> groups;
    for (const Candidate& candidate : candidates)
    {
        GameMsgWrapper<GetAttackPriority> priority(candidate.objectID);
        SendToObject(priority);
        groups[priority.msg.iPriority].push_back(candidate);
    }
    candidates.clear();
    for (const auto& [priority, group] : groups)
    {
        candidates.insert(candidates.end(), group.begin(), group.end());
    }
}

// Replays an arc from the stream without searching for targets or casting rays. Each read mirrors
// a write in cast, DoMiss, DoCheckEnv or DoHit; changing the order or width on one side shifts
// everything that follows.
int32_t TacArcBehavior::DoUnserializeBS(BehaviorArgs* args, BitStream* stream, const Settings& settings)
{
    if (!stream->ReadBit())
    {
        // The second bit exists only when checkEnv is set, so the short circuit keeps the reader
        // in step with DoMiss.
        if (settings.checkEnv && stream->ReadBit())
        {
            return RunFailAction(args, stream, settings.blockedAction, u"blocked");
        }
        return RunFailAction(args, stream, settings.missAction, u"miss");
    }
    PlayCast(args);
    if (settings.checkEnv && stream->ReadBit())
    {
        return RunFailAction(args, stream, settings.blockedAction, u"blocked");
    }
    uint32_t count = 0;
    if (!stream->Read(count))
    {
        return 0;
    }
    // The same limit as in DoHit, so reading stops at the entry where writing stopped.
    const uint32_t most = std::min(settings.maxTargets, count);
    int32_t total = 0;
    uint32_t hit = 0;
    // Every entry is read or the stream has ended: a forged count near 2^32 stops at the stream's end.
    for (uint32_t entry = 0; entry < count && hit < most; ++entry)
    {
        KYNOBJID id = 0;
        if (!stream->Read(id))
        {
            break;
        }
        if (id != 0)
        {
            ++hit;
            args->targetID = id;
            total += CastChild(settings.action, args, stream);
        }
    }
    return total;
}
