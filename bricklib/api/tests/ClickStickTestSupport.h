#pragma once

#include "SceneTestSupport.h"

#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/TestPhysicsScene.h"

namespace BRIK::ApiTest
{

// The public scene with its click stick over the test database; the held bricks' poses the scene reports
// are counted.
struct ClickStickFixture : QVSceneFixture
{
    struct Listener : QVImplementation<QVSceneListener>
    {
        void OnBonesChanged(const QVSceneChangedBone* bones, uint32_t count) override
        {
            ++calls;
            last.assign(bones, bones + count);
        }
        int calls = 0;
        BasicArray<QVSceneChangedBone> last;
    };

    void SetUp() override
    {
        ASSERT_TRUE(dbs.IsLoaded());
        qv = new QVSceneImplementation(&dbs.Facade());
        stick = new QVClickStickImplementation(&dbs.Facade(), qv.Get());
        ASSERT_TRUE(qv->Initialize(stick.Get()));
        ASSERT_TRUE(stick->Initialize());
        listener = new Listener();
        qv->SetListener(listener.Get());
    }
    void TearDown() override
    {
        QVSceneFixture::TearDown();
        // Every listed brick is in the core scene (none lost with the hand).
        for (const auto& brick : qv->bricks->bricks)
            EXPECT_TRUE(qv->IsInScene(brick.Get())) << "a listed brick is outside the scene";
    }

    Testing::TestPhysicsScene& MainPhysics() const
    {
        return *static_cast<Testing::TestPhysicsScene*>(qv->scene->physicsScene.Get());
    }
    // A detached brick whose design the database lacks.
    RefPointer<QVBrickImplementation> UnknownBrick() const
    {
        RefPointer<QVBrickImplementation> brick = dbs.NewBrick(TestBrickDatabase::kBrick1x1);
        brick->designID = TestQVDBS::kUnknown;
        brick->parts[0]->designID = TestQVDBS::kUnknown;
        return brick;
    }
    bool Hold(uint32_t design, bool repeat = false)
    {
        RefPointer<QVBrickImplementation> brick = dbs.NewBrick(design);
        return stick->SetContent(static_cast<QVBrick*>(brick.Get()), repeat);
    }
    bool CanInsert(const Vector3& origin, const Vector3& direction)
    {
        return stick->CanInsert(&origin, &direction);
    }
    // A ray straight down onto (x, 0, z).
    bool CanInsertAt(float x, float z) { return CanInsert(Vector3(x, 10, z), Vector3(0, -1, 0)); }

    RefPointer<QVClickStickImplementation> stick;
    RefPointer<Listener> listener;
};

} // namespace BRIK::ApiTest
