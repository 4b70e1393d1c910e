#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <memory>

class KYNInterfaceTable;
class NiAVObject;
class PePhantomBase;
class ResMgrRequestResourceMsg;

// A coin, power-up or item dropped for one player. It flies out of the drop point in an arc to a free spot on
// the ground, bounces and comes to rest, blinks through the last seconds of its life and then deletes itself.
// When its owner touches it, it flies to the owner and hands itself over: currency directly, an item once the
// owner's inventory has room for it, anything else through the owner's pickup skills; a refused hand-over
// throws it out again. Everything here is local to this client.
class KYNDroppedLootComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 70;
    static constexpr ZIM kGenericLootTemplate = 8121;
    static constexpr float kFlightTime = 2.4f;
    static constexpr float kGravity = -39.8f;
    static constexpr float kBounce = -0.575f;
    static constexpr float kRestSpeed = 1.5f;
    static constexpr float kShortFlight = 0.1f;
    static constexpr float kFlyingClearance = 0.35f;
    static constexpr float kRestingSnap = 0.3f;
    static constexpr uint32_t kPickupDelayMs = 750;
    static constexpr uint32_t kDropGroup = 10;
    static constexpr uint32_t kPickupGroup = 13;
    static constexpr float kPhantomEdge = 4.0f;
    static constexpr float kBlinkTime = 10.0f;
    static constexpr float kDefaultLifetime = 60.0f;
    static constexpr float kPickupDistanceSquared = 4.0f;
    static constexpr float kAttractionRange = 15.0f;
    static constexpr float kAttractionLimit = 3.0f;

    // The loot template is the one every pickup message asks about; the source template goes with an item
    // into the inventory.
    KYNDroppedLootComponent(ZIM lootTemplate, const NiPoint3& start, int32_t sourceTemplate,
                            KYNInterfaceTable* table = nullptr);
    ~KYNDroppedLootComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    bool msgCollisionPhantom(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    ZIM GetLootTemplate() const { return GetComponentID(); }
    int32_t GetCurrency() const { return mCurrency; }
    float GetLifetime() const { return mLifetime; }
    const NiPoint3& GetStartPosition() const { return mStart; }
    const NiPoint3& GetEndPosition() const { return mEnd; }
    const NiPoint3& GetVelocity() const { return mVelocity; }
    bool CanBePickedUp() const { return mCanPickup; }
    bool IsAttracting() const { return mAttracting; }
    bool IsAtRest() const { return mAtRest; }
    bool WasRefused() const { return mRefused; }
    float GetBlinkInterval() const { return mBlinkInterval; }
    const PePhantomBase* GetPhantom() const { return mPhantom.get(); }
    int32_t GetTextureRequest() const { return mTextureRequest; }

    // The resource manager's completion of an icon texture request (main thread).
    static void OnTextureLoaded(ResMgrRequestResourceMsg* request);

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID OwnID() const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    void ToSelf(GameMessageBase& message);
    void DeleteSelf();
    float GroundHeight(const NiPoint3& at);
    NiPoint3 Position() const;
    float LaunchSpeed() const;

    void AddedToWorld();
    void StopLootMovement();
    void StartAttraction();
    void Restart(uint32_t now);
    void ProcessItemAttractionToTarget(float frameTime);
    void AttemptToGiveSelfToOwner();
    void ServerPickup(KYNOBJID player);
    bool CheckOwnerValidity();
    bool CanPickupItem(KYNOBJID player);
    bool IsItem();
    bool IsPowerup(ZIM templateID) const;
    // IsPowerup of the loot template, asked of the game data once: a power-up's frames would ask it every
    // time.
    bool LootIsPowerup();
    void CheckTextureSwap();
    void RequestTexture();
    void TextureLoaded(const ResMgrRequestResourceMsg& request);

    KYNInterfaceTable* mTable;
    int32_t mTextureRequest = -1;
    NiPointer<NiAVObject> mSwapNode;
    NiPoint3 mStart;
    NiPoint3 mEnd = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 mVelocity = NiPoint3(0.0f, 0.0f, 0.0f);
    uint32_t mStartTime = 0;
    // The time of the frame being run, for the touches and hand-overs that restart the flight.
    uint32_t mNow = 0;
    int32_t mCurrency = 0;
    KYNOBJID mOwnerID = 0;
    float mLifetime = kDefaultLifetime;
    bool mCanPickup = false;
    int32_t mSourceTemplate;
    uint32_t mBlinkTime = 0;
    std::unique_ptr<PePhantomBase> mPhantom;
    bool mAttracting = false;
    bool mAtRest = false;
    bool mTextureChecked = false;
    bool mRefused = false;
    float mAttractionTime = 0.0f;
    float mBlinkInterval = 300.0f;
    bool mPowerupKnown = false;
    bool mPowerup = false;
};
