/*
 * Keeps a zone's scenes in a map by scene ID and loads or unloads them as the player moves. Create
 * or SetZoneData fills the map, and most other methods look up or walk it. Run fetches two
 * positions of the local character and hands them to UpdateZonePlayerPositions, which works out
 * the scenes needed there and acts only on scenes whose wanted flag changes. Questions to the rest
 * of the program go out as messages through m_table, and the answer is read from the same message
 * object once the send returns.
 */
#include "kynlevel/Zone.h"

#include "TerrainProfileScope.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetGhostReferencePosition.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/AssetReporter.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelMsg7012.h"
#include "kynlevel/LevelMsg7023.h"
#include "kynlevel/LevelMsg7031.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7163.h"
#include "kynlevel/LevelMsg7171.h"
#include "kynlevel/LevelSetScenePropertiesMsg.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11003.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>

namespace
{
constexpr float kEditorPostPriority = 1.0f;
// The scene list command of a new zone: the scene manager starts again from scene 0.
constexpr int32_t kNewZoneSceneListKind = 1;
const char16_t kNewZoneSceneListText[] = {u'f', 31, u'_', 31, 0};

// The point of segment a-b closest to p, with the segment's parameter taken over the ground plane (x and z),
// where transitions lie; a segment of no length measures to its first point. The general closest-point helper
// takes its parameter over x and y, which on this ground is wrong: a band running along z would have no
// length there and never hold the player, and every other band would be measured by x alone.
NiPoint3 ClosestPointOnGroundSegment(const NiPoint3& a, const NiPoint3& b, const NiPoint3& p)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float lengthSquared = dx * dx + dz * dz;
    // Written as a negated test so that a NaN length also takes this way out, before the division.
    if (!(lengthSquared > 0.0f))
    {
        return a;
    }
    // For a = (0,0,0), b = (0,0,10) and p = (3,0,4), t is 40 / 100 = 0.4 and the result is
    // (0,0,4). The clamp keeps points beyond an end at that end. Height does not influence t, but
    // the result's y is interpolated with it.
    const float t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSquared, 0.0f, 1.0f);
    return a + (b - a) * t;
}

// The scene file name as the zone folder gets it: without its own folder, with its extension.
std::u16string SceneFileInFolder(const std::u16string& folder, const Scene& scene)
{
    // The parts are joined with nothing between them, so the folder must already end in its
    // separator.
    return folder + StripPath(StringToWString(scene.GetName(0)), true, false);
}
} // namespace

Zone::Zone(KYNInterfaceTable& table, const LevelFileChecks& files) : m_table(table), m_files(files) {}

Zone::~Zone()
{
    // Unload sends a message, so the interface table must still be usable when a zone is
    // destroyed.
    Unload();
}

// Makes a zone with a fresh ID and a single scene 0. The ID is one more than the largest zoneID
// found in ZoneTable.
void Zone::Create(const std::u16string& name, const std::u16string& secondText)
{
    ClearScenes();
    m_zoneText1 = name;
    m_zoneText2 = secondText;

    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"ZoneTable";
    rows.msg.keyname = u"zoneID";
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    // Starting at -1 makes an empty table yield ID 0; rows without a readable zoneID are passed
    // over and negative ones never win.
    int64_t largest = -1;
    for (const auto& row : rows.msg.objects)
    {
        int32_t zoneID = 0;
        if (GetDBValueInt32(row.second.get(), u"ZoneTable", u"zoneID", zoneID))
        {
            largest = std::max<int64_t>(largest, zoneID);
        }
    }
    // Counted in 64 bits, so the largest 32-bit id has a successor too.
    const uint64_t next = static_cast<uint64_t>(largest + 1);
    // The number is spread over the ID from its low bits up: 65537 (0x10001) gives mapID 1 and
    // instanceID 1. As next is at most 2147483648, cloneID comes out as 0 here.
    m_zoneID.mapID = static_cast<uint16_t>(next & 0xFFFFu);
    m_zoneID.instanceID = static_cast<uint16_t>((next >> 16) & 0xFFFFu);
    m_zoneID.cloneID = static_cast<uint32_t>(next >> 32);

    ScenePtr global = new Scene(m_table, m_files);
    // The ID has to be set before AddScene, which files the scene under the ID it reports.
    global->SetSceneID(0);
    AddScene(global);

    LevelMsg7152 sceneList;
    sceneList.kind = kNewZoneSceneListKind;
    sceneList.text = kNewZoneSceneListText;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &sceneList, KYN_MSG_SITE);
    // This works only after AddScene, because SetCurrentScene ignores IDs that are not in the map.
    SetCurrentScene(0);
}

