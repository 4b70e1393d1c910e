/*
 * Draws a box as six planes of grid lines: a floor, four walls and a top. Create makes a root with
 * one child node per part in a fixed slot, and Rebuild puts a fresh line shape under each of them
 * whenever the size changes. Visibility is kept on the part nodes, not on the lines, so a hidden
 * part stays hidden through a resize. A size set before Create is stored but then replaced,
 * because Create applies the default cell counts.
 */
#include "kynresmgr2/VisualGrid.h"

#include "platform/engine/NiLines.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Indexed by part number, so the order here must match that of the part constants.
const char* const kPartNames[VisualGrid::PART_COUNT] = {"VisualGrid floor",   "VisualGrid wall +x",
                                                        "VisualGrid wall -x", "VisualGrid wall -z",
                                                        "VisualGrid wall +z", "VisualGrid top"};

// Past this many cells along one side the lines spread further apart, so that a plane stays within what
// one line shape can hold.
constexpr int32_t kMaxLineCells = 1024;

// The places of the lines across one side of a plane: one cell apart from the low end, and the high end.
std::vector<float> LinePlaces(float fLow, float fHigh, float fCell)
{
    // A span of zero or less keeps the single cell set below, which gives two places, fLow and
    // fHigh.
    const float fSpan = fHigh - fLow;
    int32_t iCells = 1;
    if (fSpan > 0.0f)
    {
        // A span that is a whole number of cells up to rounding gets no sliver of a cell at its end.
        const float fCells = fSpan / fCell - 0.001f;
        // The comparison is made in float before the cast, since converting a value too large for
        // int32_t is undefined. With a cell of 0.8, a span of 25.6 gives about 31.999 and so 32
        // cells, while a span of 1.0 gives 1.249 and so 2 cells, the second one narrower.
        iCells = fCells < static_cast<float>(kMaxLineCells)
                     ? std::max(1, static_cast<int32_t>(std::ceil(fCells)))
                     : kMaxLineCells;
    }
    // At the cap the lines are spread evenly over the span; below it they keep the true cell size
    // and only the last gap may be shorter.
    const float fStep = iCells == kMaxLineCells ? fSpan / static_cast<float>(iCells) : fCell;
    std::vector<float> kPlaces;
    kPlaces.reserve(static_cast<size_t>(iCells) + 1);
    for (int32_t i = 0; i < iCells; ++i)
    {
        kPlaces.push_back(fLow + fStep * static_cast<float>(i));
    }
    // The end is pushed as given, not computed from the step, so the last line lies exactly on the
    // edge and meets the neighbouring plane.
    kPlaces.push_back(fHigh);
    return kPlaces;
}

