#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVBrickImplementation.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Scene.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/TestBrickDatabase.h"
#include "bricklib/TestBrickPhysics.h"

#include <initializer_list>

namespace BRIK::Testing
{

// The public layer over synthetic primitives: a database facade made directly on a test brick database
// and the physics double, with public bricks, placed bricks and stored models made from the primitives.
// Like the test database, one exists at a time.
class TestQVDBS
{
public:
    // A 2 x 2 brick of four surfaces with the annotations "Category" = "Decor" and "Note" = "".
    static constexpr uint32_t kDecorated = 9101;
    // A design with no primitive in the database.
    static constexpr uint32_t kUnknown = 9999;

    TestQVDBS();

    bool IsLoaded() const { return facade.Get() != nullptr; }
    QVDBSImplementation& Facade() const { return *facade; }
    BrickDatabase* Database() const { return facade->database.Get(); }

    // A scene of the facade's brick connect with a physics scene of its own.
    RefPointer<Scene> NewScene() const;
    // A detached brick of the design as the database builds it, every bone at the transform.
    RefPointer<QVBrickImplementation> NewBrick(uint32_t designID, const Matrix3D& at = Matrix3D()) const;
    // A detached brick of the design at x along the x axis (bricks 10 apart do not touch).
    RefPointer<QVBrickImplementation> NewBrickAt(uint32_t designID, float x) const;
    // Places the bricks in the scene in one batch; the refused ones are left out of the returned list.
    RefPointer<QVBrickListImplementation>
    Place(Scene& scene, std::initializer_list<RefPointer<QVBrickImplementation>> bricks,
          QVBrickListImplementation* rejected = nullptr) const;
    // A new group of the scene under the parent (or top-level) holding the parts, with its handle entered
    // as the scene group's public group, as the public scene makes them.
    static RefPointer<QVBrickGroupImplementation> NewGroup(Scene& scene, QVBrickGroupImplementation* parent,
                                                           const BasicArray<BRIK::Part*>& parts = {});
    static RefPointer<QVBrickListImplementation>
    ListOf(std::initializer_list<RefPointer<QVBrickImplementation>> bricks);

    // A stored brick of one part per design with one bone each at the transform, appended to the model.
    static StorageScene2::Brick& AddStoredBrick(StorageScene2& model, uint32_t designID,
                                                std::initializer_list<uint32_t> partDesigns,
                                                const Matrix3D& at = Matrix3D(),
                                                std::initializer_list<uint32_t> materials = {});
    // A model of count one-part bricks of the design in rows of 50, each 10 apart.
    static RefPointer<StorageScene2> StoredWall(uint32_t designID, uint32_t count);

    TestBrickDatabase database;
    RefPointer<TestBrickPhysics> physics;
    RefPointer<QVDBSImplementation> facade;
};

} // namespace BRIK::Testing
