/*
 * Answers the physics scene's questions from scripted data and simple box tests, and records the
 * calls so that tests can inspect them. Bodies are only placed, never simulated. Insert tests,
 * scene tests and probe hits all end in ReportContacts, which goes through the scripted contacts
 * first and then, if detectOverlaps is set, compares solids as boxes. Terrain casts use scripted
 * answers while there are some and otherwise sweep the probe's box. CreateProbe must come before
 * HitTest and before any unscripted cast without a ray.
 */
#include "bricklib/TestPhysicsScene.h"

#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsCollisionCallback.h"
#include "bricklib/PhysicsProgressCallback.h"
#include "bricklib/TestPhysicsGeometry.h"
#include "bricklib/TestPhysicsPrimitiveElement.h"
#include "bricklib/TestPhysicsRigidElement.h"
#include "bricklib/TestShapeOverlap.h"

#include <algorithm>

namespace BRIK::Testing
{

TestPhysicsScene::TestPhysicsScene(std::shared_ptr<int32_t> ledger, TestPhysicsWorld* world_)
    : TestPhysicsCounted(std::move(ledger), {&PhysicsSceneInterfaceId()}), world(world_)
{
}

TestPhysicsScene::~TestPhysicsScene()
{
    // Bodies can outlive the scene, so their link back to it is cleared.
    for (TestPhysicsRigidElement* body : bodies)
        body->scene = nullptr;
}

void TestPhysicsScene::BeginModify()
{
    ++modifyDepth;
}

void TestPhysicsScene::EndModify()
{
    // Only the end of the outermost bracket counts: two nested begins with their two ends add one
    // to modifyBrackets.
    if (--modifyDepth == 0)
        ++modifyBrackets;
}

void TestPhysicsScene::AddRigidElement(PhysicsRigidElement* element, const Matrix3D& transform)
{
    auto* body = static_cast<TestPhysicsRigidElement*>(element);
    body->scene = this;
    body->transform = transform;
    bodies.push_back(body);
}

void TestPhysicsScene::RemoveRigidElement(PhysicsRigidElement* element)
{
    auto* body = static_cast<TestPhysicsRigidElement*>(element);
    auto it = bodies.Find(body);
    if (it == bodies.end())
        return;
    body->scene = nullptr;
    bodies.erase(it);
}

// Records the request even when it is refused. The two unnamed perpendicular axes are not kept.
bool TestPhysicsScene::StartMoveTogether(PhysicsRigidElement* a, const Vector3& axisA, const Vector3*,
                                         const Vector3& pivotA, PhysicsRigidElement* b, const Vector3& axisB,
                                         const Vector3*, const Vector3& pivotB,
                                         PhysicsCollisionCallback* collision,
                                         const PhysicsGeometryIdentifier* solids, uint32_t solidCount,
                                         bool interactive)
{
    MoveTogetherStart& start = moveTogetherStarts.emplace_back();
    start.a = a;
    start.b = b;
    start.axisA = axisA;
    start.pivotA = pivotA;
    start.axisB = axisB;
    start.pivotB = pivotB;
    start.collision = collision;
    // Keeps a null list apart from a list that is given but empty, since start.solids is empty in
    // both cases.
    start.solidsGiven = solids != nullptr;
    if (solids)
        start.solids.assign(solids, solids + solidCount);
    start.interactive = interactive;
    // An accepted start moves body a at once by the scripted motion, applied in scene space
    // because it stands on the left. Body b stays where it is.
    if (acceptMoveTogether && a)
    {
        auto* body = static_cast<TestPhysicsRigidElement*>(a);
        body->transform = moveTogetherMotion * body->transform;
    }
    return acceptMoveTogether;
}

// Plays back the scripted statuses in order and answers 3 once they run out: a queue of 1, 2 gives
// 1, 2, 3, 3.
int32_t TestPhysicsScene::StepMove()
{
    ++steps;
    if (stepStatuses.empty())
        return 3;
    const int32_t status = stepStatuses.front();
    stepStatuses.pop_front();
    return status;
}

bool TestPhysicsScene::HasBody(const PhysicsRigidElement* element) const
{
    for (const TestPhysicsRigidElement* body : bodies)
        if (body == element)
            return true;
    return false;
}

// Lists every element of every body with its world placement. The element's placement applies
// first, then the body's, then the extra transform: with plain shifts along x of 1, 10 and 5 the
// element ends up at 16.
BasicArray<TestPhysicsScene::Placed> TestPhysicsScene::PlacedElementsOf(const TestPhysicsScene& scene,
                                                                        const Matrix3D& transform)
{
    BasicArray<Placed> placed;
    for (TestPhysicsRigidElement* body : scene.bodies)
        for (TestPhysicsPrimitiveElement* element : body->elements)
            placed.push_back(Placed{element, transform * body->transform * element->transform});
    return placed;
}

namespace
{

// The half extents a switched-on solid is tested with (a sphere as the box around it); null for others.
const Vector3* TestedHalfExtents(const TestPhysicsPrimitiveElement::Solid& solid)
{
    if (!solid.included)
        return nullptr;
    // A solid without geometry fails both casts, as a cast of null gives null, and so is skipped
    // like one that is switched off.
    if (const auto* box = dynamic_cast<const TestPhysicsGeometryBox*>(solid.geometry))
        return &box->size;
    if (const auto* sphere = dynamic_cast<const TestPhysicsGeometrySphere*>(solid.geometry))
        return &sphere->size;
    return nullptr;
}

} // namespace

// Returns true when the test may go on and false when a contact ends it. The callback decides this
// for each pair of solids; without a callback, the first overlap ends the test. An element is
// never tested against itself or an ignored partner.
bool TestPhysicsScene::ReportOverlaps(const Placed& tested, const Placed& other,
                                      PhysicsCollisionCallback* collision) const
{
    if (tested.element == other.element || tested.element->IsPairedWith(other.element))
        return true;
    for (uint32_t i = 0; i < tested.element->solids.size(); ++i)
    {
        const Vector3* ownHalf = TestedHalfExtents(tested.element->solids[i]);
        if (!ownHalf)
            continue;
        const Matrix3D ownWorld = tested.world * tested.element->solids[i].placement;
        for (uint32_t j = 0; j < other.element->solids.size(); ++j)
        {
            const Vector3* theirHalf = TestedHalfExtents(other.element->solids[j]);
            if (!theirHalf ||
                !TestShapeOverlap::BoxesOverlap(ownWorld, *ownHalf,
                                                other.world * other.element->solids[j].placement, *theirHalf))
                continue;
            if (!collision || !collision->OnContact(tested.element, i, other.element, j))
                return false;
        }
    }
    return true;
}

// Returns true when no contact ended the test. A callback that accepts a contact lets the search
// continue, so true doesn't mean that nothing touched.
bool TestPhysicsScene::ReportContacts(const BasicArray<Placed>& tested, PhysicsCollisionCallback* collision,
                                      bool geometric) const
{
    for (const Contact& contact : contacts)
    {
        // A scripted contact counts when either of its two elements is among the tested ones.
        bool touches = false;
        for (const Placed& placed : tested)
            touches = touches || placed.element == contact.elementA || placed.element == contact.elementB;
        if (!touches)
            continue;
        // Switched-off solids and ignored partners silence scripted contacts too. The shape
        // numbers must be valid indices into the solids of their elements.
        if (!contact.elementA->solids[contact.shapeA].included ||
            !contact.elementB->solids[contact.shapeB].included ||
            contact.elementA->IsPairedWith(contact.elementB))
            continue;
        if (!collision ||
            !collision->OnContact(contact.elementA, contact.shapeA, contact.elementB, contact.shapeB))
            return false;
    }
    if (!detectOverlaps || !geometric)
        return true;
    // The standing elements are placed without an extra transform, at the positions their bodies
    // have now.
    const BasicArray<Placed> standing = PlacedElementsOf(*this, Matrix3D());
    for (const Placed& placed : tested)
        for (const Placed& other : standing)
            if (!ReportOverlaps(placed, other, collision))
                return false;
    return true;
}

bool TestPhysicsScene::TestInsertPrimitiveElements(uint32_t count, PhysicsPrimitiveElement* const* elements,
                                                   const Matrix3D* const* transforms,
                                                   PhysicsCollisionCallback* collision,
                                                   PhysicsProgressCallback* progress)
{
    // Counts calls, not elements.
    ++insertTests;
    BasicArray<Placed> all;
    // The batch elements needn't belong to a body: the given transforms are used as their world
    // placements.
    for (uint32_t i = 0; i < count; ++i)
        all.push_back(Placed{static_cast<TestPhysicsPrimitiveElement*>(elements[i]), *transforms[i]});
    for (uint32_t i = 0; i < count; ++i)
    {
        // The element against the scene, and against the batch's elements after it (each pair once).
        BasicArray<Placed> tested{all[i]};
        if (!ReportContacts(tested, collision))
            return false;
        if (detectOverlaps)
            for (uint32_t j = i + 1; j < count; ++j)
                if (!ReportOverlaps(all[i], all[j], collision))
                    return false;
        // A stop ends the test without a collision found, which is how the physics scene answers it.
        if (progress && !progress->OnProgress(i, count))
            return true;
    }
    return true;
}

// A scene without elements gives false, the same answer as a collision.
bool TestPhysicsScene::TestSceneCollision(PhysicsScene* other, const Matrix3D& transform,
                                          PhysicsCollisionCallback* collision)
{
    const BasicArray<Placed> tested = PlacedElementsOf(*static_cast<TestPhysicsScene*>(other), transform);
    return !tested.empty() && ReportContacts(tested, collision);
}

// A scene without bodies can't serve as a probe. In that case any earlier probe is dropped as
// well.
bool TestPhysicsScene::CreateProbe(PhysicsScene* other)
{
    probe = static_cast<TestPhysicsScene*>(other);
    hasProbe = !probe->bodies.empty();
    if (!hasProbe)
        probe = nullptr;
    return hasProbe;
}

// True means that a probe exists and no contact stopped it at this transform. Without a probe the
// answer is false, though the call is still counted.
bool TestPhysicsScene::HitTest(const Matrix3D& transform, PhysicsCollisionCallback* collision)
{
    ++hitTests;
    return hasProbe && probe && ReportContacts(PlacedElementsOf(*probe, transform), collision);
}

bool TestPhysicsScene::DestroyProbe()
{
    hasProbe = false;
    probe = nullptr;
    return true;
}

namespace
{

// The first time in [0, 1] at which the box [low, high] moving by motion touches the fixed box; false when
// it never does. A box that starts inside counts at 0.
bool FirstContact(const Vector3& low, const Vector3& high, const Vector3& motion,
                  const TestPhysicsScene::TerrainBox& fixed, float& time)
{
    const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
    const float moves[3] = {motion.x, motion.y, motion.z};
    const float fixedLows[3] = {fixed.minimum.x, fixed.minimum.y, fixed.minimum.z};
    const float fixedHighs[3] = {fixed.maximum.x, fixed.maximum.y, fixed.maximum.z};
    // The boxes overlap only while they do so on all three axes, so the time span is narrowed axis
    // by axis and the answer is where it begins. A box from 0 to 1 moving by 10 towards one from 3
    // to 4 gets 2.002 / 10 = 0.2002 to 3.998 / 10 = 0.3998 on that axis.
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Touching faces do not collide: the boxes must overlap by more than the margin.
        const float margin = TestShapeOverlap::kPenetrationMargin;
        const float gapAbove = fixedLows[axis] + margin - highs[axis]; // the moving box must cover this
        const float gapBelow = fixedHighs[axis] - margin - lows[axis];
        // Without motion on this axis there is nothing to divide by: the boxes either overlap here
        // all the time or never.
        if (moves[axis] == 0.0f)
        {
            if (gapAbove >= 0.0f || gapBelow <= 0.0f)
                return false;
            continue;
        }
        float t0 = gapAbove / moves[axis], t1 = gapBelow / moves[axis];
        // Motion in the negative direction meets the far side first, which turns the two times
        // round.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    time = enter;
    return true;
}

} // namespace

// Sweeps from the translation of start to the target and gives the distance travelled up to the
// first contact. On a miss, distance is left untouched. The cast is recorded before anything can
// refuse it.
bool TestPhysicsScene::CastToTerrain(const Matrix3D& start, const Vector3& target, float& distance,
                                     bool useRay)
{
    casts.push_back(Cast{start, target, useRay});
    if (!terrainSystem)
        return false;
    const Vector3 from = start.GetTranslation();
    const float length = (target - from).Length();
    // A scripted answer replaces the geometry altogether and needs no probe. Each cast uses up
    // one; a negative value means a miss.
    if (!scriptedCasts.empty())
    {
        const float answer = scriptedCasts.front();
        scriptedCasts.pop_front();
        if (answer < 0.0f)
            return false;
        distance = answer;
        return true;
    }
    BoundingBox moving;
    if (useRay)
    {
        // A ray is swept as a box without size. From a height of 5, going down 10 onto a box whose
        // top is at 0, it hits at time 0.5002, a distance of 5.002, because of the margin.
        moving.Extend(from);
    }
    else
    {
        if (!hasProbe || !probe)
            return false;
        // All switched-on solids are merged into one box along the axes, so gaps between them
        // count as filled.
        for (const Placed& placed : PlacedElementsOf(*probe, start))
            for (const TestPhysicsPrimitiveElement::Solid& solid : placed.element->solids)
                if (const Vector3* half = TestedHalfExtents(solid))
                    moving.Extend((placed.world * solid.placement)
                                      .TransformBox(BoundingBox(-half->x, -half->y, -half->z, half->x,
                                                                half->y, half->z)));
        if (moving.IsEmpty())
            return false;
    }
    // For a target practically at the start the motion is set to exactly zero, so FirstContact
    // only checks whether the boxes already overlap, and a hit gives a distance close to 0.
    const Vector3 motion = length < 0.00001f ? Vector3(0, 0, 0) : target - from;
    bool hit = false;
    // Starting at 1 with a comparison that allows equality lets a contact right at the target
    // count as a hit.
    float first = 1.0f;
    for (const TerrainBox& box : terrain)
        if (float time = 0.0f;
            FirstContact(moving.minimum, moving.maximum, motion, box, time) && time <= first)
        {
            first = time;
            hit = true;
        }
    if (hit)
        distance = first * length;
    return hit;
}

// Ignores the target and leaves out the box tests by passing false, so only scripted contacts of
// this element can stop it.
bool TestPhysicsScene::CastPrimitiveElement(PhysicsPrimitiveElement* element, const Vector3&,
                                            PhysicsCollisionCallback* collision)
{
    auto* own = static_cast<TestPhysicsPrimitiveElement*>(element);
    Matrix3D world = own->transform;
    if (own->rigidElement)
        world = own->rigidElement->transform * own->transform;
    return ReportContacts(BasicArray<Placed>{Placed{own, world}}, collision, false);
}

} // namespace BRIK::Testing
