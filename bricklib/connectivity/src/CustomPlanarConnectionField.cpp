/*
 * Gives a custom field its lattice of (width + 1) by (height + 1) points, each starting as the
 * empty kind.
 */
#include "bricklib/CustomPlanarConnectionField.h"

#include "bricklib/ConnectionKindTables.h"

namespace BRIK
{

void CustomPlanarConnectionField::SetSize(uint32_t width, uint32_t height)
{
    ResetLattice(width, height);
    for (uint32_t y = 0; y <= height; ++y)
        for (uint32_t x = 0; x <= width; ++x)
            SetPoint(x, y, static_cast<int8_t>(EmptyPlanarKind), 0);
    RecountFreePoints();
}

} // namespace BRIK
