/*
 * Checks a grid of six line planes, a floor, a ceiling and four walls, by reading the vertices and
 * colours of each plane. Create() makes the node with its default size, SetCells() or SetSize()
 * rebuild the planes, and Hide() and Show() cull single parts. The helpers reach a plane through
 * the grid's node, so they need a created grid. FakeServices records that a grid is added to
 * rendering once and removed once, whatever is changed in between.
 */
#include "FakeServices.h"

#include "kynresmgr2/VisualGrid.h"

#include "platform/engine/NiLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using Call = FakeServices::RenderCall;

namespace
{
// The slot in the grid's node equals the part number, and the lines sit in slot 0 of that part's
// own node. Gives null when the slot is empty or holds something other than lines.
NiLines* PlaneOf(const VisualGrid& kGrid, int32_t iPart)
{
    auto* pkPart = static_cast<NiNode*>(kGrid.GetNode()->GetAt(static_cast<unsigned int>(iPart)));
    return pkPart ? NiDynamicCast<NiLines>(pkPart->GetAt(0)) : nullptr;
}

// The smallest and largest vertex of a plane, per axis.
void Extent(const NiLines* pkLines, NiPoint3& kLow, NiPoint3& kHigh)
{
    // The first vertex seeds both corners, so the plane must have at least one; starting from zero
    // would pull the origin into planes that do not touch it.
    const NiPoint3* pkVertices = pkLines->GetVertices();
    kLow = kHigh = pkVertices[0];
    for (unsigned short us = 0; us < pkLines->GetVertexCount(); ++us)
    {
        for (int i = 0; i < 3; ++i)
        {
            kLow[i] = std::min(kLow[i], pkVertices[us][i]);
            kHigh[i] = std::max(kHigh[i], pkVertices[us][i]);
        }
    }
}

void ExpectNear(const NiPoint3& kActual, const NiPoint3& kExpected)
{
    EXPECT_NEAR(kActual.x, kExpected.x, 1e-4f);
    EXPECT_NEAR(kActual.y, kExpected.y, 1e-4f);
    EXPECT_NEAR(kActual.z, kExpected.z, 1e-4f);
}
} // namespace

TEST(VisualGrid, CreateBuildsSixColouredPlanesOnceAtTheDefaultSize)
{
    FakeServices kServices;
    VisualGrid kGrid(&kServices);
    EXPECT_FALSE(kGrid.Exists());
    EXPECT_EQ(kGrid.GetNode(), nullptr);
    kGrid.Create(2);
    ASSERT_TRUE(kGrid.Exists());
    NiNode* pkNode = kGrid.GetNode();
    // A second Create() is ignored, argument and all: the node stays the same and the record still
    // holds mode 2.
    kGrid.Create(5);
    EXPECT_EQ(kGrid.GetNode(), pkNode);
    EXPECT_EQ(kServices.m_kRender, (std::vector<Call>{{true, pkNode, 2, 1}}));
    // 32 x 42 x 32 cells of 0.8 x 0.96 x 0.8.
    ExpectNear(kGrid.GetSize(), NiPoint3(25.6f, 40.32f, 25.6f));
    EXPECT_EQ(pkNode->GetChildCount(), 6u);

    // The grid is centred in x and z but stands on y = 0, so 25.6 becomes -12.8 to 12.8 while the
    // height runs from 0 to 40.32. A side of n cells needs n + 1 lines: 33 for 32 cells and 43 for
    // 42.
    const struct
    {
        int32_t m_iPart;
        NiPoint3 m_kLow;
        NiPoint3 m_kHigh;
        NiColorA m_kColor;
        size_t m_uiLines;
    } akCases[] = {
        {0, {-12.8f, 0, -12.8f}, {12.8f, 0, 12.8f}, {0, 0, 0.5f, 1}, 33 + 33},
        {1, {12.8f, 0, -12.8f}, {12.8f, 40.32f, 12.8f}, {1, 0, 0.5f, 1}, 43 + 33},
        {2, {-12.8f, 0, -12.8f}, {-12.8f, 40.32f, 12.8f}, {1, 0, 0.5f, 1}, 43 + 33},
        {3, {-12.8f, 0, -12.8f}, {12.8f, 40.32f, -12.8f}, {0, 1, 0.5f, 1}, 33 + 43},
        {4, {-12.8f, 0, 12.8f}, {12.8f, 40.32f, 12.8f}, {0, 1, 0.5f, 1}, 33 + 43},
        {5, {-12.8f, 40.32f, -12.8f}, {12.8f, 40.32f, 12.8f}, {0, 0, 0.5f, 1}, 33 + 33},
    };
    for (const auto& c : akCases)
    {
        SCOPED_TRACE(c.m_iPart);
        EXPECT_TRUE(kGrid.IsPartShown(c.m_iPart));
        EXPECT_EQ(VisualGrid::PlaneColor(c.m_iPart), c.m_kColor);
        const NiLines* pkLines = PlaneOf(kGrid, c.m_iPart);
        ASSERT_NE(pkLines, nullptr);
        NiPoint3 kLow, kHigh;
        Extent(pkLines, kLow, kHigh);
        ExpectNear(kLow, c.m_kLow);
        ExpectNear(kHigh, c.m_kHigh);
        EXPECT_EQ(pkLines->GetData()->GetSegmentCount(), c.m_uiLines);
        for (unsigned short us = 0; us < pkLines->GetVertexCount(); ++us)
        {
            EXPECT_EQ(pkLines->GetColors()[us], c.m_kColor);
        }
    }
    // Numbers outside 0 to 5 give a fully transparent black instead of reading past the planes.
    EXPECT_EQ(VisualGrid::PlaneColor(6), NiColorA(0, 0, 0, 0));
    EXPECT_EQ(VisualGrid::PlaneColor(-1), NiColorA(0, 0, 0, 0));
}

