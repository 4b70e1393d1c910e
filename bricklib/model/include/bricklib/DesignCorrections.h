#pragma once

#include <cstdint>
#include <optional>

namespace BRIK
{

// The design ids the model readers correct in files that the Pixmold designer wrote; taken from the brick
// catalogue unless a caller injects its own.
struct DesignCorrections
{
    // Version 4: a part of design replaced is read as design replacement.
    std::optional<uint32_t> replaced;
    std::optional<uint32_t> replacement;
    // Version 4: D1 to D4, shifted by -0.8 along x below brick-set versions 38, 38, 38.3 and 39.
    std::optional<uint32_t> shifted[4];
    // Version 5: F1 and F2, whose first bone is shifted by -0.4 along z up to brick-set version 68.
    std::optional<uint32_t> designer[2];

    static const DesignCorrections& FromCatalogue();
};

} // namespace BRIK
