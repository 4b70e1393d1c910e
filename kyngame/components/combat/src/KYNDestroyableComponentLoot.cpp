// The objects a destroyable makes on the client: the coins and items dropped for the local player, and the
// bricks a smash throws off, of which the whole world keeps no more than the configured number.
#include "kyngame/components/combat/KYNDestroyableComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTexts.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5013.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/DropLoot.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/NotifyFadeUpVisComplete.h"
#include "gamemessages/SetDestroyableModelBricks.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SmashableStateChanged.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace
{
constexpr const char16_t* kDenominationsTable = u"CurrencyDenominations";
constexpr const char16_t* kWorldConfigTable = u"WorldConfig";
constexpr const char16_t* kObjectsTable = u"Objects";
constexpr float kDefaultMinDeleteTime = 45.0f;
constexpr float kDefaultMaxDeleteTime = 60.0f;

// One coin or item to create.
struct LootObject
{
    ZIM templateID = -1;
    int32_t value = 0;
};
} // namespace

// False means the message is none of the four handled here, so the caller can tell it still needs
// handling elsewhere.
bool KYNDestroyableComponent::HandleLootMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case DropLoot::kID:
    {
        const auto& drop = static_cast<DropLoot&>(message);
        // The closing false leaves deleteTimeMin and deleteTimeMax out of the coins' config data
        // when the drop arrives by this message.
        DropNewLoot(drop.iCurrency, drop.sourceObj, drop.owner, drop.lootID, drop.itemTemplate,
                    drop.bUsePosition, drop.spawnPosition, false);
        return true;
    }
    case AddedtoWorld::kID:
        // Passing the current flag back changes no state and so sends no SmashableStateChanged.
        // For a smashable object it creates the helper if needed, and asks for the brick list once
        // there is an owner.
        SetSmashable(mSmashable);
        return true;
    case SetDestroyableModelBricks::kID:
    {
        const BrickInfoList* bricks = static_cast<SetDestroyableModelBricks&>(message).bricks;
        if (mModelHelper != nullptr && bricks != nullptr)
        {
            // The message's list is const, so the weights are overwritten on a copy and the
            // sender's bricks keep theirs.
            BrickInfoList handedOver = *bricks;
            for (BrickInfo& brick : handedOver)
            {
                brick.dropWeight = kHandedOverBrickWeight;
            }
            mModelHelper->SetBrickList(handedOver);
        }
        return true;
    }
    case NotifyFadeUpVisComplete::kID:
    {
        mVisualizationRunning = false;
        if (mModelHelper != nullptr && mModelHelper->GetVisualization() != nullptr)
        {
            mModelHelper->GetVisualization()->DespawnAll();
        }
        SetTransparency opaque;
        opaque.fAlphaValue = 1.0f;
        SendToOwner(opaque);
        return true;
    }
    default:
        return false;
    }
}

bool KYNDestroyableComponent::ObjectExists(KYNOBJID objectID) const
{
    KYNObjectExistsMsg exists;
    // The answer is the return value of the send itself; no field of the message is read back.
    exists.objectID = objectID;
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE);
}

// Loot ------------------------------------------------------------------------------------------------------

NiPoint3 KYNDestroyableComponent::GetLootSpawnPos(KYNOBJID source, bool usePosition, const NiPoint3& position)
{
    if (usePosition)
    {
        return position;
    }
    // The passed position is also the fallback: with usePosition false it still serves when the
    // source object does not exist.
    NiPoint3 at = position;
    if (ObjectExists(source))
    {
        PositionOf(source, at);
    }
    return at;
}

