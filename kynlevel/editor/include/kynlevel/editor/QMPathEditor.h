#pragma once

#include "kynlevel/editor/QMEditorTool.h"

#include <cstdint>

class BaseMessage;
class LevelPath;

// The path editor (mode 7, and the measuring tool's own): its waypoint editing comes with the path editor
// work; until then it keeps the attached path and its mode.
class QMPathEditor : public QMEditorTool
{
public:
    enum Mode : int32_t
    {
        kModeNone = 0,
        kModeEditing = 2,
        kModeAdding = 3,
    };

    bool iSendMessage(BaseMessage& /*message*/) { return false; }
    void UpdateGUIMode() {}
    void AttachPath(LevelPath* path) { m_path = path; }
    void DetachPath() { m_path = nullptr; }
    LevelPath* GetAttachedPath() const { return m_path; }
    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }

private:
    LevelPath* m_path = nullptr;
    int32_t m_mode = kModeNone;
};
