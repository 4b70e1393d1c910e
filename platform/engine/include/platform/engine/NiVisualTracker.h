#pragma once

#include "platform/engine/NiColor.h"
#include "platform/engine/NiFont.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRect.h"
#include "platform/engine/NiRefObject.h"
#include "platform/engine/NiString2D.h"

#include <functional>
#include <string>
#include <vector>

class NiRenderer;
NiSmartPointer(NiVisualTracker);

// A window of line graphs laid over the frame: each graph takes a sample from its callback once per sampling
// period and keeps its latest samples, drawn left to right in the window with the maximum value at the top.
// The window's rectangle is in fractions of the screen; the name and each graph's legend (its name and latest
// value with the window's decimals) are written when a font is given.
class NiVisualTracker : public NiRefObject
{
public:
    using Sampler = std::function<float()>;

    NiVisualTracker(float fMaxValue, unsigned int uiNumDecimalPlaces, const NiRect<float>& kWindowRect,
                    const char* pcName, bool bShow = true, unsigned int uiNumGraphs = 8);

    // The index of the new graph; the sampling period in seconds. Refused (-1) beyond the room the window
    // was made with, without a sampler, or without samples to keep.
    int AddGraph(Sampler kSampler, const char* pcName, const NiColor& kColor, unsigned int uiNumSamplesToKeep,
                 float fSamplingTime, bool bShow);
    void RemoveAll();

    // Samples each graph whose period has passed since its last sample (the first call samples all).
    void Update(float fTimeSeconds);
    // Draws with the screen-space camera of the renderer's current target; nothing while hidden.
    bool Draw(NiRenderer* pkRenderer);
    void SetFont(NiFont* pkFont) { m_spFont = pkFont; }

    const std::string& GetName() const { return m_kName; }
    void SetShow(bool bShow) { m_bShow = bShow; }
    unsigned int GetGraphCount() const { return static_cast<unsigned int>(m_kGraphs.size()); }
    const std::string& GetGraphName(unsigned int ui) const { return m_kGraphs[ui].m_kName; }
    float GetGraphSamplingTime(unsigned int ui) const { return m_kGraphs[ui].m_fSamplingTime; }
    unsigned int GetGraphSamplesToKeep(unsigned int ui) const { return m_kGraphs[ui].m_uiSamplesToKeep; }
    // Oldest first.
    std::vector<float> GetGraphSamples(unsigned int ui) const;
    // The window's frame and one line per shown graph, as the last Draw built them.
    const std::vector<NiLinesPtr>& GetDrawnLines() const { return m_kDrawn; }

private:
    struct Graph
    {
        Sampler m_kSampler;
        std::string m_kName;
        NiColor m_kColor;
        unsigned int m_uiSamplesToKeep = 0;
        float m_fSamplingTime = 0.0f;
        bool m_bShow = true;
        bool m_bSampled = false;
        float m_fLastSample = 0.0f;
        // A ring of the kept samples; m_uiNext is the oldest once full.
        std::vector<float> m_kSamples;
        unsigned int m_uiNext = 0;
        NiString2DPtr m_spLegend;
    };

    NiLinesPtr BuildFrame() const;
    NiLinesPtr BuildGraphLine(const Graph& kGraph) const;

    float m_fMaxValue;
    unsigned int m_uiNumDecimalPlaces;
    NiRect<float> m_kWindowRect;
    std::string m_kName;
    bool m_bShow;
    unsigned int m_uiMaxGraphs;
    std::vector<Graph> m_kGraphs;
    NiFontPtr m_spFont;
    NiString2DPtr m_spTitle;
    std::vector<NiLinesPtr> m_kDrawn;
};
