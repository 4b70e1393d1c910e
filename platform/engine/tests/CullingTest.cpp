/*
 * Checks which geometry a culling pass collects, in what order and, through the count of plane
 * tests, at what cost. Trees of named squares are built, updated so that their world positions are
 * current, culled and compared by name. Two table-driven tests set a cull that keeps its answer
 * between calls against a fresh one, and their steps build on one another, so the order of the
 * rows matters. The positions used fit a camera that looks along +x with +y up and +z to its
 * right.
 */
#include "TestShapes.h"

#include "platform/engine/NiBillboardNode.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiSwitchNode.h"

#include <gtest/gtest.h>

using TestShapes::MakeCamera;
using TestShapes::MakeSquare;

namespace
{
// Stacks the leaves upwards 0.6 apart and names them after the group, so MakeGroup("g", ..., 3)
// holds g0, g1 and g2. The caller still has to call Update.
NiNodePtr MakeGroup(const char* pcName, const NiPoint3& kAt, int iLeaves)
{
    NiNodePtr spNode = new NiNode;
    spNode->SetName(pcName);
    spNode->SetTranslate(kAt);
    for (int i = 0; i < iLeaves; ++i)
    {
        NiTriShapePtr sp = MakeSquare((std::string(pcName) + std::to_string(i)).c_str(), 0.5f);
        sp->SetTranslate(0, static_cast<float>(i) * 0.6f, 0);
        spNode->AttachChild(sp);
    }
    return spNode;
}
} // namespace

TEST(Culling, RootInsideFrustumTakesAllGeometryWithoutFurtherTests)
{
    NiCameraPtr spCamera = MakeCamera();
    NiNodePtr spRoot = MakeGroup("g", NiPoint3(20, 0, 0), 4);
    spRoot->Update(0.0f);
    NiVisibleArray kVisible;
    NiCullingProcess kCuller(&kVisible);
    kCuller.Process(spCamera, spRoot, nullptr);
    EXPECT_EQ(kVisible.GetCount(), 4u);
    // Six planes for the root, none for the four leaves under it.
    EXPECT_EQ(kCuller.GetPlaneTestCount(), 6u);
}

TEST(Culling, RootOutsideOnePlaneAddsNothing)
{
    struct Case
    {
        const char* pcWhere;
        NiPoint3 kAt;
    };
    // Each position puts the whole group beyond one side of the view. At distance 20, for example,
    // z = -40 is far to the left and y = 40 far above.
    const Case akCases[] = {{"behind near", {0.0f, 0, 0}}, {"past far", {150, 0, 0}}, {"left", {20, 0, -40}},
                            {"right", {20, 0, 40}},        {"above", {20, 40, 0}},    {"below", {20, -40, 0}},
                            {"behind camera", {-20, 0, 0}}};
    NiCameraPtr spCamera = MakeCamera();
    for (const Case& k : akCases)
    {
        NiNodePtr spRoot = MakeGroup("g", k.kAt, 3);
        spRoot->Update(0.0f);
        NiVisibleArray kVisible;
        NiCullingProcess kCuller(&kVisible);
        kCuller.Process(spCamera, spRoot, nullptr);
        EXPECT_EQ(kVisible.GetCount(), 0u) << k.pcWhere;
        // Six tests at most means that the root alone was tested: a rejected root must not lead to
        // tests of its leaves.
        EXPECT_LE(kCuller.GetPlaneTestCount(), 6u) << k.pcWhere;
    }
}

TEST(Culling, NoCameraOrNoRootAddsNothing)
{
    NiCameraPtr spCamera = MakeCamera();
    NiNodePtr spRoot = MakeGroup("g", NiPoint3(20, 0, 0), 2);
    spRoot->Update(0.0f);
    NiVisibleArray kVisible;
    NiCullingProcess kCuller(&kVisible);
    // Each call lacks one of the two arguments, and neither may leave a camera set in the culler.
    kCuller.Process(nullptr, spRoot, nullptr);
    kCuller.Process(spCamera, nullptr, nullptr);
    EXPECT_EQ(kVisible.GetCount(), 0u);
    EXPECT_EQ(kCuller.GetCamera(), nullptr);
}

