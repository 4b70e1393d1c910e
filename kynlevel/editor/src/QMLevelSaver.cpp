/*
 * Writes a scene from the editor's memory into a scene file. WriteSceneFile raises the revision,
 * writes the sections into a separate copy and puts that copy in the target's place only when all
 * of them succeeded. The section writers return false at the first failure, which leads to the
 * copy being discarded. Network spawners are left out of the object list, and an object of an
 * editor-only template stops the save.
 */
#include "kynlevel/editor/QMLevelSaver.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelMsg7162.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/Scene.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynlevelloaders/SceneFileWriter.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/SafeFileWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace
{
// An object with one of these template ids makes SaveObjects fail; it is not silently skipped.
constexpr std::array<int32_t, 10> kEditorOnlyTemplates = {1198, 1409, 1931, 2181, 2182,
                                                          2206, 2207, 2554, 2555, 2556};

void ShowDummyObjectError()
{
    std::unique_ptr<QMDisplayErrorsMsg> error = QMDisplayErrorsMsg::Create();
    error->title = u"Dummy Object Save Error";
    error->text =
        u"The Zone and Scene Files for this map have become confused and accidentally."
        u"  saved out the dummy objects as regular objects. Please Rollback to a previous version / "
        u"autosave."
        u"  Quillmark is sorry for the inconvenience and wants to buy you a cookie.\n"
        u"  \t1.\tOpen the autosave map using the open zone button on the TopBar.\n"
        u"  \t2.\tSave it with the Original File Name.\n"
        u"  \t3.\tSay YES, I want to replace it.\n\n"
        u"Ask the world editor's maintainers if the rollback does not help.\n";
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, 1.0f, std::move(error), KYN_MSG_SITE);
}

// Spawned objects load with the scene whose ground they stand on: one standing in another scene's ground
// would never load, so the designer is warned (the object is saved all the same).
constexpr int32_t kSpawnedObjectTemplate = 176;
constexpr int32_t kWarningLevel = 4;

void WarnIfSpawnedElsewhere(const ResMgrLoadObjectMsg& object, uint64_t sceneID)
{
    // Scene 0 is the global scene, so objects saved into it are not checked against the ground
    // they stand on.
    if (object.templateID != kSpawnedObjectTemplate || sceneID == 0)
        return;
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    // The level answers with the scene that owns this position. An object standing in the scene
    // being saved needs no warning.
    LevelMsg7162 standing;
    standing.position = object.position;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &standing, KYN_MSG_SITE);
    if (standing.sceneID == sceneID)
        return;
    // The object itself has the spawner's template; the one it spawns is in its config data, and
    // that is the one the warning names.
    const int32_t spawned = object.configData.GetInt32(u"spawntemplate");
    KYNMsg5001 row;
    row.tableName = u"Objects";
    row.keyColumn = u"objectTemplate";
    row.key = spawned;
    std::u16string name;
    // The tests run left to right: the row pointer is read only after the message was handled. An
    // unanswered message, a missing row or a missing name all give "unknown", so the warning is
    // logged in each case.
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE) || row.row == nullptr ||
        !GetDBValueWString(row.row, u"Objects", u"name", name))
        name = u"unknown";
    GetKynLogger().LogF(
        kWarningLevel,
        u"WARNING: Your map contains a spawned object placed in a scene that is different from the scene it is "
        u"being saved into.  This object will not properly load when playing the game!\n Please move its "
        u"location physically into the scene it is being saved into or delete it from that scene and add it to "
        u"the scene you want it in.\n(Note: scene 0 is the global scene, possibly a transition area)\n"
        u"--------------------------------------\n ObjTemplate: %d \n Name: %s \n Location: %.2f, %.2f, %.2f "
        u"\n Scene object being saved into: %lld \n Scene location the object is actually placed in: %lld \n\n "
        u"(Abort or Ignore will continue saving the level)",
        spawned, name.c_str(), static_cast<double>(object.position.x), static_cast<double>(object.position.y),
        static_cast<double>(object.position.z), static_cast<long long>(sceneID),
        static_cast<long long>(standing.sceneID));
}

bool WriteEnvironment(FILE* file, const Scene& scene)
{
    const LevelSetLightEnvDataMsg* light = scene.GetLightEnvironment();
    // A scene without light data cannot be saved: this false ends the chain in WriteSections.
    if (light == nullptr)
        return false;
    SceneLoader::Contents environment;
    // The list is positional: ambient, specular, upper hemisphere, fog, light. Exchanging two
    // entries would exchange the colours in the file.
    environment.colours = {light->ambient, light->specular, light->upperHemi, light->fogColor,
                           light->lightColor};
    environment.lightPosition = light->lightPosition;
    environment.rangeMin = light->rangeMin;
    environment.rangeMax = light->rangeMax;
    environment.cullGroups = light->cullGroups;
    return SceneFileWriter::WriteEnvironment(file, environment);
}

