/*
 * Holds the contents of one level scene and turns them into load, effect and environment messages,
 * and later into deletions. SetSceneData fills the object, particle and sound maps, BeginSceneLoad
 * sends their requests, and BeginSceneUnload undoes the load but keeps the data so the scene can
 * be loaded again. In the editor, sent IDs also wait in a pending set until ObjectLoaded has
 * ticked off the last one. The remaining code reports on the scene, edits it, and builds the names
 * of its scene and trigger files.
 */
#include "kynlevel/Scene.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/RestoreFromDeleteQueue.h"
#include "gamemessages/SetObjectRender.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/AssetReporter.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7181.h"
#include "kynlevel/QMPlayerSpawnMarkerMsg.h"
#include "kynnetclient/NetworkZoneLoadedMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>

namespace
{
constexpr float kEditorPostPriority = 1.0f;
// A copy of the sky dome goes just behind the editor's own posts.
constexpr float kSkyDomePriority = 0.99f;
constexpr float kAllLoadedPriority = 0.1f;
constexpr float kRemoveEffectPriority = 0.35f;
const char16_t kTriggerExtension[] = u".qvtriggers";

// Null requests are skipped, and a later request with the same ID replaces the earlier one.
void StoreByID(SceneObjectMap& map, const SceneObjectRequest& request)
{
    if (request)
    {
        map[request->objectID] = request;
    }
}

void StoreAll(SceneObjectMap& map, const std::vector<SceneObjectRequest>& requests)
{
    for (const SceneObjectRequest& request : requests)
    {
        StoreByID(map, request);
    }
}

// Only the letters A to Z are lowered; other characters except the space pass unchanged.
char16_t LowerSceneChar(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
    {
        return static_cast<char16_t>(c - u'A' + u'a');
    }
    return c == u' ' ? u'_' : c;
}

std::u16string WithoutExtension(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"\\/");
    const size_t dot = path.rfind(u'.');
    // A dot before the last separator belongs to a folder: maps.v2\zone stays whole, while
    // maps\zone.lvl becomes maps\zone.
    if (dot == std::u16string::npos || (separator != std::u16string::npos && dot < separator))
    {
        return path;
    }
    return path.substr(0, dot);
}

// Narrow text, because the wide log format in FinishedLoading prints it with %S.
const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}
} // namespace

Scene::Scene(KYNInterfaceTable& table, const LevelFileChecks& files) : m_table(table), m_files(files) {}

// After BeginSceneUnload has run outside the editor, both sets are empty and nothing is sent here.
Scene::~Scene()
{
    for (const KYNOBJID objectID : m_loadedObjects)
    {
        DeleteObjectMsg deletion;
        deletion.objectID = objectID;
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &deletion, KYN_MSG_SITE);
    }
    UnloadParticles();
}

bool Scene::IsEditorActive() const
{
    LevelIsQMActiveMsg editor;
    // The answer to the message is itself the flag; no field of it is read.
    return m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE);
}

void Scene::AddToAssetReport(AssetReporter& reporter) const
{
    for (const auto& [objectID, request] : m_objects)
    {
        reporter.AddAsset(CountedTemplate(*request));
    }
    // The totals depend on the assets added above, so they come last.
    reporter.CalculateSceneTotals();
}

// A spawner counts as the template it spawns, so reports name the object that will appear.
int32_t Scene::CountedTemplate(const ResMgrLoadObjectMsg& request)
{
    if (request.templateID == kSpawnerTemplate && request.configData.HasKey(u"spawntemplate"))
    {
        return request.configData.GetInt32(u"spawntemplate");
    }
    return request.templateID;
}

