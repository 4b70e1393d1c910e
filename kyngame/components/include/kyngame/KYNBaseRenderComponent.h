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

    // Shown unless hidden, beyond its draw distance, out of scope or in object world state 2.
    bool IsShown() const;
    void SetBeyondDrawDistance(bool beyond) { mBeyondDrawDistance = beyond; }
    void OnEnterScope() override { mOutOfScope = false; }
    void OnLeaveScope() override { mOutOfScope = true; }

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
    bool mHidden = false;
    bool mBeyondDrawDistance = false;
    bool mOutOfScope = false;
};
