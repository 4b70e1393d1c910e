#pragma once

#include "kynresmgr2/ProceduralServices.h"

#include "gamemessages/GameIds.h"

class KYNInterfaceTable;

// Generated geometry of a component handed to the render interface's pipe and taken out of it again; the
// component's displays ask for no textures or physics shapes.
class RenderPipeProceduralServices : public ProceduralServices
{
public:
    // Which of the geometry's two numbers names its shader kind in the pipe; the other travels as the mode.
    enum class ShaderKind
    {
        RenderMode,
        RenderPass,
    };

    // Null table: the process's.
    RenderPipeProceduralServices(KYNInterfaceTable* table, KYNOBJID objectID,
                                 ShaderKind kind = ShaderKind::RenderMode)
        : mTable(table), mObjectID(objectID), mKind(kind)
    {
    }

    void AddRenderObject(NiAVObject* node, int32_t renderMode, int32_t renderPass) override;
    void RemoveRenderObject(NiAVObject* node) override;
    void RequestTexture(const std::u16string&, TextureDone done) override { done(nullptr); }
    void ReleaseTexture(const std::u16string&) override {}
    uint32_t CreateVolumeShape(const std::vector<NiPoint3>&, float) override { return 0; }
    void ReleaseVolumeShape(uint32_t) override {}

    void SetObjectID(KYNOBJID objectID) { mObjectID = objectID; }

private:
    KYNInterfaceTable* mTable;
    KYNOBJID mObjectID;
    ShaderKind mKind;
};
