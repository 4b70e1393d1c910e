/*
 * Turns the hinges and balls around one grabbed bone and records what moved. SetActivePart chooses
 * the bone and creates the connection manipulator that the other joint methods depend on; Next
 * steps to another joint, GetHingeType and GetHingeLocation describe the current one, and
 * ChangeRotation turns it. StoreTransforms and CreateSnapShot work apart from the grabbed bone:
 * the first keeps the poses of the scene's elements, the second records those that have changed
 * since, so the store must come before the turning it is to capture.
 */
#include "bricklib/QVHingeManipulatorImplementation.h"

#include "bricklib/PhysicsConnection.h"
#include "bricklib/PrimitiveConnectionManipulator.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidConnectionManipulator.h"

namespace BRIK
{

QVHingeManipulatorImplementation::~QVHingeManipulatorImplementation()
{
    transforms.clear();
    manipulator = nullptr;
}

// Old state is dropped before the indices are checked, so a failed call leaves no manipulator from
// an earlier grab and the joint methods then report no hinge. True means that a manipulator was
// created.
bool QVHingeManipulatorImplementation::SetActivePart(QVBrick* brick, uint32_t part, uint32_t bone)
{
    QVBrickImplementation* grabbed = ImplementationOf(brick);
    activeBrick = grabbed;
    manipulator = nullptr;
    rigidElement = nullptr;
    // Indices beyond the brick's parts or the part's bones name no element.
    if (!grabbed || part >= grabbed->parts.size() || !grabbed->parts[part]->scenePart)
        return false;
    const BRIK::Part& scenePart = *grabbed->parts[part]->scenePart;
    if (bone >= scenePart.primitiveElements.size() || !scenePart.primitiveElements[bone])
        return false;
    PrimitiveElement* element = scenePart.primitiveElements[bone].Get();
    manipulator = element->CreateConnectionManipulator();
    // The rigid element is remembered even when the element supplies its own manipulator, because
    // ChangeRotation needs it to tell which side of the joint was grabbed.
    if (element->primitiveRigidElement)
        rigidElement = element->primitiveRigidElement->rigidElement;
    // The element's own connections come first; the manipulator of the whole rigid element is the
    // fallback when it has none.
    if (!manipulator && rigidElement)
        manipulator = rigidElement->CreateConnectionManipulator();
    return manipulator.Get() != nullptr;
}

// Null when there is no manipulator, no current joint, or a joint without a physics connection.
PhysicsConnection* QVHingeManipulatorImplementation::CurrentPhysicsJoint() const
{
    if (!manipulator || !manipulator->GetCurrentJoint())
        return nullptr;
    return manipulator->GetCurrentJoint()->physicsConnection.Get();
}

bool QVHingeManipulatorImplementation::Next()
{
    if (!manipulator || !manipulator->GetCurrentJoint())
        return false;
    bool changed = false;
    // Both results must hold: a successful call that leaves the joint as it was, for instance with
    // nothing else to step to, gives false.
    return manipulator->Next(&changed) && changed;
}

// Physics connections that are neither hinge nor ball count as kNoHinge, which makes
// ChangeRotation refuse them.
int32_t QVHingeManipulatorImplementation::GetHingeType()
{
    PhysicsConnection* joint = CurrentPhysicsJoint();
    if (!joint)
        return kNoHinge;
    switch (joint->GetKind())
    {
    case PhysicsConnection::kHinge:
        return kHinge;
    case PhysicsConnection::kBall:
        return kBall;
    default:
        return kNoHinge;
    }
}

// True means there is a current joint; the outputs are written only if that joint also has a
// physics connection.
bool QVHingeManipulatorImplementation::GetHingeLocation(Vector3* position, Vector3* axis, Vector3* reference)
{
    if (!manipulator || !manipulator->GetCurrentJoint())
        return false;
    if (PhysicsConnection* joint = CurrentPhysicsJoint())
        joint->GetWorldFrame(axis, reference, position);
    return true;
}

// The angle goes to the manipulator unchanged. The axis matters for a ball, where null makes the
// call fail; a hinge ignores it.
bool QVHingeManipulatorImplementation::ChangeRotation(float angle, const Vector3* axis)
{
    const int32_t type = GetHingeType();
    if (type == kNoHinge)
        return false;
    // A type other than kNoHinge proves that the physics joint exists, so it is used here without
    // a check. Side is true when the grabbed rigid element's body is the one the joint returns for
    // true; with no rigid element it is false.
    const bool side = rigidElement && CurrentPhysicsJoint()->GetRigidElement(true) == rigidElement->body.Get();
    bool turned = false;
    if (type == kHinge)
        turned = manipulator->TurnHinge(side, angle);
    else
        turned = axis && manipulator->TurnBall(side, angle, *axis);
    // The property identifier is reset only after a real turn, so a refused one leaves the brick's
    // identity alone.
    if (turned && activeBrick)
        activeBrick->ResetPropertyIdentifier();
    return turned;
}

void QVHingeManipulatorImplementation::StoreTransforms()
{
    Scene::ElementTransforms now;
    sceneImplementation->scene->GetElementTransforms(now);
    transforms.clear();
    transforms.reserve(now.size());
    // The entries hold references, so an element removed from the scene before CreateSnapShot can
    // still be asked for its scene there.
    for (const Scene::ElementTransform& entry : now)
        transforms.emplace_back(RefPointer<PrimitiveElement>(entry.first), entry.second);
}

void QVHingeManipulatorImplementation::CreateSnapShot(QVSnapShot** out)
{
    const RefPointer<QVSnapShotImplementation> made(new QVSnapShotImplementation());
    // Elements that left the scene since they were stored are not recorded.
    Scene::ElementTransforms stored;
    const Scene* scene = sceneImplementation->scene.Get();
    for (const StoredTransform& entry : transforms)
        if (entry.first && entry.first->GetScene() == scene)
            stored.emplace_back(entry.first.Get(), entry.second);
    Scene::ElementTransforms changed;
    // The stored poses are compared with the present ones, and elements that stayed put do not
    // enter the snapshot.
    Scene::GetChangedElementTransforms(stored, changed, nullptr);
    made->Record(changed);
    // The caller gets a reference of its own, since the local one ends with this method. With a
    // null out the snapshot is simply dropped.
    if (out)
        *out = AddRefFor<QVSnapShot>(made.Get());
}

} // namespace BRIK
