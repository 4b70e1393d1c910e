/*
 * Checks what loading model bytes does to a public scene that may already hold bricks. Load
 * replaces the content while LoadEx adds to it, and both sort the bricks they cannot place into
 * the fixture's rejected and invalid lists. The tests follow a load from the stored file to its
 * traces in the scene: brick list, groups, behaviours, world transformations, identifier objects
 * and metas. Several of them load twice, so the expected counts depend on the order of the calls
 * and on which places are already taken.
 */
#include "ModelFileTestSupport.h"

#include "bricklib/BrickGroup.h"

namespace BRIK::ApiTest
{
namespace
{

using ModelLoads = ModelFileFixture;

TEST_F(ModelLoads, AVersion4FileFallsBackToItsReaderAndLoads)
{
    ASSERT_TRUE(Load(FixtureBytes("small_v4.qbxml")));
    EXPECT_EQ(qv->GetNumberOfBricks(), 3u);
    // The two lists are summed, so one check shows that no brick was refused or unknown.
    EXPECT_EQ(invalid->GetNumberOfBricks() + rejected->GetNumberOfBricks(), 0u);
    ASSERT_EQ(qv->metas.size(), 1u);
    EXPECT_EQ(qv->metas[0].name, String("Application"));
}

// Mended: Load emptied the scene before it knew the bytes were a model, so bad bytes lost the player's
// scene. Neither load changes anything for bytes that do not read, and each says so in one trace line.
TEST_F(ModelLoads, UnreadableBytesKeepTheSceneAndWriteOneTraceLine)
{
    const std::string v5 = FixtureBytes("small_v5.qbxml");
    // From no bytes at all to well-formed XML with a bad brick, so failures at different depths of
    // reading are covered.
    const std::string cases[] = {
        std::string(),
        std::string("not a model file"),
        v5.substr(0, v5.size() / 2),
        // A version-5 file with a brick error is not given to the version-4 reader.
        "<QBXML versionMajor=\"5\" versionMinor=\"0\"><Bricks><Brick designID=\"9001\"/></Bricks></QBXML>",
    };
    // The scene needs content first; otherwise an unwanted emptying would go unnoticed.
    ASSERT_TRUE(LoadEx(v5));
    const BasicArray<StorageScene2::Meta> metas = qv->metas;
    const size_t groups = qv->groups.size();
    for (const std::string& bytes : cases)
        for (const bool replace : {true, false})
        {
            SCOPED_TRACE(bytes.substr(0, 40) + (replace ? " (Load)" : " (LoadEx)"));
            // Seeded with a brick so that the zero count at the end of the round proves a failed
            // load still empties the list it was given.
            invalid->AddBrick(dbs.NewBrick(TestBrickDatabase::kBrick1x1).Get());
            testing::internal::CaptureStderr();
            EXPECT_FALSE(replace ? Load(bytes) : LoadEx(bytes));
            const std::string trace = testing::internal::GetCapturedStderr();
            // Line breaks are counted, so a second message from a fallback reader would make this
            // 2.
            EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
            EXPECT_NE(trace.find("QVScene:"), std::string::npos);
            EXPECT_EQ(qv->GetNumberOfBricks(), 3u);
            // The public list and the scene beneath it are separate containers, and both must stay
            // as they were.
            EXPECT_EQ(qv->scene->bricks.size(), 3u);
            EXPECT_EQ(qv->groups.size(), groups);
            EXPECT_EQ(qv->metas, metas);
            EXPECT_EQ(invalid->GetNumberOfBricks(), 0u);
        }
}

TEST_F(ModelLoads, LoadReplacesTheSceneAndLoadExAddsToIt)
{
    const std::string v4 = FixtureBytes("small_v4.qbxml");
    ASSERT_TRUE(LoadEx(FixtureBytes("small_v5.qbxml")));
    ASSERT_TRUE(LoadEx(v4, nullptr, 0));
    // The version-4 pile stands where the version-5 one does.
    EXPECT_EQ(qv->GetNumberOfBricks(), 4u);
    // Two of the three version-4 bricks find their places taken and one is added: 3 + 1 = 4 in the
    // scene, 2 refused.
    EXPECT_EQ(rejected->GetNumberOfBricks(), 2u);
    // The same bytes now lose no brick, because the old ones are gone before the new ones are
    // inserted. The version-5 groups go with them, and Load, unlike LoadEx, attaches no identifier
    // object.
    ASSERT_TRUE(Load(v4));
    EXPECT_EQ(qv->GetNumberOfBricks(), 3u);
    EXPECT_TRUE(qv->groups.empty());
    for (const auto& brick : qv->bricks->bricks)
        EXPECT_EQ(brick->propertyIdentifier, nullptr);
}

// The v5 pile is loaded where a pile stands already: its bricks are refused, the decorated brick is not;
// a brick of a design the database lacks is invalid.
TEST_F(ModelLoads, RefusedBricksAreInRejectedAndInNoListGroupOrBehaviour)
{
    // These two stand on top of each other where the file's pile belongs, and take list positions
    // 0 and 1.
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f, 0.96f);
    std::string bytes = FixtureBytes("small_v5.qbxml");
    const std::string unknown =
        "<Brick refID=\"9\" designID=\"9999\"><Part refID=\"9\" designID=\"9999\" "
        "materials=\"1\"><Bone refID=\"9\" transformation=\"1,0,0,0,1,0,0,0,1,30,0,0\"/>"
        "</Part></Brick></Bricks>";
    // 9 is the length of the closing tag. The inserted text ends with that tag again, so the XML
    // stays well formed.
    bytes.replace(bytes.find("</Bricks>"), 9, unknown);
    ASSERT_TRUE(LoadEx(bytes, nullptr, 4));
    ASSERT_EQ(rejected->GetNumberOfBricks(), 2u);
    ASSERT_EQ(invalid->GetNumberOfBricks(), 1u);
    EXPECT_EQ(invalid->bricks[0]->designID, 9999u);
    // The two bricks placed by hand and the decorated one; of the file's four, two were refused
    // and one was invalid.
    EXPECT_EQ(qv->GetNumberOfBricks(), 3u);
    for (const auto& refused : rejected->bricks)
    {
        EXPECT_EQ(qv->bricks->bricks.Find(refused), qv->bricks->bricks.end());
        EXPECT_EQ(Adopt(refused->GetPartGroup(0)).Get(), nullptr);
        EXPECT_EQ(refused->propertyIdentifier, nullptr);
        // A refused brick may have no scene brick; when it has one, no level of it may carry a
        // behaviour.
        if (refused->sceneBrick)
        {
            EXPECT_TRUE(refused->sceneBrick->behaviors.empty());
            EXPECT_TRUE(refused->sceneBrick->parts[0]->behaviors.empty());
            EXPECT_TRUE(refused->sceneBrick->parts[0]->primitiveElements[0]->behaviors.empty());
        }
    }
    // The pile's group is made, empty, with its child holding the decorated brick.
    ASSERT_EQ(qv->groups.size(), 2u);
    RefPointer<QVBrickGroupListImplementation> top(new QVBrickGroupListImplementation());
    // The scene's own list holds both groups side by side, while this call gives the top-level
    // one, from which the child is reached.
    qv->GetBrickGroups(top.Get());
    ASSERT_EQ(top->GetNumberOfGroups(), 1u);
    const BrickGroup& tower = *top->groups[0]->group;
    EXPECT_EQ(tower.name, String("Tower"));
    EXPECT_TRUE(tower.parts.empty());
    ASSERT_EQ(tower.children.size(), 1u);
    EXPECT_EQ(tower.children[0]->parts.size(), 1u);
    // Position 2 is the loaded brick and carries the 4 given to LoadEx; a brick that stood there
    // before gets no identifier.
    EXPECT_EQ(qv->bricks->bricks[2]->propertyIdentifier->value, 4u);
    EXPECT_EQ(qv->bricks->bricks[0]->propertyIdentifier, nullptr);
}

TEST_F(ModelLoads, LoadExPutsTheTransformationInFrontOfEveryStoredBone)
{
    const std::string bytes = FixtureBytes("small_v5.qbxml");
    RefPointer<StorageScene2> stored = Read(bytes);
    // A quarter turn together with a shift makes the order of the product matter: with the factors
    // swapped, the bricks would land elsewhere. The shift also leaves the stored places free for
    // the second load.
    const Matrix3D at = Matrix3D::Translation(Vector3(0, 0, 30)) * Matrix3D::RotationY(1.5707963f);
    ASSERT_TRUE(LoadEx(bytes, &at));
    ASSERT_TRUE(LoadEx(bytes));
    ASSERT_EQ(qv->GetNumberOfBricks(), 6u);
    // Bricks 0 to 2 come from the moved load and 3 to 5 from the plain one. Brick 4, for example,
    // is compared with stored brick 1 under the identity.
    for (uint32_t i = 0; i < 6; ++i)
    {
        const Matrix3D expected =
            (i < 3 ? at : Matrix3D()) * stored->bricks[i % 3]->parts[0]->bones[0]->transformation;
        Matrix3D placed;
        qv->bricks->bricks[i]->parts[0]->scenePart->primitiveElements[0]->GetWorldTransform(placed);
        EXPECT_FALSE(placed.IsDifferent(expected)) << "brick " << i;
    }
}

TEST_F(ModelLoads, EachLoadExSharesANewIdentifierObjectAlsoForZero)
{
    const std::string bytes = FixtureBytes("small_v5.qbxml");
    ASSERT_TRUE(LoadEx(bytes, nullptr, 0));
    // Moved well away, or the second load would be refused by the bricks of the first.
    const Matrix3D apart = Matrix3D::Translation(Vector3(0, 0, 40));
    ASSERT_TRUE(LoadEx(bytes, &apart, 0));
    ASSERT_EQ(qv->GetNumberOfBricks(), 6u);
    const auto& listed = qv->bricks->bricks;
    ASSERT_NE(listed[0]->propertyIdentifier, nullptr);
    EXPECT_EQ(listed[0]->propertyIdentifier->value, 0u);
    // Objects are compared here, not values: bricks of one load share an object, and the next load
    // gets its own although both hold 0.
    EXPECT_EQ(listed[2]->propertyIdentifier.Get(), listed[0]->propertyIdentifier.Get());
    EXPECT_NE(listed[3]->propertyIdentifier.Get(), listed[0]->propertyIdentifier.Get());
    ModelSaveResult* results = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(qv->SaveModels(results, count, false));
    // Equal identifier values do not make the two loads one model.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(results[0].identifier, 0u);
    EXPECT_EQ(results[1].identifier, 0u);
}

TEST_F(ModelLoads, SaveAfterLoadKeepsTheOtherMetasWithTheThreeStampsLast)
{
    dbs.Facade().applicationName = String("Tessar Unit Test");
    dbs.Facade().applicationVersion = Version(3, 4);
    ASSERT_TRUE(Load(FixtureBytes("small_v5.qbxml")));
    RefPointer<StorageScene2> saved = Read(Saved());
    // The whole list is compared, so a stamp left over from the file beside the new one would
    // fail.
    ASSERT_EQ(MetaNames(*saved), (BasicArray<String>{String("Note"), String("Application"), String("Brand"),
                                                     String("BrickSet")}));
    EXPECT_EQ(saved->meta[0].text, String("kept"));
    EXPECT_EQ(*MetaValue(*saved, "Application", "name"), String("Tessar Unit Test"));
    EXPECT_EQ(*MetaValue(*saved, "Application", "versionMajor"), String("3"));
    EXPECT_EQ(*MetaValue(*saved, "Application", "versionMinor"), String("4"));
    EXPECT_EQ(*MetaValue(*saved, "Brand", "name"), String("Tessar"));
    EXPECT_EQ(*MetaValue(*saved, "BrickSet", "version"), dbs.Database()->GetVersion().ToText());
}

} // namespace
} // namespace BRIK::ApiTest
