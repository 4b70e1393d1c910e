/*
 * Checks what the public scene tells a listener about moved bones and changed groups. A recording
 * listener copies the arguments of the calls it gets, and the tests read them back after driving
 * the scene. Poses are written straight into the test physics bodies, then the core scene is told
 * that elements moved; the public scene compares them with the snapshots it holds while a listener
 * is set. The order matters: bricks are placed, the listener is set, and later movement is
 * measured from the poses held at that moment.
 */
#include "SceneTestSupport.h"

#include "bricklib/PrimitiveElement.h"
#include "bricklib/QVSnapShotImplementation.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TestPhysicsRigidElement.h"

#include <vector>

namespace BRIK::ApiTest
{
namespace
{

// Keeps what each call reported.
struct RecordingListener : QVImplementation<QVSceneListener>
{
    void OnGroupsChanged(QVBrickGroupList* added, QVBrickGroupList* contents, QVBrickGroupList* parent,
                         QVBrickGroupList* removed) override
    {
        GroupCall call;
        for (QVBrickGroupList* list : {added, contents, parent, removed})
        {
            // One null list turns present false for the whole call. A null list still adds a count
            // of 0, so the indices stay fixed: 0 added, 1 contents, 2 parent, 3 removed.
            call.present = call.present && list != nullptr;
            call.counts.push_back(list ? list->GetNumberOfGroups() : 0u);
        }
        groupCalls.push_back(call);
    }
    void OnBonesChanged(const QVSceneChangedBone* bones, uint32_t count) override
    {
        // Copies the range, so the tests can read the bones after the scene's array is gone.
        boneCalls.emplace_back(bones, bones + count);
    }

    struct GroupCall
    {
        bool present = true;
        std::vector<uint32_t> counts;
    };
    std::vector<GroupCall> groupCalls;
    std::vector<std::vector<QVSceneChangedBone>> boneCalls;
};

struct QVSceneListeners : QVSceneFixture
{
    void SetUp() override
    {
        QVSceneFixture::SetUp();
        listener = new RecordingListener();
    }
    void TearDown() override
    {
        // The pointer is null when the base set-up stopped before creating the scene. The listener
        // member is destroyed before the base's scene, so the two are parted here while both still
        // exist.
        if (qv)
            qv->SetListener(nullptr);
        QVSceneFixture::TearDown();
    }
    // Moves the brick's body as a solve would.
    static void MoveBody(const QVBrickImplementation& brick, const Matrix3D& to)
    {
        // Holds for the test physics only, whose bodies are of this type. Writing the pose
        // notifies nobody, so a test must call NotifyElementsMoved afterwards.
        static_cast<Testing::TestPhysicsRigidElement*>(RigidOf(brick)->body.Get())->transform = to;
    }

    RefPointer<RecordingListener> listener;
};

TEST_F(QVSceneListeners, SnapshotsFollowTheRigidElements)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    AddAt(TestBrickDatabase::kBrick1x1, 20.0f);
    EXPECT_TRUE(qv->snapshots.empty());
    qv->SetListener(listener.Get());
    EXPECT_EQ(qv->snapshots.size(), 3u);
    // Setting the same listener again must not add a second set: three rigid elements still give 3
    // snapshots, not 6.
    qv->SetListener(listener.Get());
    EXPECT_EQ(qv->snapshots.size(), 3u);

    // Fetched while the brick is still in the scene; after the removal the pointer is compared but
    // not followed.
    RigidElement* removedRigid = RigidOf(*a);
    qv->RemoveBrick(a.Get());
    ASSERT_EQ(qv->snapshots.size(), 2u);
    for (const auto& snapshot : qv->snapshots)
        EXPECT_NE(snapshot.element, removedRigid);
    // A brick added while a listener is set gets its snapshot at once, taking the 2 left back to
    // 3.
    AddAt(TestBrickDatabase::kBrick1x1, 30.0f);
    EXPECT_EQ(qv->snapshots.size(), 3u);

    qv->SetListener(nullptr);
    EXPECT_TRUE(qv->snapshots.empty());
}

TEST_F(QVSceneListeners, OnlyBodiesMovedBeyondTheToleranceAreReportedInOneCall)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    RefPointer<QVBrickImplementation> b = AddAt(TestBrickDatabase::kBrick1x1, 10.0f);
    RefPointer<QVBrickImplementation> c = AddAt(TestBrickDatabase::kBrick1x1, 20.0f);
    qv->SetListener(listener.Get());

    // A shift of 0.000005 lies below the tolerance, so the notification must not reach the
    // listener at all.
    MoveBody(*a, Matrix3D::Translation(Vector3(0.000005f, 0.0f, 0.0f)));
    qv->scene->NotifyElementsMoved();
    EXPECT_TRUE(listener->boneCalls.empty());

