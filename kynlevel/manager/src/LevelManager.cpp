/*
 * Owns the loaded zone, the terrain, the environment and, while it is switched on, the world
 * editor, and serves the level messages that concern them. Sent messages are handled at once in
 * iSendMessage, while posted ones wait in a queue that Run empties through HandlePosted before the
 * parts get their frame. Ids without a case of their own go on to the editor if it is active.
 * UnloadCurrentZone has to finish with the old zone before SetZoneData or CreateNewZone makes the
 * next. The editor's active flag is kept apart from the editor pointer, so the order in which the
 * two change decides what still reaches the editor.
 */
#include "kynlevel/LevelManager.h"

#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetStoredConfigData.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/ActivateQMMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/DeleteCurrentZoneQMMsg.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelConfigurationChangedMsg.h"
#include "kynlevel/LevelFileTrash.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelGetQMManagerMsg.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetSceneObjectListMsg.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelGetTerrainNormalMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelMsg7000.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/LevelMsg7009.h"
#include "kynlevel/LevelMsg7010.h"
#include "kynlevel/LevelMsg7023.h"
#include "kynlevel/LevelMsg7024.h"
#include "kynlevel/LevelMsg7025.h"
#include "kynlevel/LevelMsg7031.h"
#include "kynlevel/LevelMsg7032.h"
#include "kynlevel/LevelMsg7042.h"
#include "kynlevel/LevelMsg7043.h"
#include "kynlevel/LevelMsg7060.h"
#include "kynlevel/LevelMsg7069.h"
#include "kynlevel/LevelMsg7070.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/LevelMsg7129.h"
#include "kynlevel/LevelMsg7145.h"
#include "kynlevel/LevelMsg7151.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7155.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7160.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynlevel/LevelMsg7163.h"
#include "kynlevel/LevelMsg7164.h"
#include "kynlevel/LevelMsg7165.h"
#include "kynlevel/LevelMsg7168.h"
#include "kynlevel/LevelMsg7169.h"
#include "kynlevel/LevelMsg7171.h"
#include "kynlevel/LevelMsg7178.h"
#include "kynlevel/LevelMsg7180.h"
#include "kynlevel/LevelMsg7190.h"
#include "kynlevel/LevelMsg7211.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/LevelMsg7230.h"
#include "kynlevel/LevelMsg7235.h"
#include "kynlevel/LevelMsg7236.h"
#include "kynlevel/LevelObjectGroups.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/LevelPointParser.h"
#include "kynlevel/LevelSceneTransferTriggerDataMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetPlayerSpawnPointMsg.h"
#include "kynlevel/LevelSetSceneModifiedMsg.h"
#include "kynlevel/LevelSetScenePropertiesMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/LevelSetTerrainSaveNameMsg.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/LevelSetZoneFilePathMsg.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/LevelSetZoneSaveNameMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/LevelUnloadCurrentZoneMsg.h"
#include "kynlevel/LevelZoneMsgCallMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMDisplayMessageBoxMsg.h"
#include "kynlevel/QMMsg7048.h"
#include "kynlevel/QMReplaceTerrainChunkMsg.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderSetImposterParamsMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIMsg14059.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/PerfProfiler.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

namespace
{
// All ones has several readings here: as an answer it means no scene, and in requests such as 7045
// and 7069 it selects the current scene. FindTriggerScene refuses it.
constexpr uint64_t kAllScenes = ~uint64_t{0};
// The error markers' templates, by error kind.
constexpr int32_t kFirstMarkerTemplate = 1840;
// With six kinds the marker templates run from 1840 to 1845. Raising this count also widens the
// template range that DisplayErrorMarker excludes.
constexpr int32_t kMarkerKinds = 6;
// Only game masters of this level see error markers.
constexpr uint8_t kMarkerGMLevel = 6;
// The resource manager's load kind of an error marker.
constexpr int32_t kMarkerLoadKind = 14;
constexpr int32_t kCinematicCameraType = 10;
// Fog stays off while the editor runs.
constexpr float kRenderOptionPriority = 0.1f;
constexpr int32_t kRenderModeFogOff = 5;
constexpr float kEditorPostPriority = 1.0f;
const char* const kEditorUIScenes[] = {"QMObjectPalette.gsa", "QMTerrainBrush.gsa"};
// Every zone's control object has this id; its template comes from the zone's row, else this one.
constexpr KYNOBJID kZoneControlObjectID = (KYNOBJID{0x3FFF} << 32) | KYNOBJID{0xFFFFFFFE};
constexpr int32_t kZoneControlTemplate = 2365;
// The scene list command of an unloaded zone: the editor's scene manager drops its lists.
constexpr int32_t kUnloadSceneListKind = 2;
const char16_t kUnloadSceneListText[] = {u'd', 31, u'_', 31, 0};
// The terrain of a new zone, as the editor's terrain tool makes it.
constexpr uint32_t kNewZoneSamplesPerRow = 64;
constexpr float kNewZoneSpacing = 3.2f;
constexpr uint32_t kNewZoneColourMapSize = 32;
constexpr uint32_t kNewZoneBlendMapSize = 128;
// The files the editor may delete with a zone or a scene.
const std::vector<std::u16string_view>& ZoneFileKinds()
{
    // Built on first use, so the list does not depend on the order in which static objects of
    // different source files are initialised.
    static const std::vector<std::u16string_view> kinds = {u".qvz", u".raw", u".lvl", u".qvtriggers"};
    return kinds;
}

const std::vector<std::u16string_view>& SceneFileKinds()
{
    // Leaves out .qvz and .raw, which belong to the zone as a whole, so that deleting one scene is
    // held to the scene's own kinds of file.
    static const std::vector<std::u16string_view> kinds = {u".lvl", u".qvtriggers"};
    return kinds;
}

// All three parts must agree: another instance or clone of the same map counts as a different
// zone.
bool SameZone(const KynZoneID& a, const KynZoneID& b)
{
    return a.mapID == b.mapID && a.instanceID == b.instanceID && a.cloneID == b.cloneID;
}

// The cast is unchecked. The case label that calls it has to belong to the named message type, and
// the pointer must not be null, which iSendMessage ensures at its start.
template <typename Message> Message& As(BaseMessage* message)
{
    return static_cast<Message&>(*message);
}
} // namespace

// The environment receives a callback instead of a copy of the flag, so it sees each later switch
// of the editor. The callback captures this, which ties it to the manager's address.
LevelManager::LevelManager(KYNInterfaceTable& table, QMManagerFactory editorFactory)
    : m_table(table), m_editorFactory(std::move(editorFactory)), m_terrain(table),
      m_environment(table, [this] { return IsEditorActive(); })
{
}

LevelManager::~LevelManager()
{
    // The zone's paths take their objects off the editor's render list, so the zone goes while the editor is
    // still there.
    m_zone.reset();
}

void LevelManager::Startup()
{
    m_environment.Startup();
}

