#pragma once

#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiPoint3.h"

// The rotation that turns the local z axis onto the direction: a yaw about y from the direction's horizontal
// part, then a pitch about x from its vertical part, with no roll. The world editor's markers and the level
// paths' direction indicators are aimed with it.
NiMatrix3 DirectionToYawPitchMatrix(const NiPoint3& direction);