// Replaces the zone's contents with those of the message and asks the resource manager for each
// scene's file. When the message has no zoneData, the old scenes and paths still go and the new ID
// is still taken, but the other fields keep their values.
void Zone::SetZoneData(LevelSetZoneDataMsg& message)
{
    ClearScenes();
    m_zoneID = message.zoneID;
    m_paths.Clear();
    if (!message.zoneData)
    {
        return;
    }
    LevelZoneData& data = *message.zoneData;
    // The boundaries are moved out, so the caller must not count on finding them in the message's
    // data afterwards.
    m_boundaries = std::move(data.boundaries);
    m_terrainFilePath = data.terrainFilePath;
    m_zoneFolder = data.zoneFolder;
    m_zoneText1 = data.zoneText1;
    m_zoneText2 = data.zoneText2;
    m_transitions = data.transitions;
    m_position = data.position;
    if (!data.pathData.empty())
    {
        BoundedReader reader(data.pathData.data(), data.pathData.size());
        m_paths.FromBuffer(reader);
    }
    // A revision of 0 means none was given, and the zone keeps the one it has.
    if (data.revision > 0)
    {
        m_revision = data.revision;
    }
    const std::string narrowFolder = WStringToString(m_zoneFolder);
    for (const auto& [sceneID, scene] : data.scenes)
    {
        // Null scenes stay out of the map, as in AddScene, because the loops over m_scenes use the
        // pointers without a check.
        if (!scene)
        {
            continue;
        }
        // Stored before the request goes out, so GetScene already finds the scene if the answer
        // arrives during the send.
        m_scenes[sceneID] = scene;
        ResMgrMsg11003 request;
        request.zoneID = m_zoneID;
        request.sceneID = sceneID;
        request.sceneFileName = scene->GetName(0);
        request.sceneFilePath = narrowFolder + scene->GetName(0);
        request.loadFlag = data.loadFlag;
        m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
}

// Tells the level interface first, then drops the scenes and boundaries. The scenes are released
// without BeginSceneUnload being called on them from here.
void Zone::Unload()
{
    LevelMsg7012 clearTerrain;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &clearTerrain, KYN_MSG_SITE);
    ClearScenes();
    m_boundaries.clear();
}

// Releases the pointers while their entries are still in place, so a scene destroyed by this goes
// before the map itself is taken apart. m_currentSceneID is left alone, so GetCurrentScene returns
// null until a scene with that ID is added again.
void Zone::ClearScenes()
{
    for (auto& entry : m_scenes)
    {
        entry.second = nullptr;
    }
    m_scenes.clear();
}

void Zone::Run(float)
{
    TerrainProfileScope scope("Zone::Run");
    KYNMsg5004 player;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    // Without a local character there is no position to judge by, and the scenes stay as they are.
    if (player.localCharacterID == 0)
    {
        return;
    }
    GameMsgWrapper<GetGhostReferencePosition> ghost(player.localCharacterID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &ghost, KYN_MSG_SITE);
    GameMsgWrapper<::GetPosition> position(player.localCharacterID);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
    const NiPoint3& a = ghost.msg.pos;
    const NiPoint3& b = position.msg.pos;
    // When both positions agree the second is left out, which saves a second scene query. The
    // exact comparison is enough, since a tiny difference costs only that extra query.
    const bool same = a.x == b.x && a.y == b.y && a.z == b.z;
    UpdateZonePlayerPositions(a, same ? nullptr : &b);
}

