#pragma once

#include "kynresmgr2/ResMgrLoader.h"

// Loads models (".nif", read from the glTF binary of the same base name): the scene is built on the loading
// thread and handed back as the request's model, or none when the file is missing or no model.
class ResMgrModelLoader : public ResMgrLoader
{
public:
    static constexpr const char* kExtensions[] = {".nif", ".glb"};

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;
};
