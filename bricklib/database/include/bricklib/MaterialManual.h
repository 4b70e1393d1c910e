#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Color.h"
#include "bricklib/Object.h"

#include <cstdint>

namespace BRIK
{

// A material made ready for drawing: the stored colour and the fixed lighting terms derived from it.
struct MaterialDescription
{
    Color diffuse;
    Color ambient;
    Color specular;
    Color emissive;
    float power = 0.0f;
};

// Turns material ids into colours and kinds.
class MaterialManual : public virtual Object
{
public:
    // The built-in table uses 0 for plain materials and 2 and 4 for two special finishes.
    enum MaterialType : uint32_t
    {
        Plain = 0,
        Finish2 = 2,
        Finish4 = 4,
    };

    virtual bool GetMaterial(uint32_t id, MaterialDescription& out) const = 0;
    virtual bool GetMaterialType(uint32_t id, MaterialType& out) const = 0;
    virtual bool HasMaterial(uint32_t id) const = 0;
    virtual void GetMaterialIds(BasicArray<uint32_t>& out) const = 0;
};

} // namespace BRIK
