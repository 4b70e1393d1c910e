#pragma once

#include "bricklib/Exception.h"

namespace BRIK
{

// Raised when the run-time type lookup of a checked down-cast itself faults (a mismatch is only null).
class CastException : public Exception
{
};

} // namespace BRIK
