#pragma once

#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBDialect.h"
#include "kyninput/InputEvent.h"
#include "kynlevel/QMManager.h"
#include "kynlevel/editor/QMCamera.h"
#include "kynlevel/editor/QMLevelLoader.h"
#include "kynlevel/editor/QMMeasuringTool.h"
#include "kynlevel/editor/QMMissionEditor.h"
#include "kynlevel/editor/QMNPCCreator.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynlevel/editor/QMPathEditor.h"
#include "kynlevel/editor/QMSceneManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynlevel/editor/QMTransitionEditor.h"
#include "kynlevel/editor/QMZoneSaver.h"
#include "kynlevel/editor/TerrainChunkSelector.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QMEditorTool;
namespace QMEditorRouting
{
enum class Route : uint8_t;
}

// How the editor reaches its database: the connection's dialect and, for a host that supplies its own, the
// sessions and the proxy client (null: ODBC sessions and the network proxy client). Without a dialect the
// settings choose: the game data's PostgreSQL server with USEDB, else the editor's embedded SQLite file in
// the user's folder (made with its tables when new); QMDBDRIVER names another driver than the kind's own.
// A dialect given replaces the chosen one (and is the approval's; the server's own driver without).
struct QMEditorSetup
{
    std::optional<KYNDBDialect> dialect;
    KYNDBConnectionManager::SessionFactory sessions;
    KYNDBProxyLink::ConnectionFactory proxies;
};

// The root of the world editor behind the level manager's seam: its tools by mode, its camera, the routing of
// editor messages to the tools each frame, the global hot keys, the display options, the auto-save and the
// switching on and off of everything the editor changes in the rest of the client.
class QMEditorRoot : public QMManager, public InputEvent
{
public:
    // The display options at start: every bit but wireframe drawing.
    static constexpr uint32_t kInitialDisplayOptions = ~uint32_t{0x20000};
    static constexpr int32_t kModeOff = 0;
    static constexpr int32_t kModeNoTool = 1;
    static constexpr int32_t kModeTerrain = 2;
    static constexpr int32_t kModeObjects = 3;
    static constexpr int32_t kModeTransitions = 4;
    static constexpr int32_t kModeMeasuring = 5;
    static constexpr int32_t kModeChunks = 6;
    static constexpr int32_t kModePaths = 7;

    explicit QMEditorRoot(QMEditorSetup setup = {});
    // The dialect of the editor's database: the server's (PostgreSQL) or the embedded one's with the
    // editor's procedures as our bodies; a driver name other than empty replaces the kind's own.
    static KYNDBDialect EditorDialect(bool server, const std::u16string& driver);
    ~QMEditorRoot() override;

    // The seam.
    bool iSendMessage(BaseMessage* message) override;
    void PostMessage(float priority, std::unique_ptr<BaseMessage> message) override;
    void Startup(TerrainManager& terrain) override;
    void Shutdown(bool exiting) override;
    void Run(float seconds, float frameSeconds) override;
    void HandleNewZone(Zone& zone) override;
    void HandleZoneLoaded(Zone& zone) override;
    void FillZoneScenes(Zone& zone) override;
    void FillZoneTransitions(Zone& zone) override;
    void RaiseCollectibleIdCounter(Scene& scene) override;
    bool SaveZone(Zone* zone, const std::u16string& fileName, bool autosave, uint16_t zoneID,
                  uint32_t option) override;
    void SetLevelSaverFileName(const std::u16string& path) override;
    // Takes the auto-save's road at once; true when a save was asked for.
    bool SaveRecoveryCopy() override;
    void AddRenderObject(NiAVObject* object, int32_t group) override;
    void RemoveRenderObject(NiAVObjectPtr& holder) override;
    void SendChatMSG(const std::u16string& line) override;
    bool GetPointScreenLoc(const NiPoint3& point, int32_t& x, int32_t& y) override;

    // True when the queue was emptied; false when an end-of-frame message stopped it.
    bool PumpMessages();
    void ClearMessages();
    void SetEditorMode(int32_t mode);
    int32_t GetEditorMode() const { return m_mode; }

    // Input.
    void KeyPressed(uint8_t key) override;
    void KeyReleased(uint8_t key) override;
    void ButtonPressed(uint8_t button, bool) override;
    void ButtonReleased(uint8_t button, bool) override;
    void InputInterrupted() override { ClearInputState(); }
    void ClearInputState();
    void HandleInputEvent(int32_t key, uint8_t button, bool released);
    bool HandleGlobalHotkeys(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift);
    void CheckFocusChange();

