/*
 * Runs one kit world: penetration tests, casts, free dynamics, snapshots and moves that join
 * elements. Tests build temporary shapes or bodies, or use the probe, and leave the scene's own
 * elements where they are. Dynamics works on m_dynamicsList, whose elements StartDynamics frees,
 * StepDynamics reads back and StopDynamics fixes again. A move goes through StartMove, then
 * StepMoveOnce repeated by RunMove or StepMove, then FinishMove, which keeps the result or returns
 * to the snapshot.
 */
#include "bricklib/HavokPhysicsScene.h"

#include "bricklib/BRIKCollector.h"
#include "bricklib/CastCdPointCollector.h"
#include "bricklib/HavokPhysicsConstraintBallSpringHelper.h"
#include "bricklib/HavokPhysicsConstraintHingeSpringHelper.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsSnapshot.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/PhysicsConnection.h"
#include "bricklib/PhysicsProgressCallback.h"
#include "bricklib/TerrainCastSceneCollector.h"
#include "bricklib/TerrainZeroCastSceneCollector.h"
#include "bricklib/TimingStatistic.h"
#include "bricklib/Vector3.h"

#include "platform/physics/hkpCdBodyPairCollector.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpPlacedChildShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"
#include "platform/system/SystemClock.h"

#include <algorithm>
#include <cmath>

