/*
 * Checks the public handles of brick groups: walking the parent chain, listing and moving parts,
 * computing boxes and notifying the scene's observer. SetUp builds a chain of three nested groups
 * and leaves one brick ungrouped, and the tests move parts or groups about and then read back both
 * the handles and the scene parts. A part belongs to one group at a time, so adding it to another
 * group takes it out of the one it was in. Queries that return a handle add a reference, which the
 * tests hand to Adopt so that it is given back.
 */
#include "ApiTestSupport.h"

#include "bricklib/BoundingBox.h"

namespace BRIK::ApiTest
{
namespace
{

// Groups A (top level), B below A and C below B, over placed bricks a1, b1, c1, c2 laid out along x.
struct QVGroups : ApiFixture
{
    void SetUp() override
    {
        // The base set-up runs first, since placing bricks and making groups need its scene.
        ApiFixture::SetUp();
        a1 = Placed(TestBrickDatabase::kBrick1x1, 0.0f);
        b1 = Placed(TestBrickDatabase::kBrick1x1, 10.0f);
        c1 = Placed(TestBrickDatabase::kBrick1x1, 20.0f);
        c2 = Placed(TestBrickDatabase::kBrick1x1, 30.0f);
        free = Placed(TestBrickDatabase::kBrick1x1, 40.0f);
        // Parents are made before their children, because each child is created with its parent's
        // handle.
        A = TestQVDBS::NewGroup(*scene, nullptr, {ScenePart(*a1)});
        B = TestQVDBS::NewGroup(*scene, A.Get(), {ScenePart(*b1)});
        C = TestQVDBS::NewGroup(*scene, B.Get(), {ScenePart(*c1), ScenePart(*c2)});
    }

    // The returned pointers hold no references and serve only for comparison, so the bricks must
    // be kept alive elsewhere, here by the fixture.
    static std::vector<QVBrick*> Bricks(QVPartList* list)
    {
        std::vector<QVBrick*> out;
        for (const QVPickedPart& entry : static_cast<QVPartListImplementation*>(list)->entries)
            out.push_back(entry.brick.Get());
        return out;
    }
    static RefPointer<QVPartListImplementation> PartsOf(std::initializer_list<QVBrick*> bricks)
    {
        RefPointer<QVPartListImplementation> list(new QVPartListImplementation());
        for (QVBrick* brick : bricks)
            list->AddBrick(brick);
        return list;
    }

