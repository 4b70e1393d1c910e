/*
 * Sizes the field through the shared LayOutKnobGrid, passing 0 last.
 */
#include "bricklib/KnobArrayConnectionField.h"

namespace BRIK
{

void KnobArrayConnectionField::SetSize(uint32_t width, uint32_t height)
{
    LayOutKnobGrid(width, height, 0);
}

} // namespace BRIK