namespace BRIK
{

namespace
{

// The tolerances of the scene's casts: 2^-23.
constexpr float kCastTolerance = 1.0f / 8388608.0f;

hkVector4 ToKit(const Vector3& v)
{
    return hkVector4(v.x, v.y, v.z);
}

HavokPhysicsRigidElement* KitElement(BaseBrickPhysicsRigidElement* element)
{
    return dynamic_cast<HavokPhysicsRigidElement*>(element);
}

hkpRigidBody* BodyOf(BaseBrickPhysicsRigidElement* element)
{
    HavokPhysicsRigidElement* kit = KitElement(element);
    return kit != nullptr ? kit->GetBody() : nullptr;
}

// Every shape of a system's body and every shape below it takes the system's shape record.
void MarkShapes(const hkpShape* shape, HavokShapeUserData& record)
{
    if (shape == nullptr)
        return;
    // The shape is marked before its children, so containers carry the record as well as leaves,
    // and a hit reported at either level leads back to it.
    record.AttachTo(shape);
    // A MOPP tree leads to one collection, a list to many children and a placed shape to one
    // child. Other types end the descent as leaves.
    switch (shape->getType())
    {
    case hkpShapeType::MOPP:
        MarkShapes(static_cast<const hkpMoppBvTreeShape*>(shape)->getShapeCollection(), record);
        break;
    case hkpShapeType::LIST:
    case hkpShapeType::CONVEX_LIST:
    {
        const auto* collection = static_cast<const hkpShapeCollection*>(shape);
        for (int32_t key = 0; key < collection->getNumChildShapes(); ++key)
            MarkShapes(collection->getChildShape(key), record);
        break;
    }
    case hkpShapeType::TRANSFORM:
    case hkpShapeType::CONVEX_TRANSFORM:
    case hkpShapeType::CONVEX_TRANSLATE:
        MarkShapes(static_cast<const hkpPlacedChildShape*>(shape)->getChildShape(), record);
        break;
    default:
        break;
    }
}

// The place a primitive element stands at in the scene: its placement in its rigid element, then the rigid
// element's transform.
Matrix3D PlaceOf(HavokPhysicsPrimitiveElement& element)
{
    BaseBrickPhysicsRigidElement* rigid = element.GetRigidElement();
    return rigid != nullptr ? rigid->GetStoredTransform() * element.GetTransform() : element.GetTransform();
}

} // namespace

// No reference is added to the world here, yet the destructor releases one: the scene takes over
// the caller's reference.
HavokPhysicsScene::HavokPhysicsScene(BrickPhysics* factory, hkpWorld* world)
    : BaseBrickPhysicsScene(factory), m_world(world)
{
    m_collisionFilter = new MyCollisionFilter();
    m_terrainFilter = new TerrainCollisionFilter();
    m_world->setCollisionFilter(m_collisionFilter, true);
    m_fenderSphere = new hkpSphereShape(0.03f);
}

HavokPhysicsScene::~HavokPhysicsScene()
{
    EndActiveMove();
    // Elements still attached lose their bodies while the world is there to take them.
    const BasicArray<BaseBrickPhysicsRigidElement*> elements = m_rigidElements;
    // The loop walks a copy, so DetachFromScene may change m_rigidElements without upsetting it.
    for (BaseBrickPhysicsRigidElement* element : elements)
        element->DetachFromScene();
    m_rigidElements.clear();
    m_dirtyRigidElements.clear();
    ReplaceSystem(m_terrainSystem, nullptr, m_terrainRecords);
    ReplaceSystem(m_environmentSystem, nullptr, m_environmentRecords);
    ReleaseFenders();
    ReleaseProbe();
    m_fenderSphere->removeReference();
    // The filters are released after the world, which was given a pointer to m_collisionFilter and
    // may still use it while going down.
    m_world->removeReference();
    m_collisionFilter->removeReference();
    m_terrainFilter->removeReference();
}

const hkpShape* HavokPhysicsScene::GetFenderSphere() const
{
    return m_fenderSphere;
}

void HavokPhysicsScene::OnRigidElementAdded(BaseBrickPhysicsRigidElement* element)
{
    // An element that joins while dynamics is on takes part from then on. Its body is freed later,
    // in OnUpdateClosed, once it has been built. The search keeps an element from being listed
    // twice.
    if (m_dynamicsOn &&
        std::find(m_dynamicsList.begin(), m_dynamicsList.end(), element) == m_dynamicsList.end())
        m_dynamicsList.push_back(element);
}

void HavokPhysicsScene::OnRigidElementRemoving(BaseBrickPhysicsRigidElement* element)
{
    // StepDynamics and StopDynamics follow the pointers in this list, so a leaving element must
    // not stay in it.
    RemoveFromDynamics(element);
}

void HavokPhysicsScene::RemoveFromDynamics(BaseBrickPhysicsRigidElement* element)
{
    m_dynamicsList.erase(std::remove(m_dynamicsList.begin(), m_dynamicsList.end(), element),
                         m_dynamicsList.end());
}

void HavokPhysicsScene::OnUpdateClosed(const BasicArray<BaseBrickPhysicsRigidElement*>& rebuilt)
{
    for (BaseBrickPhysicsRigidElement* element : rebuilt)
    {
        hkpRigidBody* body = BodyOf(element);
        // CreateBody leaves a new body fixed, so a rebuilt element that takes part in dynamics has
        // to be freed again here. Elements outside the list keep their fixed bodies.
        if (body == nullptr ||
            std::find(m_dynamicsList.begin(), m_dynamicsList.end(), element) == m_dynamicsList.end())
            continue;
        body->setMotionType(hkpMotion::MOTION_BOX_INERTIA);
        body->activate();
        body->setQualityType(HK_COLLIDABLE_QUALITY_MOVING);
    }
}

bool HavokPhysicsScene::TestInsertPrimitiveElements(uint32_t count, PhysicsPrimitiveElement* const* elements,
                                                    const Matrix3D* const* transforms,
                                                    PhysicsCollisionCallback* collision,
                                                    PhysicsProgressCallback* progress)
{
    // An empty request succeeds before EndActiveMove, so it leaves an active move alone.
    if (count == 0)
        return true;
    EndActiveMove();
    TimingSample sample(TimingStatistic::Get(TimingStatistic::kPhysicsTestInsertPrimitiveElements));
    BasicArray<hkpRigidBody*> bodies;
    bodies.reserve(count);
    bool allShaped = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* element = dynamic_cast<HavokPhysicsPrimitiveElement*>(elements[i]);
        hkpShape* shape = element != nullptr ? element->BuildShape(Matrix3D::Identity()) : nullptr;
        if (shape == nullptr)
        {
            // One element without a shape, because it is of another kind or has no included solid,
            // fails the whole test. Nothing has entered the world by then, but the bodies made so
            // far are still released below.
            allShaped = false;
            break;
        }
        hkpRigidBodyCinfo info;
        info.m_collisionFilterInfo = kFilterOrdinary;
        info.m_shape = shape;
        info.m_collisionResponse = hkpRigidBodyCinfo::RESPONSE_REPORTING;
        const hkTransform place = ToKitTransform(*transforms[i]);
        info.m_position = place.translation;
        info.m_rotation = place.rotation.getQuaternion();
        info.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
        info.m_mass = 1.0f;
        info.m_inertiaDiagonal.set(1.0f, 1.0f, 1.0f);
        info.m_allowedPenetrationDepth = 0.001f;
        auto* body = new hkpRigidBody(info);
        m_testBodyData.AttachTo(body);
        shape->removeReference();
        bodies.push_back(body);
    }
    bool hit = false;
    if (allShaped)
    {
        const auto added = static_cast<int32_t>(bodies.size());
        // The whole batch enters the world before the first query, so an element can meet the
        // others being inserted as well as what the scene already holds.
        m_world->addEntityBatch(bodies.data(), added);
        BRIKCollector collector(collision);
        for (uint32_t i = 0; i < count && !collector.HasHit(); ++i)
        {
            m_world->getPenetrations(*bodies[i]->getCollidable(), bodies[i]->getTransform(), collector);
            // Progress is reported after element i has been tested, so for three elements the
            // calls carry 0, 1 and 2. The loop also ends at the first hit, without a report for
            // the elements after it.
            if (progress != nullptr && !progress->OnProgress(i, count))
                break;
        }
        hit = collector.HasHit();
        // The bodies leave the world before their references are dropped, so the scene is as it
        // was whatever the outcome.
        m_world->removeEntityBatch(bodies.data(), added);
    }
    for (hkpRigidBody* body : bodies)
        body->removeReference();
    return allShaped && !hit;
}

