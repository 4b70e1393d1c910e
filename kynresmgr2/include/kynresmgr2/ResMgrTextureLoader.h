#pragma once

#include "kynresmgr2/ResMgrLoader.h"

class ResourceManager2;
class SystemClock;

// Loads image files (".dds", ".bmp", ".png", ".tga") as textures: decoded on the loading thread, handed back
// as a texturing property around the texture (or the bare texture when the request asks for that), with a
// one-pixel placeholder in place of a texture that could not be had. Loaded textures are kept in the texture
// and texturing-property caches and reused from there.
class ResMgrTextureLoader : public ResMgrLoader
{
public:
    static constexpr const char* kExtensions[] = {".dds", ".bmp", ".png", ".tga"};

    ResMgrTextureLoader(ResourceManager2& caches, const SystemClock& clock);

    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override;
    bool TakeFromCache(ResMgrRequestResourceMsg& request) override;
    void Complete(ResMgrRequestResourceMsg& request) override;

private:
    ResourceManager2& m_caches;
    const SystemClock& m_clock;
};
