/*
 * Exercises the reference-counted geometry base and two generators, with FakeServices recording
 * what reaches rendering and physics. The cases drive an object through its calls, then compare
 * the recorded lists or walk the scene nodes below GetNode(). Where services are used, they are
 * declared ahead of the pointers that need them, so they outlive those pointers and still record
 * the calls made when the last reference goes. The box cases pass no services, as they look at the
 * node tree alone.
 */
#include "FakeServices.h"

#include "kynresmgr2/BoxGen.h"
#include "kynresmgr2/FadeoutVolumeGen.h"

#include "platform/engine/NiLines.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

using Call = FakeServices::RenderCall;

TEST(ProceduralGeometry, ShowHideAndRenderChoicesReachTheRenderInterface)
{
    FakeServices kServices;
    ProceduralGeometryPtr sp = new ProceduralGeometry(&kServices);
    const NiAVObject* pkNode = sp->GetNode();
    EXPECT_FALSE(sp->IsShown());
    sp->SetRenderMode(2); // hidden: only remembered
    EXPECT_TRUE(kServices.m_kRender.empty());
    sp->DoShow();
    sp->DoShow();
    EXPECT_TRUE(sp->IsShown());
    // A new pass on a shown geometry registers it afresh: one removal, then one add with the
    // remembered mode. The second call with 71 changes nothing and so records nothing.
    sp->SetRenderPass(71);
    sp->SetRenderPass(71);
    sp->DoHide();
    sp->DoHide();
    sp->DoShow();
    // Mode 2 was set while hidden and still arrives with the first add, next to the starting pass
    // 1. The repeated show and hide calls leave no entries of their own.
    EXPECT_EQ(kServices.m_kRender, (std::vector<Call>{{true, pkNode, 2, 1},
                                                      {false, pkNode, 0, 0},
                                                      {true, pkNode, 2, 71},
                                                      {false, pkNode, 0, 0},
                                                      {true, pkNode, 2, 71}}));
    // The last reference takes a shown geometry out of rendering.
    kServices.m_kRender.clear();
    sp = nullptr;
    EXPECT_EQ(kServices.m_kRender, (std::vector<Call>{{false, pkNode, 0, 0}}));
}

TEST(ProceduralGeometry, ParentHoldsTheRootUntilItMovesOrGoes)
{
    NiNodePtr spFirst = new NiNode;
    NiNodePtr spSecond = new NiNode;
    spFirst->SetTranslate(0, 5, 0);
    ProceduralGeometryPtr sp = new ProceduralGeometry(nullptr);
    sp->DoShow(); // without services there is nothing to show it on
    EXPECT_FALSE(sp->IsShown());
    sp->SetParent(spFirst);
    EXPECT_EQ(sp->GetNode()->GetParent(), spFirst.data());
    // The test never calls Update(), so SetParent() itself has to refresh the world transform: the
    // parent's 5 plus the root's own offset of 0.
    EXPECT_EQ(sp->GetNode()->GetWorldTranslate().y, 5.0f);
    sp->SetParent(spSecond);
    EXPECT_EQ(spFirst->GetChildCount(), 0u);
    EXPECT_EQ(sp->GetNode()->GetParent(), spSecond.data());
    // A parent node holds references to its children, so the geometry has to detach its root as it
    // goes; otherwise the root would live on under spSecond.
    sp = nullptr;
    EXPECT_EQ(spSecond->GetChildCount(), 0u);
}

TEST(BoxGen, BuildsTheFormsItsModeAsksFor)
{
    struct Case
    {
        int32_t m_iMode;
        bool m_bFaces;
        bool m_bEdges;
    };
    // Mode 7 is none of the known forms and falls back to faces alone, like mode 0.
    const Case akCases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {7, true, false}};
    for (const Case& c : akCases)
    {
        SCOPED_TRACE(c.m_iMode);
        BoxGenPtr sp = new BoxGen;
        EXPECT_FALSE(sp->IsBuilt());
        EXPECT_FALSE(sp->IsVisible());
        EXPECT_EQ(sp->GetNode()->GetChildCount(), 0u);
        // The larger corner comes first here; the box sorts the two, so GetMin() still returns
        // (-1, -2, -3).
        sp->Build(c.m_iMode, NiPoint3(1, 2, 3), NiPoint3(-1, -2, -3), NiColorA(1, 0, 0, 1));
        EXPECT_TRUE(sp->IsBuilt());
        EXPECT_EQ(sp->GetMin(), NiPoint3(-1, -2, -3));
        EXPECT_EQ(sp->GetMax(), NiPoint3(1, 2, 3));
        bool bFaces = false, bEdges = false;
        NiNode* pkRoot = sp->GetNode();
        for (unsigned int ui = 0; ui < pkRoot->GetArrayCount(); ++ui)
        {
            // Each child is a node with its geometry in slot 0. An empty slot ends the test at the
            // assert, so a freshly built box must have no gaps in its child array.
            auto* pkChild = static_cast<NiNode*>(pkRoot->GetAt(ui));
            NiAVObject* pkGeometry = pkChild ? pkChild->GetAt(0) : nullptr;
            ASSERT_NE(pkGeometry, nullptr);
            bFaces |= NiIsKindOf<NiTriShape>(pkGeometry);
            bEdges |= NiIsKindOf<NiLines>(pkGeometry);
        }
        EXPECT_EQ(bFaces, c.m_bFaces);
        EXPECT_EQ(bEdges, c.m_bEdges);
        // The box is centred on the origin, so the radius is half its diagonal: the square root of
        // 1 + 4 + 9, about 3.742.
        EXPECT_NEAR(pkRoot->GetWorldBound().GetRadius(), NiPoint3(1, 2, 3).Length(), 1e-3f);
    }
}

