/*
 * Defines the defaulted destructor out of line, in this translation unit.
 */
#include "platform/network/Replica.h"

namespace PlatformNetwork
{
Replica::~Replica() = default;
} // namespace PlatformNetwork
