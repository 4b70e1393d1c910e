/*
 * Drops one reference and deletes the element when none are left.
 */
#include "bricklib/BaseBrickPhysicsPrimitiveElement.h"

namespace BRIK
{

int32_t BaseBrickPhysicsPrimitiveElement::Release()
{
    const int32_t count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

} // namespace BRIK
