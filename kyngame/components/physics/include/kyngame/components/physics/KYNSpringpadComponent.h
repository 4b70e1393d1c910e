#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <set>

class KYNInterfaceTable;
class QMPlaceHolderObjectHandle;

// Makes its object a trampoline: a player character of the right faction that touches it is deflected along
// the springpad's up direction by the character's own physics. In the world editor it stands as a
// placeholder with three attributes.
class KYNSpringpadComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 41;
    static constexpr int32_t kPlaceholderTemplate = 2555;
    static constexpr uint32_t kPlaceholderFlags = 7;
    // The faction of player characters.
    static constexpr int32_t kPlayerFaction = 1;

    // Null table: the owner's.
    explicit KYNSpringpadComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNSpringpadComponent() override;

    bool LoadConfigData(const KynNameValue& configData) override;
    void PrepareConfigData(KynNameValue&) override {}
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}
    void Shutdown() override;

    bool msgCollisionPhantom(GameMessageBase& message);
    bool msgBounceSucceeded(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);
    bool msgQMPlaceholderToggle(GameMessageBase& message);
    bool msgSetPosition(GameMessageBase& message);
    bool msgSetRotation(GameMessageBase& message);

    bool RespondsToObjectByFaction(KYNOBJID object);
    bool RespondsToObjectByPrecondition(KYNOBJID object);
    // Faction 1 exactly, unlike the bouncer's character test.
    bool IsHumanPlayer(KYNOBJID object);
    bool BounceObject(KYNOBJID object);
    void ShowBounceEffect(KYNOBJID target);
    // The editor's placeholder at the springpad; Startup calls it in the editor.
    void StartEditorPlaceholder();

    float GetMaxSpeed() const { return mMaxSpeed; }
    float GetBounceModifier() const { return mBounceModifier; }
    const std::set<int32_t>& GetFactions() const { return mFactions; }
    QMPlaceHolderObjectHandle* GetPlaceholder() const { return mPlaceholder; }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnerID() const;

    KYNInterfaceTable* mTable;
    std::set<int32_t> mFactions;
    float mMaxSpeed = -1.0f;
    float mBounceModifier = 0.0f;
    NiPointer<QMPlaceHolderObjectHandle> mPlaceholder;
};
