#include "kynrender/BRIKShaderInsideBubble.h"

#include "platform/engine/NiRenderer.h"

void BRIKShaderInsideBubble::RenderCustomPass(NiCamera* pkCamera, int32_t)
{
    if (!HoldsAnyRoot() || NiRenderer::GetRenderer() == nullptr)
    {
        return;
    }
    // Every root again, culled with the kind's own culler and drawn with the materials of the last sort.
    DrawEveryRootCulled(pkCamera);
}
