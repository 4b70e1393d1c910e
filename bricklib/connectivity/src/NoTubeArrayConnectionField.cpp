/*
 * Fills a lattice with kind 22 on its edge, 15 and 23 alternating down the outermost inner
 * columns, and 15 on other inner points with an even coordinate sum.
 */
#include "bricklib/NoTubeArrayConnectionField.h"

namespace BRIK
{

void NoTubeArrayConnectionField::SetSize(uint32_t width, uint32_t height)
{
    ResetLattice(width, height);
    for (uint32_t y = 0; y <= height; ++y)
    {
        for (uint32_t x = 0; x <= width; ++x)
        {
            if (IsEdge(x, y))
                SetPoint(x, y, 22);
            else if (x == 1 || x + 1 == width)
                SetPoint(x, y, (y & 1) ? 15 : 23);
            else if (!((x + y) & 1))
                SetPoint(x, y, 15);
        }
    }
    RecountFreePoints();
}

} // namespace BRIK
