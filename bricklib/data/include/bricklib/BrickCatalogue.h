#pragma once

#include <cstdint>
#include <optional>

namespace BRIK
{

// The project's brick catalogue, compiled in from bricklib/data/BrickCatalogue.tsv.
class BrickCatalogue
{
public:
    struct Row
    {
        uint32_t designID;
        const char* name;
        // The designer-correction role ("R", "S", "D1" ... "F2") or "-".
        const char* correction;
    };

    static const Row* Rows(uint32_t& count);
    static const Row* Find(uint32_t designID);
    // The design id of the row carrying that correction role.
    static std::optional<uint32_t> DesignWithCorrection(const char* role);
};

} // namespace BRIK