// Replaces the scene's contents, where AddObjects merges into them. The light environment and sky
// dome are moved out of the record, so the caller must not expect them there afterwards.
void Scene::SetSceneData(LevelAddSceneToZoneMsg& record)
{
    // A record without a trigger set leaves the current one in place.
    if (record.triggerSet)
    {
        triggerSet = record.triggerSet;
    }
    m_zoneID = record.zoneID;
    m_sceneID = record.sceneID;
    m_names[1] = record.sceneName;
    m_reportLoaded = record.reportLoaded;

    m_particleObjects.clear();
    StoreAll(m_particleObjects, record.particleObjects);
    m_soundObjects.clear();
    StoreAll(m_soundObjects, record.soundObjects);
    m_objects.clear();
    // Sound and particle templates found in the general list go to their own maps. As those maps
    // were filled just before, an entry here wins over one with the same ID from the dedicated
    // lists.
    for (const SceneObjectRequest& request : record.objects)
    {
        if (!request)
        {
            continue;
        }
        if (request->templateID == kSoundObjectTemplate)
        {
            StoreByID(m_soundObjects, request);
        }
        else if (request->templateID == kParticleObjectTemplate)
        {
            StoreByID(m_particleObjects, request);
        }
        else
        {
            StoreByID(m_objects, request);
        }
    }

    spawnPosition = record.spawnPosition;
    spawnRotation = record.spawnRotation;
    // Revision 0 keeps the number already held.
    if (record.revision > 0)
    {
        m_revision = record.revision;
    }
    m_effectRequests = record.effectRequests;
    m_lightEnvironment = std::move(record.lightEnvironment);
    m_skyDome = std::move(record.skyDome);
    // Points beyond kMaxEditorPoints are dropped; taking the smaller size keeps the end iterator
    // inside the record.
    m_editorPoints.assign(record.editorPoints.begin(),
                          record.editorPoints.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                            record.editorPoints.size(), kMaxEditorPoints)));
    // Last, because loading reads the maps, spawn point, effects and environment set above. If the
    // scene is already loaded, BeginSceneLoad returns at once.
    if (m_wanted)
    {
        BeginSceneLoad();
    }
}

// Each list goes into its map as given, without the sorting by template that SetSceneData does,
// and no load is started.
void Scene::AddObjects(const std::vector<SceneObjectRequest>& objects,
                       const std::vector<SceneObjectRequest>& particleObjects,
                       const std::vector<SceneObjectRequest>& soundObjects)
{
    StoreAll(m_objects, objects);
    StoreAll(m_particleObjects, particleObjects);
    StoreAll(m_soundObjects, soundObjects);
}

void Scene::BeginSceneLoad()
{
    // Repeated calls do nothing until BeginSceneUnload resets the state.
    if (m_loadState != kUnloaded)
    {
        return;
    }
    m_loadedObjects.clear();
    const bool editor = IsEditorActive();
    for (const auto& [objectID, request] : m_objects)
    {
        const int32_t templateID = request->templateID;
        // The editor loads the spawned template in place of the spawner, so the object itself can
        // be seen and edited.
        if (editor && templateID == kSpawnerTemplate && request->configData.HasKey(u"spawntemplate"))
        {
            request->templateID = request->configData.GetInt32(u"spawntemplate");
            request->configData.SetInt32(u"template", -1);
        }
        request->stampRequest = true;
        m_loadedObjects.insert(objectID);
        m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, request.get(), KYN_MSG_SITE);
        if (editor)
        {
            // The request stays in m_objects, where CountedTemplate and the next load look for the
            // spawner template, so the swap must not outlast the send.
            request->templateID = templateID;
        }
    }
    // This state means that the requests have been sent, not that the objects have finished
    // loading.
    m_loadState = kLoaded;
    PopulateLevelExceptGameObjects();
    if (editor)
    {
        // Copied after PopulateLevelExceptGameObjects, so the wait also covers the particle and
        // sound objects it added.
        m_pendingObjectIDs = m_loadedObjects;
        return;
    }
    // Scene 0 alone reports the zone as loaded, so a zone with several scenes does not report once
    // for each. The editor has already returned above.
    if (m_reportLoaded && m_sceneID == 0)
    {
        NetworkZoneLoadedMsg loaded;
        loaded.zoneID = m_zoneID;
        loaded.revision = m_revision;
        loaded.flag = false;
        m_table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &loaded, KYN_MSG_SITE);
    }
}

// The IDs of particle and sound objects join m_loadedObjects, so unloading treats them like other
// objects. Effects have IDs of their own and are tracked separately.
void Scene::PopulateLevelExceptGameObjects()
{
    for (const SceneObjectMap* map : {&m_particleObjects, &m_soundObjects})
    {
        for (const auto& [objectID, request] : *map)
        {
            m_loadedObjects.insert(objectID);
            m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, request.get(), KYN_MSG_SITE);
        }
    }
    for (const std::shared_ptr<RenderPlayParticleEffectMsg>& effect : m_effectRequests)
    {
        if (!effect)
        {
            continue;
        }
        m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, effect.get(), KYN_MSG_SITE);
        // UnloadParticles uses this set to know which effects to remove.
        m_startedEffects.insert(effect->effectId);
    }
    ApplyEnvironmentSettings();
    if (IsEditorActive())
    {
        std::unique_ptr<QMPlayerSpawnMarkerMsg> marker = QMPlayerSpawnMarkerMsg::Create();
        marker->position = spawnPosition;
        marker->rotation = spawnRotation;
        m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorPostPriority, std::move(marker),
                                     KYN_MSG_SITE);
    }
}

