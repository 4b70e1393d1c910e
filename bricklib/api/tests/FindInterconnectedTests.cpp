/*
 * Checks how a scene's bricks are split into pools of connected bricks, and which stored-model
 * identifier each pool ends up with. The tests build a scene through the fixture, call Split and
 * then read the finder's pools, whose order follows the brick list. Bricks belong together when
 * they are stacked, when their parts sit in one group tree or when a hinge joins them. The
 * identifiers can be settled only after every brick has been added, because a clash between two
 * pools shows only then.
 */
#include "SceneTestSupport.h"

#include "bricklib/FindInterconnected.h"
#include "bricklib/PropertyUniqueIdentifier.h"
#include "bricklib/SyntheticPrimitive.h"

#include <pthread.h>

namespace BRIK::ApiTest
{
namespace
{

constexpr float kBrickHeight = Testing::SyntheticPrimitive::kBrickHeight;

struct Pools : QVSceneFixture
{
    // The split as SaveModels makes it: every listed brick in list order, then the shared identifiers.
    void Split()
    {
        // A brick that an earlier one has already pulled into its pool starts no new pool, so a
        // stack of two listed bricks yields one pool. The tests index the pools by the order in
        // which they added the bricks.
        for (const auto& brick : qv->bricks->bricks)
            finder.AddBrick(brick.Get());
        // Has to follow the loop: an identifier counts as shared only when a second pool carries
        // the same value, and that pool may come from the last brick.
        finder.ClearSharedIdentifiers();
    }
    // A brick at x with one on top of it, both carrying the identifier (none for null).
    BasicArray<RefPointer<QVBrickImplementation>> Stack(float x, PropertyUniqueIdentifier* identifier)
    {
        // The second brick sits exactly one brick height above the first, which connects the two,
        // so the tests count a stack as one pool of two.
        BasicArray<RefPointer<QVBrickImplementation>> stack = {
            AddAt(TestBrickDatabase::kBrick1x1, x), AddAt(TestBrickDatabase::kBrick1x1, x, kBrickHeight)};
        // Both bricks point to the same identifier object, so a value zeroed through one brick is
        // seen through the other.
        for (const auto& brick : stack)
            brick->propertyIdentifier = identifier;
        return stack;
    }
    // Plain pointers let one comparison check both which bricks a pool holds and their order.
    static BasicArray<const Brick*> Members(const QVSceneImplementation::FindInterconnected::Pool& pool)
    {
        BasicArray<const Brick*> out;
        for (const auto& brick : pool.bricks)
            out.push_back(brick.Get());
        return out;
    }
    // The bricks must already be in the scene, since the group is made of their scene parts. Only
    // the first part of each is taken; a null parent gives a group at the top.
    RefPointer<QVBrickGroupImplementation> Group(QVBrickGroupImplementation* parent,
                                                 std::initializer_list<QVBrickImplementation*> bricks)
    {
        BasicArray<BRIK::Part*> parts;
        for (QVBrickImplementation* brick : bricks)
            parts.push_back(brick->parts[0]->scenePart.Get());
        return TestQVDBS::NewGroup(*qv->scene, parent, parts);
    }