TEST(VisualGrid, CellCountsAreClampedToTwoAndFortyTwo)
{
    const struct
    {
        int32_t m_iGiven;
        // The count left after clamping; it is a float so that it can be multiplied by the cell
        // sizes below.
        float m_fCells;
    } akCases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {41, 41}, {42, 42}, {43, 42}, {100000, 42}};
    VisualGrid kGrid;
    kGrid.Create(2);
    for (const auto& c : akCases)
    {
        SCOPED_TRACE(c.m_iGiven);
        kGrid.SetCells(c.m_iGiven, c.m_iGiven, c.m_iGiven);
        ExpectNear(kGrid.GetSize(), NiPoint3(c.m_fCells * 0.8f, c.m_fCells * 0.96f, c.m_fCells * 0.8f));
        // The floor has a line on every cell border both ways.
        const size_t uiLines = 2 * (static_cast<size_t>(c.m_fCells) + 1);
        EXPECT_EQ(PlaneOf(kGrid, VisualGrid::PART_FLOOR)->GetData()->GetSegmentCount(), uiLines);
    }
}

TEST(VisualGrid, SizeSpansTheGridAboutItsFloorCentre)
{
    VisualGrid kGrid;
    kGrid.Create(2);
    // The default build area: 64 cells across, which only a size can give.
    kGrid.SetSize(NiPoint3(51.2f, 80.64f, 51.2f));
    NiPoint3 kLow, kHigh;
    Extent(PlaneOf(kGrid, VisualGrid::PART_WALL_X_PLUS), kLow, kHigh);
    ExpectNear(kLow, NiPoint3(25.6f, 0, -25.6f));
    ExpectNear(kHigh, NiPoint3(25.6f, 80.64f, 25.6f));
    EXPECT_EQ(PlaneOf(kGrid, VisualGrid::PART_FLOOR)->GetData()->GetSegmentCount(), 65u + 65u);
    // A side that is not a whole number of cells ends in a part cell.
    kGrid.SetSize(NiPoint3(2.0f, 1.0f, 1.6f));
    Extent(PlaneOf(kGrid, VisualGrid::PART_FLOOR), kLow, kHigh);
    ExpectNear(kLow, NiPoint3(-1.0f, 0, -0.8f));
    ExpectNear(kHigh, NiPoint3(1.0f, 0, 0.8f));
    EXPECT_EQ(PlaneOf(kGrid, VisualGrid::PART_FLOOR)->GetData()->GetSegmentCount(), 4u + 3u);

    // Sizes out of any build area's reach still give a plane that one line shape holds.
    const float afOdd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -4.0f, 0.0f, 1e30f};
    for (float f : afOdd)
    {
        SCOPED_TRACE(f);
        kGrid.SetSize(NiPoint3(f, f, f));
        for (int32_t iPart = 0; iPart < VisualGrid::PART_COUNT; ++iPart)
        {
            const NiLines* pkLines = PlaneOf(kGrid, iPart);
            ASSERT_NE(pkLines, nullptr);
            // The least is two border lines each way, with two vertices per line: 2 * 2 * 2 = 8.
            EXPECT_GE(pkLines->GetVertexCount(), 8u);
            // The most is 1025 lines each way, or 1024 cells: 4100 vertices, well within the
            // unsigned short that counts them.
            EXPECT_LE(pkLines->GetVertexCount(), 2u * 2u * 1025u);
        }
    }
}

