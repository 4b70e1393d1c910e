#pragma once

#include "kynresmgr2/ResMgrLoader.h"

// Loads models (".nif", and animated models ".kfm", read from the glTF binary of the same base name): the
// scene is built on the loading thread and handed back as the request's model, with the actor over it for an
// animated model, or none when the file is missing or no model.
class ResMgrModelLoader : public ResMgrLoader
{
public:
    static constexpr const char* kExtensions[] = {".nif", ".kfm", ".glb"};

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;
};
