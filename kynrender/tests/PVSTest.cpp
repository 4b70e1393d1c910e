#include "kynrender/PVS.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
// A root with a render record and a world bound of its own, as the render manager hands it over.
NiNodePtr MakeRoot(const NiPoint3& center, float radius)
{
    NiNodePtr root = new NiNode;
    root->SetRenderRecord(new ShaderObjectData);
    root->SetWorldBound(NiBound(center, radius));
    return root;
}

int32_t ClassOf(NiNode* root)
{
    return ShaderObjectData::Get(root)->GetCullMode();
}

// A 90-degree camera at the point, looking down +x as far as 20,000.
NiCameraPtr MakeCamera(const NiPoint3& at = NiPoint3(0, 0, 0))
{
    NiCameraPtr camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 20000.0f));
    camera->SetTranslate(at);
    camera->Update(0.0f);
    return camera;
}

// Every root resting in the cell or below it, in no particular order.
void CollectRoots(const PVSCell& cell, std::vector<NiNode*>& out)
{
    out.insert(out.end(), cell.roots.begin(), cell.roots.end());
    for (const auto& child : cell.children)
        if (child)
            CollectRoots(*child, out);
}

int32_t Depth(const PVSCell* cell)
{
    int32_t depth = 0;
    for (; cell->parent != nullptr; cell = cell->parent)
        ++depth;
    return depth;
}
} // namespace

class PVSTest : public ::testing::Test
{
protected:
    PVS pvs{5000.0f, 8, 10};
    NiCameraPtr camera = MakeCamera();
    NiNodePtr inside = MakeRoot({3000, 0, 0}, 1.0f);
    NiNodePtr behind = MakeRoot({-3000, 0, 0}, 1.0f);

    // The two roots above added and classed: one well inside the view, one behind the camera.
    void AddAndClassInsideAndBehind()
    {
        pvs.AddRoot(inside);
        pvs.AddRoot(behind);
        pvs.Process(camera);
        ASSERT_EQ(ClassOf(inside), PVS::INSIDE);
        ASSERT_EQ(ClassOf(behind), PVS::OUTSIDE);
    }
};

TEST_F(PVSTest, ClassesRootsByTheirCellsAgainstTheFrustum)
{
    struct Case
    {
        const char* what;
        NiPoint3 center;
        float radius;
        int32_t depth;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"small, well inside the view", {3000, 0, 0}, 1.0f, 9, PVS::INSIDE},
        {"behind the camera", {-3000, 0, 0}, 1.0f, 9, PVS::OUTSIDE},
        {"on the edge of the view", {3000, 2995, 0}, 1.0f, 9, PVS::PARTLY},
        {"too large for a child: always tested", {3000, 0, 0}, 2500.0f, 0, PVS::PARTLY},
        {"as large behind the camera: still tested", {-3000, 0, 0}, 4000.0f, 0, PVS::PARTLY},
        {"just small enough for the first level", {3000, 0, 0}, 2499.0f, 1, PVS::PARTLY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        pvs.Clear();
        NiNodePtr root = MakeRoot(c.center, c.radius);
        pvs.AddRoot(root);
        EXPECT_EQ(ClassOf(root), PVS::OUTSIDE);
        pvs.Process(camera);
        EXPECT_EQ(Depth(pvs.FindEntry(root)->cell), c.depth);
        EXPECT_EQ(ClassOf(root), c.expected);
    }
}

TEST_F(PVSTest, ARootAddedAfterProcessIsNotDrawnUntilTheNext)
{
    NiNodePtr first = MakeRoot({3000, 0, 0}, 1.0f);
    pvs.AddRoot(first);
    pvs.Process(camera);
    NiNodePtr late = MakeRoot({3000, 10, 0}, 1.0f);
    pvs.AddRoot(late);
    EXPECT_EQ(ClassOf(first), PVS::INSIDE);
    EXPECT_EQ(ClassOf(late), PVS::OUTSIDE);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(late), PVS::INSIDE);

    // A root without a render record is not registered at all.
    NiNodePtr bare = new NiNode;
    pvs.AddRoot(bare);
    EXPECT_EQ(pvs.FindEntry(bare), nullptr);
}

