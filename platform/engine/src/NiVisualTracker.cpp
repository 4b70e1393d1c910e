/*
 * Samples values over time and draws them as line graphs in a framed window, with a title and one
 * legend line per visible graph. AddGraph registers a sampler, Update calls it when its interval
 * has passed and stores the result in a ring buffer, and Draw turns the buffers into lines and
 * text. The window rectangle is in fractions of the screen: lines use it directly, while text
 * positions are scaled to pixels.
 */
#include "platform/engine/NiVisualTracker.h"

#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiZBufferProperty.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
// Lines over everything drawn before them.
void DrawOnTop(NiLines* pkLines)
{
    NiZBufferPropertyPtr spDepth = new NiZBufferProperty;
    spDepth->SetZBufferTest(false);
    spDepth->SetZBufferWrite(false);
    pkLines->AttachProperty(spDepth);
    pkLines->UpdateProperties();
}

NiLinesPtr MakeStrip(const std::vector<NiPoint3>& kPoints, const std::vector<bool>& kJoins,
                     const NiColorA& kColor)
{
    const std::vector<NiColorA> kColors(kPoints.size(), kColor);
    // vector<bool> packs its bits and offers no bool pointer, so the flags are copied to a plain
    // array.
    std::unique_ptr<bool[]> pbFlags(new bool[kJoins.size()]);
    std::copy(kJoins.begin(), kJoins.end(), pbFlags.get());
    NiLinesPtr spLines = new NiLines(static_cast<unsigned short>(kPoints.size()), kPoints.data(),
                                     kColors.data(), nullptr, 0, pbFlags.get());
    DrawOnTop(spLines);
    return spLines;
}

std::u16string Widen(const std::string& kText)
{
    // Widens byte by byte without decoding. Bytes beyond ASCII end up as '?' in NiString2D.
    return std::u16string(kText.begin(), kText.end());
}
} // namespace

NiVisualTracker::NiVisualTracker(float fMaxValue, unsigned int uiNumDecimalPlaces,
                                 const NiRect<float>& kWindowRect, const char* pcName, bool bShow,
                                 unsigned int uiNumGraphs)
    : m_fMaxValue(fMaxValue), m_uiNumDecimalPlaces(std::min(uiNumDecimalPlaces, 9u)),
      m_kWindowRect(kWindowRect), m_kName(pcName ? pcName : ""), m_bShow(bShow), m_uiMaxGraphs(uiNumGraphs)
{
}

int NiVisualTracker::AddGraph(Sampler kSampler, const char* pcName, const NiColor& kColor,
                              unsigned int uiNumSamplesToKeep, float fSamplingTime, bool bShow)
{
    // The line of a graph is one strip of at most 65,535 vertices.
    constexpr unsigned int uiMaxSamples = 4096;
    // An empty sampler is refused here because Update calls it without checking. The returned
    // index counts graphs in the order added and holds until RemoveAll.
    if (m_kGraphs.size() >= m_uiMaxGraphs || !kSampler || uiNumSamplesToKeep == 0 ||
        uiNumSamplesToKeep > uiMaxSamples)
    {
        return -1;
    }
    Graph kGraph;
    kGraph.m_kSampler = std::move(kSampler);
    kGraph.m_kName = pcName ? pcName : "";
    kGraph.m_kColor = kColor;
    kGraph.m_uiSamplesToKeep = uiNumSamplesToKeep;
    kGraph.m_fSamplingTime = std::max(fSamplingTime, 0.0f);
    kGraph.m_bShow = bShow;
    kGraph.m_kSamples.reserve(uiNumSamplesToKeep);
    m_kGraphs.push_back(std::move(kGraph));
    return static_cast<int>(m_kGraphs.size() - 1);
}

void NiVisualTracker::RemoveAll()
{
    m_kGraphs.clear();
    m_kDrawn.clear();
}

