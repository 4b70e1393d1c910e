/*
 * Gives the scene tests a fresh public scene over the test database, with helpers to place bricks
 * and reach their rigid elements. Placing goes through the database facade into the core scene,
 * and the helper then enters the bricks in the public list itself. The check at the end of a test
 * compares the two lists, so a test or a scene call that changes one side alone fails there.
 */
#pragma once

#include "ApiTestSupport.h"

#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/QVSceneImplementation.h"

#include <algorithm>
#include <initializer_list>

namespace BRIK::ApiTest
{

// A public scene over the test database. After every test the public brick list must name exactly the
// core scene's bricks.
struct QVSceneFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(dbs.IsLoaded());
        qv = new QVSceneImplementation(&dbs.Facade());
        ASSERT_TRUE(qv->Initialize(nullptr));
    }
    void TearDown() override { ExpectListMatchesCore(); }

    // The bricks placed in the public scene in one batch, as a load places them.
    RefPointer<QVBrickListImplementation> Add(std::initializer_list<RefPointer<QVBrickImplementation>> list,
                                              QVBrickListImplementation* rejected = nullptr)
    {
        RefPointer<QVBrickListImplementation> placed = TestQVDBS::ListOf(list);
        dbs.Facade().InsertBricks(*placed, *qv->scene, rejected, nullptr);
        // The insertion above works on the core scene alone. Without this step the public list
        // would lack the bricks and the check at tear-down would fail.
        for (const auto& brick : placed->bricks)
            qv->bricks->bricks.push_back(brick);
        return placed;
    }
    RefPointer<QVBrickImplementation> AddAt(uint32_t design, const Matrix3D& at)
    {
        RefPointer<QVBrickImplementation> brick = dbs.NewBrick(design, at);
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns one.
        EXPECT_EQ(Add({brick})->GetNumberOfBricks(), 1u);
        return brick;
    }
    RefPointer<QVBrickImplementation> AddAt(uint32_t design, float x, float y = 0.0f)
    {
        return AddAt(design, Matrix3D::Translation(Vector3(x, y, 0.0f)));
    }

    void ExpectListMatchesCore()
    {
        // Set-up may have stopped before the scene existed; tear-down still runs then and has
        // nothing to compare.
        if (!qv || !qv->scene)
            return;
        BasicArray<const Brick*> listed;
        for (const auto& brick : qv->bricks->bricks)
            listed.push_back(brick->sceneBrick.Get());
        BasicArray<const Brick*> core;
        for (const auto& brick : qv->scene->bricks)
            core.push_back(brick.Get());
        // The two sides may hold their bricks in different orders. Sorting removes that difference
        // but keeps duplicates, so a brick listed twice still fails.
        std::sort(listed.begin(), listed.end());
        std::sort(core.begin(), core.end());
        EXPECT_EQ(listed, core) << "the public brick list and the core scene's bricks differ";
    }

    static RigidElement* RigidOf(const QVBrickImplementation& brick)
    {
        // Looks at the first element of the first part only, and every link on the way must be
        // set. The returned pointer holds no reference.
        return brick.parts[0]->scenePart->primitiveElements[0]->primitiveRigidElement->rigidElement;
    }

    // Declared before the scene, which is built on its facade, so it is destroyed after it.
    TestQVDBS dbs;
    RefPointer<QVSceneImplementation> qv;
};

} // namespace BRIK::ApiTest