// The classing writes the records its cells keep: a record set on a root after it was added (replaced, taken
// off, put back) gets the class, and one no longer on its root is left alone.
TEST_F(PVSTest, TheClassGoesToTheRecordEachRootHasNow)
{
    AddAndClassInsideAndBehind();

    NiPointer<ShaderObjectData> oldInside = ShaderObjectData::Get(inside);
    NiPointer<ShaderObjectData> oldBehind = ShaderObjectData::Get(behind);
    inside->SetRenderRecord(new ShaderObjectData);
    behind->SetRenderRecord(new ShaderObjectData);
    oldInside->SetCullMode(ShaderObjectData::CULL_FRUSTUM);
    oldBehind->SetCullMode(ShaderObjectData::CULL_FRUSTUM);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(inside), PVS::INSIDE);
    EXPECT_EQ(ClassOf(behind), PVS::OUTSIDE);
    EXPECT_EQ(oldInside->GetCullMode(), ShaderObjectData::CULL_FRUSTUM);
    EXPECT_EQ(oldBehind->GetCullMode(), ShaderObjectData::CULL_FRUSTUM);

    // Taken off, then the old one put back: nothing is written while it is off.
    inside->SetRenderRecord(nullptr);
    pvs.Process(camera);
    EXPECT_EQ(ShaderObjectData::Get(inside), nullptr);
    EXPECT_EQ(oldInside->GetCullMode(), ShaderObjectData::CULL_FRUSTUM);
    inside->SetRenderRecord(oldInside);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(inside), PVS::INSIDE);
}

TEST_F(PVSTest, TheLastRootOfALeafDeletesItsCellOnly)
{
    NiNodePtr a = MakeRoot({3000, 0, 0}, 1.0f);
    NiNodePtr b = MakeRoot({3000, 0, 0}, 1.0f);
    pvs.AddRoot(a);
    pvs.AddRoot(b);
    PVSCell* leaf = pvs.FindEntry(a)->cell;
    PVSCell* parent = leaf->parent;
    ASSERT_EQ(leaf, pvs.FindEntry(b)->cell);
    pvs.RemoveRoot(a);
    EXPECT_EQ(leaf->roots, std::vector<NiNode*>{b});
    pvs.RemoveRoot(b);
    int children = 0;
    for (const auto& child : parent->children)
        children += child != nullptr;
    EXPECT_EQ(children, 0);
    EXPECT_NE(pvs.GetRootCell().children[7], nullptr);
    // A root never added changes nothing.
    NiNodePtr stranger = MakeRoot({1, 1, 1}, 1.0f);
    pvs.RemoveRoot(stranger);
    EXPECT_TRUE(pvs.GetEntries().empty());
}

TEST_F(PVSTest, AMoveWithinItsCellIsNotPlacedAnew)
{
    NiNodePtr root = MakeRoot({3000, 3000, 3000}, 400.0f);
    pvs.AddRoot(root);
    PVSCell* cell = pvs.FindEntry(root)->cell;
    ASSERT_EQ(cell->halfSize, 625.0f);
    // Across the cell's own centre planes, but still inside it.
    root->SetWorldBound(NiBound(cell->center + NiPoint3(500, -500, 500), 400.0f));
    pvs.Process(camera);
    EXPECT_EQ(pvs.FindEntry(root)->cell, cell);
    // Out of the cell: placed from the top again.
    root->SetWorldBound(NiBound({-3000, 3000, 3000}, 400.0f));
    pvs.Process(camera);
    EXPECT_NE(pvs.FindEntry(root)->cell, cell);
    EXPECT_EQ(pvs.FindEntry(root)->cell->center.x, -3125.0f);
}

// The cell's loose box is tested at twice its half-size: a root at the edge of its cell, with a radius just
// below the half-size, reaches that far. Here the cell's box at 1.5 times would lie wholly behind the near
// plane while the root is on screen.
TEST_F(PVSTest, ARootReachingPastOneAndAHalfCellsIsStillSeen)
{
    NiNodePtr root = MakeRoot({-1251, 0, 0}, 600.0f);
    pvs.AddRoot(root);
    const PVSCell* cell = pvs.FindEntry(root)->cell;
    ASSERT_EQ(cell->center.x, -1875.0f);
    ASSERT_EQ(cell->halfSize, 625.0f);
    pvs.Process(MakeCamera({-800, 0, 0}));
    EXPECT_EQ(ClassOf(root), PVS::PARTLY);
}

TEST_F(PVSTest, ARootCentredOutsideTheCubeRestsInTheRootCell)
{
    NiNodePtr root = MakeRoot({6000, 0, 0}, 1.0f);
    pvs.AddRoot(root);
    EXPECT_EQ(pvs.FindEntry(root)->cell, &pvs.GetRootCell());
    // Seen from beyond the cube's face: the corner cells behind the camera do not hold it.
    pvs.Process(MakeCamera({5500, 0, 0}));
    EXPECT_EQ(ClassOf(root), PVS::PARTLY);
    // Back inside the cube it stays where it is, which is always tested.
    root->SetWorldBound(NiBound({3000, 0, 0}, 1.0f));
    pvs.Process(camera);
    EXPECT_EQ(pvs.FindEntry(root)->cell, &pvs.GetRootCell());
}

