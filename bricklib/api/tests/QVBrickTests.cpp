/*
 * Checks the public brick handle in its two states, detached and placed in a scene. A detached
 * brick keeps materials and decorations in its own part records, while a placed one reads and
 * writes them on the scene part, so many tests run the same call in both states and compare the
 * arrays behind it. Edits to a placed brick run inside the scene's update bracket, and recolouring
 * also resets an identifier that several bricks may share. The remaining tests cover cloning,
 * annotations, groups, bone boxes and the pointers that lead from scene objects back to the
 * handle.
 */
#include "ApiTestSupport.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/BrickDatabase.h"
#include "bricklib/QVDBSBrick.h"
#include "bricklib/QVDBSPart.h"
#include "bricklib/QVDBSPrimitiveElement.h"

#include <functional>
#include <string>

namespace BRIK::ApiTest
{
namespace
{

using QVBricks = ApiFixture;

// Keeps a null annotation apart from an empty one, since the two mean different things below.
std::u16string Text(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

TEST_F(QVBricks, TheDatabaseBuildsADetachedBrickOfItsAssembly)
{
    RefPointer<QVBrickImplementation> brick =
        QVBrickImplementation::CreateFromDatabase(dbs.Database(), TestQVDBS::kDecorated);
    ASSERT_TRUE(brick);
    EXPECT_FALSE(brick->IsPlaced());
    EXPECT_EQ(brick->GetDesignID(), TestQVDBS::kDecorated);
    ASSERT_EQ(brick->GetNumberOfParts(), 1u);
    // The design has four surfaces and each starts with entry 0, while the decorations stay empty
    // until one is set.
    EXPECT_EQ(brick->parts[0]->materials, (BasicArray<uint32_t>{0, 0, 0, 0}));
    EXPECT_TRUE(brick->parts[0]->decorations.empty());
    EXPECT_EQ(brick->GetNumberOfBones(0), 1u);
    EXPECT_EQ(brick->GetUser(), nullptr);
    EXPECT_EQ(brick->GetReferenceCount(), 1);
    // A design the database does not know gives a null pointer, not an empty brick.
    EXPECT_FALSE(QVBrickImplementation::CreateFromDatabase(dbs.Database(), TestQVDBS::kUnknown));
}

// Surfaces whose entry is 0 show surface 0's material, detached or placed.
TEST_F(QVBricks, AZeroMaterialEntryReadsSurfaceZero)
{
    for (bool placed : {false, true})
    {
        SCOPED_TRACE(placed ? "placed" : "detached");
        RefPointer<QVBrickImplementation> brick =
            dbs.NewBrickAt(TestQVDBS::kDecorated, placed ? 20.0f : 0.0f);
        // Three entries for a design with four surfaces. Surface 1 holds 0 and so reads entry 0,
        // which is 5, while surface 2 keeps its own 7. Detached, the part reports the three
        // entries it was given; placing it brings the count to four.
        brick->parts[0]->materials = {5, 0, 7};
        if (placed)
            ASSERT_EQ(dbs.Place(*scene, {brick})->GetNumberOfBricks(), 1u);
        EXPECT_EQ(brick->IsPlaced(), placed);
        EXPECT_EQ(brick->GetMaterial(0, 0), 5u);
        EXPECT_EQ(brick->GetMaterial(0, 1), 5u);
        EXPECT_EQ(brick->GetMaterial(0, 2), 7u);
        // Placed, the part has one material per surface of its design.
        EXPECT_EQ(brick->GetNumberOfSurfaces(0), placed ? 4u : 3u);
    }
}

TEST_F(QVBricks, DecorationsGrowDetachedToTheSurfaceAndPlacedToTheDesignsSurfaces)
{
    RefPointer<QVBrickImplementation> detached = dbs.NewBrick(TestQVDBS::kDecorated);
    // Nothing is stored yet, and reading past the end gives 0 instead of failing.
    EXPECT_EQ(detached->GetDecoration(0, 3), 0u);
    // The array grows to the surface index plus one, so index 3 gives four entries with zeros
    // before the 9.
    detached->SetDecoration(0, 3, 9);
    EXPECT_EQ(detached->parts[0]->decorations, (BasicArray<uint32_t>{0, 0, 0, 9}));
    // A detached part is not held to its design: index 6 gives seven entries although the design
    // has four surfaces.
    detached->SetDecoration(0, 6, 2);
    EXPECT_EQ(detached->parts[0]->decorations.size(), 7u);

    RefPointer<QVBrickImplementation> placed = Placed(TestQVDBS::kDecorated, 20.0f);
    // The scene part's array is filled to all four surfaces at once, even though only index 1 is
    // set.
    placed->SetDecoration(0, 1, 9);
    EXPECT_EQ(ScenePart(*placed)->decorations, (BasicArray<uint32_t>{0, 9, 0, 0}));
    // Beyond the design's surfaces a placed part has no room: nothing changes.
    placed->SetDecoration(0, 6, 2);
    EXPECT_EQ(ScenePart(*placed)->decorations, (BasicArray<uint32_t>{0, 9, 0, 0}));
    EXPECT_EQ(placed->GetDecoration(0, 1), 9u);
    EXPECT_EQ(placed->GetDecoration(0, 100), 0u);
    // The edits went to the scene part alone, so the handle's own record is still empty.
    EXPECT_TRUE(placed->parts[0]->decorations.empty());
}

TEST_F(QVBricks, AClonedPlacedBrickIsDetachedAtItsBonesWorldTransformsWithoutGroupOrUser)
{
    RefPointer<QVBrickImplementation> source = Placed(TestBrickDatabase::kBrick2x2, 3.0f);
    RefPointer<QVBrickGroupImplementation> group = TestQVDBS::NewGroup(*scene, nullptr, {ScenePart(*source)});
    int userRecord = 0;
    // The user pointer is set only so that the test can show it stays with the source and is not
    // cloned.
    source->SetUser(&userRecord);
    source->SetMaterial(0, 0, 21);
    source->SetDecoration(0, 0, 4);

    RefPointer<QVBrickImplementation> clone = Adopt(source->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetReferenceCount(), 1);
    EXPECT_FALSE(clone->IsPlaced());
    EXPECT_FALSE(clone->parts[0]->scenePart);
    EXPECT_EQ(clone->GetDesignID(), source->GetDesignID());
    Matrix3D world, copied;
    source->GetTransformation(0, 0, world);
    clone->GetTransformation(0, 0, copied);
    // The placed brick's bone stands at x = 3 in the world, and the clone has to carry that
    // position itself because it has no scene part to read it from.
    EXPECT_EQ(copied, world);
    EXPECT_EQ(copied, Matrix3D::Translation(Vector3(3.0f, 0.0f, 0.0f)));
    EXPECT_EQ(clone->GetMaterial(0, 0), 21u);
    EXPECT_EQ(clone->GetDecoration(0, 0), 4u);
    EXPECT_EQ(clone->GetPartGroup(0), nullptr);
    EXPECT_EQ(Adopt(source->GetPartGroup(0)).Get(), group.Get());
    EXPECT_EQ(clone->GetUser(), nullptr);
    EXPECT_EQ(source->GetUser(), &userRecord);

    // Edits on either side must not show on the other, which would happen if the two shared their
    // arrays.
    clone->SetMaterial(0, 0, 4);
    EXPECT_EQ(source->GetMaterial(0, 0), 21u);
    source->SetMaterial(0, 0, 8);
    source->SetDecoration(0, 0, 1);
    EXPECT_EQ(clone->GetMaterial(0, 0), 4u);
    EXPECT_EQ(clone->GetDecoration(0, 0), 4u);
}

TEST_F(QVBricks, APlacedEditInsideAnOpenBracketNotifiesOnlyWhenTheBracketCloses)
{
    RefPointer<QVBrickImplementation> brick = Placed(TestQVDBS::kDecorated, 0.0f);
    RefPointer<CountingObserver> observer(new CountingObserver());
    observer->SetSubject(scene.Get());
    // The three calls that recolour a brick, each of which must open and close its own bracket on
    // a placed brick.
    const std::function<void()> edits[] = {
        [&] { brick->SetMaterial(0, 1, 5); },
        [&] { brick->SetDecoration(0, 1, 3); },
        [&] { brick->CopyMaterialsAndDecorations(dbs.NewBrick(TestQVDBS::kDecorated).Get()); },
    };
    for (const std::function<void()>& edit : edits)
    {
        // Reset for each edit, so the expected counts are 1 after the outer bracket and 2 after
        // the edit on its own.
        observer->sceneChanged = 0;
        scene->BeginUpdate();
        // Marked by hand so that closing the bracket has a change to report, whatever the edit
        // itself marks.
        scene->changed = true;
        edit();
        EXPECT_EQ(observer->sceneChanged, 0);
        scene->EndUpdate();
        EXPECT_EQ(observer->sceneChanged, 1);
        // Without an outer bracket the edit's own bracket closes the batch.
        scene->changed = true;
        edit();
        EXPECT_EQ(observer->sceneChanged, 2);
    }
    // Back at zero, so every bracket opened by the edits was closed again. A leftover level would
    // hold back later notifications.
    EXPECT_EQ(scene->updateDepth, 0);
    observer->SetSubject(nullptr);
}

TEST_F(QVBricks, MaterialsAndDecorationsCopyBetweenPlacedAndDetachedBricks)
{
    RefPointer<QVBrickImplementation> detached = dbs.NewBrick(TestQVDBS::kDecorated);
    detached->parts[0]->materials = {3, 4, 0, 6};
    detached->parts[0]->decorations = {0, 2};
    RefPointer<QVBrickImplementation> placed = Placed(TestQVDBS::kDecorated, 0.0f);
    placed->CopyMaterialsAndDecorations(detached.Get());
    // The 0 for surface 2 is copied as stored and not replaced by surface 0's material 3.
    EXPECT_EQ(ScenePart(*placed)->materials, (BasicArray<uint32_t>{3, 4, 0, 6}));
    // The decoration array is taken over with its length of two and is not filled up to the
    // design's four surfaces.
    EXPECT_EQ(ScenePart(*placed)->decorations, (BasicArray<uint32_t>{0, 2}));

    RefPointer<QVBrickImplementation> other = dbs.NewBrick(TestQVDBS::kDecorated);
    // Changes only the scene part, so the 9 arriving in the other brick shows that copying from a
    // placed brick reads the scene.
    placed->SetMaterial(0, 2, 9);
    other->CopyMaterialsAndDecorations(placed.Get());
    EXPECT_EQ(other->parts[0]->materials, (BasicArray<uint32_t>{3, 4, 9, 6}));
    EXPECT_EQ(other->parts[0]->decorations, (BasicArray<uint32_t>{0, 2}));
}

TEST_F(QVBricks, AnAnnotationIsTheDatabasesValueOrNullWhenTheKeyIsMissing)
{
    RefPointer<QVBrickImplementation> decorated = dbs.NewBrick(TestQVDBS::kDecorated);
    RefPointer<QVBrickImplementation> plain = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    // Built by hand, because CreateFromDatabase returns null for an unknown design.
    RefPointer<QVBrickImplementation> unknown(new QVBrickImplementation(dbs.Database()));
    unknown->designID = TestQVDBS::kUnknown;
    EXPECT_EQ(Text(decorated->GetAnnotation(u"Category")), u"Decor");
    // This key exists with an empty value, so the result is an empty string and not null.
    EXPECT_EQ(Text(decorated->GetAnnotation(u"Note")), u"");
    // Keys are compared with their case, so the lower-case spelling finds nothing.
    EXPECT_EQ(decorated->GetAnnotation(u"category"), nullptr);
    EXPECT_EQ(decorated->GetAnnotation(u"Missing"), nullptr);
    EXPECT_EQ(plain->GetAnnotation(u"Category"), nullptr);
    EXPECT_EQ(unknown->GetAnnotation(u"Category"), nullptr);
}

// Every recolouring of one brick of an identified model clears the identifier all its bricks share.
TEST_F(QVBricks, RecolouringResetsTheSharedIdentifierOnly)
{
    const std::pair<const char*, std::function<void(QVBrick&)>> edits[] = {
        {"material", [](QVBrick& b) { b.SetMaterial(0, 0, 5); }},
        {"decoration", [](QVBrick& b) { b.SetDecoration(0, 0, 5); }},
        {"copy",
         [this](QVBrick& b) { b.CopyMaterialsAndDecorations(dbs.NewBrick(TestQVDBS::kDecorated).Get()); }},
    };
    for (const auto& [name, edit] : edits)
    {
        SCOPED_TRACE(name);
        RefPointer<PropertyUniqueIdentifier> model(new PropertyUniqueIdentifier(77));
        RefPointer<PropertyUniqueIdentifier> other(new PropertyUniqueIdentifier(55));
        RefPointer<QVBrickImplementation> a = Placed(TestQVDBS::kDecorated, 0.0f);
        RefPointer<QVBrickImplementation> b = dbs.NewBrick(TestQVDBS::kDecorated);
        RefPointer<QVBrickImplementation> c = dbs.NewBrick(TestQVDBS::kDecorated);
        RefPointer<QVBrickImplementation> none = dbs.NewBrick(TestQVDBS::kDecorated);
        // Both bricks point to the same identifier object, so resetting its value through one
        // shows in the other without visiting it.
        a->propertyIdentifier = b->propertyIdentifier = model;
        c->propertyIdentifier = other;
        // This brick has no identifier, so the edit must cope with a null pointer and leave the
        // two other identifiers alone.
        edit(*none);
        EXPECT_EQ(model->value, 77u);
        EXPECT_EQ(other->value, 55u);
        edit(*a);
        EXPECT_EQ(model->value, 0u);
        EXPECT_EQ(b->propertyIdentifier->value, 0u);
        EXPECT_EQ(other->value, 55u);
        // Empties the scene, since the next round places its brick at the same spot.
        scene->Clear();
    }
}

TEST_F(QVBricks, PartGroupsMoveThePlacedPartAndLeaveADetachedOneAlone)
{
    RefPointer<QVBrickImplementation> brick = Placed(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickGroupImplementation> first = TestQVDBS::NewGroup(*scene, nullptr);
    RefPointer<QVBrickGroupImplementation> second = TestQVDBS::NewGroup(*scene, nullptr);
    brick->SetPartGroup(0, first.Get());
    EXPECT_EQ(ScenePart(*brick)->group, first->group.Get());
    // Joining the second group takes the part out of the first, so no separate removal is needed.
    brick->SetPartGroup(0, second.Get());
    EXPECT_TRUE(first->group->parts.empty());
    EXPECT_EQ(Adopt(brick->GetPartGroup(0)).Get(), second.Get());
    brick->SetPartGroup(0, nullptr);
    EXPECT_EQ(brick->GetPartGroup(0), nullptr);

    RefPointer<QVBrickImplementation> detached = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    // A detached part has no scene part to put in a group, so the call is ignored and the group
    // stays empty.
    detached->SetPartGroup(0, first.Get());
    EXPECT_EQ(detached->GetPartGroup(0), nullptr);
    EXPECT_TRUE(first->group->parts.empty());
}

TEST_F(QVBricks, ABonesBoxIsTheDatabasesPlacedOrDetached)
{
    RefPointer<QVBrickImplementation> detached = dbs.NewBrickAt(TestBrickDatabase::kBrick2x4, 20.0f);
    RefPointer<QVBrickImplementation> placed = Placed(TestBrickDatabase::kBrick2x4, 20.0f);
    const PrimitiveBox& stored =
        dbs.Database()->GetPrimitive(TestBrickDatabase::kBrick2x4)->bones[0].bounding;
    const BoundingBox expected(stored.minX, stored.minY, stored.minZ, stored.maxX, stored.maxY, stored.maxZ);
    for (QVBrickImplementation* brick : {detached.Get(), placed.Get()})
    {
        EXPECT_EQ(brick->GetNumberOfBones(0), 1u);
        BoundingBox box;
        brick->GetBoundingBox(0, 0, box);
        // Both bricks stand at x = 20, yet the box equals the stored one, so it is given in the
        // bone's own space and not in the world's.
        EXPECT_EQ(box.minimum, expected.minimum);
        EXPECT_EQ(box.maximum, expected.maximum);
    }
    // Guards the comparison above, which would prove little if the stored box were empty.
    EXPECT_FALSE(expected.IsEmpty());
}

// A scene brick can outlive its public brick (the scene holds it); it then points back to nothing.
TEST_F(QVBricks, SceneObjectsForgetTheirPublicBrickWhenItGoes)
{
    RefPointer<QVBrickImplementation> brick = Placed(TestBrickDatabase::kBrick1x1, 0.0f);
    // These two references keep the scene brick and the element alive after the handle is gone, so
    // their back pointers can still be read.
    RefPointer<Brick> sceneBrick = brick->sceneBrick;
    RefPointer<PrimitiveElement> element = ScenePart(*brick)->primitiveElements[0];
    ASSERT_EQ(static_cast<QVDBSBrick*>(sceneBrick.Get())->publicBrick, brick.Get());
    // Drops the test's reference to the handle. The scene brick, its part and the element must
    // then all lose their pointer to it, or they would point to freed memory.
    brick = nullptr;
    EXPECT_EQ(static_cast<QVDBSBrick*>(sceneBrick.Get())->publicBrick, nullptr);
    EXPECT_EQ(static_cast<QVDBSPart*>(sceneBrick->parts[0].Get())->publicBrick, nullptr);
    EXPECT_EQ(static_cast<QVDBSPrimitiveElement*>(element.Get())->publicBrick, nullptr);
}

} // namespace
} // namespace BRIK::ApiTest
