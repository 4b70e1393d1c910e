#pragma once

#include "kyninput/InputEvent.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/editor/QMEditorTool.h"
#include "kynlevel/editor/QMPathEditor.h"

// Mode 5: a line of points laid with a path editor of its own; while on it shows the distance from the first
// point to the last at the last point's place on the screen. Built tool part, input sink, line, path editor;
// torn down the other way round, so the path editor goes while its line is still there.
class QMMeasuringTool : public QMEditorTool, public InputEvent
{
public:
    static constexpr float kScaledFactor = 1.25f;

    QMMeasuringTool();
    ~QMMeasuringTool() override;

    void Startup() override;
    void IsActive(bool active) override;
    void Run(float seconds, float frameSeconds) override;
    void OnFocusLost() override { m_pathEditor.OnFocusLost(); }
    void Shutdown() override { m_pathEditor.RemovePath(&m_line); }

    void ButtonReleased(uint8_t button, bool) override;

    LevelPath& GetLine() { return m_line; }
    QMPathEditor& GetPathEditor() { return m_pathEditor; }

private:
    LevelPath m_line;
    QMPathEditor m_pathEditor;
};
