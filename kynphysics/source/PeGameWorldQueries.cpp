/*
 * Answers spatial questions about the physics world: ray casts, overlap queries, distance inside a
 * view cone and a search for a free spot. Closest-hit rays go through CastClosest, while
 * RaycastAll gathers the hits along the ray; both refuse ends that are not finite. Volume queries
 * build a temporary shape or phantom, collect the body pairs it penetrates and turn each partner
 * into an object id through its owner's user data. Those temporaries are reference counted and
 * must be released on each path that made them. Object sets are added to and not cleared, so a
 * returned count includes ids the caller already had.
 */
#include "kynphysics/PeGameWorld.h"

#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeRayMemo.h"
#include "kynphysics/PeUserData.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynRandom.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiSameBits.h"
#include "platform/physics/hkAabb.h"
#include "platform/physics/hkVisualDebugger.h"
#include "platform/physics/hkpCdBodyPairCollector.h"
#include "platform/physics/hkpConvexVerticesShape.h"
#include "platform/physics/hkpGeometryUtility.h"
#include "platform/physics/hkpRayHitCollector.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"
#include "platform/physics/hkpWorldObject.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint32_t kDebugRayColor = 0xFFFF0000u;
constexpr uint32_t kDebugHitColor = 0xFFFFFFFFu;
constexpr float kDebugStarSize = 2.0f;

hkVector4 ToKit(const NiPoint3& p)
{
    return hkVector4(p.x, p.y, p.z);
}

hkpWorldRayCastInput RayInput(const NiPoint3& from, const NiPoint3& to, uint32_t collisionInfo)
{
    hkpWorldRayCastInput ray;
    ray.m_from = ToKit(from);
    ray.m_to = ToKit(to);
    ray.m_filterInfo = collisionInfo;
    return ray;
}

// The object a collidable names: its owner's user data, 0 for none.
KYNOBJID NamedObject(const hkpCollidable* collidable)
{
    const hkpWorldObject* owner = collidable != nullptr ? collidable->getOwner() : nullptr;
    if (owner == nullptr)
        return 0;
    // The user data is an integer holding the address of a PeUserData. Whoever sets it on a world
    // object must store such an address or zero, because the cast cannot check it.
    const auto* data = reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(owner->getUserData()));
    return data != nullptr ? data->objectID : 0;
}

// The answer fields of a ray's closest hit.
void AnswerHit(const NiPoint3& from, const NiPoint3& to, const hkpWorldRayCastOutput& output,
               NiPoint3& hitPoint, NiPoint3& hitNormal, float& hitFraction, KYNOBJID& hitObject,
               uint32_t& hitCollisionInfo)
{
    // Must be called only after a hit, since the root collidable is dereferenced without a test.
    hitFraction = output.m_hitFraction;
    // The point is interpolated along the ray: from (0, 10, 0) to (0, 0, 0) with fraction 0.25
    // gives (0, 7.5, 0).
    hitPoint = from + (to - from) * output.m_hitFraction;
    hitCollisionInfo = output.m_rootCollidable->getCollisionFilterInfo();
    hitNormal = NiPoint3(output.m_normal.x, output.m_normal.y, output.m_normal.z);
    hitObject = NamedObject(output.m_rootCollidable);
}

