#include "kynlevel/editor/QMZoneSaver.h"

#include "client/KYNUserFolder.h"
#include "kyngame/KYNMsg5009.h"
#include "kyngame/KYNMsg5010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetSaveNamesMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelSetZoneFilePathMsg.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/LevelSetZoneSaveNameMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7048.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynlevel/Zone.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynlevel/editor/QMLevelSaver.h"
#include "kynlevel/editor/QMRecoveryList.h"
#include "kynlevel/editor/QMSceneManager.h"
#include "kynlevel/editor/QMTerrainSaver.h"
#include "kynlevelloaders/ZoneFileWriter.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/system/SystemFolders.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace
{
constexpr float kErrorPriority = 1.0f;
constexpr uint8_t kNoScene = 255;
// Scene ids below this get a block of static object ids of their own.
constexpr uint64_t kStaticBlockShift = 38;

// Shown until an optimised save; once per run.
bool s_terrainWarningShown = false;

bool SendToLevel(BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &message, KYN_MSG_SITE);
}

void ShowErrors(const std::u16string& title, const std::u16string& text)
{
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = title;
    error->text = text;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error),
                                                KYN_MSG_SITE);
}

// The dialogs' file buffers hold 260 characters with the terminating one.
constexpr size_t kDialogNameMax = 259;

// The client runs from its resource folder ("res"); the tree that folder ships in is the client's too.
std::filesystem::path RunningTree()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return {};
    folder = folder.lexically_normal();
    if (folder.has_filename() && folder.filename() == "res")
        return folder.parent_path();
    return folder;
}

void RefuseNamelessSave(const std::u16string& chosen)
{
    GetKynLogger().LogF(2, u"The zone is not saved: the path %s names no file", chosen.c_str());
    ShowErrors(u"Save Failed", u"The zone has NOT been saved: a zone needs a file name.\n\n" + chosen);
}

std::u16string WithBackslashes(std::u16string path)
{
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

// A path as the user finds it on this machine: the zone's paths keep the data's separators, which the host's
// file calls resolve.
std::u16string Shown(const std::u16string& path)
{
    return KynHostPath::WidenNarrow(KynHostPath::Resolve(path));
}

void SetMaxStaticID(uint64_t value)
{
    KYNMsg5009 counter;
    counter.highestID = value;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &counter, KYN_MSG_SITE);
}

// The scene holding the transition's last point, as the scene manager answers; 255 for none.
uint8_t SceneOfPoint(const NiPoint3& point)
{
    LevelMsg7152 asked;
    asked.kind = 6;
    asked.point = point;
    asked.scene = kNoScene;
    if (!SendToLevel(asked))
        return kNoScene;
    return asked.scene;
}

// The zone's transitions as the file stores them: point 0 keeps the from-scene, the others take the scene
// holding the last point, or the from-scene with one warning box per point when no scene holds it. One whose
// scene ids the editor cannot hold was never edited and is written as it was read.
std::vector<ZoneTransition> TransitionsToWrite(const Zone& zone)
{
    std::vector<ZoneTransition> transitions = zone.GetTransitions();
    for (ZoneTransition& transition : transitions)
    {
        if (!QMSceneManager::CanHoldTransition(transition))
            continue;
        const uint8_t answered = SceneOfPoint(transition.points[ZoneTransition::kPointCount - 1]);
        for (size_t point = 1; point < ZoneTransition::kPointCount; ++point)
        {
            if (answered != kNoScene)
            {
                transition.sceneIDs[point] = answered;
                continue;
            }
            ShowErrors(
                u"Transition Save Error!",
                u"One or more Transitions have been saved with invalid connection points."
                u"  The transition points should be checked and, once valid, the zone should be re-saved."
                u"  If the points appear to be valid(green) and this dialog is still appearing, ask the "
                u"world editor's maintainers to look at the zone.\n");
            transition.sceneIDs[point] = transition.sceneIDs[0];
        }
    }
    return transitions;
}

std::u16string SceneSavePath(const Scene& scene, const std::u16string& folder)
{
    return WithBackslashes(folder + StringToWString(scene.GetName(2)));
}

