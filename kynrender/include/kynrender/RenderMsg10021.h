#pragma once

#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <cstdint>

// A particle effect's files arriving: the resource manager posts a complete copy of the completed request
// under this id (the file name is the effect name, particleFiles the files).
using RenderMsg10021 = ResMgrRequestResourceMsg;
inline constexpr uint32_t kRenderMsg10021ID = 10021;
