#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiNode.h"

#include <memory>
#include <span>
#include <vector>

class AttachRenderEffect;
class BaseMessage;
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

    // One game message the component answers itself; every other id goes to the handler map.
    struct MessageCase
    {
        int32_t messageID;
        bool (KYNBaseRenderComponent::*handle)(GameMessageBase& message);
        // Needs the model: without it the case does nothing and still counts as answered.
        bool withModel;
    };
    // The cases in id order; iSendMessage dispatches by them.
    static std::span<const MessageCase> MessageCases();
    bool iSendMessage(GameMessageBase& message) override;

    bool msgAttachRenderEffect(GameMessageBase& message);
    bool msgDetachRenderEffect(GameMessageBase& message);
    bool msgSetVisible(GameMessageBase& message);

    void DoAttachEffect(const AttachRenderEffect& request);
    void DoDetachEffect(int32_t effectType, bool affectIcons, bool affectEquipment);
    // The glint of an enemy smashable the local character comes near.
    void AttachProximityEffect();
    // The glint on while the local character is nearer than the glint distance, off otherwise.
    void UpdateEffects();
    void SetGlintWanted(bool wanted) { mGlintWanted = wanted; }
    bool IsGlintAttached() const { return mGlintAttached; }
    static constexpr float kGlintDistance = 40.0f;

    void SetMainNode(NiNode* node) { mMainNode = node; }
    std::vector<NiNodePtr>& GetNodeList() { return mNodeList; }
    void SetMappedShaderValue(int32_t value) { mMappedShaderValue = value; }
    void SetOverheadIconID(KYNOBJID iconID) { mOverheadIconID = iconID; }
    void SetInRenderPipe(bool inPipe) { mInRenderPipe = inPipe; }
    bool IsInRenderPipe() const { return mInRenderPipe; }
    void SetPiecesSubmitted(int32_t pieces) { mPiecesSubmitted = pieces; }
    bool IsShaderApplied() const { return mShaderApplied; }
    // The shadow the model casts once it is in the pipe: a cheap drop shadow reaching the distance, or a
    // projected one.
    void SetShadow(bool casts, bool cheap, float distance, bool terrainOnly);
    float GetUpdateAccumulator() const { return mUpdateAccumulator; }

    // The render interface's confirmation of a submission; a multishader model waits for every piece.
    bool msgShaderRenderMsgApplied(GameMessageBase& message);
    // The model is in the pipe: hidden at once (the next visibility tick fades it in), the effects that
    // waited for it posted, its shadow added.
    virtual void HandleBeingAddedToRenderPipe();
    virtual void RemoveObjectFromRenderPipe();
    // Fades the model in (from nothing to its alpha) or out when IsRenderVisible changed since the last
    // decision, over the fade-in time or once over the time SetVisible gave, and tells the object.
    void UpdateVisibility();
    virtual void FadeIn(float duration, float delay);
    virtual void FadeOut(float duration);
    bool WasLastVisible() const { return mLastVisible; }
    // A fade of the node between two opacities; an instant fade to nothing switches the model off as well.
    void FadeNode(NiNode* node, float duration, float from, float to, float delay);
    size_t GetPendingEffectCount() const { return mPendingEffects.size(); }
    float GetRememberedAlpha() const { return mRememberedAlpha; }

    // Shown unless hidden by SetVisible, out of network scope, hidden by its culling group's distance or in
    // the inventory (object world state 2).
    bool IsRenderVisible() const;
    void SetCullingHidden(bool hidden) { mCullingHidden = hidden; }
    // Each frame: the model follows the owner's position and rotation when it is updatable, and every 0.333
    // seconds the visibility and the glint are decided again.
    void Run(uint32_t timeMs, float frameTime) override;
    void SetUpdatable(bool updatable) { mUpdatable = updatable; }
    void SetAttached(bool attached) { mAttached = attached; }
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
    bool msgRotateSubNode(GameMessageBase& message);

    void Deliver(const RenderNodeEffectMsg& effect, NiNode* node);
    void PostToRender(float priority, std::unique_ptr<BaseMessage> message);
    // The pieces of a multishader model, else the model node.
    std::vector<NiNode*> PipeNodes() const;
    // Sends the same template to the object's own nodes, its icon and its equipped items as asked.
    void DeliverToNodes(const RenderNodeEffectMsg& effect, bool affectIcons, bool affectEquipment);
    NiNodePtr AskNode(KYNOBJID objectID) const;

    KYNInterfaceTable* mTable;
    NiNodePtr mMainNode;
    std::vector<NiNodePtr> mNodeList;
    int32_t mMappedShaderValue = 0;
    bool mInRenderPipe = false;
    bool mShaderApplied = false;
    int32_t mPiecesSubmitted = 0;
    int32_t mPiecesConfirmed = 0;
    bool mCastsShadow = false;
    bool mCheapShadow = false;
    bool mShadowOnTerrainOnly = false;
    float mShadowDistance = 0.0f;
    float mUpdateAccumulator = 0.333f;
    std::vector<std::unique_ptr<RenderNodeEffectMsg>> mPendingEffects;
    float mRememberedAlpha = 1.0f;
    bool mLastVisible = false;
    float mFadeInTime = 0.1f;
    float mOneShotFadeTime = -1.0f;
    KYNOBJID mOverheadIconID = 0;
    bool mManuallyHidden = false;
    bool mCullingHidden = false;
    bool mGhostHidden = false;
    bool mUIObject = false;
    bool mPickable = true;
    bool mHasInteractiveFlashTexture = false;
    int32_t mPickType = -1;
    bool mUpdatable = false;
    bool mFollowsPhysics = false;
    bool mAttached = false;
    bool mGlintWanted = false;
    bool mGlintAttached = false;
};
