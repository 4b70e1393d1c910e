/*
 * Parses a zone file and hands its zone data and its terrain over together. Load builds the zone
 * message, reads the terrain file that message names through ResMgrTerrainFileLoader::ReadTerrain,
 * and pushes two steps in one list: the zone data first, the terrain second. File reading and
 * parsing are done before the push, and the two results wait inside the steps.
 */
#include "kynresmgr2/ResMgrZoneFileLoader.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetQMManagerMsg.h"
#include "kynlevel/LevelSetZoneDataMsg.h"
#include "kynlevel/QMManager.h"
#include "kynlevelloaders/ZoneLoader.h"
#include "kynresmgr2/LevelHandOverList.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResMgrTerrainFileLoader.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

// Each failure of the zone file returns before the push, so nothing of that zone is handed over. A
// missing terrain file is no such failure.
void ResMgrZoneFileLoader::Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    const auto job = std::static_pointer_cast<const Job>(request.loaderData);
    if (job == nullptr || file == nullptr)
    {
        GetKynLogger().LogF(3, u"Zone file [%S] could not be read; the zone is not entered",
                            request.fileName.c_str());
        return;
    }
    const std::u16string fileName = UTF8ToWString(request.fileName);
    ZoneLoader::Contents contents;
    if (!ZoneLoader::ReadZoneFile(file->GetData(), file->GetBytes().size(), contents, fileName))
    {
        return;
    }
    // Copied out now because contents is moved from below, and the terrain job still needs the
    // version.
    const uint32_t version = contents.version;
    ZoneLoader::ZoneSetup setup;
    setup.zoneID = job->zoneID;
    setup.zoneFilePath = request.fileName;
    setup.position = job->position;
    setup.table = &m_level.table();
    setup.sceneTableName = [this](uint64_t sceneID)
    { return m_level.GameDataText(u"SceneTable", u"sceneID", static_cast<int32_t>(sceneID), u"sceneName"); };
    std::shared_ptr<LevelSetZoneDataMsg> zoneData = ZoneLoader::BuildZoneData(std::move(contents), setup);

    // The terrain goes with the zone data in one hand-over: the zone's scenes are wanted by where the terrain
    // puts the player, so its chunks must be in before any scene's content can arrive.
    const std::string& terrainPath = zoneData->zoneData->terrainFilePath;
    std::string relative;
    std::string resolved;
    // A path that cannot be normalised gives a null file, as a failed read may. ReadTerrain
    // accepts null and still returns a step, so the list pushed below has two entries in either
    // case.
    NiPointer<ResMgrFileData> terrainFile = m_level.files->NormalisePath(terrainPath, relative)
                                                ? m_level.files->Read(relative, resolved)
                                                : nullptr;
    // The terrain takes its zone ID from the message just built and its version from the zone
    // file, so both steps speak of the same zone.
    LevelHandOverList::Step terrain = ResMgrTerrainFileLoader::ReadTerrain(
        m_level, terrainPath, terrainFile, ResMgrTerrainFileLoader::Job{zoneData->zoneID, version});

    // The step holds its own copies of the shared pointer and the file name, since Load's locals
    // are gone once it returns.
    m_level.handOver->Push({[zoneData, fileName](KYNInterfaceTable& table)
                            {
                                // The editor saves the zone under the file it was loaded from.
                                LevelGetQMManagerMsg editor;
                                // The message serves as a question whose answer comes back in its
                                // editor field. If it is not handled or the field stays null, the
                                // file name is skipped and the zone data still goes out.
                                if (table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE) &&
                                    editor.editor != nullptr)
                                {
                                    editor.editor->SetLevelSaverFileName(fileName);
                                }
                                table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, zoneData.get(), KYN_MSG_SITE);
                            },
                            std::move(terrain)});
}