hkpShape* HavokPhysicsScene::BuildSceneShape() const
{
    BasicArray<const hkpShape*> children;
    for (BaseBrickPhysicsRigidElement* rigid : m_rigidElements)
    {
        for (BaseBrickPhysicsPrimitiveElement* element : rigid->GetPrimitiveElements())
        {
            auto* primitive = static_cast<HavokPhysicsPrimitiveElement*>(element);
            // The frame puts the primitive element's placement first and the rigid element's
            // stored transform second, which gives shapes in scene coordinates. It uses stored
            // transforms, not the places of simulated bodies.
            primitive->AppendShapes(rigid->GetStoredTransform() * primitive->GetTransform(), children);
        }
    }
    if (children.empty())
        return nullptr;
    auto* list = new hkpListShape(children.data(), static_cast<int32_t>(children.size()));
    for (const hkpShape* child : children)
        child->removeReference();
    return list;
}

bool HavokPhysicsScene::TestSceneCollision(PhysicsScene* other, const Matrix3D& transform,
                                           PhysicsCollisionCallback* collision)
{
    EndActiveMove();
    auto* scene = dynamic_cast<HavokPhysicsScene*>(other);
    hkpShape* shape = scene != nullptr ? scene->BuildSceneShape() : nullptr;
    // False stands both for a collision and for having nothing to test: another kind of scene, or
    // one without an included solid.
    if (shape == nullptr)
        return false;
    // The collidable is used for the query alone and never joins the world, so releasing the shape
    // afterwards is the whole cleanup.
    const hkpCollidable collidable(shape, kFilterOrdinary);
    BRIKCollector collector(collision);
    m_world->getPenetrations(collidable, ToKitPlacement(transform), collector);
    shape->removeReference();
    return !collector.HasHit();
}

void HavokPhysicsScene::ReleaseProbe()
{
    if (m_probe == nullptr)
        return;
    // The phantom is taken out of the world it is in before the scene's reference goes, and the
    // pointer is cleared so that a second call does nothing.
    if (m_probe->getWorld() != nullptr)
        m_probe->getWorld()->removePhantom(m_probe);
    m_probe->removeReference();
    m_probe = nullptr;
}

bool HavokPhysicsScene::CreateProbe(PhysicsScene* other)
{
    EndActiveMove();
    auto* scene = dynamic_cast<HavokPhysicsScene*>(other);
    hkpShape* shape = scene != nullptr ? scene->BuildSceneShape() : nullptr;
    if (shape == nullptr)
        return false;
    // A probe made over another would otherwise stay in the world with nobody to take it out.
    ReleaseProbe();
    // The shape is fixed at this moment: later changes to the other scene's placements or included
    // solids do not reach the probe until CreateProbe runs again. It starts at the identity, and
    // HitTest and CastToTerrain move it.
    m_probe = new hkpSimpleShapePhantom(shape, hkTransform::getIdentity(), kFilterOrdinary);
    shape->removeReference();
    m_world->addPhantom(m_probe);
    return true;
}

bool HavokPhysicsScene::HitTest(const Matrix3D& transform, PhysicsCollisionCallback* collision)
{
    if (m_probe == nullptr)
        return false;
    TimingSample sample(TimingStatistic::Get(TimingStatistic::kPhysicsHitTest));
    m_probe->setTransform(ToKitPlacement(transform));
    // The penetration query works from the phantom's overlaps, so these are brought up to date for
    // the new place first.
    m_world->updatePhantomOverlaps(m_probe);
    BRIKCollector collector(collision);
    m_probe->getPenetrations(collector);
    // True means the probe fits at this place. False means a hit, or, from the check above, that
    // there is no probe.
    return !collector.HasHit();
}

bool HavokPhysicsScene::DestroyProbe()
{
    ReleaseProbe();
    return true;
}

bool HavokPhysicsScene::CastToTerrain(const Matrix3D& transform, const Vector3& target, float& distance,
                                      bool useRay)
{
    // Without the probe there is nothing to cast but the ray.
    if (!useRay && m_probe == nullptr)
        return false;
    const Vector3 from = transform.GetTranslation();
    // The terrain filter serves this one cast. Passing false skips refiltering the whole world,
    // both here and when the ordinary filter comes back below. No path may return between the two
    // calls, or later queries would run with the wrong filter.
    m_world->setCollisionFilter(m_terrainFilter, false);
    bool hit = false;
    float fraction = 0.0f;
    if (useRay)
    {
        hkpWorldRayCastInput ray;
        ray.m_from = ToKit(from);
        ray.m_to = ToKit(target);
        ray.m_filterInfo = kFilterOrdinary;
        hkpWorldRayCastOutput output;
        m_world->castRay(ray, output);
        hit = output.hasHit();
        fraction = output.m_hitFraction;
    }
    else
    {
        m_probe->setTransform(ToKitPlacement(transform));
        // The probe's overlaps were chosen under the ordinary filter, and the swap above did not
        // refresh them, so they are filtered again by hand. The same call after the swap back
        // undoes this.
        m_world->updateCollisionFilterOnPhantom(m_probe);
        // A cast without length has no direction to sweep along. If start and target differ by at
        // most 0.00001 on each axis, the probe is tested for penetration where it stands, and a
        // hit gives a distance of 0.
        const bool still = std::fabs(target.x - from.x) <= 0.00001f &&
                           std::fabs(target.y - from.y) <= 0.00001f &&
                           std::fabs(target.z - from.z) <= 0.00001f;
        if (still)
        {
            m_world->updatePhantomOverlaps(m_probe);
            TerrainZeroCastSceneCollector collector;
            m_probe->getPenetrations(collector);
            hit = collector.HasHit();
            fraction = 0.0f;
        }
        else
        {
            hkpLinearCastInput input;
            input.m_to = ToKit(target);
            input.m_maxExtraPenetration = kCastTolerance;
            input.m_startPointTolerance = kCastTolerance;
            TerrainCastSceneCollector collector;
            m_world->linearCast(*m_probe->getCollidable(), m_probe->getTransform(), input, collector,
                                nullptr);
            hit = collector.HasHit();
            fraction = collector.GetClosestFraction();
        }
    }
    m_world->setCollisionFilter(m_collisionFilter, false);
    // The fraction is the share of the path covered before the hit: a path of length 10 with a
    // fraction of 0.25 gives 2.5. On a miss distance is left unchanged, so callers must look at
    // the result first.
    if (hit)
        distance = (target - from).Length() * fraction;
    if (!useRay)
        m_world->updateCollisionFilterOnPhantom(m_probe);
    return hit;
}

