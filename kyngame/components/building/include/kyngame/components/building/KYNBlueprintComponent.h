#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/GameIds.h"

#include <cstdint>

class BitStream;
class KYNInterfaceTable;

// A model a player built and saved, as an object (an inventory item, a model on a property): holds the
// model's metadata record from the replica or the server's answer, hands it out, makes the object load the
// player-made model files in place of its template's, and latches when its render and physics parts are
// ready.
class KYNBlueprintComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 24;

    // Null table: the owner's.
    explicit KYNBlueprintComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue& configData) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    // The replica, only on construction: read whole into a fresh record, which replaces the metadata only
    // when every field arrived.
    void Unserialize(BitStream& stream, bool construction) override;
    // The replica in the layout Unserialize reads; nothing unless on construction.
    void Serialize(BitStream& stream, bool construction) const;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}

    bool onAccepted(GameMessageBase&) { return true; }
    bool onGetBlueprintMetadata(GameMessageBase& message);
    bool onSetBlueprintOptimizedFlag(GameMessageBase& message);
    bool onSetBlueprintModerationStatus(GameMessageBase& message);
    bool onDownloadBlueprintMetadataResponse(GameMessageBase& message);
    bool onRenderComponentReady(GameMessageBase&);
    bool onPhysicsSystemLoaded(GameMessageBase&);
    bool onGetShowcaseModelReady(GameMessageBase& message);

    // The record becomes the replica's alone (fields it does not carry start empty); false, and the record as
    // it was, when the stream ends before the last field.
    static bool ReadReplica(BitStream& stream, BlueprintMetadata& record);
    static void WriteReplica(BitStream& stream, const BlueprintMetadata& record);

private:
    KYNInterfaceTable& Table() const;
    void RefreshOwnerInventory();

    KYNInterfaceTable* mTable;
    BlueprintMetadata mMetadata;
    bool mMetadataLoaded = false;
    KYNOBJID mBlueprintOwner = 0;
    bool mRenderReady = false;
    bool mPhysicsReady = false;
};
