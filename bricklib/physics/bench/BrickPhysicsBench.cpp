// The brick physics' costly queries against a 500-brick model and the rebuild of a 1,000-solid body, each
// beside Bullet doing the same collision work on the same boxes without the brick library's bookkeeping
// (read the pairs as ratios; a query is meant to take a small fraction of a 16 ms frame).
#include "bricklib/BrickPhysics.h"
#include "bricklib/HavokPhysicsPrimitiveElement.h"
#include "bricklib/HavokPhysicsRigidElement.h"
#include "bricklib/HavokPhysicsScene.h"
#include "bricklib/PhysicsGeometryBox.h"
#include "bricklib/PhysicsGeometryPlacement.h"
#include "bricklib/TimingStatistic.h"
#include "bricklib/Vector3.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace BRIK;

// A 2 x 4 brick: its body and two knob rows, as the scene core builds such bricks.
const Vector3 kBody(0.8f, 0.48f, 0.4f);
const Vector3 kKnobs(0.75f, 0.085f, 0.35f);
// The body's half height 0.48 plus the knobs' 0.085 puts the knob box exactly on the body's top
// face.
const Vector3 kKnobsAt(0.0f, 0.565f, 0.0f);
constexpr int kColumns = 25;
constexpr int kRows = 20;

// Each layer holds 250 bricks in ten rows of 25. Brick 280 is in layer 1 at cell 30, so column 5
// of row 1: x = 5 * 1.601 + 0.8 = 8.805, y = 0.961, z = 0.801.
Vector3 BrickPlace(int i)
{
    // Bricks side by side with a thousandth between them, in two layers offset by half a brick.
    const int layer = i / (kColumns * kRows / 2);
    const int cell = i % (kColumns * kRows / 2);
    return Vector3(static_cast<float>(cell % kColumns) * 1.601f + 0.8f * static_cast<float>(layer),
                   0.961f * static_cast<float>(layer), static_cast<float>(cell / kColumns) * 0.801f);
}

// Lets unique_ptr hold a counted interface: letting go gives back one reference instead of
// deleting the object.
struct Releaser
{
    void operator()(IUnknown* object) const { object->Release(); }
};

// One scene holding a single rigid element at the identity, filled with the requested number of
// bricks, which share two box geometries. Zero bricks leaves an empty element for a benchmark to
// fill itself.
struct BrickModel
{
    explicit BrickModel(int bricks) : factory(GetBrickPhysics())
    {
        // As the library entry leaves them.
        SetTimingSampling(false);
        SetTimingReport(false);
        SetTimingList(false);
        // The downcasts here are unchecked, so they hold only while the factory hands out the
        // Havok classes.
        scene.reset(static_cast<HavokPhysicsScene*>(factory->CreateScene(nullptr)));
        body.reset(factory->CreateBoxGeometry(kBody));
        knobs.reset(factory->CreateBoxGeometry(kKnobs));
        rigid.reset(static_cast<HavokPhysicsRigidElement*>(factory->CreateRigidElement()));
        scene->BeginModify();
        for (int i = 0; i < bricks; ++i)
        {
            // The vector takes over the reference that creation returns, and keeps it until the
            // destructor clears the list.
            primitives.emplace_back(NewBrick());
            rigid->AddPrimitiveElement(primitives.back().get(), Matrix3D::Translation(BrickPlace(i)));
        }
        scene->AddRigidElement(rigid.get(), Matrix3D::Identity());
        scene->EndModify();
    }
    // The order matters. The element leaves the scene while both still exist, then it is released
    // ahead of its primitives, and the scene goes after them. Left to member destruction, the
    // primitives would go before the element, and the geometries before the scene.
    ~BrickModel()
    {
        scene->RemoveRigidElement(rigid.get());
        rigid.reset();
        primitives.clear();
        probeModel.reset();
        scene.reset();
    }
    HavokPhysicsPrimitiveElement* NewBrick()
    {
        // The element count passed below must match this array: the body at the brick's origin and
        // the knobs raised by 0.565.
        const PhysicsGeometryPlacement solids[] = {{body.get(), Matrix3D::Identity()},
                                                   {knobs.get(), Matrix3D::Translation(kKnobsAt)}};
        return static_cast<HavokPhysicsPrimitiveElement*>(factory->CreatePrimitiveElement(solids, 2));
    }

    // Declared first so that it is destroyed last, after everything that was created through it.
    std::unique_ptr<BrickPhysics, Releaser> factory;
    std::unique_ptr<HavokPhysicsScene, Releaser> scene;
    std::unique_ptr<PhysicsGeometry, Releaser> body;
    std::unique_ptr<PhysicsGeometry, Releaser> knobs;
    std::unique_ptr<HavokPhysicsRigidElement, Releaser> rigid;
    std::vector<std::unique_ptr<HavokPhysicsPrimitiveElement, Releaser>> primitives;
    // Set by the hit test alone, to a one-brick model; elsewhere it stays null.
    std::unique_ptr<BrickModel> probeModel;
};

