/*
 * Sets 22 on the edge and a checkerboard of 15 and 9 inside. The first and last inner columns go
 * by row alone, which differs from the checkerboard only for odd widths.
 */
#include "bricklib/SecondaryPinArrayConnectionField.h"

namespace BRIK
{

void SecondaryPinArrayConnectionField::SetSize(uint32_t width, uint32_t height)
{
    ResetLattice(width, height);
    for (uint32_t y = 0; y <= height; ++y)
    {
        for (uint32_t x = 0; x <= width; ++x)
        {
            int8_t kind = 22;
            if (!IsEdge(x, y))
            {
                if (x == 1 || x + 1 == width)
                    kind = (y & 1) ? 15 : 9;
                else
                    kind = ((x + y) & 1) ? 9 : 15;
            }
            SetPoint(x, y, kind);
        }
    }
    RecountFreePoints();
}

} // namespace BRIK
