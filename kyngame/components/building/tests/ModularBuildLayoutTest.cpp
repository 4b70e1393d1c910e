/*
 * Parses short station XML texts with ModularBuild::ParseLayout and compares the slots, border,
 * topology and outline geometry with values worked out by hand. Four tests parse the same kStation
 * text afresh, so a change to its square or its modules shifts the expected numbers in several of
 * them. The placement test skips the XML and hands ComputeModulePlacements its own vectors. The
 * log capture is the one state that outlives a parse, so the test that reads it clears it first.
 */
#include "PointNear.h"

#include "kyngame/components/building/ModularBuildLayout.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// A square station of side 4 in the ground plane, wound so that each edge's offset points away from its
// middle.
const char* const kStation = R"(<station>
  <Placement>
    <Border><Point x="0" y="0" z="0"/><Point x="4"/><Point z="4"/><Point x="0"/></Border>
    <PositionOffset><Point x="1" y="2" z="3"/></PositionOffset>
    <AdditionalModelRotation><Rotation w="0" x="0" y="1" z="0"/></AdditionalModelRotation>
    <Module><PartCode value="1"/><InitialGhost templateID="71" textureName="2"/>
            <EquipGhost templateID="72" textureName="1"/><ExamplePartZIM value="501"/></Module>
    <Module><PartCode value="2"/><ExamplePartZIM value="502"/></Module>
    <Module/>
  </Placement>
  <Placement><Module><PartCode value="9"/></Module></Placement>
  <topology><numberOfParts value="3"/><rootPart value="0"/>
    <connection myPartid="0" myLocation="a" connectingPart="1"/>
    <connection myPartid="1" myLocation="b" connectingPart="2"/></topology>
</station>)";
} // namespace

// Both ends of the range are covered: 1 and 7 are kept, while their outer neighbours 0 and 8
// become 3. The default constant is expected to come out as 3 as well.
TEST(ModularBuildLayoutTest, BuildTypeOutsideOneToSevenBecomesThree)
{
    const struct
    {
        int32_t read;
        int32_t kept;
    } cases[] = {{0, 3}, {-1, 3}, {8, 3}, {ModularBuild::kDefaultBuildType, 3}, {1, 1}, {4, 4}, {7, 7}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.kept, ModularBuild::NormalizeBuildType(c.read)) << c.read;
    }
}

TEST(ModularBuildLayoutTest, ReadsTheFirstPlacementItsSlotsAndTheTopology)
{
    const ModularBuildLayout layout = ModularBuild::ParseLayout(kStation);
    ASSERT_TRUE(layout.parsed);
    ExpectNear(NiPoint3(1, 2, 3), layout.positionOffset, "offset");
    // The constructor takes w first, so the XML's y="1" is the third argument.
    EXPECT_EQ(NiQuaternion(0, 0, 1, 0), layout.additionalModelRotation);
    // The count must stop the test when it is wrong, because the lines below index the slots. The
    // empty Module element counts as a slot, and part code 9 of the second Placement must not add
    // a fourth.
    ASSERT_EQ(3u, layout.slots.size()) << "only the first Placement is read";
    EXPECT_EQ(1, layout.slots[0].partCode);
    EXPECT_EQ(71, layout.slots[0].initialGhostTemplate);
    EXPECT_EQ(2, layout.slots[0].initialGhostTexture);
    EXPECT_EQ(72, layout.slots[0].equipGhostTemplate);
    EXPECT_EQ(1, layout.slots[0].equipGhostTexture);
    EXPECT_EQ(501, layout.slots[0].examplePartTemplate);
    EXPECT_EQ(2, layout.slots[1].partCode);
    // Slot 1 names no ghosts, and absent templates read as -1. An absent part code reads as 0
    // instead, as slot 2 shows.
    EXPECT_EQ(-1, layout.slots[1].initialGhostTemplate);
    EXPECT_EQ(-1, layout.slots[1].equipGhostTemplate);
    EXPECT_EQ(0, layout.slots[2].partCode);
    ASSERT_EQ(2u, layout.topology.size());
    EXPECT_EQ(2, layout.topology[1].connectingPart);
}