void LevelManager::PostStartup()
{
    GetCfgDataMsg request;
    // Set before the request, so the flair counts as on unless the configuration's answer
    // overwrites it.
    request.cfgData.SetBool(u"R_FLAIR_ON", true);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &request, KYN_MSG_SITE);
    // HandleUpdatedConfiguration compares against this starting value to decide whether the flair
    // has to be toggled.
    m_flairOn = request.cfgData.GetBool(u"R_FLAIR_ON");
}

void LevelManager::Run(float seconds, float frameSeconds)
{
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.PushScope("LevelManager::Run");
    // Posts made while these run go to the interface's queue, so this drain ends.
    while (std::unique_ptr<BaseMessage> message = GetNextMessage())
    {
        HandlePosted(std::move(message));
    }
    // The parts run after the queue is empty, so they work with what this frame's messages have
    // changed.
    m_terrain.Run();
    m_environment.Run(seconds, frameSeconds);
    // Both tests are needed, because the flag and the pointer do not change in the same step; see
    // DeactivateQuillmark.
    if (IsEditorActive() && m_editor)
    {
        m_editor->Run(seconds, frameSeconds);
    }
    // Tested at this point because a message handled above, or the editor's own frame, may have
    // loaded or dropped the zone.
    if (m_zone)
    {
        m_zone->Run(frameSeconds);
    }
    // Has to pair with the PushScope above; an early return added in between would leave the scope
    // open.
    profiler.PopScope();
}

void LevelManager::Shutdown()
{
    if (m_zone)
    {
        // The zone goes while the editor still exists, because its paths take their objects off
        // the editor's render list. Passing false means no request to delete the game objects is
        // sent.
        UnloadCurrentZone(false);
    }
    if (IsEditorActive())
    {
        SaveRecoveryCopyBeforeStop();
        // Here the flag drops before the editor shuts down, the reverse of DeactivateQuillmark, so
        // messages sent while it stops are no longer forwarded to it.
        m_editorActive.store(false, std::memory_order_release);
        if (m_editor)
        {
            m_editor->Shutdown(true);
        }
        m_editor.reset();
    }
    m_environment.Shutdown();
}

void LevelManager::SaveRecoveryCopyBeforeStop()
{
    if (!IsEditorActive() || !m_editor)
    {
        return;
    }
    // The flag must still be true at this point. The terrain question reaches the editor through
    // ForwardSend, and with the flag off the preset answer of unsaved changes would stand.
    LevelMsg7043 query;
    HandleUnsavedChangesQuery(query);
    if (!query.unsavedChanges)
    {
        return;
    }
    // The user cannot be asked any more; without this the changes would go with the editor.
    const bool saved = m_editor->SaveRecoveryCopy();
    // The outcome is logged whether or not the copy was written, since a failed copy has no other
    // trace here.
    GetKynLogger().LogF(3, u"World editor stopped with unsaved changes; recovery copy %s",
                        saved ? u"written" : u"NOT written");
}

// Only queues the message. It is handled in the next pass of Run's loop, or in the current one if
// that loop is still going.
void LevelManager::PostMessage(float priority, std::unique_ptr<BaseMessage> message)
{
    QueueMessage(priority, std::move(message));
}

// Goes through the interface table and so comes back into iSendMessage. The send is synchronous,
// which lets callers pass messages from their own stack and read the answer afterwards.
bool LevelManager::SendToLevel(BaseMessage& message)
{
    return m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &message, KYN_MSG_SITE);
}

// Without an active editor the message is dropped silently, and the editor's own result is not
// passed on. A caller that needs an answer must preset the message's fields.
void LevelManager::ForwardSend(BaseMessage* message)
{
    if (IsEditorActive() && m_editor)
    {
        m_editor->iSendMessage(message);
    }
}

