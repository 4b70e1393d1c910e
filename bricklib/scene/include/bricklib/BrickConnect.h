#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/BrickPhysics.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Object.h"
#include "bricklib/PhysicsGeometryBox.h"
#include "bricklib/PhysicsGeometrySphere.h"
#include "bricklib/Real32Less.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Vector3.h"
#include "bricklib/Vector3Less.h"

namespace BRIK
{

class Brick;
class BrickGroup;
class Part;
class PhysicsScene;
class Primitive;
class PrimitiveElement;
class Scene;
struct CopyMaps;

// The one maker of the scene core's objects (a wrapper layer substitutes subclasses by overriding the
// creating slots) and the cache of the physics geometries that equal collision volumes share.
class BrickConnect : public virtual Object
{
public:
    using Vector3Less = BRIK::Vector3Less;
    using Real32Less = BRIK::Real32Less;

    // Standard box A is a solid knob's volume, standard box B one wall of a hollow knob.
    static constexpr float kKnobBoxA[3] = {0.17f, 0.088f, 0.17f};
    static constexpr float kKnobBoxB[3] = {0.025f, 0.088f, 0.124f};

    explicit BrickConnect(BrickPhysics* physics_);
    ~BrickConnect() override;

    // The creating slots: each new object starts with count 0 (the caller takes the first reference), or is
    // null when it cannot be made.
    virtual Scene* CreateScene(PhysicsScene& scenePhysics);
    virtual Brick* CreateBrick(uint32_t designID);
    virtual Part* CreatePart(Primitive* definition);
    virtual PrimitiveElement* CreatePrimitiveElement(Primitive* primitive, uint32_t index,
                                                     const Matrix3D& transform);
    virtual BrickGroup* CreateBrickGroup(Scene* scene);
    // Through the slots above, so a subclass's objects are made here too.
    virtual Brick* CreateBrickLike(Brick* brick);
    virtual Part* CreatePartLike(Part* part);
    virtual PrimitiveElement* CreatePrimitiveElementLike(PrimitiveElement* element);

    // A scene with a new physics scene of its own on the physics-kit world given (or a new world for null).
    Scene* CreateScene(void* world);

    // Not counted for the caller; valid while the factory lives. Within 0.001 the first size asked for keeps
    // its geometry.
    PhysicsGeometryBox* GetBoxGeometry(const Vector3& extents);
    PhysicsGeometrySphere* GetSphereGeometry(float radius);
    PhysicsGeometryBox* GetStandardBoxA() const { return standardBoxA.Get(); }
    PhysicsGeometryBox* GetStandardBoxB() const { return standardBoxB.Get(); }
    BrickPhysics* GetPhysics() const { return physics.Get(); }

    // A new brick like the source with parts and elements like its own; the maps record every pair.
    Brick* CopyBrick(Brick* source, CopyMaps& maps);

protected:
    // Allocation failure answers null.
    template <class T, class... Args> static T* Make(Args&&... args)
    {
        try
        {
            return new T(std::forward<Args>(args)...);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

private:
    RefPointer<BrickPhysics> physics;
    RefPointer<PhysicsGeometryBox> standardBoxA;
    RefPointer<PhysicsGeometryBox> standardBoxB;
    BasicMap<Vector3, PhysicsGeometryBox*, Vector3Less> boxCache;
    BasicMap<float, PhysicsGeometrySphere*, Real32Less> sphereCache;
};

} // namespace BRIK
