/*
 * Turns the XML of a modular build into a layout, and the layout into world placements.
 * ParseLayout reads the border, offsets and module slots itself and hands the same text to
 * ModuleAssembly for the topology, whose part indices count the slots in document order. The
 * ComputeModulePlacements overload that takes a table looks up the example part of each slot and
 * passes the results to the overload that does the arithmetic. The border keeps its points
 * relative to the station; a ribbon drawn from them gets its position and rotation from its scene
 * node.
 */
#include "kyngame/components/building/ModularBuildLayout.h"

#include "kynutil/KynXmlFile.h"

#include <tinyxml.h>

namespace
{
constexpr float kRibbonOffset = 1.0f;
constexpr float kRibbonRaise = 0.4f;
const NiPoint3 kUp(0.0f, 1.0f, 0.0f);

// Leaves out untouched when the attribute is missing or not a number, so callers put the default
// in first.
void ReadFloat(const TiXmlElement& element, const char* name, float& out)
{
    double value = 0.0;
    if (element.QueryDoubleAttribute(name, &value) == TIXML_SUCCESS)
    {
        out = static_cast<float>(value);
    }
}

// Takes a null element too, so the result of FirstChildElement can be passed on unchecked; out
// then keeps its default.
void ReadInt(const TiXmlElement* element, const char* name, int32_t& out)
{
    int value = 0;
    if (element != nullptr && element->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
    {
        out = value;
    }
}

void ReadPoint(const TiXmlElement& element, NiPoint3& point)
{
    ReadFloat(element, "x", point.x);
    ReadFloat(element, "y", point.y);
    ReadFloat(element, "z", point.z);
}

// Visits every edge of the closed polygon (the last point back to the first included) with its start, end
// and the unit outward direction, zero for an edge that has none.
template <typename Visit> void ForEachEdge(const std::vector<NiPoint3>& points, Visit visit)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        const NiPoint3& start = points[i];
        const NiPoint3& end = points[(i + 1) % points.size()];
        // The winding decides which side counts as outward. From (0,0,0) to (1,0,0) the difference
        // is (-1,0,0), and its cross product with up is (0,0,-1), which points away from a polygon
        // that goes on to (1,0,1). The opposite winding would point inward.
        visit(start, end, (start - end).UnitCross(kUp));
    }
}

NiPoint3 Raised(NiPoint3 point, float height)
{
    point.y += height;
    return point;
}

// Missing elements leave the slot's defaults, so a sparse Module still yields a slot and the ones
// after it keep the index the topology uses.
ModularBuildSlotData ReadSlot(const TiXmlElement& module)
{
    ModularBuildSlotData slot;
    ReadInt(module.FirstChildElement("PartCode"), "value", slot.partCode);
    const TiXmlElement* initial = module.FirstChildElement("InitialGhost");
    ReadInt(initial, "templateID", slot.initialGhostTemplate);
    ReadInt(initial, "textureName", slot.initialGhostTexture);
    const TiXmlElement* equip = module.FirstChildElement("EquipGhost");
    ReadInt(equip, "templateID", slot.equipGhostTemplate);
    ReadInt(equip, "textureName", slot.equipGhostTexture);
    ReadInt(module.FirstChildElement("ExamplePartZIM"), "value", slot.examplePartTemplate);
    return slot;
}
} // namespace

void PlacementBorder::LoadPoints(const TiXmlElement* border)
{
    m_points.clear();
    if (border == nullptr)
    {
        return;
    }
    // Kept outside the loop on purpose of the result: a coordinate a Point leaves out repeats that
    // of the point before. After (1,0,2), a Point with only x="5" becomes (5,0,2); the first point
    // falls back to zero.
    NiPoint3 previous = NiPoint3::ZERO;
    for (const TiXmlElement* point = border->FirstChildElement("Point"); point != nullptr;
         point = point->NextSiblingElement("Point"))
    {
        ReadPoint(*point, previous);
        m_points.push_back(previous);
    }
}

