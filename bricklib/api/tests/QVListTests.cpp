/*
 * Exercises the brick and part lists: how they hold references, refuse duplicates, convert into
 * each other and clone. Entries are compared by object identity, so two bricks of the same design
 * count as different. Most checks follow a reference count or the order of entries through a few
 * calls. Getters and conversions hand the caller a reference, which the tests take over with Adopt
 * or release by hand. Cloning a list shares its bricks, whereas CloneBricks makes new ones.
 */
#include "ApiTestSupport.h"

namespace BRIK::ApiTest
{
namespace
{

using QVLists = ApiFixture;

RefPointer<QVBrickListImplementation> NewBrickList()
{
    return RefPointer<QVBrickListImplementation>(new QVBrickListImplementation());
}

RefPointer<QVPartListImplementation> NewPartList()
{
    return RefPointer<QVPartListImplementation>(new QVPartListImplementation());
}

// A detached brick of parts made in code, with no database.
RefPointer<QVBrickImplementation> BrickOfParts(uint32_t parts)
{
    RefPointer<QVBrickImplementation> brick(new QVBrickImplementation(nullptr));
    for (uint32_t i = 0; i < parts; ++i)
    {
        RefPointer<QVBrickImplementation::Part> part(new QVBrickImplementation::Part());
        part->materials = {1};
        brick->parts.push_back(part);
    }
    return brick;
}

// Reduces a part list to its pairs of brick and part index, so that content and order can be
// compared at once. The brick pointers are borrowed, so the list must outlive the result.
std::vector<std::pair<const QVBrick*, uint32_t>> Entries(QVPartListImplementation& list)
{
    std::vector<std::pair<const QVBrick*, uint32_t>> out;
    for (const QVPickedPart& entry : list.entries)
        out.emplace_back(entry.brick.Get(), entry.part);
    return out;
}

TEST_F(QVLists, ABrickListHoldsEachBrickOnceByIdentity)
{
    RefPointer<QVBrickListImplementation> list = NewBrickList();
    // Clearing a list that is already empty must do no harm.
    list->RemoveAllBricks();
    RefPointer<QVBrickImplementation> brick = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    RefPointer<QVBrickImplementation> twin = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    list->AddBrick(brick.Get());
    // The repeated add is ignored, in the list and in the reference count: 2 is one for the test's
    // pointer and one for the list.
    list->AddBrick(brick.Get());
    EXPECT_EQ(list->GetNumberOfBricks(), 1u);
    EXPECT_EQ(brick->GetReferenceCount(), 2);
    list->AddBrick(twin.Get());
    // This third brick has the same design but is not in the list, so nothing may be removed. A
    // lookup by design would wrongly drop one of the two.
    list->RemoveBrick(dbs.NewBrick(TestBrickDatabase::kBrick1x1).Get());
    EXPECT_EQ(list->GetNumberOfBricks(), 2u);
    list->RemoveBrick(brick.Get());
    EXPECT_EQ(brick->GetReferenceCount(), 1);
    ASSERT_EQ(list->GetNumberOfBricks(), 1u);
    EXPECT_EQ(Adopt(list->GetBrick(0)).Get(), twin.Get());
}

TEST_F(QVLists, EveryGetBrickHandsOutAReference)
{
    RefPointer<QVBrickImplementation> brick = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    RefPointer<QVBrickListImplementation> list = NewBrickList();
    list->AddBrick(brick.Get());
    RefPointer<QVConstBrickListImplementation> constList(new QVConstBrickListImplementation());
    constList->AddBrick(brick.Get());
    constList->AddBrick(brick.Get());
    EXPECT_EQ(constList->GetNumberOfBricks(), 1u);
    // One reference belongs to the test's pointer and one to each list. The three GetBrick calls
    // below raise the count from 3 to 6, and the three releases bring it back.
    EXPECT_EQ(brick->GetReferenceCount(), 3);
    QVBrick* first = list->GetBrick(0);
    QVBrick* second = list->GetBrick(0);
    const QVBrick* readOnly = constList->GetBrick(0);
    EXPECT_EQ(brick->GetReferenceCount(), 6);
    first->Release();
    second->Release();
    readOnly->Release();
    EXPECT_EQ(brick->GetReferenceCount(), 3);
    constList->RemoveBrick(brick.Get());
    EXPECT_EQ(constList->GetNumberOfBricks(), 0u);
}

TEST_F(QVLists, APartListKeepsEachPairOnceAndDropsABrickWhole)
{
    RefPointer<QVBrickImplementation> b = BrickOfParts(2);
    RefPointer<QVPartListImplementation> list = NewPartList();
    list->AddPart(b.Get(), 0);
    list->AddPart(b.Get(), 1);
    list->AddPart(b.Get(), 0);
    EXPECT_EQ(list->GetNumberOfParts(), 2u);
    // Adding a whole brick adds each of its parts that is not listed yet. Both are here already,
    // so the count stays at 2.
    list->AddBrick(b.Get());
    EXPECT_EQ(list->GetNumberOfParts(), 2u);
    // The index starts at a value no part here has, so reading 1 afterwards shows that GetPart
    // wrote it.
    uint32_t part = 7;
    EXPECT_EQ(Adopt(list->GetPart(1, part)).Get(), b.Get());
    EXPECT_EQ(part, 1u);
    list->RemoveBrick(b.Get());
    EXPECT_EQ(list->GetNumberOfParts(), 0u);

    RefPointer<QVBrickImplementation> other = BrickOfParts(1);
    list->AddPart(b.Get(), 1);
    list->AddPart(other.Get(), 0);
    list->AddPart(b.Get(), 0);
    // The list is now part 1 of b, part 0 of other and part 0 of b. The first removal takes one
    // entry and leaves the rest of b, and the second matches no entry and is ignored. The
    // remaining entries keep their order.
    list->RemovePart(b.Get(), 1);
    list->RemovePart(other.Get(), 3);
    EXPECT_EQ(Entries(*list),
              (std::vector<std::pair<const QVBrick*, uint32_t>>{{other.Get(), 0}, {b.Get(), 0}}));
}

TEST_F(QVLists, ConversionsKeepFirstAppearanceOrderAndNoPickData)
{
    RefPointer<QVBrickImplementation> b1 = BrickOfParts(2);
    RefPointer<QVBrickImplementation> b2 = BrickOfParts(1);
    RefPointer<QVPartListImplementation> parts = NewPartList();
    parts->AddPart(b1.Get(), 0);
    parts->AddPart(b2.Get(), 0);
    // The first brick comes up again after the second. The conversion must list it once, at its
    // first place, which gives b1 and then b2.
    parts->AddPart(b1.Get(), 1);
    RefPointer<QVBrickListImplementation> bricks =
        Adopt(static_cast<QVBrickListImplementation*>(parts->AsBrickList()));
    // The count of 1 shows that the new list comes with a single reference, the caller's.
    ASSERT_EQ(bricks->GetReferenceCount(), 1);
    ASSERT_EQ(bricks->bricks.size(), 2u);
    EXPECT_EQ(bricks->bricks[0].Get(), b1.Get());
    EXPECT_EQ(bricks->bricks[1].Get(), b2.Get());

    RefPointer<QVBrickImplementation> three = BrickOfParts(3);
    RefPointer<QVBrickListImplementation> one = NewBrickList();
    one->AddBrick(three.Get());
    RefPointer<QVPartListImplementation> all =
        Adopt(static_cast<QVPartListImplementation*>(one->AsPartList()));
    EXPECT_EQ(Entries(*all), (std::vector<std::pair<const QVBrick*, uint32_t>>{
                                 {three.Get(), 0}, {three.Get(), 1}, {three.Get(), 2}}));
    for (uint32_t i = 0; i < all->GetNumberOfParts(); ++i)
    {
        // The entry is lent by the list, so it is not released. Entries that did not come from a
        // pick carry zeros here.
        const QVPickedPart* entry = all->GetPickedPart(i);
        EXPECT_EQ(entry->distance, 0.0f);
        EXPECT_TRUE(entry->centre.IsZero());
        EXPECT_EQ(entry->radius, 0.0f);
    }
}

TEST_F(QVLists, AListCloneSharesItsBricksWhileClonedBricksAreIndependent)
{
    RefPointer<QVBrickImplementation> a = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    RefPointer<QVBrickImplementation> b = dbs.NewBrick(TestBrickDatabase::kBrick2x2);
    RefPointer<QVBrickListImplementation> list = TestQVDBS::ListOf({a, b});
    RefPointer<QVBrickListImplementation> clone =
        Adopt(static_cast<QVBrickListImplementation*>(list->Clone()));
    // The clone holds the same brick objects, so a material set through it shows in the original
    // list too.
    Adopt(clone->GetBrick(0))->SetMaterial(0, 0, 5);
    EXPECT_EQ(Adopt(list->GetBrick(0))->GetMaterial(0, 0), 5u);

    // The target already holds a brick, which shows that CloneBricks appends: one brick plus two
    // copies makes three, with the old one still in front.
    RefPointer<QVBrickListImplementation> copies = TestQVDBS::ListOf({b});
    list->CloneBricks(copies.Get());
    ASSERT_EQ(copies->GetNumberOfBricks(), 3u);
    EXPECT_EQ(copies->bricks[0].Get(), b.Get());
    EXPECT_NE(copies->bricks[1].Get(), a.Get());
    EXPECT_EQ(copies->bricks[1]->GetDesignID(), a->GetDesignID());
    EXPECT_EQ(copies->bricks[2]->GetDesignID(), b->GetDesignID());
    EXPECT_EQ(copies->bricks[1]->GetMaterial(0, 0), 5u);
    // The copy took over material 5 when it was made. Writing 9 to the copy and 3 to its source
    // afterwards must leave each with its own value.
    copies->bricks[1]->SetMaterial(0, 0, 9);
    a->SetMaterial(0, 0, 3);
    EXPECT_EQ(a->GetMaterial(0, 0), 3u);
    EXPECT_EQ(copies->bricks[1]->GetMaterial(0, 0), 9u);

    // Into itself: one copy of every brick that was there.
    list->CloneBricks(list.Get());
    // Two bricks become four. The copying has to stop at the count found on entry, because the
    // list it reads is the one that grows.
    EXPECT_EQ(list->GetNumberOfBricks(), 4u);
}

TEST_F(QVLists, APartListCloneCopiesTheEntriesWithTheirPickData)
{
    RefPointer<QVBrickImplementation> b = BrickOfParts(2);
    RefPointer<QVPartListImplementation> list = NewPartList();
    list->AddPart(b.Get(), 1);
    list->entries[0].distance = 2.5f;
    list->entries[0].centre = Vector3(1.0f, 2.0f, 3.0f);
    list->entries[0].radius = 0.5f;
    RefPointer<QVPartListImplementation> clone = Adopt(static_cast<QVPartListImplementation*>(list->Clone()));
    // Emptying the source first ensures that the values read below belong to the clone's own
    // entries.
    list->RemoveAllParts();
    ASSERT_EQ(clone->GetNumberOfParts(), 1u);
    const QVPickedPart* entry = clone->GetPickedPart(0);
    EXPECT_EQ(entry->brick.Get(), b.Get());
    EXPECT_EQ(entry->part, 1u);
    EXPECT_EQ(entry->distance, 2.5f);
    EXPECT_EQ(entry->centre, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(entry->radius, 0.5f);
}

} // namespace
} // namespace BRIK::ApiTest