// The sky dome is posted as a copy because posting gives the message away, and the scene needs its
// own for the next load. The light environment is sent by pointer and stays with the scene. Either
// may be absent.
void Scene::ApplyEnvironmentSettings()
{
    if (m_skyDome)
    {
        m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kSkyDomePriority,
                                     std::make_unique<LevelSetSkyDomeMsg>(*m_skyDome), KYN_MSG_SITE);
    }
    if (m_lightEnvironment)
    {
        m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, m_lightEnvironment.get(), KYN_MSG_SITE);
    }
}

void Scene::BeginSceneUnload()
{
    if (IsEditorActive())
    {
        // The editor clears every game object with one message, including those that this scene
        // did not load.
        KYNDeleteAllGameObjects deletion;
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &deletion, KYN_MSG_SITE);
    }
    else
    {
        for (const KYNOBJID objectID : m_loadedObjects)
        {
            DeleteObjectMsg deletion;
            deletion.objectID = objectID;
            m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &deletion, KYN_MSG_SITE);
        }
        UnloadParticles();
    }
    // Clearing the IDs and the state is what allows a later BeginSceneLoad to start again; the
    // request maps are left alone.
    m_loadedObjects.clear();
    m_pendingObjectIDs.clear();
    m_loadState = kUnloaded;
}

void Scene::UnloadParticles()
{
    for (const KYNOBJID effectID : m_startedEffects)
    {
        std::unique_ptr<RenderRemoveEffectMsg> removal = RenderRemoveEffectMsg::Create();
        removal->effectId = effectID;
        removal->immediate = true;
        m_table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRemoveEffectPriority, std::move(removal),
                                     KYN_MSG_SITE);
    }
    // Emptied so that a second call, such as the one from the destructor, sends no further
    // removals.
    m_startedEffects.clear();
}

// Works from m_loadedObjects, so it has no effect once BeginSceneUnload has cleared that set. Each
// object is taken back from the delete queue before its rendering is switched on.
void Scene::RepopulateScene()
{
    for (const KYNOBJID objectID : m_loadedObjects)
    {
        GameMsgWrapper<RestoreFromDeleteQueue> restore(objectID);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &restore, KYN_MSG_SITE);
        GameMsgWrapper<SetObjectRender> render(objectID);
        render.msg.isRendering = true;
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &render, KYN_MSG_SITE);
    }
}

void Scene::ObjectLoaded(KYNOBJID objectID)
{
    // Without this test, any ID arriving after the set had emptied would post the message again.
    // With 5 and 6 pending, 5 leaves one waiting, 6 posts, and a repeated 6 returns here.
    if (m_pendingObjectIDs.empty())
    {
        return;
    }
    m_pendingObjectIDs.erase(objectID);
    if (m_pendingObjectIDs.empty())
    {
        std::unique_ptr<QMMsg7181> allLoaded = QMMsg7181::Create();
        allLoaded->sceneID = m_sceneID;
        m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kAllLoadedPriority, std::move(allLoaded),
                                     KYN_MSG_SITE);
    }
}

// The ID stays in m_loadedObjects, so unloading outside the editor still sends a deletion for it.
void Scene::ForgetObject(KYNOBJID objectID)
{
    m_pendingObjectIDs.erase(objectID);
    m_objects.erase(objectID);
    m_particleObjects.erase(objectID);
    m_soundObjects.erase(objectID);
}

