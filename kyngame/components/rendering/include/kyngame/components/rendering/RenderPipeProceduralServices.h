#pragma once

#include "kynresmgr2/ProceduralServices.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <map>
#include <memory>

class KYNInterfaceTable;
class PeRigidBodyBase;
class ResMgrRequestResourceMsg;

// Generated geometry of a component handed to the render interface's pipe and taken out of it again, its
// textures asked of the resource manager, and a volume's physics shape made as a static hull body in the
// zone's physics world (world 0) and released with the volume.
class RenderPipeProceduralServices : public ProceduralServices
{
public:
    // Which of the geometry's two numbers names its shader kind in the pipe; the other travels as the mode.
    enum class ShaderKind
    {
        RenderMode,
        RenderPass,
    };

    // The collision info of the volume bodies: the "Fixed" group.
    static constexpr uint32_t kVolumeCollisionInfo = 1;

    // Null table: the process's.
    RenderPipeProceduralServices(KYNInterfaceTable* table, KYNOBJID objectID,
                                 ShaderKind kind = ShaderKind::RenderMode);
    ~RenderPipeProceduralServices() override;
    RenderPipeProceduralServices(const RenderPipeProceduralServices&) = delete;
    RenderPipeProceduralServices& operator=(const RenderPipeProceduralServices&) = delete;

    void AddRenderObject(NiAVObject* node, int32_t renderMode, int32_t renderPass) override;
    void RemoveRenderObject(NiAVObject* node) override;
    // The completion reaches the geometry only while these services live; a request nobody takes completes
    // at once with no texture.
    void RequestTexture(const std::u16string& fileName, TextureDone done) override;
    void ReleaseTexture(const std::u16string&) override {}
    // 0 without a physics world or when the hull spans no volume.
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>& hull, float height) override;
    void ReleaseVolumeShape(uint32_t shape) override;
    // The object's position and the radius of its bounding info, as it answers them.
    bool GetObjectGround(uint64_t objectID, NiPoint3& position, float& radius) override;

    void SetObjectID(KYNOBJID objectID) { mObjectID = objectID; }
    size_t GetPendingTextureCount() const { return mPending.size(); }
    // The body of a volume shape; null for an unknown shape.
    const PeRigidBodyBase* GetVolumeBody(uint32_t shape) const;

private:
    static void OnTextureLoaded(ResMgrRequestResourceMsg* request);

    KYNInterfaceTable* mTable;
    KYNOBJID mObjectID;
    ShaderKind mKind;
    std::map<uintptr_t, TextureDone> mPending;
    std::map<uint32_t, std::unique_ptr<PeRigidBodyBase>> mVolumes;
    uint32_t mLastVolume = 0;
};
