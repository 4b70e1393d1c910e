#pragma once

#include "kyngame/components/building/ModuleAssembly.h"
#include "kynresmgr2/TextureOnTriStrip.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

// The outline of a station's build area, in the station's local frame, as its "Border" points list it.
class PlacementBorder
{
public:
    // Reads the "Point" children of the border element in document order; a missing coordinate repeats the
    // one of the point before (zero for the first). A null element leaves no points.
    void LoadPoints(const TiXmlElement* border);

    const std::vector<NiPoint3>& GetPoints() const { return m_points; }

    // The mean of the points; the station's position when there are none.
    NiPoint3 Centroid(const NiPoint3& stationPosition) const;

    // The drawn ribbon: per edge of the closed polygon (the last point back to the first included) its start,
    // offset start, end and offset end, the offset 1.0 outward and every vertex raised by 0.4.
    std::vector<NiPoint3> RibbonVertices() const;

    // Per edge of the closed polygon its two endpoints offset outward by the distance and raised by the
    // height, appended in edge order.
    void BuildOffsetOutline(float distance, float height, std::vector<NiPoint3>& out) const;

    // Draws the outline (only the world editor does): the ribbon through RibbonVertices with the texture and
    // colour, standing at the station's position and turned by its rotation. A border without points draws
    // nothing; a second call keeps the first ribbon. Copies of the border share the ribbon.
    void BuildRibbon(ProceduralServices* services, const std::u16string& texture, const NiColorA& colour,
                     const NiPoint3& stationPosition, const NiQuaternion& stationRotation);
    // Keep a drawn ribbon with the station when it moves or turns; without a ribbon they do nothing.
    void SetPosition(const NiPoint3& position);
    void SetRotation(const NiQuaternion& rotation);
    const TextureOnTriStrip* GetRibbon() const { return m_ribbon; }

private:
    std::vector<NiPoint3> m_points;
    TextureOnTriStripPtr m_ribbon;
};

// One "Module" element of a station's layout: the slot it makes and the ghosts that show it.
struct ModularBuildSlotData
{
    int32_t partCode = 0;
    ZIM initialGhostTemplate = -1;
    int32_t initialGhostTexture = 0;
    ZIM equipGhostTemplate = -1;
    int32_t equipGhostTexture = 0;
    ZIM examplePartTemplate = 0;
};

// What a station's "xml" text says: the first "Placement" (border, model offset and rotation, slots) and the
// assembly topology.
struct ModularBuildLayout
{
    PlacementBorder border;
    NiPoint3 positionOffset = NiPoint3::ZERO;
    NiQuaternion additionalModelRotation = NiQuaternion::IDENTITY;
    std::vector<ModularBuildSlotData> slots;
    std::vector<ModuleAssemblyConnection> topology;
    // False when the text is not XML or has no root; the layout then stays empty.
    bool parsed = false;
};

// Where a slot lies in the world, worked out from its example part.
struct ModulePlacement
{
    ZIM examplePartTemplate = 0;
    NiPoint3 position = NiPoint3::ZERO;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
};

namespace ModularBuild
{
inline constexpr int32_t kComponentType = 12;
inline constexpr int32_t kDefaultBuildType = 8;
inline constexpr ZIM kDefaultCreatedModel = 6416;

// Build types 1 to 7 stay; any other value (the unset default 8 among them) becomes 3.
int32_t NormalizeBuildType(int32_t buildType);

// Reads a station's layout text; unparsable text or a text without "Placement" gives no border and no slots.
ModularBuildLayout ParseLayout(const std::string& text);

// The world place of every slot: the anchor is the station position plus the rotated position offset; each
// topology connection, in order, puts its connecting part at its part's position plus the rotated
// translation of the connecting part's module (a later connection wins), parts never connected stay at the
// anchor, and each slot turns by the station rotation times its module's rotation. translations and
// rotations are per slot, in slot order; connections naming a part outside them are skipped.
std::vector<ModulePlacement>
ComputeModulePlacements(const NiPoint3& stationPosition, const NiQuaternion& stationRotation,
                        const NiPoint3& positionOffset, const std::vector<ModularBuildSlotData>& slots,
                        const std::vector<NiPoint3>& translations, const std::vector<NiQuaternion>& rotations,
                        const std::vector<ModuleAssemblyConnection>& topology);

// As above, each slot's translation and rotation read from its example part's module data. Null table:
// the process's.
std::vector<ModulePlacement> ComputeModulePlacements(KYNInterfaceTable* table,
                                                     const NiPoint3& stationPosition,
                                                     const NiQuaternion& stationRotation,
                                                     const ModularBuildLayout& layout);
} // namespace ModularBuild
