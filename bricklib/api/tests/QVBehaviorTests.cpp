/*
 * Checks how a behaviour handle keeps named attributes and sits on one owner at a time, and how a
 * separate view reads behaviours out of stored data. The fixture tests create an unattached
 * behaviour, attach it to bricks, parts, bones or groups, and compare what the handle reports with
 * the lists on the scene objects. GetElementType gives the kind of owner as a number: 0 for none,
 * 2 for a group, 3 for a brick, 4 for a part and 5 for a bone. A brick has to be placed before it
 * can own a behaviour, because attaching to a detached one changes nothing.
 */
#include "ApiTestSupport.h"

#include "bricklib/QVBehaviorImplementation.h"

#include <functional>
#include <string>

namespace BRIK::ApiTest
{
namespace
{

// Turns null into the text (null), so a comparison can tell a null result from an empty string.
std::u16string Text(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

struct QVBehaviors : ApiFixture
{
    RefPointer<QVBehaviorImplementation> New(const char16_t* name = u"Spin")
    {
        return RefPointer<QVBehaviorImplementation>(new QVBehaviorImplementation(String(name)));
    }
    // A placed brick of three plates laid side by side.
    RefPointer<QVBrickImplementation> ThreePlates(float x)
    {
        RefPointer<QVBrickImplementation> brick(new QVBrickImplementation(dbs.Database()));
        brick->designID = TestBrickDatabase::kPlate1x1;
        for (int i = 0; i < 3; ++i)
        {
            RefPointer<QVBrickImplementation::Part> part(new QVBrickImplementation::Part());
            part->designID = TestBrickDatabase::kPlate1x1;
            part->materials = {1};
            // One matrix per part, two units apart: with x = 0 the parts stand at 0, 2 and 4.
            part->transformations = {Matrix3D::Translation(Vector3(x + 2.0f * static_cast<float>(i), 0, 0))};
            brick->parts.push_back(part);
        }
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_EQ(dbs.Place(*scene, {brick})->GetNumberOfBricks(), 1u);
        return brick;
    }
};

TEST_F(QVBehaviors, ANewBehaviourIsUnattachedWithoutAttributes)
{
    RefPointer<QVBehaviorImplementation> behavior = New();
    EXPECT_EQ(Text(behavior->GetName()), u"Spin");
    EXPECT_EQ(behavior->GetElementType(), 0);
    EXPECT_EQ(behavior->GetNumberOfAttributes(), 0u);
    // A missing attribute reads as an empty string, while a name index past the end gives null.
    // HasAttribute is what separates missing from empty.
    EXPECT_EQ(Text(behavior->GetAttribute(u"speed")), u"");
    EXPECT_FALSE(behavior->HasAttribute(u"speed"));
    EXPECT_EQ(behavior->GetAttributeName(0), nullptr);
}

TEST_F(QVBehaviors, AttributesAreListedInNameOrderWithOneValueEach)
{
    RefPointer<QVBehaviorImplementation> behavior = New();
    behavior->SetAttribute(u"b", u"1");
    behavior->SetAttribute(u"a", u"2");
    EXPECT_EQ(Text(behavior->GetAttributeName(0)), u"a");
    EXPECT_EQ(Text(behavior->GetAttributeName(1)), u"b");
    // Setting an existing name replaces its value, so the count stays at two.
    behavior->SetAttribute(u"a", u"3");
    EXPECT_EQ(behavior->GetNumberOfAttributes(), 2u);
    EXPECT_EQ(Text(behavior->GetAttribute(u"a")), u"3");
    behavior->SetAttribute(u"empty", u"");
    EXPECT_TRUE(behavior->HasAttribute(u"empty"));
    EXPECT_EQ(Text(behavior->GetAttribute(u"empty")), u"");
}

TEST_F(QVBehaviors, AttachingAgainMovesTheBehaviour)
{
    RefPointer<QVBrickImplementation> first = Placed(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> second = Placed(TestBrickDatabase::kBrick1x1, 10.0f);
    RefPointer<QVBehaviorImplementation> behavior = New();
    behavior->AttachToBrick(first.Get());
    EXPECT_EQ(behavior->GetElementType(), 3);
    EXPECT_EQ(first->sceneBrick->behaviors.size(), 1u);
    EXPECT_EQ(scene->GetBehaviorCount(), 1u);
    // There is no Detach before this: attaching again has to take the behaviour off the first
    // brick itself, or the scene would count it twice.
    behavior->AttachToPart(second.Get(), 0);
    EXPECT_EQ(behavior->GetElementType(), 4);
    EXPECT_TRUE(first->sceneBrick->behaviors.empty());
    EXPECT_EQ(ScenePart(*second)->behaviors.size(), 1u);
    EXPECT_EQ(scene->GetBehaviorCount(), 1u);
    behavior->Detach();
    EXPECT_EQ(behavior->GetElementType(), 0);
    EXPECT_EQ(scene->GetBehaviorCount(), 0u);
    EXPECT_EQ(behavior->GetReferenceCount(), 1);
}

// Each owner query answers the public object of its kind with a reference added.
TEST_F(QVBehaviors, OwnerQueriesNameThePublicObjects)
{
    RefPointer<QVBrickImplementation> b = ThreePlates(0.0f);
    RefPointer<QVBrickGroupImplementation> group = TestQVDBS::NewGroup(*scene, nullptr, {ScenePart(*b, 1)});
    RefPointer<QVBehaviorImplementation> behavior = New();

    behavior->AttachToPart(b.Get(), 2);
    EXPECT_EQ(behavior->GetElementType(), 4);
    // Taken after attaching, so the difference measured below is the one reference that GetPart
    // adds.
    const int32_t before = b->GetReferenceCount();
    QVBrick* brick = nullptr;
    // The starting values differ from the expected part 2 and bone 0, so a query that wrote
    // nothing would fail.
    uint32_t part = 0, bone = 9;
    behavior->GetPart(brick, part);
    EXPECT_EQ(brick, b.Get());
    EXPECT_EQ(part, 2u);
    EXPECT_EQ(b->GetReferenceCount(), before + 1);
    brick->Release();

    behavior->AttachToBone(b.Get(), 1, 0);
    EXPECT_EQ(behavior->GetElementType(), 5);
    behavior->GetBone(brick, part, bone);
    // Adopt takes over the reference the query added, and the temporary gives it back at the end
    // of the statement.
    EXPECT_EQ(Adopt(brick).Get(), b.Get());
    EXPECT_EQ(part, 1u);
    EXPECT_EQ(bone, 0u);

    behavior->AttachToBrick(b.Get());
    behavior->GetBrick(brick);
    EXPECT_EQ(Adopt(brick).Get(), b.Get());
    // A query of another kind writes nothing.
    behavior->GetPart(brick, part);
    // The variable still pointed at b after GetBrick, so null here means the mismatched GetPart
    // cleared it.
    EXPECT_EQ(brick, nullptr);

    behavior->AttachToGroup(group.Get());
    EXPECT_EQ(behavior->GetElementType(), 2);
    QVBrickGroup* owner = nullptr;
    behavior->GetGroup(owner);
    EXPECT_EQ(Adopt(owner).Get(), group.Get());
    EXPECT_EQ(b->GetReferenceCount(), before);
}

TEST_F(QVBehaviors, AttachingToADetachedBrickOrTheSceneHereChangesNothing)
{
    RefPointer<QVBrickImplementation> detached = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    RefPointer<QVBehaviorImplementation> behavior = New();
    behavior->AttachToBrick(detached.Get());
    behavior->AttachToPart(detached.Get(), 0);
    behavior->AttachToBone(detached.Get(), 0, 0);
    behavior->AttachToBrick(nullptr);
    EXPECT_EQ(behavior->GetElementType(), 0);
    behavior->AttachToScene(nullptr);
    EXPECT_EQ(behavior->GetElementType(), 0);
    // A non-null starting value that is only compared, so the check shows that GetScene sets it to
    // null without an owner.
    QVScene* owner = reinterpret_cast<QVScene*>(behavior.Get());
    behavior->GetScene(owner);
    EXPECT_EQ(owner, nullptr);
}

TEST(QVBehaviorElements, StoredBehavioursReadAsTheyWereStored)
{
    // Here speed comes before axis, and the view keeps that stored order instead of sorting by
    // name.
    const BasicArray<StorageScene2::Behavior> stored = {
        {String("Spin"), {{String("speed"), String("2")}, {String("axis"), String("y")}}},
        {String("Glow"), {}},
    };
    RefPointer<QVBehaviorElementImplementation> view(new QVBehaviorElementImplementation(&stored));
    ASSERT_EQ(view->GetNumberOfBehaviors(), 2u);
    EXPECT_EQ(Text(view->GetBehaviorName(1)), u"Glow");
    EXPECT_EQ(view->GetNumberOfBehaviorAttributes(1), 0u);
    ASSERT_EQ(view->GetNumberOfBehaviorAttributes(0), 2u);
    EXPECT_EQ(Text(view->GetBehaviorAttributeName(0, 1)), u"axis");
    EXPECT_EQ(Text(view->GetBehaviorAttributeValue(0, 0)), u"2");
    RefPointer<QVBehaviorElementImplementation> none(new QVBehaviorElementImplementation(nullptr));
    EXPECT_EQ(none->GetNumberOfBehaviors(), 0u);
}

} // namespace
} // namespace BRIK::ApiTest
