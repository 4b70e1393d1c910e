// The library as build mode uses it, over the real brick physics: the project's fixture brick archive
// opened the way the game opens its own, the test harness's calls, and a brick placed from the hand, saved
// and read back into a second database.
#include "BrickDatabaseStart.h"
#include "EntryTestSupport.h"

#include "bricklib/QVBrickList.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVHingeManipulator.h"
#include "bricklib/QVPartList.h"
#include "bricklib/QVScene.h"
#include "bricklib/QVSceneImplementation.h"

#include <cmath>
#include <functional>
#include <string>

namespace BRIK::ApiTest
{
namespace
{

using EndToEnd = EntryFixture;

// Reads the archive on the first call and keeps it in a static, so later calls return the same
// bytes without reading the file again.
const std::string& FixtureArchive()
{
    static const std::string bytes = BrickDatabaseTest::BrickDatabaseStart::ReadFixture("brickdb.zip");
    return bytes;
}

TEST_F(EndToEnd, TheFixtureArchiveOpensAsTheGameOpensItsOwn)
{
    // Stops here if the fixture is missing its content, before Open is given too few bytes.
    ASSERT_GT(FixtureArchive().size(), 32u);
    RefPointer<QVDBSImplementation> facade = Open(FixtureArchive(), u"Tessar", 0, 0);
    ASSERT_TRUE(facade);
    EXPECT_EQ(facade->database->GetVersion(), Version(2, 5, 1, 7));
    EXPECT_TRUE(facade->database->GetBrick(100)) << "its assemblies are read";
    // CreateBrick returns a reference the caller owns, and Adopt takes it over without adding
    // another.
    RefPointer<QVBrickImplementation> assembly = Adopt(facade->CreateBrick(100));
    ASSERT_TRUE(assembly);
    EXPECT_EQ(assembly->GetNumberOfParts(), 2u);
}

// The harness's labels with their calls, each passing when no exception escapes and, where it says so, the
// result is not null.
TEST_F(EndToEnd, TheHarnessCallsAllPass)
{
    // A raw pointer shared by the steps through their captures: the first step fills it, the ones
    // between use it, and the last releases it.
    QVDBS* facade = nullptr;
    // Gives back the returned reference before answering. The final comparison looks only at the
    // pointer's value, so it does not touch the released object.
    const auto notNull = [](QVObject* object)
    {
        if (object)
            object->Release();
        return object != nullptr;
    };
    struct Step
    {
        const char* label;
        std::function<bool()> run;
    };
    // The order matters, since every step after the first calls through the pointer that the first
    // one sets.
    const Step steps[] = {
        {"Create QVDBS",
         [&facade]
         {
             const std::string& bytes = FixtureArchive();
             facade =
                 CreateQVDBS(bytes.data(), static_cast<int32_t>(bytes.size()), u"Tessar Unit Test", 0, 0);
             return facade != nullptr;
         }},
        {"Get Scene", [&] { return notNull(facade->GetScene()); }},
        {"Create Brick List", [&] { return notNull(facade->CreateBrickList()); }},
        {"Load Module",
         [&]
         {
             // Loading from null data may return null, so the result is released if there is one
             // and then ignored. This step fails only on an exception.
             notNull(facade->LoadBrickList(nullptr, 0, nullptr));
             return true;
         }},
        {"Get Click Stick", [&] { return notNull(facade->GetClickStick()); }},
        {"Get Hinge Manipulator", [&] { return notNull(facade->GetHingeManipulator()); }},
        {"Create Part List", [&] { return notNull(facade->CreatePartList()); }},
        {"Destroy QVDBS",
         [&facade]
         {
             // The pointer is cleared before the release, so no stale facade is left behind.
             std::exchange(facade, nullptr)->Release();
             return true;
         }},
    };
    for (const Step& step : steps)
    {
        // Starts as false, so a step that throws does not count as passed.
        bool passed = false;
        EXPECT_NO_THROW(passed = step.run()) << step.label;
        EXPECT_TRUE(passed) << step.label;
        // Without a facade the remaining steps would call through null. The label is checked
        // because the last step also leaves the pointer null.
        if (!facade && std::string(step.label) == "Create QVDBS")
            return;
    }
}

TEST_F(EndToEnd, ABrickPlacedFromTheHandIsSavedAndReadBackIntoAnotherDatabase)
{
    RefPointer<QVDBSImplementation> builder = Open(EntryArchive(), u"Tessar", 0, 0);
    ASSERT_TRUE(builder);
    RefPointer<QVClickStick> stick = Adopt(builder->GetClickStick());
    RefPointer<QVScene> scene = Adopt(builder->GetScene());
    RefPointer<QVBrickImplementation> brick = Adopt(builder->CreateBrick(TestBrickDatabase::kBrick2x4));
    // Set before the brick goes into the hand, so the same material can be looked for after saving
    // and loading.
    brick->SetMaterial(0, 0, 5);
    stick->SetGridHeight(0);
    stick->SetRepeat(false);
    ASSERT_TRUE(stick->SetContent(static_cast<QVBrick*>(brick.Get()), false));
    stick->Translate(1);
    stick->Rotate(0);
    // A ray straight down from y = 10. Neither coordinate lies on the 0.4 grid: 1.3 is 0.1 past
    // 1.2 and 0.9 is 0.1 past 0.8, so the brick has to be snapped to pass the checks below.
    const Vector3 origin(1.3f, 10.0f, 0.9f), direction(0.0f, -1.0f, 0.0f);
    ASSERT_TRUE(stick->CanInsert(&origin, &direction));
    Matrix3D placement;
    stick->GetTransformation(&placement);
    // The remainder is the signed distance to the nearest multiple, so a value just under a grid
    // line gives a tiny negative number and not one close to 0.4.
    EXPECT_NEAR(std::remainder(placement.GetTranslation().x, 0.4f), 0.0f, 1e-5f) << "on the grid";
    EXPECT_NEAR(std::remainder(placement.GetTranslation().z, 0.4f), 0.0f, 1e-5f);
    EXPECT_NEAR(placement.GetTranslation().y, 0.0f, 1e-5f) << "on the placement plane";
    ASSERT_TRUE(stick->Insert(nullptr));
    ASSERT_EQ(scene->GetNumberOfBricks(), 1u);

    const uint8_t* bytes = nullptr;
    uint32_t count = 0;
    ASSERT_TRUE(scene->Save(bytes, count, false));
    // Copied with its explicit length before FreeSaveResults, after which the scene's buffer must
    // not be read.
    const std::string saved(reinterpret_cast<const char*>(bytes), count);
    scene->FreeSaveResults();

    // A second facade opened from the same archive, so the brick can reach its scene only through
    // the saved bytes.
    RefPointer<QVDBSImplementation> reader = Open(EntryArchive(), u"Tessar", 0, 0);
    ASSERT_TRUE(reader);
    RefPointer<QVScene> loaded = Adopt(reader->GetScene());
    ASSERT_TRUE(loaded->Load(reinterpret_cast<const uint8_t*>(saved.data()), count, nullptr, nullptr));
    ASSERT_EQ(loaded->GetNumberOfBricks(), 1u);
    RefPointer<QVBrickList> placed = Adopt(scene->GetBricks());
    RefPointer<QVBrickImplementation> original = Adopt(placed->GetBrick(0));
    RefPointer<QVBrickList> list = Adopt(loaded->GetBricks());
    RefPointer<QVBrickImplementation> copy = Adopt(list->GetBrick(0));
    EXPECT_EQ(copy->GetDesignID(), TestBrickDatabase::kBrick2x4);
    EXPECT_EQ(copy->GetMaterial(0, 0), 5u);
    Matrix3D a, b;
    original->GetTransformation(0, 0, a);
    copy->GetTransformation(0, 0, b);
    // Compared with a small tolerance, since the matrix has been through the file format.
    EXPECT_TRUE(a.AlmostEqual(b, 1e-5f));
    // Saved again, the second database writes the same file.
    ASSERT_TRUE(loaded->Save(bytes, count, false));
    // The second save has overwritten both the pointer and the count, so this compares length and
    // content before the buffer is freed.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), count), saved);
    loaded->FreeSaveResults();
}

} // namespace
} // namespace BRIK::ApiTest
