/*
 * Connects procedural effects to the renderer and the resource manager through interface messages.
 * Adding and removing objects is posted to the renderer, while a texture request is sent at once
 * and answered through a callback. The pending callbacks are kept in a map by ticket, and
 * OnTextureLoaded uses the ticket to find the right one. All of this works on the one instance
 * that Get returns.
 */
#include "kynrender/EffectProceduralServices.h"

#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiNode.h"

namespace
{
constexpr float kPipePriority = 1.0f;
} // namespace

EffectProceduralServices& EffectProceduralServices::Get()
{
    static EffectProceduralServices s_kServices;
    return s_kServices;
}

void EffectProceduralServices::AddRenderObject(NiAVObject* pkNode, int32_t, int32_t iRenderPass)
{
    // Only nodes can be posted; null or any other kind of object is ignored.
    auto* pkRoot = NiDynamicCast<NiNode>(pkNode);
    if (pkRoot == nullptr)
    {
        return;
    }
    auto add = std::make_unique<RenderAddObjectMsg>();
    add->node = pkRoot;
    // The render pass travels as the message's shader type; the middle argument is not used.
    add->shaderType = iRenderPass;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(add),
                                                KYN_MSG_SITE);
}

void EffectProceduralServices::RemoveRenderObject(NiAVObject* pkNode)
{
    auto* pkRoot = NiDynamicCast<NiNode>(pkNode);
    if (pkRoot == nullptr)
    {
        return;
    }
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = pkRoot;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kPipePriority, std::move(remove),
                                                KYN_MSG_SITE);
}

void EffectProceduralServices::RequestTexture(const std::u16string& kFileName, TextureDone kDone)
{
    // The request carries this number instead of a pointer, so a completion whose entry is already
    // gone finds nothing and is ignored.
    const uintptr_t uiTicket = ++m_uiLastTicket;
    // Kept before the send: a resource manager may complete at once.
    m_kPending.emplace(uiTicket, std::move(kDone));
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToString(kFileName);
    request.completion = &EffectProceduralServices::OnTextureLoaded;
    request.completionContext = reinterpret_cast<void*>(uiTicket);
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE))
    {
        // Nobody took the request: the texture will not come.
        auto it = m_kPending.find(uiTicket);
        // The completion may have run during the send and taken the entry, so it is looked up
        // again rather than assumed to be there.
        if (it != m_kPending.end())
        {
            // The callback leaves the map before it is called, so it runs only once and may
            // request further textures while it does.
            TextureDone kNone = std::move(it->second);
            m_kPending.erase(it);
            kNone(nullptr);
        }
    }
}

void EffectProceduralServices::OnTextureLoaded(ResMgrRequestResourceMsg* pkRequest)
{
    if (pkRequest == nullptr)
    {
        return;
    }
    EffectProceduralServices& kServices = Get();
    auto it = kServices.m_kPending.find(reinterpret_cast<uintptr_t>(pkRequest->completionContext));
    if (it == kServices.m_kPending.end())
    {
        return;
    }
    TextureDone kDone = std::move(it->second);
    kServices.m_kPending.erase(it);
    NiTexture* pkTexture = pkRequest->texture;
    // Without a direct texture, the base texture of the texturing property is used. If there is
    // neither, the callback gets null, as it does for a refused request.
    if (pkTexture == nullptr && pkRequest->texturingProperty)
    {
        pkTexture = pkRequest->texturingProperty->GetBaseTexture();
    }
    kDone(pkTexture);
}
