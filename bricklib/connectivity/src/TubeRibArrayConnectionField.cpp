/*
 * Sets 22 on the edge and repeats an inner pattern every four points. Where both coordinates are
 * even, (2, 2) and (4, 4) get 7 but (2, 4) and (4, 2) get 22.
 */
#include "bricklib/TubeRibArrayConnectionField.h"

namespace BRIK
{

void TubeRibArrayConnectionField::SetSize(uint32_t width, uint32_t height)
{
    ResetLattice(width, height);
    for (uint32_t y = 0; y <= height; ++y)
    {
        for (uint32_t x = 0; x <= width; ++x)
        {
            int8_t kind = 22;
            if (!IsEdge(x, y))
            {
                if (x & 1)
                    kind = (y & 1) ? 15 : (y % 4 == 2 ? 23 : 22);
                else if (x % 4 == 2)
                    kind = (y & 1) ? 23 : (y % 4 == 2 ? 7 : 22);
                else
                    kind = y % 4 == 0 ? 7 : 22;
            }
            SetPoint(x, y, kind);
        }
    }
    RecountFreePoints();
}

} // namespace BRIK