// A border point that leaves out a coordinate repeats the one of the point before it.
TEST(ModularBuildLayoutTest, BorderPointsCarryMissingCoordinatesOver)
{
    const ModularBuildLayout layout = ModularBuild::ParseLayout(kStation);
    // Traced through the text: x="4" keeps y and z at 0, z="4" then keeps x at 4, and the last
    // x="0" keeps z at 4, which closes the square's fourth corner.
    const std::vector<NiPoint3> expected = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    ASSERT_EQ(expected.size(), layout.border.GetPoints().size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ExpectNear(expected[i], layout.border.GetPoints()[i], "border point");
    }
    // The mean of the corners is (0+4+4+0)/4 = 2 in x and in z. The argument is only a fallback
    // for a border without points, so (9, 9, 9) must not show up here.
    ExpectNear(NiPoint3(2, 0, 2), layout.border.Centroid(NiPoint3(9, 9, 9)), "centroid");
    const ModularBuildLayout first =
        ModularBuild::ParseLayout("<s><Placement><Border><Point y=\"5\"/></Border></Placement></s>");
    ExpectNear(NiPoint3(0, 5, 0), first.border.GetPoints().at(0),
               "the first point's missing coordinates are 0");
}

TEST(ModularBuildLayoutTest, TextsWithoutALayoutGiveNoBorderAndNoSlots)
{
    const struct
    {
        const char* text;
        bool parsed;
        // A station whose layout parses reads its topology too, and says when it has none.
        bool topologyMissing;
    } cases[] = {
        {"", false, false},
        {"<broken", false, false},
        {"<s><topology/></s>", true, false},
        {"<s><Module><PartCode value=\"1\"/></Module></s>", true, true},
    };
    for (const auto& c : cases)
    {
        // The capture is one shared instance. A line left by an earlier parse without a topology
        // would otherwise count against the cases that expect none.
        KynLogCapture::Get().Clear();
        const ModularBuildLayout layout = ModularBuild::ParseLayout(c.text);
        EXPECT_EQ(c.parsed, layout.parsed) << c.text;
        const auto& lines = KynLogCapture::Get().lines;
        // The pair must match exactly, including the space that ends the text. An empty topology
        // element counts as present, and a text that fails to parse must not report a missing one.
        EXPECT_EQ(
            c.topologyMissing,
            std::find(lines.begin(), lines.end(),
                      std::make_pair(4, std::u16string(u"XML for ModuleAssembly missing 'topology' "))) !=
                lines.end())
            << c.text;
        EXPECT_TRUE(layout.slots.empty()) << c.text;
        EXPECT_TRUE(layout.border.GetPoints().empty()) << c.text;
        EXPECT_TRUE(layout.border.RibbonVertices().empty()) << c.text;
        // With no points to average, the centroid is the fallback passed in.
        ExpectNear(NiPoint3(1, 2, 3), layout.border.Centroid(NiPoint3(1, 2, 3)), c.text);
    }
}

// Per edge, closing edge included: start, offset start, end, offset end, 1.0 outward and 0.4 up.
TEST(ModularBuildLayoutTest, RibbonVerticesFollowTheEdgesOutward)
{
    const ModularBuildLayout layout = ModularBuild::ParseLayout(kStation);
    const std::vector<NiPoint3> ribbon = layout.border.RibbonVertices();
    // An edge running along (dx, dz) is offset by (dz, -dx): +x gives -z, and +z gives +x.
    // Reversing the winding would turn the ribbon inward. Edges don't share vertices, so the
    // corner (4, 0) appears twice, once pushed to z = -1 and once to x = 5.
    const std::vector<NiPoint3> expected = {
        {0, 0.4f, 0}, {0, 0.4f, -1}, {4, 0.4f, 0}, {4, 0.4f, -1}, // edge along +x, outward -z
        {4, 0.4f, 0}, {5, 0.4f, 0},  {4, 0.4f, 4}, {5, 0.4f, 4},  // along +z, outward +x
        {4, 0.4f, 4}, {4, 0.4f, 5},  {0, 0.4f, 4}, {0, 0.4f, 5},  // along -x, outward +z
        {0, 0.4f, 4}, {-1, 0.4f, 4}, {0, 0.4f, 0}, {-1, 0.4f, 0}, // closing edge, outward -x
    };
    ASSERT_EQ(expected.size(), ribbon.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ExpectNear(expected[i], ribbon[i], ("ribbon vertex " + std::to_string(i)).c_str());
    }
}