    // Services the root offers its tools.
    bool HandleMouseOverUI();
    void ApplyDisplayOptions();
    void RestoreDisplay();
    void CheckAutoSave(float seconds);
    void UpdateSceneObjectLoadRemaining();
    void CreatePlayerSpawnMarkerObject(const BaseMessage& message);
    void UpdateGloms(bool build);
    void OnSetDisplayOption(int32_t mask, bool on);

    // What ApplyDisplayOptions does, in its order, each step shown or hidden by the option bits.
    enum class DisplayEffect : uint8_t
    {
        kPlainObjects,
        kBlockingVolumes,
        kRenderDisabled,
        kParticles,
        kParticleObjects,
        kEnemies,
        kSounds,
        kMarkers,
        kFlair,
        kFog,
        kTerrain,
        kWater,
        kWireframe,
    };
    struct DisplayStep
    {
        DisplayEffect effect;
        bool on;
        bool operator==(const DisplayStep&) const = default;
    };
    static std::vector<DisplayStep> DisplaySteps(uint32_t options);

    // The answer of the map approval box; empty until the approval tool fills it.
    void SetApprovalHook(std::function<void(const std::u16string& label)> hook)
    {
        m_approvalHook = std::move(hook);
    }
    // A host (a test) may put a tool of its own in a mode; the root does not own it.
    void SetToolForMode(int32_t mode, QMEditorTool* tool) { m_tools[mode] = tool; }
    QMEditorTool* GetTool(int32_t mode) const;

    uint32_t GetDisplayOptions() const { return m_displayOptions; }
    float GetAutoSaveInterval() const { return m_autoSaveInterval; }
    bool HasSaveName() const { return m_saveNameFlag; }
    bool IsCompactLayout() const { return m_compactLayout; }
    KYNDBConnectionManager* GetDatabase() const { return m_database.get(); }
    QMCamera& GetCamera() { return m_camera; }
    QMMeasuringTool& GetMeasuringTool() { return m_measuringTool; }
    QMObjectEditor& GetObjectEditor() { return m_objectEditor; }
    QMTerrainManager& GetTerrainManager() { return m_terrainTool; }
    QMLevelLoader& GetLevelLoader() { return m_levelLoader; }
    QMZoneSaver& GetZoneSaver() { return m_zoneSaver; }
    QMNPCCreator& GetNPCCreator() { return m_npcCreator; }
    QMMissionEditor& GetMissionEditor() { return m_missionEditor; }

    static void ApprovalDialogAnswer(void* context, const std::u16string& label);

private:
    void OpenDatabase(const QMEditorSetup& setup);
    // The tables the NPC creator and the mission editor write, in a database made for them.
    static bool CreateEditorTables(KYNDBConnectionManager& database, const KYNDBDialect& dialect);
    void HandlePosted(QMEditorRouting::Route route, BaseMessage& message);
    void Save(int32_t option);
    void SaveAs(int32_t option);
    void SendZoneSave(const std::u16string& fileName, bool lookUpZoneID, bool autosave, int32_t option);
    void NewZone(BaseMessage& message);
    void PostApprovalBox();
    // The due auto-save: false when the zone has no save name and nothing was asked for.
    bool RunAutoSave(float seconds);

    int32_t m_mode = kModeOff;
    std::map<int32_t, QMEditorTool*> m_tools;
    std::set<int32_t> m_toggleModes;
    TerrainManager* m_levelTerrain = nullptr;
    QMTerrainManager m_terrainTool;
    QMObjectEditor m_objectEditor;
    QMSceneManager m_sceneManager;
    QMTransitionEditor m_transitionEditor;
    QMLevelLoader m_levelLoader;
    QMCamera m_camera;
    QMMeasuringTool m_measuringTool;
    TerrainChunkSelector m_chunkSelector;
    QMPathEditor m_pathEditor;
    QMNPCCreator m_npcCreator;
    QMMissionEditor m_missionEditor;
    QMZoneSaver m_zoneSaver;
    std::unique_ptr<KYNDBConnectionManager> m_database;
    bool m_compactLayout = false;
    uint32_t m_displayOptions = kInitialDisplayOptions;
    float m_autoSaveInterval = 300.0f;
    float m_lastAutoSave = 0.0f;
    int32_t m_autoSaveCounter = 0;
    bool m_autoSaveDue = false;
    bool m_saveNameFlag = false;
    bool m_windowHasFocus = false;
    int32_t m_reportedPending = 0;
    std::function<void(const std::u16string&)> m_approvalHook;
    // Dialog answers come later and find the root gone once this has expired.
    std::shared_ptr<QMEditorRoot*> m_alive;
};

// The factory the client gives the level interface.
QMManagerFactory MakeQMEditorFactory(QMEditorSetup setup = {});
