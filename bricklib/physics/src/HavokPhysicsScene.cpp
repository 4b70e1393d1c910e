#include "bricklib/HavokPhysicsScene.h"

#include "bricklib/BRIKCollector.h"
#include "bricklib/CastCdPointCollector.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsSnapshot.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/PhysicsProgressCallback.h"
#include "bricklib/TerrainCastSceneCollector.h"
#include "bricklib/TerrainZeroCastSceneCollector.h"
#include "bricklib/TimingStatistic.h"
#include "bricklib/Vector3.h"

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
    record.AttachTo(shape);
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
    // Elements still attached lose their bodies while the world is there to take them.
    const BasicArray<BaseBrickPhysicsRigidElement*> elements = m_rigidElements;
    for (BaseBrickPhysicsRigidElement* element : elements)
        element->DetachFromScene();
    m_rigidElements.clear();
    m_dirtyRigidElements.clear();
    ReplaceSystem(m_terrainSystem, nullptr, m_terrainRecords);
    ReplaceSystem(m_environmentSystem, nullptr, m_environmentRecords);
    for (Fender* fender : m_activeFenders)
        fender->Release();
    for (Fender* fender : m_newFenders)
        fender->Release();
    m_activeFenders.clear();
    m_newFenders.clear();
    ReleaseProbe();
    m_fenderSphere->removeReference();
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
    if (m_dynamicsOn &&
        std::find(m_dynamicsList.begin(), m_dynamicsList.end(), element) == m_dynamicsList.end())
        m_dynamicsList.push_back(element);
}

void HavokPhysicsScene::OnRigidElementRemoving(BaseBrickPhysicsRigidElement* element)
{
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
        m_world->addEntityBatch(bodies.data(), added);
        BRIKCollector collector(collision);
        for (uint32_t i = 0; i < count && !collector.HasHit(); ++i)
        {
            m_world->getPenetrations(*bodies[i]->getCollidable(), bodies[i]->getTransform(), collector);
            if (progress != nullptr && !progress->OnProgress(i, count))
                break;
        }
        hit = collector.HasHit();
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
    if (shape == nullptr)
        return false;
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
    m_world->updatePhantomOverlaps(m_probe);
    BRIKCollector collector(collision);
    m_probe->getPenetrations(collector);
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
        m_world->updateCollisionFilterOnPhantom(m_probe);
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
        if (body != nullptr && !body->isFixed())
        {
            body->activate();
            body->setLinearVelocity(hkVector4());
            body->activate();
            body->setAngularVelocity(hkVector4());
        }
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
    m_lastDynamicsStep = step;
    m_world->stepDeltaTime(step);
    for (BaseBrickPhysicsRigidElement* element : m_dynamicsList)
    {
        Matrix3D moved;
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
            body->setQualityType(HK_COLLIDABLE_QUALITY_DEBRIS);
        }
    }
    m_dynamicsList.clear();
    return true;
}

void HavokPhysicsScene::SetGravity(const Vector3& gravity)
{
    m_gravity.set(gravity.x / 100.0f, gravity.y / 100.0f, gravity.z / 100.0f, 0.0f);
    if (m_dynamicsOn)
        m_world->setGravity(m_gravity);
}

void HavokPhysicsScene::ReplaceSystem(hkpPhysicsSystem*& current, hkpPhysicsSystem* system,
                                      SystemRecords& records)
{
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
        body->setCollisionFilterInfo(kFilterOrdinary);
        records.bodyData.AttachTo(body);
        MarkShapes(body->getShape(), records.shapeData);
    }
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
        m_world->updateCollisionFilterOnEntity(body, HK_UPDATE_FILTER_ON_ENTITY_FULL_CHECK);
    }
}

void HavokPhysicsScene::DisableCollisions(BaseBrickPhysicsRigidElement* element)
{
    if (hkpRigidBody* body = BodyOf(element))
    {
        body->setCollisionFilterInfo(kFilterNothing);
        m_world->updateCollisionFilterOnEntity(
            body, HK_UPDATE_FILTER_ON_ENTITY_DISABLE_ENTITY_ENTITY_COLLISIONS_ONLY);
    }
}

} // namespace BRIK
