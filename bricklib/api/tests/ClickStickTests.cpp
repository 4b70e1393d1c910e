/*
 * Drives the click stick through its whole cycle against the test physics scene. Content enters by
 * SetContent or PickupBricks, CanInsert turns a ray into a pose and a verdict, and then Insert
 * puts the bricks into the scene or Clear gives the hand up. Several tests also write the stick's
 * own fields (offset, transformation, canInsert, placement) to set up a state directly. One
 * derived fixture adds a module with a group and a behaviour; another attaches surroundings,
 * without which the placement sweeps nothing. After each test the base fixture checks that every
 * listed brick is really in the core scene.
 */
#include "ClickStickTestSupport.h"

#include "bricklib/QVModule.h"
#include "bricklib/QVSnapShotImplementation.h"

#include <cmath>
#include <cstring>
#include <string>

namespace BRIK::ApiTest
{
namespace
{

using ClickStick = ClickStickFixture;

// Compares the bytes, so a rounding residue of 1e-8 or a negative zero already counts as
// different. It tells a matrix that was set to the identity from one that was merely turned back
// to it.
bool BitwiseIdentity(const Matrix3D& m)
{
    return std::memcmp(m.m, Matrix3D::Identity().m, sizeof(m.m)) == 0;
}

// The refusal does not undo the whole call: SetContent returns false and the hand stays empty, yet
// the repeat flag passed with it is taken over.
TEST_F(ClickStick, AnUnknownDesignHoldsNothingButKeepsTheRepeatFlag)
{
    RefPointer<QVBrickImplementation> unknown = UnknownBrick();
    EXPECT_FALSE(stick->SetContent(static_cast<QVBrick*>(unknown.Get()), true));
    EXPECT_EQ(stick->GetNumberOfBricks(), 0u);
    EXPECT_FALSE(stick->IsActive());
    EXPECT_TRUE(stick->GetRepeat());
    EXPECT_FALSE(CanInsertAt(0, 0));
    EXPECT_EQ(listener->calls, 0) << "an empty hand reports no move";
}

// One usable brick is enough for SetContent to succeed. The refused one is compared by pointer,
// since the caller gets back the object it gave, while the accepted one is cloned and the caller's
// own stays unplaced.
TEST_F(ClickStick, ARefusedBrickOfAListComesBackAsTheCallersOwnObject)
{
    RefPointer<QVBrickImplementation> good = dbs.NewBrick(TestBrickDatabase::kBrick2x2);
    RefPointer<QVBrickImplementation> unknown = UnknownBrick();
    RefPointer<QVBrickListImplementation> given = TestQVDBS::ListOf({good, unknown});
    RefPointer<QVBrickListImplementation> rejected(new QVBrickListImplementation());
    ASSERT_TRUE(stick->SetContent(given.Get(), false, rejected.Get()));
    ASSERT_EQ(rejected->GetNumberOfBricks(), 1u);
    EXPECT_EQ(rejected->bricks[0].Get(), unknown.Get());
    ASSERT_EQ(stick->GetNumberOfBricks(), 1u);
    EXPECT_NE(stick->content->bricks[0].Get(), good.Get()) << "the hand holds a clone";
    EXPECT_FALSE(good->IsPlaced());
    EXPECT_TRUE(stick->IsActive());
}

// A module of one brick with a group and a scene behaviour.
struct ClickStickModule : ClickStickFixture
{
    // The base fixture goes first, because it creates the scene and the stick that the module is
    // handed to.
    void SetUp() override
    {
        ClickStickFixture::SetUp();
        RefPointer<StorageScene2> model(new StorageScene2());
        StorageScene2::Brick& brick =
            TestQVDBS::AddStoredBrick(*model, TestBrickDatabase::kBrick2x2, {TestBrickDatabase::kBrick2x2});
        RefPointer<StorageScene2::Group> group(new StorageScene2::Group());
        group->parts.push_back(brick.parts[0]);
        // The model needs a group system before a group can be added, so one is created here and
        // addressed as index 0.
        model->groupSystems.emplace_back();
        model->groupSystems[0].groups.push_back(group);
        StorageScene2::Behavior weather;
        weather.name = String("Weather");
        model->behaviors.push_back(weather);
        module = new QVModuleImplementation(model.Get());
    }
    // Takes the module with repeat off and asks for no list of refused bricks; the test of the
    // refill calls SetContent itself because it needs repeat on.
    bool Choose() { return stick->SetContent(module.Get(), false, nullptr, nullptr); }

