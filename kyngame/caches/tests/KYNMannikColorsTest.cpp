/*
 * Checks the colours and decals offered for a character, and what lookups answer for ids they
 * don't know. Colour sets are asked by character kind and body part, decals by table, and the
 * position and palette lookups are checked against those lists. The fixture data holds bad and
 * invalid rows on purpose; the sample case checks complete lists.
 */
#include "CacheTestData.h"

#include "kyngame/KYNMannikColors.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Ids = std::vector<int32_t>;

class KYNMannikColorsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(data.created); }

    CacheTestData data{kFixtureData};
    KYNMannikColors colours{data.reader};
};

TEST_F(KYNMannikColorsTest, ColourGridStopsAtTheFirstBadRow)
{
    // Row 5 has an unknown character kind: it and every later row are left out.
    EXPECT_EQ(colours.GetColourSet(2, 0).colourIDs, (Ids{1, 2, 3, 4}));
    // Kind 2 has its colours under part 0 and nothing under part 1. A kind or part outside the
    // grid, such as -1 or 4, gives an empty set.
    const struct
    {
        int32_t kind, part;
        Ids ids;
    } cases[] = {
        {0, 1, {1}}, {0, 2, {1}}, {0, 3, {}},  {1, 1, {1}}, {1, 2, {1}},
        {1, 3, {2}}, {2, 1, {}},  {-1, 1, {}}, {1, 4, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(colours.GetColourSet(c.kind, c.part).colourIDs, c.ids) << c.kind << "/" << c.part;
    }
    EXPECT_TRUE(colours.IsColorValid(2, 0, 3));
    // Colour 6 is missing from the set 1, 2, 3, 4 checked above, and kind 3 on the next line has
    // no set at all.
    EXPECT_FALSE(colours.IsColorValid(2, 0, 6));
    EXPECT_FALSE(colours.IsColorValid(3, 0, 1));
}

TEST_F(KYNMannikColorsTest, LookupsAndTheirFallbacks)
{
    EXPECT_FLOAT_EQ(colours.GetColorByID(2).blue, 0.8f);
    // Colour 99 does not exist, yet the lookup still returns a usable colour; its palette id falls
    // back to 10 in the same way below.
    EXPECT_FLOAT_EQ(colours.GetColorByID(99).red, 1.0f);
    EXPECT_FLOAT_EQ(colours.GetColorByPaletteID(21).red, 0.8f);
    EXPECT_EQ(colours.GetPaletteIDByColorID(3), 24);
    EXPECT_EQ(colours.GetPaletteIDByColorID(99), 10);
    EXPECT_EQ(colours.GetColorIndex(1, 1), 0);
    // The torso list of kind 1 is just colour 1, so its length is 1. A caller must compare the
    // answer with the length before using it as an index.
    EXPECT_EQ(colours.GetColorIndex(2, 1), 1); // not allowed on the torso: the list's length
    // The hair colours of kind 1 hold colour 2 only; the position of the set's length answers 1.
    EXPECT_EQ(colours.GetPaletteIDAt(1, 3, 0), colours.GetPaletteIDByColorID(2));
    EXPECT_EQ(colours.GetPaletteIDAt(1, 3, 1), 1);
    // This set is empty, so position 0 is already its length and gets the same answer, 1.
    EXPECT_EQ(colours.GetPaletteIDAt(0, 3, 0), 1);
    EXPECT_EQ(colours.GetDecalIndex(4, 0), 2);
    EXPECT_EQ(colours.GetDecalIndex(3, 0), 0); // not valid for creation, the same as the first decal
}

TEST_F(KYNMannikColorsTest, DecalRecordsAndChoiceLists)
{
    const auto& torsos = colours.GetDecalRecord(KYNMannikColors::kTorsoTable);
    // Four rows were read but decal 3 is not valid, so three ids are kept in row order. Positions
    // therefore differ from ids: decal 4 stands at position 2.
    EXPECT_EQ(torsos.rowsRead, 4);
    EXPECT_EQ(torsos.validRows, 3);
    EXPECT_EQ(torsos.ids, (Ids{1, 2, 4}));
    EXPECT_EQ(colours.GetDecalRecord(KYNMannikColors::kMouthTable).validRows, 0);
    EXPECT_EQ(colours.GetChoiceList(0, 0), (Ids{0}));
    EXPECT_EQ(colours.GetChoiceList(0, 1), (Ids{1}));
    EXPECT_EQ(colours.GetChoiceList(0, 2), (Ids{2}));
    EXPECT_EQ(colours.GetChoiceList(1, 2), (Ids{1}));
    EXPECT_EQ(colours.GetChoiceList(3, 0), (Ids{2}));
    EXPECT_EQ(colours.GetChoiceList(2, 1), (Ids{1, 3, 5, 6, 8, 9, 10}));
    EXPECT_TRUE(colours.GetChoiceList(7, 2).empty());
    EXPECT_TRUE(colours.GetChoiceList(8, 0).empty());
}

} // namespace

namespace
{

TEST(KYNMannikColorsSampleTest, SampleColoursAreOfferedForTheirBodyParts)
{
    CacheTestData data(kSampleData);
    ASSERT_TRUE(data.created);
    KYNMannikColors colours(data.reader);
    EXPECT_EQ(colours.GetColourSet(2, 0).colourIDs, (Ids{1, 2, 3, 4, 5}));
    EXPECT_EQ(colours.GetPaletteIDByColorID(2), 21);
    // Shirts of either kind of character, and hair of the second kind.
    EXPECT_EQ(colours.GetColourSet(0, 1).colourIDs, (Ids{1, 2, 5}));
    EXPECT_EQ(colours.GetColourSet(1, 1).colourIDs, (Ids{1, 2, 4}));
    EXPECT_EQ(colours.GetColourSet(1, 3).colourIDs, (Ids{1, 3, 4}));
    EXPECT_EQ(colours.GetDecalRecord(KYNMannikColors::kEyeTable).ids, (Ids{1, 2}));
}

} // namespace