bool Finite(const NiPoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// A return of 0 means the target is outside the cone or the range; an accepted target returns at
// least 0.001. The angle is in radians after a rejection and in degrees after an acceptance, so
// read it together with the return value.
float PeGameWorld::GetDistanceInViewCone(const NiPoint3& eye, const NiPoint3& target, const NiPoint3& forward,
                                         float radiusA, float radiusB, float fieldOfView, float minDistance,
                                         float maxDistance, bool flat, float& angle, float& spare) const
{
    angle = 0.0f;
    spare = 0.0f;
    NiPoint3 from = eye;
    NiPoint3 to = target;
    NiPoint3 facing = forward;
    if (flat)
    {
        // Dropping y from all three vectors measures both the angle and the distance in the
        // horizontal plane.
        from.y = to.y = facing.y = 0.0f;
    }
    NiPoint3 toTarget = to - from;
    const float length = toTarget.Length();
    // When both points coincide the direction stays zero, which avoids a division by zero. The
    // cosine is then 0 and the angle a quarter turn, so the target passes the cone test only if
    // fieldOfView is at least about pi.
    NiPoint3 direction = length > 0.0f ? toTarget / length : NiPoint3(0.0f, 0.0f, 0.0f);
    const float facingLength = facing.Length();
    if (facingLength > 0.0f)
    {
        facing = facing / facingLength;
    }
    const float cosine = direction.Dot(facing);
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // returns NaN. A NaN would slip through the cone comparison below, so the ends are answered
    // directly.
    const float between = cosine <= -1.0f ? 3.1415927f : cosine >= 1.0f ? 0.0f : std::acos(cosine);
    angle = between;
    // fieldOfView is the full opening in radians: 1.57 accepts targets up to about 0.785 to either
    // side of the facing.
    if (between > fieldOfView / 2.0f)
    {
        return 0.0f;
    }
    // The range is tested on the gap between the two surfaces: centres 10 apart with radii 1 and 2
    // leave 7. Overlapping spheres count as a gap of 0.
    float distance = length - (radiusA + radiusB);
    if (distance < 0.0f)
    {
        distance = 0.0f;
    }
    if (distance < minDistance || distance > maxDistance)
    {
        return 0.0f;
    }
    angle = between * 57.29578f;
    // The floor keeps a touching target apart from the 0 that means rejected.
    return distance > 0.001f ? distance : 0.001f;
}

bool PeGameWorld::RefusesRay(const NiPoint3& from, const NiPoint3& to) const
{
    if (Finite(from) && Finite(to))
        return false;
    // Only the first refusal is logged, so a caller that repeats a bad ray does not flood the log.
    // Later refusals still return true.
    if (!m_refusedRayLogged)
    {
        m_refusedRayLogged = true;
        GetKynLogger().LogF(
            3, u"PeGameWorld refused a ray from (%f, %f, %f) to (%f, %f, %f): an end is not a number",
            static_cast<double>(from.x), static_cast<double>(from.y), static_cast<double>(from.z),
            static_cast<double>(to.x), static_cast<double>(to.y), static_cast<double>(to.z));
    }
    return true;
}

// False covers no world, a refused ray and a plain miss alike. The first two leave output
// untouched, so callers pass one that is new or has been reset.
bool PeGameWorld::CastClosest(const NiPoint3& from, const NiPoint3& to, uint32_t collisionInfo,
                              hkpWorldRayCastOutput& output) const
{
    if (m_kitWorld == nullptr || RefusesRay(from, to))
        return false;
    m_kitWorld->castRay(RayInput(from, to, collisionInfo), output);
    return output.hasHit();
}

// The public ray methods take the end before the start, while the helpers take the start first.
// Swapping them would still compile, but would reverse the ray and change which hit is closest.
bool PeGameWorld::RaycastHit(const NiPoint3& to, const NiPoint3& from, uint32_t collisionInfo)
{
    hkpWorldRayCastOutput output;
    return CastClosest(from, to, collisionInfo, output);
}

bool PeGameWorld::Raycast(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint, NiPoint3& hitNormal,
                          float& hitFraction, KYNOBJID& hitObject, uint32_t& hitCollisionInfo,
                          uint32_t collisionInfo)
{
    if (m_kitWorld == nullptr)
        return false;
    hkpWorldRayCastOutput output;
    const bool hit = CastClosest(from, to, collisionInfo, output);
    hkVisualDebugger* debugger = m_debugRayCasts ? GetVisualDebugger() : nullptr;
    // The line is drawn before the hit test so that misses show up in the debugger too.
    if (debugger != nullptr)
        debugger->displayLine(ToKit(from), ToKit(to), kDebugRayColor, 0, 0);
    // On a miss the answer parameters keep whatever the caller had in them.
    if (!hit)
        return false;
    AnswerHit(from, to, output, hitPoint, hitNormal, hitFraction, hitObject, hitCollisionInfo);
    if (debugger != nullptr)
    {
        debugger->displayStar(ToKit(hitPoint), kDebugStarSize, kDebugHitColor, 0, 0);
        debugger->displayArrow(ToKit(hitPoint), output.m_normal, kDebugHitColor, 0, 0);
    }
    return true;
}

// Gives the same answer as Raycast, but skips the cast when the memo holds the same ends and
// collision info and its stamp still holds for the space around the ray. The memo keeps the raw
// cast output, and the answer fields are worked out again on each call.
bool PeGameWorld::RaycastRemembered(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint,
                                    NiPoint3& hitNormal, float& hitFraction, KYNOBJID& hitObject,
                                    uint32_t& hitCollisionInfo, uint32_t collisionInfo, PeRayMemo& memo)
{
    // A ray that is not made of numbers is refused (and its box would overlap no change).
    if (m_kitWorld == nullptr || m_debugRayCasts || !Finite(from) || !Finite(to))
    {
        // A ray drawn for the debugger, or refused, is asked again each time.
        memo.m_epoch = 0;
        return Raycast(to, from, hitPoint, hitNormal, hitFraction, hitObject, hitCollisionInfo,
                       collisionInfo);
    }
    // Read before the look: a change made during it (by a filter's call, say) leaves the memo to be asked.
    const uint64_t epoch = m_kitWorld->isSimulating() ? 0 : hkpRayEpoch::count();
    // The corners are sorted per axis because a ray may run in any direction: from (5, 0, 2) to
    // (1, 3, 2) gives a minimum of (1, 0, 2) and a maximum of (5, 3, 2).
    hkAabb box;
    box.m_min = hkVector4(std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z));
    box.m_max = hkVector4(std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z));
    // m_valid is tested first so that a memo that was never filled is not judged by its other
    // fields.
    if (!(memo.m_valid && NiSameBits(memo.m_from, from) && NiSameBits(memo.m_to, to) &&
          memo.m_collisionInfo == collisionInfo && m_kitWorld->rayStampHolds(memo.m_stamp, box)))
    {
        // The stamp is taken before the cast, so a change made while the cast runs counts as later
        // than the stamp.
        memo.m_stamp = m_kitWorld->getRayStamp();
        // The output is reused between calls, so the previous hit is cleared first; a refused or
        // missing ray must not show an old one.
        memo.m_output.reset();
        CastClosest(from, to, collisionInfo, memo.m_output);
        memo.m_from = from;
        memo.m_to = to;
        memo.m_collisionInfo = collisionInfo;
        memo.m_valid = true;
    }
    memo.m_epoch = epoch;
    // Misses are remembered as well as hits, and a reused miss ends here without a new cast.
    if (!memo.m_output.hasHit())
        return false;
    // While the stamp holds, the collidable hit is still in the world.
    AnswerHit(from, to, memo.m_output, hitPoint, hitNormal, hitFraction, hitObject, hitCollisionInfo);
    return true;
}