    RefPointer<QVModuleImplementation> module;
};

TEST_F(ClickStickModule, ItsGroupsAndSceneBehavioursArriveOnceWithTheInsertion)
{
    // A cancelled choice leaves nothing behind.
    ASSERT_TRUE(Choose());
    // While the module is only held, its group waits in contentGroups and its behaviour has not
    // reached the scene. Clear therefore only has to empty the hand's own list.
    EXPECT_EQ(stick->contentGroups.size(), 1u);
    EXPECT_EQ(qv->GetNumberOfBehaviors(), 0u);
    stick->Clear();
    EXPECT_EQ(qv->GetNumberOfBehaviors(), 0u);
    EXPECT_TRUE(stick->contentGroups.empty());
    // Chosen twice, then placed: one set.
    ASSERT_TRUE(Choose());
    // The second choice replaces the first. If the first one's groups or behaviours were kept, the
    // counts after the insertion would be 2 instead of 1.
    ASSERT_TRUE(Choose());
    ASSERT_TRUE(CanInsertAt(0, 0));
    ASSERT_TRUE(stick->Insert(nullptr));
    EXPECT_EQ(qv->GetNumberOfBehaviors(), 1u);
    // The group must arrive on both sides: in the public scene's list here and in the core scene's
    // groups below.
    EXPECT_EQ(qv->groups.size(), 1u);
    EXPECT_EQ(qv->GetNumberOfBricks(), 1u);
    EXPECT_EQ(qv->scene->GetGroups().size(), 1u);
}

TEST_F(ClickStickModule, ARepeatRefillDoesNotAttachTheBehavioursAgain)
{
    // With repeat on, each insertion refills the hand. Two insertions give two bricks, but the
    // behaviour belongs to the choice of the module and so is attached with the first insertion
    // alone.
    ASSERT_TRUE(stick->SetContent(module.Get(), true, nullptr, nullptr));
    ASSERT_TRUE(CanInsertAt(0, 0));
    ASSERT_TRUE(stick->Insert(nullptr));
    ASSERT_TRUE(CanInsertAt(4, 4));
    ASSERT_TRUE(stick->Insert(nullptr));
    EXPECT_EQ(qv->GetNumberOfBehaviors(), 1u);
    EXPECT_EQ(qv->GetNumberOfBricks(), 2u);
    // The second insertion refilled the hand too, so it is emptied before the fixture is torn
    // down.
    stick->Clear();
}

TEST_F(ClickStick, QuarterTurnsCarryTheFloatRoundingAndOtherCodesOnlyClearTheTest)
{
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick2x4));
    stick->Rotate(1);
    // Elements 4 to 6 are the image of the y axis. A quarter turn about x carries y onto z, so
    // m[6] is the sine, 1, and m[5] the cosine, which in float comes out near zero but not at it.
    EXPECT_NEAR(stick->rotation.m[6], 1.0f, 1e-6f);
    stick->Rotate(2);
    // Turns accumulate: code 2 undoes code 1, but only to within rounding, hence the tolerance.
    // Code 0 further down sets the identity afresh, which is why that check can be bitwise.
    EXPECT_TRUE(stick->rotation.AlmostEqual(Matrix3D(), 1e-6f));
    stick->Rotate(1);
    EXPECT_NE(stick->rotation.m[5], 0.0f) << "the float cosine is not an exact zero";
    stick->Rotate(2);
    stick->Rotate(0);
    EXPECT_TRUE(BitwiseIdentity(stick->rotation));

    // About -x the brick's depth points up, about +x down.
    stick->Rotate(2);
    // The bottom offset is how far the turned box reaches below its origin. The 2x4 brick is 3.2
    // deep: with the depth pointing up the lowest point is at 0, and with it pointing down at
    // -3.2, which gives an offset of 3.2.
    EXPECT_NEAR(stick->bottomOffset, 0.0f, 1e-5f);
    // The first turn only brings the brick back upright; the second lays it over to the other
    // side.
    stick->Rotate(1);
    stick->Rotate(1);
    EXPECT_NEAR(stick->bottomOffset, 3.2f, 1e-5f);
    stick->canInsert = true;
    // A wrong value is planted so that the recomputation shows. Code 7 leaves the rotation alone
    // but still withdraws the accepted test and works the offset out again.
    stick->bottomOffset = 7.0f;
    const Matrix3D before = stick->rotation;
    stick->Rotate(7);
    EXPECT_TRUE(stick->rotation == before);
    EXPECT_FALSE(stick->canInsert);
    EXPECT_NEAR(stick->bottomOffset, 3.2f, 1e-5f) << "the bottom offset is recomputed";
}

