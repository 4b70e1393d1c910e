#pragma once

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiFrustumPlanes.h"
#include "platform/engine/NiMaterial.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriStrips.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class SystemClock;

enum class ImposterState : int32_t
{
    // The object is drawn, the imposter hidden.
    Off = 0,
    // Waiting for a picture.
    Queued = 1,
    // A picture was just taken.
    Rendered = 2,
    FadingIn = 3,
    // Only the imposter is drawn.
    Shown = 4,
    FadingOut = 5,
};

// One object drawn from afar as a camera-facing quad with a picture of it.
struct ImposterEntry
{
    // Null once removed; the entry then waits until the queue and this frame's list have dropped it.
    NiNodePtr object;
    float radius = 0.0f;
    NiPoint3 center;
    int32_t textureSize = 0;
    float distance = 0.0f;
    float sortDistance = 0.0f;
    float quadRadius = 0.0f;
    NiPoint3 viewDirection;
    NiPoint3 viewUp;
    NiPoint3 viewRight;
    NiNodePtr imposterNode;
    NiTriStripsPtr quad;
    NiTexturingPropertyPtr texturing;
    bool valid = false;
    NiAlphaPropertyPtr alphaProperty;
    NiVertexColorPropertyPtr vertexColorProperty;
    NiStencilPropertyPtr stencilProperty;
    ImposterState state = ImposterState::Off;
    bool queued = false;
    float fadeElapsed = 0.0f;
    float age = 0.0f;
    float alpha = 1.0f;
    float priority = 0.0f;
};

// Replaces distant objects by pictures of themselves: beyond the near distance an object fades into its
// imposter, whose picture is taken again when the view of it has turned too far. Pictures wait in a queue by
// priority and are taken within 4 ms a frame, at least one a frame. The render manager owns the one instance.
class ImposterSystem
{
public:
    static constexpr float kViewAngleCos = 0.958f;
    static constexpr float kFadeTime = 1.0f;
    static constexpr float kUpdateBudget = 0.004f;
    // The smallest picture worth taking and drawing.
    static constexpr int32_t kMinimumTextureSize = 32;
    static constexpr float kNewEntryPriority = 1000.0f;

    // Reads R_IMPOSTERS, R_IMPOSTER_NEAR and R_IMPOSTER_FAR; the clock times the pictures.
    ImposterSystem(int32_t screenWidth, int32_t screenHeight, const SystemClock& clock);
    ~ImposterSystem();
    ImposterSystem(const ImposterSystem&) = delete;
    ImposterSystem& operator=(const ImposterSystem&) = delete;

    void SetCamera(NiCamera* camera) { m_camera = camera; }
    // False while imposters are off.
    bool AddImposter(NiNode* object);
    bool RemoveImposter(NiNode* object);
    void ClearImposters();
    // Any value but 0 switches imposters on.
    void SetEnabled(int32_t value);
    void SetNearDistance(float distance) { m_nearDistance = distance; }
    void SetScreenSize(int32_t width, int32_t height);
    void ReapplyMaterial();
    void UpdateImposters(float frameTime);
    void RenderImposters();

    // Edge of a square picture for a screen extent: powers of two from 2 to 512, anything above 512 is 1024.
    static int32_t RoundTextureSize(int32_t size);

    bool IsEnabled() const { return m_enabled != 0; }
    float GetNearDistance() const { return m_nearDistance; }
    float GetFarDistance() const { return m_farDistance; }
    const std::list<std::unique_ptr<ImposterEntry>>& GetEntries() const { return m_entries; }
    const std::vector<ImposterEntry*>& GetVisibleEntries() const { return m_visibleEntries; }
    size_t GetQueueSize() const { return m_updateQueue.size(); }

private:
    void CreateImposterGeometry(ImposterEntry& entry);
    void ProcessUpdateQueue(float budget);
    bool UpdateImposter(ImposterEntry& entry);
    void ResetEntries();
    void Push(ImposterEntry& entry, float priority);
    void SetAlpha(ImposterEntry& entry, float alpha);
    void MakeMaterial();
    // The entries of removed objects that the queue no longer holds.
    void FreeRemoved();

    NiMaterialPtr m_material;
    float m_nearDistance = 200.0f;
    float m_farDistance = 500.0f;
    int32_t m_enabled = 0;
    int32_t m_screenWidth;
    int32_t m_screenHeight;
    NiCameraPtr m_camera;
    std::list<std::unique_ptr<ImposterEntry>> m_entries;
    std::list<std::unique_ptr<ImposterEntry>> m_removed;
    NiFrustumPlanes m_frustumPlanes;
    std::vector<ImposterEntry*> m_visibleEntries;
    const SystemClock& m_clock;
    int64_t m_counterFrequency;
    // A binary max-heap on priority.
    std::vector<ImposterEntry*> m_updateQueue;
};
