/*
 * Checks the two steps from a stored model to a scene. BuildBricks turns the stored records into
 * unplaced public bricks and fills a StorageModelMap; InsertBricks then puts those bricks into the
 * scene and takes the refused ones out of both the list and the map. The fixture keeps the model,
 * the result lists and the map that both steps share, so a test adds its stored bricks, calls
 * Build, and only then inserts. The last test works on the map alone and needs no database.
 */
#include "ApiTestSupport.h"

#include "bricklib/QVDBSBrick.h"
#include "bricklib/QVDBSPart.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/StorageModelMap.h"

namespace BRIK::ApiTest
{
namespace
{

struct Building : ApiFixture
{
    // The lists are new for each call but the map is kept, so a test that builds twice sees
    // whether BuildBricks itself empties the map.
    void Build()
    {
        target = new QVBrickListImplementation();
        invalid = new QVBrickListImplementation();
        dbs.Facade().BuildBricks(*model, *target, invalid.Get(), map);
    }
    static Matrix3D At(float x) { return Matrix3D::Translation(Vector3(x, 0.0f, 0.0f)); }

    RefPointer<StorageScene2> model{new StorageScene2()};
    RefPointer<QVBrickListImplementation> target;
    RefPointer<QVBrickListImplementation> invalid;
    StorageModelMap map;
};

// The unknown brick stands between two good ones, so the test also shows that the good ones keep
// their order and that each is mapped to its own record, not to its neighbour's.
TEST_F(Building, ABrickWithAPartOfAnUnknownDesignIsInvalidAndUnmapped)
{
    const uint32_t k1x1 = TestBrickDatabase::kBrick1x1, k2x2 = TestBrickDatabase::kBrick2x2;
    StorageScene2::Brick& first = TestQVDBS::AddStoredBrick(*model, k1x1, {k1x1}, At(0), {4});
    StorageScene2::Brick& second =
        TestQVDBS::AddStoredBrick(*model, TestQVDBS::kUnknown, {TestQVDBS::kUnknown});
    StorageScene2::Brick& third = TestQVDBS::AddStoredBrick(*model, k2x2, {k2x2}, At(10), {6});
    Build();
    ASSERT_EQ(target->GetNumberOfBricks(), 2u);
    QVBrickImplementation* built1 = target->bricks[0].Get();
    QVBrickImplementation* built3 = target->bricks[1].Get();
    EXPECT_EQ(built1->GetDesignID(), k1x1);
    EXPECT_EQ(built3->GetDesignID(), k2x2);
    EXPECT_FALSE(built1->IsPlaced());
    Matrix3D bone;
    // The brick is not in a scene yet, so this reads the transformation kept in the public brick
    // itself.
    built3->GetTransformation(0, 0, bone);
    EXPECT_EQ(bone, At(10));
    EXPECT_EQ(built3->GetMaterial(0, 0), 6u);
    ASSERT_EQ(invalid->GetNumberOfBricks(), 1u);
    EXPECT_EQ(invalid->bricks[0]->GetDesignID(), TestQVDBS::kUnknown);

    // Looked up with count, because the index operator would add an entry for a missing key and
    // spoil the size checked below.
    EXPECT_EQ(map.bricks.count(&second), 0u);
    EXPECT_EQ(map.sources.count(invalid->bricks[0].Get()), 0u);
    EXPECT_EQ(map.parts.count(second.parts[0].Get()), 0u);
    EXPECT_EQ(map.bones.count(second.parts[0]->bones[0].Get()), 0u);
    EXPECT_EQ(map.bricks.size(), 2u);
    EXPECT_EQ(map.bricks[&first].Get(), built1);
    EXPECT_EQ(map.sources[built3].Get(), &third);
    EXPECT_EQ(map.parts[third.parts[0].Get()].Get(), built3->parts[0].Get());
    // A bone maps to its public part and its index in that part, here the first and only bone.
    const StorageModelMap::PartAndBone& mapped = map.bones[third.parts[0]->bones[0].Get()];
    EXPECT_EQ(mapped.first.Get(), built3->parts[0].Get());
    EXPECT_EQ(mapped.second, 0u);

    // A second build starts from an empty map.
    model->bricks.erase(model->bricks.begin());
    Build();
    EXPECT_EQ(map.bricks.count(&first), 0u);
    EXPECT_EQ(map.bricks.size(), 1u);
}

// The database's check sizes the stored materials to the primitive's surfaces, at least one.
TEST_F(Building, MaterialsAreSizedToTheSurfaceCount)
{
    struct Case
    {
        uint32_t design;
        std::initializer_list<uint32_t> stored;
        BasicArray<uint32_t> built;
    };
    // The 1x1 brick has one surface: three stored materials are cut to the first, and none at all
    // becomes a single 0. The decorated design has four, so one stored material is followed by
    // three zeros.
    const Case cases[] = {
        {TestBrickDatabase::kBrick1x1, {3, 4, 5}, {3}},
        {TestBrickDatabase::kBrick1x1, {}, {0}},
        {TestQVDBS::kDecorated, {3}, {3, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Each case has to build exactly one brick, so the record of the case before is removed.
        model->Clear();
        TestQVDBS::AddStoredBrick(*model, c.design, {c.design}, At(0), c.stored);
        Build();
        ASSERT_EQ(target->GetNumberOfBricks(), 1u);
        EXPECT_EQ(target->bricks[0]->parts[0]->materials, c.built);
    }
}

TEST_F(Building, PartsTheDatabaseDoesNotMatchMakeTheBrickInvalid)
{
    const uint32_t k1x1 = TestBrickDatabase::kBrick1x1;
    // Two bones on a primitive of one.
    StorageScene2::Brick& twoBones = TestQVDBS::AddStoredBrick(*model, k1x1, {k1x1});
    twoBones.parts[0]->bones.push_back(RefPointer<StorageScene2::Bone>(new StorageScene2::Bone()));
    // Several parts without an assembly of the design.
    TestQVDBS::AddStoredBrick(*model, k1x1, {k1x1, k1x1});
    // No parts at all is an empty brick, which the database accepts.
    TestQVDBS::AddStoredBrick(*model, k1x1, {});
    Build();
    // The brick with the extra bone and the one with two parts fail; the brick without parts is
    // the one that is built.
    EXPECT_EQ(invalid->GetNumberOfBricks(), 2u);
    ASSERT_EQ(target->GetNumberOfBricks(), 1u);
    EXPECT_EQ(target->bricks[0]->GetNumberOfParts(), 0u);
    EXPECT_EQ(map.bricks.size(), 1u);
    EXPECT_TRUE(map.parts.empty());
}

// Placing a brick moves its data: the public part's arrays are emptied and the scene part holds
// the values, while the public getters go on giving the same answers.
TEST_F(Building, InsertedBricksHoldTheirDataInTheScene)
{
    const uint32_t k2x2 = TestBrickDatabase::kBrick2x2;
    TestQVDBS::AddStoredBrick(*model, k2x2, {k2x2}, At(0), {6});
    TestQVDBS::AddStoredBrick(*model, TestQVDBS::kDecorated, {TestQVDBS::kDecorated}, At(10), {2, 0, 3});
    model->bricks[1]->parts[0]->decoration = {0, 8};
    Build();
    RefPointer<QVBrickListImplementation> rejected(new QVBrickListImplementation());
    dbs.Facade().InsertBricks(*target, *scene, rejected.Get(), &map);
    EXPECT_EQ(rejected->GetNumberOfBricks(), 0u);
    ASSERT_EQ(target->GetNumberOfBricks(), 2u);
    ASSERT_EQ(scene->bricks.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
    {
        QVBrickImplementation& brick = *target->bricks[i];
        ASSERT_TRUE(brick.IsPlaced());
        EXPECT_EQ(brick.sceneBrick->GetScene(), scene.Get());
        // The scene brick, its part and its element each point back to the public brick, so it can
        // be found from any of them.
        EXPECT_EQ(static_cast<QVDBSBrick*>(brick.sceneBrick.Get())->publicBrick, &brick);
        const QVBrickImplementation::Part& part = *brick.parts[0];
        EXPECT_TRUE(part.materials.empty());
        EXPECT_TRUE(part.decorations.empty());
        EXPECT_TRUE(part.transformations.empty());
        auto* scenePart = static_cast<QVDBSPart*>(part.scenePart.Get());
        EXPECT_EQ(scenePart->publicBrick, &brick);
        EXPECT_EQ(scenePart->partIndex, 0u);
        EXPECT_EQ(scenePart->brick, brick.sceneBrick.Get());
        auto* element = static_cast<QVDBSPrimitiveElement*>(scenePart->primitiveElements[0].Get());
        EXPECT_EQ(element->publicBrick, &brick);
        EXPECT_EQ(element->GetScene(), scene.Get());
        Matrix3D world;
        brick.GetTransformation(0, 0, world);
        // The bricks were stored at x = 0 and x = 10, and insertion leaves them there.
        EXPECT_EQ(world, At(10.0f * static_cast<float>(i)));
    }
    QVBrickImplementation& decorated = *target->bricks[1];
    // Three materials were stored for four surfaces, so a 0 was added at the end.
    EXPECT_EQ(ScenePart(decorated)->materials, (BasicArray<uint32_t>{2, 0, 3, 0}));
    // A material of 0 stands for that of surface 0: surface 1 holds 0 and answers 2.
    EXPECT_EQ(decorated.GetMaterial(0, 1), 2u);
    EXPECT_EQ(decorated.GetDecoration(0, 1), 8u);
    EXPECT_EQ(map.bricks.size(), 2u);
}

TEST_F(Building, BricksTheSceneRefusesLeaveTheListInListOrder)
{
    // Occupies the place first. The three stored bricks of the same size, at 0, 0.1 and 0.2, all
    // overlap it and are refused.
    Placed(TestBrickDatabase::kBrick2x2, 0.0f);
    for (int i = 0; i < 3; ++i)
        TestQVDBS::AddStoredBrick(*model, TestBrickDatabase::kBrick2x2, {TestBrickDatabase::kBrick2x2},
                                  At(0.1f * i));
    Build();
    // Copied beforehand, since InsertBricks takes the refused bricks out of the target list; the
    // copy then gives the order the rejected list must have.
    const BasicArray<RefPointer<QVBrickImplementation>> built = target->bricks;
    RefPointer<QVBrickListImplementation> rejected(new QVBrickListImplementation());
    dbs.Facade().InsertBricks(*target, *scene, rejected.Get(), &map);
    EXPECT_EQ(target->GetNumberOfBricks(), 0u);
    EXPECT_EQ(rejected->bricks, built);
    EXPECT_TRUE(map.bricks.empty());
    EXPECT_TRUE(map.sources.empty());
    EXPECT_TRUE(map.parts.empty());
    EXPECT_TRUE(map.bones.empty());
    // Just the brick placed at the start is left.
    EXPECT_EQ(scene->bricks.size(), 1u);
}

// Bricks that cannot become scene bricks are refused with the others, not built half-way.
TEST_F(Building, BricksThatCannotBeBuiltAreRefused)
{
    // Already in the scene, so it cannot be inserted a second time.
    RefPointer<QVBrickImplementation> placed = Placed(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> unknown = dbs.NewBrickAt(TestBrickDatabase::kBrick1x1, 10.0f);
    // Changed after the brick was made, so the unknown design is met only at insertion.
    unknown->parts[0]->designID = TestQVDBS::kUnknown;
    RefPointer<QVBrickImplementation> extraBone = dbs.NewBrickAt(TestBrickDatabase::kBrick1x1, 20.0f);
    // A second transformation for a primitive that has one bone.
    extraBone->parts[0]->transformations.push_back(Matrix3D());
    RefPointer<QVBrickImplementation> fine = dbs.NewBrickAt(TestBrickDatabase::kBrick1x1, 30.0f);
    RefPointer<QVBrickListImplementation> rejected(new QVBrickListImplementation());
    RefPointer<QVBrickListImplementation> list =
        dbs.Place(*scene, {placed, unknown, extraBone, fine}, rejected.Get());
    EXPECT_EQ(list->bricks, (BasicArray<RefPointer<QVBrickImplementation>>{fine}));
    // The refused bricks come out in list order although each is refused for a different reason.
    EXPECT_EQ(rejected->bricks, (BasicArray<RefPointer<QVBrickImplementation>>{placed, unknown, extraBone}));
    EXPECT_FALSE(unknown->IsPlaced());
    EXPECT_FALSE(extraBone->IsPlaced());
    // The brick placed at the start stays in the scene although its second insertion was refused;
    // with the good one that makes two.
    EXPECT_EQ(scene->bricks.size(), 2u);

    BasicArray<RefPointer<Brick>> created;
    dbs.Facade().CreateSceneBricks(*TestQVDBS::ListOf({unknown, dbs.NewBrick(TestBrickDatabase::kBrick1x1)}),
                                   created);
    // The brick of unknown design is skipped without stopping the others, so two bricks in give
    // one out.
    EXPECT_EQ(created.size(), 1u);
}

TEST(StorageModelMaps, ForgettingEitherSideErasesTheWholeBrick)
{
    // Run once from each side: the public brick has to be looked up in sources first, the stored
    // brick is a key of the map already.
    for (bool byPublicBrick : {false, true})
    {
        RefPointer<StorageScene2> model(new StorageScene2());
        StorageScene2::Brick& stored = TestQVDBS::AddStoredBrick(*model, 1, {1, 2});
        RefPointer<QVBrickImplementation> brick(new QVBrickImplementation(nullptr));
        StorageModelMap map;
        map.bricks[&stored] = brick;
        map.sources[brick.Get()] = &stored;
        // Two parts with a bone each, so the erasing must go through all parts and not stop at the
        // first.
        for (const auto& part : stored.parts)
        {
            RefPointer<QVBrickImplementation::Part> built(new QVBrickImplementation::Part());
            map.parts[part.Get()] = built;
            map.bones[part->bones[0].Get()] = StorageModelMap::PartAndBone(built, 0);
        }
        // A second brick that nobody forgets; its entry must be the one left over.
        StorageScene2::Brick& other = TestQVDBS::AddStoredBrick(*model, 3, {3});
        map.bricks[&other] = RefPointer<QVBrickImplementation>(new QVBrickImplementation(nullptr));
        // Null matches no entry from either side, so the map must stay as it was.
        map.ForgetBrick(nullptr);
        map.ForgetStoredBrick(nullptr);
        EXPECT_EQ(map.parts.size(), 2u);
        if (byPublicBrick)
            map.ForgetBrick(brick.Get());
        else
            map.ForgetStoredBrick(&stored);
        EXPECT_EQ(map.bricks.size(), 1u);
        EXPECT_TRUE(map.sources.empty());
        EXPECT_TRUE(map.parts.empty());
        EXPECT_TRUE(map.bones.empty());
        map.Clear();
        EXPECT_TRUE(map.bricks.empty());
    }
}

} // namespace
} // namespace BRIK::ApiTest
