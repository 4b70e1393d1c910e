#pragma once

#include "kynlevel/LevelFileChecks.h"
#include "kynlevel/editor/QMEditorDialogs.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Scene;
class Zone;

// The zone save dialog, the zone saver and the file names the savers remember. A save writes the zone file,
// the terrain file and the changed scene and trigger files; a step that fails makes the whole save fail, so
// the zone and the unwritten scenes stay modified and the exit prompt still guards them.
class QMZoneSaver
{
public:
    // Writes the terrain beside the zone file; the terrain saver by default.
    using TerrainWriter =
        std::function<bool(const std::u16string& terrainPath, bool autosave, int32_t option)>;
    // Writes one scene file; false when it was not written whole. The scene saver by default.
    using SceneWriter = std::function<bool(Scene& scene, const std::u16string& scenePath)>;

    // A host may run a dialog of its own; by default the editor's file dialog service runs it.
    void SetDialogRunner(QMSaveDialogRunner runner) { m_runner = std::move(runner); }
    // The "Save As" dialog from the zone's folder and save name. The answer comes later: the chosen path with
    // ".qvz" for its extension, the zone's folder moved to the chosen one (7173); a cancel answers nothing,
    // as does a dialog that cannot be shown.
    void RunSaveDialog(QMSaveDialogAnswer answer);
    // The whole save; true only when every file that needed writing was written. A map id of 0 asks the
    // level for the current zone's; option 1 asks for an optimised terrain save.
    bool SaveZone(Zone* zone, const std::u16string& fileName, bool autosave, uint16_t zoneID,
                  uint32_t option);
    // Writes the zone file unless nothing asks for it; false, with the old file kept, when it cannot be
    // opened or any write of it fails.
    bool WriteZoneFile(const std::u16string& path, Zone& zone, uint16_t mapID,
                       const std::u16string& terrainFile, bool autosave, bool newName);

    // Where a save into the folder writes: the client's own tree (the resources it runs from, and the tree
    // they ship in) is never written; a folder inside it stands for the same place below the user's folder.
    // None when the folder is in the tree and there is no user folder.
    std::optional<std::u16string> WritableFolder(const std::u16string& folder) const;
    // Tests: the tree that is never written and the user's folder that stands for it (host paths); empty
    // ones are the running client's (the working folder's tree, the XDG data folder's Korvane/Tessar).
    void SetSaveRoots(std::string installRoot, std::string userFolder)
    {
        m_installRoot = std::move(installRoot);
        m_userFolder = std::move(userFolder);
    }

    // The zone file a load brings in: the level manager saves under its name from now on (auto-saves, the
    // dialog's first name, and which scene files a save under it renames).
    void SetLevelSaverFileName(const std::u16string& path);
    void ClearSceneSaverFileName() { m_sceneFileName.clear(); }

    // Tests: the file questions of the writable check, and the terrain and scene writers.
    void SetFileChecks(const LevelFileChecks& files) { m_files = &files; }
    void SetTerrainWriter(TerrainWriter writer) { m_terrainWriter = std::move(writer); }
    void SetSceneWriter(SceneWriter writer) { m_sceneWriter = std::move(writer); }
    // Tests: the stream the zone file's bytes go to, given the opened temporary file (a failing one stands
    // for a full disk).
    using StreamFilter = std::function<FILE*(FILE* file)>;
    void SetStreamFilter(StreamFilter filter) { m_filter = std::move(filter); }
    // The unoptimised-terrain warning shows once per run; tests start each case afresh.
    static void ResetTerrainWarning();

private:
    bool CheckAllFilesWritable(Zone& zone, const std::u16string& zonePath, const std::u16string& terrainPath);
    bool SaveTerrain(const std::u16string& terrainPath, bool autosave, bool newName, int32_t option);
    // The scenes not written are added to failed.
    void SaveScenes(Zone& zone, const std::u16string& folder, bool newName, bool autosave,
                    std::vector<std::u16string>& failed);

    QMSaveDialogRunner m_runner;
    std::u16string m_levelFileName;
    std::u16string m_sceneFileName;
    const LevelFileChecks* m_files = &LevelFileChecks::HostFiles();
    TerrainWriter m_terrainWriter;
    SceneWriter m_sceneWriter;
    StreamFilter m_filter;
    std::string m_installRoot;
    std::string m_userFolder;
};
