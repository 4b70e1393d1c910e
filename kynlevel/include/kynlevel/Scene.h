#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynlevel/KYNTriggerSet.h"
#include "kynlevel/LevelFileChecks.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "platform/engine/NiPlane.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiRefObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AssetReporter;
class KYNInterfaceTable;
class LevelAddSceneToZoneMsg;
class RenderPlayParticleEffectMsg;
class ResMgrLoadObjectMsg;

// An object-load request a scene keeps; the world editor's scene lists hold the same requests.
using SceneObjectRequest = std::shared_ptr<ResMgrLoadObjectMsg>;
using SceneObjectMap = std::map<KYNOBJID, SceneObjectRequest>;

// One part of a zone's content: its objects, particles and environment settings, its player spawn point and
// its triggers. Loading hands its prepared requests to the resource manager; unloading deletes what it made
// and keeps the requests, so that loading it again reads no file.
class Scene : public NiRefObject
{
public:
    // At most this many editor points are kept.
    static constexpr size_t kMaxEditorPoints = 32;
    static constexpr uint64_t kNoSceneID = ~uint64_t{0};
    // The editor shows a spawner as the object it spawns.
    static constexpr int32_t kSpawnerTemplate = 176;
    static constexpr int32_t kSoundObjectTemplate = 1198;
    static constexpr int32_t kParticleObjectTemplate = 1409;

    enum LoadState : int32_t
    {
        kLoaded = 0,
        kUnloaded = 2,
    };

    // A link to the scene at the other end of one of the zone's transitions.
    struct TransitionLink
    {
        KynZoneID otherZoneID;
        uint64_t otherSceneID = kNoSceneID;
        NiPoint3 endPoint;
        NiPoint3 otherEndPoint;
        NiPlane firstPlane;
        NiPlane secondPlane;
        float width = 0.0f;
    };

    explicit Scene(KYNInterfaceTable& table, const LevelFileChecks& files = LevelFileChecks::HostFiles());
    // Deletes every object it made and stops its effects.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Takes the scene file's content; starts loading at once when the zone already wants the scene.
    void SetSceneData(LevelAddSceneToZoneMsg& record);
    // Adds the requests to their maps under their object ids; a request of a stored id replaces it.
    void AddObjects(const std::vector<SceneObjectRequest>& objects,
                    const std::vector<SceneObjectRequest>& particleObjects,
                    const std::vector<SceneObjectRequest>& soundObjects);
    // Does nothing unless the scene is unloaded.
    void BeginSceneLoad();
    void PopulateLevelExceptGameObjects();
    void ApplyEnvironmentSettings();
    void BeginSceneUnload();
    void UnloadParticles();
    // Brings every object it made back out of the delete queue and shows it again.
    void RepopulateScene();

    void ObjectLoaded(KYNOBJID objectID);
    // Stops waiting for the object and drops its requests from the maps (others may still hold them).
    void ForgetObject(KYNOBJID objectID);
    // The editor's check that every object came up; logs each one that did not. True when none is pending.
    bool FinishedLoading() const;
    // Adds the objects still pending to the counts by template number.
    void CountPendingTemplates(std::map<int32_t, int32_t>& counts) const;
    // Counts every object of the scene in the reporter's current scene (a spawner as the template it
    // spawns), then the scene's totals.
    void AddToAssetReport(AssetReporter& reporter) const;
    // Null when no object of the scene has the id.
    ResMgrLoadObjectMsg* FindObject(KYNOBJID objectID) const;
    void CollectObjectIDs(std::vector<KYNOBJID>& objectIDs) const;
    uint16_t GetMaxCollectibleID() const;

    void SetName(const std::u16string& name);
    const std::vector<NiPoint3>& GetEditorPoints() const { return m_editorPoints; }
    // Keeps the first kMaxEditorPoints points and marks the scene modified.
    void SetEditorPoints(const std::vector<NiPoint3>& points);
    bool LinksToScene(uint64_t sceneID) const;
    void AddTransitionLink(const NiPoint3& endPoint, const NiPoint3& otherEndPoint,
                           const NiPoint3& firstDirection, const NiPoint3& secondDirection,
                           const KynZoneID& otherZoneID, uint64_t otherSceneID, float width);
    bool IsModified() const { return m_modified; }
    // Tells the editor once per change to modified when the scene's files are write-protected.
    void SetModified(bool modified);

