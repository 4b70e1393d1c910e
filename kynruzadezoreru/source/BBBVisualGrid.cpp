#include "kynruzadezoreru/BBBVisualGrid.h"

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/ProceduralServices.h"
#include "kynresmgr2/VisualGrid.h"
#include "platform/engine/NiNode.h"

namespace
{
constexpr float kRenderPriority = 1.0f;

// The grid's node goes into the render pipe of the table's render interface and out of it again; a grid
// asks for no textures and no physics shapes.
class GridRenderServices : public ProceduralServices
{
public:
    explicit GridRenderServices(KYNInterfaceTable& table) : mTable(table) {}

    void AddRenderObject(NiAVObject* object, int32_t renderMode, int32_t) override
    {
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            auto add = std::make_unique<RenderAddObjectMsg>();
            add->node = node;
            add->shaderType = renderMode;
            mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(add), KYN_MSG_SITE);
        }
    }
    void RemoveRenderObject(NiAVObject* object) override
    {
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            auto removal = std::make_unique<RenderRemoveObjectMsg>();
            removal->node = node;
            mTable.PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(removal),
                                        KYN_MSG_SITE);
        }
    }
    void RequestTexture(const std::u16string&, TextureDone done) override { done(nullptr); }
    void ReleaseTexture(const std::u16string&) override {}
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>&, float) override { return 0; }
    void ReleaseVolumeShape(uint32_t) override {}

private:
    KYNInterfaceTable& mTable;
};

// The resource manager's generated grid.
class GeneratedGrid : public BBBVisualGrid
{
public:
    explicit GeneratedGrid(KYNInterfaceTable& table) : mServices(table), mGrid(&mServices) {}

    void Create(int32_t mode) override { mGrid.Create(mode); }
    void Hide(int32_t part) override { mGrid.Hide(part); }
    void Show(int32_t part) override { mGrid.Show(part); }
    void Attach(NiNode* parent) override { mGrid.Attach(parent); }
    void SetSize(const NiPoint3& size) override { mGrid.SetSize(size); }
    NiPoint3 GetPosition() const override { return mGrid.GetPosition(); }
    void SetPosition(const NiPoint3& position) override { mGrid.SetPosition(position); }
    void SetCells(int32_t x, int32_t y, int32_t z) override { mGrid.SetCells(x, y, z); }
    void Shutdown() override { mGrid.Shutdown(); }

private:
    GridRenderServices mServices;
    VisualGrid mGrid;
};
} // namespace

std::unique_ptr<BBBVisualGrid> BBBVisualGrid::Make(KYNInterfaceTable& table)
{
    return std::make_unique<GeneratedGrid>(table);
}