// The count goes out as 32 bits whatever the size of size_t is.
bool WriteCount(FILE* file, size_t count)
{
    CheckedWriter writer(file);
    return writer.WriteU32(static_cast<uint32_t>(count));
}

bool SaveObjects(FILE* file, const Scene& scene)
{
    const SceneObjectMap& objects = scene.GetObjects();
    // Spawners are counted beforehand because the number stands in front of the objects. With 10
    // objects of which 2 are spawners, 8 is written, and the loop below has to write exactly 8.
    const size_t spawners = static_cast<size_t>(
        std::count_if(objects.begin(), objects.end(),
                      [](const auto& entry) { return QMLevelSaver::IsNetworkSpawner(*entry.second); }));
    if (!WriteCount(file, objects.size() - spawners))
        return false;
    for (const auto& entry : objects)
    {
        const ResMgrLoadObjectMsg& object = *entry.second;
        // Tested before the spawner skip, so a spawner of an editor-only template stops the save
        // as well. Part of the list may be written by then; the caller discards the file.
        if (!QMLevelSaver::IsSavableTemplate(object.templateID))
        {
            ShowDummyObjectError();
            return false;
        }
        // This test must stay the same as the one in the count above, or the number and the
        // objects written would differ.
        if (QMLevelSaver::IsNetworkSpawner(object))
            continue;
        WarnIfSpawnedElsewhere(object, scene.GetSceneID());
        if (!QMBaseObject::SaveObject(file, object))
            return false;
    }
    return true;
}

template <typename Save> bool SaveList(FILE* file, const SceneObjectMap& list, Save save)
{
    // No entry is skipped here, so the list's size is the right count, unlike in SaveObjects.
    if (!WriteCount(file, list.size()))
        return false;
    return std::all_of(list.begin(), list.end(),
                       [&](const auto& entry) { return save(file, *entry.second); });
}

bool WriteSections(FILE* file, const Scene& scene)
{
    // The order of the calls is the order of the sections in the file. The && chain stops at the
    // first failure, and the sky dome is tested for null just before its name is read.
    return SceneFileWriter::WriteVersion(file, static_cast<uint32_t>(scene.GetRevision())) &&
           WriteEnvironment(file, scene) &&
           SceneFileWriter::WritePlayerSpawnPoint(file, scene.spawnPosition, scene.spawnRotation) &&
           scene.GetSkyDome() != nullptr &&
           SceneFileWriter::WriteSkyDome(file, scene.GetSkyDome()->skyDomeName) &&
           SceneFileWriter::WriteEditorSettings(file, scene.GetEditorPoints()) && SaveObjects(file, scene) &&
           SaveList(file, scene.GetSoundObjects(), &QMSoundObject::SaveSound) &&
           SaveList(file, scene.GetParticleObjects(), &QMParticleObject::SaveParticle);
}
} // namespace

// Rejects the editor-only templates; 1198 gives false, while 176 gives true.
bool QMLevelSaver::IsSavableTemplate(int32_t templateID)
{
    return std::find(kEditorOnlyTemplates.begin(), kEditorOnlyTemplates.end(), templateID) ==
           kEditorOnlyTemplates.end();
}

std::u16string QMLevelSaver::CheckFilePath(const std::u16string& fileName)
{
    LevelGetZoneFilePathMsg folder;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &folder, KYN_MSG_SITE);
    // Nothing is put between the two parts, so the stored folder has to end in its separator.
    return folder.zoneFilePath + fileName;
}

bool QMLevelSaver::IsNetworkSpawner(const ResMgrLoadObjectMsg& object)
{
    // The presence of the key decides, not its value: a key set to false still marks a spawner.
    return object.configData.HasKey(u"is_network_spawner");
}

bool QMLevelSaver::WriteSceneFile(Scene& scene, const std::u16string& path, const LevelFileChecks& files)
{
    // Raised before writing because the version section takes its number from the scene: a scene
    // at revision 7 is written as 8.
    scene.SetRevision(scene.GetRevision() + 1);
    SafeFileWriter target(path, u"wb", false);
    FILE* file = nullptr;
    const int error = target.Open(&file);
    if (error == EACCES)
        SendChatLine(u"This file is read only.  Select another file.");
    if (error != 0 || file == nullptr)
        return false;
    // The flush pushes buffered data out, so that an error such as a full disk shows here, while
    // the copy can still be discarded.
    if (!WriteSections(file, scene) || std::fflush(file) != 0)
    {
        target.Discard();
        return false;
    }
    // The commit renames the written copy over the target, which a write-protected file in a writable folder
    // does not stop: its protection is asked for first.
    if (files.writeProtected(path))
    {
        target.Discard();
        SendChatLine(u"This file is read only.  Select another file.");
        return false;
    }
    return target.Commit();
}
