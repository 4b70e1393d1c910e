/*
 * Keeps one projector in the renderer from the first PreProcess to Shutdown. The first call only
 * adds it and stores the handle; later calls send a camera placed by Placement, so the position
 * arrives one call after the add. Shutdown posts the removal and sets the handle back to -1, the
 * value that means no projector.
 */
#include "kynrender/EffectTextureProjection.h"

#include "kynrender/RenderAddProjectorMsg.h"
#include "kynrender/RenderRemoveProjectorMsg.h"
#include "kynrender/RenderUpdateProjectorMsg.h"

#include "kyninterface/KYNInterfaceTable.h"

namespace
{
constexpr float kRemovePriority = 0.01f;
} // namespace

EffectTextureProjection::EffectTextureProjection(NiNode* pkNode, const NiTransform& kOffset,
                                                 const NiFrustum& kFrustum, NiTexturingProperty* pkTexture,
                                                 const std::u16string& kTextureFileName,
                                                 bool bAttachToNodePos, bool bAttachToNodeRot,
                                                 bool bProjectOnTerrainOnly)
    : RenderEffect(pkNode), offset(kOffset), frustum(kFrustum), texture(pkTexture),
      textureFileName(kTextureFileName), attachToNodePos(bAttachToNodePos), attachToNodeRot(bAttachToNodeRot),
      projectOnTerrainOnly(bProjectOnTerrainOnly)
{
}

EffectTextureProjection::~EffectTextureProjection()
{
    // Named with its class because a destructor cannot reach a further override; after an earlier
    // Shutdown the call does nothing.
    EffectTextureProjection::Shutdown();
}

NiTransform EffectTextureProjection::Placement() const
{
    NiTransform kPlacement = offset;
    if (node && attachToNodePos)
    {
        // The offset is added along the world axes and is not turned by the node's rotation.
        kPlacement.m_Translate = node->GetWorldTranslate() + offset.m_Translate;
    }
    if (node && attachToNodeRot)
    {
        kPlacement.m_Rotate = node->GetWorldRotate() * offset.m_Rotate;
    }
    return kPlacement;
}

void EffectTextureProjection::PreProcess()
{
    KYNInterfaceTable& kTable = GetKYNInterfaceTable();
    // An add that comes back with -1 is tried again on the next call.
    if (projectorHandle == -1)
    {
        RenderAddProjectorMsg add;
        add.frustum = frustum;
        add.terrainOnly = projectOnTerrainOnly;
        add.textureName = textureFileName;
        // The property itself, so that the projector draws with its apply mode and filtering.
        add.texture = texture;
        kTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &add, KYN_MSG_SITE);
        projectorHandle = add.handle;
        return;
    }
    const NiTransform kPlacement = Placement();
    RenderUpdateProjectorMsg update;
    update.handle = projectorHandle;
    update.camera->SetTranslate(kPlacement.m_Translate);
    update.camera->SetRotate(kPlacement.m_Rotate);
    update.camera->Update(0.0f);
    kTable.SendInterfaceMessage(KYN_INTERFACE_RENDER, &update, KYN_MSG_SITE);
}

void EffectTextureProjection::Shutdown()
{
    if (projectorHandle == -1)
    {
        return;
    }
    // A posted message is handed over by ownership because it outlives this call, unlike the stack
    // messages sent from PreProcess.
    auto remove = std::make_unique<RenderRemoveProjectorMsg>();
    remove->handle = projectorHandle;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kRemovePriority, std::move(remove),
                                                KYN_MSG_SITE);
    projectorHandle = -1;
}