bool LevelManager::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    // The loading thread asks this one; it must read nothing but the flag.
    if (message->msgID == LevelIsQMActiveMsg::kID)
    {
        return IsEditorActive();
    }
    // The paths reach the editor's render list and projection through its root.
    if (message->msgID == LevelGetQMManagerMsg::kID)
    {
        auto* ask = static_cast<LevelGetQMManagerMsg*>(message);
        // The pointer stays owned by the manager and is valid only until the editor is switched
        // off.
        ask->editor = IsEditorActive() ? m_editor.get() : nullptr;
        return ask->editor != nullptr;
    }
    // A plain pointer taken once at the start. The cases that can replace or unload the zone, such
    // as 7183, 7184 and 7187, do not use it afterwards, and a new case must not either.
    Zone* const zone = m_zone.get();
    switch (message->msgID)
    {
    case 7001:
        m_terrain.InitTerrainChunks(As<LevelInitTerrainChunksMsg>(message));
        return true;
    case 7002:
        m_terrain.SetHeightField_Chunk(As<LevelSetHeightFieldChunkMsg>(message));
        return true;
    case 7003:
        m_terrain.SetTerrainChunkInfo(As<LevelSetTerrainChunkInfoMsg>(message));
        return true;
    case 7007:
    case 7008:
        ForwardSend(message);
        return true;
    case 7009:
        // The return value is the answer: true when the given id matches the level named by the
        // last posted message 7000.
        return As<LevelMsg7009>(message).levelID == m_levelID;
    case 7012:
        m_terrain.ClearTerrain();
        return true;
    case 7017:
    {
        auto& names = As<LevelGetSaveNamesMsg>(message);
        names.zoneFileName = m_zoneSaveName;
        names.terrainFileName = m_terrainSaveName;
        return true;
    }
    case 7018:
        return zone != nullptr && zone->GetAllFileNames(As<LevelGetZoneFileNamesMsg>(message));
    case 7019:
        m_zoneSaveName = As<LevelSetZoneSaveNameMsg>(message).fileName;
        return true;
    case 7020:
        m_terrainSaveName = As<LevelSetTerrainSaveNameMsg>(message).fileName;
        return true;
    case 7023:
        if (zone == nullptr)
        {
            return false;
        }
        zone->GetSceneFileTable(As<LevelMsg7023>(message));
        return true;
    case 7024:
    {
        auto& surface = As<LevelMsg7024>(message);
        surface.surfaceType = m_terrain.GetTerrainTextureSurfaceType(surface.x, surface.z);
        return true;
    }
    case 7025:
    {
        auto& shadow = As<LevelMsg7025>(message);
        shadow.shadowValue = m_terrain.GetShadowValueAt(shadow.x, shadow.z);
        return true;
    }
    case 7027:
        HandleTerrainComplete();
        return true;
    case 7031:
        return zone != nullptr && zone->FindObjectConfig(As<LevelMsg7031>(message));
    case 7032:
        if (zone == nullptr)
        {
            return false;
        }
        zone->GetAllObjectIDs(As<LevelMsg7032>(message).objectIDs);
        return true;
    case 7035:
        HandleDeactivateRequest(As<DeactivateQMMsg>(message));
        return true;
    case 7041:
        m_terrain.ForceUpdateTerrain(As<LevelTerrainDirty>(message));
        return true;
    case 7042:
    {
        const auto& lod = As<LevelMsg7042>(message).lodDistances;
        m_terrain.SetLODDistances(lod[0], lod[1], lod[2]);
        return true;
    }
    case 7043:
        HandleUnsavedChangesQuery(As<LevelMsg7043>(message));
        return true;
    case 7044:
        if (zone != nullptr)
        {
            const bool modified = As<LevelSetZoneModifiedMsg>(message).modified;
            // The zone, its scenes and the editor's terrain all take the flag, because
            // HandleUnsavedChangesQuery looks at each of them. Clearing just one would still
            // report unsaved changes.
            zone->SetModified(modified);
            zone->SetAllScenesModified(modified);
            QMSetTerrainModifiedMsg terrain;
            terrain.modified = modified;
            SendToLevel(terrain);
        }
        return true;
    case 7045:
        if (zone != nullptr)
        {
            const uint64_t sceneID = As<LevelSetSceneModifiedMsg>(message).sceneID;
            // All ones stands for the current scene here, not for every scene, and an unknown id
            // changes nothing.
            Scene* scene = sceneID == kAllScenes ? zone->GetCurrentScene() : zone->GetScene(sceneID);
            if (scene != nullptr)
            {
                scene->SetModified(true);
            }
        }
        return true;
    case 7046:
        if (zone != nullptr)
        {
            zone->SetModified(true);
        }
        return true;
    case 7060:
        return m_terrain.GetMouseRayCollision(As<LevelMsg7060>(message), false);
    case 7061:
    {
        auto& normal = As<LevelGetTerrainNormalMsg>(message);
        normal.normal = m_terrain.GetNormalAt(normal.x, normal.z);
        return true;
    }
    case 7069:
        if (zone != nullptr)
        {
            auto& spawn = As<LevelMsg7069>(message);
            // An unknown scene id falls back to the current scene. If there is none either, the
            // spawn fields keep what the sender put in them and the message still returns true.
            Scene* scene = spawn.sceneID == kAllScenes ? nullptr : zone->GetScene(spawn.sceneID);
            if (scene == nullptr)
            {
                scene = zone->GetCurrentScene();
            }
            if (scene != nullptr)
            {
                spawn.position = scene->spawnPosition;
                spawn.rotation = scene->spawnRotation;
            }
        }
        return true;
    case 7070:
        return FindRespawnPoint(As<LevelMsg7070>(message));
    case 7108:
    {
        auto& height = As<LevelMsg7108>(message);
        height.height = m_terrain.GetHeightAt(height.x, height.z);
        return true;
    }
    case 7109:
    {
        auto& bounds = As<LevelGetTerrainBoundsMsg>(message);
        m_terrain.GetTerrainBounds(bounds);
        // The height range is worked out only on request; otherwise the two height fields are left
        // as they came.
        if (bounds.giveHeightRange)
        {
            m_terrain.GetHeightRange(bounds.minHeight, bounds.maxHeight);
        }
        return true;
    }
    case 7128:
        m_terrain.LoadTerrainChunk(As<LevelLoadTerrainChunkMsg>(message));
        return true;
    case 7129:
        m_terrain.ReplaceTerrainChunkMaps(As<LevelMsg7129>(message));
        return true;
    case 7139:
    case 7140:
    case 7141:
    case 7142:
    case 7143:
    case 7144:
    case 7145:
    case 7146:
        m_environment.HandleMessage(*message);
        return true;
    case 7150:
    {
        auto& parse = As<LevelParsePoint3Msg>(message);
        return LevelPointParser::ParsePoint3(parse.text, parse.point);
    }
    case 7151:
    {
        auto& parse = As<LevelMsg7151>(message);
        return LevelPointParser::ParsePoint4(parse.text, parse.values);
    }
    case 7155:
        DeleteCurrentScene(As<LevelMsg7155>(message));
        return true;
    case 7156:
        SetSceneProperties(As<LevelSetScenePropertiesMsg>(message));
        return true;
    case 7157:
        if (zone != nullptr)
        {
            zone->AddObjectsToScene(As<LevelMsg7157>(message));
        }
        return true;
    case 7160:
        NewScenePicked(As<LevelMsg7160>(message));
        return true;
    case 7161:
        // Without a zone the answer is all ones, because 0 is the id of the global scene.
        As<LevelMsg7161>(message).sceneID = zone != nullptr ? zone->GetCurrentSceneID() : kAllScenes;
        return true;
    case 7162:
    {
        auto& at = As<LevelMsg7162>(message);
        const uint8_t index = m_terrain.GetSceneIndexAt(at.position.x, at.position.z);
        // The terrain marks a spot without a scene in a single byte. Widening that byte directly
        // would give an ordinary-looking small id, so it is translated to the 64-bit value of all
        // ones.
        at.sceneID = index == TerrainManager::kNoScene ? kAllScenes : index;
        return true;
    }
    case 7163:
        return FindScenesAt(As<LevelMsg7163>(message));
    case 7164:
    {
        auto& points = As<LevelMsg7164>(message);
        Scene* scene = zone != nullptr ? zone->GetScene(points.sceneID) : nullptr;
        if (scene == nullptr)
        {
            return false;
        }
        points.points = scene->GetEditorPoints();
        return true;
    }
    case 7165:
    {
        auto& points = As<LevelMsg7165>(message);
        Scene* scene = zone != nullptr ? zone->GetScene(points.sceneID) : nullptr;
        if (scene == nullptr)
        {
            return false;
        }
        scene->SetEditorPoints(points.points);
        return true;
    }
    case 7169:
        if (zone == nullptr)
        {
            return false;
        }
        zone->CreateAssetReport(As<LevelMsg7169>(message).reportFileName);
        return true;
    case 7170:
        // Without a zone the sender gets a default zone id and still true, so the return value
        // does not tell whether a zone is loaded.
        As<LevelGetCurrentZoneIDMsg>(message).zoneID = zone != nullptr ? zone->GetZoneID() : KynZoneID{};
        return true;
    case 7171:
        if (zone == nullptr)
        {
            return false;
        }
        zone->GetSceneRevisions(As<LevelMsg7171>(message));
        return true;
    case 7172:
        if (zone == nullptr)
        {
            return false;
        }
        As<LevelGetZoneFilePathMsg>(message).zoneFilePath = zone->GetZoneFolder();
        return true;
    case 7173:
        if (zone == nullptr)
        {
            return false;
        }
        zone->SetZoneFolder(As<LevelSetZoneFilePathMsg>(message).zoneFilePath);
        return true;
    case 7178:
        DisplayErrorMarker(As<LevelMsg7178>(message));
        return true;
    case 7179:
        // Accepted without doing anything, which also keeps it from being forwarded to the editor
        // by the default case.
        return true;
    case 7180:
    {
        // False has several causes: no zone, no active editor, an unknown scene, or a scene that
        // is still loading.
        if (zone == nullptr || !IsEditorActive())
        {
            return false;
        }
        Scene* scene = zone->GetScene(As<LevelMsg7180>(message).sceneID);
        return scene != nullptr && scene->FinishedLoading();
    }
    case 7182:
        if (zone != nullptr && IsEditorActive() && zone->GetCurrentScene() != nullptr)
        {
            zone->GetCurrentScene()->CountPendingTemplates(
                As<LevelGetSceneObjectListMsg>(message).templateCounts);
        }
        return true;
    case 7183:
        ZoneMsgCall(As<LevelZoneMsgCallMsg>(message));
        return true;
    case 7184:
        HandleUnloadZoneRequest(As<LevelUnloadCurrentZoneMsg>(message));
        return true;
    case 7185:
        AddSceneToZone(As<LevelAddSceneToZoneMsg>(message));
        return true;
    case 7187:
        SetZoneData(As<LevelSetZoneDataMsg>(message));
        return true;
    case 7188:
        if (zone != nullptr && zone->HasScenes())
        {
            zone->GetZoneIDs(As<LevelGetZoneIDsMsg>(message));
        }
        return true;
    case 7189:
        if (zone != nullptr)
        {
            zone->RepopulateAllScenes();
        }
        return true;
    case 7190:
        m_terrain.ToggleFlairRendering();
        return true;
    case 7191:
        m_terrain.RefreshAllShadowMaps();
        return true;
    case 7195:
    case 7196:
    case 7197:
    case 7198:
    case 7199:
    case 7200:
        // The zone's path manager goes first. The editor hears of the message only when the path
        // manager accepted it.
        if (zone == nullptr || !zone->GetPathManager().iSendMessage(*message))
        {
            return false;
        }
        ForwardSend(message);
        return true;
    case 7211:
        // The paths take the flag; the editor never sees it from here.
        if (zone != nullptr)
        {
            zone->GetPathManager().iSendMessage(*message);
        }
        return false;
    case 7205:
        HandlePathChange(message);
        return true;
    case 7228:
        return GetSceneTrigger(As<LevelMsg7228>(message));
    case 7229:
        return AddSceneTrigger(As<LevelSceneTransferTriggerDataMsg>(message));
    case 7230:
        return RemoveSceneTrigger(As<LevelMsg7230>(message));
    case 7234:
        // Resets both remembered zone ids. Message 7235 reads them and 7236 writes them back, so a
        // sender can save and restore the pair.
        m_loadedZoneID = KynZoneID{};
        m_previousZoneID = KynZoneID{};
        return true;
    case 7235:
    {
        auto& ids = As<LevelMsg7235>(message);
        ids.previousZoneID = m_previousZoneID;
        ids.loadedZoneID = m_loadedZoneID;
        return true;
    }
    case 7236:
    {
        const auto& ids = As<LevelMsg7236>(message);
        m_previousZoneID = ids.previousZoneID;
        m_loadedZoneID = ids.loadedZoneID;
        return true;
    }
    case 7237:
        HandleUpdatedConfiguration(As<LevelConfigurationChangedMsg>(message).cfgData);
        return true;
    default:
        // An id without a case counts as handled even when no editor is there to take it. True
        // therefore does not prove that anyone filled in an answer.
        ForwardSend(message);
        return true;
    }
}

