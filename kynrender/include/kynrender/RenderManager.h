#pragma once

#include "kynrender/KVCuller.h"
#include "kynrender/RenderEffectFactory.h"
#include "kynrender/ShaderManager.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiAlphaAccumulator.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiLight.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPick.h"
#include "platform/engine/NiRenderStateGroup.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiVisibleArray.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BaseMessage;
class FullScreenEffects;
class KynNameValue;
class NiRenderer;
class ParticleSystem;
class ImposterSystem;
class ProjectedTextureSystem;
class RenderSetImposterParamsMsg;
class RenderAddObjectMsg;
class RenderMsg10000;
class RenderMsg10002;
class RenderMsg10003;
class RenderNodeEffectMsg;
class RenderRunPickerMsg;
class RenderRemoveLightMsg;
class RenderSubmitObjectToFFMsg;
class VisibilitySet;

// Everything the render interface draws as the 3-D scene: the shader kinds' order, the per-frame preparation,
// the passes of a frame, the fixed-function path, the pick lists, lights and fog, environments and
// culling-group cut-offs. The render interface owns exactly one for the life of the process.
class RenderManager
{
public:
    static constexpr int32_t kPickListCount = 23;
    static constexpr int32_t kFeatureCount = 4;
    // Bits of the feature flags.
    enum Feature : int32_t
    {
        FEATURE_FIXED_FUNCTION = 0,
        FEATURE_IMPOSTERS = 1,
        FEATURE_PARTICLES_DRAWN = 2,
        FEATURE_PARTICLES_UPDATED = 3,
    };

    // One kind of the drawing order, with the label its profiler scope carries.
    struct ShaderOrderEntry
    {
        std::string label;
        int32_t kindIndex = 0;
    };
    struct FixedFunctionEntry
    {
        NiNodePtr node;
        bool receivesLights = true;
    };
    struct LightEntry
    {
        int32_t lightType = -1;
        NiLightPtr light;
    };

    // Runs Startup. Makes the process's shader manager when there is none yet (from the library settings) and
    // then owns it.
    RenderManager(NiRenderer* renderer, int32_t screenWidth, int32_t screenHeight,
                  ShaderManager::LibrarySettings librarySettings = {});
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void Startup();
    NiRenderer* GetRenderer() const { return m_renderer; }
    // The render-manager ids of the render messages; true only for RenderMsg10064.
    bool iSendMessage(BaseMessage* message);

    void SetRecordStatistics(bool record);
    void Update(float frameTime, bool flushPipe);
    void PrepareKinds(const std::vector<int32_t>& environments, NiCamera* camera);
    void RenderScene();
    void RenderPassAllKinds(int32_t passBit, NiCamera* camera);
    void ReleaseAll();

    bool HasFullScreenEffects() const;
    NiRenderTargetGroup* GetSceneRenderTarget() const;
    void DrawFullScreenEffectsBeforeUI();
    void DrawFullScreenEffectsAfterUI();
    void OnDeviceReset(bool beforeReset);
    void OnScreenResize(int32_t width, int32_t height);
    void SetShaderRadii(const KynNameValue& configuration);
    const std::vector<ShaderCommon::VisibleRoot>* GetVisibleRoots(int32_t kind) const;

    void SetCamera(NiCamera* camera);
    NiCamera* GetCamera() const { return m_camera; }
    bool IsUIVisible() const { return m_uiVisible; }
    void SetUIVisible(bool visible) { m_uiVisible = visible; }
    void SetKindEnabled(int32_t kind, bool enabled);
    void SetFeatureEnabled(int32_t feature, bool enabled);

    void SetActiveEnvironment(int32_t environment);
    void AddActiveEnvironments(const std::vector<int32_t>& environments);
    void RemoveActiveEnvironments(const std::vector<int32_t>& environments);
    const std::vector<int32_t>& GetActiveEnvironments() const { return m_activeEnvironments; }

    // Adding and removing nodes.
    void HandleRenderWithShaders(RenderAddObjectMsg* message);
    void SubmitObjectToFF(RenderSubmitObjectToFFMsg* message);
    void RemoveObject(NiNode* node);
    void MoveToPickList(NiNode* node, int32_t sourceList, int32_t targetList);
    void SetRenderMode(int32_t mode, bool value);
    void ReloadShaders();

    // Node effects and picking.
    // Makes the effect the request's type names and hands it to the kind entry that holds the node, or takes
    // the node's effects of that type off; a node that never went through the shader path takes none.
    void StartNodeEffect(RenderNodeEffectMsg* message);
    // The motion effect the request's "typeID" names, or null.
    std::unique_ptr<RenderEffect> AttachMotionEffect(RenderNodeEffectMsg* message);
    // Picks the nearest pickable node under the mouse from the pick lists and replies by the reply mode.
    void RunPicker(RenderRunPickerMsg* message);
    RenderEffectFactory& GetEffectFactory() { return m_effectFactory; }
    // The fog colour of the base render states, alpha 1.
    NiColorA GetFogColor() const;

    // Lights, fog and the frame environment.
    void SetFrameEnvironmentalData();
    void AddLight(const RenderMsg10000* message);
    void RemoveLight(const RenderRemoveLightMsg* message);
    void SetLightPosition(const RenderMsg10002* message);
    void AttachLightToEntries(NiLight* light);
    void AttachLightsToNode(NiNode* node);
    void SetFog(const RenderMsg10003* message);
    void ApplyCameraClipPlanes();

