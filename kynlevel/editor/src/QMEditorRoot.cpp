/*
 * Runs the world editor: it holds the tools, switches between them by mode, and turns messages,
 * input and zone events into calls on them. Posted messages wait in a queue that Run drains, while
 * sent ones go through iSendMessage at once and bring their answer back in their own fields.
 * Tables of message IDs route both kinds. The mode is the state they share: at kModeOff, Run
 * discards the queue and sends are refused. The constructor opens the database, Startup wires the
 * tools and picks a mode, and Shutdown takes that down again.
 */
#include "kynlevel/editor/QMEditorRoot.h"
#include "kynlevel/editor/QMQVPZoneApproval.h"

#include "QMEditorRouting.h"
#include "client/ConfigMsg4009.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "database/KYNDBEditorProcedures.h"
#include "database/KYNDBMissionProcedures.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyngame/KYNDataCacheDefaults.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/inventory/KYNCollectibleComponent.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/ShowCursorMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelMsg7146.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelPathManager.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/LevelZoneMsgCallMsg.h"
#include "kynlevel/QMDisplayMessageBoxMsg.h"
#include "kynlevel/QMLoadSpawnerNetworkObjectsMsg.h"
#include "kynlevel/QMLoadZoneFileMsg.h"
#include "kynlevel/QMMsg7048.h"
#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMMsg7062.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMMsg7083.h"
#include "kynlevel/QMMsg7084.h"
#include "kynlevel/QMMsg7148.h"
#include "kynlevel/QMMsg7166.h"
#include "kynlevel/QMMsg7193.h"
#include "kynlevel/QMMsg7194.h"
#include "kynlevel/QMPlayerSpawnMarkerMsg.h"
#include "kynlevel/QMRunLoadZoneDialogMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynlevel/Scene.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynnetclient/NetworkSetEditorModeMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10007.h"
#include "kynrender/RenderMsg10008.h"
#include "kynrender/RenderMsg10030.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderMsg10040.h"
#include "kynrender/RenderMsg10060.h"
#include "kynrender/RenderMsg10061.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIUnloadScene.h"
#include "kynui/UIUpdateNumLoadObjectsRemaining.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using QMEditorRouting::Route;

namespace
{
// Pushed on the client's state machine by Startup; Shutdown compares the top of the stack with it
// before its second pop.
constexpr int32_t kEditorClientState = 3;
constexpr int32_t kEditorRenderGroup = 4;
constexpr int32_t kSpawnMarkerTemplate = 1931;
constexpr int32_t kSpawnMarkerKind = 15;
constexpr int32_t kSceneIdCategory = 3;

// Scan codes.
constexpr uint8_t kKeyLeftCtrl = 29;
// The right-hand Ctrl and Alt are the left-hand codes plus 128 (29 + 128 = 157, 56 + 128 = 184),
// so codes need the full range of an unsigned byte.
constexpr uint8_t kKeyRightCtrl = 157;
constexpr uint8_t kKeyLeftShift = 42;
constexpr uint8_t kKeyRightShift = 54;
constexpr uint8_t kKeyLeftAlt = 56;
constexpr uint8_t kKeyRightAlt = 184;
constexpr int32_t kKeyQ = 16;
constexpr int32_t kKeyO = 24;
constexpr int32_t kKeyS = 31;
constexpr int32_t kKeyF1 = 59;
constexpr int32_t kKeyF2 = 60;
constexpr int32_t kKeyF5 = 63;
constexpr int32_t kKeyF12 = 88;
// Fills the button argument when the event is a key press. Mouse events do the reverse and pass
// key 0.
constexpr uint8_t kNoButton = 255;

// Display option bits.
constexpr uint32_t Bit(int n)
{
    // The shift is done on an unsigned 32-bit value, so n must stay within 0 to 31.
    return uint32_t{1} << n;
}

// The call is synchronous: callers read an answer from the message's fields right after it. The
// callers here don't look at the returned bool, so an unanswered request is seen only as fields
// that kept their initial values.
bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Gives the message away. Use it instead of Send where the effect must not happen inside the
// current call; nothing can be read back from it.
void Post(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(interfaceID, priority, std::move(message), KYN_MSG_SITE);
}

// An unchecked cast. The caller must already know the type from the message's ID or its route,
// since a wrong route would read another type's fields.
template <typename Message> Message& As(BaseMessage& message)
{
    return static_cast<Message&>(message);
}

void SendZoneModified(bool modified)
{
    LevelSetZoneModifiedMsg message;
    message.modified = modified;
    Send(KYN_INTERFACE_LEVEL, message);
}

void QueueSceneLoad(const char* scene)
{
    UIQueueSceneLoadMsg message;
    message.sceneName = scene;
    Send(KYN_INTERFACE_UI, message);
}

// Only the ID of RenderMsg10040 is tested, so any other ID ends up as a RenderMsg10034. The
// meaning of `which` follows the message: a shader type for the first, a mode for the second.
void PostRenderSwitch(uint32_t id, int32_t which, bool on, float priority)
{
    if (id == RenderMsg10040::kID)
    {
        auto message = std::make_unique<RenderMsg10040>();
        message->shaderType = which;
        message->inUse = on;
        Post(KYN_INTERFACE_RENDER, priority, std::move(message));
        return;
    }
    auto message = std::make_unique<RenderMsg10034>();
    message->mode = which;
    message->value = on;
    Post(KYN_INTERFACE_RENDER, priority, std::move(message));
}

void SendFog(bool on)
{
    LevelMsg7146 fog;
    fog.fogEnabled = on;
    Send(KYN_INTERFACE_LEVEL, fog);
}

// The pointer is borrowed and can be null; Startup and Shutdown both test it before use.
StateMachine* ClientStates()
{
    return GetKYNMainStateMachine().get();
}

// The configuration's text of a key with its code default.
struct DatabaseSettings
{
    std::u16string host;
    std::u16string database;
    std::u16string user;
    // Held as plain text, so OpenDatabase overwrites it with zeros once it has been copied into
    // the connect settings, and also when it gives up early.
    std::u16string password;
    // Used in place of `database` when the connection goes through the proxy.
    std::u16string propertyDatabase;
    std::u16string proxyHost;
    std::u16string driver;
    // Tested before useServer, so the proxy wins when both are set. With neither set, the editor
    // uses its embedded database file.
    bool useProxy = false;
    bool useServer = false;
};

// The defaults are written into the message before it is sent and the same table is read
// afterwards, so a key that the configuration leaves alone comes back with its default. Setting
// them after the send would overwrite the configured values.
DatabaseSettings ReadDatabaseSettings()
{
    GetCfgDataMsg settings;
    KynNameValue& values = settings.cfgData;
    values.SetWString(u"DATACACHEHOST", KYNDataCacheDefaults::kHost);
    values.SetWString(u"DATACACHEDATABASE", u"qmwtbony");
    values.SetWString(u"DATACACHEUSERNAME", KYNDataCacheDefaults::kUser);
    // No password in code: the shipped default configuration holds it.
    values.SetWString(u"DATACACHEPASSWORD", u"");
    values.SetWString(u"DATACACHEQVPDATABASE", u"QVPData");
    values.SetWString(u"DBPROXYHOST", KYNDataCacheDefaults::kProxyHost);
    values.SetBool(u"USEDBPROXY", false);
    values.SetBool(u"USEDB", false);
    values.SetWString(u"QMDBDRIVER", u"");
    Send(KYN_INTERFACE_CONFIG, settings);
    DatabaseSettings read;
    read.host = values.GetWString(u"DATACACHEHOST");
    read.database = values.GetWString(u"DATACACHEDATABASE");
    read.user = values.GetWString(u"DATACACHEUSERNAME");
    read.password = values.GetWString(u"DATACACHEPASSWORD");
    read.propertyDatabase = values.GetWString(u"DATACACHEQVPDATABASE");
    read.proxyHost = values.GetWString(u"DBPROXYHOST");
    read.useProxy = values.GetBool(u"USEDBPROXY");
    read.useServer = values.GetBool(u"USEDB");
    read.driver = values.GetWString(u"QMDBDRIVER");
    // The message's copy of the password goes with the message; this one is the caller's to wipe.
    return read;
}

// The editor's own database file, where the property paths go as well.
std::u16string EditorDatabaseFile(const std::u16string& name)
{
    return LevelPathManager::EditorDatabaseFile(name);
}

// The root that posted the newest approval box. The front keeps a box until it is answered (a new box of the
// same id replaces it), past the editor's end, so the answer reaches its root only through this weak pointer.
std::weak_ptr<QMEditorRoot*>& ApprovalBoxRoot()
{
    // Static because its address is handed out as the message box's context. A box answered after
    // its root is deleted still finds a valid weak pointer here, merely one that no longer leads
    // to a root.
    static std::weak_ptr<QMEditorRoot*> root;
    return root;
}
} // namespace

