/*
 * Exercises the storage side of a load below the file reader. The first tests edit and format meta
 * records directly. The others build a small stored model by hand, turn it into scene bricks, and
 * then make groups and behaviours from its records. A map filled while building ties each stored
 * record to what was made from it, so the insertion has to come before the group and behaviour
 * steps. One stored brick is refused on purpose, to show what becomes of records whose brick never
 * enters the scene.
 */
#include "SceneTestSupport.h"

#include "bricklib/BrickGroup.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/StorageModelMap.h"

namespace BRIK::ApiTest
{
namespace
{

using Meta = StorageScene2::Meta;

BasicArray<String> MetaNames(const StorageScene2& model)
{
    BasicArray<String> names;
    for (const Meta& meta : model.meta)
        names.push_back(meta.name);
    return names;
}

TEST(ModelMetas, RemoveMetaErasesOnlyTheFirstRecordOfTheExactName)
{
    RefPointer<StorageScene2> model(new StorageScene2());
    model->meta.push_back(Meta(String("Brand"), String("name"), String("first")));
    model->meta.push_back(Meta(String("Application")));
    model->meta.push_back(Meta(String("Brand"), String("name"), String("second")));
    // Names match by case, so this removes nothing, and neither does a name that is absent; the
    // count stays 3.
    model->RemoveMeta(String("brand"));
    model->RemoveMeta(String("Missing"));
    EXPECT_EQ(model->meta.size(), 3u);
    model->RemoveMeta(String("Brand"));
    // The later Brand record moves up from position 2 to 1 and keeps its own value.
    ASSERT_EQ(MetaNames(*model), (BasicArray<String>{String("Application"), String("Brand")}));
    EXPECT_EQ(model->meta[1].attributes[0].value, String("second"));
}

TEST(ModelMetas, AttributeFormsWriteNumbersAndVersionsAsText)
{
    Meta brickSet(String("BrickSet"), String("version"), Version(1, 2, 0, 0));
    brickSet.AddAttribute(String("count"), -12);
    brickSet.AddAttribute(String("full"), Version(3, 0, 0, 4));
    brickSet.AddAttribute(String("zero"), Version());
    ASSERT_EQ(brickSet.attributes.size(), 4u);
    EXPECT_EQ(brickSet.attributes[0], (Meta::Attribute{String("version"), String("1.2")}));
    EXPECT_EQ(brickSet.attributes[1].value, String("-12"));
    EXPECT_EQ(brickSet.attributes[2].value, String("3.0.0.4"));
    EXPECT_EQ(brickSet.attributes[3].value, String("0"));
    EXPECT_TRUE(Meta(String("Brand")).attributes.empty());
    EXPECT_TRUE(brickSet.text.IsEmpty());
}

// A stored model read into the public scene step by step, as a load does: bricks built and inserted (a
// brick already in the scene blocks the place of the first stored brick), then the records' behaviours
// and groups.
struct ModelRecords : QVSceneFixture
{
    void SetUp() override
    {
        // An override hides the base's SetUp, so it is called by hand, before AddAt uses the
        // scene.
        QVSceneFixture::SetUp();
        blocker = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
        model = new StorageScene2();
        // Stored at the identity, where the blocker stands; the second record is 10 away on x and
        // finds its place free. Both pointers refer to records the model owns and are valid only
        // while it lives.
        refusedRecord = &TestQVDBS::AddStoredBrick(*model, TestBrickDatabase::kBrick1x1,
                                                   {TestBrickDatabase::kBrick1x1}, Matrix3D(), {1});
        placedRecord =
            &TestQVDBS::AddStoredBrick(*model, TestBrickDatabase::kBrick1x1, {TestBrickDatabase::kBrick1x1},
                                       Matrix3D::Translation(Vector3(10, 0, 0)), {1});
    }
    // Runs the load's first half. Building fills the list and the map; inserting then moves the
    // blocked brick from built to rejected, which leaves one in each. Both lists are made anew, so
    // the counts hold for a second call too. A failed ASSERT leaves only this helper, not the
    // calling test.
    void Insert()
    {
        built = new QVBrickListImplementation();
        rejected = new QVBrickListImplementation();
        dbs.Facade().BuildBricks(*model, *built, nullptr, map);
        dbs.Facade().InsertBricks(*built, *qv->scene, rejected.Get(), &map);
        ASSERT_EQ(built->GetNumberOfBricks(), 1u);
        ASSERT_EQ(rejected->GetNumberOfBricks(), 1u);
        // The insertion works on the inner scene, so the public list is brought into line here.
        for (const auto& brick : built->bricks)
            qv->bricks->bricks.push_back(brick);
    }
    // The pairs alternate name and value and are read two at a time, so their number must be even.
    // A repeated name is stored twice, which lets a test see how the scene's behaviour resolves
    // it.
    static StorageScene2::Behavior Record(const char* name, std::initializer_list<const char*> pairs = {})
    {
        StorageScene2::Behavior behavior;
        behavior.name = String(name);
        for (auto it = pairs.begin(); it != pairs.end(); it += 2)
            behavior.attributes.push_back(StorageScene2::Attribute{String(it[0]), String(it[1])});
        return behavior;
    }
    // Null for no behaviour and also for several, so a non-null result proves there is exactly
    // one.
    static const Behavior* Only(const BehaviorElement& element)
    {
        return element.behaviors.size() == 1 ? element.behaviors[0].Get() : nullptr;
    }