// Owns the message, which ends with this call unless it is moved on to the editor. The list of
// cases is separate from the one in iSendMessage: an id that is missing here goes to the editor
// even if iSendMessage serves it, so a message that may be both sent and posted needs a case in
// both.
void LevelManager::HandlePosted(std::unique_ptr<BaseMessage> message)
{
    switch (message->msgID)
    {
    case 7000:
    {
        const auto& level = static_cast<const LevelMsg7000&>(*message);
        // The level id and the save names are kept for later questions: 7009 compares the id and
        // 7017 returns the names.
        m_levelID = level.levelID;
        m_zoneSaveName = level.zoneFileName;
        m_terrainSaveName = level.terrainFileName;
        m_environment.CreateSunlight(0.0f);
        return;
    }
    case 7004:
        m_environment.SetSkyDome(static_cast<LevelSetSkyDomeMsg&>(*message));
        return;
    case 7006:
        if (!IsEditorActive() || !m_editor)
        {
            return;
        }
        if (m_zone)
        {
            // Has to come before the post to the editor, since the message is moved away there and
            // the pointer is null afterwards.
            m_zone->NotifyObjectLoaded(static_cast<const LevelMsg7006&>(*message).objectID);
        }
        m_editor->PostMessage(kEditorPostPriority, std::move(message));
        return;
    case 7008:
        ForwardSend(message.get());
        return;
    case 7009:
        // A posted question has no sender waiting for its answer, so it is dropped instead of
        // falling through to the editor.
        return;
    case 7010:
        // Positions that arrive while the terrain is incomplete are dropped, not stored, so the
        // viewer is placed by the first one that comes after it is complete.
        if (m_terrain.IsComplete())
        {
            m_terrain.SetViewerPosition(static_cast<LevelMsg7010&>(*message).position);
        }
        return;
    case 7012:
        m_terrain.ClearTerrain();
        return;
    case 7021:
        m_environment.ResetEnvironment();
        return;
    case 7034:
        ActivateQuillmark();
        return;
    case 7035:
    case 7165:
    case 7169:
    case 7229:
    case 7230:
        // These ids do the same work posted or sent, so they share the code in iSendMessage. Its
        // result is dropped, as nobody waits for it.
        iSendMessage(message.get());
        return;
    case 7068:
        // The spawn point belongs to the scene that is current when the message is handled, not
        // when it was posted. Without such a scene it is lost.
        if (m_zone && m_zone->GetCurrentScene() != nullptr)
        {
            const auto& spawn = static_cast<LevelSetPlayerSpawnPointMsg&>(*message);
            m_zone->GetCurrentScene()->spawnPosition = spawn.position;
            m_zone->GetCurrentScene()->spawnRotation = spawn.rotation;
        }
        return;
    case 7167:
        DeleteCurrentZone();
        return;
    case 7168:
        DeleteVignetteFiles(static_cast<LevelMsg7168&>(*message).filePaths);
        return;
    case 7178:
        DisplayErrorMarker(static_cast<LevelMsg7178&>(*message));
        return;
    default:
        // Whatever it was posted with, the editor serves it in its own order.
        if (IsEditorActive() && m_editor)
        {
            m_editor->PostMessage(kEditorPostPriority, std::move(message));
        }
        return;
    }
}

void LevelManager::HandleUpdatedConfiguration(const KynNameValue& configuration)
{
    // The set is the whole merged configuration, so one without the key has the flair off.
    const bool flairOn = configuration.GetBool(u"R_FLAIR_ON");
    // The message below toggles the flair and cannot set it, so it may go out only on a real
    // change. From true to true nothing is sent; from true to false it is sent once.
    if (flairOn != m_flairOn)
    {
        // Updated together with the toggle, as the next comparison relies on this value matching
        // what the terrain shows.
        m_flairOn = flairOn;
        LevelMsg7190 toggle;
        SendToLevel(toggle);
    }
    // Sent on each configuration change. When the key is missing, the message goes out with the
    // view range it was constructed with.
    LevelMsg7145 viewRange;
    if (configuration.HasKey(u"VIEW_RANGE_MINMAX_SLIDER"))
    {
        viewRange.viewRange = configuration.GetFloat(u"VIEW_RANGE_MINMAX_SLIDER");
    }
    SendToLevel(viewRange);
}