// m_alive is a shared cell holding this object's address. Callbacks that may run late keep a weak
// pointer to the cell rather than to the root, and check both that it locks and that the address
// inside is not null.
QMEditorRoot::QMEditorRoot(QMEditorSetup setup)
    : InputEvent(false, false, false), m_alive(std::make_shared<QMEditorRoot*>(this))
{
    // Sampled now so that CheckFocusChange has a state to compare with, and the first frame
    // doesn't report a change that never took place.
    m_windowHasFocus = WindowHasFocus();
    QMModifierKeys::Clear();

    // The default is 5 minutes, and the clamp keeps the interval between 1 and 60. A setting of 5
    // gives 300 seconds, 0 is raised to 1 and gives 60, and 90 is lowered to 60 and gives 3600.
    // Without the lower bound, 0 would make an autosave due almost continuously.
    int32_t minutes = 5;
    GetClientConfigValue(u"QM_AUTOSAVE_TIME", minutes);
    m_autoSaveInterval = static_cast<float>(std::clamp(minutes, 1, 60)) * 60.0f;

    // The map holds plain pointers to member objects and owns none of them. A tool entered here
    // takes part in the loops over m_tools: startup, per-frame run, focus, zone loading and
    // shutdown. The NPC creator and the mission editor have no mode, so they are not in it and are
    // handled by name.
    m_tools = {{kModeTerrain, &m_terrainTool},          {kModeObjects, &m_objectEditor},
               {kModeTransitions, &m_transitionEditor}, {kModeMeasuring, &m_measuringTool},
               {kModeChunks, &m_chunkSelector},         {kModePaths, &m_pathEditor}};
    // Asking for one of these modes while it is current switches it off; for other modes the
    // repeated request is ignored. SetEditorMode applies the rule.
    m_toggleModes = {kModeMeasuring};

    OpenDatabase(setup);
    // The approval of a property zone opens its two connections the way the editor opens its own.
    m_approvalHook = [setup](const std::u16string& label)
    {
        // Both lambdas hold their own copy of the setup, because the hook runs long after the
        // constructor's argument is gone. The settings are read again each time a connection is
        // made, so a driver changed in the meantime is picked up. The argument of value_or is
        // evaluated even when the setup brings its own dialect.
        QMQVPZoneApproval::ApprovalDialogCallback(label,
                                                  [setup](const KYNDBConnectSettings& settings)
                                                  {
                                                      // The game data's server, over the driver the settings
                                                      // name (QMDBDRIVER) as the editor's own connection.
                                                      return std::make_unique<KYNDBConnectionManager>(
                                                          settings,
                                                          setup.dialect.value_or(EditorDialect(
                                                              true, ReadDatabaseSettings().driver)),
                                                          setup.sessions, setup.proxies);
                                                  });
    };
}

// Clearing the address inside m_alive matters even though the cell is released with the object: a
// callback that has already locked the cell keeps it alive, and would otherwise read the address
// of a deleted root. Shutdown is a separate call that is not made from here.
QMEditorRoot::~QMEditorRoot()
{
    // The tools that share the connection lose it first; an NPC sequence still open is rolled back.
    m_npcCreator.Shutdown();
    m_npcCreator.SetDBConnection(nullptr);
    m_missionEditor.SetDBConnection(nullptr);
    m_database.reset();
    *m_alive = nullptr;
}

// A driver name replaces only the driver of the chosen dialect; an empty one keeps the dialect's
// own. The server flag decides between Postgres and SQLite, and with it whether the procedure
// bodies are added.
KYNDBDialect QMEditorRoot::EditorDialect(bool server, const std::u16string& driver)
{
    KYNDBDialect dialect = server ? KYNDBDialect::Postgres() : KYNDBDialect::Sqlite();
    if (!driver.empty())
        dialect.driver = driver;
    // The embedded database has no procedures: the editor's calls run as our bodies of them. A server
    // holds them as functions (made with its tables).
    if (!server)
    {
        AddEditorProcedures(dialect);
        AddMissionProcedures(dialect);
    }
    return dialect;
}