// Returns a hull whose reference the caller must release, or null when the points yield no convex
// geometry. The count must not be negative, since the conversion to size_t would turn it into a
// huge reservation.
hkpConvexVerticesShape* PeGameWorld::MakeHull(const NiPoint3* points, int32_t count)
{
    std::vector<hkVector4> cloud;
    cloud.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        cloud.push_back(ToKit(points[i]));
    std::vector<hkVector4> vertices;
    std::vector<hkVector4> planes;
    if (!hkpGeometryUtility::createConvexGeometry(cloud, vertices, planes))
        return nullptr;
    return new hkpConvexVerticesShape(vertices, planes, hkConvexShapeDefaultRadius);
}

void PeGameWorld::GetPenetrations(const hkpWorldObject& query, const hkTransform& at,
                                  hkpAllCdBodyPairCollector& pairs) const
{
    // Callers check that the world exists before coming here.
    m_kitWorld->lock();
    m_kitWorld->getPenetrations(query, at, pairs);
    m_kitWorld->unlock();
}

void PeGameWorld::AddPartners(const hkpAllCdBodyPairCollector& pairs, const hkpCollidable* query,
                              std::set<KYNOBJID>& objects)
{
    for (const hkpRootCdBodyPair& pair : pairs.getHits())
    {
        // The query can stand on either side of a pair, so the partner is whichever side is not
        // the query; a null first side also selects the second.
        const hkpCollidable* partner = pair.m_rootCollidableA == nullptr || pair.m_rootCollidableA == query
                                           ? pair.m_rootCollidableB
                                           : pair.m_rootCollidableA;
        if (partner == nullptr || partner == query)
            continue;
        // A partner without an object id is skipped, and the set folds several contacts with one
        // object into a single entry.
        if (const KYNOBJID id = NamedObject(partner); id != 0)
            objects.insert(id);
    }
}

bool PeGameWorld::RaycastAll(const NiPoint3& to, const NiPoint3& from, std::vector<PeRaycastHitRecord>& hits,
                             uint32_t collisionInfo)
{
    if (m_kitWorld == nullptr || RefusesRay(from, to))
        return false;
    hkpAllRayHitCollector collector;
    m_kitWorld->castRay(RayInput(from, to, collisionInfo), collector);
    // Sorting comes before the copy, so this ray's records are appended in sorted order behind any
    // the caller already had. The return value speaks for this ray alone.
    collector.sortHits();
    for (const hkpWorldRayCastOutput& hit : collector.getHits())
        hits.push_back({from + (to - from) * hit.m_hitFraction,
                        hit.m_rootCollidable->getCollisionFilterInfo(), NamedObject(hit.m_rootCollidable)});
    return !collector.getHits().empty();
}

