/*
 * Turns an NiNode into an add or remove message and posts it to the render interface of the table
 * given at construction. An object that is not an NiNode is dropped without any sign to the
 * caller.
 */
#include "BBBRenderPipeServices.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "platform/engine/NiNode.h"

namespace
{
constexpr float kRenderPriority = 1.0f;
} // namespace

void BBBRenderPipeServices::AddRenderObject(NiAVObject* object, int32_t renderMode, int32_t renderPass)
{
    auto* node = NiDynamicCast<NiNode>(object);
    if (node == nullptr)
    {
        return;
    }
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->node = node;
    add->renderEnvironment = mRenderGroup;
    // A call with renderMode 3 and renderPass 7 gives shaderType 3 under RenderMode, where mode is
    // left as the message made it, and shaderType 7 with mode 3 under RenderPass.
    if (mKind == ShaderKindFrom::RenderMode)
    {
        add->shaderType = renderMode;
    }
    else
    {
        add->shaderType = renderPass;
        add->mode = renderMode;
    }
    mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(add), KYN_MSG_SITE);
}

void BBBRenderPipeServices::RemoveRenderObject(NiAVObject* object)
{
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        auto removal = std::make_unique<RenderRemoveObjectMsg>();
        removal->node = node;
        mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(removal), KYN_MSG_SITE);
    }
}
