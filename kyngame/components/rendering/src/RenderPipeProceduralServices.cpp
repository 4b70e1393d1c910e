#include "kyngame/components/rendering/RenderPipeProceduralServices.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "platform/engine/NiNode.h"

void RenderPipeProceduralServices::AddRenderObject(NiAVObject* node, int32_t renderMode, int32_t renderPass)
{
    auto* root = NiDynamicCast<NiNode>(node);
    if (root == nullptr)
    {
        return;
    }
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->node = root;
    if (mKind == ShaderKind::RenderPass)
    {
        add->shaderType = renderPass;
        add->mode = renderMode;
    }
    else
    {
        add->shaderType = renderMode;
    }
    add->objectID = mObjectID;
    TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(add), KYN_MSG_SITE);
}

void RenderPipeProceduralServices::RemoveRenderObject(NiAVObject* node)
{
    auto* root = NiDynamicCast<NiNode>(node);
    if (root == nullptr)
    {
        return;
    }
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = root;
    TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(remove), KYN_MSG_SITE);
}