// A scene whose name changed since it was loaded keeps its files under the new names.
bool SceneFileRenamed(const Scene& scene)
{
    return !scene.GetName(0).empty() && scene.GetName(0) != scene.GetName(2);
}

// Moves the file, replacing one of the new name, also onto another file system (the source stays whole
// until the copy is on disk); false when it exists and cannot be moved. A file never written has nothing to
// move.
bool MoveReplacing(const std::u16string& from, const std::u16string& to)
{
    std::error_code error;
    if (from.empty() || to.empty() || !std::filesystem::exists(KynHostPath::Resolve(from), error))
        return true;
    return MoveFileReplacing(from, to);
}

// Tells the designer which files a save under the old name renamed, so the checked-in copies follow.
void NotifySceneFileNameChanges(const Zone& zone, const std::u16string& folder)
{
    std::u16string pairs;
    for (const auto& entry : zone.GetScenes())
    {
        const Scene& scene = *entry.second;
        if (!SceneFileRenamed(scene))
            continue;
        pairs += u"\n" + WithBackslashes(folder + StringToWString(scene.GetName(0))) + u" >> " +
                 SceneSavePath(scene, folder);
        pairs += u"\n" + scene.GetTriggerFilePath(0, false) + u" >> " + scene.GetTriggerFilePath(2, false);
    }
    if (pairs.empty())
        return;
    ShowErrors(
        u"Scene files renamed",
        u"One or more scene file names changed as a result of this save."
        u"  The files have been renamed on your computer, but you will have to rename them manually in "
        u"Perforce.  These are the names you have to change:\n" +
            pairs);
}

// Adds the list of the recovery copy's files to the group and commits it all.
bool CommitRecoveryCopy(SafeFileWriter::CommitGroup& recovery, const std::u16string& zonePath)
{
    std::string list;
    if (!QMRecoveryList::Describe(recovery.GetHeldPaths(), u"~", list) ||
        !SafeFileWriter::WriteWholeFile(QMRecoveryList::PathFor(zonePath), list.data(), list.size()))
        return false;
    return recovery.Commit();
}
} // namespace

void QMZoneSaver::SetLevelSaverFileName(const std::u16string& path)
{
    m_levelFileName = path;
    LevelSetZoneSaveNameMsg name;
    name.fileName = StripPath(path, true, false);
    SendToLevel(name);
}

void QMZoneSaver::ResetTerrainWarning()
{
    s_terrainWarningShown = false;
}

