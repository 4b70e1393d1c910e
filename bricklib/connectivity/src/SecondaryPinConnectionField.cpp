/*
 * Gives one point, the one at SinglePointIndex, kind 9; a lattice too small to hold it gets none.
 */
#include "bricklib/SecondaryPinConnectionField.h"

namespace BRIK
{

void SecondaryPinConnectionField::SetSize(uint32_t width, uint32_t height)
{
    ResetLattice(width, height);
    if (GetPointCount() > SinglePointIndex)
        GetPointForLayout(SinglePointIndex).kind = 9;
    RecountFreePoints();
}

} // namespace BRIK
