#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGhostReplicaHandler.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <set>

class GameMessageBase;
class KYNInterfaceTable;
class NetGhostObject;

// Binds a game object that the server replicates to its ghost: asks the ghost manager for it, applies its
// replica data, moves the object into and out of scope as ghosts come and go, hands an object without a
// ghost to the delete queue and takes it back, counts the ghosted objects, weighs the object for the
// replica traffic and carries the local player's GM invisibility.
class KYNGhostComponent : public KYNComponent, public KYNGhostReplicaHandler
{
public:
    // The number its report gives; the object loader adds it without a type number.
    static constexpr int32_t kComponentType = 8;
    static constexpr float kDefaultExtentsLength = 200.0f;
    static constexpr float kInvisibleAlpha = 0.6f;

    // Whether the object loader gives an object of this id a ghost: one the server replicates, not a
    // client-side one.
    static bool IsReplicatedID(KYNOBJID objectID);

    // Null table: the process's.
    explicit KYNGhostComponent(KYNInterfaceTable* table = nullptr);
    ~KYNGhostComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    void OnGhostSendConstruction(uint32_t currentTime, PlatformNetwork::NetConnection* connection,
                                 uint32_t& flags, BitStream& out, bool& includeTimestamp) override;
    void OnGhostReceiveDestruction(PlatformNetwork::Replica* replica,
                                   PlatformNetwork::NetConnection* sender) override;
    void OnGhostSerialize(bool& sendTimestamp, BitStream& out, uint32_t lastSendTime, uint32_t currentTime,
                          PlatformNetwork::NetConnection* connection, uint32_t& flags) override;
    void OnGhostDeserialize(PlatformNetwork::Replica* replica, BitStream& in) override;
    // The replica kit weighs in whole numbers; the weight itself is GetSortPriorityValue's.
    int32_t GetSortPriority(KYNGhostReplicaHandler* other, int32_t value) override;
    // A ghost deleted by the ghost manager (a dropped connection, a world change) is forgotten, so neither
    // the component's end nor a later release touches it again.
    void OnGhostDestroyed(PlatformNetwork::Replica* replica) override;
    // How much the viewer (null: none) wants this object's updates: characters, the viewer's own object,
    // enemies, nearness, team mates and the replica manager's count raise it.
    float GetSortPriorityValue(const KYNGhostComponent* viewer, uint32_t count) const;

    void SetGhostObjectEnabled(bool enable);
    void ToggleClientInvis();
    void ApplyObjectWorldState(int32_t state);

    bool msgChangeObjectWorldState(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    NetGhostObject* GetCurrentGhost() const { return mCurrentGhost; }
    const std::set<NetGhostObject*>& GetGhosts() const { return mGhosts; }
    bool IsCounted() const { return mCounted; }
    bool IsGMInvisible() const { return mGMInvisible; }
    bool IsInStandby() const { return mStandby; }

private:
    void OnGhostArrived(NetGhostObject* ghost);
    void PostScope(bool inScope);
    void PostToDeleteQueue();
    void ShowInvisibilityLine();
    // Tells the server, through the local character, that the owner is ready for updates.
    void SendReadyForUpdatesToServer();
    static void Release(NetGhostObject* ghost);
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    bool mStandby = false;
    bool mGMInvisible = false;
    NetGhostObject* mCurrentGhost = nullptr;
    std::set<NetGhostObject*> mGhosts;
    float mExtentsLength = kDefaultExtentsLength;
    bool mCounted = false;
    // The local character is ready before it is in the world, which its message to the server must go
    // through: the message waits for AddedtoWorld.
    bool mReadyForUpdatesWaiting = false;
};
