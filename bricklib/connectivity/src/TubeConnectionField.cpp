/*
 * Marks the single point at SinglePointIndex with kind 5, if the lattice reaches that far.
 */
#include "bricklib/TubeConnectionField.h"

namespace BRIK
{

void TubeConnectionField::SetSize(uint32_t width, uint32_t height)
{
    ResetLattice(width, height);
    if (GetPointCount() > SinglePointIndex)
        GetPointForLayout(SinglePointIndex).kind = 5;
    RecountFreePoints();
}

} // namespace BRIK
