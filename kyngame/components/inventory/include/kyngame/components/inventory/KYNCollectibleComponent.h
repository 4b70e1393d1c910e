#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"

#include <cstdint>

class KYNInterfaceTable;

// A pickup placed in a zone that a mission of the local player asks for. It shows itself, and can be touched,
// only while some mission of the local character still uses it and its use precondition passes; touching it
// hides it at once, tells the server and plays its pickup effect. Its 16-bit id is unique within the zone and,
// with the zone's map id, forms the positional id by which missions name it.
class KYNCollectibleComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 23;
    // The collision groups of a collected (out of the player's reach) and of a shown collectible.
    static constexpr int32_t kCollectedGroup = 25;
    static constexpr int32_t kShownGroup = 1;

    // Null table: the owner's.
    explicit KYNCollectibleComponent(KYNInterfaceTable* table = nullptr);
    ~KYNCollectibleComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void OnEnterScope() override { Activate(); }
    void OnLeaveScope() override { mInScope = false; }
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    bool HandleCollision(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    // ((map id << 8) XOR collectible id) of the current zone, as a float: ids of 256 and above overlap the map
    // id's bits, as missions have always named them.
    float GetCollectibleIDWithMapID();
    void UpdateCollectibleStatus();
    void SetCollected(bool collected);

    uint16_t GetCollectibleID() const { return mCollectibleID; }
    bool IsInScope() const { return mInScope; }

    // The id the next collectible without one takes; the world editor sets it back when it starts and when it
    // makes a zone, and raises it past the ids it loads.
    static int32_t GetNextCollectibleID();
    static void ResetNextCollectibleID();
    static void RaiseNextCollectibleID(int32_t atLeast);

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID LocalCharacter() const;
    // Whether a mission of the character still uses this collectible.
    bool MissionUses(KYNOBJID character);

    KYNInterfaceTable* mTable;
    uint16_t mCollectibleID = 0;
    bool mInScope = false;
    float mStatusTimer = 0.0f;
};