// The grid lines of a plane at a fixed value of one axis, between the low and high corners on the other two.
NiLinesPtr BuildPlane(int iFixedAxis, float fFixed, const NiPoint3& kLow, const NiPoint3& kHigh,
                      const NiColorA& kColor)
{
    // The free axes follow the fixed one cyclically: a floor fixed on 1 (y) runs over 2 (z) and 0
    // (x).
    const int iA = (iFixedAxis + 1) % 3;
    const int iB = (iFixedAxis + 2) % 3;
    const NiPoint3& kCell = VisualGrid::CellSize();
    const std::vector<float> kAlongA = LinePlaces(kLow[iA], kHigh[iA], kCell[iA]);
    const std::vector<float> kAlongB = LinePlaces(kLow[iB], kHigh[iB], kCell[iB]);
    std::vector<NiPoint3> kPoints;
    kPoints.reserve(2 * (kAlongA.size() + kAlongB.size()));
    const auto Line = [&kPoints, iFixedAxis, fFixed, iA, iB](float fA0, float fB0, float fA1, float fB1)
    {
        NiPoint3 kStart, kEnd;
        kStart[iFixedAxis] = kEnd[iFixedAxis] = fFixed;
        kStart[iA] = fA0;
        kStart[iB] = fB0;
        kEnd[iA] = fA1;
        kEnd[iB] = fB1;
        kPoints.push_back(kStart);
        kPoints.push_back(kEnd);
    };
    // Each place along one axis gets a line running the full length of the other, so the two loops
    // together form the grid.
    for (float fA : kAlongA)
    {
        Line(fA, kLow[iB], fA, kHigh[iB]);
    }
    for (float fB : kAlongB)
    {
        Line(kLow[iA], fB, kHigh[iA], fB);
    }
    const std::vector<NiColorA> kColors(kPoints.size(), kColor);
    // Each line is its own pair of points.
    std::unique_ptr<bool[]> pbJoins(new bool[kPoints.size()]);
    for (size_t ui = 0; ui < kPoints.size(); ++ui)
    {
        // An even point joins to the next one and an odd point does not, which gives the segments
        // 0-1 and 2-3 with no stroke from 1 to 2.
        pbJoins[ui] = ui % 2 == 0;
    }
    // The count fits an unsigned short thanks to kMaxLineCells: at most 1025 places per side, so 2
    // * (1025 + 1025) = 4100 points.
    NiLinesPtr spLines = new NiLines(static_cast<unsigned short>(kPoints.size()), kPoints.data(),
                                     kColors.data(), nullptr, 0, pbJoins.get());
    // Vertex colours feed the emissive term and lighting uses that term alone, so the lines keep
    // their plane's colour whatever lights the scene has.
    NiVertexColorPropertyPtr spVertexColors = new NiVertexColorProperty;
    spVertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    spVertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    spLines->AttachProperty(spVertexColors);
    return spLines;
}
} // namespace

VisualGrid::VisualGrid(ProceduralServices* pkServices) : m_pkServices(pkServices) {}

VisualGrid::~VisualGrid()
{
    Shutdown();
}

const NiPoint3& VisualGrid::CellSize()
{
    static const NiPoint3 s_kCell(0.8f, 0.32f * 3.0f, 0.8f);
    return s_kCell;
}

const std::array<int32_t, 3>& VisualGrid::DefaultCells()
{
    // With the cell of 0.8 by 0.96 by 0.8 this makes a box 25.6 wide, 40.32 high and 25.6 deep.
    static const std::array<int32_t, 3> s_aiCells = {32, 42, 32};
    return s_aiCells;
}