TEST(Culling, SiblingsStartFromTheParentsMask)
{
    // The root straddles the left plane: one child lies wholly inside, its sibling wholly outside.
    NiCameraPtr spCamera = MakeCamera();
    NiNodePtr spRoot = new NiNode;
    NiNodePtr spIn = MakeGroup("in", NiPoint3(20, 0, 0), 2);
    NiNodePtr spOut = MakeGroup("out", NiPoint3(20, 0, -30), 2);
    spRoot->AttachChild(spIn);
    spRoot->AttachChild(spOut);
    spRoot->Update(0.0f);
    // If the planes found clear for the first child stayed switched off for the second, "out"
    // would pass untested and four leaves would be counted instead of two.
    NiVisibleArray kVisible;
    NiCullingProcess kCuller(&kVisible);
    kCuller.Process(spCamera, spRoot, nullptr);
    ASSERT_EQ(kVisible.GetCount(), 2u);
    EXPECT_EQ(kVisible.GetAt(0).GetName(), "in0");
    EXPECT_EQ(kVisible.GetAt(1).GetName(), "in1");
}

TEST(Culling, AppCulledSwitchAndGivenArray)
{
    NiCameraPtr spCamera = MakeCamera();
    NiNodePtr spRoot = MakeGroup("g", NiPoint3(20, 0, 0), 3);
    spRoot->GetAt(1)->SetAppCulled(true);
    NiSwitchNodePtr spSwitch = new NiSwitchNode;
    spSwitch->AttachChild(MakeSquare("off"));
    spSwitch->AttachChild(MakeSquare("on"));
    spSwitch->SetIndex(1);
    spSwitch->SetTranslate(0, 0, 0);
    spRoot->AttachChild(spSwitch);
    spRoot->Update(0.0f);

    NiVisibleArray kShared, kOwn;
    NiCullingProcess kCuller(&kShared);
    // The array passed in the call takes the place of the one given to the constructor. The hidden
    // g1 is skipped, and of the switch's children the one at index 1 is taken.
    kCuller.Process(spCamera, spRoot, &kOwn);
    EXPECT_EQ(kShared.GetCount(), 0u);
    ASSERT_EQ(kOwn.GetCount(), 3u);
    EXPECT_EQ(kOwn.GetAt(0).GetName(), "g0");
    EXPECT_EQ(kOwn.GetAt(1).GetName(), "g2");
    EXPECT_EQ(kOwn.GetAt(2).GetName(), "on");
    // The array given for the call is forgotten afterwards.
    EXPECT_EQ(kCuller.GetVisibleSet(), &kShared);

    spSwitch->SetIndex(-1);
    spRoot->SetAppCulled(true);
    // Emptied first, so the count below can come from the second call alone. With the switch
    // showing no child, g0 and g2 would still be in view if the root's own flag were ignored.
    kOwn.RemoveAll();
    kCuller.Process(spCamera, spRoot, &kOwn);
    EXPECT_EQ(kOwn.GetCount(), 0u);
}

TEST(Culling, BillboardTurnsTowardsTheCamera)
{
    NiCameraPtr spCamera = MakeCamera();
    NiBillboardNodePtr spBoard = new NiBillboardNode;
    spBoard->SetTranslate(10, 0, 0);
    spBoard->AttachChild(MakeSquare("quad"));
    spBoard->Update(0.0f);
    NiVisibleArray kVisible;
    NiCullingProcess kCuller(&kVisible);
    // Update ran without a camera, so the turn has to happen during the cull, and it has to reach
    // the child's world rotation before the child is collected.
    kCuller.Process(spCamera, spBoard, nullptr);
    ASSERT_EQ(kVisible.GetCount(), 1u);
    // Column 2 is where the board's own z axis points in the world; -x leads back to the camera.
    NiPoint3 kFacing = spBoard->GetWorldRotate().GetCol(2);
    EXPECT_NEAR(kFacing.x, -1.0f, 1e-5f);
    EXPECT_TRUE(kVisible.GetAt(0).GetWorldRotate() == spBoard->GetWorldRotate());
}