bool HavokPhysicsScene::CastPrimitiveElement(PhysicsPrimitiveElement* element, const Vector3& target,
                                             PhysicsCollisionCallback* collision)
{
    EndActiveMove();
    auto* primitive = dynamic_cast<HavokPhysicsPrimitiveElement*>(element);
    hkpShape* shape = primitive != nullptr ? primitive->BuildShape(Matrix3D::Identity()) : nullptr;
    if (shape == nullptr)
        return false;
    const hkpCollidable collidable(shape, kFilterOrdinary);
    hkpLinearCastInput input;
    input.m_to = ToKit(target);
    input.m_maxExtraPenetration = kCastTolerance;
    input.m_startPointTolerance = kCastTolerance;
    CastCdPointCollector collector(collision, primitive);
    // The shape was built with the identity frame because the element's place is supplied here as
    // the start of the cast; putting it in both would apply it twice. The target is a position,
    // not an offset.
    m_world->linearCast(collidable, ToKitPlacement(PlaceOf(*primitive)), input, collector, nullptr);
    shape->removeReference();
    return !collector.HasHit();
}

PhysicsSnapshot* HavokPhysicsScene::CreateSnapshot(PhysicsRigidElement* const* elements, uint32_t count)
{
    auto* snapshot = new HavokPhysicsSnapshot(this);
    snapshot->Reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Entries that are null or of another kind are skipped, so the snapshot can hold fewer
        // elements than count.
        if (auto* rigid = dynamic_cast<BaseBrickPhysicsRigidElement*>(elements[i]))
            snapshot->Add(rigid);
    }
    return snapshot;
}

void HavokPhysicsScene::ApplySnapshot(PhysicsSnapshot* snapshot)
{
    auto* kit = dynamic_cast<HavokPhysicsSnapshot*>(snapshot);
    if (kit == nullptr)
        return;
    for (const HavokPhysicsSnapshot::Entry& entry : kit->GetEntries())
    {
        hkpRigidBody* body = BodyOf(entry.rigidElement);
        // Velocities are cleared so that a body put back does not carry on with the speed it had.
        // Fixed bodies are passed over, as they have no motion to stop.
        if (body != nullptr && !body->isFixed())
        {
            body->activate();
            body->setLinearVelocity(hkVector4());
            body->activate();
            body->setAngularVelocity(hkVector4());
        }
        // Runs for elements without a body too: SetBodyTransform also writes the stored transform,
        // so both places agree afterwards.
        entry.rigidElement->SetBodyTransform(entry.transform);
    }
}

bool HavokPhysicsScene::StartDynamics(PhysicsRigidElement* const* elements, uint32_t count)
{
    EndActiveMove();
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* rigid = dynamic_cast<BaseBrickPhysicsRigidElement*>(elements[i]);
        if (rigid == nullptr)
            continue;
        // An element that has no body yet still joins the list below, and OnUpdateClosed frees its
        // body once it is built.
        if (hkpRigidBody* body = BodyOf(rigid))
        {
            body->setMotionType(hkpMotion::MOTION_BOX_INERTIA);
            body->activate();
            body->setQualityType(HK_COLLIDABLE_QUALITY_MOVING);
        }
        if (std::find(m_dynamicsList.begin(), m_dynamicsList.end(), rigid) == m_dynamicsList.end())
            m_dynamicsList.push_back(rigid);
    }
    m_world->setGravity(m_gravity);
    m_dynamicsOn = true;
    return true;
}

bool HavokPhysicsScene::StepDynamics(float seconds)
{
    if (m_dynamicsList.empty())
        return true;
    // One step grows at most by a factor 2.5 over the one before.
    const float step = seconds < 2.5f * m_lastDynamicsStep ? seconds : m_lastDynamicsStep;
    // With a last step of 0.01, a request of 0.02 is below 0.025 and is taken, while 0.04 is
    // replaced by 0.01 rather than cut to 0.025. The step used, not the one asked for, becomes the
    // measure for the next call.
    m_lastDynamicsStep = step;
    m_world->stepDeltaTime(step);
    for (BaseBrickPhysicsRigidElement* element : m_dynamicsList)
    {
        Matrix3D moved;
        // Copies the body's new place into the element's stored transform, which scene shapes,
        // casts and later bodies start from.
        element->GetSimulatedTransform(moved);
        element->SetBodyTransform(moved);
    }
    return true;
}

