#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GameMessageBase;
class KYNInterfaceTable;
class KYNTranslator;
class ConductArea;
class PePhantomBase;

// Makes a game object a mission giver for the local player: it ranks the giver's missions for the player and
// shows the one that matters most by an icon, the minimap, a spotlight and the pick type, speaks its chat
// line when the player walks up, and runs the conversation side of an offer (the cinematic in front of the
// giver, bystanders hidden around it, the mission's audio cues), undoing it all when the conversation ends.
class KYNMissionOfferComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 73;
    static constexpr float kPickPriority = 0.75f;
    static constexpr float kIndicatorInterval = 1.0f;
    static constexpr int32_t kMissionPickType = 4;
    static constexpr int32_t kMinimapObjType = 2;
    static constexpr int32_t kSpotlightEffect = 1052;
    static constexpr uint32_t kConductPhantomGroup = 26;

    // Mission state bits.
    static constexpr int32_t kAvailable = 1;
    static constexpr int32_t kActive = 2;
    static constexpr int32_t kReadyToComplete = 4;
    static constexpr int32_t kCompleted = 8;

    // Mission audio event types.
    static constexpr int32_t kAudioInteract = 0;
    static constexpr int32_t kAudioOfferAccept = 1;
    static constexpr int32_t kAudioOfferDeny = 2;
    static constexpr int32_t kAudioTurnIn = 6;

    // One mission of the ranked list; role 1: the giver is where the mission is turned in.
    struct MissionOfferEntry
    {
        uint8_t priority = 0;
        int32_t missionID = 0;
        int32_t missionState = 0;
        int32_t role = 0;
    };
    // Ascending priority; equal priorities keep the order of the giver's missions.
    using RankedList = std::multimap<uint8_t, MissionOfferEntry>;

    // Null table: the owner's; null translator: the process's.
    explicit KYNMissionOfferComponent(std::vector<int32_t> missions, KYNInterfaceTable* table = nullptr,
                                      KYNTranslator* translator = nullptr);
    ~KYNMissionOfferComponent() override;

    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    float GetBaseFloat() override { return kPickPriority; }
    bool GetBaseFlag() override { return true; }

    RankedList getMissionsForUser(KYNOBJID playerID, bool alsoCompleted);
    int32_t GetOfferFlagsForPlayer(KYNOBJID playerID);
    static int32_t GetPickTypeForFlags(int32_t flags);
    void UpdateOfferIndicator(int32_t flags);
    void PlayMissionAudioEvent(int32_t missionID, int32_t eventType);
    void UnhideObjectsInArea();
    void HandleMissionCinematic(const std::u16string& pathName);

    const std::vector<int32_t>& GetMissions() const { return mMissions; }
    bool IsConversationActive() const { return mConversationActive; }
    bool UsesConductRadius() const { return mUsesConductRadius; }
    float GetConductRadius() const { return mConductRadius; }
    const std::u16string& GetCinematicPath() const { return mCinematicPath; }
    const PePhantomBase* GetConductPhantom() const;
    const std::set<KYNOBJID>& GetHiddenObjects() const;

private:
    bool msgGetInteraction(GameMessageBase& message);
    bool msgGetMissionForPlayer(GameMessageBase& message);
    bool msgRequestLinkedMission(GameMessageBase& message);
    bool msgCheckUseRequirements(GameMessageBase& message);
    bool msgHasComponentType(GameMessageBase& message);
    bool msgAddedtoWorld(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);
    bool msgRenderComponentReady(GameMessageBase& message);
    bool msgTerminateInteraction(GameMessageBase& message);
    bool msgGetMissionData(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgProximityUpdate(GameMessageBase& message);
    bool msgOfferMission(GameMessageBase& message);
    bool msgGetMissionIDsList(GameMessageBase& message);
    bool msgMissionDialogueOK(GameMessageBase& message);
    bool msgMissionDialogueCancelled(GameMessageBase& message);
    bool msgCollisionPhantom(GameMessageBase& message);
    bool msgOffCollisionPhantom(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    std::u16string MissionChat(int32_t missionID, int32_t state, bool offerer, bool justAccepted);
    void PlaySpotlight();

    KYNOBJID LocalPlayer() const;
    KYNOBJID OwnID() const;
    ZIM OwnTemplate() const;
    // A message to the giver itself.
    void ToSelf(GameMessageBase& message);
    // A message to another object through the game-object interface; whether it was answered.
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;

    KYNInterfaceTable* mTable = nullptr;
    KYNTranslator* mTranslator = nullptr;
    std::vector<int32_t> mMissions;
    float mIndicatorClock = 0.0f;
    int32_t mLastOfferFlags = 0;
    bool mUsesConductRadius = true;
    float mConductRadius = 20.0f;
    bool mMinimapRegistered = false;
    std::u16string mPrereqText;
    int32_t mLastMission = -1;
    int32_t mLastState = 0;
    std::u16string mLastChat;
    std::u16string mLastAnimation;
    std::u16string mCinematicPath;
    bool mConversationActive = false;
    // The cylinder around the giver and the bystanders it hides during a conversation.
    std::unique_ptr<ConductArea> mArea;
};
