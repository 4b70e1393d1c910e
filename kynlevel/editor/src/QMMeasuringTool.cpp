/*
 * Measures the straight distance between the first and the last point of a line drawn in the
 * editor and sends it to the UI. Startup hands the line to the path editor and has to come before
 * the tool is used; IsActive switches input and path editing on and off together. While active,
 * Run posts a fresh measurement at each call once two points exist.
 */
#include "kynlevel/editor/QMMeasuringTool.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynui/UISetMeasureInfo.h"

#include <memory>

namespace
{
constexpr uint8_t kLeftButton = 223;

void PostMeasure(std::unique_ptr<UISetMeasureInfo> info)
{
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_UI, 0.1f, std::move(info), KYN_MSG_SITE);
}
} // namespace

QMMeasuringTool::QMMeasuringTool() : InputEvent(false, false, false) {}

QMMeasuringTool::~QMMeasuringTool() = default;

void QMMeasuringTool::Startup()
{
    m_line.Clear();
    m_pathEditor.AddPath(&m_line);
    m_pathEditor.SetCurrentPath(&m_line);
}

void QMMeasuringTool::IsActive(bool active)
{
    // A repeated call with the same state does nothing, so input is not registered twice and a
    // line in progress is not cleared.
    if (active == m_active)
        return;
    m_active = active;
    RegisterInput(this, active);
    m_pathEditor.IsActive(active);
    if (active)
    {
        m_line.Clear();
        m_pathEditor.SetFunction(QMPathEditor::kFunctionAdd);
        return;
    }
    // A default measurement replaces the last one shown when the tool is switched off.
    PostMeasure(std::make_unique<UISetMeasureInfo>());
}

void QMMeasuringTool::Run(float seconds, float frameSeconds)
{
    if (!m_active)
        return;
    m_pathEditor.Run(seconds, frameSeconds);
    const uint32_t count = m_line.GetWaypointCount();
    if (count < 2)
        return;
    const NiPoint3 first = m_line.GetWaypoint(0)->GetPosition();
    const NiPoint3 last = m_line.GetWaypoint(count - 1)->GetPosition();
    auto info = std::make_unique<UISetMeasureInfo>();
    float x = 0.0f;
    float y = 0.0f;
    // When the last point has no place on the screen, the info is posted with its defaults, so an
    // old reading does not stay.
    if (GetPointScreenLoc(last, x, y))
    {
        const float length = (last - first).Length();
        info->onScreen = true;
        info->screenX = static_cast<int32_t>(x);
        info->screenY = static_cast<int32_t>(y);
        info->distance = length;
        info->scaledDistance = length * kScaledFactor;
    }
    PostMeasure(std::move(info));
}

void QMMeasuringTool::ButtonReleased(uint8_t button, bool)
{
    // The first release with two points ends adding: later clicks edit the line, and the function
    // test keeps this from being repeated.
    if (button == kLeftButton && m_pathEditor.GetFunction() == QMPathEditor::kFunctionAdd &&
        m_line.GetWaypointCount() > 1)
        m_pathEditor.SetFunction(QMPathEditor::kFunctionEdit);
}