bool HavokPhysicsScene::StopDynamics()
{
    m_dynamicsOn = false;
    m_world->setGravity(hkVector4());
    for (BaseBrickPhysicsRigidElement* element : m_dynamicsList)
    {
        if (hkpRigidBody* body = BodyOf(element))
        {
            body->setMotionType(hkpMotion::MOTION_FIXED);
            body->activate();
            // Debris quality is also what CreateBody chooses while dynamics is off, so old and new
            // bodies match.
            body->setQualityType(HK_COLLIDABLE_QUALITY_DEBRIS);
        }
    }
    m_dynamicsList.clear();
    return true;
}

void HavokPhysicsScene::SetGravity(const Vector3& gravity)
{
    // The input is scaled down by 100, so (0, -981, 0) is stored as (0, -9.81, 0). While dynamics
    // is off the value is just kept, and StartDynamics hands it to the world.
    m_gravity.set(gravity.x / 100.0f, gravity.y / 100.0f, gravity.z / 100.0f, 0.0f);
    if (m_dynamicsOn)
        m_world->setGravity(m_gravity);
}

void HavokPhysicsScene::ReplaceSystem(hkpPhysicsSystem*& current, hkpPhysicsSystem* system,
                                      SystemRecords& records)
{
    // Setting the system already in place does nothing; otherwise it would be removed and possibly
    // destroyed before being added again.
    if (system == current)
        return;
    if (current != nullptr)
    {
        m_world->removePhysicsSystem(current);
        current->removeReference();
        current = nullptr;
    }
    if (system == nullptr)
        return;
    for (hkpRigidBody* body : system->getRigidBodies())
    {
        // Filter value and records are set before the system enters the world, so contacts found
        // from the first moment already carry them and no filter update is needed afterwards.
        body->setCollisionFilterInfo(kFilterOrdinary);
        records.bodyData.AttachTo(body);
        MarkShapes(body->getShape(), records.shapeData);
    }
    // The scene holds its own reference until the system is replaced or the scene is destroyed, so
    // the caller may drop theirs.
    system->addReference();
    m_world->addPhysicsSystem(system);
    current = system;
}

void HavokPhysicsScene::SetEnvironmentSystem(void* system)
{
    ReplaceSystem(m_environmentSystem, static_cast<hkpPhysicsSystem*>(system), m_environmentRecords);
}

void HavokPhysicsScene::SetTerrainSystem(void* system)
{
    ReplaceSystem(m_terrainSystem, static_cast<hkpPhysicsSystem*>(system), m_terrainRecords);
}

void HavokPhysicsScene::MakeDynamic(BaseBrickPhysicsRigidElement* element)
{
    if (hkpRigidBody* body = BodyOf(element))
    {
        // Unlike StartDynamics this changes neither the quality type nor m_dynamicsList, so
        // StepDynamics does not read the element back on its account.
        body->setMotionType(hkpMotion::MOTION_BOX_INERTIA);
        body->activate();
    }
}

void HavokPhysicsScene::MakeFixed(BaseBrickPhysicsRigidElement* element)
{
    hkpRigidBody* body = BodyOf(element);
    if (body == nullptr)
        return;
    body->activate();
    // The speed is cleared while the body still has its old motion type, so nothing is left over
    // for a later MakeDynamic to continue with.
    body->setLinearVelocity(hkVector4());
    body->setAngularVelocity(hkVector4());
    body->setMotionType(hkpMotion::MOTION_FIXED);
    body->activate();
}

void HavokPhysicsScene::EnableCollisions(BaseBrickPhysicsRigidElement* element)
{
    if (hkpRigidBody* body = BodyOf(element))
    {
        body->setCollisionFilterInfo(kFilterOrdinary);
        // The world keeps pairs it has already filtered, so a new filter value needs this update
        // to affect them. The full check is needed because pairs refused earlier may now have to
        // be created.
        m_world->updateCollisionFilterOnEntity(body, HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK);
    }
}

void HavokPhysicsScene::DisableCollisions(BaseBrickPhysicsRigidElement* element)
{
    if (hkpRigidBody* body = BodyOf(element))
    {
        body->setCollisionFilterInfo(kFilterNothing);
        // Turning collisions off can only drop existing pairs, so the narrower update is enough
        // here.
        m_world->updateCollisionFilterOnEntity(
            body, HK_UPDATE_FILTER_ON_ENTITY_DISABLE_ENTITY_ENTITY_COLLISIONS_ONLY);
    }
}

} // namespace BRIK