void PeGameWorld::GetPenetratingObjects(const hkpCollidable& collidable, std::set<KYNOBJID>& objects)
{
    // An owner that is neither a rigid body nor a shape phantom has no placement to query with,
    // and the set is then left as it was.
    const hkpWorldObject* owner = collidable.getOwner();
    if (m_kitWorld == nullptr || owner == nullptr)
        return;
    // Where the collidable stands: a body's or a shape phantom's placement (a box phantom has no shape).
    hkTransform at;
    if (const auto* body = dynamic_cast<const hkpRigidBody*>(owner); body != nullptr)
        at = body->getTransform();
    else if (const auto* phantom = dynamic_cast<const hkpShapePhantom*>(owner); phantom != nullptr)
        at = phantom->getTransform();
    else
        return;
    hkpAllCdBodyPairCollector pairs;
    GetPenetrations(*owner, at, pairs);
    AddPartners(pairs, &collidable, objects);
}

int32_t PeGameWorld::CameraFrustumCollision(const NiPoint3* points, std::set<KYNOBJID>& objects)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("PeGameWorld::CameraFrustumCollision");
    // A non-null points must address at least kFrustumPoints entries, as the count is not passed
    // in.
    hkpConvexVerticesShape* hull = points != nullptr ? MakeHull(points, kFrustumPoints) : nullptr;
    if (m_kitWorld != nullptr && hull != nullptr)
    {
        // The frustum points are already in world coordinates, so the phantom stands at the
        // identity transform. It is only a query argument and is not added to the world.
        auto* query = new hkpSimpleShapePhantom(hull, hkTransform(), kFrustumInfo);
        hkpAllCdBodyPairCollector pairs;
        profiler.PushScope("Query");
        GetPenetrations(*query, query->getTransform(), pairs);
        profiler.PopScope();
        profiler.PushScope("Iterate");
        AddPartners(pairs, query->getCollidable(), objects);
        profiler.PopScope();
        query->removeReference();
    }
    if (hull != nullptr)
        hull->removeReference();
    profiler.PopScope();
    return static_cast<int32_t>(objects.size());
}

// Needs no physics world: the two shapes are tested directly against each other. The hull stays at
// the identity because its points are in the same space as center, and only the sphere is moved.
// Without a usable hull the answer is false.
bool PeGameWorld::CheckSphereAgainstBox(const NiPoint3* points, const NiPoint3& center, float radius,
                                        int32_t pointCount)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("PeGameWorld::CheckSphereAgainstBox");
    bool overlaps = false;
    hkpConvexVerticesShape* hull =
        points != nullptr && pointCount > 0 ? MakeHull(points, pointCount) : nullptr;
    // Written as >= so that a NaN radius is refused along with negative ones.
    if (hull != nullptr && radius >= 0.0f)
    {
        auto* sphere = new hkpSphereShape(radius);
        hkTransform sphereAt;
        sphereAt.translation = ToKit(center);
        overlaps = hkpWorld::shapesPenetrate(*hull, hkTransform(), *sphere, sphereAt);
        sphere->removeReference();
    }
    if (hull != nullptr)
        hull->removeReference();
    profiler.PopScope();
    return overlaps;
}

int32_t PeGameWorld::GetObjectsInArea(const NiPoint3& center, float radius, std::set<KYNOBJID>& objects,
                                      int32_t mode, uint32_t collisionInfo)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("PeGameWorld::GetObjectsInArea");
    PeGroupFilter* filter = GetGroupFilter();
    if (m_kitWorld == nullptr || filter == nullptr)
    {
        profiler.PopScope();
        return 0;
    }
    // Mode 1 tests a real sphere against the shapes; any other mode takes the cheaper box around
    // that sphere, which can also report objects near its corners.
    if (mode == 1)
    {
        auto* sphere = new hkpSphereShape(radius);
        hkTransform at;
        at.translation = ToKit(center);
        auto* probe = new hkpSimpleShapePhantom(sphere, at, collisionInfo);
        // The phantom holds its own reference to the sphere, so the creator's can go at once.
        sphere->removeReference();
        hkpAllCdBodyPairCollector pairs;
        GetPenetrations(*probe, at, pairs);
        AddPartners(pairs, probe->getCollidable(), objects);
        probe->removeReference();
        profiler.PopScope();
        return static_cast<int32_t>(objects.size());
    }
    hkAabb area;
    // Centre (10, 0, 10) with radius 5 spans 5 to 15 on x and z and -5 to 5 on y.
    area.m_min.set(center.x - radius, center.y - radius, center.z - radius);
    area.m_max.set(center.x + radius, center.y + radius, center.z + radius);
    std::vector<const hkpCollidable*> found;
    m_kitWorld->lock();
    m_kitWorld->queryAabb(area, found);
    m_kitWorld->unlock();
    for (const hkpCollidable* collidable : found)
    {
        // The box query takes no collision info, so the group filter is applied to each result
        // here.
        if (!filter->IsCollisionEnabled(collidable->getCollisionFilterInfo(), collisionInfo))
            continue;
        if (const KYNOBJID id = NamedObject(collidable); id != 0)
            objects.insert(id);
    }
    profiler.PopScope();
    return static_cast<int32_t>(objects.size());
}