TEST_F(ClickStick, TranslateOnePutsTheBottomCentreOfTheBoxAtThePivot)
{
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick2x4));
    stick->Translate(1);
    // The brick's box runs from 0 to 1.6 in x and from 0 to 3.2 in z, so its bottom centre is
    // (0.8, 0, 1.6) and the offset is the negative of that.
    const Vector3 t = stick->offset.GetTranslation();
    EXPECT_NEAR(t.x, -0.8f, 1e-6f);
    EXPECT_NEAR(t.y, 0.0f, 1e-6f);
    EXPECT_NEAR(t.z, -1.6f, 1e-6f);
    const Matrix3D offset = stick->offset;
    stick->canInsert = true;
    // A code without a translation of its own keeps the offset, yet still clears canInsert, so a
    // new CanInsert is needed before Insert.
    stick->Translate(5);
    EXPECT_FALSE(stick->canInsert);
    EXPECT_TRUE(stick->offset == offset);
    stick->Translate(0);
    EXPECT_TRUE(BitwiseIdentity(stick->offset));
}

TEST_F(ClickStick, EachSizeConstraintCallWritesOneTraceLineAndTheConstraintIsZero)
{
    testing::internal::CaptureStderr();
    const Vector3 wanted(1, 2, 3);
    stick->SetSizeConstraint(&wanted);
    const Vector3* constraint = stick->GetSizeConstraint();
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(*constraint == Vector3(0, 0, 0));
    size_t lines = 0;
    // Counts occurrences of the phrase, not line ends. Each search resumes one character past the
    // last match, so the loop moves on and ends at npos.
    for (size_t at = trace.find("Not implemented"); at != std::string::npos;
         at = trace.find("Not implemented", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
}

TEST_F(ClickStick, AnEmptyHandHasTheEmptyBoxAndAHeldBrickItsPlacedBox)
{
    // Starts as a box that is not empty, so the check below passes only if GetBoundingBox really
    // writes its result.
    BoundingBox box(1, 1, 1, 2, 2, 2);
    stick->GetBoundingBox(&box);
    EXPECT_TRUE(box.IsEmpty());
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick2x2));
    // The pose is set by hand, with no ray test. The brick is 1.6 wide and 0.96 high, so placed at
    // x = 10 it ends at 11.6.
    stick->transformation = Matrix3D::Translation(Vector3(10, 0, 0));
    stick->GetBoundingBox(&box);
    EXPECT_NEAR(box.minimum.x, 10.0f, 1e-5f);
    EXPECT_NEAR(box.maximum.x, 11.6f, 1e-5f);
    EXPECT_NEAR(box.maximum.y, 0.96f, 1e-5f);
}

TEST_F(ClickStick, ClearKeepsTheTurnThePlacementTheRepeatAndTheGridHeight)
{
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick2x2, true));
    stick->Rotate(3);
    stick->SetGridHeight(0.64f);
    stick->transformation = Matrix3D::Translation(Vector3(1, 2, 3));
    // Gives the offset a value other than the identity, so that the bitwise check after Clear
    // proves a reset. The offset belongs to the bricks in the hand and goes with them, unlike the
    // turn and the pose.
    stick->Translate(1);
    const Matrix3D rotation = stick->rotation;
    stick->Clear();
    EXPECT_TRUE(stick->rotation == rotation);
    EXPECT_TRUE(stick->transformation == Matrix3D::Translation(Vector3(1, 2, 3)));
    EXPECT_TRUE(stick->GetRepeat());
    EXPECT_EQ(stick->GetGridHeight(), 0.64f);
    EXPECT_TRUE(BitwiseIdentity(stick->offset));
    EXPECT_EQ(stick->bottomOffset, 0.0f);
    EXPECT_FALSE(stick->IsActive());
    EXPECT_EQ(stick->GetNumberOfBricks(), 0u);
    EXPECT_TRUE(stick->heldScene->bricks.empty());
}

