#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMessageEnums.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

class BitStream;
class GameMessageBase;

// What the game's servers answer in the sample zone (res/maps/test): Captain Ada's mission with its three
// tasks (smash the crate, collect the flag, talk to her again) and its reward, the smash of the crate by the
// player's skill with the coins it drops, their pickup, the vendor's wares and trades, and the player's
// skill list, the taming of the wild pet and the exhibit's model and votes. It keeps one player's progress;
// every answer leaves through the sender, addressed to an object.
class KynTestServerZonePlay
{
public:
    using Sender = std::function<void(KYNOBJID target, const GameMessageBase& message)>;

    // The sample zone's objects, by the ids its scene file gives them.
    static constexpr KYNOBJID kCrateID = 0x400000000001ull;
    static constexpr KYNOBJID kAdaID = 0x400000000005ull;
    static constexpr KYNOBJID kFlagID = 0x400000000006ull;
    static constexpr KYNOBJID kVendorID = 0x400000000007ull;
    static constexpr int32_t kMissionID = 1;
    // The mission's tasks in the order of their rows.
    static constexpr int32_t kSmashTask = 0;
    static constexpr int32_t kCollectTask = 1;
    static constexpr int32_t kTalkTask = 2;
    static constexpr int32_t kTaskCount = 3;
    // The reward of the mission's row.
    static constexpr int64_t kRewardCurrency = 10;
    static constexpr int32_t kRewardItem = 3;
    // The coins the crate drops, the reach of the player's attack and the player's skill.
    static constexpr int32_t kCrateCoins = 3;
    static constexpr float kAttackReach = 10.0f;
    // What every character has in its wallet when it enters the zone, and what the wallet holds at most.
    static constexpr int64_t kStartingCurrency = 25;
    static constexpr int64_t kWalletSize = 10000;
    // Ada's word of thanks once her mission is handed in, answered with OK or Cancel.
    static constexpr const char16_t* kThanksBox = u"ada_thanks";
    static constexpr const char16_t* kThanksText =
        u"Thank you for your help! The crate is gone and the flag is home.";
    static constexpr int32_t kPlayerSkill = 1;
    // The flag's number within the zone (map id 1000 shifted by 8, its collectible id 1 mixed in), as the
    // collection task counts it.
    static constexpr float kFlagPositionalID = static_cast<float>((1000u << 8) ^ 1u);
    // The vendor's wares: template and price; the player's own items sell for half their price.
    struct Ware
    {
        int32_t templateID;
        int64_t price;
    };
    static constexpr Ware kWares[] = {{3, 4}, {15, 2}};
    static constexpr KYNOBJID kFirstWareID = 0x1000000000200000ull;
    // The wild pet, its template, the model its taming builds and the pet's record once it is tamed.
    static constexpr KYNOBJID kPetID = 0x400000000008ull;
    static constexpr int32_t kPetTemplate = 30;
    static constexpr int32_t kPetPuzzleModel = 3;
    static constexpr KYNOBJID kPetDatabaseID = 0x1000000000500000ull;
    // The exhibit, the one model it shows, that model's owner and its votes before the player's, and the
    // votes a player may cast in a day.
    static constexpr KYNOBJID kExhibitID = 0x400000000009ull;
    static constexpr KYNOBJID kExhibitModelID = 0x1000000000600000ull;
    static constexpr int64_t kExhibitModelAccount = 2;
    static constexpr int32_t kExhibitModelVotes = 3;
    static constexpr int32_t kVotesPerDay = 5;
    // How far the pet's taming has come: wild, its bricks being built, tamed and waiting for its name, tamed.
    enum class TamingStage
    {
        kWild,
        kBuilding,
        kNaming,
        kTamed
    };

