/*
 * Builds models from file data and serves repeated requests from a cache. TakeFromCache is the
 * quick way; where it returns false, Load parses the file, puts the result in the cache and hands
 * out a copy. Animated and plain models live in separate caches, chosen by the file extension, and
 * the cached object itself is kept as a master for copying.
 */
#include "kynresmgr2/ResMgrModelLoader.h"

#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResourceManager2.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiSceneClone.h"
#include "platform/system/SystemClock.h"

namespace
{
bool IsAnimated(const std::string& fileName)
{
    return ResMgrFileSource::LowerExtension(fileName) == ".kfm";
}

// The requester's own copy of a cached scene: nodes and skins of its own over the shared geometry.
NiPointer<NiAVObject> CloneOf(const NiAVObject& scene)
{
    return NiCloneScene(scene);
}
} // namespace

// The model is the root of the same clone, so both fields refer to one scene. If cloning fails
// both are null and the result is false.
bool ResMgrModelLoader::HandOutCopy(const NiActorManager& actor, ResMgrRequestResourceMsg& request)
{
    // Every requester plays its own copy: a scene, skins and sequences of its own over the shared geometry.
    request.actorManager = actor.Clone();
    request.model = request.actorManager != nullptr ? request.actorManager->GetNIFRoot() : nullptr;
    return request.actorManager != nullptr;
}

// A registered actor maker takes precedence over the engine's own creation.
NiActorManager* ResMgrModelLoader::MakeActor(const NiModelLoader::Scene& scene) const
{
    if (m_makers != nullptr && m_makers->GetActorMaker())
    {
        return m_makers->GetActorMaker()(scene);
    }
    return NiActorManager::Create(scene);
}

// The cast keeps the low 32 bits, so the value wraps after about 49.7 days of milliseconds.
// Without a clock the time is 0.
uint32_t ResMgrModelLoader::Now() const
{
    return m_clock != nullptr ? static_cast<uint32_t>(m_clock->ReadMilliseconds()) : 0;
}

// False means that the model has to be loaded: there is no cache, no entry, an entry of another
// type, or the copy failed.
bool ResMgrModelLoader::TakeFromCache(ResMgrRequestResourceMsg& request)
{
    if (m_caches == nullptr)
    {
        return false;
    }
    if (IsAnimated(request.fileName))
    {
        NiPointer<NiRefObject> cached =
            m_caches->Find(ResourceManager2::kAnimationModelCache, request.fileName, Now());
        // The cast gives null for a missing entry as well as for one of another type, so one test
        // covers both.
        const auto* actor = dynamic_cast<const NiActorManager*>(cached.data());
        return actor != nullptr && HandOutCopy(*actor, request);
    }
    NiPointer<NiRefObject> cached = m_caches->Find(ResourceManager2::kModelCache, request.fileName, Now());
    const auto* scene = dynamic_cast<const NiAVObject*>(cached.data());
    if (scene == nullptr)
    {
        return false;
    }
    request.model = CloneOf(*scene);
    // A plain model has no actor, so one left from earlier use of the request is cleared.
    request.actorManager = nullptr;
    return request.model != nullptr;
}

void ResMgrModelLoader::Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    if (m_caches == nullptr)
    {
        LoadModel(request, file);
        return;
    }
    // The guard has to be a named object: it then lives until LoadModel has returned and covers
    // the whole load.
    const ResourceManager2::LoadInProgress loading(*m_caches, request.fileName);
    LoadModel(request, file);
}

// Both results are cleared first, so a missing or unreadable file leaves them null.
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
    if (IsAnimated(request.fileName))
    {
        NiActorManagerPtr actor = MakeActor(scene);
        // With no cache the requester is the only user and gets the actor as read. If no actor
        // could be made, the scene root is still handed over, with a null manager.
        if (m_caches == nullptr || actor == nullptr)
        {
            request.model = scene.m_spRoot.data();
            request.actorManager = actor;
            return;
        }
        // The actor as read is nobody's: the cache keeps it, never played, to copy from.
        m_caches->Add(ResourceManager2::kAnimationModelCache, request.fileName, actor.data(), Now());
        // The first requester gets its copy in the same way as those served later by
        // TakeFromCache, so none of them plays the cached master.
        HandOutCopy(*actor, request);
        return;
    }
    // As above, without a cache nobody else shares the scene, so no clone is needed.
    if (m_caches == nullptr)
    {
        request.model = scene.m_spRoot.data();
        return;
    }
    // The scene as read is nobody's: the cache keeps it to clone from.
    m_caches->Add(ResourceManager2::kModelCache, request.fileName, scene.m_spRoot.data(), Now());
    request.model = CloneOf(*scene.m_spRoot);
}
