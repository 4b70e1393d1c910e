#pragma once

#include "kynresmgr2/ProceduralServices.h"

#include <cstdint>
#include <map>

class ResMgrRequestResourceMsg;

// The generated geometry of the object render effects handed to the render interface's pipe (its render
// pass as the shader kind) and taken out again, with its textures asked of the resource manager. One for the
// process, whose pending texture completions it keeps until they come.
class EffectProceduralServices final : public ProceduralServices
{
public:
    static EffectProceduralServices& Get();

    void AddRenderObject(NiAVObject* pkNode, int32_t iRenderMode, int32_t iRenderPass) override;
    void RemoveRenderObject(NiAVObject* pkNode) override;
    void RequestTexture(const std::u16string& kFileName, TextureDone kDone) override;
    void ReleaseTexture(const std::u16string&) override {}
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>&, float) override { return 0; }
    void ReleaseVolumeShape(uint32_t) override {}

    size_t GetPendingTextureCount() const { return m_kPending.size(); }

private:
    static void OnTextureLoaded(ResMgrRequestResourceMsg* pkRequest);

    std::map<uintptr_t, TextureDone> m_kPending;
    uintptr_t m_uiLastTicket = 0;
};
