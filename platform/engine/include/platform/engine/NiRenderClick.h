#pragma once

#include "platform/engine/NiRenderTargetGroup.h"

#include <string>

class NiRenderer;
NiSmartPointer(NiRenderClick);

// One render into one target group: the group is cleared as asked, the click draws, the group is released
// (or kept in use, when asked).
class NiRenderClick : public NiObject
{
    NiDeclareRTTI(NiRenderClick, NiObject);

public:
    const std::string& GetName() const { return m_kName; }
    void SetName(const std::string& k) { m_kName = k; }
    bool GetActive() const { return m_bActive; }
    void SetActive(bool b) { m_bActive = b; }
    // Null draws into whatever group is active when the click runs.
    void SetRenderTargetGroup(NiRenderTargetGroup* pk) { m_spTarget = pk; }
    NiRenderTargetGroup* GetRenderTargetGroup() const { return m_spTarget; }
    void SetClearMode(unsigned int ui) { m_uiClearMode = ui; }
    // A click whose group is already in use only clears it, instead of ending and beginning it again.
    void SetClearOnlyWhenInUse(bool b) { m_bClearOnlyWhenInUse = b; }
    // A click that leaves its group in use after drawing, for the stage that follows (by default the group
    // is released).
    void SetKeepTargetInUse(bool b) { m_bKeepTargetInUse = b; }

    // False when inactive, when the group cannot be used, or when the drawing failed.
    bool Render(NiRenderer& kRenderer);
    unsigned int GetNumObjectsDrawn() const { return m_uiObjectsDrawn; }
    float GetRenderTime() const { return m_fRenderTime; }

protected:
    virtual bool PerformRendering(NiRenderer& kRenderer) = 0;

    unsigned int m_uiObjectsDrawn = 0;

private:
    std::string m_kName;
    bool m_bActive = true;
    NiRenderTargetGroupPtr m_spTarget;
    unsigned int m_uiClearMode = 0;
    bool m_bClearOnlyWhenInUse = false;
    bool m_bKeepTargetInUse = false;
    float m_fRenderTime = 0.0f;
};
