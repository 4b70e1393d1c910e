#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"

#include <cstdint>

class GameMessageBase;
class KYNInterfaceTable;

// Makes its object a handle of its parent: using it, checking its use or asking what using it needs goes to
// the parent; ActivatorToggle shows and hides it, and it claims a pick type of its configuration.
class KYNGenericActivatorComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 64;
    static constexpr float kDefaultPickPriority = 0.85f;

    // Null table: the owner's.
    explicit KYNGenericActivatorComponent(KYNInterfaceTable* table = nullptr) : mTable(table) {}

    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    float GetBaseFloat() override { return mPickPriority; }

    bool msgCheckUseRequirements(GameMessageBase& message);
    bool msgActivatorToggle(GameMessageBase& message);
    bool msgClientUse(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgGetRequirementsForUse(GameMessageBase& message);

    int32_t GetPickType() const { return mPickType; }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID ParentID() const;

    KYNInterfaceTable* mTable;
    float mPickPriority = kDefaultPickPriority;
    int32_t mPickType = 0;
};