// Compares the scenes needed at one or two positions with the wanted flags and acts on the
// differences. With scenes 0 and 1 wanted and an answer of {2}, the set becomes {0, 2}: scene 2
// starts loading, scene 1 starts unloading, and 0 stays untouched.
void Zone::UpdateZonePlayerPositions(const NiPoint3& position, const NiPoint3* second)
{
    LevelMsg7163 at;
    at.position = position;
    // A failed query ends the update here; going on with an empty set would unload everything but
    // scene 0.
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &at, KYN_MSG_SITE))
    {
        return;
    }
    std::set<uint64_t>& wanted = at.sceneIDs;
    if (second != nullptr)
    {
        LevelMsg7163 secondAt;
        secondAt.position = *second;
        // If only this query fails, the scenes of the first position still count.
        if (m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &secondAt, KYN_MSG_SITE))
        {
            wanted.insert(secondAt.sceneIDs.begin(), secondAt.sceneIDs.end());
        }
    }
    // Scene 0 is wanted at any position, so this update never unloads it.
    wanted.insert(0);

    std::vector<uint64_t> unloaded;
    for (const auto& [sceneID, scene] : m_scenes)
    {
        const bool isWanted = wanted.count(sceneID) != 0;
        if (isWanted && !scene->IsWanted())
        {
            // The flag is raised before the load and lowered after the unload, so in both calls
            // the scene sees itself as wanted.
            scene->SetWanted(true);
            scene->BeginSceneLoad();
        }
        else if (!isWanted && scene->IsWanted())
        {
            scene->BeginSceneUnload();
            scene->SetWanted(false);
            unloaded.push_back(sceneID);
        }
    }
    // The second pass waits until the loop above has settled all flags; otherwise a scene about to
    // be unloaded could still have its environment applied.
    if (unloaded.empty())
    {
        return;
    }
    // A scene beside one that went may have lent its neighbour's environment; it takes its own back.
    for (const auto& entry : m_scenes)
    {
        const auto& scene = entry.second;
        if (scene->IsWanted() && std::any_of(unloaded.begin(), unloaded.end(),
                                             [&scene](uint64_t id) { return scene->LinksToScene(id); }))
        {
            scene->ApplyEnvironmentSettings();
        }
    }
}

Scene* Zone::GetScene(uint64_t sceneID) const
{
    const auto found = m_scenes.find(sceneID);
    return found != m_scenes.end() ? found->second.data() : nullptr;
}

// A scene already filed under the same ID is replaced; null is ignored.
void Zone::AddScene(Scene* scene)
{
    if (scene != nullptr)
    {
        m_scenes[scene->GetSceneID()] = scene;
    }
}

// Removing the current scene does not pick another: m_currentSceneID keeps its value and
// GetCurrentScene returns null.
void Zone::RemoveScene(uint64_t sceneID)
{
    const auto found = m_scenes.find(sceneID);
    if (found != m_scenes.end())
    {
        found->second = nullptr;
        m_scenes.erase(found);
    }
}

Scene* Zone::GetCurrentScene() const
{
    return GetScene(m_currentSceneID);
}

void Zone::SetCurrentScene(uint64_t sceneID)
{
    if (m_scenes.count(sceneID) != 0)
    {
        m_currentSceneID = sceneID;
    }
}

// GetName(1) gives the scene's name, while GetName(0), used for paths elsewhere, gives its file
// name.
void Zone::ListScenes(SceneList& list) const
{
    for (const auto& [sceneID, scene] : m_scenes)
    {
        list.emplace_back(StringToWString(scene->GetName(1)), sceneID);
    }
}

// The IDs here are 8 bits wide, so only scenes 0 to 255 can be renamed this way; IDs the zone does
// not have are skipped.
void Zone::RenameScenes(const std::vector<std::pair<uint8_t, std::u16string>>& names)
{
    for (const auto& [sceneID, name] : names)
    {
        if (Scene* scene = GetScene(sceneID))
        {
            scene->SetName(name);
        }
    }
}

// Rebuilds a scene through SetSceneData from a properties record. The record has no editor points
// or spawn point, so these are carried over from the scene itself.
void Zone::ReplaceSceneData(LevelSetScenePropertiesMsg& record)
{
    Scene* scene = GetScene(record.sceneID);
    if (scene == nullptr)
    {
        return;
    }
    LevelAddSceneToZoneMsg full;
    full.zoneID = record.zoneID;
    full.sceneID = record.sceneID;
    full.sceneName = record.sceneName;
    full.objects = record.objects;
    full.particleObjects = record.particleObjects;
    full.soundObjects = record.soundObjects;
    full.newScene = true;
    // The light environment and sky dome are moved, so the record no longer owns them after this
    // call.
    full.lightEnvironment = std::move(record.lightEnvironment);
    full.skyDome = std::move(record.skyDome);
    full.effectRequests = record.effectRequests;
    full.editorPoints = scene->GetEditorPoints();
    full.reportLoaded = false;
    full.spawnPosition = scene->spawnPosition;
    full.spawnRotation = scene->spawnRotation;
    scene->SetSceneData(full);
}

