#pragma once

#include "bricklib/Exception.h"

namespace BRIK
{

// Raised when a text would outgrow its largest length; thrown as a pointer to one shared instance per text
// kind.
class RangeException : public Exception
{
};

} // namespace BRIK