    MoveBody(*a, Matrix3D::Translation(Vector3(0.0f, 1.0f, 0.0f)));
    // Keeps the x of 20 at which c was placed, so its change is purely 2 upwards. The brick b
    // stays put and must be missing from the report.
    MoveBody(*c, Matrix3D::Translation(Vector3(20.0f, 2.0f, 0.0f)));
    qv->scene->NotifyElementsMoved();
    ASSERT_EQ(listener->boneCalls.size(), 1u);
    // Refers into the recorder's vector, so it is good only until another call is recorded, which
    // may move the elements.
    const std::vector<QVSceneChangedBone>& bones = listener->boneCalls[0];
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_EQ(bones[0].brick, static_cast<QVBrick*>(a.Get()));
    EXPECT_EQ(bones[1].brick, static_cast<QVBrick*>(c.Get()));
    EXPECT_EQ(bones[0].partIndex, 0u);
    EXPECT_EQ(bones[0].boneIndex, 0u);
    Matrix3D expected;
    // The reported transformation is checked against the world transform of the primitive element,
    // not against the body's pose.
    a->parts[0]->scenePart->primitiveElements[0]->GetWorldTransform(expected);
    EXPECT_FALSE(bones[0].transformation.IsDifferent(expected));
    EXPECT_FLOAT_EQ(bones[1].transformation.GetTranslation().y, 2.0f);

    // Reported once: the same poses again are no change.
    qv->scene->NotifyElementsMoved();
    EXPECT_EQ(listener->boneCalls.size(), 1u);
}

TEST_F(QVSceneListeners, ChangesWhileNoListenerWasSetAreNotReportedLater)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    qv->SetListener(listener.Get());
    qv->SetListener(nullptr);
    MoveBody(*a, Matrix3D::Translation(Vector3(0.0f, 3.0f, 0.0f)));
    qv->scene->NotifyElementsMoved();
    // Setting the listener takes new snapshots of the present poses. The body is already at y = 3
    // then, so the next notification finds no difference.
    qv->SetListener(listener.Get());
    qv->scene->NotifyElementsMoved();
    EXPECT_TRUE(listener->boneCalls.empty());
    EXPECT_FLOAT_EQ(qv->snapshots[0].transformation.GetTranslation().y, 3.0f);
}

TEST_F(QVSceneListeners, GroupChangesAlwaysPassFourLists)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    qv->SetListener(listener.Get());
    RefPointer<QVPartListImplementation> parts(new QVPartListImplementation());
    parts->AddBrick(a.Get());
    RefPointer<QVBrickGroup> group = Adopt(qv->CreateBrickGroup(nullptr, parts.Get()));
    ASSERT_FALSE(listener->groupCalls.empty());
    // Read before the group is removed: the next recorded call may reallocate groupCalls and leave
    // this reference dangling.
    const RecordingListener::GroupCall& created = listener->groupCalls.back();
    EXPECT_TRUE(created.present);
    EXPECT_EQ(created.counts[0], 1u);
    qv->RemoveBrickGroup(group.Get());
    const RecordingListener::GroupCall& removed = listener->groupCalls.back();
    EXPECT_TRUE(removed.present);
    EXPECT_EQ(removed.counts[3], 1u);
    // The added list of a removal is empty but not null, which is why present still holds.
    EXPECT_EQ(removed.counts[0], 0u);
}

// Mended: a restore reported the recorded poses even when it did not take place; the elements' poses after
// the attempt are reported.
TEST_F(QVSceneListeners, RestoringASnapshotReportsThePosesTheElementsHold)
{
    RefPointer<QVBrickImplementation> a = AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    qv->SetListener(listener.Get());
    QVSnapShot* taken = nullptr;
    RefPointer<QVSnapShotImplementation> all(new QVSnapShotImplementation());
    Scene::ElementTransforms current;
    qv->scene->GetElementTransforms(current);
    all->Record(current);
    qv->CreateSnapShot(all.Get(), taken);
    RefPointer<QVSnapShot> held = Adopt(taken);
    // Nothing moved between taking and restoring, yet one bone is reported: a restore reports
    // without regard to the tolerance.
    qv->RestoreSnapShot(held.Get());
    ASSERT_EQ(listener->boneCalls.size(), 1u);
    ASSERT_EQ(listener->boneCalls[0].size(), 1u);
    Matrix3D now;
    a->parts[0]->scenePart->primitiveElements[0]->GetWorldTransform(now);
    EXPECT_FALSE(listener->boneCalls[0][0].transformation.IsDifferent(now));
    EXPECT_EQ(listener->boneCalls[0][0].brick, static_cast<QVBrick*>(a.Get()));
}

TEST_F(QVSceneListeners, AMovedSceneReportsItsBonesMovedByTheTransformation)
{
    AddAt(TestBrickDatabase::kBrick1x1, 0.0f);
    qv->ReportMovedScene(qv->scene.Get(), Matrix3D::Translation(Vector3(0, 0, 5)));
    EXPECT_TRUE(listener->boneCalls.empty());
    qv->SetListener(listener.Get());
    // The same call without a listener left no trace: the brick at z = 0 is reported at 5, not at
    // 10. The transformation goes into the report and does not add up over calls.
    qv->ReportMovedScene(qv->scene.Get(), Matrix3D::Translation(Vector3(0, 0, 5)));
    ASSERT_EQ(listener->boneCalls.size(), 1u);
    EXPECT_FLOAT_EQ(listener->boneCalls[0][0].transformation.GetTranslation().z, 5.0f);
}

} // namespace
} // namespace BRIK::ApiTest
