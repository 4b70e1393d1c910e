/*
 * Makes the build grid: each call is forwarded to a VisualGrid, which draws through render
 * services bound to the caller's table.
 */
#include "kynruzadezoreru/BBBVisualGrid.h"

#include "BBBRenderPipeServices.h"

#include "kynresmgr2/VisualGrid.h"
#include "platform/engine/NiNode.h"

namespace
{
// The resource manager's generated grid.
class GeneratedGrid : public BBBVisualGrid
{
public:
    explicit GeneratedGrid(KYNInterfaceTable& table)
        : mServices(table, BBBRenderPipeServices::ShaderKindFrom::RenderMode), mGrid(&mServices)
    {
    }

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
    // Must stay declared before mGrid: members are built in this order and destroyed in reverse,
    // and mGrid is given the address of mServices.
    BBBRenderPipeServices mServices;
    VisualGrid mGrid;
};
} // namespace

std::unique_ptr<BBBVisualGrid> BBBVisualGrid::Make(KYNInterfaceTable& table)
{
    // The services keep the table by reference, so it has to outlive the returned grid.
    return std::make_unique<GeneratedGrid>(table);
}
