#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiNode.h"

#include <memory>
#include <vector>

class AttachRenderEffect;
class KYNInterfaceTable;
class RenderNodeEffectMsg;

// The render side of a game object, as far as its render effects go: it turns an effect request into one
// render message per affected scene node, and holds them back until its nodes are in the render pipe.
class KYNBaseRenderComponent : public KYNComponent
{
public:
    // Effects go to every node of the node list, not to the main node.
    static constexpr int32_t kNodeListShaderValue = 9999;
    static constexpr float kEffectPriority = 0.65f;

    // Null table: the process's table.
    explicit KYNBaseRenderComponent(KYNInterfaceTable* table = nullptr);
    ~KYNBaseRenderComponent() override;

    // Registers the effect requests and SetVisible.
    void Startup(KYNGameObject* owner) override;

    bool msgAttachRenderEffect(GameMessageBase& message);
    bool msgDetachRenderEffect(GameMessageBase& message);
    bool msgSetVisible(GameMessageBase& message);

    void DoAttachEffect(const AttachRenderEffect& request);
    void DoDetachEffect(int32_t effectType, bool affectIcons, bool affectEquipment);
    // The glow of an interactive object the local player comes near.
    void AttachProximityEffect();

    void SetMainNode(NiNode* node) { mMainNode = node; }
    std::vector<NiNodePtr>& GetNodeList() { return mNodeList; }
    void SetMappedShaderValue(int32_t value) { mMappedShaderValue = value; }
    void SetOverheadIconID(KYNOBJID iconID) { mOverheadIconID = iconID; }
    // Entering the pipe posts the effects that waited for it.
    void SetInRenderPipe(bool inPipe);
    bool IsInRenderPipe() const { return mInRenderPipe; }
    size_t GetPendingEffectCount() const { return mPendingEffects.size(); }
    float GetRememberedAlpha() const { return mRememberedAlpha; }

    // Shown unless hidden by SetVisible, out of network scope, hidden by its culling group's distance or in
    // the inventory (object world state 2).
    bool IsRenderVisible() const;
    void SetCullingHidden(bool hidden) { mCullingHidden = hidden; }
    void OnEnterScope() override { mGhostHidden = false; }
    void OnLeaveScope() override { mGhostHidden = true; }

    // The pick list the object belongs in, decided afresh: the editor's generic list, the UI scenes' list,
    // none for the local player, else what the object's components claim (build mode's list below priority
    // 0.45, an override for none and for enemies), and the reporting-only or the Flash list when nobody
    // claims it.
    int32_t GetObjectPickListType();
    bool IsPickable() const { return mPickable; }
    int32_t GetPickType() const { return mPickType; }
    void SetUIObject(bool uiObject) { mUIObject = uiObject; }
    void SetHasInteractiveFlashTexture(bool interactive) { mHasInteractiveFlashTexture = interactive; }

    // Makes the model transparent as the camera comes close, so that it does not fill the view; fade is the
    // caller's current value, replaced (and a transparency effect attached) when it changes.
    void DoCameraProximityFade(float* fade);

private:
    void Deliver(const RenderNodeEffectMsg& effect, NiNode* node);
    // Sends the same template to the object's own nodes, its icon and its equipped items as asked.
    void DeliverToNodes(const RenderNodeEffectMsg& effect, bool affectIcons, bool affectEquipment);
    NiNodePtr AskNode(KYNOBJID objectID) const;

    KYNInterfaceTable* mTable;
    NiNodePtr mMainNode;
    std::vector<NiNodePtr> mNodeList;
    int32_t mMappedShaderValue = 0;
    bool mInRenderPipe = false;
    std::vector<std::unique_ptr<RenderNodeEffectMsg>> mPendingEffects;
    float mRememberedAlpha = 0.0f;
    KYNOBJID mOverheadIconID = 0;
    bool mManuallyHidden = false;
    bool mCullingHidden = false;
    bool mGhostHidden = false;
    bool mUIObject = false;
    bool mPickable = true;
    bool mHasInteractiveFlashTexture = false;
    int32_t mPickType = -1;
};