    RefPointer<QVBrickImplementation> a1, b1, c1, c2, free;
    RefPointer<QVBrickGroupImplementation> A, B, C;
};

TEST_F(QVGroups, ATopLevelGroupHasNoParentAndIsItsOwnRoot)
{
    EXPECT_EQ(A->GetParent(), nullptr);
    EXPECT_EQ(Adopt(A->GetRoot()).Get(), A.Get());
    EXPECT_EQ(Adopt(C->GetParent()).Get(), B.Get());
    RefPointer<QVBrickGroup> root = Adopt(C->GetRoot());
    EXPECT_EQ(root.Get(), A.Get());
    // The two references are the fixture's A and the local root. The adopted temporaries above
    // have already given theirs back, and the child group B adds none to the handle.
    EXPECT_EQ(A->GetReferenceCount(), 2);
}

TEST_F(QVGroups, DescendantsWalkTheParentsAncestors)
{
    EXPECT_TRUE(C->IsDescendantOf(A.Get()));
    EXPECT_TRUE(C->IsDescendantOf(B.Get()));
    EXPECT_FALSE(C->IsChildOf(A.Get()));
    EXPECT_TRUE(C->IsChildOf(B.Get()));
    EXPECT_FALSE(A->IsDescendantOf(C.Get()));
    // The walk starts at the parent, so a group does not count as its own descendant.
    EXPECT_FALSE(C->IsDescendantOf(C.Get()));
}

TEST_F(QVGroups, AChildGroupsPartCountsOnlyWhenRecursive)
{
    EXPECT_TRUE(B->ContainsPart(b1.Get(), 0, false));
    EXPECT_FALSE(B->ContainsPart(c1.Get(), 0, false));
    EXPECT_TRUE(B->ContainsPart(c1.Get(), 0, true));
    EXPECT_TRUE(A->ContainsPart(c2.Get(), 0, true));
    EXPECT_FALSE(A->ContainsPart(free.Get(), 0, true));
    EXPECT_FALSE(A->ContainsPart(dbs.NewBrick(TestBrickDatabase::kBrick1x1).Get(), 0, true));
}

TEST_F(QVGroups, AllPartsAreTheOwnPartsThenEachChildsDepthFirst)
{
    // The new groups take over bricks that the fixture had put in A, B and C.
    RefPointer<QVBrickGroupImplementation> D = TestQVDBS::NewGroup(*scene, nullptr, {ScenePart(*a1)});
    RefPointer<QVBrickGroupImplementation> E = TestQVDBS::NewGroup(*scene, D.Get(), {ScenePart(*b1)});
    RefPointer<QVBrickGroupImplementation> F =
        TestQVDBS::NewGroup(*scene, D.Get(), {ScenePart(*c1), ScenePart(*c2)});
    RefPointer<QVPartList> all = Adopt(D->GetAllParts());
    EXPECT_EQ(Bricks(all.Get()), (std::vector<QVBrick*>{a1.Get(), b1.Get(), c1.Get(), c2.Get()}));
    EXPECT_EQ(Bricks(Adopt(D->GetParts()).Get()), (std::vector<QVBrick*>{a1.Get()}));

    // Into a list: emptied first.
    RefPointer<QVPartListImplementation> into = PartsOf({free.Get()});
    // The list starts with the ungrouped brick in it, which must be gone afterwards.
    F->GetAllPartsInto(into.Get());
    EXPECT_EQ(Bricks(into.Get()), (std::vector<QVBrick*>{c1.Get(), c2.Get()}));

    RefPointer<QVBrickGroupListImplementation> children =
        Adopt(static_cast<QVBrickGroupListImplementation*>(D->GetChildGroups()));
    ASSERT_EQ(children->GetNumberOfGroups(), 2u);
    EXPECT_EQ(children->groups[0].Get(), E.Get());
    EXPECT_EQ(children->groups[1].Get(), F.Get());
}

TEST_F(QVGroups, MovedPartsListOnlyThisCallsPartsAndTheGroupsTheyLeft)
{
    // Both output lists start with stale entries, so the checks below also prove that the call
    // empties them.
    RefPointer<QVPartListImplementation> added = PartsOf({a1.Get()});
    RefPointer<QVBrickGroupListImplementation> previous(new QVBrickGroupListImplementation());
    previous->AddGroup(A.Get());
    // b1 comes from B; free had no group; c1 is already below B.
    B->AddParts(PartsOf({b1.Get(), free.Get(), c1.Get()}).Get(), added.Get(), previous.Get());
    // Only the ungrouped brick is reported: b1 already belongs to B and c1 sits in C below it, so
    // both stay where they are.
    EXPECT_EQ(Bricks(added.Get()), (std::vector<QVBrick*>{free.Get()}));
    EXPECT_EQ(previous->GetNumberOfGroups(), 0u);
    EXPECT_EQ(ScenePart(*free)->group, B->group.Get());

    // Both parts are already below A, one in B and one in C, so nothing moves up and the list
    // comes back empty.
    A->AddParts(PartsOf({free.Get(), c2.Get()}).Get(), added.Get(), previous.Get());
    EXPECT_EQ(Bricks(added.Get()), (std::vector<QVBrick*>{}));

    C->AddParts(PartsOf({free.Get(), b1.Get()}).Get(), added.Get(), previous.Get());
    EXPECT_EQ(Bricks(added.Get()), (std::vector<QVBrick*>{free.Get(), b1.Get()}));
    // Two parts left B, but B is listed once.
    ASSERT_EQ(previous->GetNumberOfGroups(), 1u);
    EXPECT_EQ(previous->groups[0].Get(), B.Get());

    // Taken out of C, a part moves to C's parent.
    C->RemoveParts(PartsOf({b1.Get()}).Get(), added.Get(), previous.Get());
    EXPECT_EQ(Bricks(added.Get()), (std::vector<QVBrick*>{b1.Get()}));
    EXPECT_EQ(previous->groups[0].Get(), C.Get());
    EXPECT_EQ(ScenePart(*b1)->group, B->group.Get());
}

TEST_F(QVGroups, ChangesThroughAHandleReachTheScenesObserver)
{
    RefPointer<CountingObserver> observer(new CountingObserver());
    observer->SetSubject(scene.Get());
    // Both output lists are optional and may be null.
    A->AddParts(PartsOf({free.Get()}).Get(), nullptr, nullptr);
    EXPECT_EQ(observer->groupCalls, 1);
    EXPECT_EQ(observer->contentsChanged, 1);
    C->SetParent(nullptr);
    EXPECT_EQ(observer->groupCalls, 2);
    EXPECT_EQ(C->GetParent(), nullptr);
    C->SetParent(A.Get());
    EXPECT_EQ(observer->groupCalls, 3);
    EXPECT_TRUE(C->IsChildOf(A.Get()));
    // The scene belongs to the fixture and outlives this local observer, so the observer is
    // unhooked first.
    observer->SetSubject(nullptr);
}

TEST_F(QVGroups, AGroupIsNotMadeAChildOfItsOwnDescendant)
{
    // Accepting this would close a loop from A to C to B and back to A, and a walk to the root
    // would not end. The call is ignored without an error.
    A->SetParent(C.Get());
    EXPECT_EQ(A->GetParent(), nullptr);
    A->SetParent(A.Get());
    EXPECT_EQ(A->GetParent(), nullptr);
    EXPECT_TRUE(C->IsDescendantOf(A.Get()));
}

TEST_F(QVGroups, TheBoxHoldsTheOwnAndTheChildGroupsParts)
{
    BoundingBox box;
    B->GetBoundingBox(box);
    BoundingBox b1Box, c2Box;
    ScenePart(*b1)->GetBoundingBox(b1Box, true);
    ScenePart(*c2)->GetBoundingBox(c2Box, true);
    // The bricks share a design and differ only in x, so the minimum comes from b1 at 10 and the
    // maximum from c2 at 30, which B holds only through C.
    EXPECT_EQ(box.minimum, b1Box.minimum);
    EXPECT_EQ(box.maximum, c2Box.maximum);
}

TEST_F(QVGroups, AGroupListHoldsEachHandleOnce)
{
    RefPointer<QVBrickGroupListImplementation> list(new QVBrickGroupListImplementation());
    list->AddGroup(A.Get());
    list->AddGroup(B.Get());
    list->AddGroup(A.Get());
    EXPECT_EQ(list->GetNumberOfGroups(), 2u);
    RefPointer<QVBrickGroupListImplementation> clone =
        Adopt(static_cast<QVBrickGroupListImplementation*>(list->Clone()));
    list->RemoveGroup(A.Get());
    // C is not in the list, so removing it changes nothing. With A gone, B moves up to index 0.
    list->RemoveGroup(C.Get());
    ASSERT_EQ(list->GetNumberOfGroups(), 1u);
    EXPECT_EQ(Adopt(list->GetGroup(0)).Get(), B.Get());
    // The clone keeps its own entries, so the removals from the original do not reach it.
    EXPECT_EQ(clone->GetNumberOfGroups(), 2u);
    EXPECT_EQ(clone->groups[0].Get(), A.Get());
    list->RemoveAllGroups();
    EXPECT_EQ(list->GetNumberOfGroups(), 0u);
}

} // namespace
} // namespace BRIK::ApiTest