// Picks one of three targets: the proxy, the game data's server, or an embedded file. A dialect
// given in the setup overrides the choice in each case. When anything fails, m_database stays
// null, the two tools that need it get no connection, and the editor carries on.
void QMEditorRoot::OpenDatabase(const QMEditorSetup& setup)
{
    DatabaseSettings read = ReadDatabaseSettings();
    KYNDBConnectSettings connect;
    // One session serves both the NPC creator and the mission editor, so code that acquires it has
    // to release it before anyone else can work.
    connect.sessionCount = 1;
    bool embedded = false;
    // The proxy branch doesn't set the dialect again, so this SQL Server default is the one it
    // uses unless the setup names another.
    KYNDBDialect dialect = setup.dialect ? *setup.dialect : KYNDBDialect::SqlServer();
    if (read.useProxy)
    {
        connect.server = read.proxyHost;
        connect.database = read.propertyDatabase;
        connect.user = read.user;
        connect.password = read.password;
        connect.throughProxy = true;
    }
    else if (read.useServer)
    {
        // The game data's own server, logged in to as the game data is.
        dialect = setup.dialect ? *setup.dialect : EditorDialect(true, read.driver);
        connect.server = read.host;
        connect.database = read.database;
        connect.user = read.user;
        connect.password = read.password;
    }
    else
    {
        dialect = setup.dialect ? *setup.dialect : EditorDialect(false, read.driver);
        connect.database = EditorDatabaseFile(read.database);
        embedded = true;
        // An empty path means there is nowhere to put the file, so this is tested before anything
        // tries to open it.
        if (connect.database.empty())
        {
            GetKynLogger().LogF(
                3,
                u"World editor: the database %s has no place in the user folder; the NPC creator and the "
                u"mission editor run without one",
                read.database.c_str());
            // This return comes before the common wipe below, so the password has to be cleared
            // here as well.
            std::fill(read.password.begin(), read.password.end(), u'\0');
            return;
        }
    }
    // The connect settings hold their own copy by now, which is cleared in turn once the manager
    // has been built from it.
    std::fill(read.password.begin(), read.password.end(), u'\0');
    std::error_code unused;
    // Has to be asked before the manager is built, since opening a SQLite database can create the
    // file and it would then no longer look new. The error_code overload reports a failed check as
    // "does not exist" instead of throwing.
    const bool fresh = embedded && !std::filesystem::exists(WStringToUTF8(connect.database), unused);
    m_database = std::make_unique<KYNDBConnectionManager>(connect, dialect, setup.sessions, setup.proxies);
    std::fill(connect.password.begin(), connect.password.end(), u'\0');
    // The order of the tests matters: tables are made only on a connection that is ready, and only
    // for a new embedded file. A server or an existing file is taken to have its tables already.
    if (!m_database->IsReady() || (fresh && !CreateEditorTables(*m_database, dialect)))
    {
        GetKynLogger().LogF(3,
                            u"World editor: no connection to the database %s on %s; the NPC creator and the "
                            u"mission editor run without one",
                            connect.database.c_str(), connect.server.c_str());
        m_database.reset();
        return;
    }
    GetKynLogger().LogF(2, u"World editor: NPC templates and missions go to the database %s%s%s",
                        connect.database.c_str(), connect.server.empty() ? u"" : u" on ",
                        connect.server.c_str());
    // Both tools get a borrowed pointer to the same manager. It must outlive their use of it,
    // which is why the destructor sets both to null before deleting it.
    m_npcCreator.SetDBConnection(m_database.get());
    m_missionEditor.SetDBConnection(m_database.get());
}

// Runs the editor's table statements first and the mission ones after them, on one session,
// stopping at the first that is refused. Returns true only if every statement succeeded; the
// caller drops the connection otherwise.
bool QMEditorRoot::CreateEditorTables(KYNDBConnectionManager& database, const KYNDBDialect& dialect)
{
    std::vector<std::u16string> schema = EditorTablesSchema(dialect);
    for (std::u16string& statement : MissionTablesSchema(dialect))
        schema.push_back(std::move(statement));
    KYNDBSession* session = database.AcquireSession(true);
    // Nothing was acquired, so there is nothing to release on this path.
    if (session == nullptr)
        return false;
    bool made = true;
    for (const std::u16string& statement : schema)
    {
        KynNameValue unused;
        if (session->Execute(statement, {}, unused, KYNDBSession::kStatement) != KYNDBSession::kSuccess)
        {
            GetKynLogger().LogString(u"World editor: the new database refused " + statement, 3);
            made = false;
            break;
        }
    }
    // Reached after a refusal too, because the loop breaks instead of returning. With a single
    // session in the pool, skipping this would leave none for the tools.
    database.ReleaseSession(session, true);
    return made;
}

// Returns null for a mode that has no entry, such as kModeNoTool, so callers must test the result.
QMEditorTool* QMEditorRoot::GetTool(int32_t mode) const
{
    const auto found = m_tools.find(mode);
    return found != m_tools.end() ? found->second : nullptr;
}

// Only queues the message; it is handled when Run next drains the queue, or dropped there if the
// editor is off.
void QMEditorRoot::PostMessage(float priority, std::unique_ptr<BaseMessage> message)
{
    QueueMessage(priority, std::move(message));
}

// The order counts: the tools get the terrain and the scene manager before their own Startup runs,
// and a mode is set only after that. Shutdown reverses the switches made here, so a new one
// usually needs its counterpart there.
void QMEditorRoot::Startup(TerrainManager& terrain)
{
    m_camera.Startup();
    RenderMsg10007 glomsOff;
    glomsOff.enable = false;
    Send(KYN_INTERFACE_RENDER, glomsOff);
    if (StateMachine* states = ClientStates())
        states->PushState(kEditorClientState);
    RegisterInput(this, true);
    RegisterInput(&m_camera, true);
    QueueSceneLoad("Quillmark");

    m_levelTerrain = &terrain;
    m_terrainTool.SetTerrain(&terrain);
    // Needs the terrain set on the line above, so the two calls have to stay in this order.
    m_terrainTool.PopulateTextureMap();
    m_terrainTool.SetSceneManager(&m_sceneManager);
    m_terrainTool.CreateBrushes();
    m_chunkSelector.SetTerrainManager(&m_terrainTool);
    m_objectEditor.SetTerrainManager(&m_terrainTool);
    m_transitionEditor.Init(&m_sceneManager, &m_terrainTool);
    m_sceneManager.SetLevelTerrainManager(&terrain);
    m_sceneManager.SetObjectEditor(&m_objectEditor);

    // Runs after the wiring above, so a tool's Startup can already rely on the terrain tool and
    // scene managers it was given.
    for (auto& [mode, tool] : m_tools)
        tool->Startup();
    // Leaves kModeOff. Until then iSendMessage answers false and Run throws queued messages away,
    // so this must come before the zone reload that is posted below.
    SetEditorMode(kModeObjects);
    SendChatLine(u"Quillmark active");
    SendZoneModified(false);
    QueueSceneLoad("QMObjectPalette.gsa");
    NetworkSetEditorModeMsg editorOn;
    editorOn.editorOn = true;
    Send(KYN_INTERFACE_NETWORK, editorOn);
    Post(KYN_INTERFACE_RENDER, 0.3f, std::make_unique<RenderMsg10030>());
    // Comes back through this queue and reloads the zone so that its objects become editable.
    Post(KYN_INTERFACE_LEVEL, 1.0f, std::make_unique<QMLoadZoneFileMsg>());
    // Drops the file name kept by the zone saver, so that a name from an earlier session is not
    // carried into this one.
    m_zoneSaver.ClearSceneSaverFileName();
    RenderMsg10060 group;
    group.environmentIds = {kEditorRenderGroup};
    Send(KYN_INTERFACE_RENDER, group);
    CameraSetActiveMsg active;
    active.cameraIndex = QMCamera::kEditorCamera;
    Send(KYN_INTERFACE_CAMERA, active);
    OverrideCursorMsg cursor;
    cursor.override = true;
    Send(KYN_INTERFACE_INPUT, cursor);
    // Off unless configured. The unload is posted, not sent, so it happens after this startup has
    // finished.
    bool killChatbox = false;
    GetClientConfigValue(u"QM_KILL_CHATBOX", killChatbox);
    if (killChatbox)
    {
        auto unload = std::make_unique<UIUnloadScene>();
        unload->sceneName = "Chatbox";
        Post(KYN_INTERFACE_UI, 1.0f, std::move(unload));
    }
    KYNCollectibleComponent::ResetNextCollectibleID();
}

