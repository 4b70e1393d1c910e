/*
 * Keeps one kit rigid body in step with the solids of an element's primitive elements. Rebuild
 * gathers their shapes into a list under a MOPP tree, then swaps it into the existing body,
 * creates a body for it, or removes the body when nothing is left. While there is no body, the
 * stored transform answers for the element's place and impulses do nothing.
 */
#include "bricklib/HavokPhysicsRigidElement.h"

#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/HavokTransforms.h"
#include "bricklib/Vector3.h"

#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMassProperties.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpMoppCode.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

namespace BRIK
{

namespace
{
hkVector4 ToKit(const Vector3& v)
{
    return hkVector4(v.x, v.y, v.z);
}
} // namespace

HavokPhysicsRigidElement::HavokPhysicsRigidElement() : HavokRigidBodyUserData(kRigidElement) {}

HavokPhysicsRigidElement::~HavokPhysicsRigidElement()
{
    // Deleted while still attached: the world would keep a body pointing at this element, and the scene a
    // pointer to it.
    if (m_scene)
        m_scene->ForgetRigidElement(this);
    RemoveBody();
}

HavokPhysicsScene* HavokPhysicsRigidElement::GetHavokScene() const
{
    return dynamic_cast<HavokPhysicsScene*>(m_scene);
}

void HavokPhysicsRigidElement::ApplyLinearImpulse(const Vector3& impulse)
{
    if (m_body == nullptr)
        return;
    // A sleeping body is not simulated, so it is woken for the impulse to take effect.
    m_body->activate();
    m_body->applyLinearImpulse(ToKit(impulse));
}

void HavokPhysicsRigidElement::ApplyPointImpulse(const Vector3& impulse, const Vector3& point)
{
    if (m_body == nullptr)
        return;
    m_body->activate();
    m_body->applyPointImpulse(ToKit(impulse), ToKit(point));
}

void HavokPhysicsRigidElement::GetSimulatedTransform(Matrix3D& out)
{
    out = m_body != nullptr ? FromKitTransform(m_body->getTransform()) : m_transform;
}

void HavokPhysicsRigidElement::SetBodyTransform(const Matrix3D& transform)
{
    if (m_body != nullptr)
        m_body->setTransform(ToKitTransform(transform));
    // Stored even when a body took the transform, since CreateBody places a later body from this
    // value.
    m_transform = transform;
}

hkpShape* HavokPhysicsRigidElement::BuildCompoundShape()
{
    BasicArray<const hkpShape*> children;
    for (BaseBrickPhysicsPrimitiveElement* element : m_primitives)
    {
        auto* primitive = static_cast<HavokPhysicsPrimitiveElement*>(element);
        primitive->AppendShapes(primitive->GetTransform(), children);
    }
    if (children.empty())
        return nullptr;
    auto* list = new hkpListShape(children.data(), static_cast<int32_t>(children.size()));
    for (const hkpShape* child : children)
        child->removeReference();
    // The tree takes its own references to the list and the code, so after the two releases it
    // alone keeps them alive, and releasing the tree frees all three.
    hkpMoppCode* code = hkpMoppCode::build(list);
    auto* tree = new hkpMoppBvTreeShape(list, code);
    list->removeReference();
    code->removeReference();
    return tree;
}

void HavokPhysicsRigidElement::Rebuild()
{
    hkpShape* shape = m_primitives.empty() ? nullptr : BuildCompoundShape();
    // Every solid excluded counts as no primitive element: a body of an empty tree would collide with
    // nothing and still weigh nothing.
    if (shape == nullptr)
        RemoveBody();
    else if (m_body != nullptr)
    {
        // The body stays the same object in the same world, with its motion type untouched; it
        // takes its own reference to the shape, so the local one is dropped.
        m_body->setShape(shape);
        shape->removeReference();
    }
    else
        CreateBody(shape);
    m_dirty = false;
}

void HavokPhysicsRigidElement::CreateBody(hkpShape* shape)
{
    HavokPhysicsScene* scene = GetHavokScene();
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    // Computed for a mass of 1 and scaled afterwards, as inertia grows in proportion to mass. With
    // a volume of 2 and a density of 3 the mass is 6, and a unit inertia of 0.5 becomes 3.
    const hkpMassProperties unit = hkpMassProperties::computeShapeMassProperties(shape, 1.0f);
    info.m_mass = unit.m_volume * kDensity;
    info.m_centerOfMass = unit.m_centerOfMass;
    info.m_inertiaDiagonal = unit.m_inertiaDiagonal * info.m_mass;
    info.m_allowedPenetrationDepth = 0.001f;
    info.m_friction = 0.0f;
    info.m_linearDamping = 0.1f;
    info.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
    info.m_qualityType = scene != nullptr && scene->IsDynamicsOn() ? HK_COLLIDABLE_QUALITY_MOVING
                                                                   : HK_COLLIDABLE_QUALITY_DEBRIS;
    info.m_collisionResponse = hkpRigidBodyCinfo::RESPONSE_SIMPLE_CONTACT;
    info.m_collisionFilterInfo = 0;
    info.m_restitution = 0.4f;
    const hkTransform place = ToKitTransform(m_transform);
    info.m_position = place.translation;
    info.m_rotation = place.rotation.getQuaternion();
    m_body = new hkpRigidBody(info);
    AttachTo(m_body);
    shape->removeReference();
    // The body is created movable and then fixed, so that it has a real mass and inertia to return
    // to when the scene switches it to box inertia.
    m_body->setMotionType(hkpMotion::MOTION_FIXED);
    if (scene != nullptr)
        scene->GetWorld()->addEntity(m_body);
}

void HavokPhysicsRigidElement::RemoveBody()
{
    if (m_body == nullptr)
        return;
    // The world lets go of the body before the element drops its own reference and forgets the
    // pointer.
    if (m_body->getWorld() != nullptr)
        m_body->getWorld()->removeEntity(m_body);
    m_body->removeReference();
    m_body = nullptr;
}

} // namespace BRIK
