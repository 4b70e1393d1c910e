/*
 * Answers material lookups from a map that the constructor fills from a table compiled into the
 * program. The lookups do not change the map, and an unknown id gives false with the output left
 * untouched.
 */
#include "bricklib/BRIKMaterialManual.h"

namespace BRIK
{

namespace
{

struct MaterialRow
{
    uint32_t id;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
    uint32_t kind;
};

constexpr MaterialRow kRows[] = {
#include "MaterialRows.inc"
};

} // namespace

BRIKMaterialManual::BRIKMaterialManual()
{
    // If an id stands in the table twice, the later row wins.
    for (const MaterialRow& row : kRows)
        materials[row.id] = Pair<Color, MaterialType>(Color(row.red, row.green, row.blue, row.alpha),
                                                      static_cast<MaterialType>(row.kind));
}

bool BRIKMaterialManual::GetMaterial(uint32_t id, MaterialDescription& out) const
{
    const auto found = materials.find(id);
    if (found == materials.end())
        return false;
    const Color& colour = found->second.first;
    out.diffuse = colour;
    // Ambient is a tenth of the stored colour with full alpha, so a red of 0.5 gives 0.05; the
    // remaining terms are the same for all materials.
    out.ambient = Color(colour.red * 0.1f, colour.green * 0.1f, colour.blue * 0.1f, 1.0f);
    out.specular = Color(1.0f, 1.0f, 1.0f, 1.0f);
    out.emissive = Color(0.0f, 0.0f, 0.0f, 0.0f);
    out.power = 100.0f;
    return true;
}

bool BRIKMaterialManual::GetMaterialType(uint32_t id, MaterialType& out) const
{
    const auto found = materials.find(id);
    if (found == materials.end())
        return false;
    out = found->second.second;
    return true;
}

bool BRIKMaterialManual::HasMaterial(uint32_t id) const
{
    return materials.find(id) != materials.end();
}

void BRIKMaterialManual::GetMaterialIds(BasicArray<uint32_t>& out) const
{
    // Whatever the caller's array held before is dropped.
    out.clear();
    out.reserve(materials.size());
    for (const auto& entry : materials)
        out.push_back(entry.first);
}

} // namespace BRIK
