#pragma once

#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"

#include <utility>

class NiRenderer;

// The width and height of the group, or of the renderer's default group when none is given; zeros without
// a renderer.
std::pair<unsigned int, unsigned int> GetRendererBackBufferSize(const NiRenderTargetGroup* target = nullptr);

// A render texture of the size and format in a group of its own that draws with the default group's
// depth/stencil buffer, or with a buffer of its own where the renderer refuses that one for the texture.
// False (both left null) when the renderer cannot make the texture or a group over it.
bool CreateRenderTarget(NiRenderer& renderer, unsigned int width, unsigned int height,
                        NiRenderedTexture::PixelFormat format, NiRenderedTexturePtr& texture,
                        NiRenderTargetGroupPtr& target);