// Takes down what Startup put up. `exiting` is true when the whole client is closing: it is passed
// on to the object editor, and the network is then not told that editing has ended.
void QMEditorRoot::Shutdown(bool exiting)
{
    OverrideCursorMsg cursor;
    cursor.override = false;
    Send(KYN_INTERFACE_INPUT, cursor);
    m_camera.Shutdown();
    RenderMsg10061 group;
    group.environmentIds = {kEditorRenderGroup};
    Send(KYN_INTERFACE_RENDER, group);
    RenderMsg10007 glomsOn;
    glomsOn.enable = true;
    Send(KYN_INTERFACE_RENDER, glomsOn);
    // Must run before the objects are shut down, since it makes hidden ones visible again through
    // the object editor.
    RestoreDisplay();
    m_objectEditor.ShutdownObjects(exiting);
    StateMachine* states = ClientStates();
    if (states != nullptr)
        states->PopState();
    RegisterInput(this, false);
    RegisterInput(&m_camera, false);
    // The top is looked at again after the first pop, because another state may have been lying
    // over the editor's. With 1, 3, 5 stacked, the first pop takes 5 and this one takes 3; with 1,
    // 3 the first takes 3 and this one is skipped. The test for an empty stack protects back().
    if (states != nullptr && !states->GetStates().empty() && states->GetStates().back() == kEditorClientState)
        states->PopState();
    // Set before the tools go down, so that a message sent to the editor during their shutdown is
    // refused instead of reaching a half-closed tool.
    m_mode = kModeOff;
    for (auto& [mode, tool] : m_tools)
    {
        tool->IsActive(false);
        tool->Shutdown();
    }
    m_sceneManager.Shutdown();
    SendChatLine(u"Quillmark NOT active");
    if (KYNScriptSystem* scripts = KYNScriptSystem::GetInstance())
        scripts->DeleteAllScripts();
    if (!exiting)
    {
        NetworkSetEditorModeMsg editorOff;
        editorOff.editorOn = false;
        Send(KYN_INTERFACE_NETWORK, editorOff);
    }
}

// `seconds` is the running clock that the autosave measures against, and `frameSeconds` is the
// step since the last frame. Without window focus the camera and the tools stand still, but the
// autosave and the loading counter carry on.
void QMEditorRoot::Run(float seconds, float frameSeconds)
{
    if (m_mode == kModeOff)
    {
        ClearMessages();
        return;
    }
    // A message that ends the frame skips everything below it as well: focus, camera, tools and
    // autosave wait for the next call.
    if (!PumpMessages())
        return;
    CheckFocusChange();
    if (m_windowHasFocus)
    {
        m_camera.Run(frameSeconds);
        for (auto& [mode, tool] : m_tools)
            tool->Run(seconds, frameSeconds);
    }
    CheckAutoSave(seconds);
    UpdateSceneObjectLoadRemaining();
}

// Each message is taken out and destroyed unhandled, so that nothing queued while the editor is
// off takes effect when it is started again.
void QMEditorRoot::ClearMessages()
{
    while (GetNextMessage())
    {
    }
}

// Handles queued messages until none is left or one of them ends the frame. In the second case it
// returns false and the rest stay queued for the next Run. A message without a route is dropped.
bool QMEditorRoot::PumpMessages()
{
    const QMEditorRouting::Table& table = QMEditorRouting::PostedTable();
    while (std::unique_ptr<BaseMessage> message = GetNextMessage())
    {
        const QMEditorRouting::Entry& entry = QMEditorRouting::Find(table, message->msgID);
        if (entry.route == Route::kEndFrame)
            return false;
        if (entry.route == Route::kNone)
            continue;
        // The profiling scope lives in its own block so that it measures just this one message;
        // entries without a scope name are handled unmeasured.
        if (entry.scope != nullptr)
        {
            PerfProfileScope scope(entry.scope);
            HandlePosted(entry.route, *message);
        }
        else
        {
            HandlePosted(entry.route, *message);
        }
    }
    return true;
}

// Handles messages that came through the queue. Nobody waits for an answer here, so the results of
// the tools' own iSendMessage calls are ignored. The routes come from the posted table, which is
// separate from the one that iSendMessage uses.
void QMEditorRoot::HandlePosted(QMEditorRouting::Route route, BaseMessage& message)
{
    switch (route)
    {
    case Route::kObjectEditor:
        m_objectEditor.iSendMessage(message);
        return;
    case Route::kTerrain:
        m_terrainTool.iSendMessage(message);
        return;
    case Route::kChunks:
        m_chunkSelector.SetBlendResFromUI(message);
        return;
    case Route::kOwnSend:
        // The ID is looked up again, this time in the table of sent messages, so a message with
        // this route needs an entry in both tables.
        iSendMessage(&message);
        return;
    case Route::kSave:
        Save(As<QMMsg7049>(message).option);
        return;
    case Route::kSaveAs:
        SaveAs(As<RunZoneSaveDialogQMMsg>(message).option);
        return;
    case Route::kTransitionOrObject:
        // One message type serves two tools, and its receiver field decides: 1 is the transition
        // editor, anything else the object editor.
        if (As<QMMsg7062>(message).receiver == 1)
            m_transitionEditor.HandleMessage(message);
        else
            m_objectEditor.iSendMessage(message);
        return;
    case Route::kToUI:
        Send(KYN_INTERFACE_UI, message);
        return;
    case Route::kFpsCamNotice:
        SendChatLine(u"The /fpscam command is now deprecated.  Use F12 to switch camera modes in Quillmark.");
        return;
    case Route::kLoadDialog:
    {
        // Done before the dialog opens, so the selection is gone even if the user then cancels. It
        // keeps the object editor from holding on to objects that a load replaces.
        m_objectEditor.ClearSelection();
        std::weak_ptr<QMEditorRoot*> alive = m_alive;
        m_levelLoader.RunLoadDialog(
            [alive](bool loaded)
            {
                // The answer can come after the root is gone, hence the two checks. After a
                // successful load the zone has a known name, and setting the flag lets Save write
                // to it without asking.
                const auto root = alive.lock();
                if (root && *root != nullptr && loaded)
                    (*root)->m_saveNameFlag = true;
            });
        return;
    }
    case Route::kLoadZoneFile:
    {
        // Asks the level for the current zone's file and loads it again. Startup relies on this to
        // reload the zone that was open when the editor was switched on.
        LevelGetZoneFileNamesMsg names;
        Send(KYN_INTERFACE_LEVEL, names);
        m_levelLoader.LoadFile(names.zoneFileName);
        return;
    }
    case Route::kSpawnMarker:
        CreatePlayerSpawnMarkerObject(message);
        return;
    case Route::kDisplayOption:
    {
        const auto& option = As<QMMsg7080>(message);
        OnSetDisplayOption(option.displayOptions, option.set);
        return;
    }
    case Route::kHideSelected:
        m_objectEditor.HideSelected();
        return;
    case Route::kUnhideAll:
        m_objectEditor.UnhideAll();
        return;
    case Route::kHideGroup:
        m_objectEditor.ShowGroup(As<QMMsg7083>(message).text, false);
        return;
    case Route::kShowGroup:
        m_objectEditor.ShowGroup(As<QMMsg7084>(message).text, true);
        return;
    case Route::kSetMode:
        SetEditorMode(As<QMSetEditorModeMsg>(message).mode);
        return;
    case Route::kNewZone:
        NewZone(message);
        return;
    case Route::kCameraModeUI:
        m_camera.UpdateCameraModeUI();
        return;
    case Route::kReapplyDisplay:
        ApplyDisplayOptions();
        return;
    case Route::kInitMission:
        m_missionEditor.Init();
        return;
    default:
        return;
    }
}