// Placement without snap targets: the plane, the clamp, the grid, the sweeps of the three modes.

TEST_F(ClickStick, ARayToThePlaneRoundsThePivotOffsetToTheGrid)
{
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick1x1));
    // The grid step is 0.4. With the pivot at the origin, -0.3 is -0.75 steps and rounds to -1,
    // and -0.5 is -1.25 steps and also rounds to -1, so both become -0.4.
    stick->offset = Matrix3D::Translation(Vector3(-0.3f, 0.0f, -0.5f));
    struct Case
    {
        const char* what;
        Vector3 origin, direction;
        Vector3 translation;
    };
    // The first ray meets the plane y = 0 at the origin, and its direction need not have unit
    // length. The last falls 0.001 for each unit of x, so from a height of 10 it would land at x =
    // 10000; clamped to 1000 and rounded with the offset, it gives 999.6.
    const Case cases[] = {
        {"towards the origin", {0, 10, 10}, {0, -10, -10}, {-0.4f, 0, -0.4f}},
        {"pointing away: P stays at the origin", {0, 10, 10}, {0, 1, 0}, {-0.4f, 0, -0.4f}},
        {"beyond x = 1000: clamped", {0, 10, 0}, {1, -0.001f, 0}, {1000.0f - 0.4f, 0, -0.4f}},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(CanInsert(c.origin, c.direction)) << c.what;
        const Vector3 t = stick->transformation.GetTranslation();
        // The tolerance is wider in x because neighbouring floats near 1000 already lie about 6e-5
        // apart.
        EXPECT_NEAR(t.x, c.translation.x, 1e-3f) << c.what;
        EXPECT_NEAR(t.y, c.translation.y, 1e-5f) << c.what;
        EXPECT_NEAR(t.z, c.translation.z, 1e-5f) << c.what;
    }
    EXPECT_TRUE(MainPhysics().casts.empty()) << "nothing is swept without attached surroundings";
}

TEST_F(ClickStick, MovedReportsComeOnlyBeyondTheToleranceAndAWarmRepeatSearchesNothing)
{
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick1x1));
    ASSERT_TRUE(CanInsertAt(2.0f, 2.0f));
    EXPECT_EQ(listener->calls, 1);
    // Taken after the first test, which had to judge the pose. The same ray again must leave this
    // count unchanged.
    const int32_t hitTests = MainPhysics().hitTests;
    ASSERT_TRUE(CanInsertAt(2.0f, 2.0f));
    EXPECT_EQ(listener->calls, 1) << "the same pose is not reported again";
    EXPECT_EQ(MainPhysics().hitTests, hitTests) << "a judged transform is answered from the cache";
    // 2.8 is seven grid steps and the offset is the identity, so the pose lands on exactly the
    // point aimed at and differs enough from the last to be reported.
    ASSERT_TRUE(CanInsertAt(2.8f, 2.0f));
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(listener->last.size(), 1u);
    EXPECT_NEAR(listener->last[0].transformation.m[12], 2.8f, 1e-5f);
}

// The attached surroundings, with scripted sweeps.
struct ClickStickSweeps : ClickStickFixture
{
    void SetUp() override
    {
        ClickStickFixture::SetUp();
        qv->SetAttachedSystem(&terrainSystem);
        ASSERT_TRUE(Hold(TestBrickDatabase::kBrick1x1));
    }
    // Its address is what SetUp attaches to the scene. What the sweeps meet comes from the
    // scripted casts or the terrain boxes of the test physics scene.
    int terrainSystem = 0;
};