void LevelManager::HandleTerrainComplete()
{
    // The notice goes through SendToLevel, so the zone's path manager gets it by way of case 7211,
    // which returns false even when it was delivered.
    LevelMsg7211 terrainTool;
    terrainTool.terrainToolActive = false;
    SendToLevel(terrainTool);
    // With the editor off, the scenes are marked from the zone's position once the terrain is
    // there to be asked. While the editor is active this step is left out.
    if (!IsEditorActive() && m_zone)
    {
        m_zone->MarkScenesAtPosition(m_zone->GetPosition(), m_terrain);
    }
}

void LevelManager::HandlePathChange(BaseMessage* message)
{
    CameraMsg3028 camera;
    // Asks about whichever camera is active, and the answer comes back in the message's index
    // field.
    camera.cameraIndex = BaseCameraMessage::kActiveCamera;
    m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE);
    if (camera.index == kCinematicCameraType)
    {
        // The cinematic may be running along the path that changed.
        CameraEndCinematicMsg end;
        end.cameraIndex = kCinematicCameraType;
        m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &end, KYN_MSG_SITE);
    }
    // The editor is told whether or not a cinematic was running, and only after the cinematic has
    // been told to end.
    ForwardSend(message);
}

// Searches the objects of the respawn group for one whose configured name equals the requested
// one. The first match in the group's order wins, so a duplicate name further on is not reached.
// Position and rotation are written only on a match.
bool LevelManager::FindRespawnPoint(LevelMsg7070& message)
{
    GameMsgWrapper<GetObjectsInGroup> group(0);
    group.msg.group = kRespawnPointsGroup;
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &group, KYN_MSG_SITE))
    {
        return false;
    }
    for (const KYNOBJID objectID : group.msg.objects)
    {
        GameMsgWrapper<GetStoredConfigData> config(objectID);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &config, KYN_MSG_SITE);
        const KynTypedValue* name = nullptr;
        // The order of the tests matters: the value is looked at only once Find has set the
        // pointer, and the text is fetched only when the entry holds wide text. An object with a
        // missing or differently typed name is skipped.
        if (!config.msg.configData.Find(u"respawnname", name) || name->GetTag() != KynTypedValue::kWide ||
            config.msg.configData.GetWString(u"respawnname") != message.name)
        {
            continue;
        }
        GameMsgWrapper<GetPosition> position(objectID);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
        GameMsgWrapper<GetRotation> rotation(objectID);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rotation, KYN_MSG_SITE);
        message.position = position.msg.pos;
        // NiQuaternion takes w first, unlike the load request in DisplayErrorMarker.
        message.rotation = NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z);
        return true;
    }
    return false;
}

// Prefers the scene painted into the terrain. Index 3 adds just 3; index 0 or no scene makes the
// zone's transitions decide, and outside of those the global scene 0 is added. The result is false
// only when the terrain names no scene of its own and no zone is loaded.
bool LevelManager::FindScenesAt(LevelMsg7163& message)
{
    const uint8_t index = m_terrain.GetSceneIndexAt(message.position.x, message.position.z);
    if (index != 0 && index != TerrainManager::kNoScene)
    {
        message.sceneIDs.insert(index);
        return true;
    }
    if (!m_zone)
    {
        return false;
    }
    if (const Zone::Transition* transition = m_zone->FindTransitionAt(message.position))
    {
        // Inside a transition the spot belongs to more than one scene, which is why the message
        // carries a set of ids and not a single one.
        m_zone->AddTransitionScenes(*transition, message.sceneIDs);
    }
    else
    {
        message.sceneIDs.insert(0);
    }
    return true;
}

Scene* LevelManager::FindTriggerScene(uint64_t sceneID) const
{
    // All ones is refused here and does not fall back to the current scene, so a trigger request
    // has to name its scene.
    if (!m_zone || sceneID == kAllScenes)
    {
        return nullptr;
    }
    return m_zone->GetScene(sceneID);
}

bool LevelManager::GetSceneTrigger(LevelMsg7228& message)
{
    // A negative trigger id is turned down before any scene is looked up, which lets the single
    // null test below cover both failures.
    Scene* scene = message.triggerID < 0 ? nullptr : FindTriggerScene(message.sceneID);
    if (scene == nullptr || !scene->triggerSet)
    {
        return false;
    }
    // The message receives a pointer into the scene's trigger set, so it must not be kept beyond
    // the life of that trigger.
    message.trigger = scene->triggerSet->FindTrigger(message.triggerID);
    return message.trigger != nullptr;
}

bool LevelManager::AddSceneTrigger(LevelSceneTransferTriggerDataMsg& message)
{
    const bool useIDZero = message.useIDZero != 0;
    // Only the global scene keeps a trigger under the fixed id 0.
    if (message.trigger == nullptr || (useIDZero && message.sceneID != 0))
    {
        return false;
    }
    Scene* scene = FindTriggerScene(message.sceneID);
    if (scene == nullptr || !scene->triggerSet)
    {
        return false;
    }
    // The id given to the trigger goes back to the sender in the message, and on the failures
    // above that field stays untouched.
    message.triggerID = scene->triggerSet->AddTrigger(*message.trigger, useIDZero);
    return true;
}

bool LevelManager::RemoveSceneTrigger(const LevelMsg7230& message)
{
    Scene* scene = message.triggerID < 0 ? nullptr : FindTriggerScene(message.sceneID);
    return scene != nullptr && scene->triggerSet && scene->triggerSet->RemoveTrigger(message.triggerID);
}

void LevelManager::DeleteVignetteFiles(const std::vector<std::u16string>& paths)
{
    LevelFileTrash::MoveToTrash(paths, u".qmv");
}

// Switches the editor off at once when nothing is unsaved; otherwise it posts a question and
// leaves the rest to UnsavedOnExitCallback. True means the request was taken, not that the editor
// is already off.
bool LevelManager::HandleDeactivateRequest(const DeactivateQMMsg& message)
{
    if (!IsEditorActive())
    {
        return true;
    }
    LevelMsg7043 query;
    SendToLevel(query);
    if (!query.unsavedChanges)
    {
        DeactivateQuillmark(message);
        return true;
    }
    // The editor stays on until the user answers; the quitting flag of this request is not kept.
    std::unique_ptr<QMDisplayMessageBoxMsg> prompt = QMDisplayMessageBoxMsg::Create();
    prompt->title = u"Unsaved Changes";
    prompt->text = u"There are unsaved changes to this zone or scene.  Save them now?";
    // UnsavedOnExitCallback recognises the answer by these exact labels, so a changed text must be
    // changed there as well. "Cancel" matches neither of its tests and so leaves the editor
    // running.
    prompt->button1 = u"Save";
    prompt->button2 = u"Don't Save";
    prompt->button3 = u"Cancel";
    prompt->promptName = u"exitqmunsavedprompt";
    prompt->callback = &LevelManager::UnsavedOnExitCallback;
    // A plain pointer travels with the prompt, so the manager has to outlive the question.
    prompt->context = this;
    m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorPostPriority, std::move(prompt), KYN_MSG_SITE);
    return true;
}