// Sets wanted flags only and starts no load. UpdateZonePlayerPositions will then take these scenes
// as already wanted and not call BeginSceneLoad for them, so the caller has to see to the loading.
void Zone::MarkScenesAtPosition(const NiPoint3& position, const TerrainManager& terrain)
{
    if (m_scenes.empty())
    {
        return;
    }
    m_scenes.begin()->second->SetWanted(true);
    const uint64_t index = terrain.GetSceneIndexAt(position.x, position.z);
    // The first entry is already marked, so the search starts after it. If the terrain names that
    // first scene, or one the zone lacks, the transitions decide instead.
    for (auto it = std::next(m_scenes.begin()); it != m_scenes.end(); ++it)
    {
        if (it->first == index)
        {
            it->second->SetWanted(true);
            return;
        }
    }
    if (const Transition* transition = FindTransitionAt(position))
    {
        for (const uint64_t sceneID : {transition->sceneIDs.front(), transition->sceneIDs.back()})
        {
            if (Scene* scene = GetScene(sceneID))
            {
                scene->SetWanted(true);
            }
        }
    }
}

// Returns the first transition in list order whose line of points passes near enough, or null. The
// pointer leads into m_transitions and must not be kept across SetZoneData.
const Zone::Transition* Zone::FindTransitionAt(const NiPoint3& position) const
{
    for (const Transition& transition : m_transitions)
    {
        const float widthSquared = transition.width * transition.width;
        for (size_t i = 0; i + 1 < Transition::kPointCount; ++i)
        {
            const NiPoint3 closest =
                ClosestPointOnGroundSegment(transition.points[i], transition.points[i + 1], position);
            // The width counts to either side of the line, so the band is twice as wide. With
            // width 5, a point 3 away passes as 9 <= 25. The distance includes height, so a point
            // far above the band is outside it.
            if ((position - closest).SqrLength() <= widthSquared)
            {
                return &transition;
            }
        }
    }
    return nullptr;
}

void Zone::AddTransitionScenes(const Transition& transition, std::set<uint64_t>& sceneIDs) const
{
    for (const uint64_t sceneID : {transition.sceneIDs.front(), transition.sceneIDs.back()})
    {
        if (m_scenes.count(sceneID) != 0)
        {
            sceneIDs.insert(sceneID);
        }
    }
}

// Acts only when the flag changes, so the read-only warning can appear once per change to modified
// and not on each edit.
void Zone::SetModified(bool modified)
{
    if (modified == m_modified)
    {
        return;
    }
    m_modified = modified;
    if (!modified)
    {
        return;
    }
    LevelGetZoneFileNamesMsg names;
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &names, KYN_MSG_SITE);
    std::u16string path = names.zoneFileName;
    std::replace(path.begin(), path.end(), u'/', u'\\');
    path = MakeLevelPathAbsolute(path);
    // A zone that has no file on disk yet gets no warning.
    if (!m_files.exists(path) || !m_files.writeProtected(path))
    {
        return;
    }
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = u"Read-Only Zone";
    error->text =
        u"The file that contains the zone you are modifying is read-only.  You should check it out from "
        u"Perforce before continuing.  The file in question is:\n\n" +
        path;
    m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorPostPriority, std::move(error), KYN_MSG_SITE);
}

void Zone::SetAllScenesModified(bool modified)
{
    for (const auto& entry : m_scenes)
    {
        entry.second->SetModified(modified);
    }
}

bool Zone::AnySceneModified() const
{
    return std::any_of(m_scenes.begin(), m_scenes.end(),
                       [](const auto& entry) { return entry.second->IsModified(); });
}

// Takes the folder and zone file from the zone's ZoneTable row, or without a row from the data
// given to SetZoneData. Returns false, with the message untouched, when there is no terrain path
// either.
bool Zone::GetAllFileNames(LevelGetZoneFileNamesMsg& message) const
{
    KYNMsg5001 query;
    query.tableName = u"ZoneTable";
    query.keyColumn = u"zoneID";
    query.key = m_zoneID.mapID;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    std::u16string folder;
    std::u16string zoneFile;
    if (query.row != nullptr)
    {
        std::u16string zoneName;
        GetDBValueWString(query.row, u"ZoneTable", u"zoneName", zoneName);
        folder = u"maps/" + GetDirectoryPart(zoneName);
        zoneFile = u"maps/" + zoneName;
    }
    else
    {
        if (m_terrainFilePath.empty())
        {
            return false;
        }
        folder = m_zoneFolder;
        // The zone file is named after the terrain file: a terrain path ending in cave.raw gives
        // cave.qvz in the zone folder, and from that cave.raw again below.
        zoneFile = folder + StripPath(StringToWString(m_terrainFilePath), true, true) + u".qvz";
    }
    message.zoneFileName = zoneFile;
    message.terrainFileName = folder + StripPath(zoneFile, true, true) + u".raw";
    message.sceneFileNames.clear();
    for (const auto& entry : m_scenes)
    {
        message.sceneFileNames.push_back(SceneFileInFolder(folder, *entry.second));
        const std::u16string triggerPath = entry.second->GetTriggerFilePath(0, false);
        // A trigger file is listed only if it exists on disk, whereas scene files are listed
        // unchecked.
        if (!triggerPath.empty() && m_files.exists(triggerPath))
        {
            message.triggerFileNames.push_back(triggerPath);
        }
    }
    return true;
}