TEST_F(ClickStickSweeps, ModeTwoLevelsTheHitAboveTheGrid)
{
    struct Case
    {
        float eyeHeight;
        float level;
    };
    // The level is the next multiple of 0.32 strictly above the hit: 0.05 goes up to 0.32, and a
    // hit at 0.32, already a level, goes on to 0.64.
    for (const Case c : {Case{0.05f, 0.32f}, Case{0.32f, 0.64f}})
    {
        // The ray runs straight down from the eye and hits at once (its back-off cancels the distance);
        // the drop meets nothing.
        MainPhysics().scriptedCasts = {0.01f, -1.0f};
        // The casts add up over the cases, and each case expects exactly two of its own: the ray
        // and the drop.
        MainPhysics().casts.clear();
        EXPECT_TRUE(CanInsert(Vector3(0.1f, c.eyeHeight, 0.1f), Vector3(1, 0, 0)));
        EXPECT_EQ(stick->transformation.m[13], c.level) << c.eyeHeight;
        EXPECT_EQ(stick->transformation.m[12], 0.0f) << "x and z on the grid";
        ASSERT_EQ(MainPhysics().casts.size(), 2u);
        EXPECT_TRUE(MainPhysics().casts[0].ray);
        EXPECT_FALSE(MainPhysics().casts[1].ray) << "the drop sweeps the held shape";
        // The drop starts 1000 above the level and ends 1000 below it, so ground on either side of
        // the level can be found.
        EXPECT_NEAR(MainPhysics().casts[1].start.m[13], c.level + 1000.0f, 1e-3f);
        EXPECT_NEAR(MainPhysics().casts[1].target.y, c.level - 1000.0f, 1e-3f);
    }
}

TEST_F(ClickStickSweeps, ModeTwoDropsOntoTheGround)
{
    // A box with its top at y = 0.64. No casts are scripted here, so the ray and the drop have to
    // find this box themselves.
    MainPhysics().terrain.push_back({Vector3(-50, -1, -50), Vector3(50, 0.64f, 50)});
    ASSERT_TRUE(CanInsert(Vector3(1.3f, 10, 0.9f), Vector3(0, -1, 0)));
    const Vector3 t = stick->transformation.GetTranslation();
    // On the grid of 0.4, 1.3 is 3.25 steps and rounds to 1.2, and 0.9 is 2.25 steps and rounds to
    // 0.8.
    EXPECT_NEAR(t.x, 1.2f, 1e-5f);
    EXPECT_NEAR(t.z, 0.8f, 1e-5f);
    // Landed with its bottom on the ground's top at 0.64, which levels to the next 0.32 above it or to 0.64.
    EXPECT_TRUE(std::fabs(t.y - 0.64f) < 1e-5f || std::fabs(t.y - 0.96f) < 1e-5f) << t.y;
}

TEST_F(ClickStickSweeps, ModeOneTriesTheLevelsUpwardsAndKeepsThePlanePlacementWhenAllAreTaken)
{
    stick->SetPlacementMode(QVClickStickImplementation::kPlaceOnFreeLevel);
    // The first sweep touches at 9.0 from the eye at y = 10 (Q.y = 1.01, so L = 1.28); every overlap test
    // on a level is taken.
    MainPhysics().scriptedCasts = {9.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(CanInsert(Vector3(0, 10, 0), Vector3(0, -1, 0)));
    const auto& casts = MainPhysics().casts;
    ASSERT_GE(casts.size(), 3u);
    // Cast 0 is the sweep along the ray; from index 1 on, each cast tests one level, 0.32 above
    // the one before. Its start equals its target, so it only asks whether the bricks fit there.
    for (size_t i = 1; i < casts.size(); ++i)
    {
        const float expected = 1.28f + 0.32f * static_cast<float>(i - 1);
        EXPECT_NEAR(casts[i].start.m[13], expected, 1e-4f) << i;
        EXPECT_TRUE(casts[i].start.GetTranslation() == casts[i].target) << "an overlap test";
        EXPECT_LT(casts[i].start.m[13], 10.0f);
    }
    // This is the first level that was not tried. From 1.28, the 28th level is 9.92, still under
    // the eye at 10, and the next would be 10.24.
    EXPECT_GT(1.28f + 0.32f * static_cast<float>(casts.size() - 1), 9.9f) << "up to the eye";
    EXPECT_NEAR(stick->transformation.m[13], 0.0f, 1e-6f) << "the plane placement";
    // A free level takes the bricks there.
    MainPhysics().scriptedCasts = {9.0f, 0.0f, -1.0f};
    // The second script reads: contact at 9.0, the level 1.28 taken, the next one free. The bricks
    // therefore end at 1.6.
    MainPhysics().casts.clear();
    ASSERT_TRUE(CanInsert(Vector3(0, 10, 0), Vector3(0, -1, 0)));
    EXPECT_NEAR(stick->transformation.m[13], 1.6f, 1e-4f);
}

TEST_F(ClickStickSweeps, ModeZeroStopsAtTheContactLessTheBackOff)
{
    stick->SetPlacementMode(QVClickStickImplementation::kPlaceAtContact);
    MainPhysics().scriptedCasts = {4.0f};
    ASSERT_TRUE(CanInsert(Vector3(0.1f, 10, 0.1f), Vector3(0, -1, 0)));
    // The contact lies 4 along the ray from the eye at y = 10, which is y = 6; the back-off of
    // 0.01 keeps the bricks that much short of it.
    EXPECT_NEAR(stick->transformation.m[13], 6.01f, 1e-5f);
    EXPECT_NEAR(stick->transformation.m[12], 0.1f, 1e-6f) << "no grid in mode 0";
    EXPECT_FALSE(MainPhysics().casts[0].ray);
}

// Joined placements and insertion.

TEST_F(ClickStick, APlacementOnKnobsThatNoSnapConfirmsIsRefused)
{
    RefPointer<QVBrickImplementation> standing = AddAt(TestBrickDatabase::kBrick2x2, 0.0f);
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick2x2));
    // The plane lies on the standing brick's top, so the plane placement joins its knobs; hidden, the
    // brick is no snap target, so no snap confirms the joints.
    standing->parts[0]->scenePart->primitiveElements[0]->hidden = true;
    // The grid height has the opposite sign to the plane's y: -0.96 puts the plane at y = 0.96,
    // the top of the standing brick.
    stick->SetGridHeight(-0.96f);
    EXPECT_FALSE(CanInsert(Vector3(0.0f, 10.0f, 0.0f), Vector3(0, -1, 0)));
    EXPECT_NEAR(stick->transformation.m[13], 0.96f, 1e-5f) << "the bricks show where they were tried";
    // A refused placement names no partners, although the bricks were tried right on the knobs.
    EXPECT_EQ(stick->GetConnectedBricks(), nullptr);
    // Beside it nothing joins, and the plane placement stands.
    EXPECT_TRUE(CanInsert(Vector3(6.0f, 10.0f, 0.0f), Vector3(0, -1, 0)));
}

