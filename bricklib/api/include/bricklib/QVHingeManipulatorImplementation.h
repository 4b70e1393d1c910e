#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/ConnectionManipulator.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Pair.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/QVBrickImplementation.h"
#include "bricklib/QVHingeManipulator.h"
#include "bricklib/RefPointer.h"
#include "bricklib/RigidElement.h"

namespace BRIK
{

class QVSceneImplementation;

// The hinge manipulator of a database over the connection manipulators of its scene. The stored transforms
// and the grabbed brick and rigid element are held counted, so a brick removed and released between calls
// leaves nothing dangling.
class QVHingeManipulatorImplementation : public QVImplementation<QVHingeManipulator>
{
public:
    using StoredTransform = Pair<RefPointer<PrimitiveElement>, Matrix3D>;

    // Not counted: the database owns the scene.
    explicit QVHingeManipulatorImplementation(QVSceneImplementation* sceneImplementation_)
        : sceneImplementation(sceneImplementation_)
    {
    }
    ~QVHingeManipulatorImplementation() override;

    bool SetActivePart(QVBrick* brick, uint32_t part, uint32_t bone) override;
    bool Next() override;
    int32_t GetHingeType() override;
    bool GetHingeLocation(Vector3* position, Vector3* axis, Vector3* reference) override;
    bool ChangeRotation(float angle, const Vector3* axis) override;
    void StoreTransforms() override;
    void CreateSnapShot(QVSnapShot** out) override;

    RefPointer<ConnectionManipulator> manipulator;
    RefPointer<RigidElement> rigidElement;
    QVSceneImplementation* sceneImplementation;
    BasicArray<StoredTransform> transforms;
    RefPointer<QVBrickImplementation> activeBrick;

private:
    // The current joint's physics joint, or null.
    PhysicsConnection* CurrentPhysicsJoint() const;
};

} // namespace BRIK
