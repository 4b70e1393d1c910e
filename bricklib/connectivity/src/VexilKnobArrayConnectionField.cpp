/*
 * Sizes the field through LayOutKnobGrid, with 1 as last argument.
 */
#include "bricklib/VexilKnobArrayConnectionField.h"

namespace BRIK
{

void VexilKnobArrayConnectionField::SetSize(uint32_t width, uint32_t height)
{
    LayOutKnobGrid(width, height, 1);
}

} // namespace BRIK
