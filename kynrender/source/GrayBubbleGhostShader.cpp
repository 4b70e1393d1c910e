/*
 * Draws its roots in the custom pass, provided a renderer and a root exist.
 */
#include "kynrender/GrayBubbleGhostShader.h"

#include "platform/engine/NiRenderer.h"

void GrayBubbleGhostShader::RenderCustomPass(NiCamera* pkCamera, int32_t)
{
    if (NiRenderer::GetRenderer() == nullptr || !HoldsAnyRoot())
    {
        return;
    }
    DrawEveryRootCulled(pkCamera);
}