// The plain mean of the corner points, not weighted by area: (0,0,0), (4,0,0), (4,0,2), (0,0,2)
// give (2,0,1). The empty case must leave early, since it would divide by zero.
NiPoint3 PlacementBorder::Centroid(const NiPoint3& stationPosition) const
{
    if (m_points.empty())
    {
        return stationPosition;
    }
    NiPoint3 sum = NiPoint3::ZERO;
    for (const NiPoint3& point : m_points)
    {
        sum += point;
    }
    return sum / static_cast<float>(m_points.size());
}

// Four vertices per edge in strip order: start and end on the border, each followed by its copy
// pushed outward by kRibbonOffset. A border of 4 points gives 16 vertices.
std::vector<NiPoint3> PlacementBorder::RibbonVertices() const
{
    std::vector<NiPoint3> vertices;
    vertices.reserve(m_points.size() * 4);
    ForEachEdge(m_points,
                [&](const NiPoint3& start, const NiPoint3& end, const NiPoint3& out)
                {
                    vertices.push_back(Raised(start, kRibbonRaise));
                    vertices.push_back(Raised(start + out * kRibbonOffset, kRibbonRaise));
                    vertices.push_back(Raised(end, kRibbonRaise));
                    vertices.push_back(Raised(end + out * kRibbonOffset, kRibbonRaise));
                });
    return vertices;
}

// Appends two points per edge to out without clearing it. Neighbouring edges push their shared
// corner in different directions, so a corner appears twice.
void PlacementBorder::BuildOffsetOutline(float distance, float height, std::vector<NiPoint3>& out) const
{
    ForEachEdge(m_points,
                [&](const NiPoint3& start, const NiPoint3& end, const NiPoint3& direction)
                {
                    out.push_back(Raised(start + direction * distance, height));
                    out.push_back(Raised(end + direction * distance, height));
                });
}

void PlacementBorder::BuildRibbon(ProceduralServices* services, const std::u16string& texture,
                                  const NiColorA& colour, const NiPoint3& stationPosition,
                                  const NiQuaternion& stationRotation)
{
    // The ribbon is built once. Later calls return here, so a new texture, colour or position
    // passed to them has no effect; moving goes through SetPosition and SetRotation.
    if (m_ribbon != nullptr || m_points.empty())
    {
        return;
    }
    m_ribbon = new TextureOnTriStrip(services);
    m_ribbon->Init(1, RibbonVertices(), texture, colour);
    m_ribbon->Show();
    // Has to follow the creation of m_ribbon, because both setters do nothing without one.
    SetPosition(stationPosition);
    SetRotation(stationRotation);
}

void PlacementBorder::SetPosition(const NiPoint3& position)
{
    if (m_ribbon != nullptr)
    {
        m_ribbon->GetNode()->SetTranslate(position);
        // Carries the new local transform through to the world transforms below the node.
        m_ribbon->GetNode()->Update(0.0f);
    }
}

void PlacementBorder::SetRotation(const NiQuaternion& rotation)
{
    if (m_ribbon != nullptr)
    {
        m_ribbon->GetNode()->SetRotate(rotation);
        m_ribbon->GetNode()->Update(0.0f);
    }
}