TEST_F(ClickStick, InsertWithoutAcceptedTestChangesNothing)
{
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick2x2));
    // An address that is only compared and never followed. If Insert wrote to its output despite
    // failing, the pointer would change.
    QVSnapShot* out = reinterpret_cast<QVSnapShot*>(&listener);
    EXPECT_FALSE(stick->Insert(&out));
    EXPECT_EQ(out, reinterpret_cast<QVSnapShot*>(&listener));
    EXPECT_EQ(qv->GetNumberOfBricks(), 0u);
    EXPECT_EQ(stick->GetNumberOfBricks(), 1u);
    EXPECT_TRUE(stick->IsActive());
}

TEST_F(ClickStick, InsertOfNewBricksLeavesOutAsGivenRepeatsAtThePoseAndResetsPartners)
{
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick2x2, true));
    ASSERT_TRUE(CanInsertAt(4.0f, 0.0f));
    const Matrix3D pose = stick->transformation;
    // The held object itself moves into the scene and the hand gets a fresh copy, so this pointer
    // later identifies the placed brick. The scene's list keeps it alive.
    const QVBrickImplementation* held = stick->content->bricks[0].Get();
    // New bricks have no old place to go back to: out keeps what the caller put there.
    QVSnapShot* const sentinel = reinterpret_cast<QVSnapShot*>(&listener);
    QVSnapShot* out = sentinel;
    ASSERT_TRUE(stick->Insert(&out));
    EXPECT_EQ(out, sentinel);
    ASSERT_EQ(qv->GetNumberOfBricks(), 1u);
    EXPECT_EQ(qv->bricks->bricks[0].Get(), held);
    EXPECT_TRUE(qv->IsInScene(held));
    ASSERT_EQ(stick->GetNumberOfBricks(), 1u);
    EXPECT_NE(stick->content->bricks[0].Get(), held);
    EXPECT_TRUE(stick->IsActive());
    // The pose survives the insertion but its verdict does not: the copy in the hand needs its own
    // CanInsert before it can go in.
    EXPECT_FALSE(stick->canInsert);
    EXPECT_TRUE(stick->transformation == pose);
    // Over the brick just put there the copy snaps onto its knobs; put in, it takes the placed brick's
    // property identifier away.
    const_cast<QVBrickImplementation*>(held)->propertyIdentifier = new PropertyUniqueIdentifier(7);
    ASSERT_TRUE(CanInsertAt(4.0f, 0.0f));
    // One brick height up: the copy rests on the top of the brick placed before, though the ray
    // aims at the same spot.
    EXPECT_NEAR(stick->transformation.m[13], 0.96f, 1e-5f);
    RefPointer<QVBrickListImplementation> joined =
        Adopt(static_cast<QVBrickListImplementation*>(stick->GetConnectedBricks()));
    ASSERT_TRUE(joined && joined->GetNumberOfBricks() == 1u);
    EXPECT_EQ(joined->bricks[0].Get(), held);
    ASSERT_TRUE(stick->Insert(nullptr));
    // The identifier object stays on the placed brick; only its value goes from 7 to 0.
    EXPECT_EQ(held->propertyIdentifier->value, 0u);
    EXPECT_EQ(qv->GetNumberOfBricks(), 2u);
    stick->Clear();
}