bool QMZoneSaver::SaveZone(Zone* zone, const std::u16string& fileName, bool autosave, uint16_t zoneID,
                           uint32_t option)
{
    if (zone == nullptr)
        return false;
    if (zoneID == 0)
    {
        LevelGetZoneIDsMsg ids;
        SendToLevel(ids);
        zoneID = ids.zoneID.mapID;
    }
    const std::u16string base = StripPath(fileName, true, true);
    if (base.empty())
    {
        RefuseNamelessSave(fileName);
        return false;
    }
    LevelGetZoneFilePathMsg folderAsked;
    SendToLevel(folderAsked);
    const std::optional<std::u16string> writable = WritableFolder(folderAsked.zoneFilePath);
    if (!writable)
    {
        GetKynLogger().LogF(2, u"The zone is not saved: %s is the client's own and there is no user folder",
                            folderAsked.zoneFilePath.c_str());
        ShowErrors(u"Save Failed",
                   u"The zone has NOT been saved: its folder is the client's own and there is "
                   u"no user folder to save it in instead:\n\n" +
                       folderAsked.zoneFilePath);
        return false;
    }
    const std::u16string folder = *writable;
    // A folder the dialog chose in the user's folder may not be there yet; a failure to make it shows as the
    // zone file's failed write below.
    std::error_code madeFolder;
    std::filesystem::create_directories(std::filesystem::u8path(KynHostPath::Resolve(folder)), madeFolder);
    if (folder != folderAsked.zoneFilePath)
    {
        // The zone lives where it was saved from now on: a reload or the next save finds it there.
        LevelSetZoneFilePathMsg moved;
        moved.zoneFilePath = folder;
        SendToLevel(moved);
    }
    const std::u16string zoneFile = base + u".qvz";
    const std::u16string terrainFile = base + u".raw";
    const std::u16string zonePath = WithBackslashes(folder + zoneFile);
    const std::u16string terrainPath = WithBackslashes(folder + terrainFile);

    // Under its own name only what changed is written; a zone saved into another folder (the user's, for a
    // zone of the client's own tree) has none of its files there yet, and every one is written as under a
    // new name.
    bool newName = true;
    LevelGetSaveNamesMsg saveNames;
    if (folder == folderAsked.zoneFilePath && SendToLevel(saveNames) &&
        StripPath(saveNames.zoneFileName, true, false) == zoneFile)
        newName = false;

    for (const auto& entry : zone->GetScenes())
        entry.second->SetSavedPath(WStringToString(entry.second->GetSceneFilePath(zoneFile)));

    if (!CheckAllFilesWritable(*zone, zonePath, terrainPath))
        return false;
    SendChatMSG(u"Saving %s...", Shown(zonePath).c_str());
    // A recovery copy is one save: its files, and the list that tells a loader so, replace the last copy's
    // together. A copy not committed leaves the last one whole.
    std::optional<SafeFileWriter::CommitGroup> recovery;
    if (autosave)
        recovery.emplace();
    if (!WriteZoneFile(zonePath, *zone, zoneID, terrainFile, autosave, newName))
    {
        SendChatMSG(u"Failed to open or write the zone file %s ", Shown(zonePath).c_str());
        SendChatLine(u"***Save FAILED.***");
        ShowErrors(u"Save Failed",
                   u"The zone has NOT been saved; its files are as they were:\n\n" + Shown(zonePath));
        return false;
    }
    // The zone answers for its files by the terrain's name: from now on they are the ones just written.
    zone->SetTerrainFilePath(WStringToString(terrainFile));
    std::vector<std::u16string> failed;
    if (!SaveTerrain(terrainPath, autosave, newName, static_cast<int32_t>(option)))
        failed.push_back(terrainPath);
    SaveScenes(*zone, folder, newName, autosave, failed);
    if (recovery && failed.empty() && !CommitRecoveryCopy(*recovery, zonePath))
        failed.push_back(QMRecoveryList::PathFor(zonePath));

    if (!failed.empty())
    {
        // The zone and every unwritten scene stay modified, so the exit prompt still guards the edits.
        std::u16string list;
        for (const std::u16string& path : failed)
            list += u"\n" + Shown(path);
        SendChatLine(u"***Save FAILED.***");
        ShowErrors(u"Save Failed", u"One or more files of this zone could not be written:\n" + list);
        return false;
    }
    if (!autosave)
    {
        // A zone saved under a recovery copy's name is no recovery copy any more.
        std::error_code error;
        std::filesystem::remove(KynHostPath::Resolve(QMRecoveryList::PathFor(zonePath)), error);
        LevelSetZoneModifiedMsg saved;
        saved.modified = false;
        SendToLevel(saved);
        zone->SetModified(false);
        if (!newName)
            NotifySceneFileNameChanges(*zone, folder);
        for (const auto& entry : zone->GetScenes())
            entry.second->SetFileName(entry.second->GetName(2));
        LevelSetZoneSaveNameMsg name;
        name.fileName = zoneFile;
        SendToLevel(name);
    }
    SendChatLine(u"Save complete: scenes: " + StringToWString(std::to_string(zone->GetScenes().size())) +
                 u" transitions: " + StringToWString(std::to_string(zone->GetTransitions().size())));
    return true;
}

