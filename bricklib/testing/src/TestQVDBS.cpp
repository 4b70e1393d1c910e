/*
 * Gives tests a brick facade over a synthetic database and counted test physics, with helpers that
 * make scenes, bricks, groups and stored models. The constructor makes the facade only once the
 * database has loaded, and NewScene and Place go through it, so both depend on that load. Place
 * gathers its bricks with ListOf before inserting them, while AddStoredBrick and StoredWall fill a
 * storage model without the facade.
 */
#include "bricklib/TestQVDBS.h"

#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/QVDBSBrickConnect.h"
#include "bricklib/QVDBSBrickGroup.h"

namespace BRIK::Testing
{
namespace
{

BasicArray<SyntheticPrimitive> TestPrimitives()
{
    BasicArray<SyntheticPrimitive> primitives = TestBrickDatabase::StandardPrimitives();
    SyntheticPrimitive decorated = SyntheticPrimitive::Brick(TestQVDBS::kDecorated, 2, 2);
    decorated.faces = 4;
    decorated.annotations = {{"Category", "Decor"}, {"Note", ""}};
    primitives.push_back(decorated);
    return primitives;
}

} // namespace

TestQVDBS::TestQVDBS() : physics(new TestBrickPhysics())
{
    physics->Release(); // the creation reference
    // A failed load ends the constructor with no facade made, so a test must know the load worked
    // before it asks for a scene.
    if (!database.Load(TestPrimitives()))
        return;
    facade = new QVDBSImplementation(database.Get(), new QVDBSBrickConnect(physics.Get()));
}

RefPointer<Scene> TestQVDBS::NewScene() const
{
    return RefPointer<Scene>(facade->brickConnect->CreateScene(static_cast<void*>(nullptr)));
}

RefPointer<QVBrickImplementation> TestQVDBS::NewBrick(uint32_t designID, const Matrix3D& at) const
{
    RefPointer<QVBrickImplementation> brick = QVBrickImplementation::CreateFromDatabase(Database(), designID);
    // A null brick is passed on for the caller to check. Otherwise each transformation of each
    // part is overwritten with the same matrix, so offsets between them are not kept.
    if (brick)
        for (const auto& part : brick->parts)
            for (Matrix3D& transformation : part->transformations)
                transformation = at;
    return brick;
}

RefPointer<QVBrickImplementation> TestQVDBS::NewBrickAt(uint32_t designID, float x) const
{
    return NewBrick(designID, Matrix3D::Translation(Vector3(x, 0.0f, 0.0f)));
}

RefPointer<QVBrickGroupImplementation> TestQVDBS::NewGroup(Scene& scene, QVBrickGroupImplementation* parent,
                                                           const BasicArray<BRIK::Part*>& parts)
{
    scene.BeginUpdate();
    BrickGroup* group = scene.CreateBrickGroup(parent ? parent->group.Get() : nullptr, parts);
    RefPointer<QVBrickGroupImplementation> handle(new QVBrickGroupImplementation(group));
    // The link back to the handle is set while the update is still open, so that whatever runs in
    // EndUpdate already finds it. A group of another class is left as it is.
    if (auto* wrapped = dynamic_cast<QVDBSBrickGroup*>(group))
        wrapped->publicGroup = handle.Get();
    scene.EndUpdate();
    return handle;
}

RefPointer<QVBrickListImplementation>
TestQVDBS::ListOf(std::initializer_list<RefPointer<QVBrickImplementation>> bricks)
{
    RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
    for (const RefPointer<QVBrickImplementation>& brick : bricks)
        list->AddBrick(brick.Get());
    return list;
}

RefPointer<QVBrickListImplementation>
TestQVDBS::Place(Scene& scene, std::initializer_list<RefPointer<QVBrickImplementation>> bricks,
                 QVBrickListImplementation* rejected) const
{
    RefPointer<QVBrickListImplementation> list = ListOf(bricks);
    facade->InsertBricks(*list, scene, rejected, nullptr);
    return list;
}

StorageScene2::Brick& TestQVDBS::AddStoredBrick(StorageScene2& model, uint32_t designID,
                                                std::initializer_list<uint32_t> partDesigns,
                                                const Matrix3D& at, std::initializer_list<uint32_t> materials)
{
    RefPointer<StorageScene2::Brick> brick(new StorageScene2::Brick(designID));
    for (uint32_t partDesign : partDesigns)
    {
        RefPointer<StorageScene2::Part> part(new StorageScene2::Part(partDesign));
        part->brick = brick.Get();
        part->materials.assign(materials.begin(), materials.end());
        RefPointer<StorageScene2::Bone> bone(new StorageScene2::Bone());
        bone->transformation = at;
        bone->part = part.Get();
        part->bones.push_back(bone);
        brick->parts.push_back(part);
    }
    model.bricks.push_back(brick);
    // The local pointer ends here, but the model's list holds the brick, so the reference stays
    // good while the brick is in the model.
    return *brick;
}

RefPointer<StorageScene2> TestQVDBS::StoredWall(uint32_t designID, uint32_t count)
{
    RefPointer<StorageScene2> model(new StorageScene2());
    for (uint32_t i = 0; i < count; ++i)
    {
        // Rows of 50 along x, 10 units apart, with y at 0: brick 49 stands at (490, 0, 0), brick
        // 50 at (0, 0, 10) and brick 123 at (230, 0, 20).
        const Vector3 at(10.0f * static_cast<float>(i % 50), 0.0f, 10.0f * static_cast<float>(i / 50));
        AddStoredBrick(*model, designID, {designID}, Matrix3D::Translation(at), {1});
    }
    return model;
}

} // namespace BRIK::Testing