TEST(ModularBuildLayoutTest, OffsetOutlineHasTwoRaisedPointsPerEdge)
{
    const ModularBuildLayout layout = ModularBuild::ParseLayout(kStation);
    // The point already in the list shows that the call appends and neither clears nor overwrites.
    std::vector<NiPoint3> outline = {NiPoint3(7, 7, 7)};
    layout.border.BuildOffsetOutline(2.0f, 0.5f, outline);
    // Each edge gives its start and end, moved out by 2 and raised to 0.5. Corners aren't merged:
    // (4, 0) yields both (4, -2) and (6, 0). One old point and four edges of two make nine.
    const std::vector<NiPoint3> expected = {{7, 7, 7},    {0, 0.5f, -2}, {4, 0.5f, -2},
                                            {6, 0.5f, 0}, {6, 0.5f, 4},  {4, 0.5f, 6},
                                            {0, 0.5f, 6}, {-2, 0.5f, 4}, {-2, 0.5f, 0}};
    ASSERT_EQ(expected.size(), outline.size()) << "appended after what the list held";
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ExpectNear(expected[i], outline[i], ("outline point " + std::to_string(i)).c_str());
    }
}

// The anchor is the station plus its rotated offset; each connection hangs its connecting part on its part
// by the rotated translation, the later of two naming the same connecting part wins, unconnected parts stay
// at the anchor, and each slot turns by the station rotation times its module's.
TEST(ModularBuildLayoutTest, PlacementsFollowTheTopologyLaterConnectionsWinning)
{
    const float half = std::sqrt(0.5f);
    const NiQuaternion quarterTurnY(half, 0, half, 0); // +x turns to -z
    const NiQuaternion moduleTurn(half, half, 0, 0);
    const std::vector<ModularBuildSlotData> slots(4);
    // Indexed by the connecting part, so part 1 hangs by (1, 0, 0) and part 2 by (0, 2, 0). Part 3
    // is in no connection, so its (5, 5, 5) must have no effect.
    const std::vector<NiPoint3> translations = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {5, 5, 5}};
    const std::vector<NiQuaternion> rotations = {NiQuaternion::IDENTITY, moduleTurn, NiQuaternion::IDENTITY,
                                                 NiQuaternion::IDENTITY};
    // Part 2 is named twice, by parts 0 and 1. The last two entries use 7 and -1, which are no
    // index into the four slots, and must leave the placements unchanged.
    const std::vector<ModuleAssemblyConnection> topology = {
        {0, "a", 1}, {0, "b", 2}, {1, "c", 2}, {7, "d", 0}, {0, "e", -1}};
    const std::vector<ModulePlacement> placements = ModularBuild::ComputeModulePlacements(
        NiPoint3(10, 0, 0), quarterTurnY, NiPoint3(1, 0, 0), slots, translations, rotations, topology);
    ASSERT_EQ(4u, placements.size());
    // The offset (1, 0, 0) turns to (0, 0, -1) before it is added to the station's (10, 0, 0).
    const NiPoint3 anchor(10, 0, -1);
    ExpectNear(anchor, placements[0].position, "root at the anchor");
    ExpectNear(anchor + NiPoint3(0, 0, -1), placements[1].position, "hung on the root");
    // Part 2 hangs on part 1, giving (10, 2, -2). Had the first connection won, it would be (10,
    // 2, -1). The turn about y leaves (0, 2, 0) as it is.
    ExpectNear(anchor + NiPoint3(0, 0, -1) + NiPoint3(0, 2, 0), placements[2].position,
               "the later connection wins");
    ExpectNear(anchor, placements[3].position, "never connected: at the anchor");
    // The order matters: this product has z = -0.5, the reverse one z = +0.5, with the other
    // components equal.
    const NiQuaternion expected = quarterTurnY * moduleTurn;
    EXPECT_NEAR(expected.m_fW, placements[1].rotation.m_fW, 1e-5f);
    EXPECT_NEAR(expected.m_fX, placements[1].rotation.m_fX, 1e-5f);
    EXPECT_NEAR(expected.m_fY, placements[1].rotation.m_fY, 1e-5f);
    EXPECT_NEAR(expected.m_fZ, placements[1].rotation.m_fZ, 1e-5f);
}