void NiVisualTracker::Update(float fTimeSeconds)
{
    for (Graph& kGraph : m_kGraphs)
    {
        // The first update samples at once. The interval runs from the last real sample, not from
        // a fixed grid: with 0.5 s and a sample at 1.0, an update at 1.4 is skipped, one at 1.6
        // samples, and the next is due at 2.1.
        if (kGraph.m_bSampled && fTimeSeconds - kGraph.m_fLastSample < kGraph.m_fSamplingTime)
        {
            continue;
        }
        kGraph.m_bSampled = true;
        kGraph.m_fLastSample = fTimeSeconds;
        const float fSample = kGraph.m_kSampler();
        if (kGraph.m_kSamples.size() < kGraph.m_uiSamplesToKeep)
        {
            kGraph.m_kSamples.push_back(fSample);
        }
        else
        {
            // Once full, the oldest value is overwritten and m_uiNext moves to the new oldest.
            // Keeping 3, the values 1, 2, 3 and then 4 are stored as 4, 2, 3 with m_uiNext at 1.
            kGraph.m_kSamples[kGraph.m_uiNext] = fSample;
            kGraph.m_uiNext = (kGraph.m_uiNext + 1) % kGraph.m_uiSamplesToKeep;
        }
    }
}

std::vector<float> NiVisualTracker::GetGraphSamples(unsigned int ui) const
{
    const Graph& kGraph = m_kGraphs[ui];
    // Joins the part from the oldest value to the end with the part before it, giving oldest to
    // newest: 4, 2, 3 with m_uiNext at 1 becomes 2, 3, 4. The index is not checked, so it must
    // name an existing graph.
    std::vector<float> kOrdered(kGraph.m_kSamples.begin() + kGraph.m_uiNext, kGraph.m_kSamples.end());
    kOrdered.insert(kOrdered.end(), kGraph.m_kSamples.begin(), kGraph.m_kSamples.begin() + kGraph.m_uiNext);
    return kOrdered;
}

