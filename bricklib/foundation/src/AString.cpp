/*
 * Reserve reallocates whenever the capacity differs from n, so a smaller n reallocates too; zero
 * clears instead.
 */
#include "bricklib/AString.h"

#include "bricklib/String.h"

namespace BRIK
{

bool AString::Reserve(uint32_t n)
{
    if (n == 0)
    {
        Clear();
        return false;
    }
    if (n != GetCapacity())
        Reallocate(n);
    return true;
}

String AString::ToString() const
{
    return String(*this);
}

} // namespace BRIK