// Creates what one drop holds for the local player: any number of coins up to the cap, then at
// most one item, all at the same spawn point. Currency and item are tested separately, so a single
// call can produce both. Drops owned by another object end at the first check, before an ID is
// requested or a load is sent.
void KYNDestroyableComponent::DropNewLoot(int32_t currency, KYNOBJID source, KYNOBJID owner, KYNOBJID lootID,
                                          int32_t itemTemplate, bool usePosition, const NiPoint3& position,
                                          bool withDeleteTimes)
{
    if (owner != LocalPlayerID())
    {
        return;
    }
    const NiPoint3 spawn = GetLootSpawnPos(source, usePosition, position);
    // The spawn point is captured by reference, so this lambda must not outlive the call. It is
    // only run directly below. The config data is taken by value and moved on into the load
    // message.
    auto create = [this, &spawn](KYNOBJID objectID, ZIM templateID, KynNameValue configData)
    {
        ResMgrLoadObjectMsg load;
        load.objectID = objectID;
        load.templateID = templateID;
        load.position = spawn;
        load.isLootDrop = true;
        load.stampRequest = true;
        load.configData = std::move(configData);
        Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    };

    if (currency != 0)
    {
        GameMsgWrapper<GetDataCacheObjects> rows(0);
        rows.msg.type = kDenominationsTable;
        SendToGameObjects(&Table(), rows);
        // By value; the first row of a value wins.
        std::map<int32_t, ZIM> denominations;
        for (const auto& entry : rows.msg.objects)
        {
            int32_t objectID = -1;
            int32_t value = 0;
            GetDBValueInt32(entry.second.get(), kDenominationsTable, u"objectid", objectID);
            GetDBValueInt32(entry.second.get(), kDenominationsTable, u"value", value);
            denominations.emplace(value, objectID);
        }
        // These defaults stand when no world row comes back. Whatever the values, they reach a
        // coin only if withDeleteTimes is set.
        float minDeleteTime = kDefaultMinDeleteTime;
        float maxDeleteTime = kDefaultMaxDeleteTime;
        KYNMsg5001 world;
        world.tableName = kWorldConfigTable;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &world, KYN_MSG_SITE);
        if (world.row != nullptr)
        {
            GetDBValueFloat(world.row, kWorldConfigTable, u"coins_lost_on_death_min_timeout", minDeleteTime);
            GetDBValueFloat(world.row, kWorldConfigTable, u"coins_lost_on_death_max_timeout", maxDeleteTime);
        }

        std::vector<LootObject> coins;
        // A negative currency passes the test for non-zero but fails remaining >= 1 here, so it
        // yields no coins.
        int64_t remaining = currency;
        // Works greedily from the greatest value down. The iterator moves on only when a coin no
        // longer fits, so one value can be taken several times: with values 100, 25, 10 and 1, an
        // amount of 137 gives 100, 25, 10, 1, 1. Reaching kMaxCoinsPerDrop ends the loop even if
        // some of the amount is left.
        for (auto at = denominations.rbegin(); at != denominations.rend() && remaining >= 1 &&
                                               static_cast<int32_t>(coins.size()) < kMaxCoinsPerDrop;)
        {
            // A coin worth nothing would never use the amount up, and one of negative worth would grow it.
            if (at->first <= 0 || remaining < at->first)
            {
                ++at;
                continue;
            }
            coins.push_back({at->second, at->first});
            remaining -= at->first;
        }
        for (const LootObject& coin : coins)
        {
            // Each coin needs an object ID of its own, requested here, whereas the item further
            // down uses the lootID that came with the drop.
            KYNGetNewObjectIDMsg newID;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
            KynNameValue configData;
            configData.SetInt32(u"currency", coin.value);
            configData.SetInt64(u"owner", static_cast<int64_t>(owner));
            if (withDeleteTimes)
            {
                configData.SetFloat(u"deleteTimeMin", minDeleteTime);
                configData.SetFloat(u"deleteTimeMax", maxDeleteTime);
            }
            create(newID.newID, coin.templateID, std::move(configData));
        }
    }

    // An item template of -1 means the drop has no item.
    if (itemTemplate != -1)
    {
        std::u16string type;
        if (const TMapTableColumns* row = GameDataRow(&Table(), kObjectsTable, itemTemplate))
        {
            GetDBValueWString(row, kObjectsTable, u"type", type);
        }
        KynNameValue configData;
        configData.SetInt64(u"owner", static_cast<int64_t>(owner));
        // A powerup is created directly from its own template. Every other type is created from
        // kDroppedLootTemplate, with the real item template and the source's template carried in
        // the config data.
        if (type == kPowerupLootType)
        {
            create(lootID, itemTemplate, std::move(configData));
            return;
        }
        GetZIM sourceTemplate;
        SendToObject(source, sourceTemplate);
        configData.SetInt32(u"droppedLootTemplateID", itemTemplate);
        configData.SetInt32(u"config_zim_spawnerID", sourceTemplate.objtemplate);
        create(lootID, kDroppedLootTemplate, std::move(configData));
    }
}

// Smash bricks ----------------------------------------------------------------------------------------------