// Planes set again from the same camera are its planes, and set after the camera moved, turned or changed its
// frustum, or after a plane was set by hand, are the camera's new ones: each time those a fresh set gives.
TEST(Culling, FrustumPlanesFollowTheirCamera)
{
    struct Case
    {
        const char* pcWhat;
        void (*pfChange)(NiCamera&, NiFrustumPlanes&);
    };
    // The first row changes nothing, so planes that are kept must still be right. The last row
    // leaves the camera alone and alters a plane, so comparing the camera with its earlier state
    // is not enough to decide that the planes can stay.
    const Case akCases[] = {
        {"nothing", [](NiCamera&, NiFrustumPlanes&) {}},
        {"moved", [](NiCamera& k, NiFrustumPlanes&) { k.SetTranslate(NiPoint3(3.0f, -2.0f, 7.0f)); }},
        {"turned",
         [](NiCamera& k, NiFrustumPlanes&)
         {
             NiMatrix3 kTurn;
             kTurn.FromEulerAnglesXYZ(0.0f, 0.7f, 0.0f);
             k.SetRotate(kTurn);
         }},
        {"frustum widened", [](NiCamera& k, NiFrustumPlanes&)
         { k.SetViewFrustum(NiFrustum(-2.0f, 2.0f, 1.0f, -1.0f, 1.0f, 100.0f)); }},
        {"made orthographic", [](NiCamera& k, NiFrustumPlanes&)
         { k.SetViewFrustum(NiFrustum(-2.0f, 2.0f, 1.0f, -1.0f, 1.0f, 100.0f, true)); }},
        {"a plane set by hand",
         [](NiCamera&, NiFrustumPlanes& k) { k.SetPlane(0, NiPlane(NiPoint3(0, 1, 0), 5.0f)); }},
    };
    for (const Case& c : akCases)
    {
        NiCameraPtr spCamera = TestShapes::MakeCamera();
        NiFrustumPlanes kPlanes(*spCamera);
        // Switched off so that the check of the active planes below can tell whether Set switches
        // them all on again, even for an unchanged camera.
        kPlanes.DisablePlane(2);
        c.pfChange(*spCamera, kPlanes);
        // Brings the changed position or rotation into the world transform that the planes are
        // taken from.
        spCamera->Update(0.0f);
        kPlanes.Set(*spCamera);
        const NiFrustumPlanes kFresh(*spCamera);
        EXPECT_EQ(kPlanes.GetActivePlanes(), NiFrustumPlanes::ALL_PLANES_SET) << c.pcWhat;
        for (unsigned int ui = 0; ui < NiFrustumPlanes::MAX_PLANES; ++ui)
        {
            EXPECT_EQ(kPlanes.GetPlane(ui).GetNormal(), kFresh.GetPlane(ui).GetNormal())
                << c.pcWhat << " " << ui;
            EXPECT_EQ(kPlanes.GetPlane(ui).GetConstant(), kFresh.GetPlane(ui).GetConstant())
                << c.pcWhat << " " << ui;
        }
    }
}

namespace
{
std::vector<std::string> Names(const NiVisibleArray& kArray)
{
    std::vector<std::string> kNames;
    for (unsigned int ui = 0; ui < kArray.GetCount(); ++ui)
    {
        kNames.push_back(kArray.GetAt(ui).GetName());
    }
    return kNames;
}

// What a cull that keeps nothing finds below the root.
std::vector<std::string> FreshCull(const NiCamera& kCamera, NiNode& kRoot)
{
    // Array and culler are both new on each call, so no earlier answer can slip into the result
    // the kept cull is measured against.
    NiVisibleArray kVisible;
    NiCullingProcess kCuller(&kVisible);
    kCuller.Process(&kCamera, &kRoot, nullptr);
    return Names(kVisible);
}

// Every geometry below the object that is not hidden, taking every child of every node.
void AllGeometry(NiAVObject* pkObject, std::vector<std::string>& kNames)
{
    if (pkObject == nullptr || pkObject->GetAppCulled())
    {
        return;
    }
    if (NiIsKindOf<NiGeometry>(pkObject))
    {
        kNames.push_back(pkObject->GetName());
    }
    else if (auto* pkNode = NiDynamicCast<NiNode>(pkObject))
    {
        // Goes by slots, not by attached children: a detached child can leave an empty slot, which
        // the null check above skips. A switch is walked like a plain node, so its unselected
        // children count too.
        for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
        {
            AllGeometry(pkNode->GetAt(ui), kNames);
        }
    }
}

// One root at distance 20 with four leaves, "top" and in0 to in2, plus a separate tree to borrow
// from. The culler and the kept answer live as long as the rig, so each Kept call meets what the
// one before left. Callers update the tree and the camera before calling it.
struct KeptCullRig
{
    NiCameraPtr spCamera = MakeCamera();
    NiNodePtr spRoot = new NiNode;
    NiNodePtr spInner = MakeGroup("in", NiPoint3(0, 0, 0), 3);
    NiNodePtr spOther = MakeGroup("other", NiPoint3(20, 0, 0), 2);
    NiVisibleArray kVisible;
    NiCullingProcess kCuller{&kVisible};
    NiKeptCull kKept;

