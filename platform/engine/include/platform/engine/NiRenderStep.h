#pragma once

#include "platform/engine/NiObject.h"

#include <string>

class NiRenderer;
NiSmartPointer(NiRenderStep);

// One named, switchable stage of a frame (full-screen effects, post processing); reports what it drew.
class NiRenderStep : public NiObject
{
    NiDeclareRTTI(NiRenderStep, NiObject);

public:
    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& k) { m_kName = k; }
    bool GetActive() const { return m_bActive; }
    void SetActive(bool b) { m_bActive = b; }

    // Runs DoRender when active and times it; false when inactive or the step failed.
    bool Render(NiRenderer& kRenderer);
    unsigned int GetNumObjectsDrawn() const { return m_uiObjectsDrawn; }
    // Seconds spent in the last render; the step reports its own share of culling.
    float GetCullTime() const { return m_fCullTime; }
    float GetRenderTime() const { return m_fRenderTime; }

protected:
    virtual bool DoRender(NiRenderer& kRenderer) = 0;

    unsigned int m_uiObjectsDrawn = 0;
    float m_fCullTime = 0.0f;

private:
    std::string m_kName;
    bool m_bActive = true;
    float m_fRenderTime = 0.0f;
};