// Handles a message at once, inside the sender's call. The return value says whether it was taken,
// while answers go into the message itself. A null message, a closed editor and an ID without a
// route give false.
bool QMEditorRoot::iSendMessage(BaseMessage* message)
{
    if (message == nullptr || m_mode == kModeOff)
        return false;
    BaseMessage& sent = *message;
    switch (QMEditorRouting::Find(QMEditorRouting::SentTable(), sent.msgID).route)
    {
    case Route::kObjectEditor:
        return m_objectEditor.iSendMessage(sent);
    case Route::kObjectThenPath:
        // Both tools see the message, but only the path editor's result is returned.
        m_objectEditor.iSendMessage(sent);
        return m_pathEditor.iSendMessage(sent);
    case Route::kTerrain:
        m_terrainTool.iSendMessage(sent);
        return true;
    case Route::kChunks:
        m_chunkSelector.SetBlendResFromUI(sent);
        return true;
    case Route::kPathEditor:
        return m_pathEditor.iSendMessage(sent);
    case Route::kNPCCreator:
        return m_npcCreator.iSendMessage(sent);
    case Route::kSceneProperties:
        // The scene manager answers in the message; the send reports it was heard.
        m_sceneManager.iSendMessage(As<LevelMsg7152>(sent));
        return true;
    case Route::kNoObjectPicked:
        m_objectEditor.HandleNoObjectPicked();
        return true;
    case Route::kPathRename:
        // Two message types share this route. LevelMsg7198 brings an old and a new name; the other
        // has a single name, which is passed on with an empty new one.
        if (sent.msgID == LevelMsg7198::kID)
            m_objectEditor.RenamePathReferences(As<LevelMsg7198>(sent).oldName,
                                                As<LevelMsg7198>(sent).newName);
        else
            m_objectEditor.RenamePathReferences(As<LevelMsg7200>(sent).name, u"");
        return true;
    case Route::kPointShift:
        m_objectEditor.HandlePointShift(sent);
        return true;
    case Route::kDrag:
        m_objectEditor.HandleDrag(sent);
        return true;
    case Route::kSetTerrainModified:
        m_terrainTool.SetModified(As<QMSetTerrainModifiedMsg>(sent).modified);
        return true;
    case Route::kGetTerrainModified:
        As<QMMsg7048>(sent).unsavedChanges = m_terrainTool.IsModified();
        return true;
    case Route::kSave:
        Save(As<QMMsg7049>(sent).option);
        return true;
    case Route::kSaveAs:
        SaveAs(As<RunZoneSaveDialogQMMsg>(sent).option);
        return true;
    case Route::kBuildGloms:
        UpdateGloms(true);
        return true;
    case Route::kSetMode:
        SetEditorMode(As<QMSetEditorModeMsg>(sent).mode);
        return true;
    case Route::kCompactLayout:
        // Changes the area that HandleMouseOverUI counts as covered by the interface.
        m_compactLayout = As<QMMsg7148>(sent).flag;
        return true;
    case Route::kMouseOverUI:
        // More than a question: when the pointer is over the interface, this also switches the
        // cursor on.
        As<IsMouseOverUIQMMsg>(sent).mouseOverUI = HandleMouseOverUI();
        return true;
    case Route::kExportTerrain:
    {
        const auto& exportTerrain = As<QMMsg7193>(sent);
        m_terrainTool.ExportTerrain(exportTerrain.fileName, exportTerrain.minimap, exportTerrain.minimapSize);
        return true;
    }
    case Route::kImportTerrain:
    {
        const auto& import = As<QMMsg7194>(sent);
        m_terrainTool.ImportTerrain(import.fileName, import.value1, import.value2, import.flags);
        return true;
    }
    default:
        return false;
    }
}

// Builds the request shared by Save, SaveAs and the autosave. Only SaveAs asks for the zone ID to
// be looked up, because only there can the user have chosen a different file. Note the field
// names: saveOption carries the autosave flag and saveOptionNumber the option.
void QMEditorRoot::SendZoneSave(const std::u16string& fileName, bool lookUpZoneID, bool autosave,
                                int32_t option)
{
    LevelZoneMsgCallMsg save;
    save.operation = 1;
    save.name = fileName;
    save.lookUpZoneID = lookUpZoneID;
    save.saveOption = autosave;
    save.saveOptionNumber = option;
    Send(KYN_INTERFACE_LEVEL, save);
}

// Saves without asking when the flag says a name was settled by a load or an earlier save and the
// level still reports one. If either is missing, it falls back to the dialog.
void QMEditorRoot::Save(int32_t option)
{
    if (m_saveNameFlag)
    {
        LevelGetSaveNamesMsg names;
        Send(KYN_INTERFACE_LEVEL, names);
        if (!names.zoneFileName.empty())
        {
            // Gives the plain objects their default glom ID before the zone is written, so the
            // file doesn't keep IDs from an earlier build.
            UpdateGloms(false);
            SendZoneSave(names.zoneFileName, false, false, option);
            return;
        }
    }
    SaveAs(option);
}

// The work is done in the callback, so nothing need have been saved when this returns. The lambda
// copies the option and holds the root only weakly, since the dialog may be answered after the
// editor's end.
void QMEditorRoot::SaveAs(int32_t option)
{
    std::weak_ptr<QMEditorRoot*> alive = m_alive;
    m_zoneSaver.RunSaveDialog(
        [alive, option](const std::optional<std::u16string>& chosen)
        {
            const auto root = alive.lock();
            // A cancel, or an answer after the editor was switched off, changes nothing.
            if (!root || *root == nullptr || !chosen || chosen->empty())
                return;
            QMEditorRoot& self = **root;
            self.m_saveNameFlag = true;
            self.UpdateGloms(false);
            self.SendZoneSave(*chosen, true, false, option);
        });
}

// Switches to no tool while the level replaces the zone, so that no tool is active on terrain that
// is being exchanged, then goes back to the earlier mode. The mode has to be read before the first
// switch, which overwrites it.
void QMEditorRoot::NewZone(BaseMessage& message)
{
    const auto& request = As<QMMsg7166>(message);
    const int32_t mode = m_mode;
    SetEditorMode(kModeNoTool);
    LevelZoneMsgCallMsg create;
    create.operation = 0;
    create.name = request.text1;
    create.secondText = request.text2;
    create.terrainSize1 = request.value1;
    create.terrainSize2 = request.value2;
    Send(KYN_INTERFACE_LEVEL, create);
    // The new zone has not been written to a file yet, so it counts as changed from the start.
    SendZoneModified(true);
    SetEditorMode(mode);
}

// Keeps at most one tool active by switching them all off before the new one goes on. A repeated
// request returns early, except for the toggle modes: asking for kModeMeasuring while measuring
// leads to kModeNoTool, and asking once more turns it on again.
void QMEditorRoot::SetEditorMode(int32_t mode)
{
    if (mode == m_mode && !m_toggleModes.contains(mode))
        return;
    for (auto& [toolMode, tool] : m_tools)
        tool->IsActive(false);
    // The comparison must use the old m_mode, which the right-hand side does, as it is evaluated
    // before the assignment.
    m_mode = mode == m_mode ? kModeNoTool : mode;
    if (QMEditorTool* tool = GetTool(m_mode))
        tool->IsActive(true);
}

