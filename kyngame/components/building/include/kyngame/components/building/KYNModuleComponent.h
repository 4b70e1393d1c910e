#pragma once

#include "kyngame/KYNComponent.h"

#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>

class KYNInterfaceTable;

// A module item's identity: the slot it fills (part code), the kind of modular build it belongs to and the
// rotation it is placed with, from its ModuleComponent row; answers ModuleInfo with them for any asker.
class KYNModuleComponentCommon : public KYNComponent
{
public:
    // Null table: the owner's.
    explicit KYNModuleComponentCommon(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}

    bool onModuleInfo(GameMessageBase& message);

    // The placement rotation of a ModuleComponent "xml": the root's first "PlacementRotation"; an attribute
    // it lacks reads as that part of the identity. False (rotation untouched) for a text that is not XML;
    // true, untouched, without the element.
    static bool ParsePlacementRotation(const std::string& text, NiQuaternion& rotation);

    int32_t GetPartCode() const { return mPartCode; }
    int32_t GetBuildType() const { return mBuildType; }

protected:
    KYNInterfaceTable& Table() const;

    NiQuaternion mPlacementRotation = NiQuaternion::IDENTITY;

private:
    KYNInterfaceTable* mTable;
    int32_t mPartCode = -1;
    int32_t mBuildType = -1;
};

// The module item in the player's hands: equipping it tells the player which part he carries and switches
// him to the carry animations; using it hands the module to its parent object (the modular build).
class KYNModuleComponent : public KYNModuleComponentCommon
{
public:
    static constexpr int32_t kComponentType = 28;
    static constexpr float kCarryPriority = 1.07f;

    using KYNModuleComponentCommon::KYNModuleComponentCommon;

    bool LoadDataFromTemplate(bool reload) override;
    void Startup(KYNGameObject* owner) override;

    bool onItemEquipped(GameMessageBase& message);
    bool onUseItemOnClient(GameMessageBase& message);
};