void LevelManager::HandleUnsavedChangesQuery(LevelMsg7043& message)
{
    message.unsavedChanges = false;
    // A modified zone or scene settles the answer, and the editor is not asked about its terrain.
    if (m_zone && (m_zone->IsModified() || m_zone->AnySceneModified()))
    {
        message.unsavedChanges = true;
        return;
    }
    // The editor, when on, answers for its terrain; nobody answers otherwise and the preset stands.
    QMMsg7048 terrain;
    terrain.unsavedChanges = true;
    SendToLevel(terrain);
    // With the editor off this is the preset true. A caller who wants a real answer has to check
    // IsEditorActive first, as HandleDeactivateRequest and SaveRecoveryCopyBeforeStop do.
    message.unsavedChanges = terrain.unsavedChanges;
}

void LevelManager::UnsavedOnExitCallback(void* context, const std::u16string& label)
{
    auto* self = static_cast<LevelManager*>(context);
    const bool save = label == u"Save";
    // Covers a missing context as well as "Cancel" and any other label: the editor stays on and
    // nothing is saved.
    if (self == nullptr || (!save && label != u"Don't Save"))
    {
        return;
    }
    if (save)
    {
        // The editor switches off afterwards even when the user cancels the dialog.
        RunZoneSaveDialogQMMsg dialog;
        // The dialog has to run before the editor is switched off, because afterwards there would
        // be nothing left to save from.
        self->SendToLevel(dialog);
    }
    DeactivateQMMsg off;
    off.quitting = false;
    self->DeactivateQuillmark(off);
}

void LevelManager::ActivateQuillmark()
{
    // A second activation is ignored; otherwise the factory's new editor would replace the running
    // one without its Shutdown.
    if (IsEditorActive())
    {
        return;
    }
    if (!m_editorFactory)
    {
        // Requests can repeat, so the notice is logged once for the life of the manager.
        if (!m_noEditorLogged)
        {
            m_noEditorLogged = true;
            GetKynLogger().Log(u"The world editor is not part of this client; it stays off", 2);
        }
        return;
    }
    m_editor = m_editorFactory();
    // A factory may return nothing. The flag has not been set yet, so the editor simply stays off.
    if (!m_editor)
    {
        return;
    }
    // The flag is still false: what the editor sends while it starts is the level manager's alone.
    m_editor->Startup(m_terrain);
    // The release store follows Startup, so a thread that reads true with acquire order also sees
    // the finished start of the editor.
    m_editorActive.store(true, std::memory_order_release);
    m_terrain.SetEditorActive(true);
    RenderSetImposterParamsMsg imposters;
    // Imposters are off while the editor is active; DeactivateQuillmark sends the opposite value.
    // The two functions have to stay mirror images, or a render setting of the editor would
    // outlast it.
    imposters.impostersOn = 0;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &imposters, KYN_MSG_SITE);
    std::unique_ptr<RenderMsg10034> fog = RenderMsg10034::Create();
    fog->mode = kRenderModeFogOff;
    fog->value = true;
    m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderOptionPriority, std::move(fog), KYN_MSG_SITE);
}

// Undoes ActivateQuillmark without asking about unsaved changes; HandleDeactivateRequest does the
// asking. Calling it with the editor already off does nothing.
void LevelManager::DeactivateQuillmark(const DeactivateQMMsg& message)
{
    if (!IsEditorActive())
    {
        return;
    }
    const bool quitting = message.quitting;
    m_terrain.SetEditorActive(false);
    // The flag is still true: what the editor sends while it stops still reaches it.
    if (m_editor)
    {
        m_editor->Shutdown(quitting);
    }
    // Between this line and the next the flag is still true while the pointer is null, which is
    // why code that uses the editor tests both.
    m_editor.reset();
    m_editorActive.store(false, std::memory_order_release);
    // The editor's UI scenes are unloaded by posted messages, so they may still be there when this
    // function returns.
    for (const char* scene : kEditorUIScenes)
    {
        m_table.PostInterfaceMessage(KYN_INTERFACE_UI, kEditorPostPriority,
                                     CreateUIQueueSceneUnloadMsg(scene), KYN_MSG_SITE);
    }
    RenderSetImposterParamsMsg imposters;
    imposters.impostersOn = 1;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &imposters, KYN_MSG_SITE);
    std::unique_ptr<RenderMsg10034> fog = RenderMsg10034::Create();
    fog->mode = kRenderModeFogOff;
    fog->value = false;
    m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderOptionPriority, std::move(fog), KYN_MSG_SITE);
}

