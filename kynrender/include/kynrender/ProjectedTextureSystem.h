#pragma once

#include "platform/engine/NiCamera.h"
#include "platform/engine/NiFrustum.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NiAVObject;
class NiCullingProcess;
class NiShaderLibrary;
class NiVisibleArray;

// One projected texture: its camera's frustum and transform say where it falls.
struct ProjectorRecord
{
    // The resource manager's number of the texture request; meaningful while the texture has not arrived.
    int32_t requestId = -1;
    NiTexturingPropertyPtr texture;
    NiCameraPtr camera;
    bool terrainOnly = true;
};

// Textures projected onto the world through a camera frustum, and the dynamic shadow map that follows the
// view: the render manager owns the one instance, on the main thread.
class ProjectedTextureSystem
{
public:
    // Row-vector matrices as the effects read them: a point p is projected as p x M.
    using Matrix = std::array<float, 16>;
    // The terrain kind, the one a terrain-only projector falls on.
    static constexpr int32_t kTerrainKind = 1;
    static constexpr int32_t kProjectionKind = 43;
    // The view slice the shadow map covers, from the camera.
    static constexpr float kShadowSliceNear = 0.1f;
    static constexpr float kShadowSliceFar = 51.1f;
    static constexpr float kLightDistance = 200.0f;

    // Reads R_USE_DYNAMIC_SHADOW, R_DYNAMIC_SHADOW_NOISE_SCALAR and R_SHADOWMAPPING_RES.
    ProjectedTextureSystem(NiCullingProcess* cullingProcess, NiVisibleArray* visibleArray);
    ~ProjectedTextureSystem();
    ProjectedTextureSystem(const ProjectedTextureSystem&) = delete;
    ProjectedTextureSystem& operator=(const ProjectedTextureSystem&) = delete;

    // Handles count up from 0 and are never given again; -1 when the next handle is taken.
    int32_t AddProjector(const std::u16string& textureFileName, const NiFrustum& frustum, bool terrainOnly);
    int32_t AddProjectorWithTexture(NiTexturingProperty* texture, const NiFrustum& frustum, bool terrainOnly);
    // False for an unknown handle.
    bool SetProjectorTexture(int32_t handle, NiTexturingProperty* texture);
    bool UpdateProjector(int32_t handle, const NiCamera* camera);
    bool RemoveProjector(int32_t handle);
    NiTexture* GetShadowMap() const { return m_shadowMap; }

    void AddReceiver(NiAVObject* node);
    void ClearReceivers() { m_receivers.clear(); }
    // Every projector whose texture has arrived, over this frame's receivers, with the scene camera.
    void RenderProjections(NiCamera* camera);
    // Fits the light camera around the near view, draws the shadow depth into the shadow map and publishes
    // its matrix and sampling offset; nothing while the shadow range is 0.1 or less.
    void UpdateShadowMap();

    // The camera's view times its projection, 16 floats row by row: the view has the world right, up and
    // direction as its columns, the projection maps the frustum's x to -1..1 reversed (the camera's right
    // axis is its z), y to -1..1 and the depth to 0..1.
    static Matrix ComputeViewProjection(const NiCamera& camera);
    // Into "gm_lightViewProj" for the light camera, else "gm_texViewProj"; nothing without a camera.
    static void SetViewProjection(NiShaderLibrary& library, const NiCamera* camera, bool light);

    const std::map<int32_t, std::unique_ptr<ProjectorRecord>>& GetProjectors() const { return m_projectors; }
    const std::vector<NiAVObject*>& GetReceivers() const { return m_receivers; }
    NiCamera* GetShadowCamera() const { return m_shadowCamera; }
    NiRenderTargetGroup* GetShadowTarget() const { return m_shadowTarget; }

private:
    int32_t StoreProjector(std::unique_ptr<ProjectorRecord> record);
    static NiShaderLibrary* GetLibrary();

    std::map<int32_t, std::unique_ptr<ProjectorRecord>> m_projectors;
    // Borrowed for this frame: the render manager's visible roots.
    std::vector<NiAVObject*> m_receivers;
    NiCullingProcess* m_cullingProcess;
    NiVisibleArray* m_visibleArray;
    float m_shadowRange = 0.0f;
    float m_shadowNoiseScalar = 4.0f;
    uint32_t m_shadowMapResolution = 512;
    NiCameraPtr m_shadowCamera;
    NiRenderedTexturePtr m_shadowMap;
    NiRenderTargetGroupPtr m_shadowTarget;
    int32_t m_lastHandle = -1;
};