    KeptCullRig()
    {
        spRoot->SetTranslate(20, 0, 0);
        spRoot->AttachChild(MakeSquare("top"));
        spRoot->AttachChild(spInner);
        spRoot->Update(0.0f);
        spOther->Update(0.0f);
    }
    std::vector<std::string> Kept()
    {
        // Array and counter start empty, so names and plane tests belong to this one call.
        kVisible.RemoveAll();
        kCuller.ResetPlaneTestCount();
        kCuller.ProcessKept(spCamera, spRoot, nullptr, kKept);
        return Names(kVisible);
    }
};
} // namespace

// A cull that keeps a root's geometry and answer finds what a fresh cull finds after every edit of the tree
// below the root, and tests no plane again while nothing changed.
TEST(Culling, AKeptCullFollowsEachEditOfTheTreeBelowItsRoot)
{
    struct Step
    {
        const char* pcWhat;
        void (*pfEdit)(KeptCullRig&);
    };
    // Each row edits the tree the row before left. After "a slot emptied", slot 0 of the root is
    // free for the next row to fill, and "it attached again" brings in the leaf that was added
    // while the node was apart.
    const Step akSteps[] = {
        {"nothing", [](KeptCullRig&) {}},
        {"a leaf attached to the root", [](KeptCullRig& k) { k.spRoot->AttachChild(MakeSquare("late")); }},
        {"a leaf attached deeper", [](KeptCullRig& k) { k.spInner->AttachChild(MakeSquare("deep")); }},
        {"a leaf hidden", [](KeptCullRig& k) { k.spInner->GetAt(1)->SetAppCulled(true); }},
        {"the inner node hidden", [](KeptCullRig& k) { k.spInner->SetAppCulled(true); }},
        {"the inner node shown", [](KeptCullRig& k) { k.spInner->SetAppCulled(false); }},
        {"the leaf shown", [](KeptCullRig& k) { k.spInner->GetAt(1)->SetAppCulled(false); }},
        {"a leaf detached", [](KeptCullRig& k) { k.spInner->DetachChild(k.spInner->GetAt(0)); }},
        {"a slot emptied", [](KeptCullRig& k) { k.spRoot->DetachChildAt(0); }},
        {"the empty slot filled", [](KeptCullRig& k) { k.spRoot->SetAt(0, MakeSquare("slot")); }},
        {"a slot replaced", [](KeptCullRig& k) { k.spRoot->SetAt(0, MakeSquare("again")); }},
        {"a node taken from another tree",
         [](KeptCullRig& k) { k.spRoot->AttachChild(k.spOther, true); }},
        {"a leaf of it moved to the inner node",
         [](KeptCullRig& k) { k.spInner->AttachChild(k.spOther->GetAt(1)); }},
        {"the node given back", [](KeptCullRig& k) { k.spRoot->DetachChild(k.spOther); }},
        {"a leaf added to it while apart", [](KeptCullRig& k) { k.spOther->AttachChild(MakeSquare("apart")); }},
        {"it attached again", [](KeptCullRig& k) { k.spRoot->AttachChild(k.spOther); }},
        {"the root hidden", [](KeptCullRig& k) { k.spRoot->SetAppCulled(true); }},
        {"the root shown", [](KeptCullRig& k) { k.spRoot->SetAppCulled(false); }},
        {"a hidden flag set to what it was", [](KeptCullRig& k) { k.spInner->SetAppCulled(false); }},
    };
    KeptCullRig k;
    // Fills the kept answer first, so that the rows edit a tree that has already been read.
    k.Kept();
    for (const Step& s : akSteps)
    {
        const uint64_t uiStamp = k.spRoot->GetTreeStamp();
        s.pfEdit(k);
        k.spRoot->Update(0.0f);
        const bool bSameTree = k.spRoot->GetTreeStamp() == uiStamp;
        // The stamp must stay in just three rows: no edit, a flag set to the value it had, and a
        // change in a tree that is not below the root at the time. Hiding or showing the root
        // itself must move it. Comparing with std::string compares the text, not the pointers.
        EXPECT_EQ(bSameTree, s.pcWhat == std::string("nothing") ||
                                 s.pcWhat == std::string("a hidden flag set to what it was") ||
                                 s.pcWhat == std::string("a leaf added to it while apart"))
            << s.pcWhat;
        EXPECT_EQ(k.Kept(), FreshCull(*k.spCamera, *k.spRoot)) << s.pcWhat;
        std::vector<std::string> kAll;
        AllGeometry(k.spRoot, kAll);
        // The kept list holds the geometry below the root whether it is in view or not, in the
        // order of a walk through the slots, hence the comparison with AllGeometry instead of with
        // a cull.
        k.kKept.Refresh(*k.spRoot);
        std::vector<std::string> kList;
        for (unsigned int ui = 0; ui < k.kKept.GetCount(); ++ui)
        {
            kList.push_back(k.kKept.GetAt(ui).GetName());
        }
        EXPECT_EQ(kList, kAll) << s.pcWhat;
        // Unchanged since: the kept answer, without a plane test.
        EXPECT_EQ(k.Kept(), FreshCull(*k.spCamera, *k.spRoot)) << s.pcWhat;
        EXPECT_EQ(k.kCuller.GetPlaneTestCount(), 0u) << s.pcWhat;
    }
}