TEST_F(ClickStick, JoinedBricksAreListedOnceInTheOrderOfTheirFirstConnection)
{
    RefPointer<QVBrickImplementation> first = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> second = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    ASSERT_TRUE(Hold(TestBrickDatabase::kBrick1x1));
    // A placement whose connections the test found: two features of the first brick, one of the second.
    PrimitiveElement* heldElement = stick->heldScene->primitiveElements[0].Get();
    auto elementOf = [](const QVBrickImplementation& brick)
    { return brick.parts[0]->scenePart->primitiveElements[0].Get(); };
    // The first brick is entered twice, as two connected features would do, and the second once.
    // Three connections must therefore yield two bricks, in this order.
    for (PrimitiveElement* partner : {elementOf(*first), elementOf(*first), elementOf(*second)})
    {
        PrimitiveConnectionInfo info;
        info.elementA = heldElement;
        info.elementB = partner;
        stick->placement.connections.push_back(info);
    }
    // Marks the connections made by hand as belonging to an accepted placement, since no ray test
    // was run.
    stick->canInsert = true;
    RefPointer<QVBrickListImplementation> joined =
        Adopt(static_cast<QVBrickListImplementation*>(stick->GetConnectedBricks()));
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->GetNumberOfBricks(), 2u);
    EXPECT_EQ(joined->bricks[0].Get(), first.Get());
    EXPECT_EQ(joined->bricks[1].Get(), second.Get());
    // Withdraws the hand-made placement, so that neither the verdict nor its connections outlast
    // the test.
    stick->canInsert = false;
    stick->placement.connections.clear();
}

// Picked-up bricks.

TEST_F(ClickStick, PickedBricksMoveWithAnUndoSnapshotOfTheirOldPlace)
{
    RefPointer<QVBrickImplementation> brick = AddAt(TestBrickDatabase::kBrick2x2, 0.0f);
    stick->SetRepeat(true);
    // The last argument is the point where the brick is grabbed. The offset becomes its negative,
    // so that this point follows the ray's hit.
    qv->PickupBricks(TestQVDBS::ListOf({brick}).Get(), brick.Get(), 0, 0, Vector3(0.8f, 0.0f, 0.8f));
    EXPECT_TRUE(stick->IsActive());
    EXPECT_FALSE(stick->GetRepeat()) << "no repeat while moving";
    EXPECT_EQ(qv->GetNumberOfBricks(), 1u) << "picked bricks stay listed";
    // A picked brick is in an in-between state: still in the public list, but out of the core
    // scene while the hand holds it.
    EXPECT_FALSE(qv->IsInScene(brick.Get()));
    EXPECT_TRUE(stick->offset == Matrix3D::Translation(Vector3(-0.8f, 0.0f, -0.8f)));
    ASSERT_TRUE(CanInsertAt(6.0f, 2.0f));
    QVSnapShot* out = nullptr;
    // Unlike new bricks, moved ones have an old place, so Insert hands out a snapshot with one
    // entry for the one transform that moved.
    ASSERT_TRUE(stick->Insert(&out));
    RefPointer<QVSnapShotImplementation> undo = Adopt(static_cast<QVSnapShotImplementation*>(out));
    ASSERT_TRUE(undo);
    ASSERT_EQ(undo->entries.size(), 1u);
    EXPECT_TRUE(undo->entries[0].second == Matrix3D()) << "the held transform is the old place";
    EXPECT_TRUE(qv->IsInScene(brick.Get()));
    // Picking up switched repeat off, so the hand stays empty after the insertion instead of being
    // refilled with a copy.
    EXPECT_EQ(stick->GetNumberOfBricks(), 0u);
    EXPECT_FALSE(stick->IsActive());
    Matrix3D world;
    brick->GetTransformation(0, 0, world);
    // The ray hits (6, 0, 2), and taking off the grab point gives 5.2 and 1.2, which are 13 and 3
    // grid steps and need no rounding.
    EXPECT_NEAR(world.m[12], 5.2f, 1e-5f);
    EXPECT_NEAR(world.m[14], 1.2f, 1e-5f);
}