    // The building spots behind the spawn point, by the ids of the scene file: the choice build, whose model
    // the player picks and the server then builds in place as a quick build of its own id, and the modular
    // build station, whose three modules the player holds while the station's build mode is on and whose
    // finished rocket the player keeps.
    static constexpr KYNOBJID kChoiceBuildID = 0x400000000101ull;
    static constexpr KYNOBJID kBuildStationID = 0x400000000102ull;
    static constexpr KYNOBJID kQuickBuildID = 0x1000000000500000ull;
    static constexpr ZIM kQuickBuildTemplates[] = {7101, 7102};
    static constexpr float kQuickBuildSeconds = 3.0f;
    static constexpr ZIM kModuleTemplates[] = {7001, 7002, 7003};
    static constexpr KYNOBJID kFirstModuleID = 0x1000000000510000ull;
    static constexpr ZIM kRocketTemplate = 7010;
    // The rebuild states the quick build's replica carries: building, then completed.
    static constexpr int32_t kRebuildBuilding = 5;
    static constexpr int32_t kRebuildCompleted = 2;
    // The sample zone's property: its entrance, its plaque, its vendor (ids of their own in the scene file),
    // the one lot the entrance lists (its number is its clone id), its rent and where a player who enters it
    // arrives; the corners of its boundary, in order around it (x, z).
    static constexpr KYNOBJID kPropertyEntranceID = 0x400000000201ull;
    static constexpr KYNOBJID kPlaqueID = 0x400000000202ull;
    static constexpr KYNOBJID kPropertyVendorID = 0x400000000203ull;
    static constexpr KYNOBJID kPropertyID = 0x1000000000700000ull;
    static constexpr uint32_t kPropertyCloneID = 1;
    static constexpr int32_t kPropertyRent = 10;
    static constexpr float kPropertyArrival[2] = {10.0f, 58.0f};
    static constexpr float kPropertyCorners[4][2] = {
        {2.0f, 50.0f}, {18.0f, 50.0f}, {18.0f, 66.0f}, {2.0f, 66.0f}};
    // The model its new owner is given to put on it, and the first id of the models placed on it.
    static constexpr int32_t kPropertyHouseTemplate = 3317;
    // The cap its owner wears while editing it: taking it off (the edit bar's Done) ends the editing.
    static constexpr int32_t kBuilderCapTemplate = 3318;
    static constexpr KYNOBJID kFirstPlacedModelID = 0x1000000000600000ull;

    // Mission states as the client's mission book counts them.
    enum class MissionStage
    {
        kOffered,
        kActive,
        kCompleted
    };

    explicit KynTestServerZonePlay(Sender sender) : mSend(std::move(sender)) {}

    // How replicas of the zone's play leave: a construction (its bytes) to every client in the world, an
    // update of an object's replica data, and the object's replica destroyed.
    using GhostConstructor = std::function<void(const std::vector<uint8_t>& construction)>;
    using GhostSerializer = std::function<void(KYNOBJID object, const std::vector<uint8_t>& update)>;
    using GhostDestroyer = std::function<void(KYNOBJID object)>;
    void SetGhostLink(GhostConstructor construct, GhostSerializer serialize, GhostDestroyer destroy = {})
    {
        mConstructGhost = std::move(construct);
        mSerializeGhost = std::move(serialize);
        mDestroyGhost = std::move(destroy);
    }
    // Time passes in the zone: a quick build under way completes once its seconds are up.
    void Advance(float seconds);

    // The player's character has loaded the zone and may play: its skill list goes out.
    void OnZoneLoaded(KYNOBJID player);
    // Where the player stands, from its movement updates.
    void SetPlayerPosition(const NiPoint3& position) { mPlayerPosition = position; }
    // A game message of the player's client, addressed to target; true when the zone's play answered it (such
    // a message is not echoed).
    bool Handle(KYNOBJID target, int32_t messageID, BitStream& payload);