void KYNDestroyableComponent::SetSmashable(bool on)
{
    // The helper exists only while the object is smashable. Calling this again with the same value
    // is harmless: an existing helper is kept and no state change is announced.
    if (on)
    {
        if (mModelHelper == nullptr)
        {
            mModelHelper = std::make_unique<KynQBXMLHelper>(&Table());
        }
        // A list that is already filled, for instance by SetDestroyableModelBricks, is not
        // requested again.
        if (GetOwner() != nullptr && mModelHelper->GetBrickList().empty())
        {
            mModelHelper->SetOwnerObject(OwnerID(), OwnerTemplate());
            mModelHelper->RequestBrickList(OwnerTemplate());
        }
    }
    else
    {
        // Without the helper, CalculateNumberOfBricksToSpawn returns 0 and StoreSpawnedBrickIDs
        // ignores its IDs.
        mModelHelper.reset();
    }
    if (on != mSmashable)
    {
        // The flag is set before the owner is told, so a handler that looks at this component
        // during the message sees the new state.
        mSmashable = on;
        SmashableStateChanged changed;
        changed.bNewSmashableState = on;
        SendToOwner(changed);
    }
}

// Takes a share of the bricks, caps it, then thins it out with distance from the controlled
// object. For example, 40 bricks at fraction 0.5 give 20, and a maximum of 15 cuts that to 15.
// With distances from 10 to 50 and the object 30 away, the scale is 0.5, and 7.5 rounds to 8.
uint32_t KYNDestroyableComponent::CalculateNumberOfBricksToSpawn(uint32_t count)
{
    if (mModelHelper == nullptr)
    {
        return 0;
    }
    // A count of 0 stands for all bricks of the model.
    if (count == 0)
    {
        count = mModelHelper->GetBrickCount();
    }
    const SmashSettings& settings = GetSmashSettings();
    const double fraction = std::clamp(static_cast<double>(settings.brickFraction), 0.0, 1.0);
    uint32_t n = static_cast<uint32_t>(std::floor(static_cast<double>(count) * fraction));
    // A negative maximum is raised to 0 before the cast, as it would otherwise become a huge
    // unsigned limit.
    n = std::min(n, static_cast<uint32_t>(std::max(settings.maxBrickCount, 0)));

    NiPoint3 own = NiPoint3::ZERO;
    PositionOf(OwnerID(), own);
    NiPoint3 controlled = NiPoint3::ZERO;
    // When the controlled object has no position to give, the count stays unscaled.
    if (PositionOf(ControlledObjectID(), controlled))
    {
        float distance = own.Distance(controlled);
        if (distance > settings.minDistance)
        {
            distance = std::min(distance, settings.maxDistance);
            // If the two distances are equal or reversed, there is no span to fade over; the scale
            // is then 1, which also avoids a division by zero.
            const float range = settings.maxDistance - settings.minDistance;
            const float scale =
                range <= 0.0f ? 1.0f
                              : std::clamp(1.0f - (distance - settings.minDistance) / range, 0.0f, 1.0f);
            n = static_cast<uint32_t>(static_cast<double>(n) * scale + 0.5);
        }
    }
    // Runs after the distance scaling so that a count rounded down to 0 still becomes one brick
    // when the fraction is above the threshold.
    if (settings.brickFraction > kBrickFlyOffThreshold && n == 0)
    {
        n = 1;
    }
    return n;
}

// Keeps the shared queue of brick IDs in order of age, oldest in front. Finished entries are
// cleared first, then the new IDs go to the back, and last the oldest are deleted until the limit
// holds.
void KYNDestroyableComponent::StoreSpawnedBrickIDs(const std::vector<KYNOBJID>& ids)
{
    if (mModelHelper == nullptr)
    {
        return;
    }
    std::deque<KYNOBJID>& bricks = GetSpawnedBrickIDs();
    while (!bricks.empty())
    {
        KYNMsg5013 queued;
        queued.objectID = bricks.front();
        // An entry is dropped if its object is gone or if KYNMsg5013 returns true for it. The walk
        // stops at the first brick that meets neither condition, so finished ones behind it stay
        // until they reach the front.
        if (ObjectExists(bricks.front()) &&
            !Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &queued, KYN_MSG_SITE))
        {
            break;
        }
        bricks.pop_front();
    }
    for (KYNOBJID id : ids)
    {
        // A zero ID names no brick and would take up a place under the limit.
        if (id != 0)
        {
            bricks.push_back(id);
        }
    }
    const auto limit = static_cast<size_t>(std::max(GetSmashSettings().maxBrickCount, 0));
    // With a limit of 50, 45 IDs kept and 10 added make 55, so the 5 oldest are posted for
    // deletion. Each ID leaves the queue as its deletion is posted, without waiting for the object
    // to go.
    while (bricks.size() > limit)
    {
        auto deletion = std::make_unique<DeleteObjectMsg>();
        deletion->objectID = bricks.front();
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(deletion), KYN_MSG_SITE);
        bricks.pop_front();
    }
}
