/*
 * Parses a terrain file and packs the result into one hand-over step that sends it to the level
 * interface. Load does this for a terrain requested by itself and pushes the step;
 * ResMgrZoneFileLoader calls ReadTerrain directly and places the step behind its own. Parsing is
 * done inside ReadTerrain, while textures are created and messages sent when the step runs with an
 * interface table.
 */
#include "kynresmgr2/ResMgrTerrainFileLoader.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevelloaders/TerrainLoader2.h"
#include "kynresmgr2/LevelHandOverList.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiSourceTexture.h"

#include <limits>
#include <map>

void ResMgrTerrainFileLoader::Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    // The cast does not check the type, so loaderData must hold a Job or be null. With null
    // nothing is pushed; a null file still produces a step.
    const auto job = std::static_pointer_cast<const Job>(request.loaderData);
    if (job != nullptr)
    {
        m_level.handOver->Push({ReadTerrain(m_level, request.fileName, file, *job)});
    }
}

LevelHandOverList::Step ResMgrTerrainFileLoader::ReadTerrain(const ResMgrLevelLoading& level,
                                                             const std::string& fileName,
                                                             const NiPointer<ResMgrFileData>& file,
                                                             const Job& job)
{
    TerrainLoader2::Setup setup;
    setup.zoneID = job.zoneID;
    setup.zoneVersion = job.zoneVersion;
    setup.editor = level.IsEditorActive();
    setup.fileName = fileName;
    setup.texturePath = [&level](uint32_t textureID)
    {
        // A negative key would ask for the table's first row.
        if (textureID > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        {
            return std::string();
        }
        return level.GameDataText(u"mapTextureResource", u"id", static_cast<int32_t>(textureID),
                                  u"texturepath");
    };
    // A file that was not found goes through the same parser as null data of size 0 with a reason,
    // so the step has a terrain object to work from either way.
    auto terrain = std::make_shared<TerrainLoader2::Terrain>(
        file != nullptr ? TerrainLoader2::ReadTerrainFile(file->GetData(), file->GetBytes().size(), setup)
                        : TerrainLoader2::ReadTerrainFile(nullptr, 0, setup, "file not found"));
    // The step may run after this call has returned, so it captures the pointer itself and not the
    // level reference. It does not own the file source, which must outlive the step; the terrain
    // is kept alive by its shared pointer.
    const ResMgrFileSource* files = level.files;
    return [terrain, files](KYNInterfaceTable& table)
    {
        // The order is fixed: the initial message first, then the height fields, then the painted
        // chunks.
        table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, terrain->init.get(), KYN_MSG_SITE);
        for (const auto& field : terrain->heightFields)
        {
            table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, field.get(), KYN_MSG_SITE);
        }
        // Chunks share their layer textures: each file is made once.
        std::map<std::string, NiTexturePtr> made;
        const auto loadTexture = [&](const std::string& path)
        {
            const auto found = made.find(path);
            if (found != made.end())
            {
                return found->second;
            }
            std::string resolved;
            NiTexturePtr texture;
            if (files->Resolve(path, resolved))
            {
                texture = NiSourceTexture::Create(files->HostPath(resolved));
            }
            else
            {
                GetKynLogger().LogF(3, u"Terrain texture [%S] is missing", path.c_str());
            }
            // A missing texture is stored as null too, so a path shared by many chunks is resolved
            // once and logged once per step.
            made[path] = texture;
            return texture;
        };
        for (TerrainLoader2::ChunkPaint& paint : terrain->paints)
        {
            const auto info = TerrainLoader2::BuildChunkInfo(paint, loadTexture);
            table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, info.get(), KYN_MSG_SITE);
        }
    };
}
