/*
 * Shows an integer as a row of digit models built from coloured quads. Startup makes one empty
 * node per place and marks every place as unset; UpdateDigits then splits the value into decimal
 * digits and rebuilds just the places whose digit changed. SetValue only stores a number, so
 * UpdateDigits must follow for it to be seen. Layout depends on the number of places and the
 * alignments, both fixed at Startup. Child slot and entry in the shown list share one index, the
 * decimal place.
 */
#include "kynresmgr2/Scoreboard.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <cstdlib>

namespace
{
// Which of the seven strokes of a digit are lit: top, upper left, upper right, middle, lower left, lower
// right, bottom.
constexpr bool kStrokes[10][7] = {
    {true, true, true, false, true, true, true},   {false, false, true, false, false, true, false},
    {true, false, true, true, true, false, true},  {true, false, true, true, false, true, true},
    {false, true, true, true, false, true, false}, {true, true, false, true, false, true, true},
    {true, true, false, true, true, true, true},   {true, false, true, false, false, true, false},
    {true, true, true, true, true, true, true},    {true, true, true, true, false, true, true},
};

// The strokes are three cells thick inside a border of one cell: rows 1-3, 8-10 and 16-18 across, columns
// 1-3 and 12-14 down.
Scoreboard::Pattern MakePattern(int32_t iDigit)
{
    Scoreboard::Pattern kPattern;
    for (std::string& kRow : kPattern)
    {
        kRow.assign(Scoreboard::kColumns, '.');
    }
    // All four bounds are inclusive. Strokes may overlap, since lighting a cell twice changes
    // nothing.
    const auto Fill = [&kPattern](int32_t iTop, int32_t iBottom, int32_t iLeft, int32_t iRight)
    {
        for (int32_t iRow = iTop; iRow <= iBottom; ++iRow)
        {
            for (int32_t iColumn = iLeft; iColumn <= iRight; ++iColumn)
            {
                kPattern[iRow][iColumn] = 'X';
            }
        }
    };
    // Indexes the table unchecked, so the digit must be 0 to 9. Digit 1 has only the two right
    // strokes: rows 1-10 and 8-18 of columns 12-14, which overlap into one unbroken bar over rows
    // 1-18.
    const bool* pbStrokes = kStrokes[iDigit];
    if (pbStrokes[0])
        Fill(1, 3, 1, 14);
    if (pbStrokes[1])
        Fill(1, 10, 1, 3);
    if (pbStrokes[2])
        Fill(1, 10, 12, 14);
    if (pbStrokes[3])
        Fill(8, 10, 1, 14);
    if (pbStrokes[4])
        Fill(8, 18, 1, 3);
    if (pbStrokes[5])
        Fill(8, 18, 12, 14);
    if (pbStrokes[6])
        Fill(16, 18, 1, 14);
    return kPattern;
}

// Gives the low edge of an extent relative to the node. An extent of 5 starts at 0, -2.5 or -5 for
// start, centre and end; an unknown alignment counts as start.
float AlignedStart(int32_t iAlignment, float fExtent)
{
    switch (iAlignment)
    {
    case Scoreboard::ALIGN_CENTER:
        return -fExtent * 0.5f;
    case Scoreboard::ALIGN_END:
        return -fExtent;
    default:
        return 0.0f;
    }
}

// Quads in the x-y plane facing +z, one colour, lit by their vertex colours alone.
class QuadBatch
{
public:
    void Add(float fX0, float fY0, float fX1, float fY1)
    {
        // Indices are 16 bits wide, so a batch must stay below 65536 vertices. The fullest digit,
        // 8, lights 180 cells and needs 720.
        const unsigned short usBase = static_cast<unsigned short>(m_kVertices.size());
        m_kVertices.insert(m_kVertices.end(), {{fX0, fY0, 0}, {fX1, fY0, 0}, {fX1, fY1, 0}, {fX0, fY1, 0}});
        // Two triangles share the diagonal from first to third corner, counter-clockwise seen from
        // +z when the second corner is the larger. The second quad of a batch, with base 4, adds 4
        // 5 6 and 4 6 7.
        m_kTriangles.insert(m_kTriangles.end(), {usBase, static_cast<unsigned short>(usBase + 1),
                                                 static_cast<unsigned short>(usBase + 2), usBase,
                                                 static_cast<unsigned short>(usBase + 2),
                                                 static_cast<unsigned short>(usBase + 3)});
    }
    NiTriShapePtr Build(const NiColorA& kColor, float fDepth, const std::string& kName) const
    {
        // A copy takes the depth, so the batch itself stays unchanged at z 0.
        std::vector<NiPoint3> kVertices = m_kVertices;
        for (NiPoint3& kVertex : kVertices)
        {
            kVertex.z = fDepth;
        }
        const std::vector<NiPoint3> kNormals(kVertices.size(), NiPoint3::UNIT_Z);
        const std::vector<NiColorA> kColors(kVertices.size(), kColor);
        NiTriShapePtr spShape = new NiTriShape(new NiTriShapeData(
            static_cast<unsigned short>(kVertices.size()), kVertices.data(), kNormals.data(), kColors.data(),
            nullptr, 0, static_cast<unsigned short>(m_kTriangles.size() / 3), m_kTriangles.data()));
        spShape->SetName(kName);
        NiVertexColorPropertyPtr spVertexColors = new NiVertexColorProperty;
        spVertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        spVertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        spShape->AttachProperty(spVertexColors);
        // Only a translucent colour is blended.
        if (kColor.a != 1.0f)
        {
            NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
            spAlpha->SetAlphaBlending(true);
            spAlpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
            spAlpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
            spShape->AttachProperty(spAlpha);
        }
        return spShape;
    }
    bool IsEmpty() const { return m_kVertices.empty(); }

private:
    std::vector<NiPoint3> m_kVertices;
    std::vector<unsigned short> m_kTriangles;
};
} // namespace

