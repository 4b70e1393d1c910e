#pragma once

#include "bricklib/BasicMap.h"
#include "bricklib/MaterialManual.h"
#include "bricklib/Pair.h"

namespace BRIK
{

// The brand's built-in material table: 151 colours of the palette with their transparency and kind.
class BRIKMaterialManual : public MaterialManual
{
public:
    BRIKMaterialManual();

    bool GetMaterial(uint32_t id, MaterialDescription& out) const override;
    bool GetMaterialType(uint32_t id, MaterialType& out) const override;
    bool HasMaterial(uint32_t id) const override;
    void GetMaterialIds(BasicArray<uint32_t>& out) const override;

private:
    BasicMap<uint32_t, Pair<Color, MaterialType>> materials;
};

} // namespace BRIK
