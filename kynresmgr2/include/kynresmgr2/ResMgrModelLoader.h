#pragma once

#include "kynresmgr2/ResMgrLoader.h"
#include "platform/engine/NiModelLoader.h"

class NiActorManager;
class ObjectComponentRegistry;
class ResourceManager2;
class SystemClock;

// Loads models (".nif", and animated models ".kfm", read from the glTF binary of the same base name): the
// scene is built on the loading thread and handed back as the request's model, with the actor over it for an
// animated model, or none when the file is missing or no model.
// A still model is read once: the scene as read stays in the model cache, and every request, the first one
// included, gets a copy of it (NiCloneScene), which shares the geometry but has its own nodes and skins bound
// to those nodes, so that what one object does to its nodes never reaches another object or a later request.
// An animated model is read once too: its actor stays in the animation model cache, and every request gets a
// copy of the actor over a copy of the scene whose skins and sequences move the copy's own bones. The actor
// is of the kind the registry's actor maker makes (the engine's own without one), and so are its copies.
class ResMgrModelLoader : public ResMgrLoader
{
public:
    static constexpr const char* kExtensions[] = {".nif", ".kfm", ".glb"};

    // A loader of its own, outside any resource manager, keeps no list of its loads and no cache.
    ResMgrModelLoader() = default;
    // Each load is among the caches' loads in progress while it runs; still models are kept in the model
    // cache, stamped with the clock's time. The registry's actor maker is asked at each load, so that one
    // registered after the loader was made still counts.
    ResMgrModelLoader(ResourceManager2& caches, const SystemClock& clock,
                      const ObjectComponentRegistry* makers = nullptr)
        : m_caches(&caches), m_clock(&clock), m_makers(makers)
    {
    }

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;
    bool TakeFromCache(ResMgrRequestResourceMsg& request) override;

private:
    void LoadModel(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file);
    static bool HandOutCopy(const NiActorManager& actor, ResMgrRequestResourceMsg& request);
    NiActorManager* MakeActor(const NiModelLoader::Scene& scene) const;
    uint32_t Now() const;

    ResourceManager2* m_caches = nullptr;
    const SystemClock* m_clock = nullptr;
    const ObjectComponentRegistry* m_makers = nullptr;
};
