/*
 * Sets 22 on the edge and picks the inner kinds by parity: both coordinates odd give 15, both even
 * 7, mixed 23. So (1, 1), (2, 2) and (1, 2) get 15, 7 and 23.
 */
#include "bricklib/TubeArrayConnectionField.h"

namespace BRIK
{

void TubeArrayConnectionField::SetSize(uint32_t width, uint32_t height)
{
    ResetLattice(width, height);
    for (uint32_t y = 0; y <= height; ++y)
    {
        for (uint32_t x = 0; x <= width; ++x)
        {
            int8_t kind = 22;
            if (!IsEdge(x, y))
            {
                if ((x & 1) && (y & 1))
                    kind = 15;
                else if (!(x & 1) && !(y & 1))
                    kind = 7;
                else
                    kind = 23;
            }
            SetPoint(x, y, kind);
        }
    }
    RecountFreePoints();
}

} // namespace BRIK
