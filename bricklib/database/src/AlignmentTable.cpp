/*
 * Puts the parts of a multi-part brick into a fixed slot order, so that equal parts can be told
 * apart by where they stand. FromCatalogue builds the rows, Find picks the row of a design id, and
 * Apply first fills the row's slots by design id and then runs its tests. A test may swap two
 * slots, and later tests read the slots as it left them, so the order of tests in a row matters.
 */
#include "bricklib/AlignmentTable.h"

#include "bricklib/BrickCatalogue.h"

#include <cmath>
#include <string>
#include <utility>

namespace BRIK
{

namespace
{

// Gives 0 when the catalogue has no id for the role, so the table is still built.
uint32_t Design(const std::string& role)
{
    return BrickCatalogue::DesignWithCorrection(role.c_str()).value_or(0);
}

// Swaps slots a and b when the up axes of slots i and j point clearly apart.
AlignmentTable::Test Axis(uint32_t i, uint32_t j, uint32_t a, uint32_t b)
{
    AlignmentTable::Test test{AlignmentTable::Test::Axis};
    test.first = i;
    test.second = j;
    test.swapA = a;
    test.swapB = b;
    return test;
}

// Swaps slots a and b when slot j's origin lies where n·p + d > 0, with p measured in slot 0's
// frame and n of unit length.
AlignmentTable::Test Plane(Vector3 n, float d, uint32_t j, uint32_t a, uint32_t b)
{
    AlignmentTable::Test test{AlignmentTable::Test::Plane};
    test.first = j;
    test.vector = n;
    test.d = d;
    test.swapA = a;
    test.swapB = b;
    return test;
}

// Moves to slot k the first part of slots k to m whose origin lies near p, a point in slot i's
// frame.
AlignmentTable::Test Near(uint32_t i, Vector3 p, uint32_t k, uint32_t m)
{
    AlignmentTable::Test test{AlignmentTable::Test::Near};
    test.first = i;
    test.vector = p;
    test.swapA = k;
    test.swapB = m;
    return test;
}

const Matrix3D& FirstBone(const RefPointer<StorageScene2::Part>& part)
{
    return part->bones[0]->transformation;
}

// Every test reads the first bone of slot 0 and of the slots it names.
bool ReadsOnlyBonedParts(const AlignmentTable::Test& test,
                         const BasicArray<RefPointer<StorageScene2::Part>>& slots)
{
    using Test = AlignmentTable::Test;
    if (slots[0]->bones.empty() || slots[test.first]->bones.empty())
        return false;
    if (test.kind == Test::Axis && slots[test.second]->bones.empty())
        return false;
    if (test.kind == Test::Near)
        for (uint32_t s = test.swapA; s <= test.swapB; ++s)
            if (slots[s]->bones.empty())
                return false;
    return true;
}

} // namespace

AlignmentTable AlignmentTable::FromCatalogue()
{
    const uint32_t a0 = Design("PartA0");
    const uint32_t g1 = Design("PartG1");
    const uint32_t g2 = Design("PartG2");
    const uint32_t g3 = Design("PartG3");
    const Vector3 x(1.0f, 0.0f, 0.0f);
    AlignmentTable table;
    // In the AssemblyE row the Plane tests must come first, as they settle which parts stand in
    // slots 1 to 4, and the Near tests measure from slots 1, 2 and 3. The Near ranges shrink from
    // 5-8 to 6-8 to 7-8, so a slot already settled is not disturbed and slot 8 takes the part left
    // over.
    table.rows = {
        {Design("AssemblyA"), {a0, Design("PartA1"), Design("PartA1")}, {Axis(0, 1, 1, 2)}},
        {Design("AssemblyB"),
         {Design("PartB0"), Design("PartB1"), Design("PartB2"), Design("PartB2")},
         {Plane(Vector3(0.0f, 0.0f, 1.0f), 1.2f, 2, 2, 3)}},
        {Design("AssemblyC"), {a0, Design("PartC1"), Design("PartC1")}, {Axis(0, 1, 1, 2)}},
        {Design("AssemblyD"),
         {Design("PartD0"), Design("PartD1"), Design("PartD1")},
         {Plane(x, -1.6f, 1, 1, 2)}},
        {Design("AssemblyE"),
         {Design("PartE0"), g1, g1, g2, g2, g3, g3, g3, g3},
         {Plane(x, -0.55f, 1, 1, 2), Plane(x, -0.55f, 3, 3, 4),
          Near(1, Vector3(-0.21f, -0.283f, 0.683f), 5, 8), Near(2, Vector3(-0.21f, -0.283f, 0.683f), 6, 8),
          Near(3, Vector3(0.21f, -0.283f, 0.683f), 7, 8)}},
        {Design("AssemblyF"),
         {Design("PartF0"), Design("PartF1"), Design("PartF1")},
         {Plane(x, -2.0f, 1, 1, 2)}},
        {Design("AssemblyG"), {Design("PartG0"), g1, g2, g3, g3}, {Plane(x, -0.4f, 3, 3, 4)}},
    };
    for (const char* role : {"KeepOrder1", "KeepOrder2", "KeepOrder3"})
        table.keepOrder.push_back(Design(role));
    return table;
}

const AlignmentTable::Row* AlignmentTable::Find(uint32_t designID) const
{
    for (const Row& row : rows)
        if (row.designID == designID)
            return &row;
    return nullptr;
}

// On false the brick keeps its old part list, since the work is done in a local slot array. A part
// whose design has no slot in the row is left out of the new list.
bool AlignmentTable::Apply(const Row& row, StorageScene2::Brick& brick)
{
    const size_t count = row.slotDesigns.size();
    BasicArray<RefPointer<StorageScene2::Part>> slots(count);
    for (const auto& part : brick.parts)
    {
        // The value count means that no slot of this part's design was seen.
        size_t last = count;
        bool placed = false;
        for (size_t s = 0; s < count && !placed; ++s)
        {
            if (row.slotDesigns[s] != part->designID)
                continue;
            last = s;
            if (!slots[s])
            {
                slots[s] = part;
                placed = true;
            }
        }
        // With the slots of its design all taken, a part replaces the one in the last of them: for
        // slots {X, Y, Y}, a third Y takes slot 2 from the second.
        if (!placed && last < count)
            slots[last] = part;
    }
    for (const auto& slot : slots)
        if (!slot)
            return false;
    for (const Test& test : row.tests)
    {
        // Checked as each test runs: an earlier test's swap can bring a part without bones into a slot
        // that a later test reads.
        if (!ReadsOnlyBonedParts(test, slots))
            return false;
        switch (test.kind)
        {
        case Test::Axis:
        {
            const Vector3 up(0.0f, 1.0f, 0.0f);
            const Vector3 a = FirstBone(slots[test.first]).TransformVector(up);
            const Vector3 b = FirstBone(slots[test.second]).TransformVector(up);
            // For axes of unit length, 0.9 is the cosine of about 26 degrees.
            if (Dot(a, b) < 0.9f)
                std::swap(slots[test.swapA], slots[test.swapB]);
            break;
        }
        case Test::Plane:
        {
            const Matrix3D& frame = FirstBone(slots[0]);
            Vector3 normal = frame.TransformVector(test.vector);
            const float length = std::sqrt(Dot(normal, normal));
            if (length > 0.0f)
                normal = normal * (1.0f / length);
            // The plane's point nearest slot 0's origin, for a unit vector. With x and d = -1.6 it
            // is (1.6, 0, 0): an origin at x = 2 gives 0.4 and swaps, one at x = 1 gives -0.6 and
            // stays.
            const Vector3 point = frame.TransformPoint(test.vector * -test.d);
            const Vector3 origin = FirstBone(slots[test.first]).GetTranslation();
            if (Dot(normal, origin - point) > 0.0f)
                std::swap(slots[test.swapA], slots[test.swapB]);
            break;
        }
        case Test::Near:
        {
            const Vector3 p = FirstBone(slots[test.first]).TransformPoint(test.vector);
            for (uint32_t s = test.swapA; s <= test.swapB; ++s)
            {
                const Vector3 delta = FirstBone(slots[s]).GetTranslation() - p;
                // Compares squared lengths, so the reach is 0.1. If no slot is that near, the
                // order stays as it was.
                if (Dot(delta, delta) < 0.01f)
                {
                    std::swap(slots[s], slots[test.swapA]);
                    break;
                }
            }
            break;
        }
        }
    }
    brick.parts = slots;
    return true;
}

} // namespace BRIK