    QVSceneImplementation::FindInterconnected finder;
};

TEST_F(Pools, AnEmptySceneHasNone)
{
    Split();
    EXPECT_TRUE(finder.pools.empty());
}

TEST_F(Pools, TwoCopiesOfOneStoredModelBothGetZeroWhileTheBricksKeepTheirIdentifiers)
{
    // Separate objects with the same value: the clash is found by value, not by pointer. Pools 0
    // and 1 both carry 5 and drop to 0, while 8 occurs once and stays.
    RefPointer<PropertyUniqueIdentifier> first(new PropertyUniqueIdentifier(5));
    RefPointer<PropertyUniqueIdentifier> second(new PropertyUniqueIdentifier(5));
    RefPointer<PropertyUniqueIdentifier> other(new PropertyUniqueIdentifier(8));
    Stack(0.0f, first.Get());
    Stack(10.0f, second.Get());
    Stack(20.0f, other.Get());
    Split();
    ASSERT_EQ(finder.pools.size(), 3u);
    EXPECT_EQ(finder.pools[0].identifier, 0u);
    EXPECT_EQ(finder.pools[1].identifier, 0u);
    EXPECT_EQ(finder.pools[2].identifier, 8u);
    // Only the pools' copies of the value were cleared. The next test is the opposite case, where
    // the bricks' own identifier object is zeroed.
    EXPECT_EQ(first->value, 5u);
    EXPECT_EQ(second->value, 5u);
    EXPECT_EQ(finder.pools[0].bricks.size(), 2u);
}

// Whether the new brick comes first in the list (it seeds the pool) or last, the model is no longer the
// stored one.
TEST_F(Pools, AStoredModelWithANewBrickAttachedGetsZeroAndZeroesItsBricks)
{
    for (const bool newFirst : {true, false})
    {
        SCOPED_TRACE(newFirst ? "new brick first" : "new brick last");
        qv->RemoveAllBricks();
        RefPointer<PropertyUniqueIdentifier> stored(new PropertyUniqueIdentifier(5));
        RefPointer<QVBrickImplementation> added;
        // The stack fills the heights 0 and 1, so the new brick at height 2 rests on it. Added
        // first, it has nothing beneath it until the stack arrives.
        if (newFirst)
            added = AddAt(TestBrickDatabase::kBrick1x1, 0.0f, 2.0f * kBrickHeight);
        const auto stack = Stack(0.0f, stored.Get());
        if (!newFirst)
            added = AddAt(TestBrickDatabase::kBrick1x1, 0.0f, 2.0f * kBrickHeight);
        // Split does not empty the pools itself, so the second round needs a fresh finder to see
        // only its own bricks.
        finder = QVSceneImplementation::FindInterconnected();
        Split();
        ASSERT_EQ(finder.pools.size(), 1u);
        EXPECT_EQ(finder.pools[0].identifier, 0u);
        EXPECT_EQ(finder.pools[0].bricks.size(), 3u);
        EXPECT_EQ(stored->value, 0u);
        // The brick keeps its identifier object; it is the value inside that became 0.
        EXPECT_EQ(stack[1]->propertyIdentifier.Get(), stored.Get());
    }
}

TEST_F(Pools, PilesInOneGroupTreeAndBricksJoinedOnlyByAHingeAreOnePool)
{
    const auto left = Stack(0.0f, nullptr);
    const auto right = Stack(10.0f, nullptr);
    RefPointer<QVBrickImplementation> alone = AddAt(TestBrickDatabase::kBrick1x1, 20.0f);
    // The group tree joins the piles through a child group.
    RefPointer<QVBrickGroupImplementation> top = Group(nullptr, {left[1].Get()});
    // Each group names just one brick of its pile. The other brick of each comes in through its
    // stack connection, which makes the four bricks of pool 0.
    Group(top.Get(), {right[0].Get()});
    qv->scene->physicsCollisionCheck = false;
    RefPointer<QVBrickImplementation> hingeA = dbs.NewBrickAt(TestBrickDatabase::kHingeA, 30.0f);
    RefPointer<QVBrickImplementation> hingeB = dbs.NewBrickAt(TestBrickDatabase::kHingeB, 30.0f);
    ASSERT_EQ(Add({hingeA, hingeB})->GetNumberOfBricks(), 2u);
    // Two rigid elements mean that the hinge is the only thing holding these bricks together.
    ASSERT_NE(RigidOf(*hingeA), RigidOf(*hingeB));
    Split();
    ASSERT_EQ(finder.pools.size(), 3u);
    EXPECT_EQ(finder.pools[0].bricks.size(), 4u);
    EXPECT_EQ(Members(finder.pools[1]), BasicArray<const Brick*>{alone->sceneBrick.Get()});
    EXPECT_EQ(Members(finder.pools[2]),
              (BasicArray<const Brick*>{hingeA->sceneBrick.Get(), hingeB->sceneBrick.Get()}));
}

// The order of a depth-first walk: a brick reached through a group's part is followed into its own
// structure before the group's child groups are.
TEST_F(Pools, BricksArePooledInTheDepthFirstOrder)
{
    const auto pile = Stack(0.0f, nullptr);
    RefPointer<QVBrickImplementation> child = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    const auto member = Stack(20.0f, nullptr);
    RefPointer<QVBrickGroupImplementation> group = Group(nullptr, {pile[1].Get(), member[0].Get()});
    Group(group.Get(), {child.Get()});
    Split();
    ASSERT_EQ(finder.pools.size(), 1u);
    // The walk goes from pile[0] up to pile[1], through the group to member[0] and on to
    // member[1], and only then into the child group. The child brick comes last although it was
    // listed before both members.
    EXPECT_EQ(Members(finder.pools[0]),
              (BasicArray<const Brick*>{pile[0]->sceneBrick.Get(), pile[1]->sceneBrick.Get(),
                                        member[0]->sceneBrick.Get(), member[1]->sceneBrick.Get(),
                                        child->sceneBrick.Get()}));
}

// 5,000 piles of two, each pile's top grouped with the next pile's bottom: one chain of 10,000 bricks,
// split on a thread whose stack holds far fewer frames than the chain has links.
TEST_F(Pools, AChainOfTenThousandBricksWalksOnASmallStack)
{
    constexpr uint32_t kPiles = 5000;
    RefPointer<StorageScene2> wall = TestQVDBS::StoredWall(TestBrickDatabase::kBrick1x1, kPiles);
    RefPointer<QVBrickListImplementation> bricks(new QVBrickListImplementation());
    for (const auto& stored : wall->bricks)
    {
        const Matrix3D at = stored->parts[0]->bones[0]->transformation;
        bricks->bricks.push_back(dbs.NewBrick(TestBrickDatabase::kBrick1x1, at));
        // Pile p takes the list places 2p for its bottom brick and 2p + 1 for its top.
        bricks->bricks.push_back(dbs.NewBrick(TestBrickDatabase::kBrick1x1,
                                              Matrix3D::Translation(Vector3(0, kBrickHeight, 0)) * at));
    }
    // Bricks 10 apart do not collide; the physics pass would test every pair.
    qv->scene->physicsCollisionCheck = false;
    dbs.Facade().InsertBricks(*bricks, *qv->scene, nullptr, nullptr);
    ASSERT_EQ(bricks->GetNumberOfBricks(), 2 * kPiles);
    // The bricks went straight into the scene, so the list that Split reads has to be filled by
    // hand.
    qv->bricks->bricks = bricks->bricks;
    // Pile 0 links bricks 1 and 2, and the last round links 9997 and 9998, so 4,999 groups join
    // the 5,000 piles.
    for (uint32_t pile = 0; pile + 1 < kPiles; ++pile)
        Group(nullptr, {bricks->bricks[2 * pile + 1].Get(), bricks->bricks[2 * pile + 2].Get()});

    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // 256 KiB spread over 10,000 bricks is about 26 bytes each, too little for one nested call per
    // brick.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* pools) -> void*
                  {
                      static_cast<Pools*>(pools)->Split();
                      return nullptr;
                  },
                  this),
              0);
    // The thread writes the finder, so it must have ended before the pools are read.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(finder.pools.size(), 1u);
    ASSERT_EQ(finder.pools[0].bricks.size(), 2 * kPiles);
    EXPECT_EQ(finder.pools[0].bricks.back().Get(), bricks->bricks.back()->sceneBrick.Get());
}

} // namespace
} // namespace BRIK::ApiTest