    // The scene file name made from a zone file name.
    std::u16string GetSceneFilePath(const std::u16string& zoneFileName) const;
    // The full path, from the zone folder and the zone file name the level interface holds.
    std::u16string GetSceneFilePath() const;
    std::u16string GetTriggerFilePath(size_t nameIndex, bool makeAbsolute) const;
    std::u16string GetTriggerFileName(size_t nameIndex) const;

    uint64_t GetSceneID() const { return m_sceneID; }
    void SetSceneID(uint64_t sceneID) { m_sceneID = sceneID; }
    const KynZoneID& GetZoneID() const { return m_zoneID; }
    int32_t GetRevision() const { return m_revision; }
    // The scene saver counts its writes.
    void SetRevision(int32_t revision) { m_revision = revision; }
    LoadState GetLoadState() const { return m_loadState; }
    bool IsWanted() const { return m_wanted; }
    void SetWanted(bool wanted) { m_wanted = wanted; }
    // [0] scene file name, [1] scene name, [2] the path the zone saver last wrote.
    const std::string& GetName(size_t index) const { return m_names[index]; }
    void SetFileName(const std::string& fileName) { m_names[0] = fileName; }
    void SetSavedPath(const std::string& path) { m_names[2] = path; }
    const SceneObjectMap& GetObjects() const { return m_objects; }
    const SceneObjectMap& GetParticleObjects() const { return m_particleObjects; }
    const SceneObjectMap& GetSoundObjects() const { return m_soundObjects; }
    const std::set<KYNOBJID>& GetLoadedObjects() const { return m_loadedObjects; }
    const std::set<KYNOBJID>& GetPendingObjects() const { return m_pendingObjectIDs; }
    const std::set<KYNOBJID>& GetStartedEffects() const { return m_startedEffects; }
    const LevelSetLightEnvDataMsg* GetLightEnvironment() const { return m_lightEnvironment.get(); }
    const LevelSetSkyDomeMsg* GetSkyDome() const { return m_skyDome.get(); }

    NiPoint3 spawnPosition;
    NiQuaternion spawnRotation;
    KYNTriggerSetPtr triggerSet = new KYNTriggerSet;

private:
    bool IsEditorActive() const;
    // The template number the editor and the asset report count an object under.
    static int32_t CountedTemplate(const ResMgrLoadObjectMsg& request);

    KYNInterfaceTable& m_table;
    const LevelFileChecks& m_files;
    bool m_wanted = false;
    SceneObjectMap m_objects;
    std::set<KYNOBJID> m_loadedObjects;
    std::set<KYNOBJID> m_pendingObjectIDs;
    std::unique_ptr<LevelSetLightEnvDataMsg> m_lightEnvironment;
    std::unique_ptr<LevelSetSkyDomeMsg> m_skyDome;
    SceneObjectMap m_particleObjects;
    SceneObjectMap m_soundObjects;
    std::vector<std::shared_ptr<RenderPlayParticleEffectMsg>> m_effectRequests;
    std::set<KYNOBJID> m_startedEffects;
    KynZoneID m_zoneID;
    uint64_t m_sceneID = kNoSceneID;
    LoadState m_loadState = kUnloaded;
    std::vector<TransitionLink> m_transitionLinks;
    bool m_reportLoaded = true;
    std::array<std::string, 3> m_names;
    int32_t m_revision = 0;
    std::vector<NiPoint3> m_editorPoints;
    bool m_modified = false;
};

using ScenePtr = NiPointer<Scene>;

// Empty for an empty name; else the name without its folder and extension, followed by ".qvtriggers".
std::u16string MakeTriggerFileName(const std::u16string& name);
// Empty for an empty name; else folder + MakeTriggerFileName(name) with "/" turned into "\", prefixed with
// the current directory when makeAbsolute is set and the result is relative.
std::u16string MakeTriggerFilePath(const std::u16string& name, const std::u16string& folder,
                                   bool makeAbsolute);
// The scene file's path without its extension, followed by ".qvtriggers".
std::u16string MakeTriggerPathBesideSceneFile(const std::u16string& sceneFilePath);
