#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/StorageScene2.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

// The assemblies whose parts come in a fixed order: per design, the slots its parts fill and the geometric
// tests that order two parts of the same design.
class AlignmentTable
{
public:
    struct Test
    {
        enum Kind
        {
            Axis,
            Plane,
            Near,
        };
        Kind kind;
        // Axis: the two slots compared; Plane: the tested slot in first; Near: the slot carrying the point.
        uint32_t first = 0;
        uint32_t second = 0;
        Vector3 vector{0.0f, 0.0f, 0.0f};
        float d = 0.0f;
        // Axis and Plane swap these two slots; Near searches swapA..swapB and swaps the hit with swapA.
        uint32_t swapA = 0;
        uint32_t swapB = 0;
    };

    struct Row
    {
        uint32_t designID = 0;
        BasicArray<uint32_t> slotDesigns;
        BasicArray<Test> tests;
    };

    // The seven rows with the design ids of the brick catalogue.
    static AlignmentTable FromCatalogue();

    const Row* Find(uint32_t designID) const;
    // Fills, checks and orders the slots; false and the brick untouched when a slot stays empty or a part
    // that a test reads has no bone.
    static bool Apply(const Row& row, StorageScene2::Brick& brick);

    BasicArray<Row> rows;
    // The consecutive designs whose parts keep the file's order.
    BasicArray<uint32_t> keepOrder;
};

} // namespace BRIK