// Appends to the list, and takes the folder from m_zoneFolder without looking up the database row
// as GetAllFileNames does.
void Zone::GetSceneFileNames(uint64_t sceneID, std::vector<std::u16string>& files) const
{
    const Scene* scene = GetScene(sceneID);
    if (scene == nullptr)
    {
        return;
    }
    files.push_back(SceneFileInFolder(m_zoneFolder, *scene));
    const std::u16string triggerPath = scene->GetTriggerFilePath(0, false);
    if (!triggerPath.empty() && m_files.exists(triggerPath))
    {
        files.push_back(triggerPath);
    }
}

bool Zone::CreateAssetReport(const std::u16string& reportFileName)
{
    AssetReporter reporter(m_table);
    for (const auto& [sceneID, scene] : m_scenes)
    {
        reporter.BeginScene(sceneID, StringToWString(scene->GetName(1)));
        scene->AddToAssetReport(reporter);
    }
    // The chat line is sent only once the report has been written; a failure is told by the return
    // value alone.
    if (!reporter.PrintReport(reportFileName))
    {
        return false;
    }
    UISendMessage chat("SendChat");
    FillChatLine(chat, u"Saved " + reportFileName);
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
    return true;
}

void Zone::GetSceneFileTable(LevelMsg7023& message) const
{
    for (const auto& [sceneID, scene] : m_scenes)
    {
        SceneFileRecord& record = message.sceneFiles[sceneID];
        record.sceneName = StringToWString(scene->GetName(1));
        record.filePath = SceneFileInFolder(m_zoneFolder, *scene);
        record.fileName = StringToWString(scene->GetName(0));
    }
}

// Stops at the first scene that holds the object. When none does, only the found flag is written,
// so the other fields must not be read.
bool Zone::FindObjectConfig(LevelMsg7031& message) const
{
    for (const auto& [sceneID, scene] : m_scenes)
    {
        if (const ResMgrLoadObjectMsg* request = scene->FindObject(message.objectID))
        {
            message.found = true;
            // This points into the scene's own load request, so it is valid only while the scene
            // keeps that object; the position is copied.
            message.configData = &request->configData;
            message.sceneID = sceneID;
            message.position = request->position;
            return true;
        }
    }
    message.found = false;
    return false;
}

void Zone::GetAllObjectIDs(std::vector<KYNOBJID>& objectIDs) const
{
    for (const auto& entry : m_scenes)
    {
        entry.second->CollectObjectIDs(objectIDs);
    }
}

void Zone::AddObjectsToScene(LevelMsg7157& message)
{
    Scene* scene = GetScene(message.sceneID);
    // SetZoneData files scenes under the key it was given, which need not match the ID the scene
    // reports, so both must agree before objects are added.
    if (scene != nullptr && scene->GetSceneID() == message.sceneID)
    {
        scene->AddObjects(message.objects, message.particleObjects, message.soundObjects);
    }
}

void Zone::GetSceneRevisions(LevelMsg7171& message) const
{
    message.zoneRevision = m_revision;
    for (const auto& [sceneID, scene] : m_scenes)
    {
        message.sceneRevisions.emplace_back(sceneID, scene->GetRevision());
    }
}

void Zone::GetZoneIDs(LevelGetZoneIDsMsg& message) const
{
    message.zoneID = m_zoneID;
    message.sceneID = m_currentSceneID;
}

void Zone::RepopulateAllScenes()
{
    for (const auto& entry : m_scenes)
    {
        entry.second->RepopulateScene();
    }
}

// The zone does not record which scene an object belongs to, so all scenes are told and each sorts
// it out for itself.
void Zone::NotifyObjectLoaded(KYNOBJID objectID)
{
    for (const auto& entry : m_scenes)
    {
        entry.second->ObjectLoaded(objectID);
    }
}

void Zone::ForgetObject(KYNOBJID objectID)
{
    for (const auto& entry : m_scenes)
    {
        entry.second->ForgetObject(objectID);
    }
}