bool QMZoneSaver::WriteZoneFile(const std::u16string& path, Zone& zone, uint16_t mapID,
                                const std::u16string& terrainFile, bool autosave, bool newName)
{
    if (!zone.IsModified() && !autosave && !newName)
        return true;
    SafeFileWriter target(path, u"wb", false);
    FILE* file = nullptr;
    if (target.Open(&file) != 0 || file == nullptr)
        return false;
    FILE* stream = m_filter ? m_filter(file) : file;

    ZoneLoader::Contents contents;
    contents.revision = static_cast<uint32_t>(zone.GetRevision() + 1);
    contents.mapID = mapID;
    for (const auto& entry : zone.GetScenes())
    {
        const Scene& scene = *entry.second;
        contents.scenes.push_back(
            {StringToWString(scene.GetName(2)), scene.GetSceneID(), StringToWString(scene.GetName(1))});
    }
    contents.terrainFileName = terrainFile;
    contents.zoneText1 = zone.GetZoneText(0);
    contents.zoneText2 = zone.GetZoneText(1);
    contents.transitions = TransitionsToWrite(zone);
    LevelPathManager& paths = zone.GetPathManager();
    const bool written =
        ZoneFileWriter::Write(stream, contents, [&paths](FILE* file) { return paths.ToFile(file); });
    if (!written || std::fflush(stream) != 0)
    {
        target.Discard();
        return false;
    }
    if (!target.Commit())
        return false;
    zone.SetRevision(static_cast<int32_t>(contents.revision));
    // The database holds copies of the property paths; the file above is what the zone is.
    paths.SavePropertyPaths(zone.GetZoneID());
    return true;
}

bool QMZoneSaver::SaveTerrain(const std::u16string& terrainPath, bool autosave, bool newName, int32_t option)
{
    if (!autosave)
    {
        QMMsg7048 unsaved;
        unsaved.unsavedChanges = true;
        SendToLevel(unsaved);
        if (!unsaved.unsavedChanges && option == 0 && !newName)
            return true;
        if (option != QMTerrainSaver::kOptimizedSave && !s_terrainWarningShown)
        {
            ShowErrors(u"Unoptimized Terrain",
                       u"The terrain in this map has been modified; you should make an "
                       u"optimized save before checking it in.");
            s_terrainWarningShown = true;
        }
    }
    bool saved = false;
    if (m_terrainWriter)
    {
        saved = m_terrainWriter(terrainPath, autosave, option);
    }
    else
    {
        QMTerrainSaver terrain;
        saved = terrain.SaveDevelopment(terrainPath, autosave, option);
    }
    // The terrain counts as saved only once its file is in place.
    if (saved && !autosave && option == QMTerrainSaver::kOptimizedSave)
    {
        QMSetTerrainModifiedMsg clean;
        clean.modified = false;
        SendToLevel(clean);
        s_terrainWarningShown = false;
    }
    return saved;
}

void QMZoneSaver::SaveScenes(Zone& zone, const std::u16string& folder, bool newName, bool autosave,
                             std::vector<std::u16string>& failed)
{
    KYNMsg5010 next;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &next, KYN_MSG_SITE);
    for (const auto& entry : zone.GetScenes())
    {
        Scene& scene = *entry.second;
        if (!scene.IsModified() && !autosave && !newName)
            continue;
        if (scene.GetSceneID() < kNoScene)
            SetMaxStaticID(scene.GetSceneID() << kStaticBlockShift);
        const std::u16string scenePath =
            WithBackslashes(QMLevelSaver::CheckFilePath(StringToWString(scene.GetName(2))));
        if (!newName && SceneFileRenamed(scene) &&
            (!MoveReplacing(WithBackslashes(folder + StringToWString(scene.GetName(0))), scenePath) ||
             !MoveReplacing(scene.GetTriggerFilePath(0, false), scene.GetTriggerFilePath(2, false))))
        {
            failed.push_back(scenePath);
            continue;
        }
        const bool written = m_sceneWriter ? m_sceneWriter(scene, scenePath)
                                           : QMLevelSaver::WriteSceneFile(scene, scenePath, *m_files);
        if (!written)
        {
            SendChatMSG(u"Failed to save file %s ", Shown(scenePath).c_str());
            failed.push_back(scenePath);
            continue;
        }
        const std::u16string triggerPath = scene.GetTriggerFilePath(2, false);
        if (!triggerPath.empty() && !scene.triggerSet->SaveTriggerFile(triggerPath))
        {
            failed.push_back(triggerPath);
            continue;
        }
        if (!autosave)
            scene.SetModified(false);
    }
    SetMaxStaticID(next.nextID);
}

