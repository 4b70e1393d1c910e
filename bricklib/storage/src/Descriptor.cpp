/*
 * Orders descriptors by name without regard to case, ignoring their attributes, times and size.
 */
#include "bricklib/Descriptor.h"

#include "bricklib/StringCaseInsensitiveLess.h"

namespace BRIK
{

bool operator<(const Descriptor& a, const Descriptor& b)
{
    return StringCaseInsensitiveLess()(a.name, b.name);
}

} // namespace BRIK
