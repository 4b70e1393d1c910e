/*
 * Finds which files of a zone are absent and queues them for download. LoadWithoutFile reads the
 * zone file, checks the terrain and scene files it names, and leaves the template IDs of the
 * scenes' objects in the request; Complete turns those IDs into file names and checks them as
 * well. Both go through Present, which does the queuing. A zone or scene that is itself absent
 * cannot be read, so what it refers to is not checked in that request.
 */
#include "kynresmgr2/ResMgrZoneAssetsLoader.h"

#include "kynlevelloaders/SceneLoader.h"
#include "kynlevelloaders/ZoneLoader.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <memory>
#include <set>

namespace
{
constexpr const char* kMapsFolder = "maps/";

// The templates of the zone's objects, handed from the loading thread to the main thread in the request.
using TemplateList = std::vector<int32_t>;
} // namespace

// Asking has a side effect: an absent file is queued under its normalised name. A path that cannot
// be normalised is reported absent and not queued.
bool ResMgrZoneAssetsLoader::Present(const std::string& path) const
{
    std::string resolved;
    if (m_hooks.files->Resolve(path, resolved))
    {
        return true;
    }
    std::string relative;
    if (m_hooks.files->NormalisePath(path, relative))
    {
        m_hooks.queueDownload(relative);
    }
    return false;
}

// Returns true on every path. Stopping early leaves loaderData null, which Complete takes as
// nothing to do.
bool ResMgrZoneAssetsLoader::LoadWithoutFile(ResMgrRequestResourceMsg& request)
{
    request.loaderData = nullptr;
    if (m_hooks.files == nullptr || !m_hooks.downloadsEnabled || !m_hooks.downloadsEnabled())
    {
        return true;
    }
    std::string zonePath = request.fileName;
    std::string resolved;
    // The prefix is added just once: a name that does not resolve and already starts with the
    // folder stays as it is.
    if (!m_hooks.files->Resolve(zonePath, resolved) && zonePath.rfind(kMapsFolder, 0) != 0)
    {
        // A zone's name in the zone table is below the maps folder.
        zonePath = kMapsFolder + zonePath;
    }
    if (!Present(zonePath))
    {
        return true;
    }
    NiPointer<ResMgrFileData> zoneFile = m_hooks.files->Read(zonePath, resolved);
    ZoneLoader::Contents zone;
    if (zoneFile == nullptr || !ZoneLoader::ReadZoneFile(zoneFile->GetData(), zoneFile->GetBytes().size(),
                                                         zone, UTF8ToWString(zonePath)))
    {
        return true;
    }
    // Terrain and scene names are relative to where the zone file was found, not to the name in
    // the request.
    const std::string folder = ZoneLoader::FolderOf(resolved);
    if (!zone.terrainFileName.empty())
    {
        Present(folder + WStringToUTF8(zone.terrainFileName));
    }
    // A set, so a template placed a hundred times is looked up once.
    std::set<int32_t> templates;
    for (const ZoneLoader::SceneEntry& scene : zone.scenes)
    {
        const std::string scenePath = folder + WStringToUTF8(scene.fileName);
        // The empty name is tested first; otherwise the bare folder would be passed to Present and
        // might be queued.
        if (scene.fileName.empty() || !Present(scenePath))
        {
            continue;
        }
        std::string sceneResolved;
        NiPointer<ResMgrFileData> sceneFile = m_hooks.files->Read(scenePath, sceneResolved);
        SceneLoader::Contents contents;
        if (sceneFile == nullptr ||
            !SceneLoader::ReadSceneFile(sceneFile->GetData(), sceneFile->GetBytes().size(), contents,
                                        scenePath))
        {
            // One unreadable scene does not stop the others from adding their templates.
            continue;
        }
        for (const SceneLoader::ObjectRecord& object : contents.objects)
        {
            templates.insert(object.templateID);
        }
    }
    request.loaderData = std::make_shared<const TemplateList>(templates.begin(), templates.end());
    return true;
}

void ResMgrZoneAssetsLoader::Complete(ResMgrRequestResourceMsg& request)
{
    const auto templates = std::static_pointer_cast<const TemplateList>(request.loaderData);
    if (templates == nullptr || !m_hooks.templateFiles)
    {
        return;
    }
    std::set<std::string> asked;
    for (const int32_t templateID : *templates)
    {
        for (const std::string& file : m_hooks.templateFiles(templateID))
        {
            // Different templates may share a file. The insert succeeds for the first of them, so
            // each file is checked once per request.
            if (!file.empty() && asked.insert(file).second)
            {
                Present(file);
            }
        }
    }
}