namespace ModularBuild
{
// Values 1 to 7 pass unchanged; others, such as 0 or 8, become 3.
int32_t NormalizeBuildType(int32_t buildType)
{
    return buildType >= 1 && buildType <= 7 ? buildType : 3;
}

ModularBuildLayout ParseLayout(const std::string& text)
{
    ModularBuildLayout layout;
    TiXmlDocument document;
    ParseXmlText(document, text);
    const TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
    if (root == nullptr)
    {
        return layout;
    }
    // Set as soon as there is a root element, so parsed says nothing about Placement or the
    // topology being present.
    layout.parsed = true;
    if (const TiXmlElement* placement = root->FirstChildElement("Placement"))
    {
        layout.border.LoadPoints(placement->FirstChildElement("Border"));
        if (const TiXmlElement* offset = placement->FirstChildElement("PositionOffset"))
        {
            if (const TiXmlElement* point = offset->FirstChildElement("Point"))
            {
                ReadPoint(*point, layout.positionOffset);
            }
        }
        if (const TiXmlElement* extra = placement->FirstChildElement("AdditionalModelRotation"))
        {
            if (const TiXmlElement* rotation = extra->FirstChildElement("Rotation"))
            {
                // Components are read one by one over the layout's default, so an attribute left
                // out keeps its default value.
                NiQuaternion& q = layout.additionalModelRotation;
                ReadFloat(*rotation, "w", q.m_fW);
                ReadFloat(*rotation, "x", q.m_fX);
                ReadFloat(*rotation, "y", q.m_fY);
                ReadFloat(*rotation, "z", q.m_fZ);
            }
        }
        for (const TiXmlElement* module = placement->FirstChildElement("Module"); module != nullptr;
             module = module->NextSiblingElement("Module"))
        {
            layout.slots.push_back(ReadSlot(*module));
        }
    }
    // The two counts are read only because the call demands them. Its result is ignored as well:
    // without a topology the layout simply has no connections.
    int32_t partCount = 0;
    int32_t rootPart = 0;
    ModuleAssembly::ParseAssemblyXML(text, partCount, rootPart, layout.topology);
    return layout;
}

// Places each part at the station's anchor first, then walks the topology in order and moves each
// connecting part relative to its partner. Rotations are not chained: a part gets the station's
// rotation times its own. Missing translations or rotations count as zero and identity.
std::vector<ModulePlacement>
ComputeModulePlacements(const NiPoint3& stationPosition, const NiQuaternion& stationRotation,
                        const NiPoint3& positionOffset, const std::vector<ModularBuildSlotData>& slots,
                        const std::vector<NiPoint3>& translations, const std::vector<NiQuaternion>& rotations,
                        const std::vector<ModuleAssemblyConnection>& topology)
{
    const NiPoint3 anchor = stationPosition + stationRotation.Rotate(positionOffset);
    std::vector<ModulePlacement> placements(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
    {
        placements[i].examplePartTemplate = slots[i].examplePartTemplate;
        placements[i].position = anchor;
        const NiQuaternion q = i < rotations.size() ? rotations[i] : NiQuaternion::IDENTITY;
        placements[i].rotation = stationRotation * q;
    }
    // The test for negative values must come before the cast, which would turn -1 into a huge
    // index.
    const auto inRange = [&](int32_t index)
    { return index >= 0 && static_cast<size_t>(index) < placements.size(); };
    for (const ModuleAssemblyConnection& connection : topology)
    {
        if (!inRange(connection.partIndex) || !inRange(connection.connectingPart))
        {
            continue;
        }
        const size_t part = static_cast<size_t>(connection.partIndex);
        const size_t connecting = static_cast<size_t>(connection.connectingPart);
        const NiPoint3 t = connecting < translations.size() ? translations[connecting] : NiPoint3::ZERO;
        // Uses the partner's position as it stands now, so a connection that places a part must
        // precede those that build on it. With the anchor at (10,1,0), joining 0 to 1 by (2,0,0)
        // gives (12,1,0), and then 1 to 2 by (0,0,3) gives (12,1,3); in reverse order part 2 would
        // end at (10,1,3).
        placements[connecting].position = placements[part].position + stationRotation.Rotate(t);
    }
    return placements;
}

std::vector<ModulePlacement> ComputeModulePlacements(KYNInterfaceTable* table,
                                                     const NiPoint3& stationPosition,
                                                     const NiQuaternion& stationRotation,
                                                     const ModularBuildLayout& layout)
{
    std::vector<NiPoint3> translations;
    std::vector<NiQuaternion> rotations;
    for (const ModularBuildSlotData& slot : layout.slots)
    {
        // Fresh defaults for each slot, because GetModuleData writes these two only if the
        // module's XML provides them.
        NiPoint3 translation = NiPoint3::ZERO;
        NiQuaternion rotation = NiQuaternion::IDENTITY;
        std::string renderAsset;
        std::string physicsAsset;
        std::vector<int32_t> effects;
        ModuleAssembly::GetModuleData(table, slot.examplePartTemplate, translation, rotation, renderAsset,
                                      physicsAsset, effects);
        // Pushed for each slot, even when nothing was found, so that both lists stay aligned with
        // layout.slots.
        translations.push_back(translation);
        rotations.push_back(rotation);
    }
    return ComputeModulePlacements(stationPosition, stationRotation, layout.positionOffset, layout.slots,
                                   translations, rotations, layout.topology);
}
} // namespace ModularBuild
