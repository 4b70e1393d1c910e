#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNComponent.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <functional>
#include <string>

class ItemEquipTimer;
class KYNInterfaceTable;
class KYNTranslator;

// An item a character carries and may wear. A worn item is a game object of its own: its scene node hangs
// on the wearer at the equip location (a torso or legs item changes the wearer's torso or legs instead). The
// component answers the item queries, plays the equip effects on the wearer, checks the item's use
// requirements and, while the local player edits a property or a modular build, makes the item clickable
// as a model or module; an item on an exhibit passes clicks on to the exhibit.
class KYNItemComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 11;
    // Colours from this one up are colour-cycle effect values, not game colours.
    static constexpr int32_t kFirstCycleColour = 32765;
    static constexpr int32_t kLegsType = 7;
    static constexpr int32_t kTorsoType = 15;
    static constexpr int32_t kImaginationType = 19;
    static constexpr float kEffectPriority = 1.07f;
    static constexpr float kCycleEffectPriority = 0.65f;
    static constexpr int32_t kCycleEffectType = 8;
    static constexpr float kBuildPickPriority = 0.77f;
    static constexpr float kExhibitPickPriority = 0.4f;
    static constexpr float kDefaultBuildDistance = 16.0f;
    static constexpr size_t kReportLength = 127;

    // The object loader's constructor values, read from an object's configuration.
    struct ConfigValues
    {
        KYNOBJID ownerID = 0;
        bool equip = false;
        bool equipImmediately = false;
    };
    // "owner" (a 64-bit number, its text read when the number is 0), "equip", and "equipImmed" with "equip".
    static ConfigValues ReadConfigValues(const KynNameValue& configData);

    // The best world-space bounds of an object placed at the origin unturned: false when there are none.
    // The property editor installs its own; until then no object has bounds.
    using BoundsSource = std::function<bool(KYNOBJID objectID, NiPoint3& size)>;
    static void SetBoundsSource(BoundsSource source);

    // Null table: the owner's; null translator: the process's.
    KYNItemComponent(int32_t componentID, KYNOBJID ownerID, bool equip, bool equipImmediately,
                     KYNInterfaceTable* table = nullptr, KYNTranslator* translator = nullptr);
    ~KYNItemComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream&, bool) override {}
    void OnEnterScope() override { registerInteraction(); }
    void OnLeaveScope() override { unregisterInteraction(); }
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    void Shutdown() override;
    float GetBaseFloat() override { return GetPickPriority(); }

    // How strongly the item asks to be picked: as a build object, as an exhibit's item, or not at all.
    float GetPickPriority() const;

    virtual void EquipItemtoSlot();
    virtual void UnequipItemFromSlot();
    void Hide(bool hide);
    // Colours the node and, when asked, puts it at the item's offset from its slot.
    void UpdateItemAttribute(NiNodePtr node, bool applyOffset);

    void registerInteraction();
    void unregisterInteraction();
    void EnableBuildInteraction();
    void DisableBuildInteraction();

    bool msgClientUse(GameMessageBase& message);
    bool msgCheckUseRequirements(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgGetInteraction(GameMessageBase& message);
    bool msgCheckBuildType(GameMessageBase& message);
    bool msgClearItemsOwner(GameMessageBase& message);
    bool OnBuildBegin(KYNOBJID handlerID, GameMessageBase& message);
    bool OnBuildEnd(KYNOBJID handlerID, GameMessageBase& message);

    ItemEquipTimer* GetPendingEquipTimer() const { return mPendingRetry; }
    void SetPendingEquipTimer(ItemEquipTimer* timer) { mPendingRetry = timer; }

    const std::u16string& GetEquipLocation() const { return mEquipLocation; }
    int32_t GetItemType() const { return mItemType; }
    int32_t GetColour() const { return mColour; }
    int32_t GetItemInfo() const { return mItemInfo; }
    const NiPoint3& GetOffsetPosition() const { return mOffsetPosition; }
    const NiQuaternion& GetOffsetRotation() const { return mOffsetRotation; }
    KYNOBJID GetOwnerID() const { return mOwnerID; }
    bool IsEquipped() const { return mEquipped; }
    bool IsHidden() const { return mHidden; }
    bool IsTwoHanded() const { return mTwoHanded; }
    bool HasBuildInteraction() const { return mBuildInteraction; }
    bool EquipsOnLoad() const { return mEquipOnLoad; }
    bool EquipsImmediately() const { return mEquipImmediately; }

    // The rotation of the data's angles in degrees: Rx(-x) * Ry(z) * Rz(y), as the data swaps y and z.
    static NiQuaternion OffsetRotation(float degreesX, float degreesY, float degreesZ);
    // The effect type played on the wearer for a slot; empty for none.
    static std::u16string EffectTypeForSlot(const std::u16string& location, bool equip);

private:
    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;
    KYNOBJID ItemID() const;
    // Hands a message to the item object itself; true when one of its components answered.
    bool GiveToItem(GameMessageBase& message) const;
    void SendToOwner(GameMessageBase& message) const;
    void PlayEffect(bool equip) const;
    void CancelPendingRetry();
    void ReportItemInfo() const;
    void AnswerAddedToWorld();
    void AnswerRenderComponentReady();
    void SendPostLoadEquip() const;
    void CheckEquippable(GameMessageBase& message) const;
    void SetInteractionDistance(float distance, bool useConfigValue) const;
    KYNOBJID LocalCharacter() const;
    void RequestBuildNotifications(bool request);

    KYNInterfaceTable* mTable = nullptr;
    KYNTranslator* mTranslator = nullptr;
    bool mExhibitPickable = false;
    bool mInteractionRegistered = false;
    bool mBuildInteraction = false;
    std::u16string mEquipLocation;
    int32_t mItemType = 0;
    int32_t mColour = -1;
    int32_t mDecal = -1;
    NiPoint3 mOffsetPosition = NiPoint3(0.0f, 0.0f, 0.0f);
    NiQuaternion mOffsetRotation;
    bool mEquipped = false;
    // Owned by the timer manager.
    ItemEquipTimer* mPendingRetry = nullptr;
    KYNOBJID mOwnerID = 0;
    bool mEquipOnLoad = false;
    bool mEquipImmediately = false;
    bool mTwoHanded = false;
    bool mHidden = false;
    bool mHideRequested = false;
    int32_t mItemInfo = 0;
    int32_t mBuildTypes = 0;
    int32_t mEquipEffect = 0;
};