// Bullet alone: the same boxes as one compound in a collision world, and a brick compound to test.
struct BulletModel
{
    explicit BulletModel(int bricks)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration), body(ToBt(kBody)),
          knobs(ToBt(kKnobs))
    {
        // Two children per brick, so 500 bricks make a compound of 1,000 boxes. The children point
        // at the same two shapes, which are members and so live as long as the compound.
        for (int i = 0; i < bricks; ++i)
        {
            const btVector3 at = ToBt(BrickPlace(i));
            model.addChildShape(btTransform(btQuaternion::getIdentity(), at), &body);
            model.addChildShape(btTransform(btQuaternion::getIdentity(), at + ToBt(kKnobsAt)), &knobs);
        }
        object.setCollisionShape(&model);
        world.addCollisionObject(&object);
        probe.addChildShape(btTransform::getIdentity(), &body);
        probe.addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(kKnobsAt)), &knobs);
        // This object is not added to the world; contactTest works from its shape and the
        // transform the benchmark gives it.
        tested.setCollisionShape(&probe);
    }
    static btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

    // Members are constructed in declaration order, and the dispatcher and world take pointers to
    // the ones above them, so these four must keep their order.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btBoxShape body;
    btBoxShape knobs;
    btCompoundShape model;
    btCompoundShape probe;
    btCollisionObject object;
    btCollisionObject tested;
};

// Bullet calls this back for every contact point it finds, so the total shows that the test really
// met the model.
struct CountPoints : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        ++points;
        return 0;
    }
    int points = 0;
};

// A brick placed on the model's upper layer, its bottom touching the knobs it would sit on.
Matrix3D TestPlace()
{
    // Brick 280 sits at height 0.961, so the tested brick's centre is at 1.923 and its bottom at
    // 1.443. That is 0.002 above the lower brick's body top (1.441) but below its knob tops
    // (1.611), so the query has real contacts to judge.
    return Matrix3D::Translation(BrickPlace(kColumns * kRows / 2 + 30) + Vector3(0.0f, 0.962f, 0.0f));
}

void BrickHitTest(benchmark::State& state)
{
    BrickModel model(kColumns * kRows);
    model.probeModel = std::make_unique<BrickModel>(1);
    // The probe is made once, before the loop, so the timing covers HitTest alone. BrickPlace(0)
    // is the origin, so the probe's single brick lands exactly at the tested place.
    model.scene->CreateProbe(model.probeModel->scene.get());
    const Matrix3D place = TestPlace();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.scene->HitTest(place, nullptr));
    model.scene->DestroyProbe();
}
BENCHMARK(BrickHitTest)->Unit(benchmark::kMicrosecond);

void BrickTestInsertPrimitiveElements(benchmark::State& state)
{
    BrickModel model(kColumns * kRows);
    // This brick belongs to no rigid element. Being declared after the model, it is released
    // before the model's geometries and factory.
    std::unique_ptr<HavokPhysicsPrimitiveElement, Releaser> brick(model.NewBrick());
    PhysicsPrimitiveElement* elements[] = {brick.get()};
    const Matrix3D place = TestPlace();
    const Matrix3D* places[] = {&place};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            model.scene->TestInsertPrimitiveElements(1, elements, places, nullptr, nullptr));
}
BENCHMARK(BrickTestInsertPrimitiveElements)->Unit(benchmark::kMicrosecond);

// The reference of both: Bullet's contact test of the same brick at the same place.
void BulletContactTest(benchmark::State& state)
{
    BulletModel model(kColumns * kRows);
    const Vector3 at = TestPlace().GetTranslation();
    model.tested.setWorldTransform(btTransform(btQuaternion::getIdentity(), BulletModel::ToBt(at)));
    for (auto _ : state)
    {
        // A new counter each time round, so points do not add up across iterations.
        CountPoints points;
        model.world.contactTest(&model.tested, points);
        benchmark::DoNotOptimize(points.points);
    }
}
BENCHMARK(BulletContactTest)->Unit(benchmark::kMicrosecond);

// Times Rebuild on an element that is already in its scene; filling it happens once, before the
// loop.
void BrickRebuild(benchmark::State& state)
{
    BrickModel model(0);
    const Vector3 half(0.4f, 0.4f, 0.4f);
    std::unique_ptr<PhysicsGeometry, Releaser> box(model.factory->CreateBoxGeometry(half));
    model.scene->BeginModify();
    for (int i = 0; i < 1000; ++i)
    {
        const PhysicsGeometryPlacement solid[] = {{box.get(), Matrix3D::Identity()}};
        model.primitives.emplace_back(
            static_cast<HavokPhysicsPrimitiveElement*>(model.factory->CreatePrimitiveElement(solid, 1)));
        // Fills a 10 x 10 x 10 grid with unit spacing: i = 347 goes to x = 7, y = 3, z = 4. The
        // boxes are 0.8 wide, so neighbours stay 0.2 apart.
        model.rigid->AddPrimitiveElement(
            model.primitives.back().get(),
            Matrix3D::Translation(Vector3(static_cast<float>(i % 10), static_cast<float>(i / 100),
                                          static_cast<float>(i / 10 % 10))));
    }
    model.scene->EndModify();
    for (auto _ : state)
        model.rigid->Rebuild();
}
BENCHMARK(BrickRebuild)->Unit(benchmark::kMicrosecond);

// The reference: Bullet's tree over 1,000 boxes (a compound built child by child).
void BulletCompoundBuild(benchmark::State& state)
{
    btBoxShape box(btVector3(0.4005f, 0.4005f, 0.4005f));
    for (auto _ : state)
    {
        // The first argument turns on the compound's bounding-box tree, and the second reserves
        // room for 1,000 children so that array growth is not timed. The compound is local to the
        // loop body, so its destruction is timed as well.
        btCompoundShape compound(true, 1000);
        for (int i = 0; i < 1000; ++i)
            compound.addChildShape(
                btTransform(btQuaternion::getIdentity(),
                            btVector3(static_cast<float>(i % 10), static_cast<float>(i / 100),
                                      static_cast<float>(i / 10 % 10))),
                &box);
        benchmark::DoNotOptimize(compound.getDynamicAabbTree());
    }
}
BENCHMARK(BulletCompoundBuild)->Unit(benchmark::kMicrosecond);

} // namespace