// The kept answer goes when the root moves across a plane or the camera moves, turns or changes its view; a root
// partly inside is walked, and a tree holding a switch or a billboard is walked whenever it is found visible.
TEST(Culling, AKeptCullFollowsTheRootAndTheCamera)
{
    // uiSeen is the number of leaves expected in view, and bPartly marks the rows where the root
    // crosses a plane, so that its leaves have to be tested one by one.
    struct Step
    {
        const char* pcWhat;
        void (*pfChange)(KeptCullRig&);
        size_t uiSeen;
        bool bPartly = false;
    };
    // Root and camera keep the place and view of the row before. In "view narrowed to cut it" the
    // view reaches 0.02 * 20 = 0.4 up at the root's distance, so in2 at height 1.2 drops out and
    // three leaves stay.
    const Step akSteps[] = {
        {"inside", [](KeptCullRig&) {}, 4},
        {"moved across the left edge", [](KeptCullRig& k) { k.spRoot->SetTranslate(20, 0, -20.6f); }, 1, true},
        {"moved further out", [](KeptCullRig& k) { k.spRoot->SetTranslate(20, 0, -40); }, 0},
        {"camera turned towards it",
         [](KeptCullRig& k)
         {
             // From the origin the root at (20, 0, -40) lies atan(40 / 20), about 1.107 radians,
             // to the left, so a turn of 1.1 puts it close to the middle of the view.
             NiMatrix3 kTurn;
             kTurn.FromEulerAnglesXYZ(0.0f, 1.1f, 0.0f);
             k.spCamera->SetRotate(kTurn);
         },
         4},
        {"camera turned back", [](KeptCullRig& k) { k.spCamera->SetRotate(NiMatrix3::IDENTITY); }, 0},
        {"moved back in", [](KeptCullRig& k) { k.spRoot->SetTranslate(20, 0, 0); }, 4},
        {"camera moved past it", [](KeptCullRig& k) { k.spCamera->SetTranslate(NiPoint3(30, 0, 0)); }, 0},
        {"camera moved back", [](KeptCullRig& k) { k.spCamera->SetTranslate(NiPoint3(0, 0, 0)); }, 4},
        {"view narrowed to cut it",
         [](KeptCullRig& k) { k.spCamera->SetViewFrustum(NiFrustum(-0.02f, 0.02f, 0.02f, -0.02f, 1.0f, 100.0f)); },
         3, true},
        {"view widened", [](KeptCullRig& k) { k.spCamera->SetViewFrustum(NiFrustum(-1, 1, 1, -1, 1, 100)); }, 4},
        {"far plane brought in", [](KeptCullRig& k) { k.spCamera->SetViewFrustum(NiFrustum(-1, 1, 1, -1, 1, 10)); },
         0},
        {"far plane back", [](KeptCullRig& k) { k.spCamera->SetViewFrustum(NiFrustum(-1, 1, 1, -1, 1, 100)); }, 4},
        {"a switch showing one child",
         [](KeptCullRig& k)
         {
             // Lands in slot 2 of the root, behind "top" and the inner node; the rows after it and
             // the last check reach it by that index.
             NiSwitchNodePtr spSwitch = new NiSwitchNode;
             spSwitch->AttachChild(MakeSquare("off"));
             spSwitch->AttachChild(MakeSquare("on"));
             spSwitch->SetIndex(1);
             k.spRoot->AttachChild(spSwitch);
         },
         5},
        {"the switch showing the other",
         [](KeptCullRig& k) { static_cast<NiSwitchNode*>(k.spRoot->GetAt(2))->SetIndex(0); }, 5},
        {"a billboard", [](KeptCullRig& k)
         {
             NiBillboardNodePtr spBoard = new NiBillboardNode;
             spBoard->AttachChild(MakeSquare("board"));
             k.spRoot->SetAt(2, spBoard);
         },
         5},
    };
    KeptCullRig k;
    for (const Step& s : akSteps)
    {
        s.pfChange(k);
        k.spCamera->Update(0.0f);
        k.spRoot->Update(0.0f);
        const std::vector<std::string> kFresh = FreshCull(*k.spCamera, *k.spRoot);
        EXPECT_EQ(kFresh.size(), s.uiSeen) << s.pcWhat;
        EXPECT_EQ(k.Kept(), kFresh) << s.pcWhat;
        // Below a switch or a billboard the planes the root left are tested whenever it is found visible.
        const bool bPlain = k.kKept.IsPlain();
        // A count of 5 stands for "holds a switch or a billboard" here, since the plain rows see
        // at most four leaves. A new plain row with five leaves in view would break this.
        EXPECT_EQ(bPlain, s.uiSeen != 5) << s.pcWhat;
        const unsigned int uiTests = k.kCuller.GetPlaneTestCount();
        if (bPlain)
        {
            EXPECT_GT(uiTests, 0u) << s.pcWhat;
        }
        // Nothing changed since: the root's own answer is kept, and only a root partly inside has its tree
        // walked again.
        EXPECT_EQ(k.Kept(), kFresh) << s.pcWhat;
        // For a root partly inside, the second call saves the tests of the root but repeats those
        // below it, so the count falls without reaching zero. A root wholly in or out needs none.
        if (bPlain && s.bPartly)
        {
            EXPECT_LT(k.kCuller.GetPlaneTestCount(), uiTests) << s.pcWhat;
            EXPECT_GT(k.kCuller.GetPlaneTestCount(), 0u) << s.pcWhat;
        }
        else if (bPlain)
        {
            EXPECT_EQ(k.kCuller.GetPlaneTestCount(), 0u) << s.pcWhat;
        }
    }
    // The billboard turned to the camera in the kept cull too.
    NiPoint3 kFacing = k.spRoot->GetAt(2)->GetWorldRotate().GetCol(2);
    EXPECT_NEAR(kFacing.x, -1.0f, 1e-5f);
}

// The kept cull holds its root: a root let go by everyone else is still the one whose list is kept, and another
// root, wherever it lies, has its own tree read.
TEST(Culling, AKeptCullHoldsItsRootAndReadsAnotherRootsTree)
{
    NiKeptCull kKept;
    NiNodePtr spFirst = MakeGroup("first", NiPoint3(20, 0, 0), 2);
    NiAVObject* pkFirst = spFirst;
    kKept.Refresh(*spFirst);
    const unsigned int uiHeld = spFirst->GetRefCount();
    spFirst = nullptr;
    // Reading through the plain pointer is valid because kKept still holds a reference after
    // spFirst has let go.
    EXPECT_EQ(pkFirst->GetRefCount(), uiHeld - 1);
    for (int i = 0; i < 3; ++i)
    {
        NiNodePtr spOther = MakeGroup("other", NiPoint3(20, 0, 0), 1);
        spOther->Update(0.0f);
        // The root of the round before is still held at this point, so the new one cannot have
        // been given its address. A single leaf, not the two of "first", shows that the list was
        // read anew.
        kKept.Refresh(*spOther);
        ASSERT_EQ(kKept.GetCount(), 1u);
        EXPECT_EQ(kKept.GetAt(0).GetName(), "other0");
    }
}
