#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNMission.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/MissionTypeStates.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class GFxValue;
class GameMessageBase;
class KYNInterfaceTable;
class KYNMissionComponent;
class KYNTranslator;
class KynNameValue;

// Answers the racing licence query for the mission book: the licence is held once mission 637 is completed.
class KYNRacingLicenseResponder
{
public:
    static constexpr int32_t kLicenseMission = 637;

    explicit KYNRacingLicenseResponder(KYNMissionComponent& component) : mComponent(component) {}

    // Routes the licence query of the owner to the book.
    void Startup(KYNGameObject* owner);
    // True for the licence query, which it answers; false for every other message.
    bool iSendMessage(GameMessageBase& message);

private:
    KYNMissionComponent& mComponent;
    KYNGameObject* mOwner = nullptr;
};

// The local player's mission book: the missions and achievements the player holds and the ids of those
// completed before, the state of any mission for the player, the server's mission notices, the mission window,
// task header and passport of the UI, the offer dialogue with its givers, the report and the saved progress.
// The object loader gives it to the local player's object only.
class KYNMissionComponent : public KYNComponent, public KYNMissionOwner
{
public:
    // Mission state bits.
    static constexpr int32_t kAvailable = 1;
    static constexpr int32_t kActive = 2;
    static constexpr int32_t kReadyToComplete = 4;
    static constexpr int32_t kCompleted = 8;
    static constexpr int32_t kFailed = 16;
    static constexpr int32_t kReadyReported = 32;
    static constexpr int32_t kDefaultTooltipTimeout = 1000;

    struct PassportEntry
    {
        int32_t id = 0;
        std::u16string icon;
        std::u16string title;
        // No giver: the passport's own notion of an achievement.
        bool isAchievement = false;
        int32_t prerequisite = 0;
    };
    using PassportLists = std::map<std::string, std::map<std::string, std::vector<PassportEntry>>>;
    using Missions = std::map<int32_t, std::unique_ptr<KYNMission>>;

    // Null table: the owner's (else the process's); null translator: the process's. Null tasks: the tasks of
    // the missions' rows.
    explicit KYNMissionComponent(KYNInterfaceTable* table = nullptr, KYNTranslator* translator = nullptr,
                                 KYNMission::TaskFactory tasks = nullptr);
    ~KYNMissionComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    int32_t GetTooltipTimeout() const override { return mTooltipTimeout; }

    int32_t getMissionState(int32_t missionID) const;
    void SendMissionToUI(KYNMission& mission);
    void ClearMission(KYNMission* mission, int32_t missionID);
    KYNMission* GetActiveMission(int32_t missionID) const;
    bool HasActiveMission(int32_t missionID) const { return mActive.count(missionID) != 0; }
    bool HasCompletedMission(int32_t missionID) const { return mCompleted.count(missionID) != 0; }
    bool MissionHasProgress(int32_t missionID) const;
    bool LinkedMissionHasProgress(int32_t missionID) const;
    int32_t GetMissionTargetZIM(int32_t missionID) const;
    int32_t GetMissionOffererZIM(int32_t missionID) const;
    bool IsTurnedInElsewhere(int32_t state, int32_t targetTemplate, int32_t offererTemplate) const;
    void getMissionUISettings();
    void SortMissionsByType();
    void CreateAchievementMissions();

    // The UI services.
    void GetMissionDataForUI(const GFxValue& arguments, GFxValue& reply);
    void GetMissionStatus(const GFxValue& arguments, GFxValue& reply);
    void GetMissionsForTaskHeader(const GFxValue& arguments, GFxValue& reply);
    void GetMissionsForPassport(const GFxValue& arguments, GFxValue& reply);
    void GetMissionDetailsForPassport(const GFxValue& arguments, GFxValue& reply);

    // The offer dialogue.
    void OfferMissionToPlayer(int32_t missionID, KYNOBJID giverID);
    void msgHandleMissionWindowOK(const GFxValue& arguments);
    void msgHandleMissionWindowCancel(const GFxValue& arguments);
    void msgUIMissionAnimationDone(const GFxValue& arguments);
    bool TerminateInteractionWithMissionOfferer(KYNOBJID objectID);
    void HandleMissionCinematic(int32_t missionID);
    bool CanReceiveAllRewards(int32_t missionID, int32_t itemTemplate);