// Modifier keys only change the shared flags and are not passed on as input. Left and right keys
// set the same flag. Any other key goes to the hotkeys and then to the active tool.
void QMEditorRoot::KeyPressed(uint8_t key)
{
    switch (key)
    {
    case kKeyLeftCtrl:
    case kKeyRightCtrl:
        QMModifierKeys::ctrl = true;
        return;
    case kKeyLeftShift:
    case kKeyRightShift:
        QMModifierKeys::shift = true;
        return;
    case kKeyLeftAlt:
    case kKeyRightAlt:
        QMModifierKeys::alt = true;
        return;
    default:
        HandleInputEvent(key, kNoButton, false);
    }
}

// Only modifiers matter here. Releases of other keys are dropped, so a tool can see a mouse button
// being released but not a key.
void QMEditorRoot::KeyReleased(uint8_t key)
{
    switch (key)
    {
    case kKeyLeftCtrl:
    case kKeyRightCtrl:
        QMModifierKeys::ctrl = false;
        return;
    case kKeyLeftShift:
    case kKeyRightShift:
        QMModifierKeys::shift = false;
        return;
    case kKeyLeftAlt:
    case kKeyRightAlt:
        QMModifierKeys::alt = false;
        return;
    default:
        return;
    }
}

void QMEditorRoot::ButtonPressed(uint8_t button, bool)
{
    HandleInputEvent(0, button, false);
}

void QMEditorRoot::ButtonReleased(uint8_t button, bool)
{
    HandleInputEvent(0, button, true);
}

// Forgets held modifiers. A release that never arrives would otherwise leave Ctrl, Shift or Alt
// switched on for later input.
void QMEditorRoot::ClearInputState()
{
    QMModifierKeys::Clear();
}

// Global hotkeys are tried first, and a key they use doesn't reach the tool. Releases skip them,
// so a hotkey acts once per press and not again on the way up. Input without window focus is
// ignored.
void QMEditorRoot::HandleInputEvent(int32_t key, uint8_t button, bool released)
{
    if (!WindowHasFocus())
        return;
    if (!released &&
        HandleGlobalHotkeys(key, button, QMModifierKeys::ctrl, QMModifierKeys::alt, QMModifierKeys::shift))
        return;
    QMEditorTool* tool = GetTool(m_mode);
    if (tool != nullptr && tool->GetActive())
        tool->HandleInput(key, button, released, QMModifierKeys::ctrl, QMModifierKeys::alt,
                          QMModifierKeys::shift);
}

// Returns true when the key was used. False lets the active tool have it: S without Ctrl, or F1
// while the object editor is already active, goes on to the tool.
bool QMEditorRoot::HandleGlobalHotkeys(int32_t key, uint8_t /*button*/, bool ctrl, bool /*alt*/, bool shift)
{
    // A mode without a tool counts as off. The mode keys test this so that pressing one again
    // doesn't reset the panel of a tool already in use.
    auto toolOff = [this](int32_t mode)
    {
        QMEditorTool* tool = GetTool(mode);
        return tool == nullptr || !tool->GetActive();
    };
    switch (key)
    {
    case kKeyQ:
    {
        if (!ctrl)
            return false;
        auto off = std::make_unique<DeactivateQMMsg>();
        off->quitting = false;
        // Posted, so the editor is not taken down in the middle of handling this key press.
        Post(KYN_INTERFACE_LEVEL, 1.0f, std::move(off));
        return true;
    }
    case kKeyO:
        if (!ctrl)
            return false;
        QueueMessage(1.0f, std::make_unique<QMRunLoadZoneDialogMsg>());
        return true;
    case kKeyS:
        if (!ctrl)
            return false;
        if (shift)
        {
            // Both kinds of save are sent to the level interface instead of calling Save or SaveAs
            // directly.
            RunZoneSaveDialogQMMsg saveAs;
            saveAs.option = 0;
            Send(KYN_INTERFACE_LEVEL, saveAs);
        }
        else
        {
            QMMsg7049 save;
            save.option = 0;
            Send(KYN_INTERFACE_LEVEL, save);
        }
        return true;
    case kKeyF1:
        if (!toolOff(kModeObjects))
            return false;
        SetEditorMode(kModeObjects);
        m_objectEditor.UpdateGUIMode();
        return true;
    case kKeyF2:
        if (!toolOff(kModeTerrain))
            return false;
        SetEditorMode(kModeTerrain);
        m_terrainTool.UpdateGUIMode(6, -1);
        return true;
    case kKeyF5:
        if (!toolOff(kModePaths))
            return false;
        SetEditorMode(kModePaths);
        m_pathEditor.UpdateGUIMode();
        return true;
    case kKeyF12:
        // Without both modifiers F12 is left to the active tool, which keeps the approval box from
        // being opened by a single key.
        if (!ctrl || !shift)
            return false;
        PostApprovalBox();
        return true;
    default:
        return false;
    }
}

void QMEditorRoot::PostApprovalBox()
{
    auto box = std::make_unique<QMDisplayMessageBoxMsg>();
    box->title = u"Approve QVP Map";
    box->text = u"This will convert this QVP map into a live map.";
    box->thirdText = std::u16string(u"Do you really want to do this?  Ask yourself these questions:\n") +
                     u"1. Is this a QVP map that is ready for the public to see?\n" +
                     u"2. Has QA signed off on it?\n" +
                     u"3. Are you one of the two people entitled to approve maps?\n" +
                     u"If you answered no to any of these, press cancel";
    box->button1 = u"APPROVE";
    box->button3 = u"CANCEL";
    box->promptName = u"qmqvpapprovalconfirmation";
    // A static function, with the weak pointer's address as its context, since the callback is
    // given no object to run on.
    box->callback = &QMEditorRoot::ApprovalDialogAnswer;
    // Set before the box is posted. There is one slot for the whole program, so an answer goes to
    // the root that posted last.
    ApprovalBoxRoot() = m_alive;
    box->context = &ApprovalBoxRoot();
    Post(KYN_INTERFACE_LEVEL, 1.0f, std::move(box));
}

void QMEditorRoot::ApprovalDialogAnswer(void* context, const std::u16string& label)
{
    const auto* owner = static_cast<const std::weak_ptr<QMEditorRoot*>*>(context);
    const auto root = owner != nullptr ? owner->lock() : nullptr;
    // An answer after the editor was switched off, or its root deleted, approves nothing.
    if (!root || *root == nullptr || (*root)->m_mode == kModeOff)
        return;
    QMEditorRoot& self = **root;
    // The label is not examined here: whichever button was pressed is passed on, so the hook has
    // to tell APPROVE from CANCEL.
    if (self.m_approvalHook)
        self.m_approvalHook(label);
}

// Acts only when the focus differs from the last frame, so the tools hear of each change once. On
// a loss the camera is told that its input was interrupted, as key releases may go to another
// window from then on.
void QMEditorRoot::CheckFocusChange()
{
    const bool focus = WindowHasFocus();
    if (focus == m_windowHasFocus)
        return;
    m_windowHasFocus = focus;
    if (focus)
    {
        for (auto& [mode, tool] : m_tools)
            tool->OnFocusGained();
        return;
    }
    m_camera.InputInterrupted();
    for (auto& [mode, tool] : m_tools)
        tool->OnFocusLost();
}