Scoreboard::Scoreboard(ProceduralServices* pkServices) : ProceduralGeometry(pkServices)
{
    GetNode()->SetName("Scoreboard");
}

const Scoreboard::Pattern& Scoreboard::DigitPattern(int32_t iDigit)
{
    // Made once, at the first call, so the returned references stay valid until the program ends.
    static const std::array<Pattern, 10> s_akPatterns = []
    {
        std::array<Pattern, 10> akPatterns;
        for (int32_t i = 0; i < 10; ++i)
        {
            akPatterns[i] = MakePattern(i);
        }
        return akPatterns;
    }();
    // A number outside 0 to 9 yields the pattern of 0.
    return s_akPatterns[iDigit >= 0 && iDigit <= 9 ? iDigit : 0];
}

const NiColorA& Scoreboard::LitColor()
{
    static const NiColorA s_kLit(0.0f, 4.0f, 0.0f, 0.75f);
    return s_kLit;
}

const NiColorA& Scoreboard::BackgroundColor()
{
    static const NiColorA s_kBackground(0.0f, 0.0f, 0.0f, 1.0f);
    return s_kBackground;
}

void Scoreboard::Startup(int32_t iRender, int32_t iDigits, int32_t iHorizontal, int32_t iVertical)
{
    m_iHorizontal = iHorizontal;
    m_iVertical = iVertical;
    ClearNode();
    // -1 matches no digit, so the UpdateDigits below builds every place, even those showing 0. A
    // count of zero or less leaves no places.
    m_kShown.assign(iDigits > 0 ? static_cast<size_t>(iDigits) : 0, -1);
    for (size_t ui = 0; ui < m_kShown.size(); ++ui)
    {
        // Placed by index rather than attached, because BuildDigit looks the node up by its
        // decimal place.
        GetNode()->SetAt(static_cast<unsigned int>(ui), new NiNode);
    }
    UpdateDigits();
    if (iRender != 0)
    {
        DoShow();
    }
}

void Scoreboard::UpdateDigits()
{
    // The magnitude as an unsigned number, so that the lowest int32 has one too.
    uint32_t uiRest = m_iValue < 0 ? 0u - static_cast<uint32_t>(m_iValue) : static_cast<uint32_t>(m_iValue);
    for (size_t ui = 0; ui < m_kShown.size(); ++ui)
    {
        // With four places, 305 yields 5, 0, 3, 0 and reads 0305: leading zeros are shown. With
        // two places it reads 05.
        const int32_t iDigit = static_cast<int32_t>(uiRest % 10);
        uiRest /= 10;
        // Going from 129 to 130 rebuilds the two low places and leaves the 1 alone.
        if (m_kShown[ui] != iDigit)
        {
            BuildDigit(ui, iDigit);
        }
    }
    GetNode()->UpdateProperties();
    GetNode()->Update(0.0f);
}

void Scoreboard::BuildDigit(size_t uiPlace, int32_t iDigit)
{
    m_kShown[uiPlace] = iDigit;
    // The cast holds because Startup put a plain NiNode into every slot that has an entry in the
    // shown list.
    auto* pkDigit = static_cast<NiNode*>(GetNode()->GetAt(static_cast<unsigned int>(uiPlace)));
    pkDigit->SetName("Scoreboard digit " + std::to_string(iDigit));
    // The highest place stands leftmost.
    const size_t uiCount = m_kShown.size();
    const float fDigitWidth = kColumns * kCellSize;
    const float fStep = (kColumns + kDigitGap) * kCellSize;
    // The last digit has no gap after it. Three digits step by 4.5 and are 3 * 4.5 - 0.5 = 13
    // wide; centred, they start at -6.5, and place 0 stands at -6.5 + 2 * 4.5 = 2.5, ending at
    // 6.5.
    const float fWidth = uiCount * fStep - kDigitGap * kCellSize;
    const float fHeight = kRows * kCellSize;
    const float fLeft = AlignedStart(m_iHorizontal, fWidth) + (uiCount - 1 - uiPlace) * fStep;
    const float fBottom = AlignedStart(m_iVertical, fHeight);
    QuadBatch kBackground;
    kBackground.Add(fLeft, fBottom, fLeft + fDigitWidth, fBottom + fHeight);
    QuadBatch kLit;
    const Pattern& kPattern = DigitPattern(iDigit);
    for (int32_t iRow = 0; iRow < kRows; ++iRow)
    {
        for (int32_t iColumn = 0; iColumn < kColumns; ++iColumn)
        {
            if (kPattern[iRow][iColumn] != 'X')
            {
                continue;
            }
            const float fX = fLeft + iColumn * kCellSize;
            // Pattern rows run downwards but y runs upwards, so row 0 gets the highest cells and
            // row 19 starts at the bottom edge.
            const float fY = fBottom + (kRows - 1 - iRow) * kCellSize;
            kLit.Add(fX, fY, fX + kCellSize, fY + kCellSize);
        }
    }
    // Fixed slots 0 and 1 make a rebuild replace the old background and cells instead of adding to
    // them.
    pkDigit->SetAt(0, kBackground.Build(BackgroundColor(), 0.0f, "Scoreboard background"));
    // The lit cells sit a little in front of the background so that they never fight it for depth.
    pkDigit->SetAt(1, kLit.Build(LitColor(), 0.01f, "Scoreboard cells"));
}

void Scoreboard::Shutdown()
{
    // The digit nodes and the value stay, so UpdateDigits still works afterwards; Startup with the
    // render flag shows the scoreboard again.
    DoHide();
}
