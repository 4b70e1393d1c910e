#pragma once

#include "platform/engine/NiRenderStep.h"

class NiRenderTargetGroup;
class NiRenderedTexture;

NiSmartPointer(PostProcessEffect);

// One screen-space stage of the post-process chain: draws from its input target into the output target the
// chain hands it. The render step's active flag is its enabled flag; its statistics are the step's own.
class PostProcessEffect : public NiRenderStep
{
    NiDeclareRTTI(PostProcessEffect, NiRenderStep);

public:
    virtual bool SetOutputTarget(NiRenderTargetGroup* target) = 0;
    virtual NiRenderTargetGroup* GetOutputTarget() const = 0;
    unsigned int GetObjectsDrawn() const { return GetNumObjectsDrawn(); }
    // Builds the effect's targets and passes; false leaves nothing built.
    virtual bool Initialize() = 0;
    // Releases what Initialize built.
    virtual void Shutdown() = 0;
    // Where the stage before this one draws, and the texture behind it.
    virtual NiRenderTargetGroup* GetInputTarget() const = 0;
    virtual NiRenderedTexture* GetInputTexture() const = 0;
    virtual void OnDeviceReset() {}

    // The chain's clock, written before each render.
    float GetTime() const { return m_time; }
    void SetTime(float time) { m_time = time; }

private:
    float m_time = 0;
};
