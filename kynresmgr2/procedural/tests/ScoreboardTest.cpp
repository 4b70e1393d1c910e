/*
 * Checks which digit models a scoreboard puts under its node and how they are drawn. The cases
 * call Startup(), SetValue() and UpdateDigits() in that order, then read the result through the
 * helpers. Slot 0 of the node is the lowest place, and each place holds a background shape and a
 * shape of lit cells. FakeServices records when the board enters and leaves rendering.
 */
#include "FakeServices.h"

#include "kynresmgr2/Scoreboard.h"

#include "platform/engine/NiProperty.h"
#include "platform/engine/NiTriShape.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Lists the names in slot order, so they line up with GetShownDigits(). Each slot must be filled,
// as its child is dereferenced unchecked.
std::vector<std::string> DigitNames(const Scoreboard& kBoard)
{
    std::vector<std::string> kNames;
    for (unsigned int ui = 0; ui < kBoard.GetNode()->GetArrayCount(); ++ui)
    {
        kNames.push_back(kBoard.GetNode()->GetAt(ui)->GetName());
    }
    return kNames;
}

// Part 0 is the background and part 1 the lit cells. The casts are unchecked, so uiPlace must be
// below the number of places given to Startup().
const NiTriShape& Part(const Scoreboard& kBoard, unsigned int uiPlace, unsigned int uiPart)
{
    const auto* pkDigit = static_cast<const NiNode*>(kBoard.GetNode()->GetAt(uiPlace));
    return *static_cast<const NiTriShape*>(pkDigit->GetAt(uiPart));
}

// Reads model vertices and applies no transform; places can be compared because each digit's
// offset in the row is already in its vertices. The shape needs at least one vertex to start from.
float LeftEdge(const NiTriShape& kShape)
{
    const NiGeometryData& kData = *kShape.GetModelData();
    float fLeft = kData.GetVertices()[0].x;
    for (unsigned short us = 0; us < kData.GetVertexCount(); ++us)
    {
        fLeft = std::min(fLeft, kData.GetVertices()[us].x);
    }
    return fLeft;
}
} // namespace

TEST(Scoreboard, ShowsTheValueOneDigitModelPerPlaceLowestFirst)
{
    FakeServices kServices;
    ScoreboardPtr spBoard = new Scoreboard(&kServices);
    spBoard->Startup(1, 6, Scoreboard::ALIGN_CENTER, Scoreboard::ALIGN_START);
    EXPECT_EQ(kServices.m_kRender, (std::vector<FakeServices::RenderCall>{{true, spBoard->GetNode(), 0, 1}}));
    EXPECT_EQ(spBoard->GetShownDigits(), (std::vector<int32_t>(6, 0)));

    struct Case
    {
        int32_t iValue;
        std::vector<int32_t> kDigits;
    };
    // Digits beyond the sixth place are dropped, so 1234567 shows 234567, and a sign is ignored.
    // INT32_MIN is -2147483648, whose positive counterpart does not fit in int32_t, yet its last
    // six digits 483648 must come out right.
    const Case akCases[] = {
        {1500, {0, 0, 5, 1, 0, 0}}, {987654, {4, 5, 6, 7, 8, 9}},    {1234567, {7, 6, 5, 4, 3, 2}},
        {-42, {2, 4, 0, 0, 0, 0}},  {INT32_MIN, {8, 4, 6, 3, 8, 4}},
    };
    for (const Case& kCase : akCases)
    {
        spBoard->SetValue(kCase.iValue);
        spBoard->UpdateDigits();
        EXPECT_EQ(spBoard->GetShownDigits(), kCase.kDigits) << kCase.iValue;
        std::vector<std::string> kNames;
        for (int32_t iDigit : kCase.kDigits)
        {
            // The model's name carries its digit, so this proves that the child in the slot was
            // exchanged and not just the stored number.
            kNames.push_back("Scoreboard digit " + std::to_string(iDigit));
        }
        EXPECT_EQ(DigitNames(*spBoard), kNames) << kCase.iValue;
    }

    // The lowest place stands rightmost, and the row is centred on the node.
    EXPECT_GT(LeftEdge(Part(*spBoard, 0, 0)), LeftEdge(Part(*spBoard, 5, 0)));
    // Each digit takes its columns plus a gap, but none follows the last one: six digits have five
    // gaps.
    const float fWidth =
        (6 * (Scoreboard::kColumns + Scoreboard::kDigitGap) - Scoreboard::kDigitGap) * Scoreboard::kCellSize;
    EXPECT_FLOAT_EQ(LeftEdge(Part(*spBoard, 5, 0)), -fWidth / 2.0f);

    spBoard->Shutdown();
    EXPECT_EQ(kServices.m_kRender.back(), (FakeServices::RenderCall{false, spBoard->GetNode(), 0, 0}));
    EXPECT_FALSE(spBoard->IsShown());
}

TEST(Scoreboard, DigitsAreLitCellsOnADarkBackgroundAndOnlyTheCellsBlend)
{
    std::set<std::string> kSeen;
    for (int32_t iDigit = 0; iDigit < 10; ++iDigit)
    {
        const Scoreboard::Pattern& kPattern = Scoreboard::DigitPattern(iDigit);
        std::string kAll;
        for (const std::string& kRow : kPattern)
        {
            ASSERT_EQ(kRow.size(), static_cast<size_t>(Scoreboard::kColumns)) << iDigit;
            EXPECT_EQ(kRow.find_first_not_of("X."), std::string::npos) << iDigit;
            kAll += kRow;
        }
        // All rows have the same width by now, so the joined string stands for one picture, and
        // insert() reports false if an earlier digit had it.
        EXPECT_TRUE(kSeen.insert(kAll).second) << "digit " << iDigit << " looks like another";
    }
    EXPECT_EQ(Scoreboard::LitColor(), NiColorA(0.0f, 4.0f, 0.0f, 0.75f));
    EXPECT_EQ(Scoreboard::BackgroundColor(), NiColorA(0.0f, 0.0f, 0.0f, 1.0f));

    // Without services nothing is shown, but the digits are built.
    ScoreboardPtr spBoard = new Scoreboard;
    spBoard->Startup(0, 1, Scoreboard::ALIGN_START, Scoreboard::ALIGN_START);
    spBoard->SetValue(8);
    spBoard->UpdateDigits();
    EXPECT_FALSE(spBoard->IsShown());
    const NiTriShape& kBackground = Part(*spBoard, 0, 0);
    const NiTriShape& kCells = Part(*spBoard, 0, 1);
    EXPECT_EQ(kBackground.GetModelData()->GetVertexCount(), 4);
    EXPECT_EQ(kBackground.GetModelData()->GetColors()[0], Scoreboard::BackgroundColor());
    EXPECT_EQ(kBackground.GetProperty(NiProperty::ALPHA), nullptr);
    size_t uiLit = 0;
    for (const std::string& kRow : Scoreboard::DigitPattern(8))
    {
        uiLit += static_cast<size_t>(std::count(kRow.begin(), kRow.end(), 'X'));
    }
    // Each lit cell is a quad with four vertices of its own; neighbouring cells share none, and
    // unlit cells add none.
    EXPECT_EQ(kCells.GetModelData()->GetVertexCount(), uiLit * 4);
    EXPECT_EQ(kCells.GetModelData()->GetColors()[0], Scoreboard::LitColor());
    EXPECT_NE(kCells.GetProperty(NiProperty::ALPHA), nullptr);
}