    // Game-message handlers.
    bool msgInitializeMissionVisuals(GameMessageBase& message);
    bool msgOfferMission(GameMessageBase& message);
    bool msgNotifyMission(GameMessageBase& message);
    bool msgNotifyMissionTask(GameMessageBase& message);
    bool msgCanReceiveAllRewards(GameMessageBase& message);
    bool msgGetMissionTargetZIM(GameMessageBase& message);
    bool msgGetMissionOffererZIM(GameMessageBase& message);
    bool msgGetMissionChat(GameMessageBase& message);
    bool msgGetMissionAudio(GameMessageBase& message);
    bool msgGetMissionAnimation(GameMessageBase& message);
    bool msgGetMissionData(GameMessageBase& message);
    bool msgGetMissions(GameMessageBase& message);
    bool msgGetHasMission(GameMessageBase& message);
    bool msgMissionFailure(GameMessageBase& message);
    bool msgGetConfigData(GameMessageBase& message);
    bool msgCancelMission(GameMessageBase& message);
    bool msgGetMissionState(GameMessageBase& message);
    bool msgMissionUsesObject(GameMessageBase& message);
    bool msgMissionNeedsZIM(GameMessageBase& message);
    bool msgSetMissionTypeState(GameMessageBase& message);
    bool msgGetMissionTypeStates(GameMessageBase& message);
    bool msgSetMissionViewed(GameMessageBase& message);
    bool msgAddedtoWorld(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgResetMissions(GameMessageBase& message);

    const Missions& GetActiveMissions() const { return mActive; }
    const Missions& GetCompletedMissions() const { return mCompleted; }
    const MissionTypeStates& GetTypeStates() const { return mTypeStates; }
    const PassportLists& GetPassportLists() const { return mPassport; }

    // The names of the UI message handlers and of the services, in the order of their registration.
    static const std::vector<const char*>& HandlerNames();
    static const std::vector<const char*>& ServiceNames();

private:
    struct UIRegistration;

    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;
    KYNOBJID OwnerID() const;
    bool OwnerIsLocalPlayer() const;
    // The book's record of the id (owner: this book), or null.
    std::unique_ptr<KYNMission> MakeMission(int32_t missionID, bool owned) const;
    // The active record, else a record made for the call and kept in temporary.
    KYNMission& ActiveOrTemporary(int32_t missionID, bool owned, std::unique_ptr<KYNMission>& temporary) const;
    uint8_t& TypeState(const std::string& type, const std::string& subtype);
    void SendTypeStateNew(const KYNMission& mission);
    void SendStatus(const char* name, int32_t missionID, const char* status);
    void SendToOwner(GameMessageBase& message) const;
    bool SendToObject(KYNOBJID objectID, GameMessageBase& message) const;
    KYNOBJID PlayerInteraction() const;
    int32_t ObjectTemplate(KYNOBJID objectID) const;
    void SendEndCinematic() const;
    void PlayAudio(const std::string& guid) const;
    void SendDialogueResult(KYNOBJID partner, int32_t missionID, int32_t state, bool terminate);
    std::set<int32_t> PassportChain(int32_t missionID) const;
    std::set<int32_t> DetailsChain(int32_t missionID) const;
    void AddReportMission(GFxValue& group, int32_t missionID, const KYNMission* mission, bool completed);
    void ReadMissionChatOrAnimation(int32_t missionID, const char16_t* column, size_t slot, bool chat,
                                    std::u16string& out, bool& found) const;
    std::vector<UIRegistration> UIRegistrations();

    MissionTypeStates mTypeStates;
    Missions mActive;
    Missions mCompleted;
    std::unique_ptr<KYNRacingLicenseResponder> mLicense;
    int32_t mTooltipTimeout = kDefaultTooltipTimeout;
    PassportLists mPassport;

    KYNInterfaceTable* mTable;
    KYNTranslator* mTranslator;
    KYNMission::TaskFactory mTasks;
    // The liveness of the UI's delegates to the book: from Startup to Shutdown.
    std::optional<KynLifetime> mUILifetime;

    friend class KYNRacingLicenseResponder;
};