TEST(BoxGen, ColourBoundsAndVisibilityFollowABuiltBox)
{
    BoxGenPtr sp = new BoxGen;
    sp->SetBounds(NiPoint3(0, 0, 0), NiPoint3(4, 4, 4)); // unbuilt: corners only
    EXPECT_EQ(sp->GetNode()->GetChildCount(), 0u);
    EXPECT_EQ(sp->GetMax(), NiPoint3(4, 4, 4));
    sp->Build(2, NiPoint3(0, 0, 0), NiPoint3(1, 1, 1), NiColorA(1, 1, 1, 1));
    sp->SetColor(NiColorA(0, 0, 1, 0.5f));
    // The colour is set before the bounds, so the loop below also proves that a change of corners
    // keeps the colour. This box is flat in y and z and must still yield both geometries.
    sp->SetBounds(NiPoint3(0, 0, 0), NiPoint3(10, 0, 0));
    NiNode* pkRoot = sp->GetNode();
    unsigned int uiGeometries = 0;
    for (unsigned int ui = 0; ui < pkRoot->GetArrayCount(); ++ui)
    {
        auto* pkChild = static_cast<NiNode*>(pkRoot->GetAt(ui));
        if (!pkChild)
        {
            continue;
        }
        auto* pkGeometry = static_cast<NiGeometry*>(pkChild->GetAt(0));
        ++uiGeometries;
        ASSERT_NE(pkGeometry->GetColors(), nullptr);
        for (unsigned short us = 0; us < pkGeometry->GetVertexCount(); ++us)
        {
            EXPECT_EQ(pkGeometry->GetColors()[us], NiColorA(0, 0, 1, 0.5f));
            EXPECT_LE(pkGeometry->GetVertices()[us].x, 10.0f);
        }
    }
    EXPECT_EQ(uiGeometries, 2u);
    // The bound follows the new corners: (0 + 10) / 2 = 5, where the box as first built had 0.5.
    EXPECT_NEAR(pkRoot->GetWorldBound().GetCenter().x, 5.0f, 1e-3f);
    // Recoloured again and again, the box keeps its two slots.
    for (int i = 0; i < 50; ++i)
    {
        sp->SetColor(NiColorA(1, 0, 1, 1));
    }
    // GetArrayCount() includes empty slots, so a recolour that appended a child instead of reusing
    // its slot would show here even if the old child had been removed.
    EXPECT_EQ(pkRoot->GetArrayCount(), 2u);
    sp->setVisible(true);
    EXPECT_FALSE(pkRoot->GetAppCulled());
    // Destroy() empties the root but keeps the node itself, which is why pkRoot can still be read
    // afterwards.
    sp->Destroy();
    EXPECT_FALSE(sp->IsBuilt());
    EXPECT_FALSE(sp->IsVisible());
    EXPECT_EQ(pkRoot->GetChildCount(), 0u);
}

TEST(FadeoutVolumeGen, KeepsTheHullAndMakesItsShapeOnlyWhenAsked)
{
    LoggedLines::Start();
    FakeServices kServices;
    // Seen in x-z, four points are the corners of a 4 by 4 square and (2, 1) lies within it. That
    // gives the hull of 4 and the one point named in the warning.
    const std::vector<NiPoint3> kPoints = {{0, 1, 0}, {4, 1, 0}, {2, 1, 1}, {4, 1, 4}, {0, 1, 4}};
    {
        FadeoutVolumeGenPtr sp = new FadeoutVolumeGen(kPoints, 200.0f, true, &kServices);
        EXPECT_EQ(sp->GetHull().size(), 4u);
        ASSERT_NE(sp->GetVolume(), nullptr);
        // The volume rises 200 from the border's y of 1, so it spans 1 to 201 with its centre at
        // 101.
        EXPECT_NEAR(sp->GetNode()->GetWorldBound().GetCenter().y, 101.0f, 1e-3f);
        ASSERT_EQ(kServices.m_kShapeHulls.size(), 1u);
        EXPECT_EQ(kServices.m_kShapeHulls[0], sp->GetHull());
        EXPECT_EQ(kServices.m_kShapeHeights[0], 200.0f);
        // This 101 is the handle given out by the fake and released again at the end of the block;
        // it is unrelated to the centre height.
        EXPECT_EQ(sp->GetPhysicsShape(), 101u);
        auto kLines = LoggedLines::Take();
        ASSERT_EQ(kLines.size(), 1u);
        EXPECT_NE(kLines[0].find("1 border points lie inside the hull"), std::string::npos) << kLines[0];
    }
    EXPECT_EQ(kServices.m_kReleasedShapes, (std::vector<uint32_t>{101}));

    FadeoutVolumeGenPtr spNoShape = new FadeoutVolumeGen(kPoints, 10.0f, false, &kServices);
    EXPECT_NE(spNoShape->GetVolume(), nullptr);
    EXPECT_EQ(spNoShape->GetPhysicsShape(), 0u);
    // A line has no area: no volume and no shape, and a warning says why.
    FadeoutVolumeGenPtr spFlat = new FadeoutVolumeGen({{0, 0, 0}, {1, 0, 0}}, 10.0f, true, &kServices);
    EXPECT_EQ(spFlat->GetVolume(), nullptr);
    EXPECT_EQ(spFlat->GetPhysicsShape(), 0u);
    // Still the single request from the block above: a cleared flag and a hull without area both
    // keep the physics service from being asked.
    EXPECT_EQ(kServices.m_kShapeHulls.size(), 1u);
    EXPECT_FALSE(LoggedLines::Take().empty());
}
