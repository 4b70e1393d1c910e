#pragma once

#include "bricklib/String.h"

namespace BRIK
{

// Orders texts unit by unit after lower-casing, a proper prefix first: the order of directory and archive
// names.
struct StringCaseInsensitiveLess
{
    bool operator()(const String& a, const String& b) const;
};

} // namespace BRIK
