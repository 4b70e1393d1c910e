#pragma once

#include "kynresmgr2/ResMgrLoader.h"

class ResourceManager2;

// Loads models (".nif", and animated models ".kfm", read from the glTF binary of the same base name): the
// scene is built on the loading thread and handed back as the request's model, with the actor over it for an
// animated model, or none when the file is missing or no model.
class ResMgrModelLoader : public ResMgrLoader
{
public:
    static constexpr const char* kExtensions[] = {".nif", ".kfm", ".glb"};

    // A loader of its own, outside any resource manager, keeps no list of its loads.
    ResMgrModelLoader() = default;
    // Each load is among the caches' loads in progress while it runs.
    explicit ResMgrModelLoader(ResourceManager2& caches) : m_caches(&caches) {}

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;

private:
    void LoadModel(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file);

    ResourceManager2* m_caches = nullptr;
};