// For a zone that was just created. It differs from a loaded one in that the camera is set up
// afresh, the zone is marked as changed, and collectible IDs start over.
void QMEditorRoot::HandleNewZone(Zone& zone)
{
    m_camera.SetupCameraForNewZone();
    for (auto& [mode, tool] : m_tools)
        tool->OnZoneLoaded(zone);
    SendZoneModified(true);
    KYNCollectibleComponent::ResetNextCollectibleID();
}

void QMEditorRoot::HandleZoneLoaded(Zone& zone)
{
    // Comes before the tools are told, so that they find the scene manager already holding the new
    // zone's lists.
    m_sceneManager.TakeZoneLists(zone);
    for (auto& [mode, tool] : m_tools)
        tool->OnZoneLoaded(zone);
    SendZoneModified(false);
    auto spawners = std::make_unique<QMLoadSpawnerNetworkObjectsMsg>();
    spawners->allNetworks = true;
    spawners->templateID = -1;
    // Posted with a low priority value, so the spawner networks are requested after this handler
    // has returned and the tools know the zone.
    Post(KYN_INTERFACE_LEVEL, 0.1f, std::move(spawners));
}

void QMEditorRoot::FillZoneScenes(Zone& zone)
{
    // Collects the current objects into the scene lists first; the zone filled below would
    // otherwise get the lists from an earlier point.
    m_sceneManager.PopulateSceneObjectLists();
    m_sceneManager.FillZoneScenes(zone);
}

void QMEditorRoot::FillZoneTransitions(Zone& zone)
{
    m_sceneManager.FillZoneTransitions(zone);
}

// Keeps new collectibles from reusing an ID found in the scene. With IDs 4 and 9 present, the next
// one must be at least 10. A scene without any such object leaves the counter alone.
void QMEditorRoot::RaiseCollectibleIdCounter(Scene& scene)
{
    int32_t highest = 0;
    bool found = false;
    for (const auto& [id, request] : scene.GetObjects())
    {
        if (request && request->configData.HasKey(u"collectible_id"))
        {
            highest = std::max(highest, request->configData.GetInt32(u"collectible_id"));
            found = true;
        }
    }
    // At INT32_MAX, adding one would overflow, which is undefined for a signed integer, so the
    // counter is left as it is.
    if (found && highest < INT32_MAX)
        KYNCollectibleComponent::RaiseNextCollectibleID(highest + 1);
}

bool QMEditorRoot::SaveZone(Zone* zone, const std::u16string& fileName, bool autosave, uint16_t zoneID,
                            uint32_t option)
{
    return m_zoneSaver.SaveZone(zone, fileName, autosave, zoneID, option);
}

void QMEditorRoot::SetLevelSaverFileName(const std::u16string& path)
{
    m_zoneSaver.SetLevelSaverFileName(path);
}

// Passing the old time keeps the autosave clock where it was. The copy uses the next of the
// rotating autosave names and cancels an autosave that was already due. Returns false if the zone
// has no file name.
bool QMEditorRoot::SaveRecoveryCopy()
{
    return RunAutoSave(m_lastAutoSave);
}

// The body's leading :: selects the free function of the same name; without it the method would
// call itself. The same holds for RemoveRenderObject below.
void QMEditorRoot::AddRenderObject(NiAVObject* object, int32_t group)
{
    ::AddRenderObject(object, group);
}

void QMEditorRoot::RemoveRenderObject(NiAVObjectPtr& holder)
{
    ::RemoveRenderObject(holder);
}

void QMEditorRoot::SendChatMSG(const std::u16string& line)
{
    SendChatLine(line);
}

// Whole pixels come from cutting off the fraction, so 12.9 becomes 12. When the point has no
// screen position, x and y keep what the caller put in them.
bool QMEditorRoot::GetPointScreenLoc(const NiPoint3& point, int32_t& x, int32_t& y)
{
    float fx = 0.0f;
    float fy = 0.0f;
    if (!::GetPointScreenLoc(point, fx, fy))
        return false;
    x = static_cast<int32_t>(fx);
    y = static_cast<int32_t>(fy);
    return true;
}

// Tells whether the pointer lies on the editor's interface and, if so, also asks for the cursor to
// be shown. Size and position are both fetched afresh, so a resized window needs no extra
// handling.
bool QMEditorRoot::HandleMouseOverUI()
{
    RenderGetScreenSizeMsg size;
    Send(KYN_INTERFACE_RENDER, size);
    InputMsg6010 mouse;
    Send(KYN_INTERFACE_INPUT, mouse);
    const int32_t width = size.width;
    // The front's movie is at most 1,024 pixels high. Its top bar runs the whole width, so a pointer far
    // left on the bar is over it too.
    if (mouse.y >= 1024)
        return false;
    // On a screen 1920 wide, the full layout covers x above 1680 or y below 40: a side panel and a
    // top bar. The compact layout covers only the corner where x is above 1880 and y below 40,
    // hence "and" there and "or" here.
    const bool over =
        m_compactLayout ? (mouse.x > width - 40 && mouse.y < 40) : (mouse.x > width - 240 || mouse.y < 40);
    if (!over)
        return false;
    ShowCursorMsg show;
    show.show = true;
    Send(KYN_INTERFACE_INPUT, show);
    return true;
}

// Sets or clears the bits of the mask and leaves the others as they are, then applies the whole
// set again. A mask of -1 has every bit set and is ignored; it would otherwise switch all options
// at once.
void QMEditorRoot::OnSetDisplayOption(int32_t mask, bool on)
{
    if (mask == -1)
        return;
    if (on)
        m_displayOptions |= static_cast<uint32_t>(mask);
    else
        m_displayOptions &= ~static_cast<uint32_t>(mask);
    ApplyDisplayOptions();
}

// Turns the option bits into an ordered list of effects without touching anything. Some effects
// need two bits: blocking volumes need 0 and 14, so 0x4001 shows them along with plain objects,
// while 0x4000 alone shows neither. Each such effect follows the broader one it depends on, and
// ApplyDisplayOptions keeps that order.
std::vector<QMEditorRoot::DisplayStep> QMEditorRoot::DisplaySteps(uint32_t options)
{
    auto on = [options](int n) { return (options & Bit(n)) != 0; };
    return {{DisplayEffect::kPlainObjects, on(0)},
            {DisplayEffect::kBlockingVolumes, on(0) && on(14)},
            {DisplayEffect::kRenderDisabled, on(0) && on(16)},
            {DisplayEffect::kParticles, on(12)},
            {DisplayEffect::kParticleObjects, on(12) && on(13)},
            {DisplayEffect::kEnemies, on(11)},
            {DisplayEffect::kSounds, on(5)},
            {DisplayEffect::kMarkers, on(15)},
            {DisplayEffect::kFlair, on(1)},
            {DisplayEffect::kFog, on(9)},
            {DisplayEffect::kTerrain, on(3)},
            {DisplayEffect::kWater, on(7)},
            {DisplayEffect::kWireframe, on(17)}};
}