    MissionStage GetMissionStage() const { return mStage; }
    bool IsTaskDone(int32_t task) const { return (mTasksDone & (1u << task)) != 0; }
    int64_t GetCurrency() const { return mCurrency; }
    // The items the player holds by id: template and count.
    struct Held
    {
        int32_t templateID;
        uint32_t count;
    };
    const std::map<KYNOBJID, Held>& GetItems() const { return mItems; }
    TamingStage GetTamingStage() const { return mTaming; }
    const std::u16string& GetPetName() const { return mPetName; }
    // The property: rented by the player, in edit mode, its name, and the models placed on it.
    bool IsPropertyRented() const { return mPropertyRented; }
    bool IsPropertyEditing() const { return mPropertyEditing; }
    const std::u16string& GetPropertyName() const { return mPropertyName; }
    const std::vector<KYNOBJID>& GetPropertyModels() const { return mPropertyModels; }
    int32_t GetVotesCast() const { return mVotesCast; }
    uint32_t GetRefused() const { return mRefused; }
    // The quick build's rebuild state as the server replicates it, -1 before the choice build's pick.
    int32_t GetQuickBuildState() const { return mQuickBuildState; }
    bool IsModularBuildOn() const { return mModularBuildOn; }
    // What happened in the zone, a line each, in its order ("mission 1 taken", "crate smashed", ...).
    const std::vector<std::string>& GetEvents() const { return mEvents; }

private:
    void HandleUse(KYNOBJID object);
    void HandleBoxAnswer(const std::u16string& identifier, int32_t button);
    void HandleMissionResponse(int32_t missionID);
    void HandleCollected();
    void HandleSkillStart();
    void HandleCurrencyPickup(int64_t currency, const NiPoint3& position);
    void HandleBuy(KYNOBJID ware, int32_t count);
    void HandleSell(KYNOBJID item, int32_t count);
    void OfferMission();
    void FinishTask(int32_t task);
    void SendCurrency(const NiPoint3& position, int32_t source);
    void GiveItem(int32_t templateID, uint32_t count, int32_t lootType);
    void SendVendorWares();
    void SendTransactionResult(int32_t result);
    static int64_t PriceOf(int32_t templateID);
    // The building spots: a game message of theirs, answered (true) or not theirs (false).
    bool HandleBuilds(KYNOBJID target, int32_t messageID, BitStream& payload);
    void HandleChoiceMade(uint32_t index, KYNOBJID user);
    void HandleModularBuildFinish(const std::vector<ZIM>& modules);
    void HandleModuleMove(ZIM templateID, int32_t from, int32_t to);
    void StartModularBuild();
    void SendQuickBuildState(bool initial, ZIM templateID);
    // The start of a construction of an object that stands still: its id, template, no name, no possessor,
    // no effects, and its simple physics' transform.
    static void WriteStandingObject(BitStream& construction, KYNOBJID object, ZIM templateID,
                                    const NiPoint3& position, const NiQuaternion& rotation);
    bool HandlePet(KYNOBJID target, int32_t messageID, BitStream& payload);
    void BeginTaming();
    void EndTaming(NotifyPetTamingMinigameNotifyType how);
    void SendTamingNotice(NotifyPetTamingMinigameNotifyType type);
    // The property's objects and messages (KynTestServerProperty.cpp); HandleProperty answers as Handle does.
    static bool IsPropertyObject(KYNOBJID object);
    bool HandlePropertyUse(KYNOBJID object);
    bool HandleProperty(KYNOBJID target, int32_t messageID, BitStream& payload);
    void SendPropertyList(int32_t sortType, int32_t startIndex, bool refresh);
    void HandleEnterProperty(uint32_t cloneID);
    void HandleRentProperty();
    void StartPropertyEditing();
    void EndPropertyEditing();
    void HandleUpdateProperty(const std::u16string& name, const std::u16string& description, int32_t renew);
    void HandlePlaceModel(KYNOBJID model, const NiPoint3& position, const NiQuaternion& rotation);
    void ConstructPlacedModel(KYNOBJID placed, ZIM templateID, const NiPoint3& position,
                              const NiQuaternion& rotation);
    void HandleDeleteModel(KYNOBJID model);
    void SendPropertyData(KYNOBJID object);
    void SendModelsOnProperty();
    bool HandleExhibit(KYNOBJID target, int32_t messageID, BitStream& payload);
    void GiveDailyVotes();
    void SendExhibitModels();
    void HandleExhibitVote(KYNOBJID model);

    Sender mSend;
    KYNOBJID mPlayer = 0;
    NiPoint3 mPlayerPosition = NiPoint3(32.0f, 0.0f, 32.0f);
    MissionStage mStage = MissionStage::kOffered;
    uint32_t mTasksDone = 0;
    bool mCrateSmashed = false;
    int64_t mCoinsPickedUp = 0;
    int64_t mCurrency = kStartingCurrency;
    std::map<KYNOBJID, Held> mItems;
    KYNOBJID mNextItemID = 0x1000000000300000ull;
    KYNOBJID mNextLootID = 0x1000000000400000ull;
    TamingStage mTaming = TamingStage::kWild;
    std::u16string mPetName;
    int32_t mVotesCast = 0;
    uint32_t mRefused = 0;
    std::vector<std::string> mEvents;
    GhostConstructor mConstructGhost;
    GhostSerializer mSerializeGhost;
    GhostDestroyer mDestroyGhost;
    int32_t mQuickBuildState = -1;
    float mQuickBuildElapsed = 0.0f;
    bool mModularBuildOn = false;
    bool mModulesGiven = false;
    bool mPropertyRented = false;
    bool mPropertyEditing = false;
    KYNOBJID mBuilderCap = 0;
    std::u16string mPropertyName = u"Sample Lot";
    std::u16string mPropertyDescription = u"A square of grass behind the spawn point";
    int32_t mPropertyRenew = 0;
    std::vector<KYNOBJID> mPropertyModels;
    KYNOBJID mNextPlacedModelID = kFirstPlacedModelID;
    // The bag each of the station's modules lies in, once given.
    std::array<int32_t, std::size(kModuleTemplates)> mModuleBags{};
};
