#pragma once

#include "bricklib/QVObject.h"

namespace BRIK
{

// An opaque record of where the placed primitives of a scene were at one moment; the public scene makes
// and restores it.
class QVSnapShot : public QVObject
{
};

} // namespace BRIK