    RefPointer<QVBrickImplementation> blocker;
    RefPointer<StorageScene2> model;
    StorageScene2::Brick* refusedRecord = nullptr;
    StorageScene2::Brick* placedRecord = nullptr;
    StorageModelMap map;
    RefPointer<QVBrickListImplementation> built;
    RefPointer<QVBrickListImplementation> rejected;
};

TEST_F(ModelRecords, AGroupOfRefusedBricksBecomesAnEmptyGroupWithItsChildren)
{
    RefPointer<StorageScene2::Group> wing(new StorageScene2::Group());
    wing->name = String("Wing");
    wing->transformation = Matrix3D::Translation(Vector3(1, 2, 3));
    wing->pivot = Vector3(4, 5, 6);
    // The outer group refers only to the refused brick and the inner one only to the placed brick,
    // so an empty parent must still keep a filled child.
    wing->parts.push_back(refusedRecord->parts[0]);
    wing->behaviors.push_back(Record("Flap", {"speed", "2"}));
    RefPointer<StorageScene2::Group> tip(new StorageScene2::Group());
    tip->parts.push_back(placedRecord->parts[0]);
    wing->groups.push_back(tip);
    model->groupSystems.emplace_back();
    model->groupSystems[0].groups.push_back(wing);
    // Must come before CreateGroups, which finds the parts of a group through the map.
    Insert();
    dbs.Facade().CreateGroups(*model, map, *qv->scene, qv->groups);

    ASSERT_EQ(map.groups.size(), 2u);
    // The child is listed beside its parent, so two stored levels give two entries.
    EXPECT_EQ(qv->groups.size(), 2u);
    const BrickGroup& made = *map.groups.at(wing.Get())->group;
    EXPECT_TRUE(made.parts.empty());
    EXPECT_EQ(made.parent, nullptr);
    EXPECT_EQ(made.name, String("Wing"));
    EXPECT_FALSE(made.transformation.IsDifferent(wing->transformation));
    EXPECT_EQ(made.vector.z, 6.0f);
    ASSERT_NE(Only(made), nullptr);
    EXPECT_EQ(Only(made)->GetAttribute(String("speed")), String("2"));
    ASSERT_EQ(made.children.size(), 1u);
    EXPECT_EQ(made.children[0].Get(), map.groups.at(tip.Get())->group.Get());
    ASSERT_EQ(made.children[0]->parts.size(), 1u);
    // The group holds the scene's own part, not a copy.
    EXPECT_EQ(made.children[0]->parts[0].Get(), built->bricks[0]->parts[0]->scenePart.Get());
}

TEST_F(ModelRecords, BehavioursGoToTheirRecordsLevelsAndNoneToRefusedBricks)
{
    // Without records no behaviour is made.
    Insert();
    map.CreateBehaviors();
    qv->CreateSceneBehaviors(*model);
    const BRIK::Part& part = *built->bricks[0]->parts[0]->scenePart;
    EXPECT_TRUE(part.brick->behaviors.empty());
    EXPECT_TRUE(part.behaviors.empty());
    EXPECT_TRUE(part.primitiveElements[0]->behaviors.empty());
    EXPECT_EQ(qv->GetNumberOfBehaviors(), 0u);
    EXPECT_TRUE(qv->scene->behaviors.empty());

    // Clears the first round, in which the stored records had no behaviours, so the second starts
    // without its bricks.
    qv->RemoveAllBricks();
    // Both records get the same behaviours, so the refused brick has something that must not
    // appear.
    for (StorageScene2::Brick* record : {refusedRecord, placedRecord})
    {
        // The name a comes twice: the later 3 replaces 1, which leaves two attributes, a and b.
        record->behaviors.push_back(Record("Brick", {"a", "1", "b", "2", "a", "3"}));
        record->parts[0]->behaviors.push_back(Record("Part"));
        record->parts[0]->bones[0]->behaviors.push_back(Record("Bone"));
    }
    model->behaviors.push_back(Record("Scene"));
    model->behaviors.push_back(Record("Weather", {"rain", "no"}));
    // Removing all bricks took the blocker away as well. Without a new one the first stored brick
    // would be placed, and the count of one refused brick in Insert would fail.
    blocker = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    Insert();
    // The map serves the brick, part and bone records; the model's own behaviours need the
    // separate call after it.
    map.CreateBehaviors();
    qv->CreateSceneBehaviors(*model);

    const BRIK::Part& placed = *built->bricks[0]->parts[0]->scenePart;
    ASSERT_NE(Only(*placed.brick), nullptr);
    EXPECT_EQ(Only(*placed.brick)->name, String("Brick"));
    EXPECT_EQ(Only(*placed.brick)->GetAttribute(String("a")), String("3"));
    EXPECT_EQ(Only(*placed.brick)->attributes.size(), 2u);
    ASSERT_NE(Only(placed), nullptr);
    EXPECT_EQ(Only(placed)->name, String("Part"));
    ASSERT_NE(Only(*placed.primitiveElements[0]), nullptr);
    EXPECT_EQ(Only(*placed.primitiveElements[0])->name, String("Bone"));
    // The refused brick's scene brick was built but holds nothing.
    if (const Brick* refused = rejected->bricks[0]->sceneBrick.Get())
    {
        EXPECT_TRUE(refused->behaviors.empty());
        EXPECT_TRUE(refused->parts[0]->behaviors.empty());
        EXPECT_TRUE(refused->parts[0]->primitiveElements[0]->behaviors.empty());
    }
    // The scene counts the behaviours of all its elements: three of the placed brick and its own two.
    EXPECT_EQ(qv->GetNumberOfBehaviors(), 5u);
    ASSERT_EQ(qv->scene->behaviors.size(), 2u);
    // Position 1 because the scene keeps the stored order, Scene before Weather.
    auto* weather = dynamic_cast<QVBehaviorImplementation*>(qv->scene->behaviors[1].Get());
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->name, String("Weather"));
    QVScene* owner = nullptr;
    weather->GetScene(owner);
    EXPECT_EQ(Adopt(owner).Get(), static_cast<QVScene*>(qv.Get()));
}

} // namespace
} // namespace BRIK::ApiTest