TEST_F(PVSTest, ARootThatOutgrowsItsCellIsPlacedAnew)
{
    NiNodePtr root = MakeRoot({-3000, 100, 0}, 1.0f);
    pvs.AddRoot(root);
    ASSERT_EQ(Depth(pvs.FindEntry(root)->cell), 9);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(root), PVS::OUTSIDE);
    // Grown where it stands until it reaches into the view: its tiny cell would have kept it outside.
    root->SetWorldBound(NiBound({-3000, 100, 0}, 3100.0f));
    pvs.Process(camera);
    EXPECT_EQ(pvs.FindEntry(root)->cell, &pvs.GetRootCell());
    EXPECT_EQ(ClassOf(root), PVS::PARTLY);
}

// Roots come, go and come back between frames: the frame's walk follows exactly the registered roots, in
// the order of their addresses, and every one of them rests in the cell its entry names.
TEST_F(PVSTest, TheWalkFollowsRootsAddedRemovedAndAddedAgainBetweenFrames)
{
    std::vector<NiNodePtr> roots;
    for (int i = 0; i < 12; ++i)
        roots.push_back(MakeRoot({-3000.0f, 100.0f * static_cast<float>(i), 0}, 1.0f));
    const auto expectRegistered = [&](const std::vector<NiNode*>& expected)
    {
        std::vector<NiNode*> walked;
        for (const PVSEntry& entry : pvs.GetEntries())
            walked.push_back(entry.root);
        std::vector<NiNode*> sorted = expected;
        std::sort(sorted.begin(), sorted.end(), std::less<NiNode*>());
        EXPECT_EQ(walked, sorted);
        std::vector<NiNode*> resting;
        CollectRoots(pvs.GetRootCell(), resting);
        std::sort(resting.begin(), resting.end(), std::less<NiNode*>());
        EXPECT_EQ(resting, sorted);
        for (NiNode* root : expected)
        {
            const PVSEntry* entry = pvs.FindEntry(root);
            ASSERT_NE(entry, nullptr);
            EXPECT_NE(std::find(entry->cell->roots.begin(), entry->cell->roots.end(), root),
                      entry->cell->roots.end());
        }
    };
    // Every root moves into the view before each frame, to {3000, y, 0}, and back behind the camera after.
    const auto moveAll = [&](float x)
    {
        for (size_t i = 0; i < roots.size(); ++i)
            roots[i]->SetWorldBound(NiBound({x, 100.0f * static_cast<float>(i), 0}, 1.0f));
    };
    for (const NiNodePtr& root : roots)
        pvs.AddRoot(root);
    pvs.Process(camera);
    for (const NiNodePtr& root : roots)
        EXPECT_EQ(ClassOf(root), PVS::OUTSIDE);

    // Every third root goes; the rest are walked, moved into the view and classed inside.
    std::vector<NiNode*> kept;
    for (size_t i = 0; i < roots.size(); ++i)
    {
        if (i % 3 == 0)
            pvs.RemoveRoot(roots[i]);
        else
            kept.push_back(roots[i]);
    }
    expectRegistered(kept);
    moveAll(3000.0f);
    pvs.Process(camera);
    expectRegistered(kept);
    for (size_t i = 0; i < roots.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pvs.FindEntry(roots[i]) != nullptr, i % 3 != 0);
        // A removed root is no longer walked: it is neither placed anew nor classed.
        EXPECT_EQ(ClassOf(roots[i]), i % 3 == 0 ? PVS::OUTSIDE : PVS::INSIDE);
    }

    // They come back where they now stand, one of them twice, and the next frame follows their moves.
    for (size_t i = 0; i < roots.size(); i += 3)
        pvs.AddRoot(roots[i]);
    pvs.AddRoot(roots[3]);
    std::vector<NiNode*> all(roots.begin(), roots.end());
    expectRegistered(all);
    pvs.Process(camera);
    for (const NiNodePtr& root : roots)
        EXPECT_EQ(ClassOf(root), PVS::INSIDE);
    moveAll(-3000.0f);
    pvs.Process(camera);
    expectRegistered(all);
    for (const NiNodePtr& root : roots)
    {
        EXPECT_EQ(ClassOf(root), PVS::OUTSIDE);
        EXPECT_EQ(pvs.FindEntry(root)->center.x, -3000.0f);
    }

    // Most of them go in the order they came, one of them twice (the removed entries are dropped on the
    // way), two come back, and the walk again holds exactly the registered roots.
    for (size_t i = 0; i < 9; ++i)
        pvs.RemoveRoot(roots[i]);
    pvs.RemoveRoot(roots[4]);
    pvs.AddRoot(roots[2]);
    pvs.AddRoot(roots[7]);
    std::vector<NiNode*> left = {roots[2], roots[7], roots[9], roots[10], roots[11]};
    expectRegistered(left);
    moveAll(3000.0f);
    pvs.Process(camera);
    expectRegistered(left);
    for (size_t i = 0; i < roots.size(); ++i)
    {
        SCOPED_TRACE(i);
        const bool registered = std::find(left.begin(), left.end(), static_cast<NiNode*>(roots[i])) != left.end();
        EXPECT_EQ(ClassOf(roots[i]), registered ? PVS::INSIDE : PVS::OUTSIDE);
    }
}