namespace BRIK
{

namespace
{
constexpr float kRotationSpeed = 0.25f;
constexpr float kMoveTogetherSpeed = 0.05f;
// Distance by which CreateRotationHinge shifts both pivots along their perpendiculars.
constexpr float kHingeReach = 20.0f;
// In milliseconds, as RunMove counts them: a move that is not interactive gets 10 seconds.
constexpr int32_t kMoveTogetherBudget = 10000;
} // namespace

HavokMoveTogetherHinge*
HavokPhysicsScene::CreateRotationHinge(BaseBrickPhysicsRigidElement* a, const Vector3& axisA,
                                       const Vector3& perpendicularA, const Vector3& pivotA,
                                       BaseBrickPhysicsRigidElement* b, const Vector3& axisB,
                                       const Vector3& perpendicularB, const Vector3& pivotB)
{
    BeginUpdate();
    // Each pivot is moved 20 units along its perpendicular, so (0, 0, 0) with perpendicular (0, 1,
    // 0) becomes (0, 20, 0). Two sides that share a pivot then coincide at the shifted points only
    // if their perpendiculars agree as well, which ties the turn about the axis to the pivots.
    auto* hinge = new HavokMoveTogetherHinge(kRotationSpeed, a, axisA, perpendicularA,
                                             pivotA + perpendicularA * kHingeReach, b, axisB, perpendicularB,
                                             pivotB + perpendicularB * kHingeReach, nullptr, nullptr, 0,
                                             m_fenderSphere, &m_springs);
    EndUpdate();
    return hinge;
}

bool HavokPhysicsScene::StartMoveTogether(PhysicsRigidElement* a, const Vector3& axisA, const Vector3*,
                                          const Vector3& pivotA, PhysicsRigidElement* b, const Vector3& axisB,
                                          const Vector3*, const Vector3& pivotB,
                                          PhysicsCollisionCallback* collision,
                                          const PhysicsGeometryIdentifier* solids, uint32_t solidCount,
                                          bool interactive)
{
    auto* sideA = dynamic_cast<BaseBrickPhysicsRigidElement*>(a);
    auto* sideB = dynamic_cast<BaseBrickPhysicsRigidElement*>(b);
    // Checked before EndActiveMove, so a refused call leaves an active move as it was. The two
    // sides must be different elements.
    if (sideA == nullptr || sideB == nullptr || sideA == sideB)
        return false;
    EndActiveMove();
    BeginModify();
    // The perpendiculars passed by the caller are ignored; each side gets one derived from its own
    // axis. The solid count is capped at INT32_MAX because the hinge takes a signed number, and a
    // larger value would turn negative.
    auto* hinge = new HavokMoveTogetherHinge(
        kMoveTogetherSpeed, sideA, axisA, axisA.Perpendicular().Normalized(), pivotA, sideB, axisB,
        axisB.Perpendicular().Normalized(), pivotB, collision, solids,
        static_cast<int32_t>(std::min<uint32_t>(solidCount, INT32_MAX)), m_fenderSphere, &m_springs);
    // This reference keeps the hinge valid until the Release at the end, even though FinishMove
    // detaches it on the way.
    hinge->AddRef();
    EndModify();
    BasicArray<BaseBrickPhysicsConnectionHelper*> helpers;
    BasicArray<ActiveRigidElement> records;
    CollectMovingStructure(hinge, sideA, helpers, records);
    // Side B is taken out of the records, so it is not among the active elements whose transforms
    // are taken over and whose bodies must come to rest.
    RemoveRecordOf(records, sideB);
    // The new hinge is followed separately as m_moveHinge. Left among the helpers, it would also
    // be considered for a spring in CreateSprings.
    helpers.erase(std::remove(helpers.begin(), helpers.end(), hinge), helpers.end());
    m_moveMode = kMoveTogether;
    SetActiveElements(records, &helpers, nullptr);
    bool result = true;
    if (interactive)
    {
        // An interactive move goes on after this call returns, driven by StepMove, so a second
        // reference is stored in m_keptHinges until FinishMove releases it. True here means
        // started, not joined.
        StartMove(hinge, hinge, nullptr);
        hinge->AddRef();
        m_keptHinges.push_back(hinge);
    }
    else
    {
        result = RunMove(kMoveTogetherBudget, hinge, hinge, nullptr);
        EndActiveMove();
    }
    hinge->Release();
    return result;
}

void HavokPhysicsScene::CreateSprings()
{
    for (BaseBrickPhysicsConnectionHelper* helper : m_activeConnectionHelpers)
    {
        if (helper->HasSprings())
            continue;
        // The connection stored in m_currentConnection gets its spring without a motor; the other
        // helpers get one with a motor.
        const bool withMotor = helper != m_currentConnection;
        if (helper->GetKind() == PhysicsConnection::kHinge)
            m_springs.push_back(
                std::make_unique<HavokPhysicsConstraintHingeSpringHelper>(*helper, withMotor));
        else if (helper->GetKind() == PhysicsConnection::kBall)
        {
            m_springs.push_back(std::make_unique<HavokPhysicsConstraintBallSpringHelper>(*helper, withMotor));
            // For a ball the spring takes the place of the constraint, while a hinge keeps its own
            // here. DestroySprings builds the missing constraints again.
            helper->RemoveConstraint();
        }
    }
    m_world->addWorldPostSimulationListener(this);
}

void HavokPhysicsScene::DestroySprings()
{
    m_world->removeWorldPostSimulationListener(this);
    ReleaseFenders();
    HavokMoveTogetherHinge::Springs springs;
    // The list is emptied by the swap before the springs are detached, so code reached from Detach
    // sees no springs in the scene rather than a half dismantled list.
    springs.swap(m_springs);
    for (const std::unique_ptr<HavokPhysicsConstraintSpringHelper>& spring : springs)
        spring->Detach();
    springs.clear();
    for (BaseBrickPhysicsConnectionHelper* helper : m_activeConnectionHelpers)
    {
        // Runs after the springs are gone, so a rebuilt constraint does not work against the
        // spring that stood in for it.
        if (!helper->HasConstraint())
            helper->BuildConstraint();
    }
}

void HavokPhysicsScene::ReleaseFenders()
{
    for (Fender* fender : m_activeFenders)
        fender->Release();
    for (Fender* fender : m_newFenders)
        fender->Release();
    m_activeFenders.clear();
    m_newFenders.clear();
}

void HavokPhysicsScene::StartMove(BaseBrickPhysicsConnectionHelper* hinge,
                                  BaseBrickPhysicsSimulationCallback* callback,
                                  PhysicsCollisionCallback* collision)
{
    m_moveHinge = hinge;
    m_moveCallback = callback;
    m_movePairCallback = collision;
    m_moveRunning = true;
    m_stepCount = 0;
    // The start is captured before OnMoveStart, so whatever the callback changes is not part of
    // the state that a rejected move returns to.
    if (auto* snapshot = dynamic_cast<HavokPhysicsSnapshot*>(m_moveSnapshot))
        snapshot->Capture();
    if (m_moveCallback != nullptr)
        m_moveCallback->OnMoveStart();
}

// Advances the world by one fixed step and judges the move: 0 means it goes on, 1 that it came to
// rest with everything joined, 2 that it failed or came to rest too early.
int32_t HavokPhysicsScene::StepMoveOnce()
{
    m_world->stepDeltaTime(kMoveStep);
    bool pending = false;
    const auto check = [&pending](BaseBrickPhysicsConnectionHelper& helper)
    {
        const int32_t joined = helper.CheckJoined();
        // Checks stop at the first helper that is not joined, so pending ends up describing that
        // helper, or is false when all of them are joined.
        pending = joined == BaseBrickPhysicsConnectionHelper::kClose;
        return joined;
    };
    int32_t joined = BaseBrickPhysicsConnectionHelper::kJoined;
    for (const std::unique_ptr<HavokPhysicsConstraintSpringHelper>& spring : m_springs)
    {
        if (joined == BaseBrickPhysicsConnectionHelper::kJoined)
            joined = check(*spring);
    }
    for (const BasicArray<BaseBrickPhysicsConnectionHelper*>* list :
         {&m_activeConnectionHelpers, &m_extraConnectionHelpers})
    {
        for (BaseBrickPhysicsConnectionHelper* helper : *list)
        {
            if (joined == BaseBrickPhysicsConnectionHelper::kJoined)
                joined = check(*helper);
        }
    }
    // A failed connection ends the move at once, without waiting for the bodies to come to rest.
    if (joined == BaseBrickPhysicsConnectionHelper::kFailed)
        return 2;
    // Settled means that no active element has an awake body; elements without a body do not hold
    // the move up.
    const bool settled = std::none_of(m_activeRigidElements.begin(), m_activeRigidElements.end(),
                                      [](const ActiveRigidElement& record)
                                      {
                                          hkpRigidBody* body = BodyOf(record.rigidElement);
                                          return body != nullptr && body->isActive();
                                      });
    // The move's own hinge is asked separately, and whatever it answers other than joined leaves
    // the move pending.
    if (m_moveHinge != nullptr && m_moveHinge->CheckJoined() != BaseBrickPhysicsConnectionHelper::kJoined)
        pending = true;
    // Once the bodies are asleep nothing will come closer, so a connection still pending now
    // counts as failure.
    if (settled)
        return pending ? 2 : 1;
    if (m_moveCallback != nullptr)
        m_moveCallback->OnMoveStep();
    // Steps that end the move return earlier and are not counted. RunMove uses the count as its
    // limit.
    ++m_stepCount;
    return 0;
}

bool HavokPhysicsScene::RunMove(int32_t budgetMilliseconds, BaseBrickPhysicsConnectionHelper* hinge,
                                BaseBrickPhysicsSimulationCallback* callback,
                                PhysicsCollisionCallback* collision)
{
    StartMove(hinge, callback, collision);
    const SystemClock& clock = m_clock != nullptr ? *m_clock : SystemClock::Default();
    const uint64_t start = clock.ReadMilliseconds();
    // A negative budget counts as 0. Starting at 5000 with a budget of 10000, the loop may go on
    // until the clock reads past 15000.
    const uint64_t end = start + static_cast<uint64_t>(std::max(budgetMilliseconds, 0));
    bool success = false;
    while (m_stepCount < kMaxMoveSteps)
    {
        const int32_t result = StepMoveOnce();
        if (result != 0)
        {
            success = result == 1;
            break;
        }
        // The clock is read after the step, so even a budget of 0 gets one step. Running out of
        // time or steps leaves success false, and FinishMove then restores the start.
        if (clock.ReadMilliseconds() > end)
            break;
    }
    return FinishMove(success);
}

// Answers 0 while the move goes on, 1 when it was accepted, 2 when it was rejected and 3 when no
// move is running.
int32_t HavokPhysicsScene::StepMove()
{
    if (!m_moveRunning)
        return 3;
    const int32_t result = StepMoveOnce();
    if (result == 0)
    {
        // Stored transforms follow the bodies after each unfinished step, carried elements
        // included, so a caller can show the move in progress.
        TakeSimulatedTransforms(true);
        return 0;
    }
    // Coming to rest joined is not yet acceptance: FinishMove still checks for collisions and can
    // turn a 1 into a rejection.
    const bool accepted = FinishMove(result == 1);
    EndActiveMove();
    return accepted ? 1 : 2;
}

void HavokPhysicsScene::StopMove()
{
    if (!m_moveRunning)
        return;
    FinishMove(false);
    EndActiveMove();
}

void HavokPhysicsScene::StopRunningMove()
{
    // A structural change while a move runs ends it as rejected: the model goes back to where it started.
    if (m_moveRunning)
        FinishMove(false);
}

void HavokPhysicsScene::TakeSimulatedTransforms(bool carried)
{
    for (const ActiveRigidElement& record : m_activeRigidElements)
    {
        record.rigidElement->TakeSimulatedTransform();
        // Without carried, only the active elements are read back; FinishMove then places the
        // others through CarryElements.
        if (!carried)
            continue;
        for (const TransformedElement& element : record.carriedElements)
            element.rigidElement->TakeSimulatedTransform();
    }
}

bool HavokPhysicsScene::FinishMove(bool success)
{
    if (m_moveHinge != nullptr)
    {
        BeginUpdate();
        // Detached before the result is judged, on success and failure alike, and within an update
        // bracket as in CreateRotationHinge.
        m_moveHinge->Detach();
        EndUpdate();
    }
    ReleaseFenders();
    if (success)
    {
        TakeSimulatedTransforms(m_moveMode == kMoveTogether);
        // Moving together is judged by the contacts the world already holds, while the other mode
        // makes fresh penetration queries in ActiveElementsCollide.
        if (m_moveMode == kMoveTogether)
            success = !MoveTogetherContactsCount(m_movePairCallback);
        else
        {
            for (const ActiveRigidElement& record : m_activeRigidElements)
            {
                // Collisions are switched on and carried elements put in place for all records
                // before the first query, so each test sees the complete final arrangement. They
                // are switched off again right after it.
                EnableCollisions(record.rigidElement);
                CarryElements(record);
            }
            success = !ActiveElementsCollide();
            for (const ActiveRigidElement& record : m_activeRigidElements)
                DisableCollisions(record.rigidElement);
        }
    }
    // The callback hears the final verdict, after the collision check, but before a rejected move
    // is put back.
    if (m_moveCallback != nullptr)
        m_moveCallback->OnMoveEnd(success);
    if (!success)
    {
        // The snapshot returns the recorded elements to where StartMove captured them and stops
        // them, and the springs get their strength reset for another try.
        if (m_moveSnapshot != nullptr)
            ApplySnapshot(m_moveSnapshot);
        for (const std::unique_ptr<HavokPhysicsConstraintSpringHelper>& spring : m_springs)
            spring->ResetStrength();
    }
    m_moveHinge = nullptr;
    m_moveCallback = nullptr;
    m_movePairCallback = nullptr;
    BasicArray<HavokMoveTogetherHinge*> kept;
    // The hinges are swapped out and m_moveRunning cleared before the releases, since a Release
    // may destroy a hinge. If that leads back to StopRunningMove, it finds no running move and
    // does not finish this one twice.
    kept.swap(m_keptHinges);
    m_moveRunning = false;
    for (HavokMoveTogetherHinge* hinge : kept)
        hinge->Release();
    return success;
}

bool HavokPhysicsScene::MoveTogetherContactsCount(PhysicsCollisionCallback* collision) const
{
    std::vector<hkpRootCdBodyPair> pairs;
    m_world->getLeafPairsInContact(pairs);
    for (const hkpRootCdBodyPair& pair : pairs)
    {
        // The first rejected pair settles the answer, and the callback is not asked about the
        // rest.
        if (BRIKCollector::RejectsMoveTogether(collision, pair))
            return true;
    }
    return false;
}

bool HavokPhysicsScene::BodyPenetrates(BaseBrickPhysicsRigidElement* element) const
{
    hkpRigidBody* body = BodyOf(element);
    // A body that is missing or outside the world counts as free of collisions.
    if (body == nullptr || body->getWorld() == nullptr)
        return false;
    BRIKCollector collector(nullptr);
    m_world->getPenetrations(*body->getCollidable(), body->getTransform(), collector);
    return collector.HasHit();
}

bool HavokPhysicsScene::ActiveElementsCollide()
{
    for (const ActiveRigidElement& record : m_activeRigidElements)
    {
        if (BodyPenetrates(record.rigidElement))
            return true;
        // Carried elements are tested as well, because they moved along with the active one and
        // may have ended up inside something.
        for (const TransformedElement& carried : record.carriedElements)
        {
            if (BodyPenetrates(carried.rigidElement))
                return true;
        }
    }
    return false;
}

} // namespace BRIK
