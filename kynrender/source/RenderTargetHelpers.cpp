/*
 * Finds the size of a render target group, falling back to the renderer's default one, and builds
 * a texture with a target group that draws into it.
 */
#include "kynrender/RenderTargetHelpers.h"

#include "platform/engine/NiRenderer.h"

std::pair<unsigned int, unsigned int> GetRendererBackBufferSize(const NiRenderTargetGroup* target)
{
    if (target == nullptr)
    {
        NiRenderer* renderer = NiRenderer::GetRenderer();
        target = renderer ? renderer->GetDefaultRenderTargetGroup() : nullptr;
    }
    // Still null without a renderer or a default group; the caller then gets 0 by 0.
    if (target == nullptr)
        return {0, 0};
    return {target->GetWidth(), target->GetHeight()};
}

bool CreateRenderTarget(NiRenderer& renderer, unsigned int width, unsigned int height,
                        NiRenderedTexture::PixelFormat format, NiRenderedTexturePtr& texture,
                        NiRenderTargetGroupPtr& target)
{
    texture = NiRenderedTexture::Create(width, height, &renderer, format);
    target = NiRenderTargetGroup::CreateSharingDepthStencil(texture, renderer);
    if (target == nullptr)
        target = NiRenderTargetGroup::Create(texture, &renderer);
    // Both outputs fail together, so no texture is left without its target.
    if (target == nullptr)
        texture = nullptr;
    return target != nullptr;
}