TEST_F(PVSTest, ClearEmptiesEveryCellAndEntry)
{
    NiNodePtr a = MakeRoot({3000, 0, 0}, 1.0f);
    NiNodePtr big = MakeRoot({0, 0, 0}, 4000.0f);
    pvs.AddRoot(a);
    pvs.AddRoot(big);
    pvs.Clear();
    EXPECT_TRUE(pvs.GetEntries().empty());
    EXPECT_TRUE(pvs.GetRootCell().roots.empty());
    for (const auto& child : pvs.GetRootCell().children)
        EXPECT_EQ(child, nullptr);
    EXPECT_EQ(pvs.GetCount(), 8);
}

// The set looks again only at the roots whose bounds moved since the last frame: each way a root can move
// (set, its child's update, twice before a frame, out and back, within its cell, more moves than the log
// holds) and each way it can come and go is followed, and the class of every root is that of where it stands.
TEST_F(PVSTest, EachMoveOfARootIsFollowedByTheNextFrame)
{
    const NiPoint3 inView(3000, 0, 0);
    const NiPoint3 behindAt(-3000, 0, 0);
    const NiPoint3 onTheEdge(3000, 2995, 0);
    NiNodePtr a = MakeRoot(behindAt, 1.0f);
    NiNodePtr b = MakeRoot(behindAt + NiPoint3(0, 100, 0), 1.0f);
    // A root whose bound comes from a child, as the world's objects are.
    NiNodePtr c = new NiNode;
    NiNodePtr part = new NiNode;
    c->AttachChild(part);
    c->SetRenderRecord(new ShaderObjectData);
    part->SetTranslate(behindAt + NiPoint3(0, 200, 0));
    c->Update(0.0f);
    const NiNodePtr roots[] = {a, b, c};
    for (NiNode* root : roots)
        pvs.AddRoot(root);
    // A second set holding one of the roots: its watch stays when the first set lets go of it.
    PVS other(5000.0f, 8, 10);
    other.AddRoot(b);
    pvs.Process(camera);
    other.Process(camera);

    const auto place = [](NiNode* root, const NiPoint3& at) { root->SetWorldBound(NiBound(at, 1.0f)); };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int32_t a, b, c;
        // The root out of the set after the step, if any.
        const NiNode* out = nullptr;
    };
    const std::vector<Step> steps = {
        {"nothing moved", [] {}, PVS::OUTSIDE, PVS::OUTSIDE, PVS::OUTSIDE},
        {"one moved into the view", [&] { place(a, inView); }, PVS::INSIDE, PVS::OUTSIDE, PVS::OUTSIDE},
        {"moved by its child's update",
         [&]
         {
             part->SetTranslate(inView + NiPoint3(0, 200, 0));
             part->Update(0);
         },
         PVS::INSIDE, PVS::OUTSIDE, PVS::INSIDE},
        {"moved twice before a frame",
         [&]
         {
             place(b, inView);
             place(b, onTheEdge);
         },
         PVS::INSIDE, PVS::PARTLY, PVS::INSIDE},
        {"moved out of its cell and back before a frame",
         [&]
         {
             place(a, behindAt);
             place(a, inView);
         },
         PVS::INSIDE, PVS::PARTLY, PVS::INSIDE},
        {"moved within its cell", [&] { place(a, inView + NiPoint3(1, 1, 1)); }, PVS::INSIDE, PVS::PARTLY,
         PVS::INSIDE},
        {"removed, moved and added again",
         [&]
         {
             pvs.RemoveRoot(a);
             place(a, behindAt);
             pvs.AddRoot(a);
         },
         PVS::OUTSIDE, PVS::PARTLY, PVS::INSIDE},
        {"removed and moved while out of the set",
         [&]
         {
             pvs.RemoveRoot(b);
             place(b, inView + NiPoint3(0, 200, 0));
         },
         PVS::OUTSIDE, PVS::PARTLY, PVS::INSIDE, b},
        {"added where it now stands, beside a root already classed in that cell", [&] { pvs.AddRoot(b); },
         PVS::OUTSIDE, PVS::INSIDE, PVS::INSIDE},
        {"moved behind the camera, then more moves of another root than the log holds",
         [&]
         {
             place(c, behindAt);
             for (uint64_t ui = 0; ui <= NiAVObject::BOUND_MOVE_LOG_SIZE; ++ui)
                 place(b, inView + NiPoint3(0, static_cast<float>(ui % 2), 0));
         },
         PVS::OUTSIDE, PVS::INSIDE, PVS::OUTSIDE},
        {"its record replaced in a cell classed as before", [&] { a->SetRenderRecord(new ShaderObjectData); },
         PVS::OUTSIDE, PVS::INSIDE, PVS::OUTSIDE},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        pvs.Process(camera);
        EXPECT_EQ(ClassOf(a), step.a);
        EXPECT_EQ(ClassOf(b), step.b);
        EXPECT_EQ(ClassOf(c), step.c);
        for (NiNode* root : roots)
        {
            const PVSEntry* entry = pvs.FindEntry(root);
            ASSERT_EQ(entry == nullptr, root == step.out);
            if (entry == nullptr)
                continue;
            EXPECT_EQ(entry->center, root->GetWorldBound().GetCenter());
            EXPECT_NE(std::find(entry->cell->roots.begin(), entry->cell->roots.end(), root),
                      entry->cell->roots.end());
            EXPECT_LE(std::fabs(entry->center.x - entry->cell->center.x), entry->cell->halfSize);
        }
    }
    // The second set follows b to where it stands, whichever set saw it move.
    other.Process(camera);
    EXPECT_EQ(other.FindEntry(b)->center, b->GetWorldBound().GetCenter());

    // A root leaves the watch of the last set that lets go of it, and of a set cleared.
    pvs.RemoveRoot(b);
    EXPECT_TRUE(b->GetWorldBoundWatched());
    other.RemoveRoot(b);
    EXPECT_FALSE(b->GetWorldBoundWatched());
    pvs.Clear();
    for (NiNode* root : roots)
        EXPECT_FALSE(root->GetWorldBoundWatched());
}

