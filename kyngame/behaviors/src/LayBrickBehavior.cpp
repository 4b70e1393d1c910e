/*
 * Places one object of a given template near the originator and arranges for its later deletion.
 * The cast works out a spot ahead of the originator, then searches around it for bricks of the
 * same template. If there are some, the new brick goes on top of or ahead of one of them and takes
 * over its rotation; if not, it goes to the spot itself, raised above the ground where needed. A
 * spot already taken ends the cast. After the load request, a timer callback carries the new id
 * and posts the delete message when it is called.
 */
#include "kyngame/LayBrickBehavior.h"

#include "gamemessages/GetPosition.h"
#include "gamemessages/GetZIM.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/SkillBehaviorUtils.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace
{

constexpr int32_t kBox = 0;
constexpr int32_t kSphere = 1;
constexpr float kGroundClearance = 0.05f;
constexpr float kSearchMargin = 2.0f;
constexpr float kStackReach = 2.25f;
constexpr float kOccupiedRadius = 0.25f;
const NiPoint3 kForward(0.0f, 0.0f, 1.0f);

// The force flags count only for exactly 1.
bool ForceFlag(const KYNBehavior::Parameters& parameters, const char16_t* name)
{
    return GetParameter(parameters, name, 0.0f) == 1.0f;
}

NiPoint3 PositionOf(KYNOBJID objectID)
{
    GameMsgWrapper<GetPosition> position(objectID);
    SendToObject(position);
    return position.msg.pos;
}

ZIM TemplateOf(KYNOBJID objectID)
{
    GameMsgWrapper<GetZIM> zim(objectID);
    SendToObject(zim);
    return zim.msg.objtemplate;
}

} // namespace

int32_t LayBrickBehavior::cast(BehaviorArgs* args, BitStream*)
{
    SkillTrace(args, u"LayBrickBehavior--> %d", behaviorID);
    if (args->serializeOnly)
    {
        return 1;
    }
    Parameters parameters;
    getParameters(parameters);
    const float templateValue = GetParameter(parameters, u"templateID", -1.0f);
    // Rounds to the nearest whole number: 1234.6 gives floor(1235.1) = 1235. The default survives
    // this, as floor(-0.5) is -1, and ends the cast below.
    const ZIM templateID = ParameterToInt32(std::floor(templateValue + 0.5f));
    if (templateID == -1)
    {
        return 0;
    }
    const float distance = GetParameter(parameters, u"distance", 0.0f);
    const bool forceStack = ForceFlag(parameters, u"forcestack");
    const bool forceLay = ForceFlag(parameters, u"forcelay");
    const bool forceFlat = ForceFlag(parameters, u"forceflat");
    const float maxBricks = GetParameter(parameters, u"maxbricks", 6.0f);
    const float offsetForward = GetParameter(parameters, u"offset_forward", 3.6f);
    const float offsetUp = GetParameter(parameters, u"offset_up", 0.9f);
    const float duration = GetParameter(parameters, u"duration", 10.0f);

    const NiPoint3 origin = PositionOf(args->originatorID);
    NiQuaternion rotation = RotationOfObject(args->originatorID);
    NiPoint3 spot = origin + rotation.Rotate(kForward) * distance;

    PhysicsGetHeightMsg ground;
    ground.x = spot.x;
    ground.y = spot.y;
    ground.z = spot.z;
    ground.useRay = true;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE);
    // The higher of the spot and a point 0.05 above the ground: a spot at 10 over ground at 12
    // gives 12.05, over ground at 8 it stays 10. Used only if no brick is found.
    const float clamped = ground.y + kGroundClearance > spot.y ? ground.y + kGroundClearance : spot.y;

    // Keyed by height when stacking, else by the squared distance from the originator; equal keys keep
    // their order of insertion.
    std::multimap<float, KYNOBJID> bricks;
    // The reach covers a whole row: with the defaults it is 6 * 3.6 + 2 = 23.6.
    for (const KYNOBJID candidate : ObjectsInArea(spot, maxBricks * offsetForward + kSearchMargin, kBox))
    {
        if (TemplateOf(candidate) != templateID)
        {
            continue;
        }
        const NiPoint3 at = PositionOf(candidate);
        bricks.emplace(forceStack ? at.y : (at - origin).SqrLength(), candidate);
        // Collecting stops at maxBricks - 1 matches, 5 by default, in the order the search returns
        // them. The test follows the insertion, so a maxBricks of 1 still takes one brick.
        if (static_cast<float>(bricks.size()) >= maxBricks - 1.0f)
        {
            break;
        }
    }
    if (!bricks.empty())
    {
        // The last entry has the largest key: the highest collected brick when stacking, else the
        // one farthest from the originator.
        const KYNOBJID chosen = std::prev(bricks.end())->second;
        rotation = RotationOfObject(chosen);
        const NiPoint3 brick = PositionOf(chosen);
        // "forcestack" wins over "forcelay". With neither, the x and z distances from brick to
        // spot are added and compared with 2.25: 1.0 and 1.0 go on top, 1.5 and 1.0 go ahead.
        const bool onTop =
            forceStack ||
            (!forceLay && std::fabs(brick.x - spot.x) + std::fabs(brick.z - spot.z) < kStackReach);
        spot = onTop ? brick : brick + rotation.Rotate(kForward) * offsetForward;
        // The lift applies to a brick laid ahead as well as to one on top, so a row climbs by
        // offsetUp per brick unless "forceflat" is set.
        if (!forceFlat)
        {
            spot.y += offsetUp;
        }
    }
    else
    {
        spot.y = clamped;
    }
    // Only a brick of the same template blocks the spot; other objects within the radius are
    // ignored.
    for (const KYNOBJID there : ObjectsInArea(spot, kOccupiedRadius, kSphere))
    {
        if (TemplateOf(there) == templateID)
        {
            return 0;
        }
    }
    // The id is fetched before the load so that the load request and the delete timer name the
    // same object.
    KYNGetNewObjectIDMsg newID;
    newID.kind = 0;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.spawnerID = args->originatorID;
    load.templateID = templateID;
    load.position = spot;
    load.rotation[0] = rotation.GetX();
    load.rotation[1] = rotation.GetY();
    load.rotation[2] = rotation.GetZ();
    load.rotation[3] = rotation.GetW();
    load.stampRequest = true;
    load.flag1 = 0;
    load.flag3 = 1;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    KYNMsg5019 timer;
    timer.delay = duration;
    // The message carries the callback as a raw pointer. If it comes back still set, the
    // unique_ptr below frees the callback; if it comes back null, there is nothing left to free.
    timer.callback = new DeleteBrickTimer(newID.newID);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &timer, KYN_MSG_SITE);
    // The timer manager clears the pointer once it owns the callback.
    std::unique_ptr<KYNTimerCallback> left(timer.callback);
    return 1;
}

int32_t LayBrickBehavior::DeleteBrickTimer::timerCall()
{
    // This message is posted, so it lives on the heap and its ownership moves into the call,
    // unlike the stack messages that cast sends.
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = brickID;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
    return 1;
}