// The result depends only on the pending set. The failures counted below are logged but do not
// change it, and every call sends two messages for each entry of m_objects; particle and sound
// objects are not checked.
bool Scene::FinishedLoading() const
{
    int32_t failedGameObjects = 0;
    int32_t failedRenderComponents = 0;
    int32_t failedQMObjects = 0;
    for (const auto& [objectID, request] : m_objects)
    {
        GameMsgWrapper<GetNode> node(objectID);
        const bool gameObjectFailed =
            !m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &node, KYN_MSG_SITE);
        // An object that is missing altogether has no render node either, so it raises both
        // counts.
        const bool renderComponentFailed = gameObjectFailed || !node.msg.rnode;
        QMMsg7055 editorObject;
        editorObject.objectID = objectID;
        // The level interface answers true for whatever it hands to the editor, so the editor object itself
        // is the answer.
        const bool qmObjectFailed =
            !m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editorObject, KYN_MSG_SITE) ||
            editorObject.object == nullptr;
        failedGameObjects += gameObjectFailed ? 1 : 0;
        failedRenderComponents += renderComponentFailed ? 1 : 0;
        failedQMObjects += qmObjectFailed ? 1 : 0;
        if (gameObjectFailed || renderComponentFailed || qmObjectFailed)
        {
            GetKynLogger().LogF(
                3,
                u"BOGUS: Object template %d (KYNOBJID %I64d) failed somehow.  gameObjectFailed = "
                u"%S, renderComponentFailed = %S, qmObjectFailed = %S",
                CountedTemplate(*request), static_cast<int64_t>(objectID), TrueFalse(gameObjectFailed),
                TrueFalse(renderComponentFailed), TrueFalse(qmObjectFailed));
        }
    }
    if (failedGameObjects != 0 || failedRenderComponents != 0 || failedQMObjects != 0 ||
        !m_pendingObjectIDs.empty())
    {
        GetKynLogger().LogF(
            3,
            u"BOGUS: Objects not loaded.  numFailedGameObjects = %d, numFailedRenderComponents = %d, "
            u"numFailedQMObjects = %d, m_pendingObjectIDs.size() = %d",
            failedGameObjects, failedRenderComponents, failedQMObjects,
            static_cast<int32_t>(m_pendingObjectIDs.size()));
    }
    return m_pendingObjectIDs.empty();
}

// Adds to the counts passed in without clearing them. Pending particle and sound IDs are skipped,
// because FindObject searches only m_objects.
void Scene::CountPendingTemplates(std::map<int32_t, int32_t>& counts) const
{
    for (const KYNOBJID objectID : m_pendingObjectIDs)
    {
        if (ResMgrLoadObjectMsg* request = FindObject(objectID))
        {
            ++counts[CountedTemplate(*request)];
        }
    }
}

// The pointer belongs to the map entry, so do not keep it across ForgetObject or SetSceneData.
ResMgrLoadObjectMsg* Scene::FindObject(KYNOBJID objectID) const
{
    const auto found = m_objects.find(objectID);
    return found != m_objects.end() ? found->second.get() : nullptr;
}

// Appends to the list, keeping what it already holds.
void Scene::CollectObjectIDs(std::vector<KYNOBJID>& objectIDs) const
{
    for (const auto& entry : m_objects)
    {
        objectIDs.push_back(entry.first);
    }
}

uint16_t Scene::GetMaxCollectibleID() const
{
    // Also the result when no object has a collectible ID.
    uint16_t largest = 0;
    for (const auto& entry : m_objects)
    {
        if (entry.second->configData.HasKey(u"collectible_id"))
        {
            largest = std::max(largest,
                               static_cast<uint16_t>(entry.second->configData.GetUInt32(u"collectible_id")));
        }
    }
    return largest;
}

void Scene::SetName(const std::u16string& name)
{
    // The same slot that SetSceneData fills and GetSceneFilePath reads.
    m_names[1] = WStringToString(name);
}

void Scene::SetEditorPoints(const std::vector<NiPoint3>& points)
{
    m_editorPoints.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(points.size(), kMaxEditorPoints)));
    // An edit counts as a change to the scene, whereas points arriving through SetSceneData do
    // not.
    SetModified(true);
}

bool Scene::LinksToScene(uint64_t sceneID) const
{
    return std::any_of(m_transitionLinks.begin(), m_transitionLinks.end(),
                       [sceneID](const TransitionLink& link) { return link.otherSceneID == sceneID; });
}

// The two direction arguments are points, not vectors. With an end point of (1, 0, 0) and a
// direction point of (4, 0, 0), the plane passes through the end point with normal (1, 0, 0). Each
// direction point must differ from its end point, or there is no direction to normalise.
void Scene::AddTransitionLink(const NiPoint3& endPoint, const NiPoint3& otherEndPoint,
                              const NiPoint3& firstDirection, const NiPoint3& secondDirection,
                              const KynZoneID& otherZoneID, uint64_t otherSceneID, float width)
{
    TransitionLink link;
    link.otherZoneID = otherZoneID;
    link.otherSceneID = otherSceneID;
    link.endPoint = endPoint;
    link.otherEndPoint = otherEndPoint;
    link.firstPlane = NiPlane((firstDirection - endPoint).UnitVector(), endPoint);
    link.secondPlane = NiPlane((secondDirection - otherEndPoint).UnitVector(), otherEndPoint);
    link.width = width;
    m_transitionLinks.push_back(link);
}