// Runs every step each time, not just the changed ones, so it can also be used to reapply the
// settings after objects were loaded. Terrain, water and wireframe are posted and take effect
// later than the calls on the object editor.
void QMEditorRoot::ApplyDisplayOptions()
{
    for (const DisplayStep& step : DisplaySteps(m_displayOptions))
    {
        switch (step.effect)
        {
        case DisplayEffect::kPlainObjects:
            m_objectEditor.SetKindVisible(1, step.on);
            break;
        case DisplayEffect::kBlockingVolumes:
            m_objectEditor.ShowBlockingVolumes(step.on);
            break;
        case DisplayEffect::kRenderDisabled:
            m_objectEditor.ShowRenderDisabled(step.on);
            break;
        case DisplayEffect::kParticles:
            m_objectEditor.SetKindVisible(12, step.on);
            break;
        case DisplayEffect::kParticleObjects:
            m_objectEditor.ShowObjectsOfKind(step.on);
            break;
        case DisplayEffect::kEnemies:
            m_objectEditor.SetKindVisible(2, step.on);
            break;
        case DisplayEffect::kSounds:
            m_objectEditor.SetKindVisible(11, step.on);
            break;
        case DisplayEffect::kMarkers:
            m_objectEditor.ShowMarkerKinds(step.on);
            break;
        case DisplayEffect::kFlair:
            m_terrainTool.ShowFlair(step.on);
            break;
        case DisplayEffect::kFog:
            SendFog(step.on);
            break;
        case DisplayEffect::kTerrain:
            PostRenderSwitch(RenderMsg10040::kID, 1, step.on, 0.3f);
            break;
        case DisplayEffect::kWater:
            PostRenderSwitch(RenderMsg10040::kID, 4, step.on, 0.3f);
            break;
        case DisplayEffect::kWireframe:
            PostRenderSwitch(RenderMsg10034::kID, 3, step.on, 0.1f);
            break;
        }
    }
    // What a step hid leaves the selection.
    m_objectEditor.UnselectHidden();
}

// Brings the view back for play: fog, terrain and water on, wireframe off. It doesn't go through
// m_displayOptions, so the user's choices stay stored.
void QMEditorRoot::RestoreDisplay()
{
    m_objectEditor.SetKindVisible(1, true);
    m_objectEditor.SetKindVisible(12, true);
    SendFog(true);
    PostRenderSwitch(RenderMsg10040::kID, 1, true, 0.3f);
    PostRenderSwitch(RenderMsg10040::kID, 4, true, 0.3f);
    PostRenderSwitch(RenderMsg10034::kID, 3, false, 0.1f);
}

// Works over several frames: the first call starts the clock, a later one marks the save as due,
// and the one after that saves. With an interval of 300 and a start at 10 seconds, a frame at
// 310.5 sets the mark and the next frame saves.
void QMEditorRoot::CheckAutoSave(float seconds)
{
    // A time near zero stands for "not started". Without this, a clock that already reads more
    // than the interval would make a save due at once.
    if (std::fabs(m_lastAutoSave) < 0.01f)
    {
        m_lastAutoSave = seconds;
        return;
    }
    if (m_autoSaveDue)
    {
        RunAutoSave(seconds);
        return;
    }
    if (seconds - m_lastAutoSave > m_autoSaveInterval)
        m_autoSaveDue = true;
}

bool QMEditorRoot::RunAutoSave(float seconds)
{
    // Time and mark are reset before the name is checked, so a zone without a name is tried again
    // after a full interval and not on every frame.
    m_lastAutoSave = seconds;
    m_autoSaveDue = false;
    LevelGetSaveNamesMsg names;
    Send(KYN_INTERFACE_LEVEL, names);
    if (names.zoneFileName.empty())
        return false;
    // The counter runs 0, 1, 2, so the names end in _autosave1 to _autosave3 and the fourth
    // autosave overwrites the first. The zone's own file is not written.
    const std::u16string name = StripPath(names.zoneFileName, true, true) + u"_autosave" +
                                KynFormat(u"%d", m_autoSaveCounter + 1) + u".qvz";
    SendZoneSave(name, false, true, 0);
    m_autoSaveCounter = (m_autoSaveCounter + 1) % 3;
    return true;
}

// Asks for the pending count each frame but tells the interface only when the total has changed,
// which spares it a message per frame.
void QMEditorRoot::UpdateSceneObjectLoadRemaining()
{
    ResMgrGetPendingCountMsg pending;
    Send(KYN_INTERFACE_RESMGR, pending);
    const int32_t total = static_cast<int32_t>(pending.total);
    if (total == m_reportedPending)
        return;
    m_reportedPending = total;
    UIUpdateNumLoadObjectsRemaining show;
    show.remaining = total;
    show.total = static_cast<int32_t>(pending.delayedLoadCount);
    Send(KYN_INTERFACE_UI, show);
}

void QMEditorRoot::CreatePlayerSpawnMarkerObject(const BaseMessage& message)
{
    const auto& marker = static_cast<const QMPlayerSpawnMarkerMsg&>(message);
    KYNGetNewObjectIDMsg id;
    id.kind = kSceneIdCategory;
    // The new ID is in the message once the send returns, so it has to come before the load
    // request that uses it.
    Send(KYN_INTERFACE_GAMEOBJ, id);
    ResMgrLoadObjectMsg load;
    load.objectID = id.newID;
    load.templateID = kSpawnMarkerTemplate;
    load.position = marker.position;
    load.rotation[0] = marker.rotation.GetX();
    load.rotation[1] = marker.rotation.GetY();
    load.rotation[2] = marker.rotation.GetZ();
    load.rotation[3] = marker.rotation.GetW();
    load.scale = 1.0f;
    load.loadKind = kSpawnMarkerKind;
    load.flag1 = 1;
    Send(KYN_INTERFACE_RESMGR, load);
}

// With `build` false, the plain objects just get glom ID 1. With `build` true, the renderer
// receives their nodes and returns a glom ID for each in the same message. Objects without a
// setter are passed over in both cases.
void QMEditorRoot::UpdateGloms(bool build)
{
    std::vector<QMObjectEditor::GlomTarget> objects = m_objectEditor.GetPlainObjects();
    if (!build)
    {
        for (QMObjectEditor::GlomTarget& object : objects)
            if (object.setGlomID)
                object.setGlomID(1);
        return;
    }
    if (objects.empty())
        return;
    RenderMsg10008 gloms;
    // The 0 is a placeholder in the second half of the pair, where the renderer's answer is read
    // from below.
    for (const QMObjectEditor::GlomTarget& object : objects)
        gloms.objects[static_cast<KYNOBJID>(object.objectID)] = {object.node, 0};
    Send(KYN_INTERFACE_RENDER, gloms);
    for (QMObjectEditor::GlomTarget& object : objects)
    {
        // Looked up by ID again instead of relying on order, and an object whose entry is missing
        // after the send keeps its old glom ID.
        const auto entry = gloms.objects.find(static_cast<KYNOBJID>(object.objectID));
        if (entry != gloms.objects.end() && object.setGlomID)
            object.setGlomID(entry->second.second);
    }
}

// The returned factory keeps its own copy of the setup, so it can be called later and more than
// once; each call builds a new root, which opens its own database connection.
QMManagerFactory MakeQMEditorFactory(QMEditorSetup setup)
{
    return [setup]() -> std::unique_ptr<QMManager> { return std::make_unique<QMEditorRoot>(setup); };
}
