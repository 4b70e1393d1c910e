/*
 * Passes a wall's render nodes to the level's render list and its texture requests to the resource
 * manager. A texture request puts its callback on the heap and sends the pointer along as the
 * message's context; OnTextureLoaded later takes that pointer back, calls the callback and frees
 * it.
 */
#include "BuildAreaWallServices.h"

#include "LevelPathRenderList.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynStringConvert.h"

#include <memory>
#include <utility>

BuildAreaWallServices& BuildAreaWallServices::Get()
{
    static BuildAreaWallServices s_kServices;
    return s_kServices;
}

void BuildAreaWallServices::AddRenderObject(NiAVObject* pkNode, int32_t, int32_t)
{
    LevelPathRenderList::SubmitToRenderer(pkNode);
}

void BuildAreaWallServices::RemoveRenderObject(NiAVObject* pkNode)
{
    LevelPathRenderList::TakeFromRenderer(pkNode);
}

void BuildAreaWallServices::RequestTexture(const std::u16string& kFileName, TextureDone kDone)
{
    // The completion travels with the request; the strip it names checks on arrival that it still waits.
    auto pkDone = std::make_unique<TextureDone>(std::move(kDone));
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToString(kFileName);
    request.completion = &BuildAreaWallServices::OnTextureLoaded;
    request.completionContext = pkDone.get();
    // A true result means the context now belongs to the request, so it is given up here and
    // OnTextureLoaded frees it. On false it is still owned here: the callback runs with null and
    // is freed on return.
    if (GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE))
        pkDone.release();
    else
        (*pkDone)(nullptr);
}

void BuildAreaWallServices::OnTextureLoaded(ResMgrRequestResourceMsg* pkRequest)
{
    if (pkRequest == nullptr)
        return;
    std::unique_ptr<TextureDone> pkDone(static_cast<TextureDone*>(pkRequest->completionContext));
    // With the context cleared, a second completion of the same message returns below instead of
    // freeing the callback twice.
    pkRequest->completionContext = nullptr;
    if (pkDone == nullptr)
        return;
    NiTexture* pkTexture = pkRequest->texture;
    if (pkTexture == nullptr && pkRequest->texturingProperty)
        pkTexture = pkRequest->texturingProperty->GetBaseTexture();
    (*pkDone)(pkTexture);
}