NiLinesPtr NiVisualTracker::BuildFrame() const
{
    const float l = m_kWindowRect.m_left, r = m_kWindowRect.m_right;
    const float t = m_kWindowRect.m_top, b = m_kWindowRect.m_bottom;
    // The first corner is repeated to close the frame, and the last flag is false because no point
    // follows it.
    return MakeStrip({{l, t, 0}, {r, t, 0}, {r, b, 0}, {l, b, 0}, {l, t, 0}}, {true, true, true, true, false},
                     NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
}

NiLinesPtr NiVisualTracker::BuildGraphLine(const Graph& kGraph) const
{
    // The index comes from the address, so kGraph must be an element of m_kGraphs, not a copy.
    const std::vector<float> kSamples =
        GetGraphSamples(static_cast<unsigned int>(&kGraph - m_kGraphs.data()));
    if (kSamples.size() < 2)
    {
        return nullptr;
    }
    const float fWidth = m_kWindowRect.m_right - m_kWindowRect.m_left;
    const float fHeight = m_kWindowRect.m_bottom - m_kWindowRect.m_top;
    // Spacing follows the capacity, not the current count, so the line grows from the left and
    // spans the window once full: 5 samples over a width of 0.4 are 0.1 apart. The max avoids
    // dividing by zero for a capacity of 1.
    const float fStep = fWidth / static_cast<float>(std::max(kGraph.m_uiSamplesToKeep - 1, 1u));
    std::vector<NiPoint3> kPoints;
    std::vector<bool> kJoins;
    for (size_t i = 0; i < kSamples.size(); ++i)
    {
        // Values beyond the window's range stay at its edge; a value that is no number reads as 0.
        const float fShare = m_fMaxValue > 0.0f ? kSamples[i] / m_fMaxValue : 0.0f;
        const float fClamped = fShare >= 0.0f ? std::min(fShare, 1.0f) : 0.0f;
        // Height is measured up from the bottom edge: with a maximum of 100, a sample of 25 lies a
        // quarter of the way up.
        kPoints.emplace_back(m_kWindowRect.m_left + fStep * static_cast<float>(i),
                             m_kWindowRect.m_bottom - fHeight * fClamped, 0.0f);
        kJoins.push_back(i + 1 < kSamples.size());
    }
    return MakeStrip(kPoints, kJoins,
                     NiColorA(kGraph.m_kColor.r, kGraph.m_kColor.g, kGraph.m_kColor.b, 1.0f));
}

bool NiVisualTracker::Draw(NiRenderer* pkRenderer)
{
    // The lines of the last call are kept in m_kDrawn until here, and are dropped even when the
    // tracker is hidden.
    m_kDrawn.clear();
    if (!m_bShow || pkRenderer == nullptr)
    {
        return false;
    }
    m_kDrawn.push_back(BuildFrame());
    for (const Graph& kGraph : m_kGraphs)
    {
        if (kGraph.m_bShow)
        {
            if (NiLinesPtr spLine = BuildGraphLine(kGraph))
            {
                m_kDrawn.push_back(spLine);
            }
        }
    }
    bool bDrawn = true;
    for (const NiLinesPtr& spLines : m_kDrawn)
    {
        // The render call stands first so that one failure does not skip the remaining lines. The
        // return value covers the lines only, not the text.
        bDrawn = pkRenderer->RenderImmediate(spLines) && bDrawn;
    }
    if (!m_spFont)
    {
        return bDrawn;
    }
    const NiRenderTargetGroup* pkTarget = pkRenderer->GetDefaultRenderTargetGroup();
    const float fScreenWidth = pkTarget ? static_cast<float>(pkTarget->GetWidth()) : 0.0f;
    const float fScreenHeight = pkTarget ? static_cast<float>(pkTarget->GetHeight()) : 0.0f;
    // The text is inset 4 pixels from the left edge and 2 from the top.
    const float fLeft = m_kWindowRect.m_left * fScreenWidth + 4.0f;
    float fY = m_kWindowRect.m_top * fScreenHeight + 2.0f;
    // The title text is composed once; afterwards only its position follows the window.
    if (!m_spTitle)
    {
        char acMax[64];
        // snprintf cuts the text to the buffer and still terminates it, so a huge maximum cannot
        // overrun it.
        std::snprintf(acMax, sizeof(acMax), " (max %.*f)", static_cast<int>(m_uiNumDecimalPlaces),
                      static_cast<double>(m_fMaxValue));
        const std::u16string kTitle = Widen(m_kName + acMax);
        m_spTitle = new NiString2D(m_spFont, NiString2D::COLORED, static_cast<unsigned int>(kTitle.size()),
                                   kTitle.c_str(), NiColorA(1.0f, 1.0f, 1.0f, 1.0f), fLeft, fY);
    }
    m_spTitle->SetPosition(fLeft, fY);
    m_spTitle->Draw(pkRenderer);
    for (Graph& kGraph : m_kGraphs)
    {
        if (!kGraph.m_bShow)
        {
            continue;
        }
        // Legends go 12 pixels apart below the title; hidden graphs were skipped above and take up
        // no row.
        fY += 12.0f;
        char acValue[64];
        const std::vector<float> kSamples =
            GetGraphSamples(static_cast<unsigned int>(&kGraph - m_kGraphs.data()));
        // The samples are in time order, so the last is the newest; a graph without samples shows
        // 0.
        std::snprintf(acValue, sizeof(acValue), ": %.*f", static_cast<int>(m_uiNumDecimalPlaces),
                      kSamples.empty() ? 0.0 : static_cast<double>(kSamples.back()));
        const std::u16string kLegend = Widen(kGraph.m_kName + acValue);
        const NiColorA kColor(kGraph.m_kColor.r, kGraph.m_kColor.g, kGraph.m_kColor.b, 1.0f);
        if (!kGraph.m_spLegend)
        {
            // The legend object is kept between frames and holds at most 64 characters, so a long
            // name can push the value out. Unchanged text and position cause no rebuild.
            kGraph.m_spLegend =
                new NiString2D(m_spFont, NiString2D::COLORED, 64, kLegend.c_str(), kColor, fLeft, fY);
        }
        kGraph.m_spLegend->SetText(kLegend.c_str());
        kGraph.m_spLegend->SetPosition(fLeft, fY);
        kGraph.m_spLegend->Draw(pkRenderer);
    }
    return bDrawn;
}
