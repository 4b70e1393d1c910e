#pragma once

#include "platform/engine/NiRenderState.h"

// Whether draws of this state show the same picture in whatever order they go among themselves: opaque, depth
// tested nearer or level and written, no stencil, every channel written. The renderer groups such draws by
// state, and the OpenGL backend lets them wait for others of the same mesh.
inline bool NiIsOrderFree(const NiRenderState& k)
{
    return !k.m_bAlphaBlend && k.m_bZTest && k.m_bZWrite && (k.m_ucZFunc == 1 || k.m_ucZFunc == 3) &&
           !k.m_bStencil && k.m_ucColorWrite == NiRenderState::COLOR_WRITE_ALL;
}