bool QMZoneSaver::CheckAllFilesWritable(Zone& zone, const std::u16string& zonePath,
                                        const std::u16string& terrainPath)
{
    std::vector<std::u16string> candidates;
    if (zone.IsModified())
        candidates.push_back(zonePath);
    QMMsg7048 unsaved;
    unsaved.unsavedChanges = true;
    SendToLevel(unsaved);
    if (unsaved.unsavedChanges)
        candidates.push_back(terrainPath);
    LevelGetZoneFilePathMsg folderAsked;
    SendToLevel(folderAsked);
    for (const auto& entry : zone.GetScenes())
    {
        if (!entry.second->IsModified())
            continue;
        candidates.push_back(SceneSavePath(*entry.second, folderAsked.zoneFilePath));
        candidates.push_back(entry.second->GetTriggerFilePath(2, false));
    }
    std::u16string list;
    for (const std::u16string& path : candidates)
        if (!path.empty() && m_files->exists(path) && m_files->writeProtected(path))
            list += u"\n" + path;
    if (list.empty())
        return true;
    ShowErrors(u"Read-Only Files",
               u"One or more files associated with this zone is read-only.  The zone has NOT been saved.\n"
               u"You must make the following files writable before you can save the zone.  Most likely, "
               u"you'll need to check them out from Perforce:\n" +
                   list);
    return false;
}

std::optional<std::u16string> QMZoneSaver::WritableFolder(const std::u16string& folder) const
{
    namespace fs = std::filesystem;
    const fs::path tree =
        m_installRoot.empty() ? RunningTree() : fs::u8path(m_installRoot).lexically_normal();
    if (tree.empty())
        return folder;
    std::error_code error;
    const fs::path target = fs::absolute(fs::u8path(KynHostPath::Resolve(folder)), error).lexically_normal();
    if (error)
        return folder;
    const fs::path inside = target.lexically_relative(tree);
    if (inside.empty() || *inside.begin() == "..")
        return folder;
    const std::string user = m_userFolder.empty()
                                 ? KYNUserFolder::GetUserFolder(SystemFolders::GetLocalAppDataFolder())
                                 : m_userFolder;
    if (user.empty())
        return std::nullopt;
    const std::u8string joined = (fs::u8path(user) / inside).lexically_normal().u8string();
    std::string mapped(joined.begin(), joined.end());
    if (mapped.empty() || mapped.back() != '/')
        mapped += '/';
    return KynHostPath::WidenNarrow(mapped);
}

void QMZoneSaver::RunSaveDialog(QMSaveDialogAnswer answer)
{
    if (m_runner)
    {
        m_runner(std::move(answer));
        return;
    }
    LevelGetZoneFilePathMsg folder;
    SendToLevel(folder);
    LevelGetSaveNamesMsg names;
    SendToLevel(names);
    QMFileDialogRequest request;
    request.save = true;
    request.title = u"Save As";
    request.filters = {{u"Tessar Zone (*.qvz)", u"*.qvz"}, {u"All Files (*.*)", u"*.*"}};
    // The dialog starts where the save would write, the user's folder for a zone of the client's own tree.
    request.initialFolder = KynHostPath::Resolve(
        WithBackslashes(WritableFolder(folder.zoneFilePath).value_or(folder.zoneFilePath)));
    request.initialName = names.zoneFileName.substr(0, kDialogNameMax);
    request.defaultExtension = u"qvz";
    auto shared = std::make_shared<QMSaveDialogAnswer>(std::move(answer));
    const bool shown =
        QMFileDialogService::Get().Request(request,
                                           [shared](const std::optional<std::u16string>& chosen)
                                           {
                                               if (!chosen || chosen->empty())
                                               {
                                                   (*shared)(std::nullopt);
                                                   return;
                                               }
                                               if (StripPath(*chosen, true, true).empty())
                                               {
                                                   RefuseNamelessSave(*chosen);
                                                   (*shared)(std::nullopt);
                                                   return;
                                               }
                                               LevelSetZoneFilePathMsg moved;
                                               moved.zoneFilePath = GetDirectoryPart(*chosen);
                                               SendToLevel(moved);
                                               (*shared)(StripPath(*chosen, false, true) + u".qvz");
                                           });
    if (!shown)
        (*shared)(std::nullopt);
}
