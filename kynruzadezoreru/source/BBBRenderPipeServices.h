#pragma once

#include "kynresmgr2/ProceduralGeometry.h"
#include "kynresmgr2/ProceduralServices.h"

class KYNInterfaceTable;

// Build mode's generated geometry handed to the render pipe of a table's render interface and taken out of it
// again; it asks for no textures, and the physics layer takes no static volumes from build mode. The grid
// names its shader kind by its render mode; the bubble and the parts' bounds boxes and markers by their render
// pass. The render group is the first one drawn unless one is given (the parts': the build space's).
class BBBRenderPipeServices : public ProceduralServices
{
public:
    // The build space's render group, where the parts and their generated geometry are drawn.
    static constexpr int32_t kBuildRenderGroup = 2;
    // Bounds boxes are drawn unlit in their vertex colours.
    static constexpr int32_t kBoundsShaderKind = 11;

    enum class ShaderKindFrom
    {
        RenderMode,
        RenderPass,
    };

    BBBRenderPipeServices(KYNInterfaceTable& table, ShaderKindFrom kind, int32_t renderGroup = 0)
        : mTable(table), mKind(kind), mRenderGroup(renderGroup)
    {
    }

    void AddRenderObject(NiAVObject* object, int32_t renderMode, int32_t renderPass) override;
    void RemoveRenderObject(NiAVObject* object) override;
    void RequestTexture(const std::u16string&, TextureDone done) override { done(nullptr); }
    void ReleaseTexture(const std::u16string&) override {}
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>&, float) override { return 0; }
    void ReleaseVolumeShape(uint32_t) override {}

private:
    KYNInterfaceTable& mTable;
    ShaderKindFrom mKind;
    int32_t mRenderGroup;
};

// Makes a change that builds a geometry's nodes anew (a box's new extent or colour): the render pipe knows
// only the nodes it was given, so a shown geometry leaves it first and comes back with its new nodes.
template <typename Change> void ChangeShownGeometry(ProceduralGeometry& geometry, Change change)
{
    const bool shown = geometry.IsShown();
    geometry.DoHide();
    change();
    if (shown)
    {
        geometry.DoShow();
    }
}