NiColorA VisualGrid::PlaneColor(int32_t iPart)
{
    switch (iPart)
    {
    case PART_FLOOR:
    case PART_TOP:
        return NiColorA(0.0f, 0.0f, 0.5f, 1.0f);
    case PART_WALL_X_PLUS:
    case PART_WALL_X_MINUS:
        return NiColorA(1.0f, 0.0f, 0.5f, 1.0f);
    case PART_WALL_Z_MINUS:
    case PART_WALL_Z_PLUS:
        return NiColorA(0.0f, 1.0f, 0.5f, 1.0f);
    default:
        return NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void VisualGrid::Create(int32_t iMode)
{
    if (Exists())
    {
        return;
    }
    m_spGeometry = new ProceduralGeometry(m_pkServices);
    NiNode* pkRoot = m_spGeometry->GetNode();
    pkRoot->SetName("VisualGrid");
    // The part nodes must be in their slots before SetCells below, because Rebuild uses the result
    // of PartNode without a null check.
    for (int32_t iPart = 0; iPart < PART_COUNT; ++iPart)
    {
        NiNodePtr spPart = new NiNode;
        spPart->SetName(kPartNames[iPart]);
        pkRoot->SetAt(static_cast<unsigned int>(iPart), spPart);
    }
    const std::array<int32_t, 3>& aiCells = DefaultCells();
    SetCells(aiCells[0], aiCells[1], aiCells[2]);
    m_spGeometry->SetRenderMode(iMode);
    m_spGeometry->DoShow();
}

NiNode* VisualGrid::PartNode(int32_t iPart) const
{
    if (!Exists() || iPart < 0 || iPart >= PART_COUNT)
    {
        return nullptr;
    }
    // The cast holds because Create fills these slots with plain NiNode objects.
    return static_cast<NiNode*>(GetNode()->GetAt(static_cast<unsigned int>(iPart)));
}

void VisualGrid::SetPartShown(int32_t iPart, bool bShown)
{
    NiNode* pkPart = PartNode(iPart);
    if (pkPart == nullptr || pkPart->GetAppCulled() == !bShown)
    {
        return;
    }
    pkPart->SetAppCulled(!bShown);
}

void VisualGrid::Hide(int32_t iPart)
{
    SetPartShown(iPart, false);
}

void VisualGrid::Show(int32_t iPart)
{
    SetPartShown(iPart, true);
}

// A grid that does not exist and a part number out of range both count as not shown.
bool VisualGrid::IsPartShown(int32_t iPart) const
{
    const NiNode* pkPart = PartNode(iPart);
    return pkPart != nullptr && !pkPart->GetAppCulled();
}

void VisualGrid::Attach(NiNode* pkParent)
{
    if (!Exists())
    {
        return;
    }
    m_spGeometry->SetParent(pkParent);
    GetNode()->Update(0.0f);
}

void VisualGrid::SetSize(const NiPoint3& kSize)
{
    m_kSize = kSize;
    Rebuild();
}

NiPoint3 VisualGrid::GetPosition() const
{
    return Exists() ? GetNode()->GetTranslate() : NiPoint3::ZERO;
}

void VisualGrid::SetPosition(const NiPoint3& kPosition)
{
    if (!Exists())
    {
        return;
    }
    GetNode()->SetTranslate(kPosition);
    GetNode()->Update(0.0f);
}

// Counts outside kMinCells to kMaxCells are clamped, not refused. SetSize has no such limit and
// takes any size in world units.
void VisualGrid::SetCells(int32_t iX, int32_t iY, int32_t iZ)
{
    const auto Clamped = [](int32_t iCells)
    { return static_cast<float>(std::clamp(iCells, kMinCells, kMaxCells)); };
    const NiPoint3& kCell = CellSize();
    SetSize(NiPoint3(Clamped(iX) * kCell.x, Clamped(iY) * kCell.y, Clamped(iZ) * kCell.z));
}

void VisualGrid::Rebuild()
{
    if (!Exists())
    {
        return;
    }
    // The box is centred on the node in x and z but stands on it in y: a width of 25.6 runs from
    // -12.8 to 12.8, and the height from 0 upwards.
    const NiPoint3 kLow(-m_kSize.x * 0.5f, 0.0f, -m_kSize.z * 0.5f);
    const NiPoint3 kHigh(m_kSize.x * 0.5f, m_kSize.y, m_kSize.z * 0.5f);
    // Per part: the axis it is fixed on and where.
    const struct
    {
        // The planes are listed in the same part order as kPartNames; a swapped entry would draw
        // one wall under another's name and colour.
        int m_iAxis;
        float m_fAt;
    } akPlanes[PART_COUNT] = {{1, kLow.y}, {0, kHigh.x}, {0, kLow.x},
                              {2, kLow.z}, {2, kHigh.z}, {1, kHigh.y}};
    for (int32_t iPart = 0; iPart < PART_COUNT; ++iPart)
    {
        // Slot 0 of the part node is overwritten, so the new lines take the place of the previous
        // ones instead of adding to them.
        PartNode(iPart)->SetAt(
            0, BuildPlane(akPlanes[iPart].m_iAxis, akPlanes[iPart].m_fAt, kLow, kHigh, PlaneColor(iPart)));
    }
    GetNode()->UpdateProperties();
    GetNode()->Update(0.0f);
}

void VisualGrid::Shutdown()
{
    if (!Exists())
    {
        return;
    }
    // Hiding and detaching both go through the pointer, so it is cleared last.
    m_spGeometry->DoHide();
    m_spGeometry->SetParent(nullptr);
    m_spGeometry = nullptr;
}