TEST(VisualGrid, PartsAreCulledOnlyByTheirOwnNumber)
{
    VisualGrid kGrid;
    kGrid.Hide(0); // no grid yet: nothing to do
    EXPECT_FALSE(kGrid.IsPartShown(0));
    kGrid.Create(2);
    // Hiding part 1 twice equals hiding it once, part 5 is hidden and shown again, and 6, -1 and 7
    // match no part. Only part 1 is missing at the end.
    kGrid.Hide(1);
    kGrid.Hide(1);
    kGrid.Hide(5);
    kGrid.Hide(6);
    kGrid.Hide(-1);
    kGrid.Show(5);
    kGrid.Show(7);
    std::set<int32_t> kShown;
    for (int32_t iPart = 0; iPart < VisualGrid::PART_COUNT; ++iPart)
    {
        auto* pkPart = static_cast<NiNode*>(kGrid.GetNode()->GetAt(static_cast<unsigned int>(iPart)));
        // The grid's own record and the node's culling flag must agree, or a part would be
        // reported as shown without being drawn.
        EXPECT_EQ(pkPart->GetAppCulled(), !kGrid.IsPartShown(iPart));
        if (kGrid.IsPartShown(iPart))
        {
            kShown.insert(iPart);
        }
    }
    EXPECT_EQ(kShown, (std::set<int32_t>{0, 2, 3, 4, 5}));
    EXPECT_FALSE(kGrid.IsPartShown(6));
}

TEST(VisualGrid, AttachAndPositionMoveTheNodeUnderItsParent)
{
    NiNodePtr spRoot = new NiNode;
    spRoot->SetTranslate(10, 0, 0);
    // Brings the root's world transform up to date, as the grid's world position is worked out
    // from it.
    spRoot->Update(0.0f);
    NiNodePtr spOther = new NiNode;
    VisualGrid kGrid;
    kGrid.SetPosition(NiPoint3(1, 2, 3)); // no grid yet
    EXPECT_EQ(kGrid.GetPosition(), NiPoint3::ZERO);
    kGrid.Create(2);
    kGrid.Attach(spRoot);
    EXPECT_EQ(kGrid.GetNode()->GetParent(), spRoot.data());
    kGrid.SetPosition(NiPoint3(0, -1.5f, 2));
    EXPECT_EQ(kGrid.GetPosition(), NiPoint3(0, -1.5f, 2));
    // The position is relative to the parent: the root's x of 10 plus the grid's 0.
    ExpectNear(kGrid.GetNode()->GetWorldTranslate(), NiPoint3(10, -1.5f, 2));
    // A new parent takes the node away from the old one. The local position is kept, so the world
    // x drops from 10 to 0 under a parent at the origin.
    kGrid.Attach(spOther);
    EXPECT_EQ(spRoot->GetChildCount(), 0u);
    EXPECT_EQ(kGrid.GetNode()->GetParent(), spOther.data());
    ExpectNear(kGrid.GetNode()->GetWorldTranslate(), NiPoint3(0, -1.5f, 2));
}

TEST(VisualGrid, ShutdownTakesTheGridOutOfRenderingAndDropsIt)
{
    FakeServices kServices;
    NiNodePtr spRoot = new NiNode;
    {
        VisualGrid kGrid(&kServices);
        kGrid.Create(2);
        kGrid.Attach(spRoot);
        kGrid.SetCells(10, 10, 10);
        kGrid.Hide(3);
        // This reference keeps the first node alive after Shutdown(), so the next grid's node
        // cannot get the same address and make the comparison below meaningless.
        NiNodePtr spFirst = kGrid.GetNode();
        kGrid.Shutdown();
        kGrid.Shutdown();
        EXPECT_FALSE(kGrid.Exists());
        EXPECT_EQ(spRoot->GetChildCount(), 0u);
        // Neither the change of cells nor the hidden part touched the registration, and the second
        // Shutdown() added no removal.
        EXPECT_EQ(kServices.m_kRender, (std::vector<Call>{{true, spFirst, 2, 1}, {false, spFirst, 0, 0}}));
        // A new grid starts over: default size, every part shown.
        kGrid.Create(2);
        EXPECT_NE(kGrid.GetNode(), spFirst.data());
        ExpectNear(kGrid.GetSize(), NiPoint3(25.6f, 40.32f, 25.6f));
        EXPECT_TRUE(kGrid.IsPartShown(3));
        kServices.m_kRender.clear();
    }
    // The grid's end takes a living grid out of rendering too.
    ASSERT_EQ(kServices.m_kRender.size(), 1u);
    EXPECT_FALSE(kServices.m_kRender[0].m_bAdd);
}
