#pragma once

#include "kynrender/RenderEffect.h"
#include "kynrender/TrailTemplate.h"

#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"

#include <cstdint>
#include <vector>

class ResMgrRequestResourceMsg;

// Draws a ribbon behind a moving object, such as the sweep of a sword: each time the object has moved on for
// the row's section time a cross-section is taken between two of its bones, and the sections age, fade
// through three colours and go when spent. The look and timing are one row of "TrailEffects".
class EffectTrail final : public RenderEffect
{
public:
    // Ribbons hold at most this many vertices (two a section).
    static constexpr int32_t kMaxCapacity = 2048;
    static constexpr float kBoundRadius = 50000.0f;
    // The shader kind the ribbon is drawn with.
    static constexpr int32_t kRenderPass = 10;

    // A trail that cannot start (no node, a bone missing, no sections) ends at once.
    EffectTrail(NiNode* pkNode, int32_t iTrailID);
    ~EffectTrail() override;

    void Run(float fFrameTime) override;
    void PreProcess() override;
    // Withdraws a texture request still on its way and takes the ribbon out of the pipe.
    void Shutdown() override;
    int32_t GetType() const override { return RENDER_EFFECT_TRAIL; }

    // Reads the trail's row into the effect's own template.
    void LoadTemplateData(int32_t iTrailID);
    void LoadTexture();
    static void ResMgrCallback_TrailTexture(ResMgrRequestResourceMsg* pkRequest);

    int32_t GetCapacity() const { return m_iCapacity; }
    int32_t GetSectionCount() const { return vertexCount / 2; }
    NiTriShape* GetRibbon() const { return ribbon; }

    TrailTemplate trailTemplate;
    NiNodePtr trailNode;
    NiTriShapePtr ribbon;
    NiTexturingPropertyPtr textureProperty;
    int32_t textureRequest = -1;
    int32_t vertexCount = 0;
    std::vector<float> sectionBirth;
    std::vector<NiPoint3> sectionDirection;
    std::vector<float> sectionWidth;
    float sinceLastSection = 0.0f;
    int32_t sectionCounter = 0;
    // Held, so that a bone taken out of the model meanwhile is still there to read.
    NiAVObjectPtr bone1Node;
    NiAVObjectPtr bone2Node;
    NiPoint3 bone1Pos;
    NiPoint3 bone2Pos;
    bool texturePending = false;

private:
    bool Start();
    void BuildRibbon();
    void AddSections();
    // Moves sections [iFrom, count) down to iTo, keeping the texture coordinates on their slots.
    void MoveSections(int32_t iFrom, int32_t iTo);
    void AgeSections();
    void ColourSections();
    void OnTextureLoaded(const ResMgrRequestResourceMsg& kRequest);

    int32_t m_iTrailID;
    int32_t m_iCapacity = 0;
    NiMaterialPropertyPtr m_spMaterial;
};