TEST_F(ClickStick, ClearPutsPickedBricksBackEvenWhenTheirPlaceIsTaken)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> b = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    // Both bricks go into the hand even though no grabbed brick is named.
    qv->PickupBricks(TestQVDBS::ListOf({a, b}).Get(), nullptr, 0, 0, Vector3(0, 0, 0));
    ASSERT_EQ(stick->GetNumberOfBricks(), 2u);
    // Another brick takes the first one's old place.
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    // Moves the hand away without a ray test. The bricks then have a pose to come back from, which
    // is what makes Clear report them.
    stick->transformation = Matrix3D::Translation(Vector3(3, 0, 0));
    const int calls = listener->calls;
    stick->Clear();
    EXPECT_TRUE(qv->IsInScene(a.Get()));
    EXPECT_TRUE(qv->IsInScene(b.Get()));
    // Clear puts the bricks back without asking whether they fit, so the first brick and the
    // newcomer now share a place and none of the three is lost.
    EXPECT_EQ(qv->GetNumberOfBricks(), 3u);
    EXPECT_GT(listener->calls, calls) << "the listener learns they are back at their old place";
}

TEST_F(ClickStick, ClearAtTheIdentityPutsPickedBricksBackWithoutAMovedReport)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    qv->PickupBricks(TestQVDBS::ListOf({a}).Get(), a.Get(), 0, 0, Vector3(0, 0, 0));
    const int calls = listener->calls;
    // The hand was never moved, so the bricks go back to where they already appear and there is
    // nothing to report.
    stick->Clear();
    EXPECT_TRUE(qv->IsInScene(a.Get()));
    EXPECT_EQ(listener->calls, calls);
}

// Only the main scene's bricks are picked up, each once; the grab element is the grip when it went into the
// hand with them.
TEST_F(ClickStick, PickUpTakesTheScenesBricksOnceAndGripsTheGrabbedOne)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> b = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    RefPointer<QVBrickImplementation> c = AddAt(TestBrickDatabase::kBrick1x1, 20.0f);
    RefPointer<QVBrickImplementation> detached = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
    // The list holds one brick twice and one that was never placed, and leaves b out. Only a and c
    // may reach the hand, in the order given.
    qv->PickupBricks(TestQVDBS::ListOf({a, detached, c, a}).Get(), c.Get(), 0, 0, Vector3(0, 0, 0));
    ASSERT_EQ(stick->GetNumberOfBricks(), 2u);
    EXPECT_EQ(stick->content->bricks[0].Get(), a.Get());
    EXPECT_EQ(stick->content->bricks[1].Get(), c.Get());
    EXPECT_EQ(stick->heldScene->primitiveElements.size(), 2u);
    // A brick outside the scene is passed over untouched: it gets no scene brick from the attempt.
    EXPECT_EQ(detached->sceneBrick, nullptr);
    EXPECT_TRUE(qv->IsInScene(b.Get()));
    EXPECT_EQ(qv->GetNumberOfBricks(), 3u);
    const Scene& main = *qv->scene;
    // The grip index is kept in the main scene but counts the elements of the held scene, so its
    // range is checked before it is used there.
    ASSERT_LT(main.placementGripIndex, stick->heldScene->primitiveElements.size());
    EXPECT_EQ(stick->heldScene->primitiveElements[main.placementGripIndex].Get(),
              c->sceneBrick->parts[0]->primitiveElements[0].Get());
    stick->Clear();
    EXPECT_TRUE(qv->IsInScene(a.Get()));
    EXPECT_TRUE(qv->IsInScene(c.Get()));
    EXPECT_EQ(qv->GetNumberOfBricks(), 3u);
}

} // namespace
} // namespace BRIK::ApiTest
