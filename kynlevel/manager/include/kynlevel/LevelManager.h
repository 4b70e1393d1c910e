#pragma once

#include "gamemessages/KynZoneID.h"
#include "kyninterface/InterfaceMsgQueue.h"
#include "kynlevel/EnvironmentManager.h"
#include "kynlevel/QMManager.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/Zone.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

class DeactivateQMMsg;
class KYNInterfaceTable;
class KynNameValue;
class LevelAddSceneToZoneMsg;
class LevelMsg7043;
class LevelMsg7070;
class LevelMsg7155;
class LevelMsg7160;
class LevelMsg7163;
class LevelMsg7178;
class LevelMsg7228;
class LevelMsg7230;
class LevelSceneTransferTriggerDataMsg;
class LevelSetScenePropertiesMsg;
class LevelSetZoneDataMsg;
class LevelUnloadCurrentZoneMsg;
class LevelZoneMsgCallMsg;

// Everything the client knows about the place the player is in: the current zone, the terrain, the
// environment and, while it is on, the world editor. Answers the level messages, queues the posted ones and
// hands the rest to the editor.
class LevelManager : public InterfaceMsgQueue
{
public:
    // The level id before any level names one.
    static constexpr uint64_t kNoLevelID = ~uint64_t{0};

    LevelManager(KYNInterfaceTable& table, QMManagerFactory editorFactory);
    ~LevelManager() override;

    virtual void Startup();
    virtual void PostStartup();
    virtual void Run(float seconds, float frameSeconds);
    virtual void Shutdown();
    // The message stays the sender's.
    virtual bool iSendMessage(BaseMessage* message);
    virtual void PostMessage(float priority, std::unique_ptr<BaseMessage> message);

    void HandleUpdatedConfiguration(const KynNameValue& configuration);

    // The world editor's switches.
    void ActivateQuillmark();
    void DeactivateQuillmark(const DeactivateQMMsg& message);
    // The unsaved-changes prompt's answer, with the chosen button's label.
    static void UnsavedOnExitCallback(void* context, const std::u16string& label);
    void DisplayErrorMarker(const LevelMsg7178& message);
    // Asks the editor for a recovery copy of unsaved changes when the program stops with the editor on.
    void SaveRecoveryCopyBeforeStop();

    // The zone road: entering, leaving and deleting zones and scenes.
    void SetZoneData(LevelSetZoneDataMsg& message);
    void HandleUnloadZoneRequest(const LevelUnloadCurrentZoneMsg& message);
    void UnloadCurrentZone(bool deleteGameObjects);
    // The zone becomes the current one, replacing any other without unloading it first.
    void AdoptZone(std::unique_ptr<Zone> zone);
    void LoadZoneControlObject();
    void ZoneMsgCall(LevelZoneMsgCallMsg& message);
    void AddSceneToZone(LevelAddSceneToZoneMsg& message);
    void SetSceneProperties(LevelSetScenePropertiesMsg& message);
    void NewScenePicked(const LevelMsg7160& message);
    void DeleteCurrentScene(const LevelMsg7155& message);
    void DeleteCurrentZone();

    // Reads one answer: any thread may ask it.
    bool IsEditorActive() const { return m_editorActive.load(std::memory_order_acquire); }
    Zone* GetCurrentZone() const { return m_zone.get(); }
    TerrainManager& GetTerrain() { return m_terrain; }

private:
    bool HandleDeactivateRequest(const DeactivateQMMsg& message);
    void HandleUnsavedChangesQuery(LevelMsg7043& message);
    void HandlePosted(std::unique_ptr<BaseMessage> message);
    void HandleTerrainComplete();
    void HandlePathChange(BaseMessage* message);
    bool FindRespawnPoint(LevelMsg7070& message);
    bool FindScenesAt(LevelMsg7163& message);
    Scene* FindTriggerScene(uint64_t sceneID) const;
    bool GetSceneTrigger(LevelMsg7228& message);
    bool AddSceneTrigger(LevelSceneTransferTriggerDataMsg& message);
    bool RemoveSceneTrigger(const LevelMsg7230& message);
    void DeleteVignetteFiles(const std::vector<std::u16string>& paths);
    void CreateNewZone(const LevelZoneMsgCallMsg& message);
    void SaveZone(const LevelZoneMsgCallMsg& message);
    // The id of the "ZoneTable" row whose lower-cased name is the (lower-case) file name, else the next free
    // one, which the editor's chat is told to enter.
    uint16_t LookUpZoneID(const std::u16string& fileName);
    void PostDeletionError(const std::u16string& title, const std::u16string& what,
                           const std::vector<std::u16string>& paths);
    // The unlisted ids: a send reaches the editor while it is on.
    void ForwardSend(BaseMessage* message);
    bool SendToLevel(BaseMessage& message);

    KYNInterfaceTable& m_table;
    QMManagerFactory m_editorFactory;
    TerrainManager m_terrain;
    uint64_t m_levelID = kNoLevelID;
    std::u16string m_zoneSaveName;
    std::u16string m_terrainSaveName;
    // Written only on the main thread; the loading thread reads it through LevelIsQMActiveMsg.
    std::atomic<bool> m_editorActive{false};
    std::unique_ptr<Zone> m_zone;
    KynZoneID m_previousZoneID;
    KynZoneID m_loadedZoneID;
    EnvironmentManager m_environment;
    std::unique_ptr<QMManager> m_editor;
    bool m_flairOn = true;
    bool m_noEditorLogged = false;
    std::set<int32_t> m_unknownErrorKindsLogged;
};