    // Off-screen renders into the target the render interface made current and cleared: the shadow depth (0),
    // shadow bake (1), terrain shadow (2), minimap (3), terrain height (4) and texture (5), water surfaces
    // (6) and the scene (7). Any other kind leaves the target as it is. The attributes reach the
    // terrain-height kind only, the texturing the terrain-shadow kind only; the light camera is the terrain
    // shadow's.
    void RenderToTexture(NiCamera* camera, int32_t kind, const std::vector<NiExtraDataPtr>* attributes,
                         NiTexturingProperty* dynamicEffect, NiCamera* lightCamera);
    // The asset metrics of the visible roots of every kind and of every fixed-function node.
    void ReportAssetStatistics();
    static void RecordMetric(const std::string& name, unsigned int value);
    // Paints each pixel by how many draws its stencil counted: blue, green, yellow, red and white from 1, 2,
    // 4, 6 and 16 on; pixels never drawn keep the scene. The last step of a frame in render mode 12.
    void DrawOverdrawDisplay();

    // Helpers of the culls and draws of this subsystem.
    int32_t CullNode(NiCamera* camera, NiAVObject* node, NiCullingProcess& culler, NiVisibleArray& visible,
                     bool clearFirst) const;
    bool ApplyCameraToRenderer(NiCamera* camera) const;

    VisibilitySet* GetVisibilitySet() const { return m_visibilitySet.get(); }
    ProjectedTextureSystem* GetProjectedTextures() const { return m_projectedTextures.get(); }
    ImposterSystem* GetImposters() const { return m_imposters.get(); }
    // The imposters' switch and, with the distance flag, their near distance; the far distance is not used.
    void SetImposterParams(const RenderSetImposterParamsMsg& message);
    // Null while the particle system did not start.
    ParticleSystem* GetParticleSystem() const { return m_particleSystem.get(); }
    FullScreenEffects* GetFullScreenEffects() const { return m_fullScreenEffects.get(); }
    ShaderManager& GetShaderManager() const { return *m_shaderManager; }
    const std::vector<ShaderOrderEntry>& GetShaderOrder() const { return m_shaderOrder; }
    const std::vector<FixedFunctionEntry>& GetFixedFunctionEntries() const { return m_fixedFunctionEntries; }
    const std::vector<LightEntry>& GetLights() const { return m_lights; }
    // Empty for a type outside 0..22.
    const std::vector<NiNodePtr>& GetPickList(int32_t type) const;
    const std::map<int32_t, float>& GetCullingGroupCutoffs() const { return m_cullingGroupCutoffs; }
    NiRenderStateGroup* GetBaseStates() const { return m_baseStates; }
    NiRenderStateGroup* GetFogOffStates() const { return m_fogOffStates; }
    float GetFarDistance() const { return m_farDistance; }
    bool GetOverdrawDisplay() const { return m_overdrawDisplay; }

private:
    void Shutdown();
    void ReadShaderOrder();
    void RenderFixedFunction(int32_t passBit);
    void RenderParticles(int32_t passBit);
    void RenderSkyDome();
    void RenderScreenElements();
    void RenderImposters();
    void UpdateShadowMap();
    void RenderProjections();
    void RenderKindsWithTechnique(std::initializer_list<int32_t> kinds, int32_t passBit, NiCamera* camera,
                                  int32_t techniqueKind, bool restricted = false,
                                  const std::vector<NiExtraDataPtr>* attributes = nullptr,
                                  NiTexturingProperty* texturing = nullptr);
    bool AddToPickList(NiNode* node, int32_t type);
    void SendShaderRenderMsgApplied(KYNOBJID objectId, bool success) const;

    std::vector<ShaderOrderEntry> m_shaderOrder;
    std::bitset<ShaderManager::kKindCount> m_kindEnabled;
    std::bitset<kFeatureCount> m_featureEnabled;
    NiRenderer* m_renderer;
    int32_t m_screenWidth;
    int32_t m_screenHeight;
    float m_nearPlane = 0.5f;
    float m_farDistance = 800.0f;
    std::map<int32_t, float> m_cullingGroupCutoffs;
    std::unique_ptr<VisibilitySet> m_visibilitySet;
    std::vector<int32_t> m_activeEnvironments;
    // Made here when no shader manager existed; the process-wide one is used either way.
    std::unique_ptr<ShaderManager> m_ownedShaderManager;
    ShaderManager* m_shaderManager = nullptr;
    NiAlphaAccumulatorPtr m_alphaSorter;
    NiCameraPtr m_camera;
    NiVisibleArray m_visibleArray{1024};
    KVCuller m_culler{&m_visibleArray};
    std::unique_ptr<FullScreenEffects> m_fullScreenEffects;
    bool m_uiVisible = false;
    bool m_recordStatistics = false;
    float m_fogStart = 50.0f;
    float m_fogEnd = 800.0f;
    NiPick m_picker;
    RenderEffectFactory m_effectFactory;
    std::vector<LightEntry> m_lights;
    std::vector<FixedFunctionEntry> m_fixedFunctionEntries;
    std::array<std::vector<NiNodePtr>, kPickListCount> m_pickLists;
    std::unique_ptr<ParticleSystem> m_particleSystem;
    std::unique_ptr<ProjectedTextureSystem> m_projectedTextures;
    std::unique_ptr<ImposterSystem> m_imposters;
    NiRenderStateGroupPtr m_baseStates;
    NiRenderStateGroupPtr m_fogOffStates;
    NiRenderStateGroupPtr m_fogOnStates;
    bool m_overdrawDisplay = false;
};
