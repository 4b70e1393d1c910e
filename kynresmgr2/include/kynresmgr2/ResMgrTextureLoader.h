#pragma once

#include "kynresmgr2/ResMgrLoader.h"

// Loads image files (".dds", ".bmp", ".png", ".tga") as textures: decoded on the loading thread, handed back
// as a texturing property around the texture (or the bare texture when the request asks for that), with a
// one-pixel placeholder in place of a texture that could not be had.
class ResMgrTextureLoader : public ResMgrLoader
{
public:
    static constexpr const char* kExtensions[] = {".dds", ".bmp", ".png", ".tga"};

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;
    void Complete(ResMgrRequestResourceMsg& request) override;
};
