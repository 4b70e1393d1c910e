#pragma once

#include "bricklib/Scene.h"
#include "bricklib/SceneObserver.h"
#include "bricklib/TestQVDBS.h"

#include <gtest/gtest.h>

namespace BRIK::ApiTest
{

using Testing::TestBrickDatabase;
using Testing::TestQVDBS;

// Takes over the reference an interface call handed out.
template <class T> RefPointer<T> Adopt(T* object)
{
    RefPointer<T> held(object);
    if (object)
        object->Release();
    return held;
}
inline RefPointer<QVBrickImplementation> Adopt(QVBrick* brick)
{
    return Adopt(ImplementationOf(brick));
}

// Counts the scene's notifications.
struct CountingObserver : SceneObserver
{
    void OnSceneChanged() override { ++sceneChanged; }
    void OnGroupsChanged(const GroupList& added, const GroupList& contents, const GroupList& parent,
                         const GroupList& removed) override
    {
        ++groupCalls;
        contentsChanged += static_cast<int>(contents.size());
        (void)added;
        (void)parent;
        (void)removed;
    }
    int sceneChanged = 0;
    int groupCalls = 0;
    int contentsChanged = 0;
};

// The public layer over the test database with one scene.
struct ApiFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(dbs.IsLoaded());
        scene = dbs.NewScene();
        ASSERT_TRUE(scene);
    }

    // A brick placed alone in the scene at x.
    RefPointer<QVBrickImplementation> Placed(uint32_t designID, float x)
    {
        RefPointer<QVBrickImplementation> brick = dbs.NewBrickAt(designID, x);
        EXPECT_EQ(dbs.Place(*scene, {brick})->GetNumberOfBricks(), 1u);
        return brick;
    }
    static BRIK::Part* ScenePart(const QVBrickImplementation& brick, uint32_t part = 0)
    {
        return brick.parts[part]->scenePart.Get();
    }

    TestQVDBS dbs;
    RefPointer<Scene> scene;
};

} // namespace BRIK::ApiTest