// A cell classed as it was the frame before writes nothing, and a frame seen from where the last was seen
// classes nothing, so every root that comes into a cell must be written: roots of a cell the camera turns
// away from and back towards, or moves past and back, and roots added to and moved into a cell whose class
// stays, with the camera where it was.
TEST_F(PVSTest, TheClassFollowsTheCameraAndEveryRootThatComesIntoACell)
{
    AddAndClassInsideAndBehind();
    NiNode* first = inside;
    NiNode* mover = behind;
    NiNodePtr second = MakeRoot({3000, 0, 0}, 1.0f);

    NiCameraPtr turned = MakeCamera();
    NiMatrix3 halfTurn;
    halfTurn.MakeZRotation(3.14159265f);
    turned->SetRotate(halfTurn);
    turned->Update(0.0f);
    pvs.Process(turned);
    EXPECT_EQ(ClassOf(first), PVS::OUTSIDE);
    EXPECT_EQ(ClassOf(mover), PVS::INSIDE);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(first), PVS::INSIDE);
    EXPECT_EQ(ClassOf(mover), PVS::OUTSIDE);
    // Moved past the first root without turning, and back; then the same camera again.
    camera->SetTranslate(NiPoint3(3500, 0, 0));
    camera->Update(0.0f);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(first), PVS::OUTSIDE);
    camera->SetTranslate(NiPoint3(0, 0, 0));
    camera->Update(0.0f);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(first), PVS::INSIDE);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(first), PVS::INSIDE);
    EXPECT_EQ(ClassOf(mover), PVS::OUTSIDE);

    // Into the cell of a root classed inside, once by adding, once by moving: each is written inside.
    pvs.AddRoot(second);
    pvs.Process(camera);
    EXPECT_EQ(ClassOf(second), PVS::INSIDE);
    mover->SetWorldBound(NiBound({3000, 0, 0}, 1.0f));
    pvs.Process(camera);
    EXPECT_EQ(pvs.FindEntry(mover)->cell, pvs.FindEntry(first)->cell);
    EXPECT_EQ(ClassOf(mover), PVS::INSIDE);
}
