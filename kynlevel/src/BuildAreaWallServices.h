#pragma once

#include "kynresmgr2/ProceduralServices.h"

class ResMgrRequestResourceMsg;

// What a played build area's wall asks of its neighbours: the render pipe draws it where no editor does, and
// the resource manager loads its texture. It keeps nothing: each texture request carries its own completion,
// so one instance serves every wall of the process.
class BuildAreaWallServices final : public ProceduralServices
{
public:
    static BuildAreaWallServices& Get();

    void AddRenderObject(NiAVObject* pkNode, int32_t iRenderMode, int32_t iRenderPass) override;
    void RemoveRenderObject(NiAVObject* pkNode) override;
    // A request nobody takes completes at once with no texture.
    void RequestTexture(const std::u16string& kFileName, TextureDone kDone) override;
    // The resource manager keeps the texture for others that share it.
    void ReleaseTexture(const std::u16string&) override {}
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>&, float) override { return 0; }
    void ReleaseVolumeShape(uint32_t) override {}

private:
    static void OnTextureLoaded(ResMgrRequestResourceMsg* pkRequest);
};
