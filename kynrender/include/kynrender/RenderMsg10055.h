#pragma once

#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <cstdint>

// A projector's texture arriving: the resource manager posts a complete copy of the completed request under
// this id (the caller value is the projector handle, the texturing property the loaded texture).
using RenderMsg10055 = ResMgrRequestResourceMsg;
inline constexpr uint32_t kRenderMsg10055ID = 10055;