void LevelManager::DisplayErrorMarker(const LevelMsg7178& message)
{
    KYNMsg5004 local;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    // Objects load before any character does (the character selection's): with nobody to be a game master
    // there is no marker, and no one to ask.
    if (local.localCharacterID == 0)
    {
        return;
    }
    GameMsgWrapper<GetGMLevel> gm(local.localCharacterID);
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &gm, KYN_MSG_SITE) || !gm.msg.bIsGM ||
        static_cast<uint8_t>(gm.msg.ucGMLevel) != kMarkerGMLevel)
    {
        return;
    }
    // A marker that failed to load gets no marker of its own.
    if (message.templateID >= kFirstMarkerTemplate &&
        message.templateID < kFirstMarkerTemplate + kMarkerKinds)
    {
        return;
    }
    // The kind is added to the first marker template below, so a value outside 0 to 5 would pick
    // an unrelated template.
    if (message.errorKind < 0 || message.errorKind >= kMarkerKinds)
    {
        // insert reports whether the value was new, so each unknown kind is logged once however
        // many objects fail with it.
        if (m_unknownErrorKindsLogged.insert(message.errorKind).second)
        {
            GetKynLogger().LogF(2, u"No error marker for object load error kind %d", message.errorKind);
        }
        return;
    }
    if (IsEditorActive() && m_zone)
    {
        // The zone lets go of the failed object's id, because the marker that takes its place is
        // loaded under a new one.
        m_zone->ForgetObject(message.objectID);
    }
    KYNGetNewObjectIDMsg newID;
    newID.kind = 0;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    // Error kind 2, for example, loads template 1840 + 2 = 1842.
    load.templateID = kFirstMarkerTemplate + message.errorKind;
    load.position = message.position;
    // The load request keeps w last.
    load.rotation[0] = message.rotation.m_fX;
    load.rotation[1] = message.rotation.m_fY;
    load.rotation[2] = message.rotation.m_fZ;
    load.rotation[3] = message.rotation.m_fW;
    load.scale = message.scale;
    load.loadKind = kMarkerLoadKind;
    load.configData.SetWString(u"name", message.errorText);
    // The marker has its own id, so the id of the failed object travels in the configuration, as
    // does its template under "objtype" below.
    load.configData.SetInt64(u"objid", static_cast<int64_t>(message.objectID));
    load.configData.SetInt32(u"error_type", message.errorKind);
    load.configData.SetInt32(u"placeholder_transform_flags", 7);
    load.configData.SetInt32(u"objtype", message.templateID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

// Takes over the data of a loaded zone. If another zone is present it is unloaded first, then the
// new one is filled, its control object requested and the editor told last, when the zone is ready
// to be read.
void LevelManager::SetZoneData(LevelSetZoneDataMsg& message)
{
    if (m_zone && SameZone(m_zone->GetZoneID(), message.zoneID))
    {
        // The same zone stays as it is; what the loader made for it (scenes, boundary records) goes now.
        message.zoneData.reset();
        return;
    }
    if (m_zone)
    {
        // The old game objects have to go before LoadZoneControlObject runs, since the control
        // object of each zone uses the same id.
        UnloadCurrentZone(true);
    }
    m_zone = std::make_unique<Zone>(m_table);
    m_zone->SetZoneData(message);
    // Read back from the filled zone, so it has to follow SetZoneData. The id outlasts the zone
    // and is what message 7235 reports.
    m_loadedZoneID = m_zone->GetZoneID();
    LoadZoneControlObject();
    m_environment.CreateSunlight(0.0f);
    if (IsEditorActive() && m_editor)
    {
        m_editor->HandleZoneLoaded(*m_zone);
    }
}

void LevelManager::HandleUnloadZoneRequest(const LevelUnloadCurrentZoneMsg& message)
{
    // Only mode 2 unloads. Other modes are ignored, though iSendMessage still returns true for
    // them.
    if (message.mode == 2 && m_zone)
    {
        UnloadCurrentZone(true);
    }
}

// Takes ownership and replaces any zone held before without the steps of UnloadCurrentZone. The
// remembered zone ids stay as they are, and no control object is loaded.
void LevelManager::AdoptZone(std::unique_ptr<Zone> zone)
{
    m_zone = std::move(zone);
}

// Takes the zone down in a fixed order: remember its id, have the editor drop its scene lists,
// clear the scenes, unload and destroy the zone, and at the end delete the game objects if asked.
// Without a zone it does nothing, so calling it twice is harmless.
void LevelManager::UnloadCurrentZone(bool deleteGameObjects)
{
    if (!m_zone)
    {
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    // Copied while the zone still exists; the log line below and message 7235 need the id after it
    // is gone.
    m_previousZoneID = m_zone->GetZoneID();
    if (IsEditorActive())
    {
        LevelMsg7152 sceneList;
        sceneList.kind = kUnloadSceneListKind;
        sceneList.text = kUnloadSceneListText;
        SendToLevel(sceneList);
    }
    // The scenes are cleared while their zone is still whole, then the zone unloads, and only then
    // is it destroyed.
    m_zone->ClearScenes();
    m_zone->Unload();
    m_zone.reset();
    if (deleteGameObjects)
    {
        // One request covers all game objects, not just those of this zone, which is why Shutdown
        // can leave it out through the parameter.
        KYNDeleteAllGameObjects all;
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &all, KYN_MSG_SITE);
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    GetKynLogger().LogF(2, u"Zone %I64d unloaded in %.1f ms", m_previousZoneID.AsNumber(), milliseconds);
}

void LevelManager::LoadZoneControlObject()
{
    if (!m_zone)
    {
        return;
    }
    const KynZoneID zoneID = m_zone->GetZoneID();
    // Stands when the zone has no row in the table.
    int32_t templateID = kZoneControlTemplate;
    KYNMsg5001 row;
    row.tableName = u"ZoneTable";
    row.keyColumn = u"zoneID";
    // The table is keyed by map id alone, so all instances and clones of a map share one control
    // template.
    row.key = zoneID.mapID;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row != nullptr)
    {
        GetDBValueInt32(row.row, u"ZoneTable", u"zoneControlTemplate", templateID);
    }
    ResMgrLoadObjectMsg load;
    load.objectID = kZoneControlObjectID;
    load.templateID = templateID;
    // Created in the resource manager's sliced creation, stamped with the zone it belongs to.
    load.stampRequest = true;
    // Carries the full zone id, not just the map id used for the table, so the request tells
    // instances of one map apart.
    load.configData.SetInt64(u"levelid", zoneID.AsNumber());
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

void LevelManager::ZoneMsgCall(LevelZoneMsgCallMsg& message)
{
    // 0 creates a zone, 1 saves and 2 unloads; other values are ignored.
    switch (message.operation)
    {
    case 0:
        CreateNewZone(message);
        return;
    case 1:
        SaveZone(message);
        return;
    case 2:
        if (m_zone)
        {
            UnloadCurrentZone(true);
        }
        return;
    default:
        return;
    }
}

// Starts an empty zone in place of the current one. The new zone must exist before the terrain
// message goes out, and the editor is told once both are done.
void LevelManager::CreateNewZone(const LevelZoneMsgCallMsg& message)
{
    if (m_zone)
    {
        UnloadCurrentZone(true);
    }
    m_zone = std::make_unique<Zone>(m_table);
    m_zone->Create(message.name, message.secondText);
    // The old names are cleared so that message 7017 does not report the previous zone's files for
    // the new zone.
    m_zoneSaveName.clear();
    m_terrainSaveName.clear();
    QMReplaceTerrainChunkMsg terrain;
    terrain.value2 = message.terrainSize1;
    terrain.value3 = message.terrainSize2;
    terrain.heightField.samplesPerRow = kNewZoneSamplesPerRow;
    terrain.heightField.rows = kNewZoneSamplesPerRow;
    terrain.heightField.spacing = kNewZoneSpacing;
    terrain.chunkInfo.textureIDs = {1, 2, 3, 4};
    terrain.chunkInfo.colourMapSize = kNewZoneColourMapSize;
    terrain.chunkInfo.blendMapSize = kNewZoneBlendMapSize;
    SendToLevel(terrain);
    if (IsEditorActive() && m_editor)
    {
        m_editor->HandleNewZone(*m_zone);
    }
}

// Returns the id of the row whose zone name equals the file name, or else one more than the
// largest id found. With rows 1, 5 and 3 and no match the result is 6; with no rows it is 1. The
// new id is only a proposal: the table is not changed, and the editor's chat tells the user what
// to enter.
uint16_t LevelManager::LookUpZoneID(const std::u16string& fileName)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"ZoneTable";
    rows.msg.keyname = u"zoneID";
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    uint16_t largest = 0;
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        int32_t zoneID = 0;
        GetDBValueInt32(row, u"ZoneTable", u"zoneID", zoneID);
        std::u16string zoneName;
        GetDBValueWString(row, u"ZoneTable", u"zoneName", zoneName);
        // Only the table's side is lowered here, so the caller must pass a lower-case name.
        // SaveZone does this before the call.
        if (ToLowerAsciiW(zoneName) == fileName)
        {
            return static_cast<uint16_t>(zoneID);
        }
        largest = std::max(largest, static_cast<uint16_t>(zoneID));
    }
    const uint16_t next = static_cast<uint16_t>(largest + 1);
    if (m_editor)
    {
        m_editor->SendChatMSG(u"Following Info needs to be entered into the Database.");
        m_editor->SendChatMSG(KynFormat(u"New Zone Name : %s ", fileName.c_str()));
        m_editor->SendChatMSG(KynFormat(u"New Zone ID : %d ", static_cast<int32_t>(next)));
    }
    return next;
}