float PeGameWorld::DrawUnit()
{
    // The generator's next value times 2^-32 + 2^-64: the unit interval as the kit's random draw makes it.
    constexpr double kScale = 1.0 / 4294967296.0 + 1.0 / 18446744073709551616.0;
    // A draw of 2147483648 gives 0.5. The largest 32-bit draw rounds to exactly 1, so the upper
    // end is included.
    return static_cast<float>(static_cast<double>(KynRandom::Get().Draw()) * kScale);
}

bool PeGameWorld::findEmptyLocation(const NiPoint3& position, float radius, float spread, NiPoint3& result,
                                    bool acceptLast, bool randomStart, float heightTolerance,
                                    uint32_t collisionInfo)
{
    // Set first, so a missing world or a search that fails without acceptLast hands back the
    // starting position.
    result = position;
    if (m_kitWorld == nullptr)
        return false;
    // The probe floats this far above the ground and the same amount is taken off the result: with
    // radius 0.5 a spot at height 10 is probed at 10.6.
    const float lift = radius + 0.1f;
    NiPoint3 offset = NiPoint3::ZERO;
    if (randomStart)
    {
        // The first draw feeds z and the second x. Separate statements fix the order of the draws,
        // which function arguments would not. With spread 4, a draw of 0.75 gives an offset of 2.
        const float r1 = DrawUnit();
        const float r2 = DrawUnit();
        offset = NiPoint3(spread * (2.0f * r2 - 1.0f), 0.0f, spread * (2.0f * r1 - 1.0f));
    }
    // The probe is a point: only what holds the spot itself blocks it. It never joins the world.
    hkpSphereShape* point = new hkpSphereShape(0.0f);
    hkTransform at;
    at.translation.set(position.x + offset.x, position.y + lift, position.z + offset.z);
    hkpSimpleShapePhantom* probe = new hkpSimpleShapePhantom(point, at, collisionInfo);
    point->removeReference();
    const int32_t passes = acceptLast ? kEmptyLocationPassesAcceptingLast : kEmptyLocationPasses;
    bool found = false;
    hkpAllCdBodyPairCollector collector;
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        // Each pass tests the spot chosen by the pass before. The spot picked at the end of the
        // last pass is therefore not tested; acceptLast returns it, but the method still answers
        // false.
        m_kitWorld->getPenetrations(*probe, at, collector);
        if (!collector.hasHit())
        {
            found = true;
            break;
        }
        // The collector is reused, and hits left in it would make the next spot look blocked.
        collector.reset();
        NiPoint3 candidate;
        bool good = false;
        for (int32_t attempt = 0; attempt < kEmptyLocationTries && !good; ++attempt)
        {
            const float r1 = DrawUnit();
            const float r2 = DrawUnit();
            candidate.x = position.x + spread * (2.0f * r2 - 1.0f);
            candidate.z = position.z + spread * (2.0f * r1 - 1.0f);
            float ground = 0.0f;
            int32_t code = 0;
            // The height lookup starts at spread above the original position, not above the
            // previous candidate.
            GetHeight(candidate.x, position.y + spread, candidate.z, true, false, ground, code);
            candidate.y = ground + lift;
            // A tolerance of zero or less accepts the first candidate. With tolerance 2 and a
            // start height of 10, ground at 12.5 is rejected and another spot is drawn.
            good = heightTolerance <= 0.0f || std::fabs(ground - position.y) <= heightTolerance;
        }
        // Running out of tries does not end the search: the last candidate is probed in spite of
        // its height.
        if (!good)
            GetKynLogger().Log(u"We ran out of tries to find a good height in findEmptyLocation", 1);
        at.translation.set(candidate.x, candidate.y, candidate.z);
        probe->setTransform(at);
    }
    if (found || acceptLast)
        result = NiPoint3(at.translation.x, at.translation.y - lift, at.translation.z);
    probe->removeReference();
    return found;
}
