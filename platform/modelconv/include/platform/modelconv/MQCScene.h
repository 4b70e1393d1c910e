#pragma once

#include "bricklib/Matrix3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class ModelConverterDatabase;

namespace BRIK
{

// The converter's intermediate scene: what a conversion learnt of the model, which the preparation library
// turns into the render model. Every transformation is in the model's space as converted (centred when the
// conversion was asked to centre).
class MQCScene
{
public:
    struct Part
    {
        uint32_t brickDesign = 0;
        // The part's place among its brick's parts.
        uint32_t partIndex = 0;
        uint32_t partDesign = 0;
        // One transformation per bone of the part.
        std::vector<Matrix3D> bones;
        // One material per surface, as stored (0 reads as the part's first material).
        std::vector<uint32_t> materials;
    };

    std::vector<Part> parts;
    // The converter's physics data, valid while the scene lives.
    std::vector<char> physics;
    bool mergeMaterials = false;
    // The database the model was converted with: its materials, part geometry and part meshes.
    std::shared_ptr<const ModelConverterDatabase> database;
};

} // namespace BRIK
