#include "ModelFileTestSupport.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/SyntheticPrimitive.h"

#include <cmath>

namespace BRIK::ApiTest
{
namespace
{

using ModelSaves = ModelFileFixture;
constexpr float kBrickHeight = Testing::SyntheticPrimitive::kBrickHeight;

TEST_F(ModelSaves, AnEmptySceneSavesNoBricksAndTheThreeMetas)
{
    const std::string bytes = Saved();
    ASSERT_FALSE(bytes.empty());
    RefPointer<StorageScene2> saved = Read(bytes);
    EXPECT_TRUE(saved->bricks.empty());
    EXPECT_EQ(MetaNames(*saved),
              (BasicArray<String>{String("Application"), String("Brand"), String("BrickSet")}));
    EXPECT_EQ(*MetaValue(*saved, "Application", "versionMajor"), String("0"));
    ModelSaveResult* results = nullptr;
    uint32_t count = 7;
    ASSERT_TRUE(qv->SaveModels(results, count, true));
    EXPECT_EQ(count, 0u);
}

// The offset C of a box as centring takes it: bottom on y = 0, centre on the nearest 0.4 grid point of x
// and z, halves away from zero.
Vector3 CentringFor(const BoundingBox& box)
{
    const auto grid = [](float centre) { return static_cast<float>(std::round(-centre / 0.4) * 0.4); };
    return Vector3(grid((box.minimum.x + box.maximum.x) / 2.0f), -box.minimum.y,
                   grid((box.minimum.z + box.maximum.z) / 2.0f));
}

// Mended: centring moved the bones but not the rigid records, so a centred file's bodies stood apart from
// their bricks. Bones and bodies move by the same offset, which the result's offset takes back.
TEST_F(ModelSaves, CentringPutsTheModelOnTheOriginAndMovesItsBodiesAlike)
{
    // A brick whose box is centred at x = 10.3, z = -2.9 (off the 0.4 grid), standing on y = 0.5.
    RefPointer<QVBrickImplementation> probe = AddAt(TestBrickDatabase::kBrick2x2, 0.0f);
    BoundingBox box;
    qv->GetBoundingBox(box);
    qv->RemoveAllBricks();
    const Vector3 at(10.3f - (box.minimum.x + box.maximum.x) / 2.0f, 0.5f - box.minimum.y,
                     -2.9f - (box.minimum.z + box.maximum.z) / 2.0f);
    AddAt(TestBrickDatabase::kBrick2x2, Matrix3D::Translation(at));
    const Vector3 c(-10.4f, -0.5f, 2.8f);

    RefPointer<StorageScene2> plain = Read(Saved(false));
    EXPECT_FALSE(qv->saveResults[0].offset.IsDifferent(Matrix3D()));
    RefPointer<StorageScene2> centred = Read(Saved(true));
    const Matrix3D& offset = qv->saveResults[0].offset;
    EXPECT_FALSE(offset.IsDifferent(Matrix3D::Translation(-c)));
    ASSERT_EQ(centred->bricks.size(), 1u);
    ASSERT_EQ(plain->bricks.size(), 1u);
    const Vector3 bone = centred->bricks[0]->parts[0]->bones[0]->transformation.GetTranslation();
    const Vector3 placed = plain->bricks[0]->parts[0]->bones[0]->transformation.GetTranslation();
    EXPECT_NEAR(bone.x, placed.x + c.x, 1e-4f);
    EXPECT_NEAR(bone.y, placed.y + c.y, 1e-4f);
    EXPECT_NEAR(bone.z, placed.z + c.z, 1e-4f);
    ASSERT_EQ(centred->rigidSystems.size(), 1u);
    ASSERT_EQ(plain->rigidSystems.size(), 1u);
    const Matrix3D& body = centred->rigidSystems[0].rigids[0]->transformation;
    EXPECT_FALSE((offset * body).IsDifferent(plain->rigidSystems[0].rigids[0]->transformation));
}

// Each connected model is centred on its own box, and carries only the three metas and no scene behaviour
// however many the scene has.
TEST_F(ModelSaves, EachModelIsCentredOnItsOwnBoxWithoutTheScenesMetasOrBehaviours)
{
    RefPointer<QVBrickImplementation> near = AddAt(TestBrickDatabase::kBrick1x1, 1.1f, 0.3f);
    RefPointer<QVBrickImplementation> far = AddAt(TestBrickDatabase::kBrick2x2, -7.7f, 1.0f);
    qv->metas.push_back(StorageScene2::Meta(String(u"Camera"), String(u"fov"), String(u"60")));
    RefPointer<QVBehaviorImplementation> behavior(new QVBehaviorImplementation(String("Spin")));
    behavior->AttachToScene(qv.Get());
    // The whole scene's file carries both, so the per-model files have them to leave out.
    RefPointer<StorageScene2> whole = Read(Saved(false));
    EXPECT_EQ(whole->meta.size(), 4u);
    EXPECT_EQ(whole->behaviors.size(), 1u);

    ModelSaveResult* results = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(qv->SaveModels(results, count, true));
    ASSERT_EQ(count, 2u);
    const RefPointer<QVBrickImplementation> order[2] = {near, far};
    for (uint32_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        RefPointer<StorageScene2> model =
            Read(std::string(reinterpret_cast<char*>(results[i].data), results[i].size));
        EXPECT_TRUE(model->behaviors.empty());
        EXPECT_EQ(MetaNames(*model),
                  (BasicArray<String>{String("Application"), String("Brand"), String("BrickSet")}));
        // The bricks stand unturned, so their boxes are the bone boxes moved to where they stand.
        BoundingBox own;
        order[i]->GetBoundingBox(0, 0, own);
        Matrix3D world;
        order[i]->GetTransformation(0, 0, world);
        own.minimum += world.GetTranslation();
        own.maximum += world.GetTranslation();
        EXPECT_FALSE(results[i].offset.IsDifferent(Matrix3D::Translation(-CentringFor(own))));
    }
}

TEST_F(ModelSaves, EachConnectedModelIsOneCompleteRecord)
{
    RefPointer<PropertyUniqueIdentifier> identifier(new PropertyUniqueIdentifier(6));
    RefPointer<QVBrickImplementation> left = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f, kBrickHeight);
    RefPointer<QVBrickImplementation> right = AddAt(TestBrickDatabase::kBrick1x1, 0.8f);
    AddAt(TestBrickDatabase::kBrick1x1, 0.8f, kBrickHeight)->propertyIdentifier = identifier;
    right->propertyIdentifier = identifier;
    ModelSaveResult* results = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(qv->SaveModels(results, count, true));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(results, qv->saveResults.data());
    EXPECT_EQ(results[0].identifier, 0u);
    EXPECT_EQ(results[1].identifier, 6u);
    for (uint32_t i = 0; i < count; ++i)
    {
        RefPointer<StorageScene2> model =
            Read(std::string(reinterpret_cast<char*>(results[i].data), results[i].size));
        EXPECT_EQ(model->bricks.size(), 2u);
        EXPECT_TRUE(model->behaviors.empty());
        EXPECT_EQ(MetaNames(*model),
                  (BasicArray<String>{String("Application"), String("Brand"), String("BrickSet")}));
    }
    // A plate on both piles joins them.
    AddAt(TestBrickDatabase::kPlate2x2, 0.0f, 2.0f * kBrickHeight);
    ASSERT_TRUE(qv->SaveModels(results, count, true));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(results[0].identifier, 0u);
    EXPECT_EQ(identifier->value, 0u);
    EXPECT_EQ(Read(std::string(reinterpret_cast<char*>(results[0].data), results[0].size))->bricks.size(),
              5u);
}

TEST_F(ModelSaves, EverySaveReplacesTheRecordsOfTheLastOne)
{
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    ModelSaveResult* results = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(qv->SaveModels(results, count, false));
    ASSERT_EQ(qv->saveResults.size(), 2u);
    const uint8_t* first = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(qv->Save(first, size, false));
    ASSERT_EQ(qv->saveResults.size(), 1u);
    EXPECT_EQ(first, qv->saveResults[0].data);
    EXPECT_EQ(Read(std::string(reinterpret_cast<const char*>(first), size))->bricks.size(), 2u);
    qv->FreeSaveResults();
    EXPECT_TRUE(qv->saveResults.empty());
}

TEST_F(ModelSaves, WithoutTheMemoryVolumeSavingFailsAndLeavesTheOutsUnwritten)
{
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    // The registry's root directory goes, and the new one has no volume factory to mount "memory".
    ObjectRegistry::Instance().Clear();
    const uint8_t sentinel = 0;
    const uint8_t* bytes = &sentinel;
    uint32_t size = 99;
    EXPECT_FALSE(qv->Save(bytes, size, true));
    EXPECT_EQ(bytes, &sentinel);
    EXPECT_EQ(size, 99u);
    ASSERT_EQ(qv->saveResults.size(), 1u);
    EXPECT_EQ(qv->saveResults[0].data, nullptr);
    ModelSaveResult* results = nullptr;
    uint32_t count = 99;
    EXPECT_FALSE(qv->SaveModels(results, count, false));
    EXPECT_EQ(results, nullptr);
    EXPECT_EQ(count, 99u);
}

} // namespace
} // namespace BRIK::ApiTest