void LevelManager::SaveZone(const LevelZoneMsgCallMsg& message)
{
    std::u16string fileName = StripPath(message.name, true, true) + u".qvz";
    // Stays 0 when the message asks for no lookup, and is passed to the editor as it is.
    uint16_t zoneID = 0;
    if (message.lookUpZoneID)
    {
        // The saver gets the name as the table holds it.
        fileName = ToLowerAsciiW(fileName);
        zoneID = LookUpZoneID(fileName);
    }
    // The editor does the writing, so without an active one nothing is saved.
    if (!IsEditorActive() || !m_editor)
    {
        return;
    }
    if (m_zone)
    {
        // The editor gets the zone's current scenes and transitions first, so that the save below
        // works from these and not from an earlier state.
        m_editor->FillZoneScenes(*m_zone);
        m_editor->FillZoneTransitions(*m_zone);
    }
    // The zone pointer may be null here, since the fill steps above are skipped without a zone but
    // the save is still requested.
    m_editor->SaveZone(m_zone.get(), fileName, message.saveOption, zoneID,
                       static_cast<uint32_t>(message.saveOptionNumber));
}

// Either adds a new scene or refreshes one the zone already has, depending on newScene. Without a
// zone the message is ignored.
void LevelManager::AddSceneToZone(LevelAddSceneToZoneMsg& message)
{
    if (!m_zone)
    {
        return;
    }
    // Overwrites whatever zone id the sender gave, and does so before SetSceneData reads the
    // message.
    message.zoneID = m_zone->GetZoneID();
    if (message.newScene)
    {
        // ScenePtr takes hold of the new scene at once, so it is not leaked if filling it fails.
        ScenePtr scene = new Scene(m_table);
        scene->SetSceneData(message);
        m_zone->AddScene(scene);
        return;
    }
    Scene* scene = m_zone->GetScene(message.sceneID);
    if (scene == nullptr)
    {
        return;
    }
    if (message.sceneName.empty())
    {
        // An empty name means the sender did not give one. Filling in the present name keeps
        // SetSceneData from being handed an empty one.
        message.sceneName = scene->GetName(1);
    }
    // The global scene 0 becomes current and wanted whenever its data arrives; another scene does
    // so only if it was already wanted.
    if (message.sceneID == 0 || scene->IsWanted())
    {
        m_zone->SetCurrentScene(message.sceneID);
        scene->SetWanted(true);
    }
    scene->SetSceneData(message);
    if (IsEditorActive() && m_editor)
    {
        // Follows SetSceneData, so the editor looks at the scene with its new contents.
        m_editor->RaiseCollectibleIdCounter(*scene);
    }
}

void LevelManager::SetSceneProperties(LevelSetScenePropertiesMsg& message)
{
    if (!m_zone)
    {
        return;
    }
    // Overwrites the sender's zone id, as AddSceneToZone does, before the zone replaces the
    // scene's data.
    message.zoneID = m_zone->GetZoneID();
    m_zone->ReplaceSceneData(message);
}

void LevelManager::NewScenePicked(const LevelMsg7160& message)
{
    if (!m_zone)
    {
        return;
    }
    Scene* picked = m_zone->GetScene(message.sceneID);
    // Picking the current scene again does nothing, which avoids unloading and reloading it. An
    // unknown id leaves the current scene alone as well.
    if (picked == nullptr || message.sceneID == m_zone->GetCurrentSceneID())
    {
        return;
    }
    // The old scene has to be fetched and unloaded before SetCurrentScene below, after which
    // GetCurrentScene would return the new one.
    if (Scene* current = m_zone->GetCurrentScene())
    {
        current->BeginSceneUnload();
        current->SetWanted(false);
    }
    m_zone->SetCurrentScene(message.sceneID);
    picked->SetWanted(true);
    picked->BeginSceneLoad();
    picked->RepopulateScene();
    UIMsg14059 refresh;
    // Sent last, so the UI is refreshed when the picked scene is already the current one.
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &refresh, KYN_MSG_SITE);
}

// Deletes the scene named in the message, which need not be the current one. The global scene 0 is
// refused.
void LevelManager::DeleteCurrentScene(const LevelMsg7155& message)
{
    if (message.sceneID == 0 || !m_zone)
    {
        return;
    }
    std::vector<std::u16string> names;
    m_zone->GetSceneFileNames(message.sceneID, names);
    std::vector<std::u16string> paths;
    bool allInMaps = true;
    for (const std::u16string& name : names)
    {
        // Only a scene's own files inside the maps folder go, whatever the zone says they are called.
        allInMaps = allInMaps && LevelFileTrash::MayTrash(name, SceneFileKinds());
        paths.push_back(GetPathInCurrentDirectory(ConvertToBackslashes(name)));
    }
    // All or nothing: one name that fails the check keeps every file of the scene where it is, and
    // no error is posted for that. An empty list is skipped too. A result other than 0 from
    // MoveToTrash counts as a failure.
    if (allInMaps && !paths.empty() && LevelFileTrash::MoveToTrash(paths, SceneFileKinds()) != 0)
    {
        PostDeletionError(u"Couldn't delete scene", u"scene", paths);
    }
    // The scene leaves the zone in each of these cases, even when its files stayed behind.
    m_zone->RemoveScene(message.sceneID);
}

// Moves the files of the zone to the trash: scenes, zone file, terrain and triggers. The zone
// itself stays loaded, as only its files are touched.
void LevelManager::DeleteCurrentZone()
{
    if (!m_zone)
    {
        return;
    }
    LevelGetZoneFileNamesMsg names;
    // If the zone cannot name its files, nothing is deleted.
    if (!m_zone->GetAllFileNames(names))
    {
        return;
    }
    std::vector<std::u16string> list = names.sceneFileNames;
    list.push_back(names.zoneFileName);
    list.push_back(names.terrainFileName);
    list.insert(list.end(), names.triggerFileNames.begin(), names.triggerFileNames.end());
    for (std::u16string& name : list)
    {
        // Each name is rewritten in place to a full path, so the error text below lists the same
        // paths that were tried.
        name = GetPathInCurrentDirectory(ConvertToBackslashes(name));
    }
    if (LevelFileTrash::MoveToTrash(list, ZoneFileKinds()) != 0)
    {
        PostDeletionError(u"Couldn't delete zone", u"zone", list);
    }
}

void LevelManager::PostDeletionError(const std::u16string& title, const std::u16string& what,
                                     const std::vector<std::u16string>& paths)
{
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = title;
    error->text = u"This could be because one or more of the files associated with the " + what +
                  u" is missing.  Perhaps they were already deleted?\nWe tried to delete the following "
                  u"files:\n\n";
    // Lists every path of the attempt, not just the ones that failed, because the caller passes on
    // the whole list.
    for (const std::u16string& path : paths)
    {
        error->text += path + u"\n";
    }
    m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorPostPriority, std::move(error), KYN_MSG_SITE);
}
