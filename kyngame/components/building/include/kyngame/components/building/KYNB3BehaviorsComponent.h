#pragma once

#include "kyngame/KYNComponent.h"
#include "kynutil/KynNameValue.h"

#include "gamemessages/GameIds.h"

#include <cstdint>

class KYNInterfaceTable;
class ResMgrRequestResourceMsg;

// The behaviours of a player-built model on a property: gives the object's destroyable component the
// model's real bricks (from the player-made model-exchange file), forwards a behaviour item used on the
// model to the server, reports the behaviour count to the budget meter and, in the world editor, offers
// "Disable dynamic behaviors".
class KYNB3BehaviorsComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 42;
    static constexpr uint32_t kBehaviorItemType = 7;

    // Null table: the owner's.
    explicit KYNB3BehaviorsComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNB3BehaviorsComponent() override;

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    // One bit "changed", then the behaviour count (32 bits) when it is set.
    void Unserialize(BitStream& stream, bool construction) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}

    // Asks for the model file's bricks, holding the owner's deferred update until they arrive; false when
    // the file names or the request were refused.
    bool RequestBlueprintData();
    static void RequestBlueprintDataCallback(ResMgrRequestResourceMsg* result);

    bool onUseItemOnClient(GameMessageBase& message);
    bool onGetPropertyBudgetInfo(GameMessageBase& message);
    bool onQMAttributesPush(GameMessageBase& message);
    bool onQMAttributesPull(GameMessageBase& message);
    bool onQMControlsPull(GameMessageBase& message);

    int32_t GetRequestID() const { return mRequestID; }
    int32_t GetBehaviorCount() const { return mBehaviorCount; }

private:
    KYNInterfaceTable& Table() const;
    void OnModelFile(const ResMgrRequestResourceMsg& result);

    KYNInterfaceTable* mTable;
    uint64_t mModelID = 0;
    KynNameValue mConfig;
    int32_t mRequestID = -1;
    bool mNoDynamic = false;
    int32_t mBehaviorCount = 0;
};
