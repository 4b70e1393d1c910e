#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <memory>
#include <set>

class KYNInterfaceTable;
class PePhantomBase;

// Carries the objects standing on a moving platform: a volume that follows the platform switches each object
// that enters it into the platform's local space and back when it leaves, and re-places the riders when the
// platform jumps.
class KYNPlatformBoundaryComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 27;
    static constexpr float kCapsuleHeight = 15.0f;
    static constexpr float kCapsuleRadius = 9.0f;
    static constexpr uint32_t kCollisionGroup = 8;
    // The generic id of the boundary file in HKXLoaded.
    static constexpr int32_t kBoundaryFile = 1;

    // Null table: the owner's.
    explicit KYNPlatformBoundaryComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNPlatformBoundaryComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    void Unserialize(BitStream&, bool) override {}
    void OnEnterScope() override;
    void OnLeaveScope() override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    bool msgGetObjectReportInfo(GameMessageBase& message);

    PePhantomBase* GetPhantom() const { return mPhantom.get(); }
    const std::set<KYNOBJID>& GetRidingObjects() const { return mRidingObjects; }
    const std::set<KYNOBJID>& GetPendingRemovals() const { return mPendingRemovals; }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnerID() const;
    void MakePhantom();
    void RePositionLocalObjects();
    void ProcessLocalObjectRemoval();

    KYNInterfaceTable* mTable;
    std::unique_ptr<PePhantomBase> mPhantom;
    std::set<KYNOBJID> mRidingObjects;
    std::set<KYNOBJID> mPendingRemovals;
    NiPoint3 mLastPosition;
    NiQuaternion mLastRotation = NiQuaternion::IDENTITY;
};