void Scene::SetModified(bool modified)
{
    // Only a change of state goes on, so the read-only warning is considered at the first edit and
    // not again until the flag has been cleared.
    if (modified == m_modified)
    {
        return;
    }
    m_modified = modified;
    if (!modified)
    {
        return;
    }
    const std::u16string scenePath = MakeLevelPathAbsolute(GetSceneFilePath());
    const std::u16string triggerPath = MakeTriggerPathBesideSceneFile(scenePath);
    // A file that does not exist yet cannot be read-only, so existence is tested first.
    const bool sceneProtected = m_files.exists(scenePath) && m_files.writeProtected(scenePath);
    const bool triggerExists = m_files.exists(triggerPath);
    const bool triggerProtected = triggerExists && m_files.writeProtected(triggerPath);
    if (!sceneProtected && !triggerProtected)
    {
        return;
    }
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = u"Read-Only Scene";
    // Both paths are listed whenever the trigger file exists, even if just one of the two is
    // protected.
    if (triggerExists)
    {
        error->text =
            u"The files that contain the scene you are modifying are read-only.  You should check them out "
            u"from Perforce before continuing.  The files in question are:\n\n" +
            scenePath + u"\n" + triggerPath;
    }
    else
    {
        error->text =
            u"The file that contains the scene you are modifying is read-only.  You should check it out "
            u"from Perforce before continuing.  The file in question is:\n\n" +
            scenePath;
    }
    m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorPostPriority, std::move(error), KYN_MSG_SITE);
}

// Scene 0 is named after the zone alone. For zone My Zone, scene 3 called Cave One becomes
// my_zone_3_cave_one.lvl, while scene 0 becomes my_zone.lvl.
std::u16string Scene::GetSceneFilePath(const std::u16string& zoneFileName) const
{
    std::u16string name = StripPath(zoneFileName, true, true);
    if (m_sceneID != 0)
    {
        name += u"_" + StringToWString(std::to_string(static_cast<int64_t>(m_sceneID)));
        if (!m_names[1].empty())
        {
            name += u"_" + StringToWString(m_names[1]);
        }
    }
    name += u".lvl";
    // Runs after joining, so the zone name and the scene name follow the same spelling rule.
    std::transform(name.begin(), name.end(), name.begin(), LowerSceneChar);
    return name;
}

// The folder and the zone's save name come from the level interface at each call, so the path
// follows changes to either. Slashes become backslashes to match the separator used for joining.
std::u16string Scene::GetSceneFilePath() const
{
    LevelGetZoneFilePathMsg folder;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &folder, KYN_MSG_SITE);
    LevelGetSaveNamesMsg saveNames;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &saveNames, KYN_MSG_SITE);
    std::u16string zoneFolder = folder.zoneFilePath;
    std::replace(zoneFolder.begin(), zoneFolder.end(), u'/', u'\\');
    return JoinWithSeparator(zoneFolder, GetSceneFilePath(saveNames.zoneFileName), u'\\');
}

// nameIndex selects an entry of m_names and must be within it. An empty name gives an empty path.
std::u16string Scene::GetTriggerFilePath(size_t nameIndex, bool makeAbsolute) const
{
    LevelGetZoneFilePathMsg folder;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &folder, KYN_MSG_SITE);
    return MakeTriggerFilePath(StringToWString(m_names[nameIndex]), folder.zoneFilePath, makeAbsolute);
}

std::u16string Scene::GetTriggerFileName(size_t nameIndex) const
{
    return MakeTriggerFileName(StringToWString(m_names[nameIndex]));
}

std::u16string MakeTriggerFileName(const std::u16string& name)
{
    // Without this, an empty name would yield the bare extension as a file name.
    if (name.empty())
    {
        return std::u16string();
    }
    return StripPath(name, true, true) + kTriggerExtension;
}

std::u16string MakeTriggerFilePath(const std::u16string& name, const std::u16string& folder,
                                   bool makeAbsolute)
{
    if (name.empty())
    {
        return std::u16string();
    }
    // No separator is inserted, so the folder must bring its own: zones/ and cave give
    // zones\cave.qvtriggers.
    std::u16string path = folder + MakeTriggerFileName(name);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return makeAbsolute ? MakeLevelPathAbsolute(path) : path;
}

// Takes its name from the scene file instead of m_names: maps\zone_3.lvl gives
// maps\zone_3.qvtriggers.
std::u16string MakeTriggerPathBesideSceneFile(const std::u16string& sceneFilePath)
{
    return WithoutExtension(sceneFilePath) + kTriggerExtension;
}
