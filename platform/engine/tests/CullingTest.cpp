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
    kCuller.Process(spCamera, spBoard, nullptr);
    ASSERT_EQ(kVisible.GetCount(), 1u);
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
        kPlanes.DisablePlane(2);
        c.pfChange(*spCamera, kPlanes);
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
