#pragma once

#include "platform/engine/NiNode.h"

#include <array>
#include <cstdint>
#include <vector>

// The effect type numbers: the effect type of a node-effect request and what GetType answers.
enum RenderEffectType : int32_t
{
    RENDER_EFFECT_FADE = 1,
    RENDER_EFFECT_ALPHA = 2,
    RENDER_EFFECT_GRAYSCALE = 3,
    RENDER_EFFECT_COLOR_GLOW = 4,
    RENDER_EFFECT_EMPTY = 5,
    RENDER_EFFECT_SHADER_SWITCH = 6,
    RENDER_EFFECT_FADE_UP = 7,
    RENDER_EFFECT_BRICK_COLOR_CYCLE = 8,
    RENDER_EFFECT_SHINY_GLINT = 9,
    RENDER_EFFECT_GLOW_PULSE = 10,
    RENDER_EFFECT_CHEAP_DROP_SHADOW = 12,
    RENDER_EFFECT_TEXTURE_PROJECTION = 13,
    RENDER_EFFECT_IMPOSTER = 14,
    RENDER_EFFECT_FIXED_SHADER = 15,
    RENDER_EFFECT_TRAIL = 16,
    RENDER_EFFECT_SHADOW_TERRAIN = 17,
    RENDER_EFFECT_MOTION = 18,
    RENDER_EFFECT_NON_UNIFORM_SCALE = 19,
};

// Base of the timed effects on the scene node of one rendered object; the object's shader keeps them in the
// node's effect list and runs them once a frame.
class RenderEffect
{
public:
    explicit RenderEffect(NiNode* pkNode) : node(pkNode) {}
    virtual ~RenderEffect() = default;
    RenderEffect(const RenderEffect&) = delete;
    RenderEffect& operator=(const RenderEffect&) = delete;

    // A stalled frame counts as one second at most, so an effect never jumps to its end.
    virtual void Run(float fFrameTime) { elapsed += fFrameTime < 1.0f ? fFrameTime : 1.0f; }
    // Work before the object is drawn; skipped while the object is hidden.
    virtual void PreProcess() {}
    // Releases what the effect made outside itself.
    virtual void Shutdown() {}
    virtual bool IsActive() const { return active; }
    virtual int32_t GetType() const = 0;
    // The shader kind the effect moves the object to while it lives; -1 for none.
    virtual int32_t GetShaderID() const { return -1; }

    NiNodePtr node;
    bool active = true;
    float elapsed = 0.0f;
    bool switchesShader = false;
    // What the next PreProcess will read besides its node and record, as the last one left it: the frame's
    // walk over many objects asks for these a few objects ahead, so that an effect's reads do not wait on one
    // another. The effect's own first lines (linesRead of them, counted from its start), then runs of lines
    // elsewhere. Only asked for, never read through; null where unused.
    struct ReadAhead
    {
        const void* at = nullptr;
        uint32_t lines = 0;
    };
    std::array<ReadAhead, 4> readAhead{};
    uint32_t linesRead = 2;
};

// The kind a switch lands on: the colour glow of a kind-31 object draws with kind 48.
int32_t SubstituteShaderID(int32_t iBaseShaderID, int32_t iRequestedShaderID);

// Moves the node and every separately submitted node below it into the effect's kind, stopping at the first
// listed node without a render record. An effect that names no kind (2 to 96) moves nothing: the nodes stay
// in their own kinds and go on being drawn.
void SwitchObjectShader(NiNode* pkNode, const RenderEffect& kEffect);

// The node, then depth first in child order every separately submitted node below it.
std::vector<NiNode*> CollectSeparatelySubmittedTree(NiNode* pkNode);
