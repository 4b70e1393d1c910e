#include "kynresmgr2/ResMgrModelLoader.h"

#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResourceManager2.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiModelLoader.h"

void ResMgrModelLoader::Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    if (m_caches == nullptr)
    {
        LoadModel(request, file);
        return;
    }
    const ResourceManager2::LoadInProgress loading(*m_caches, request.fileName);
    LoadModel(request, file);
}

void ResMgrModelLoader::LoadModel(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    request.model = nullptr;
    request.actorManager = nullptr;
    if (file == nullptr)
    {
        return;
    }
    NiModelLoader::Scene scene;
    if (!NiModelLoader::LoadFromMemory(file->GetData(), file->GetBytes().size(), request.fileName, scene))
    {
        GetKynLogger().LogF(3, u"ResMgr2: %s is no model", StringToWString(request.fileName).c_str());
        return;
    }
    request.model = scene.m_spRoot.data();
    if (ResMgrFileSource::LowerExtension(request.fileName) == ".kfm")
    {
        request.actorManager = NiActorManager::Create(scene);
    }
}
